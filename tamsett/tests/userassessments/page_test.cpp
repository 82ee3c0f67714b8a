// The User Assessments/Billing page as the office uses it: its two lists, the
// Create Assessments and Create Billing dialogs with their questions, and the
// book closing idle dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brastow/booklistsql.h"
#include "brastow/brastowapp.h"
#include "brastow/runprogress.h"
#include "contractbooktest.h"
#include "district.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "runwatch.h"
#include "testsupport/faults.h"
#include "bookpageassessmentctrct.h"
#include "bookpageassessmentctrctind.h"
#include "createassessments.h"
#include "createbilling.h"

using Page = bookpageAssessmentCTRCTInd;
using Assess = bookpageCreateAssessments;
using Billing = bookpageCreateBilling;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::Rows;

namespace {

const char* const kCaption = "User Assessments/Billing";

class UserAssessmentsPage : public tamsetttest::ContractBookTest {
protected:
    void SetUp() override {
        ContractBookTest::SetUp();
        if (IsSkipped()) return;
        district = std::make_unique<quillardtest::District>(db());
    }
    // Ann holds 80 shares of a global entity at 1.00 a share.
    void assessed() {
        const LONG ann = district->user("Avery", "Ann");
        district->holding(ann, 1, 1, 80);
        district->global(district->entity("Canal", 1000), 1.0);
    }
    Dialog openPage() { return openOn(kCaption); }
    Page& pageObject() { return *dynamic_cast<Page*>(book->book().m_pPageAssessmentInd); }
    Rows assessments() { return book->frame().rows(Page::kAssessmentListId); }
    Rows bills() { return book->frame().rows(Page::kBillListId); }
    Dialog assessDialog() { return Dialog(pageObject().createAssessmentsDialog()->GetSafeHwnd()); }
    Dialog billingDialog() { return Dialog(pageObject().createBillingDialog()->GetSafeHwnd()); }
    // Create Assessments with a minimum, on a dialog of its own.
    Dialog createAssessments(Dialog& page, const char* minimum) {
        page.click(Page::kCreateAssessments);
        Dialog dialog = assessDialog();
        dialog.type(Assess::kMinimum, minimum);
        dialog.click(IDOK);
        desk.pump();
        return dialog;
    }
    // Create Assessments with no minimum, then Create Billing, each dialog
    // closed after its run.
    void billed(Dialog& page) {
        createAssessments(page, "0.0");
        assessDialog().click(IDCANCEL);
        page.click(Page::kCreateBilling);
        billingDialog().click(IDOK);
        desk.pump();
        billingDialog().click(IDCANCEL);
    }

    std::unique_ptr<quillardtest::District> district;
};

const char* const kNoPaymentsNotice =
    "All Billing Records have been deleted.\n"
    "You must Re-Create Billing\n"
    "by pressing Create Billing.\n\n";

}  // namespace

TEST_P(UserAssessmentsPage, CreateAssessmentsThenCreateBillingAndTheirLists) {
    assessed();
    Dialog page = openPage();
    EXPECT_EQ(page.text(Page::kLabel), "Assessments");
    EXPECT_EQ(page.text(Page::kSwitchShow), "Switch to Billing");
    EXPECT_EQ(book->book().GetPayments(), -0.00000001);  // looked up on showing: none

    Dialog dialog = createAssessments(page, "100");
    EXPECT_FALSE(page.enabled(Page::kCreateBilling));
    EXPECT_EQ(
        dialog.items(Assess::kStatus),
        (Items{"Creating Assessment Records...", "Minimum Assessment Amount $100.00",
               "Proceeding...overwriting existing Payments.", "Beginning with Assessment Minimum  : $100",
               "Assessment Calculations...", "Global Assessment Calculations...", "Assessments Creation Completed."}));
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Payments exist");
    EXPECT_EQ(desk.boxes()[0].text, kNoPaymentsNotice);
    EXPECT_EQ(assessments(), (Rows{{"Avery, Ann", "Canal", "80.00", "80.00"},
                                   {"-", "AdjustToMinimum", "0.00", "20.00"},
                                   {"", "", "", ""},
                                   {"Totals............................", "", "", "100.00"}}));
    EXPECT_EQ(book->book().GetPayments(), 0.0);
    EXPECT_EQ(dynamic_cast<bookpageAssessmentCTRCT*>(book->book().m_pPageAssessment)->payments(), 0.0);

    dialog.click(IDCANCEL);  // Done
    EXPECT_TRUE(page.enabled(Page::kCreateBilling));
    page.click(Page::kCreateBilling);
    Dialog billing = billingDialog();
    EXPECT_FALSE(page.enabled(Page::kCreateAssessments));
    billing.type(Billing::kPercent, "1.5");
    billing.click(IDOK);
    desk.pump();
    EXPECT_EQ(billing.items(Billing::kStatus),
              (Items{"Creating Billing Records...", "Due Date : 12/31/2036", "Past Due Percentage Adjustment : 1.5%",
                     "Proceeding...overwriting existing Payments.", "Billing Records Created."}));
    EXPECT_EQ(page.text(Page::kLabel), "Billing");
    EXPECT_EQ(page.text(Page::kSwitchShow), "Switch to Assessments");
    EXPECT_EQ(bills(), (Rows{{"Avery, Ann", "Canal", "80.00", "80.00", "0.00"},
                             {"-", "AdjustToMinimum", "20.00", "20.00", "0.00"},
                             {"", "", "", "", ""},
                             {"Totals............................", "", "100.00", "100.00", "0.00"}}));
    EXPECT_EQ(db().count("WaterBill", "pastduePrcnt = 1.5 and ActionCD = 'Creat'"), 2);
    EXPECT_EQ(book->book().GetPayments(), -0.00000001);
    EXPECT_EQ(std::string(BrastowApp.getProfileString("CreateBillingPastDuePrcnt", "").str()), "1.5");
}

namespace {
// What a timer of the program saw while a run went on: whether the main
// window took input, and the last status line.
struct DuringRun {
    HWND main = nullptr, status = nullptr;
    std::vector<std::pair<bool, std::string>> seen;
};
DuringRun* g_during = nullptr;
void CALLBACK lookDuringRun(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_during) return;
    const LRESULT lines = ::SendMessage(g_during->status, LB_GETCOUNT, 0, 0);
    char line[256] = {};
    if (lines > 0)
        ::SendMessage(g_during->status, LB_GETTEXT, static_cast<WPARAM>(lines - 1), reinterpret_cast<LPARAM>(line));
    g_during->seen.emplace_back(IsWindowEnabled(g_during->main) != FALSE, line);
}
}  // namespace

// A run of 150 holders lasts 1.5 s of pauses: the windows take no input but
// stay answered (a timer of the program runs), and the status list says which
// holder the run is on, one line written again as it moves on.
TEST_P(UserAssessmentsPage, ALongRunSaysWhichHolderItIsOnAndTheWindowsKeepAnswering) {
    district->global(district->entity("Canal", 1000), 1.0);
    for (int i = 0; i < 150; ++i) district->holding(district->user("Holder", std::to_string(i)), 1, 1, 10);
    Dialog page = openPage();
    page.click(Page::kCreateAssessments);
    Dialog dialog = assessDialog();
    dialog.type(Assess::kMinimum, "0");
    DuringRun during;
    during.main = GetAncestor(page.hwnd(), GA_ROOT);
    during.status = GetDlgItem(dialog.hwnd(), Assess::kStatus);
    g_during = &during;
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, lookDuringRun);
    dialog.click(IDOK);
    desk.pump();
    KillTimer(nullptr, timer);
    g_during = nullptr;

    EXPECT_EQ(db().count("WaterAssessmentInd"), 150);
    // The timer fell due every 200 ms of the run and once more after it.
    ASSERT_GE(during.seen.size(), 6u);
    bool progressSeen = false;
    for (size_t i = 0; i + 1 < during.seen.size(); ++i) {
        EXPECT_FALSE(during.seen[i].first) << during.seen[i].second;
        if (during.seen[i].second.rfind("Holder ", 0) == 0) progressSeen = true;
    }
    EXPECT_TRUE(progressSeen);
    const Items lines = dialog.items(Assess::kStatus);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Global Assessment Calculations...");
    EXPECT_EQ(lines[lines.size() - 2], "Holder 150 of 150");
    EXPECT_EQ(lines.back(), "Assessments Creation Completed.");
    EXPECT_TRUE(IsWindowEnabled(during.main));
    EXPECT_TRUE(IsWindowEnabled(dialog.hwnd()));
}

// Create Assessments and Create Billing on a district whose runs last past a
// second of the clock in their reads and in their holders or bills: Running
// is up from a second on until each press is over (its pause and its list
// filled again after the commit too), and a Cancel clicked at any moment it
// is offered changes nothing and says so in the dialog's status lines.
TEST_P(UserAssessmentsPage, EachLongRunShowsRunningThroughoutAndACancelAtAnyMomentChangesNothing) {
    district->holders(300, 10);
    district->allocation(district->entity("Canal", 1000), 1, 1, 0.5);
    district->global(district->entity("Ditch", 1000), 1.0);
    Dialog page = openPage();
    const auto lastLine = [](Dialog dialog, int list) {
        const Items lines = dialog.items(list);
        return lines.empty() ? std::string() : lines.back();
    };
    const auto check = [&](Dialog dialog, int status, const char* phase, const std::function<void()>& press,
                           const char* completed, std::vector<testsupport::RunPath> paths) {
        testsupport::expectLongRun({
            .press = press,
            .phases = {phase},
            .rowsSince = [&] { return testsupport::rowsSince(db()); },
            .windows = {GetAncestor(page.hwnd(), GA_ROOT), dialog.hwnd()},
            .said = [&] { return lastLine(dialog, status); },
            .desk = &desk,
            .completed = completed,
            .pressFocus = [dialog] { return GetDlgItem(dialog.hwnd(), IDOK); },
            .paths = std::move(paths),
        });
    };
    // Enter in the field with the focus, after a box closed.
    const auto enter = [&] {
        plat::ui::input::key(GetFocus(), VK_RETURN);
        desk.pump();
    };
    {
        SCOPED_TRACE("Create Assessments");
        Dialog dialog = createAssessments(page, "0");
        // A minimum refused by its box, then typed again.
        const auto refused = [&] {
            desk.clearBoxes();
            dialog.type(Assess::kMinimum, "1.2.3").click(IDOK);
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].text, "Invalid Minimum Assessment Amount.");
            dialog.type(Assess::kMinimum, "0");
        };
        check(dialog, Assess::kStatus, "Holder ",
              [&] {
                  dialog.click(IDOK);
                  desk.pump();
              },
              "Assessments Creation Completed.",
              {{"after a minimum refused", refused, nullptr, nullptr},
               {"Enter in the minimum after its box", refused, enter,
                [&] { return GetDlgItem(dialog.hwnd(), Assess::kMinimum); }}});
        dialog.click(IDCANCEL);  // Done
    }
    {
        SCOPED_TRACE("Create Billing");
        page.click(Page::kCreateBilling);
        Dialog billing = billingDialog();
        // A percentage refused by its box, then typed again.
        const auto refused = [&] {
            desk.clearBoxes();
            billing.type(Billing::kPercent, "2%").click(IDOK);
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].caption, "Invalid Entry");
            billing.type(Billing::kPercent, "0");
        };
        check(billing, Billing::kStatus, "Bill ",
              [&] {
                  billing.click(IDOK);
                  desk.pump();
              },
              "Billing Records Created.",
              {{"after a percentage refused", refused, nullptr, nullptr},
               {"Enter in the percentage after its box", refused, enter,
                [&] { return GetDlgItem(billing.hwnd(), Billing::kPercent); }}});
    }
}

TEST_P(UserAssessmentsPage, TheListsShowEachUsersRowsCaptionsAndTotals) {
    const LONG ann = district->user("Avery", "Ann", "May");
    const LONG bob = district->user("Baker", "Bob");
    const LONG canal = district->entity("Canal", 1000);
    // Ann: an entity row, a minimum row and a past-due charge, all billed;
    // Bob: a credit of 5.00 on a row without payments.
    auto row = [&](LONG user, LONG tax, double shares, double amount, double balance, double payment) {
        exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (" +
             std::to_string(user) + ", " + std::to_string(tax) + ", " + std::to_string(shares) + ", " +
             std::to_string(amount) + ")");
        exec(
            "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, dateDue) "
            "values ((select max(waterassessmentindID) from WaterAssessmentInd), " +
            std::to_string(balance) + ", " + std::to_string(payment) + ", " + std::to_string(tax) +
            ", '2036-12-31 23:59:59')");
    };
    row(ann, canal, 80, 80, 50, 30);
    row(ann, -2, 0, 20, 20, 0);
    row(ann, -3, 0, 5, 5, 0);
    row(bob, canal, 12.5, 0, -5, 0);
    Dialog page = openPage();

    page.click(Page::kShowAssessments);
    desk.pump();
    EXPECT_EQ(assessments(), (Rows{{"Avery, Ann May", "Canal", "80.00", "80.00"},
                                   {"-", "AdjustToMinimum", "0.00", "20.00"},
                                   {"-", "Past Due", "0.00", "5.00"},
                                   {"Baker, Bob", "Canal", "12.50", "0.00"},
                                   {"", "", "", ""},
                                   {"Totals............................", "", "", "105.00"}}));

    page.click(Page::kShowBilling);
    desk.pump();
    EXPECT_EQ(bills(), (Rows{{"Avery, Ann May", "Canal", "80.00", "50.00", "30.00"},
                             {"-", "AdjustToMinimum", "20.00", "20.00", "0.00"},
                             {"-", "Past Due", "5.00", "5.00", "0.00"},
                             {"Baker, Bob", "Canal", "0.00", "-5.00", "0.00"},
                             {"", "", "", "", ""},
                             {"Totals............................", "", "105.00", "(70.00)", "35.00"}}));

    // The label of the minimum rows as kept by the Create Assessments dialog.
    WriteProfileString("brastow40", "AssessBillMinimum", "Top Up");
    page.click(Page::kShowAssessments);
    desk.pump();
    EXPECT_EQ(assessments()[1][1], "Top Up");
}

// The lists read their rows together, in a few statements whatever the
// district holds: holders sharing a name (case aside) come by number, each
// with their name on their first row; a holder without rows, and rows whose
// holder is gone, are not listed; a row of a tax that is gone has no
// caption; a row's first bill is the one shown; a row without a bill owes
// nothing and counts in no payment. A select that fails leaves one line
// saying so.
TEST_P(UserAssessmentsPage, TheListsReadEveryRowTogetherWithTheFiguresARowByRowReadGave) {
    const LONG ann = district->user("Avery", "Ann", "May");
    const LONG twin = district->user("Avery", "Ann", "May");
    district->user("Baker", "Bob");
    const LONG upper = district->user("AVERY", "ann", "may");
    const LONG dee = district->user("Cole", "Dee", std::nullopt);
    const LONG canal = district->entity("Canal", 1000);
    district->assessed(ann, canal, 80, 80, 50, 30);
    district->assessed(ann, -2, 0, 20, 20);
    district->assessed(ann, -3, 0, 5, 5);
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (" +
         std::to_string(twin) + ", " + std::to_string(canal) + ", 10, 12.349)");
    const LONG first = district->assessed(upper, canal, 3, 10, 7, 3);
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID) values (" +
         std::to_string(district->assessmentOf(first)) + ", 100, 0, " + std::to_string(canal) + ")");
    district->assessed(dee, 99, 1, 4, -5);
    district->assessed(9999, canal, 1, 1000, 1000);  // no such holder
    Dialog page = openPage();

    const auto statementsOf = [&](int show) {
        const long long before = plat::db::statementsRun();
        page.click(show);
        desk.pump();
        return plat::db::statementsRun() - before;
    };
    const long long assessmentReads = statementsOf(Page::kShowAssessments);
    EXPECT_EQ(assessments(), (Rows{{"Avery, Ann May", "Canal", "80.00", "80.00"},
                                   {"-", "AdjustToMinimum", "0.00", "20.00"},
                                   {"-", "Past Due", "0.00", "5.00"},
                                   {"Avery, Ann May", "Canal", "10.00", "12.34"},
                                   {"AVERY, ann may", "Canal", "3.00", "10.00"},
                                   {"Cole, Dee", "", "1.00", "4.00"},
                                   {"", "", "", ""},
                                   {"Totals............................", "", "", "131.34"}}));
    const long long billReads = statementsOf(Page::kShowBilling);
    EXPECT_EQ(bills(), (Rows{{"Avery, Ann May", "Canal", "80.00", "50.00", "30.00"},
                             {"-", "AdjustToMinimum", "20.00", "20.00", "0.00"},
                             {"-", "Past Due", "5.00", "5.00", "0.00"},
                             {"Avery, Ann May", "Canal", "12.34", "0.0", "0.00"},
                             {"AVERY, ann may", "Canal", "10.00", "7.00", "3.00"},
                             {"Cole, Dee", "", "4.00", "-5.00", "0.00"},
                             {"", "", "", "", ""},
                             {"Totals............................", "", "131.34", "(77.00)", "42.00"}}));
    EXPECT_LE(billReads, 3);

    // A hundred holders more, each with a billed row: no more statements.
    district->holders(100, 10);
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) select userID, " +
         std::to_string(canal) + ", 10, 10 from users where nameL = 'Many'");
    exec(
        "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID) select "
        "waterassessmentindID, 10, 0, watertaxID from WaterAssessmentInd where waterassessmentindID > 7");
    EXPECT_EQ(statementsOf(Page::kShowAssessments), assessmentReads);
    EXPECT_EQ(assessments().size(), 108u);
    EXPECT_EQ(statementsOf(Page::kShowBilling), billReads);
    EXPECT_EQ(bills().back(),
              (std::vector<std::string>{"Totals............................", "", "1131.34", "(1077.00)", "42.00"}));

    // A select the database refuses: the list says so, with no totals.
    plat::db::faults::failStatement(1);
    page.click(Page::kShowBilling);
    desk.pump();
    EXPECT_TRUE(plat::db::faults::fired());
    plat::db::faults::off();
    EXPECT_EQ(bills(), (Rows{{"The rows could not be read.", "", "", "", ""}}));
}

namespace {
// Clicks and keys given at the first look of a fill that holds the window:
// Create Assessments, the Company Assessments tab, and Enter to the page.
struct GivenDuringFill {
    HWND create = nullptr, tabs = nullptr, page = nullptr;
    int tab = -1;
    bool given = false;
    int looks = 0;
};
GivenDuringFill* g_given = nullptr;
void CALLBACK giveDuringFill(HWND window, UINT, UINT_PTR timer, DWORD) {
    // Once the fill holds the window (a fill that never does fails the test, not hangs it).
    if (g_given && ++g_given->looks > 1000) KillTimer(window, timer);
    if (!g_given || g_given->given || IsWindowEnabled(GetAncestor(g_given->page, GA_ROOT))) return;
    g_given->given = true;
    plat::ui::input::click(g_given->tabs, testsupport::itemCenter(g_given->tabs, g_given->tab));
    plat::ui::input::click(g_given->create, testsupport::itemCenter(g_given->create, -1));
    plat::ui::input::key(g_given->page, VK_RETURN);
    KillTimer(window, timer);  // no more looks: the clock moves at each read
}
}  // namespace

// A district's list takes a while: Show Billing's fill goes on under Running
// from a second on, the window answering throughout; a Cancel while the rows
// are read leaves the list as it was; what is clicked or typed meanwhile acts
// on nothing, neither then nor once the fill is over.
TEST_P(UserAssessmentsPage, ALongFillRunsUnderRunningAndWhatIsGivenMeanwhileActsOnNothing) {
    const LONG canal = district->entity("Canal", 1000);
    district->holders(2500, 10);
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) select userID, " +
         std::to_string(canal) + ", 10, 10 from users");
    exec(
        "insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) select userID, -2, 0, "
        "1 from users");
    exec(
        "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID) select "
        "waterassessmentindID, waterAssessment, 0, watertaxID from WaterAssessmentInd");
    Dialog page = openPage();
    testsupport::RunWatch watch([&] { page.click(Page::kShowBilling); }, &desk);
    const testsupport::RunSeen whole = watch.run();
    EXPECT_EQ(whole.faults(), std::vector<std::string>{});
    EXPECT_GT(whole.shown(), 0);
    EXPECT_EQ(bills().size(), 5002u);
    EXPECT_EQ(bills().back(),
              (std::vector<std::string>{"Totals............................", "", "27500.00", "27500.00", "0.00"}));
    EXPECT_TRUE(desk.boxes().empty());

    // Cancelled while the rows are read: the list keeps the rows it had.
    exec("update WaterBill set waterbillPayment = 1, waterbillBalance = waterbillBalance - 1");
    const testsupport::RunSeen cancelled = watch.run(0);
    EXPECT_TRUE(cancelled.clicked);
    EXPECT_EQ(cancelled.clickedAt, "Reading...");
    EXPECT_EQ(cancelled.faults(), std::vector<std::string>{});
    EXPECT_EQ(bills().back()[4], "0.00");
    EXPECT_TRUE(IsWindowEnabled(GetAncestor(page.hwnd(), GA_ROOT)));

    GivenDuringFill given;
    given.create = page.control(Page::kCreateAssessments);
    given.tabs = book->book().m_hWnd;
    given.page = page.hwnd();
    for (const tamsettbook::PageSlot& slot : tamsettbook::kPages)
        if (std::string(slot.caption) == "Company Assessments") given.tab = static_cast<int>(slot.index);
    g_given = &given;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, giveDuringFill);
    plat::clock::setStepPerRead(10);
    page.click(Page::kShowBilling);
    desk.pump();
    plat::clock::setStepPerRead(0);
    KillTimer(nullptr, timer);
    g_given = nullptr;
    EXPECT_TRUE(given.given);
    EXPECT_EQ(bills().back()[4], "5000.00");
    EXPECT_EQ(pageObject().createAssessmentsDialog(), nullptr);
    EXPECT_TRUE(book->pageOnView().hwnd() == page.hwnd());
    EXPECT_TRUE(desk.boxes().empty());
}

namespace {
// A driver that answers its cancel late: the call held before the driver
// goes on once Running says it is cancelling (a page that reads on after
// the cancel waits for it), or at the end of the press.
bool g_seenRunning = false;
void CALLBACK releaseOnceCancelling(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND running = FindWindow(nullptr, "Running");
    char text[64] = {};
    if (running && IsWindowVisible(running)) GetDlgItemText(running, RunningWindow::kText, text, sizeof text);
    const bool cancelling = std::string(text) == "Cancelling...";
    if (cancelling) plat::db::faults::releaseCall();
    // No more looks once done with: the clock moves at each read.
    if (cancelling || (g_seenRunning && !running)) KillTimer(nullptr, timer);
    g_seenRunning = g_seenRunning || running;
}
}  // namespace

// A fill cancelled while the database works before its first row (a large
// district's sort) or while its rows are read shows no totals it did not
// read: the page stays as the clerk saw it before the press, the list on
// view with its label and its rows, whichever list was asked for. So does
// Company Assessments' Show, which reads every row before it lists any.
TEST_P(UserAssessmentsPage, ACancelledFillLeavesTheListOnViewAsItWasWithNoTotalsItDidNotRead) {
    const LONG canal = district->entity("Canal", 1000);
    district->global(canal, 1.0);
    district->holders(400, 10);
    district->assessedEveryHolder(canal, 10, 10);
    // A cancel at the first look of Running: before the first row the
    // list's select waits in the driver until it is cancelled, its watch
    // asking the run as it waits.
    const auto cancelled = [&](const std::function<void()>& press, bool beforeFirstRow) {
        UINT_PTR timer = 0;
        testsupport::RunWatch watch(
            [&] {
                if (beforeFirstRow) {
                    plat::db::faults::askAfterCall(0);
                    plat::db::faults::holdCall();
                    g_seenRunning = false;
                    timer = SetTimer(nullptr, 0, 10, releaseOnceCancelling);
                }
                press();
            },
            &desk);
        const testsupport::RunSeen seen = watch.run(0);
        if (timer) KillTimer(nullptr, timer);
        plat::db::faults::off();
        EXPECT_TRUE(seen.clicked);
        EXPECT_EQ(seen.faults(), std::vector<std::string>{});
        EXPECT_TRUE(desk.boxes().empty());
    };
    Dialog page = openPage();
    page.click(Page::kShowAssessments);
    desk.pump();
    const Rows shown = assessments();
    ASSERT_EQ(shown.back()[0], "Totals............................");
    // What a whole fill would show now differs from what is on view.
    exec("update WaterAssessmentInd set waterAssessment = 20");
    exec("update WaterBill set waterbillPayment = 5, waterbillBalance = 15");
    struct Case {
        const char* name;
        int button;
        bool beforeFirstRow;
    };
    const Case cases[] = {
        {"Show Billing, before the first row", Page::kShowBilling, true},
        {"Show Billing, while the rows are read", Page::kShowBilling, false},
        {"Show Assessments, before the first row", Page::kShowAssessments, true},
        {"Show Assessments, while the rows are read", Page::kShowAssessments, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cancelled([&] { page.click(c.button); }, c.beforeFirstRow);
        EXPECT_EQ(assessments(), shown);
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page.hwnd(), Page::kAssessmentListId)));
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page.hwnd(), Page::kBillListId)));
        EXPECT_EQ(page.text(Page::kLabel), "Assessments");
        EXPECT_TRUE(IsWindowEnabled(GetAncestor(page.hwnd(), GA_ROOT)));
    }
    // Not cancelled, the list asked for shows what the database holds.
    page.click(Page::kShowBilling);
    desk.pump();
    EXPECT_EQ(page.text(Page::kLabel), "Billing");
    EXPECT_EQ(bills().back(),
              (std::vector<std::string>{"Totals............................", "", "8000.00", "6000.00", "2000.00"}));

    SCOPED_TRACE("Company Assessments' Show");
    using Company = bookpageAssessmentCTRCT;
    const auto company = [&] { return book->frame().rows(Company::kListId); };
    Dialog companyPage = openOn("Company Assessments");
    companyPage.click(Company::kShow);
    desk.pump();
    const Rows listed = company();
    ASSERT_EQ(listed.back()[0], "Totals............................");
    exec("update WaterTax set tax = 2000");
    cancelled([&] { companyPage.click(Company::kShow); }, true);
    EXPECT_EQ(company(), listed);
    EXPECT_TRUE(IsWindowEnabled(GetAncestor(companyPage.hwnd(), GA_ROOT)));
    companyPage.click(Company::kShow);
    desk.pump();
    EXPECT_NE(company(), listed) << "a whole Show lists the tax as stored";
}

TEST_P(UserAssessmentsPage, ACreditBalanceTotalIsEnclosedAndRowsWithoutBillsPayNothing) {
    const LONG ann = district->user("Avery", "Ann");
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (" +
         std::to_string(ann) + ", -2, 0, 105), (" + std::to_string(ann) + ", -2, 0, 0)");
    Dialog page = openPage();
    page.click(Page::kShowBilling);
    desk.pump();
    // before any bill: balances "0.0", nothing paid
    EXPECT_EQ(bills().back(),
              (std::vector<std::string>{"Totals............................", "", "105.00", "0.00", "0.00"}));
    EXPECT_EQ(bills()[0][3], "0.0");

    exec(
        "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID) values "
        "(1, 105, 0, -2), (2, -5, 5, -2)");
    page.click(Page::kShowBilling);
    desk.pump();
    EXPECT_EQ(bills().back(),
              (std::vector<std::string>{"Totals............................", "", "105.00", "(100.00)", "5.00"}));
}

TEST_P(UserAssessmentsPage, WithoutRowsTheListsHoldOnlyTheirTotals) {
    Dialog page = openPage();
    for (int show : {Page::kShowAssessments, Page::kShowBilling}) {
        page.click(show);
        desk.pump();
    }
    EXPECT_EQ(assessments(), (Rows{{"", "", "", ""}, {"Totals............................", "", "", "0.00"}}));
    EXPECT_EQ(bills(),
              (Rows{{"", "", "", "", ""}, {"Totals............................", "", "0.00", "0.00", "0.00"}}));
}

TEST_P(UserAssessmentsPage, SwitchShowBringsTheOtherListWithoutRefillingIt) {
    Dialog page = openPage();
    page.click(Page::kSwitchShow);
    EXPECT_EQ(page.text(Page::kLabel), "Billing");
    EXPECT_EQ(page.text(Page::kSwitchShow), "Switch to Assessments");
    EXPECT_TRUE(book->frame().visible(Page::kBillListId));
    EXPECT_FALSE(book->frame().visible(Page::kAssessmentListId));
    EXPECT_TRUE(bills().empty());
    EXPECT_EQ(book->frame().columns(Page::kBillListId),
              (Items{"Share Holder", "Assessment Entity", "Assessment Total $", "Balance $", "(Last) Payment $"}));
    page.click(Page::kSwitchShow);
    EXPECT_EQ(page.text(Page::kLabel), "Assessments");
    EXPECT_TRUE(book->frame().visible(Page::kAssessmentListId));
}

TEST_P(UserAssessmentsPage, TheMinimumIsKeptOnlyWhenItIsADecimalText) {
    assessed();
    struct Case {
        const char* typed;
        const char* stored;
        const char* status;  // the second status line; none for a refusal
    };
    WriteProfileString("brastow40", "AssessBillMinimumAmount", "7");
    Dialog page = openPage();
    for (const Case& c : {Case{"12.50", "12.50", "Minimum Assessment Amount $12.50"}, Case{"12,50", "12.50", nullptr},
                          Case{"1O.00", "12.50", nullptr}, Case{"0.0", "0.0", "Minimum Assessment Amount $0.00"}}) {
        SCOPED_TRACE(c.typed);
        desk.clearBoxes();
        Dialog dialog = createAssessments(page, c.typed);
        EXPECT_EQ(std::string(BrastowApp.getProfileString("AssessBillMinimumAmount", "").str()), c.stored);
        ASSERT_EQ(desk.boxes().size(), 1u);
        if (c.status) {
            EXPECT_EQ(dialog.items(Assess::kStatus)[1], c.status);
            EXPECT_EQ(desk.boxes()[0].caption, "Payments exist");
        } else {
            EXPECT_TRUE(dialog.items(Assess::kStatus).empty());
            EXPECT_EQ(desk.boxes()[0].caption, "Invalid Entry");
            EXPECT_EQ(desk.boxes()[0].text, "Invalid Minimum Assessment Amount.");
        }
    }
    // the last run, with no minimum: no minimum row
    EXPECT_EQ(db().count("WaterAssessmentInd", "watertaxID = -2"), 0);
}

TEST_P(UserAssessmentsPage, RecordedPaymentsAreAskedAboutBeforeEitherRun) {
    assessed();
    Dialog page = openPage();
    billed(page);
    exec("update WaterBill set waterbillBalance = 55, waterbillPayment = 25");  // 80.00 billed, 25.00 paid
    // Another page made the total unknown again: it is looked up before acting.
    book->book().NotifyPayments(0.0);

    desk.clearBoxes();
    desk.answer(IDNO);
    page.click(Page::kCreateBilling);
    billingDialog().click(IDOK);
    desk.pump();
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Payments existed");
    EXPECT_NE(desk.boxes()[0].text.find("\nPayments : $25.00\n"), std::string::npos);
    EXPECT_EQ(billingDialog().items(Billing::kStatus).back(), "Aborting...");
    EXPECT_EQ(pageObject().createBillingDialog()->busy(), 0);
    EXPECT_EQ(db().count("WaterBill", "waterbillPayment = 25"), 1);
    billingDialog().click(IDCANCEL);

    desk.clearBoxes();
    desk.answer(IDYES);
    createAssessments(page, "0.0");
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[0].caption, "Payments exist");
    EXPECT_NE(desk.boxes()[0].text.find("\nPayments : $25.00\n"), std::string::npos);
    EXPECT_EQ(desk.boxes()[1].text, std::string(kNoPaymentsNotice) +
                                        "You must also Re-Enter all payments\n"
                                        "previously made.");
    EXPECT_EQ(db().count("WaterBill"), 0);
    EXPECT_EQ(book->book().GetPayments(), 0.0);
    EXPECT_EQ(pageObject().payments(), 0.0);
    EXPECT_EQ(dynamic_cast<bookpageAssessmentCTRCT*>(book->book().m_pPageAssessment)->payments(), 0.0);
}

// No payment was ever made, but each bill's balance is its amount's figure
// written otherwise (0.1 + 0.2 for 0.3): their sum is a hair below 0, which
// rounded down to two places read "Payments : $-0.01". Neither run asks.
TEST_P(UserAssessmentsPage, BalancesThatAddUpToLessThanACentAreNoPayment) {
    const LONG ann = district->user("Avery", "Ann"), bo = district->user("Bell", "Bo");
    district->holding(ann, 1, 1, 10);
    district->holding(bo, 1, 1, 20);
    district->global(district->entity("Canal", 1000), 0.03);
    Dialog page = openPage();
    billed(page);
    ASSERT_EQ(db().count("WaterBill"), 2);
    exec("update WaterAssessmentInd set waterAssessment = 0.3");
    exec("update WaterBill set waterbillBalance = cast(0.1 as double precision) + cast(0.2 as double precision)");
    const double sum = db().scalarDouble(
        "select sum( b.waterAssessment - a.waterbillBalance ) from WaterBill a, WaterAssessmentInd b "
        "where b.waterassessmentindID = a.waterassessmentindID");
    ASSERT_LT(sum, 0.0);
    ASSERT_GT(sum, -1e-9);

    for (const char* run : {"Create Billing", "Create Assessments"}) {
        SCOPED_TRACE(run);
        book->book().NotifyPayments(0.0);  // unknown: looked up before the run
        desk.clearBoxes();
        if (std::string(run) == "Create Billing") {
            page.click(Page::kCreateBilling);
            billingDialog().click(IDOK);
            desk.pump();
            EXPECT_EQ(desk.boxes().size(), 0u);
            EXPECT_EQ(billingDialog().items(Billing::kStatus).back(), "Billing Records Created.");
            billingDialog().click(IDCANCEL);
            exec(
                "update WaterBill set waterbillBalance = cast(0.1 as double precision) + cast(0.2 as double "
                "precision)");
        } else {
            createAssessments(page, "0.0");
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].text, kNoPaymentsNotice);
            assessDialog().click(IDCANCEL);
        }
    }
    EXPECT_EQ(db().count("WaterBill"), 0);
    EXPECT_EQ(db().count("WaterAssessmentInd"), 2);
}

TEST_P(UserAssessmentsPage, CreateBillingWithoutIndividualAssessmentsSaysSo) {
    Dialog page = openPage();
    page.click(Page::kCreateBilling);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "No Individual Assessments");
    EXPECT_EQ(desk.boxes()[0].text,
              "You must first Create Assessments\nbefore Creating Billing. Currently there\n"
              "no Individual User Assessments Created, hence\nBilling cannot be Created.\n\n"
              "Please Create Assessments.\n");
    EXPECT_EQ(pageObject().createBillingDialog(), nullptr);
}

TEST_P(UserAssessmentsPage, AnInvalidPercentageIsRefusedAndBillsNothing) {
    assessed();
    Dialog page = openPage();
    createAssessments(page, "0.0");
    assessDialog().click(IDCANCEL);
    desk.clearBoxes();
    page.click(Page::kCreateBilling);
    billingDialog().type(Billing::kPercent, "2%");
    billingDialog().click(IDOK);
    desk.pump();
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Invalid Entry");
    EXPECT_EQ(db().count("WaterBill"), 0);
    EXPECT_EQ(pageObject().createBillingDialog()->busy(), 0);
}

// A box answered inside a run comes while the dialog is busy: the book's
// bookShow leaves it open; once the run is over, bookShow closes it.
TEST_P(UserAssessmentsPage, TheBookClosesTheDialogsOnlyWhenTheyAreIdle) {
    assessed();
    Dialog page = openPage();
    page.click(Page::kCreateAssessments);
    bool openInsideRun = false;
    plat::ui::headless().setBoxResponder([&](const plat::ui::MessageBoxRequest& r) {
        book->book().bookShow(FALSE);
        openInsideRun = pageObject().createAssessmentsDialog() != nullptr;
        return r.buttons().front();
    });
    assessDialog().click(IDOK);
    EXPECT_TRUE(openInsideRun);
    ASSERT_NE(pageObject().createAssessmentsDialog(), nullptr);
    book->book().bookShow(FALSE);
    EXPECT_EQ(pageObject().createAssessmentsDialog(), nullptr);
}

TEST_P(UserAssessmentsPage, GeneratePastDueChargesOverdueBalances) {
    assessed();
    Dialog page = openPage();
    createAssessments(page, "0.0");
    assessDialog().click(IDCANCEL);
    page.click(Page::kCreateBilling);
    billingDialog().click(IDOK);
    desk.pump();
    exec("update WaterBill set dateDue = '2025-12-01 00:00:00', pastduePrcnt = 10");
    desk.clearBoxes();
    desk.answer(IDYES);
    billingDialog().click(Billing::kGeneratePastDue);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Generate Past Due Bills");
    EXPECT_NE(desk.boxes()[0].text.find("Balances with a Due Date before today : 01/07/2026\n"), std::string::npos);
    EXPECT_EQ(db().scalarDouble("select waterAssessment from WaterAssessmentInd where watertaxID = -3"), 8.0);
    EXPECT_EQ(billingDialog().items(Billing::kStatus).back(), "PROCESS GENERATE PAST DUE ASSESSMENTS");
}

TEST_P(UserAssessmentsPage, APickedDueDateGoesOnTheBillsAndACancelledPickKeepsIt) {
    assessed();
    Dialog page = openPage();
    createAssessments(page, "0.0");
    assessDialog().click(IDCANCEL);
    page.click(Page::kCreateBilling);
    Dialog billing = billingDialog();
    billing.click(Billing::kDueDate);
    Dialog picker = desk.find("Select a Date");
    picker.pickDate(1032, 2026, 3, 15);
    picker.click(IDOK);
    desk.pump();
    EXPECT_EQ(billing.text(Billing::kDueDateText), "03-15-2026");
    billing.click(Billing::kDueDate);
    desk.find("Select a Date").click(IDCANCEL);
    desk.pump();
    EXPECT_EQ(billing.text(Billing::kDueDateText), "");
    billing.click(IDOK);
    desk.pump();
    EXPECT_EQ(billing.items(Billing::kStatus)[1], "Due Date : 03/15/2026");
    EXPECT_EQ(db().rows("select dateDue from WaterBill"), (Rows{{"2026-03-15 00:00:00"}}));
}

// Shown out of sync, the page does not look the payments up; the run still
// asks before it deletes them.
TEST_P(UserAssessmentsPage, OutOfSyncThePaymentsAreStillAskedAboutBeforeTheRun) {
    const LONG ann = district->user("Avery", "Ann");
    district->holding(ann, 1, 1, 80);
    exec("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0)");
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (1, 1, 80, 80)");
    exec(
        "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID) "
        "values (1, 30, 50, 1)");
    book = std::make_unique<tamsetttest::ContractBook>(db());
    desk.clearBoxes();
    Dialog page = book->page(kCaption);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Assessments Out of Sync !");
    EXPECT_EQ(pageObject().payments(), 0.0);

    desk.clearBoxes();
    desk.answer(IDNO);
    Dialog dialog = createAssessments(page, "0.0");
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(desk.boxes()[0].text.find("\nPayments : $50.00\n"), std::string::npos);
    EXPECT_EQ(dialog.items(Assess::kStatus).back(), "Aborting...");
    EXPECT_EQ(db().count("WaterBill"), 1);
}

TEST_P(UserAssessmentsPage, ReadOnlyHidesBothCreateButtonsThroughEveryLayout) {
    WriteProfileString("brastow40", "mfcLabelRO", "1");
    Dialog page = openPage();
    pageObject().bookpageSize(0, 900, 700);
    pageObject().bookpageShow(TRUE);
    for (int id : {Page::kCreateAssessments, Page::kCreateBilling}) EXPECT_FALSE(page.visible(id)) << id;
    EXPECT_TRUE(page.visible(Page::kSwitchShow));
}

TEST(UserAssessmentsPageWithoutWindow, LetsEveryMessageThrough) {
    bookpageAssessmentCTRCTInd page;
    MSG msg{};
    EXPECT_FALSE(page.bookpagePreTranslateMessage(&msg));
}

KESTRANE_ON_EACH_DATABASE(UserAssessmentsPage);
