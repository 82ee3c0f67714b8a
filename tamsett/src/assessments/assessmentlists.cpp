/*
 * Builds the selects behind the assessment pages' lists and turns each result row into a plain
 * struct, so that a page fills its list without asking the database again per row. Cells are read
 * by position, so the order of the select columns and the cell numbers in the row handlers must
 * change together. The handlers append to the caller's vector and do not clear it first. A false
 * result means the vector may hold only part of the rows, or none, and the select's failure is
 * written to the log.
 */
#include "assessmentlists.h"

#include <cstdlib>
#include <string>

#include "platform/diaglog.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rows.h"
#include "quillard/kestranelistusers.h"

namespace tamsett::assessmentlists {

namespace {

using quillard::rows::Cells;

// As a record set reads a cell: NULL as 0 or empty.
CString textOf(const Cells& row, size_t i) { return quillard::rows::cellText(row, i).value_or(CString()); }
// Ids missing through a left join arrive here as NULL and become 0, which is why the readers test
// ids with "> 0" before using them.
LONG longOf(const Cells& row, size_t i) { return quillard::rows::cellId(row, i).value_or(0); }
double doubleOf(const Cells& row, size_t i) { return quillard::rows::cellNumber(row, i).value_or(0.0); }

// The holders' names as the holder rows read them, ties by number; a
// holder's rows by key. The first bill of a row is its lowest key, as a read
// of the row's bills in key order finds it.
constexpr const char* kColumns =
    "select u.userID, u.nameL, u.nameF, u.nameM, a.waterassessmentindID, a.watertaxID, a.waterShares, "
    "a.waterAssessment, t.name";
// The inner join drops users who have no individual assessment. The left join to WaterTax keeps a
// row whose tax is gone, with an empty tax name.
constexpr const char* kFrom =
    " from Users u join WaterAssessmentInd a on a.userID = u.userID left join WaterTax t on t.watertaxID = "
    "a.watertaxID";
// Added after t.name so that cells 0 to 8 mean the same with and without bills; the bill's cells
// are 9 to 11.
constexpr const char* kBillColumns = ", b.waterbillID, b.waterbillBalance, b.waterbillPayment";
// The grouped select yields one key per assessment row. Joining WaterBill directly would repeat an
// assessment once for every bill it has, and its shares and amount with it.
constexpr const char* kBillsFrom =
    " left join (select waterassessmentindID, min(waterbillID) firstbill from WaterBill group by "
    "waterassessmentindID) f on f.waterassessmentindID = a.waterassessmentindID left join WaterBill b on "
    "b.waterbillID = f.firstbill";
// The user number after the name keeps two holders of the same name from having their rows mixed.
constexpr const char* kOrder = " order by " KESTRANE_NAME_ORDER("u.") ", u.userID, a.waterassessmentindID";

}  // namespace

// The two bill parts go in together or not at all: the bill columns name the alias b, which exists
// only with the bill joins.
CString selectText(bool withBills) {
    std::string sql = kColumns;
    if (withBills) sql += kBillColumns;
    sql += kFrom;
    if (withBills) sql += kBillsFrom;
    return CString(sql + kOrder);
}

// The row callback returns nothing, so a stop cannot end the query from here; the rows that still
// arrive are passed over. A stopped read gives false even though the select itself succeeded.
bool read(kestraneCDatabase& d, bool withBills, std::vector<Row>* rows, const std::function<bool(LONG)>& step) {
    bool stopped = false;
    const LONG hr = quillard::rows::eachQueryRow(d.m_strConnect, selectText(withBills), [&](const Cells& cells) {
        if (stopped) return;
        Row row;
        row.userID = longOf(cells, 0);
        row.name = textOf(cells, 1) + ", " + textOf(cells, 2) + " " + textOf(cells, 3);
        // A holder without a middle name would otherwise end in a blank: "Lee, Ann " becomes "Lee,
        // Ann".
        row.name.TrimRight();
        row.id = longOf(cells, 4);
        row.watertaxID = longOf(cells, 5);
        row.shares = doubleOf(cells, 6);
        row.amount = doubleOf(cells, 7);
        row.taxName = textOf(cells, 8);
        if (withBills) {
            // A NULL key means that the left join found no bill. The flag tells that apart from a
            // bill whose balance and payment are both 0.
            row.hasBill = quillard::rows::cellAt(cells, 9) != nullptr;
            row.balance = doubleOf(cells, 10);
            row.payment = doubleOf(cells, 11);
        }
        rows->push_back(std::move(row));
        // The row is stored before the step is called, so the count includes it, and the row at
        // which the caller stops is kept.
        if (step && !step(static_cast<LONG>(rows->size()))) stopped = true;
    });
    if (hr != S_OK) plat::diag::log("user assessments: the list's rows were not read (%ld)", static_cast<long>(hr));
    return hr == S_OK && !stopped;
}

namespace {

// Shared by the two company reads: it runs the select, hands over each row and logs a failure,
// leaving the caller with yes or no.
bool each(kestraneCDatabase& d, const char* sql, const std::function<void(const Cells&)>& row) {
    const LONG hr = quillard::rows::eachQueryRow(d.m_strConnect, sql, row);
    if (hr != S_OK) plat::diag::log("company assessments: the list's rows were not read (%ld)", static_cast<long>(hr));
    return hr == S_OK;
}

}  // namespace

// Only company-wide rows are taken. A missing or negative tax amount is stored as 0, while shares
// and per-share figures are kept as read.
bool readGlobals(kestraneCDatabase& d, std::vector<GlobalRow>* rows) {
    return each(d,
                "select t.name, t.tax, a.waterShares, a.perShare from WaterAssessment a left join WaterTax t on "
                "t.watertaxID = a.watertaxentityID where a.bIsGlobal = TRUE order by a.waterassessmentID",
                [&](const Cells& cells) {
                    const double tax = doubleOf(cells, 1);
                    rows->push_back({textOf(cells, 0), tax > 0.0 ? tax : 0.0, doubleOf(cells, 2), doubleOf(cells, 3)});
                });
}

// A pair's caption: the source type's source and type names (when it is
// there), a blank when the category has a name, then the category's
// abbreviation.
bool readAllocations(kestraneCDatabase& d, std::vector<AllocationRow>* rows) {
    // The left joins keep an allocation in the list even when its source type, category or company
    // row is missing. The grouped select picks the lowest company row of each allocation, so no
    // allocation is listed twice.
    return each(
        d,
        "select t.watertaxID, t.name, t.tax, e.watersourcetypeID, e.watersharecategoryID, e.taxPercent, "
        "st.watersourcetypeID, s.name, ty.name, c.watersharecategoryID, c.name, c.abbrv, a.waterShares, a.perShare "
        "from WaterTax t join WaterTaxEntity e on e.watertaxID = t.watertaxID "
        "left join WaterSourceType st on st.watersourcetypeID = e.watersourcetypeID "
        "left join WaterSource s on s.watersourceID = st.watersourceID "
        "left join WaterType ty on ty.waterTypeID = st.watertypeID "
        "left join WaterShareCategory c on c.watersharecategoryID = e.watersharecategoryID "
        "left join (select watertaxentityID, min(waterassessmentID) firstrow from WaterAssessment where bIsGlobal "
        "= FALSE group by watertaxentityID) f on f.watertaxentityID = e.watertaxentityID "
        "left join WaterAssessment a on a.waterassessmentID = f.firstrow "
        "order by t.name, t.watertaxID, e.watertaxentityID",
        [&](const Cells& cells) {
            AllocationRow row;
            row.watertaxID = longOf(cells, 0);
            row.taxName = textOf(cells, 1);
            row.tax = doubleOf(cells, 2);
            row.watersourcetypeID = longOf(cells, 3);
            row.watersharecategoryID = longOf(cells, 4);
            row.taxPercent = doubleOf(cells, 5);
            // Cell 3 is the id the allocation names and cell 6 the id found in the joined table.
            // Both are needed, since an allocation may name a source type that is no longer there.
            const bool sourceType = row.watersourcetypeID > 0 && quillard::rows::cellAt(cells, 6);
            const CString source = sourceType ? textOf(cells, 7) + " " + textOf(cells, 8) : CString();
            const bool category = row.watersharecategoryID > 0 && quillard::rows::cellAt(cells, 9);
            const CString name = category ? textOf(cells, 10) : CString();
            row.caption = source;
            // The blank depends on the category's name, though the abbreviation is what follows
            // it. Source "River", type "Canal", and a category named "Class A" with abbreviation
            // "A" give "River Canal A".
            if (!source.IsEmpty() && !name.IsEmpty()) row.caption += " ";
            if (category) row.caption += textOf(cells, 11);
            row.shares = doubleOf(cells, 12);
            row.perShare = doubleOf(cells, 13);
            rows->push_back(std::move(row));
        });
}

}  // namespace tamsett::assessmentlists
