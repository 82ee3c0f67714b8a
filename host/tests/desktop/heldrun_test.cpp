// Nothing a person does during a long run acts, whatever the control: on
// each page a clerk starts a run from, at a look while the run holds the
// window before Running is up and at one with Running up, every control of
// the page is clicked at points across it (the Reports page's calendars,
// days and month arrows included), double-clicked, turned with the wheel,
// given keys and typed into, as the window system gives them; at the next
// look every field, check, choice and date of the page is as it was (as the
// model holds it and as the screen shows it), no other window has opened by
// the run's end, and the run did what a whole run does. Offscreen, and under
// `scripts/on-x-server` with and without a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "desktoptest/hands.h"
#include "desktoptest/windowsystem.h"
#include "district.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace heldrun {

// What the clerk's hands did through one run, and what the page showed.
struct Hands {
    HostOnScreen* host = nullptr;
    HWND page = nullptr;
    // 0 before the hold, 1 after the hands before Running, 2 waiting for
    // Running, 3 after the hands with it up, 4 done.
    int phase = 0;
    std::string fields;  // the page's, at the look the hands came
    int presses = 0;
    std::vector<std::string> moved;  // what a look found changed, and when
};
Hands* g_hands = nullptr;

HWND runningWindow() {
    HWND running = FindWindow(nullptr, "Running");
    return running && IsWindowVisible(running) ? running : nullptr;
}

void CALLBACK lookAtThePage(HWND, UINT, UINT_PTR, DWORD) {
    Hands* h = g_hands;
    if (!h || h->phase >= 4 || IsWindowEnabled(h->host->window)) return;
    desktoptest::Screen& screen = h->host->screen;
    const HWND running = runningWindow();
    QWidget* runningShown = running ? screen.desktop().widget(running) : nullptr;
    const auto check = [&](const char* when) {
        const std::string now = desktoptest::fieldsOf(screen, h->page);
        if (now != h->fields) h->moved.push_back(std::string(when) + ":\n" + h->fields + "became\n" + now);
    };
    switch (h->phase) {
        case 0:
        case 2:
            if (h->phase == 2 && !runningShown) return;
            h->fields = desktoptest::fieldsOf(screen, h->page);
            h->presses += desktoptest::handsOn(screen, h->page, runningShown);
            ++h->phase;
            return;
        case 1:
            check("hands before Running");
            h->phase = 2;
            return;
        case 3:
            check("hands with Running up");
            h->phase = 4;
            return;
        default:
            return;
    }
}

// The lines of a page's fields that are its calendars and date pickers.
std::string datesOf(const std::string& fields) {
    std::string out;
    size_t from = 0;
    while (from < fields.size()) {
        const size_t end = fields.find('\n', from);
        const std::string line = fields.substr(from, end == std::string::npos ? std::string::npos : end - from + 1);
        if (line.find(" day ") != std::string::npos || line.find(" value ") != std::string::npos) out += line;
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return out;
}

// The captions of the shown top-level windows.
std::multiset<std::string> shownWindows() {
    std::multiset<std::string> out;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w)) out.insert(hosttest::windowText(w));
    return out;
}

// 1,500 holders of 10 shares of North Irrigation, and an entity asking 1.00
// a share of all of them.
void addHolders() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    d.sourceType(d.source("North"), d.type("Irrigation", 1), 1);
    d.category("Primary", "P");
    d.category("Secondary", "S");
    d.holders(1500, 10);
    d.global(d.entity("Canal", 1000), 1);
}

// A page (or a dialog over it) a clerk starts a long run from.
struct PageRun {
    const char* name;
    // To the page; the dialog the run is started from, or null.
    std::function<HWND(HostOnScreen&)> open;
    int button;                               // the press, in the dialog when there is one
    QStringList answers;                      // its boxes, in turn
    std::function<void(HostOnScreen&)> made;  // what the whole run made
};

const PageRun kPages[] = {
    {"Reports",
     [](HostOnScreen& host) {
         host.chooseMenu("Books", "Reports");
         return HWND{};
     },
     1132,  // Inventory
     {},
     [](HostOnScreen& host) {
         EXPECT_EQ(host.currentTab(), "Result");
         EXPECT_NE(host.screen.text(host.control(2035)).indexOf("Many"), -1);
     }},
    {"SQLConsoleQuery",
     [](HostOnScreen& host) {
         host.chooseMenu("Books", "SQL Console");
         host.clickTab("Query");
         host.screen.click(host.control(2030));  // All Output off: the rows go to a list
         host.screen.type(host.control(2026),
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                          "select i from n;");
         return HWND{};
     },
     2028,  // Execute
     {},
     [](HostOnScreen& host) { EXPECT_EQ(host.screen.rows(host.control(2035)).size(), 20000u); }},
    {"CompanyAssessments",
     [](HostOnScreen& host) {
         host.chooseMenu("Books", "Contracts");
         host.clickTab("Company Assessments");
         return HWND{};
     },
     1,  // Create
     {"OK"},
     [](HostOnScreen&) {
         EXPECT_EQ(hosttest::firstCell("select cast(waterShares as integer) from WaterAssessment"), "15000");
     }},
    {"CreateAssessmentsDialog",
     [](HostOnScreen& host) {
         host.chooseMenu("Books", "Contracts");
         host.clickTab("User Assessments/Billing");
         host.screen.click(host.control(1));
         const HWND dialog = hosttest::shownWindow("Create Assessments");
         EXPECT_NE(dialog, nullptr);
         return dialog;
     },
     IDOK,
     {"OK"},
     [](HostOnScreen&) {
         EXPECT_EQ(hosttest::firstCell("select count(distinct userID) from WaterAssessmentInd"), "1500");
     }},
    {"UserShares",
     [](HostOnScreen& host) {
         host.clickTab("User Shares");
         return HWND{};
     },
     1160,  // System Reset
     {"Yes", "No", "Yes"},
     [](HostOnScreen&) {
         EXPECT_EQ(hosttest::firstCell("select ActionCD from WaterTypeUser where userID = 1500"), "SysRs");
     }},
};

void PrintTo(const PageRun& p, std::ostream* os) { *os << p.name; }

class HeldRunOnScreen : public ::testing::TestWithParam<PageRun> {};

TEST_P(HeldRunOnScreen, NothingAClerkDoesDuringTheRunActs) {
    const PageRun& run = GetParam();
    HostOnScreen host;
    addHolders();
    const HWND dialog = run.open(host);
    if (HasFailure()) return;
    const HWND button = dialog ? GetDlgItem(dialog, run.button) : host.control(run.button);
    ASSERT_NE(button, nullptr);
    Hands hands;
    hands.host = &host;
    hands.page = GetParent(button);
    const std::string before = desktoptest::fieldsOf(host.screen, hands.page);
    const std::multiset<std::string> windows = shownWindows();
    g_hands = &hands;
    hosttest::withTicks(host.window, lookAtThePage,
                        [&] { hosttest::answeringBoxes(run.answers, [&] { host.screen.click(button); }); });
    g_hands = nullptr;
    host.screen.settle();
    EXPECT_EQ(hands.phase, 4) << "the run ended before the hands were seen through";
    EXPECT_GT(hands.presses, 20);
    for (const std::string& moved : hands.moved) ADD_FAILURE() << moved;
    EXPECT_EQ(shownWindows(), windows) << "a window opened (or went) by what was done during the run";
    run.made(host);
    if (dialog) host.screen.click(GetDlgItem(dialog, IDCANCEL));  // Done
    // The Reports page's calendars are on the days the run was started with.
    if (std::string(run.name) == "Reports") {
        host.clickTab("Reports");
        EXPECT_EQ(datesOf(desktoptest::fieldsOf(host.screen, hands.page)), datesOf(before));
        EXPECT_NE(datesOf(before), "") << "the page shows no calendar";
    }
}

// Running offers no minimise of its own; minimised all the same (as a
// window manager's key or a pager asks it), it and the main window are back
// at the run's next looks, and the run goes on to its end.
struct Minimised {
    HostOnScreen* host = nullptr;
    int looks = 0;  // with Running up, after it was minimised
    bool asked = false;
    std::string minimiseOffered;
    std::vector<std::string> hidden;
};
Minimised* g_minimised = nullptr;

void CALLBACK minimiseRunning(HWND, UINT, UINT_PTR, DWORD) {
    Minimised* m = g_minimised;
    const HWND running = runningWindow();
    QWidget* shown = running && m ? m->host->screen.desktop().widget(running) : nullptr;
    if (!shown || !shown->isVisible()) return;
    if (!m->asked) {
        if (shown->windowFlags() & Qt::WindowMinimizeButtonHint) m->minimiseOffered = "Running has a minimise button";
        shown->showMinimized();
        m->asked = true;
        return;
    }
    if (++m->looks < 3) return;
    // Under a window manager, as it offers the window's actions to a person.
    if (desktoptest::allowedActions(shown).contains("MINIMIZE"))
        m->minimiseOffered = "the window manager offers to minimise Running";
    QWidget* main = m->host->screen.desktop().widget(m->host->window);
    if (shown->windowState() & Qt::WindowMinimized) m->hidden.push_back("Running minimised");
    if (!main || !main->isVisible() || (main->windowState() & Qt::WindowMinimized))
        m->hidden.push_back("the main window hidden");
}

TEST(RunningOnScreen, OffersNoMinimiseAndNeverHidesTheProgram) {
    HostOnScreen host;
    kPages[1].open(host);  // the console's query of 20,000 rows
    const HWND button = host.control(kPages[1].button);
    ASSERT_NE(button, nullptr);
    Minimised m;
    m.host = &host;
    g_minimised = &m;
    hosttest::withTicks(host.window, minimiseRunning, [&] { host.screen.click(button); });
    g_minimised = nullptr;
    host.screen.settle();
    ASSERT_TRUE(m.asked) << "Running never came";
    EXPECT_GE(m.looks, 3);
    EXPECT_EQ(m.minimiseOffered, "");
    EXPECT_EQ(m.hidden, std::vector<std::string>{});
    kPages[1].made(host);
}

INSTANTIATE_TEST_SUITE_P(Pages, HeldRunOnScreen, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<PageRun>& info) { return std::string(info.param.name); });

}  // namespace heldrun
