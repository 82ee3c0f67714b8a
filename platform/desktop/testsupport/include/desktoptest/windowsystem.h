// What the window system itself says of a program's window, for tests that
// run on an X server (scripts/on-x-server).
#pragma once
#include <QStringList>
#include <chrono>
#include <functional>
#include <string>

class QWidget;

namespace desktoptest {

// How long a test waits for the window system to do what the program asked
// (a window mapped, made active, a closed window's frame taken away, the
// window manager's answer), in real time (a steady clock): it takes
// milliseconds on a quiet machine and may take seconds on a busy one, while
// a wait counted in turns of Qt's loop would be the shorter the busier.
inline constexpr std::chrono::milliseconds kWindowSystemWithin{20'000};

// Runs Qt's events until `done` holds, `within` at most; whether it held.
// Offscreen what the window system does is there at once.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds within = kWindowSystemWithin);

// Waits until the window system shows the widget's window (exposed: mapped,
// framed and placed by a window manager); whether it does.
bool waitUntilMapped(QWidget* w);

// The actions the window manager offers on a top-level widget's window
// (_NET_WM_ALLOWED_ACTIONS without its prefix: "MINIMIZE", "CLOSE", ...).
// Empty offscreen and on a server without a window manager.
QStringList allowedActions(QWidget* window);

// Where the window system has the keyboard, for a test's message: the X
// server's input focus and the window manager's active window, each named
// as the program's top-level window there ("Create Assessments") or by
// number. Empty offscreen.
std::string whereTheKeyboardIs();

// Waits (kWindowSystemWithin at most) until the window manager has done all the program
// asked of it so far (a window shown, made active, raised), and the X server's
// answers to that are in Qt's queue: the window manager works in its own
// time, and a busy machine may leave it behind the program by a second or
// more. Asks the manager for a window's frame extents and waits for its
// answer, as it answers in the order it was asked. Qt's next turn brings it
// the server's time as of the answer, as a person's input would, so that a
// window the program activates after is activated. False, at once, where
// there is no window manager (offscreen, a bare X server).
bool waitForWindowManager();

// Waits until the window system has done what the program asked of it so
// far (waitForWindowManager; without a window manager, until the X server
// has taken Qt's requests), then runs Qt's events: what it shows then stays
// until the program asks more. False offscreen, where it is done at once.
bool catchUpWithWindowSystem();

// Where the window system has the keyboard once it has done what the program
// asked of it: the program's top-level widget holding the focus, null when
// none does (a window manager may leave none of the program's windows
// active). Offscreen, Qt's active window once Qt's events have run.
QWidget* keyboardWindowAtRest();

}  // namespace desktoptest
