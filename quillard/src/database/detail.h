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

#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/inunit.h"
#include "platform/recordset.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"
#include "quillard/rows.h"
#include "quillard/tablesorders.h"

namespace quillard::detail {

using quillard::rows::eachRow;
using quillard::rows::OneRow;
using quillard::rows::onLiveRow;
using quillard::rows::openSnapshot;
using quillard::rows::sumRows;

// A total the database object answers from sumRows: 0.0 when the select did
// not run or its walk was stopped by the run's Cancel (the run's beat says
// so from then on), never the part read before the stop.
inline double whole(const std::optional<double>& sum) { return sum.value_or(0.0); }

// Opens the set on `table` only to add rows to it: no row is read. False
// when it did not open (logged).
bool openForAdding(CRecordset& set, const char* table);

// The key (first column) of the set's current row.
template <class Set>
LONG keyOf(const Set& set) {
    using Table = typename Set::Table;
    return static_cast<const Table&>(set).*std::get<LONG Table::*>(Table::kFields[0].member);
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

using quillard::rows::cellAt;
using quillard::rows::cellId;
using quillard::rows::cellNumber;
using quillard::rows::Cells;
using quillard::rows::cellText;
using quillard::rows::cellTime;
using quillard::rows::queryRows;

// The first row of a select with one "?" run with `id` bound, on the database
// object's connection, the select prepared once for it (the per-row reads of
// fills and runs): each cell as text or nullopt for NULL. None when no row has
// the id or the select did not run (logged).
std::optional<Cells> rowById(kestraneCDatabase& d, const char* sql, LONG id);

// Each row of a select on the database object's open database, its cells
// as text (nullopt for NULL): a run's read of a few columns of every row.
// False when the select did not run (logged) or nothing is open.
bool eachCells(kestraneCDatabase& d, const CString& sql, const std::function<void(const Cells&)>& visit);
// Runs one write of fixed text (with "?" for its parameters) on the database
// object's connection, the unit's while one is open: prepared once per
// connection, run again with what `bind` binds. False when it did not run
// (logged with `what`).
bool writePrepared(kestraneCDatabase& d, const char* sql, const std::function<void(plat::db::Statement&)>& bind,
                   const char* what);
// A value written to a column: a number, a figure or a text (a date-time as
// plat::db::storedDateTime gives it).
using Value = std::variant<LONG, double, std::string>;
// Adds one row: `head` is "insert into <table> (<columns>)", `values` one per
// column. Written at once, or kept while rows are added together
// (kestraneCDatabase::RowsAddedTogether). False when it did not run (logged
// with `what`).
bool addValues(kestraneCDatabase& d, const char* head, std::vector<Value> values, const char* what);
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

using quillard::rows::cdate;

using quillard::rows::withNumber;

// A user's display name: "last, first middle", each part without its
// trailing blanks, an empty part left out with its separator.
CString displayName(const CString& nameL, const CString& nameF, const CString& nameM);

// A holder typed or picked in a holder box: "last[, first[ middle]]". With no
// comma the whole text is the last name; the first name loses its leading
// blanks and ends at a blank after its first character, the rest being the
// middle name. What a list entry adds to tell a repeated name apart
// (holderEntries) is no part of the name.
struct NameParts {
    std::string last, first, middle;
};
NameParts splitHolderName(std::string text);

// The condition of a users select (columns named with `alias`, such as "b.")
// that holds for the holders whose shown name (displayName) starts with the
// holder text, what an entry adds to tell a name apart left out. A part that
// holds a comma ("Smith, Jr") splits no way that finds it by its parts; its
// entry's own text finds it through this.
std::string shownNameStarts(std::string text, const std::string& alias = "");

// A holder row as a holder box lists it.
struct HolderRow {
    CString name;     // displayName
    CString address;  // addr_ln_1 without its trailing blanks
    LONG id = 0;
};
// The entries of holder rows, in their order: the name, and where a name
// repeats among them, the address after two blanks in parentheses
// ("Valdez, Ty K  (12 Elm St)"), with the holder's number where the address
// does not tell them apart either ("(12 Elm St, #7)", "(#7)").
std::vector<CString> holderEntries(const std::vector<HolderRow>& rows);

// An order's acre-feet at another allocation: to shares at the allocation it
// was entered with, then back. An order stored without an allocation has no
// share count; it counts as stored.
double reexpressed(const quillard::WaterOrderTable& order, double allocation);

using quillard::twoDecimals;

}  // namespace quillard::detail
