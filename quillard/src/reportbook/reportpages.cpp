#include "reportpages.h"

#include <cstring>

namespace {

struct Built {
    const char* caption;
    quillard::PageMaker maker;
};

// A report page joins with a line: {"Reports", &make<bookpageSQLReport>}.
constexpr Built kBuilt[] = {
    {"", nullptr},
};

}  // namespace

namespace quillard {

PageMaker reportPageMaker(const char* caption) {
    for (const Built& b : kBuilt)
        if (b.maker && std::strcmp(b.caption, caption) == 0) return b.maker;
    return nullptr;
}

}  // namespace quillard
