// The tree view: items under TVI_ROOT or under other items, placed first,
// last, sorted or after a sibling, with item data. Selecting asks
// TVN_SELCHANGING (non-zero refuses) and reports TVN_SELCHANGED, from a
// message or the user. Expanding by message is silent (as in Windows); the
// user's expanding asks TVN_ITEMEXPANDING and reports TVN_ITEMEXPANDED. An
// item with no items below it and a children flag of 0 never opens.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "controls.h"
#include "platform/commoncontrols.h"

namespace plat::win {

namespace {

constexpr int kItemHeight = 16;
// Number 0 does double duty: it is the root's key in the node map, and in caret, dropHilite and
// lookup results it means "no item".
constexpr uintptr_t kRootNumber = 0;

// One item. The tree is held as numbers, not pointers: parent and kids must mirror each other, so
// adding or removing an item updates both sides. The order of kids is the order on screen.
struct Node {
    std::string text;
    LPARAM param = 0;
    // TVIS_* bits. TVIS_EXPANDED here is the only record of whether the item is open.
    UINT state = 0;
    int children = 0;  // TVIF_CHILDREN as set by the owner (I_CHILDRENCALLBACK not supported)
    int image = 0, selectedImage = 0;
    uintptr_t parent = kRootNumber;
    std::vector<uintptr_t> kids;
};

struct TreeState : plat::ui::ControlState {
    // A std::map keeps references to its nodes valid while others are added, which code holding a
    // Node& relies on. Reading with operator[] creates a missing key, so numbers are checked with
    // count() first.
    std::map<uintptr_t, Node> nodes;  // 0 is the invisible root
    // Starts at 1 because 0 is taken by the root, and only grows, so a stale handle can't come to
    // mean a newer item.
    uintptr_t next = 1;
    uintptr_t caret = 0;
    uintptr_t dropHilite = 0;
    int indent = 19;
    // Scroll position, counted in rows: an index into the list from visibleItems, not a pixel
    // offset.
    int top = 0;
    HIMAGELIST images[3] = {};  // by TVSIL_*: referred to, never destroyed here
    TreeState() { nodes[kRootNumber] = Node{}; }
};

// Handles are numbers that are never reused, like window handles.
HTREEITEM handleOf(uintptr_t n) { return n ? reinterpret_cast<HTREEITEM>(0x100000 + n * 16) : nullptr; }
// Inverse of handleOf. Item 3 has handle 0x100030, which gives 3 again; 0x100031 is no multiple of
// 16 past the base and gives 0, as does null. The result may still be a number with no node, so
// callers look it up.
uintptr_t numberOf(HTREEITEM h) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    return v > 0x100000 && (v - 0x100000) % 16 == 0 ? (v - 0x100000) / 16 : 0;
}

// Null for an unknown handle and also for number 0, so the root can't be read or changed as if it
// were an item.
Node* node(TreeState& s, HTREEITEM h) {
    uintptr_t n = numberOf(h);
    auto it = s.nodes.find(n);
    return n && it != s.nodes.end() ? &it->second : nullptr;
}

// The list that n itself stands in. n must exist and must not be the root, since operator[] would
// otherwise create a node.
std::vector<uintptr_t>& siblings(TreeState& s, uintptr_t n) { return s.nodes[s.nodes[n].parent].kids; }

// Whether the item has items below it, or its owner says it has (its
// children flag, for items listed only when opened). Only such an item opens.
bool hasChildren(const Node& nd) { return nd.children != 0 || !nd.kids.empty(); }

// The root counts as open whatever its state says, otherwise nothing would ever be listed. n must
// exist, because at() throws.
bool expanded(const TreeState& s, uintptr_t n) { return n == kRootNumber || (s.nodes.at(n).state & TVIS_EXPANDED); }

// The items a person sees, top to bottom.
void visible(const TreeState& s, uintptr_t n, std::vector<uintptr_t>& out) {
    // A closed item ends the descent, so open items beneath it stay hidden but keep their own
    // state for when it reopens.
    if (!expanded(s, n)) return;
    for (uintptr_t k : s.nodes.at(n).kids) {
        // Each item goes in before its kids. With A (open, holding B and C) and then D, the list
        // is A, B, C, D; with A closed it is A, D.
        out.push_back(k);
        visible(s, k, out);
    }
}

// Built afresh on each call, so an index into it is good only until an item is added, removed,
// sorted, opened or closed.
std::vector<uintptr_t> visibleItems(const TreeState& s) {
    std::vector<uintptr_t> out;
    visible(s, kRootNumber, out);
    return out;
}

// Counts the ancestors below the root: 0 for a top-level item, 1 for its kids.
int depth(const TreeState& s, uintptr_t n) {
    int d = 0;
    for (uintptr_t p = s.nodes.at(n).parent; p != kRootNumber; p = s.nodes.at(p).parent) ++d;
    return d;
}

// Item data for a notification. Number 0 gives an all-zero TVITEM, which tells the owner there is
// no such item. The text is not included, and the mask says so.
TVITEM itemOf(const TreeState& s, uintptr_t n) {
    TVITEM item{};
    if (!n) return item;
    const Node& nd = s.nodes.at(n);
    item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    item.hItem = handleOf(n);
    item.lParam = nd.param;
    item.state = nd.state;
    item.stateMask = 0xFFFF;
    return item;
}

// Returns the parent's answer, which the asking codes treat as a refusal when it is non-zero. The
// parent's handler can send messages back to this control or destroy it, so callers check alive()
// and look items up again afterwards.
LRESULT notifyTree(WindowPtr& w, UINT code, UINT action, const TreeState& s, uintptr_t oldItem, uintptr_t newItem) {
    NMTREEVIEW nm{};
    nm.action = action;
    nm.itemOld = itemOf(s, oldItem);
    nm.itemNew = itemOf(s, newItem);
    return plat::ui::notifyParent(w->handle, code, &nm.hdr);
}

// Moves the caret to n, or clears it when n is 0. True means n is the caret now, including when it
// already was, in which case nobody is asked or told.
bool selectItem(WindowPtr& w, TreeState& s, uintptr_t n, UINT action) {
    if (n == s.caret) return true;
    uintptr_t old = s.caret;
    if (notifyTree(w, TVN_SELCHANGING, action, s, old, n)) return false;
    // The owner may have destroyed the window or deleted n while being asked.
    if (!alive(*w) || (n && !s.nodes.count(n))) return false;
    // The old item may be gone too; without the count() check, operator[] would bring it back as
    // an empty node.
    if (old && s.nodes.count(old)) s.nodes[old].state &= ~TVIS_SELECTED;
    s.caret = n;
    if (n) s.nodes[n].state |= TVIS_SELECTED;
    changed(*w, plat::ui::Selection);
    // Sent last, so an owner that queries the selection from its handler already sees the new one.
    notifyTree(w, TVN_SELCHANGED, action, s, old, n);
    return true;
}

// Opens or closes n; ask is true for the user's actions and false for messages. Returns false when
// nothing changed: no such item, already in the wanted state, nothing to open, or refused by the
// owner.
bool setExpanded(WindowPtr& w, TreeState& s, uintptr_t n, UINT code, bool ask) {
    if (!n || !s.nodes.count(n)) return false;
    Node& nd = s.nodes[n];
    bool open = nd.state & TVIS_EXPANDED;
    // TVE_TOGGLE (3) contains the bits of TVE_COLLAPSE (1) and TVE_EXPAND (2), so it has to be
    // tested whole and first; a plain test for TVE_EXPAND would read a toggle as "open".
    bool want = (code & TVE_TOGGLE) == TVE_TOGGLE ? !open : (code & TVE_EXPAND) != 0;
    if (want == open || (want && !hasChildren(nd))) return false;
    UINT action = want ? TVE_EXPAND : TVE_COLLAPSE;
    if (ask && notifyTree(w, TVN_ITEMEXPANDING, action, s, 0, n)) return false;
    // From here the node is looked up again instead of using nd, which dangles if the owner
    // deleted the item while being asked.
    if (!alive(*w) || !s.nodes.count(n)) return false;
    if (want)
        s.nodes[n].state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        s.nodes[n].state &= ~TVIS_EXPANDED;
    // An ordinary collapse leaves TVIS_EXPANDEDONCE set, so the owner can tell that the item was
    // opened before; this flag clears it.
    if (code & TVE_COLLAPSERESET) s.nodes[n].state &= ~TVIS_EXPANDEDONCE;
    changed(*w, plat::ui::Contents);
    if (ask) notifyTree(w, TVN_ITEMEXPANDED, action, s, 0, n);
    return true;
}

// Deletes n and everything below it, deepest items first, so an item has no kids left when its own
// TVN_DELETEITEM goes out. For the root only the contents go; the root node stays.
void removeTree(WindowPtr& w, TreeState& s, uintptr_t n) {
    // A copy, because each recursive call erases its item from the original list.
    std::vector<uintptr_t> kids = s.nodes[n].kids;
    for (uintptr_t k : kids) removeTree(w, s, k);
    if (n == kRootNumber) return;
    // Sent while the node still exists, so the owner gets its lParam and can release what it
    // refers to.
    notifyTree(w, TVN_DELETEITEM, 0, s, n, 0);
    if (!alive(*w)) return;
    auto& sib = siblings(s, n);
    sib.erase(std::remove(sib.begin(), sib.end(), n), sib.end());
    // The caret and the drop highlight must not keep the number of an erased item.
    if (s.caret == n) s.caret = 0;
    if (s.dropHilite == n) s.dropHilite = 0;
    s.nodes.erase(n);
}

HTREEITEM insert(WindowPtr& w, TreeState& s, const TVINSERTSTRUCT* ins) {
    if (!ins) return nullptr;
    uintptr_t parent = kRootNumber;
    if (ins->hParent && ins->hParent != TVI_ROOT) {
        parent = numberOf(ins->hParent);
        // An unknown parent is refused here, before s.nodes[parent] below could create it.
        if (!parent || !s.nodes.count(parent)) return nullptr;
    }
    Node nd;
    const TVITEM& item = ins->item;
    if ((item.mask & TVIF_TEXT) && item.pszText) nd.text = item.pszText;
    if (item.mask & TVIF_PARAM) nd.param = item.lParam;
    // Selection is held in two places, the caret and this bit, and selectItem sets them together;
    // an insert must not set the bit alone.
    if (item.mask & TVIF_STATE) nd.state = item.state & item.stateMask & ~TVIS_SELECTED;
    if (item.mask & TVIF_CHILDREN) nd.children = item.cChildren;
    if (item.mask & TVIF_IMAGE) nd.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) nd.selectedImage = item.iSelectedImage;
    nd.parent = parent;
    auto& kids = s.nodes[parent].kids;
    // The end is the default, and covers TVI_LAST and a null hInsertAfter.
    size_t at = kids.size();
    HTREEITEM after = ins->hInsertAfter;
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after == TVI_SORT) {
        // Goes before the first sibling whose text sorts after it, ignoring case: "banana" among
        // "apple" and "cherry" gets position 1. Equal texts keep the order of insertion. This
        // assumes the siblings are already sorted.
        at = static_cast<size_t>(
            std::find_if(kids.begin(), kids.end(),
                         [&](uintptr_t k) { return plat::compareNoCase(nd.text, s.nodes[k].text) < 0; }) -
            kids.begin());
    } else if (after && after != TVI_LAST && after != TVI_ROOT) {
        auto it = std::find(kids.begin(), kids.end(), numberOf(after));
        if (it == kids.end()) return nullptr;  // not a child of that parent
        at = static_cast<size_t>(it - kids.begin()) + 1;
    }
    // Taken only once no check can fail any more, so a refused insert leaves the tree untouched.
    uintptr_t n = s.next++;
    s.nodes[n] = std::move(nd);
    s.nodes[parent].kids.insert(s.nodes[parent].kids.begin() + static_cast<long>(at), n);
    changed(*w, plat::ui::Contents);
    return handleOf(n);
}

// Answers TVM_GETNEXTITEM and the arrow keys; 0 means there is none. The first switch handles
// codes that ignore n, the second those that start from it.
uintptr_t nextItem(TreeState& s, UINT code, uintptr_t n) {
    switch (code) {
        case TVGN_ROOT:
            return s.nodes[kRootNumber].kids.empty() ? 0 : s.nodes[kRootNumber].kids.front();
        case TVGN_CARET:
            return s.caret;
        case TVGN_DROPHILITE:
            return s.dropHilite;
        case TVGN_FIRSTVISIBLE: {
            auto v = visibleItems(s);
            return static_cast<size_t>(s.top) < v.size() ? v[static_cast<size_t>(s.top)] : 0;
        }
        case TVGN_LASTVISIBLE: {
            auto v = visibleItems(s);
            // The last item of the whole open list, even if it lies below the window's edge.
            return v.empty() ? 0 : v.back();
        }
        default:
            break;
    }
    if (!n || !s.nodes.count(n)) return 0;
    switch (code) {
        case TVGN_CHILD:
            return s.nodes[n].kids.empty() ? 0 : s.nodes[n].kids.front();
        case TVGN_PARENT:
            // A top-level item gives 0, which handleOf turns into a null handle.
            return s.nodes[n].parent;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            auto& sib = siblings(s, n);
            auto it = std::find(sib.begin(), sib.end(), n);
            if (code == TVGN_NEXT) return it + 1 == sib.end() ? 0 : *(it + 1);
            return it == sib.begin() ? 0 : *(it - 1);
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            auto v = visibleItems(s);
            auto it = std::find(v.begin(), v.end(), n);
            // An item under a closed parent is not in the list and so has no visible neighbours.
            if (it == v.end()) return 0;
            if (code == TVGN_NEXTVISIBLE) return it + 1 == v.end() ? 0 : *(it + 1);
            return it == v.begin() ? 0 : *(it - 1);
        }
        default:
            return 0;
    }
}

// An item's rectangle in client coordinates, or an empty one if a closed parent hides it. Rows
// scrolled off the top get negative coordinates. With top at 2, the item at index 3 is in row 1,
// from y 16 to 32.
RECT rowRect(const Window& w, const TreeState& s, uintptr_t n, bool textOnly, HWND hwnd) {
    auto v = visibleItems(s);
    auto it = std::find(v.begin(), v.end(), n);
    if (it == v.end()) return RECT{};
    int row = static_cast<int>(it - v.begin()) - s.top;
    RECT c = clientRect(w);
    RECT r{0, row * kItemHeight, c.right, (row + 1) * kItemHeight};
    if (textOnly) {
        // With an indent of 19, a top-level text starts at 19 and its kids' at 38.
        r.left = s.indent * (depth(s, n) + 1);
        r.right = r.left + plat::ui::textExtent(hwnd, s.nodes.at(n).text).cx + 4;
    }
    return r;
}

// Only the height counts, so a point anywhere along a row hits its item. With top at 2, y 40 is 40
// / 16 = 2 rows down, so index 4.
uintptr_t treeItemAt(const TreeState& s, POINT pt) {
    // Must come before the division, which rounds towards zero: y -5 would give row 0 and hit the
    // top item.
    if (pt.y < 0) return 0;
    auto v = visibleItems(s);
    size_t row = static_cast<size_t>(s.top + pt.y / kItemHeight);
    return row < v.size() ? v[row] : 0;
}

}  // namespace

LRESULT treeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<TreeState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    // Decoded up front for the messages that carry a handle in lParam; in the others the value
    // means something else and is not used.
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    switch (msg) {
        case TVM_INSERTITEM:
            return reinterpret_cast<LRESULT>(insert(w, *s, reinterpret_cast<const TVINSERTSTRUCT*>(lParam)));
        case TVM_DELETEITEM: {
            // TVI_ROOT and null both empty the whole tree.
            uintptr_t n = (item == TVI_ROOT || !item) ? kRootNumber : numberOf(item);
            if (n != kRootNumber && !s->nodes.count(n)) return FALSE;
            removeTree(w, *s, n);
            if (alive(*w)) changed(*w, plat::ui::Contents | plat::ui::Selection);
            return TRUE;
        }
        case TVM_EXPAND:
            return setExpanded(w, *s, numberOf(item), static_cast<UINT>(wParam), false) ? TRUE : FALSE;
        case TVM_GETNEXTITEM:
            return reinterpret_cast<LRESULT>(handleOf(nextItem(*s, static_cast<UINT>(wParam), numberOf(item))));
        case TVM_SELECTITEM: {
            uintptr_t n = numberOf(item);
            // A null item passes, and clears the selection or the drop highlight.
            if (item && !s->nodes.count(n)) return FALSE;
            if (wParam == TVGN_DROPHILITE) {
                s->dropHilite = n;
                return TRUE;
            }
            if (wParam == TVGN_FIRSTVISIBLE) return TRUE;
            return selectItem(w, *s, n, TVC_UNKNOWN) ? TRUE : FALSE;
        }
        case TVM_GETITEM:
        case TVM_SETITEM: {
            auto* tv = reinterpret_cast<TVITEM*>(lParam);
            Node* nd = tv ? node(*s, tv->hItem) : nullptr;
            if (!nd) return FALSE;
            if (msg == TVM_GETITEM) {
                if ((tv->mask & TVIF_TEXT) && tv->pszText && tv->cchTextMax > 0) {
                    // Cut to leave room for the terminator: "hello" into a buffer of 4 becomes
                    // "hel".
                    size_t n = std::min(nd->text.size(), static_cast<size_t>(tv->cchTextMax - 1));
                    std::memcpy(tv->pszText, nd->text.data(), n);
                    tv->pszText[n] = '\0';
                }
                if (tv->mask & TVIF_PARAM) tv->lParam = nd->param;
                if (tv->mask & TVIF_STATE) tv->state = nd->state & tv->stateMask;
                // A flag set by the owner wins; otherwise the answer comes from whether there are
                // kids.
                if (tv->mask & TVIF_CHILDREN) tv->cChildren = nd->children ? nd->children : hasChildren(*nd) ? 1 : 0;
                if (tv->mask & TVIF_IMAGE) tv->iImage = nd->image;
                if (tv->mask & TVIF_SELECTEDIMAGE) tv->iSelectedImage = nd->selectedImage;
            } else {
                if ((tv->mask & TVIF_TEXT) && tv->pszText) nd->text = tv->pszText;
                if (tv->mask & TVIF_PARAM) nd->param = tv->lParam;
                // Only bits in stateMask change: state 0x22 with mask 0x20 and value 0 becomes
                // 0x02.
                if (tv->mask & TVIF_STATE) nd->state = (nd->state & ~tv->stateMask) | (tv->state & tv->stateMask);
                if (tv->mask & TVIF_CHILDREN) nd->children = tv->cChildren;
                if (tv->mask & TVIF_IMAGE) nd->image = tv->iImage;
                if (tv->mask & TVIF_SELECTEDIMAGE) nd->selectedImage = tv->iSelectedImage;
                changed(*w, plat::ui::Contents);
            }
            return TRUE;
        }
        case TVM_GETITEMSTATE: {
            Node* nd = node(*s, reinterpret_cast<HTREEITEM>(wParam));
            return nd ? (nd->state & static_cast<UINT>(lParam)) : 0;
        }
        case TVM_GETCOUNT:
            // The invisible root is a node but not an item.
            return static_cast<LRESULT>(s->nodes.size() - 1);
        case TVM_GETINDENT:
            return s->indent;
        case TVM_SETINDENT:
            s->indent = std::max(0, static_cast<int>(wParam));
            return 0;
        case TVM_GETVISIBLECOUNT:
            // Whole rows only, so a height of 100 gives 6; never less than 1, even for a tiny
            // window.
            return std::max(1, static_cast<int>(clientRect(*w).bottom) / kItemHeight);
        case TVM_ENSUREVISIBLE: {
            uintptr_t n = numberOf(item);
            if (!s->nodes.count(n) || !n) return FALSE;
            // The parents open (silently, as by message) and the item comes into view.
            for (uintptr_t p = s->nodes[n].parent; p != kRootNumber; p = s->nodes[p].parent)
                s->nodes[p].state |= TVIS_EXPANDED;
            // Has to be listed after the parents are opened; only then is the item certain to be
            // in it.
            auto v = visibleItems(*s);
            int row = static_cast<int>(std::find(v.begin(), v.end(), n) - v.begin());
            int rows = std::max(1, static_cast<int>(clientRect(*w).bottom) / kItemHeight);
            if (row < s->top) s->top = row;
            // Scrolls just far enough to make it the last full row: with 6 rows and top 0, row 9
            // sets top to 4, showing 4 to 9.
            if (row >= s->top + rows) s->top = row - rows + 1;
            changed(*w, plat::ui::Geometry | plat::ui::Contents);
            return TRUE;
        }
        case TVM_GETITEMRECT: {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r) return FALSE;
            HTREEITEM h{};
            // Must be read before the result overwrites the same memory.
            std::memcpy(&h, r, sizeof h);  // the item comes in the rectangle
            uintptr_t n = numberOf(h);
            if (!s->nodes.count(n) || !n) return FALSE;
            *r = rowRect(*w, *s, n, wParam != 0, hwnd);
            // False for an item hidden under a closed parent, whose rectangle is empty.
            return r->bottom > r->top;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info) return 0;
            uintptr_t n = treeItemAt(*s, info->pt);
            info->hItem = handleOf(n);
            info->flags = n ? TVHT_ONITEMLABEL : TVHT_NOWHERE;
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_SORTCHILDREN: {
            uintptr_t n = (!item || item == TVI_ROOT) ? kRootNumber : numberOf(item);
            if (!s->nodes.count(n)) return FALSE;
            // A lambda can't call itself by name, so it is passed to itself as the first argument.
            auto sortKids = [&](auto& self, uintptr_t p) -> void {
                auto& kids = s->nodes[p].kids;
                // Stable, so items whose texts differ only in case keep their order.
                std::stable_sort(kids.begin(), kids.end(), [&](uintptr_t a, uintptr_t b) {
                    return plat::compareNoCase(s->nodes[a].text, s->nodes[b].text) < 0;
                });
                if (wParam)
                    for (uintptr_t k : kids) self(self, k);
            };
            sortKids(sortKids, n);
            changed(*w, plat::ui::Contents);
            return TRUE;
        }
        case TVM_SETIMAGELIST:
        case TVM_GETIMAGELIST: {
            // The two accepted values also keep the index within images.
            if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
            HIMAGELIST& images = s->images[wParam];
            // Copied before the slot is overwritten, since setting returns the former list.
            HIMAGELIST previous = images;
            if (msg == TVM_SETIMAGELIST) {
                images = reinterpret_cast<HIMAGELIST>(lParam);
                changed(*w, plat::ui::Contents);
            }
            return reinterpret_cast<LRESULT>(previous);
        }
        case TVM_EDITLABEL:
        case TVM_GETEDITCONTROL:
            return 0;
        case WM_GETDLGCODE:
            // Without this a dialog would take the arrow keys to move the focus, and WM_KEYDOWN
            // below would not see them.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case UIM_EXPAND:
            setExpanded(w, *s, numberOf(item), TVE_TOGGLE, true);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Moving the focus runs other windows' handlers, which may destroy this one.
            if (!alive(*w)) return 0;
            // The casts to SHORT keep the sign: 0xFFFB is -5, not 65531.
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            uintptr_t n = treeItemAt(*s, pt);
            // A right click takes the focus but leaves the selection alone.
            if (msg == WM_LBUTTONDOWN && n) selectItem(w, *s, n, TVC_BYMOUSE);
            if (msg == WM_LBUTTONDBLCLK) {
                NMHDR hdr{};
                // A double click opens or closes the item unless the owner handled it.
                if (!plat::ui::notifyParent(hwnd, NM_DBLCLK, &hdr) && alive(*w) && n)
                    setExpanded(w, *s, n, TVE_TOGGLE, true);
            }
            return 0;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            NMHDR hdr{};
            plat::ui::notifyParent(hwnd, msg == WM_LBUTTONUP ? NM_CLICK : NM_RCLICK, &hdr);
            return 0;
        }
        case WM_KEYDOWN: {
            // With no caret this is 0: up and down then select the first top-level item, while
            // left and right do nothing because setExpanded refuses 0.
            uintptr_t n = s->caret;
            switch (wParam) {
                case VK_UP:
                case VK_DOWN: {
                    uintptr_t to = n ? nextItem(*s, wParam == VK_UP ? TVGN_PREVIOUSVISIBLE : TVGN_NEXTVISIBLE, n)
                                     : nextItem(*s, TVGN_ROOT, 0);
                    // At either end of the list there is no neighbour, and the selection stays.
                    if (to) selectItem(w, *s, to, TVC_BYKEYBOARD);
                    break;
                }
                case VK_RIGHT:
                    setExpanded(w, *s, n, TVE_EXPAND, true);
                    break;
                case VK_LEFT:
                    setExpanded(w, *s, n, TVE_COLLAPSE, true);
                    break;
                default:
                    break;
            }
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR hdr{};
            plat::ui::notifyParent(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
