// ondrickbook: the tree book, a tab window with one page, "Vantorel Map".
// The main program makes it with the data book's database object, which the
// book only requires to be there; it also offers the share and acre-foot
// conversions (the data book's, as the contract book does).
#pragma once
#include "brastow/book.h"
#include "quillard/shareconversions.h"

class bookpageMAP;
class kestraneCDatabase;

class ondrickbook : public book, public quillard::ShareConversions {
public:
    // The working book: the tab window, then the page, on view. *result:
    // E_FAIL and no page without a database object or when the tab window
    // fails; else the page's code (the page is kept for the destructor).
    ondrickbook(CWnd* parent, UINT id, kestraneCDatabase* database, LONG* result);
    // No window and no page; *result is not touched.
    explicit ondrickbook(CWnd* parent);
    ondrickbook(CWnd* parent, LONG* result);
    // Forgets the database object and deletes the page.
    ~ondrickbook() override;

    void bookShow(BOOL show) { book::bookShow(show); }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    kestraneCDatabase* m_pDatabase = nullptr;  // borrowed
    bookpageMAP* m_pPage = nullptr;            // owned
};
