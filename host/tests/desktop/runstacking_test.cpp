// The "Running" window of a long run stays in front of every other window of
// the program for as long as it is up, on the screen: whatever the run's
// page or the dialog it was started from does meanwhile (the focus given back
// at the commit, lists filled again, a box). Looked at with the window
// system's own answer to "which window is at this point", at every 20 ms of
// the program's timers. Qt's offscreen platform stacks its windows by age;
// the stacking the window system keeps shows under `xvfb-run` with
// QT_QPA_PLATFORM=xcb, with and without a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "brastow/runprogress.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

// What the clerk saw of Running through one press.
struct Seen {
    HostOnScreen* host = nullptr;
    HWND dialog = nullptr;  // the dialog the run was started from, if any
    int looks = 0;          // with Running up
    bool overDialog = false;
    QStringList said;     // Running's lines, each once
    std::string covered;  // the first window seen in front of Running, and when
};
Seen* g_seen = nullptr;

// What lies in front of `running` at any of its corners or its middle ("":
// nothing does). A window manager restacks a moment after it is asked: a
// window seen in front is looked at again after that moment.
std::string inFrontOf(QWidget* running) {
    const auto look = [running]() -> std::string {
        const QRect r = running->geometry().adjusted(3, 3, -3, -3);
        for (QPoint p : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            QWidget* at = QApplication::topLevelAt(p);
            if (at != running) return at ? "\"" + at->windowTitle().toStdString() + "\"" : "no window";
        }
        return "";
    };
    if (look().empty()) return "";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return look();
}

void CALLBACK lookAtRunning(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = FindWindow(nullptr, "Running");
    if (!g_seen || !running || !IsWindowVisible(running)) return;
    desktoptest::Screen& screen = g_seen->host->screen;
    QWidget* shown = screen.desktop().widget(running);
    if (!shown || !shown->isVisible()) return;
    ++g_seen->looks;
    const QString said = screen.text(GetDlgItem(running, RunningWindow::kText));
    if (!g_seen->said.contains(said)) g_seen->said << said;
    if (g_seen->dialog)
        if (QWidget* d = screen.desktop().widget(g_seen->dialog))
            g_seen->overDialog = g_seen->overDialog || d->frameGeometry().intersects(shown->frameGeometry());
    if (!g_seen->covered.empty()) return;
    const std::string front = inFrontOf(shown);
    if (!front.empty()) g_seen->covered = front + " in front of Running saying \"" + said.toStdString() + "\"";
}

// Does `press` with the clock moving 1 ms at each read and Running looked
// at every 20 ms of it.
Seen watched(HostOnScreen& host, HWND dialog, const std::function<void()>& press) {
    Seen seen;
    seen.host = &host;
    seen.dialog = dialog;
    g_seen = &seen;
    hosttest::withTicks(host.window, lookAtRunning, press);
    g_seen = nullptr;
    host.screen.settle();
    return seen;
}

// Answers each box that comes while `action` runs with a click on its
// button named in turn (OK once they are used up).
void answeringBoxes(const QStringList& buttons, const std::function<void()>& action) {
    struct Answering {
        QStringList buttons;
        int next = 0;
    };
    auto state = std::make_shared<Answering>(Answering{buttons});
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [weak = std::weak_ptr<Answering>(state), self = std::weak_ptr<std::function<void()>>(poll)] {
        auto s = weak.lock();
        auto again = self.lock();
        if (!s || !again) return;  // the action is over
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && !box->property("answered").toBool()) {
            box->setProperty("answered", true);
            const QString wanted = s->buttons.value(s->next++, "OK");
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(u'&') == wanted) QTest::mouseClick(b, Qt::LeftButton);
        }
        QTimer::singleShot(5, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
    action();
}

void expectInFront(const Seen& seen, const char* run) {
    SCOPED_TRACE(run);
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

// The shown top-level window with this caption, or null.
HWND shownWindow(const char* caption) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && hosttest::windowText(w) == caption) return w;
    return nullptr;
}

}  // namespace

// Create Assessments and Create Billing, each run from its dialog over the
// User Assessments/Billing page: through the reading, the rows, the commit
// (the focus given back to the dialog's OK) and the lists filled again,
// Running stays in front of the dialog it lies over.
TEST(RunStackingOnScreen, RunningStaysInFrontOfTheCreateDialogsThroughTheirRuns) {
    HostOnScreen host;
    addHolders();
    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Assessments/Billing");

    host.screen.click(host.control(1));  // Create Assessments
    HWND assess = shownWindow("Create Assessments");
    ASSERT_NE(assess, nullptr);
    Seen seen =
        watched(host, assess, [&] { answeringBoxes({"OK"}, [&] { host.screen.click(GetDlgItem(assess, IDOK)); }); });
    expectInFront(seen, "Create Assessments");
    EXPECT_TRUE(seen.overDialog) << "Running lies beside the dialog: the test shows nothing";
    EXPECT_TRUE(seen.said.contains(RunProgress::kFinishing)) << seen.said.join(" | ").toStdString();
    EXPECT_EQ(hosttest::firstCell("select count(distinct userID) from WaterAssessmentInd"), "1500");
    host.screen.click(GetDlgItem(assess, IDCANCEL));  // Done

    host.screen.click(host.control(1060));  // Create Billing
    HWND billing = shownWindow("Create Billing");
    ASSERT_NE(billing, nullptr);
    seen = watched(host, billing, [&] { answeringBoxes({}, [&] { host.screen.click(GetDlgItem(billing, IDOK)); }); });
    expectInFront(seen, "Create Billing");
    EXPECT_TRUE(seen.overDialog);
    EXPECT_EQ(hosttest::firstCell("select count(*) from WaterBill"), "1500");
    host.screen.click(GetDlgItem(billing, IDCANCEL));  // Done
}

// Runs started from a page: System Reset after its three questions, and a
// query of the SQL console whose rows fill the result page.
TEST(RunStackingOnScreen, RunningStaysInFrontThroughTheRunsOfAPage) {
    HostOnScreen host;
    addHolders();
    execute(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where i < "
        "20000) select 'State ' || i, 'S' from n");

    host.clickTab("User Shares");
    HWND reset = host.control(1160);
    Seen seen = watched(host, nullptr, [&] {
        answeringBoxes({"Yes", "No", "Yes"}, [&] { host.screen.click(reset); });
    });
    expectInFront(seen, "System Reset");
    EXPECT_EQ(hosttest::firstCell("select ActionCD from WaterTypeUser where userID = 1500"), "SysRs");

    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.screen.click(host.control(2030));  // All Output off: the rows go to a list
    host.screen.type(host.control(2026), "select stateID, name from state order by stateID;");
    seen = watched(host, nullptr, [&] { host.screen.click(host.control(2028)); });  // Execute
    expectInFront(seen, "the console's query");
    EXPECT_EQ(host.screen.rows(host.control(2035)).size(), 20000u);
}
