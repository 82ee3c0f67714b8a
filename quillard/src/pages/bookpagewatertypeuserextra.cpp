// The "Inventory - Extra" half of the "User Shares" page: extra inventories
// granted for a period to every holding of a source type and share category,
// listed, added, adjusted and deleted through the database object, with the
// dates picked in the date selector.
#include "bookpagewatertypeuser.h"

#include <cstring>

#include "brastow/cursor.h"
#include "brastow/mfcdatesel.h"
#include "brastow/pagecontrols.h"
#include "platform/number.h"
#include "quillard/quillardbook.h"
#include "quillard/rounding.h"

using brastow::controls::fieldText;

namespace {

using brastow::setCursor;
using brastow::controls::chosenListRecord;
using brastow::controls::chosenRecord;
using brastow::controls::enable;
using brastow::controls::send;

const char kDayFormat[] = "%m-%d-%y";
const char kOrdersExist[] = "Orders Exist";
const char kOrdersText[] = "UoM Orders exist against the specified Extra-Inventory\n\n";

// A question over the page's window: Yes, No.
bool confirmed(HWND dialog, const char* action, const char* caption) {
    return MessageBox(dialog,
                      CString("You have requested to ") + action +
                          " Extra Inventory\nfor all Share Holders that own shares within the\n"
                          "the specified Water Source Type.\n\nAre you sure you want to continue ?\n\n",
                      caption, MB_YESNO) == IDYES;
}

// The allocation's figures as the data book writes them, in 1258 and 1260.
void figuresShow(HWND dialog, double allocation) {
    SetDlgItemText(dialog, bookpageWaterTypeUser::kExtraUoMPerShare,
                   quillard::cstrShareAllocationAcreFtPerShare(allocation));
    SetDlgItemText(dialog, bookpageWaterTypeUser::kExtraSharesPerUoM,
                   quillard::cstrShareAllocationSharesPerAcreFt(allocation));
}

}  // namespace

void bookpageWaterTypeUser::extraReset(HWND dialog) {
    m_nDateMode = 0;
    m_dExtraAllocation = 0.0;
    m_start = m_end = CTime::GetCurrentTime();
    m_extra = _InventoryListItem{};
    m_pair = _InventoryListItemCb{-1, -1};
    m_bPairChosen = false;
    SetDlgItemText(dialog, kExtraAllocation, "0.0");
    SetDlgItemText(dialog, kExtraUoMPerShare, "0.0");
    SetDlgItemText(dialog, kExtraSharesPerUoM, "0.0");
    SetDlgItemText(dialog, kExtraStart, "");
    SetDlgItemText(dialog, kExtraEnd, "");
    send(dialog, kExtraReason, CB_SETCURSEL, static_cast<WPARAM>(-1));
    SetDlgItemText(dialog, kExtraReason, "");
    send(dialog, kExtraSource, CB_SETCURSEL, static_cast<WPARAM>(-1));
    send(dialog, kExtraLeases, BM_SETCHECK, BST_CHECKED);
    for (int id : {kExtraAllocation, kExtraAdd, kExtraDelete, kExtraSave}) enable(dialog, id, false);
    enable(dialog, kExtraLeases, true);
    PostMessage(dialog, WM_COMMAND, kExtraListFill, 0);
    bookpageSetDefault(dialog, kExtraAdd);
}

void bookpageWaterTypeUser::extraFill(HWND dialog) {
    if (!m_pDatabase) return;
    m_pDatabase->bookpageShowInventoryFind(dialog, kExtraList, nullptr, 1);
    m_pDatabase->bookpageShowInventoryReasons(dialog, kExtraReason, nullptr, 1);
}

void bookpageWaterTypeUser::extraPairChosen(HWND dialog) {
    if (const auto* pair = chosenRecord<const _InventoryListItemCb>(dialog, kExtraSource)) {
        m_pair = *pair;
        m_bPairChosen = true;
        setCursor(IDC_WAIT);
        if (m_pDatabase) m_pDatabase->GetShareAllocation(pair->watersourcetypeID, &m_dExtraAllocation);
        setCursor(IDC_ARROW);
    }
    enable(dialog, kExtraAllocation, true);
    enable(dialog, kExtraAdd, true);
    enable(dialog, kExtraDelete, false);
    enable(dialog, kExtraSave, false);
    bookpageSetDefault(dialog, kExtraAdd);
    bookpageFocus(dialog, kExtraAllocation);
}

void bookpageWaterTypeUser::extraAllocationShow(HWND dialog) {
    if (!(m_dExtraAllocation > 0.0)) return;
    const CString typed = fieldText(dialog, kExtraAllocation, 48);
    if (typed.IsEmpty()) return;
    double allocation = 0.0;
    plat::parseNumber(typed.GetString(), &allocation);
    figuresShow(dialog, allocation);
}

// ---- dates

void bookpageWaterTypeUser::extraDateSelClose() {
    if (!m_pDateSel) return;
    m_pDateSel->DestroyWindow();
    delete m_pDateSel;
    m_pDateSel = nullptr;
}

void bookpageWaterTypeUser::extraPickDate(int mode) {
    extraDateSelClose();
    m_nDateMode = mode;
    m_pDateSel = new mfcDateSel(dataBook(), m_hDlg, mode == 1 ? m_start : m_end);
}

// A start is the first moment of its day, an end the last: a period runs
// whole days.
void bookpageWaterTypeUser::extraDateChosen(LPARAM lParam) {
    if (!m_pDateSel) return;
    if (lParam != 0) {
        const CTime day = mfcDateGet();
        if (m_nDateMode == 1) {
            SetDlgItemText(m_hDlg, kExtraStart, day.Format(kDayFormat));
            m_start = CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
            bookpageFocus(m_hDlg, kExtraPickStart);
        } else if (m_nDateMode == 2) {
            SetDlgItemText(m_hDlg, kExtraEnd, day.Format(kDayFormat));
            m_end = CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 23, 59, 59);
            bookpageFocus(m_hDlg, kExtraPickEnd);
        }
    }
    extraDateSelClose();
    m_nDateMode = 0;
}

// ---- the list

bool bookpageWaterTypeUser::bookpageSecondSelect(HWND dialog) {
    const auto* item = chosenListRecord<const _InventoryListItem>(dialog, kExtraList);
    if (!item) return false;
    InventoryShow(dialog, item);
    m_nDateMode = 0;
    m_dExtraAllocation = item->shareAllocation;
    m_start = item->strt_dt;
    m_end = item->end_dt;
    m_extra = *item;
    // Whether leases are included is fixed when the extra inventory is made.
    enable(dialog, kExtraLeases, false);
    enable(dialog, kExtraAllocation, true);
    return true;
}

void bookpageWaterTypeUser::InventoryShow(HWND dialog, const _InventoryListItem* item) {
    if (!item || !m_pDatabase) return;
    _InventoryListItemCb pair{item->watersourcetypeID, item->watersharecategoryID};
    const LONG at = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kExtraSource), &pair);
    send(dialog, kExtraSource, CB_SETCURSEL, static_cast<WPARAM>(at));
    CString allocation;
    quillard::dbRoundDouble(item->shareAllocation, 2, &allocation);
    SetDlgItemText(dialog, kExtraAllocation, allocation);
    SetDlgItemText(dialog, kExtraStart, item->strt_dt.Format(kDayFormat));
    SetDlgItemText(dialog, kExtraEnd, item->end_dt.Format(kDayFormat));
    const LRESULT reason =
        send(dialog, kExtraReason, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item->Reason));
    send(dialog, kExtraReason, CB_SETCURSEL, static_cast<WPARAM>(reason));
    if (reason < 0) SetDlgItemText(dialog, kExtraReason, item->Reason);
    send(dialog, kExtraLeases, BM_SETCHECK, item->bIncludeLeases ? BST_CHECKED : BST_UNCHECKED);
    figuresShow(dialog, item->shareAllocation);
}

// ---- add, save, delete

void bookpageWaterTypeUser::bookpageSecondAdd(HWND dialog) {
    if (!confirmed(dialog, "Add", "New Inventory")) return;
    if (InventoryAdd(dialog, m_start, m_end) == 0) extraReset(dialog);
}

void bookpageWaterTypeUser::bookpageSecondSave(HWND dialog) {
    if (!confirmed(dialog, "Adjust", "Adjust Extra Inventory")) return;
    if (InventorySave(dialog, &m_extra, m_start, m_end) == 0) extraReset(dialog);
}

void bookpageWaterTypeUser::bookpageSecondDelete(HWND dialog) {
    if (!confirmed(dialog, "Delete", "Delete Extra Inventory")) return;
    LONG count = 0;
    if (InventoryDelete(dialog, &m_extra, &count) == 0) extraReset(dialog);
}

bool bookpageWaterTypeUser::extraEntries(HWND dialog, CTime start, CTime end, double* allocation, CString* reason) {
    const CString typed = fieldText(dialog, kExtraAllocation, 48);
    if (!plat::parseNumber(typed.GetString(), allocation) || !(*allocation > 0.0)) {
        MessageBox(dialog, "Please specify a valid Share Allocation.\n\n", "Invalid Share Allocation", MB_OK);
        return false;
    }
    if (fieldText(dialog, kExtraStart, 31).IsEmpty()) {
        MessageBox(dialog, "Please specify a valid Start Date.\n\n", "Invalid Start Date", MB_OK);
        return false;
    }
    bool refused = false;
    if (fieldText(dialog, kExtraEnd, 31).IsEmpty()) {
        MessageBox(dialog, "Please specify a valid End Date.\n\n", "Invalid End Date", MB_OK);
        refused = true;
    }
    if (end < start) {
        MessageBox(dialog, "Please specify an End Date that is\nafter the Start Date.\n\n", "Invalid Date Range",
                   MB_OK);
        refused = true;
    }
    if (refused) return false;
    *reason = fieldText(dialog, kExtraReason, 99);
    if (reason->IsEmpty()) {
        MessageBox(dialog, "Please specify a valid Reason.\n\n", "Invalid Reason", MB_OK);
        return false;
    }
    return true;
}

LONG bookpageWaterTypeUser::InventoryAdd(HWND dialog, CTime start, CTime end) {
    if (!m_pDatabase) return E_UNEXPECTED;
    const auto* pair = chosenRecord<const _InventoryListItemCb>(dialog, kExtraSource);
    if (!pair) {
        MessageBox(dialog, "Please choose a Water Source Type from the list.\n\n", "Invalid Water Source Type", MB_OK);
        return E_UNEXPECTED;
    }
    double allocation = 0.0;
    CString reason;
    if (!extraEntries(dialog, start, end, &allocation, &reason)) return E_UNEXPECTED;
    _InventoryListItemCb chosen = *pair;
    setCursor(IDC_WAIT);
    LONG count = 0;
    const LONG result =
        m_pDatabase->InventoryAdd(dialog, &chosen, allocation, start, end,
                                  send(dialog, kExtraLeases, BM_GETCHECK) == BST_CHECKED, reason, 1, 0, &count);
    setCursor(IDC_ARROW);
    if (result != 0)
        MessageBox(dialog,
                   "Anamolies were detected while Adding the Inventory.\n\nPlease examine the Log File for details.\n"
                   "( INVENTORY UPDATE sections )\n\n",
                   "Inventory Add", MB_OK);
    return result;
}

LONG bookpageWaterTypeUser::InventorySave(HWND dialog, _InventoryListItem* item, CTime start, CTime end) {
    if (!m_pDatabase || !item) return E_UNEXPECTED;
    if (item->watersourcetypeID <= 0) return 0;
    if (m_pDatabase->InventoryOrdersExist(item)) {
        MessageBox(dialog,
                   CString(kOrdersText) +
                       "The inventory cannot be changed.\n\n"
                       "You may Delete all existing UoM Orders for the specified\n"
                       "Extra-Inventory, then try this operation again.\n\n",
                   kOrdersExist, MB_OK);
        return 0;  // the fields are reset
    }
    double allocation = 0.0;
    CString reason;
    if (!extraEntries(dialog, start, end, &allocation, &reason)) return E_UNEXPECTED;
    setCursor(IDC_WAIT);
    const LONG result = m_pDatabase->InventorySave(dialog, item, allocation, start, end, reason);
    setCursor(IDC_ARROW);
    if (result != 0)
        MessageBox(dialog, "Anamolies were detected while Saving the Inventory.\n\n", "Inventory Update", MB_OK);
    return result;
}

LONG bookpageWaterTypeUser::InventoryDelete(HWND dialog, _InventoryListItem* item, LONG* count) {
    if (!m_pDatabase || !item) return E_UNEXPECTED;
    if (m_pDatabase->InventoryOrdersExist(item)) {
        MessageBox(dialog,
                   CString(kOrdersText) +
                       "This Inventory cannot be deleted. If you desire to terminte\n"
                       "the specified Inventory, change the End Date, then Save.\n",
                   kOrdersExist, MB_OK);
        return E_UNEXPECTED;  // the fields stay
    }
    setCursor(IDC_WAIT);
    const LONG result = m_pDatabase->InventoryDelete(dialog, item, count, 0);
    setCursor(IDC_ARROW);
    if (result != 0)
        MessageBox(dialog,
                   "Anamolies were detected while deleting the Inventory.\n\n"
                   "Please examine the Log File for details.\n"
                   "Typically, anamolies indicate UoM Orders exist for\n"
                   "Inventory that is specified for deletion.\n\n"
                   "Extra-Inventories are not deleted if UoM Orders exist\n"
                   "that use the Inventory.\n\n",
                   "Inventory Delete", MB_OK);
    return result;
}
