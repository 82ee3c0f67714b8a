// The list box: sorted (LBS_SORT, without case) or in insertion order, item
// data, single, multiple and extended selection. Messages change the
// selection silently; the user's clicks and keys send LBN_SELCHANGE and
// LBN_DBLCLK when the box has LBS_NOTIFY.
#include <algorithm>
#include <cctype>

#include "controls.h"

namespace plat::win {

namespace {

// Answers the list box messages from one state record per window: the items, a caret or selected
// index, an anchor and the first row in view. listBoxProc fetches that record for each message and
// leaves what it does not handle to DefWindowProc. Messages from the program write the record
// directly, while clicks and keys go through userSelect, which also tells the owner.
// Single-selection boxes keep their choice in `cur`; multiple and extended ones keep a flag in
// each item and use `cur` as the caret. Inserting or deleting an item shifts `cur` and `anchor`,
// so that they go on naming the same items.
struct ListBoxState : plat::ui::ControlState {
    ItemList list;
    int cur = -1;  // single selection; the caret item of multiple-selection boxes
    // The fixed end of a Shift range in extended selection, -1 when there is none; a Shift click
    // without an anchor selects just the item clicked.
    int anchor = -1;
    // Index of the item at y = 0 of the client area; hit testing and LB_GETITEMRECT both measure
    // from it.
    int top = 0;
    int horizontalExtent = 0;
    // Divides in listItemAt, so it must not become zero: LB_SETITEMHEIGHT takes 1 to 255 and
    // refuses the rest.
    int itemHeight = 13;
    std::vector<int> tabStops;
};

// True for both multiple styles, where the selection is in the items' flags and `cur` says nothing
// about what is selected.
bool multi(const Window& w) { return w.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }

// For selection and double-click notices. The focus notices call notifyCommand directly and so go
// out without LBS_NOTIFY too.
void notifyOwner(WindowPtr& w, WORD code) {
    if (w->style & LBS_NOTIFY) notifyCommand(*w, code);
}

// With top 4 and height 13, y = 30 gives 4 + 30 / 13 = item 6. A negative y is turned away first
// because the division rounds toward zero: -5 / 13 is 0 and would name the top item.
int listItemAt(const Window& w, const ListBoxState& s, POINT client) {
    if (client.y < 0) return -1;
    int index = s.top + client.y / s.itemHeight;
    return s.list.valid(index) ? index : -1;
}

// The user's selection of `index` (click or key).
void userSelect(WindowPtr& w, ListBoxState& s, int index, WPARAM keys) {
    // A click below the last item arrives here as -1 and ends without a change or a notice.
    if (!s.list.valid(index) || (w->style & LBS_NOSEL)) return;
    // Tested before LBS_EXTENDEDSEL, so a box with both styles toggles items.
    if (w->style & LBS_MULTIPLESEL) {
        auto& item = s.list.items[static_cast<size_t>(index)];
        item.selected = !item.selected;
        s.cur = index;
    } else if (w->style & LBS_EXTENDEDSEL) {
        // Control comes before Shift: with both held the item is toggled and the anchor stays
        // where it was.
        if (keys & MK_CONTROL) {
            auto& item = s.list.items[static_cast<size_t>(index)];
            item.selected = !item.selected;
        } else if ((keys & MK_SHIFT) && s.anchor >= 0) {
            // The whole list is rewritten, not just the range: anchor 5 and index 2 select items 2
            // to 5 and clear the others.
            int a = std::min(s.anchor, index), b = std::max(s.anchor, index);
            for (int i = 0; i < s.list.count(); ++i) s.list.items[static_cast<size_t>(i)].selected = i >= a && i <= b;
        } else {
            for (auto& item : s.list.items) item.selected = false;
            s.list.items[static_cast<size_t>(index)].selected = true;
        }
        // Shift leaves the anchor alone so that later Shift clicks turn on the same item: anchor
        // 3, then Shift at 6 and at 1, ends with 1 to 3 selected.
        if (!(keys & MK_SHIFT)) s.anchor = index;
        s.cur = index;
    } else {
        s.cur = index;
    }
    // The notice comes last, when flags, caret and anchor are final, because the owner may query
    // the box while handling it. A click on the item already chosen is told as well.
    changed(*w, plat::ui::Selection);
    notifyOwner(w, LBN_SELCHANGE);
}

// Items from `index` on have moved down by one. With cur 3, an insertion at 3 makes it 4 and one
// at 4 leaves it; -1 stays -1, as `index` is not negative.
void adjustAfterInsert(ListBoxState& s, int index) {
    if (s.cur >= index) ++s.cur;
    if (s.anchor >= index) ++s.anchor;
}

// To be called after the item is erased, since the limit on `top` uses the new count. With cur 3,
// deleting item 1 gives 2 and deleting item 3 gives -1; `top` falls back to the last item, or to 0
// in an empty list.
void adjustAfterDelete(ListBoxState& s, int index) {
    if (s.cur == index)
        s.cur = -1;
    else if (s.cur > index)
        --s.cur;
    if (s.anchor == index)
        s.anchor = -1;
    else if (s.anchor > index)
        --s.anchor;
    if (s.top >= s.list.count()) s.top = std::max(0, s.list.count() - 1);
}

}  // namespace

LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<ListBoxState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    ItemList& list = s->list;
    // Narrowed to a signed 32-bit number, so that -1 is recognised whether or not the sender
    // widened it to the full WPARAM.
    const long index = static_cast<LONG>(wParam);
    switch (msg) {
        case WM_GETDLGCODE:
            // Keeps a dialog from using the arrow keys to move between controls; WM_KEYDOWN and
            // WM_CHAR below need them and the typed characters.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING:
        case LB_INSERTSTRING: {
            const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // LB_INSERTSTRING goes to the position asked for even in an LBS_SORT box; just
            // LB_ADDSTRING is sorted in.
            int at = (msg == LB_ADDSTRING && (w->style & LBS_SORT))
                         ? list.insertSorted(text)
                         : list.insert(msg == LB_ADDSTRING ? -1 : index, text);
            if (at < 0) return LB_ERR;
            adjustAfterInsert(*s, at);
            changed(*w, plat::ui::Contents);
            return at;
        }
        case LB_DELETESTRING:
            if (!list.valid(index)) return LB_ERR;
            list.items.erase(list.items.begin() + index);
            adjustAfterDelete(*s, static_cast<int>(index));
            changed(*w, plat::ui::Contents | plat::ui::Selection);
            return list.count();
        case LB_RESETCONTENT:
            list.items.clear();
            s->cur = s->anchor = -1;
            s->top = 0;
            changed(*w, plat::ui::Contents | plat::ui::Selection);
            return 0;
        case LB_GETCOUNT:
            return list.count();
        case LB_GETTEXT:
            if (!list.valid(index)) return LB_ERR;
            return copyText(list.items[static_cast<size_t>(index)].text, lParam);
        case LB_GETTEXTLEN:
            if (!list.valid(index)) return LB_ERR;
            return static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size());
        case LB_SETITEMDATA:
            // -1 gives the same data to all items; on an empty list this still succeeds.
            if (index == -1) {
                for (auto& item : list.items) item.data = lParam;
                return 0;
            }
            if (!list.valid(index)) return LB_ERR;
            list.items[static_cast<size_t>(index)].data = lParam;
            return 0;
        case LB_GETITEMDATA:
            if (!list.valid(index)) return LB_ERR;
            return list.items[static_cast<size_t>(index)].data;
        case LB_SETCURSEL:
            if (multi(*w) || (w->style & LBS_NOSEL)) return LB_ERR;
            if (index == -1) {
                s->cur = -1;
                changed(*w, plat::ui::Selection);
                return LB_ERR;  // as Windows answers for -1
            }
            if (!list.valid(index)) return LB_ERR;
            s->cur = static_cast<int>(index);
            changed(*w, plat::ui::Selection);
            return index;
        case LB_GETCURSEL:
            // A multiple-selection box answers its caret, and 0 when it has none, so 0 there does
            // not prove that an item was chosen.
            if (multi(*w)) return s->cur >= 0 ? s->cur : 0;
            return s->cur >= 0 ? s->cur : LB_ERR;
        case LB_SETSEL: {
            if (!multi(*w)) return LB_ERR;
            long item = static_cast<LONG>(lParam);
            // -1 sets or clears all items and leaves the caret; a single item takes the caret with
            // it.
            if (item == -1) {
                for (auto& it : list.items) it.selected = wParam != 0;
            } else {
                if (!list.valid(item)) return LB_ERR;
                list.items[static_cast<size_t>(item)].selected = wParam != 0;
                s->cur = static_cast<int>(item);
            }
            changed(*w, plat::ui::Selection);
            return 0;
        }
        case LB_SELITEMRANGE:
        case LB_SELITEMRANGEEX: {
            if (!multi(*w)) return LB_ERR;
            long a, b;
            bool select = true;
            // The older message packs both ends into 16-bit halves. The EX form has a full
            // parameter for each and tells the action by their order: (2, 5) selects items 2 to 5,
            // (5, 2) clears them.
            if (msg == LB_SELITEMRANGE) {
                a = LOWORD(lParam);
                b = HIWORD(lParam);
                select = wParam != 0;
            } else {
                a = static_cast<LONG>(wParam);
                b = static_cast<LONG>(lParam);
                if (a > b) {
                    std::swap(a, b);
                    select = false;
                }
            }
            // Ends outside the list are cut off: 3 to 100 in a list of five touches items 3 and 4.
            for (long i = std::max(0L, a); i <= b && list.valid(i); ++i)
                list.items[static_cast<size_t>(i)].selected = select;
            changed(*w, plat::ui::Selection);
            return 0;
        }
        case LB_GETSEL:
            if (!list.valid(index)) return LB_ERR;
            if (multi(*w)) return list.items[static_cast<size_t>(index)].selected ? 1 : 0;
            // Single-selection boxes do not maintain the items' flags, so the answer comes from
            // `cur`.
            return index == s->cur ? 1 : 0;
        case LB_GETSELCOUNT: {
            if (!multi(*w)) return LB_ERR;
            return std::count_if(list.items.begin(), list.items.end(), [](const ListItem& i) { return i.selected; });
        }
        case LB_GETSELITEMS: {
            if (!multi(*w)) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            long n = 0;
            // `index` is here the room in the caller's array; the walk stops once that many are
            // found.
            for (int i = 0; i < list.count() && n < index; ++i)
                if (list.items[static_cast<size_t>(i)].selected) {
                    if (out) out[n] = i;
                    ++n;
                }
            return n;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return list.find(index, lParam ? reinterpret_cast<const char*>(lParam) : "", msg == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING: {
            if (multi(*w)) return LB_ERR;
            int found = list.find(index, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
            // A failed search leaves the present selection as it was.
            if (found < 0) return LB_ERR;
            s->cur = found;
            changed(*w, plat::ui::Selection);
            return found;
        }
        case LB_SETTOPINDEX:
            if (!list.valid(index)) return LB_ERR;
            s->top = static_cast<int>(index);
            changed(*w, plat::ui::Geometry);
            return 0;
        case LB_GETTOPINDEX:
            return s->top;
        case LB_SETHORIZONTALEXTENT:
            s->horizontalExtent = static_cast<int>(wParam);
            changed(*w, plat::ui::Geometry);
            return 0;
        case LB_GETHORIZONTALEXTENT:
            return s->horizontalExtent;
        case LB_SETCARETINDEX:
            if (!list.valid(index)) return LB_ERR;
            s->cur = static_cast<int>(index);
            return 0;
        case LB_GETCARETINDEX:
            return s->cur >= 0 ? s->cur : 0;
        case LB_SETANCHORINDEX:
            if (!list.valid(index)) return LB_ERR;
            s->anchor = static_cast<int>(index);
            return 0;
        case LB_GETANCHORINDEX:
            return s->anchor >= 0 ? s->anchor : 0;
        case LB_SETITEMHEIGHT:
            if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
            s->itemHeight = LOWORD(lParam);
            return 0;
        case LB_GETITEMHEIGHT:
            return s->itemHeight;
        case LB_GETITEMRECT: {
            if (!list.valid(index) || !lParam) return LB_ERR;
            RECT c = clientRect(*w);
            // Relative to `top` and not clipped: with top 4 and height 13, item 2 starts at -26.
            int y = (static_cast<int>(index) - s->top) * s->itemHeight;
            *reinterpret_cast<RECT*>(lParam) = RECT{0, y, c.right, y + s->itemHeight};
            return 0;
        }
        case LB_ITEMFROMPOINT: {
            // The SHORT casts keep the sign: 0xFFFB is -5, not 65531.
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            int at = listItemAt(*w, *s, pt);
            // A miss answers the last item in the low word and 1 in the high word: 65540 for five
            // items.
            return at >= 0 ? at : MAKELONG(static_cast<WORD>(std::max(0, list.count() - 1)), 1);
        }
        case LB_SETTABSTOPS: {
            s->tabStops.clear();
            auto* stops = reinterpret_cast<const int*>(lParam);
            for (WPARAM i = 0; stops && i < wParam; ++i) s->tabStops.push_back(stops[i]);
            return TRUE;
        }
        case LB_SETCOLUMNWIDTH:
        case LB_INITSTORAGE:
        case LB_SETLOCALE:
        case LB_GETLOCALE:
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Taking the focus sends notices, and their handler may destroy the box.
            if (!alive(*w)) return 0;
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            int at = listItemAt(*w, *s, pt);
            if (msg == WM_LBUTTONDBLCLK) {
                // The first press of the pair has already made the selection, so just the notice
                // is left to send.
                if (at >= 0) notifyOwner(w, LBN_DBLCLK);
                return 0;
            }
            userSelect(w, *s, at, wParam);
            return 0;
        }
        case WM_KEYDOWN: {
            int n = list.count();
            if (n == 0) return 0;
            // Without a current item this is -1, from which Up and Down both lead to item 0.
            int at = s->cur;
            switch (wParam) {
                case VK_UP:
                    at = std::max(0, at - 1);
                    break;
                case VK_DOWN:
                    at = std::min(n - 1, at + 1);
                    break;
                case VK_HOME:
                    at = 0;
                    break;
                case VK_END:
                    at = n - 1;
                    break;
                default:
                    return 0;
            }
            // In a single-selection box a key that leads nowhere, such as Up on the first item,
            // sends no notice.
            if (at != s->cur || multi(*w)) userSelect(w, *s, at, 0);
            return 0;
        }
        case WM_CHAR: {
            // Drops control characters such as Enter, Tab and Escape.
            if (wParam < 0x20) return 0;
            char c = static_cast<char>(wParam);
            // Each key is a search of its own, by one leading character; earlier keys are not
            // remembered.
            int found = list.find(s->cur, std::string_view(&c, 1), false);
            if (found >= 0 && found != s->cur) userSelect(w, *s, found, 0);
            return 0;
        }
        case WM_SETFOCUS:
            notifyCommand(*w, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyCommand(*w, LBN_KILLFOCUS);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
