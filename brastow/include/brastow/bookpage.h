// bookpage: the page interface. Every page of every library derives from it
// and is driven by its book: the book calls it when a tab is selected, when
// the book is sized or moved, and when a command, message, notification,
// right click, edit, print, font or file command arrives for the page on
// view. Derived pages override what they need; the defaults are below.
//
// A derived page's constructor takes (owner, caption, index, result), calls
// this constructor with them, sets *result to bookpageInit(caption, index)
// and, when that is S_OK, creates its window; the creator deletes a page
// whose result is not S_OK. Its destructor calls its own bookpageDestroy
// before this one runs.
#pragma once
#include "platform/geometry.h"
#include "platform/handles.h"
#include "platform/types.h"
#include "platform/winapi.h"

class book;
class CFont;
class CFontDialog;
struct AFX_CMDHANDLERINFO;
struct MSG;
struct _bookMessageBox;

class bookpage {
public:
    static constexpr UINT kNoIndex = 0xFFFFFFFFu;

    bookpage();
    // The caption and index go to bookpageInit, which the derived page calls.
    bookpage(book* owner, const char* caption, UINT index, LONG* result);
    // Runs bookpageDeInit (by then the page is a plain bookpage, so the
    // default bookpageDestroy is the one reached).
    virtual ~bookpage();
    bookpage(const bookpage&) = delete;
    bookpage& operator=(const bookpage&) = delete;

    // Hands the owner book's window to the book's mouse tracking.
    virtual void bookpageMouseTrack();
    virtual void bookpageMouseTrackSet(HWND window);
    // Inserts the tab, calls bookpageCreate and registers the page in the
    // book's table; a page that cannot be created or registered leaves no
    // tab behind. The result of the create, else of the registration.
    virtual LONG bookpageInit(const char* caption, UINT index);
    // Ends the mouse tracking, unregisters the page and calls bookpageDestroy.
    virtual LONG bookpageDeInit();
    virtual LONG bookpageCreate() { return S_OK; }
    virtual LONG bookpageDestroy() { return S_OK; }
    // Left: the book's mouse tracking ends. Shown: bookpageMouseTrack.
    virtual LONG bookpageChanging();
    virtual LONG bookpageChange();
    // Calls bookpageButtonProcessReadOnly for a read-only page.
    virtual void bookpageButtonProcess();
    virtual void bookpageButtonProcessReadOnly() {}
    virtual void bookpageSetReadOnly(BOOL readOnly) { m_bReadOnly = readOnly; }
    virtual BOOL bookpageGetReadOnly() { return m_bReadOnly; }
    virtual LONG bookpageSize(UINT type, int cx, int cy) { return S_OK; }
    virtual LONG bookpageMove(int x, int y) { return S_OK; }
    virtual BOOL bookpageCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) { return FALSE; }
    virtual BOOL bookpagePreTranslateMessage(MSG* msg) { return FALSE; }
    virtual LONG bookpageEditCopy() { return S_OK; }
    virtual LONG bookpageEditCut() { return S_OK; }
    virtual LONG bookpageEditPaste() { return S_OK; }
    // File > Print and Print Preview. A page that prints nothing says so
    // (bookpageNothingToPrint) and gives S_FALSE.
    virtual LONG bookpagePrint() { return bookpageNothingToPrint(); }
    virtual LONG bookpagePrintPreview() { return bookpageNothingToPrint(); }
    static constexpr char kNothingToPrint[] = "There is nothing to print on this page.";
    // The "Print" box of a print with nothing to print, saying `text`, over
    // `owner` (none: the book); the focus goes back to the control that had
    // it, so the next Enter does what it did before. S_FALSE.
    LONG bookpageNothingToPrint(const char* text = kNothingToPrint, HWND owner = nullptr);
    // The window whose font the font dialog starts from; none by default.
    virtual HWND bookpageGetFontWindow(CFont** font, LOGFONT* logFont) { return nullptr; }
    // Prepares the book's font dialog for this page: its owner window, the
    // printer's fonts when there is a printer, the window's font as the start.
    // Returns the printer's device context (the caller deletes it), or null.
    virtual HDC bookpageGetFontCfd(CFontDialog* dialog, CFont** font, LOGFONT* logFont);
    // The dialog's choice is not taken by default (E_FAIL); the book then
    // offers the size and face.
    virtual LONG bookpageSetFont(CFontDialog* dialog) { return E_FAIL; }
    virtual LONG bookpageSetFont(int points, const char* face) { return S_OK; }
    virtual LONG bookpageSetFont(HWND window) { return S_OK; }
    virtual LONG bookpageSetFont(HWND window, LOGFONT* logFont) { return S_OK; }
    virtual LONG bookpageFileOpen() { return E_FAIL; }
    virtual LONG bookpageFileSave() { return E_FAIL; }
    // Shown: bookpageChange, then bookpageButtonProcess. Hidden: bookpageChanging.
    virtual void bookpageShow(BOOL show);
    // WM_NOTIFY for the page on view; TRUE when handled.
    virtual BOOL bookpageDoNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) { return FALSE; }
    // The answer of the book's modeless message box.
    virtual void bookpageMessageBoxCatch(_bookMessageBox* record) {}
    // A right click while the book is the one shown last; screen coordinates.
    virtual void MouseRButtonDown(UINT hitTest, CPoint point) {}

    book* bookpageGetOwner() const { return m_pBook; }
    // The owner as the kind of book the page belongs to (the data book for its
    // pages), or null when it is another kind or there is none. Where it is
    // used, that kind's header is included.
    template <class T>
    T* ownerAs() const {
        return dynamic_cast<T*>(m_pBook);
    }
    // The tab position and table slot; kNoIndex outside bookpageInit..bookpageDeInit.
    UINT bookpageGetIndex() const { return m_nPageIndex; }

protected:
    UINT m_nPageIndex = kNoIndex;
    book* m_pBook = nullptr;
    BOOL m_bReadOnly = FALSE;
};
