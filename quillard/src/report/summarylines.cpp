// quillardbookReport: the made-up lines of the inventory, share and order
// summary reports. Each line goes through the engine's cell output cell by
// cell, so it takes the report's column layout and is summed like a query
// row; the block that asked for it lets its cells pass while it is written.
#include "brastow/bookmfcsql.h"
#include "brastow/booknumber.h"
#include "platform/winapi.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportparms.h"
#include "reportcells.h"
#include "reportcolumns.h"
#include "summarystate.h"

namespace cells = quillard::reportcells;
namespace cols = quillard::reportcolumns;

namespace {

// The engine's second-level sums of the columns start again.
void clearSubTotals(bookMfcSQL& engine, std::initializer_list<LONG> columns) {
    // Both the double and the integer sum are reset for each column, so the caller need not know
    // which of the two a column uses. The running totals beside them are left alone.
    for (LONG c : columns) {
        engine.doubleTotals[c].dSubTotal = 0.0;
        engine.longTotals[c].lSubTotal = 0;
    }
}

// The order matters: the engine supplies the group's sums first, and only then are they reset. The
// other way round they would already be zero. The row passed in is the one after the group's line,
// since the callers advance it first.
void closeGroup(bookMfcSQL& engine, LONG* row, std::initializer_list<LONG> columns) {
    engine.MfcSQLSupplySubTotalsSubTotals(row);
    clearSubTotals(engine, columns);
}

// Both texts are cut to 255 characters, so a longer name or source is remembered only by its first
// 255.
void keepLast(_ReportIDOrderWeekUsers& block, const CString& name, const CString& source) {
    block.lastName = name.Left(255);
    block.lastSource = source.Left(255);
}

}  // namespace

namespace quillard::summary {

// Creates the shared state on first use, then remembers the flag's old value before setting it.
// Because was_ is read through state_, state_ has to be declared before was_ in the class.
LineGuard::LineGuard(quillardbookReport& writer)
    : state_(*(writer.summaryState ? writer.summaryState
                                   : (writer.summaryState = std::make_shared<quillardbookReport::SummaryState>()))),
      was_(state_.inLine) {
    state_.inLine = true;
}

// Puts back the earlier value rather than false, so a guard inside another one does not end the
// outer one's effect. This also runs when the write leaves by an exception.
LineGuard::~LineGuard() { state_.inLine = was_; }

// Without an engine the amount gets two decimals; otherwise the engine's own setting decides.
std::string amountText(bookMfcSQL* engine, double value, UINT width) {
    const int places = engine ? static_cast<int>(engine->uDecimalPlaces) : 2;
    return cells::numberText(value, places, width);
}

}  // namespace quillard::summary

using quillard::summary::amountText;
using quillard::summary::LineGuard;

// Writes the closing line of a user's group in the inventory report. The amounts are not computed
// here but copied from the row's cells, so the block must have put them there before the call.
LONG quillardbookReport::reportInvUsersShowLineShowAsUser(STR_BINDING* first, LONG* row, CString* name, CString* source,
                                                          CString* type, int subTotals, _ReportIDOrderWeekUsers* block,
                                                          void* hstmt) {
    namespace c = cols::inventoryasuser;
    if (!row || !name || !source || !type || !block || !pMfcSQL) return E_UNEXPECTED;
    cells::MadeUpLine line(first, c::Count);
    // A line with too few cells is refused before anything is written or the row counter moves, so
    // the column indexes below stay in range.
    if (line.size() < c::Count) return E_UNEXPECTED;
    // Only the printed name is blanked when names are hidden; keepLast below still gets the real
    // one.
    const CString shown = block->showName ? *name : CString();
    line.text(c::User, "-1");
    for (size_t i = c::Last; i <= c::Middle; ++i) line.name(i, "");
    line.name(c::Name, shown.str());
    line.name(c::Source, source->str());
    line.name(c::Type, type->str());
    // The amounts as the block left them in the row's own cells.
    STR_BINDING* cell = first;
    // The made-up line and the row's cells are walked in step. The pointer moves in the loop
    // header, so it also advances over the columns skipped before PrimShares.
    for (size_t i = 0; i < c::Count && cell; ++i, cell = cell->pNext) {
        if (i < c::PrimShares) continue;
        // The indicator is copied for null cells too, but their text is not, so a missing amount
        // does not turn into a number.
        line[i].lIndicator = cell->lIndicator;
        if (cell->lIndicator != STR_BINDING_NULL_DATA) line.text(i, cells::shown(*cell));
    }
    {
        // The inner scope ends the guard right after the write, so the flag is back to its old
        // value before any sub-totals are supplied.
        LineGuard guard(*this);
        line.write(*pMfcSQL, row, hstmt);
    }
    ++*row;
    if (subTotals) closeGroup(*pMfcSQL, row, {c::PrimShares, c::Inventory});
    keepLast(*block, *name, *source);
    return 0;
}

// The line of a group of reports 135 to 137: ids and dates, then the source
// type, the orders, the per-day amounts and the name in the order given.
static LONG orderUsersLine(quillardbookReport& w, STR_BINDING* first, LONG* row, CString* name, CString* source,
                           int subTotals, _ReportIDOrderWeekUsers* block, void* hstmt, bool asUser) {
    namespace g = cols::holderorders;
    namespace u = cols::holderordersasuser;
    if (!row || !name || !source || !block || !w.pMfcSQL) return E_UNEXPECTED;
    cells::MadeUpLine line(first, g::Count);
    if (line.size() < g::Count) return E_UNEXPECTED;
    const CString shown = block->showName ? *name : CString();
    // These ranges use the general layout for both variants, which works only while the id and
    // date columns have the same places in both.
    for (size_t i = g::Holding; i <= g::ExtraInventory; ++i) line.text(i, "-1");
    for (size_t i = g::Start; i <= g::End; ++i) line.text(i, "00/00/0000");
    // Picks a column's index by layout, so that one body can fill either order of the last four
    // columns.
    const auto at = [asUser](size_t user, size_t general) { return asUser ? user : general; };
    const size_t nameAt = at(u::Name, g::Name), sourceAt = at(u::SourceType, g::SourceType);
    const size_t ordersAt = at(u::Orders, g::Orders), perDayAt = at(u::PerDay, g::PerDay);
    line.name(nameAt, shown.str());
    line.name(sourceAt, source->str());
    line.text(ordersAt, amountText(w.pMfcSQL, block->groupOrders, 22));
    line.text(perDayAt, amountText(w.pMfcSQL, block->groupPerDay, 22));
    {
        LineGuard guard(w);
        line.write(*w.pMfcSQL, row, hstmt);
    }
    ++*row;
    // Only the "As User" groups close with their sub-totals.
    if (subTotals) closeGroup(*w.pMfcSQL, row, {u::Orders, u::PerDay});
    // The group's sums start again only after they were printed. An early error return leaves them
    // as they were.
    block->groupOrders = 0.0;
    block->groupPerDay = 0.0;
    keepLast(*block, *name, *source);
    return 0;
}

LONG quillardbookReport::reportOrderUsersShowLine(STR_BINDING* first, LONG* row, CString* name, CString* source,
                                                  int subTotals, _ReportIDOrderWeekUsers* block, void* hstmt) {
    return orderUsersLine(*this, first, row, name, source, subTotals, block, hstmt, false);
}

LONG quillardbookReport::reportOrderUsersShowLineShowAsUser(STR_BINDING* first, LONG* row, CString* name,
                                                            CString* source, int subTotals,
                                                            _ReportIDOrderWeekUsers* block, void* hstmt) {
    return orderUsersLine(*this, first, row, name, source, subTotals, block, hstmt, true);
}

// Works like the other order lines, but adds the group's start and closes the sub-totals only when
// closeUser is set.
LONG quillardbookReport::reportOrderWeekUsersShowLine(STR_BINDING* first, LONG* row, CString* name, CString* source,
                                                      int closeUser, _ReportIDOrderWeekUsers* record, void* hstmt) {
    namespace c = cols::userorders;
    if (!row || !name || !source || !record || !pMfcSQL) return E_UNEXPECTED;
    cells::MadeUpLine line(first, c::Count);
    if (line.size() < c::Count) return E_UNEXPECTED;
    for (size_t i = c::Holding; i <= c::ExtraInventory; ++i) line.text(i, "-1");
    for (size_t i = c::Start; i <= c::End; ++i) line.text(i, "00/00/0000");
    line.name(c::Name, record->showName ? name->str() : std::string());
    line.name(c::SourceType, source->str());
    line.text(c::Orders, amountText(pMfcSQL, record->groupOrders, 22));
    line.text(c::PerDay, amountText(pMfcSQL, record->groupPerDay, 22));
    // The group's own first start, as the block kept it; else the row's.
    const std::string start = summaryState ? summaryState->groupStart() : std::string();
    STR_BINDING* startCell = first;
    // Steps along the row's list to the GroupStart cell and ends at null if the list is shorter,
    // which the test below allows for.
    for (size_t i = 0; i < c::GroupStart && startCell; ++i) startCell = startCell->pNext;
    if (!start.empty())
        line.text(c::GroupStart, start);
    else if (startCell && startCell->lIndicator != STR_BINDING_NULL_DATA)
        line.text(c::GroupStart, cells::shown(*startCell));
    {
        LineGuard guard(*this);
        line.write(*pMfcSQL, row, hstmt);
    }
    ++*row;
    if (closeUser) closeGroup(*pMfcSQL, row, {c::Orders, c::PerDay});
    record->groupOrders = 0.0;
    record->groupPerDay = 0.0;
    keepLast(*record, *name, *source);
    return 0;
}

// Takes its amounts from the engine's sub-totals of columns 7 and 8, and builds its nine cells
// from nothing instead of from a row's cells.
LONG quillardbookReport::reportOrderWeekShowLine(LONG* row, CString* name, _ReportIDOrderWeek* record, void* hstmt) {
    if (!row || !name || !record || !pMfcSQL) return E_UNEXPECTED;
    bookMfcSQL& e = *pMfcSQL;
    cells::MadeUpLine line(9);
    // Today's date with a two-digit year, such as 03/05/24 for 5 March 2024, fills both date
    // cells.
    const CString today = CTime::GetCurrentTime().Format("%m/%d/%y");
    for (size_t i = 0; i < 9; ++i) {
        STR_BINDING& c = line[i];
        // Cells 0 to 3 are ids, 4 and 5 dates, 6 the name, and 7 and 8 amounts; the size, type and
        // character flag follow from that.
        const bool id = i < 4, date = i == 4 || i == 5, text = i == 6;
        c.siDisplaySize = id ? 12 : date ? 19 : text ? 50 : 22;
        c.siSqlType = id     ? brastow::sqltype::kInteger
                      : date ? brastow::sqltype::kTimestamp
                      : text ? brastow::sqltype::kVarChar
                             : brastow::sqltype::kDouble;
        c.bIsChar = text ? TRUE : FALSE;
    }
    for (size_t i = 0; i < 4; ++i) line.text(i, "-1");
    line.text(4, today.str());
    line.text(5, today.str());
    line.name(6, name->str());
    // The engine sums the made-up cells again: take them out first, so the
    // totals stay as they were.
    for (LONG c : {7, 8}) {
        const double value = e.doubleTotals[c].dSubTotal;
        // With a total of 100 and a sub-total of 40, these drop to 60 and 0, and writing the cell
        // of 40 brings them back to 100 and 40.
        e.doubleTotals[c].dTotal -= value;
        e.doubleTotals[c].dSubTotal -= value;
        line.text(static_cast<size_t>(c), amountText(&e, value, 22));
    }
    {
        LineGuard guard(*this);
        line.write(e, row, hstmt);
    }
    ++*row;
    // This has to follow the write, which adds the amounts to the sub-totals again; otherwise the
    // next week would start with this week's sums.
    clearSubTotals(e, {7, 8});
    return 0;
}

LONG quillardbookReport::reportOrderTotalGateOrderShowLine(LONG* row, CString* text1, CString* text2, int closeGroup,
                                                           _ReportIDGateOrder* record, void* hstmt) {
    if (!row || !text1 || !text2 || !record || !pMfcSQL) return E_UNEXPECTED;
    cells::MadeUpLine line(11);
    for (size_t i = 0; i < 11; ++i) {
        STR_BINDING& c = line[i];
        // Eleven cells here: 0 to 4 are ids, 5 and 6 dates, 7 and 8 texts, and 9 and 10 amounts.
        const bool id = i < 5, date = i == 5 || i == 6, text = i == 7 || i == 8;
        c.siDisplaySize = id ? 12 : date ? 19 : text ? 25 : 22;
        c.siSqlType = id     ? brastow::sqltype::kInteger
                      : date ? brastow::sqltype::kTimestamp
                      : text ? brastow::sqltype::kVarChar
                             : brastow::sqltype::kDouble;
        c.bIsChar = text ? TRUE : FALSE;
    }
    for (size_t i = 0; i < 5; ++i) line.text(i, "-1");
    for (size_t i = 5; i < 7; ++i) line.text(i, "00/00/0000");
    // The texts go in reversed: the second argument fills cell 7 and the first fills cell 8.
    line.name(7, text2->str());
    line.name(8, text1->str());
    line.text(9, amountText(pMfcSQL, record->orders, 22));
    line.text(10, amountText(pMfcSQL, record->perDay, 22));
    {
        LineGuard guard(*this);
        line.write(*pMfcSQL, row, hstmt);
    }
    ++*row;
    // The parameter hides the helper of the same name, and this report asks the engine for a
    // different level of sub-totals than the helper does.
    if (closeGroup) {
        pMfcSQL->MfcSQLSupplySubTotals(row);
        clearSubTotals(*pMfcSQL, {8, 9});
    }
    // The record's sums are cleared whether or not the group was closed, so the next line counts
    // only its own orders.
    record->orders = 0.0;
    record->perDay = 0.0;
    return 0;
}
