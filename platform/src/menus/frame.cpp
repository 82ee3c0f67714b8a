// CMenu and CFrameWnd.
#include <map>
#include <memory>

#include "platform/mfcframe.h"

namespace {

// Temporary menu objects live as long as their menus; stale ones are dropped
// whenever another is made.
std::map<HMENU, std::unique_ptr<CMenu>>& menuTemporaries() {
    // Allocated on first use and never deleted, so the wrappers stay usable for code that runs
    // during static destruction.
    static auto* m = new std::map<HMENU, std::unique_ptr<CMenu>>;
    return *m;
}

// Not owned. The first frame to get past PreCreateWindow claims it if it is still null, and
// setMainWnd can replace it at any time.
CWnd* g_mainWnd = nullptr;

constexpr const char* kFrameClass = "KestraneFrame";

void registerFrameClass() {
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = kFrameClass;
    ::RegisterClass(&wc);
}

}  // namespace

// ---------------------------------------------------------------------------
CMenu::~CMenu() {
    // A temporary wrapper only borrows its menu, so dropping one from the map leaves the menu
    // alive. Any other wrapper destroys the menu it still holds, so call Detach first if the menu
    // must outlive it.
    if (!m_temporary) DestroyMenu();
}

// Repeated calls for one live menu return the same object. The map owns it: callers must not
// delete it, nor keep it after the menu is destroyed, because a later call for any live menu
// sweeps it away.
CMenu* CMenu::FromHandle(HMENU menu) {
    if (!::IsMenu(menu)) return nullptr;
    auto& t = menuTemporaries();
    for (auto it = t.begin(); it != t.end();) {
        if (::IsMenu(it->first))
            ++it;
        else
            it = t.erase(it);
    }
    auto& slot = t[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
        // Must be set, or erasing this wrapper from the map would try to destroy the menu.
        slot->m_temporary = true;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
    // A wrapper holds one menu at a time, so one that is already attached refuses another until
    // Detach or DestroyMenu empties it.
    if (m_hMenu || !::IsMenu(menu)) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

// Detach empties the wrapper before the menu goes, so the destructor's own DestroyMenu call then
// finds null and does nothing.
BOOL CMenu::DestroyMenu() { return m_hMenu ? ::DestroyMenu(Detach()) : FALSE; }

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    return ::AppendMenu(m_hMenu, flags, idOrPopup, text);
}
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    return ::InsertMenu(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    return ::ModifyMenu(m_hMenu, position, flags, idOrPopup, text);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
UINT CMenu::CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
int CMenu::GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
int CMenu::GetMenuString(UINT item, LPSTR buffer, int max, UINT flags) const {
    return ::GetMenuString(m_hMenu, item, buffer, max, flags);
}
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // With no buffer the call returns the length without the terminator, hence n + 1 below: "Open"
    // gives n = 4 and a limit of 5.
    int n = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    ::GetMenuString(m_hMenu, item, text.GetBufferSetLength(n), n + 1, flags);
    text.ReleaseBuffer(n);
    return n;
}
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect) {
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, wnd ? wnd->m_hWnd : nullptr, rect);
}

// ---------------------------------------------------------------------------
const RECT CFrameWnd::rectDefault{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

CFrameWnd::~CFrameWnd() {
    if (g_mainWnd == this) g_mainWnd = nullptr;
}

BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect, CWnd* parent, HMENU menu,
                       DWORD exStyle) {
    if (!className) {
        registerFrameClass();
        className = kFrameClass;
    }
    CREATESTRUCT cs{};
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = static_cast<LONG>(style);
    cs.dwExStyle = exStyle;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.hMenu = menu;
    // Only left is tested, so rectDefault leaves position and size all to the system. Otherwise
    // the edges become a size: {10, 20, 310, 220} gives x 10, y 20, cx 300, cy 200.
    if (rect.left == CW_USEDEFAULT) {
        cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    } else {
        cs.x = rect.left;
        cs.y = rect.top;
        cs.cx = rect.right - rect.left;
        cs.cy = rect.bottom - rect.top;
    }
    // An override can edit cs, and the edited values are the ones used below. Returning FALSE
    // stops here, before the main window is claimed.
    if (!PreCreateWindow(cs)) return FALSE;
    // Claimed before CreateEx so that code run during creation already gets this frame from
    // AfxGetMainWnd.
    if (!g_mainWnd) g_mainWnd = this;
    if (!CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                  cs.hwndParent, nullptr, nullptr)) {
        if (g_mainWnd == this) g_mainWnd = nullptr;
        return FALSE;
    }
    // CreateEx was given no menu, so the frame has no bar until this call.
    if (cs.hMenu) ::SetMenu(m_hWnd, cs.hMenu);
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CFrameWnd::ActivateFrame(int cmdShow) {
    ShowWindow(cmdShow == -1 ? SW_SHOW : cmdShow);
    BringWindowToTop();
}

CMenu* CFrameWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
// The CMenu stays attached. Unless the caller detaches it, its destructor destroys the menu and so
// takes the bar off the window. Null removes the bar without destroying it.
BOOL CFrameWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr); }

CString CFrameWnd::GetTitle() const {
    CString title;
    GetWindowText(title);
    return title;
}

LRESULT CFrameWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITMENUPOPUP) {
        LRESULT r = 0;
        // The message map gets the first chance. OnInitMenuPopup runs only if nothing there
        // handled the message, with the popup's position from the low word and the window-menu
        // flag from the high word.
        if (!OnWndMsg(msg, wParam, lParam, &r))
            OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), HIWORD(lParam));
        return 0;
    }
    LRESULT r = CWnd::WindowProc(msg, wParam, lParam);
    if (msg == WM_NCDESTROY && g_mainWnd == this) {
        g_mainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    return r;
}

// The frame frees itself, so it must be created with new and its pointer must not be used once the
// window is gone.
void CFrameWnd::PostNcDestroy() { delete this; }

CWnd* AfxGetMainWnd() { return g_mainWnd; }

namespace plat::mfc {
void setMainWnd(CWnd* wnd) { g_mainWnd = wnd; }
}  // namespace plat::mfc
