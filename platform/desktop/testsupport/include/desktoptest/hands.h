// A person's hands on every control of a window while the program is busy
// (a long run holds the window): clicks at points across each control, a
// double click, the wheel, keys and typing, given as the window system gives
// them and not waited on, so the program takes them when it next looks (the
// run's own pump). And what a person reads of those controls, to find that
// nothing of it moved.
//
//   const std::string before = desktoptest::fieldsOf(screen, page);
//   desktoptest::handsOn(screen, page, runningWidget);  // inside the run
//   ...  // a later look of the run
//   EXPECT_EQ(desktoptest::fieldsOf(screen, page), before);
#pragma once
#include <string>

#include "desktoptest/screen.h"

namespace desktoptest {

// Every shown control under `parent` (statics and group boxes left out) is
// pressed and released at its middle, near each corner and at points of a
// grid across it (a calendar's days and month arrows, a list's rows, a
// scroll bar's arrows, a combo box's button), double-clicked at its middle,
// turned with the wheel there, and given keys (arrows, Page Down, Home,
// Space, Enter, F2, F4, Alt+Down, Ctrl+A, Ctrl+V) and typing, each to the
// widget the window system finds at that point. A point where another window
// lies (`avoid`: the run's Running, whose Cancel a person means only when
// they mean it) gets nothing. The number of presses given.
int handsOn(Screen& screen, HWND parent, QWidget* avoid = nullptr);

// What a person reads of every control under `parent`, one line each:
// texts, checks, choices, dates, positions, what is open, as the model holds
// them and as the screen shows them.
std::string fieldsOf(Screen& screen, HWND parent);

}  // namespace desktoptest
