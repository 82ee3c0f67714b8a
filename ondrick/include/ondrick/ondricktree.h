// ondrickTree: the map page's tree view, a child of the main program's window
// (id 2225) with the root "System Map". Its expand and selection
// notifications go to the page, whose answer becomes theirs.
#pragma once
#include "brastow/booktree.h"

class bookpageMAP;

class ondrickTree : public bookTree {
public:
    static constexpr UINT kId = 2225;
    // Child, border, both scroll bars, tab stop, buttons, lines, selection
    // always shown; not visible until the page is shown.
    static constexpr DWORD kStyle = 0x40B10023;

    // Makes the window and the root. *result: 0; E_UNEXPECTED without a page;
    // E_FAIL when the window or the root cannot be made.
    ondrickTree(bookpageMAP* page, LONG* result);
    ~ondrickTree() override;

    LONG Itemexpanded(NMHDR* header) override;
    LONG Itemexpanding(NMHDR* header) override;
    LONG Selchanged(NMHDR* header) override;
    LONG Selchanging(NMHDR* header) override;
    // The window in the client area of the book's owner, 10 from the left and
    // right, 52 from the top and 105 from the bottom, and the root in it.
    // E_UNEXPECTED without an owner window, E_FAIL when the window is not made.
    LONG TreeInit() override;
    // Destroys the window when it was made; 0.
    LONG TreeDeInit() override;
    void PostNcDestroy() override;  // the page deletes the tree

    _bookTreeITEM_BASE* treeRoot() { return &m_root; }
    BOOL treeCreated() const { return m_bCreated; }

protected:
    ondrickTree() = default;

private:
    BOOL m_bCreated = FALSE;
    bookpageMAP* m_pPage = nullptr;
    _bookTreeITEM_BASE m_root{};
};
