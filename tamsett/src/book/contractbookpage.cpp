// The steps every page of the contract book takes to come up.
#include "contractbookpage.h"

#include <algorithm>

#include "brastow/book.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

// Brings a page up in a fixed order, then offers the helpers a built page uses: its place in the
// book, figures in the book's decimals, log lines and the teardown of its window. The database
// pointer goes out first because CreateDialogParam runs WM_INITDIALOG before it returns, and a
// page's first fill there already needs it. The window's size is taken as soon as the window
// stands, as the floor pagePlace works with.
LONG contractbookpage::contractPageCreate(const char* caption, UINT index, UINT templateId, DLGPROC proc, HWND* window,
                                          kestraneCDatabase** database) {
    if (database) {
        auto* contracts = ownerAs<tamsettbook>();
        *database = contracts ? contracts->m_pDatabase : nullptr;
    }
    const LONG result = bookpageInit(caption, index);
    if (result != S_OK) return result;
    book* owner = bookpageGetOwner();
    const HWND made = CreateDialogParam(tamsett::moduleHandle(), MAKEINTRESOURCE(templateId),
                                        owner ? owner->GetSafeHwnd() : nullptr, proc, reinterpret_cast<LPARAM>(this));
    if (window) *window = made;
    RECT shape{};
    if (made && GetWindowRect(made, &shape)) m_templateSize = SIZE{shape.right - shape.left, shape.bottom - shape.top};
    return made ? S_OK : E_FAIL;
}

tamsettbook* contractbookpage::contractBook() const { return ownerAs<tamsettbook>(); }

bool contractbookpage::pagePlace(int cx, int cy, RECT* place) const {
    RECT frame{0, 0, cx, cy};
    if (cx < 0 || cy < 0) {
        CWnd* bookWindow = bookpageGetOwner();
        if (!bookWindow || !bookWindow->GetSafeHwnd()) return false;
        GetClientRect(bookWindow->GetSafeHwnd(), &frame);
    }
    // With a client area of 800 x 600 and a template of 700 x 580 the page gets 790 x 580: the
    // width follows the book, the height (550) stops at the template's.
    const LONG width = std::max<LONG>(frame.right - frame.left - 10, m_templateSize.cx);
    const LONG height = std::max<LONG>(frame.bottom - frame.top - 50, m_templateSize.cy);
    *place = RECT{frame.left + 2, frame.top + 27, frame.left + 2 + width, frame.top + 27 + height};
    return true;
}

int contractbookpage::places() const {
    tamsettbook* b = contractBook();
    return b ? b->bookGetDecimalPlaces() : 2;
}

CString contractbookpage::figure(double value) const {
    CString text;
    double v = value;
    book::FormatDecimalPlace(&text, 10, 0, places(), 10, &v);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

void contractbookpage::log(const CString& text) {
    if (tamsettbook* b = contractBook()) b->bookLog(text.GetString(), text.GetLength());
}

void contractbookpage::logErr(const CString& text) {
    if (tamsettbook* b = contractBook()) b->bookLogErr(text.GetString(), text.GetLength());
}

void contractbookpage::contractPageDestroyWindow(HWND* window) {
    if (*window && IsWindow(*window)) {
        // Cleared before DestroyWindow, because messages still reach the dialog procedure while
        // the window goes down; one that looks its page up in DWLP_USER then finds 0 instead of a
        // page being deleted.
        SetWindowLongPtr(*window, DWLP_USER, 0);
        DestroyWindow(*window);
    }
    *window = nullptr;
}
