// BookPageHttp: the FTP page. On its tab a dialog (template 1008) with one
// button, "Ftp", that runs the interactive FTP dialog (CDlgFtp) modally,
// and below it a report view made the first time the page comes into view.
// The page has no records, printing, files or fonts of its own: edit, print
// and font commands do nothing, file open and save fail.
#pragma once
#include "brastow/bookpage.h"
#include "platform/cstring.h"

class bookRichEdit;
class CWnd;

class BookPageHttp : public bookpage {
public:
    static constexpr UINT kTemplate = 1008;
    static constexpr int kFtpButton = 3117;
    static constexpr UINT kView = 2035;

    // Members only: no tab, no registration, no dialog.
    BookPageHttp();
    // Adds the page's tab to `owner`, makes its dialog, hidden, as a child of
    // the book, and registers the page. *result: S_OK, or 0x80004005 when the
    // dialog cannot be made: then no tab, dialog or registration is left.
    BookPageHttp(book* owner, const char* caption, UINT index, LONG* result);
    ~BookPageHttp() override;

    // The dialog when it is missing (as the page is added), else the report
    // view inside it when it is missing. S_OK, or 0x80004005 when the window
    // cannot be made.
    LONG bookpageCreate() override;
    // View, held window and dialog go. 0.
    LONG bookpageDestroy() override;
    // View and dialog hidden. 0.
    LONG bookpageChanging() override;
    // The view made when missing, then dialog and view placed and shown.
    LONG bookpageChange() override;
    // The dialog at (2, 25) in the owner's client width - 10 by height - 60;
    // the view in its lower half.
    LONG bookpageSize(UINT type, int cx, int cy) override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;

    // The FTP settings belong to the FTP dialog: these do nothing.
    void GetVitals() {}
    void PutVitals() {}
    // Deletes the held window when there is one.
    void Put();
    CString GetItemSelectedLocal() { return CString(); }
    CString GetItemSelectedHost() { return CString(); }

    HWND m_hDlg = nullptr;
    bookRichEdit* m_pView = nullptr;
    CWnd* m_pHeld = nullptr;
    CString m_cItem[4];
};
