// Where the focus goes on the desktop as a clerk works a page: after each
// pick the control the page moves it to holds it, in the program and on the
// screen, and whatever control holds it shows a mark a person can see.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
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

}  // namespace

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
