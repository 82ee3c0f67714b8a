/*
 * Runs the page where SQL is typed: an entry field with Execute, All Output and Reset buttons, all
 * children of the window that owns the book. Execute arrives in bookpageCmdMsg and goes to
 * PageQueryOk, which readies the result page, has the console's engine run the text and lets
 * PageQueryOKSetDone choose the page to show. The console and its engine are looked up through the
 * book at each use, and both come back null when the book is not a BookSQL.
 */
#include "brastow/bookpagesql.h"

#include <cstring>
#include <optional>

#include "brastow/book.h"
#include "brastow/booklistsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "runwatch.h"

namespace {
// A run that reached the database has its output, errors included, on the
// "Result" page (a cancelled one with its rows so far); anything else (no
// engine, nothing to run) ran nothing.
bool ranStatements(LONG hr) { return hr == S_OK || hr == E_FAIL || hr == E_ABORT; }

// Sizing places the controls; only a change to the page shows them.
void place(CWnd& control, int x, int y) {
    if (control.GetSafeHwnd()) control.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void show(CWnd& control, int how) {
    if (control.GetSafeHwnd()) control.ShowWindow(how);
}
}  // namespace

BookPageSQL::BookPageSQL() = default;

BookPageSQL::BookPageSQL(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    LONG hr = bookpageInit(caption, index);
    if (result) *result = hr;
}

BookPageSQL::~BookPageSQL() { bookpageDestroy(); }

BookSQL* BookPageSQL::console() const { return dynamic_cast<BookSQL*>(m_pBook); }

bookMfcSQLBookSQL* BookPageSQL::engine() const {
    BookSQL* c = console();
    return c ? c->pMfcSQL : nullptr;
}

CRect BookPageSQL::entryRect() const {
    CRect client;
    if (m_pBook && m_pBook->bookGetOwner()) m_pBook->bookGetOwner()->GetClientRect(&client);
    return CRect(10, 52, client.right - 10, client.bottom - 105);
}

LONG BookPageSQL::bookpageCreate() {
    CWnd* owner = m_pBook ? m_pBook->bookGetOwner() : nullptr;
    // The styles here and below leave out WS_VISIBLE, so the controls stay hidden until
    // bookpageChange shows them.
    m_edit.Create(nullptr, "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE, entryRect(),
                  owner, kEntry);
    if (m_edit.GetSafeHwnd()) {
        m_edit.GetEditCtrl().LimitText(kEntryLimit);
        m_edit.bookEditSetFont();
        m_edit.SetFocus();
    }
    // The book hands the read-only flag over at registration, after this.
    m_execute.Create("Execute", WS_CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(0, 0, 100, 25), owner, kExecute);
    m_allOutput.Create("All Output", WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(0, 0, 100, 20), owner, kAllOutput);
    // Checked from the start, so the first run goes to the rich-text view unless the user clears
    // it.
    if (m_allOutput.GetSafeHwnd()) m_allOutput.SetCheck(BST_CHECKED);
    m_reset.Create("Reset", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 0, 100, 25), owner, kReset);
    return S_OK;
}

LONG BookPageSQL::bookpageDestroy() {
    if (m_edit.GetSafeHwnd()) m_edit.DestroyWindow();
    return S_OK;
}

LONG BookPageSQL::bookpageSize(UINT, int, int) {
    CRect client;
    if (m_pBook && m_pBook->bookGetOwner()) m_pBook->bookGetOwner()->GetClientRect(&client);
    // SetWindowPos takes a width and a height, not a corner. In a client area of 800 by 600 the
    // entry is 780 by 495 at (10, 52), so it ends at y 547, just above the buttons at 550.
    if (m_edit.GetSafeHwnd())
        m_edit.SetWindowPos(nullptr, 10, 52, client.right - 20, client.bottom - 105, SWP_NOZORDER | SWP_NOACTIVATE);
    place(m_execute, client.right - 224, client.bottom - 50);
    place(m_allOutput, 10, client.bottom - 50);
    place(m_reset, client.right - 119, client.bottom - 50);
    return S_OK;
}

LONG BookPageSQL::bookpageChange() {
    // Sized while still hidden, so the controls appear in their final places.
    bookpageSize(0, 0, 0);
    show(m_edit, SW_SHOW);
    show(m_execute, SW_SHOW);
    show(m_allOutput, SW_SHOW);
    show(m_reset, SW_SHOW);
    if (m_edit.GetSafeHwnd()) m_edit.SetFocus();
    return bookpage::bookpageChange();
}

LONG BookPageSQL::bookpageChanging() {
    show(m_edit, SW_HIDE);
    show(m_execute, SW_HIDE);
    show(m_allOutput, SW_HIDE);
    show(m_reset, SW_HIDE);
    return bookpage::bookpageChanging();
}

void BookPageSQL::bookpageButtonProcessReadOnly() {
    show(m_execute, SW_HIDE);
    show(m_reset, SW_HIDE);
    show(m_allOutput, SW_HIDE);
}

BOOL BookPageSQL::bookpageCmdMsg(UINT id, int code, void*, AFX_CMDHANDLERINFO*) {
    // The rows of a run are counted apart from its result.
    LONG rows = 0;
    switch (id) {
        case kPage:
            return PageQueryPage(code, &rows) == S_OK;
        case kExecute:
            return ranStatements(PageQueryOk(code, &rows));
        case kReset:
            return PageQueryCancel(code) == S_OK;
        default:
            return FALSE;
    }
}

// ---- The run ---------------------------------------------------------------------------------------

LONG BookPageSQL::PageQueryOk(int, LONG* rows) {
    bookMfcSQLBookSQL* e = engine();
    if (!e) return E_UNEXPECTED;
    LONG counted = 0;
    // This comes before the run is announced and started: it may replace the view, and the engine
    // must already be writing to the new one.
    PageQueryOKSet();
    bool reads = false;
    if (BookPageSQLRslt* result = console() ? console()->pPageRslt : nullptr) {
        CString text;
        m_edit.GetEditCtrl().GetWindowText(text);
        result->bookpageRunBegins(text);
        reads = result->bookpageRunReads();
    }
    LONG hr = S_OK;
    {
        // A long run keeps the windows answering and can be cancelled; a
        // run watched from outside (a report's, over all its statements)
        // keeps that watch.
        MfcSQLRunWatch* outer = e->MfcSQLGetRunWatch();
        // Declared outside the branch below because the engine holds its address during the run.
        // The watch must be taken off the engine before this block ends and destroys it.
        std::optional<ConsoleRunWatch> own;
        if (!outer) {
            CWnd* owner = m_pBook ? m_pBook->bookGetOwner() : nullptr;
            own.emplace(owner ? owner->GetSafeHwnd() : m_edit.GetSafeHwnd());
            e->MfcSQLSetRunWatch(&*own);
        }
        // Typed SQL that only reads, into the rich-text view alone: its
        // selects hand over their rows as they are read, and the view holds
        // what it shows, so the run's memory does not grow with the result.
        if (reads) e->MfcSQLStreamReads(TRUE);
        hr = e->MfcSQLExecStr(&m_edit.GetEditCtrl(), rows ? rows : &counted);
        // Switched off again at once, so that a later run which does more than read does not
        // inherit it.
        if (reads) e->MfcSQLStreamReads(FALSE);
        // Puts back what was there before: the outside watch, or null when this run used its own.
        e->MfcSQLSetRunWatch(outer);
    }
    if (BookPageSQLRslt* result = console() ? console()->pPageRslt : nullptr) result->bookpageRunEnds();
    return PageQueryOKSetDone(hr);
}

LONG BookPageSQL::PageQueryOKSet() {
    BookSQL* c = console();
    BookPageSQLRslt* result = c ? c->pPageRslt : nullptr;
    if (!result) return S_OK;
    const bookMfcSQLBookSQL* e = engine();
    // Without an engine there is no flag to ask, and a new view is made.
    const bool recreate = !e || e->bResultRecreate;
    // A print making a run again writes into its own view.
    if (result->bookpageReprinting()) {
        result->bookpageReprintRunBegins(recreate);
        return S_OK;
    }
    const bool allOutput = !m_allOutput.GetSafeHwnd() || m_allOutput.GetCheck() == BST_CHECKED;
    // The view at hand must be of the kind the check box asks for, so changing "All Output"
    // between runs forces a new view even when recreate is false.
    const bool have = allOutput ? result->pRichEdit != nullptr : result->pList != nullptr;
    result->bookpageRunForget();
    if (recreate || !have) {
        // The old view has to go first, because bookpageCreate overwrites the view pointers. While
        // a run is held, this call sets the old view aside instead of deleting it.
        result->bookpageDestroy();
        // 2 asks for the rich-text view and 0 for the list, the same pair that have was tested
        // against.
        result->bookpageCreate(allOutput ? 2 : 0);
    }
    return S_OK;
}

LONG BookPageSQL::PageQueryOKSetDone(LONG hr) {
    BookSQL* c = console();
    const bookMfcSQLBookSQL* e = engine();
    // A reprint, or an engine told not to show results, leaves the current page alone. In each
    // case hr goes back unchanged, so the caller still learns how the run ended.
    if (!c || (e && !e->bResultShow) || (c->pPageRslt && c->pPageRslt->bookpageReprinting())) return hr;
    // When nothing ran, the user is taken to the query page, since the result page has nothing new
    // to show.
    const int page = ranStatements(hr) ? c->nPageRslt : c->nPageQuery;
    if (c->bookGetPageCurrentIdx() != page) c->bookToPage(static_cast<UINT>(page));
    if (BookPageSQLRslt* result = c->pPageRslt) {
        // The casts give the three view classes a common type, which the conditional operator
        // needs.
        CWnd* view = result->pRichEdit ? static_cast<CWnd*>(result->pRichEdit)
                     : result->pEdit   ? static_cast<CWnd*>(result->pEdit)
                                       : static_cast<CWnd*>(result->pList);
        if (view && view->GetSafeHwnd()) view->EnableWindow(TRUE);
    }
    return hr;
}

LONG BookPageSQL::PageQueryCancel(int) {
    if (m_edit.GetSafeHwnd()) m_edit.SetWindowText("");
    if (bookMfcSQLBookSQL* e = engine()) e->MfcSQLOutputReset();
    return S_OK;
}

// ---- Edit, print, fonts, files ------------------------------------------------------------------------

LONG BookPageSQL::bookpageEditCopy() {
    if (m_edit.GetSafeHwnd()) m_edit.GetEditCtrl().Copy();
    return S_OK;
}

LONG BookPageSQL::bookpageEditCut() {
    if (m_edit.GetSafeHwnd()) m_edit.GetEditCtrl().Cut();
    return S_OK;
}

LONG BookPageSQL::bookpageEditPaste() {
    if (m_edit.GetSafeHwnd()) m_edit.GetEditCtrl().Paste();
    return S_OK;
}

// The SQL text is what the page prints: none, and it says so.
bool BookPageSQL::nothingToPrint() const {
    return !m_edit.GetSafeHwnd() || GetWindowTextLength(m_edit.GetSafeHwnd()) == 0;
}

LONG BookPageSQL::bookpagePrint() { return nothingToPrint() ? bookpageNothingToPrint() : m_edit.bookpagePrint(); }

LONG BookPageSQL::bookpagePrintPreview() {
    return nothingToPrint() ? bookpageNothingToPrint() : m_edit.bookpagePrintPreview();
}

LONG BookPageSQL::bookpageSetFont(CFontDialog* dialog) {
    return m_edit.GetSafeHwnd() ? m_edit.bookEditSetFont(dialog) : E_FAIL;
}

LONG BookPageSQL::bookpageSetFont(int points, const char* face) {
    m_edit.bookEditCreateFont(points, const_cast<char*>(face));
    return m_edit.bookEditSetFont();
}

HWND BookPageSQL::bookpageGetFontWindow(CFont** font) {
    // Without a window the caller's pointer is set to null, so it does not keep an old font.
    if (font) *font = m_edit.GetSafeHwnd() ? m_edit.GetFont() : nullptr;
    return m_edit.GetSafeHwnd();
}

LONG BookPageSQL::bookpageFileOpen() {
    // Tested before CurrentDir(1), so that an early return cannot skip the CurrentDir(0) that
    // pairs with it.
    if (!m_edit.GetSafeHwnd()) return E_FAIL;
    BrastowApp.CurrentDir(1);
    char path[MAX_PATH] = {};
    BrastowApp.FileGet(path, &m_edit.GetEditCtrl());
    BrastowApp.CurrentDir(0);
    return E_FAIL;
}

LONG BookPageSQL::bookpageFileSave() {
    if (!m_edit.GetSafeHwnd()) return E_FAIL;
    BrastowApp.CurrentDir(1);
    char path[MAX_PATH] = {};
    BrastowApp.FilePut(path, &m_edit.GetEditCtrl());
    BrastowApp.CurrentDir(0);
    return E_FAIL;
}
