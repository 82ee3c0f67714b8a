// The Company Assessments page as the office uses it: Create Assessments
// and the list it shows, the question while payments are recorded, and a run
// that cannot complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "brastow/booklistsql.h"
#include "brastow/runprogress.h"
#include "contractbooktest.h"
#include "district.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/profile.h"
#include "platform/ui.h"
#include "testsupport/faults.h"
#include "runwatch.h"
#include "bookpageassessmentctrct.h"

using Page = bookpageAssessmentCTRCT;
using testsupport::Dialog;
using testsupport::Rows;

namespace {

class CompanyPage : public tamsetttest::ContractBookTest {
protected:
    void SetUp() override {
        ContractBookTest::SetUp();
        if (IsSkipped()) return;
        quillardtest::District district(db());
        district.holding(3, 1, 1, 400);
        district.holding(3, 2, 2, 7600);
        // Canal: 25 % on the 400 shares of North Irrigation Primary; Ditch
        // has no allocation and goes over all 8000 shares.
        district.entityShare(district.entity("Canal", 1000), 1, 1, 25);
        district.entity("Ditch", 1000);
    }
    Dialog openPage() { return openOn("Company Assessments"); }
    Page& pageObject() { return *dynamic_cast<Page*>(book->book().m_pPageAssessment); }
    Rows listed() { return book->frame().rows(Page::kListId); }
    Rows companyRows() {
        return db().rows(
            "select watertaxentityID, cast(waterShares as integer), cast(perShare * 1000000 as integer), "
            "bIsGlobal from WaterAssessment order by bIsGlobal, watertaxentityID");
    }
};

const char* const kCreatedNotice =
    "Currently, the Individual Assessments are\n"
    "out of sync with Company Assessments.\n"
    "( Company Assessments may have been regenerated )\n\n"
    "On the Individual Assessments page,\n"
    "you must press 'Create Billing' to synchronize\n"
    "Individual Assessments with Company Assessments.\n";

}  // namespace

TEST_P(CompanyPage, CreateAssessmentsWritesTheRowsAndListsThem) {
    Dialog page = openPage();
    page.click(Page::kCreate);

    EXPECT_EQ(db().count("WaterAssessment"), 2);
    EXPECT_NEAR(db().scalarDouble("select perShare from WaterAssessment where bIsGlobal = 0"), 0.625125, 1e-12);
    EXPECT_NEAR(db().scalarDouble("select perShare from WaterAssessment where bIsGlobal = 1"), 0.12500625, 1e-12);
    EXPECT_EQ(db().rows("select watertaxentityID, cast(waterShares as integer), bIsGlobal from WaterAssessment "
                        "order by bIsGlobal"),
              (Rows{{"1", "400", "0"}, {"2", "8000", "1"}}));
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Assessments Out of Sync !");
    EXPECT_EQ(desk.boxes()[0].text, kCreatedNotice);
    EXPECT_EQ(desk.sleeps(), testsupport::Sleeps{1500});
    EXPECT_EQ(book->book().GetPayments(), 0.0);

    EXPECT_EQ(listed(),
              (Rows{
                  {"Ditch", "1000.00", "Global", "100.00", "1000.00", "8000.00", "0.12", "960.00"},
                  {"Canal", "1000.00", "", "", "", "", "", ""},
                  {"-", "", "North Irrigation PR", "25.00", "250.00", "400.00", "0.62", "250.05"},
                  {"Sub-Total.........................", "2000.00", "", "25.00", "250.00", "400.00", "", "250.05"},
                  {"", "", "", "", "", "", "", ""},
                  {"", "", "", "", "", "", "", ""},
                  {"Totals............................", "2000.00", "", "", "1250.00", "", "", "1210.05"},
              }));
}

// Show reads the list in a few statements however many allocations there
// are: taxes by name, each allocation's caption from its source type (none
// when it is gone) and its category's abbreviation, its figures from its
// first company row (none: 0); a company-wide row whose tax is gone has no
// name and no amount.
TEST_P(CompanyPage, ShowReadsTheListTogetherWithTheFiguresARowByRowReadGave) {
    quillardtest::District district(db(), quillardtest::District::kEmpty);
    const LONG basin = district.entity("Basin", 500);
    const LONG south = district.entityShare(basin, 2, 0, 10);
    district.entityShare(basin, 9, 2, 20);
    const LONG north = district.entityShare(basin, 1, 1, 5);
    const auto company = [&](LONG entity, double shares, double perShare, int global) {
        exec("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) values (" +
             std::to_string(entity) + ", " + std::to_string(shares) + ", " + std::to_string(perShare) + ", " +
             std::to_string(global) + ", '2026-01-02 08:00:00')");
    };
    company(1, 400, 0.625, 0);
    company(south, 100, 0.5, 0);
    company(south, 9, 9, 0);  // not its first
    company(north, 10, 1, 0);
    company(2, 8000, 0.125, 1);
    company(42, 5, 1, 1);  // its tax is gone
    Dialog page = openPage();
    const auto statementsOfShow = [&] {
        const long long before = plat::db::statementsRun();
        page.click(Page::kShow);
        return plat::db::statementsRun() - before;
    };
    const long long reads = statementsOfShow();
    EXPECT_EQ(listed(),
              (Rows{
                  {"Ditch", "1000.00", "Global", "100.00", "1000.00", "8000.00", "0.12", "960.00"},
                  {"", "0.00", "Global", "100.00", "0.00", "5.00", "1.00", "5.00"},
                  {"Basin", "500.00", "", "", "", "", "", ""},
                  {"-", "", "South Stock", "10.00", "50.00", "0.00", "0.50", "50.00"},
                  {"-", "", "SE", "20.00", "100.00", "0.00", "0.00", "0.00"},
                  {"-", "", "North Irrigation PR", "5.00", "25.00", "400.00", "1.00", "10.00"},
                  {"Sub-Total.........................", "1500.00", "", "35.00", "175.00", "400.00", "", "60.00"},
                  {"", "", "", "", "", "", "", ""},
                  {"Canal", "1000.00", "", "", "", "", "", ""},
                  {"-", "", "North Irrigation PR", "25.00", "250.00", "400.00", "0.62", "250.00"},
                  {"Sub-Total.........................", "2500.00", "", "25.00", "250.00", "400.00", "", "250.00"},
                  {"", "", "", "", "", "", "", ""},
                  {"", "", "", "", "", "", "", ""},
                  {"Totals............................", "2500.00", "", "", "1425.00", "", "", "1275.00"},
              }));
    EXPECT_LE(reads, 5);
    for (int i = 0; i < 5; ++i) district.entityShare(basin, 2, 2, 1);
    EXPECT_EQ(statementsOfShow(), reads);
    EXPECT_EQ(listed().size(), 19u);
}

namespace {
// The looks of a timer while Show fills: whether the main window took
// input, and a click on Create given at the first look it took none, the
// last look.
struct ShowLook {
    HWND main = nullptr, create = nullptr;
    std::vector<bool> enabled;
};
ShowLook* g_look = nullptr;
void CALLBACK lookDuringShow(HWND window, UINT, UINT_PTR timer, DWORD) {
    if (!g_look) return;
    const bool enabled = IsWindowEnabled(g_look->main) != FALSE;
    g_look->enabled.push_back(enabled);
    if (g_look->enabled.size() > 1000) KillTimer(window, timer);  // never held: the test fails, not hangs
    if (enabled) return;
    plat::ui::input::click(g_look->create, testsupport::itemCenter(g_look->create, -1));
    KillTimer(window, timer);  // no more looks: the clock moves at each read
}
}  // namespace

// Show holds the window while it fills, as a run does: a click on Create
// given meanwhile runs nothing, then or after.
TEST_P(CompanyPage, ShowHoldsTheWindowWhileItFillsAndWhatIsClickedMeanwhileActsOnNothing) {
    Dialog page = openPage();
    ShowLook look;
    look.main = GetAncestor(page.hwnd(), GA_ROOT);
    look.create = page.control(Page::kCreate);
    g_look = &look;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, lookDuringShow);
    plat::db::faults::askAfterCall(1 << 30);  // each statement asks the beat as it ends, however quick
    plat::clock::setStepPerRead(10);
    page.click(Page::kShow);
    desk.pump();
    plat::clock::setStepPerRead(0);
    plat::db::faults::askAfterCall(0);
    KillTimer(nullptr, timer);
    g_look = nullptr;
    // Held while it filled, and a click given then.
    EXPECT_NE(std::find(look.enabled.begin(), look.enabled.end(), false), look.enabled.end());
    EXPECT_EQ(db().count("WaterAssessment"), 0);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_TRUE(IsWindowEnabled(look.main));
    EXPECT_EQ(listed().back()[0], "Totals............................");
}

TEST_P(CompanyPage, PerShareFollowsTheDecimalPlacesSetting) {
    WriteProfileString("brastow40", "DecimalPlaces", "4");
    Dialog page = openPage();
    page.click(Page::kCreate);
    const Rows rows = listed();
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0][6], "0.1250");
    EXPECT_EQ(rows[2][6], "0.6251");
    EXPECT_EQ(rows[2][7], "250.05");  // every other number keeps two decimals
}

TEST_P(CompanyPage, WhilePaymentsAreRecordedTheRunAsksAndNoKeepsTheRows) {
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (3, 1, 10, 40)");
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 27.651, 1)");
    exec("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (1, 1, 1, FALSE)");
    Dialog page = openPage();
    desk.answer(IDNO);
    page.click(Page::kCreate);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Payments exist");
    EXPECT_NE(desk.boxes()[0].text.find("Payments : $12.34\n\n"), std::string::npos);
    EXPECT_EQ(companyRows(), (Rows{{"1", "1", "1000000", "0"}}));
}

// A payment recorded while the question is up: Yes then writes nothing and
// the box says what the payments are now.
TEST_P(CompanyPage, APaymentRecordedWhileTheQuestionIsUpStopsTheRun) {
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (3, 1, 10, 40)");
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 27.651, 1)");
    exec("insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (1, 1, 1, FALSE)");
    Dialog page = openPage();
    desk.whileShown([&](const testsupport::Box& box) {
        if (box.caption == "Payments exist") exec("update WaterBill set waterbillBalance = 20");
    });
    desk.answer(IDYES);
    page.click(Page::kCreate);
    desk.whileShown(nullptr);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Payments exist");
    EXPECT_EQ(desk.boxes()[1].text,
              "The payments on the Billing records changed at another workstation\n"
              "while this run waited to start.\n\nPayments : $20.00\n\n"
              "Nothing was changed. Please try this operation again.\n\n");
    EXPECT_EQ(companyRows(), (Rows{{"1", "1", "1000000", "0"}}));
    EXPECT_EQ(pageObject().payments(), 20.0);  // the next press asks about them
}

TEST_P(CompanyPage, ARunThatCannotCompleteLeavesTheEarlierRowsAndSaysSo) {
    Dialog page = openPage();
    page.click(Page::kCreate);
    const Rows earlier = companyRows();
    exec("update WaterTax set tax = 2000");

    // Each statement of the run failing in turn, up to its second insert.
    int insertsFailed = 0;
    for (long n = 1; n < 300 && insertsFailed < 2; ++n) {
        SCOPED_TRACE(n);
        desk.clearBoxes();
        plat::db::faults::failStatement(n);
        page.click(Page::kCreate);
        const bool fired = plat::db::faults::fired();
        std::string sql = plat::db::faults::firedSql();
        plat::db::faults::off();
        if (!fired) break;  // the whole run went by
        for (char& c : sql) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (sql.find("insert into") == std::string::npos || sql.find("waterassessment") == std::string::npos) {
            // Another statement failed: put the earlier rows back for the next try.
            exec("update WaterTax set tax = 1000");
            page.click(Page::kCreate);
            exec("update WaterTax set tax = 2000");
            continue;
        }
        ++insertsFailed;
        EXPECT_EQ(companyRows(), earlier);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Create Assessments failed");
        EXPECT_EQ(desk.boxes()[0].text, "Unable to create Company Assessments.");
    }
    EXPECT_EQ(insertsFailed, 2);
}

namespace {

// What the "Running" window said when a timer of the program found it, and
// a person's click on its Cancel then.
struct DuringRun {
    std::vector<std::string> said;
};
DuringRun* g_during = nullptr;
void CALLBACK cancelWhenRunning(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = FindWindow(nullptr, "Running");
    if (!g_during || !running || !IsWindowVisible(running)) return;
    char text[64] = {};
    GetDlgItemText(running, RunningWindow::kText, text, sizeof text);
    g_during->said.emplace_back(text);
    HWND cancel = GetDlgItem(running, IDCANCEL);
    if (IsWindowEnabled(cancel)) plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
}

}  // namespace

// A run whose reads last past a second (each look at the clock moves it a
// second on) shows the "Running" window while it still reads, before its
// first entity; a click on its Cancel there ends the read, the run changes
// nothing and says so, and the window takes input again.
TEST_P(CompanyPage, ARunStillReadingShowsTheRunningWindowAndItsCancelChangesNothing) {
    Dialog page = openPage();
    page.click(Page::kCreate);
    desk.clearBoxes();
    exec("update WaterTax set tax = 2000");
    const auto before = testsupport::everyRow(db());

    DuringRun during;
    g_during = &during;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, cancelWhenRunning);
    plat::db::faults::askAfterCall(1000);  // every statement asks its watch as it ends
    plat::clock::setStepPerRead(1000);
    page.click(Page::kCreate);
    plat::clock::setStepPerRead(0);
    plat::db::faults::off();
    KillTimer(nullptr, timer);
    g_during = nullptr;

    ASSERT_FALSE(during.said.empty());
    EXPECT_EQ(during.said.front(), "Reading...");
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_EQ(testsupport::everyRow(db()), before);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Create Assessments");
    EXPECT_EQ(desk.boxes()[0].text, RunProgress::kCancelled);
    EXPECT_TRUE(IsWindowEnabled(GetAncestor(page.hwnd(), GA_ROOT)));
}

// Create on a district whose run lasts past a second of the clock both in
// its reads and in its entities, while payments are recorded (each press
// asks first): Running is up from a second after the question on until the
// press is over (the pause and the list filled again after the commit too),
// and a Cancel clicked at any moment it is offered changes nothing; so
// along every way to the press, each a Cancel first, then a whole run.
TEST_P(CompanyPage, ALongCreateShowsRunningThroughoutAndACancelAtAnyMomentChangesNothing) {
    quillardtest::District district(db(), quillardtest::District::kEmpty);
    district.holders(500, 10);
    for (int i = 0; i < 10; ++i) district.entityShare(district.entity("Entity " + std::to_string(i), 100), 1, 2, 50);
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (3, 1, 10, 40)");
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 27.651, 1)");
    openPage();
    const auto press = [&] {
        desk.answer(IDYES);
        book->pageOnView().click(Page::kCreate);
    };
    const auto refused = [&] {
        desk.answer(IDNO);
        book->pageOnView().click(Page::kCreate);
        ASSERT_EQ(desk.boxes().back().caption, "Payments exist");
    };
    const std::vector<std::string> tabs = book->tabs();
    const auto here = std::find(tabs.begin(), tabs.end(), "Company Assessments");
    ASSERT_NE(here, tabs.begin());
    testsupport::expectLongRun({
        .press = press,
        .phases = {"Entity "},
        .rowsSince = [&] { return testsupport::rowsSince(db()); },
        .windows = {GetAncestor(book->pageOnView().hwnd(), GA_ROOT)},
        .said = [&] { return desk.boxes().empty() ? std::string() : desk.boxes().back().text; },
        .desk = &desk,
        .completed = kCreatedNotice,
        .pressFocus = [&] { return GetDlgItem(book->pageOnView().hwnd(), Page::kCreate); },
        .paths =
            {
                {"after No to the payments question", refused, nullptr},
                {"Space on the button with the focus after No to the question", refused,
                 [&] {
                     desk.answer(IDYES);
                     plat::ui::input::key(GetFocus(), VK_SPACE);
                     desk.pump();
                 }},
                {"back on the page by a click on its tab",
                 [&] {
                     book->page(*(here - 1));
                     book->page("Company Assessments");
                 },
                 nullptr},
                {"back on the page by Ctrl+Tab",
                 [&] {
                     Dialog before = book->page(*(here - 1));
                     // The main window hands its keys to the book on view.
                     plat::ui::setMessageFilter([&](MSG& m) {
                         return book->book().bookPreTranslateMessage(&m) || plat::ui::defaultPreTranslate(m);
                     });
                     plat::ui::input::key(GetFocus() ? GetFocus() : before.hwnd(), VK_TAB, MK_CONTROL);
                     desk.pump();
                     ASSERT_EQ(book->frame().selected(tamsetttest::ContractBook::kBookId), "Company Assessments");
                 },
                 nullptr},
            },
    });
}

TEST_P(CompanyPage, ReadOnlyKeepsCreateAssessmentsHiddenThroughEveryLayout) {
    WriteProfileString("brastow40", "mfcLabelRO", "1");
    Dialog page = openPage();
    EXPECT_FALSE(page.visible(Page::kCreate));
    EXPECT_TRUE(page.visible(Page::kShow));
    pageObject().bookpageSize(0, 900, 700);  // the main program sizes every book
    pageObject().bookpageShow(TRUE);
    EXPECT_FALSE(page.visible(Page::kCreate));
    page.click(Page::kShow);
    // Nothing created yet: no global row, and the allocation shows its
    // current shares but nothing per share or billable.
    const Rows rows = listed();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0][0], "Canal");
    EXPECT_EQ(rows[1][5], "400.00");
    EXPECT_EQ(rows[1][6], "0.00");
    EXPECT_EQ(rows[1][7], "0.00");
}

TEST(CompanyPageWithoutWindow, LetsEveryMessageThrough) {
    bookpageAssessmentCTRCT page;
    MSG msg{};
    EXPECT_FALSE(page.bookpagePreTranslateMessage(&msg));
}

KESTRANE_ON_EACH_DATABASE(CompanyPage);
