// The MFC-shaped window classes: CWnd with message maps, CDialog (modeless
// from a template, modal with DoModal) and the standard control wrappers.
//
// An object attached to a window (Create, CreateIndirect, SubclassWindow)
// receives its messages through WindowProc: the message map first, then the
// window's own procedure. A notification a child sends to its parent is first
// offered to the child's object (ON_NOTIFY_REFLECT, ON_CONTROL_REFLECT).
// The wrappers add no data, so a CWnd* of a control may be used as its wrapper.
#pragma once
#include <functional>
#include <vector>

#include "platform/commoncontrols.h"
#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/winapi.h"

// Names are enough for these types, because they appear below only as pointers or in signatures.
// PositionRecord gets no members, so a POSITION is a value to pass on and compare with null, not
// one to dereference.
class CWnd;
class CFont;
class CDC;
struct AFX_CMDHANDLERINFO;
struct PositionRecord;
using POSITION = PositionRecord*;

// Travels from UpdateData to DoDataExchange. As in MFC, a save flag of TRUE copies from the
// controls into the dialog's members, and FALSE fills the controls from the members. The dialog
// pointer is borrowed, not owned.
class CDataExchange {
public:
    // The arguments come dialog first, but the members are initialised in declaration order, flag
    // first. Neither depends on the other, so the order is harmless.
    CDataExchange(CWnd* dialog, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

namespace plat::mfc {

// A message-map entry: `call` returns true when it handled the message.
struct MsgMapEntry {
    // The helper templates below fill this struct by position. The first four fields are all UINT,
    // so reordering them would still compile and would mix up codes and ids.
    UINT message = 0;
    UINT code = 0;
    // The id range includes both ends: an entry for one control stores the same id twice, and a
    // reflected entry stores 0 to 0xFFFFFFFF so that the id plays no part in matching.
    UINT idFirst = 0;
    UINT idLast = 0;
    // A false return lets the notification go on as if the entry had not matched, even though the
    // handler has run. The _EX forms depend on this.
    std::function<bool(CWnd*, WPARAM, LPARAM, LRESULT*)> call;
};

// The base is stored as a function rather than a pointer to a map, so each class's map is built
// when first asked for and the order of static initialisation across source files does not matter.
// The null default suits a root class with no base map.
struct MsgMap {
    const MsgMap* (*base)() = nullptr;
    std::vector<MsgMapEntry> entries;
};

// Reflected notifications arrive at the child as these messages.
constexpr UINT kReflectBase = WM_USER + 0x1C00;
// With WM_USER at 0x400 the base is 0x2000, which makes this 0x204E and the command form 0x2111.
// Separate numbers are needed because a control can itself be a parent: WM_NOTIFY then means a
// notification from its child, and this one means its own, handed back.
constexpr UINT kReflectNotify = kReflectBase + WM_NOTIFY;
constexpr UINT kReflectCommand = kReflectBase + WM_COMMAND;

// T is deduced from the member pointer, and the cast from CWnd* to T* is not checked at run time.
// It holds because an object finds its map through its own virtual GetMessageMap, so the object is
// a T or derives from it. Putting a handler of an unrelated class in a map breaks this.
template <class T>
MsgMapEntry command(UINT first, UINT last, UINT code, void (T::*fn)()) {
    // The lambda captures just the member pointer; the object arrives with each call. One map can
    // therefore be shared by every instance of the class.
    return {WM_COMMAND, code, first, last, [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) {
                (static_cast<T*>(w)->*fn)();
                *r = 0;
                return true;
            }};
}
// The handler receives the id from the low word of wParam, so that one function can serve several
// controls. For the range 100 to 105, a wParam of 0x00010067 (code 1, id 103) calls the handler
// with 103.
template <class T>
MsgMapEntry commandRange(UINT first, UINT last, UINT code, void (T::*fn)(UINT)) {
    return {WM_COMMAND, code, first, last, [fn](CWnd* w, WPARAM wp, LPARAM, LRESULT* r) {
                (static_cast<T*>(w)->*fn)(LOWORD(wp));
                *r = 0;
                return true;
            }};
}
// Unlike the command helpers, this one does not set the result first. The handler gets the result
// pointer and has to write the value the control expects; otherwise whatever the caller had stored
// there stays.
template <class T>
MsgMapEntry notify(UINT first, UINT last, UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
    return {WM_NOTIFY, code, first, last, [fn](CWnd* w, WPARAM, LPARAM lp, LRESULT* r) {
                (static_cast<T*>(w)->*fn)(reinterpret_cast<NMHDR*>(lp), r);
                return true;
            }};
}
// No id is asked for, because the notification is offered to the object of the very control that
// sent it. The handler still finds the id in the NMHDR.
template <class T>
MsgMapEntry notifyReflect(UINT code, void (T::*fn)(NMHDR*, LRESULT*)) {
    return {kReflectNotify, code, 0, 0xFFFFFFFF, [fn](CWnd* w, WPARAM, LPARAM lp, LRESULT* r) {
                (static_cast<T*>(w)->*fn)(reinterpret_cast<NMHDR*>(lp), r);
                // Claims the notification whatever the handler did, so it ends at the child. Use
                // the _EX form when the parent should be able to see it as well.
                return true;
            }};
}
// The _EX form: the parent sees the notification too unless the handler returns TRUE.
template <class T>
MsgMapEntry notifyReflectEx(UINT code, BOOL (T::*fn)(NMHDR*, LRESULT*)) {
    return {kReflectNotify, code, 0, 0xFFFFFFFF, [fn](CWnd* w, WPARAM, LPARAM lp, LRESULT* r) {
                // Comparing with FALSE makes any nonzero BOOL count as handled. A value written
                // through the result pointer is not undone when the handler returns FALSE.
                return (static_cast<T*>(w)->*fn)(reinterpret_cast<NMHDR*>(lp), r) != FALSE;
            }};
}
template <class T>
MsgMapEntry controlReflect(UINT code, void (T::*fn)()) {
    return {kReflectCommand, code, 0, 0xFFFFFFFF, [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) {
                (static_cast<T*>(w)->*fn)();
                *r = 0;
                return true;
            }};
}
template <class T>
MsgMapEntry controlReflectEx(UINT code, BOOL (T::*fn)()) {
    // The handler's return value is already used to say whether the notification was handled, so
    // the message result is fixed at 0 before the call.
    return {kReflectCommand, code, 0, 0xFFFFFFFF, [fn](CWnd* w, WPARAM, LPARAM, LRESULT* r) {
                *r = 0;
                return (static_cast<T*>(w)->*fn)() != FALSE;
            }};
}
// Hands over both parameters unconverted and stores the handler's return value as the message
// result. Code and id range stay 0, since an ordinary window message carries neither.
template <class T>
MsgMapEntry message(UINT msg, LRESULT (T::*fn)(WPARAM, LPARAM)) {
    return {msg, 0, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp, LRESULT* r) {
                *r = (static_cast<T*>(w)->*fn)(wp, lp);
                return true;
            }};
}
// These two do the conversions that several overloads below share: a packed position to a CPoint,
// and a window handle carried in wParam to its CWnd object.
CPoint pointOf(LPARAM lp);
CWnd* wndOf(WPARAM wp);

// The overloads from here on are chosen at compile time by the handler's signature, not by the
// message number. A handler with a new signature needs a new overload, or its map entry will not
// compile. The void forms return 0, the usual reply for a processed message.
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(UINT, int, int), WPARAM wp, LPARAM lp) {
    (t->*fn)(static_cast<UINT>(wp), static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp)));
    return 0;
}
// The cast to SHORT restores the sign that LOWORD and HIWORD drop: a window at x = -10, left of
// the main monitor, arrives as 0xFFF6 and would otherwise read as 65526.
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(int, int), WPARAM, LPARAM lp) {
    (t->*fn)(static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp)));
    return 0;
}
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(), WPARAM, LPARAM) {
    (t->*fn)();
    return 0;
}
// Passes wParam at its full width, because a timer id may be a pointer and would lose its upper
// half as a UINT in a 64-bit build.
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(UINT_PTR), WPARAM wp, LPARAM) {
    (t->*fn)(wp);
    return 0;
}
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(CWnd*), WPARAM wp, LPARAM) {
    (t->*fn)(wndOf(wp));
    return 0;
}
// For keyboard messages: the low word of lParam is the repeat count and the high word holds the
// scan code and key flags. An lParam of 0x001E0001 gives repeat 1 and flags 0x1E.
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(UINT, UINT, UINT), WPARAM wp, LPARAM lp) {
    (t->*fn)(static_cast<UINT>(wp), LOWORD(lp), HIWORD(lp));
    return 0;
}
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(UINT, CPoint), WPARAM wp, LPARAM lp) {
    (t->*fn)(static_cast<UINT>(wp), pointOf(lp));
    return 0;
}
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(BOOL, UINT), WPARAM wp, LPARAM lp) {
    (t->*fn)(static_cast<BOOL>(wp), static_cast<UINT>(lp));
    return 0;
}
// Fits WM_CONTEXTMENU, where the point is in screen coordinates. When the menu is opened from the
// keyboard Windows sends an lParam of -1 instead of a mouse position, so a handler has to choose a
// place itself.
template <class T>
LRESULT dispatchWindowMessage(T* t, void (T::*fn)(CWnd*, CPoint), WPARAM wp, LPARAM lp) {
    (t->*fn)(wndOf(wp), pointOf(lp));
    return 0;
}
template <class T>
LRESULT dispatchWindowMessage(T* t, int (T::*fn)(LPCREATESTRUCT), WPARAM, LPARAM lp) {
    // The return value matters here: for WM_CREATE, 0 lets the creation go on and -1 cancels it.
    // The int widens to LRESULT with its sign, so -1 survives.
    return (t->*fn)(reinterpret_cast<LPCREATESTRUCT>(lp));
}
template <class T>
LRESULT dispatchWindowMessage(T* t, int (T::*fn)(CWnd*, UINT, UINT), WPARAM wp, LPARAM lp) {
    // For WM_MOUSEACTIVATE the low word is the hit-test code and the high word the mouse message.
    // The handler's MA_ value, which decides on activation, becomes the result.
    return (t->*fn)(wndOf(wp), LOWORD(lp), HIWORD(lp));
}
template <class T>
LRESULT dispatchWindowMessage(T* t, LRESULT (T::*fn)(CPoint), WPARAM, LPARAM lp) {
    return (t->*fn)(pointOf(lp));
}

// A window message with its handler's own signature; `call` adapts the arguments.
template <class T, class F>
MsgMapEntry windowMessage(UINT msg, F T::*fn) {
    // F stands for the whole function type, so one template takes every signature and leaves the
    // choice to overload resolution. If the class only inherits the handler, T becomes the base
    // class that declares it; the call still reaches a later override, since a pointer to a
    // virtual member dispatches virtually.
    return {msg, 0, 0, 0, [fn](CWnd* w, WPARAM wp, LPARAM lp, LRESULT* r) {
                *r = dispatchWindowMessage(static_cast<T*>(w), fn, wp, lp);
                // An ON_WM_ entry counts as handled even when its handler did nothing. Default
                // processing therefore happens only if the handler asks for it, through the base
                // handler or Default().
                return true;
            }};
}

}  // namespace plat::mfc

// Leaves the access level at protected, so members declared after it need their own specifier. The
// static function must not become private: the map of a derived class takes its address. The
// override keyword makes the macro fail outside the CWnd hierarchy.
#define DECLARE_MESSAGE_MAP()                              \
protected:                                                 \
    static const ::plat::mfc::MsgMap* GetThisMessageMap(); \
    const ::plat::mfc::MsgMap* GetMessageMap() const override;

// The map is a local static, built once on the first call. ThisClass lets the ON_WM_ macros name
// handlers without an argument and may go unused in a map that has none. Name the direct base
// class here: skipping a level also skips that level's handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                 \
    const ::plat::mfc::MsgMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const ::plat::mfc::MsgMap* theClass::GetThisMessageMap() {                                 \
        using ThisClass [[maybe_unused]] = theClass;                                           \
        using TheBaseClass = baseClass;                                                        \
        static const ::plat::mfc::MsgMap map {                                                 \
            &TheBaseClass::GetThisMessageMap, {
// Closes, in turn, the entry list and the map object, then returns its address and ends the
// function. Each ON_ macro supplies its own trailing comma, so entries take no semicolon, and an
// empty list is valid too.
#define END_MESSAGE_MAP() \
    }                     \
    }                     \
    ;                     \
    return &map;          \
    }

// The handler is passed on as written, so it has to be a full member pointer such as
// &CMyDialog::OnApply. Code 0 equals BN_CLICKED, so this builds the same entry as ON_BN_CLICKED
// and serves menu commands and button clicks alike.
#define ON_COMMAND(id, fn) ::plat::mfc::command(id, id, 0, fn),
#define ON_COMMAND_RANGE(first, last, fn) ::plat::mfc::commandRange(first, last, 0, fn),
// The code comes first here while command() takes the ids first. Both are plain integers, so a
// swapped pair compiles but matches the wrong notifications.
#define ON_CONTROL(code, id, fn) ::plat::mfc::command(id, id, code, fn),
#define ON_CONTROL_RANGE(code, first, last, fn) ::plat::mfc::commandRange(first, last, code, fn),
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
// Common control codes count down from zero as unsigned numbers; NM_CLICK, for example, is
// 0xFFFFFFFE. That is why the code is held in a UINT and not in a 16-bit field as for WM_COMMAND.
#define ON_NOTIFY(code, id, fn) ::plat::mfc::notify(id, id, code, fn),
#define ON_NOTIFY_RANGE(code, first, last, fn) ::plat::mfc::notify(first, last, code, fn),
#define ON_NOTIFY_REFLECT(code, fn) ::plat::mfc::notifyReflect(code, fn),
#define ON_NOTIFY_REFLECT_EX(code, fn) ::plat::mfc::notifyReflectEx(code, fn),
#define ON_CONTROL_REFLECT(code, fn) ::plat::mfc::controlReflect(code, fn),
#define ON_CONTROL_REFLECT_EX(code, fn) ::plat::mfc::controlReflectEx(code, fn),
#define ON_EN_CHANGE_REFLECT(fn) ON_CONTROL_REFLECT(EN_CHANGE, fn)
// For messages without an ON_WM_ macro, such as those numbered from WM_APP. The handler must have
// exactly the signature LRESULT (WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) ::plat::mfc::message(msg, fn),
// The ON_WM_ macros fix the handler's name. A class that lists the macro but declares no such
// handler picks up the inherited one from CWnd and still compiles, so a misspelt handler name goes
// unnoticed.
#define ON_WM_SIZE() ::plat::mfc::windowMessage(WM_SIZE, &ThisClass::OnSize),
#define ON_WM_MOVE() ::plat::mfc::windowMessage(WM_MOVE, &ThisClass::OnMove),
#define ON_WM_DESTROY() ::plat::mfc::windowMessage(WM_DESTROY, &ThisClass::OnDestroy),
#define ON_WM_CLOSE() ::plat::mfc::windowMessage(WM_CLOSE, &ThisClass::OnClose),
#define ON_WM_TIMER() ::plat::mfc::windowMessage(WM_TIMER, &ThisClass::OnTimer),
#define ON_WM_SETFOCUS() ::plat::mfc::windowMessage(WM_SETFOCUS, &ThisClass::OnSetFocus),
#define ON_WM_KILLFOCUS() ::plat::mfc::windowMessage(WM_KILLFOCUS, &ThisClass::OnKillFocus),
#define ON_WM_CHAR() ::plat::mfc::windowMessage(WM_CHAR, &ThisClass::OnChar),
#define ON_WM_KEYDOWN() ::plat::mfc::windowMessage(WM_KEYDOWN, &ThisClass::OnKeyDown),
#define ON_WM_MOUSEMOVE() ::plat::mfc::windowMessage(WM_MOUSEMOVE, &ThisClass::OnMouseMove),
#define ON_WM_LBUTTONDOWN() ::plat::mfc::windowMessage(WM_LBUTTONDOWN, &ThisClass::OnLButtonDown),
#define ON_WM_LBUTTONUP() ::plat::mfc::windowMessage(WM_LBUTTONUP, &ThisClass::OnLButtonUp),
#define ON_WM_LBUTTONDBLCLK() ::plat::mfc::windowMessage(WM_LBUTTONDBLCLK, &ThisClass::OnLButtonDblClk),
#define ON_WM_RBUTTONDOWN() ::plat::mfc::windowMessage(WM_RBUTTONDOWN, &ThisClass::OnRButtonDown),
#define ON_WM_RBUTTONUP() ::plat::mfc::windowMessage(WM_RBUTTONUP, &ThisClass::OnRButtonUp),
#define ON_WM_MOUSEACTIVATE() ::plat::mfc::windowMessage(WM_MOUSEACTIVATE, &ThisClass::OnMouseActivate),
#define ON_WM_NCHITTEST() ::plat::mfc::windowMessage(WM_NCHITTEST, &ThisClass::OnNcHitTest),
#define ON_WM_CREATE() ::plat::mfc::windowMessage(WM_CREATE, &ThisClass::OnCreate),
#define ON_WM_SHOWWINDOW() ::plat::mfc::windowMessage(WM_SHOWWINDOW, &ThisClass::OnShowWindow),
// Windows sends the hover and leave messages after a TrackMouseEvent request, and each request
// ends once it has been answered. The map entry alone does not make them arrive.
#define ON_WM_MOUSEHOVER() ::plat::mfc::windowMessage(WM_MOUSEHOVER, &ThisClass::OnMouseHover),
#define ON_WM_MOUSELEAVE() ::plat::mfc::windowMessage(WM_MOUSELEAVE, &ThisClass::OnMouseLeave),
#define ON_WM_CONTEXTMENU() ::plat::mfc::windowMessage(WM_CONTEXTMENU, &ThisClass::OnContextMenu),

// ---------------------------------------------------------------------------
class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    // A copy would leave two objects claiming one window handle, so copying is ruled out.
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Null while no window is attached. The accessors below return it without any check.
    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    // Gives the same value as the conversion above, for places where no conversion takes place,
    // such as an argument to a printf-style function.
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object of a window: its attached one, or a temporary one that lives
    // until the window is destroyed.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);
    BOOL Attach(HWND hwnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        void* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id, LPVOID param = nullptr);
    // This overload works on raw handles. For a child window the menu argument carries the control
    // id cast to HMENU; for other windows it is a real menu or null.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    virtual BOOL DestroyWindow();

    // Messages
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Returns before the message is handled, so anything wParam or lParam points to has to outlive
    // the calling function. SendMessage has no such rule, as it waits for the result.
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The window
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    void GetDlgItem(int id, HWND* out) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetWindow(UINT cmd) const;
    BOOL IsChild(const CWnd* wnd) const;
    void SetWindowText(LPCSTR text);
    int GetWindowText(LPSTR buf, int max) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, LPSTR buf, int max) const;
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    // A return of 0 can mean the number zero or text that is no number; pass `translated` to tell
    // them apart.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // The ids of a radio group have to be consecutive, since the group is described by its first
    // and last id alone.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId);
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL ShowWindow(int cmd);
    BOOL IsWindowVisible() const;
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    void BringWindowToTop();
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT pt) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT pt) const;
    void ScreenToClient(LPRECT rect) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetActiveWindow();
    static CWnd* GetDesktopWindow();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetFont(HFONT font, BOOL redraw = TRUE);
    // The drawing layer's font objects (CFont, anything that converts to HFONT).
    template <class Font>
    void SetFont(Font* font, BOOL redraw = TRUE) {
        // A null font pointer becomes a null HFONT, which puts the window back on the system font.
        // This inner call does not recurse: an HFONT is itself a pointer and would fit the
        // template too, but on an equal match the compiler prefers the ordinary function.
        SetFont(font ? static_cast<HFONT>(*font) : HFONT{}, redraw);
    }
    CFont* GetFont() const;  // null when the window uses the system font
    // Pair each call with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    // Turn drawing off around a bulk change to avoid flicker, then on again. Call Invalidate
    // afterwards, because what changed in between has not been painted.
    void SetRedraw(BOOL redraw = TRUE);
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow();
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);
    // Without a callback the timer arrives as WM_TIMER and so through ON_WM_TIMER. The interval is
    // in milliseconds, and the timer repeats until KillTimer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Routing
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The entry point for every message of an attached window. An override that does not call the
    // base version cuts the message off from the message map as well as from the window's own
    // procedure.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    // The return value says whether the message was handled; the answer for the sender goes
    // separately through the result pointer, because 0 is a valid answer.
    virtual BOOL OnWndMsg(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual void PreSubclassWindow() {}
    virtual void PostNcDestroy() {}
    LRESULT Default();
    // The message being handled (for Default and the afx handlers).
    const MSG* GetCurrentMessage() const;

    // Handlers reached through the message map (ON_WM_SIZE and the like).
    // Each passes the message on to the window's own procedure.
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnDestroy();
    // Default processing of WM_CLOSE destroys an ordinary window. An override can therefore keep
    // the window open by not calling this base version.
    virtual void OnClose();
    virtual void OnTimer(UINT_PTR id);
    virtual void OnSetFocus(CWnd* old);
    virtual void OnKillFocus(CWnd* next);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnMouseMove(UINT flags, CPoint pt);
    virtual void OnLButtonDown(UINT flags, CPoint pt);
    virtual void OnLButtonUp(UINT flags, CPoint pt);
    virtual void OnLButtonDblClk(UINT flags, CPoint pt);
    virtual void OnRButtonDown(UINT flags, CPoint pt);
    virtual void OnRButtonUp(UINT flags, CPoint pt);
    virtual int OnMouseActivate(CWnd* top, UINT hitTest, UINT message);
    virtual LRESULT OnNcHitTest(CPoint pt);
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnMouseHover(UINT flags, CPoint pt);
    virtual void OnMouseLeave();
    virtual void OnContextMenu(CWnd* wnd, CPoint pt);

    static const plat::mfc::MsgMap* GetThisMessageMap();
    // Being virtual, it yields the map of the most derived class that declares one; the search
    // then climbs from there through each map's base.
    virtual const plat::mfc::MsgMap* GetMessageMap() const;

protected:
    // Looks through the map chain for a matching entry and calls it.
    BOOL dispatchMap(UINT message, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result);

public:
    // The window layer's side of the object (not for programs).
    WNDPROC m_pfnSuper = nullptr;
    bool m_temporary = false;
    // Kept as a list because messages nest: a handler that sends another message to its own window
    // starts a second one before the first is finished, and the first must be current again
    // afterwards.
    std::vector<MSG> m_current;
};

// ---------------------------------------------------------------------------
class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    CDialog(UINT templateId, CWnd* parent, HINSTANCE module);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless, from the resources of the module (AfxGetResourceHandle
    // unless the constructor named one) or from a loaded template.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // The Create overloads here hide the one inherited from CWnd, so a call with a window class
    // name has to be written CWnd::Create.
    virtual BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATE tmpl, CWnd* parent = nullptr, void* unused = nullptr);
    // HGLOBAL is a void pointer, so a template held as void* selects this overload and is taken
    // for a memory handle. Keep template pointers typed to reach the other one.
    BOOL CreateIndirect(HGLOBAL tmpl, CWnd* parent = nullptr);
    // Modal
    BOOL InitModalIndirect(LPCDLGTEMPLATE tmpl, CWnd* parent = nullptr, void* unused = nullptr);
    // Call one of the InitModalIndirect forms before DoModal, on a dialog constructed without a
    // template id or name.
    BOOL InitModalIndirect(HGLOBAL tmpl, CWnd* parent = nullptr);
    virtual INT_PTR DoModal();
    // Ends a modal dialog, and `result` becomes the return value of DoModal. A modeless dialog has
    // no modal loop to end and is closed with DestroyWindow.
    void EndDialog(int result);

    // By this point the controls exist. Return TRUE to let the system set the initial focus, or
    // FALSE after setting it to a control of your choice.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    // Call this rather than DoDataExchange, which needs a CDataExchange for the chosen direction.
    // Use FALSE after changing members in code, and TRUE before reading what the user typed.
    BOOL UpdateData(BOOL save = TRUE);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    // Converts dialog units to pixels in place: horizontal values are quarters of the font's
    // average width, vertical ones eighths of its height. With a font of 8 by 16 pixels, the point
    // (4, 8) becomes (8, 16).
    void MapDialogRect(LPRECT rect) const;
    BOOL PreTranslateMessage(MSG* msg) override;

    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    // A plain pointer that owns nothing, so the template memory has to stay valid for as long as
    // the dialog may read it.
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    HINSTANCE m_hResourceModule = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    const DLGTEMPLATE* findTemplate() const;
};

// ---------------------------------------------------------------------------
// Standard control wrappers
class CStatic : public CWnd {
public:
    // The default id is IDC_STATIC, -1 cut to 16 bits. Labels may share it, but then GetDlgItem
    // cannot tell them apart, so give an id to any label that changes later.
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CButton : public CWnd {
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    // Button styles sit in the low 16 bits of the window style, under the general WS_ bits. A
    // style of 0x50010003 gives 3, an automatic check box.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
};

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // A limit of 0 stands for the control's own maximum, not for no input. The limit applies to
    // typing and pasting; text set by the program may be longer.
    void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(max)); }
    void SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    // Packs the start into the low word and the end into the high word, so positions above 65535
    // do not fit. Use the overload with two int references for long text.
    DWORD GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
    void GetSel(int& start, int& end) const;
    void SetSel(DWORD selection, BOOL noScroll = FALSE);
    // A range of 0 to -1 selects the whole text, and a start of -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    int LineIndex(int line = -1) const {
        // The int widens with its sign, so the default -1 reaches the control as all ones, which
        // it reads as the line holding the caret.
        return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line)));
    }
    int LineLength(int index = -1) const {
        return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index)));
    }
    int LineFromChar(int index = -1) const {
        return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(index)));
    }
    // EM_GETLINE reads the buffer size from the first word of the buffer and does not terminate
    // the text, so go by the returned count and not by a closing null.
    int GetLine(int line, LPSTR buf, int max) const;
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    // The message wants characters in wParam and lines in lParam, the reverse of the parameter
    // order here.
    void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    // Going through unsigned char stops sign extension: '\xB7' is sent as 0xB7 rather than as a
    // huge number. A character of 0 shows the typed text.
    void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
    char GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
};

namespace plat::mfc {
// What list boxes and combo boxes share, with each one's messages.
struct ListBoxMessages {
    // ItemBox reads these names from its template argument, so a name added here for use there has
    // to exist in ComboBoxMessages too.
    static constexpr UINT add = LB_ADDSTRING, insert = LB_INSERTSTRING, remove = LB_DELETESTRING,
                          reset = LB_RESETCONTENT, count = LB_GETCOUNT, getCurSel = LB_GETCURSEL,
                          setCurSel = LB_SETCURSEL, text = LB_GETTEXT, textLength = LB_GETTEXTLEN,
                          getData = LB_GETITEMDATA, setData = LB_SETITEMDATA, find = LB_FINDSTRING,
                          findExact = LB_FINDSTRINGEXACT, select = LB_SELECTSTRING, getTop = LB_GETTOPINDEX,
                          setTop = LB_SETTOPINDEX;
    static constexpr const char* className = "ListBox";
};
// The counterpart for combo boxes. The numbers differ, but each message takes its arguments in the
// same places as its list box twin, which is what lets ItemBox serve both.
struct ComboBoxMessages {
    static constexpr UINT add = CB_ADDSTRING, insert = CB_INSERTSTRING, remove = CB_DELETESTRING,
                          reset = CB_RESETCONTENT, count = CB_GETCOUNT, getCurSel = CB_GETCURSEL,
                          setCurSel = CB_SETCURSEL, text = CB_GETLBTEXT, textLength = CB_GETLBTEXTLEN,
                          getData = CB_GETITEMDATA, setData = CB_SETITEMDATA, find = CB_FINDSTRING,
                          findExact = CB_FINDSTRINGEXACT, select = CB_SELECTSTRING, getTop = CB_GETTOPINDEX,
                          setTop = CB_SETTOPINDEX;
    static constexpr const char* className = "ComboBox";
};

template <class M>
class ItemBox : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        // The qualifier is needed because this class's own Create hides the inherited one. The
        // window text is null, as the items come later.
        return CWnd::Create(M::className, nullptr, style, rect, parent, id);
    }
    // Returns the index of the new item, or a negative value on failure. In a sorted box the index
    // need not be the last, so use the returned one for SetItemData.
    int AddString(LPCSTR text) { return send(M::add, 0, reinterpret_cast<LPARAM>(text)); }
    // Places the item at the index even in a sorted box; -1 appends it.
    int InsertString(int index, LPCSTR text) { return send(M::insert, index, reinterpret_cast<LPARAM>(text)); }
    int DeleteString(UINT index) { return send(M::remove, static_cast<int>(index)); }
    void ResetContent() { send(M::reset); }
    int GetCount() const { return send(M::count); }
    int GetCurSel() const { return send(M::getCurSel); }
    // An index of -1 clears the selection and also makes the call return -1, so that return is no
    // error. The parent gets no selection-change notification for a change made in code.
    int SetCurSel(int index) { return send(M::setCurSel, index); }
    DWORD_PTR GetItemData(int index) const {
        // Bypasses send(), whose int result would cut a 64-bit pointer stored as item data in
        // half.
        return static_cast<DWORD_PTR>(CWnd::SendMessage(M::getData, static_cast<WPARAM>(index)));
    }
    int SetItemData(int index, DWORD_PTR data) { return send(M::setData, index, static_cast<LPARAM>(data)); }
    void* GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
    // The box stores just the pointer value. Deleting the item does not free what it points to;
    // that stays with the program.
    int SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
    // The search begins after `start` and wraps round, so -1 covers the list from its first item.
    // It matches the beginning of an item and ignores case.
    int FindString(int start, LPCSTR text) const { return send(M::find, start, reinterpret_cast<LPARAM>(text)); }
    int FindStringExact(int start, LPCSTR text) const {
        return send(M::findExact, start, reinterpret_cast<LPARAM>(text));
    }
    int SelectString(int start, LPCSTR text) { return send(M::select, start, reinterpret_cast<LPARAM>(text)); }
    int GetTopIndex() const { return send(M::getTop); }
    int SetTopIndex(int index) { return send(M::setTop, index); }

protected:
    int send(UINT msg, int wParam = 0, LPARAM lParam = 0) const {
        // Widening the int keeps its sign, so -1 arrives as all ones, the form in which these
        // messages expect their special index.
        return static_cast<int>(CWnd::SendMessage(msg, static_cast<WPARAM>(wParam), lParam));
    }
    // The message gets no buffer size: the buffer must hold itemTextLength(index) characters plus
    // the closing null.
    int itemText(int index, LPSTR buf) const { return send(M::text, index, reinterpret_cast<LPARAM>(buf)); }
    int itemTextLength(int index) const { return send(M::textLength, index); }
    void itemText(int index, CString& text) const {
        int n = itemTextLength(index);
        // The length is negative when the index does not exist. Without this test it would be used
        // as a buffer size.
        if (n < 0) {
            text.Empty();
            return;
        }
        itemText(index, text.GetBufferSetLength(n));
        // Passing the length fixes the string at n characters without a search for the null. For
        // the item "Open", n is 4 and the control writes five bytes, the last being the
        // terminator.
        text.ReleaseBuffer(n);
    }
};
}  // namespace plat::mfc

class CListBox : public plat::mfc::ItemBox<plat::mfc::ListBoxMessages> {
public:
    int GetText(int index, LPSTR buf) const { return itemText(index, buf); }
    void GetText(int index, CString& text) const { itemText(index, text); }
    int GetTextLen(int index) const { return itemTextLength(index); }
    int GetSel(int index) const { return send(LB_GETSEL, index); }
    // The message takes the flag in wParam and the index in lParam, opposite to the other calls.
    // It is meant for multiple-selection boxes, where an index of -1 changes all items.
    int SetSel(int index, BOOL select = TRUE) { return send(LB_SETSEL, select, index); }
    int GetSelCount() const { return send(LB_GETSELCOUNT); }
    int GetSelItems(int max, int* items) const { return send(LB_GETSELITEMS, max, reinterpret_cast<LPARAM>(items)); }
    int SelItemRange(BOOL select, int first, int last) {
        // Both indexes share one lParam: items 2 to 5 become 0x00050002. Indexes above 65535 do
        // not fit.
        return send(LB_SELITEMRANGE, select, MAKELPARAM(static_cast<WORD>(first), static_cast<WORD>(last)));
    }
    int GetHorizontalExtent() const { return send(LB_GETHORIZONTALEXTENT); }
    void SetHorizontalExtent(int extent) { send(LB_SETHORIZONTALEXTENT, extent); }
    int GetCaretIndex() const { return send(LB_GETCARETINDEX); }
    // With `scroll` TRUE the box scrolls until the item is at least partly visible; with FALSE,
    // until it is fully visible.
    int SetCaretIndex(int index, BOOL scroll = TRUE) { return send(LB_SETCARETINDEX, index, scroll); }
    BOOL SetTabStops(int count, int* stops) { return send(LB_SETTABSTOPS, count, reinterpret_cast<LPARAM>(stops)); }
};

class CComboBox : public plat::mfc::ItemBox<plat::mfc::ComboBoxMessages> {
public:
    int GetLBText(int index, LPSTR buf) const { return itemText(index, buf); }
    void GetLBText(int index, CString& text) const { itemText(index, text); }
    int GetLBTextLen(int index) const { return itemTextLength(index); }
    BOOL LimitText(int max) { return send(CB_LIMITTEXT, max); }
    BOOL SetEditSel(int start, int end) {
        // The casts to WORD turn -1 into 0xFFFF, which the control takes as the end of the text. A
        // range of 0 to -1 is sent as 0xFFFF0000 and selects everything.
        return send(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    void ShowDropDown(BOOL show = TRUE) { send(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return send(CB_GETDROPPEDSTATE); }
};

// The wait cursor for the life of the object, then the arrow.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    // Sets the wait cursor again after something else, such as a message box, has changed it
    // during the object's life.
    void Restore();
};

// MFC's helpers
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The module whose resources CDialog(templateId) uses; a library sets it to
// its own module handle before making such dialogs.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
