// The up-down arrows: a position within a range, moved one step by a click
// on an arrow (the left or upper half goes down, the other half up). The
// parent is asked first (UDN_DELTAPOS) and told after (WM_HSCROLL for
// UDS_HORZ, else WM_VSCROLL, with SB_THUMBPOSITION and the new position).
// Messages change the position silently.
#include <algorithm>

#include "controls.h"
#include "platform/commoncontrols.h"

namespace plat::win {

namespace {

struct UpDownState : plat::ui::ControlState {
    int low = 0;
    int high = 100;
    int pos = 0;
};

int clampTo(const UpDownState& s, int pos) { return std::clamp(pos, std::min(s.low, s.high), std::max(s.low, s.high)); }

// The user's click: one step towards the arrow clicked.
void step(WindowPtr& w, UpDownState& s, POINT pt) {
    RECT client = clientRect(*w);
    bool horizontal = w->style & UDS_HORZ;
    bool first = horizontal ? pt.x < client.right / 2 : pt.y < client.bottom / 2;
    // The upper arrow goes up; the left one goes down.
    int delta = horizontal ? (first ? -1 : 1) : (first ? 1 : -1);
    if (s.low > s.high) delta = -delta;
    NMUPDOWN nm{};
    nm.iPos = s.pos;
    nm.iDelta = delta;
    if (plat::ui::notifyParent(w->handle, UDN_DELTAPOS, &nm.hdr) || !alive(*w)) return;
    int next = s.pos + nm.iDelta;
    if (w->style & UDS_WRAP) {
        int lo = std::min(s.low, s.high), hi = std::max(s.low, s.high);
        if (next > hi) next = lo;
        if (next < lo) next = hi;
    }
    next = clampTo(s, next);
    if (next == s.pos) return;
    s.pos = next;
    changed(*w, plat::ui::Selection);
    if (HWND parent = GetParent(w->handle))
        SendMessage(parent, horizontal ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(next)),
                    reinterpret_cast<LPARAM>(w->handle));
}

}  // namespace

LRESULT upDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<UpDownState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    auto setPos = [&](int pos) {
        int old = s->pos;
        s->pos = clampTo(*s, pos);
        if (s->pos != old) changed(*w, plat::ui::Selection);
        return old;
    };
    switch (msg) {
        case UDM_SETRANGE:
            s->low = static_cast<SHORT>(HIWORD(lParam));
            s->high = static_cast<SHORT>(LOWORD(lParam));
            setPos(s->pos);
            changed(*w, plat::ui::Contents);
            return 0;
        case UDM_SETRANGE32:
            s->low = static_cast<int>(static_cast<LONG>(wParam));
            s->high = static_cast<int>(static_cast<LONG>(lParam));
            setPos(s->pos);
            changed(*w, plat::ui::Contents);
            return 0;
        case UDM_GETRANGE:
            return MAKELONG(static_cast<WORD>(s->high), static_cast<WORD>(s->low));
        case UDM_GETRANGE32:
            if (auto* low = reinterpret_cast<int*>(wParam)) *low = s->low;
            if (auto* high = reinterpret_cast<int*>(lParam)) *high = s->high;
            return 0;
        case UDM_SETPOS:
            return setPos(static_cast<SHORT>(LOWORD(lParam)));
        case UDM_SETPOS32:
            return setPos(static_cast<int>(static_cast<LONG>(lParam)));
        case UDM_GETPOS:
            return MAKELONG(static_cast<WORD>(s->pos), 0);
        case UDM_GETPOS32:
            if (auto* error = reinterpret_cast<BOOL*>(lParam)) *error = FALSE;
            return s->pos;
        case WM_LBUTTONDOWN:
            step(w, *s, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
