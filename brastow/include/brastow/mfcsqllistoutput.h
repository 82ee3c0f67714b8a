// What the query engine needs of a list output: the list view that shows a
// result as rows and columns (bookListSQL implements it over its list
// control; MfcSQLListSink keeps the rows in memory).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace brastow {
class StoredRows;
}

// How a cell of shared rows is shown: cut to width characters and padded
// with blanks to it, on the right for text (left-aligned), else on the left;
// NULL as blanks.
struct MfcSQLCellFit {
    size_t width;
    bool leftAligned;
};

class MfcSQLListOutput {
public:
    virtual ~MfcSQLListOutput() = default;

    virtual LONG listColumnCount() = 0;
    // A column's title and width; FALSE when there is no such column.
    virtual BOOL listGetColumn(LONG column, CString* title, LONG* width) = 0;
    // Inserts a column; rightAligned for number columns. Its index, or -1.
    virtual LONG listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) = 0;
    virtual BOOL listDeleteColumn(LONG column) = 0;
    virtual BOOL listSetColumnWidth(LONG column, LONG width) = 0;
    // The width the list gives a text (for a column of that many "X").
    virtual LONG listStringWidth(const char* text) = 0;
    virtual void listDeleteAllItems() = 0;
    virtual LONG listItemCount() = 0;
    // Inserts a row at position (at the end when past it) with the text of
    // its first cell; the position the list gave it, or -1.
    virtual LONG listInsertItem(LONG position, const char* text, LPARAM data) = 0;
    virtual BOOL listSetItemText(LONG item, LONG subItem, const char* text) = 0;
    virtual BOOL listSetItemData(LONG item, LPARAM data) = 0;
    // A cell's text; "" when there is no such cell.
    virtual CString listGetItemText(LONG item, LONG subItem) = 0;
    // The rows of the result being written, as the engine keeps them. An
    // output that shows cells from there answers TRUE; the engine then adds
    // each row with listInsertSharedRow instead of its cells one by one.
    virtual BOOL listShareRows(std::shared_ptr<const brastow::StoredRows>, std::vector<MfcSQLCellFit>) { return FALSE; }
    // Inserts row `stored` of the shared rows at position (at the end when
    // past it), with its data; the position the list gave it, or -1.
    virtual LONG listInsertSharedRow(LONG, size_t, LPARAM) { return -1; }
    // The most rows the list shows: a result's rows past it are counted,
    // not shown, and a last row says where the list cut it (listCut).
    virtual LONG listRowLimit() { return 0x7FFFFFFF; }
    // The list left rows of a result out: it shows `held` of its `rows`.
    virtual void listCut(LONG held, LONG rows) {}
    // The character of the rule cells of totals rows.
    virtual char listRuleChar() { return '-'; }
    // Sizes every column to its contents.
    virtual void listColAutoWidth() = 0;
};
