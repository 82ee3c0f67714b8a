/*
 * Makes the tree when the page is registered, adds its second node, then shows, hides and sizes it
 * for the book. The page does this itself because the tree is a child of the main window, not of
 * the tab window. m_pTree is owned here, and the handlers accept a null one.
 */
#include "ondrick/bookpagemap.h"

#include <new>

#include "brastow/book.h"
#include "ondrick/ondricktree.h"
#include "platform/winapi.h"

namespace {
// The tree's place in the main program's window.
constexpr int kLeft = 10;
constexpr int kTop = 52;
constexpr int kRightMargin = 10;
constexpr int kBottomMargin = 105;
}  // namespace

bookpageMAP::bookpageMAP(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    LONG hr = bookpageInit(caption, index);
    if (hr == 0) hr = mapWaterSourceType();
    // A tree view does not expand an item without children, so the root is opened after the second
    // node is in.
    if (m_pTree && m_pTree->treeCreated()) m_pTree->GetTreeCtrl().Expand(m_pTree->treeRoot()->item, TVE_EXPAND);
    if (result) *result = hr;
}

bookpageMAP::bookpageMAP() = default;

bookpageMAP::~bookpageMAP() { bookpageMAP::bookpageDestroy(); }

LONG bookpageMAP::bookpageCreate() {
    if (m_pTree) return E_UNEXPECTED;
    LONG hr = 0;
    m_pTree = new (std::nothrow) ondrickTree(this, &hr);
    // A tree that reports a failure is kept for bookpageDestroy to delete.
    return m_pTree ? hr : E_FAIL;
}

LONG bookpageMAP::bookpageDestroy() {
    delete m_pTree;
    m_pTree = nullptr;
    return 0;
}

LONG bookpageMAP::bookpageChanging() {
    if (m_pTree && m_pTree->GetSafeHwnd()) m_pTree->ShowWindow(SW_HIDE);
    return 0;
}

LONG bookpageMAP::bookpageChange() {
    CWaitCursor wait;
    if (m_pTree && m_pTree->GetSafeHwnd()) m_pTree->ShowWindow(SW_SHOWNORMAL);
    return 0;
}

LONG bookpageMAP::bookpageSize(UINT, int, int) {
    if (!m_pTree || !m_pTree->GetSafeHwnd() || !m_pBook) return 0;
    CWnd* host = m_pBook->bookGetOwner();
    if (!host) return 0;
    CRect client;
    host->GetClientRect(&client);
    // Sizing reaches every book, also one out of view: the tree then stays hidden.
    const bool onView = m_pBook->IsWindowVisible() && m_pBook->bookGetPage(m_pBook->bookGetPageCurrentIdx()) == this;
    // SetWindowPos takes a width and height, not edges: a client area of 800 x 600 gives 780 x
    // 495, so the tree ends at 547.
    m_pTree->SetWindowPos(nullptr, kLeft, kTop, client.right - kLeft - kRightMargin, client.bottom - kBottomMargin,
                          SWP_NOZORDER | (onView ? SWP_SHOWWINDOW : 0));
    return 0;
}

LONG bookpageMAP::mapWaterSourceType() {
    if (!m_pTree) return 0;
    _bookTreeITEM_BASE last{TVI_LAST, nullptr};
    return m_pTree->InsertItem("Water Source and Types", m_pTree->treeRoot(), &last, &m_node);
}
