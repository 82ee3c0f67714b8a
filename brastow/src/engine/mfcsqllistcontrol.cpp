/*
 * Wraps a list view window in typed calls, each packing its arguments into a structure or message
 * parameters and sending it to m_hWnd. Columns, rows and cell texts live in the control itself, so
 * counts and texts are asked for afresh on each call. Inserts return the index the control
 * reports, which MfcSQL's cell output takes over as its row number.
 */
#include "brastow/mfcsqllistcontrol.h"

#include "platform/commoncontrols.h"
#include "platform/winapi.h"

LONG MfcSQLListControl::listColumnCount() {
    // The list view has no column count message of its own; its header control holds one item per
    // column.
    HWND header = reinterpret_cast<HWND>(SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
    return header ? static_cast<LONG>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

BOOL MfcSQLListControl::listGetColumn(LONG column, CString* title, LONG* width) {
    char text[256] = {};
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.pszText = text;
    // Titles longer than 255 characters come back cut, as the buffer also holds the terminating
    // null.
    c.cchTextMax = sizeof text;
    if (!SendMessage(m_hWnd, LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c))) return FALSE;
    if (title) *title = text;
    if (width) *width = c.cx;
    return TRUE;
}

LONG MfcSQLListControl::listInsertColumn(LONG column, const char* title, BOOL rightAligned, LONG width) {
    LVCOLUMN c{};
    c.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM | LVCF_ORDER;
    c.fmt = rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
    // The structure also serves for reading, so pszText is not const; inserting only reads from
    // it.
    c.pszText = const_cast<char*>(title ? title : "");
    c.cx = width;
    c.iSubItem = column;
    c.iOrder = column;
    return static_cast<LONG>(
        SendMessage(m_hWnd, LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&c)));
}

BOOL MfcSQLListControl::listDeleteColumn(LONG column) {
    return SendMessage(m_hWnd, LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0) ? TRUE : FALSE;
}

BOOL MfcSQLListControl::listSetColumnWidth(LONG column, LONG width) {
    // The width travels in the low 16 bits of the parameter; zero hides the column, which is how
    // MfcSQL keeps unshown ones out of sight.
    return SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(static_cast<WORD>(width), 0))
               ? TRUE
               : FALSE;
}

LONG MfcSQLListControl::listStringWidth(const char* text) {
    return static_cast<LONG>(SendMessage(m_hWnd, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

void MfcSQLListControl::listDeleteAllItems() { SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }

LONG MfcSQLListControl::listItemCount() { return static_cast<LONG>(SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }

LONG MfcSQLListControl::listInsertItem(LONG position, const char* text, LPARAM data) {
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = position;
    item.pszText = const_cast<char*>(text ? text : "");
    item.lParam = data;
    return static_cast<LONG>(SendMessage(m_hWnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL MfcSQLListControl::listSetItemText(LONG item, LONG subItem, const char* text) {
    LVITEM cell{};
    cell.iSubItem = subItem;
    cell.pszText = const_cast<char*>(text ? text : "");
    return SendMessage(m_hWnd, LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)) ? TRUE
                                                                                                            : FALSE;
}

BOOL MfcSQLListControl::listSetItemData(LONG item, LPARAM data) {
    LVITEM row{};
    // Only the item's data is masked in, so its text stays as it is.
    row.mask = LVIF_PARAM;
    row.iItem = item;
    row.lParam = data;
    return SendMessage(m_hWnd, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&row)) ? TRUE : FALSE;
}

CString MfcSQLListControl::listGetItemText(LONG item, LONG subItem) {
    // Grown until the text fits: a cell may be longer than any fixed buffer.
    for (int size = 264;; size *= 4) {
        CString text;
        LVITEM cell{};
        cell.iSubItem = subItem;
        cell.pszText = text.GetBuffer(size);
        cell.cchTextMax = size;
        const LONG length = static_cast<LONG>(
            SendMessage(m_hWnd, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)));
        text.ReleaseBuffer(length < 0 ? 0 : length);
        // A length of size - 1 may mean a cut text, so 263 characters in the first 264 buffer
        // bring another round with 1056. The seventh buffer, 1081344, is the last, and its text is
        // returned even if cut.
        if (length < size - 1 || size > (1 << 20)) return text;
    }
}

void MfcSQLListControl::listColAutoWidth() {
    // Fits each column to the wider of its cells and its title, hidden ones included, so MfcSQL
    // sets those back to zero afterwards.
    for (LONG c = 0, n = listColumnCount(); c < n; ++c)
        SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));
}
