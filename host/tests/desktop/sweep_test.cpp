// Every book of the Books menu and every page of each, opened as a clerk
// opens them: each button and field on view and enabled takes a click at
// its centre, in Qt (the widget there is its own) and in the model (it is
// the window under that point).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/commoncontrols.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

std::string classOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// Buttons (push, check, radio) and the fields a clerk types into or picks from.
bool takesClicks(HWND hwnd) {
    std::string cls = classOf(hwnd);
    auto is = [&](std::string_view name) { return plat::equalsNoCase(cls, name); };
    if (is("Button")) return (GetWindowLong(hwnd, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
    return is("Edit") || is("ComboBox") || is("ListBox") || is(WC_LISTVIEW) || is(WC_TREEVIEW) ||
           is(DATETIMEPICK_CLASS) || is(MONTHCAL_CLASS) || cls.rfind("RichEdit", 0) == 0;
}

void collect(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A disabled window (a page waiting for its parties) takes no click, nor do its controls.
        if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
        if (takesClicks(c)) out.push_back(c);
        collect(c, out);
    }
}

std::string describe(HWND hwnd) {
    char text[64] = {};
    GetWindowText(hwnd, text, sizeof text);
    return classOf(hwnd) + " " + std::to_string(GetDlgCtrlID(hwnd)) + " \"" + text + "\"";
}

// Each book in turn, each of its pages in turn, in the mode given.
void sweep(HostOnScreen& host) {
    int checked = 0;
    for (const host::BookEntry& entry : host::libraryBooks()) {
        QString book = hosttest::detail::plain(QString::fromStdString(entry.caption));
        SCOPED_TRACE("book " + book.toStdString());
        host.chooseMenu("Books", book);
        ASSERT_NE(host.bookOnView(), nullptr);
        for (const QString& page : host.tabs()) {
            SCOPED_TRACE("page " + page.toStdString());
            if (page == "User Assessments/Billing")  // no company assessments yet: the page warns
                host.screen.answerBox("OK", [&] { host.clickTab(page); });
            else
                host.clickTab(page);
            std::vector<HWND> controls;
            collect(*host.frame, controls);
            for (HWND c : controls) {
                EXPECT_EQ(host.screen.missedBy(c), "") << describe(c);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace

TEST(SweepOnScreen, EveryButtonAndFieldOnViewTakesAClickAtItsCentre) {
    HostOnScreen host;
    sweep(host);
}

TEST(SweepOnScreen, InReadOnlyModeEveryButtonAndFieldOnViewTakesAClickAtItsCentre) {
    HostOnScreen host(host::libraryBooks(), {"-RO1"});
    sweep(host);
}
