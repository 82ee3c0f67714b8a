// Item data of the assessment and billing lists (quillard/billinglistitems.h):
// attaching copies to entries, releasing them, finding an entry by its
// record, and the place of a new entry in the sorted periods and rates lists.
// The walks are those of every other list (fillwalk.h).
#include "fillwalk.h"

using namespace quillard::detail;

namespace {

// Dialog controls have ids from 1 up, so a null dialog or an id below 1 gives nullptr without
// asking the window. GetDlgItem gives null as well for an id the dialog does not have, and callers
// test for just that one value.
HWND controlOf(HWND dialog, LONG id) { return dialog && id >= 1 ? GetDlgItem(dialog, static_cast<int>(id)) : nullptr; }

// Index of the first entry whose record satisfies `matches`, or -1 when the control is missing.
// `Record` must be the type that was attached to the entries of this list, since the item data is
// read back as that type with nothing to check it.
template <class Record, class Match>
LONG findRecord(HWND dialog, LONG id, Control kind, Match matches) {
    const HWND control = controlOf(dialog, id);
    if (!control) return -1;
    return firstEntry(control, kind, true, [&](LPARAM data) { return matches(record<Record>(data)); });
}

// Where a new entry goes: before the first entry (with a record) that
// `before` picks, else after the last entry with a record. -1 when the list
// cannot count; 0 when it is empty.
template <class Record, class Before>
LONG insertPosition(HWND dialog, LONG id, LONG* position, Before before) {
    // -1 is also a usable answer: LB_INSERTSTRING takes it as "append at the end".
    LONG at = -1;
    const HWND list = controlOf(dialog, id);
    if (list && SendMessage(list, LB_GETCOUNT, 0, 0) == 0) at = 0;
    if (list)
        eachEntry(list, Control::ListBox, true, [&](LONG i, LPARAM data) {
            const bool stop = before(record<Record>(data));
            // Overwritten at each entry until one stops the walk. If the entry at index 2 is
            // picked, the result is 2; if none is picked and the last record sits at index 4, the
            // result is 5.
            at = stop ? i : i + 1;
            return stop;
        });
    put(position, at);
    // The return value is 0 in every case, so a missing list shows only as -1 in `position`.
    return 0;
}

}  // namespace

// ---- attach and release

LONG kestraneCDatabase::bookpageShowWaterTaxEntityFindItemDataAlloc(HWND dialog, LONG id, LONG index,
                                                                    _WaterTaxEntityListItem* item) {
    // The control kind must be the same here and in the matching release, because list boxes and
    // combo boxes use different messages for their item data.
    return attachCopy(dialog, id, Control::ListBox, index, item);
}

// Has to run before the list is emptied: the entries hold the only pointers to their copies, and
// LB_RESETCONTENT drops them.
LONG kestraneCDatabase::bookpageShowWaterTaxEntityFindItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ListBox);
}

LONG kestraneCDatabase::bookpageShowWaterTaxEntitiesItemDataAlloc(HWND dialog, LONG id, LONG index,
                                                                  _WaterTaxEntityListItem* item) {
    // This list is a combo box, unlike the others here; its release and its find use the same
    // kind.
    return attachCopy(dialog, id, Control::ComboBox, index, item);
}

LONG kestraneCDatabase::bookpageShowWaterTaxEntitiesItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ComboBox);
}

LONG kestraneCDatabase::billrateShowFindItemDataAlloc(HWND dialog, LONG id, LONG index, _OrderBillRateListItem* item) {
    return attachCopy(dialog, id, Control::ListBox, index, item);
}

LONG kestraneCDatabase::billrateShowFindItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ListBox);
}

LONG kestraneCDatabase::orderbillShowFindItemDataAlloc(HWND dialog, LONG id, LONG index, _OrderBilling* item) {
    // Checked here because the fields are read below, before attachCopy sees any pointer.
    if (!item) return E_FAIL;
    // Readers of the copy use the ids; the minimum's amount and caption and
    // the due date stay behind.
    _OrderBilling copy{};
    // The copy starts zeroed, so the members not assigned here read as zero from the entry. A
    // reader that needs another member must have it added to this list.
    copy.orderbillID = item->orderbillID;
    copy.orderbillrateID = item->orderbillrateID;
    copy.UoM = item->UoM;
    copy.bill = item->bill;
    copy.balance = item->balance;
    copy.strt_dt = item->strt_dt;
    copy.end_dt = item->end_dt;
    // `copy` lives on the stack and ends with this call; the entry holds a block of its own, which
    // orderbillShowFindItemDataFree releases.
    return attachCopy(dialog, id, Control::ListBox, index, &copy);
}

LONG kestraneCDatabase::orderbillShowFindItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ListBox);
}

LONG kestraneCDatabase::bookpageShowBillingPeriodsItemDataAlloc(HWND dialog, LONG id, LONG index,
                                                                _BillingPeriods* item) {
    return attachCopy(dialog, id, Control::ListBox, index, item);
}

LONG kestraneCDatabase::bookpageShowBillingPeriodsItemDataFree(HWND dialog, LONG id) {
    return releaseBlocks(dialog, id, Control::ListBox);
}

// ---- find

LONG kestraneCDatabase::bookpageFindWaterTaxEntitiesItemData(HWND dialog, LONG id, LONG watersourcetypeID,
                                                             LONG watersharecategoryID) {
    // Both ids must match, as one source type can occur with several share categories.
    return findRecord<_WaterTaxEntityListItem>(dialog, id, Control::ComboBox, [&](const auto& item) {
        return item.watersourcetypeID == watersourcetypeID && item.watersharecategoryID == watersharecategoryID;
    });
}

LONG kestraneCDatabase::orderbillFindBillRateItemData(HWND dialog, LONG id, LONG orderbillID) {
    return findRecord<_OrderBilling>(dialog, id, Control::ListBox,
                                     [&](const auto& item) { return item.orderbillID == orderbillID; });
}

LONG kestraneCDatabase::billrateFindBillRateItemData(HWND dialog, LONG id, LONG orderbillrateID) {
    return findRecord<_OrderBillRateListItem>(
        dialog, id, Control::ListBox, [&](const auto& item) { return item.orderbillrateID == orderbillrateID; });
}

// Both ends are compared for equality, and CTime counts whole seconds: a period that ends at
// 23:59:59 is not found with an end of 00:00:00.
LONG kestraneCDatabase::bookpageFindBillingPeriodsItemData(HWND dialog, LONG id, CTime start, CTime end) {
    return findRecord<_BillingPeriods>(dialog, id, Control::ListBox,
                                       [&](const auto& item) { return item.strt_dt == start && item.end_dt == end; });
}

// ---- place of a new entry

LONG kestraneCDatabase::bookpageBillingPeriodsInsertFind(HWND dialog, LONG id, CTime start, CTime /*end*/,
                                                         LONG* position) {
    // Sorted by start alone. With entries starting 1 January and 1 March, a start of 1 February
    // gives 1. The comparison is strict, so a second period starting 1 January also gives 1, after
    // the one already there.
    return insertPosition<_BillingPeriods>(dialog, id, position,
                                           [&](const _BillingPeriods& period) { return period.strt_dt > start; });
}

LONG kestraneCDatabase::bookpageOrderBillRateInsertFind(HWND dialog, LONG id, double UoMRateStart, double /*end*/,
                                                        LONG watersourcetypeID, LONG watersharecategoryID,
                                                        LONG* position) {
    // Only rates of the same source type and category can stop the walk; without one the new rate
    // goes after the last record. With ranges 0 to 10 and 10 to 20 listed, a start of 10 passes
    // the first, since 10 is not above 10, and stops at the second, giving 1.
    return insertPosition<_OrderBillRateListItem>(dialog, id, position, [&](const _OrderBillRateListItem& rate) {
        return rate.watersourcetypeID == watersourcetypeID && rate.watersharecategoryID == watersharecategoryID &&
               rate.UoMRateEnd > UoMRateStart;
    });
}
