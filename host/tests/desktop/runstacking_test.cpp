// The "Running" window of a long run stays in front of every other window of
// the program for as long as it is up, on the screen: whatever the run's
// page or the dialog it was started from does meanwhile (the focus given back
// at the commit, lists filled again, a box). Looked at with the window
// system's own answer to "which window is at this point", at every 20 ms of
// the program's timers, for runs a clerk starts from a dialog or a page:
// Create Assessments, Create Billing, Show Assessments, Create Orders, System
// Reset, Create on the Company Assessments page, a report of the Reports page
// and a query of the SQL console. Qt's offscreen platform stacks its windows by age; the
// stacking the window system keeps shows under `xvfb-run` with
// QT_QPA_PLATFORM=xcb, with and without a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "brastow/runprogress.h"
#include "desktoptest/windowsystem.h"
#include "district.h"
#include "platform/clock.h"
#include "support/hostscreen.h"

using hosttest::answeringBoxes;
using hosttest::execute;
using hosttest::HostOnScreen;
using hosttest::shownWindow;

namespace {

// What the clerk saw of Running through one press.
struct Seen {
    HostOnScreen* host = nullptr;
    HWND dialog = nullptr;  // the dialog the run was started from, if any
    int looks = 0;          // with Running up
    bool overDialog = false;
    std::string apart;     // where Running and the dialog were at the last look apart
    QStringList said;      // Running's lines, each once
    QStringList boxes;     // the titles of the boxes answered, in turn
    std::string covered;   // the first window seen in front of Running, and when
    bool hurried = false;  // the run's second passes at once once it holds its window
};
Seen* g_seen = nullptr;

// What lies in front of `running` at any of its corners or its middle ("":
// nothing does), once the window manager has done what it was asked (shown
// Running, restacked): it does that a moment later, longer on a busy machine.
std::string inFrontOf(QWidget* running) {
    const auto look = [running]() -> std::string {
        const QRect r = running->geometry().adjusted(3, 3, -3, -3);
        for (QPoint p : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            QWidget* at = QApplication::topLevelAt(p);
            if (at != running) return at ? "\"" + at->windowTitle().toStdString() + "\"" : "no window";
        }
        return "";
    };
    desktoptest::waitForWindowManager();
    return look();
}

// A window's frame on the screen as Qt has it, and its rectangle in the model.
std::string placeOf(desktoptest::Screen& screen, HWND window) {
    const auto place = [](int x, int y, int w, int h) {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h);
    };
    QWidget* w = screen.desktop().widget(window);
    RECT r{};
    GetWindowRect(window, &r);
    const QRect f = w ? w->frameGeometry() : QRect();
    return place(f.x(), f.y(), f.width(), f.height()) + " (the model's " +
           place(r.left, r.top, r.right - r.left, r.bottom - r.top) + ")";
}

void CALLBACK lookAtRunning(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = FindWindow(nullptr, "Running");
    if (g_seen && g_seen->hurried && !running && g_seen->looks == 0 &&
        !IsWindowEnabled(g_seen->dialog ? g_seen->dialog : g_seen->host->window)) {
        // A run of a few rows: its dialog (or the main window) held, the
        // run's second is over.
        plat::clock::advance(RunProgress::kShowAfterMillis);
        return;
    }
    if (!g_seen || !running || !IsWindowVisible(running)) return;
    desktoptest::Screen& screen = g_seen->host->screen;
    QWidget* shown = screen.desktop().widget(running);
    if (!shown || !shown->isVisible()) return;
    ++g_seen->looks;
    const QString said = screen.text(GetDlgItem(running, RunningWindow::kText));
    if (!g_seen->said.contains(said)) g_seen->said << said;
    if (g_seen->dialog)
        if (QWidget* d = screen.desktop().widget(g_seen->dialog)) {
            if (d->frameGeometry().intersects(shown->frameGeometry()))
                g_seen->overDialog = true;
            else
                g_seen->apart = "Running at " + placeOf(screen, running) + ", the dialog at " +
                                placeOf(screen, g_seen->dialog) + ", the main window at " +
                                placeOf(screen, g_seen->host->window);
        }
    if (!g_seen->covered.empty()) return;
    const std::string front = inFrontOf(shown);
    if (!front.empty()) g_seen->covered = front + " in front of Running saying \"" + said.toStdString() + "\"";
}

// Does `press` with the clock moving 1 ms at each read and Running looked
// at every 20 ms of it.
Seen watched(HostOnScreen& host, HWND dialog, const std::function<void()>& press, bool hurried) {
    Seen seen;
    seen.host = &host;
    seen.dialog = dialog;
    seen.hurried = hurried;
    g_seen = &seen;
    hosttest::withTicks(host.window, lookAtRunning, press);
    g_seen = nullptr;
    host.screen.settle();
    return seen;
}

void expectInFront(const Seen& seen) {
    EXPECT_GT(seen.looks, 5) << "Running was not up through the run";
    EXPECT_EQ(seen.covered, "");
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
}

// 1,500 holders with 10 shares each of one source type, and an entity asking
// 1.00 a share of all of them.
void addHolders() {
    execute(
        "insert into users (nameL, nameF) with recursive n(i) as (select 1 union all select i + 1 from n where i < "
        "1500) select 'Holder ' || i, 'Ann' from n");
    execute("insert into WaterSource (name) values ('North')");
    execute("insert into WaterType (name, shareAllocation) values ('Irrigation', 1)");
    execute("insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 1)");
    execute(
        "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) select userID, 1, 10, 10 "
        "from users");
    execute("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0)");
    execute(
        "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) "
        "values (1, 15000, 1, 1, '2026-01-02 08:00:00')");
}

// One press that starts a long run, as the clerk makes it.
struct Press {
    const char* run;
    // Goes to where the run starts: the dialog it is started from, or null.
    std::function<HWND(HostOnScreen&)> open;
    // The button pressed (in the dialog, when there is one).
    std::function<HWND(HostOnScreen&, HWND dialog)> button;
    QStringList answers;  // the boxes of the press, answered in turn (OK once used up)
    // What the run made, as the database or the screen shows it.
    std::function<void(HostOnScreen&, const Seen&)> made;
    bool hurried = false;  // a run of a few rows, too short to show Running by itself
};

struct Case {
    const char* name;
    std::function<void()> setup;  // the rows the runs need
    std::vector<Press> presses;
};

HWND openedBy(HostOnScreen& host, int button, const char* caption) {
    host.screen.click(host.control(button));
    HWND dialog = shownWindow(caption);
    EXPECT_NE(dialog, nullptr) << caption;
    return dialog;
}

std::function<HWND(HostOnScreen&, HWND)> control(int id) {
    return [id](HostOnScreen& host, HWND) { return host.control(id); };
}

std::function<HWND(HostOnScreen&, HWND)> dialogItem(int id) {
    return [id](HostOnScreen&, HWND dialog) { return GetDlgItem(dialog, id); };
}

// Baker's two holdings of 30 and 50 acre-feet on Gate 7, and readings of 40
// and then 60 on it.
void addAMeter() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    const LONG baker = d.user("Baker", "Ann", std::nullopt);
    const LONG canal = d.source("North Canal"), irrigation = d.type("Irrigation", 3);
    const LONG northIrrigation = d.sourceType(canal, irrigation, 3);
    d.holding(baker, northIrrigation, {.shares = 10, .units = 30, .category = -1});
    d.holding(baker, northIrrigation, {.shares = 20, .units = 50, .category = -1});
    const LONG gate = d.gate("Gate 7");
    d.gateUser(gate, baker);
    d.reading(gate, {.reading = 500,
                     .volume = 40,
                     .start = "2025-12-01 00:00:00",
                     .end = "2025-12-31 15:00:00",
                     .flags = 0,
                     .updated = "2026-01-01 08:00:00"});
    d.reading(gate, {.reading = 560,
                     .volume = 60,
                     .start = "2026-01-01 00:00:00",
                     .end = "2026-01-06 15:00:00",
                     .flags = 0,
                     .updated = "2026-01-07 08:00:00"});
}

const Case kCases[] = {
    // Create Assessments and Create Billing, each run from its dialog over
    // the User Assessments/Billing page: through the reading, the rows, the
    // commit (the focus given back to the dialog's OK) and the lists filled
    // again, Running stays in front of the dialog it lies over; then the
    // page's Show Assessments.
    {"TheCreateDialogsOfUserAssessments",
     addHolders,
     {{"Create Assessments",
       [](HostOnScreen& host) {
           host.chooseMenu("Books", "Contracts");
           host.clickTab("User Assessments/Billing");
           return openedBy(host, 1, "Create Assessments");
       },
       dialogItem(IDOK),
       {"OK"},
       [](HostOnScreen& host, const Seen& seen) {
           EXPECT_TRUE(seen.said.contains(RunProgress::kFinishing)) << seen.said.join(" | ").toStdString();
           EXPECT_EQ(hosttest::firstCell("select count(distinct userID) from WaterAssessmentInd"), "1500");
           host.screen.click(GetDlgItem(seen.dialog, IDCANCEL));  // Done
       }},
      {"Create Billing",
       [](HostOnScreen& host) { return openedBy(host, 1060, "Create Billing"); },
       dialogItem(IDOK),
       {},
       [](HostOnScreen& host, const Seen& seen) {
           EXPECT_EQ(hosttest::firstCell("select count(*) from WaterBill"), "1500");
           host.screen.click(GetDlgItem(seen.dialog, IDCANCEL));  // Done
       }},
      {"Show Assessments",
       [](HostOnScreen&) { return HWND{}; },
       control(1062),
       {},
       [](HostOnScreen&, const Seen&) {},
       true}}},
    // Create Orders from the Meter page's disbursement dialog: a reading
    // disbursed over the holding and its orders made.
    {"CreateOrdersOfTheMeterPage",
     addAMeter,
     {{"Create Orders",
       [](HostOnScreen& host) {
           host.clickTab("Meter");
           host.lookUp(host.control(1320), "Ga", "Gate 7");
           host.clickRow(host.control(1641), 0);
           HWND dialog = openedBy(host, 1331, "Meter Volume Disbursements");  // Disburse
           if (!dialog) return dialog;
           for (int row : {0, 1}) {
               host.clickRow(GetDlgItem(dialog, 1643), row);
               host.screen.click(GetDlgItem(dialog, 1334));  // >>
           }
           host.screen.click(GetDlgItem(dialog, 1347));  // Calculate
           return dialog;
       },
       dialogItem(1351),
       {},
       [](HostOnScreen& host, const Seen& seen) {
           EXPECT_EQ(hosttest::firstCell("select count(*) from WaterMeterOrder"), "2");
           host.screen.click(GetDlgItem(seen.dialog, IDOK));  // Done
       },
       true}}},
    // Runs started from a page: System Reset after its three questions, and
    // a query of the SQL console whose rows fill the result page.
    {"TheRunsOfAPage",
     [] {
         addHolders();
         execute(
             "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
             "i < 20000) select 'State ' || i, 'S' from n");
     },
     {{"System Reset",
       [](HostOnScreen& host) {
           host.clickTab("User Shares");
           return HWND{};
       },
       control(1160),
       {"Yes", "No", "Yes"},
       [](HostOnScreen&, const Seen& seen) {
           EXPECT_EQ(hosttest::firstCell("select ActionCD from WaterTypeUser where userID = 1500"), "SysRs");
           EXPECT_EQ(seen.boxes.size(), 4) << seen.boxes.join(" | ").toStdString();  // three questions, what was reset
       }},
      {"the console's query",
       [](HostOnScreen& host) {
           host.chooseMenu("Books", "SQL Console");
           host.clickTab("Query");
           host.screen.click(host.control(2030));  // All Output off: the rows go to a list
           host.screen.type(host.control(2026), "select stateID, name from state order by stateID;");
           return HWND{};
       },
       control(2028),  // Execute
       {},
       [](HostOnScreen& host, const Seen&) { EXPECT_EQ(host.screen.rows(host.control(2035)).size(), 20000u); }}}},
    // Create on the Company Assessments page (ending in the notice that the
    // holders' assessments are now behind) and a report of the Reports page.
    {"TheRunsOfTheCompanyAndReportsPages",
     addHolders,
     {{"Company Assessments' Create",
       [](HostOnScreen& host) {
           host.chooseMenu("Books", "Contracts");
           host.clickTab("Company Assessments");
           return HWND{};
       },
       control(1),
       {"OK"},
       [](HostOnScreen&, const Seen& seen) {
           EXPECT_TRUE(seen.said.contains(RunProgress::kFinishing)) << seen.said.join(" | ").toStdString();
           EXPECT_EQ(seen.boxes, QStringList{"Assessments Out of Sync !"});
           EXPECT_EQ(hosttest::firstCell("select cast(waterShares as integer) from WaterAssessment"), "15000");
       }},
      {"the Reports page's Inventory",
       [](HostOnScreen& host) {
           host.chooseMenu("Books", "Reports");
           return HWND{};
       },
       control(1132),
       {},
       [](HostOnScreen& host, const Seen&) {
           EXPECT_EQ(host.currentTab(), "Result");
           EXPECT_NE(host.screen.text(host.control(2035)).indexOf("Holder 1500"), -1);
       }}}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RunStackingOnScreen : public ::testing::TestWithParam<Case> {};

}  // namespace

// Each press of a case in turn, in one program: Running up through the run,
// nothing of the program seen in front of it at any look, over the dialog the
// run was started from, and gone at the end.
TEST_P(RunStackingOnScreen, RunningStaysInFrontThroughEachRun) {
    HostOnScreen host;
    GetParam().setup();
    for (const Press& press : GetParam().presses) {
        SCOPED_TRACE(press.run);
        HWND dialog = press.open(host);
        if (HasFailure()) return;
        HWND button = press.button(host, dialog);
        ASSERT_NE(button, nullptr);
        QStringList boxes;
        Seen seen = watched(
            host, dialog, [&] { boxes = answeringBoxes(press.answers, [&] { host.screen.click(button); }); },
            press.hurried);
        seen.boxes = boxes;
        expectInFront(seen);
        if (dialog) {
            EXPECT_TRUE(seen.overDialog) << "Running lies beside the dialog: the test shows nothing (" << seen.apart
                                         << ")";
        }
        press.made(host, seen);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RunStackingOnScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
