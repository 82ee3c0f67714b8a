// The tree book and its one page.
#include "ondrick/ondrickbook.h"

#include <new>

#include "ondrick/bookpagemap.h"

ondrickbook::ondrickbook(CWnd* parent, UINT id, kestraneCDatabase* database, LONG* result)
    : book(parent, id, result), m_pDatabase(database) {
    // The base constructor has written *result by now, so result must not be null; a failure of
    // its own becomes E_FAIL.
    if (!m_pDatabase || *result != 0) {
        *result = E_FAIL;
        return;
    }
    m_pPage = new (std::nothrow) bookpageMAP(this, "Vantorel Map", 0, result);
    if (m_pPage && *result == 0) bookToPage(0);
}

ondrickbook::ondrickbook(CWnd* parent) : book(parent) {}

ondrickbook::ondrickbook(CWnd* parent, LONG*) : book(parent) {}

ondrickbook::~ondrickbook() {
    m_pDatabase = nullptr;
    // Deleting the page also removes the tree, which is a child of the main window and would not
    // go with the tab window.
    delete m_pPage;
    m_pPage = nullptr;
}

BOOL ondrickbook::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return book::OnNotify(wParam, lParam, result);
}
