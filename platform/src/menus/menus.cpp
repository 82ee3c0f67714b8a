// Menus: records behind HMENU numbers that are never reused, the menu bar of
// each window, and the gestures that open popups and choose commands.
#include "platform/menus.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/diaglog.h"

namespace plat::menus {

namespace {

// Popup items and separators keep id 0, and popup is set only for popup items. The text is empty
// for separators.
struct Entry {
    std::string text;
    UINT id = 0;
    UINT flags = 0;
    HMENU popup = nullptr;
};

// A menu has a parent or a window, but not both: fill refuses a popup that is some window's bar,
// and SetMenu refuses a menu that sits inside another.
struct Menu {
    std::vector<Entry> entries;
    bool bar = false;
    HMENU parent = nullptr;  // the menu whose popup item holds this one
    HWND window = nullptr;   // the window whose bar this is
};

// Destroyed windows let go of their menu bars.
class WindowWatch : public plat::ui::Observer {
public:
    void windowDestroyed(HWND hwnd) override;
};

struct Registry {
    std::map<uintptr_t, std::unique_ptr<Menu>> menus;
    // The reverse of Menu::window. The two must change together, or GetMenu and barWindow would
    // disagree.
    std::map<HWND, HMENU> bars;
    uintptr_t next = 1;
    WindowWatch watch;
    bool watching = false;
};

Registry& reg() {
    // Never freed, so the address of watch stays valid for as long as it is registered as an
    // observer.
    static Registry* r = new Registry;
    return *r;
}

// Undoes the arithmetic in make: 0x20010 gives 1 and 0x20020 gives 2.
uintptr_t numberOf(HMENU h) { return (reinterpret_cast<uintptr_t>(h) - 0x20000) / 16; }

Menu* find(HMENU h) {
    // Smaller values would wrap around in numberOf's unsigned subtraction. This also makes a null
    // handle find nothing, which callers rely on when they pass an unset parent or popup.
    if (reinterpret_cast<uintptr_t>(h) < 0x20000) return nullptr;
    auto& menus = reg().menus;
    auto it = menus.find(numberOf(h));
    return it == menus.end() ? nullptr : it->second.get();
}

HMENU make(bool bar) {
    Registry& r = reg();
    uintptr_t n = r.next++;
    auto m = std::make_unique<Menu>();
    m->bar = bar;
    r.menus[n] = std::move(m);
    return reinterpret_cast<HMENU>(0x20000 + n * 16);
}

// The window whose bar holds the menu, following popups up to their bar.
HWND barWindow(HMENU h) {
    // The limit ends the walk even if popups have been linked into a ring.
    for (int depth = 0; h && depth < 64; ++depth) {
        Menu* m = find(h);
        if (!m) return nullptr;
        if (m->window) return m->window;
        h = m->parent;
    }
    return nullptr;
}

// Reports a change to the window showing the menu. A menu that no bar leads to has no window, so
// nothing is sent.
void changed(HMENU h) {
    HWND w = barWindow(h);
    if (w) plat::ui::notifyChanged(w, plat::ui::State);
}

void destroy(HMENU h) {
    Menu* m = find(h);
    if (!m) return;
    // The handles are copied first because erasing the record frees its entries. Erasing before
    // the recursion also means that a popup leading back to this menu finds nothing and stops.
    std::vector<HMENU> popups;
    for (auto& e : m->entries)
        if (e.popup) popups.push_back(e.popup);
    reg().menus.erase(numberOf(h));
    for (HMENU p : popups) destroy(p);
}

// The item at a position or with a command (searched depth first through
// popups); the menu that holds it comes back in *holder.
Entry* locate(HMENU h, UINT item, UINT flags, HMENU* holder, int depth = 0) {
    Menu* m = find(h);
    if (!m || depth > 64) return nullptr;
    // A position counts only within this menu, never inside its popups. The returned pointer lasts
    // only until that menu's entries are next inserted or erased.
    if (flags & MF_BYPOSITION) {
        if (item >= m->entries.size()) return nullptr;
        if (holder) *holder = h;
        return &m->entries[item];
    }
    // This menu's own items are all tried before any popup is entered, so a direct item wins over
    // one with the same command in a popup listed earlier.
    for (auto& e : m->entries) {
        if (!e.popup && !(e.flags & MF_SEPARATOR) && e.id == item) {
            if (holder) *holder = h;
            return &e;
        }
    }
    for (auto& e : m->entries) {
        if (!e.popup) continue;
        if (Entry* found = locate(e.popup, item, flags, holder, depth + 1)) return found;
    }
    return nullptr;
}

// Fills an entry from AppendMenu's arguments. A popup that already has a
// parent cannot be put in a second menu.
bool fill(Entry& e, HMENU owner, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    // MF_BYPOSITION says how a call finds an item and is not part of the item's state, so it is
    // not stored.
    e.flags = flags & ~MF_BYPOSITION;
    e.text = (flags & MF_SEPARATOR) || !text ? "" : text;
    if (flags & MF_POPUP) {
        auto popup = reinterpret_cast<HMENU>(idOrPopup);
        Menu* p = find(popup);
        // The same owner is allowed so that ModifyMenu can change the text or flags of a popup
        // item while keeping its popup. The checks come before the link is made, so a refused
        // popup is left unchanged.
        if (!p || popup == owner || (p->parent && p->parent != owner) || p->window) return false;
        p->parent = owner;
        e.popup = popup;
        e.id = 0;
    } else {
        e.popup = nullptr;
        e.id = (flags & MF_SEPARATOR) ? 0 : static_cast<UINT>(idOrPopup);
    }
    return true;
}

void releasePopup(const Entry& e) {
    // With the parent cleared, fill will accept the popup in another menu. An item without a popup
    // finds nothing here.
    if (Menu* p = find(e.popup)) p->parent = nullptr;
}

bool enabledOnTheWay(HMENU bar, UINT id, int depth = 0) {
    Menu* m = find(bar);
    if (!m || depth > 64) return false;
    for (auto& e : m->entries) {
        // A grayed popup is skipped whole, so an enabled command beneath it cannot be reached that
        // way. The search goes on, since the same id may appear enabled elsewhere.
        if (e.flags & (MF_GRAYED | MF_DISABLED)) continue;
        if (e.popup) {
            if (enabledOnTheWay(e.popup, id, depth + 1)) return true;
        } else if (!(e.flags & MF_SEPARATOR) && e.id == id) {
            return true;
        }
    }
    return false;
}

void WindowWatch::windowDestroyed(HWND hwnd) {
    Registry& r = reg();
    auto it = r.bars.find(hwnd);
    if (it == r.bars.end()) return;
    // Copied out because erasing the map entry invalidates the iterator.
    HMENU bar = it->second;
    r.bars.erase(it);
    destroy(bar);
}

void watchWindows() {
    Registry& r = reg();
    // Called on every accepted SetMenu, so the flag keeps the observer from being added twice.
    if (r.watching) return;
    r.watching = true;
    plat::ui::addObserver(&r.watch);
}

}  // namespace

std::vector<Item> items(HMENU menu) {
    std::vector<Item> out;
    if (Menu* m = find(menu))
        for (auto& e : m->entries) out.push_back(Item{e.text, e.id, e.flags, e.popup});
    return out;
}

HWND windowOf(HMENU menu) { return barWindow(menu); }

void openPopup(HWND hwnd, HMENU popup) {
    if (!IsWindow(hwnd) || !find(popup)) return;
    // Stays 0 for a popup that has no parent menu.
    int position = 0;
    if (Menu* p = find(find(popup)->parent)) {
        for (size_t i = 0; i < p->entries.size(); ++i)
            if (p->entries[i].popup == popup) position = static_cast<int>(i);
    }
    HMENU bar = GetMenu(hwnd);
    if (bar) SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    // Handlers of WM_INITMENU may destroy the window or the popup, so both are checked again
    // before the second message.
    if (IsWindow(hwnd) && find(popup))
        SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                    MAKELPARAM(static_cast<WORD>(position), FALSE));
}

bool choose(HWND hwnd, UINT id) {
    HMENU bar = GetMenu(hwnd);
    // A disabled window (under a modal dialog, or busy) takes no menu choice.
    if (!bar || !IsWindowEnabled(hwnd) || !enabledOnTheWay(bar, id)) return false;
    // Posted, so the command runs after this returns. The zero high word marks it as coming from a
    // menu, and the id is cut to its low 16 bits.
    return PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0) != FALSE;
}

}  // namespace plat::menus

using namespace plat::menus;

HMENU CreateMenu() { return make(true); }
HMENU CreatePopupMenu() { return make(false); }

BOOL DestroyMenu(HMENU menu) {
    Menu* m = find(menu);
    if (!m) return FALSE;
    // A popup still inside a menu leaves it; a bar leaves its window.
    if (Menu* parent = find(m->parent)) {
        // The parent's item has to go too, or it would keep a handle to a menu that no longer
        // exists. This happens while m is still valid, because destroy frees it.
        auto& es = parent->entries;
        es.erase(std::remove_if(es.begin(), es.end(), [&](const Entry& e) { return e.popup == menu; }), es.end());
        changed(m->parent);
    }
    if (m->window) {
        plat::ui::notifyChanged(m->window, plat::ui::State);
        reg().bars.erase(m->window);
    }
    // Popups nested inside go with it, at every level.
    destroy(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return find(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menu* m = find(menu);
    if (!m) return FALSE;
    // Filled separately so that a refused popup leaves the menu as it was.
    Entry e;
    if (!fill(e, menu, flags, idOrPopup, text)) return FALSE;
    m->entries.push_back(std::move(e));
    changed(menu);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    Menu* m = find(menu);
    if (!m) return FALSE;
    size_t at = m->entries.size();
    HMENU holder = menu;
    if (flags & MF_BYPOSITION) {
        // In a menu of three items, position 1 inserts before the second, while 3 or -1 appends.
        if (position != static_cast<UINT>(-1) && position < at) at = position;
    } else {
        // The command may be found in a nested popup. The new item then goes into that popup, and
        // holder becomes its owner and the menu reported as changed.
        Entry* before = locate(menu, position, MF_BYCOMMAND, &holder);
        if (!before) return FALSE;
        Menu* h = find(holder);
        // Turned into an index because the insertion needs a place in h's vector, not a pointer.
        at = static_cast<size_t>(before - h->entries.data());
        m = h;
    }
    Entry e;
    if (!fill(e, holder, flags, idOrPopup, text)) return FALSE;
    m->entries.insert(m->entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    changed(holder);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    HMENU holder = nullptr;
    Entry* e = locate(menu, position, flags, &holder);
    if (!e) return FALSE;
    // Built aside so that a refusal leaves the old item intact. Nothing carries over from it: a
    // checked or grayed item loses that state unless flags sets it again.
    Entry replacement;
    HMENU oldPopup = e->popup;
    if (!fill(replacement, holder, flags, idOrPopup, text)) return FALSE;
    *e = std::move(replacement);
    // The replaced popup is destroyed, as Windows does.
    if (oldPopup && oldPopup != e->popup) destroy(oldPopup);
    changed(holder);
    return TRUE;
}

namespace {
BOOL removeItem(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    HMENU holder = nullptr;
    Entry* e = locate(menu, position, flags, &holder);
    if (!e) return FALSE;
    // Read before the erase, after which e no longer points at this item.
    HMENU popup = e->popup;
    Menu* h = find(holder);
    // RemoveMenu ends with the popup alive and free to be placed in another menu; DeleteMenu goes
    // on to destroy it.
    releasePopup(*e);
    h->entries.erase(h->entries.begin() + (e - h->entries.data()));
    if (destroyPopup && popup) destroy(popup);
    changed(holder);
    return TRUE;
}
}  // namespace

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, false); }
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return removeItem(menu, position, flags, true); }

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    Entry* e = locate(menu, item, flags, &holder);
    if (!e) return static_cast<UINT>(-1);
    UINT old = e->flags & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so passing it clears both bits. The return value is the earlier state, and
    // the window is told only if the state really changed.
    e->flags = (e->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    if (old != (e->flags & (MF_GRAYED | MF_DISABLED))) changed(holder);
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    HMENU holder = nullptr;
    Entry* e = locate(menu, item, flags, &holder);
    if (!e) return static_cast<DWORD>(-1);
    DWORD old = e->flags & MF_CHECKED;
    // Only the check bit is replaced. MF_UNCHECKED is 0 and so clears it.
    e->flags = (e->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    if (old != (e->flags & MF_CHECKED)) changed(holder);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Entry* e = locate(menu, item, flags, nullptr);
    if (!e) return static_cast<UINT>(-1);
    if (e->popup) {
        Menu* p = find(e->popup);
        // Capped so that the count fits in one byte. A grayed popup of three items gives 0x300 |
        // 0x01 | 0x10 = 0x311.
        UINT count = p ? static_cast<UINT>(std::min<size_t>(p->entries.size(), 255)) : 0;
        return (count << 8) | (e->flags & 0xFF) | MF_POPUP;
    }
    return e->flags;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = find(menu);
    // -1 tells an unknown menu apart from an empty one, which gives 0.
    return m ? static_cast<int>(m->entries.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = find(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->entries.size()) return static_cast<UINT>(-1);
    const Entry& e = m->entries[static_cast<size_t>(position)];
    // A popup has no command and gives -1, the same as a bad position. A separator gives 0.
    return e.popup ? static_cast<UINT>(-1) : e.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = find(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->entries.size()) return nullptr;
    return m->entries[static_cast<size_t>(position)].popup;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags) {
    Entry* e = locate(menu, item, flags, nullptr);
    if (!e) return 0;
    if (!buffer || max <= 0) return static_cast<int>(e->text.size());
    // Leaves room for the terminator: "Open" with max 3 stores "Op" and returns 2.
    size_t n = std::min(e->text.size(), static_cast<size_t>(max - 1));
    std::memcpy(buffer, e->text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    if (!IsWindow(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return FALSE;
    Menu* m = nullptr;
    // A null menu passes and just removes the bar. Otherwise the menu must exist, sit in no other
    // menu and not be another window's bar.
    if (menu && (!(m = find(menu)) || m->parent || (m->window && m->window != hwnd))) return FALSE;
    watchWindows();
    Registry& r = reg();
    auto it = r.bars.find(hwnd);
    if (it != r.bars.end()) {
        // The old bar is released, not destroyed. Doing this before the new link is set also lets
        // the same menu be set again, since its window is cleared and then restored.
        if (Menu* old = find(it->second)) old->window = nullptr;
        r.bars.erase(it);
    }
    if (m) {
        m->window = hwnd;
        r.bars[hwnd] = menu;
    }
    plat::ui::notifyChanged(hwnd, plat::ui::State);
    return TRUE;
}

HMENU GetMenu(HWND hwnd) {
    auto& bars = reg().bars;
    auto it = bars.find(hwnd);
    return it != bars.end() && find(it->second) ? it->second : nullptr;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!GetMenu(hwnd)) return FALSE;
    // Nothing is drawn here; observers are told that the window's state changed.
    plat::ui::notifyChanged(hwnd, plat::ui::State);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, const RECT*) {
    if (!find(menu) || !IsWindow(hwnd)) return FALSE;
    if (!(flags & TPM_NONOTIFY)) {
        SendMessage(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        // The handler may have destroyed the menu or the window while filling the popup.
        if (!find(menu) || !IsWindow(hwnd)) return FALSE;
    }
    PopupRequest request;
    request.owner = hwnd;
    request.menu = menu;
    request.screen = POINT{x, y};
    request.flags = flags;
    // A request that the backend does not complete counts as no choice.
    UINT chosen = plat::ui::backend().commonDialog(request) ? request.chosen : 0;
    // Only a command the popup holds and enables can be chosen.
    if (chosen) {
        Entry* e = locate(menu, chosen, MF_BYCOMMAND, nullptr);
        // The item and every popup leading to it must be enabled. A rejected command is logged and
        // then treated as if nothing had been chosen.
        if (!e || !enabledOnTheWay(menu, chosen)) {
            plat::diag::log("popup menu: command %u is not an enabled item of the menu", chosen);
            chosen = 0;
        }
    }
    // The caller gets the id itself, or 0 for no choice, and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (!chosen) return FALSE;
    PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}
