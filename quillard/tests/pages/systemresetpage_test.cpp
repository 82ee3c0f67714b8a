// "System Reset" on the "User Shares" page: the reset's own questions, the
// page's summary box only for errors logged by this reset, and the book's
// error count left as it was.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "bookpagewatertypeuser.h"
#include "pagetest.h"
#include "platform/clock.h"
#include "runwatch.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

using Page = bookpageWaterTypeUser;

class SystemResetButton : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        for (const char* sql : {"insert into users (nameL, nameF) values ('Dale', 'Ann')",
                                "insert into WaterSource (name) values ('North')",
                                "insert into WaterType (name, shareAllocation) values ('Irrigation', 0.8)",
                                "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) "
                                "values (1, 1, 0.8)",
                                "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) "
                                "values (1, 1, 10, 3)"})
            exec(sql);
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& box : desk.boxes()) out.push_back(box.caption);
        return out;
    }
};

TEST_P(SystemResetButton, ARunWithoutErrorsEndsWithoutASummary) {
    Dialog p = page("User Shares");
    book().bookLogSetErrorCount(7);  // errors of earlier work
    desk.answers({IDYES, IDNO, IDYES});
    p.click(Page::kSystemReset);
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"Resetting Inventory Warning", "Initialize Assessments and Billing ?",
                                        "Resetting Inventory Warning"}));
    EXPECT_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 8.0);
    EXPECT_EQ(book().bookLogGetErrorCount(), 7);
}

TEST_P(SystemResetButton, ErrorsOfTheRunAreSummedUpAndNothingIsChanged) {
    exec("drop table OrderBillHist");  // its delete fails
    Dialog p = page("User Shares");
    book().bookLogSetErrorCount(7);
    desk.answers({IDYES, IDYES, IDYES});
    p.click(Page::kSystemReset);
    EXPECT_EQ(captions(), (std::vector<std::string>{
                              "Resetting Inventory Warning", "Initialize Assessments and Billing ?",
                              "Resetting Inventory Warning", "Could not delete all Order Billing", "System Reset"}));
    EXPECT_EQ(desk.boxes().back().text.rfind("Errors have been detected Processing\nSystem Reset.\n", 0), 0u);
    EXPECT_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 3.0);
    EXPECT_EQ(book().bookLogGetErrorCount(), 7);
}

// What a timer of the program saw while the reset ran: whether the main
// window took input, and the caption of the group around the button.
struct DuringReset {
    HWND main = nullptr, group = nullptr;
    std::vector<std::pair<bool, std::string>> seen;
};
DuringReset* g_during = nullptr;
void CALLBACK lookDuringReset(HWND, UINT, UINT_PTR, DWORD) {
    if (!g_during) return;
    char caption[64] = {};
    GetWindowText(g_during->group, caption, sizeof caption);
    g_during->seen.emplace_back(IsWindowEnabled(g_during->main) != FALSE, caption);
}

// A reset of 150 holdings that lasts over a second (each read of the clock
// moves it 10 ms on): the window takes no input but stays answered, and the
// group's caption says which holding the run is on; afterwards the caption
// is the group's again.
TEST_P(SystemResetButton, ALongResetSaysHowFarItIsWhileTheWindowKeepsAnswering) {
    for (int i = 0; i < 150; ++i)
        exec("insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 10, 3)");
    Dialog p = page("User Shares");
    DuringReset during;
    during.main = GetAncestor(p.hwnd(), GA_ROOT);
    during.group = GetDlgItem(p.hwnd(), Page::kInitializations);
    g_during = &during;
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, lookDuringReset);
    desk.answers({IDYES, IDNO, IDYES});
    plat::clock::setStepPerRead(10);
    p.click(Page::kSystemReset);
    plat::clock::setStepPerRead(0);
    KillTimer(nullptr, timer);
    g_during = nullptr;

    EXPECT_EQ(db().scalarDouble("select count(*) from WaterTypeUser where waterAcreFt = 8"), 151.0);
    std::vector<std::string> shown;
    for (const auto& [enabled, caption] : during.seen) {
        if (caption.rfind("Holding ", 0) != 0) continue;
        EXPECT_FALSE(enabled) << caption;
        shown.push_back(caption);
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().ends_with(" of 151")) << shown.back();
    EXPECT_EQ(p.text(Page::kInitializations), "Initializations");
    EXPECT_TRUE(IsWindowEnabled(during.main));
}

// A reset of 256 holdings lasts past a second of the clock: Running is up
// from a second after the last question is answered (however long it was
// read) until the reset ends, and a Cancel clicked at any moment of it
// changes nothing and says so, with no failure box.
TEST_P(SystemResetButton, ALongResetShowsRunningThroughoutAndACancelAtAnyMomentChangesNothing) {
    for (int i = 0; i < 8; ++i)
        exec(
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) "
            "select userID, watersourcetypeID, waterShares, waterAcreFt from WaterTypeUser");
    page("User Shares");
    const int shares = book().bookGetPageCurrentIdx();
    const auto said = [&] { return desk.boxes().empty() ? std::string() : desk.boxes().back().text; };
    const auto declined = [&](std::initializer_list<int> answers) {
        return [this, answers] {
            desk.answers(answers);
            dialog().click(Page::kSystemReset);
            EXPECT_EQ(desk.boxes().back().caption, "Resetting Inventory Warning");
        };
    };
    testsupport::expectLongRun({
        .press =
            [&] {
                desk.answers({IDYES, IDYES, IDYES});
                dialog().click(Page::kSystemReset);
            },
        .phases = {"Holding "},
        .rowsSince = [&] { return testsupport::rowsSince(db()); },
        .windows = {GetAncestor(dialog().hwnd(), GA_ROOT)},
        .said = said,
        .cancelled = kestraneCDatabase::kResetCancelled,
        .desk = &desk,
        .boxMillis = 3000,  // the clerk reads each question: not the run's time
        .paths =
            {
                {"after No to the first question", declined({IDNO}), nullptr},
                {"after No to the last question", declined({IDYES, IDNO, IDNO}), nullptr},
                {"back on the page by a click on its tab",
                 [&] {
                     page("Order");
                     page("User Shares");
                 },
                 nullptr},
                {"back on the page by Ctrl+Tab",
                 [&] {
                     Dialog before = page("Order");
                     // The main window hands its keys to the book on view.
                     plat::ui::setMessageFilter([&](MSG& m) {
                         return book().bookPreTranslateMessage(&m) || plat::ui::defaultPreTranslate(m);
                     });
                     plat::ui::input::key(GetFocus() ? GetFocus() : before.hwnd(), VK_TAB, MK_CONTROL);
                     desk.pump();
                     ASSERT_EQ(book().bookGetPageCurrentIdx(), shares);
                 },
                 nullptr},
            },
    });
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(SystemResetButton);
