// The MFC-shaped menu and frame classes: CMenu over an HMENU, and CFrameWnd,
// the top-level window of a program with its menu bar.
//
// A frame deletes itself when its window is gone (PostNcDestroy), as MFC's
// frames do, so it is made with new. The first frame made becomes the main
// window unless one is set; destroying the main window ends the message loop
// (WM_QUIT).
#pragma once
#include "platform/menus.h"
#include "platform/mfc.h"

class CMenu {
public:
    CMenu() = default;
    // Destroys the menu it holds (Detach first to keep it); a temporary
    // object leaves its menu alone.
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // A temporary object for a menu that no object holds; it never destroys the menu.
    static CMenu* FromHandle(HMENU menu);

    BOOL Attach(HMENU menu);
    HMENU Detach();
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR idOrPopup = 0, LPCSTR text = nullptr);
    BOOL RemoveMenu(UINT position, UINT flags);
    BOOL DeleteMenu(UINT position, UINT flags);
    UINT EnableMenuItem(UINT item, UINT flags);
    UINT CheckMenuItem(UINT item, UINT flags);
    UINT GetMenuState(UINT item, UINT flags) const;
    int GetMenuItemCount() const;
    UINT GetMenuItemID(int position) const;
    CMenu* GetSubMenu(int position) const;
    int GetMenuString(UINT item, LPSTR buffer, int max, UINT flags) const;
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* wnd, LPCRECT rect = nullptr);

    bool m_temporary = false;  // made by FromHandle
};

class CFrameWnd : public CWnd {
public:
    // Position and size left to the system (CW_USEDEFAULT).
    static const RECT rectDefault;

    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Registers a plain frame class when `className` is null; `menu` becomes
    // the frame's menu bar.
    virtual BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* parent = nullptr, HMENU menu = nullptr,
                        DWORD exStyle = 0);
    // Changes the window's creation values before it is made.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Shows the frame (SW_SHOW unless told otherwise) and brings it to the top.
    virtual void ActivateFrame(int cmdShow = -1);
    // Called before a popup of the menu bar opens, to set its items.
    virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {}

    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void SetTitle(LPCSTR title) { SetWindowText(title); }
    CString GetTitle() const;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void PostNcDestroy() override;
};

// The program's main window (the first frame made, unless set): its
// destruction posts WM_QUIT.
CWnd* AfxGetMainWnd();
namespace plat::mfc {
void setMainWnd(CWnd* wnd);
}
