// The pages of the data book: the book makes the page of each tab with its maker.
#pragma once
#include "brastow/bookpage.h"

namespace quillard {

// Makes a page: (book, caption, tab index, result), as the page constructors take them.
using PageMaker = bookpage* (*)(book* owner, const char* caption, UINT index, LONG* result);

// The maker of the page of a tab (every tab of the book has one); null for no tab.
PageMaker pageMaker(UINT index);

}  // namespace quillard
