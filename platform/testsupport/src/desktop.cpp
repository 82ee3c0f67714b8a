/*
 * Drives windows as a user at the screen would and reads back what they show, on a headless
 * desktop, turning whatever cannot be done into a gtest failure. A gesture of Dialog finds its
 * control by id, checks that the control is visible and enabled, hands the input to
 * plat::ui::input and runs the message queue dry, so the next call in a chain meets the result.
 * The readers ask controls through window messages chosen by window class. TestDesktop resets the
 * shared desktop and installs responders that answer message boxes and modal dialogs from the
 * test's script; its destructor reports script entries left over.
 */
#include "testsupport/desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "platform/clock.h"
#include "platform/cstring.h"
#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "platform/resources.h"
#include "platform/views.h"

namespace testsupport {

namespace {

std::string classOf(HWND h) {
    char buf[64] = {};
    GetClassName(h, buf, sizeof buf);
    return buf;
}

bool isClass(HWND h, const char* name) { return plat::equalsNoCase(classOf(h), name); }

std::string windowText(HWND h) {
    // One character more than the length makes room for the terminator, and the resize then cuts
    // the string to what was really copied: "OK" takes a buffer of 3 and ends at 2.
    std::string s(static_cast<size_t>(GetWindowTextLength(h)) + 1, '\0');
    s.resize(static_cast<size_t>(GetWindowText(h, s.data(), static_cast<int>(s.size()))));
    return s;
}

// A disabled ancestor blocks input to a control that is itself enabled, so each level is asked.
// The climb ends at the first window without WS_CHILD: beyond it GetParent would return the owner,
// which is normally disabled while its modal dialog is open.
bool enabledUpToTop(HWND h) {
    for (; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (!IsWindowEnabled(h)) return false;
    return true;
}

// Serves list boxes and combo boxes, which differ here just in their message numbers. A negative
// length is the control's error reply, for an index it does not have, and gives an empty string.
std::string listText(HWND h, UINT lenMsg, UINT textMsg, int i) {
    LRESULT n = SendMessage(h, lenMsg, static_cast<WPARAM>(i), 0);
    if (n < 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    SendMessage(h, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

// The window's object may be a view or a class of the system's: read through
// a wrapper of its own on the window.
std::string listViewText(HWND h, int row, int column) {
    plat::mfc::ViewControl<CListCtrl> list;
    return list.of(*CWnd::FromHandle(h)).GetItemText(row, column).str();
}

std::string treeText(HWND h, HTREEITEM item) {
    plat::mfc::ViewControl<CTreeCtrl> tree;
    return tree.of(*CWnd::FromHandle(h)).GetItemText(item).str();
}

// Tree items in display order: each item, then its children.
void treeItems(HWND h, HTREEITEM first, std::vector<HTREEITEM>& out) {
    // Siblings are taken by the loop and children by recursion, so A with children B and C,
    // followed by D, gives A, B, C, D. Children of a collapsed item are included, though they are
    // not on screen.
    for (auto item = first; item; item = reinterpret_cast<HTREEITEM>(
                                      SendMessage(h, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
        out.push_back(item);
        treeItems(
            h, reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item))),
            out);
    }
}

// The position in this list is what the code here calls a tree item's index. itemCenter, items,
// selectedIndex and expand have to share this order, or an index found by one would name another
// item in the next.
std::vector<HTREEITEM> allTreeItems(HWND h) {
    std::vector<HTREEITEM> out;
    treeItems(h, reinterpret_cast<HTREEITEM>(SendMessage(h, TVM_GETNEXTITEM, TVGN_ROOT, 0)), out);
    return out;
}

std::string tabText(HWND h, int i) {
    // The buffer starts as zeros, so a tab that cannot be read gives an empty title; a longer
    // title is cut to fit the 1024 characters.
    std::vector<char> buf(1024);
    TCITEM item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf.data();
    item.cchTextMax = static_cast<int>(buf.size());
    SendMessage(h, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return buf.data();
}

// Looks at a window's direct children before going deeper, so a control on the dialog itself wins
// over one with the same id on a nested page. Among nested windows the first match in Z order is
// taken.
HWND findDescendant(HWND parent, int id) {
    if (HWND c = GetDlgItem(parent, id)) return c;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (HWND d = findDescendant(c, id)) return d;
    return nullptr;
}

// The program's message loop as a test runs it: the objects' own
// pre-translation, then the dialog manager of the nearest dialog.
bool testFilter(MSG& m) {
    if (plat::ui::defaultPreTranslate(m)) return true;
    // Other messages, such as those of mouse and timer, are not offered to the dialog manager. A
    // true result from IsDialogMessage means that it has processed the message, which then must
    // not be dispatched again.
    if (m.message < WM_KEYFIRST || m.message > WM_KEYLAST) return false;
    for (HWND h = m.hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (isClass(h, "#32770")) return IsDialogMessage(h, &m) != FALSE;
    return false;
}

// Formats the entries for a failure text, as in {"Red", "Blue"}; an empty list gives {}.
std::string describe(const Items& items) {
    std::ostringstream out;
    out << "{";
    for (size_t i = 0; i < items.size(); ++i) out << (i ? ", " : "") << '"' << items[i] << '"';
    out << "}";
    return out.str();
}

// Gestures end with this, so handlers set off by the queued input have run before the test looks
// at the outcome.
void pump() { plat::ui::runQueueDry(); }

// A client rectangle starts at 0,0, so half its right and bottom edges is the centre in client
// coordinates: 80 by 24 gives 40,12.
POINT middle(HWND h) {
    RECT r{};
    GetClientRect(h, &r);
    return POINT{r.right / 2, r.bottom / 2};
}

}  // namespace

// ---------------------------------------------------------------------------
POINT itemCenter(HWND h, int index) {
    // Stays all zero when the class is none of those below or a tree has no such index; the result
    // is then the point 0,0.
    RECT r{};
    if (isClass(h, "ListBox")) {
        SendMessage(h, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    } else if (isClass(h, "ComboBox")) {
        // A combo box has no message for an entry's rectangle, so it is worked out from the row
        // height, the first visible entry and the height of the field above the list. With a field
        // of 20, rows of 16 and top index 2, entry 3 spans 36 to 52 and its centre is at 44.
        int height = static_cast<int>(SendMessage(h, CB_GETITEMHEIGHT, 0, 0));
        int top = static_cast<int>(SendMessage(h, CB_GETTOPINDEX, 0, 0));
        // An index of -1 asks for the height of the selection field instead of a list row.
        int edit = static_cast<int>(SendMessage(h, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        RECT c{};
        GetClientRect(h, &c);
        r = RECT{0, edit + (index - top) * height, c.right, edit + (index - top + 1) * height};
    } else if (isClass(h, WC_LISTVIEW)) {
        // The message reads the wanted part of the item from the left member before it overwrites
        // the rectangle, so this has to be set first.
        r.left = LVIR_BOUNDS;
        SendMessage(h, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // Narrows the target to the row's first ten pixels, so the point stays near its start
        // however wide the columns are: a row from 0 to 400 is hit at x = 5.
        r.right = std::min<LONG>(r.right, r.left + 10);
    } else if (isClass(h, WC_TABCONTROL)) {
        SendMessage(h, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    } else if (isClass(h, WC_TREEVIEW)) {
        auto items = allTreeItems(h);
        if (index >= 0 && static_cast<size_t>(index) < items.size()) {
            HTREEITEM item = items[static_cast<size_t>(index)];
            std::memcpy(&r, &item, sizeof item);  // the message takes the item in the rectangle
            // TRUE asks for the rectangle of the item's text alone; the whole line would put the
            // centre beside a short label.
            SendMessage(h, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        }
    }
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// ---------------------------------------------------------------------------
Dialog::operator bool() const { return IsWindow(hwnd_) != FALSE; }

// The failure does not stop the test, so callers have to cope with the null that follows it.
HWND Dialog::control(int id) const {
    HWND c = findDescendant(hwnd_, id);
    if (!c) ADD_FAILURE() << "no control " << id << " in window \"" << windowText(hwnd_) << "\"";
    return c;
}

// Asks without recording a failure, for tests where the control's absence is a valid outcome.
bool Dialog::exists(int id) const { return findDescendant(hwnd_, id) != nullptr; }

// The gate for gestures: a user cannot act on a hidden or disabled control, so null is returned
// and the reason recorded. The gesture argument is only wording for that failure. Readers use
// control() instead, since a control may be read in either state.
HWND Dialog::reachable(int id, const char* gesture) const {
    HWND c = control(id);
    if (!c) return nullptr;
    if (!IsWindowVisible(c)) {
        ADD_FAILURE() << "cannot " << gesture << " control " << id << ": it is hidden";
        return nullptr;
    }
    if (!enabledUpToTop(c)) {
        ADD_FAILURE() << "cannot " << gesture << " control " << id << ": it is disabled";
        return nullptr;
    }
    return c;
}

// Prefers an exact match and falls back to one that ignores case, so in {"ok", "OK"} the text "OK"
// gives 1 and "Ok" gives 0. Among equal entries the first wins. On -1 the failure is already
// recorded, and callers just leave.
int Dialog::indexOf(HWND c, std::string_view item, const char* gesture) const {
    Items all = items(GetDlgCtrlID(c));
    auto it = std::find(all.begin(), all.end(), item);
    if (it == all.end())
        it = std::find_if(all.begin(), all.end(), [&](const std::string& s) { return plat::equalsNoCase(s, item); });
    if (it == all.end()) {
        ADD_FAILURE() << "cannot " << gesture << " \"" << item << "\" in control " << GetDlgCtrlID(c) << ": it holds "
                      << describe(all);
        return -1;
    }
    return static_cast<int>(it - all.begin());
}

POINT Dialog::itemPoint(HWND c, int index) const {
    if (isClass(c, "ListBox")) {
        // The user scrolls the item into view first.
        RECT r{}, client{};
        SendMessage(c, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        GetClientRect(c, &client);
        // Item rectangles are relative to the client area, so a negative top lies above it. In a
        // list 100 high, an item from 96 to 112 is cut off and gets scrolled to the top; one fully
        // in view leaves the list where it is.
        if (r.top < 0 || r.bottom > client.bottom) SendMessage(c, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    } else if (isClass(c, WC_LISTVIEW)) {
        // FALSE refuses partial visibility: a row that is cut off is scrolled fully into view.
        SendMessage(c, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
    }
    // Measured only now, because scrolling moves the item's rectangle.
    return itemCenter(c, index);
}

// Replaces the whole content of the field, since everything in it is selected before the typing
// starts.
Dialog& Dialog::type(int id, std::string_view text) {
    HWND c = reachable(id, "type into");
    if (!c) return *this;
    plat::ui::input::click(c, POINT{2, 2});
    pump();
    plat::ui::input::selectAll(c);
    // Typing nothing would leave the selected text in place; a backspace deletes it.
    plat::ui::input::type(c, text.empty() ? std::string_view("\b") : text);
    pump();
    return *this;
}

Dialog& Dialog::click(int id) {
    HWND c = reachable(id, "click");
    if (!c) return *this;
    plat::ui::input::click(c, middle(c));
    pump();
    return *this;
}

// Goes through a real click, so the program's handlers run as they would for a user; a control
// already in the wanted state is left alone and sends no notification.
Dialog& Dialog::setChecked(int id, bool on) {
    if (checked(id) != on) click(id);
    return *this;
}

Dialog& Dialog::choose(int id, std::string_view item) {
    HWND c = reachable(id, "choose in");
    if (!c) return *this;
    if (!isClass(c, "ComboBox")) {
        ADD_FAILURE() << "control " << id << " is no combo box";
        return *this;
    }
    // The two low style bits hold a number, not flags: simple is 1, drop-down 2, drop-down list 3.
    // Testing the CBS_SIMPLE bit alone would also accept 3. A simple combo box shows its list
    // permanently, so the entry is clicked without opening anything.
    if ((GetWindowLong(c, GWL_STYLE) & 3) == CBS_SIMPLE) {
        int index = indexOf(c, item, "choose");
        if (index < 0) return *this;
        plat::ui::input::click(c, itemPoint(c, index));
        pump();
        return *this;
    }
    RECT r{};
    GetClientRect(c, &r);
    plat::ui::input::click(c, POINT{r.right - 5, r.bottom / 2});  // the drop-down button
    pump();
    // An entry can be picked only from an open list, so a box that stayed shut ends the gesture
    // here.
    if (!SendMessage(c, CB_GETDROPPEDSTATE, 0, 0)) {
        ADD_FAILURE() << "combo box " << id << " did not open";
        return *this;
    }
    // Looked up after the list has opened, so entries that a handler adds at that moment are found
    // too.
    int index = indexOf(c, item, "choose");
    plat::ui::input::pickComboItem(c, index);
    pump();
    return *this;
}

Dialog& Dialog::select(int id, std::string_view item) {
    // The plain lookup is enough at this point: choose() and selectAt() make the reachability
    // check themselves.
    HWND c = control(id);
    if (!c) return *this;
    if (isClass(c, "ComboBox")) return choose(id, item);
    int index = indexOf(c, item, "select");
    return index < 0 ? *this : selectAt(id, index);
}

Dialog& Dialog::selectAt(int id, int index) {
    HWND c = reachable(id, "select in");
    if (!c) return *this;
    // A combo entry has to be picked from its opened list, so the index is turned into its text
    // and passed to choose(). For other classes the index must already be valid, which select()
    // ensures through indexOf().
    if (isClass(c, "ComboBox")) {
        Items all = items(id);
        if (index < 0 || static_cast<size_t>(index) >= all.size()) {
            ADD_FAILURE() << "combo box " << id << " has no entry " << index;
            return *this;
        }
        return choose(id, all[static_cast<size_t>(index)]);
    }
    plat::ui::input::click(c, itemPoint(c, index));
    pump();
    return *this;
}

// Finds where a mouse gesture should land: the middle of the control when no item is named,
// otherwise the item, scrolled into view where needed. False means that the item was not found and
// the failure is recorded, so the gesture must be dropped.
bool Dialog::gesturePoint(HWND c, std::string_view item, const char* gesture, POINT* pt) const {
    *pt = middle(c);
    if (item.empty()) return true;
    int index = indexOf(c, item, gesture);
    if (index < 0) return false;
    *pt = itemPoint(c, index);
    return true;
}

Dialog& Dialog::doubleClick(int id, std::string_view item) {
    HWND c = reachable(id, "double-click");
    POINT pt{};
    if (!c || !gesturePoint(c, item, "double-click", &pt)) return *this;
    plat::ui::input::doubleClick(c, pt);
    pump();
    return *this;
}

Dialog& Dialog::rightClick(int id, std::string_view item) {
    HWND c = reachable(id, "right-click");
    POINT pt{};
    if (!c || !gesturePoint(c, item, "right-click", &pt)) return *this;
    plat::ui::input::click(c, pt, plat::ui::input::Button::Right);
    pump();
    return *this;
}

Dialog& Dialog::key(int id, UINT vk) {
    HWND c = reachable(id, "press a key in");
    if (!c) return *this;
    plat::ui::input::key(c, vk);
    pump();
    return *this;
}

namespace {
// The key goes to the focused window only if that is the dialog or lies inside it; otherwise the
// dialog receives it, so focus left in another window cannot take it.
Dialog& pressOnFocus(Dialog& d, UINT vk) {
    HWND f = GetFocus();
    HWND target = (f && (f == d.hwnd() || IsChild(d.hwnd(), f))) ? f : d.hwnd();
    plat::ui::input::key(target, vk);
    pump();
    return d;
}
}  // namespace

Dialog& Dialog::enter() { return pressOnFocus(*this, VK_RETURN); }
Dialog& Dialog::escape() { return pressOnFocus(*this, VK_ESCAPE); }
Dialog& Dialog::tab() { return pressOnFocus(*this, VK_TAB); }

std::string Dialog::caption() const { return windowText(hwnd_); }

std::string Dialog::text(int id) const {
    HWND c = control(id);
    return c ? windowText(c) : std::string();
}

// Gives the entries in the order of their indexes, which indexOf, selectAt and selected rely on. A
// missing control or a class without items records a failure and gives an empty list.
Items Dialog::items(int id) const {
    Items out;
    HWND c = control(id);
    if (!c) return out;
    if (isClass(c, "ListBox")) {
        int n = static_cast<int>(SendMessage(c, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) out.push_back(listText(c, LB_GETTEXTLEN, LB_GETTEXT, i));
    } else if (isClass(c, "ComboBox")) {
        int n = static_cast<int>(SendMessage(c, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) out.push_back(listText(c, CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
    } else if (isClass(c, WC_LISTVIEW)) {
        int n = static_cast<int>(SendMessage(c, LVM_GETITEMCOUNT, 0, 0));
        // Just the first column stands for the row here; rows() reads the others.
        for (int i = 0; i < n; ++i) out.push_back(listViewText(c, i, 0));
    } else if (isClass(c, WC_TABCONTROL)) {
        int n = static_cast<int>(SendMessage(c, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) out.push_back(tabText(c, i));
    } else if (isClass(c, WC_TREEVIEW)) {
        for (HTREEITEM item : allTreeItems(c)) out.push_back(treeText(c, item));
    } else {
        ADD_FAILURE() << "control " << id << " (" << classOf(c) << ") has no items";
    }
    return out;
}

Items Dialog::columns(int id) const {
    Items out;
    HWND c = control(id);
    if (!c) return out;
    // The control is not asked for a count: the loop ends at the first index it refuses, so a list
    // view without columns gives an empty result.
    for (int i = 0;; ++i) {
        std::vector<char> buf(1024);
        LVCOLUMN col{};
        col.mask = LVCF_TEXT;
        col.pszText = buf.data();
        col.cchTextMax = static_cast<int>(buf.size());
        if (!SendMessage(c, LVM_GETCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col))) break;
        out.push_back(buf.data());
    }
    return out;
}

Rows Dialog::rows(int id) const {
    Rows out;
    HWND c = control(id);
    if (!c) return out;
    // At least one column is read, so a list view that has none still yields its item texts: three
    // items then give three rows of one cell.
    size_t columnCount = std::max<size_t>(1, columns(id).size());
    int n = static_cast<int>(SendMessage(c, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < n; ++row) {
        std::vector<std::string> cells;
        for (size_t col = 0; col < columnCount; ++col) cells.push_back(listViewText(c, row, static_cast<int>(col)));
        out.push_back(std::move(cells));
    }
    return out;
}

// Gives -1 for no selection, and also after a missing or unsuitable control, for which a failure
// is recorded as well.
int Dialog::selectedIndex(int id) const {
    HWND c = control(id);
    if (!c) return -1;
    if (isClass(c, "ListBox")) {
        // In a list box with multiple selection LB_GETCURSEL tells the item with the focus,
        // selected or not. The first selected item is fetched instead, with room for just one
        // index; any reply but 1 means that nothing is selected.
        if (GetWindowLong(c, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
            int first = -1;
            return SendMessage(c, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) == 1 ? first : -1;
        }
        return static_cast<int>(SendMessage(c, LB_GETCURSEL, 0, 0));
    }
    if (isClass(c, "ComboBox")) return static_cast<int>(SendMessage(c, CB_GETCURSEL, 0, 0));
    // The search begins after index -1, that is at the first row, so the lowest selected index
    // comes back.
    if (isClass(c, WC_LISTVIEW))
        return static_cast<int>(SendMessage(c, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (isClass(c, WC_TABCONTROL)) return static_cast<int>(SendMessage(c, TCM_GETCURSEL, 0, 0));
    if (isClass(c, WC_TREEVIEW)) {
        // The caret item is the tree's selection. It comes as a handle and is turned into its
        // position in the whole tree, which keeps it comparable with items().
        auto sel = reinterpret_cast<HTREEITEM>(SendMessage(c, TVM_GETNEXTITEM, TVGN_CARET, 0));
        auto all = allTreeItems(c);
        auto it = std::find(all.begin(), all.end(), sel);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }
    ADD_FAILURE() << "control " << id << " (" << classOf(c) << ") has no selection";
    return -1;
}

// Uses the index in items(), so both have to count alike. An empty string can mean no selection or
// an entry without text; selectedIndex() tells them apart.
std::string Dialog::selected(int id) const {
    int i = selectedIndex(id);
    if (i < 0) return {};
    Items all = items(id);
    return static_cast<size_t>(i) < all.size() ? all[static_cast<size_t>(i)] : std::string();
}

// A box in the third, indeterminate state counts as not checked.
bool Dialog::checked(int id) const {
    HWND c = control(id);
    return c && SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Dialog::enabled(int id) const {
    HWND c = control(id);
    return c && IsWindowEnabled(c);
}

// Reads the control's own visible bit, so a control on a dialog or page that is not showing still
// counts. reachable() is stricter and needs the parents visible too.
bool Dialog::visible(int id) const {
    HWND c = control(id);
    return c && (GetWindowLong(c, GWL_STYLE) & WS_VISIBLE);
}

bool Dialog::shown() const { return IsWindowVisible(hwnd_) != FALSE; }

// Gives 0 when the focus is nowhere, in another window or on the dialog itself, because IsChild
// does not count a window as its own child.
int Dialog::focus() const {
    HWND f = GetFocus();
    if (!f || !IsChild(hwnd_, f)) return 0;
    return GetDlgCtrlID(f);
}

int Dialog::defaultButton() const {
    LRESULT dw = SendMessage(hwnd_, DM_GETDEFID, 0, 0);
    // The reply carries a marker in its high word and the id in its low word: 0x534B0001 means
    // that button 1 is the default. Without the marker there is no default button, and the result
    // is 0.
    return HIWORD(static_cast<uintptr_t>(dw)) == DC_HASDEFID ? LOWORD(static_cast<uintptr_t>(dw)) : 0;
}

SYSTEMTIME Dialog::date(int id) const {
    // Stays all zero if the control is missing or does not answer the message.
    SYSTEMTIME st{};
    if (HWND c = control(id)) SendMessage(c, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
    return st;
}

Dialog& Dialog::pickDate(int id, int year, int month, int day) {
    HWND c = reachable(id, "pick a date in");
    if (!c) return *this;
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    plat::ui::input::pickDate(c, st);
    pump();
    return *this;
}

Dialog& Dialog::pickTime(int id, int hour, int minute, int second) {
    HWND c = reachable(id, "pick a time in");
    if (!c) return *this;
    plat::ui::input::pickTime(c, hour, minute, second);
    pump();
    return *this;
}

Dialog& Dialog::clickColumn(int id, int column) {
    HWND c = reachable(id, "click a column title of");
    if (!c) return *this;
    auto header = reinterpret_cast<HWND>(SendMessage(c, LVM_GETHEADER, 0, 0));
    // Starts two pixels inside the title and adds the widths of the columns before it: with widths
    // of 100 and 60, column 2 is clicked at x = 162. The click goes to the header, a window of its
    // own within the list view.
    int x = 2;
    for (int i = 0; i < column; ++i)
        x += static_cast<int>(SendMessage(c, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(i), 0));
    if (!header || column >= static_cast<int>(columns(id).size())) {
        ADD_FAILURE() << "list view " << id << " has no column " << column;
        return *this;
    }
    plat::ui::input::click(header, POINT{x, 5});
    pump();
    return *this;
}

Dialog& Dialog::expand(int id, std::string_view item) {
    HWND c = reachable(id, "expand an item of");
    if (!c) return *this;
    int index = indexOf(c, item, "expand");
    if (index < 0) return *this;
    // indexOf() counts in the order of allTreeItems(), so its result can index that list directly.
    plat::ui::input::toggleExpand(c, allTreeItems(c)[static_cast<size_t>(index)]);
    pump();
    return *this;
}

Dialog& Dialog::editLabel(int id, std::string_view row, std::string_view text) {
    HWND c = reachable(id, "edit a label in");
    if (!c) return *this;
    int index = indexOf(c, row, "edit the label of");
    if (index < 0) return *this;
    plat::ui::input::beginLabelEdit(c, index);
    pump();
    // Asked only after the queue has run, since the edit control exists no earlier than the
    // owner's consent to the edit.
    auto editor = reinterpret_cast<HWND>(SendMessage(c, LVM_GETEDITCONTROL, 0, 0));
    if (!editor) return *this;  // the owner refused the edit
    plat::ui::input::selectAll(editor);
    plat::ui::input::type(editor, text.empty() ? std::string_view("\b") : text);
    // Return ends the edit and offers the new text to the owner; without it the editor would stay
    // open.
    plat::ui::input::key(editor, VK_RETURN);
    pump();
    return *this;
}

// ---------------------------------------------------------------------------
TestDesktop::TestDesktop() {
    // Begins with an empty desktop and no recorded sleeps, so find() and sleeps() cannot pick up
    // what came before this object.
    plat::ui::resetDesktop();
    plat::ui::setBackend(nullptr);
    plat::sleeps::clear();
    auto& backend = plat::ui::headless();
    backend.clearResponders();
    backend.setBoxResponder([this](const plat::ui::MessageBoxRequest& r) {
        Box b{r.owner, r.caption, r.text, r.type, r.buttons(), 0};
        // Runs before an answer is taken from the script, while the box's answer is still 0.
        if (whileShown_) whileShown_(b);
        if (!answers_.empty()) {
            b.answer = answers_.front();
            answers_.pop_front();
            // An answer that the box does not offer is reported but still returned, so the program
            // goes on and the test can finish.
            if (std::find(b.buttons.begin(), b.buttons.end(), b.answer) == b.buttons.end())
                ADD_FAILURE() << "answer " << b.answer << " is no button of the box \"" << r.caption
                              << "\": " << r.text;
        } else if (b.buttons.size() == 1) {
            // With a single button there is nothing to decide, so such a box needs no scripted
            // answer.
            b.answer = b.buttons.front();
        } else {
            // The test fails here, yet the default answer is returned so that the program is not
            // left waiting.
            ADD_FAILURE() << "question without a scripted answer, \"" << r.caption << "\": " << r.text;
            b.answer = r.defaultAnswer();
        }
        boxes_.push_back(b);
        return b.answer;
    });
    backend.setModalResponder([this](const plat::ui::ModalInfo& info) {
        const std::string named =
            "modal dialog " + std::to_string(info.templateId) + " \"" + windowText(info.dialog) + "\"";
        auto it = modal_.find(info.templateId);
        if (it == modal_.end()) {
            ADD_FAILURE() << named << " opened without a responder";
            return;
        }
        // Noted before the responder runs, so the destructor complains only about dialogs that
        // never opened.
        modalUsed_.insert(info.templateId);
        Dialog d(info.dialog);
        it->second(d);
        plat::ui::runModalLoop(info.dialog);
        // Asked after both the responder and the modal loop have run; a dialog still open then
        // would keep its caller from a proper result.
        if (!plat::ui::modalEnded(info.dialog)) ADD_FAILURE() << named << " left open by its responder";
    });
    plat::ui::setMessageFilter(testFilter);
    auto errors = plat::res::registrationErrors();
    for (const auto& e : errors) ADD_FAILURE() << "dialog templates: " << e;
}

// Unused answers and responders fail the test, because they stand for a box or dialog it expected
// and never got. Windows are torn down while the responders are still in place; these are cleared
// last, since they hold a pointer to this object.
TestDesktop::~TestDesktop() {
    if (!answers_.empty()) ADD_FAILURE() << answers_.size() << " scripted box answer(s) never used";
    for (const auto& [templateId, responder] : modal_)
        if (!modalUsed_.count(templateId))
            ADD_FAILURE() << "the responder for modal dialog " << templateId << " was never used";
    plat::ui::resetDesktop();
    plat::ui::headless().clearResponders();
}

Dialog TestDesktop::find(std::string_view caption) const {
    // This list grows while the loop below walks it, so a dialog found inside another is searched
    // in turn and nested pages are reached at any depth.
    std::vector<HWND> candidates;
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) candidates.push_back(t);
    // Child dialogs (pages) are found as well.
    for (size_t i = 0; i < candidates.size(); ++i)
        for (HWND c = GetWindow(candidates[i], GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (isClass(c, "#32770")) candidates.push_back(c);
    // Visible windows move ahead of hidden ones with the same caption. The sort is stable, so
    // within each group top-level windows stay before their pages, in Z order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](HWND a, HWND b) { return IsWindowVisible(a) && !IsWindowVisible(b); });
    for (HWND h : candidates)
        if (windowText(h) == caption) return Dialog(h);
    ADD_FAILURE() << "no window \"" << caption << "\"";
    return Dialog();
}

void TestDesktop::onCommonDialog(const std::string& kind,
                                 std::function<bool(plat::ui::CommonDialogRequest&)> responder) {
    plat::ui::headless().setCommonResponder(kind, std::move(responder));
}

void TestDesktop::advance(int64_t millis) {
    plat::clock::advance(millis);
    // Runs the queue after the clock has moved, so messages that have become due are handled
    // before the test continues.
    pump();
}

Sleeps TestDesktop::sleeps() const { return plat::sleeps::recorded(); }
void TestDesktop::clearSleeps() { plat::sleeps::clear(); }

}  // namespace testsupport
