// The report book's built pages: the book makes the page of a caption with
// its maker, and a placeholder for a caption without one.
#pragma once
#include "../pages/bookpages.h"

namespace quillard {

// The maker of the report page with this caption, or null while that page is not built.
PageMaker reportPageMaker(const char* caption);

}  // namespace quillard
