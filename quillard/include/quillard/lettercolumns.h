// Helpers of the record lists: columns sized in letters (a column is as wide
// as that many X characters in the list's font, with its title, aligned left
// or right), choosing a row, and freeing the rows' item blocks.
#pragma once

#include "platform/types.h"

class bookList;

namespace quillard {

struct LetterColumn {
    const char* title;
    int letters;  // the width: this many X characters
    bool right;
};

// Puts the columns in the list as its first ones, in order, then gives the
// list its font.
void insertLetterColumns(bookList& list, const LetterColumn* columns, int count);

// Selects and focuses `row` and makes it the current row (TRUE); with a row
// below 0 or `select` FALSE, clears the current row's selection (FALSE).
BOOL selectListRow(bookList& list, LONG row, BOOL select);

// Frees every row's item block (CoTaskMemAlloc'd), empties the list and
// leaves no current row.
void freeListRows(bookList& list);

}  // namespace quillard
