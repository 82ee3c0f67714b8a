// tamsettbook: the contract book, the tab window of the lease, transfer,
// assessment and billing pages. It borrows the data book and its database
// object from the main program (every page reaches its data through them),
// keeps the payments total that the assessment and billing pages share, and
// offers the share and acre-foot conversions (the data book's; an allocation
// of 0 or below gives 0 and "0.000").
//
// Each tab's page is made by the maker in the book's page table (kPages).
#pragma once
#include "brastow/book.h"
#include "quillard/shareconversions.h"

class kestraneCDatabase;
class quillardbook;

class tamsettbook : public book, public quillard::ShareConversions {
public:
    // The working book: the tab window, then the seven pages in tab order
    // and "Leases" on view, then the box about leases waiting to be
    // activated or deactivated. *result: E_FAIL and no page without a
    // database object or when the tab window fails; otherwise the last
    // failing page's code (every page is attempted; none is shown then), or 0.
    tamsettbook(CWnd* parent, quillardbook* dataBook, UINT id, kestraneCDatabase* database, LONG* result);
    // No window and no pages; *result is not touched.
    explicit tamsettbook(CWnd* parent);
    tamsettbook(CWnd* parent, LONG* result);
    ~tamsettbook() override;

    // Deletes the pages, the font and the tab window and forgets the borrowed
    // books; may run more than once.
    void Destroy() override;
    // Only the transfer list's notifications are handled, by the Inventory
    // Transfer page; any other gives FALSE and reaches no page.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // Closes the pages' idle modeless dialogs, then shows or hides the page on
    // view and the tabs.
    void bookShow(BOOL show);

    // The payments total: stored here and copied into the pages that show it.
    void NotifyPayments(double payments);
    double GetPayments() const { return m_dPayments; }

    // The box about waiting leases, when the Leases page has some (the book
    // shows it once it is built).
    void bookWarnPendingLeases();

    quillardbook* m_pDataBook = nullptr;       // borrowed
    kestraneCDatabase* m_pDatabase = nullptr;  // the data book's; borrowed
    // The pages, owned.
    bookpage* m_pPageInvTransfer = nullptr;    // tab 2 "Inventory Transfer"
    bookpage* m_pPageContract = nullptr;       // tab 1 "Lease Agreement"
    bookpage* m_pPageLease = nullptr;          // tab 0 "Leases"
    bookpage* m_pPageAssessment = nullptr;     // tab 4 "Company Assessments"
    bookpage* m_pPageAssessmentInd = nullptr;  // tab 5 "User Assessments/Billing"
    bookpage* m_pPageTax = nullptr;            // tab 3 "Assessment Entity(s)"
    bookpage* m_pPageBilling = nullptr;        // tab 6 "User Billing"

    // Makes a tab's page: (book, caption, tab index, result), as page constructors take them.
    using PageMaker = bookpage* (*)(book* owner, const char* caption, UINT index, LONG* result);
    // The pages in tab order: slot, caption, member and maker.
    struct PageSlot {
        UINT index;
        const char* caption;
        bookpage* tamsettbook::*page;
        PageMaker make;
    };
    static const PageSlot kPages[7];

private:
    void makePages(LONG* result);
    double m_dPayments = 0.0;
};
