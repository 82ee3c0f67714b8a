// The tab control: one row of tabs with text and item data. TCM_SETCURSEL
// changes the tab silently; the user's click asks TCN_SELCHANGING (a non-zero
// answer keeps the tab) and then sends TCN_SELCHANGE. TCM_SETCURFOCUS moves
// the selection too, with the notifications, when it changes it.
//
// Tabs that do not fit the width scroll: up-down arrows (a child window, id 1)
// take the right end of the row and move the first tab shown; the selected
// tab is scrolled into view. Only the tabs and the arrows take the mouse:
// anywhere else the control lets clicks through (HTTRANSPARENT) to the
// windows beneath it, as the pages lying over a book's display area need.
#include <algorithm>

#include "controls.h"
#include "platform/commoncontrols.h"

namespace plat::win {

namespace {

constexpr int kTabHeight = 20;
constexpr int kPadding = 12;
constexpr int kMargin = 2;        // the row starts and ends this far from the sides
constexpr int kArrowsWidth = 32;  // the up-down arrows: two buttons of 16
constexpr int kUpDownId = 1;

struct Tab {
    std::string text;
    LPARAM param = 0;
    DWORD state = 0;
    int image = -1;
};

struct TabState : plat::ui::ControlState {
    std::vector<Tab> tabs;
    int cur = -1;
    int focus = -1;
    int itemWidth = 0;  // TCM_SETITEMSIZE; 0: as wide as the text
    int itemHeight = 0;
    int minWidth = 0;
    int first = 0;           // the first tab shown when they scroll
    HWND upDown = nullptr;   // the arrows, made when the tabs first overflow
    bool scrolling = false;  // the arrows are shown
};

bool valid(const TabState& s, long i) { return i >= 0 && i < static_cast<long>(s.tabs.size()); }

int tabHeight(const TabState& s) { return s.itemHeight > 0 ? s.itemHeight : kTabHeight; }

int tabWidth(HWND hwnd, const TabState& s, int index) {
    int width =
        s.itemWidth > 0
            ? s.itemWidth
            : static_cast<int>(plat::ui::textExtent(hwnd, s.tabs[static_cast<size_t>(index)].text).cx) + kPadding;
    return std::max(width, s.minWidth);
}

// Where tab `index` would start with no scrolling.
int unscrolledLeft(HWND hwnd, const TabState& s, int index) {
    int x = kMargin;
    for (int i = 0; i < index; ++i) x += tabWidth(hwnd, s, i);
    return x;
}

RECT tabRect(HWND hwnd, const TabState& s, int index) {
    int x = unscrolledLeft(hwnd, s, index) - (unscrolledLeft(hwnd, s, s.first) - kMargin);
    return RECT{x, kMargin, x + tabWidth(hwnd, s, index), kMargin + tabHeight(s)};
}

int clientWidth(HWND hwnd) {
    RECT c{};
    GetClientRect(hwnd, &c);
    return c.right;
}

// The right end of the part of the row that shows tabs.
int rowRight(HWND hwnd, const TabState& s) {
    return clientWidth(hwnd) - (s.scrolling ? kArrowsWidth + kMargin : kMargin);
}

// The furthest the row can scroll: until the last tab is wholly in view.
int lastFirst(HWND hwnd, const TabState& s) {
    int n = static_cast<int>(s.tabs.size());
    int end = unscrolledLeft(hwnd, s, n);
    for (int f = 0; f < n; ++f)
        if (end - (unscrolledLeft(hwnd, s, f) - kMargin) <= rowRight(hwnd, s)) return f;
    return std::max(0, n - 1);
}

int tabAt(HWND hwnd, const TabState& s, POINT pt) {
    if (pt.x >= rowRight(hwnd, s) && s.scrolling) return -1;  // the arrows lie there
    for (int i = s.first; i < static_cast<int>(s.tabs.size()); ++i) {
        RECT r = tabRect(hwnd, s, i);
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return i;
    }
    return -1;
}

// Shows or hides the arrows as the tabs fit or not, and keeps the first tab
// shown within reach. Tells the views when what they show moved.
void layout(WindowPtr& w, TabState& s) {
    HWND hwnd = w->handle;
    int oldFirst = s.first;
    bool wasScrolling = s.scrolling;
    int n = static_cast<int>(s.tabs.size());
    s.scrolling = n > 0 && unscrolledLeft(hwnd, s, n) > clientWidth(hwnd) - kMargin;
    if (!s.scrolling) {
        s.first = 0;
        if (s.upDown && IsWindow(s.upDown)) ShowWindow(s.upDown, SW_HIDE);
    } else {
        if (!s.upDown || !IsWindow(s.upDown))
            s.upDown = CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | UDS_HORZ, 0, 0, 0, 0, hwnd,
                                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(kUpDownId)), nullptr, nullptr);
        if (!alive(*w)) return;
        s.first = std::clamp(s.first, 0, lastFirst(hwnd, s));
        if (s.upDown) {
            SendMessage(s.upDown, UDM_SETRANGE32, 0, lastFirst(hwnd, s));
            SendMessage(s.upDown, UDM_SETPOS32, 0, s.first);
            SetWindowPos(s.upDown, HWND_TOP, clientWidth(hwnd) - kArrowsWidth, kMargin, kArrowsWidth, tabHeight(s),
                         SWP_SHOWWINDOW | SWP_NOACTIVATE);
        }
    }
    if (alive(*w) && (s.first != oldFirst || s.scrolling != wasScrolling)) changed(*w, plat::ui::Contents);
}

// Scrolls so that tab `index` is wholly in view (as far as it fits).
void bringIntoView(WindowPtr& w, TabState& s, int index) {
    if (!valid(s, index) || !s.scrolling) return;
    HWND hwnd = w->handle;
    int oldFirst = s.first;
    if (index < s.first) s.first = index;
    while (s.first < index && tabRect(hwnd, s, index).right > rowRight(hwnd, s)) ++s.first;
    s.first = std::min(s.first, lastFirst(hwnd, s));
    if (s.first == oldFirst) return;
    if (s.upDown) SendMessage(s.upDown, UDM_SETPOS32, 0, s.first);
    changed(*w, plat::ui::Contents);
}

// The user (or TCM_SETCURFOCUS) moves to another tab: the parent may refuse.
void changeTo(WindowPtr& w, TabState& s, int index) {
    if (!valid(s, index) || index == s.cur) {
        s.focus = index;
        return;
    }
    NMHDR hdr{};
    if (plat::ui::notifyParent(w->handle, TCN_SELCHANGING, &hdr)) return;
    if (!alive(*w) || !valid(s, index)) return;
    s.cur = s.focus = index;
    bringIntoView(w, s, index);
    changed(*w, plat::ui::Selection);
    NMHDR done{};
    plat::ui::notifyParent(w->handle, TCN_SELCHANGE, &done);
}

void fillTabItem(const Tab& t, TCITEM* item) {
    if (!item) return;
    if (item->mask & TCIF_TEXT) {
        if (item->pszText && item->cchTextMax > 0) {
            size_t n = std::min(t.text.size(), static_cast<size_t>(item->cchTextMax - 1));
            std::copy_n(t.text.data(), n, item->pszText);
            item->pszText[n] = '\0';
        }
    }
    if (item->mask & TCIF_PARAM) item->lParam = t.param;
    if (item->mask & TCIF_IMAGE) item->iImage = t.image;
    if (item->mask & TCIF_STATE) item->dwState = t.state & item->dwStateMask;
}

void storeItem(Tab& t, const TCITEM* item) {
    if (!item) return;
    if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
    if (item->mask & TCIF_PARAM) t.param = item->lParam;
    if (item->mask & TCIF_IMAGE) t.image = item->iImage;
    if (item->mask & TCIF_STATE) t.state = (t.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
}

}  // namespace

LRESULT tabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<TabState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    const long index = static_cast<LONG>(wParam);
    switch (msg) {
        case TCM_GETITEMCOUNT:
            return static_cast<LRESULT>(s->tabs.size());
        case TCM_INSERTITEM: {
            auto* item = reinterpret_cast<const TCITEM*>(lParam);
            if (!item || index < 0) return -1;
            int at = static_cast<int>(std::min<long>(index, static_cast<long>(s->tabs.size())));
            Tab t;
            storeItem(t, item);
            s->tabs.insert(s->tabs.begin() + at, t);
            if (s->cur >= at) ++s->cur;
            if (s->focus >= at) ++s->focus;
            changed(*w, plat::ui::Contents);
            layout(w, *s);
            return at;
        }
        case TCM_DELETEITEM:
            if (!valid(*s, index)) return FALSE;
            s->tabs.erase(s->tabs.begin() + index);
            for (int* i : {&s->cur, &s->focus}) {
                if (*i == index)
                    *i = -1;
                else if (*i > index)
                    --*i;
            }
            changed(*w, plat::ui::Contents | plat::ui::Selection);
            layout(w, *s);
            return TRUE;
        case TCM_DELETEALLITEMS:
            s->tabs.clear();
            s->cur = s->focus = -1;
            changed(*w, plat::ui::Contents | plat::ui::Selection);
            layout(w, *s);
            return TRUE;
        case TCM_GETITEM:
            if (!valid(*s, index)) return FALSE;
            fillTabItem(s->tabs[static_cast<size_t>(index)], reinterpret_cast<TCITEM*>(lParam));
            return TRUE;
        case TCM_SETITEM:
            if (!valid(*s, index)) return FALSE;
            storeItem(s->tabs[static_cast<size_t>(index)], reinterpret_cast<const TCITEM*>(lParam));
            changed(*w, plat::ui::Contents);
            layout(w, *s);
            return TRUE;
        case TCM_GETCURSEL:
            return s->cur;
        case TCM_SETCURSEL: {
            if (!valid(*s, index)) return -1;
            int old = s->cur;
            s->cur = s->focus = static_cast<int>(index);
            bringIntoView(w, *s, s->cur);
            changed(*w, plat::ui::Selection);
            return old;
        }
        case TCM_GETCURFOCUS:
            return s->focus;
        case TCM_SETCURFOCUS:
            if (w->style & TCS_BUTTONS) {
                if (valid(*s, index)) s->focus = static_cast<int>(index);
            } else {
                changeTo(w, *s, static_cast<int>(index));
            }
            return 0;
        case TCM_HIGHLIGHTITEM:
            if (!valid(*s, index)) return FALSE;
            if (LOWORD(lParam))
                s->tabs[static_cast<size_t>(index)].state |= TCIS_HIGHLIGHTED;
            else
                s->tabs[static_cast<size_t>(index)].state &= ~TCIS_HIGHLIGHTED;
            changed(*w, plat::ui::State);
            return TRUE;
        case TCM_DESELECTALL:
            for (auto& t : s->tabs) t.state &= ~TCIS_BUTTONPRESSED;
            return 0;
        case TCM_SETITEMSIZE: {
            LRESULT old = MAKELONG(static_cast<WORD>(s->itemWidth), static_cast<WORD>(s->itemHeight));
            s->itemWidth = LOWORD(lParam);
            s->itemHeight = HIWORD(lParam);
            changed(*w, plat::ui::Geometry);
            layout(w, *s);
            return old;
        }
        case TCM_SETMINTABWIDTH: {
            int old = s->minWidth;
            s->minWidth = std::max(0, static_cast<int>(static_cast<LONG>(lParam)));
            layout(w, *s);
            return old;
        }
        case TCM_GETITEMRECT:
            if (!valid(*s, index) || !lParam) return FALSE;
            *reinterpret_cast<RECT*>(lParam) = tabRect(hwnd, *s, static_cast<int>(index));
            return TRUE;
        case TCM_HITTEST: {
            auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            int hit = tabAt(hwnd, *s, info->pt);
            info->flags = hit < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
            return hit;
        }
        case TCM_ADJUSTRECT: {
            // The display area below the row of tabs, and back.
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return 0;
            int top = tabHeight(*s) + 4;
            if (wParam) {
                r->left -= 2;
                r->right += 2;
                r->top -= top;
                r->bottom += 2;
            } else {
                r->left += 2;
                r->right -= 2;
                r->top += top;
                r->bottom -= 2;
            }
            return 0;
        }
        case TCM_GETROWCOUNT:
            return s->tabs.empty() ? 0 : 1;
        case TCM_SETEXTENDEDSTYLE:
        case TCM_GETEXTENDEDSTYLE:
        case TCM_SETPADDING:
        case TCM_SETIMAGELIST:
        case TCM_GETIMAGELIST:
        case TCM_REMOVEIMAGE:
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_NCHITTEST: {
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ScreenToClient(hwnd, &pt);
            return tabAt(hwnd, *s, pt) >= 0 ? HTCLIENT : HTTRANSPARENT;
        }
        case WM_HSCROLL:
            // The arrows moved: their position is the first tab shown.
            if (LOWORD(wParam) == SB_THUMBPOSITION && reinterpret_cast<HWND>(lParam) == s->upDown) {
                int first = std::clamp<int>(static_cast<SHORT>(HIWORD(wParam)), 0, lastFirst(hwnd, *s));
                if (first != s->first) {
                    s->first = first;
                    changed(*w, plat::ui::Contents);
                }
            }
            return 0;
        case WM_SIZE:
        case WM_SETFONT: {
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            if (alive(*w)) layout(w, *s);
            return r;
        }
        case WM_LBUTTONDOWN: {
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            int hit = tabAt(hwnd, *s, pt);
            if (hit >= 0 && (w->style & TCS_FOCUSONBUTTONDOWN) && GetFocus() != hwnd) SetFocus(hwnd);
            if (alive(*w) && hit >= 0) changeTo(w, *s, hit);
            if (alive(*w)) {
                NMHDR hdr{};
                plat::ui::notifyParent(hwnd, NM_CLICK, &hdr);
            }
            return 0;
        }
        case WM_RBUTTONUP: {
            NMHDR hdr{};
            plat::ui::notifyParent(hwnd, NM_RCLICK, &hdr);
            return 0;
        }
        case WM_KEYDOWN: {
            if (s->tabs.empty()) return 0;
            int n = static_cast<int>(s->tabs.size());
            int at = s->cur < 0 ? 0 : s->cur;
            if (wParam == VK_LEFT)
                at = std::max(0, at - 1);
            else if (wParam == VK_RIGHT)
                at = std::min(n - 1, at + 1);
            else
                return 0;
            changeTo(w, *s, at);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
