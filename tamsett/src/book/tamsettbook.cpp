// The contract book: its pages, their teardown, the notifications and the
// payments total they share.
#include "tamsett/tamsettbook.h"

#include "bookpagecontract.h"
#include "bookpageinvtransfer.h"
#include "bookpagelease.h"
#include "bookpageassessmentctrct.h"
#include "bookpageassessmentctrctind.h"
#include "bookpagebillingctrct.h"
#include "bookpagetaxctrct.h"
#include "contractpages.h"
#include "orderbillingdialogs.h"

namespace {

// One maker per page class gives kPages plain function pointers of a single type, which
// constructors cannot supply.
template <class Page>
bookpage* make(book* owner, const char* caption, UINT index, LONG* result) {
    return new Page(owner, caption, index, result);
}

}  // namespace

// A built page takes its tab's line by naming its own class as the maker.
const tamsettbook::PageSlot tamsettbook::kPages[7] = {
    {0, "Leases", &tamsettbook::m_pPageLease, &make<bookpageLease>},
    {1, "Lease Agreement", &tamsettbook::m_pPageContract, &make<bookpageContract>},
    {2, "Inventory Transfer", &tamsettbook::m_pPageInvTransfer, &make<bookpageInvTransfer>},
    {3, "Assessment Entity(s)", &tamsettbook::m_pPageTax, &make<bookpageTaxCTRCT>},
    {4, "Company Assessments", &tamsettbook::m_pPageAssessment, &make<bookpageAssessmentCTRCT>},
    {5, "User Assessments/Billing", &tamsettbook::m_pPageAssessmentInd, &make<bookpageAssessmentCTRCTInd>},
    {6, "User Billing", &tamsettbook::m_pPageBilling, &make<bookpageBillingCTRCT>},
};

// The database is checked before a page is made, because a page copies m_pDatabase from the book
// while it constructs. When makePages fails, the pages already made stay in their members until
// Destroy deletes them. The warning comes last, as it asks the Leases page, and its box holds the
// constructor until it is closed.
tamsettbook::tamsettbook(CWnd* parent, quillardbook* dataBook, UINT id, kestraneCDatabase* database, LONG* result)
    : book(parent, id, result), m_pDataBook(dataBook), m_pDatabase(database) {
    bookCreateFont(this, 8, "Courier New", 1, nullptr);
    if (!m_pDatabase || *result != 0) {
        *result = E_FAIL;
        return;
    }
    makePages(result);
    if (*result != 0) return;
    bookToPage(0);
    bookWarnPendingLeases();
}

tamsettbook::tamsettbook(CWnd* parent) : book(parent) { bookCreateFont(this, 8, "Courier New", 1, nullptr); }

tamsettbook::tamsettbook(CWnd* parent, LONG*) : tamsettbook(parent) {}

tamsettbook::~tamsettbook() { tamsettbook::Destroy(); }

void tamsettbook::makePages(LONG* result) {
    for (const PageSlot& slot : kPages) {
        // Each page answers into a code of its own, so that a page made after
        // a failing one cannot clear the failure.
        LONG code = 0;
        this->*slot.page = slot.make(this, slot.caption, slot.index, &code);
        // The loop goes on after a failure, and of several failing pages the last code is kept.
        if (code != 0) *result = code;
    }
}

// Pages go while the book's window still stands: it owns their windows and would take them down
// with it, before a page such as Lease Agreement could release the data of its source box. Each
// pointer is cleared after its delete, so the destructor's run after an explicit Destroy deletes
// only null pointers, which does nothing.
void tamsettbook::Destroy() {
    tamsett::OrderBillingDialogs::release(*this);
    bookCreateFont(this, 0, nullptr, 0, nullptr);
    bookpage* tamsettbook::*const order[] = {
        &tamsettbook::m_pPageBilling,     &tamsettbook::m_pPageAssessmentInd, &tamsettbook::m_pPageAssessment,
        &tamsettbook::m_pPageTax,         &tamsettbook::m_pPageContract,      &tamsettbook::m_pPageLease,
        &tamsettbook::m_pPageInvTransfer,
    };
    for (auto member : order) {
        delete (this->*member);
        this->*member = nullptr;
    }
    m_pDataBook = nullptr;
    m_pDatabase = nullptr;
    if (m_hWnd) DestroyWindow();
    book::Destroy();
}

BOOL tamsettbook::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // A dynamic_cast of a null pointer gives null, so a notification that arrives before this page
    // is made, or after it is deleted and cleared, is answered with FALSE.
    auto* transfers = dynamic_cast<tamsett::TransferListNotices*>(m_pPageInvTransfer);
    if (!header || !transfers) return FALSE;
    HWND list = transfers->bookpageTransferListWindow();
    // The null test comes first, so that a header without a sender cannot match a list that does
    // not exist.
    if (!list || header->hwndFrom != list) return FALSE;
    return m_pPageInvTransfer->bookpageDoNotify(wParam, lParam, result);
}

void tamsettbook::bookShow(BOOL show) {
    for (const PageSlot& slot : kPages)
        if (auto* dialogs = dynamic_cast<tamsett::ModelessDialogs*>(this->*slot.page))
            dialogs->bookpageCloseIdleDialogs();
    tamsett::OrderBillingDialogs::closeIdle(*this);
    book::bookShow(show);
}

void tamsettbook::NotifyPayments(double payments) {
    // Stored before the pages are told, so that a page reading the book's total during its update
    // finds the new one.
    m_dPayments = payments;
    for (const PageSlot& slot : kPages)
        if (auto* field = dynamic_cast<tamsett::PaymentsField*>(this->*slot.page)) field->bookpageSetPayments(payments);
}

void tamsettbook::bookWarnPendingLeases() {
    auto* leases = dynamic_cast<tamsett::LeaseChecks*>(m_pPageLease);
    if (!leases) return;
    CString activate, deactivate;
    if (!leases->LeasesNeedProcessing(&activate, &deactivate)) return;
    MessageBox(tamsett::pendingLeaseText(deactivate, bookGetReadOnly() != FALSE), tamsett::kPendingLeaseCaption, MB_OK);
}
