// The pages of the data book that are built: the book makes the page of a tab
// with its maker, and a placeholder for a tab without one.
#pragma once
#include "brastow/bookpage.h"

namespace quillard {

// Makes a page: (book, caption, tab index, result), as the page constructors take them.
using PageMaker = bookpage* (*)(book* owner, const char* caption, UINT index, LONG* result);

// The maker of the page of a tab, or null while that page is not built.
PageMaker pageMaker(UINT index);

}  // namespace quillard
