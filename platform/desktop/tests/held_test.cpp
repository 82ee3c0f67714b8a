// A window a long run holds takes nothing a person does on the screen,
// whatever the control: clicked at points across it (a calendar's days and
// month arrows, a picker's button, a combo box's button, a list's rows and
// scroll bars), double-clicked, turned with the wheel, given keys and typing,
// as the window system gives them while the run pumps the desktop. Every
// field, choice and date is as it was, what the screen shows included, and
// nothing reaches the page after the run. The same hands on the window given
// back do change it (the gestures are ones that act).
#include <gtest/gtest.h>

#include <QCalendarWidget>

#include "desktoptest/hands.h"
#include "desktoptest/parts.h"
#include "desktoptest/screen.h"
#include "platform/commoncontrols.h"
#include "platform/richedit.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using desktoptest::Screen;

namespace {

struct HeldOnScreen : ::testing::Test {
    Screen screen;
    HWND top = nullptr, page = nullptr;
    void SetUp() override {
        spy::reset();
        top = spy::open("held", 2200);
        page = spy::open("held", 2201, top);
        ASSERT_NE(page, nullptr);
        fill();
        screen.settle();
        spy::log().clear();
    }
    HWND item(int id) const { return GetDlgItem(page, id); }
    void fill() {
        for (const char* s : {"North", "South", "West", "East"}) {
            SendMessage(item(2216), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            for (int combo : {2217, 2218, 2219}) SendMessage(item(combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendMessage(item(2217), CB_SETCURSEL, 0, 0);
        SetWindowText(item(2214), "Baker");
        SetWindowText(item(2215), "Gate 7\r\nGate 9");
        SetWindowText(item(2227), "Holder 1500, Ann\rHolder 1501, Bo");
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 150;
        col.pszText = const_cast<char*>("Holder");
        SendMessage(item(2220), LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
        for (int i = 0; i < 12; ++i) {
            std::string name = "Holder " + std::to_string(i);
            LVITEM row{};
            row.mask = LVIF_TEXT;
            row.iItem = i;
            row.pszText = name.data();
            SendMessage(item(2220), LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&row));
        }
        TVINSERTSTRUCT tv{};
        tv.hParent = TVI_ROOT;
        tv.hInsertAfter = TVI_LAST;
        tv.item.mask = TVIF_TEXT;
        tv.item.pszText = const_cast<char*>("North");
        tv.hParent =
            reinterpret_cast<HTREEITEM>(SendMessage(item(2221), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tv)));
        tv.item.pszText = const_cast<char*>("Gate 7");
        SendMessage(item(2221), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tv));
        for (const char* s : {"Orders", "Meters"}) {
            TCITEM tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = const_cast<char*>(s);
            SendMessage(item(2222), TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&tab));
        }
        SYSTEMTIME start{};
        start.wYear = 2026;
        start.wMonth = 12;
        start.wDay = 17;
        SendMessage(item(2223), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
        SendMessage(item(2224), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
        SendMessage(item(2225), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
        SendMessage(item(2226), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
    }
};

// The run's hold (its window disabled) and its pump, before Running is up
// (the pump answering no window) and with another window answered.
TEST_F(HeldOnScreen, NothingOnTheScreenReachesAnyControl) {
    const HWND running = spy::open("held", 2200);
    SetWindowText(running, "Running");
    SetWindowPos(running, HWND_TOPMOST, 700, 600, 0, 0, SWP_NOSIZE);
    screen.settle();
    for (HWND pumped : {HWND{}, running}) {
        SCOPED_TRACE(pumped ? "Running up" : "before Running");
        const std::string before = desktoptest::fieldsOf(screen, page);
        EnableWindow(top, FALSE);
        plat::ui::pumpWhileBusy(pumped);
        EXPECT_GT(desktoptest::handsOn(screen, page, screen.desktop().widget(running)), 100);
        for (int i = 0; i < 5; ++i) plat::ui::pumpWhileBusy(pumped);
        EXPECT_EQ(spy::log(), std::vector<std::string>{});
        EXPECT_EQ(desktoptest::fieldsOf(screen, page), before);
        EnableWindow(top, TRUE);
        screen.settle();
        EXPECT_EQ(spy::log(), std::vector<std::string>{}) << "what was done during the run came after it";
        EXPECT_EQ(desktoptest::fieldsOf(screen, page), before);
    }
}

TEST_F(HeldOnScreen, TheSameHandsOnTheWindowGivenBackChangeIt) {
    const std::string before = desktoptest::fieldsOf(screen, page);
    desktoptest::handsOn(screen, page);
    screen.settle();
    EXPECT_NE(spy::log(), std::vector<std::string>{});
    EXPECT_NE(desktoptest::fieldsOf(screen, page), before);
}

// Every part of every control clicked (a list's scroll bars, their arrows,
// track and handle, a list view's header, a combo box's arrow, a picker's
// button, a calendar's month arrows, the row of tabs), each control greyed in
// each way: itself disabled (Qt shows it disabled: a press its scroll bar does
// not take goes on to the list, and the list used to read it as a row and
// crashed), the page it lies in disabled (Qt's own parts of it would act), and
// the window held. Nothing reaches the page, nothing moves, during or after.
TEST_F(HeldOnScreen, NoClickOnAnyPartOfAGreyedControlActs) {
    // Rows and columns enough for both scroll bars of the lists.
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_WIDTH;
    col.cx = 150;
    col.pszText = const_cast<char*>("Gate");
    SendMessage(item(2220), LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&col));
    for (const char* s : {"Gate 1", "Gate 2", "Gate 3", "Gate 4", "Gate 5", "Gate 6"})
        SendMessage(item(2216), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    screen.settle();
    std::vector<HWND> controls;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) controls.push_back(c);
    const auto grey = [&](const char* way, BOOL on) {
        if (std::string(way) == "each control")
            for (HWND c : controls) EnableWindow(c, on);
        else
            EnableWindow(std::string(way) == "its page" ? page : top, on);
    };
    for (const char* way : {"each control", "its page", "its window held"}) {
        SCOPED_TRACE(way);
        spy::log().clear();
        const std::string before = desktoptest::fieldsOf(screen, page);
        grey(way, FALSE);
        screen.settle();
        const desktoptest::Clicked clicked = desktoptest::clickEveryPart(screen, page);
        EXPECT_EQ(clicked.controls, static_cast<int>(controls.size()));
        EXPECT_GT(clicked.parts, 100);
        EXPECT_EQ(spy::log(), std::vector<std::string>{});
        EXPECT_EQ(desktoptest::fieldsOf(screen, page), before);
        grey(way, TRUE);
        screen.settle();
        EXPECT_EQ(spy::log(), std::vector<std::string>{}) << "what was done greyed came after";
        EXPECT_EQ(desktoptest::fieldsOf(screen, page), before);
    }
}

// Qt's own parts of the controls not greyed, clicked and right-clicked (a
// scroll bar takes no right click, and Qt passes it on to the list, as it
// passes a press on a bar with nothing to scroll): the lists scroll, the
// open lists and calendars close again, and nothing the page reads changes.
TEST_F(HeldOnScreen, QtsOwnPartsOfTheControlsActOnNothingThePageReads) {
    for (const char* s : {"Gate 1", "Gate 2", "Gate 3", "Gate 4", "Gate 5", "Gate 6"})
        SendMessage(item(2216), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    screen.settle();
    const std::string before = desktoptest::fieldsOf(screen, page);
    EXPECT_GE(desktoptest::clickEveryPart(screen, page).parts, 5);
    screen.settle();
    // The combo boxes opened and closed again, with no choice.
    std::vector<std::string> chosen;
    for (const std::string& c : spy::only("command"))
        if (c.find("/3") == std::string::npos && c.find("/4") == std::string::npos &&
            c.find("/7") == std::string::npos && c.find("/8") == std::string::npos &&
            c.find("/10") == std::string::npos)
            chosen.push_back(c);
    EXPECT_EQ(chosen, std::vector<std::string>{});
    EXPECT_EQ(desktoptest::fieldsOf(screen, page), before);
}

// The wheel over a closed combo box (not held) leaves its entry: the screen
// shows the one the model holds, which is the one the page reads.
TEST_F(HeldOnScreen, TheWheelOverAClosedComboBoxLeavesItsEntry) {
    for (int id : {2217, 2218}) {
        SCOPED_TRACE(id);
        const HWND combo = item(id);
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        screen.settle();
        QWidget* shown = screen.widget(combo);
        for (int notches : {-1, -1, 1}) screen.wheelAt(shown, QPoint(shown->width() / 3, shown->height() / 2), notches);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(screen.text(combo), "South");
    }
    EXPECT_EQ(spy::only("command"), std::vector<std::string>{});
}

}  // namespace
