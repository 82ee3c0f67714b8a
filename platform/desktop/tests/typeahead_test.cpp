// Keys typed while a run holds the window: with nothing left to cancel (the
// pause after a store, plat::ui::KeysWait) they wait for the run's end and
// then go, in the order typed, to the field with the focus then, behind
// those typed before the run and ahead of those typed after it; during a run
// that offers Cancel they act on nothing; a window that came in front
// meanwhile, or a box, drops them. A click during the run acts on nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "desktoptest/screen.h"
#include "platform/keyboardinput.h"
#include "platform/ui.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using desktoptest::Screen;

namespace {

struct TypedDuringARun : ::testing::Test {
    Screen screen;
    HWND dlg = nullptr;
    void SetUp() override {
        spy::reset();
        dlg = spy::open("desktoptests", 1004);
        ASSERT_NE(dlg, nullptr);
        screen.settle();
    }
    void TearDown() override { DestroyWindow(dlg); }
    HWND item(int id) const { return GetDlgItem(dlg, id); }
    static std::string text(HWND hwnd) {
        char buf[64] = {};
        GetWindowText(hwnd, buf, sizeof buf);
        return buf;
    }
    // Keys as the hand gives them while the program is busy: to the widget
    // with Qt's focus, not waited on ("\t" a Tab).
    static void handTypes(const QString& keys) {
        for (QChar c : keys) {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            ASSERT_NE(target, nullptr);
            if (c == u'\t')
                QTest::keyClick(target, Qt::Key_Tab);
            else
                QTest::keyClick(target, c.toLatin1());
        }
    }
};

}  // namespace

// "Ida" typed before the run (still in the program's queue as it starts),
// "ho" and a Tab during it, "ID" after its end before the program waits
// again; meanwhile the page empties its fields and puts the focus on the
// first (the refill after a store) and OK is clicked.
TEST_F(TypedDuringARun, KeysWaitForACommittedRunsEndAndLandInOrder) {
    const struct Case {
        const char* name;
        bool keysWait;      // nothing left to cancel
        bool otherInFront;  // another window takes the focus before the end
        bool box;           // a box comes after the run
        std::string first, second, other;
    } cases[] = {
        {"kept", true, false, false, "Idaho", "ID", ""},
        {"a run with Cancel", false, false, false, "ID", "", ""},
        {"another window in front", true, true, false, "", "", "ID"},
        {"a box after the run", true, false, true, "ID", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDlgItemText(dlg, 1060, "Nevada");
        SetDlgItemText(dlg, 1061, "NV");
        SetFocus(item(1061));
        screen.settle();
        spy::log().clear();
        if (!c.box) plat::ui::input::typeToFocus(item(1061), "Ida");
        HWND other = nullptr;
        {
            EnableWindow(dlg, FALSE);
            plat::ui::KeysWait wait(c.keysWait);
            plat::ui::pumpWhileBusy(nullptr);
            handTypes(c.box ? "Idaho\t" : "ho\t");
            QTest::mouseClick(screen.widget(item(IDOK)), Qt::LeftButton);
            for (int i = 0; i < 3; ++i) plat::ui::pumpWhileBusy(nullptr);
            EXPECT_EQ(text(item(1060)), "Nevada") << "a key acted during the run";
            SetDlgItemText(dlg, 1060, "");
            SetDlgItemText(dlg, 1061, "");
            SetFocus(item(1060));
            if (c.otherInFront) {
                other = spy::open("desktoptests", 1003);
                SetFocus(GetDlgItem(other, 1060));
            }
            plat::ui::pumpWhileBusy(nullptr);
            EnableWindow(dlg, TRUE);
        }
        if (c.box) {
            // The page's box, answered with Enter once it shows.
            QTimer::singleShot(0, [] {
                if (QWidget* box = QApplication::activeModalWidget()) QTest::keyClick(box, Qt::Key_Return);
            });
            EXPECT_EQ(MessageBox(dlg, "Stored.", "State", MB_OK), IDOK);
            screen.settle();  // the box gone, the window in front again
        }
        // A hand types into the window it sees in front: under a window
        // manager the other window is made active only once it has done so.
        if (other) screen.settle();
        handTypes("ID");
        screen.settle();
        EXPECT_EQ(text(item(1060)), c.first);
        EXPECT_EQ(text(item(1061)), c.second);
        if (other) {
            EXPECT_EQ(text(GetDlgItem(other, 1060)), c.other);
            DestroyWindow(other);
        }
        EXPECT_EQ(spy::only("command 1/"), std::vector<std::string>{}) << "the click pressed OK";
    }
}
