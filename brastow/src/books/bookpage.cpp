/*
 * Ties a page to its tab in the owning book, from creation through showing and hiding to removal.
 * bookpageInit adds the tab, creates the page and registers it; bookpageDeInit undoes the
 * registration and the creation. Showing a page points the book's mouse tracking at the book's own
 * window, and hiding it clears the tracking.
 */
#include "brastow/bookpage.h"

#include "brastow/book.h"
#include "platform/commondialogs.h"

bookpage::bookpage() = default;

bookpage::bookpage(book* owner, const char*, UINT, LONG* result) : m_pBook(owner) {
    if (result) *result = S_OK;
}

bookpage::~bookpage() { bookpageDeInit(); }

void bookpage::bookpageMouseTrack() { bookpageMouseTrackSet(m_pBook ? m_pBook->GetSafeHwnd() : nullptr); }

void bookpage::bookpageMouseTrackSet(HWND window) {
    if (m_pBook) m_pBook->bookMouseTrackingSet(window);
}

LONG bookpage::bookpageInit(const char* caption, UINT index) {
    if (!m_pBook) return E_UNEXPECTED;
    TCITEM tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<char*>(caption ? caption : "");
    LONG tabAt = m_pBook->InsertItem(static_cast<int>(index), &tab);
    // Set before the page is created and registered, because bookpageDeInit needs the index to
    // unregister after a failure.
    m_nPageIndex = index;
    LONG hr = bookpageCreate();
    if (hr == S_OK) {
        // A page whose slot is taken fails like one that cannot be made: its
        // creator deletes it, so it must not stay behind in the book.
        hr = m_pBook->bookRegisterPage(this, index);
        if (hr == S_OK) return S_OK;
    }
    bookpageDeInit();
    // bookpageDeInit leaves the tab alone, so it is removed here, but only if the insertion had
    // succeeded.
    if (tabAt >= 0) m_pBook->DeleteItem(tabAt);
    return hr;
}

LONG bookpage::bookpageDeInit() {
    if (!m_pBook) return E_UNEXPECTED;
    m_pBook->bookMouseTrackingSet(nullptr);
    // Must come before m_nPageIndex is reset, since the book is told the slot by that index.
    m_pBook->bookUnRegisterPage(this, m_nPageIndex);
    bookpageDestroy();
    m_nPageIndex = kNoIndex;
    return S_OK;
}

LONG bookpage::bookpageChanging() {
    if (m_pBook) m_pBook->bookMouseTrackingSet(nullptr);
    return S_OK;
}

LONG bookpage::bookpageChange() {
    bookpageMouseTrack();
    return S_OK;
}

void bookpage::bookpageButtonProcess() {
    if (bookpageGetReadOnly()) bookpageButtonProcessReadOnly();
}

LONG bookpage::bookpageNothingToPrint(const char* text, HWND owner) {
    if (!owner && m_pBook) owner = m_pBook->GetSafeHwnd();
    // The message box takes the focus, so the window that had it gets it back, provided it still
    // exists.
    const HWND focus = GetFocus();
    MessageBox(owner, text, "Print", MB_OK | MB_ICONINFORMATION);
    if (focus && IsWindow(focus)) SetFocus(focus);
    return S_FALSE;
}

void bookpage::bookpageShow(BOOL show) {
    if (show) {
        bookpageChange();
        bookpageButtonProcess();
    } else {
        bookpageChanging();
    }
}

HDC bookpage::bookpageGetFontCfd(CFontDialog* dialog, CFont** font, LOGFONT* logFont) {
    if (!dialog) return nullptr;
    CFont* windowFont = nullptr;
    HWND window = bookpageGetFontWindow(&windowFont, logFont);
    dialog->m_cf.hwndOwner = window;
    HDC printer = m_pBook ? m_pBook->GetPrinterDC() : nullptr;
    dialog->m_cf.hDC = printer;
    // Limits the choice to scalable fonts that both screen and printer can show, which makes sense
    // only with a printer context.
    if (printer) dialog->m_cf.Flags |= CF_BOTH | CF_WYSIWYG | CF_SCALABLEONLY;
    if (window && windowFont) {
        if (font) *font = windowFont;
        // The dialog starts from logFont only when the page has a window and a font to describe.
        dialog->m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
    return printer;
}
