/*
 * Creates the tree window under the book's owner, reached through page and book, and passes the
 * notifications on to the page. The constructor runs the whole set-up; m_bCreated records that
 * TreeDeInit has a window to destroy.
 */
#include "ondrick/ondricktree.h"

#include "brastow/book.h"
#include "ondrick/bookpagemap.h"

ondrickTree::ondrickTree(bookpageMAP* page, LONG* result) : bookTree(result), m_pPage(page) {
    if (!m_pPage) {
        if (result) *result = E_UNEXPECTED;
        return;
    }
    // The base set-up follows only when window and root are made; an E_UNEXPECTED from TreeInit
    // reaches the caller as E_FAIL.
    if (ondrickTree::TreeInit() == 0)
        bookTree::TreeInit();
    else if (result)
        *result = E_FAIL;
}

ondrickTree::~ondrickTree() {
    ondrickTree::TreeDeInit();
    m_pPage = nullptr;
}

LONG ondrickTree::Itemexpanded(NMHDR* header) { return m_pPage ? m_pPage->Itemexpanded(header) : E_UNEXPECTED; }
LONG ondrickTree::Itemexpanding(NMHDR* header) { return m_pPage ? m_pPage->Itemexpanding(header) : E_UNEXPECTED; }
LONG ondrickTree::Selchanged(NMHDR* header) { return m_pPage ? m_pPage->Selchanged(header) : E_UNEXPECTED; }
LONG ondrickTree::Selchanging(NMHDR* header) { return m_pPage ? m_pPage->Selchanging(header) : E_UNEXPECTED; }

LONG ondrickTree::TreeInit() {
    book* owner = m_pPage ? m_pPage->bookpageGetOwner() : nullptr;
    CWnd* host = owner ? owner->bookGetOwner() : nullptr;
    if (!host || !host->GetSafeHwnd()) return E_UNEXPECTED;
    CRect client;
    host->GetClientRect(&client);
    // These are edges: 800 x 600 gives a bottom of 495, a height of 443 until the page is first
    // sized.
    const CRect at(10, 52, client.right - 10, client.bottom - 105);
    if (!Create(nullptr, "", kStyle, at, host, kId)) return E_FAIL;
    const LONG hr = InsertItem("System Map", TVI_ROOT, TVI_LAST, &m_root);
    // Set even when the root fails, since the window exists by then and must be destroyed.
    m_bCreated = TRUE;
    return hr;
}

LONG ondrickTree::TreeDeInit() {
    if (m_bCreated) {
        DestroyWindow();
        m_bCreated = FALSE;
    }
    return 0;
}

void ondrickTree::PostNcDestroy() { bookTree::PostNcDestroy(); }
