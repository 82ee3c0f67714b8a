// The report book's pages: the book makes the page of each caption with its maker.
#pragma once
#include "pages/bookpages.h"

namespace quillard {

// The maker of the report page with this caption (every report tab has one); null for no such tab.
PageMaker reportPageMaker(const char* caption);

}  // namespace quillard
