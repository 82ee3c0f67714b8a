/*
 * Adds up the cells of a query by column and fits the list's column widths at the end. Each cell
 * goes through the base class first and is then counted into the long or double record at its
 * column's index. Once the totals are supplied, the data rows already in the list are measured.
 */
#include "brastow/cfsqlexecsql.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "brastow/mfcsqllistoutput.h"
#include "celltotals.h"

cfSQLExecSQL::cfSQLExecSQL(LONG* phr) : SQLExec(phr) {
    std::memset(longTotals, 0, sizeof longTotals);
    std::memset(doubleTotals, 0, sizeof doubleTotals);
    ClearTotals();
}

cfSQLExecSQL::cfSQLExecSQL(LONG* phr, HWND, UINT, int) : cfSQLExecSQL(phr) {}

cfSQLExecSQL::~cfSQLExecSQL() { MfcSQLDeInit(); }

// Zeroes only the sums; widths and skip marks stay, which is why the constructor clears the whole
// records first.
void cfSQLExecSQL::ClearTotals() {
    for (LONG c = 0; c < MFCSQL_COLUMNS; ++c) {
        longTotals[c].lTotal = longTotals[c].lSubTotal = 0;
        doubleTotals[c].dTotal = doubleTotals[c].dSubTotal = 0.0;
    }
}

LONG cfSQLExecSQL::MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
    const LONG r = SQLExec::MfcSQLOutput(text, binding, row, column, hstmt);
    if (!binding || !bTotalsOn || column < 0 || column >= MFCSQL_COLUMNS) return r;
    if (binding->lIndicator == STR_BINDING_NULL_DATA || !binding->pBuffer) return r;
    // In a width of 6, "1234.5678" counts as 1234.5, so the total agrees with what is shown.
    const LONG width = binding->siDisplaySize;
    // The cell as shown: cut to the column's width.
    const std::string cell(binding->pBuffer, strnlen(binding->pBuffer, static_cast<size_t>(std::max<LONG>(width, 0))));
    brastow::totals::addCell(longTotals[column], doubleTotals[column], binding->siSqlType, cell.c_str(), column, width,
                             TRUE);
    return r;
}

void cfSQLExecSQL::MfcSQLSupplyTotals(LONG* row) {
    SQLExec::MfcSQLSupplyTotals(row);
    if (!pOutputList) return;
    // Each shown column as wide as its widest data cell, and at most twice
    // its title unless a cell needs more; the totals rows do not count.
    struct Column {
        LONG width;
        bool shown;
    };
    std::vector<Column> columns;
    for (LONG c = 0; c < MFCSQL_COLUMNS; ++c) {
        CString title;
        LONG width = 0;
        if (!pOutputList->listGetColumn(c, &title, &width)) break;
        const bool shown = MfcSQLColumnShown(c) != FALSE;
        if (shown) {
            // Widths are estimated with a run of the letter a as long as the text. If a
            // four-letter title measures 28, a column of 100 shrinks to 56 and one of 40 stays.
            const LONG h = pOutputList->listStringWidth(CString('a', title.GetLength()));
            if (2 * h < width) width = 2 * h;
        }
        // Hidden columns are stored too, so that an index here remains the list's column number.
        columns.push_back({width, shown});
    }
    const LONG rows = std::min(lListDataRows, pOutputList->listItemCount());
    for (LONG item = 0; item < rows; ++item) {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].shown) continue;
            const CString text = pOutputList->listGetItemText(item, static_cast<LONG>(c));
            if (text.IsEmpty()) continue;
            columns[c].width = std::max(columns[c].width, pOutputList->listStringWidth(CString('a', text.GetLength())));
        }
    }
    for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c].shown) pOutputList->listSetColumnWidth(static_cast<LONG>(c), columns[c].width);
}
