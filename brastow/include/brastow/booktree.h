// bookTree: the base of the tree views that pages show. It turns the tree's
// expand and selection notifications into virtual hooks, gives a derived tree
// an initialisation and a clean-up hook, and inserts items that record their
// handle in the caller's item record. Only derived trees are made; their
// owner deletes them.
#pragma once
#include "platform/views.h"

// An item record; derived trees extend it with their own fields.
struct _bookTreeITEM_BASE {
    HTREEITEM item = nullptr;  // the tree item made for this record
    void* data = nullptr;      // the caller's pointer, for the forms that take one
};

class bookTree : public CTreeView {
public:
    ~bookTree() override;

    // The notification hooks: their answer becomes the notification's result
    // (0 allows an expansion or a selection change).
    virtual LONG Itemexpanded(NMHDR* header) { return 0; }
    virtual LONG Itemexpanding(NMHDR* header) { return 0; }
    virtual LONG Selchanged(NMHDR* header) { return 0; }
    virtual LONG Selchanging(NMHDR* header) { return 0; }
    virtual LONG TreeInit();
    virtual LONG TreeDeInit();

    // Inserts `text` under `parent` after `after` (records or handles; a
    // record may hold TVI_ROOT, TVI_FIRST or TVI_LAST). On success the new
    // handle goes into `item` (and `data` with it, for the forms that take
    // data, which need an item record). E_UNEXPECTED for no text, E_FAIL when
    // the tree refuses; the record is touched only on success.
    LONG InsertItem(const char* text, _bookTreeITEM_BASE* parent, _bookTreeITEM_BASE* after, _bookTreeITEM_BASE* item);
    LONG InsertItem(const char* text, HTREEITEM parent, HTREEITEM after, _bookTreeITEM_BASE* item);
    LONG InsertItem(const char* text, HTREEITEM parent, HTREEITEM after, _bookTreeITEM_BASE* item, void* data);
    LONG InsertItem(const char* text, _bookTreeITEM_BASE* parent, _bookTreeITEM_BASE* after, _bookTreeITEM_BASE* item,
                    void* data);

    HTREEITEM bookTreeGetRoot() const { return m_hRoot; }

    void OnDraw(CDC*) override {}
    void PostNcDestroy() override {}  // its owner deletes it

protected:
    bookTree() = default;
    // Runs TreeInit; *result gets its answer.
    explicit bookTree(LONG* result);

    void OnItemexpanded(NMHDR* header, LRESULT* result) { *result = Itemexpanded(header); }
    void OnItemexpanding(NMHDR* header, LRESULT* result) { *result = Itemexpanding(header); }
    void OnSelchanged(NMHDR* header, LRESULT* result) { *result = Selchanged(header); }
    void OnSelchanging(NMHDR* header, LRESULT* result) { *result = Selchanging(header); }
    DECLARE_MESSAGE_MAP()

    HTREEITEM m_hRoot = nullptr;  // the tree's root, for derived trees
};
