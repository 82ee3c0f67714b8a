// The scrolling of the page on view, for a book too small to hold it. A page
// is a child dialog of the book's window, placed by itself, with whatever it
// lays over itself (lists, calendars) beside it in the book. When that
// reaches past the book's client area, the page is cut to the area and scroll
// bars (children of the book, along its right and bottom edges) move the
// page's controls and what lies over the page, in the model, so a click
// finds a control where it is shown. The book calls release before the page
// lays itself out (everything back in place, the page at its own size) and
// fit after; a book large enough shows no bar and moves nothing.
#pragma once
#include <vector>

#include "platform/winapi.h"

namespace brastow {

class PageScroll {
public:
    // Before the page on view lays itself out, is left or hidden: every
    // control back where the page put it, the page at its own size.
    void release();
    // After: bars where the page and what lies over it reach past the book's
    // client area, the position kept from before (as far as it still goes).
    void fit(HWND book);
    // A new page comes to view: it starts at its top left corner.
    void restart() { wanted_ = POINT{0, 0}; }
    // WM_HSCROLL or WM_VSCROLL from `bar`: false when it is no bar of ours.
    bool scroll(HWND bar, WORD code);
    // The mouse wheel over the book: `delta` in WHEEL_DELTA steps (positive up).
    bool wheel(int delta);
    // The focus window, when it lies on the page out of sight, comes into sight.
    void showFocus();
    // The bars (null until a page first needs them); shown ones only.
    HWND bar(bool vertical) const;

private:
    void moveTo(POINT offset);
    int limit(bool vertical) const;

    HWND book_ = nullptr;
    HWND bars_[2] = {nullptr, nullptr};  // across, down
    HWND page_ = nullptr;                // the page cut to the area
    SIZE natural_{};                     // its own size
    SIZE given_{};                       // the size it was cut to
    RECT extent_{};                      // page and overlays, unscrolled, in the book's client
    RECT view_{};                        // the part of the client area in sight beside the bars
    POINT offset_{};                     // how far the controls are moved now
    POINT wanted_{};                     // the position kept across layouts
    std::vector<HWND> moved_;            // the windows moved by offset_
};

}  // namespace brastow
