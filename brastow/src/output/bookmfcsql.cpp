// bookMfcSQL: the display loop, the title pass, the cell output and the
// date forms. The heading lines and the totals blocks are in
// bookmfcsql_heading.cpp and bookmfcsql_totals.cpp.
#include "brastow/bookmfcsql.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "brastow/celltext.h"
#include "brastow/mfcsqleditoutput.h"
#include "brastow/mfcsqllistoutput.h"
#include "brastow/mfcsqlreportrunner.h"
#include "brastow/mfcsqlrichoutput.h"
#include "celltotals.h"
#include "platform/dbcolumns.h"
#include "platform/number.h"
#include "reportdates.h"

namespace reportdates = brastow::reportdates;
namespace sqltype = brastow::sqltype;

namespace {

using brastow::celltext::fitInto;

// The length of the first `n` characters of s without the spaces that end
// them; a cell is padded to its column's display size, often thousands of
// spaces, so they are passed eight at a time.
size_t trimmedLength(std::string_view s, size_t n) {
    constexpr uint64_t kSpaces = 0x2020202020202020;
    n = std::min(n, s.size());
    for (uint64_t word = 0; n >= sizeof word; n -= sizeof word) {
        std::memcpy(&word, s.data() + n - sizeof word, sizeof word);
        if (word != kSpaces) break;
    }
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

void trimRight(std::string& s) { s.resize(trimmedLength(s, s.size())); }

void trim(std::string& s) {
    trimRight(s);
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
}

void padTo(std::string& s, size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
}

}  // namespace

bookMfcSQL::bookMfcSQL(LONG* phr) : MfcSQL(phr) { setDefaults(); }

bookMfcSQL::bookMfcSQL(const char* connectStr, LONG* phr) : MfcSQL(connectStr, phr) { setDefaults(); }

bookMfcSQL::~bookMfcSQL() { MfcSQLDeInit(); }

void bookMfcSQL::setDefaults() {
    MfcSQLWantTitles(TRUE);
    MfcSQLWantTotals(FALSE);
    MfcSQLWantLetterHead(FALSE);
    MfcSQLWantDate(TRUE);
    MfcSQLWantFieldWrapping(FALSE);
    bOutputTitles = TRUE;
    bWantSubTotals = FALSE;
    bTotalsAtEnd = TRUE;
    bTotalsClear = TRUE;
    bResultRecreate = TRUE;
    bResultShow = TRUE;
    bDateShort = TRUE;
    lRowStart = -1;
    bInLastRow = FALSE;
}

bookMfcSQL::Switches bookMfcSQL::MfcSQLSwitches() const {
    return Switches{bWantTitles,  bOutputTitles,   bWantTotals,    bWantSubTotals,     bTotalsAtEnd,
                    bTotalsClear, bWantLetterHead, bWantDate,      bWantFieldWrapping, bDateShort,
                    lRowStart,    uDecimalPlaces,  cTitleSeperator};
}

void bookMfcSQL::MfcSQLSetSwitches(const Switches& s) {
    bWantTitles = s.titles;
    bOutputTitles = s.outputTitles;
    bWantTotals = s.totals;
    bWantSubTotals = s.subTotals;
    bTotalsAtEnd = s.totalsAtEnd;
    bTotalsClear = s.totalsClear;
    bWantLetterHead = s.letterHead;
    bWantDate = s.date;
    bWantFieldWrapping = s.fieldWrapping;
    bDateShort = s.dateShort;
    lRowStart = s.rowStart;
    uDecimalPlaces = s.decimalPlaces;
    cTitleSeperator = s.rule;
}

bookMfcSQL::SwitchesKept::SwitchesKept(bookMfcSQL& engine) : engine_(engine), whole_(engine.MfcSQLSwitches()) {}

bookMfcSQL::SwitchesKept::SwitchesKept(bookMfcSQL& engine, const Switches& set) : SwitchesKept(engine) {
    engine.MfcSQLSetSwitches(set);
}

bookMfcSQL::SwitchesKept::SwitchesKept(bookMfcSQL& engine, std::initializer_list<Switch> only) : engine_(engine) {
    for (Switch s : only) named_.emplace_back(s, engine.*s);
}

bookMfcSQL::SwitchesKept::~SwitchesKept() {
    if (whole_) engine_.MfcSQLSetSwitches(*whole_);
    for (const auto& [which, value] : named_) engine_.*which = value;
}

void bookMfcSQL::SwitchesKept::leave(Switch which) {
    std::erase_if(named_, [which](const std::pair<Switch, BOOL>& kept) { return kept.first == which; });
}

// ---------------------------------------------------------------- the display loop

LONG bookMfcSQL::SQLDisplayResults(void* hstmt, short columns) {
    STR_BINDING* first = nullptr;
    short width = 0;
    const LONG bound = SQLAllocateBindings(hstmt, columns, &first, &width);
    if (FAILED(bound)) {
        // A partial set of columns would show the wrong cells: nothing is shown.
        if (first) SQLFreeBindings(first, columns, hstmt);
        MfcSQLNoteFailure(bound);
        return 0;
    }
    // Typed SQL gets its columns' real widths; a report runner lays out its own.
    if (!pBookReport) measureRows(hstmt, first);
    if (bTotalsClear) MfcSQLTotalsClear();
    if (bWantDate) {
        MfcSQLSupplyDate();
        bWantDate = FALSE;
    }
    if (bWantLetterHead) {
        MfcSQLSupplyLetterHead();
        bWantLetterHead = FALSE;
    }
    // A report's later result without rows takes back what it wrote (its
    // title, column heads and totals): an empty block prints nothing.
    const LONG mark = pBookReport && pOutputRichEdit && m_lResultsOfText > 0 ? pOutputRichEdit->outputMark() : -1;
    ++m_lResultsOfText;
    if (bWantTitles) SQLDisplayTitles(hstmt, static_cast<unsigned long>(width), first);

    LONG row = lRowStart >= 0 ? lRowStart : 0;
    const LONG firstRow = row;
    richCutReset();
    bool delivered = false;
    while (nextRow(hstmt, first) == 1) {
        delivered = true;
        LONG column = 0;
        for (STR_BINDING* b = first; b; b = b->pNext, ++column) {
            // A runner may retype a field for its own use; the next row gets
            // the column as it was bound.
            const SHORT type = b->siSqlType;
            const BOOL isChar = b->bIsChar;
            MfcSQLOutput(nullptr, b, &row, column, hstmt);
            b->siSqlType = type;
            b->bIsChar = isChar;
        }
        ++row;
    }
    lListDataRows = pOutputList ? pOutputList->listItemCount() : 0;
    // Where a full view stopped taking rows, before the closing lines.
    noteRichCut(row - firstRow);
    noteListCut(firstRow, row - firstRow);

    bInLastRow = TRUE;
    SQLDisplayResultsLastRow(delivered ? first : nullptr, &row, hstmt);
    bInLastRow = FALSE;

    if (bWantTotals && bWantSubTotals && bTotalsAtEnd) MfcSQLSupplySubTotals(&row);
    if (bWantTotals && bTotalsAtEnd) MfcSQLSupplyTotals(&row);
    if (!delivered && mark >= 0) pOutputRichEdit->outputBackTo(mark);
    if (first) SQLFreeBindings(first, columns, hstmt);
    endRows();
    return row;
}

LONG bookMfcSQL::SQLDisplayResultsLastRow(STR_BINDING* first, LONG* row, void* hstmt) {
    if (!row) return 0;
    LONG copy = *row;
    if (MfcSQLReportRunner* report = pBookReport) {
        LONG column = 0;
        for (STR_BINDING* b = first; b; b = b->pNext, ++column)
            report->reportOutputLast(nullptr, b, &copy, column, hstmt);
    }
    *row = copy + 1;
    return 0;
}

LONG bookMfcSQL::SQLDisplayTitles(void* hstmt, unsigned long, STR_BINDING* first) {
    if (pOutputList) MfcSQLOutputReset();
    if (pBookReport && pBookReport->reportSupplyTitle(first, hstmt) != 0) return S_OK;
    LONG titleIndex = 0;
    LONG column = 0;
    for (STR_BINDING* b = first; b; b = b->pNext, ++column) {
        // A column whose name cannot be had gets an empty one, and so no title.
        CString name = MfcSQLColumnName(hstmt, column);
        CString title;
        MfcSQLSupplyTitle(&title, titleIndex, name.GetBuffer());
        if (title.IsEmpty()) continue;
        if (bOutputTitles) MfcSQLOutputTitle(title.GetBuffer(), b, titleIndex);
        ++titleIndex;
    }
    return S_OK;
}

CString bookMfcSQL::MfcSQLColumnName(void* hstmt, LONG column) {
    plat::db::Statement* st = statementOf(hstmt);
    if (!st || column < 0 || static_cast<size_t>(column) >= st->columns().size()) return CString();
    return CString(st->columns()[static_cast<size_t>(column)].title);
}

// ---------------------------------------------------------------- cell output

LONG bookMfcSQL::MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    if (!binding || !row) return 0;
    MfcSQLReportRunner* report = pBookReport;
    // The row's cells gathered so far go to the view before the hook can
    // write lines of its own after them.
    if (report && !m_richRow.empty() && report->reportWritesAt(column)) richRowOut();
    if (report && !bInLastRow && report->reportOutput(text, binding, row, column, hstmt) != 0) {
        if (!binding->pNext) richRowOut();
        return 0;
    }

    _bookReportColumn* layout = report ? report->reportColumn(column) : nullptr;
    const SHORT displaySize = binding->siDisplaySize;
    const size_t size = static_cast<size_t>(std::max<SHORT>(displaySize, 0));
    const bool isNull = binding->lIndicator == STR_BINDING_NULL_DATA || !binding->pBuffer;

    // A row no output shows (the rich view full, no list or text beside it)
    // is only counted and summed: its cells are neither formatted nor fitted.
    const bool shown = !pOutputRichEdit || !richLeftRowsOut() || pOutputList || pOutputEdit;
    const bool counted = column >= 0 && column < MFCSQL_COLUMNS;
    if (shown || (counted && bWantTotals && !isNull &&
                  (sqltype::isInteger(binding->siSqlType) || sqltype::isFloating(binding->siSqlType))))
        cellText(*binding, size, isNull);
    // Columns past the tables are written but neither recorded nor summed.
    if (counted) cellTotals(*binding, column, size, isNull, layout);
    if (shown && !isNull) cellByType(*binding, column, size, layout);
    const bool laidOut = layout && pOutputRichEdit;
    if (laidOut && shown)
        cellLayout(*binding, column, size, *layout);
    else if (laidOut && counted)
        brastow::totals::recordColumn(longTotals[column], doubleTotals[column], column, layout->lWidth);
    cellWrite(*binding, row, column, displaySize, laidOut ? layout : nullptr);

    binding->siDisplaySize = displaySize;
    if (layout) {
        // The rest pointed into this cell's text.
        layout->pszRest = nullptr;
        layout->lRestLength = 0;
    }
    if (!binding->pNext) m_lRowMarker = -1;
    return 0;
}

void bookMfcSQL::cellText(const STR_BINDING& binding, size_t size, bool isNull) {
    if (isNull)
        m_cell.assign(size, ' ');
    else
        fitInto(m_cell, binding.pBuffer, size, binding.bIsChar != FALSE);
}

void bookMfcSQL::cellTotals(const STR_BINDING& binding, LONG column, size_t size, bool isNull,
                            const _bookReportColumn* layout) {
    _MfcSQLLongTotals& longTotal = longTotals[column];
    _MfcSQLDoubleTotals& doubleTotal = doubleTotals[column];
    const LONG width = static_cast<LONG>(size);
    if (isNull)
        brastow::totals::recordColumn(longTotal, doubleTotal, column, width);
    else if (bWantTotals)
        brastow::totals::addCell(longTotal, doubleTotal, binding.siSqlType, m_cell.c_str(), column, width,
                                 layout ? layout->bTotal : TRUE);
    else if (!sqltype::isDate(binding.siSqlType))
        brastow::totals::recordColumn(longTotal, doubleTotal, column, width);
}

void bookMfcSQL::cellByType(const STR_BINDING& binding, LONG column, size_t size, const _bookReportColumn* layout) {
    if (sqltype::isDate(binding.siSqlType)) {
        // The runner's column picks the form; else the short one, or with
        // totals on the numeric full form when bDateShort is off.
        const reportdates::Form& form =
            layout ? (layout->lDateStyle == 0 ? reportdates::kLong : reportdates::kShort)
                   : (bWantTotals && !bDateShort ? reportdates::kRawNumeric : reportdates::kShort);
        CString date;
        reportdates::format(m_cell.c_str(), form, &date);
        if (!date.IsEmpty() && static_cast<size_t>(date.GetLength()) < size + 5) m_cell = date.str();
    } else if ((bWantTotals || (layout && layout->bWrap)) && sqltype::isFloating(binding.siSqlType)) {
        // With totals on, or in a column a report laid out: every number of
        // the column at its places (never the driver's "7.0" beside "9.38").
        double value = plat::leadingNumber(m_cell);
        const LONG places = layout                                   ? layout->lDecimalPlaces
                            : column >= 0 && column < MFCSQL_COLUMNS ? doubleTotals[column].lDecimalPlaces
                                                                     : static_cast<LONG>(uDecimalPlaces);
        // As MfcSQLFormatDecimalPlace writes it in the column's width.
        if (size == 0) {
            m_cell.clear();
        } else {
            m_cell = plat::formatFixed(value, places < 0 ? 0 : static_cast<int>(places));
            if (m_cell.size() < size) m_cell.insert(0, size - m_cell.size(), ' ');
        }
    }
}

void bookMfcSQL::cellLayout(STR_BINDING& binding, LONG column, size_t size, _bookReportColumn& layout) {
    // Narrowed cells, "$" marks, wrapped text.
    layout.pszRest = nullptr;
    layout.lRestLength = 0;
    m_cellShown = std::string::npos;
    const size_t width = static_cast<size_t>(std::max<LONG>(layout.lWidth, 0));
    if (layout.bWrap && size > width) {
        if (binding.bIsChar) {
            // A hidden column (width 0) shows nothing, and so wraps nothing.
            if (trimmedLength(m_cell, m_cell.size()) > width && bWantFieldWrapping && width > 0) {
                std::string shown = m_cell;
                trimRight(shown);
                size_t next = 0;
                m_cellShown = brastow::celltext::wrapPiece(shown, width, &next);
                m_cellRest = shown.substr(next);
                layout.pszRest = m_cellRest.data();
                layout.lRestLength = static_cast<LONG>(m_cellRest.size());
            }
        } else {
            // Trimmed, then right-aligned in the width, in place.
            trim(m_cell);
            if (m_cell.size() < width) {
                const size_t fill = width - m_cell.size();
                m_cell.insert(0, fill, ' ');
                if (layout.bCurrency) m_cell[fill - 1] = '$';
            }
        }
    }
    if (column >= 0 && column < MFCSQL_COLUMNS)
        brastow::totals::recordColumn(longTotals[column], doubleTotals[column], column, layout.lWidth);
    binding.siDisplaySize = static_cast<SHORT>(std::clamp<LONG>(layout.lWidth, 0, SHRT_MAX));
}

void bookMfcSQL::cellWrite(STR_BINDING& binding, LONG* row, LONG column, SHORT displaySize,
                           const _bookReportColumn* laidOut) {
    const std::string& cell = m_cell;
    const size_t shownSize = static_cast<size_t>(std::max<SHORT>(binding.siDisplaySize, 0));
    // A row the rich view has no room for is not written there, nor any
    // after it; the list and text outputs and the totals still take it.
    if (pOutputRichEdit && column == 0 && *row != m_lRowMarker) richTakesRow(*row, &binding);
    // So for the list, past its limit.
    if (pOutputList && listTakesRow(*row, column)) {
        if (*row == m_lRowMarker) {
            std::string trimmed = cell;
            trim(trimmed);
            pOutputList->listSetItemText(*row, column, trimmed.c_str());
        } else {
            const LONG position = pOutputList->listInsertItem(*row, cell.c_str(), static_cast<LPARAM>(*row));
            if (position >= 0) {
                m_lRowMarker = *row = position;
                pOutputList->listSetItemData(position, 1);
            }
        }
    }
    if (pOutputEdit) {
        m_piece.clear();
        if (*row != m_lRowMarker) {
            m_piece = "\r\n";
            m_lRowMarker = *row;
        }
        m_piece += cell;
        padTo(m_piece, m_piece.size() - cell.size() + shownSize);
        m_piece += ' ';
        pOutputEdit->outputAppend(CString(m_piece), FALSE);
    }
    if (pOutputRichEdit && !richLeftRowsOut()) {
        m_piece.clear();
        if (*row != m_lRowMarker) {
            m_piece = "\r\n";
            m_lRowMarker = *row;
        }
        if (laidOut) {
            // Fitted to the column: cut to its width, then padded to it.
            const size_t start = m_piece.size();
            m_piece.append(cell, 0, trimmedLength(cell, std::min(shownSize, m_cellShown)));
            padTo(m_piece, start + shownSize);
        } else {
            const size_t start = m_piece.size();
            m_piece += cell;
            padTo(m_piece, start + shownSize);
        }
        m_piece += ' ';
        MfcSQLReportRunner* report = pBookReport;
        if (!report) {
            // The view takes a row at once, its cells gathered.
            m_richRow += m_piece;
            if (!binding.pNext) {
                pOutputRichEdit->outputAppend(CString(m_richRow), TRUE);
                m_richRow.clear();
            }
        } else {
            m_richRow += m_piece;
            // The runner sees the binding as it was bound.
            binding.siDisplaySize = displaySize;
            if (laidOut && laidOut->pszRest) report->reportColumnInsert(column);
            if (!binding.pNext) {
                richRowOut();
                report->reportLineInsert(pOutputRichEdit);
                report->reportLineClear();
            }
        }
    }
}

void bookMfcSQL::richRowOut() {
    if (m_richRow.empty()) return;
    if (pOutputRichEdit) pOutputRichEdit->outputAppend(CString(m_richRow), TRUE);
    m_richRow.clear();
}

CString bookMfcSQL::MfcSQLOutputGetText() { return pOutputRichEdit ? pOutputRichEdit->outputText() : CString(); }

// ---------------------------------------------------------------- date forms

LONG bookMfcSQL::MfcSQLFormatDate(const char* text, CString* out) {
    reportdates::format(text, reportdates::kLong, out);
    return S_OK;
}

LONG bookMfcSQL::MfcSQLFormatDateShort(const char* text, CString* out) {
    reportdates::format(text, reportdates::kShort, out);
    return S_OK;
}

LONG bookMfcSQL::MfcSQLFormatDateRaw(const char* text, CString* out, BOOL numeric) {
    reportdates::format(text, numeric ? reportdates::kRawNumeric : reportdates::kRawNamed, out);
    return S_OK;
}
