#include "quillard/lettercolumns.h"

#include <string>

#include "brastow/booklist.h"

namespace quillard {

void insertLetterColumns(bookList& list, const LetterColumn* columns, int count) {
    for (int i = 0; i < count; ++i) {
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

}  // namespace quillard
