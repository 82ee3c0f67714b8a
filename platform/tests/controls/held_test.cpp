// A window a long run holds (its top-level window disabled, pumped by
// pumpWhileBusy) takes nothing a person does, whatever the control: clicks,
// double and right clicks, the wheel, keys, typing, and the gestures made
// through a control's own list or picker (a day picked in a calendar, a
// combo box's pick, a tree's button, a label edit). Given back, the same
// gestures act.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/keyboardinput.h"
#include "platform/ui.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
namespace input = plat::ui::input;

namespace {

SYSTEMTIME day(WORD year, WORD month, WORD d) {
    SYSTEMTIME st{};
    st.wYear = year;
    st.wMonth = month;
    st.wDay = d;
    return st;
}

std::string dateOf(HWND control, UINT get) {
    SYSTEMTIME st{};
    SendMessage(control, get, 0, reinterpret_cast<LPARAM>(&st));
    return std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" + std::to_string(st.wDay) + " " +
           std::to_string(st.wHour) + ":" + std::to_string(st.wMinute);
}

// What a person sees of each control of the page: texts, checks, choices,
// dates, positions, what is open.
std::string seen(HWND page) {
    std::string out;
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[64] = {}, text[256] = {};
        GetClassName(c, cls, sizeof cls);
        GetWindowText(c, text, sizeof text);
        const std::string kind = cls;
        out += std::to_string(GetDlgCtrlID(c)) + " \"" + text + "\"";
        if (kind == "Button") out += " check " + std::to_string(SendMessage(c, BM_GETCHECK, 0, 0));
        if (kind == "ListBox") out += " sel " + std::to_string(SendMessage(c, LB_GETCURSEL, 0, 0));
        if (kind == "ComboBox")
            out += " sel " + std::to_string(SendMessage(c, CB_GETCURSEL, 0, 0)) + " open " +
                   std::to_string(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
        if (kind == WC_LISTVIEW)
            out += " sel " + std::to_string(SendMessage(c, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) +
                   " editing " + std::to_string(SendMessage(c, LVM_GETEDITCONTROL, 0, 0) != 0);
        if (kind == WC_TREEVIEW) {
            const auto root = reinterpret_cast<HTREEITEM>(SendMessage(c, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            out += " caret " + std::to_string(SendMessage(c, TVM_GETNEXTITEM, TVGN_CARET, 0) != 0) + " expanded " +
                   std::to_string(SendMessage(c, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED));
        }
        if (kind == WC_TABCONTROL) out += " tab " + std::to_string(SendMessage(c, TCM_GETCURSEL, 0, 0));
        if (kind == MONTHCAL_CLASS) out += " day " + dateOf(c, MCM_GETCURSEL);
        if (kind == DATETIMEPICK_CLASS) out += " value " + dateOf(c, DTM_GETSYSTEMTIME);
        if (kind == "ScrollBar") out += " pos " + std::to_string(SendMessage(c, SBM_GETPOS, 0, 0));
        if (kind == UPDOWN_CLASS) out += " pos " + std::to_string(SendMessage(c, UDM_GETPOS32, 0, 0));
        out += "\n";
    }
    return out;
}

// One kind of control of the page and what a person does to it beyond the
// gestures every control gets.
struct Held {
    const char* kind;
    int id;
    std::function<void(HWND)> own;
};

const Held kControls[] = {
    {"push button", 1, nullptr},
    {"check box", 1010, nullptr},
    {"radio button", 1012, nullptr},
    {"edit", 1013, [](HWND c) { input::selectAll(c); }},
    {"list box", 1014, nullptr},
    {"drop-down list", 1015, [](HWND c) { input::pickComboItem(c, 2); }},
    {"drop-down combo box", 1016,
     [](HWND c) {
         input::pickComboItem(c, 2);
         input::selectAll(c);
     }},
    {"list view", 1017, [](HWND c) { input::beginLabelEdit(c, 1); }},
    {"tree view", 1018,
     [](HWND c) {
         input::toggleExpand(c, reinterpret_cast<HTREEITEM>(SendMessage(c, TVM_GETNEXTITEM, TVGN_ROOT, 0)));
     }},
    {"tab control", 1019, nullptr},
    {"month calendar", 1020, [](HWND c) { input::pickDate(c, day(2027, 2, 4)); }},
    {"date picker", 1021, [](HWND c) { input::pickDate(c, day(2027, 2, 4)); }},
    {"time picker", 1022, [](HWND c) { input::pickTime(c, 7, 30, 0); }},
    {"scroll bar", 1023, nullptr},
    {"up-down arrows", 1024, nullptr},
};

class HeldWindow : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        top = spy::open("controltests", 2010);
        page = spy::open("controltests", 2011, top);
        fill();
        // Scrolling is told to the page as WM_VSCROLL and WM_HSCROLL.
        spy::handler() = [](HWND, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
            if (msg == WM_VSCROLL || msg == WM_HSCROLL) spy::log().push_back("scroll " + std::to_string(LOWORD(wp)));
            return msg == WM_COMMAND ? TRUE : FALSE;
        };
        spy::log().clear();
    }
    HWND item(int id) const { return GetDlgItem(page, id); }
    void fill() {
        for (const char* s : {"North", "South", "West"}) {
            SendMessage(item(1014), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendMessage(item(1015), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendMessage(item(1016), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendMessage(item(1014), LB_SETCURSEL, 0, 0);
        SendMessage(item(1015), CB_SETCURSEL, 0, 0);
        SetWindowText(item(1013), "Baker");
        LVCOLUMN col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 100;
        col.pszText = const_cast<char*>("Holder");
        SendMessage(item(1017), LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&col));
        for (int i = 0; i < 3; ++i) {
            LVITEM row{};
            row.mask = LVIF_TEXT;
            row.iItem = i;
            row.pszText = const_cast<char*>(i == 0 ? "Avery" : i == 1 ? "Baker" : "Cole");
            SendMessage(item(1017), LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&row));
        }
        TVINSERTSTRUCT tv{};
        tv.hParent = TVI_ROOT;
        tv.hInsertAfter = TVI_LAST;
        tv.item.mask = TVIF_TEXT;
        tv.item.pszText = const_cast<char*>("North");
        tv.hParent =
            reinterpret_cast<HTREEITEM>(SendMessage(item(1018), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tv)));
        tv.item.pszText = const_cast<char*>("Gate 7");
        SendMessage(item(1018), TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tv));
        for (const char* s : {"Orders", "Meters"}) {
            TCITEM tab{};
            tab.mask = TCIF_TEXT;
            tab.pszText = const_cast<char*>(s);
            SendMessage(item(1019), TCM_INSERTITEM, 9, reinterpret_cast<LPARAM>(&tab));
        }
        SYSTEMTIME start = day(2026, 12, 17);
        SendMessage(item(1020), MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
        SendMessage(item(1021), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
        SendMessage(item(1022), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&start));
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 10, 50, 0};
        SendMessage(item(1023), SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
        SendMessage(item(1024), UDM_SETRANGE32, 0, 100);
        SendMessage(item(1024), UDM_SETPOS32, 0, 50);
    }
    // Every gesture of a person on the control: the focus is there (the
    // program put it there before the run), then clicks, the wheel, keys,
    // typing and the control's own gestures.
    void prepare(const Held& h) {
        const HWND c = item(h.id);
        SetFocus(c);
        if (h.id == 1015 || h.id == 1016) SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);  // its list open
        spy::log().clear();
    }
    void gestures(const Held& h) {
        const HWND c = item(h.id);
        RECT r{};
        GetClientRect(c, &r);
        const POINT middle{r.right / 2, r.bottom / 2};
        const POINT low{r.right / 2, r.bottom - 3};
        input::click(c, middle);
        input::click(c, low);
        input::doubleClick(c, middle);
        input::click(c, middle, input::Button::Right);
        input::wheel(c, middle, -WHEEL_DELTA);
        for (UINT vk : {VK_DOWN, VK_RIGHT, VK_NEXT, VK_SPACE, VK_RETURN, VK_F2}) input::keyToFocus(c, vk);
        input::keyToFocus(c, VK_DOWN, MK_ALT);
        input::typeToFocus(c, "7a");
        if (h.own) h.own(c);
    }
    HWND top = nullptr, page = nullptr;
};

// Held, every gesture on every kind of control is dropped, whether the
// run's pump has a Running window of its own or not yet: no notice reaches
// the page, and every field, choice and date is as it was.
TEST_F(HeldWindow, NothingAPersonDoesReachesAnyControl) {
    const HWND running = spy::open("controltests", 2010);
    SetWindowText(running, "Running");
    for (HWND runs : {HWND{}, running}) {
        for (const Held& h : kControls) {
            SCOPED_TRACE(std::string(h.kind) + (runs ? ", Running up" : ", before Running"));
            prepare(h);
            EnableWindow(top, FALSE);
            const std::string before = seen(page);
            gestures(h);
            for (int i = 0; i < 3; ++i) plat::ui::pumpWhileBusy(runs);
            EXPECT_EQ(spy::log(), std::vector<std::string>{});
            EXPECT_EQ(seen(page), before);
            EnableWindow(top, TRUE);
            desk.pump();
            EXPECT_EQ(spy::log(), std::vector<std::string>{}) << "input held during the run came after it";
            SendMessage(item(h.id), CB_SHOWDROPDOWN, FALSE, 0);
        }
    }
}

// Given back, the same gestures reach each control (the table above holds
// gestures that act), and a day picked in the calendar or a picker is taken.
TEST_F(HeldWindow, GivenBackTheSameGesturesAct) {
    for (const Held& h : kControls) {
        SCOPED_TRACE(h.kind);
        prepare(h);
        gestures(h);
        desk.pump();
        EXPECT_NE(spy::log(), std::vector<std::string>{}) << "no gesture reached the " << h.kind;
        if (h.id == 1020 || h.id == 1021) {
            EXPECT_EQ(dateOf(item(h.id), h.id == 1020 ? MCM_GETCURSEL : DTM_GETSYSTEMTIME).substr(0, 8), "2027-2-4");
        }
        // Whatever a gesture opened is closed for the next control.
        SendMessage(item(1015), CB_SHOWDROPDOWN, FALSE, 0);
        SendMessage(item(1016), CB_SHOWDROPDOWN, FALSE, 0);
        SendMessage(item(1017), LVM_CANCELEDITLABEL, 0, 0);
    }
}

}  // namespace
