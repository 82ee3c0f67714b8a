/*
 * Sets up a list's columns, selects its rows and empties it. The current row is held twice, as the
 * control's item state and as the list's own number, and both selecting and emptying update the
 * two. Each row's data is a COM task memory block, so it is freed before the rows are deleted.
 */
#include "quillard/lettercolumns.h"

#include <string>

#include "brastow/booklist.h"
#include "platform/memory.h"

namespace quillard {

void insertLetterColumns(bookList& list, const LetterColumn* columns, int count) {
    for (int i = 0; i < count; ++i) {
        // A width of 5 letters becomes the pixel width of "XXXXX".
        const std::string letters(static_cast<size_t>(columns[i].letters), 'X');
        LVCOLUMN column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
        column.fmt = columns[i].right ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = list.GetListCtrl().GetStringWidth(letters.c_str());
        column.pszText = const_cast<char*>(columns[i].title);
        column.iSubItem = i;
        column.iOrder = i;
        list.bookListInsertColumn(i, &column);
    }
    list.bookListSetFont();
}

BOOL selectListRow(bookList& list, LONG row, BOOL select) {
    if (!list.GetSafeHwnd()) return FALSE;
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    if (row >= 0 && select) {
        if (!list.GetListCtrl().SetItemState(row, both, both)) return FALSE;
        list.SetCurSel(row);
        return TRUE;
    }
    // Deselecting clears the highlight but leaves the current row number as it is.
    if (list.GetCurSel() >= 0) list.GetListCtrl().SetItemState(list.GetCurSel(), 0, both);
    return FALSE;
}

void freeListRows(bookList& list) {
    if (list.GetSafeHwnd()) {
        CListCtrl& control = list.GetListCtrl();
        for (int i = 0, n = control.GetItemCount(); i < n; ++i) {
            if (void* data = reinterpret_cast<void*>(control.GetItemData(i))) {
                CoTaskMemFree(data);
                control.SetItemData(i, 0);
            }
        }
        control.DeleteAllItems();
    }
    list.SetCurSel(-1);
}

}  // namespace quillard
