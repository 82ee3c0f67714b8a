// Timers on the platform clock, mouse hooks, mouse tracking and the text
// measured in a window's font.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "platform/clock.h"
#include "platform/mfc.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using testsupport::Dialog;
using Log = std::vector<std::string>;

namespace {

class Input : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        spy::handler() = [this](HWND, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            if (msg == WM_TIMER) log.push_back("timer " + std::to_string(wp));
            if (msg == WM_MOUSEHOVER) log.push_back("hover");
            if (msg == WM_MOUSELEAVE) log.push_back("leave");
            if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_RCLICK) log.push_back("rclick");
            return FALSE;
        };
        dialog = Dialog(spy::open("controltests", 2000));
    }
    Dialog dialog;
    Log log;
};

TEST_F(Input, TimerFiresOnlyWhenTheClockPassesItsInterval) {
    EXPECT_EQ(SetTimer(dialog.hwnd(), 1004, 1000, nullptr), 1004u);
    desk.pump();
    EXPECT_TRUE(log.empty());
    desk.advance(999);
    EXPECT_TRUE(log.empty());
    desk.advance(1);
    EXPECT_EQ(log, (Log{"timer 1004"}));
    // However long the wait, one message; the next interval starts then.
    desk.advance(5000);
    EXPECT_EQ(log.size(), 2u);
    desk.advance(999);
    EXPECT_EQ(log.size(), 2u);
    // A recorded pause moves the clock as well.
    Sleep(1500);
    desk.pump();
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(KillTimer(dialog.hwnd(), 1004));
    EXPECT_FALSE(KillTimer(dialog.hwnd(), 1004));
    desk.advance(10000);
    EXPECT_EQ(log.size(), 3u);
}

std::vector<UINT_PTR> g_fired;
void CALLBACK timerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER) g_fired.push_back(id);
}

TEST_F(Input, TimerProceduresAndTimersOfGoneWindows) {
    g_fired.clear();
    UINT_PTR id = SetTimer(nullptr, 0, 100, timerProc);
    ASSERT_NE(id, 0u);
    SetTimer(dialog.hwnd(), 7, 100, timerProc);
    desk.advance(100);
    EXPECT_EQ(g_fired.size(), 2u);
    EXPECT_TRUE(log.empty());  // a timer with a procedure does not reach the window
    DestroyWindow(dialog.hwnd());
    desk.advance(100);
    EXPECT_EQ(g_fired, (std::vector<UINT_PTR>{id, 7, id}));
    KillTimer(nullptr, id);
}

// Two hooks, as the book and a list install them.
Log g_hooks;
HHOOK g_older = nullptr;
HHOOK g_newer = nullptr;
bool g_swallow = false;

std::string hookLine(const char* who, WPARAM msg, LPARAM lp) {
    auto* mh = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
    return std::string(who) + " " + std::to_string(msg) + " at " + std::to_string(mh->pt.x) + "," +
           std::to_string(mh->pt.y) + " hit " + std::to_string(mh->wHitTestCode);
}

LRESULT CALLBACK olderHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && (wp == WM_RBUTTONDOWN || wp == WM_NCRBUTTONDOWN))
        g_hooks.push_back(hookLine("older", wp, lp));
    return CallNextHookEx(g_older, code, wp, lp);
}

LRESULT CALLBACK newerHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && (wp == WM_RBUTTONDOWN || wp == WM_NCRBUTTONDOWN))
        g_hooks.push_back(hookLine("newer", wp, lp));
    if (g_swallow && (wp == WM_RBUTTONDOWN || wp == WM_RBUTTONUP)) return 1;
    return CallNextHookEx(nullptr, code, wp, lp);  // a stale handle passes on all the same
}

TEST_F(Input, RightClickFedThroughTheHooks) {
    g_hooks.clear();
    g_swallow = false;
    g_older = SetWindowsHookEx(WH_MOUSE, olderHook, GetModuleHandle("controltests"), GetCurrentThreadId());
    g_newer = SetWindowsHookEx(WH_MOUSE, newerHook, GetModuleHandle("controltests"), GetCurrentThreadId());
    ASSERT_NE(g_older, nullptr);
    HWND list = dialog.control(1641);
    dialog.rightClick(1641);
    RECT r{};
    GetWindowRect(list, &r);
    RECT client{};
    GetClientRect(list, &client);
    // The middle of the list's client area, in screen coordinates.
    POINT mid{client.right / 2, client.bottom / 2};
    ClientToScreen(list, &mid);
    std::string where = std::to_string(mid.x) + "," + std::to_string(mid.y);
    EXPECT_EQ(g_hooks, (Log{"newer 516 at " + where + " hit 1", "older 516 at " + where + " hit 1"}));
    EXPECT_EQ(log, (Log{"rclick"}));

    // A right click on a caption bar comes as the non-client message.
    g_hooks.clear();
    plat::ui::input::nonClientRightClick(dialog.hwnd(), POINT{r.left, r.top - 5});
    desk.pump();
    ASSERT_EQ(g_hooks.size(), 2u);
    EXPECT_EQ(g_hooks[0].substr(0, 10), "newer 164 ");
    EXPECT_NE(g_hooks[0].find("hit 2"), std::string::npos);

    // A hook that answers non-zero swallows the click.
    g_hooks.clear();
    log.clear();
    g_swallow = true;
    dialog.rightClick(1641);
    EXPECT_EQ(g_hooks.size(), 1u);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(UnhookWindowsHookEx(g_newer));
    EXPECT_FALSE(UnhookWindowsHookEx(g_newer));
    dialog.rightClick(1641);
    EXPECT_EQ(log, (Log{"rclick"}));
    EXPECT_TRUE(UnhookWindowsHookEx(g_older));
}

TEST_F(Input, HoverAndLeave) {
    HWND frame = dialog.hwnd();
    plat::ui::input::mouseMove(frame, POINT{300, 400});
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, frame, 100};
    EXPECT_TRUE(TrackMouseEvent(&track));
    desk.advance(99);
    EXPECT_TRUE(log.empty());
    desk.advance(1);
    EXPECT_EQ(log, (Log{"hover"}));
    desk.advance(1000);  // hover is told once
    EXPECT_EQ(log, (Log{"hover"}));
    plat::ui::input::mouseMove(dialog.control(1641), POINT{5, 5});
    desk.pump();
    EXPECT_EQ(log, (Log{"hover", "leave"}));
    // Asking for leave while the mouse is elsewhere: it has left already.
    log.clear();
    track.dwFlags = TME_LEAVE;
    TrackMouseEvent(&track);
    desk.pump();
    EXPECT_EQ(log, (Log{"leave"}));
}

// A font of the drawing layer, as far as the window layer sees it.
struct FakeFont {
    LOGFONT lf;
};
FakeFont g_courier{};

HFONT createFont(const LOGFONT& lf) {
    static std::deque<FakeFont> made;  // the window layer keeps its fonts to the end
    made.push_back(FakeFont{lf});
    return reinterpret_cast<HFONT>(&made.back());
}
bool describeFont(HFONT font, LOGFONT* out) {
    *out = reinterpret_cast<FakeFont*>(font)->lf;
    return true;
}

TEST_F(Input, TextIsMeasuredInTheWindowsFont) {
    HWND list = dialog.control(1641);
    EXPECT_EQ(SendMessage(list, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("XXXX")), 26);  // the dialog font
    auto drawing = plat::ui::fontServices();
    plat::ui::setFontServices({createFont, describeFont});
    g_courier.lf.lfHeight = -20;
    std::strcpy(g_courier.lf.lfFaceName, "Courier New");
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(&g_courier), TRUE);
    EXPECT_EQ(SendMessage(list, LVM_GETSTRINGWIDTH, 0, reinterpret_cast<LPARAM>("XXXX")), 48);  // 4 x 0.6 x 20
    EXPECT_EQ(plat::ui::textExtent(list, "XX").cy, 20);
    EXPECT_EQ(plat::ui::textMetrics(list).ascent, 16);
    // Dialogs made now get their font from the drawing layer, once per face and size.
    Dialog other(spy::open("controltests", 2000));
    auto font = reinterpret_cast<HFONT>(SendMessage(other.control(1641), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(reinterpret_cast<FakeFont*>(font)->lf.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(reinterpret_cast<FakeFont*>(font)->lf.lfHeight, -11);
    Dialog third(spy::open("controltests", 2000));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(third.control(1), WM_GETFONT, 0, 0)), font);
    plat::ui::setFontServices(drawing);
}

}  // namespace
