// The desktop view for tests, on Qt's offscreen platform: windows shown as
// real widgets, driven with real Qt mouse and key events (QTest), read back
// from what the widgets show, and grabbed as PNG files.
//
//   desktoptest::Screen screen;                 // the headless test desktop + the Qt view
//   HWND dlg = CreateDialogParam(...);
//   screen.type(GetDlgItem(dlg, 1060), "Moab");  // a click into the field, then key presses
//   screen.click(GetDlgItem(dlg, 1024));         // press and release of the left button
//   EXPECT_EQ(screen.text(GetDlgItem(dlg, 1060)), "Moab");
//   screen.grab(dlg, "cities.png");
#pragma once
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "testsupport/desktop.h"

class QWidget;

namespace desktoptest {

// A Qt message box as it was shown.
struct ShownBox {
    QString title;
    QString text;
    QStringList buttons;
};

class Screen {
public:
    Screen();
    ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    testsupport::TestDesktop& desk() { return desk_; }
    plat::desktop::Desktop& desktop() { return *desktop_; }

    // Runs the model's queue and Qt's events until both are idle.
    void settle();
    // The widget of a window (the test fails when it has none).
    QWidget* widget(HWND hwnd);
    // The widget of a window as the widget class it should be (null otherwise).
    template <class W>
    W* widgetAs(HWND hwnd) {
        return dynamic_cast<W*>(widget(hwnd));
    }

    // Real mouse and keyboard events, each followed by settle().
    void click(HWND hwnd, bool right = false);  // the middle of the window's widget
    void clickAt(QWidget* widget, QPoint at, bool right = false);
    void doubleClickAt(QWidget* widget, QPoint at);
    // A click into the control, then each character as a key press.
    void type(HWND control, const QString& text);
    void key(HWND hwnd, int qtKey);  // to the widget that has Qt's focus in the window's Qt window

    // What the widgets show.
    QString text(HWND hwnd);  // edit, label, button, combo box, window title
    QStringList items(HWND hwnd);  // list box, combo box, tabs, a list view's first column
    std::vector<QStringList> rows(HWND hwnd);  // a list view's rows with their sub-items
    QStringList columns(HWND hwnd);  // a list view's titles
    bool checked(HWND hwnd);
    bool shown(HWND hwnd);  // visible on the screen

    // Runs `action`, during which a Qt message box must open: its button with
    // this text (without "&") is clicked with a real mouse click.
    ShownBox answerBox(const QString& button, const std::function<void()>& action);

    // A PNG of the window's widget in the test's temporary folder; its path.
    std::string grab(HWND hwnd, const std::string& fileName);

private:
    testsupport::TestDesktop desk_;
    std::unique_ptr<plat::desktop::Desktop> desktop_;
};

}  // namespace desktoptest
