// A test's look at the screen from Qt's loop, every few milliseconds, while
// the program waits in a loop of its own (a message box, a modal or print
// dialog, a long run): at each turn `step` looks and acts (clicks the box's
// button) and answers true once it is done.
//
//   desktoptest::lookUntil("the print dialog", [] { ...; return clicked; });
//   {
//       desktoptest::Look answering("the look answering each box", [&] { ...; return false; },
//                                   desktoptest::kUntilEnded);
//       action();
//   }  // the look ends with its scope
//
// A look belongs to the test that began it (testsupport/begun.h): one still
// looking when its test ends fails that test, named, and stops, so it never
// answers a later test's dialog or fails a later test.
#pragma once
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace desktoptest {

class Looker;

// How long a look waits for what it looks for, in real time (a steady
// clock): the window system answers in its own time, later the busier the
// machine, and a look counted in turns of Qt's loop would be the shorter
// the fewer turns the machine gives it.
inline constexpr std::chrono::milliseconds kLookWithin{60'000};
// A look that goes on until it is ended (its scope, its test).
inline constexpr std::chrono::milliseconds kUntilEnded{0};

class Look {
public:
    // After `within` without the step done the test fails with "<what>
    // never came" and the look ends; kUntilEnded looks until it is ended.
    Look(std::string what, std::function<bool()> step, std::chrono::milliseconds within = kLookWithin);
    ~Look();  // ends it
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

    void end();
    bool looking() const;

private:
    QPointer<Looker> looker_;
};

// A person could click it: shown with a size, enabled, and in a window the
// screen shows. A window the program has just opened is not yet so while a
// window manager has still to map it or Qt to lay it out (a box's button
// may stand 0 pixels high a moment): a look acts once it is.
bool canBeClicked(const QWidget* w);

// A look that goes on after the call, until its step is done (or its time
// is up, or its test ends).
void lookUntil(std::string what, std::function<bool()> step, std::chrono::milliseconds within = kLookWithin);

// Runs `act` on Qt's modal dialog of type D (a file, font or print dialog)
// as soon as it is open.
template <class D>
void whenOpen(std::string what, std::function<void(D*)> act) {
    lookUntil(std::move(what), [act = std::move(act)] {
        auto* dlg = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dlg || !canBeClicked(dlg)) return false;
        act(dlg);
        return true;
    });
}

}  // namespace desktoptest
