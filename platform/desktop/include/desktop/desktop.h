// The desktop view: shows the window model as Qt Widgets and turns what the
// user does into the model's input. It is the backend of the model's blocking
// calls: a Qt event loop waits for messages and runs modal loops, message
// boxes are Qt message boxes, popup menus and the file, font and print
// dialogs are Qt's.
//
// The model stays the only state: views read it through the windows' own
// messages when it tells of a change, and never change it themselves.
#pragma once
#include <QPoint>

#include "platform/ui.h"

class QWidget;

namespace plat::desktop {

class Desktop {
public:
    // Makes the Qt application unless one exists (it takes Qt's options out
    // of argc and argv, and LC_NUMERIC goes back to "C" after Qt set the
    // locale), installs the backend, the views and the input filter, and
    // shows the windows that exist already.
    Desktop(int& argc, char** argv);
    // Back to the headless backend; the views go.
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Brings the views up to date and runs what Qt has waiting, without waiting.
    void sync();
    // A view still takes what the model holds a part at a time, one part at
    // each turn of Qt's loop (a long text coming into a rich edit).
    bool catchingUp() const;
    // The program's message loop (GetMessage, the message filter, translate,
    // dispatch) until WM_QUIT; answers WM_QUIT's exit code.
    int run();

    // The widget that shows a window, and the window a widget belongs to.
    QWidget* widget(HWND hwnd) const;
    HWND window(QWidget* widget) const;
    // A point of a window's client area as a point of Qt's screen.
    QPoint screenPoint(HWND hwnd, POINT client) const;

    // Unattended (a start-up check with nobody at the screen): message boxes
    // are not shown but written to the diagnostic log and stderr, and get
    // their default button.
    void setUnattended(bool on);
    // Message boxes raised since the desktop started.
    int questionsAsked() const;
};

}  // namespace plat::desktop
