// Where the focus goes on the desktop as a clerk works a page: after each
// pick the control the page moves it to holds it, in the program and on the
// screen, and whatever control holds it shows a mark a person can see.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "district.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

// The model's focus and Qt's are on this control.
void expectFocusOn(HostOnScreen& host, HWND control, const char* what) {
    EXPECT_EQ(GetFocus(), control) << what << ": the focus is on " << GetDlgCtrlID(GetFocus());
    QWidget* shown = QApplication::focusWidget();
    QWidget* widget = host.screen.widget(control);
    EXPECT_TRUE(shown && widget && (shown == widget || widget->isAncestorOf(shown)))
        << what << ": the screen shows the focus elsewhere";
}

QImage picture(QWidget* w) { return w->grab().toImage(); }

std::string focusedOne(HWND hwnd) {
    if (!hwnd) return "nothing";
    char cls[32] = {}, text[64] = {};
    GetClassName(hwnd, cls, sizeof cls);
    GetWindowText(hwnd, text, sizeof text);
    return std::string(cls) + " " + std::to_string(GetDlgCtrlID(hwnd)) + " \"" + text + "\"";
}

// The widget showing a window, or that of the nearest window above it with one.
QWidget* shownBy(HostOnScreen& host, HWND hwnd) {
    for (HWND h = hwnd; h; h = GetParent(h))
        if (QWidget* w = host.screen.desktop().widget(h)) return w;
    return nullptr;
}

// Each message box that opens is answered with Enter, as a clerk on the
// keyboard answers it (a page warns that its assessments are out of sync).
class BoxesTakeEnter {
public:
    BoxesTakeEnter() {
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                QTest::keyClick(box, Qt::Key_Return);
        });
        timer_.start(5);
    }

private:
    QTimer timer_;
};

// The page on view takes the keyboard: a control of it has the focus, in the
// program and on the screen, with a mark a person sees; Tab goes on to the
// next control of the page.
void expectKeysTakenByThePage(HostOnScreen& host) {
    const HWND tabs = host.bookOnView();
    const HWND focus = GetFocus();
    ASSERT_TRUE(focus && focus != tabs && IsChild(*host.frame, focus) && IsWindowVisible(focus) &&
                IsWindowEnabled(focus))
        << "the focus is on " << focusedOne(focus);
    QWidget* widget = shownBy(host, focus);
    QWidget* shown = QApplication::focusWidget();
    ASSERT_TRUE(widget && shown && (shown == widget || widget->isAncestorOf(shown)))
        << "the screen shows the focus elsewhere than on " << focusedOne(focus);
    const QImage marked = picture(widget);
    host.screen.key(Qt::Key_Tab);
    const HWND next = GetFocus();
    EXPECT_TRUE(next && next != tabs && IsChild(*host.frame, next) && IsWindowVisible(next))
        << "after Tab the focus is on " << focusedOne(next);
    if (next == focus) return;      // a page of one control
    widget = shownBy(host, focus);  // found again after the key
    ASSERT_NE(widget, nullptr);
    EXPECT_NE(picture(widget), marked) << focusedOne(focus) << " shows no focus mark";
}

// A page with nothing on it yet to take the keys (a run's result before the
// first run): the tabs keep the focus, the chosen tab shows its mark, and
// their keys turn the pages.
void expectKeysTakenByTheTabs(HostOnScreen& host) {
    const HWND tabs = host.bookOnView();
    ASSERT_EQ(GetFocus(), tabs) << "the focus is on " << focusedOne(GetFocus());
    QWidget* row = shownBy(host, tabs);
    QWidget* shown = QApplication::focusWidget();
    ASSERT_TRUE(row && shown && (shown == row || row->isAncestorOf(shown)))
        << "the screen shows the focus elsewhere than on the tabs";
    const QImage marked = picture(row);
    shown->clearFocus();
    const QImage unmarked = picture(row);
    shown->setFocus();
    EXPECT_NE(marked, unmarked) << "the chosen tab shows no focus mark";
}

}  // namespace

// Every page of every book, reached by Ctrl+Tab from the page before it and by
// a click on its tab, takes the keyboard on its first control; a run's result
// before any run has none, and the tabs keep the keyboard, then its view
// takes it once a run made it.
TEST(FocusOnScreen, EveryPageOfEveryBookTakesTheKeyboardWhicheverWayItIsReached) {
    HostOnScreen host;
    BoxesTakeEnter boxes;
    for (const host::BookEntry& entry : host::libraryBooks()) {
        const QString book = hosttest::detail::plain(QString::fromStdString(entry.caption));
        SCOPED_TRACE("book " + book.toStdString());
        host.chooseMenu("Books", book);
        const QStringList pages = host.tabs();
        struct Way {
            const char* name;
            std::function<void(int)> reach;
        };
        const Way ways[] = {
            {"Ctrl+Tab", [&](int) { host.screen.key(Qt::Key_Tab, Qt::ControlModifier); }},
            {"a click on its tab", [&](int page) { host.clickTab(pages.value(page)); }},
        };
        for (const Way& way : ways) {
            const int start = static_cast<int>(pages.indexOf(host.currentTab()));
            for (int page = 1; page <= pages.size(); ++page) {
                const int at = (start + page) % static_cast<int>(pages.size());
                SCOPED_TRACE(std::string(way.name) + " to " + pages.value(at).toStdString());
                way.reach(at);
                ASSERT_EQ(host.currentTab(), pages.value(at));
                if (pages.value(at) == "Result")
                    expectKeysTakenByTheTabs(host);
                else
                    expectKeysTakenByThePage(host);
            }
        }
    }

    // Once a run made the result, its view takes the keyboard.
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.retype(host.control(2026), "select name from state;");
    host.screen.click(host.control(2028));  // Execute
    ASSERT_EQ(host.currentTab(), "Result");
    for (const bool byKeys : {true, false}) {
        SCOPED_TRACE(byKeys ? "Ctrl+Tab to the result of a run" : "a click on the tab of the result of a run");
        host.clickTab("Query");
        if (byKeys) {
            for (qsizetype turns = 0; turns < host.tabs().size() && host.currentTab() != "Result"; ++turns)
                host.screen.key(Qt::Key_Tab, Qt::ControlModifier);
        } else {
            host.clickTab("Result");
        }
        ASSERT_EQ(host.currentTab(), "Result");
        const HWND focus = GetFocus();
        ASSERT_TRUE(focus && IsChild(host.bookOnView(), focus) && IsWindowVisible(focus))
            << "the focus is on " << focusedOne(focus);
        QWidget* widget = shownBy(host, focus);
        QWidget* shown = QApplication::focusWidget();
        EXPECT_TRUE(widget && shown && (shown == widget || widget->isAncestorOf(shown)))
            << "the screen shows the focus elsewhere than on " << focusedOne(focus);
    }
}

// User Shares: a holder picked goes on to the source, a source to the
// category, and a category picked keeps the focus where it is.
TEST(FocusOnScreen, EachPickOfUserSharesMovesTheFocusAsThePageSays) {
    hosttest::makeProgramDatabase();
    {
        const auto db = hosttest::programDatabase();
        quillardtest::District d(db, quillardtest::District::kEmpty);
        d.user("Smith", "Ann", std::nullopt);
        d.sourceType(d.source("North Canal"), d.type("Irrigation", 0.5), 0.5);
        d.category("Primary", "P");
    }
    HostOnScreen host;
    host.clickTab("User Shares");
    const HWND user = host.control(1020), source = host.control(1048), category = host.control(1175);
    host.lookUp(user, "Sm", "Smith, Ann");
    expectFocusOn(host, source, "after the holder");
    host.pick(source, host.screen.items(source).value(0));
    expectFocusOn(host, category, "after the source");
    host.pick(category, host.screen.items(category).value(0));
    expectFocusOn(host, category, "after the category");
    // The keys go where the mark is: Tab goes on to Shares.
    host.screen.key(Qt::Key_Tab);
    expectFocusOn(host, host.control(1070), "after Tab");
}

// Tab from the first field of a page through its buttons: each control, a
// combo box and a button too, looks different while it holds the focus.
TEST(FocusOnScreen, EveryControlTheFocusComesToShowsAMark) {
    HostOnScreen host;
    host.clickTab("User Shares");
    host.screen.click(host.control(1020));
    std::set<std::string> kinds;
    for (int presses = 0; presses < 12; ++presses) {
        const HWND focused = GetFocus();
        ASSERT_NE(focused, nullptr);
        char cls[32] = {};
        GetClassName(focused, cls, sizeof cls);
        // An edit field inside a combo box belongs to the box.
        const HWND control =
            std::string(cls) == "Edit" && GetParent(focused) == host.control(1020) ? GetParent(focused) : focused;
        GetClassName(control, cls, sizeof cls);
        QWidget* widget = host.screen.widget(control);
        ASSERT_NE(widget, nullptr);
        const QImage marked = picture(widget);
        host.screen.key(Qt::Key_Tab);
        ASSERT_NE(GetFocus(), focused) << "Tab stayed on " << GetDlgCtrlID(focused);
        widget = host.screen.widget(control);  // found again after the key
        ASSERT_NE(widget, nullptr);
        EXPECT_NE(picture(widget), marked) << cls << " " << GetDlgCtrlID(control) << " shows no focus mark";
        kinds.insert(cls);
    }
    for (const char* kind : {"ComboBox", "Button", "Edit", "ListBox"}) EXPECT_TRUE(kinds.count(kind)) << kind;

    // A button clicked (no holder chosen: User Stats does nothing) shows the mark too.
    const HWND stats = host.control(1133);
    host.screen.click(stats);
    ASSERT_EQ(GetFocus(), stats);
    const QImage clicked = picture(host.screen.widget(stats));
    host.screen.key(Qt::Key_Tab);
    EXPECT_NE(picture(host.screen.widget(stats)), clicked) << "a clicked button shows no focus mark";
}

namespace {

// With the rows `data` adds, Tab once round the User Assessments/Billing page
// from Switch Show: each stop shows its mark.
void tabThroughUserAssessments(const std::function<void()>& data) {
    HostOnScreen host;
    data();
    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Assessments/Billing");
    host.screen.click(host.control(1061));  // Switch Show: the focus on the page
    std::set<std::string> seen;
    for (int presses = 0; presses < 12; ++presses) {
        const HWND focused = GetFocus();
        ASSERT_NE(focused, nullptr);
        if (!seen.insert(focusedOne(focused)).second) break;  // round the page once
        QWidget* widget = shownBy(host, focused);
        ASSERT_NE(widget, nullptr);
        const QImage marked = picture(widget);
        host.screen.key(Qt::Key_Tab);
        if (GetFocus() == focused) break;
        widget = shownBy(host, focused);  // found again after the key
        ASSERT_NE(widget, nullptr);
        EXPECT_NE(picture(widget), marked) << focusedOne(focused) << " shows no focus mark";
    }
    const bool gridSeen =
        std::any_of(seen.begin(), seen.end(), [](const std::string& s) { return s.rfind("SysListView32", 0) == 0; });
    EXPECT_TRUE(gridSeen) << "Tab never came to the grid";
}

}  // namespace

// Tab through the User Assessments/Billing page, its grid among its buttons,
// the grid empty and with a row: every stop the focus comes to shows its mark.
TEST(FocusOnScreen, EveryTabStopOfUserAssessmentsShowsAMark) {
    tabThroughUserAssessments([] { hosttest::addAnAssessment(); });
    tabThroughUserAssessments([] {
        hosttest::execute(
            "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID, updt_dt) "
            "values (1, 80, 80, 1, '2026-01-02 08:00:00')");
    });
}

// A menu closed with Escape, opened by a click on its title or by Alt with
// its letter: the field that had the focus shows its mark again.
TEST(FocusOnScreen, TheMarkComesBackAfterAMenuClosedWithEscape) {
    HostOnScreen host;
    host.clickTab("User Shares");
    const HWND field = host.control(1020);
    host.screen.click(field);
    const HWND focused = GetFocus();
    for (const char* opening : {"a click on File", "Alt+F"}) {
        SCOPED_TRACE(opening);
        auto* bar = host.screen.widget(host.window)->findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        if (std::string(opening) == "Alt+F") {
            host.screen.key(Qt::Key_F, Qt::AltModifier);
        } else {
            QAction* file = hosttest::detail::actionNamed(bar, "File");
            ASSERT_NE(file, nullptr);
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(file).center());
            host.screen.settle();
        }
        ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "no menu opened";
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        host.screen.settle();
        // As in Windows, the menu bar keeps the keys, its title marked, until
        // a second Escape.
        if (QApplication::focusWidget() == bar) host.screen.key(Qt::Key_Escape);
        ASSERT_EQ(GetFocus(), focused);
        QWidget* widget = shownBy(host, focused);
        expectFocusOn(host, focused, "after the menu");
        const QImage marked = picture(widget);
        host.screen.key(Qt::Key_Tab);
        widget = shownBy(host, focused);  // found again after the key
        ASSERT_NE(widget, nullptr);
        EXPECT_NE(picture(widget), marked) << "the field shows no focus mark after the menu";
        host.screen.key(Qt::Key_Tab, Qt::ShiftModifier);
    }
}
