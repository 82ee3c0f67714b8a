// CWnd: attaching objects to windows, message maps, reflection and the
// default handlers; the window layer's hooks into the objects.
#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "window/mfchooks.h"
#include "window/model.h"
#include "platform/gdi.h"
#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "platform/ui.h"

using plat::win::find;
using plat::win::Window;

namespace {

// Owns the wrappers FromHandle makes for windows without an attached object. The map is allocated
// once and not destroyed, so it stays usable during program shutdown. Holding the wrappers by
// unique_ptr keeps their addresses stable while the map grows.
std::unordered_map<HWND, std::unique_ptr<CWnd>>& windowTemporaries() {
    static auto* m = new std::unordered_map<HWND, std::unique_ptr<CWnd>>;
    return *m;
}

// Window class to the wrapper made for its windows' temporary objects.
using MakeWrapper = std::unique_ptr<CWnd> (*)();
// A function-local static, so registrations that run during static initialisation find the list
// built whatever the order of the source files.
std::vector<std::pair<std::string, MakeWrapper>>& wrappers() {
    static auto* w = new std::vector<std::pair<std::string, MakeWrapper>>;
    return *w;
}

// Takes the first entry whose name matches, ignoring case, so an earlier registration wins over a
// later one of the same name. A window without a class or a match gets a plain CWnd.
std::unique_ptr<CWnd> wrapperOf(const Window& w) {
    if (w.cls)
        for (auto& [name, make] : wrappers())
            if (plat::compareNoCase(name, w.cls->name) == 0) return make();
    return std::make_unique<CWnd>();
}

// The value is there to make the registrations run at program start. Code that casts the result of
// FromHandle, such as CListCtrl::GetHeaderCtrl and EditLabel, depends on these rows naming the
// right type.
const bool standardWrappers = [] {
    using plat::win::mfcWrapperFor;
    mfcWrapperFor<CButton>("Button");
    mfcWrapperFor<CStatic>("Static");
    mfcWrapperFor<CEdit>("Edit");
    mfcWrapperFor<CListBox>("ListBox");
    mfcWrapperFor<CComboBox>("ComboBox");
    mfcWrapperFor<CTabCtrl>(WC_TABCONTROL);
    mfcWrapperFor<CListCtrl>(WC_LISTVIEW);
    mfcWrapperFor<CHeaderCtrl>(WC_HEADER);
    mfcWrapperFor<CTreeCtrl>(WC_TREEVIEW);
    mfcWrapperFor<CMonthCalCtrl>(MONTHCAL_CLASS);
    mfcWrapperFor<CDateTimeCtrl>(DATETIMEPICK_CLASS);
    mfcWrapperFor<CProgressCtrl>(PROGRESS_CLASS);
    return true;
}();

// One handle serves as both resource and instance handle, so AfxSetResourceHandle also changes the
// instance that CreateEx passes for new windows.
HINSTANCE g_resourceHandle = nullptr;

LRESULT cwndWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Held for the whole call, because the window record is still consulted after the handler
    // returns, when the window itself may be gone.
    plat::win::WindowPtr w = plat::win::hold(hwnd);
    CWnd* c = w ? w->cwnd : nullptr;
    if (!c) return ::DefWindowProc(hwnd, msg, wParam, lParam);
    // The handler may delete the object or throw: afterwards touch the
    // object only while it is still the window's.
    struct Current {
        plat::win::WindowPtr& w;
        CWnd* c;
        ~Current() {
            // Runs on a normal return and on an exception. If the object was deleted its
            // destructor has detached it, so the comparison fails and the freed object is not
            // touched. It fails as well after the WM_NCDESTROY branch below, which has already
            // popped the entry.
            if (w->cwnd == c) c->m_current.pop_back();
        }
    } current{w, c};
    // Kept as a stack because handlers can send messages that come back here. If a WM_SIZE handler
    // triggers WM_PAINT on the same window, WM_PAINT lies on top until it is done, and Default in
    // the outer handler sees WM_SIZE again.
    c->m_current.push_back(MSG{hwnd, msg, wParam, lParam, 0, {0, 0}});
    LRESULT r = c->WindowProc(msg, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets, so the two are separated here. All links are
    // cleared before PostNcDestroy, since an override may delete the object: the destructor then
    // finds no handle and returns at once. Nothing after that call may use c.
    if (msg == WM_NCDESTROY && w->cwnd == c) {
        c->m_current.pop_back();
        w->cwnd = nullptr;
        w->proc = c->m_pfnSuper;
        c->m_hWnd = nullptr;
        c->m_pfnSuper = nullptr;
        c->PostNcDestroy();
    }
    return r;
}

// Ties object and window together in both directions. With subclass false the window keeps its
// procedure, so its messages do not pass through the object's WindowProc.
void attach(CWnd* c, HWND hwnd, bool subclass) {
    Window* w = find(hwnd);
    if (!w) return;
    // Destroys the temporary wrapper for this window, if there is one; pointers to it obtained
    // earlier from FromHandle become invalid.
    windowTemporaries().erase(hwnd);
    w->cwnd = c;
    c->m_hWnd = hwnd;
    // Without the procedure test, cwndWndProc could be saved as its own predecessor, and
    // DefWindowProc would call back into it without end.
    if (subclass && w->proc != cwndWndProc) {
        c->m_pfnSuper = w->proc;
        w->proc = cwndWndProc;
    }
}

// Undo what attach did, when the object is still the window's.
void detach(CWnd* c) {
    Window* w = find(c->m_hWnd);
    // Another object may have been attached to the window in the meantime; its link is then left
    // alone.
    if (w && w->cwnd == c) {
        w->cwnd = nullptr;
        // The old procedure is restored when ours is still the current one. A procedure installed
        // on top later stays in place.
        if (w->proc == cwndWndProc && c->m_pfnSuper) w->proc = c->m_pfnSuper;
    }
    // Cleared even when the window no longer exists, so the object can be attached or created
    // again.
    c->m_hWnd = nullptr;
    c->m_pfnSuper = nullptr;
}

}  // namespace

namespace plat::win {

void mfcAttachCreated(CWnd* cwnd, HWND hwnd) {
    // Attaching comes first, so that a PreSubclassWindow override can already use m_hWnd and send
    // messages to the window.
    attach(cwnd, hwnd, true);
    cwnd->PreSubclassWindow();
}

void mfcWrapperFor(const char* className, std::unique_ptr<CWnd> (*make)()) { wrappers().emplace_back(className, make); }

// Frees the temporary wrapper for one window; pointers callers kept to it are dead afterwards.
void mfcForget(HWND hwnd) { windowTemporaries().erase(hwnd); }
void mfcForgetAll() { windowTemporaries().clear(); }

// Offers a control the message it sent to its parent. True means the control handled it and result
// holds the answer.
bool mfcReflect(CWnd* child, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return child->OnChildNotify(msg, wParam, lParam, result) != FALSE;
}

// Offers the message to the target window's object first, then to those of its ancestors, until
// one claims it. Windows without an attached object are passed over.
bool mfcPreTranslate(MSG& msg) {
    for (HWND h = msg.hwnd; h;) {
        Window* w = find(h);
        if (!w) break;
        // Read before the call below, because PreTranslateMessage may destroy the window and w
        // with it. The walk ends at the first window without WS_CHILD, so a dialog's owner is not
        // asked.
        HWND parent = (w->style & WS_CHILD) ? w->parent : nullptr;
        if (w->cwnd && w->cwnd->PreTranslateMessage(&msg)) return true;
        h = parent;
    }
    return false;
}

}  // namespace plat::win

namespace plat::mfc {
// The halves are sign-extended because coordinates can be negative, as on a monitor left of the
// primary one: a low word of 0xFFF6 is -10, not 65526.
CPoint pointOf(LPARAM lp) { return CPoint(static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))); }
CWnd* wndOf(WPARAM wp) { return CWnd::FromHandle(reinterpret_cast<HWND>(wp)); }
}  // namespace plat::mfc

// ---------------------------------------------------------------------------
CWnd::CWnd() = default;

CWnd::~CWnd() {
    // A temporary wrapper does not own its window and must not destroy it.
    if (m_temporary || !m_hWnd) return;
    Window* w = find(m_hWnd);
    // The derived parts of the object are already gone here, so messages sent during this
    // destruction reach CWnd's own versions of virtual functions. A class that needs its handlers
    // to run must destroy the window earlier.
    if (w && w->cwnd == this) ::DestroyWindow(m_hWnd);
    // A subclassed window has normally cleared the handle during WM_NCDESTROY. This covers the
    // rest, such as a window joined by Attach, whose messages did not pass through cwndWndProc.
    if (m_hWnd) detach(this);
}

// Looks for an attached object first, then an existing temporary, and makes a new temporary last.
// The caller does not own the result; a temporary lasts until the window is attached to an object
// or its wrapper is forgotten, so it should not be stored.
CWnd* CWnd::FromHandle(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return nullptr;
    if (w->cwnd) return w->cwnd;
    auto& t = windowTemporaries();
    auto it = t.find(hwnd);
    if (it != t.end()) return it->second.get();
    auto c = wrapperOf(*w);
    c->m_hWnd = hwnd;
    // Keeps the destructor from destroying the window when the wrapper is dropped from the map.
    c->m_temporary = true;
    return (t[hwnd] = std::move(c)).get();
}

// Makes no wrapper: a window known just through a temporary gives null here.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    Window* w = find(hwnd);
    return w ? w->cwnd : nullptr;
}

// Links without subclassing, so the object can call into the window but its message map does not
// see the window's messages. SubclassWindow is the variant that does both.
BOOL CWnd::Attach(HWND hwnd) {
    if (!find(hwnd) || m_hWnd) return FALSE;
    attach(this, hwnd, false);
    return TRUE;
}

HWND CWnd::Detach() {
    // Saved first because detach clears the member. The window lives on, and destroying it becomes
    // the caller's task.
    HWND h = m_hWnd;
    detach(this);
    return h;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    Window* w = find(hwnd);
    // Unlike Attach, this also refuses a window that already has an object, so two objects cannot
    // contend for its messages.
    if (!w || w->cwnd || m_hWnd) return FALSE;
    attach(this, hwnd, true);
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    return parent ? SubclassWindow(::GetDlgItem(parent->m_hWnd, static_cast<int>(id))) : FALSE;
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*) {
    // WS_CHILD is added whatever the caller passes; windows of other kinds go through CreateEx.
    // The last parameter is ignored.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT id, LPVOID param) {
    // Edges become a position and a size: (10, 20, 110, 50) gives x 10, y 20, width 100, height
    // 30. The id travels in the menu argument, where CreateWindowEx expects it for child windows.
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU idOrMenu, LPVOID param) {
    if (m_hWnd) return FALSE;
    // Registers this object before the window exists, so it can be attached during creation and
    // receive messages sent before CreateWindowEx returns.
    plat::win::setCreationAttach(this);
    HWND h = ::CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, idOrMenu,
                              AfxGetInstanceHandle(), param);
    // Withdraws the registration, so a creation that failed early does not leave this object
    // pending for the next window.
    plat::win::takeCreationAttach();
    return h != nullptr;
}

BOOL CWnd::DestroyWindow() { return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE; }

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, msg, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, msg, wParam, lParam);
}
LRESULT CWnd::SendDlgItemMessage(int id, UINT msg, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, id, msg, wParam, lParam);
}

CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::GetOwner() const {
    // Child windows have no owner, so for them the answer is the parent.
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return FromHandle(owner ? owner : ::GetParent(m_hWnd));
}
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
void CWnd::GetDlgItem(int id, HWND* out) const {
    if (out) *out = ::GetDlgItem(m_hWnd, id);
}
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
// Returns the previous id, as SetWindowLongPtr does.
int CWnd::SetDlgCtrlID(int id) { return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id)); }
CWnd* CWnd::GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
BOOL CWnd::IsChild(const CWnd* wnd) const { return wnd ? ::IsChild(m_hWnd, wnd->m_hWnd) : FALSE; }
void CWnd::SetWindowText(LPCSTR text) { ::SetWindowText(m_hWnd, text); }
int CWnd::GetWindowText(LPSTR buf, int max) const { return ::GetWindowText(m_hWnd, buf, max); }
void CWnd::GetWindowText(CString& text) const {
    int n = ::GetWindowTextLength(m_hWnd);
    ::GetWindowText(m_hWnd, text.GetBufferSetLength(n), n + 1);
    // Sets the length again from the terminator, since the text copied may be shorter than the
    // length reported.
    text.ReleaseBuffer();
}
int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }
void CWnd::SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemText(m_hWnd, id, text); }
int CWnd::GetDlgItemText(int id, LPSTR buf, int max) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, id, buf, max));
}
int CWnd::GetDlgItemText(int id, CString& text) const {
    // Emptied first, so a missing control gives an empty string and a length of zero rather than
    // the caller's old text.
    text.Empty();
    if (HWND c = ::GetDlgItem(m_hWnd, id)) FromHandle(c)->GetWindowText(text);
    return text.GetLength();
}
void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CWnd::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int firstId, int lastId, int checkId) {
    ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}
int CWnd::GetCheckedRadioButton(int firstId, int lastId) {
    for (int id = firstId; id <= lastId; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) return id;
    // Zero means no button in the range is checked, so a button with id 0 cannot be told apart
    // from none.
    return 0;
}
CWnd* CWnd::GetNextDlgTabItem(CWnd* control, BOOL previous) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, control ? control->m_hWnd : nullptr, previous));
}
BOOL CWnd::EnableWindow(BOOL enable) { return ::EnableWindow(m_hWnd, enable); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // A null insertAfter has the value of HWND_TOP, so it moves the window to the top of the order
    // unless flags contains SWP_NOZORDER.
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    if (rect) ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}
void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
void CWnd::GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
void CWnd::GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
void CWnd::ClientToScreen(LPPOINT pt) const { ::ClientToScreen(m_hWnd, pt); }
// A RECT is laid out as two points, top left and bottom right, hence the count of 2. The null
// window stands for the screen.
void CWnd::ClientToScreen(LPRECT rect) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(rect), 2); }
void CWnd::ScreenToClient(LPPOINT pt) const { ::ScreenToClient(m_hWnd, pt); }
void CWnd::ScreenToClient(LPRECT rect) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(rect), 2); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
DWORD CWnd::GetStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE)); }

namespace {
BOOL modify(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, index));
    // Bits are removed before others are added, so a bit in both sets ends up on. Style 6 with
    // remove 2 and add 1 becomes 5.
    DWORD next = (style & ~remove) | add;
    if (next == style) return FALSE;
    ::SetWindowLong(hwnd, index, static_cast<LONG>(next));
    // Some style changes, such as those to the border, show up after a SetWindowPos with
    // SWP_FRAMECHANGED, which the caller passes in flags. The fixed flags keep size, position,
    // order and activation as they are. With flags 0 this step is skipped.
    if (flags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}
}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) { return modify(m_hWnd, GWL_STYLE, remove, add, flags); }
BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return modify(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}
void CWnd::SetFont(HFONT font, BOOL redraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw); }
CFont* CWnd::GetFont() const {
    auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    // WM_GETFONT answers null when the control draws with the system font, so callers must expect
    // a null result.
    return font ? CFont::FromHandle(font) : nullptr;
}
// Pair with ReleaseDC on the same window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
void CWnd::SetRedraw(BOOL redraw) { SendMessage(WM_SETREDRAW, redraw); }
void CWnd::Invalidate(BOOL erase) { ::InvalidateRect(m_hWnd, nullptr, erase); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) { return ::SetTimer(m_hWnd, id, elapse, proc); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

// ---------------------------------------------------------------------------
// Routing
BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCmdMsg(UINT id, int code, void*, AFX_CMDHANDLERINFO*) {
    LRESULT r = 0;
    // The message is rebuilt from id and code with lParam 0, so a handler reached this way cannot
    // learn the sending control's handle. The handler's result is dropped; callers learn just
    // whether one ran.
    return dispatchMap(WM_COMMAND, static_cast<UINT>(code), id,
                       MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(code)), 0, &r);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) { return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr); }

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    // The id and code used for the lookup come from the header, so without one there is nothing to
    // route.
    if (!h) return FALSE;
    return dispatchMap(WM_NOTIFY, h->code, static_cast<UINT>(h->idFrom), wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_NOTIFY) {
        auto* h = reinterpret_cast<NMHDR*>(lParam);
        // Reflected messages are looked up under keys of their own, so a control's handlers for
        // its own notifications do not mix with those for notifications from its children.
        return h ? dispatchMap(plat::mfc::kReflectNotify, h->code, static_cast<UINT>(h->idFrom), wParam, lParam, result)
                 : FALSE;
    }
    if (msg == WM_COMMAND)
        return dispatchMap(plat::mfc::kReflectCommand, HIWORD(wParam), LOWORD(wParam), wParam, lParam, result);
    return FALSE;
}

BOOL CWnd::dispatchMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // These four kinds are matched by notification code and id range as well as by message; for
    // others the message number is enough.
    bool routed = message == WM_COMMAND || message == WM_NOTIFY || message == plat::mfc::kReflectNotify ||
                  message == plat::mfc::kReflectCommand;
    // Goes from the object's own class towards the base, so a derived entry is found before an
    // inherited one. The chain ends at CWnd's map, which has no base.
    for (const plat::mfc::MsgMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr) {
        for (const auto& e : map->entries) {
            if (e.message != message) continue;
            if (routed && (e.code != code || id < e.idFirst || id > e.idLast)) continue;
            // The first match decides. If it declines by returning false, the message counts as
            // unhandled and no further entry is tried, neither in this map nor in a base.
            return e.call(this, wParam, lParam, result) ? TRUE : FALSE;
        }
    }
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    // Messages without a handler, or whose handler declined, go on to the window's previous
    // procedure or the system default.
    if (!OnWndMsg(msg, wParam, lParam, &r)) r = DefWindowProc(msg, wParam, lParam);
    return r;
}

BOOL CWnd::OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_COMMAND) {
        // Commands pass through OnCommand and then OnCmdMsg, so an override of either can claim or
        // redirect them before the map lookup.
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    if (msg == WM_NOTIFY) {
        // A local result keeps the caller's value unchanged when no handler takes the
        // notification.
        LRESULT r = 0;
        if (!OnNotify(wParam, lParam, &r)) return FALSE;
        *result = r;
        return TRUE;
    }
    return dispatchMap(msg, 0, 0, wParam, lParam, result);
}

LRESULT CWnd::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // For a subclassed control this runs its original procedure, which gives it its normal
    // behaviour. An object without a saved procedure falls back to the system default.
    if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, msg, wParam, lParam);
    return ::DefWindowProc(m_hWnd, msg, wParam, lParam);
}

// The pointer refers to an entry that is removed when the message is done, so it must not be kept
// beyond the handler.
const MSG* CWnd::GetCurrentMessage() const { return m_current.empty() ? nullptr : &m_current.back(); }

LRESULT CWnd::Default() {
    if (m_current.empty()) return 0;
    // Replays the message exactly as it arrived; changes a handler made to its own parameters have
    // no effect. Working on a copy matters because the call can bring in nested messages that
    // alter the stack. Outside a message the result is 0.
    MSG m = m_current.back();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

// This and the handlers below ignore their arguments, because Default takes the message from the
// stack. An override that calls its base version therefore passes on the original message.
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
// The result counts here: -1 from WM_CREATE makes the window's creation fail.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }

const plat::mfc::MsgMap* CWnd::GetThisMessageMap() {
    // The null base ends the walk in dispatchMap, and the empty entry list means CWnd itself
    // handles nothing through a map.
    static const plat::mfc::MsgMap map{nullptr, {}};
    return &map;
}
const plat::mfc::MsgMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// ---------------------------------------------------------------------------
BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Static", text, style, rect, parent, id);
}
BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("Button", text, style, rect, parent, id);
}
BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // An edit control is created without text; SetWindowText fills it afterwards.
    return CWnd::Create("Edit", nullptr, style, rect, parent, id);
}

void CEdit::GetSel(int& start, int& end) const {
    DWORD a = 0, b = 0;
    // The positions are read through pointers because the message's return value has just 16 bits
    // for each of them.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    start = static_cast<int>(a);
    end = static_cast<int>(b);
}
void CEdit::SetSel(DWORD selection, BOOL noScroll) {
    // Sign extension lets a half of 0xFFFF mean -1. The value 0xFFFF0000 becomes start 0 and end
    // -1, which selects the whole text.
    SetSel(static_cast<SHORT>(LOWORD(selection)), static_cast<SHORT>(HIWORD(selection)), noScroll);
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // EM_SETSEL moves the selection without scrolling to it, so the caret is brought into view
    // separately unless the caller declines.
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::ReplaceSel(LPCSTR text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text));
}
int CEdit::GetLine(int line, LPSTR buf, int max) const {
    // The buffer must at least hold the size word written into it below.
    if (!buf || max < static_cast<int>(sizeof(WORD))) return 0;
    WORD room = static_cast<WORD>(max);
    // EM_GETLINE reads the buffer's capacity from its first word. The copied line gets no
    // terminator, so callers must go by the returned count.
    std::memcpy(buf, &room, sizeof room);
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buf)));
}

CWaitCursor::CWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
// Sets the arrow rather than the cursor shown before, so when two of these are nested the inner
// one ends the hourglass for both.
CWaitCursor::~CWaitCursor() { ::SetCursor(::LoadCursor(nullptr, IDC_ARROW)); }
void CWaitCursor::Restore() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }

int AfxMessageBox(LPCSTR text, UINT type, UINT) {
    std::string app = plat::ui::appName();
    // Without an application name the caption is null, which leaves the title to MessageBox. The
    // third parameter is ignored.
    return ::MessageBox(::GetActiveWindow(), text, app.empty() ? nullptr : app.c_str(), type);
}

HINSTANCE AfxGetResourceHandle() { return g_resourceHandle; }
void AfxSetResourceHandle(HINSTANCE module) { g_resourceHandle = module; }
HINSTANCE AfxGetInstanceHandle() { return g_resourceHandle; }
