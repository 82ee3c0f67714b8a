// What the meter operations share: the query class their selects run
// through, the texts of amounts and the rounding to the decimal places.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "brastow/sqlquery.h"
#include "detail.h"
#include "transfers.h"

struct _MeterInventoryOrder;

namespace quillard::meters {

using detail::Cells;

// A select on a connection of the pool whose rows are kept whole and handed
// to the owner after the run, so that the owner's lookups never run under
// an open select. Each operation derives its own named class.
class MeterQuery : public SQLQuery {
public:
    MeterQuery(LONG* phr, const CString& connect, const CString& sql)
        : SQLQuery(phr, connect, sql, nullptr, static_cast<UINT>(-1), nullptr, 0) {}
    LONG MfcSQLOutput(char*, STR_BINDING* b, LONG*, LONG column, void*) override {
        if (column == 0) rows.emplace_back();
        if (b->lIndicator == STR_BINDING_NULL_DATA)
            rows.back().emplace_back();
        else
            rows.back().emplace_back(std::string(b->pBuffer));
        return 0;
    }
    std::vector<Cells> rows;
};

// Runs a query of class Q on the object's connect string: S_OK with its rows,
// E_UNEXPECTED without a connect string, or the failure of the run (logged).
template <class Q>
LONG run(const kestraneCDatabase& d, const CString& sql, std::vector<Cells>* rows) {
    if (d.m_strConnect.IsEmpty()) return E_UNEXPECTED;
    LONG hr = S_OK;
    Q query(&hr, d.m_strConnect, sql);
    if (hr == S_OK) hr = query.SQLQueryExec();
    if (hr != S_OK) plat::diag::log("data: a meter select failed (%d): %s", static_cast<int>(hr), sql.GetString());
    if (rows) *rows = std::move(query.rows);
    return hr;
}

// A cell as an id (-1 when NULL or missing), an amount (0.0) or a text.
inline LONG idAt(const Cells& row, size_t i) { return detail::cellId(row, i).value_or(-1); }
inline double amountAt(const Cells& row, size_t i) { return detail::cellNumber(row, i).value_or(0.0); }
inline CString textAt(const Cells& row, size_t i) { return detail::cellText(row, i).value_or(CString()); }

// Rounded to the decimal places (halves away from zero).
double rounded(kestraneCDatabase& d, double value);
// Rounded down to the decimal places, without blanks.
CString floorTrimmed(kestraneCDatabase& d, double value);
// Rounded down to the decimal places, right-aligned in 22 characters.
CString floorField(kestraneCDatabase& d, double value);
// A share allocation as lists show it: its digits, without trailing zeros.
CString allocationText(double value);
// A holder's name in 30 characters: cut, or filled with blanks; empty for none.
CString holderName(kestraneCDatabase& d, LONG userID);
// Whether a holding's rows may be listed: its certificate inventory is valid
// or it has none.
bool certificateLets(kestraneCDatabase& d, LONG watertypeuserID);
// The reset id a flags value carries (bits 16 to 31, unsigned).
inline ULONG resetIdOf(LONG flags) { return static_cast<ULONG>(flags) >> 16; }
// The select of the ids of a reading's run: its orders stamped `written`,
// for its meter and period, linked to no other reading (no order by).
CString runOrdersSelect(const _MeterInventoryOrder& order, CTime written);
// The window the operations' boxes belong to: the data book's.
using quillard::transfers::bookWindow;
// A line into the data book's log, when there is a book.
void logLines(kestraneCDatabase& d, const CString& text);

}  // namespace quillard::meters
