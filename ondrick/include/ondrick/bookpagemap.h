// bookpageMAP: the tree book's one page, "Vantorel Map": a tree with the root
// "System Map" and under it "Water Source and Types". It accepts the tree's
// notifications and changes nothing.
#pragma once
#include "brastow/booktree.h"
#include "brastow/bookpage.h"

class ondrickTree;

class bookpageMAP : public bookpage {
public:
    // Registers the page (which makes the tree), adds the second node and
    // opens the root. *result: 0, or the registration's, the tree's or the
    // node's failure.
    bookpageMAP(book* owner, const char* caption, UINT index, LONG* result);
    bookpageMAP();
    ~bookpageMAP() override;

    // The tree; E_UNEXPECTED when the page has one already.
    LONG bookpageCreate() override;
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    // The tree to (10, 52) of the main program's window, 20 narrower than its
    // client area and 105 short of its bottom; shown only while the page is
    // on view in a book that is shown.
    LONG bookpageSize(UINT type, int cx, int cy) override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override { return FALSE; }

    // The tree's notifications: nothing changes; 0.
    virtual LONG Itemexpanded(NMHDR* header) { return 0; }
    virtual LONG Itemexpanding(NMHDR* header) { return 0; }
    virtual LONG Selchanged(NMHDR* header) { return 0; }
    virtual LONG Selchanging(NMHDR* header) { return 0; }
    // Inserts "Water Source and Types" under the root; 0 without a tree.
    virtual LONG mapWaterSourceType();
    virtual void bookpageUsersRefresh() {}
    virtual LONG MAPInit(HWND) { return 0; }
    void bookpageFieldsClear(HWND) {}

    ondrickTree* tree() const { return m_pTree; }
    const _bookTreeITEM_BASE& waterSourceTypeNode() const { return m_node; }

private:
    _bookTreeITEM_BASE m_node{};
    ondrickTree* m_pTree = nullptr;
};
