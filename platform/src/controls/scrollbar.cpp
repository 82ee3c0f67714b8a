// The scroll bar control: an arrow at each end and a thumb in the track
// between them, showing a position in a range of which a page is in sight.
// A click on an arrow asks the parent for a line (SB_LINEUP, SB_LINEDOWN), on
// the track beside the thumb for a page (SB_PAGEUP, SB_PAGEDOWN); dragging
// the thumb tells SB_THUMBTRACK as it goes and SB_THUMBPOSITION where it is
// let go; the button's release ends with SB_ENDSCROLL. The parent hears
// WM_VSCROLL (SBS_VERT) or WM_HSCROLL with the bar in lParam, and moves the
// bar itself (SBM_SETSCROLLINFO, SBM_SETPOS): the bar never moves on its own.
#include <algorithm>

#include "controls.h"

namespace plat::win {

namespace {

constexpr int kMinThumb = 8;

struct ScrollBarState : plat::ui::ControlState {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    bool dragging = false;
    int grip = 0;  // where in the thumb it was taken
};

// The highest position: the last page's start.
int topPos(const ScrollBarState& s) { return std::max(s.min, s.max - std::max(s.page - 1, 0)); }

int clampTo(const ScrollBarState& s, int pos) { return std::clamp(pos, s.min, topPos(s)); }

struct Parts {
    int length;  // along the bar
    int arrow;   // each arrow's length
    int thumbAt;
    int thumbLength;
};

Parts partsOf(const Window& w, const ScrollBarState& s, int pos) {
    const RECT c = clientRect(w);
    const bool vertical = w.style & SBS_VERT;
    Parts p{};
    p.length = vertical ? c.bottom : c.right;
    p.arrow = std::min<int>(vertical ? c.right : c.bottom, p.length / 2);
    const int track = std::max(0, p.length - 2 * p.arrow);
    const int span = s.max - s.min + 1;
    p.thumbLength =
        s.page > 0 && span > 0 ? std::clamp(track * s.page / span, std::min(kMinThumb, track), track) : track;
    const int room = topPos(s) - s.min;
    p.thumbAt = p.arrow + (room > 0 ? (track - p.thumbLength) * (pos - s.min) / room : 0);
    return p;
}

int along(const Window& w, LPARAM lParam) {
    return (w.style & SBS_VERT) ? static_cast<SHORT>(HIWORD(lParam)) : static_cast<SHORT>(LOWORD(lParam));
}

void tellParent(const Window& w, WORD code, int pos) {
    if (HWND parent = GetParent(w.handle))
        SendMessage(parent, (w.style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                    reinterpret_cast<LPARAM>(w.handle));
}

// The position the thumb stands for when its start lies at `thumbAt`.
int positionAt(const Window& w, const ScrollBarState& s, int thumbAt) {
    const Parts p = partsOf(w, s, s.pos);
    const int free = p.length - 2 * p.arrow - p.thumbLength;
    if (free <= 0) return s.min;
    const int room = topPos(s) - s.min;
    return clampTo(s, s.min + (std::clamp(thumbAt - p.arrow, 0, free) * room + free / 2) / free);
}

void press(WindowPtr& w, ScrollBarState& s, int at) {
    const Parts p = partsOf(*w, s, s.pos);
    if (at < p.arrow) {
        tellParent(*w, SB_LINEUP, s.pos);
    } else if (at >= p.length - p.arrow) {
        tellParent(*w, SB_LINEDOWN, s.pos);
    } else if (at < p.thumbAt) {
        tellParent(*w, SB_PAGEUP, s.pos);
    } else if (at >= p.thumbAt + p.thumbLength) {
        tellParent(*w, SB_PAGEDOWN, s.pos);
    } else {
        s.dragging = true;
        s.grip = at - p.thumbAt;
        s.trackPos = s.pos;
        SetCapture(w->handle);
    }
}

}  // namespace

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<ScrollBarState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto setPos = [&](int pos) {
        const int old = s->pos;
        s->pos = clampTo(*s, pos);
        if (s->pos != old) changed(*w, plat::ui::Selection);
        return old;
    };
    switch (msg) {
        case SBM_SETSCROLLINFO: {
            const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
            if (!info) return s->pos;
            if (info->fMask & SIF_RANGE) {
                s->min = info->nMin;
                s->max = std::max(info->nMin, info->nMax);
            }
            if (info->fMask & SIF_PAGE) s->page = static_cast<int>(info->nPage);
            if (info->fMask & (SIF_RANGE | SIF_PAGE)) changed(*w, plat::ui::Contents);
            setPos(info->fMask & SIF_POS ? info->nPos : s->pos);
            return s->pos;
        }
        case SBM_GETSCROLLINFO: {
            auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!info) return FALSE;
            if (info->fMask & SIF_RANGE) {
                info->nMin = s->min;
                info->nMax = s->max;
            }
            if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(s->page);
            if (info->fMask & SIF_POS) info->nPos = s->pos;
            if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->dragging ? s->trackPos : s->pos;
            return TRUE;
        }
        case SBM_SETPOS:
            return setPos(static_cast<int>(wParam));
        case SBM_GETPOS:
            return s->pos;
        case SBM_SETRANGE:
            s->min = static_cast<int>(wParam);
            s->max = std::max(s->min, static_cast<int>(lParam));
            changed(*w, plat::ui::Contents);
            setPos(s->pos);
            return s->pos;
        case SBM_GETRANGE:
            if (auto* low = reinterpret_cast<int*>(wParam)) *low = s->min;
            if (auto* high = reinterpret_cast<int*>(lParam)) *high = s->max;
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (IsWindowEnabled(hwnd)) press(w, *s, along(*w, lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (s->dragging) {
                const int pos = positionAt(*w, *s, along(*w, lParam) - s->grip);
                if (pos != s->trackPos) {
                    s->trackPos = pos;
                    tellParent(*w, SB_THUMBTRACK, pos);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (s->dragging) {
                s->dragging = false;
                if (GetCapture() == hwnd) ReleaseCapture();
                tellParent(*w, SB_THUMBPOSITION, s->trackPos);
            }
            if (alive(*w)) tellParent(*w, SB_ENDSCROLL, s->pos);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
