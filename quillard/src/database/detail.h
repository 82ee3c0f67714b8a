// What the database object's reference operations share: opening a record set
// on one call's select, the key of a record set's current row, holding a list
// slot for one call, and reading the rows of a select on a query connection
// of its own.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/diaglog.h"
#include "platform/inunit.h"
#include "platform/recordset.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/tablesorders.h"

namespace quillard::detail {

// Opens the set as a snapshot skipping deleted rows on `sql` (null: its
// default select) and stands on its first row. False when it did not open;
// a database error is logged, never thrown.
bool openSnapshot(CRecordset& set, const char* sql);
// Opens the set on `table` only to add rows to it: no row is read. False
// when it did not open (logged).
bool openForAdding(CRecordset& set, const char* table);

// Whether the set stands on a row that is still there.
bool onLiveRow(const CRecordset& set);

// The key (first column) of the set's current row.
template <class Set>
LONG keyOf(const Set& set) {
    using Table = typename Set::Table;
    return static_cast<const Table&>(set).*std::get<LONG Table::*>(Table::kFields[0].member);
}

// One row of a table read through a set of its own: `opened` when the
// select ran, `found` when it gave a row that is still there. Without a row
// the members keep their starting values (empty texts, 0).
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

// Each row of a select that is still there, through a set of its own; false
// when the select did not run.
template <class Set, class Visit>
bool eachRow(CDatabase* db, const CString& sql, Visit visit) {
    Set set(db);
    if (!openSnapshot(set, sql)) return false;
    for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext())
        if (!set.IsDeleted()) visit(std::as_const(set));
    set.Close();
    return true;
}

// The sum of `weigh(row)` over the rows of a select; 0.0 when it did not run.
template <class Set, class Weigh>
double sumRows(CDatabase* db, const CString& sql, Weigh weigh) {
    double total = 0.0;
    eachRow<Set>(db, sql, [&](const Set& row) { total += weigh(row); });
    return total;
}

// A share category as lists show it: its abbreviation, else its name; empty
// for an id of 0 or below or a category that is not there.
CString categoryLabel(kestraneCDatabase& d, LONG categoryID);

// The Reason of the Inventory rows that a transfer made.
inline constexpr const char* kTransferReason = "ZVP(IT)";
inline bool madeByTransfer(const CString& reason) { return reason.Find(kTransferReason) >= 0; }

// An out that may be null.
template <class T>
void put(T* out, const T& value) {
    if (out) *out = value;
}

// A list record set made for one call, held in the database object's list
// slot for its table meanwhile; deleted and the slot emptied at the end.
template <class Set>
class ListSlot {
public:
    ListSlot(Set*& slot, CDatabase* db) : slot_(slot), set_(std::make_unique<Set>(db)) { slot_ = set_.get(); }
    ~ListSlot() {
        if (set_->IsOpen()) set_->Close();
        slot_ = nullptr;
    }
    ListSlot(const ListSlot&) = delete;
    ListSlot& operator=(const ListSlot&) = delete;
    Set& operator*() const { return *set_; }
    Set* operator->() const { return set_.get(); }

private:
    Set*& slot_;
    std::unique_ptr<Set> set_;
};

// The rows of a select run on a query connection of its own (the connect
// string in use), each cell as text or nullopt for NULL. The status of the
// run: S_OK, or E_UNEXPECTED without a connect string, or the engine's failure.
using Cells = std::vector<std::optional<std::string>>;
LONG queryRows(const CString& connect, const CString& sql, std::vector<Cells>* rows);

// The first row of a select with one "?" run with `id` bound, on the database
// object's connection, the select prepared once for it (the per-row reads of
// fills and runs): each cell as text or nullopt for NULL. None when no row has
// the id or the select did not run (logged).
std::optional<Cells> rowById(kestraneCDatabase& d, const char* sql, LONG id);

// Each row of a select on the database object's open database, its cells
// as text (nullopt for NULL): a run's read of a few columns of every row.
// False when the select did not run (logged) or nothing is open.
bool eachCells(kestraneCDatabase& d, const CString& sql, const std::function<void(const Cells&)>& visit);
// A cell as a record set's member reads it: NULL as 0.
LONG longOf(const Cells& row, size_t i);
double doubleOf(const Cells& row, size_t i);

// Whose a holding is and the water it holds; a lease's holding, lessee and
// water. As a record set reads them: NULL reads as 0. None when not there.
struct HoldingFacts {
    LONG userID = 0, watersourcetypeID = 0, watersharecategoryID = 0;
};
std::optional<HoldingFacts> holdingFacts(kestraneCDatabase& d, LONG watertypeuserID);
struct LeaseFacts {
    LONG watertypeuserID = 0, userID = 0, watersourcetypeID = 0, watersharecategoryID = 0;
};
std::optional<LeaseFacts> leaseFacts(kestraneCDatabase& d, LONG waterleaseID);
// Their columns, and the facts from a row's cells from `at` on.
inline constexpr const char* kHoldingFactsColumns = "userID, watersourcetypeID, watersharecategoryID";
inline constexpr const char* kLeaseFactsColumns = "watertypeuserID, userID, watersourcetypeID, watersharecategoryID";
HoldingFacts holdingFactsOf(const Cells& row, size_t at);
LeaseFacts leaseFactsOf(const Cells& row, size_t at);

// The first cell of a result as a number, when there is one and it is not NULL.
std::optional<double> firstNumber(const std::vector<Cells>& rows);

// A time as Access reads it in SQL text, with four-digit years:
// "CDate( '01/07/2026 09:00:00' )".
CString cdate(const CTime& time, const char* format = "%m/%d/%Y %H:%M:%S");

// A select's fixed text followed by an id in decimal.
inline CString withNumber(const char* text, LONG id) { return CString(text) + CString(std::to_string(id)); }

// A user's display name: "last, first middle", each part without its
// trailing blanks, an empty part left out with its separator.
CString displayName(const CString& nameL, const CString& nameF, const CString& nameM);

// An order's acre-feet at another allocation: to shares at the allocation it
// was entered with, then back. An order stored without an allocation has no
// share count; it counts as stored.
double reexpressed(const quillard::WaterOrderTable& order, double allocation);

// A number with exactly two decimals, no blanks ("12.35", "-0.50").
CString twoDecimals(double value);

}  // namespace quillard::detail
