// contractbookpage: what every page of the contract book does to come up.
// A page of the book derives from it instead of bookpage and calls
// contractPageCreate from its constructor.
#pragma once
#include "brastow/bookpage.h"
#include "platform/cstring.h"
#include "platform/winapi.h"

class kestraneCDatabase;
class tamsettbook;

class contractbookpage : public bookpage {
public:
    using bookpage::bookpage;

protected:
    // The contract book's database object (into *database when given; null
    // when the owner is no contract book), the tab (bookpageInit), then the
    // page's modeless window from the library's template `templateId`, owned
    // by the book's window, run by `proc` with this page as its parameter.
    // WM_INITDIALOG runs inside, before *window is written. The tab's failure,
    // E_FAIL when no window was made, else 0.
    LONG contractPageCreate(const char* caption, UINT index, UINT templateId, DLGPROC proc, HWND* window,
                            kestraneCDatabase** database = nullptr);
    // Takes the page's window down, so that its procedure no longer finds the
    // page, and clears *window.
    static void contractPageDestroyWindow(HWND* window);

    // Where a page that fits itself to the book puts its window for a size
    // message (the given size, or with cx or cy below 0 the book window's
    // client area): at (2, 27), 10 narrower and 50 lower than that size but
    // never smaller than its template, so that a small window scrolls the
    // page (the book's bars) rather than laying its controls over each
    // other. False without a size or a window.
    bool pagePlace(int cx, int cy, RECT* place) const;
    // The owner as the contract book, or null.
    tamsettbook* contractBook() const;
    // The book's decimal places (2 without the book), and a figure shown
    // with them, without blanks.
    int places() const;
    CString figure(double value) const;
    // A line into the book's log, or its error log.
    void log(const CString& text);
    void logErr(const CString& text);

private:
    SIZE m_templateSize{};  // the page window's size as its template makes it
};
