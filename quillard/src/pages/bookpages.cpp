// The data book's built pages, by tab.
#include "bookpages.h"

#include "bookpagecity.h"
#include "bookpagegate.h"
#include "bookpagegateuser.h"
#include "bookpageordermeter.h"
#include "bookpageorder.h"
#include "bookpagestate.h"
#include "bookpageusers.h"
#include "bookpageusersco.h"
#include "bookpagewatercertificate.h"
#include "bookpagewatersharecategory.h"
#include "bookpagewatersource.h"
#include "bookpagewatersourcetype.h"
#include "bookpagewatertype.h"
#include "bookpagewatertypeuser.h"

namespace {

// Turns a tab index of the data book into a function that builds its page. The template gives the
// page constructors one plain function type, a constant table pairs an instance with each tab
// index, and pageMaker searches that table for the caller.
template <class Page>
bookpage* make(book* owner, const char* caption, UINT index, LONG* result) {
    // The page is returned even when its constructor reports a refusal, so the caller has to look
    // at *result as well.
    return new Page(owner, caption, index, result);
}

struct Built {
    UINT index;
    quillard::PageMaker maker;
};

constexpr Built kBuilt[] = {
    {0, &make<bookpageOrderMeter>},
    {1, &make<bookpageOrder>},
    {2, &make<bookpageWaterTypeUser>},
    {3, &make<bookpageWaterCertificate>},
    {4, &make<bookpageWaterShareCategory>},
    {5, &make<bookpageGateUser>},
    {6, &make<bookpageGate>},
    {7, &make<bookpageWaterSourceType>},
    {8, &make<bookpageWaterType>},
    {9, &make<bookpageWaterSource>},
    {10, &make<bookpageUsersCO>},
    {11, &make<bookpageUsers>},
    {12, &make<bookpageCity>},
    {13, &make<bookpageState>},
};

}  // namespace

namespace quillard {

// Entries are matched by their stored index, not by position: 12 finds the city page wherever it
// stands, 14 finds nothing and gives null.
PageMaker pageMaker(UINT index) {
    for (const Built& b : kBuilt)
        if (b.index == index) return b.maker;
    return nullptr;
}

}  // namespace quillard
