// The FTP page: its dialog with the "Ftp" button and its report view.
#include "brastow/bookpagehttp.h"

#include "brastow/book.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookrichedit.h"
#include "brastow/booksql.h"
#include "brastow/brastowapp.h"
#include "brastow/cursor.h"
#include "brastow/dlgftp.h"
#include "platform/richedit.h"

namespace {

constexpr DWORD kViewStyle = 0x40B10004;  // child, border, both scroll bars, tab stop, multi-line
constexpr LONG kViewLimit = 1048576;
constexpr DWORD kViewEvents = 0x200704;

using brastow::setCursor;

// The page lives in its dialog's window, so two pages never share one.
INT_PTR CALLBACK dlgBookPageHttp(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG: {
            auto* page = reinterpret_cast<BookPageHttp*>(lParam);
            SetWindowLongPtr(dialog, DWLP_USER, lParam);
            // The dialog is not yet the page's: this only shows the wait cursor.
            if (page) page->bookpageChange();
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == BookPageHttp::kFtpButton) {
                auto* page = reinterpret_cast<BookPageHttp*>(GetWindowLongPtr(dialog, DWLP_USER));
                CDlgFtp ftp(&BrastowApp, CWnd::FromHandle(dialog), page && page->bookpageGetReadOnly());
                ftp.DoModal();
            }
            return TRUE;
        default:
            return FALSE;
    }
}

CRect ownerClient(book* owner) {
    CRect client;
    if (owner && owner->bookGetOwner()) owner->bookGetOwner()->GetClientRect(&client);
    return client;
}

}  // namespace

BookPageHttp::BookPageHttp() = default;

BookPageHttp::BookPageHttp(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    LONG hr = result ? *result : S_OK;
    // The dialog is made as the page is added (bookpageCreate): a dialog that
    // cannot be made fails the page and leaves no tab behind.
    if (hr == S_OK) hr = bookpageInit(caption, index);
    if (result) *result = hr;
}

BookPageHttp::~BookPageHttp() { bookpageDestroy(); }

LONG BookPageHttp::bookpageCreate() {
    if (!m_hDlg) {
        m_hDlg = CreateDialogParam(brastow::moduleHandle(), MAKEINTRESOURCE(kTemplate),
                                   m_pBook ? m_pBook->GetSafeHwnd() : nullptr, dlgBookPageHttp,
                                   reinterpret_cast<LPARAM>(this));
        // The view waits until the page first comes into view.
        return m_hDlg ? S_OK : static_cast<LONG>(0x80004005);
    }
    if (m_pView) return S_OK;
    const CRect client = ownerClient(m_pBook);
    const CRect rect(2, 25, client.right - 10, client.bottom - 60);
    m_pView = new bookRichEdit(m_pBook ? m_pBook->bookGetOwner() : nullptr, nullptr);
    if (!m_pView->Create(nullptr, "", kViewStyle, rect, m_pBook, kView)) return static_cast<LONG>(0x80004005);
    ::SetParent(m_pView->m_hWnd, m_hDlg);
    CRichEditCtrl& control = m_pView->GetRichEditCtrl();
    control.LimitText(kViewLimit);
    control.SetOptions(ECOOP_SET,
                       ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_WANTRETURN | ECO_SAVESEL);
    // In the SQL console the view takes the engine's rich output, unless the
    // "Result" page's view holds it: query output stays on "Result".
    if (auto* console = dynamic_cast<BookSQL*>(m_pBook))
        if (console->pMfcSQL && !console->pMfcSQL->pOutputRichEdit) console->pMfcSQL->MfcSQLSetOutput(m_pView);
    m_pView->bookEditSetFont();
    m_pView->bookEditSetMargins(0.5, 0.5, 0.5, 0.5);
    control.SetEventMask(kViewEvents);
    return S_OK;
}

LONG BookPageHttp::bookpageDestroy() {
    if (!m_hDlg) return 0;
    if (m_pView) {
        if (auto* console = dynamic_cast<BookSQL*>(m_pBook))
            if (console->pMfcSQL && console->pMfcSQL->pOutputRichEdit == m_pView)
                console->pMfcSQL->MfcSQLSetOutput(static_cast<MfcSQLRichOutput*>(nullptr));
        if (m_pView->GetSafeHwnd()) m_pView->DestroyWindow();
        delete m_pView;
        m_pView = nullptr;
    }
    Put();
    DestroyWindow(m_hDlg);
    m_hDlg = nullptr;
    return 0;
}

void BookPageHttp::Put() {
    delete m_pHeld;
    m_pHeld = nullptr;
}

LONG BookPageHttp::bookpageChanging() {
    if (!m_hDlg) return 0;
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->ShowWindow(SW_HIDE);
    ShowWindow(m_hDlg, SW_HIDE);
    return 0;
}

LONG BookPageHttp::bookpageChange() {
    setCursor(IDC_WAIT);
    if (m_hDlg) {
        // A view that could not be made is tried again only when none exists.
        if (!m_pView) bookpageCreate();
        bookpageSize(0, 0, 0);
    }
    setCursor(IDC_ARROW);
    return S_OK;
}

LONG BookPageHttp::bookpageSize(UINT, int, int) {
    const CRect client = ownerClient(m_pBook);
    const int w = client.right - 10;
    const int h = client.bottom - 60;
    if (m_hDlg) {
        SetWindowPos(m_hDlg, HWND_TOP, 2, 25, w, h, SWP_SHOWWINDOW);
        if (m_pView && m_pView->GetSafeHwnd())
            ::SetWindowPos(m_pView->m_hWnd, HWND_TOP, 4, 25 + h / 2, w - 18, h / 2 - 40, SWP_SHOWWINDOW);
    }
    return S_OK;
}

BOOL BookPageHttp::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }
