/*
 * Scrolls a dialog page in a book window too small for it by moving the page's controls while the
 * page itself stays put. fit measures the page and the windows beside it, decides on the bars,
 * cuts the page to the free area and lists the windows to move; scroll, wheel and showFocus then
 * work out an offset that moveTo applies. offset_ says how far the windows are shifted now,
 * wanted_ which position the next fit returns to. release must run before the page lays itself
 * out, while the list still matches the shifted windows.
 */
#include "bookscroll.h"

#include <algorithm>
#include <cstring>

#include "platform/commoncontrols.h"

namespace brastow {

namespace {

constexpr int kLine = 20;       // a click on an arrow
constexpr int kWheelLines = 3;  // lines a notch of the wheel moves
constexpr int kMargin = 4;      // room left around a control brought into sight

// The match is exact, case included. The buffer holds 31 characters, so a longer class name
// arrives cut off.
bool isClass(HWND hwnd, const char* name) {
    char cls[32] = {};
    GetClassName(hwnd, cls, sizeof cls);
    return std::strcmp(cls, name) == 0;
}

// The window's rect in its parent's client area.
RECT placeOf(HWND hwnd) {
    // moveTo needs this form because SetWindowPos takes a child's position in its own parent's
    // client area, and the moved windows have different parents: the page or the book.
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The window's rect in `book`'s client area.
RECT placeIn(HWND book, HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, book, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

void unite(RECT& into, const RECT& r) {
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

}  // namespace

// A hidden bar counts as none, and limit is then 0 in that direction. IsWindowVisible asks the
// parents too, so the bars of a hidden book also come back as null.
HWND PageScroll::bar(bool vertical) const {
    HWND b = bars_[vertical ? 1 : 0];
    return b && IsWindow(b) && IsWindowVisible(b) ? b : nullptr;
}

void PageScroll::release() {
    // Runs before moved_ is cleared, since moveTo walks that list. wanted_ is left alone, so the
    // next fit can return to the same place.
    moveTo(POINT{0, 0});
    if (page_ && IsWindow(page_)) {
        RECT r{};
        GetWindowRect(page_, &r);
        // A page that sized itself since keeps its own size.
        if (r.right - r.left == given_.cx && r.bottom - r.top == given_.cy)
            SetWindowPos(page_, nullptr, 0, 0, natural_.cx, natural_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    page_ = nullptr;
    moved_.clear();
}

void PageScroll::fit(HWND book) {
    // Measuring has to start from unshifted windows and the page's own size, also when fit is
    // called twice in a row.
    release();
    book_ = book;
    HWND page = nullptr;
    std::vector<HWND> overlays;
    for (HWND c = book ? GetWindow(book, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) {
        // Left out are hidden windows, the two bars, and up-down controls such as the arrows a tab
        // control makes for its tabs.
        if (!IsWindowVisible(c) || c == bars_[0] || c == bars_[1] || isClass(c, UPDOWN_CLASS)) continue;
        if (!page && isClass(c, "#32770"))
            page = c;  // the topmost page is the one on view
        else
            overlays.push_back(c);
    }
    RECT client{};
    if (book) GetClientRect(book, &client);
    RECT display = client;
    // Turns the client rect into the tab control's display area. Only its top is used below, to
    // keep the view under the tabs; the other sides run to the client edges.
    if (book) SendMessage(book, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    bool across = false, down = false;
    const RECT pageAt = page ? placeIn(book, page) : RECT{};
    extent_ = pageAt;
    for (HWND o : overlays) unite(extent_, placeIn(book, o));
    // Each bar takes room from the other direction.
    const int thickness = GetSystemMetrics(SM_CXVSCROLL);
    view_ = RECT{client.left, display.top, client.right, client.bottom};
    // The second pass catches a bar made necessary by the first. With a client area of 400 by 300,
    // bars 17 thick and an extent reaching 390 by 350, pass one finds only the height too large
    // and narrows the view to 383; pass two then finds 390 too wide as well. Without a page no bar
    // is wanted.
    for (int pass = 0; page && pass < 2; ++pass) {
        across = extent_.right > view_.right;
        down = extent_.bottom > view_.bottom;
        view_.right = client.right - (down ? thickness : 0);
        view_.bottom = client.bottom - (across ? thickness : 0);
    }
    // page_ stays null on this path, which turns wheel and showFocus off. wanted_ keeps its value
    // for a later fit that needs bars.
    if (!across && !down) {
        for (HWND b : bars_)
            if (b && IsWindow(b)) ShowWindow(b, SW_HIDE);
        return;
    }
    page_ = page;
    natural_ = SIZE{pageAt.right - pageAt.left, pageAt.bottom - pageAt.top};
    // Cuts only what reaches past the view: a page from 4 to 390 with the view ending at 383
    // becomes 379 wide. A page that starts beyond the edge gets 0.
    given_ = SIZE{std::max(0, std::min(pageAt.right, view_.right) - pageAt.left),
                  std::max(0, std::min(pageAt.bottom, view_.bottom) - pageAt.top)};
    if (given_.cx != natural_.cx || given_.cy != natural_.cy)
        SetWindowPos(page, nullptr, 0, 0, given_.cx, given_.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Direct children are enough, as deeper windows move with their parents. The overlays are
    // children of the book and are added separately.
    for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) moved_.push_back(c);
    moved_.insert(moved_.end(), overlays.begin(), overlays.end());

    const bool shown[2] = {across, down};
    for (int i = 0; i < 2; ++i) {
        HWND& b = bars_[i];
        if (!shown[i]) {
            if (b && IsWindow(b)) ShowWindow(b, SW_HIDE);
            continue;
        }
        // A bar is used again only while it still exists and belongs to this book.
        if (!b || !IsWindow(b) || GetParent(b) != book)
            b = CreateWindowEx(0, "ScrollBar", "", WS_CHILD | (i ? SBS_VERT : SBS_HORZ), 0, 0, 0, 0, book, nullptr,
                               nullptr, nullptr);
        if (!b) continue;
        const RECT at = i ? RECT{view_.right, view_.top, view_.right + thickness, view_.bottom}
                          : RECT{view_.left, view_.bottom, view_.right, view_.bottom + thickness};
        SetWindowPos(b, HWND_TOP, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOACTIVATE);
        // The range is all there is to see, a page what is in sight.
        const int inSight = i ? view_.bottom - view_.top : view_.right - view_.left;
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMax = limit(i != 0) + inSight - 1;
        info.nPage = static_cast<UINT>(inSight);
        SendMessage(b, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&info));
        ShowWindow(b, SW_SHOW);
    }
    // The kept position is clamped to what this layout allows: 200 with a limit of 120 shows 120.
    // wanted_ itself is not lowered, so a later layout with more to scroll can go back to 200.
    moveTo(POINT{std::clamp<LONG>(wanted_.x, 0, limit(false)), std::clamp<LONG>(wanted_.y, 0, limit(true))});
}

// How far the controls can move: until the far edge of the page (or of what
// lies over it) is in sight; nothing without that bar.
int PageScroll::limit(bool vertical) const {
    if (!page_ || !bar(vertical)) return 0;
    // With the extent ending at 350 and the view at 283, the controls can move up by 67.
    return std::max<int>(0, vertical ? extent_.bottom - view_.bottom : extent_.right - view_.right);
}

void PageScroll::moveTo(POINT offset) {
    // Windows move by the difference from the present offset: going from 20 to 60 shifts them up
    // by 40. The offset is not checked here, so callers clamp it first.
    const LONG dx = offset.x - offset_.x, dy = offset.y - offset_.y;
    offset_ = offset;
    if (dx || dy) {
        for (HWND w : moved_) {
            if (!IsWindow(w)) continue;
            const RECT r = placeOf(w);
            SetWindowPos(w, nullptr, r.left - dx, r.top - dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    for (int i = 0; i < 2; ++i)
        if (HWND b = bar(i != 0)) SendMessage(b, SBM_SETPOS, static_cast<WPARAM>(i ? offset.y : offset.x), TRUE);
}

bool PageScroll::scroll(HWND bar, WORD code) {
    // False lets the caller treat the message as some other window's. The bar's own codes give
    // true, even those that move nothing.
    if (!bar || (bar != bars_[0] && bar != bars_[1])) return false;
    const bool vertical = bar == bars_[1];
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    SendMessage(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
    int pos = info.nPos;
    switch (code) {
        case SB_LINEUP:
            pos -= kLine;
            break;
        case SB_LINEDOWN:
            pos += kLine;
            break;
        case SB_PAGEUP:
            pos -= static_cast<int>(info.nPage);
            break;
        case SB_PAGEDOWN:
            pos += static_cast<int>(info.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Taken from the bar because the scroll message itself carries only 16 bits of the
            // position.
            pos = info.nTrackPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = limit(vertical);
            break;
        default:
            return true;
    }
    pos = std::clamp(pos, 0, limit(vertical));
    moveTo(vertical ? POINT{offset_.x, pos} : POINT{pos, offset_.y});
    wanted_ = offset_;
    return true;
}

bool PageScroll::wheel(int delta) {
    if (!page_ || !bar(true)) return false;
    // A full notch of 120 makes 60 pixels, so an offset of 100 becomes 40 on a turn upwards; a
    // delta of 30 makes 15. Multiplying before dividing keeps such part notches.
    const int pos = std::clamp<int>(offset_.y - delta * kWheelLines * kLine / WHEEL_DELTA, 0, limit(true));
    moveTo(POINT{offset_.x, pos});
    wanted_ = offset_;
    return true;
}

void PageScroll::showFocus() {
    HWND focus = GetFocus();
    if (!page_ || !focus || !IsWindow(page_) || focus == bars_[0] || focus == bars_[1] || !IsChild(book_, focus))
        return;
    // The rect already contains the present offset, so it can be compared with view_ directly.
    const RECT r = placeIn(book_, focus);
    POINT to = offset_;
    // The far edge first, so that a control larger than the view shows its start.
    if (r.right > view_.right) to.x += r.right - view_.right + kMargin;
    // With a view from 0 to 100 and a control from 20 to 180 at offset 0, the line above asks for
    // 84, which would put the left edge at -64. This one makes it 16, so the control starts at 4.
    if (r.left - (to.x - offset_.x) < view_.left) to.x = offset_.x - (view_.left - r.left) - kMargin;
    if (r.bottom > view_.bottom) to.y += r.bottom - view_.bottom + kMargin;
    if (r.top - (to.y - offset_.y) < view_.top) to.y = offset_.y - (view_.top - r.top) - kMargin;
    to = POINT{std::clamp<LONG>(to.x, 0, limit(false)), std::clamp<LONG>(to.y, 0, limit(true))};
    if (to.x == offset_.x && to.y == offset_.y) return;
    moveTo(to);
    wanted_ = offset_;
}

}  // namespace brastow
