// A long run of the SQL console on the desktop: the window keeps answering
// while the rows come (a program's 20 ms timer ticks, the "Running" window
// repaints its count, the wait cursor is up), Cancel clicked as a clerk
// clicks it stops the run with its rows kept, and a rich report too long
// for its view says where it was cut. The "Reports" page's order reports
// run the same way.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QWindow>

#include "platform/dbconnection.h"
#include "platform/richedit.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/booksql.h"
#include "support/hostscreen.h"
#include "testsupport/printers.h"

using hosttest::HostOnScreen;

namespace {

void fillStates(int count) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    ASSERT_TRUE(
        st.execute("insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 "
                   "from n where i < " +
                   std::to_string(count) + ") select 'State ' || i, 'S' from n"));
}

// A district of `holders` holders, each with one holding of the one source
// type, and `orders` orders spread over them around the fixed clock's day.
void fillOrders(int holders, int orders) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    const std::string n = "with recursive n(i) as (select 1 union all select i + 1 from n where i < ";
    for (const std::string& sql : {
             std::string("insert into state (name, abbrv) values ('Utah', 'UT')"),
             std::string("insert into city (name, stateID) values ('Moab', 1)"),
             "insert into users (nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID) " + n +
                 std::to_string(holders) + ") select 'Holder ' || i, 'Ann', 'A', 'Canal Rd', '', '84532', 1, 1 from n",
             std::string("insert into WaterSource (name) values ('North Canal')"),
             std::string("insert into WaterType (name, shareAllocation) values ('Class A', 2.0)"),
             std::string(
                 "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.0)"),
             std::string("insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')"),
             "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) " +
                 n + std::to_string(holders) + ") select i, 1, 10.0, 20.0, 1 from n",
             "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
             "watergateID, waterleaseID, watersharecategoryID, inventoryID, ActionCD) " +
                 n + std::to_string(orders) + ") select i % " + std::to_string(holders) +
                 " + 1, -1, 5.0, '2026-01-05 00:00:00', '2026-01-09 23:59:59', 2.0, -1, -1, 1, -1, 'C' from n",
         })
        ASSERT_TRUE(st.execute(sql)) << sql;
}

// What the clerk sees while the run goes on, noted at each tick of a 20 ms
// timer of the program.
struct DuringRun {
    HostOnScreen* host = nullptr;
    int ticks = 0;
    QStringList counts;  // the "Running" window's text, as Qt shows it
    int paints = 0;      // paint events of that text
    bool waitCursor = false;
    bool menuBarTookClicks = false;
    bool cancelClicked = false;
    int ticksWhileRunning = 0;  // with the "Running" window up
    bool fileClicked = false;
    QPointer<QObject> watched;
};
DuringRun* g_run = nullptr;

class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && g_run) ++g_run->paints;
        return false;
    }
};
PaintCounter g_paints;

// Notes what the clerk sees at a tick; answers the "Running" window when it is up.
HWND noteTick(DuringRun& r) {
    ++r.ticks;
    HWND running = FindWindow(nullptr, "Running");
    if (!running || !IsWindowVisible(running)) return nullptr;
    ++r.ticksWhileRunning;
    desktoptest::Screen& screen = r.host->screen;
    QWidget* label = screen.widget(GetDlgItem(running, 1031));
    if (label && r.watched != label) {
        label->installEventFilter(&g_paints);
        r.watched = label;
        // The count is painted, and seen, once the window system has put the
        // window on the screen: at once offscreen, after the X server's answer
        // under X. The run waits here (its time is the program's clock, which
        // moves only as it reads it), so no count goes by unpainted.
        if (label->window()->windowHandle()) {
            EXPECT_TRUE(desktoptest::waitUntilMapped(label)) << "the Running window never came on the screen";
        }
    }
    const QString shown = screen.text(GetDlgItem(running, 1031));
    if (r.counts.isEmpty() || r.counts.back() != shown) r.counts << shown;
    if (const QCursor* c = QApplication::overrideCursor()) r.waitCursor = r.waitCursor || c->shape() == Qt::WaitCursor;
    if (auto* bar = screen.widget(r.host->window)->findChild<QMenuBar*>()) r.menuBarTookClicks = bar->isEnabled();
    return running;
}

// Cancel: a real click where the button is on the screen.
void clickCancel(DuringRun& r, HWND running) {
    QWidget* cancel = r.host->screen.widget(GetDlgItem(running, IDCANCEL));
    ASSERT_NE(cancel, nullptr);
    const QPoint at = cancel->rect().center();
    ASSERT_EQ(QApplication::widgetAt(cancel->mapToGlobal(at)), cancel) << "Cancel is covered";
    QTest::mouseClick(cancel, Qt::LeftButton, Qt::NoModifier, at);
    r.cancelClicked = true;
}

// Once the count has moved on a few times, Cancel.
void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = noteTick(*g_run);
    if (running && !g_run->cancelClicked && g_run->counts.size() >= 4) clickCancel(*g_run, running);
}

// A whole print answers at most every 100 ms of the clock, each time with
// the count moved on: Cancel once it has moved on ten times.
void CALLBACK tickThroughAPrint(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = noteTick(*g_run);
    if (running && !g_run->cancelClicked && g_run->counts.size() >= 10) clickCancel(*g_run, running);
}

// A click on File in the menu bar, as a clerk makes it.
void clickFile(HostOnScreen& host) {
    auto* bar = host.screen.widget(host.window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* file = hosttest::detail::actionNamed(bar, "File");
    ASSERT_NE(file, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
}

// With the "Running" window up, the clerk clicks File once.
void CALLBACK tickClickingFile(HWND, UINT, UINT_PTR, DWORD) {
    if (noteTick(*g_run) && !g_run->fileClicked) {
        g_run->fileClicked = true;
        clickFile(*g_run->host);
    }
}

// The count stays at 0 while the database works: the window is asked to
// paint it again at each tick, and Cancel comes after a few ticks.
void CALLBACK tickBeforeFirstRow(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = noteTick(*g_run);
    if (!running) return;
    if (QWidget* label = g_run->host->screen.widget(GetDlgItem(running, 1031))) label->update();
    if (!g_run->cancelClicked && g_run->ticksWhileRunning >= 5) clickCancel(*g_run, running);
}

// Does what starts a run (`act`) with a 20 ms timer calling `onTick` and
// time moving on as the run reads the clock; what the clerk saw.
DuringRun watched(HostOnScreen& host, TIMERPROC onTick, const std::function<void()>& act) {
    DuringRun during;
    during.host = &host;
    g_run = &during;
    hosttest::withTicks(host.window, onTick, act);
    g_run = nullptr;
    if (during.watched) during.watched->removeEventFilter(&g_paints);
    return during;
}

// Clicks `button`, watched.
DuringRun clickWatched(HostOnScreen& host, HWND button, TIMERPROC onTick) {
    return watched(host, onTick, [&] { host.screen.click(button); });
}

// The window answered throughout a run cancelled once its count moved on:
// the timer ticked, the count moved on and was painted each time, the wait
// cursor was up and the menu bar took no clicks.
void expectAnsweredUntilCancelled(const DuringRun& during) {
    EXPECT_TRUE(during.cancelClicked);
    EXPECT_GE(during.ticks, 10);
    ASSERT_GE(during.counts.size(), 4) << during.counts.join(" | ").toStdString();
    EXPECT_TRUE(during.counts.front().startsWith("Rows fetched: ")) << during.counts.front().toStdString();
    EXPECT_GE(during.paints, 3);
    EXPECT_TRUE(during.waitCursor);
    EXPECT_FALSE(during.menuBarTookClicks);
}

}  // namespace

TEST(ConsoleRunOnScreen, CancelStopsALongRunWhileTheWindowKeepsAnswering) {
    HostOnScreen host;
    fillStates(20000);
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.screen.click(host.control(2030));  // All Output off: the rows go to a list
    host.screen.type(host.control(2026), "select stateID, name from state order by stateID;");

    const DuringRun during = clickWatched(host, host.control(2028), tick);  // Execute
    expectAnsweredUntilCancelled(during);
    if (HasFatalFailure()) return;

    // The run stopped early, and the rows it had are on the "Result" page.
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_EQ(host.currentTab(), "Result");
    const std::vector<QStringList> rows = host.screen.rows(host.control(2035));
    ASSERT_GT(rows.size(), 100u);
    EXPECT_LT(rows.size(), 20000u);
    {
        // The first rows of the result, in order, up to where it stopped.
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        ASSERT_TRUE(st.execute("select stateID, name from state order by stateID limit 1 offset " +
                               std::to_string(rows.size() - 1)));
        ASSERT_TRUE(st.fetch());
        std::string id, name;
        st.text(1, id);
        st.text(2, name);
        EXPECT_EQ(rows.back().value(0).trimmed().toStdString(), id);
        EXPECT_EQ(rows.back().value(1).trimmed().toStdString(), name);
    }
    // And the window is the clerk's again.
    EXPECT_TRUE(IsWindowEnabled(host.window));
    EXPECT_TRUE(host.screen.widget(host.window)->findChild<QMenuBar*>()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(host.window, "consolerun-cancelled.png");
}

// The database works on a statement for a long time before its first row
// (the driver reads the whole result at execute): the window still answers,
// and Cancel stops the statement in the database.
TEST(ConsoleRunOnScreen, CancelStopsAStatementTheDatabaseIsStillWorkingOn) {
    HostOnScreen host;
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    // All Output on: the report and its diagnostics go to the rich view.
    host.screen.type(host.control(2026),
                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000000000) "
                     "select count(*) from n;");
    const DuringRun during = clickWatched(host, host.control(2028), tickBeforeFirstRow);  // Execute

    EXPECT_TRUE(during.cancelClicked);
    EXPECT_GE(during.ticks, 10);
    EXPECT_EQ(during.counts, QStringList{"Rows fetched: 0"});
    EXPECT_GE(during.paints, 3);
    EXPECT_TRUE(during.waitCursor);
    EXPECT_FALSE(during.menuBarTookClicks);

    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_EQ(host.currentTab(), "Result");
    auto* edit = host.screen.widgetAs<QTextEdit>(host.control(2035));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->toPlainText().contains("Run cancelled after 0 rows.")) << edit->toPlainText().toStdString();
    EXPECT_TRUE(IsWindowEnabled(host.window));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(host.window, "consolerun-cancelled-before-rows.png");
}

// The "Reports" page's "Order" report (User Orders) over thousands of
// orders: its run keeps the window answering as the console's does, and
// Cancel stops it.
TEST(ConsoleRunOnScreen, ALongOrderReportOfTheReportsPageKeepsTheWindowAnswering) {
    HostOnScreen host;
    fillOrders(300, 3000);
    host.chooseMenu("Books", "Reports");
    ASSERT_EQ(host.currentTab(), "Reports");

    expectAnsweredUntilCancelled(clickWatched(host, host.control(1113), tick));  // "Order"
    if (HasFatalFailure()) return;
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host.window));
    EXPECT_TRUE(host.screen.widget(host.window)->findChild<QMenuBar*>()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(host.window, "reportsrun-cancelled.png");
}

// At the end of a long run the window is the clerk's at once: at the first
// turn of Qt's loop after the run the "Running" window is gone and the menu
// bar takes clicks, while the report of 20,000 rows still comes into the
// result view a part at a time; File opens meanwhile, and the view ends
// with the whole report. A click on File during the run is dropped.
TEST(ConsoleRunOnScreen, TheWindowAnswersAtOnceWhileALongReportComesIntoItsView) {
    HostOnScreen host;
    fillStates(20000);
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.screen.type(host.control(2026), "select stateID, name from state order by stateID;");
    QWidget* execute = host.screen.widget(host.control(2028));
    ASSERT_NE(execute, nullptr);
    const DuringRun during = watched(host, tickClickingFile, [&] {
        // The click reaches the program, which runs the statement.
        QTest::mouseClick(execute, Qt::LeftButton, Qt::NoModifier, execute->rect().center());
        plat::ui::runQueueDry();
    });
    ASSERT_TRUE(during.fileClicked) << "no Running window";

    host.screen.desktop().sync();  // the first turn of the loop after the run
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a click made during the run was acted on";
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Running") << "a picture of Running stays";
    auto* bar = host.screen.widget(host.window)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isEnabled());
    // The view and the menu are looked up at each use: a run makes the
    // result's view anew, and the bar its items when the menu changes shape.
    const auto edit = [&] { return host.screen.widgetAs<QTextEdit>(host.control(2035)); };
    ASSERT_NE(edit(), nullptr);
    const int whole = GetWindowTextLength(host.control(2035));
    ASSERT_GT(whole, 500'000);
    auto inView = [&] { return edit() ? edit()->document()->characterCount() - 1 : -1; };
    EXPECT_LT(inView(), whole) << "the whole report was laid out before the window answered";

    const auto fileMenu = [&] {
        QAction* file = hosttest::detail::actionNamed(bar, "File");
        return file ? file->menu() : nullptr;
    };
    ASSERT_NE(fileMenu(), nullptr);
    clickFile(host);
    ASSERT_NE(fileMenu(), nullptr);
    EXPECT_TRUE(fileMenu()->isVisible());
    EXPECT_LT(inView(), whole);
    QTest::keyClick(fileMenu(), Qt::Key_Escape);

    host.screen.settle();
    EXPECT_EQ(inView(), whole);
    ASSERT_NE(edit(), nullptr);
    EXPECT_TRUE(edit()->toPlainText().contains("State 20000"));
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
}

// The SQL console lists the states into a rich report view made to hold
// 32 KB, so that a few thousand rows fill it (All Output on: a first run
// makes the view, which is kept from run to run).
static void listStatesIntoA32KbView(HostOnScreen& host) {
    host.chooseMenu("Books", "SQL Console");
    auto* console = dynamic_cast<host::BookOf<BookSQL>*>(host.frame->current());
    ASSERT_NE(console, nullptr);
    console->book()->pMfcSQL->bResultRecreate = FALSE;
    host.clickTab("Query");
    host.screen.type(host.control(2026), "select 1;");
    host.screen.click(host.control(2028));
    SendMessage(host.control(2035), EM_EXLIMITTEXT, 0, 32 * 1024);
    host.clickTab("Query");
    host.screen.click(host.control(2029));  // Reset: the entry and the view emptied
    host.screen.type(host.control(2026), "select stateID, name from state order by stateID;");
    host.screen.click(host.control(2028));
}

TEST(ConsoleRunOnScreen, ARichReportTooLongForItsViewSaysWhereItWasCut) {
    HostOnScreen host;
    fillStates(3000);
    ASSERT_NO_FATAL_FAILURE(listStatesIntoA32KbView(host));

    EXPECT_EQ(host.currentTab(), "Result");
    auto* edit = host.screen.widgetAs<QTextEdit>(host.control(2035));
    ASSERT_NE(edit, nullptr);
    const QString shown = edit->toPlainText();
    const qsizetype notice = shown.indexOf("Output cut at ");
    ASSERT_GE(notice, 0) << shown.right(300).toStdString();
    const QString line = shown.mid(notice).trimmed();
    EXPECT_TRUE(line.endsWith(" of 3000 rows: the view holds 32 KB")) << line.toStdString();
    const int cutAt = line.mid(14).section(' ', 0, 0).toInt();
    EXPECT_GT(cutAt, 500);
    EXPECT_LT(cutAt, 3000);
    // The rows before the cut are shown whole, none after it.
    EXPECT_TRUE(shown.contains(QString("State %1").arg(cutAt)));
    EXPECT_FALSE(shown.contains(QString("State %1 ").arg(cutAt + 1)));
    EXPECT_LE(shown.size(), 32 * 1024);
    host.screen.grab(host.window, "consolerun-cut.png");
}

// A print of a result its view cut runs the result again into the printer,
// with the window answering as during any run: Cancel clicked then stops it,
// nothing is printed and the view shows what it showed.
TEST(ConsoleRunOnScreen, CancelStopsTheRunOfAWholePrintAndNothingIsPrinted) {
    testsupport::PrintedJobs printed;
    HostOnScreen host;
    fillStates(20000);
    ASSERT_NO_FATAL_FAILURE(listStatesIntoA32KbView(host));
    const QString shown = host.screen.text(host.control(2035));
    ASSERT_GE(shown.indexOf("Output cut at "), 0);

    hosttest::okThePrintDialogWhenOpen();
    const DuringRun during = watched(host, tickThroughAPrint, [&] { host.chooseMenu("File", "Print..."); });
    expectAnsweredUntilCancelled(during);
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_TRUE(printed.last().cancelled);
    EXPECT_EQ(printed.last().file, "");
    EXPECT_EQ(host.screen.text(host.control(2035)), shown);
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host.window));
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
}
