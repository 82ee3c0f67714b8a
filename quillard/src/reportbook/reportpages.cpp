/*
 * Finds the function that builds a report page by the page's caption, so a caller needs no page
 * class itself.
 */
#include "reportpages.h"

#include <cstring>

#include "bookpageassessment.h"
#include "bookpagesqlreport.h"
#include "bookpagesqlreportmeter.h"
#include "bookpagesqlreportuser.h"
#include "quillard/quillardreport.h"

namespace {

struct Built {
    const char* caption;
    quillard::PageMaker maker;
};

// A report page on the report book's database.
template <class Page>
bookpage* makePage(book* owner, const char* caption, UINT index, LONG* result) {
    // An owner of another type, or null, yields a null database: the page is still made, but the
    // meter page's runs then end in E_UNEXPECTED.
    auto* reports = dynamic_cast<quillardReport*>(owner);
    return new Page(owner, caption, index, reports ? reports->m_pDatabase : nullptr, result);
}

// A report page joins with a line.
constexpr Built kBuilt[] = {
    {"Reports", &makePage<bookpageSQLReport>},
    {"User Reports", &makePage<bookpageSQLReportUser>},
    {"Meter Reports", &makePage<bookpageSQLReportMeter>},
    {"Assessments/Billing", &makePage<bookpageAssessment>},
};

}  // namespace

namespace quillard {

// Captions match exactly, case included, so "reports" finds nothing and gives null; `caption`
// itself must not be null.
PageMaker reportPageMaker(const char* caption) {
    for (const Built& b : kBuilt)
        if (std::strcmp(b.caption, caption) == 0) return b.maker;
    return nullptr;
}

}  // namespace quillard
