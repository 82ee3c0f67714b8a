// The desktop view for tests, on Qt's offscreen platform: windows shown as
// real widgets, driven with real Qt mouse and key events (QTest), read back
// from what the widgets show, and grabbed as PNG files.
//
// A click is made where a person would make it: at a point of the screen
// (a control's centre, found through the model), given to whatever widget Qt
// finds there (QApplication::widgetAt). A click that lands on anything but
// what it was meant for fails the test and says what it hit. Keys go to the
// widget with Qt's focus, as a keyboard's do.
//
//   desktoptest::Screen screen;                 // the headless test desktop + the Qt view
//   HWND dlg = CreateDialogParam(...);
//   screen.type(GetDlgItem(dlg, 1060), "Moab");  // a click into the field, then key presses
//   screen.click(GetDlgItem(dlg, 1024));         // press, the program runs, release
//   screen.key(Qt::Key_Tab, Qt::ControlModifier);
//   EXPECT_EQ(screen.text(GetDlgItem(dlg, 1060)), "Moab");
//   screen.grab(dlg, "cities.png");
#pragma once
#include <QIcon>
#include <QModelIndex>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <Qt>
#include <QStringList>
#include <QStyle>
#include <chrono>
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
    QRect place;  // its frame on the screen
};

// A text as a widget paints it: the characters and where they go, in the
// widget's coordinates.
struct PaintedText {
    QString text;
    QRectF place;
};

// The icon shows the style's standard picture.
bool showsPicture(const QIcon& icon, QStyle::StandardPixmap picture);

// Waits (kWindowSystemWithin at most) until the window system has made this
// top-level widget Qt's active window: at once offscreen, in its own time on
// an X server. False when it never became so.
bool waitUntilActive(QWidget* window);

// The widget the window system finds at a point of the screen. A window
// manager takes a closed window's frame away a moment after the window went:
// while nothing of the program's (or a window it hid) is found where Qt
// shows one of its windows, it is asked again (kWindowSystemWithin at most).
QWidget* shownAt(QPoint global);

class ModalWatch;

// How long the program may wait on what nothing answers (Screen::
// setUnansweredAfter): well past the time a box takes on a busy machine to be
// laid out and mapped by a window manager (a box of 16,000 ids took over 15 s
// beside a load of 45 on 8 cores), and far within ctest's timeout.
inline constexpr std::chrono::milliseconds kUnansweredAfter{60'000};

class Screen {
public:
    Screen();
    ~Screen();
    // The size of Qt's offscreen screen for the process, which the first
    // Screen made decides (1920 x 1080 unless a program's tests call this
    // before): the model's screen and work area follow it.
    static void useScreenSize(int width, int height);
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    testsupport::TestDesktop& desk() { return desk_; }
    plat::desktop::Desktop& desktop() { return *desktop_; }

    // Runs the model's queue and Qt's events until both are idle, and the
    // window manager has done what it was asked.
    void settle();
    // The widget of a window (the test fails when it has none).
    QWidget* widget(HWND hwnd);
    // The widget of a window as the widget class it should be (null otherwise).
    template <class W>
    W* widgetAs(HWND hwnd) {
        return dynamic_cast<W*>(widget(hwnd));
    }

    // Where a click on the window lands: its centre (of the closed part of a
    // drop-down combo box) as a point of the screen.
    QPoint centre(HWND hwnd);
    // What a click at the window's centre would reach: empty when it reaches
    // the window, in Qt (the widget there is the window's) and in the model
    // (the window under the point, by z-order and hit tests); else what it hits.
    std::string missedBy(HWND hwnd);

    // Real mouse and keyboard events, each followed by settle(); a click's
    // press is settled before its release, as between a hand's press and release.
    void click(HWND hwnd, bool right = false);  // at its centre; fails unless it reaches the window
    // At a point of a widget (an item of a list, a tab); fails when another
    // widget lies over that point.
    void clickAt(QWidget* widget, QPoint at, bool right = false);
    // At a point of a window's client area (a tab of a tab control, found
    // through the model); fails unless the window's widget is there.
    void clickPoint(HWND hwnd, POINT client, bool right = false);
    void doubleClickAt(QWidget* widget, QPoint at);
    // Notches of the mouse wheel (away from the user when positive) with the
    // pointer at a point of a widget, given to its window as the window
    // system gives it: Qt finds the widget there and passes the turn on to
    // its parents while none takes it. Fails when another widget lies over
    // that point.
    void wheelAt(QWidget* widget, QPoint at, int notches);
    // The mouse rests at a point of a widget as long as Qt waits before a
    // tip: the tip's text, or empty when none shows.
    QString hover(QWidget* widget, QPoint at);
    // A click into the control, then each character as a key press; fails
    // when the click leaves Qt's focus elsewhere.
    void type(HWND control, const QString& text);
    // A key press to the widget with Qt's focus (the active window when none).
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // The entry with this text (first column; a tree's branches searched too)
    // of a list box, list view or tree view, looked up now: a view builds its
    // items anew when the model's list or tree changes (a click, a refill), so
    // an entry found here is used at once and never kept across a gesture.
    // Invalid (and the test fails) when the control shows none.
    QModelIndex entry(HWND control, const QString& text);
    // A click (a double click) on that entry, scrolled into view first and
    // found again where it then shows.
    void clickEntry(HWND control, const QString& text, bool right = false);
    void doubleClickEntry(HWND control, const QString& text);

    // What the widgets show.
    QString text(HWND hwnd);                   // edit, rich edit, label, button, group box, combo box, window title
    QStringList items(HWND hwnd);              // list box, combo box, tabs, a list view's first column
    std::vector<QStringList> rows(HWND hwnd);  // a list view's rows with their sub-items
    QStringList columns(HWND hwnd);            // a list view's titles
    bool checked(HWND hwnd);
    bool shown(HWND hwnd);  // visible on the screen

    // Runs `action`, during which a Qt message box must open: its button with
    // this text (without "&") is clicked with a real mouse click.
    ShownBox answerBox(const QString& button, const std::function<void()>& action);

    // A message box, a modal dialog, a file or print dialog or a popup menu
    // the program waits on this long while the test gives no input and does
    // not settle (nothing answers it) fails the test, naming it, and is closed
    // as Escape would close it (its default button when it has no Cancel).
    // Real time (a steady clock), not turns of Qt's loop: a test's look
    // answers once the window system has put the box on the screen, which
    // takes longer the busier the machine, while a loaded machine turns the
    // loop less often. kUnansweredAfter unless set.
    void setUnansweredAfter(std::chrono::milliseconds quiet);

    // The texts the widget paints when it is drawn now, as a person's eye
    // finds them on the screen (what its clip cuts off is still counted).
    std::vector<PaintedText> paintedTexts(QWidget* widget);

    // A PNG of the window's widget in the test's temporary folder; its path.
    std::string grab(HWND hwnd, const std::string& fileName);

private:
    bool comeToRest();
    // A press, the program's events run, then the release.
    void pressAndRelease(QWidget* hit, QPoint global, Qt::MouseButton button);
    // The entry's view, scrolled to it; its point in the viewport (false when none).
    bool entryPoint(HWND control, const QString& text, QWidget** viewport, QPoint* at);

    testsupport::TestDesktop desk_;
    std::unique_ptr<plat::desktop::Desktop> desktop_;
    std::unique_ptr<ModalWatch> watch_;
};

}  // namespace desktoptest
