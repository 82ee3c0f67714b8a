// MfcSQL: the engine's own output of titles and cells into the list, edit
// and rich-text outputs, and the column settings and totals tables.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "brastow/celltext.h"
#include "brastow/mfcsql.h"
#include "brastow/mfcsqleditoutput.h"
#include "brastow/mfcsqllistoutput.h"
#include "brastow/mfcsqlreportrunner.h"
#include "brastow/mfcsqlrichoutput.h"
#include "rowstore.h"

namespace {

using brastow::celltext::fitInto;

CString fitted(const char* text, size_t width, bool leftAligned) {
    CString out;
    fitInto(out.str(), text, width, leftAligned);
    return out;
}

LONG leadingLineBreaks(const char* name) {
    LONG n = 0;
    while (name && (name[n] == '\r' || name[n] == '\n')) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- cells

LONG MfcSQL::MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    if (!binding || !row) return 0;
    const bool toList = pOutputList && listTakesRow(*row, column);
    // Nothing left to show a cell in: the rows are only counted.
    if ((m_lRichCutAt >= 0 || !pOutputRichEdit) && !toList && !pOutputEdit) return 0;
    // Built in members reused from cell to cell: a long result makes no
    // allocation per cell here.
    const size_t width = static_cast<size_t>(std::max<SHORT>(binding->siDisplaySize, 0));
    std::string& cell = m_cellText;
    if ((toList && !m_listShares) || pOutputEdit || pOutputRichEdit) {
        if (binding->lIndicator == STR_BINDING_NULL_DATA || !binding->pBuffer)
            cell.assign(width, ' ');
        else
            fitInto(cell, binding->pBuffer, width, binding->bIsChar != FALSE);
    }
    if (toList && m_listShares) {
        // The list shows the row from the store: one call a row.
        if (*row != m_lOutputRow) {
            LONG position = pOutputList->listInsertSharedRow(*row, m_store->lastRow(), 1);
            if (position >= 0) m_lOutputRow = *row = position;
        }
    } else if (toList) {
        if (*row == m_lOutputRow) {
            pOutputList->listSetItemText(*row, column, cell.c_str());
        } else {
            // The first cell of a row is the item's own text, whatever its column.
            LONG position = pOutputList->listInsertItem(*row, cell.c_str(), static_cast<LPARAM>(*row));
            if (position >= 0) {
                m_lOutputRow = *row = position;
                pOutputList->listSetItemData(position, 1);
            }
        }
    }
    if (pOutputEdit || pOutputRichEdit) {
        std::string& piece = m_piece.str();
        piece.clear();
        const bool rowStarts = *row != m_lOutputRow;
        if (rowStarts) {
            piece = "\r\n";
            m_lOutputRow = *row;
            // A row the rich view has no room for is not written, nor any after
            // it; the run goes on for the other outputs and the count.
            if (pOutputRichEdit) richTakesRow(*row, binding);
        }
        piece += cell;
        piece += ' ';
        if (pOutputEdit) pOutputEdit->outputAppend(m_piece, FALSE);
        if (pOutputRichEdit && !richLeftRowsOut()) pOutputRichEdit->outputAppend(m_piece, FALSE);
    }
    if (!binding->pNext) m_lOutputRow = -1;
    return 0;
}

// The room a row of the rich output needs, with what may follow it: the row's
// line (at most a field's width per column), the notice of a cut and the
// closing sub-totals and totals (two lines of a row's width each).
LONG MfcSQL::richRowRoom(const STR_BINDING* first) const {
    return static_cast<LONG>(rowTextWidth(first)) * 5 + kRichCutNoticeRoom;
}

size_t MfcSQL::rowTextWidth(const STR_BINDING* first) {
    size_t width = 2;
    for (const STR_BINDING* b = first; b; b = b->pNext)
        width += static_cast<size_t>(std::max<SHORT>(b->siDisplaySize, 0)) + 1;
    return width;
}

bool MfcSQL::richTakesRow(LONG row, const STR_BINDING* first) {
    if (richLeftRowsOut() || !pOutputRichEdit) return !richLeftRowsOut();
    if (pOutputRichEdit->outputRoom() >= richRowRoom(first)) return true;
    m_lRichCutAt = row;
    // A heading with nothing after it would head no row.
    if (m_richHeadingAt >= 0 && pOutputRichEdit->outputMark() == m_richHeadingEnd)
        pOutputRichEdit->outputBackTo(m_richHeadingAt);
    m_richHeadingAt = m_richHeadingEnd = -1;
    return false;
}

// Says on the rich view where its rows stopped, once the run is over.
void MfcSQL::noteRichCut(LONG rows) {
    if (m_lRichCutAt < 0 || !pOutputRichEdit) return;
    const LONG limit = pOutputRichEdit->outputLimit();
    const std::string held = outputLimitText(limit);
    pOutputRichEdit->outputCut(m_lRichCutAt, rows);
    pOutputRichEdit->outputAppend(
        CString(plat::format("\r\nOutput cut at %ld of %ld rows: the view holds %s\r\n",
                             static_cast<long>(m_lRichCutAt), static_cast<long>(rows), held.c_str())),
        TRUE);
    m_lRichCutAt = -1;
    m_bRichCutNoted = true;
}

bool MfcSQL::listTakesRow(LONG row, LONG column) {
    if (m_lListCutAt >= 0) return false;
    if (column != 0 || pOutputList->listItemCount() < pOutputList->listRowLimit()) return true;
    m_lListCutAt = row;
    return false;
}

void MfcSQL::noteListCut(LONG firstRow, LONG rows) {
    if (m_lListCutAt < 0 || !pOutputList) return;
    const LONG held = m_lListCutAt - firstRow;
    m_lListCutAt = -1;
    const CString notice(plat::format("Output cut at %ld of %ld rows: the view holds %ld rows", static_cast<long>(held),
                                      static_cast<long>(rows), static_cast<long>(pOutputList->listRowLimit())));
    pOutputList->listInsertItem(-1, notice, 0);
    pOutputList->listCut(held, rows);
}

// ---------------------------------------------------------------- titles

// One column's title text: the name padded to the column's width plus its
// leading line breaks, left-aligned or, for rich text, by type; then a blank.
// The width of the line grows by it. In the edit form the last column also
// gets the separator line under the titles, and the width starts again.
CString MfcSQL::titlePiece(const char* name, const STR_BINDING* binding, bool rich, LONG& lineWidth) {
    const LONG leading = leadingLineBreaks(name);
    const LONG w = binding->siDisplaySize + leading;
    CString piece = fitted(name ? name : "", static_cast<size_t>(std::max<LONG>(w, 0)), !rich || binding->bIsChar);
    piece += ' ';
    lineWidth += w + 1;
    if (!rich && !binding->pNext) {
        piece += "\r\n";
        piece += CString(cTitleSeperator, std::max<LONG>(lineWidth - 2 - leading, 0));
        lineWidth = 0;
    }
    return piece;
}

CString MfcSQL::MfcSQLOutputTitle(char* name, STR_BINDING* binding, LONG column) {
    if (!binding) return m_strTitleLine;
    const bool last = binding->pNext == nullptr;
    if (pOutputList) {
        const LONG width =
            MfcSQLColumnShown(column) ? pOutputList->listStringWidth(CString('X', binding->siDisplaySize)) : 0;
        pOutputList->listInsertColumn(column, name ? name : "", !binding->bIsChar, width);
    }
    if (pOutputEdit) {
        const CString piece = titlePiece(name, binding, false, m_lTitleWidth);
        if (last) {
            MfcSQLOutputTitleString(m_strTitleLine + piece + "\r\n");
            m_strTitleLine.Empty();
        } else {
            m_strTitleLine += piece;
        }
        pOutputEdit->outputAppend(piece, FALSE);
    }
    if (pOutputRichEdit) {
        m_strTitleLine += titlePiece(name, binding, true, m_lTitleWidth);
        if (last) {
            // The view writes the block's marker and the title line.
            pOutputRichEdit->ReportIDInsert(pBookReport ? pBookReport->lReportID : -1, m_strTitleLine);
            m_strTitleLine.Empty();
            m_lTitleWidth = 0;
        }
    }
    if (!pOutputEdit && !pOutputRichEdit) {
        m_strTitleLine += titlePiece(name, binding, false, m_lTitleWidth);
        if (last) m_strTitleLine.Empty();
    }
    return m_strTitleLine;
}

CString MfcSQL::MfcSQLBuildTitle(char* name, STR_BINDING* binding, LONG column, int reset) {
    if (reset) m_strBuildLine.Empty();
    if (!binding) return m_strBuildLine;
    if (pOutputEdit) {
        m_strBuildLine += titlePiece(name, binding, false, m_lBuildWidth);
        if (!binding->pNext) m_strBuildLine += "\r\n";
    }
    if (pOutputRichEdit) m_strBuildLine += titlePiece(name, binding, true, m_lBuildWidth);
    return m_strBuildLine;
}

void MfcSQL::MfcSQLOutputTitleString(CString title) {
    if (pOutputEdit) pOutputEdit->bookEditOutputTitleString(title);
    if (pOutputRichEdit) pOutputRichEdit->bookEditOutputTitleString(title);
}

CString MfcSQL::MfcSQLGetTitleString() {
    if (pOutputRichEdit) {
        if (!pBookReport || pBookReport->lReportID < 0) return pOutputRichEdit->outputTitle();
        return pOutputRichEdit->ReportIDSupplyTitles(pBookReport->lReportID);
    }
    if (pOutputEdit) return pOutputEdit->outputTitle();
    return CString();
}

CString MfcSQL::MfcSQLOutputTitle(LONG) {
    CString title = MfcSQLGetTitleString();
    if (title.IsEmpty()) return title;
    if (pOutputEdit) pOutputEdit->outputAppend(title, FALSE);
    // Nor a heading over rows the full view leaves out.
    if (pOutputRichEdit && !richLeftRowsOut()) {
        m_richHeadingAt = pOutputRichEdit->outputMark();
        pOutputRichEdit->outputAppendEmphasised("\r\n" + title + "\r\n");
        m_richHeadingEnd = pOutputRichEdit->outputMark();
    }
    return title;
}

void MfcSQL::MfcSQLReportIDInsert(LONG id, CString text) {
    if (pOutputRichEdit) pOutputRichEdit->ReportIDInsert(id, text);
}

void MfcSQL::MfcSQLReportIDDelete() {
    if (pOutputRichEdit) pOutputRichEdit->ReportIDDelete();
}

LONG MfcSQL::MfcSQLOutputReset() {
    if (pOutputList) {
        pOutputList->listDeleteAllItems();
        for (LONG n = pOutputList->listColumnCount(); n > 0; --n) pOutputList->listDeleteColumn(0);
        lListColumns = pOutputList->listColumnCount();
    }
    if (pOutputEdit) pOutputEdit->outputClear();
    if (pOutputRichEdit) {
        pOutputRichEdit->outputClear();
        pOutputRichEdit->ReportIDFree();
    }
    return S_OK;
}

void MfcSQL::listColAutoWidth() {
    if (!pOutputList) return;
    pOutputList->listColAutoWidth();
    const LONG columns = std::min(pOutputList->listColumnCount(), MFCSQL_COLUMNS);
    for (LONG c = 0; c < columns; ++c)
        if (!columnSettings[c].bShown) pOutputList->listSetColumnWidth(c, 0);
}

// ---------------------------------------------------------------- bindings made by callers, runner, tables

LONG MfcSQL::reportAdjustBindingSize(STR_BINDING* binding, LONG size, LONG) {
    if (!binding || size < 1 || size > 257) return E_FAIL;
    if (binding->pBuffer) return S_OK;
    binding->pBuffer = static_cast<char*>(std::calloc(258, 1));
    if (!binding->pBuffer) return E_FAIL;
    binding->lBufferSize = 258;
    binding->siDisplaySize = static_cast<SHORT>(size);
    binding->lIndicator = size;
    return S_OK;
}

void MfcSQL::MfcSQLSetBookReport(MfcSQLReportRunner* report) {
    if (pBookReport) pBookReport->lReportID = -1;
    if (report) report->lReportID = -1;
    pBookReport = report;
}

void MfcSQL::MfcSQLTotalsClear() {
    std::memset(longTotals, 0, sizeof longTotals);
    std::memset(doubleTotals, 0, sizeof doubleTotals);
    for (LONG c = 0; c < MFCSQL_COLUMNS; ++c) {
        longTotals[c].lColumn = -1;
        doubleTotals[c].lColumn = -1;
        doubleTotals[c].lDecimalPlaces = static_cast<LONG>(uDecimalPlaces);
    }
}

BOOL MfcSQL::MfcSQLColumnShown(LONG column) const {
    return column < 0 || column >= MFCSQL_COLUMNS ? TRUE : columnSettings[column].bShown;
}

BOOL MfcSQL::MfcSQLColumnTotal(LONG column) const {
    return column < 0 || column >= MFCSQL_COLUMNS ? TRUE : columnSettings[column].bTotal;
}
