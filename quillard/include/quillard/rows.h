// Rows read through a record set of their own, and times as SQL text says
// them: what the data-access library, its pages and the libraries above it
// read with.
//
//   quillard::rows::OneRow<kestraneCity> city(db, "select * from city where cityID = 7");
//   if (city.found) use(city->name);
//   quillard::rows::eachRow<kestraneWaterLease>(db, "select * from WaterLease", [&](const kestraneWaterLease& l) {
//       ...
//   });
//
// Opening logs a database error and answers false; it never throws. A row
// that cannot be fetched while walking throws as the record set does.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/dbconnection.h"
#include "platform/recordset.h"

namespace quillard::rows {

// Opens the set as a snapshot skipping deleted rows on `sql` (null: its
// default select) and stands on its first row. False when it did not open.
bool openSnapshot(CRecordset& set, const char* sql);

// Whether the set stands on a row that is still there.
bool onLiveRow(const CRecordset& set);

// One row of a table: `opened` when the select ran, `found` when it gave a
// row that is still there. Without a row the members keep their starting
// values (empty texts, 0).
template <class Set>
struct OneRow {
    Set set;
    bool opened;
    bool found;
    OneRow(CDatabase* db, const CString& sql) : set(db) {
        opened = openSnapshot(set, sql);
        found = opened && onLiveRow(set);
    }
    const Set* operator->() const { return &set; }
};

// Each row of an open set that is still there, from where it stands. With
// `beat` the walk asks the run beat (plat::db::runBeat) at each row, as a
// read of the driver's rows does, and ends answering false once it says stop.
template <class Set, class Visit>
bool eachLiveRow(Set& set, Visit visit, bool beat = false) {
    for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
        if (beat && !plat::db::runBeat()) return false;
        if (!set.IsDeleted()) visit(std::as_const(set));
    }
    return true;
}

// Each row of a select that is still there; false when the select did not
// run, or when the run beat said stop during the walk: the set holds its rows
// at open, so a long one (a district's leases) is walked with the run's
// window answering, and a cancelled walk is never taken for a whole one.
// Every caller looks at the answer: what a walk that stopped half way read
// is never used as if it were all.
template <class Set, class Visit>
[[nodiscard]] bool eachRow(CDatabase* db, const CString& sql, Visit visit) {
    Set set(db);
    if (!openSnapshot(set, sql)) return false;
    const bool whole = eachLiveRow(set, visit, /*beat=*/true);
    set.Close();
    return whole;
}

// The sum of `weigh(row)` over the rows of a select; nullopt when the
// select did not run or the walk was stopped (eachRow): never the sum of
// the rows read before the stop.
template <class Set, class Weigh>
[[nodiscard]] std::optional<double> sumRows(CDatabase* db, const CString& sql, Weigh weigh) {
    double total = 0.0;
    if (!eachRow<Set>(db, sql, [&](const Set& row) { total += weigh(row); })) return std::nullopt;
    return total;
}

// The rows of a select run on a connection of the pool for the connect
// string (the open unit's, when there is one), each cell as text or nullopt
// for NULL, added after those *rows holds. The status of the run: S_OK, or
// E_UNEXPECTED without a connect string, or the failure (the rows read before
// it stay added). A statement that keeps its rows: quillard/rowsquery.h.
using Cells = std::vector<std::optional<std::string>>;

// The one reader of such a row's cells: each answers none (nullopt) for a
// NULL cell and for a column the row does not have, never a value read out
// of nothing; the caller says what none means to it (`.value_or(-1)`, pass
// the row over, ...).
// The cell's text as stored: nullptr for none.
const std::string* cellAt(const Cells& row, size_t column);
std::optional<CString> cellText(const Cells& row, size_t column);
// The cell's number as atof reads it.
std::optional<double> cellNumber(const Cells& row, size_t column);
// The cell's whole number (an id, a flag) as atol reads it.
std::optional<LONG> cellId(const Cells& row, size_t column);
// A date or time cell ("2024-03-31 00:00:00"); none too for a text that is
// no date.
std::optional<CTime> cellTime(const Cells& row, size_t column);

LONG queryRows(const CString& connect, const CString& sql, std::vector<Cells>* rows);
// The same, each row handed to `row` as it is fetched rather than kept: a
// long result read in the memory of one row. The cursor is open meanwhile,
// so `row` must not write.
LONG eachQueryRow(const CString& connect, const CString& sql, const std::function<void(const Cells&)>& row);

// One insert, update or delete on such a connection: S_OK and *changed the
// rows it changed (0 on a failure), or E_UNEXPECTED without a connect string,
// or the failure (E_FAIL for one the engine threw, logged).
LONG execute(const CString& connect, const CString& sql, LONG* changed = nullptr);

// A select's fixed text followed by an id in decimal.
inline CString withNumber(const char* text, LONG id) { return CString(text) + CString(std::to_string(id)); }

// A time as Access reads it in SQL text, with four-digit years:
// "CDate( '01/07/2026 09:00:00' )".
CString cdate(const CTime& time, const char* format = "%m/%d/%Y %H:%M:%S");

}  // namespace quillard::rows
