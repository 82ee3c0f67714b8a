// The window model: creation and destruction, the tree of windows, their
// text, styles, geometry, visibility, enabling and focus.
#include "model.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "controls/controls.h"
#include "platform/commoncontrols.h"
#include "platform/richtext.h"
#include "mfchooks.h"

namespace plat::win {

namespace {

// Emulates the window manager part of the Win32 API inside one process, with all its state in a
// single Registry reached through reg(). Handles are plain numbers that find() turns into a raw
// pointer and hold() into a shared one. Code that sends a message in mid-operation uses hold(),
// then asks alive(), since a handler may destroy the window. API functions change a Window, tell
// the observers through changed() and send the matching messages, which often end in
// DefWindowProc. ensureBuiltins() has to run before classes or the desktop are used, so the entry
// points that need them call it first.
struct Registry {
    // Keyed by the numeric value of the handle, not by Window::number. This is the registry's
    // owning reference; finalize() drops it. The desktop is not in here.
    std::unordered_map<uintptr_t, WindowPtr> windows;
    std::vector<HWND> topLevel;  // z-order, top first
    // Starts at 1 because 0 is the desktop's number. It just counts up, so a handle kept after its
    // window has gone does not come to mean a newer window.
    uintptr_t next = 1;
    // Held by pointer so that a WindowClass keeps its address when the vector grows, as windows
    // point at their class. The position here is also what a class atom encodes, so entries must
    // not be removed or moved.
    std::vector<std::unique_ptr<WindowClass>> classes;
    bool builtins = false;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    // Top-level windows in the order the focus last came into them, the
    // latest last, each with the window inside it that had the focus then.
    std::vector<std::pair<HWND, HWND>> focusedTops;
    // Not owned: an observer has to be taken out with removeObserver before it is destroyed.
    std::vector<plat::ui::Observer*> observers;
    // Made by ensureBuiltins() and null until then.
    WindowPtr desktop;
    RECT screen{0, 0, plat::ui::kScreenWidth, plat::ui::kScreenHeight};
    RECT workArea{0, 0, plat::ui::kScreenWidth, plat::ui::kScreenHeight};
    // An object waiting for the next CreateWindowEx, which takes it and empties this slot.
    CWnd* creationAttach = nullptr;
    // The thread on which ensureBuiltins() first ran.
    std::thread::id uiThread;
};

// Never destroyed: objects of libraries destroy their windows while the
// process ends, after function statics would have gone.
Registry& reg() {
    static Registry* r = new Registry;
    return *r;
}

uintptr_t numberOf(HWND h) { return reinterpret_cast<uintptr_t>(h); }
// Window 1 gets 0x10010 and the desktop 0x10000. Starting above 0xFFFF keeps handles apart from
// the small special values such as HWND_TOP (0) and HWND_BOTTOM (1).
HWND makeHandle(uintptr_t n) { return reinterpret_cast<HWND>(0x10000 + n * 16); }

void ensureBuiltins() {
    Registry& r = reg();
    if (r.builtins) return;
    // Set before the registrations below, so that a nested call made during them returns at once
    // instead of starting over.
    r.builtins = true;
    r.uiThread = std::this_thread::get_id();
    registerBuiltinClass("#32770", dialogClassProc);
    registerStandardControls();
    auto desk = std::make_shared<Window>();
    desk->number = 0;
    desk->handle = makeHandle(0);
    desk->style = WS_VISIBLE | WS_POPUP | WS_CLIPCHILDREN;
    desk->rect = r.screen;
    // Kept out of the registry's class list, so findClass() does not offer it for making windows.
    static WindowClass deskClass{"#32769", ::DefWindowProc};
    desk->cls = &deskClass;
    desk->proc = ::DefWindowProc;
    r.desktop = desk;
}

// Ignores case and gives the first match. It does not call ensureBuiltins(), so callers must have
// done that or the standard classes may be missing.
WindowClass* classNamed(std::string_view name) {
    for (auto& c : reg().classes)
        if (plat::equalsNoCase(c->name, name)) return c.get();
    return nullptr;
}

// Gives the live list, not a copy, so the caller can edit the z-order through it. The reference
// into a parent's children lasts as long as that parent. A parent handle that no longer resolves
// falls back to the top-level list.
std::vector<HWND>& siblingsOf(const Window& w) {
    if (w.parent) {
        if (Window* p = find(w.parent)) return p->children;
    }
    return reg().topLevel;
}

// Finds the list through w.parent, so it must run before the parent is changed.
void unlink(Window& w) {
    auto& list = siblingsOf(w);
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

// Top-level windows with WS_EX_TOPMOST stay in front of all the others,
// whatever is made, shown or brought to the top after them, as in Windows.
void keepTopmostInFront() {
    auto& list = reg().topLevel;
    // A stable partition keeps the order within both groups: with T1 and T2 topmost, [A, T1, B,
    // T2] becomes [T1, T2, A, B].
    std::stable_partition(list.begin(), list.end(), [](HWND h) {
        const Window* w = find(h);
        return w && (w->exStyle & WS_EX_TOPMOST);
    });
}

// WM_MOVE's position: the client area's corner in the parent's client area
// (in screen coordinates for top-level windows).
LPARAM clientPosition(const Window& w) {
    RECT nc = nonClientInsets(w.style, w.exStyle);
    // With WS_CAPTION and no other frame, a window at (100, 100) reports (103, 121): a frame of 3
    // and a caption of 18. The casts keep the low 16 bits, so a receiver must read the halves as
    // signed to get negative positions back.
    return MAKELPARAM(static_cast<WORD>(w.rect.left + nc.left), static_cast<WORD>(w.rect.top + nc.top));
}

// Climbs from h towards the top, so root counts as part of its own subtree, and a null or unknown
// h gives false.
bool isInSubtree(HWND root, HWND h) {
    for (Window* w = find(h); w; w = w->parent ? find(w->parent) : nullptr)
        if (w->handle == root) return true;
    return false;
}

// Looks at the window's own flags and not at its ancestors'; focusBefore() adds IsWindowVisible
// for those.
bool canHoldFocus(const Window& w) {
    return !w.destroying && !w.destroyed && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED);
}

// Focus leaves a window that is hidden, disabled or destroyed: to its parent
// when it is a child, else back to the window in use before.
void moveFocusOutOf(Window& w) {
    HWND focus = reg().focus;
    // Nothing happens unless the focus is on w or somewhere below it, so callers need not test
    // that first.
    if (!focus || !isInSubtree(w.handle, focus)) return;
    HWND to = nullptr;
    if ((w.style & WS_CHILD) && w.parent) {
        Window* p = find(w.parent);
        // With a parent that is itself being destroyed, `to` stays null and the focus is simply
        // dropped.
        if (p && !p->destroying) to = w.parent;
    } else {
        to = focusBefore(w.handle);
    }
    ::SetFocus(to);
}

// The last step of a window's life. The caller must hold a WindowPtr, since the erase at the end
// drops the registry's reference and could otherwise free w while it is in use. Callers check
// alive() first so that it runs once per window.
void finalize(Window& w) {
    Registry& r = reg();
    HWND h = w.handle;
    w.destroyed = true;
    unlink(w);
    if (r.focus == h) r.focus = nullptr;
    if (r.active == h) r.active = nullptr;
    std::erase_if(r.focusedTops, [h](const auto& top) { return top.first == h; });
    if (r.capture == h) r.capture = nullptr;
    // These three calls come before the erase, so the handle still resolves while the queue side,
    // the observers and the MFC side let go of it.
    forgetWindow(h);
    notifyDestroyed(h);
    mfcForget(h);
    r.windows.erase(numberOf(h));
}

// Sends WM_DESTROY from the top down: a parent hears it while its children still exist. Marking
// each window as destroying makes a DestroyWindow call on it from a handler return FALSE.
void sendDestroy(HWND h) {
    WindowPtr w = hold(h);
    if (!w) return;
    w->destroying = true;
    send(h, WM_DESTROY, 0, 0);
    // Copied after the message, so that children removed by the handler are left out and later
    // changes to the list cannot upset the loop.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) sendDestroy(c);
}

// Runs from the bottom up, the other way round from sendDestroy(), so that each child can still
// find its parent's list when finalize() unlinks it.
void sendNcDestroy(HWND h) {
    WindowPtr w = hold(h);
    if (!w) return;
    // The copy is needed because finalizing a child erases it from w->children during the loop.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) sendNcDestroy(c);
    if (!alive(*w)) return;
    send(h, WM_NCDESTROY, 0, 0);
    finalize(*w);
}

}  // namespace

// Where the focus goes back to when the top-level window holding it goes
// (hidden or destroyed): the window in use before it, shown and enabled,
// to the control that had the focus there (as Windows activates the window
// before and its dialog puts the focus back where it was).
HWND focusBefore(HWND leaving) {
    auto& tops = reg().focusedTops;
    // Walks from the latest entry back. With [(A, a1), (B, b1)] and B leaving, B is skipped and
    // the answer is a1, or A itself if a1 cannot take the focus any more.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* top = find(it->first);
        if (it->first == leaving || !top || !canHoldFocus(*top)) continue;
        Window* last = find(it->second);
        // The remembered control may since have been destroyed, moved to another window, disabled,
        // or hidden along with one of its ancestors.
        if (last && isInSubtree(top->handle, last->handle) && canHoldFocus(*last) && IsWindowVisible(last->handle))
            return last->handle;
        return top->handle;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
bool onUiThread() {
    // If nothing has touched the model yet, this call makes the calling thread the UI thread and
    // so returns true.
    ensureBuiltins();
    return std::this_thread::get_id() == reg().uiThread;
}

// The raw pointer does not keep the window alive, so look it up again, or use hold(), once a
// message has been sent. Null and unknown handles give null.
Window* find(HWND hwnd) {
    if (!hwnd) return nullptr;
    Registry& r = reg();
    ensureBuiltins();
    uintptr_t n = numberOf(hwnd);
    // The desktop may still be missing here, when a lookup happens while ensureBuiltins() is
    // registering the classes.
    if (r.desktop && hwnd == r.desktop->handle) return r.desktop.get();
    auto it = r.windows.find(n);
    return it == r.windows.end() ? nullptr : it->second.get();
}

// Shares ownership, so the Window stays readable after a handler has destroyed it. Its presence
// then says nothing about the window still existing; alive() does.
WindowPtr hold(HWND hwnd) {
    if (!hwnd) return nullptr;
    Registry& r = reg();
    ensureBuiltins();
    if (hwnd == r.desktop->handle) return r.desktop;
    auto it = r.windows.find(numberOf(hwnd));
    return it == r.windows.end() ? nullptr : it->second;
}

bool alive(const Window& w) { return !w.destroyed; }

// Returns a copy, which lets callers loop over it while windows are made, destroyed or reordered.
// They must look each handle up again.
std::vector<HWND> topLevelWindows() { return reg().topLevel; }

const WindowClass* findClass(std::string_view name) {
    ensureBuiltins();
    return classNamed(name);
}

// Called from within ensureBuiltins(), so it does not call that itself. It does not look for
// duplicates either; the earlier entry would win in classNamed().
void registerBuiltinClass(const char* name, WNDPROC proc) {
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->proc = proc;
    c->style = CS_DBLCLKS | CS_GLOBALCLASS;
    reg().classes.push_back(std::move(c));
}

void setCreationAttach(CWnd* cwnd) { reg().creationAttach = cwnd; }
// Emptying the slot keeps the object from being attached a second time to a window that a creation
// handler makes.
CWnd* takeCreationAttach() {
    CWnd* c = reg().creationAttach;
    reg().creationAttach = nullptr;
    return c;
}

// ---------------------------------------------------------------------------
// Observers
void changed(const Window& w, unsigned changes) {
    // Silent for destroyed windows, so callers may report after sending messages without checking
    // alive() themselves.
    if (w.destroyed || changes == 0) return;
    // Copied so that a callback can add or remove observers without invalidating the loop.
    auto observers = reg().observers;
    for (auto* o : observers) o->windowChanged(w.handle, changes);
}
void notifyCreated(HWND hwnd) {
    auto observers = reg().observers;
    for (auto* o : observers) o->windowCreated(hwnd);
}
void notifyDestroyed(HWND hwnd) {
    auto observers = reg().observers;
    for (auto* o : observers) o->windowDestroyed(hwnd);
}

// ---------------------------------------------------------------------------
// Geometry. Frames by style: thick frame 4, dialog frame 3, border 1, plus
// client edge 2 and static edge 1; a caption bar is 18 pixels.
RECT nonClientInsets(DWORD style, DWORD exStyle) {
    int frame = 0;
    if (style & WS_THICKFRAME)
        frame = 4;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = 3;
    else if (style & WS_BORDER)
        frame = 1;
    if (exStyle & WS_EX_CLIENTEDGE) frame += 2;
    if (exStyle & WS_EX_STATICEDGE) frame += 1;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain border or
    // dialog frame has no caption.
    int caption = (style & WS_CAPTION) == WS_CAPTION ? ((exStyle & WS_EX_TOOLWINDOW) ? 15 : 18) : 0;
    // These are thicknesses of the four sides, not coordinates. WS_CAPTION with WS_THICKFRAME and
    // WS_EX_CLIENTEDGE gives 4 + 2 = 6 on the left, right and bottom, and 6 + 18 = 24 at the top.
    return RECT{frame, frame + caption, frame, frame};
}

// A 400 by 400 window with just WS_CAPTION has a client area of 394 by 376. A window smaller than
// its own frame gets 0 rather than a negative size.
RECT clientRect(const Window& w) {
    RECT nc = nonClientInsets(w.style, w.exStyle);
    LONG cw = (w.rect.right - w.rect.left) - nc.left - nc.right;
    LONG ch = (w.rect.bottom - w.rect.top) - nc.top - nc.bottom;
    return RECT{0, 0, std::max<LONG>(0, cw), std::max<LONG>(0, ch)};
}

// A child's rect is relative to its parent's client area, so this and clientOrigin() call each
// other up the parent chain until a window without a parent. A child at (10, 10) in a WS_CAPTION
// window at (100, 100) starts at (113, 131) on the screen.
RECT screenRect(const Window& w) {
    RECT r = w.rect;
    if (w.parent) {
        if (Window* p = find(w.parent)) {
            POINT o = clientOrigin(*p);
            r.left += o.x;
            r.right += o.x;
            r.top += o.y;
            r.bottom += o.y;
        }
    }
    return r;
}

POINT clientOrigin(const Window& w) {
    RECT s = screenRect(w);
    RECT nc = nonClientInsets(w.style, w.exStyle);
    return POINT{s.left + nc.left, s.top + nc.top};
}

// Follows parents, not owners: a popup does not count as hidden because its owner is.
bool visibleUpToTop(const Window& w) {
    for (const Window* p = &w; p; p = p->parent ? find(p->parent) : nullptr)
        if (!(p->style & WS_VISIBLE)) return false;
    return true;
}

bool enabledUpToTop(const Window& w) {
    for (const Window* p = &w; p; p = p->parent ? find(p->parent) : nullptr)
        if (p->style & WS_DISABLED) return false;
    return true;
}

bool isDialog(const Window& w) { return static_cast<bool>(w.dialog); }

// The window itself counts, so a dialog's own handle comes straight back.
HWND nearestDialog(HWND hwnd) {
    for (Window* w = find(hwnd); w; w = w->parent ? find(w->parent) : nullptr)
        if (isDialog(*w)) return w->handle;
    return nullptr;
}

void focusChanged(HWND, HWND to) {
    // Each dialog on the way up remembers which of its controls had the focus.
    HWND child = to;
    for (Window* w = find(to); w; w = w->parent ? find(w->parent) : nullptr) {
        // What is stored is the dialog's direct child, not the focused window: with an edit inside
        // a group window G of the dialog, lastFocus becomes G. When the dialog itself takes the
        // focus, its earlier memory is kept.
        if (isDialog(*w) && w->handle != to) w->dialog->lastFocus = child;
        child = w->handle;
    }
}

}  // namespace plat::win

using namespace plat::win;

// ---------------------------------------------------------------------------
// Classes
ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
    // Must come before the name lookup, so that a name the standard controls use is found to be
    // taken.
    ensureBuiltins();
    Registry& r = reg();
    if (WindowClass* existing = classNamed(wc->lpszClassName)) {
        // A name that a template used before its class was registered took a
        // placeholder; the real class replaces it for windows made from now on.
        if (existing->proc != ::DefWindowProc) return 0;
        existing->proc = wc->lpfnWndProc;
        existing->style = wc->style;
        existing->wndExtra = wc->cbWndExtra;
        existing->instance = wc->hInstance;
        existing->cursor = wc->hCursor;
        return static_cast<ATOM>(0xC000 + (existing - r.classes.front().get()));
    }
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->proc = wc->lpfnWndProc;
    c->style = wc->style;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->cursor = wc->hCursor;
    r.classes.push_back(std::move(c));
    // The atom is 0xC000 plus the index in the class list, so the fifth class gets 0xC004.
    // CreateWindowEx subtracts the same base to find the class again.
    return static_cast<ATOM>(0xC000 + r.classes.size() - 1);
}

BOOL UnregisterClass(LPCSTR, HINSTANCE) { return TRUE; }  // classes stay for the process

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* out) {
    const WindowClass* c = className ? findClass(className) : nullptr;
    if (!c || !out) return FALSE;
    *out = WNDCLASS{};
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbWndExtra = c->wndExtra;
    out->hInstance = c->instance;
    out->hCursor = c->cursor;
    // Points into the registry's own string, which stays valid because classes are not removed.
    out->lpszClassName = c->name.c_str();
    return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buf, int max) {
    Window* w = find(hwnd);
    if (!w || !buf || max <= 0) return 0;
    // One byte is kept for the terminator: with max 4, "Button" is cut to "But" and the result is
    // 3.
    size_t n = std::min(w->cls->name.size(), static_cast<size_t>(max - 1));
    std::memcpy(buf, w->cls->name.data(), n);
    buf[n] = '\0';
    return static_cast<int>(n);
}

// ---------------------------------------------------------------------------
// Creation and destruction
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
    // Taken before any early return, so that a failed creation does not leave the object waiting
    // for some later, unrelated window.
    CWnd* attach = takeCreationAttach();
    ensureBuiltins();
    Registry& r = reg();
    const WindowClass* cls = nullptr;
    if (className && IS_INTRESOURCE(className)) {
        // The class name may be an atom from RegisterClass. A value below 0xC000 wraps round to a
        // huge unsigned index and fails the range check.
        size_t index = reinterpret_cast<uintptr_t>(className) - 0xC000;
        if (index < r.classes.size()) cls = r.classes[index].get();
    } else if (className) {
        cls = classNamed(className);
    }
    if (!cls) return nullptr;
    if (parent == GetDesktopWindow()) parent = nullptr;
    // A child needs a parent that exists, and the desktop does not count, as it was turned into
    // null just above.
    if ((style & WS_CHILD) && !find(parent)) return nullptr;
    // A default x replaces y as well, whatever the caller passed there; a default width does the
    // same to the height.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) width = height = 400;
    // A window that is neither child nor popup gets a caption even if the caller did not ask for
    // one, which also changes its insets.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;

    auto w = std::make_shared<Window>();
    w->number = r.next++;
    w->handle = makeHandle(w->number);
    w->cls = cls;
    w->proc = cls->proc;
    // Starts hidden even if the caller asked for WS_VISIBLE. ShowWindow at the end makes it
    // visible, after the creation messages have run.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    w->extra.resize(static_cast<size_t>(std::max(0, cls->wndExtra)));
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child the menu argument carries the control id.
        w->id = static_cast<UINT>(reinterpret_cast<uintptr_t>(menuOrId));
        // Children go to the back of the z-order and top-level windows to the front, so the first
        // child made stays the topmost of its siblings.
        find(parent)->children.push_back(w->handle);
    } else {
        // The owner is the top-level window above the given parent, so passing a control as parent
        // makes its main window or dialog the owner.
        if (Window* p = find(parent)) w->owner = GetAncestor(p->handle, GA_ROOT);
        r.topLevel.insert(r.topLevel.begin(), w->handle);
    }
    if (plat::equalsNoCase(cls->name, "#32770")) w->dialog = std::make_unique<DialogInfo>();
    // Has to happen before the topmost sorting and before any message, since both look the window
    // up by its handle.
    r.windows[numberOf(w->handle)] = w;
    if (!(style & WS_CHILD)) keepTopmostInFront();
    HWND h = w->handle;
    // Before the first message, so that the object is in place for WM_NCCREATE and WM_CREATE.
    if (attach) mfcAttachCreated(attach, h);

    // The order follows CREATESTRUCT: height before width and y before x. The style passed on
    // still has the caller's WS_VISIBLE, though the window itself does not have it yet.
    CREATESTRUCT cs{param,      instance,  menuOrId, parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    // A zero answer refuses the window: it gets WM_NCDESTROY but no WM_DESTROY. DefWindowProc
    // answers TRUE, so a procedure that handles this message itself must return nonzero.
    if (!send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (alive(*w)) {
            send(h, WM_NCDESTROY, 0, 0);
            if (alive(*w)) finalize(*w);
        }
        return nullptr;
    }
    if (!alive(*w) || send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !alive(*w)) {
        // Harmless if the handler has already destroyed the window, as the handle is then unknown
        // and DestroyWindow returns FALSE.
        DestroyWindow(h);
        return nullptr;
    }
    // Observers hear of the window after WM_CREATE, so children made in that handler are announced
    // before their parent.
    notifyCreated(h);
    RECT client = clientRect(*w);
    send(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    if (!alive(*w)) return nullptr;
    send(h, WM_MOVE, 0, clientPosition(*w));
    if (!alive(*w)) return nullptr;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY))
        send(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(w->id)), reinterpret_cast<LPARAM>(h));
    if (alive(*w) && (style & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
    return alive(*w) ? h : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    WindowPtr w = hold(hwnd);
    // The destroying flag also stops a handler that calls DestroyWindow again on a window that is
    // already going.
    if (!w || w->destroying || w == reg().desktop) return FALSE;
    w->destroying = true;
    if (w->dialog && !w->dialog->ended) {
        w->dialog->ended = true;  // a modal loop on it stops
    }
    // Owned windows go first, as their owner is going.
    for (HWND t : topLevelWindows()) {
        Window* o = find(t);
        if (o && o->owner == hwnd) DestroyWindow(t);
    }
    // Done while the tree is still intact, so the subtree test works and WM_KILLFOCUS arrives
    // before WM_DESTROY. The destroying flag set above keeps the focus from coming back to this
    // window.
    moveFocusOutOf(*w);
    if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY) && w->parent)
        send(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(w->id)),
             reinterpret_cast<LPARAM>(hwnd));
    w->style &= ~WS_VISIBLE;
    sendDestroy(hwnd);
    sendNcDestroy(hwnd);
    if (alive(*w)) finalize(*w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) != nullptr; }

// Covers deeper descendants too, but stops at the first window without WS_CHILD. A window is not
// its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
    Window* w = find(hwnd);
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent) return TRUE;
        w = find(w->parent);
    }
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = find(hwnd);
    return w && visibleUpToTop(*w);
}

// Tests the window's own flag: a control in a disabled dialog still counts as enabled.
// enabledUpToTop() takes the ancestors into account.
BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowPtr w = hold(hwnd);
    if (!w) return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Works only when the request and the present state call for a change. Enabling (true) a
    // window that is not disabled (false) differs, so it returns at once with no messages.
    if (static_cast<bool>(enable) != static_cast<bool>(wasDisabled)) return wasDisabled;
    if (!enable) {
        send(hwnd, WM_CANCELMODE, 0, 0);
        w->style |= WS_DISABLED;
        if (reg().focus == hwnd) SetFocus(nullptr);  // a disabled window cannot keep the focus
    } else {
        w->style &= ~WS_DISABLED;
    }
    if (alive(*w)) send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    changed(*w, plat::ui::Enabled);
    return wasDisabled;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
    WindowPtr w = hold(hwnd);
    if (!w) return FALSE;
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    // Apart from SW_HIDE, each command just means shown; the minimized and maximized sizes are not
    // applied here.
    bool show = cmd != SW_HIDE;
    // Without a change in visibility there are no messages, no observer call and no activation.
    if (show == wasVisible) return wasVisible ? TRUE : FALSE;
    // Sent before the flag changes, so the handler still sees the old visibility.
    send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!alive(*w)) return wasVisible;
    if (show) {
        w->style |= WS_VISIBLE;
        if (!(w->style & WS_CHILD) && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE)
            reg().active = hwnd;
    } else {
        // Cleared before the focus moves, so that handlers of the focus messages already see the
        // window as hidden.
        w->style &= ~WS_VISIBLE;
        moveFocusOutOf(*w);
    }
    changed(*w, plat::ui::Visibility);
    return wasVisible ? TRUE : FALSE;
}

namespace {
// Takes the window out of its list and puts it back in the new place. Moving C behind A in [A, B,
// C] goes through [A, B] to [A, C, B]. An insertAfter that is not a sibling puts the window in
// front.
void reorder(Window& w, HWND insertAfter) {
    auto& list = siblingsOf(w);
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    if (insertAfter == HWND_BOTTOM) {
        list.push_back(w.handle);
    } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        list.insert(list.begin(), w.handle);
        if (insertAfter == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
    } else {
        auto it = std::find(list.begin(), list.end(), insertAfter);
        list.insert(it == list.end() ? list.begin() : it + 1, w.handle);
    }
    // Recognizes the top-level list by its address. An ordinary window sent to HWND_TOP thus ends
    // up just behind the topmost ones.
    if (&list == &reg().topLevel) keepTopmostInFront();
}
// SetWindowPos sets these two in the flags of WM_WINDOWPOSCHANGED, and DefWindowProc reads them to
// leave out WM_SIZE or WM_MOVE.
constexpr UINT kNoClientSize = 0x0800;  // SWP_NOCLIENTSIZE
constexpr UINT kNoClientMove = 0x1000;  // SWP_NOCLIENTMOVE
}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowPtr w = hold(hwnd);
    if (!w || w == reg().desktop) return FALSE;
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    // The ignored values are filled in with the present ones, so the handler of
    // WM_WINDOWPOSCHANGING sees real numbers and the code below can apply all four without looking
    // at the flags again.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!alive(*w)) return FALSE;
    // Read after the message, because its handler may itself have moved or resized the window.
    // From here on the values in wp count, not the arguments, since the handler may have edited
    // them.
    RECT oldClient = clientRect(*w);
    RECT old = w->rect;
    unsigned what = 0;
    w->rect = RECT{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
    if (std::memcmp(&old, &w->rect, sizeof(RECT)) != 0) what |= plat::ui::Geometry;
    if (!(wp.flags & SWP_NOZORDER)) {
        reorder(*w, wp.hwndInsertAfter);
        // Observers get a change in z-order as a geometry change too.
        what |= plat::ui::Geometry;
    }
    if ((wp.flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        w->style |= WS_VISIBLE;
        what |= plat::ui::Visibility;
    }
    if ((wp.flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        w->style &= ~WS_VISIBLE;
        what |= plat::ui::Visibility;
        moveFocusOutOf(*w);
    }
    RECT newClient = clientRect(*w);
    // Moving a window from (100, 100) to (150, 100) at the same size sets kNoClientSize but not
    // kNoClientMove, so by default WM_MOVE follows and WM_SIZE does not.
    if (newClient.right == oldClient.right && newClient.bottom == oldClient.bottom) wp.flags |= kNoClientSize;
    if (old.left == w->rect.left && old.top == w->rect.top) wp.flags |= kNoClientMove;
    // The message is to carry the final rectangle, after negative sizes were raised to 0.
    wp.x = w->rect.left;
    wp.y = w->rect.top;
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
    changed(*w, what);
    // WM_MOVE and WM_SIZE come out of DefWindowProc's handling of this message, so a window
    // procedure that keeps it to itself gets neither.
    send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Window* w = find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = clientRect(*w);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Window* w = find(hwnd);
    if (!w || !rect) return FALSE;
    *rect = screenRect(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
    Window* w = find(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = clientOrigin(*w);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
    Window* w = find(hwnd);
    if (!w || !pt) return FALSE;
    POINT o = clientOrigin(*w);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

// A null or unknown handle has origin (0, 0) and so stands for the screen. From a window with
// client origin (103, 121) to null, the points move by +103 and +121. The offset is returned, x in
// the low word, even when there are no points.
int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (Window* w = find(from)) a = clientOrigin(*w);
    if (Window* w = find(to)) b = clientOrigin(*w);
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; pts && i < count; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

namespace {
// Right and bottom are outside: a rectangle from 0 to 10 holds 9 but not 10, so two windows side
// by side never share a pixel.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool transparentAt(HWND h, POINT screen) {
    return SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) ==
           HTTRANSPARENT;
}

// The window of h's subtree under the point, top of the z-order first and as
// deep as it goes; a window that answers HTTRANSPARENT there (a group box, a
// plain label, a tab control outside its tabs) lets the point through to the
// windows beneath it. Null when the whole subtree lets it through.
HWND deepestAt(HWND h, POINT screen) {
    Window* w = find(h);
    if (!w) return nullptr;
    std::vector<HWND> children = w->children;  // hit tests may run any code
    for (HWND c : children) {
        Window* cw = find(c);
        if (!cw || !(cw->style & WS_VISIBLE) || !contains(screenRect(*cw), screen)) continue;
        // The parent takes the hit at once, so siblings beneath the disabled child are not tried.
        if (cw->style & WS_DISABLED) return h;  // a disabled child gets no mouse input
        // Null means this child let the point through, and the loop goes on to the sibling behind
        // it. That is how a click on a plain label reaches a button underneath.
        if (HWND hit = deepestAt(c, screen)) return hit;
    }
    // A window without WS_CHILD is not asked and always takes the point itself, so the search does
    // not fall through to the top-level windows behind it.
    return (w->style & WS_CHILD) && transparentAt(h, screen) ? nullptr : h;
}
}  // namespace

HWND WindowFromPoint(POINT screen) {
    for (HWND t : topLevelWindows()) {
        Window* w = find(t);
        if (w && (w->style & WS_VISIBLE) && contains(screenRect(*w), screen)) return deepestAt(t, screen);
    }
    return nullptr;
}

// Looks at direct children alone, and hidden or disabled ones count too. The point and the
// children's rects are both in the parent's client coordinates. Outside the client area the answer
// is null; inside but on no child it is the parent.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
    Window* w = find(parent);
    if (!w) return nullptr;
    RECT cr = clientRect(*w);
    if (!contains(cr, client)) return nullptr;
    for (HWND c : w->children) {
        Window* cw = find(c);
        if (cw && contains(cw->rect, client)) return c;
    }
    return parent;
}

// For a popup this is the owner. A window with neither WS_CHILD nor WS_POPUP gives null even when
// it has an owner.
HWND GetParent(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent) {
    WindowPtr w = hold(hwnd);
    if (!w) return nullptr;
    if (newParent == GetDesktopWindow()) newParent = nullptr;
    if (newParent && !find(newParent)) return nullptr;
    HWND old = w->parent;
    // Needs the old parent, so it comes before the assignment.
    unlink(*w);
    // The style and rect stay as they are; the same numbers in rect now count from the new
    // parent's client area.
    w->parent = newParent;
    if (newParent)
        find(newParent)->children.insert(find(newParent)->children.begin(), hwnd);
    else
        reg().topLevel.insert(reg().topLevel.begin(), hwnd);
    if (!newParent) keepTopmostInFront();
    changed(*w, plat::ui::Parent);
    return old ? old : GetDesktopWindow();
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    if (cmd == GW_OWNER) return w->owner;
    if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    // The list runs from front to back, so GW_HWNDNEXT is the window just behind and GW_HWNDPREV
    // the one just in front. The desktop is not in any list and gives null.
    auto& list = siblingsOf(*w);
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return nullptr;
    switch (cmd) {
        case GW_HWNDFIRST:
            return list.front();
        case GW_HWNDLAST:
            return list.back();
        case GW_HWNDNEXT:
            return it + 1 == list.end() ? nullptr : *(it + 1);
        case GW_HWNDPREV:
            return it == list.begin() ? nullptr : *(it - 1);
        default:
            return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    if (!hwnd) return reg().topLevel.empty() ? nullptr : reg().topLevel.front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    // For a control in dialog D, which is owned by main window M, GA_PARENT and GA_ROOT both give
    // D, while GA_ROOTOWNER goes on through the owner to M. GA_PARENT of a top-level window is the
    // desktop.
    switch (flags) {
        case GA_PARENT:
            return w->parent ? w->parent : GetDesktopWindow();
        case GA_ROOT:
            while (w->parent && find(w->parent)) w = find(w->parent);
            return w->handle;
        case GA_ROOTOWNER:
            while (true) {
                while (w->parent && find(w->parent)) w = find(w->parent);
                if (w->owner && find(w->owner))
                    w = find(w->owner);
                else
                    return w->handle;
            }
        default:
            return nullptr;
    }
}

HWND GetDesktopWindow() {
    ensureBuiltins();
    return reg().desktop->handle;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    Window* w = find(parent);
    if (!w || !proc) return FALSE;
    // Copied because the callback may destroy or move windows; those already gone are skipped
    // below.
    std::vector<HWND> kids = w->children;
    for (HWND c : kids) {
        if (!find(c)) continue;
        if (!proc(c, param)) return FALSE;
        // The nested call returns FALSE both when the callback asked to stop and when c was
        // destroyed by its own callback. If c still exists it was a stop, which is passed up;
        // otherwise the loop goes on.
        if (!EnumChildWindows(c, proc, param) && find(c)) return FALSE;
    }
    return TRUE;
}

// Searches top-level windows from the front. A null argument matches anything. The class ignores
// case, but the title has to match the stored text exactly.
HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    for (HWND t : topLevelWindows()) {
        Window* w = find(t);
        if (!w) continue;
        if (className && !plat::equalsNoCase(w->cls->name, className)) continue;
        if (windowName && w->text != windowName) continue;
        return t;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Text and long values
int GetWindowText(HWND hwnd, LPSTR buf, int max) {
    if (!buf || max <= 0) return 0;
    // Leaves a valid empty string if the window does not exist or does not answer. The text is
    // asked for by message, so a control can answer with text that it keeps itself.
    buf[0] = '\0';
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!find(hwnd)) return FALSE;
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

namespace {
struct STYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
};

// The caller's WindowPtr keeps the Window alive, so the reference `field` stays valid while the
// handlers run.
void setStyle(WindowPtr& w, int index, DWORD value) {
    DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
    STYLESTRUCT ss{field, value};
    send(w->handle, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
    if (!alive(*w)) return;
    // Read again, since the handler may have changed the style itself. The handler may also edit
    // ss.styleNew, which is the value that is applied.
    DWORD old = field;
    field = ss.styleNew;
    unsigned what = plat::ui::Style;
    if ((old ^ field) & WS_VISIBLE) what |= plat::ui::Visibility;
    if ((old ^ field) & WS_DISABLED) what |= plat::ui::Enabled;
    changed(*w, what);
    send(w->handle, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
}
}  // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    Window* w = find(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWLP_WNDPROC:
            return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE:
            return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT:
            return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
        case GWLP_ID:
            return static_cast<LONG_PTR>(w->id);
        case GWL_STYLE:
            // Going through LONG extends the sign, so a style with the top bit set, such as
            // WS_POPUP, comes back negative where LONG_PTR is wider.
            return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
        case GWL_EXSTYLE:
            return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
        case GWLP_USERDATA:
            return w->userData;
        default:
            break;
    }
    // Dialog indexes are answered before the extra bytes, because the DWLP offsets are not
    // negative and would otherwise be read as positions in them.
    if (w->dialog) {
        if (index == DWLP_MSGRESULT) return w->dialog->msgResult;
        if (index == DWLP_DLGPROC) return reinterpret_cast<LONG_PTR>(w->dialog->proc);
        if (index == DWLP_USER) return w->dialog->user;
        return 0;
    }
    // The whole value must fit: with 8 extra bytes and an 8-byte LONG_PTR, index 0 works and index
    // 4 does not. The copy with memcpy allows for an index that is not aligned.
    if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v = 0;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
    }
    return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowPtr w = hold(hwnd);
    if (!w) return 0;
    // Read before anything changes, as callers need the old value; to subclass a window, for
    // example, they keep the old procedure to pass messages on to.
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
        case GWLP_WNDPROC:
            // Changes this one window; the class and its other windows keep their procedure.
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_HINSTANCE:
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWLP_HWNDPARENT:
            // A child is really moved in the tree through SetParent, while for other windows this
            // sets the owner.
            if (w->style & WS_CHILD)
                SetParent(hwnd, reinterpret_cast<HWND>(value));
            else
                w->owner = reinterpret_cast<HWND>(value);
            return old;
        case GWLP_ID:
            w->id = static_cast<UINT>(value);
            return old;
        case GWL_STYLE:
        case GWL_EXSTYLE:
            setStyle(w, index, static_cast<DWORD>(value));
            return old;
        case GWLP_USERDATA:
            w->userData = value;
            return old;
        default:
            break;
    }
    if (w->dialog) {
        if (index == DWLP_MSGRESULT) w->dialog->msgResult = value;
        if (index == DWLP_DLGPROC) w->dialog->proc = reinterpret_cast<DLGPROC>(value);
        if (index == DWLP_USER) w->dialog->user = value;
        return old;
    }
    if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size())
        std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value)); }

int GetDlgCtrlID(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? static_cast<int>(w->id) : 0;
}

// Stores the bare pointer and does not take ownership of the data. RemoveProp hands it back, so
// that the caller can free it.
BOOL SetProp(HWND hwnd, LPCSTR name, void* data) {
    Window* w = find(hwnd);
    if (!w || !name) return FALSE;
    w->props[name] = data;
    return TRUE;
}

void* GetProp(HWND hwnd, LPCSTR name) {
    Window* w = find(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    return it == w->props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, LPCSTR name) {
    Window* w = find(hwnd);
    if (!w || !name) return nullptr;
    auto it = w->props.find(name);
    if (it == w->props.end()) return nullptr;
    void* v = it->second;
    w->props.erase(it);
    return v;
}

// Nothing is painted here, so these two just report whether the window exists.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) { return IsWindow(hwnd); }
BOOL UpdateWindow(HWND hwnd) { return IsWindow(hwnd); }

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
    if (action != SPI_GETWORKAREA || !out) return FALSE;
    *static_cast<RECT*>(out) = reg().workArea;
    return TRUE;
}

// The frame, edge and caption sizes are the same numbers as in nonClientInsets(). Change both
// together, or sizes computed from these metrics will not fit the client areas. Unlisted metrics
// give 0.
int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN:
            return reg().screen.right - reg().screen.left;
        case SM_CYSCREEN:
            return reg().screen.bottom - reg().screen.top;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 16;
        case SM_CYCAPTION:
            return 18;
        case SM_CYMENU:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Focus, activation and capture
HWND SetFocus(HWND hwnd) {
    Registry& r = reg();
    HWND old = r.focus;
    // An unknown handle changes nothing. Visibility and the disabled flag are not tested here, so
    // callers that care must check them.
    if (hwnd && !find(hwnd)) return nullptr;
    if (hwnd == old) return old;
    // Set before any message goes out, so that GetFocus in a WM_KILLFOCUS handler already gives
    // the new window.
    r.focus = hwnd;
    if (hwnd) {
        r.active = GetAncestor(hwnd, GA_ROOT);
        // Erasing before appending keeps one entry per top-level window and moves it to the end:
        // [(A, a1), (B, b1)] becomes [(B, b1), (A, a2)] when a2 in A gets the focus.
        std::erase_if(r.focusedTops, [&](const auto& top) { return top.first == r.active; });
        r.focusedTops.emplace_back(r.active, hwnd);
    }
    focusChanged(old, hwnd);
    if (Window* o = find(old)) {
        changed(*o, plat::ui::Focus);
        send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    if (r.focus != hwnd) return old;  // a handler moved it elsewhere
    if (Window* n = find(hwnd)) {
        changed(*n, plat::ui::Focus);
        send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
        // Checked again because the WM_SETFOCUS handler may have passed the focus on.
        if (r.focus == hwnd) focusTaken(hwnd);
    }
    return old;
}

HWND GetFocus() {
    HWND f = reg().focus;
    return find(f) ? f : nullptr;
}

// Records the top-level window above hwnd, so a control's handle works too. No message is sent and
// the focus stays where it is.
HWND SetActiveWindow(HWND hwnd) {
    HWND old = reg().active;
    if (hwnd && !find(hwnd)) return nullptr;
    reg().active = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    return old;
}

HWND GetActiveWindow() { return find(reg().active) ? reg().active : nullptr; }
// SetActiveWindow returns the window that was active before, which is null for the first
// activation; the second test recognizes success in that case.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || hwnd == GetActiveWindow(); }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
    HWND old = reg().capture;
    reg().capture = find(hwnd) ? hwnd : nullptr;
    return old;
}

BOOL ReleaseCapture() {
    HWND old = reg().capture;
    // Cleared before the message, so the handler finds the capture already free.
    reg().capture = nullptr;
    if (old && find(old)) send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return find(reg().capture) ? reg().capture : nullptr; }
BOOL MessageBeep(UINT) { return TRUE; }

// ---------------------------------------------------------------------------
// The default window procedure
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_NCCREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            // This is where a new window gets its title, so a procedure that does not pass
            // WM_NCCREATE on starts without text. A name that is a resource number is not text and
            // is left out.
            if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
            return TRUE;
        }
        case WM_SETTEXT:
            w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            changed(*w, plat::ui::Text);
            return TRUE;
        case WM_GETTEXT: {
            if (wParam == 0 || !lParam) return 0;
            auto* buf = reinterpret_cast<char*>(lParam);
            // wParam counts the terminator: with 5, "Hello" is copied as "Hell" and the result is
            // 4.
            size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
            std::memcpy(buf, w->text.data(), n);
            buf[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(w->text.size());
        case WM_SETFONT:
            w->font = reinterpret_cast<HFONT>(wParam);
            changed(*w, plat::ui::Font);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(w->font);
        case WM_SETREDRAW:
            w->redraw = wParam != 0;
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_WINDOWPOSCHANGED: {
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            if (!wp) return 0;
            if (!(wp->flags & kNoClientMove)) send(hwnd, WM_MOVE, 0, clientPosition(*w));
            // The WM_MOVE handler may have destroyed the window.
            if (!(wp->flags & kNoClientSize) && alive(*w)) {
                RECT c = clientRect(*w);
                send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right), static_cast<WORD>(c.bottom)));
            }
            return 0;
        }
        case WM_RBUTTONUP: {
            // Read as signed halves, so that a point left of or above the client area stays
            // negative. WM_CONTEXTMENU carries screen coordinates, hence the conversion that
            // follows.
            POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ClientToScreen(hwnd, &pt);
            send(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                 MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
            return 0;
        }
        case WM_CONTEXTMENU:
        case WM_MOUSEACTIVATE:
        case WM_SETCURSOR:
            // Passed from parent to parent until a procedure handles it. wParam is unchanged, so
            // the receiver still sees which window it began with.
            if ((w->style & WS_CHILD) && w->parent) return send(w->parent, msg, wParam, lParam);
            return msg == WM_MOUSEACTIVATE ? MA_ACTIVATE : 0;
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_SYSCOMMAND:
            // The low four bits are masked off before the comparison, so 0xF063 also counts as a
            // close.
            if ((wParam & 0xFFF0) == 0xF060) send(hwnd, WM_CLOSE, 0, 0);  // SC_CLOSE
            return 0;
        case WM_ERASEBKGND:
            return 1;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
namespace plat::ui {

void addObserver(Observer* observer) {
    auto& list = reg().observers;
    // Null and observers already in the list are ignored, so adding one twice does not give it
    // double calls.
    if (observer && std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void removeObserver(Observer* observer) {
    auto& list = reg().observers;
    list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

// The window takes ownership and frees any state it had before. With an unknown handle the new
// state is freed when the call ends.
void setControlState(HWND hwnd, std::unique_ptr<ControlState> state) {
    if (Window* w = find(hwnd)) w->state = std::move(state);
}

ControlState* controlState(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->state.get() : nullptr;
}

void notifyChanged(HWND hwnd, unsigned changes) {
    if (Window* w = find(hwnd)) changed(*w, changes);
}

LRESULT commandParent(HWND control, WORD code) {
    Window* w = find(control);
    if (!w || !w->parent) return 0;
    // The id goes in the low word and the code in the high word: id 5 with code 0x300 gives
    // 0x03000005.
    return send(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

// Fills in the header, so the caller sets just its own extra fields. For a larger structure the
// NMHDR has to be its first member, since the parent casts lParam to the full type.
LRESULT notifyParent(HWND control, UINT code, NMHDR* header) {
    Window* w = find(control);
    if (!w || !w->parent || !header) return 0;
    header->hwndFrom = control;
    header->idFrom = w->id;
    header->code = code;
    return send(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(header));
}

int dialogTemplateId(HWND dialog) {
    Window* w = find(dialog);
    return w && w->dialog ? w->dialog->templateId : 0;
}

HMODULE dialogModule(HWND dialog) {
    Window* w = find(dialog);
    return w && w->dialog ? w->dialog->module : nullptr;
}

void resetDesktop() {
    // Comes first, because the handlers that run during destruction may still move the focus or
    // post messages, which the steps below then clear. A window that went along with its owner is
    // simply not found. Classes, observers, the screen size and the handle counter are kept.
    for (HWND t : topLevelWindows()) DestroyWindow(t);
    Registry& r = reg();
    r.focus = r.active = r.capture = nullptr;
    r.focusedTops.clear();
    r.creationAttach = nullptr;
    resetQueue();
    clearCursorHistory();
    mfcForgetAll();
    plat::win::clearEditClipboard();
    plat::rich::clipboard() = {};
}

std::vector<std::string> timersSet() {
    std::vector<std::string> named;
    for (const auto& [hwnd, id] : plat::win::timersSet()) {
        std::string of = "a thread's";
        if (hwnd) {
            // Zeroed, so a window that no longer exists yields empty strings. A finished entry
            // reads like: timer 7 of window Button "OK". Longer names are cut to fit the buffers.
            char kind[64] = {}, caption[128] = {};
            GetClassName(hwnd, kind, sizeof kind);
            GetWindowText(hwnd, caption, sizeof caption);
            of = std::string("window ") + kind + " \"" + caption + "\"";
        }
        named.push_back("timer " + std::to_string(id) + " of " + of);
    }
    return named;
}

void setScreen(const RECT& screen, const RECT& workArea) {
    auto& r = plat::win::reg();
    r.screen = screen;
    // The work area lies on the screen; an empty one is the whole screen.
    RECT work{std::max(workArea.left, screen.left), std::max(workArea.top, screen.top),
              std::min(workArea.right, screen.right), std::min(workArea.bottom, screen.bottom)};
    // On a screen of 800 by 600, a work area reaching down to 700 is cut to 600, and one of zero
    // size becomes the whole screen.
    r.workArea = work.right > work.left && work.bottom > work.top ? work : screen;
    // If the desktop does not exist yet, ensureBuiltins() gives it r.screen later.
    if (r.desktop) r.desktop->rect = screen;
}

void resetScreen() {
    const RECT whole{0, 0, kScreenWidth, kScreenHeight};
    setScreen(whole, whole);
}

RECT screenRect() { return plat::win::reg().screen; }
RECT workArea() { return plat::win::reg().workArea; }

}  // namespace plat::ui
