// The keyboard's edges on the desktop, as a clerk without a mouse meets
// them: which button Enter presses and where the focus is are told apart at a
// glance, a field the program makes read-only looks it, keys typed ahead
// while the program is busy land in the order typed, and Alt+Down opens a
// list on its chosen entry.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <string>

#include "desktoptest/screen.h"
#include "platform/keyboardinput.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using desktoptest::Screen;

namespace {

struct StateDialog : ::testing::Test {
    Screen screen;
    HWND dlg = nullptr;
    void SetUp() override {
        spy::reset();
        dlg = spy::open("desktoptests", 1004);
        ASSERT_NE(dlg, nullptr);
        for (const char* s : {"Utah", "Wyoming", "Idaho"})
            SendDlgItemMessage(dlg, 1010, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        screen.settle();
    }
    void TearDown() override { DestroyWindow(dlg); }
    HWND item(int id) const { return GetDlgItem(dlg, id); }
    std::string modelText(int id) const {
        char buf[64] = {};
        GetDlgItemText(dlg, id, buf, sizeof buf);
        return buf;
    }
    QPushButton* button(int id) { return screen.widgetAs<QPushButton>(item(id)); }
    QImage picture(int id) { return screen.widget(item(id))->grab().toImage(); }
};

}  // namespace

// As in Windows, the push button Enter presses wears the default frame: the
// focused one while the focus is on a push button, else the dialog's
// default. The focus mark is drawn apart from that frame, so a button with
// the focus never looks like one without it.
TEST_F(StateDialog, TheDefaultFrameGoesWithTheFocusAndTheFocusMarkIsUnlikeIt) {
    screen.click(item(1060));
    EXPECT_TRUE(button(IDOK)->isDefault());
    EXPECT_FALSE(button(1081)->isDefault());
    const QImage defaultUnfocused = picture(IDOK);

    screen.key(Qt::Key_Tab);  // to the second field, then on to "..." past the others
    for (int i = 0; i < 3 && GetFocus() != item(1081); ++i) screen.key(Qt::Key_Tab);
    ASSERT_EQ(GetFocus(), item(1081));
    EXPECT_TRUE(button(1081)->isDefault()) << "Enter presses \"...\": it wears the frame";
    EXPECT_FALSE(button(IDOK)->isDefault()) << "two buttons look as if Enter pressed them";

    screen.key(Qt::Key_Tab);  // to OK
    ASSERT_EQ(GetFocus(), item(IDOK));
    EXPECT_TRUE(button(IDOK)->isDefault());
    EXPECT_FALSE(button(1081)->isDefault());
    EXPECT_NE(picture(IDOK), defaultUnfocused) << "the focus mark looks like the default frame";

    screen.key(Qt::Key_Tab, Qt::ShiftModifier);  // back to "...", then Enter presses it
    spy::log().clear();
    screen.key(Qt::Key_Return);
    EXPECT_EQ(spy::only("command 1081"), std::vector<std::string>{spy::command(1081, BN_CLICKED)});
    EXPECT_EQ(spy::only("command 1/"), std::vector<std::string>{}) << "OK was pressed";
}

// A field the program makes read-only is drawn as one (the dialog's colour
// behind its text, not a field's white) and takes no typing.
TEST_F(StateDialog, AFieldMadeReadOnlyIsDrawnAsOne) {
    SetDlgItemText(dlg, 1061, "0.5");
    screen.settle();
    const QImage writable = picture(1061);
    SendDlgItemMessage(dlg, 1061, EM_SETREADONLY, TRUE, 0);
    screen.settle();
    auto* field = screen.widgetAs<QLineEdit>(item(1061));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isReadOnly());
    const QImage readOnly = picture(1061);
    EXPECT_NE(readOnly, writable);
    const QPoint inside(readOnly.width() - 6, readOnly.height() / 2);  // right of the text
    EXPECT_NE(readOnly.pixelColor(inside), writable.pixelColor(inside)) << "drawn white as a field";
    EXPECT_EQ(readOnly.pixelColor(inside), screen.widget(dlg)->palette().color(QPalette::Window));
    screen.type(item(1061), "7");
    EXPECT_EQ(modelText(1061), "0.5");
    SendDlgItemMessage(dlg, 1061, EM_SETREADONLY, FALSE, 0);
    screen.settle();
    EXPECT_EQ(picture(1061).pixelColor(inside), writable.pixelColor(inside)) << "writable again";
}

// Keys typed while the program is busy (a pause after a store) wait in the
// window system's queue and come at once: "Wyoming", Tab, "WY" fill the two
// fields in the order typed, each character going where the focus is when
// the program takes it.
TEST_F(StateDialog, KeysTypedAheadLandInTheOrderTyped) {
    screen.click(item(1060));
    QWidget* first = QApplication::focusWidget();
    ASSERT_EQ(first, screen.widgetAs<QLineEdit>(item(1060)));
    const auto post = [&](int key, const QString& text) {
        QCoreApplication::postEvent(first, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        QCoreApplication::postEvent(first, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    };
    for (QChar c : QString("Wyoming")) post(Qt::Key_A + (c.toUpper().unicode() - 'A'), c);
    post(Qt::Key_Tab, QString());
    for (QChar c : QString("WY")) post(Qt::Key_A + (c.unicode() - 'A'), c);
    screen.settle();
    EXPECT_EQ(modelText(1060), "Wyoming");
    EXPECT_EQ(modelText(1061), "WY");
    EXPECT_EQ(GetFocus(), item(1061));
}

// Keys given while one window was in front never reach another that came
// to the front before the program took them: they are dropped.
TEST_F(StateDialog, KeysTypedAheadNeverReachAWindowThatCameInFrontMeanwhile) {
    screen.click(item(1060));
    plat::ui::input::typeToFocus(item(1060), "Wy");
    HWND other = spy::open("desktoptests", 1003);
    ASSERT_NE(other, nullptr);
    SetFocus(GetDlgItem(other, 1060));
    plat::ui::input::keyToFocus(item(1060), VK_TAB);
    screen.settle();
    EXPECT_EQ(modelText(1060), "");
    char typed[16] = {};
    GetDlgItemText(other, 1060, typed, sizeof typed);
    EXPECT_STREQ(typed, "");
    EXPECT_EQ(GetFocus(), GetDlgItem(other, 1060)) << "the Tab moved it";
    DestroyWindow(other);
}

// Alt+Down opens the list on the entry chosen, highlighted; Down goes on to
// the next one. With none chosen, Down goes to the first.
TEST_F(StateDialog, AltDownOpensTheListOnTheChosenEntry) {
    HWND box = item(1010);
    auto* combo = screen.widgetAs<QComboBox>(box);
    ASSERT_NE(combo, nullptr);
    const struct {
        int chosen;
        int afterDown;
    } cases[] = {{1, 2}, {0, 1}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(c.chosen), 0);
        SetFocus(box);
        screen.settle();
        screen.key(Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(combo->view()->isVisible());
        const QModelIndex shown = combo->view()->currentIndex();
        if (c.chosen >= 0) {
            EXPECT_EQ(shown.row(), c.chosen);
            EXPECT_TRUE(combo->view()->selectionModel()->isSelected(shown)) << "the chosen entry is not highlighted";
        } else {
            EXPECT_TRUE(combo->view()->selectionModel()->selectedIndexes().isEmpty());
        }
        screen.key(Qt::Key_Down);
        screen.key(Qt::Key_Return);
        EXPECT_FALSE(combo->view()->isVisible());
        EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), c.afterDown);
    }
}
