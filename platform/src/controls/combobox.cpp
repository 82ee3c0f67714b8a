// The combo box: simple, drop-down (with an edit) and drop-down list, sorted
// without case or in insertion order, with item data. CB_SETCURSEL and the
// other messages change the selection silently; the user's choice sends
// CBN_SELCHANGE, opening and closing the list CBN_DROPDOWN and CBN_CLOSEUP,
// and typing into the edit CBN_EDITUPDATE and CBN_EDITCHANGE.
#include <algorithm>
#include <cctype>

#include "controls.h"

namespace plat::win {

namespace {

// Implements the window procedure of combo boxes and the helpers it calls. Each message finds the
// window's state, then reads or changes the item list, the selected index, the edit selection and
// the open flag. Programmatic selection goes through select, which only updates state and marks
// the window changed, while user picks go through userSelectItem, which also tells the parent.
// State is created at WM_NCCREATE, and messages without state fall through to DefWindowProc. A
// notification runs the parent's code, which may destroy the window, so alive is checked before a
// further notification is sent.
constexpr int kEditHeight = 21;  // the edit or the closed box of a combo, in pixels
constexpr int kButtonWidth = 17;

struct ComboState : plat::ui::ControlState {
    ItemList list;
    // Index of the selected item, or -1 for none. Inserting and deleting items must shift it so
    // that it keeps naming the same item.
    int cur = -1;
    EditBuffer edit;
    bool dropped = false;
    int itemHeight = 13;
    int top = 0;
    // Zero means no width was set, and CB_GETDROPPEDWIDTH then answers with the client width.
    int droppedWidth = 0;
    int horizontalExtent = 0;
};

// The kinds are the values 1 to 3 of a two-bit number, not separate flags. CBS_DROPDOWNLIST is 3
// and contains the bits of both others, so the kind must be compared as a whole.
DWORD comboKind(const Window& w) { return w.style & 0x3; }
bool hasEdit(const Window& w) { return comboKind(w) == CBS_SIMPLE || comboKind(w) == CBS_DROPDOWN; }

// The window text follows the selection (the edit shows the item's text).
void select(Window& w, ComboState& s, int index) {
    // An invalid index, -1 included, clears both the selection and the text, which is how
    // CB_SETCURSEL with -1 empties the box.
    s.cur = s.list.valid(index) ? index : -1;
    w.text = s.cur >= 0 ? s.list.items[static_cast<size_t>(s.cur)].text : std::string();
    // Anchor at 0 and caret at the end select the whole text, so the next typed character replaces
    // it.
    s.edit.anchor = 0;
    s.edit.caret = static_cast<int>(w.text.size());
    changed(w, plat::ui::Selection | plat::ui::Text);
}

// A simple box has no closed state, so it never sets dropped. The flag is set before the parent is
// told, so a handler that asks for the state sees the list open, and one that opens it again
// returns at the first line.
void dropDown(WindowPtr& w, ComboState& s) {
    if (s.dropped || comboKind(*w) == CBS_SIMPLE) return;
    s.dropped = true;
    changed(*w, plat::ui::State);
    notifyCommand(*w, CBN_DROPDOWN);
}

// Sends CBN_CLOSEUP first and then whether the choice was accepted or cancelled. Clearing dropped
// before notifying keeps a nested close, for example from a focus change in the handler, from
// sending the pair twice.
void closeUp(WindowPtr& w, ComboState& s, bool ok) {
    if (!s.dropped) return;
    s.dropped = false;
    changed(*w, plat::ui::State);
    notifyCommand(*w, CBN_CLOSEUP);
    if (alive(*w)) notifyCommand(*w, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
}

// F4 or Alt+Down/Up: the list opens, or closes taking what is selected.
void toggleList(WindowPtr& w, ComboState& s) {
    if (s.dropped)
        closeUp(w, s, true);
    else
        dropDown(w, s);
}

// The user takes an item: the selection moves (CBN_SELCHANGE when it did).
void userSelectItem(WindowPtr& w, ComboState& s, int index) {
    if (!s.list.valid(index)) return;
    // The text is compared as well as the index, because typing in an open list changes the text
    // but keeps cur. Picking item 2 again after such typing restores its text and counts as a
    // change.
    bool moved = index != s.cur || w->text != s.list.items[static_cast<size_t>(index)].text;
    select(*w, s, index);
    if (moved) notifyCommand(*w, CBN_SELCHANGE);
}

// Takes the character as unsigned because std::toupper and std::tolower require a value in that
// range. Control characters other than backspace are ignored, and an edit that changes nothing,
// such as one refused by the limit, sends no notification.
void typeIntoEdit(WindowPtr& w, ComboState& s, unsigned char c) {
    std::string& text = w->text;
    bool did = false;
    if (c == 0x08) {
        did = s.edit.backspace(text);
    } else if (c >= 0x20 && c != 0x7F) {
        char ch = static_cast<char>(c);
        if (w->style & CBS_UPPERCASE) ch = static_cast<char>(std::toupper(c));
        if (w->style & CBS_LOWERCASE) ch = static_cast<char>(std::tolower(c));
        did = s.edit.replace(text, std::string_view(&ch, 1), true, true);
    }
    if (!did) return;
    // Typing leaves no item chosen while the list is closed.
    if (!s.dropped) s.cur = -1;
    changed(*w, plat::ui::Text | plat::ui::Selection);
    notifyCommand(*w, CBN_EDITUPDATE);
    if (alive(*w)) notifyCommand(*w, CBN_EDITCHANGE);
}

int itemAt(const Window& w, const ComboState& s, POINT client) {
    if (comboKind(w) != CBS_SIMPLE || client.y < kEditHeight) return -1;
    // With top 2, item height 13 and y 50, (50 - 21) / 13 is 2, so the item is 4. The divisor
    // cannot be zero, since CB_SETITEMHEIGHT keeps it at 1 or more.
    int index = s.top + (client.y - kEditHeight) / s.itemHeight;
    return s.list.valid(index) ? index : -1;
}

}  // namespace

LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<ComboState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    ItemList& list = s->list;
    // The cast to LONG turns an all-ones wParam into -1, which several messages use for "none" or
    // for the closed box.
    const long index = static_cast<LONG>(wParam);
    switch (msg) {
        case WM_NCCREATE:
            DefWindowProc(hwnd, msg, wParam, lParam);
            // A drop-down list's text mirrors its selected item, and nothing is selected yet, so
            // whatever text the default handling left is dropped.
            if (!hasEdit(*w)) w->text.clear();
            return TRUE;
        case WM_NCHITTEST: {
            // A drop-down box is its closed part; its list is not there until it opens.
            if (comboKind(*w) == CBS_SIMPLE) return HTCLIENT;
            // The coordinates are signed: left of or above the primary monitor they are negative,
            // and without the SHORT cast they would become large positive numbers.
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ScreenToClient(hwnd, &pt);
            return pt.y < kEditHeight ? HTCLIENT : HTTRANSPARENT;
        }
        case WM_GETDLGCODE: {
            LRESULT code = DLGC_WANTCHARS | DLGC_WANTARROWS | (hasEdit(*w) ? DLGC_HASSETSEL : 0);
            auto* m = reinterpret_cast<const MSG*>(lParam);
            // Enter and Escape are claimed only while the list is open, where they close it. With
            // the list closed they stay with the dialog for its default and cancel buttons.
            if (s->dropped && m && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) code |= DLGC_WANTMESSAGE;
            return code;
        }
        case CB_ADDSTRING:
        case CB_INSERTSTRING: {
            const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            int at = (msg == CB_ADDSTRING && (w->style & CBS_SORT))
                         ? list.insertSorted(text)
                         : list.insert(msg == CB_ADDSTRING ? -1 : index, text);
            if (at < 0) return CB_ERR;
            // An item inserted at or before the selected one pushes it down: with cur 2 and a new
            // item at 2, cur becomes 3. With no selection cur is -1, which is below any index, and
            // stays so.
            if (s->cur >= at) ++s->cur;
            changed(*w, plat::ui::Contents);
            return at;
        }
        case CB_DELETESTRING:
            if (!list.valid(index)) return CB_ERR;
            list.items.erase(list.items.begin() + index);
            if (s->cur == index) {
                s->cur = -1;
                // Deleting the selected item leaves the text in a box with an edit, where it
                // belongs to the user, but a drop-down list may not show text that matches no
                // item.
                if (!hasEdit(*w)) w->text.clear();
            } else if (s->cur > index) {
                --s->cur;
            }
            changed(*w, plat::ui::Contents | plat::ui::Selection);
            return list.count();
        case CB_RESETCONTENT:
            list.items.clear();
            s->cur = -1;
            s->top = 0;
            w->text.clear();
            s->edit.anchor = s->edit.caret = 0;
            changed(*w, plat::ui::Contents | plat::ui::Selection | plat::ui::Text);
            return CB_OKAY;
        case CB_GETCOUNT:
            return list.count();
        case CB_GETCURSEL:
            return s->cur >= 0 ? s->cur : CB_ERR;
        case CB_SETCURSEL:
            if (index != -1 && !list.valid(index)) return CB_ERR;
            select(*w, *s, static_cast<int>(index));
            // Clearing the selection answers CB_ERR although it succeeded, so a caller cannot tell
            // the two apart by the return value.
            return index == -1 ? CB_ERR : index;
        case CB_GETLBTEXT:
            if (!list.valid(index)) return CB_ERR;
            return copyText(list.items[static_cast<size_t>(index)].text, lParam);
        case CB_GETLBTEXTLEN:
            if (!list.valid(index)) return CB_ERR;
            return static_cast<LRESULT>(list.items[static_cast<size_t>(index)].text.size());
        case CB_SETITEMDATA:
            if (!list.valid(index)) return CB_ERR;
            list.items[static_cast<size_t>(index)].data = lParam;
            return CB_OKAY;
        case CB_GETITEMDATA:
            if (!list.valid(index)) return CB_ERR;
            return list.items[static_cast<size_t>(index)].data;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return list.find(index, lParam ? reinterpret_cast<const char*>(lParam) : "", msg == CB_FINDSTRINGEXACT);
        case CB_SELECTSTRING: {
            int found = list.find(index, lParam ? reinterpret_cast<const char*>(lParam) : "", false);
            if (found < 0) return CB_ERR;
            select(*w, *s, found);
            return found;
        }
        case CB_LIMITTEXT:
            // Zero stands for no practical limit rather than for an edit that takes nothing.
            s->edit.limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFEu;
            return TRUE;
        case CB_SETEDITSEL:
            if (!hasEdit(*w)) return CB_ERR;
            // The low word is the start and the high word the end. The SHORT casts turn 0xFFFF
            // into -1, which setSel treats as its special value.
            s->edit.setSel(w->text, static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
            changed(*w, plat::ui::Selection);
            return TRUE;
        case CB_GETEDITSEL:
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->edit.selStart());
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->edit.selEnd());
            // The return value has only 16 bits for each position, while the pointers above
            // receive the full values.
            return MAKELONG(static_cast<WORD>(s->edit.selStart()), static_cast<WORD>(s->edit.selEnd()));
        case CB_SHOWDROPDOWN:
            if (wParam)
                dropDown(w, *s);
            else
                closeUp(w, *s, false);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return s->dropped ? TRUE : FALSE;
        case CB_GETITEMHEIGHT:
            return index == -1 ? kEditHeight : s->itemHeight;
        case CB_SETITEMHEIGHT:
            // Index -1 means the closed box, whose height is fixed, so that request is ignored.
            if (index != -1) s->itemHeight = std::max(1, static_cast<int>(lParam));
            return 0;
        case CB_GETTOPINDEX:
            return s->top;
        case CB_SETTOPINDEX:
            if (!list.valid(index)) return CB_ERR;
            s->top = static_cast<int>(index);
            return 0;
        case CB_SETHORIZONTALEXTENT:
            s->horizontalExtent = static_cast<int>(wParam);
            return 0;
        case CB_GETHORIZONTALEXTENT:
            return s->horizontalExtent;
        case CB_SETDROPPEDWIDTH:
            s->droppedWidth = static_cast<int>(wParam);
            return s->droppedWidth;
        case CB_GETDROPPEDWIDTH:
            return s->droppedWidth ? s->droppedWidth : clientRect(*w).right;
        case CB_GETDROPPEDCONTROLRECT:
            if (lParam) {
                RECT r = screenRect(*w);
                // The height covers the box and between 1 and 30 items: three items of 13 pixels
                // give 21 + 39 = 60, an empty list still gets room for one.
                r.bottom = r.top + kEditHeight + s->itemHeight * std::max(1, std::min(list.count(), 30));
                *reinterpret_cast<RECT*>(lParam) = r;
            }
            return TRUE;
        case CB_SETEXTENDEDUI:
        case CB_GETEXTENDEDUI:
        case CB_INITSTORAGE:
        case CB_SETLOCALE:
        case CB_GETLOCALE:
            return 0;
        case WM_SETTEXT: {
            const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (!hasEdit(*w)) {
                // A drop-down list shows only its items: the text selects one.
                int found = list.find(-1, text, true);
                if (found < 0) return CB_ERR;
                select(*w, *s, found);
                return TRUE;
            }
            w->text = text;
            s->edit.anchor = s->edit.caret = 0;
            changed(*w, plat::ui::Text);
            return TRUE;
        }
        case WM_CHAR:
            if (hasEdit(*w)) {
                typeIntoEdit(w, *s, static_cast<unsigned char>(wParam));
            } else if (wParam >= 0x20) {
                char c = static_cast<char>(wParam);
                // The search starts after the current item and wraps, so repeating a letter steps
                // through the items that match it.
                int found = list.find(s->cur, std::string_view(&c, 1), false);
                if (found >= 0) userSelectItem(w, *s, found);
            }
            return 0;
        case WM_SYSKEYDOWN:
            // Alt+Down and Alt+Up open and close the list; the selection stays.
            if (wParam != VK_DOWN && wParam != VK_UP) return DefWindowProc(hwnd, msg, wParam, lParam);
            toggleList(w, *s);
            return 0;
        case WM_KEYDOWN: {
            int n = list.count();
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                closeUp(w, *s, wParam == VK_RETURN);
                return 0;
            }
            if (wParam == VK_F4) {
                toggleList(w, *s);
                return 0;
            }
            if (n == 0) return 0;
            // Without a selection this is -1, and both Up and Down then lead to item 0.
            int at = s->cur;
            switch (wParam) {
                case VK_UP:
                    at = std::max(0, at - 1);
                    break;
                case VK_DOWN:
                    at = std::min(n - 1, at + 1);
                    break;
                case VK_HOME:
                    // In a box with an edit, Home and End must not change the chosen item.
                    if (hasEdit(*w)) return 0;
                    at = 0;
                    break;
                case VK_END:
                    if (hasEdit(*w)) return 0;
                    at = n - 1;
                    break;
                default:
                    return 0;
            }
            if (at != s->cur) userSelectItem(w, *s, at);
            return 0;
        }
        case UIM_SELECTALL:
            if (hasEdit(*w)) {
                s->edit.setSel(w->text, 0, -1);
                changed(*w, plat::ui::Selection);
            }
            return 0;
        case UIM_COMBOPICK: {
            // The user picks an item from the open list (a simple box's list is always open).
            int pick = static_cast<int>(index);
            if (comboKind(*w) == CBS_SIMPLE) {
                userSelectItem(w, *s, pick);
                if (alive(*w) && list.valid(pick)) notifyCommand(*w, CBN_SELENDOK);
                return 0;
            }
            if (!s->dropped) return 0;
            if (list.valid(pick)) userSelectItem(w, *s, pick);
            // The item is checked again because the CBN_SELCHANGE handler may have altered the
            // list. An index that matches no item closes the list as a cancel.
            if (alive(*w)) closeUp(w, *s, list.valid(pick));
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (!alive(*w)) return 0;
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            if (comboKind(*w) == CBS_SIMPLE) {
                int at = itemAt(*w, *s, pt);
                if (at < 0) return 0;
                if (msg == WM_LBUTTONDBLCLK) {
                    // The item under a double click was already selected by the first press, so
                    // only the notification is left to send.
                    notifyCommand(*w, CBN_DBLCLK);
                    return 0;
                }
                userSelectItem(w, *s, at);
                if (alive(*w)) notifyCommand(*w, CBN_SELENDOK);
                return 0;
            }
            // The button is the rightmost 17 pixels: with a client width of 100 it starts at x 83.
            // In a drop-down list the whole box acts as the button.
            bool onButton = pt.x >= clientRect(*w).right - kButtonWidth;
            if (comboKind(*w) == CBS_DROPDOWNLIST || onButton) {
                if (s->dropped)
                    closeUp(w, *s, false);
                else
                    dropDown(w, *s);
            }
            return 0;
        }
        case WM_SETFOCUS:
            notifyCommand(*w, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            // The list closes before the loss of focus is reported, so the parent sees
            // CBN_CLOSEUP, CBN_SELENDCANCEL and then CBN_KILLFOCUS.
            closeUp(w, *s, false);
            if (alive(*w)) notifyCommand(*w, CBN_KILLFOCUS);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
