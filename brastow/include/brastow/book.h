// book: the tab control in which every page of every library lives. A page
// inserts its tab and registers in the book's table of 25 slots, one per tab
// position; the book tells the pages when they are left and shown, and hands
// the page on view what the main program forwards: size, move, commands,
// messages, notifications, edit, print, font and file commands, right clicks.
//
// Beside that the book carries what pages of every library use: number
// formatting (bookNumber), the water calendars (bookCalendar), the log
// (bookLogFile), a modeless message box, the free disk space and the
// default printer. A book borrows its pages; whoever made them deletes them.
#pragma once
#include <array>
#include <memory>

#include "brastow/bookcalendar.h"
#include "brastow/booklogfile.h"
#include "brastow/booknumber.h"
#include "platform/mfc.h"
#include "platform/mfccommon.h"

class book;
class bookpage;
namespace brastow {
class PageScroll;
}

// What a modeless message box shows, and its answer. Each book keeps the
// record of its own box.
struct _bookMessageBox {
    book* pBook = nullptr;
    CString text;
    CString title;
    int type = 0;  // on opening the kind of box; after a button 1 OK, 2 Cancel, 6 Yes, 7 No
};

class book : public CTabCtrl, public bookNumber, public bookCalendar, public bookLogFile {
public:
    static constexpr UINT kPages = 25;
    // The tab window's style: child, visible, clipping its children, a tab
    // stop, one row of tabs.
    static constexpr DWORD kStyle = 0x52010800;
    // Template of the modeless message box in the framework's resources.
    static constexpr int kMessageBoxTemplate = 1003;

    // Makes no window; a derived book calls bookInit later.
    explicit book(CWnd* owner);
    // Makes the tab window; *result gets bookInit's answer.
    book(CWnd* owner, UINT id, LONG* result);
    ~book() override;

    // Closes the message box, unregisters every page and removes its tab,
    // deletes the book font and stops receiving the mouse.
    virtual void Destroy();
    // Leaves the page on view and shows the one at `index`; E_FAIL (and no
    // page on view) when none is registered there.
    virtual LONG bookToPage(UINT index);
    // Creates the tab window over the owner's client area; E_FAIL when it
    // cannot be made. Reads "DecimalPlaces" and the read-only flag.
    virtual LONG bookInit(UINT id);
    virtual void bookMouseTrackingSet(HWND window) { m_hMouseTracking = window; }
    virtual void bookSelchange(NMHDR* header, LRESULT* result);
    virtual void bookSelchanging(NMHDR* header, LRESULT* result);
    virtual void bookSize(UINT type, int cx, int cy);
    virtual void bookMove(int x, int y);
    virtual BOOL bookCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);
    virtual BOOL bookPreTranslateMessage(MSG* msg);
    virtual LONG bookEditCopy();
    virtual LONG bookEditCut();
    virtual LONG bookEditPaste();
    virtual LONG bookPrint();
    virtual LONG bookPrintPreview();
    virtual LONG bookSetFont(HWND window, LOGFONT* logFont);
    virtual LONG bookSetFont(HWND window);
    // The font dialog for the page on view: S_OK when confirmed, 2 when cancelled.
    virtual LONG bookSetFont();
    virtual void bookMessageBoxCatch(_bookMessageBox* record);
    // Shows the log; the plain book has nowhere to show it.
    virtual void bookViewLog() {}
    // Free bytes for this user on "InstallDrive" (default "C:"); 0 when unknown.
    virtual ULONGLONG bookGetDiskSpaceFree();
    virtual void MouseRButtonDown(UINT hitTest, CPoint point);

    // The page table
    // S_OK; E_UNEXPECTED when the slot holds a page. Index 25 or more registers nothing.
    LONG bookRegisterPage(bookpage* page, UINT index);
    // S_OK; E_UNEXPECTED when the slot does not hold this page.
    LONG bookUnRegisterPage(bookpage* page, UINT index);
    bookpage* bookGetPage(LONG index) const;
    void bookSetPageCurrent(LONG index) { m_nPageCurrent = index; }
    LONG bookGetPageCurrentIdx() const { return m_nPageCurrent; }
    CWnd* bookGetOwner() const { return m_pOwner; }
    LONG bookSetTabSize(LONG cx, LONG cy);
    void bookSetReadOnly(BOOL readOnly) { m_bReadOnly = readOnly; }
    // Reads "mfcLabelRO" (default "0", written back) into the flag that pages
    // get when they register.
    BOOL bookGetReadOnly();
    // The decimal places of the setting "DecimalPlaces", as last read.
    int bookGetDecimalPlaces() const { return m_nDecimalPlaces; }

    // Shows or hides the page on view and the tab window. The book shown last
    // receives right clicks; hover is tracked while it is shown.
    void bookShow(BOOL show);
    LONG bookFileOpen();
    LONG bookFileSave();

    // Fonts: the book font (S_OK always; a null face leaves the book without
    // one), and a font for a control made from the control's own.
    LONG bookCreateFont(CWnd* window, int points, const char* face, int unused, LOGFONT* logFont);
    static HFONT bookAllocFont(HWND window, int size, const char* face, int unused, LOGFONT* logFont);
    CFont* bookGetFont() const { return m_pFont; }
    int bookGetFontSize() const { return m_nFontSize; }

    // The mouse
    void bookMouseGetPos(POINT* point) const;
    HWND bookMouseTrackingGet() const { return m_hMouseTracking; }
    LONG bookMouseHoverMsg(MSG*) { return 0; }
    LONG bookMouseLeaveMsg(MSG*) { return 0; }
    // The mouse hook's procedure: records the position for the active book
    // and gives it right clicks.
    static LRESULT bookMouseProc(int code, WPARAM wParam, LPARAM lParam);
    // The book that receives right clicks: the one shown last that is still shown.
    static book* bookGetActive();

    // The modeless message box. Returns its window, or null (and E_FAIL
    // through result) when it cannot be made.
    HWND bookMessageBox(HWND unused, CString text, CString title, int type, LONG* result);
    void bookMessageBoxSet(CString text, CString title);
    void bookMessageBoxDestroy();
    HWND bookMessageBoxWindow() const { return m_hMessageBox; }
    // The default printer's device context (the caller deletes it), or null.
    HDC GetPrinterDC();

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // The scroll bars of the page on view: shown only while it and what lies
    // over it reach past the book's client area (null otherwise).
    HWND bookScrollBar(bool vertical) const;
    // The scroll bars' messages go to the page's scrolling.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnSelchange(NMHDR* header, LRESULT* result) { bookSelchange(header, result); }
    void OnSelchanging(NMHDR* header, LRESULT* result) { bookSelchanging(header, result); }
    int bookLogAsk(const CString& text, const CString& caption) override;
    // The page on view, or null.
    bookpage* current() const { return bookGetPage(m_nPageCurrent); }

    DECLARE_MESSAGE_MAP()

private:
    void readDecimalPlaces();
    void setHovering(bool on);
    void stopMouse();
    static INT_PTR messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pOwner = nullptr;
    UINT m_nID = 0;
    std::array<bookpage*, kPages> m_pages{};
    LONG m_nPageCurrent = 0;
    POINT m_ptMouse{-1, -1};
    HWND m_hMouseTracking = nullptr;
    CFont* m_pFont = nullptr;
    int m_nFontSize = -1;
    int m_nDecimalPlaces = 2;
    HWND m_hMessageBox = nullptr;
    _bookMessageBox m_messageBox;
    BOOL m_bReadOnly = FALSE;
    bool m_bSizing = false;
    std::unique_ptr<brastow::PageScroll> m_scroll;
};
