/*
 * Gives the engine's list output plain calls for columns, rows and row data on top of bookList.
 * Column changes go through addColumn and removeColumn so that the base class's column count stays
 * right. Null texts are replaced by empty ones before they reach the control. Each row carries a
 * data value, by which itemDataFind and itemDataSet look rows up.
 */
#include "brastow/booklistsql.h"

bookListSQL::bookListSQL() { m_cRule = '-'; }

// A constructor cannot return a code, so the outcome of the window's creation goes to result when
// one is given.
bookListSQL::bookListSQL(CWnd* parent, UINT id, RECT rect, LONG* result) : bookListSQL() {
    LONG hr = bookListSQLCreate(parent, id, rect);
    if (result) *result = hr;
}

LONG bookListSQL::bookListSQLCreate(CWnd* parent, UINT id, RECT rect) {
    if (!Create(nullptr, nullptr, kStyle, rect, parent, id)) return E_FAIL;
    GetListCtrl().SetExtendedStyle(LVS_EX_FULLROWSELECT);
    return S_OK;
}

void bookListSQL::OnClick(NMHDR* header, LRESULT* result) {
    // The base handler runs first, so m_nCurRow already follows the click when OnSubItemGetclick
    // is called.
    bookList::OnClick(header, result);
    OnSubItemGetclick(header, result);
}

void bookListSQL::OnRclick(NMHDR* header, LRESULT* result) {
    bookList::OnRclick(header, result);
    OnSubItemGetclick(header, result);
}

// Scans from the top and returns the first row with this data, or -1. Each call walks the list, so
// itemDataSet suits many lookups better.
LONG bookListSQL::itemDataFind(DWORD_PTR data) {
    CListCtrl& list = GetListCtrl();
    for (int i = 0, n = list.GetItemCount(); i < n; ++i)
        if (list.GetItemData(i) == data) return i;
    return -1;
}

// Collects the row data for quick membership tests. Rows with equal data become one entry, so the
// size can be below the row count.
std::unordered_set<DWORD_PTR> bookListSQL::itemDataSet() {
    CListCtrl& list = GetListCtrl();
    std::unordered_set<DWORD_PTR> data;
    const int n = list.GetItemCount();
    data.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) data.insert(list.GetItemData(i));
    return data;
}

// ---- The engine's list output -------------------------------------------------------------

LONG bookListSQL::listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) {
    if (column < 0) return -1;
    LVCOLUMN col{};
    col.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.fmt = rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
    col.cx = width;
    // The structure wants a writable pointer, but the control only reads the text when inserting.
    col.pszText = const_cast<char*>(title ? title : "");
    col.iSubItem = column;
    return addColumn(column, &col);
}

BOOL bookListSQL::listGetColumn(LONG column, CString* title, LONG* width) {
    char text[512] = "";
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.pszText = text;
    col.cchTextMax = sizeof text;
    // The outputs are written only after this succeeds, so a failed call leaves the caller's
    // values alone.
    if (column < 0 || !GetListCtrl().GetColumn(column, &col)) return FALSE;
    if (title) *title = text;
    if (width) *width = col.cx;
    return TRUE;
}

BOOL bookListSQL::listDeleteColumn(LONG column) { return column >= 0 && removeColumn(column); }

BOOL bookListSQL::listSetColumnWidth(LONG column, LONG width) { return GetListCtrl().SetColumnWidth(column, width); }

LONG bookListSQL::listStringWidth(const char* text) { return GetListCtrl().GetStringWidth(text ? text : ""); }

void bookListSQL::listDeleteAllItems() {
    GetListCtrl().DeleteAllItems();
    // The cut totals describe the rows just removed, so they start again from 0 with the empty
    // list.
    m_cutHeld = m_cutRows = 0;
}

// Adds to the running totals, so several cuts on one list sum up until listDeleteAllItems.
void bookListSQL::listCut(LONG held, LONG rows) {
    m_cutHeld += held;
    m_cutRows += rows;
}

LONG bookListSQL::listInsertItem(LONG position, const char* text, LPARAM data) {
    CListCtrl& list = GetListCtrl();
    // A negative position means the end: with 5 rows the new one gets index 5.
    if (position < 0) position = list.GetItemCount();
    return list.InsertItem(LVIF_TEXT | LVIF_PARAM, position, text ? text : "", 0, 0, 0, data);
}

BOOL bookListSQL::listSetItemText(LONG item, LONG subItem, const char* text) {
    return GetListCtrl().SetItemText(item, subItem, text ? text : "");
}

BOOL bookListSQL::listSetItemData(LONG item, LPARAM data) {
    return GetListCtrl().SetItemData(item, static_cast<DWORD_PTR>(data));
}
