// Item data of list and combo entries: the copies of source-type and
// extra-inventory records that entries carry, and the searches that find an
// entry again by its id or record. Every operation walks the entries with
// eachEntry (fillwalk.h).
#include "fillwalk.h"

using namespace quillard::detail;

namespace {

// GetDlgItem takes an int id, hence the cast. It returns null when the dialog has no such control.
HWND controlOf(HWND dialog, LONG id) { return GetDlgItem(dialog, static_cast<int>(id)); }

}  // namespace

// ---- source-type item data

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataAlloc(HWND dialog, LONG id, LONG index,
                                                                     _WaterSourceTypeListItem* item) {
    return attachCopy(dialog, id, Control::ListBox, index, item);
}

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataAllocCB(HWND dialog, LONG id, LONG index,
                                                                       _WaterSourceTypeListItem* item) {
    return attachCopy(dialog, id, Control::ComboBox, index, item);
}

// The counterpart of the list box attach above. The control kind must match the one used to
// attach, so combo boxes have their own CB form.
LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ListBox);
}

LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFreeCB(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ComboBox);
}

// The item data is read as a pointer to the record. The searches that do so pass true to
// firstEntry; those comparing it as a plain number pass false.
LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFind(HWND dialog, LONG id, LONG watertypeuserID) {
    return firstEntry(controlOf(dialog, id), Control::ListBox, true, [&](LPARAM data) {
        return record<_WaterSourceTypeListItem>(data).watertypeuserID == watertypeuserID;
    });
}

// A negative category matches on the source type alone, a positive one must match as well, and 0
// finds nothing. So type 5 with category -1 stops at the first entry of type 5, whatever its
// category.
LONG kestraneCDatabase::bookpageShowWaterSourceTypeFindItemDataFindDeliver(HWND dialog, LONG id, LONG watersourcetypeID,
                                                                           LONG watersharecategoryID) {
    if (watersharecategoryID == 0) return -1;
    return firstEntry(controlOf(dialog, id), Control::ComboBox, true, [&](LPARAM data) {
        const auto& item = record<_WaterSourceTypeListItem>(data);
        return item.watersourcetypeID == watersourcetypeID &&
               (watersharecategoryID < 0 || item.watersharecategoryID == watersharecategoryID);
    });
}

// ---- extra-inventory item data

LONG kestraneCDatabase::bookpageShowInventoryItemDataAlloc(HWND dialog, LONG id, LONG index, _InventoryListItem* item) {
    return attachCopy(dialog, id, Control::ComboBox, index, item);
}

// Differs from the overload above in the record type copied; both attach to combo boxes and share
// the one free below.
LONG kestraneCDatabase::bookpageShowInventoryItemDataAlloc(HWND dialog, LONG id, LONG index,
                                                           _InventoryListItemCb* item) {
    return attachCopy(dialog, id, Control::ComboBox, index, item);
}

LONG kestraneCDatabase::bookpageShowInventoryItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ComboBox);
}

// ---- entries found by item data

LONG kestraneCDatabase::bookpageFindItemDataCombo(HWND combo, LONG value) {
    // The item data itself is the value here, not a pointer, so this suits combos filled with
    // plain ids.
    return firstEntry(combo, Control::ComboBox, false, [&](LPARAM data) { return data == value; });
}

LONG kestraneCDatabase::bookpageFindItemDataList(HWND list, LONG value) {
    return firstEntry(list, Control::ListBox, false, [&](LPARAM data) { return data == value; });
}

// Both ids must be equal. A negative category is compared like any other value here, not taken as
// a wildcard.
LONG kestraneCDatabase::bookpageFindItemDataCombo(HWND combo, _InventoryListItemCb* item) {
    if (!item) return -1;
    return firstEntry(combo, Control::ComboBox, true, [&](LPARAM data) {
        const auto& pair = record<_InventoryListItemCb>(data);
        return pair.watersourcetypeID == item->watersourcetypeID &&
               pair.watersharecategoryID == item->watersharecategoryID;
    });
}

LONG kestraneCDatabase::bookpageFindItemDataComboInventory(HWND combo, LONG inventoryID) {
    // The second field, which an _InventoryListItem holds its row in; read
    // alone, so that an entry carrying a smaller record is read within it.
    return firstEntry(combo, Control::ComboBox, true,
                      [&](LPARAM data) { return reinterpret_cast<const LONG*>(data)[1] == inventoryID; });
}

// `keep` is an entry's index, not its item data. With four entries and `keep` 1, entries 3, 2 and
// 0 go and the kept one ends at index 0; a `keep` outside the range empties the combo. The result
// is -1 in each case.
LONG kestraneCDatabase::bookpageFindItemDataComboDeleteExcept(HWND combo, LONG keep) {
    const LRESULT count = SendMessage(combo, CB_GETCOUNT, 0, 0);
    // Runs from the end because deleting an entry moves the later ones down, which would make a
    // forward walk skip entries and lose track of `keep`. A count of 0 or CB_ERR skips the loop.
    for (LRESULT i = count - 1; i >= 0; --i)
        if (i != keep) SendMessage(combo, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
    return -1;
}
