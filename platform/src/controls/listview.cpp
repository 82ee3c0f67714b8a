// The list view in report mode, with its header. Item states change through
// one path that asks LVN_ITEMCHANGING (a non-zero answer refuses) and reports
// LVN_ITEMCHANGED, whether a message or the user changes them. When the user
// moves the selection the notices come as Windows sends them: the items that
// lose the selection, the item that loses the focus, then the new item gains
// both; NM_CLICK follows when the button is released.
#include <algorithm>
#include <deque>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "controls.h"
#include "platform/commoncontrols.h"

namespace plat::win {

// Runs a report list view and its header from one ListViewState, kept with the list. listViewProc
// turns messages and input into calls on helpers; changeItem and setColumnWidth ask the owner
// before a change and report it afterwards. The header holds no data of its own: headerProc reads
// its parent's columns and sends title clicks to the list, which passes them on to the owner.
// Notices run the owner's code, which may delete items or destroy the window, so alive() and
// validItem() are asked again after one before the state is used. Counts of item states are kept
// beside the items and must change together with them.
LRESULT headerProc(HWND, UINT, WPARAM, LPARAM);

namespace {

constexpr int kHeaderHeight = 17;
constexpr int kRowHeight = 14;
constexpr int kLabelEditorId = 1;

// Widths in `cx` are what all horizontal positions are summed from. The defaults hold for fields
// that the caller's mask leaves out.
struct Column {
    int fmt = LVCFMT_LEFT;
    int cx = 50;
    std::string text;
    int subItem = 0;
    int order = 0;
};

// A row's texts, by column, each followed by a NUL, in one block: a long
// list makes one allocation a row, not one a cell.
struct Item {
    // The texts "ab", "" and "c" are held as ab NUL NUL c NUL. A cell is found by counting NULs
    // from the front, so no text may contain one.
    std::string cells;
    // Equals the number of NULs in `cells`. Columns from here on have no bytes at all and read as
    // empty, so a row need not be filled up when columns are added at the end.
    size_t count = 0;  // columns with a text
    LPARAM param = 0;
    // To be changed together with countStates, or withState no longer matches the items.
    UINT state = 0;
    int image = 0;
    int indent = 0;
};

struct ListViewState : plat::ui::ControlState {
    std::vector<Column> columns;
    std::deque<Item> items;  // grown without moving the items held
    DWORD exStyle = 0;
    // Index of the first row below the header; the row arithmetic of itemRect and hitTest starts
    // from it.
    int top = 0;
    // The item that last gained the selection, unless LVM_SETSELECTIONMARK set another; -1 for
    // none. Insertions and deletions shift it.
    int mark = -1;
    HWND header = nullptr;
    // Not null while a label is being edited; endLabelEdit does nothing without it.
    HWND editor = nullptr;
    // Follows its item when rows are inserted or deleted before it during the edit.
    int editItem = -1;
    // Set while endLabelEdit waits for the owner's answer, to stop a second call from within the
    // first.
    bool ending = false;
    // In the order background, text, text background, as the colour messages index it.
    COLORREF colors[3] = {0xFFFFFF, 0, 0xFFFFFF};
    HIMAGELIST images[3] = {};  // by LVSIL_*: referred to, never destroyed here
    // The edit control's procedure before it was subclassed; labelEditorProc passes messages on to
    // it.
    WNDPROC editorProc = nullptr;
    // How many items have each of the states LVM_GETNEXTITEM looks for (by
    // bit: focused, selected, cut, drop-highlighted): a look for a state no
    // item has answers at once instead of walking the list, so an owner that
    // looks at the selection at every notice of a fill stays linear.
    int withState[4] = {};
    bool leftDown = false;  // NM_CLICK comes with the release of a press, not of a double click
    bool rightDown = false;
    int editOnUp = -1;  // the item pressed when it was the focused choice already: its label is edited at the release
};

// Null when the window or its state is gone. The cast is unchecked, so the handle has to be a list
// view's; the label editor and the header pass their parent.
ListViewState* stateOfList(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? static_cast<ListViewState*>(w->state.get()) : nullptr;
}

// Takes a long so that an index straight from a message, -1 included, can be tested before it is
// narrowed.
bool validItem(const ListViewState& s, long i) { return i >= 0 && i < static_cast<long>(s.items.size()); }

// Counts an item's states in (+1) or out (-1).
void countStates(ListViewState& s, UINT state, int by) {
    // State 3, focused and selected, moves withState[0] and withState[1]; state bits above the
    // lowest four are not counted.
    for (int bit = 0; bit < 4; ++bit)
        if (state & (1u << bit)) s.withState[bit] += by;
}

// Whether some item may have every state of `want` (a counted state no item
// has rules it out).
bool someItemHas(const ListViewState& s, UINT want) {
    // True is no promise: one item may be focused and another selected while none is both, so
    // callers still walk the list. A `want` of 0 is never ruled out.
    for (int bit = 0; bit < 4; ++bit)
        if ((want & (1u << bit)) && s.withState[bit] == 0) return false;
    return true;
}

// Where a column's text starts in the row's block (the block's end past the
// last).
size_t cellStart(const Item& item, size_t column) {
    size_t at = 0;
    // Steps over one NUL for each earlier column. In ab NUL c NUL, column 1 starts at 3, and
    // column 2, which has no text, gives the size, 5.
    for (size_t c = 0; c < column && c < item.count; ++c) at = item.cells.find('\0', at) + 1;
    return column < item.count ? at : item.cells.size();
}

// The text, followed by a NUL in the block.
std::string_view textOf(const Item& item, size_t column) {
    // The view points into the item's block, so changing the item's cells may leave it dangling;
    // copy the text if it must outlast a change or a notice.
    if (column >= item.count) return "";
    const size_t b = cellStart(item, column);
    return std::string_view(item.cells).substr(b, item.cells.find('\0', b) - b);
}

// Replaces a text in place. The length replaced stops short of the cell's NUL, which therefore
// stays and keeps the later columns where they belong.
void setText(Item& item, size_t column, std::string_view text) {
    // A NUL inside the text would end the cell early and push the later texts one column along.
    text = text.substr(0, text.find('\0'));
    if (column >= item.count) {  // the next column, or empty ones up to it
        // With count 1 and column 3, two NULs make columns 1 and 2 empty, then the text and its
        // NUL follow and count becomes 4.
        item.cells.append(column - item.count, '\0');
        item.cells.append(text);
        item.cells.push_back('\0');
        item.count = column + 1;
        return;
    }
    const size_t b = cellStart(item, column);
    item.cells.replace(b, item.cells.find('\0', b) - b, text);
}

// One NUL put in at the column's start is an empty cell, and the texts from there on move one
// column right. A row with no text that far needs nothing.
void insertCell(Item& item, size_t column) {
    if (column >= item.count) return;
    item.cells.insert(cellStart(item, column), 1, '\0');
    ++item.count;
}

// The + 1 takes the cell's NUL along with its text; left behind, it would stand for an empty cell
// that `count` no longer includes.
void eraseCell(Item& item, size_t column) {
    if (column >= item.count) return;
    const size_t b = cellStart(item, column);
    item.cells.erase(b, item.cells.find('\0', b) - b + 1);
    --item.count;
}

// `max` includes the NUL: "hello" with max 4 gives "hel". Zero or less has to be refused first,
// since max - 1 would turn into a huge size_t.
void copyOut(std::string_view text, LPSTR buf, int max) {
    if (!buf || max <= 0) return;
    size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
}

// `hdr` is the first part of a larger notice, which the receiver recognises by its code. The
// result is the owner's answer, which the asking notices take as a refusal when it is not zero.
LRESULT notify(WindowPtr& w, UINT code, NMHDR* hdr) { return plat::ui::notifyParent(w->handle, code, hdr); }

// Fields not set here are zero. Notices that concern no single item pass -1 and carry a zero
// lParam.
NMLISTVIEW listNotice(const ListViewState& s, int item, UINT newState, UINT oldState, UINT changedMask) {
    NMLISTVIEW nm{};
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changedMask;
    nm.lParam = validItem(s, item) ? s.items[static_cast<size_t>(item)].param : 0;
    return nm;
}

// The one path of item changes: asked first, reported after.
bool changeItem(WindowPtr& w, ListViewState& s, int i, UINT state, UINT mask) {
    if (!validItem(s, i)) return false;
    UINT old = s.items[static_cast<size_t>(i)].state;
    // Bits outside the mask are kept. Old state 1 (focused) with state 2 and mask 3 becomes 2:
    // selected, no longer focused.
    UINT next = (old & ~mask) | (state & mask);
    // The item is already as asked, so this succeeds without troubling the owner.
    if (next == old) return true;
    NMLISTVIEW nm = listNotice(s, i, next, old, LVIF_STATE);
    if (notify(w, LVN_ITEMCHANGING, &nm.hdr)) return false;
    // The handler may have deleted rows or the whole window; nothing has been stored yet, so the
    // change can simply be dropped.
    if (!alive(*w) || !validItem(s, i)) return false;
    // Taking the old state out and putting the new one in leaves the count of an unchanged bit as
    // it was. LVM_GETSELECTEDCOUNT and someItemHas rely on these counts.
    countStates(s, old, -1);
    countStates(s, next, +1);
    s.items[static_cast<size_t>(i)].state = next;
    // Just a gain of the selection moves the mark; losing it leaves the mark in place.
    if ((next & LVIS_SELECTED) && !(old & LVIS_SELECTED)) s.mark = i;
    changed(*w, plat::ui::Selection);
    // Filled in afresh because the owner had the first notice in its hands. The new state is
    // stored by now, so a query from the handler sees it.
    nm = listNotice(s, i, next, old, LVIF_STATE);
    notify(w, LVN_ITEMCHANGED, &nm.hdr);
    return true;
}

// The counter spares the walk when no item has the focus. Should several have it, the first is
// found.
int focusedItem(const ListViewState& s) {
    if (!someItemHas(s, LVIS_FOCUSED)) return -1;
    for (size_t i = 0; i < s.items.size(); ++i)
        if (s.items[i].state & LVIS_FOCUSED) return static_cast<int>(i);
    return -1;
}

// The user's choice of one item (a click or a key): the others lose the
// selection, the old focus item its focus, the new one gains both.
void chooseItem(WindowPtr& w, ListViewState& s, int i) {
    // The size and alive() are read again at each turn because changeItem runs the owner's code,
    // which may shorten the list or end it.
    for (int j = 0; j < static_cast<int>(s.items.size()) && alive(*w); ++j)
        if (j != i && (s.items[static_cast<size_t>(j)].state & LVIS_SELECTED)) changeItem(w, s, j, 0, LVIS_SELECTED);
    int focus = focusedItem(s);
    if (alive(*w) && focus >= 0 && focus != i) changeItem(w, s, focus, 0, LVIS_FOCUSED);
    // Selection and focus go in one call, so that the owner gets one pair of notices for both.
    if (alive(*w) && validItem(s, i)) changeItem(w, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void setState(WindowPtr& w, ListViewState& s, long i, UINT state, UINT mask) {
    // -1 applies the change to each item in turn, with separate notices.
    if (i == -1) {
        for (int j = 0; j < static_cast<int>(s.items.size()) && alive(*w); ++j) changeItem(w, s, j, state, mask);
        return;
    }
    // In a single-selection list the others are cleared before the new item is selected. A call
    // that merely clears bits skips this.
    if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (w->style & LVS_SINGLESEL))
        for (int j = 0; j < static_cast<int>(s.items.size()) && alive(*w); ++j)
            if (j != i && (s.items[static_cast<size_t>(j)].state & LVIS_SELECTED))
                changeItem(w, s, j, 0, LVIS_SELECTED);
    // The focus is taken from its old holder first, so that the owner hears of the loss before the
    // gain.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
        int focus = focusedItem(s);
        if (focus >= 0 && focus != i && alive(*w)) changeItem(w, s, focus, 0, LVIS_FOCUSED);
    }
    if (alive(*w)) changeItem(w, s, static_cast<int>(i), state, mask);
}

int rowHeight() { return kRowHeight; }
// Zero without a header, so that rows then start at the top of the client area.
int headerHeight(const Window& w) { return (w.style & LVS_NOCOLUMNHEADER) ? 0 : kHeaderHeight; }

// Sums the widths before the column. With widths 50, 80 and 30, column 2 starts at 130; one past
// the last gives 160, the right edge, so columnLeft(c + 1) is the right side of any column c.
int columnLeft(const ListViewState& s, size_t column) {
    int x = 0;
    for (size_t c = 0; c < column && c < s.columns.size(); ++c) x += s.columns[c].cx;
    return x;
}

int totalWidth(const ListViewState& s) { return columnLeft(s, s.columns.size()); }

// In client coordinates, unclipped: with a header and top 2, item 5 lies from 17 + 3 * 14 = 59 to
// 73. Rows before `top` come out above the first row's place.
RECT itemRect(const Window& w, const ListViewState& s, int i, int code) {
    int y = headerHeight(w) + (i - s.top) * rowHeight();
    RECT r{0, y, totalWidth(s), y + rowHeight()};
    int first = s.columns.empty() ? 0 : s.columns[0].cx;
    // The icon part is reported with no width; the label part is the first column, and so are the
    // selection bounds unless full-row selection is on.
    if (code == LVIR_ICON) r.right = r.left;
    if (code == LVIR_LABEL || (code == LVIR_SELECTBOUNDS && !(s.exStyle & LVS_EX_FULLROWSELECT))) r.right = first;
    return r;
}

// Counts whole rows: a client height of 100 with a header leaves 83, which is 5 rows. At least 1
// is answered, so that the page keys still move and ensureVisible can place an item in a tiny
// window.
int pageRows(const Window& w) {
    RECT c = clientRect(w);
    return std::max(1, (static_cast<int>(c.bottom) - headerHeight(w)) / rowHeight());
}

// Row and column under a point of the client area (-1 when none).
void hitTest(const Window& w, const ListViewState& s, POINT pt, int* item, int* column, UINT* flags) {
    *item = -1;
    *column = -1;
    *flags = LVHT_NOWHERE;
    // Also keeps the division below from seeing a negative number, which would round toward the
    // first row.
    if (pt.y < headerHeight(w)) {
        *flags = LVHT_ABOVE;
        return;
    }
    // With a header and top 2, y = 45 gives 2 + 28 / 14 = row 4.
    int row = s.top + (pt.y - headerHeight(w)) / rowHeight();
    // The left edge belongs to a column and the right edge to the next, so a border pixel has one
    // owner and a column of width 0 cannot be hit.
    for (size_t c = 0; c < s.columns.size(); ++c)
        if (pt.x >= columnLeft(s, c) && pt.x < columnLeft(s, c + 1)) *column = static_cast<int>(c);
    // Below the last row the column found is still reported, with item -1.
    if (!validItem(s, row)) {
        *flags = LVHT_BELOW;
        return;
    }
    if (*column < 0) {
        *flags = LVHT_TORIGHT;
        return;
    }
    *item = row;
    *flags = *column == 0 ? LVHT_ONITEMLABEL : LVHT_ONITEM;
}

// Moves `top` no further than needed: with top 0 and five rows a page, item 7 gives top 3, the
// last row in view. The caller has to check `i` first.
void ensureVisible(ListViewState& s, const Window& w, int i) {
    int rows = pageRows(w);
    if (i < s.top) s.top = i;
    if (i >= s.top + rows) s.top = i - rows + 1;
}

// ---------------------------------------------------------------------------
// Label editing: an edit control over the label, subclassed so that Enter,
// Escape and the loss of the focus end it.
void endLabelEdit(HWND list, bool accept);

LRESULT labelEditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND list = GetParent(hwnd);
    ListViewState* s = stateOfList(list);
    // The saved procedure is known once SetWindowLongPtr has returned; without one, or when the
    // list's state is gone, editProc stands in.
    WNDPROC base = s && s->editorProc ? s->editorProc : editProc;
    switch (msg) {
        case WM_GETDLGCODE:
            // Asks a dialog for all keys; otherwise Enter and Escape would go to its default and
            // cancel buttons and never end the edit here.
            return DLGC_WANTALLKEYS | CallWindowProc(base, hwnd, msg, wParam, lParam);
        case WM_KEYDOWN:
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                // Enter accepts and Escape cancels. The editor is destroyed inside this call, so
                // the message must not be passed on to it.
                endLabelEdit(list, wParam == VK_RETURN);
                return 0;
            }
            break;
        case WM_CHAR:
            // The characters that belong to those two keys are kept from the edit control.
            if (wParam == '\r' || wParam == 0x1B) return 0;
            break;
        case WM_KILLFOCUS: {
            // The edit control handles the loss first, while its window still exists; endLabelEdit
            // then destroys it. Clicking elsewhere thus accepts the text.
            LRESULT r = CallWindowProc(base, hwnd, msg, wParam, lParam);
            endLabelEdit(list, true);
            return r;
        }
        default:
            break;
    }
    return CallWindowProc(base, hwnd, msg, wParam, lParam);
}

// Returns the editor, or null when the item does not exist, the owner refuses or the window cannot
// be created. F2 without a focused item arrives here as -1.
HWND beginLabelEdit(WindowPtr& w, ListViewState& s, int i) {
    if (!validItem(s, i)) return nullptr;
    // A list has one editor at a time; text still being edited is offered to the owner as
    // accepted.
    if (s.editor) endLabelEdit(w->handle, true);
    if (GetFocus() != w->handle) SetFocus(w->handle);
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = i;
    // A copy, because the notice hands out a writable pointer and the row's own block must not be
    // written through it.
    std::string text(textOf(s.items[static_cast<size_t>(i)], 0));
    info.item.pszText = text.data();
    info.item.lParam = s.items[static_cast<size_t>(i)].param;
    info.item.state = s.items[static_cast<size_t>(i)].state;
    if (notify(w, LVN_BEGINLABELEDIT, &info.hdr)) return nullptr;  // the owner refuses
    if (!alive(*w) || !validItem(s, i)) return nullptr;
    // Placed over the label, but at least 40 wide, so that a narrow first column still leaves room
    // to type.
    RECT r = itemRect(*w, s, i, LVIR_LABEL);
    // The text is read again, as the owner may have changed the item while answering
    // LVN_BEGINLABELEDIT.
    HWND editor = CreateWindowEx(0, "Edit", std::string(textOf(s.items[static_cast<size_t>(i)], 0)).c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                                 std::max<LONG>(r.right - r.left, 40), r.bottom - r.top, w->handle,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(kLabelEditorId)), nullptr, nullptr);
    if (!editor) return nullptr;
    // SetWindowLongPtr returns the procedure it replaces, which labelEditorProc needs to run the
    // control.
    s.editorProc =
        reinterpret_cast<WNDPROC>(SetWindowLongPtr(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(labelEditorProc)));
    // Recorded before the editor gets the focus: from then on losing it must find the editor here
    // to end the edit.
    s.editor = editor;
    s.editItem = i;
    SendMessage(editor, WM_SETFONT, reinterpret_cast<WPARAM>(w->font), FALSE);
    SetFocus(editor);
    // 0 to -1 selects the whole text, so that typing replaces it.
    SendMessage(editor, EM_SETSEL, 0, -1);
    return editor;
}

void endLabelEdit(HWND list, bool accept) {
    // Looked up anew, since the editor's procedure knows just the list's handle.
    WindowPtr w = hold(list);
    ListViewState* s = stateOfList(list);
    if (!w || !s || !s->editor || s->ending) return;
    // The owner may open a message box in answer to the notice; that takes the focus from the
    // editor and leads back here through WM_KILLFOCUS.
    s->ending = true;
    HWND editor = s->editor;
    int i = s->editItem;
    // One character more than the length makes room for the NUL; resizing to the number copied
    // cuts it off again. Five letters need a buffer of six.
    std::string text(static_cast<size_t>(GetWindowTextLength(editor)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(editor, text.data(), static_cast<int>(text.size()))));
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = i;
    info.item.pszText = accept ? text.data() : nullptr;  // null: the edit was cancelled
    info.item.cchTextMax = static_cast<int>(text.size());
    info.item.lParam = validItem(*s, i) ? s->items[static_cast<size_t>(i)].param : 0;
    // The text is stored when the edit was accepted and the owner answers non-zero. The index is
    // tested again, as the handler may have deleted the item.
    LRESULT keep = notify(w, LVN_ENDLABELEDIT, &info.hdr);
    if (alive(*w) && accept && keep && validItem(*s, i)) {
        setText(s->items[static_cast<size_t>(i)], 0, text);
        changed(*w, plat::ui::Contents);
    }
    // Cleared before DestroyWindow, which takes the focus from the editor and so calls this
    // function once more; the null editor makes that call return at once.
    if (alive(*w)) {
        s->editor = nullptr;
        s->editItem = -1;
        s->ending = false;
    }
    // Asked before the window goes. The list takes the focus back just when the editor still had
    // it, so a control the user clicked meanwhile keeps it.
    bool hadFocus = GetFocus() == editor;
    DestroyWindow(editor);
    if (hadFocus && alive(*w)) SetFocus(list);
}

// ---------------------------------------------------------------------------
void fillItem(const ListViewState& s, LVITEM* item) {
    // The caller must have checked iItem. Fields outside the mask are left untouched, and all but
    // the text come from the row, whatever the sub-item.
    const Item& it = s.items[static_cast<size_t>(item->iItem)];
    if (item->mask & LVIF_TEXT)
        copyOut(textOf(it, static_cast<size_t>(std::max(0, item->iSubItem))), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_PARAM) item->lParam = it.param;
    // Just the bits named in stateMask are reported, so a mask of 0 reads as no state.
    if (item->mask & LVIF_STATE) item->state = it.state & item->stateMask;
    if (item->mask & LVIF_IMAGE) item->iImage = it.image;
    if (item->mask & LVIF_INDENT) item->iIndent = it.indent;
}

// Text and item data of the main item are changes the owner hears of as well.
bool setItem(WindowPtr& w, ListViewState& s, const LVITEM* item) {
    if (!item || !validItem(s, item->iItem) || item->iSubItem < 0) return false;
    size_t i = static_cast<size_t>(item->iItem);
    // Other columns have nothing but a text: it is stored without asking the owner, and the rest
    // of the mask is ignored.
    if (item->iSubItem > 0) {
        if (item->mask & LVIF_TEXT) {
            setText(s.items[i], static_cast<size_t>(item->iSubItem), item->pszText ? item->pszText : "");
            changed(*w, plat::ui::Contents);
        }
        return true;
    }
    UINT what = 0;
    // Compared first, so that setting the text an item already has sends no notice.
    if ((item->mask & LVIF_TEXT) && textOf(s.items[i], 0) != std::string_view(item->pszText ? item->pszText : ""))
        what |= LVIF_TEXT;
    if ((item->mask & LVIF_PARAM) && s.items[i].param != item->lParam) what |= LVIF_PARAM;
    if (what) {
        NMLISTVIEW nm = listNotice(s, item->iItem, 0, 0, what);
        // One question covers text and data together. A refusal ends the call, so image, indent
        // and state are not set either.
        if (notify(w, LVN_ITEMCHANGING, &nm.hdr)) return false;
        if (!alive(*w) || !validItem(s, item->iItem)) return false;
        if (what & LVIF_TEXT) setText(s.items[i], 0, item->pszText ? item->pszText : "");
        if (what & LVIF_PARAM) s.items[i].param = item->lParam;
        changed(*w, plat::ui::Contents);
        nm = listNotice(s, item->iItem, 0, 0, what);
        notify(w, LVN_ITEMCHANGED, &nm.hdr);
    }
    // Image and indent change without a notice.
    if (item->mask & LVIF_IMAGE) s.items[i].image = item->iImage;
    if (item->mask & LVIF_INDENT) s.items[i].indent = item->iIndent;
    // Last, through setState, which sends its own notices and keeps to single selection. A refusal
    // there does not alter the result of this call.
    if ((item->mask & LVIF_STATE) && alive(*w)) setState(w, s, item->iItem, item->state, item->stateMask);
    return true;
}

// Creates rows only, so a sub-item or a negative position is refused with -1. Returns the index
// used, which need not be the one asked for.
int insertItem(WindowPtr& w, ListViewState& s, const LVITEM* item) {
    if (!item || item->iSubItem != 0 || item->iItem < 0) return -1;
    Item it;
    // Rows are much alike: room for one as long as the last, for the
    // sub-items that follow.
    if (!s.items.empty()) it.cells.reserve(s.items.back().cells.size());
    if (item->mask & LVIF_TEXT) setText(it, 0, item->pszText ? item->pszText : "");
    if (item->mask & LVIF_PARAM) it.param = item->lParam;
    if (item->mask & LVIF_IMAGE) it.image = item->iImage;
    if (item->mask & LVIF_INDENT) it.indent = item->iIndent;
    // A position past the end appends: 1000 in a list of three becomes 3.
    int at = std::min(item->iItem, static_cast<int>(s.items.size()));
    // A sorted list ignores the position asked for. The row goes before the first one that sorts
    // strictly after it, so equal texts stay in order of arrival: b into a, b, c lands at 2.
    if (w->style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool down = w->style & LVS_SORTDESCENDING;
        auto pos = std::find_if(s.items.begin(), s.items.end(), [&](const Item& other) {
            int c = plat::compareNoCase(textOf(it, 0), textOf(other, 0));
            return down ? c > 0 : c < 0;
        });
        at = static_cast<int>(pos - s.items.begin());
    }
    s.items.insert(s.items.begin() + at, std::move(it));
    // Both indexes follow the rows pushed down; -1 is below any position and stays.
    if (s.mark >= at) ++s.mark;
    if (s.editItem >= at) ++s.editItem;
    changed(*w, plat::ui::Contents);
    NMLISTVIEW nm = listNotice(s, at, 0, 0, 0);
    notify(w, LVN_INSERTITEM, &nm.hdr);
    // The row went in with no state, which needed no counting. States asked for are set afterwards
    // by the common path, which counts them and sends the notices.
    if (alive(*w) && (item->mask & LVIF_STATE) && (item->state & item->stateMask)) {
        int here = at;
        setState(w, s, here, item->state, item->stateMask);
    }
    return at;
}

// `tell` is false when the owner has declined a notice per item at LVM_DELETEALLITEMS.
void removeItem(WindowPtr& w, ListViewState& s, int i, bool tell) {
    if (tell) {
        // Sent while the row still exists, so that the owner can find its data and release it.
        NMLISTVIEW nm = listNotice(s, i, 0, 0, 0);
        notify(w, LVN_DELETEITEM, &nm.hdr);
        if (!alive(*w) || !validItem(s, i)) return;
    }
    // An edit of this row is cancelled before the row goes, since its closing notice still carries
    // the item's lParam.
    if (s.editItem == i) endLabelEdit(w->handle, false);
    // endLabelEdit sends a notice too, so the index has to be tested once more.
    if (!validItem(s, i)) return;
    // Must precede the erase, which takes the state away with the row.
    countStates(s, s.items[static_cast<size_t>(i)].state, -1);
    s.items.erase(s.items.begin() + i);
    if (s.mark == i)
        s.mark = -1;
    else if (s.mark > i)
        --s.mark;
    if (s.editItem > i) --s.editItem;
    // If the last row was on top, `top` moves to the new last one; an empty list gets 0.
    s.top = std::clamp(s.top, 0, std::max(0, static_cast<int>(s.items.size()) - 1));
    changed(*w, plat::ui::Contents | plat::ui::Selection);
}

// Column widths change through the header, which tells the list's owner.
bool setColumnWidth(WindowPtr& w, ListViewState& s, size_t column, int cx) {
    HDITEM hd{};
    // `hd` travels with both notices. The owner may alter cxy in the first one, and that value is
    // what is stored.
    hd.mask = HDI_WIDTH;
    hd.cxy = cx;
    NMHEADER nm{};
    nm.iItem = static_cast<int>(column);
    nm.pitem = &hd;
    // Sent in the header's name, so it reaches the list's own WM_NOTIFY, which forwards it to the
    // owner and returns the answer.
    if (s.header && plat::ui::notifyParent(s.header, HDN_ITEMCHANGING, &nm.hdr)) return false;
    if (!alive(*w) || column >= s.columns.size()) return false;
    // Taken from `hd`, not from `cx`, to respect the owner's correction; a negative width becomes
    // 0.
    s.columns[column].cx = std::max(0, hd.cxy);
    changed(*w, plat::ui::Contents);
    NMHEADER done{};
    done.iItem = static_cast<int>(column);
    done.pitem = &hd;
    if (s.header) plat::ui::notifyParent(s.header, HDN_ITEMCHANGED, &done.hdr);
    return true;
}

// Measures each row's text, so the cost grows with the list. With texts 30 and 48 wide and a title
// of 60, the result is 60 without the title and 72 with it, 12 being added as a margin.
int autoWidth(HWND hwnd, const ListViewState& s, size_t column, bool withHeader) {
    LONG widest = withHeader ? plat::ui::textExtent(hwnd, s.columns[column].text).cx : 0;
    for (const auto& item : s.items) widest = std::max(widest, plat::ui::textExtent(hwnd, textOf(item, column)).cx);
    return static_cast<int>(widest) + 12;
}

// Writes just the fields the caller's mask names, and cuts the title to the caller's buffer.
void fillColumn(const Column& c, LVCOLUMN* col) {
    if (col->mask & LVCF_FMT) col->fmt = c.fmt;
    if (col->mask & LVCF_WIDTH) col->cx = c.cx;
    if (col->mask & LVCF_TEXT) copyOut(c.text, col->pszText, col->cchTextMax);
    if (col->mask & LVCF_SUBITEM) col->iSubItem = c.subItem;
    if (col->mask & LVCF_ORDER) col->iOrder = c.order;
}

// Fields outside the mask keep their value, which is why LVM_INSERTCOLUMN sets its defaults first.
// A null text leaves the title as it was.
void storeColumn(Column& c, const LVCOLUMN* col) {
    if (col->mask & LVCF_FMT) c.fmt = col->fmt;
    if (col->mask & LVCF_WIDTH) c.cx = col->cx;
    if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText;
    if (col->mask & LVCF_SUBITEM) c.subItem = col->iSubItem;
    if (col->mask & LVCF_ORDER) c.order = col->iOrder;
}

// A click beside the items is told as well, with item -1; a missing column is given as 0.
void clickNotice(WindowPtr& w, UINT code, int item, int column, POINT pt) {
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = std::max(0, column);
    nm.ptAction = pt;
    notify(w, code, &nm.hdr);
}

}  // namespace

LRESULT listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Held for the whole call, because alive(*w) is asked after notices that may have destroyed
    // the window.
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<ListViewState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    // Signed, as -1 means all items to LVM_SETITEMSTATE and a start before the first to the
    // searches.
    const long index = static_cast<LONG>(wParam);
    switch (msg) {
        case WM_CREATE: {
            RECT c = clientRect(*w);
            // Made even under LVS_NOCOLUMNHEADER, just not shown: LVM_GETHEADER still has an
            // answer and setColumnWidth still has a sender for its notices.
            s->header = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | ((w->style & LVS_NOCOLUMNHEADER) ? 0 : WS_VISIBLE),
                                       0, 0, c.right, kHeaderHeight, hwnd, nullptr, nullptr, nullptr);
            return 0;
        }
        case WM_NOTIFY: {
            // The header's notices go on to the list's owner; a title click becomes LVN_COLUMNCLICK.
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            // Notices from other children, such as the label editor, end here.
            if (!hdr || hdr->hwndFrom != s->header || !w->parent) return 0;
            if (hdr->code == HDN_ITEMCLICK) {
                // No item is meant, so it is -1; the column clicked goes into iSubItem.
                NMLISTVIEW nm = listNotice(*s, -1, 0, 0, 0);
                nm.iSubItem = reinterpret_cast<NMHEADER*>(lParam)->iItem;
                return notify(w, LVN_COLUMNCLICK, &nm.hdr);
            }
            // The owner's answer is handed back, so that its refusal of a new width reaches
            // setColumnWidth.
            return SendMessage(w->parent, WM_NOTIFY, wParam, lParam);
        }
        case WM_SIZE:
            if (s->header)
                SetWindowPos(s->header, nullptr, 0, 0, LOWORD(lParam), kHeaderHeight, SWP_NOZORDER | SWP_NOMOVE);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LVM_INSERTCOLUMN: {
            auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (!col || index < 0) return -1;
            // An index past the end appends: 9 with two columns gives 2.
            size_t at = static_cast<size_t>(std::min<long>(index, static_cast<long>(s->columns.size())));
            Column c;
            c.subItem = static_cast<int>(at);
            c.order = static_cast<int>(at);
            storeColumn(c, col);
            s->columns.insert(s->columns.begin() + static_cast<long>(at), c);
            // Each row gets an empty cell at the same place, or its later texts would stand under
            // the wrong titles.
            for (auto& item : s->items) insertCell(item, at);
            changed(*w, plat::ui::Contents);
            return static_cast<LRESULT>(at);
        }
        case LVM_DELETECOLUMN: {
            if (index < 0 || index >= static_cast<long>(s->columns.size())) return FALSE;
            s->columns.erase(s->columns.begin() + index);
            // Drops the column's text from each row, so that the later ones move up with their
            // columns.
            for (auto& item : s->items) eraseCell(item, static_cast<size_t>(index));
            changed(*w, plat::ui::Contents);
            return TRUE;
        }
        case LVM_GETCOLUMN:
            if (index < 0 || index >= static_cast<long>(s->columns.size()) || !lParam) return FALSE;
            fillColumn(s->columns[static_cast<size_t>(index)], reinterpret_cast<LVCOLUMN*>(lParam));
            return TRUE;
        case LVM_SETCOLUMN: {
            auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (index < 0 || index >= static_cast<long>(s->columns.size()) || !col) return FALSE;
            // The width is taken out of the copy because the owner may refuse it. In that case the
            // answer is FALSE although the other fields are stored.
            LVCOLUMN rest = *col;
            rest.mask &= ~static_cast<UINT>(LVCF_WIDTH);
            storeColumn(s->columns[static_cast<size_t>(index)], &rest);
            changed(*w, plat::ui::Contents);
            if (col->mask & LVCF_WIDTH) return setColumnWidth(w, *s, static_cast<size_t>(index), col->cx);
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH:
            if (index < 0 || index >= static_cast<long>(s->columns.size())) return 0;
            return s->columns[static_cast<size_t>(index)].cx;
        case LVM_SETCOLUMNWIDTH: {
            if (index < 0 || index >= static_cast<long>(s->columns.size())) return FALSE;
            // The sign matters: the two automatic widths are negative numbers and arrive as a
            // large 16-bit value.
            int cx = static_cast<SHORT>(LOWORD(lParam));
            if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER)
                cx = autoWidth(hwnd, *s, static_cast<size_t>(index), cx == LVSCW_AUTOSIZE_USEHEADER);
            return setColumnWidth(w, *s, static_cast<size_t>(index), cx);
        }
        case LVM_GETCOLUMNORDERARRAY: {
            auto* out = reinterpret_cast<int*>(lParam);
            // `index` is the length of the caller's array here; writing stops at that or at the
            // last column.
            for (long i = 0; out && i < index && i < static_cast<long>(s->columns.size()); ++i)
                out[i] = s->columns[static_cast<size_t>(i)].order;
            return TRUE;
        }
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(s->header);
        case LVM_GETITEMCOUNT:
            return static_cast<LRESULT>(s->items.size());
        case LVM_INSERTITEM:
            return insertItem(w, *s, reinterpret_cast<const LVITEM*>(lParam));
        case LVM_DELETEITEM:
            if (!validItem(*s, index)) return FALSE;
            removeItem(w, *s, static_cast<int>(index), true);
            return TRUE;
        case LVM_DELETEALLITEMS: {
            // Asked once for the whole list. The rows are then taken off the end, so that those
            // left keep their indexes, and the size is read anew each time in case the owner
            // deletes some itself.
            NMLISTVIEW nm = listNotice(*s, -1, 0, 0, 0);
            bool quiet = notify(w, LVN_DELETEALLITEMS, &nm.hdr) != 0;  // TRUE: no notice per item
            while (alive(*w) && !s->items.empty()) removeItem(w, *s, static_cast<int>(s->items.size()) - 1, !quiet);
            if (alive(*w)) s->top = 0;
            return TRUE;
        }
        case LVM_GETITEM: {
            auto* item = reinterpret_cast<LVITEM*>(lParam);
            if (!item || !validItem(*s, item->iItem)) return FALSE;
            fillItem(*s, item);
            return TRUE;
        }
        case LVM_SETITEM:
            return setItem(w, *s, reinterpret_cast<const LVITEM*>(lParam)) ? TRUE : FALSE;
        case LVM_GETITEMTEXT: {
            auto* item = reinterpret_cast<LVITEM*>(lParam);
            if (!item || !validItem(*s, index)) return 0;
            const std::string_view text =
                textOf(s->items[static_cast<size_t>(index)], static_cast<size_t>(std::max(0, item->iSubItem)));
            copyOut(text, item->pszText, item->cchTextMax);
            // The number of characters that fit, without the NUL: a text of ten with cchTextMax 6
            // gives 5.
            return static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(std::max(0, item->cchTextMax - 1))));
        }
        case LVM_SETITEMTEXT: {
            auto* item = reinterpret_cast<const LVITEM*>(lParam);
            if (!item || !validItem(*s, index)) return FALSE;
            // Built from nothing so that just the text changes, whatever the caller's mask says.
            // For column 0 this brings the same question and report as LVM_SETITEM.
            LVITEM set{};
            set.mask = LVIF_TEXT;
            set.iItem = static_cast<int>(index);
            set.iSubItem = item->iSubItem;
            set.pszText = item->pszText;
            return setItem(w, *s, &set) ? TRUE : FALSE;
        }
        case LVM_SETITEMSTATE: {
            auto* item = reinterpret_cast<const LVITEM*>(lParam);
            if (!item || (index != -1 && !validItem(*s, index))) return FALSE;
            setState(w, *s, index, item->state, item->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE:
            if (!validItem(*s, index)) return 0;
            return s->items[static_cast<size_t>(index)].state & static_cast<UINT>(lParam);
        case LVM_GETNEXTITEM: {
            UINT flags = LOWORD(lParam);
            int n = static_cast<int>(s->items.size());
            bool up = flags & LVNI_ABOVE;
            UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED);
            if (!someItemHas(*s, want)) return -1;
            // The start item is not looked at: index 3 begins at 4, or at 2 with LVNI_ABOVE, and
            // -1 begins at the first or the last. With no state asked for, the neighbour itself is
            // the answer.
            for (int i = index < 0 ? (up ? n - 1 : 0) : static_cast<int>(index) + (up ? -1 : 1); i >= 0 && i < n;
                 i += up ? -1 : 1)
                if ((s->items[static_cast<size_t>(i)].state & want) == want) return i;
            return -1;
        }
        case LVM_GETSELECTEDCOUNT:
            return s->withState[1];  // LVIS_SELECTED's bit
        case LVM_GETSELECTIONMARK:
            return s->mark;
        case LVM_SETSELECTIONMARK: {
            int old = s->mark;
            s->mark = static_cast<int>(static_cast<LONG>(lParam));
            return old;
        }
        case LVM_FINDITEM: {
            auto* info = reinterpret_cast<const LVFINDINFO*>(lParam);
            if (!info) return -1;
            int n = static_cast<int>(s->items.size());
            int first = index < 0 ? 0 : static_cast<int>(index) + 1;
            // At most one turn round the list. With five items, index 3 and LVFI_WRAP the order is
            // 4, 0, 1, 2, 3, so the start item comes last.
            for (int k = 0; k < n; ++k) {
                int i = first + k;
                if (i >= n) {
                    if (!(info->flags & LVFI_WRAP)) break;
                    i -= n;
                }
                const Item& it = s->items[static_cast<size_t>(i)];
                // A search by data takes precedence over one by text.
                if (info->flags & LVFI_PARAM) {
                    if (it.param == info->lParam) return i;
                } else if (info->psz) {
                    std::string_view want(info->psz);
                    std::string_view have(textOf(it, 0));
                    // For a partial match the item's text is cut to the length sought; a shorter
                    // text stays shorter and so does not match.
                    if ((info->flags & LVFI_PARTIAL) ? plat::equalsNoCase(have.substr(0, want.size()), want)
                                                     : plat::equalsNoCase(have, want))
                        return i;
                }
            }
            return -1;
        }
        case LVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            // The caller passes the part wanted in `left`, which is read before the rectangle is
            // overwritten.
            if (!r || !validItem(*s, index)) return FALSE;
            *r = itemRect(*w, *s, static_cast<int>(index), r->left);
            return TRUE;
        }
        case LVM_GETSUBITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            // `top` carries the column and `left` the part wanted. Column 0 may be asked for even
            // in a list that has no columns.
            if (!r || !validItem(*s, index) || r->top < 0 ||
                r->top >= static_cast<LONG>(std::max<size_t>(1, s->columns.size())))
                return FALSE;
            size_t column = static_cast<size_t>(r->top);
            RECT row = itemRect(*w, *s, static_cast<int>(index), LVIR_BOUNDS);
            // Column 0 asked for as a whole gives the full row; its label, or any other column, is
            // narrowed to the cell.
            if (column > 0 || r->left == LVIR_LABEL) {
                row.left = columnLeft(*s, column);
                row.right = columnLeft(*s, column + 1);
            }
            *r = row;
            return TRUE;
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
            if (!info) return -1;
            int item = -1, column = -1;
            hitTest(*w, *s, info->pt, &item, &column, &info->flags);
            info->iItem = item;
            info->iSubItem = msg == LVM_SUBITEMHITTEST ? column : 0;
            // Without full-row selection LVM_HITTEST counts just the first column as the item, so
            // a point over another column answers -1. LVM_SUBITEMHITTEST reports the cell in
            // either case.
            if (msg == LVM_HITTEST && column != 0 && !(s->exStyle & LVS_EX_FULLROWSELECT) && item >= 0) {
                info->flags = LVHT_NOWHERE;
                item = -1;
                info->iItem = -1;
            }
            return item;
        }
        case LVM_ENSUREVISIBLE:
            if (!validItem(*s, index)) return FALSE;
            ensureVisible(*s, *w, static_cast<int>(index));
            changed(*w, plat::ui::Geometry);
            return TRUE;
        case LVM_GETTOPINDEX:
            return s->top;
        case LVM_GETCOUNTPERPAGE:
            return pageRows(*w);
        case LVM_SCROLL:
            // lParam is in pixels and becomes whole rows, rounded toward zero: 30 moves two rows,
            // -30 two back, 10 none.
            s->top = std::clamp(s->top + static_cast<int>(static_cast<LONG>(lParam)) / rowHeight(), 0,
                                std::max(0, static_cast<int>(s->items.size()) - 1));
            changed(*w, plat::ui::Geometry);
            return TRUE;
        case LVM_SORTITEMS:
        case LVM_SORTITEMSEX: {
            auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
            if (!compare) return FALSE;
            // Items that compare equal keep their order.
            std::vector<size_t> order(s->items.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            // The sort works on a copy, because each comparison calls the owner's function, which
            // may send messages to this list.
            std::vector<Item> items(s->items.begin(), s->items.end());
            // Indexes are sorted rather than rows. LVM_SORTITEMS hands the function the items'
            // data, the EX form their positions before the sort.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
                return msg == LVM_SORTITEMS
                           ? compare(items[a].param, items[b].param, static_cast<LPARAM>(wParam)) < 0
                           : compare(static_cast<LPARAM>(a), static_cast<LPARAM>(b), static_cast<LPARAM>(wParam)) < 0;
            });
            if (!alive(*w)) return FALSE;
            std::deque<Item> sorted;
            for (size_t i : order) sorted.push_back(items[i]);
            // Each row carries its state along, so the counts in withState remain right without a
            // recount.
            s->items = std::move(sorted);
            changed(*w, plat::ui::Contents | plat::ui::Selection);
            return TRUE;
        }
        case LVM_GETSTRINGWIDTH:
            return lParam ? plat::ui::textExtent(hwnd, reinterpret_cast<const char*>(lParam)).cx : 0;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            DWORD old = s->exStyle;
            // A mask of 0 replaces all bits. Otherwise just the masked ones change: style 1 with
            // mask and value 0x20 becomes 0x21.
            DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
            s->exStyle = (s->exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            changed(*w, plat::ui::Style);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return s->exStyle;
        case LVM_EDITLABEL:
            return reinterpret_cast<LRESULT>(beginLabelEdit(w, *s, static_cast<int>(index)));
        case LVM_GETEDITCONTROL:
            return reinterpret_cast<LRESULT>(s->editor);
        case LVM_CANCELEDITLABEL:
            endLabelEdit(hwnd, false);
            return 0;
        case UIM_EDITLABEL:
            // Unlike LVM_EDITLABEL, this request is honoured only if the list allows label
            // editing.
            if (w->style & LVS_EDITLABELS) beginLabelEdit(w, *s, static_cast<int>(index));
            return 0;
        case LVM_SETBKCOLOR:
        case LVM_SETTEXTCOLOR:
        case LVM_SETTEXTBKCOLOR:
            s->colors[msg == LVM_SETBKCOLOR ? 0 : msg == LVM_SETTEXTCOLOR ? 1 : 2] = static_cast<COLORREF>(lParam);
            return TRUE;
        case LVM_GETBKCOLOR:
            return s->colors[0];
        case LVM_GETTEXTCOLOR:
            return s->colors[1];
        case LVM_GETTEXTBKCOLOR:
            return s->colors[2];
        case LVM_SETITEMCOUNT:
        case LVM_REDRAWITEMS:
        case LVM_UPDATE:
        case LVM_ARRANGE:
            return TRUE;
        case LVM_SETIMAGELIST:
        case LVM_GETIMAGELIST: {
            // wParam indexes the three-element array; being unsigned, it needs no test for
            // negative values.
            if (wParam > LVSIL_STATE) return 0;
            HIMAGELIST& images = s->images[wParam];
            HIMAGELIST previous = images;
            if (msg == LVM_SETIMAGELIST) {
                images = reinterpret_cast<HIMAGELIST>(lParam);
                changed(*w, plat::ui::Contents);
            }
            // The list now in use when reading, the replaced one when setting; the caller stays
            // responsible for it.
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_SETFONT:
            // The titles are drawn by a window of its own, which has to be given the font
            // separately.
            if (s->header) SendMessage(s->header, WM_SETFONT, wParam, lParam);
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            int item = -1, column = -1;
            UINT flags = 0;
            hitTest(*w, *s, pt, &item, &column, &flags);
            // Without full-row selection a press on another column counts as one beside the items,
            // and clears the selection below.
            if (item >= 0 && column != 0 && !(s->exStyle & LVS_EX_FULLROWSELECT)) item = -1;
            // The second press of a double click that opened the label lands on its editor.
            if (msg == WM_LBUTTONDBLCLK && s->editor && item >= 0 && item == s->editItem) return 0;
            // Has to be read before SetFocus: the click that merely brings the focus to the list
            // must not open an editor.
            const bool hadFocus = GetFocus() == hwnd;
            if (!hadFocus) SetFocus(hwnd);
            if (!alive(*w)) return 0;
            // A second click on the chosen item of a list that had the focus
            // edits its label, as a double click does.
            const UINT chosen = LVIS_SELECTED | LVIS_FOCUSED;
            s->editOnUp = msg == WM_LBUTTONDOWN && hadFocus && item >= 0 &&
                                  (s->items[static_cast<size_t>(item)].state & chosen) == chosen
                              ? item
                              : -1;
            if (item >= 0) {
                // The right button chooses the item as well, while a right press beside the items
                // leaves the selection alone.
                chooseItem(w, *s, item);
            } else if (msg != WM_RBUTTONDOWN) {
                // A click beside the items takes the selection away.
                for (int j = 0; j < static_cast<int>(s->items.size()) && alive(*w); ++j)
                    if (s->items[static_cast<size_t>(j)].state & LVIS_SELECTED) changeItem(w, *s, j, 0, LVIS_SELECTED);
            }
            if (!alive(*w)) return 0;
            if (msg == WM_LBUTTONDBLCLK) {
                clickNotice(w, NM_DBLCLK, item, column, pt);
                // NM_DBLCLK has run the owner's code, so window and item are tested again before
                // the label is opened.
                if (alive(*w) && (w->style & LVS_EDITLABELS) && validItem(*s, item)) beginLabelEdit(w, *s, item);
            } else if (msg == WM_LBUTTONDOWN)
                s->leftDown = true;
            else
                s->rightDown = true;
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            bool& down = msg == WM_LBUTTONUP ? s->leftDown : s->rightDown;
            if (!down) return 0;
            // Cleared before the notice, as `down` refers into the state, which the owner's
            // handler may bring to an end.
            down = false;
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            int item = -1, column = -1;
            UINT flags = 0;
            hitTest(*w, *s, pt, &item, &column, &flags);
            // Taken and reset in one step, so that one press opens at most one edit; a right
            // release leaves it waiting.
            const int edit = msg == WM_LBUTTONUP ? std::exchange(s->editOnUp, -1) : -1;
            clickNotice(w, msg == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, item, column, pt);
            // The button must be released over the item it was pressed on: pressed on 3 and
            // released on 4 opens nothing.
            if (alive(*w) && edit >= 0 && edit == item && (w->style & LVS_EDITLABELS) && validItem(*s, item))
                beginLabelEdit(w, *s, item);
            return 0;
        }
        case WM_KEYDOWN: {
            NMLVKEYDOWN key{};
            key.wVKey = static_cast<WORD>(wParam);
            // The owner hears of the key before the list acts on it and may add or remove rows, so
            // the count is read afterwards.
            notify(w, LVN_KEYDOWN, &key.hdr);
            if (!alive(*w)) return 0;
            int n = static_cast<int>(s->items.size());
            if (wParam == VK_RETURN) {
                NMHDR hdr{};
                notify(w, NM_RETURN, &hdr);
                return 0;
            }
            if (wParam == VK_F2 && (w->style & LVS_EDITLABELS)) {
                beginLabelEdit(w, *s, focusedItem(*s));
                return 0;
            }
            if (n == 0) return 0;
            // -1 when no item has the focus; Up and Down then both lead to item 0.
            int at = focusedItem(*s);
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
                case VK_PRIOR:
                    // A page is the number of whole rows in view: with five, item 12 leads to 7.
                    at = std::max(0, at - pageRows(*w));
                    break;
                case VK_NEXT:
                    at = std::min(n - 1, at + pageRows(*w));
                    break;
                default:
                    return 0;
            }
            // At an end of the list `at` may be the focused item itself; changeItem then finds
            // nothing to change and sends no notice for it.
            chooseItem(w, *s, at);
            if (alive(*w)) ensureVisible(*s, *w, at);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR hdr{};
            notify(w, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The header of a report list view: its titles are the list's columns; a
// click on a title is told to the list.
LRESULT headerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = find(hwnd);
    if (!w) return 0;
    // Without a list as parent there are no columns to report, and clicks are ignored.
    ListViewState* list = w->parent ? stateOfList(w->parent) : nullptr;
    switch (msg) {
        case HDM_GETITEMCOUNT:
            return list ? static_cast<LRESULT>(list->columns.size()) : 0;
        case WM_LBUTTONUP: {
            if (!list) return 0;
            // The header starts at the list's left edge, so its x can be compared with columnLeft
            // directly.
            int x = static_cast<SHORT>(LOWORD(lParam));
            for (size_t c = 0; c < list->columns.size(); ++c) {
                if (x >= columnLeft(*list, c) && x < columnLeft(*list, c + 1)) {
                    NMHEADER nm{};
                    nm.iItem = static_cast<int>(c);
                    // The loop ends right after the notice, because the owner may have changed the
                    // columns or destroyed the list.
                    plat::ui::notifyParent(hwnd, HDN_ITEMCLICK, &nm.hdr);
                    break;
                }
            }
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
