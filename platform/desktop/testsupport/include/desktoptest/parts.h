// Every part of every control a pointer can reach, clicked as a hand clicks
// it: the controls' own middles and corners, and Qt's parts of them (a
// scroll bar's arrows, its track either side of the handle and the handle,
// a header's sections, a combo box's arrow, a picker's button, a calendar's
// month arrows, a tab control's scroller).
//
//   const desktoptest::Clicked clicked = desktoptest::clickEveryPart(screen, dialog);
//   EXPECT_GT(clicked.parts, 0);
#pragma once
#include <QPoint>
#include <QWidget>
#include <string>
#include <vector>

#include "desktoptest/screen.h"

namespace desktoptest {

// A part of a control: where a click on it lands, and whether it is one of
// Qt's own (a scroll bar's, a header's, a button Qt adds) or of the control
// the model knows.
struct Part {
    std::string name;  // "middle", "vertical scroll bar's down arrow"...
    QPoint global;     // a point of the screen
    bool qtOwn = false;
};

// The parts of a shown control that a click can reach (the control's view
// found through the model; none when it is not on the screen).
std::vector<Part> partsOf(Screen& screen, HWND control);

// What clickEveryPart clicked.
struct Clicked {
    int controls = 0;
    int parts = 0;
    Clicked& operator+=(const Clicked& o) {
        controls += o.controls;
        parts += o.parts;
        return *this;
    }
};

// Each shown control under `parent` (statics and group boxes too) has each
// of its parts clicked, the window system finding the widget at its point (a
// part another window covers is left): every part of a greyed control (it,
// or a window it lies in, disabled), only Qt's own parts of one that is not
// unless `all` (those would act: a button pressed, a row chosen). A scroll
// bar's arrows and a greyed control's middle are right-clicked too. A popup
// a click opened (a combo box's list, a picker's calendar) is closed with
// Escape.
Clicked clickEveryPart(Screen& screen, HWND parent, bool all = false);

// clickEveryPart on `window` as it is shown, then again with `greyedWhole`
// (the window, or the part of it a run or a page greys) disabled, and
// enabled again after: what the greyed controls show must stay as it was,
// through the clicks and after them (the test fails otherwise).
Clicked clickEveryPartGreyedAndNot(Screen& screen, HWND window, HWND greyedWhole);

// A dialog of Qt's own (a file or print dialog) has each part of its widgets
// clicked as clickEveryPart does: only Qt's own parts (scroll bars, headers,
// combo boxes' arrows; never a button) while it is shown enabled, then every
// part of every widget with the dialog disabled, and enabled again after.
Clicked clickEveryPartOfQtDialog(Screen& screen, QWidget* dialog);

// The window or one it lies in (below its top-level window) is disabled.
bool greyed(HWND control);

}  // namespace desktoptest
