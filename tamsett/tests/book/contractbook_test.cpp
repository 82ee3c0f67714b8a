// The contract book: its seven tabs on the data book's database object, a
// book without one, teardown, the payments total, and what it asks of the
// pages that have duties towards it (stand-ins here, with those duties only).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brastow/bookpage.h"
#include "contractbook.h"
#include "platform/commoncontrols.h"
#include "contractpages.h"
#include "testsupport/desktop.h"

using tamsetttest::ContractBook;
using testsupport::TestDatabase;
using testsupport::TestDesktop;

namespace {

// In tab order, so an entry's place here is also its page index; the tests compare it with
// slot.index and with the current page's index.
const std::vector<std::string> kTabs = {"Leases",
                                        "Lease Agreement",
                                        "Inventory Transfer",
                                        "Assessment Entity(s)",
                                        "Company Assessments",
                                        "User Assessments/Billing",
                                        "User Billing"};

// Each test gets its own desktop and its own fresh database, since gtest builds a new fixture
// object for every TEST_F.
class ContractBookTest : public ::testing::Test {
protected:
    // Declared ahead of the database, so it is built first and destroyed last. Message boxes pile
    // up in it until clearBoxes, which is why tests clear it between steps that count them.
    TestDesktop desk;
    TestDatabase db = quillardtest::freshDatabase();
};

// A page with every duty the book knows of; not registered in the book's
// table, it stands in a page member only. Its transfer list is a child of the
// book, as the real one is.
struct DutiesPage : bookpage,
                    tamsett::LeaseChecks,
                    tamsett::PaymentsField,
                    tamsett::ModelessDialogs,
                    tamsett::TransferListNotices {
    // The book must already have its window: a WS_CHILD list cannot be created without a parent.
    explicit DutiesPage(book& owner) {
        list =
            CreateWindowEx(0, WC_LISTVIEW, "", WS_CHILD, 0, 0, 100, 50, owner.GetSafeHwnd(), nullptr, nullptr, nullptr);
    }
    // The handle may be null by now, as the notifications test leaves it; DestroyWindow then
    // merely returns zero.
    ~DutiesPage() override { DestroyWindow(list); }

    // Hands back whatever the test set. Both strings are written even when nothing is waiting, so
    // the return value alone says whether there is something to warn of.
    BOOL LeasesNeedProcessing(CString* activate, CString* deactivate) override {
        *activate = activateIds;
        *deactivate = deactivateIds;
        return waiting;
    }
    void bookpageSetPayments(double value) override { payments.push_back(value); }
    void bookpageCloseIdleDialogs() override { ++closes; }
    HWND bookpageTransferListWindow() const override { return list; }
    // Leaves two traces of a notice that got here: its code in the list, and a result of 1 where
    // the callers start from 0.
    BOOL bookpageDoNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
        notices.push_back(reinterpret_cast<const NMHDR*>(lParam)->code);
        *result = 1;
        return TRUE;
    }

    HWND list = nullptr;
    BOOL waiting = FALSE;
    CString activateIds, deactivateIds;
    std::vector<double> payments;
    int closes = 0;
    std::vector<UINT> notices;
};

// Puts a page with duties where the book keeps the page of this member.
DutiesPage& standIn(tamsettbook& book, bookpage* tamsettbook::*member) {
    delete (book.*member);
    auto* page = new DutiesPage(book);
    book.*member = page;
    return *page;
}

}  // namespace

TEST_F(ContractBookTest, OnTheDataBooksDatabaseObjectItHasSevenTabsWithLeasesOnViewAndWarnsOfNothing) {
    ContractBook book(db);
    EXPECT_EQ(book.result(), 0);
    EXPECT_EQ(book.book().m_pDataBook, &book.dataBook().book());
    // Pointers are compared, not contents: the book has to work on the very object the data book
    // holds, not on a second one for the same database.
    EXPECT_EQ(book.book().m_pDatabase, book.dataBook().book().m_pDatabase);
    EXPECT_EQ(book.tabs(), kTabs);
    EXPECT_EQ(book.book().bookGetPageCurrentIdx(), 0);
    EXPECT_EQ(book.pageOnView().caption(), "Leases");
    for (const auto& slot : tamsettbook::kPages) {
        // slot.page is a pointer to member, so this checks that the page found by index and the
        // page held in the named member are one object.
        EXPECT_EQ(book.book().bookGetPage(slot.index), book.book().*slot.page) << slot.caption;
        EXPECT_EQ(slot.caption, kTabs[slot.index]);
    }
    // Each tab shows its own page.
    for (size_t i = kTabs.size(); i-- > 0;) {
        // Counts down from the last tab to 0. Leases is on view at the start, so going backwards
        // makes every step a real change of page, Leases included.
        SCOPED_TRACE(kTabs[i]);
        testsupport::Dialog page = book.page(kTabs[i]);
        ASSERT_TRUE(page);
        EXPECT_EQ(book.book().bookGetPageCurrentIdx(), static_cast<LONG>(i));
        if (kTabs[i] == "User Assessments/Billing") {
            // No company assessment yet: the individual ones are out of step.
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].caption, "Assessments Out of Sync !");
            // Cleared here so that the check after the loop speaks for the other six tabs.
            desk.clearBoxes();
        }
    }
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(ContractBookTest, WithoutADatabaseObjectItFailsWithNoPageAndItsTeardownMayRunAgain) {
    quillardtest::DataBook data(db);
    CWnd* frame = data.book().bookGetOwner();
    LONG result = 0;
    // Built directly, without the ContractBook helper, to pass a null database and keep hold of
    // the object through both Destroy calls and its destructor.
    auto book = std::make_unique<tamsettbook>(frame, &data.book(), 502, nullptr, &result);
    EXPECT_EQ(result, E_FAIL);
    for (const auto& slot : tamsettbook::kPages) EXPECT_EQ((*book).*slot.page, nullptr) << slot.caption;
    EXPECT_TRUE(data.frame().items(502).empty());
    EXPECT_TRUE(desk.boxes().empty());
    book->Destroy();
    EXPECT_EQ(book->m_pDataBook, nullptr);
    EXPECT_EQ(book->GetSafeHwnd(), nullptr);
    book->Destroy();
    book.reset();

    // A working book torn down twice: the second run finds nothing to delete.
    ContractBook working(db);
    working.book().Destroy();
    for (const auto& slot : tamsettbook::kPages) EXPECT_EQ(working.book().*slot.page, nullptr) << slot.caption;
    EXPECT_EQ(working.book().bookGetPage(0), nullptr);
    EXPECT_EQ(working.book().m_pDatabase, nullptr);
    working.book().Destroy();
    // The data book it borrowed is untouched.
    EXPECT_EQ(working.dataBook().book().bookGetPage(0), working.dataBook().book().m_pPageMeter);
}

// The result starts at 77, which is neither success (0) nor E_FAIL, so a constructor writing
// either one would show.
TEST_F(ContractBookTest, TheEmptyConstructorsMakeNoWindowAndNoPageAndLeaveTheResultAlone) {
    LONG result = 77;
    tamsettbook withResult(nullptr, &result);
    tamsettbook bare(nullptr);
    EXPECT_EQ(result, 77);
    for (tamsettbook* book : {&withResult, &bare}) {
        EXPECT_EQ(book->GetSafeHwnd(), nullptr);
        EXPECT_EQ(book->m_pDatabase, nullptr);
        EXPECT_EQ(book->m_pDataBook, nullptr);
        for (const auto& slot : tamsettbook::kPages) EXPECT_EQ((*book).*slot.page, nullptr);
        EXPECT_EQ(book->GetPayments(), 0.0);
        EXPECT_NE(book->bookGetFont(), nullptr);
    }
}

TEST_F(ContractBookTest, ThePaymentsTotalBelongsToItsBookAndReachesThePagesThatShowIt) {
    ContractBook book(db);
    ContractBook other(db);
    EXPECT_EQ(book.book().GetPayments(), 0.0);
    DutiesPage& entities = standIn(book.book(), &tamsettbook::m_pPageTax);
    DutiesPage& individual = standIn(book.book(), &tamsettbook::m_pPageAssessmentInd);
    book.book().NotifyPayments(12.5);
    EXPECT_EQ(book.book().GetPayments(), 12.5);
    EXPECT_EQ(entities.payments, std::vector<double>{12.5});
    EXPECT_EQ(individual.payments, std::vector<double>{12.5});
    // Two books in one process share nothing.
    EXPECT_EQ(other.book().GetPayments(), 0.0);
    // A tiny value, but not zero: if the total were shared between books, the 12.5 expected next
    // would be gone, and a notice sent to the wrong book would raise the count of one.
    other.book().NotifyPayments(-0.00000001);
    EXPECT_EQ(book.book().GetPayments(), 12.5);
    EXPECT_EQ(entities.payments.size(), 1u);
    // The total outlives a teardown.
    book.book().Destroy();
    EXPECT_EQ(book.book().GetPayments(), 12.5);
}

TEST_F(ContractBookTest, OnlyTheTransferListsNotificationsReachAPageAndShowingClosesIdleDialogs) {
    ContractBook book(db);
    DutiesPage& transfers = standIn(book.book(), &tamsettbook::m_pPageInvTransfer);
    DutiesPage& billing = standIn(book.book(), &tamsettbook::m_pPageBilling);
    struct Case {
        const char* from;
        HWND sender;
        BOOL handled;
    } cases[] = {
        {"the transfer list", transfers.list, TRUE},
        {"the billing page's list", billing.list, FALSE},
        {"the book's own tabs", book.book().GetSafeHwnd(), FALSE},
        {"the page on view", book.pageOnView().hwnd(), FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        // The control id and the code are the same in every case; only the sending window differs.
        // The book can therefore tell the transfer list from the rest only by hwndFrom.
        NMHDR header{c.sender, 1457, LVN_BEGINLABELEDIT};
        LRESULT result = 0;
        EXPECT_EQ(book.book().OnNotify(1457, reinterpret_cast<LPARAM>(&header), &result), c.handled);
        EXPECT_EQ(result, c.handled ? 1 : 0);
    }
    LRESULT result = 0;
    // With no header at all the book must answer FALSE without reading through the null pointer.
    EXPECT_FALSE(book.book().OnNotify(0, 0, &result));
    // Exactly one entry after five calls: the four cases above and the one without a header.
    EXPECT_EQ(transfers.notices, std::vector<UINT>{LVN_BEGINLABELEDIT});
    EXPECT_TRUE(billing.notices.empty());

    // Without its list the transfer page takes nothing.
    DestroyWindow(transfers.list);
    // Sender and list are both null here, so comparing the two handles alone would count as a
    // match; the book has to rule out a missing list as well.
    NMHDR header{nullptr, 1457, LVN_BEGINLABELEDIT};
    transfers.list = nullptr;
    EXPECT_FALSE(book.book().OnNotify(1457, reinterpret_cast<LPARAM>(&header), &result));

    book.book().bookShow(FALSE);
    book.book().bookShow(TRUE);
    // One hide and one show together leave two closes on each page, and the book ends up visible.
    EXPECT_EQ(billing.closes, 2);
    EXPECT_EQ(transfers.closes, 2);
    EXPECT_TRUE(testsupport::Dialog(book.book().GetSafeHwnd()).shown());
}

TEST_F(ContractBookTest, TheWarningOfWaitingLeasesListsOnlyTheLeasesToDeactivate) {
    ContractBook book(db);
    DutiesPage& leases = standIn(book.book(), &tamsettbook::m_pPageLease);
    const std::string start =
        "There are Leases pending that require\nActivation or Deactivation.\n\n"
        "Leases that are Active today, or\nLeases that are Deactive today,\nare not in the proper state.\n\n"
        "You MUST select Activate/Deactivate Lease(s)\non the Leases page of the Contract Book.\n\n"
        "The lease ID(s) that require deactivate processing :\n\n";
    struct Case {
        BOOL waiting;
        const char* activate;
        const char* deactivate;
        bool box;
    } cases[] = {
        {FALSE, "", "", false},
        {TRUE, "", "4, 9", true},
        {TRUE, "12", "4", true},
        {TRUE, "12, 13", "", true},
        {TRUE, "", "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20", true},
    };
    // The box hangs on the waiting flag, not on the lists: with "12, 13" to activate and nothing
    // to deactivate it still appears, its text ending after the heading. With "12" and "4" only
    // the 4 is listed, and the twenty ids must come through uncut.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.activate) + " / " + c.deactivate);
        // Boxes of the previous case would otherwise be counted in this one.
        desk.clearBoxes();
        leases.waiting = c.waiting;
        leases.activateIds = c.activate;
        leases.deactivateIds = c.deactivate;
        book.book().bookWarnPendingLeases();
        // An ASSERT, because the lines below read the first box and must not run when there is
        // none.
        ASSERT_EQ(desk.boxes().size(), c.box ? 1u : 0u);
        if (!c.box) continue;
        const testsupport::Box& box = desk.boxes()[0];
        EXPECT_EQ(box.owner, book.book().GetSafeHwnd());
        EXPECT_EQ(box.caption, "Activate/Deactivate Lease(s) required");
        EXPECT_EQ(box.text, start + c.deactivate);
        EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    }
}
