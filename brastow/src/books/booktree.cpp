/*
 * Wraps a tree control so that inserted items are tied to records of the caller. The InsertItem
 * overloads all end in the first one, which makes the item and writes its handle to the record;
 * the others take records in place of handles or add a data pointer.
 */
#include "brastow/booktree.h"

BEGIN_MESSAGE_MAP(bookTree, CTreeView)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDEDA, &bookTree::OnItemexpanded)
ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGA, &bookTree::OnItemexpanding)
ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, &bookTree::OnSelchanged)
ON_NOTIFY_REFLECT(TVN_SELCHANGINGA, &bookTree::OnSelchanging)
END_MESSAGE_MAP()

bookTree::bookTree(LONG* result) {
    LONG hr = TreeInit();
    if (result) *result = hr;
}

// The hooks a destructor reaches are this class's own, as for any base.
bookTree::~bookTree() { TreeDeInit(); }

LONG bookTree::TreeInit() {
    m_hRoot = nullptr;
    return 0;
}

// Only forgets the root handle; the items in the control stay.
LONG bookTree::TreeDeInit() {
    m_hRoot = nullptr;
    return 0;
}

LONG bookTree::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after, _bookTreeITEM_BASE* item) {
    if (!text) return E_UNEXPECTED;
    // A refused insert gives E_FAIL and leaves the record untouched.
    HTREEITEM made = GetTreeCtrl().InsertItem(text, parent, after);
    if (!made) return E_FAIL;
    if (item) item->item = made;
    return S_OK;
}

LONG bookTree::InsertItem(const char* text, _bookTreeITEM_BASE* parent, _bookTreeITEM_BASE* after,
                          _bookTreeITEM_BASE* item) {
    if (!parent || !after) return E_UNEXPECTED;
    return InsertItem(text, parent->item, after->item, item);
}

LONG bookTree::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after, _bookTreeITEM_BASE* item, void* data) {
    if (!item) return E_UNEXPECTED;
    LONG hr = InsertItem(text, parent, after, item);
    // The pointer is kept in the record alone; the control is not given it.
    if (hr == S_OK) item->data = data;
    return hr;
}

LONG bookTree::InsertItem(const char* text, _bookTreeITEM_BASE* parent, _bookTreeITEM_BASE* after,
                          _bookTreeITEM_BASE* item, void* data) {
    if (!parent || !after) return E_UNEXPECTED;
    return InsertItem(text, parent->item, after->item, item, data);
}
