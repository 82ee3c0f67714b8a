// Month calendars, date-time pickers and progress bars.
#include <gtest/gtest.h>

#include "platform/ctime.h"
#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "platform/ui.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using testsupport::Dialog;
using Log = std::vector<std::string>;

namespace {

SYSTEMTIME at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(mo);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(mi);
    st.wSecond = static_cast<WORD>(s);
    return st;
}

std::string show(const SYSTEMTIME& st) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d (%d)", st.wYear, st.wMonth, st.wDay, st.wHour,
                  st.wMinute, st.wSecond, st.wDayOfWeek);
    return buf;
}

class Dates : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        spy::handler() = [this](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            if (msg == WM_COMMAND && LOWORD(wp) == IDOK) notices.push_back("OK pressed");
            if (msg != WM_NOTIFY) return FALSE;
            auto* hdr = reinterpret_cast<NMHDR*>(lp);
            if (hdr->code == MCN_GETDAYSTATE) {
                // As the pages answer: clear the first cDayState entries of a
                // 12-entry array and hand it over.
                auto* ds = reinterpret_cast<NMDAYSTATE*>(lp);
                asked.push_back(ds->cDayState);
                for (int i = 0; i < ds->cDayState && i < 13; ++i) buffer[i] = 0x4;
                ds->prgDayState = buffer;
                return TRUE;
            }
            if (hdr->code == MCN_SELCHANGE || hdr->code == MCN_SELECT)
                notices.push_back((hdr->code == MCN_SELECT ? "select " : "selchange ") +
                                  show(reinterpret_cast<NMSELCHANGE*>(lp)->stSelStart));
            if (hdr->code == DTN_DATETIMECHANGE)
                notices.push_back("changed " + show(reinterpret_cast<NMDATETIMECHANGE*>(lp)->st));
            SetWindowLongPtr(h, DWLP_MSGRESULT, 0);
            return TRUE;
        };
        dialog = Dialog(spy::open("controltests", 2000));
    }
    Dialog dialog;
    Log notices;
    std::vector<int> asked;
    MONTHDAYSTATE buffer[13] = {};  // 12 and a guard
};

TEST_F(Dates, CalendarSetBy0x1002ReadsBackBy0x1001) {
    HWND cal = dialog.control(1032);
    // The end of a period: its day at 23:59:59, kept as given.
    SYSTEMTIME end = at(2026, 3, 15, 23, 59, 59);
    EXPECT_TRUE(SendMessage(cal, 0x1002, 0, reinterpret_cast<LPARAM>(&end)));
    SYSTEMTIME got{};
    EXPECT_TRUE(SendMessage(cal, 0x1001, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(show(got), "2026-03-15 23:59:59 (0)");  // a Sunday
    // The start of a period, and what the framework makes of it.
    SYSTEMTIME start = at(2026, 3, 9);
    SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
    CMonthCalCtrl* wrapper = static_cast<CMonthCalCtrl*>(CWnd::FromHandle(cal));
    CTime time;
    ASSERT_TRUE(wrapper->GetCurSel(time));
    EXPECT_EQ(time, CTime(2026, 3, 9, 0, 0, 0));
    // Impossible days are refused and change nothing.
    SYSTEMTIME bad = at(2026, 2, 29);
    EXPECT_FALSE(SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&bad)));
    SendMessage(cal, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.wDay, 9);
    EXPECT_TRUE(notices.empty());  // setting by message tells nobody
    // Today's mark.
    SYSTEMTIME today{};
    SendMessage(cal, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    EXPECT_EQ(show(today), "2026-01-07 00:00:00 (3)");  // the test clock's Wednesday
    SYSTEMTIME mark = at(2026, 3, 15, 23, 59, 59);
    SendMessage(cal, MCM_SETTODAY, 0, reinterpret_cast<LPARAM>(&mark));
    SendMessage(cal, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&today));
    EXPECT_EQ(today.wDay, 15);
}

TEST_F(Dates, UserPickTellsSelectionChangeThenSelect) {
    SYSTEMTIME start = at(2026, 3, 9, 0, 0, 0);
    SendMessage(dialog.control(1032), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
    dialog.pickDate(1032, 2026, 3, 20);
    EXPECT_EQ(notices, (Log{"selchange 2026-03-20 00:00:00 (5)", "select 2026-03-20 00:00:00 (5)"}));
    EXPECT_EQ(dialog.date(1032).wDay, 20);
    // Outside the range nothing happens.
    SYSTEMTIME limits[2] = {at(2026, 1, 1), at(2026, 6, 30)};
    SendMessage(dialog.control(1032), MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits));
    notices.clear();
    dialog.pickDate(1032, 2026, 7, 1);
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(dialog.date(1032).wMonth, 3);
}

TEST_F(Dates, DayKeysMoveTheSelectionAndEnterTakesTheDay) {
    HWND cal = dialog.control(1032);
    SYSTEMTIME start = at(2026, 1, 31);
    SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
    struct Case {
        UINT vk;
        UINT held;
        const char* now;
    };
    // From Saturday 31 January 2026, each key in turn.
    const Case cases[] = {
        {VK_NEXT, 0, "2026-02-28"},   // a month on, cut to February's last day
        {VK_RIGHT, 0, "2026-03-01"},  // over the month's end
        {VK_LEFT, 0, "2026-02-28"},   //
        {VK_DOWN, 0, "2026-03-07"},   // a week
        {VK_UP, 0, "2026-02-28"},
        {VK_HOME, 0, "2026-02-01"},            // the month's first day
        {VK_END, 0, "2026-02-28"},             // and its last
        {VK_PRIOR, MK_CONTROL, "2025-02-28"},  // a year back with Control
        {VK_UP, 0, "2025-02-21"},
        {VK_PRIOR, 0, "2025-01-21"},
        {VK_LEFT, 0, "2025-01-20"},  //
    };
    for (const Case& c : cases) {
        notices.clear();
        plat::ui::input::key(cal, c.vk, c.held);
        desk.pump();
        char day[32];
        const SYSTEMTIME now = dialog.date(1032);
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
        EXPECT_EQ(std::string(day), c.now) << "key " << c.vk;
        ASSERT_EQ(notices.size(), 1u) << "key " << c.vk;
        EXPECT_EQ(notices[0].substr(0, 20), std::string("selchange ") + c.now);
    }
    // Enter takes the day the keys moved to; the next Enter is the dialog's default button.
    notices.clear();
    dialog.enter();
    EXPECT_EQ(notices, (Log{"select 2025-01-20 00:00:00 (1)"}));
    notices.clear();
    dialog.enter();
    EXPECT_EQ(notices, (Log{"OK pressed"}));
    // A key that would leave the range moves nothing and tells nobody.
    SYSTEMTIME limits[2] = {at(2025, 1, 1), at(2025, 1, 31)};
    SendMessage(cal, MCM_SETRANGE, GDTR_MIN | GDTR_MAX, reinterpret_cast<LPARAM>(limits));
    notices.clear();
    dialog.key(1032, VK_NEXT);
    EXPECT_EQ(dialog.date(1032).wMonth, 1);
    EXPECT_TRUE(notices.empty());
    dialog.enter();
    EXPECT_EQ(notices, (Log{"OK pressed"}));  // nothing moved since the last pick
}

TEST_F(Dates, DayStatesAreAskedForAtMostTwelveMonths) {
    HWND cal = dialog.control(1032);
    desk.pump();                              // the calendar asks when it next runs, as when it paints
    EXPECT_EQ(asked, (std::vector<int>{3}));  // one month shown and the partial ones beside it
    SYSTEMTIME range[2]{};
    EXPECT_EQ(SendMessage(cal, MCM_GETMONTHRANGE, GMR_DAYSTATE, reinterpret_cast<LPARAM>(range)), 3);
    EXPECT_EQ(show(range[0]), "2025-12-01 00:00:00 (1)");
    // A calendar large enough for many months still asks for twelve at most.
    HWND big =
        CreateWindowEx(0x10201, MONTHCAL_CLASS, "", 0x50800001, 0, 0, 0, 0, dialog.hwnd(), nullptr, nullptr, nullptr);
    SetWindowPos(big, nullptr, 0, 0, 2000, 1200, SWP_NOZORDER);
    asked.clear();
    desk.pump();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], 12);
    EXPECT_EQ(buffer[12], 0u);  // the guard past the array is untouched
    // Moving to another month asks again.
    asked.clear();
    SYSTEMTIME later = at(2026, 9, 1);
    SendMessage(cal, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&later));
    desk.pump();
    EXPECT_EQ(asked, (std::vector<int>{3}));
}

TEST_F(Dates, TimePickerKeepsTheDateAndHonoursItsRange) {
    HWND from = dialog.control(1270);
    SYSTEMTIME start = at(2004, 1, 1, 8, 30, 0);
    EXPECT_TRUE(SendMessage(from, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start)));
    EXPECT_EQ(dialog.text(1270), "8:30:00 AM");
    SYSTEMTIME limits[2] = {{}, at(2004, 1, 1, 23, 59, 59)};
    SendMessage(from, DTM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(limits));
    SYSTEMTIME past = at(2004, 1, 2, 0, 0, 0);
    EXPECT_FALSE(SendMessage(from, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&past)));
    EXPECT_TRUE(notices.empty());
    dialog.pickTime(1270, 17, 5, 0);
    EXPECT_EQ(notices, (Log{"changed 2004-01-01 17:05:00 (4)"}));
    SYSTEMTIME got{};
    EXPECT_EQ(SendMessage(from, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_VALID);
    EXPECT_EQ(show(got), "2004-01-01 17:05:00 (4)");
    EXPECT_EQ(dialog.text(1270), "5:05:00 PM");
    // "No date" only for a picker that shows it.
    EXPECT_FALSE(SendMessage(from, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    HWND day = dialog.control(1272);
    EXPECT_TRUE(SendMessage(day, DTM_SETSYSTEMTIME, GDT_NONE, 0));
    EXPECT_EQ(SendMessage(day, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&got)), GDT_NONE);
    SendMessage(day, DTM_SETFORMAT, 0, reinterpret_cast<LPARAM>("dddd',' MMMM dd yyyy"));
    SYSTEMTIME d = at(2026, 1, 7);
    SendMessage(day, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&d));
    EXPECT_EQ(dialog.text(1272), "Wednesday, January 07 2026");
}

TEST_F(Dates, ProgressBar) {
    CProgressCtrl* bar = static_cast<CProgressCtrl*>(CWnd::FromHandle(dialog.control(1300)));
    bar->SetRange(0, 5);
    EXPECT_EQ(bar->SetPos(9), 0);
    EXPECT_EQ(bar->GetPos(), 5);
    bar->SetStep(2);
    bar->SetPos(4);
    bar->StepIt();
    EXPECT_EQ(bar->GetPos(), 1);  // past the end it starts over
    int low = 0, high = 0;
    bar->GetRange(low, high);
    EXPECT_EQ(high, 5);
}

}  // namespace
