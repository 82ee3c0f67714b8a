// The keyboard after a box or a picker closes, as a clerk without a mouse
// goes on: the focus and the front go back to the window that was in use
// (a modeless dialog stays in front of the main window), the control there
// shows its focus mark, and Alt with a letter opens its menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>

#include "desktoptest/windowsystem.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

// Each message box that opens is answered with this key, as a clerk on the
// keyboard answers it.
class BoxesTakeKey {
public:
    explicit BoxesTakeKey(Qt::Key key) {
        QObject::connect(&timer_, &QTimer::timeout, [this, key] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++answered_;
                QTest::keyClick(box, key);
            }
        });
        timer_.start(5);
    }
    int answered() const { return answered_; }

private:
    QTimer timer_;
    int answered_ = 0;
};

HWND shownDialog(const char* caption) {
    HWND w = FindWindow(nullptr, caption);
    return w && IsWindowVisible(w) ? w : nullptr;
}

// The dialog is the window in use: the model's focus is in it, Qt's active
// window and focus are its, and it lies in front of the main window.
void expectInUse(HostOnScreen& host, HWND dialog) {
    const HWND focus = GetFocus();
    ASSERT_TRUE(focus && IsChild(dialog, focus)) << "the focus is on " << GetDlgCtrlID(focus);
    QWidget* shown = host.screen.widget(dialog);
    (void)desktoptest::waitUntilActive(shown);  // an X server activates in its own time
    EXPECT_EQ(QApplication::activeWindow(), shown)
        << "another window is active on the screen: " << desktoptest::whereTheKeyboardIs();
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused && shown->isAncestorOf(focused)) << "the screen shows the focus elsewhere";
    const QRect both = shown->frameGeometry().intersected(host.screen.widget(host.window)->frameGeometry());
    ASSERT_FALSE(both.isEmpty());
    QWidget* front = desktoptest::shownAt(both.center());
    EXPECT_EQ(front ? front->window() : nullptr, shown) << "the main window lies over the dialog";
}

QImage shownNow(QWidget* w) { return w->grab().toImage(); }

// Contracts > User Assessments/Billing > Create Assessments: its dialog.
HWND openCreateAssessments(HostOnScreen& host) {
    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Assessments/Billing");
    host.screen.click(host.control(1));  // Create Assessments
    return shownDialog("Create Assessments");
}

// Alt with the letter of Books and of File opens that menu; nothing is typed
// into the field with the focus.
void expectAltOpensMenus(HostOnScreen& host) {
    const HWND focus = GetFocus();
    const std::string before = focus ? hosttest::windowText(focus) : "";
    for (const auto& [letter, title] : {std::pair{Qt::Key_B, "Books"}, std::pair{Qt::Key_F, "File"}}) {
        host.screen.key(letter, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "Alt+" << title[0] << " opened no menu";
        EXPECT_EQ(menu->title().remove(u'&'), title);
        menu->close();
        host.screen.settle();
    }
    EXPECT_EQ(focus ? hosttest::windowText(focus) : "", before) << "a letter was typed into the field";
}

}  // namespace

// Create Assessments by keys: the run, its box closed with Enter, then Tab
// stays in the dialog, which stays in front; Escape closes it and Create
// Billing takes a press again.
TEST(AfterABoxOnScreen, TheCreateAssessmentsDialogKeepsTheKeyboardAndTheFront) {
    HostOnScreen host;
    hosttest::addAnAssessment();
    const HWND assess = openCreateAssessments(host);
    ASSERT_NE(assess, nullptr);
    {
        BoxesTakeKey enter(Qt::Key_Return);
        host.screen.key(Qt::Key_3);
        host.screen.key(Qt::Key_0);
        host.screen.key(Qt::Key_Return);
    }
    ASSERT_TRUE(IsWindow(assess)) << "the keys closed the dialog";
    const QStringList said = host.screen.items(GetDlgItem(assess, 1115));
    ASSERT_FALSE(said.isEmpty()) << "the keys ran nothing";
    EXPECT_EQ(said.last(), "Assessments Creation Completed.");
    expectInUse(host, assess);
    host.screen.key(Qt::Key_Tab);
    expectInUse(host, assess);
    host.screen.key(Qt::Key_Escape);
    EXPECT_EQ(shownDialog("Create Assessments"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(host.control(1060))) << "Create Billing is left disabled";
}

// Create Billing's date picker closed each way a clerk closes it: the focus
// is back on "..." of the dialog, with its mark, and the dialog in front.
TEST(AfterABoxOnScreen, CreateBillingsDialogTakesTheKeyboardBackFromItsDatePicker) {
    HostOnScreen host;
    hosttest::addAnAssessment();
    const HWND assess = openCreateAssessments(host);
    {
        BoxesTakeKey enter(Qt::Key_Return);
        host.screen.click(GetDlgItem(assess, IDOK));
    }
    host.screen.click(GetDlgItem(assess, IDCANCEL));  // Done
    host.screen.click(host.control(1060));            // Create Billing
    const HWND billing = shownDialog("Create Billing");
    ASSERT_NE(billing, nullptr);
    const HWND pick = GetDlgItem(billing, 1081);  // "..."
    const char* closings[] = {"OK clicked", "Enter", "Escape", "OK clicked again"};
    for (const char* closing : closings) {
        SCOPED_TRACE(closing);
        host.screen.click(pick);
        const HWND picker = GetActiveWindow();
        ASSERT_TRUE(picker && picker != billing && picker != host.window && IsWindowVisible(picker));
        if (std::string(closing) == "Enter")
            host.screen.key(Qt::Key_Return);
        else if (std::string(closing) == "Escape")
            host.screen.key(Qt::Key_Escape);
        else
            host.screen.click(GetDlgItem(picker, IDOK));
        ASSERT_FALSE(IsWindow(picker) && IsWindowVisible(picker));
        EXPECT_EQ(GetFocus(), pick);
        expectInUse(host, billing);
        const QImage marked = shownNow(host.screen.widget(pick));
        host.screen.key(Qt::Key_Tab);
        EXPECT_NE(shownNow(host.screen.widget(pick)), marked) << "\"...\" shows no focus mark";
        host.screen.key(Qt::Key_Tab, Qt::ShiftModifier);
    }
    host.screen.key(Qt::Key_Escape);
}

// A lease of Holt's holding to Lamb that ended before today and still holds
// its water: it waits for its deactivation, and the Leases page says so.
void addAnEndedLease() {
    hosttest::addLeaseHolders(quillardtest::District::Lease{
        .shares = 2, .units = 1, .allocation = 0.5, .start = "2025-12-01 00:00:00", .end = "2026-01-05 23:59:59"});
}

// After a box closed with Enter or Escape (or a dialog closed with Escape),
// Alt with a menu's letter opens that menu; nothing is typed into the field
// with the focus.
TEST(AfterABoxOnScreen, AltWithALetterOpensItsMenu) {
    struct Box {
        const char* name;
        std::function<void()> data;  // added once the program first started, kept for the rows after
        std::function<void(HostOnScreen&)> open;
        bool dialog = false;  // closed by the key pressed after it opened
    };
    const auto onContracts = [](HostOnScreen& host) {
        host.chooseMenu("Books", "Contracts");
        host.clickTab("Assessment Entity(s)");
    };
    const Box boxes[] = {
        {"the out-of-sync box of Company Assessments",
         [] {
             hosttest::addAnAssessment();
             execute("update WaterTax set updt_dt = '2026-01-03 08:00:00'");  // changed after the assessments
         },
         [&](HostOnScreen& host) {
             onContracts(host);
             host.clickTab("Company Assessments");
         }},
        {"Create Billing with nothing assessed", nullptr,
         [&](HostOnScreen& host) {
             onContracts(host);
             host.clickTab("User Assessments/Billing");
             host.screen.click(host.control(1060));
         }},
        {"the Create Billing dialog", nullptr,
         [&](HostOnScreen& host) {
             onContracts(host);
             host.clickTab("User Billing");
             host.screen.click(host.control(1100));  // Generate UoM Order Billing
             ASSERT_NE(shownDialog("Create Billing"), nullptr);
         },
         true},
        {"the lease box as the Leases page opens", addAnEndedLease,
         [](HostOnScreen& host) { host.chooseMenu("Books", "Contracts"); }},
    };
    for (const Box& box : boxes) {
        bool added = false;
        for (Qt::Key closing : box.dialog ? std::vector{Qt::Key_Escape} : std::vector{Qt::Key_Return, Qt::Key_Escape}) {
            SCOPED_TRACE(std::string(box.name) + (closing == Qt::Key_Return ? ", Enter" : ", Escape"));
            HostOnScreen host;
            if (box.data && !added) box.data();
            added = true;
            if (box.dialog) {
                box.open(host);
                host.screen.key(closing);
                ASSERT_EQ(shownDialog("Create Billing"), nullptr);
            } else {
                BoxesTakeKey answer(closing);
                box.open(host);
                ASSERT_GT(answer.answered(), 0) << "no box came";
            }
            expectAltOpensMenus(host);
        }
    }
}

// In the moment after a box closes the window system may not yet have made
// the window active again (a "printed to" box, half a second): Alt with a
// menu's letter given then still opens that menu.
TEST(AfterABoxOnScreen, AltWithALetterOpensItsMenuBeforeTheWindowIsActiveAgain) {
    HostOnScreen host;
    {
        BoxesTakeKey enter(Qt::Key_Return);
        host.chooseMenu("Books", "Contracts");
        host.clickTab("User Assessments/Billing");
        host.screen.click(host.control(1060));  // Create Billing with nothing assessed: a box
        ASSERT_GT(enter.answered(), 0) << "no box came";
    }
    QWidget* focused = host.screen.widget(GetFocus());
    ASSERT_NE(focused, nullptr);
    QApplication::setActiveWindow(nullptr);  // the window system has not given the activation back yet
    QTest::keyClick(focused, Qt::Key_B, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "Alt+B opened no menu";
    EXPECT_EQ(menu->title().remove(u'&'), "Books");
    menu->close();
    host.screen.settle();
}
