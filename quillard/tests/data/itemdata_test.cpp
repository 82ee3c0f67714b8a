// Item data: the records extra-inventory entries carry, and finding an entry
// again by its id or record.
#include <cstring>

#include "datatest.h"

using namespace datatest;

// Checks how list and combo entries are found again through their item data, which holds either a
// plain number or a pointer to a record. The tests fill a control with fillWith, attach records
// where needed, search, and compare the index returned, with -1 for no match. Attached records are
// copies reached through the entry's item data, so they are freed while their entries still stand.
class ItemData : public DataTest {
protected:
    // Entries with these item data, in order.
    void fillWith(int id, const std::vector<LPARAM>& data) {
        const bool list = id == kList;
        SendDlgItemMessage(hwnd(), id, list ? LB_RESETCONTENT : CB_RESETCONTENT, 0, 0);
        for (LPARAM value : data) {
            const std::string text = "entry " + std::to_string(value);
            // The add message returns the index the entry got, and the data is set on that index,
            // so the two stay together even in a box that sorts.
            const LRESULT i = SendDlgItemMessage(hwnd(), id, list ? LB_ADDSTRING : CB_ADDSTRING, 0,
                                                 reinterpret_cast<LPARAM>(text.c_str()));
            SendDlgItemMessage(hwnd(), id, list ? LB_SETITEMDATA : CB_SETITEMDATA, i, value);
        }
    }
};

TEST_P(ItemData, PlainIdsFindTheirFirstEntry) {
    for (int id : {kCombo, kList}) {
        SCOPED_TRACE(id);
        const HWND c = control(id);
        // Both controls have to give the same answers, though each has its own search call and its
        // own messages.
        const auto find = [&](LONG value) {
            return id == kCombo ? d().bookpageFindItemDataCombo(c, value) : d().bookpageFindItemDataList(c, value);
        };
        EXPECT_EQ(find(5), -1);  // empty
        fillWith(id, {5, 7, 5, -1, 0});
        EXPECT_EQ(find(7), 1);
        EXPECT_EQ(find(5), 0);  // two entries with one id: the lower index
        // An id of -1 can be looked for like another: the 3 is its index, while the -1 returned
        // for 9 means no match.
        EXPECT_EQ(find(-1), 3);
        EXPECT_EQ(find(0), 4);
        EXPECT_EQ(find(9), -1);
    }
}

TEST_P(ItemData, RecordsAreCopiedFoundAndReleased) {
    fillWith(kCombo, {0, 0, -1, 0});
    _InventoryListItemCb pair{4, 2};
    // Entries without records are passed over without reading any.
    EXPECT_EQ(d().bookpageFindItemDataCombo(control(kCombo), &pair), -1);
    // Looking for 0 does not match the entries whose data is 0, since this search compares fields
    // inside records and 0 and -1 stand for no record.
    EXPECT_EQ(d().bookpageFindItemDataComboInventory(control(kCombo), 0), -1);

    EXPECT_EQ(d().bookpageShowInventoryItemDataAlloc(hwnd(), kCombo, 1, &pair), 0);
    _InventoryListItem row{};
    row.grpID = 3;
    row.inventoryID = 31;
    std::strcpy(row.Reason, "Spring run");
    EXPECT_EQ(d().bookpageShowInventoryItemDataAlloc(hwnd(), kCombo, 3, &row), 0);
    pair.watersharecategoryID = 9;  // the entry keeps its own copy
    // The caller's pair is now {4, 9}, yet the record read through the entry's pointer is still
    // {4, 2}.
    EXPECT_EQ(record<_InventoryListItemCb>(kCombo, 1), (_InventoryListItemCb{4, 2}));
    EXPECT_STREQ(record<_InventoryListItem>(kCombo, 3).Reason, "Spring run");

    _InventoryListItemCb wanted{4, 2};
    EXPECT_EQ(d().bookpageFindItemDataCombo(control(kCombo), &wanted), 1);
    // Both fields have to match: {4, 9} shares only the first with the stored {4, 2}.
    EXPECT_EQ(d().bookpageFindItemDataCombo(control(kCombo), &pair), -1);
    EXPECT_EQ(d().bookpageFindItemDataCombo(control(kCombo), static_cast<_InventoryListItemCb*>(nullptr)), -1);
    // This search does not tell the record kinds apart: 31 is found in the full record at index 3,
    // and 2 in the pair at index 1.
    EXPECT_EQ(d().bookpageFindItemDataComboInventory(control(kCombo), 31), 3);
    EXPECT_EQ(d().bookpageFindItemDataComboInventory(control(kCombo), 2), 1);  // a pair's second field

    // Bad requests attach nothing.
    EXPECT_EQ(d().bookpageShowInventoryItemDataAlloc(hwnd(), kCombo, 0, static_cast<_InventoryListItem*>(nullptr)),
              E_FAIL);
    EXPECT_EQ(d().bookpageShowInventoryItemDataAlloc(hwnd(), 0, 0, &wanted), E_FAIL);
    // The control exists but has only four entries, so index 40 gives a different error from a
    // missing record or control.
    EXPECT_EQ(d().bookpageShowInventoryItemDataAlloc(hwnd(), kCombo, 40, &wanted), E_UNEXPECTED);

    EXPECT_EQ(d().bookpageShowInventoryItemDataFree(hwnd(), kCombo), 0);
    // Freeing keeps the entries and sets the data of 1 and 3 back to 0, so no pointer to a freed
    // record remains; the -1 is untouched.
    EXPECT_EQ(entries(kCombo), (Entries{{"entry 0", 0}, {"entry 0", 0}, {"entry -1", -1}, {"entry 0", 0}}));
}

TEST_P(ItemData, DeleteExceptKeepsOneEntry) {
    const HWND combo = control(kCombo);
    EXPECT_EQ(d().bookpageFindItemDataComboDeleteExcept(combo, 0), -1);  // empty: stays empty
    EXPECT_EQ(dialog().items(kCombo), Items{});

    fillWith(kCombo, {10, 11, 12, 13, 14});
    // The 2 is an index, not item data. The return is -1 here as well as on an empty box, so it
    // does not tell whether an entry was kept.
    EXPECT_EQ(d().bookpageFindItemDataComboDeleteExcept(combo, 2), -1);
    EXPECT_EQ(entries(kCombo), (Entries{{"entry 12", 12}}));
    // The kept entry has moved from index 2 to 0, so an index held from before the call no longer
    // fits.
    EXPECT_EQ(d().bookpageFindItemDataCombo(combo, 12), 0);

    fillWith(kCombo, {10, 11});
    d().bookpageFindItemDataComboDeleteExcept(combo, 5);  // outside the entries: all go
    EXPECT_EQ(dialog().items(kCombo), Items{});
}

KESTRANE_ON_EACH_DATABASE(ItemData);
