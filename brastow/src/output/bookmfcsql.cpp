// bookMfcSQL: the display loop, the title pass, the cell output and the
// date forms. The heading lines and the totals blocks are in
// bookmfcsql_heading.cpp and bookmfcsql_totals.cpp.
#include "brastow/bookmfcsql.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "brastow/bookreport.h"
#include "brastow/celltext.h"
#include "brastow/mfcsqleditoutput.h"
#include "brastow/mfcsqllistoutput.h"
#include "brastow/mfcsqlrichoutput.h"
#include "platform/dbcolumns.h"
#include "reportdates.h"

namespace reportdates = brastow::reportdates;

namespace {

using brastow::celltext::fitInto;

void trimRight(std::string& s) {
    s.erase(s.find_last_not_of(' ') + 1);
}

void trim(std::string& s) {
    trimRight(s);
    s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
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

bookReport* bookMfcSQL::runner() const { return dynamic_cast<bookReport*>(pBookReport); }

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
    if (bTotalsClear) MfcSQLTotalsClear();
    if (bWantDate) {
        MfcSQLSupplyDate();
        bWantDate = FALSE;
    }
    if (bWantLetterHead) {
        MfcSQLSupplyLetterHead();
        bWantLetterHead = FALSE;
    }
    if (bWantTitles) SQLDisplayTitles(hstmt, static_cast<unsigned long>(width), first);

    LONG row = lRowStart >= 0 ? lRowStart : 0;
    bool delivered = false;
    while (MfcSQLFetch(hstmt, first) == 1) {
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

    bInLastRow = TRUE;
    SQLDisplayResultsLastRow(delivered ? first : nullptr, &row, hstmt);
    bInLastRow = FALSE;

    if (bWantTotals && bWantSubTotals && bTotalsAtEnd) MfcSQLSupplySubTotals(&row);
    if (bWantTotals && bTotalsAtEnd) MfcSQLSupplyTotals(&row);
    if (first) SQLFreeBindings(first, columns, hstmt);
    return row;
}

LONG bookMfcSQL::SQLDisplayResultsLastRow(STR_BINDING* first, LONG* row, void* hstmt) {
    if (!row) return 0;
    LONG copy = *row;
    if (bookReport* report = runner()) {
        LONG column = 0;
        for (STR_BINDING* b = first; b; b = b->pNext, ++column) report->reportOutputLast(nullptr, b, &copy, column, hstmt);
    }
    *row = copy + 1;
    return 0;
}

LONG bookMfcSQL::SQLDisplayTitles(void* hstmt, unsigned long, STR_BINDING* first) {
    if (pOutputList) MfcSQLOutputReset();
    bookReport* report = runner();
    if (report && report->reportSupplyTitle(first, hstmt) != 0) return S_OK;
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
    bookReport* report = runner();
    if (report && !bInLastRow && report->reportOutput(text, binding, row, column, hstmt) != 0) return 0;

    // Columns past the tables are written but neither recorded nor summed,
    // nor looked up in the runner's table.
    const bool inTables = column >= 0 && column < MFCSQL_COLUMNS;
    _bookReportColumn* layout = report ? report->reportColumn(column) : nullptr;
    _MfcSQLLongTotals* lt = inTables ? &longTotals[column] : nullptr;
    _MfcSQLDoubleTotals* dt = inTables ? &doubleTotals[column] : nullptr;
    const SHORT displaySize = binding->siDisplaySize;
    const size_t size = static_cast<size_t>(std::max<SHORT>(displaySize, 0));
    auto recordWidth = [&](LONG width) {
        if (!inTables) return;
        lt->lWidth = dt->lWidth = width;
        lt->lColumn = dt->lColumn = column;
    };

    std::string& cell = m_cell;
    const bool isNull = binding->lIndicator == STR_BINDING_NULL_DATA || !binding->pBuffer;
    if (isNull) {
        cell.assign(size, ' ');
        recordWidth(static_cast<LONG>(size));
    } else {
        fitInto(cell, binding->pBuffer, size, binding->bIsChar != FALSE);
        const SHORT type = binding->siSqlType;
        const bool isDate = type == 9 || type == 11;
        if (isDate) {
            CString date;
            const reportdates::Form& form =
                layout ? (layout->lDateStyle == 0 ? reportdates::kLong : reportdates::kShort)
                       : (bWantTotals && !bDateShort ? reportdates::kRawNumeric : reportdates::kShort);
            reportdates::format(cell.c_str(), form, &date);
            if (!date.IsEmpty() && static_cast<size_t>(date.GetLength()) < size + 5) cell = date.str();
        } else if (bWantTotals && (type == 4 || type == 5)) {
            const LONG value = std::atol(cell.c_str());
            if (inTables) {
                if (!lt->bSkip) {
                    lt->lTotal += value;
                    lt->lSubTotal += value;
                }
                lt->lWidth = static_cast<LONG>(size);
                lt->lColumn = column;
                lt->bSummed = layout ? layout->bTotal : TRUE;
            }
        } else if (bWantTotals && (type == 6 || type == 7 || type == 8)) {
            double value = std::atof(cell.c_str());
            const LONG places = layout ? layout->lDecimalPlaces
                                       : (inTables ? dt->lDecimalPlaces : static_cast<LONG>(uDecimalPlaces));
            if (inTables) {
                if (!dt->bSkip) {
                    dt->dTotal += value;
                    dt->dSubTotal += value;
                }
                dt->lColumn = column;
            }
            CString formatted;
            MfcSQLFormatDecimalPlace(&formatted, -1, static_cast<UINT>(size), &value, static_cast<int>(places), 0, 0);
            cell = formatted.str();
            if (inTables) {
                dt->lWidth = static_cast<LONG>(size);
                dt->bSummed = layout ? layout->bTotal : TRUE;
            }
        } else {
            recordWidth(static_cast<LONG>(size));
        }
    }

    // The runner's layout: narrowed cells, "$" marks, wrapped text.
    const bool laidOut = layout && pOutputRichEdit;
    if (laidOut) {
        layout->pszRest = nullptr;
        layout->lRestLength = 0;
        const size_t width = static_cast<size_t>(std::max<LONG>(layout->lWidth, 0));
        if (layout->bWrap && size > width) {
            if (binding->bIsChar) {
                std::string shown = cell;
                trimRight(shown);
                if (shown.size() > width && bWantFieldWrapping) {
                    layout->pszRest = cell.data() + width;
                    layout->lRestLength = static_cast<LONG>(size - width);
                }
            } else {
                std::string t = cell;
                trim(t);
                if (t.size() < width) {
                    std::string fill(width - t.size(), ' ');
                    if (layout->bCurrency) fill.back() = '$';
                    cell = fill + t;
                } else {
                    cell = t;
                }
            }
        }
        recordWidth(layout->lWidth);
        binding->siDisplaySize = static_cast<SHORT>(std::clamp<LONG>(layout->lWidth, 0, SHRT_MAX));
    }
    const size_t shownSize = static_cast<size_t>(std::max<SHORT>(binding->siDisplaySize, 0));

    if (pOutputList) {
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
    if (pOutputRichEdit) {
        m_piece.clear();
        if (*row != m_lRowMarker) {
            m_piece = "\r\n";
            m_lRowMarker = *row;
        }
        if (laidOut) {
            // Fitted to the column: cut to its width, then padded to it.
            std::string fitted = cell.substr(0, shownSize);
            trimRight(fitted);
            padTo(fitted, shownSize);
            m_piece += fitted;
        } else {
            const size_t start = m_piece.size();
            m_piece += cell;
            padTo(m_piece, start + shownSize);
        }
        m_piece += ' ';
        pOutputRichEdit->outputAppend(CString(m_piece), TRUE);
        if (report) {
            binding->siDisplaySize = displaySize;
            if (layout && layout->pszRest) report->reportColumnInsert(column);
            if (!binding->pNext) {
                report->reportLineInsert(pOutputRichEdit);
                report->reportLineClear();
            }
        }
    }
    binding->siDisplaySize = displaySize;
    if (layout) {
        // The rest pointed into this cell's text.
        layout->pszRest = nullptr;
        layout->lRestLength = 0;
    }
    if (!binding->pNext) m_lRowMarker = -1;
    return 0;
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
