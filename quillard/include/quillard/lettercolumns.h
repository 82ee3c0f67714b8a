// List columns sized in letters: a column is as wide as that many X
// characters in the list's font, with its title, aligned left or right.
#pragma once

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

}  // namespace quillard
