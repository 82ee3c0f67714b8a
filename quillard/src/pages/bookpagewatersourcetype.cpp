// The "Sources/Types" page: what its left half differs in from the reference
// page frame (two combo boxes choose the pair, the list shows the source's
// types), the save that converts a changed allocation's inventories, and the
// reminder about source types without an allocation.
#include "bookpagewatersourcetype.h"

#include "allocationtexts.h"
#include "platform/commoncontrols.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "quillard/kestranewatersource.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertype.h"
#include "quillard/rounding.h"
#include "quillard/rows.h"
#include "brastow/pagecontrols.h"

using brastow::controls::fieldText;

namespace al = quillard::allocation;
using quillard::rows::OneRow;
using quillard::rows::withNumber;

namespace {

// Edits the pairing of a water source with a water type, and the share allocation that belongs to
// it. The source chosen fills the list with its types; the type chosen then looks up the pair and
// sets m_nRecordID, m_dOld and m_strShown, which a later save compares against. m_nTypeFlow
// decides where the allocation comes from: at zero it is the pair's own and can be edited,
// otherwise it is the type's and read-only. A save that changes the allocation converts
// inventories and leases in the same unit of work.
const ReferencePageTable kSourceTypes{
    .templateId = bookpageWaterSourceType::kTemplate,
    .list = bookpageWaterSourceType::kList,
    .firstField = bookpageWaterSourceType::kSource,
    .limits = {{bookpageWaterSourceType::kDeliveryText, 20}},
    .family = KESTRANE_PAGE_FAMILY(WaterSourceType),
    .keySelect = "select * from WaterSourceType where watersourcetypeID = ",
    .addOpenFailed = {"Unable to Add Water Type Assignment.", "Add Water Source Type"},
    .addRefused = {"Unable to Add Water Type Assignment.", "Add Water Source Type"},
    .saveOpenFailed = {"Unable to open and update Water Source Type table.", "Update failed"},
    .deleteOpenFailed = {"Unable to open and delete Water Type Assignment.", "Delete Water Source Type"},
    .deleteFailed = {"Unable to delete Water Type Assignment.", "Delete Water Source Type"},
};

}  // namespace

bookpageWaterSourceType::bookpageWaterSourceType(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kSourceTypes, &dlgbookpageWaterSourceType) {
    // The dialog is made inside the frame's constructor, before this page is:
    // what it needs of this page is set up here.
    if (m_hDlg) initDialog(m_hDlg);
}

// The calendar goes with the page, while its dialog is still there.
bookpageWaterSourceType::~bookpageWaterSourceType() { bookpageDestroy(); }

void bookpageWaterSourceType::bookpageRelease(HWND) {
    // The calendar is a child of the dialog and may already have gone with it, hence the IsWindow
    // test. Clearing the handle makes a second call harmless and lets initDialog create a new one.
    if (m_hCalendar && IsWindow(m_hCalendar)) DestroyWindow(m_hCalendar);
    m_hCalendar = nullptr;
}

INT_PTR bookpageWaterSourceType::dlgbookpageWaterSourceType(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // There may be no page for the dialog yet; such messages go straight to the frame's procedure.
    auto* page = static_cast<bookpageWaterSourceType*>(fromDialog(dialog));
    if (page && message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && page->m_hCalendar && header->hwndFrom == page->m_hCalendar) page->calendarNotify(wParam, header);
        // With a page present, notifications end here and are not passed on to the frame; those
        // from other controls than the calendar are dropped.
        return FALSE;
    }
    if (page && message == WM_COMMAND) {
        const int code = HIWORD(wParam);
        switch (LOWORD(wParam)) {
            case kSource:
            case kType: {
                const bool source = LOWORD(wParam) == kSource;
                // A completed choice moves the focus on, source to type and type to allocation.
                // The loading hangs on CBN_SELCHANGE instead, so it also happens while the user
                // moves through the entries with the arrow keys.
                if (code == CBN_SELENDOK) {
                    bookpageFocus(dialog, source ? kType : kAllocation);
                    return TRUE;
                }
                if (code != CBN_SELCHANGE) return FALSE;
                if (source)
                    page->sourceChosen(dialog);
                else
                    page->typeChosen(dialog);
                return TRUE;
            }
            case kAllocation:
                if (code != EN_CHANGE) return FALSE;
                // Keeps the two calculated figures in step with each change of the allocation
                // text.
                page->WaterSourceTypeShareAllocationFlowShow(dialog);
                return TRUE;
            case kDeliveryReset:
                page->deliveriesReset(dialog);
                return TRUE;
            case kDeliverySource:
                if (code != CBN_SELCHANGE) return FALSE;
                page->deliverySourceChosen(dialog);
                return TRUE;
            default:
                break;
        }
    }
    return bookpageProc(dialog, message, wParam, lParam);
}

void bookpageWaterSourceType::initDialog(HWND dialog) {
    // The setting must be read before fieldsReadOnly, which locks or frees the allocation by it.
    WaterSourceTypeWaterFlowSet(al::typeFlowSetting());
    fieldsReadOnly(dialog);
    // A list box has no horizontal scrolling until it is told how wide its content is; the width
    // is in pixels.
    SendDlgItemMessage(dialog, kDeliveries, LB_SETHORIZONTALEXTENT, 1000, 0);
    // Guards against a second calendar if this runs again.
    if (!m_hCalendar) {
        RECT at{327, 68, 327 + 130, 68 + 88};
        // Position and size are in dialog units, 130 wide and 88 high, and MapDialogRect turns
        // them into pixels to suit the dialog's font.
        MapDialogRect(dialog, &at);
        // MCS_DAYSTATE makes the control ask its parent which days to show in bold; those requests
        // come as WM_NOTIFY through the dialog procedure.
        m_hCalendar =
            CreateWindowEx(0, MONTHCAL_CLASS, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | MCS_DAYSTATE,
                           at.left, at.top, at.right - at.left, at.bottom - at.top, dialog, nullptr, nullptr, nullptr);
    }
}

// The two ratios are calculated and can't be typed in. The allocation is locked only while it
// comes from the water type.
void bookpageWaterSourceType::fieldsReadOnly(HWND dialog) {
    SendDlgItemMessage(dialog, kSharesPerUoM, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessage(dialog, kUoMPerShare, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessage(dialog, kAllocation, EM_SETREADONLY, m_nTypeFlow ? TRUE : FALSE, 0);
}

// ---- entering and leaving

LONG bookpageWaterSourceType::bookpageChange() {
    // Taken before the base class runs, so it tells whether the page was hidden on entry and not
    // what the change has made of it.
    const bool comingIntoView = m_hDlg && !IsWindowVisible(m_hDlg);
    if (m_hDlg) {
        // Read each time, so that this page and the Types page always agree;
        // no source is chosen, so no type is paired with one out of view.
        WaterSourceTypeWaterFlowSet(al::typeFlowSetting());
        m_nSourceID = -1;
        m_nTypeID = -1;
    }
    bookpageReference::bookpageChange();
    if (!m_hDlg) return S_OK;
    fieldsReadOnly(m_hDlg);
    deliverySourcesFill(m_hDlg);
    // Done on the first entry only, so later visits keep what the user has set for the deliveries.
    if (!m_bShownOnce) {
        m_bShownOnce = true;
        deliveriesReset(m_hDlg);
    }
    // The count stands before comingIntoView so that m_nInvalid is refreshed even when the page
    // was already visible. A failed count is negative and raises no reminder.
    if (!m_nTypeFlow && WaterSourceTypeGetWaterTypesInvalid(m_hDlg) > 0 && comingIntoView)
        return WaterSourceTypeSetWaterTypeAllocations(m_hDlg, 0);
    return S_OK;
}

LONG bookpageWaterSourceType::bookpageChanging() {
    if (!m_hDlg) return S_OK;
    LONG result = S_OK;
    // Uses the count from the last reading. The reminder comes before the base class leaves the
    // page, and it informs without holding the user back.
    if (!m_nTypeFlow && m_nInvalid > 0) result = WaterSourceTypeSetWaterTypeAllocations(m_hDlg, 0);
    bookpageReference::bookpageChanging();
    return result;
}

LONG bookpageWaterSourceType::bookpageFieldsClear(HWND dialog) {
    // Setting the selection by message sends no CBN_SELCHANGE, so typeChosen does not run and the
    // zeros written next stay.
    SendDlgItemMessage(dialog, kType, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    for (int id : {kSharesPerUoM, kUoMPerShare, kAllocation}) SetDlgItemText(dialog, id, "0.0");
    return S_OK;
}

// Every source and every type, neither chosen; no types listed.
void bookpageWaterSourceType::bookpageFill(HWND dialog) {
    // All three are emptied before filling, otherwise each fill would add the same entries again.
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, kSource, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, kType, CB_RESETCONTENT, 0, 0);
    m_pDatabase->bookpageShowWaterSource(dialog, kSource, nullptr);
    m_pDatabase->bookpageShowWaterType(dialog, kType, nullptr);
    SendDlgItemMessage(dialog, kSource, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(dialog, kType, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// ---- choosing the pair

void bookpageWaterSourceType::sourceChosen(HWND dialog) {
    m_nSourceID = brastow::controls::chosenId(dialog, kSource);
    // Clears the type and figures of the previous source before the new source's types are listed,
    // so no allocation shows under the wrong source.
    bookpageFieldsClear(dialog);
    WaterSourceTypeInit(dialog, m_nSourceID);
    bookpageSetDefault(dialog, kAdd);
    bookpageFocusAfterChoice(dialog, kSource, kType);
}

void bookpageWaterSourceType::typeChosen(HWND dialog) {
    m_nTypeID = brastow::controls::chosenId(dialog, kType);
    // Returns the pair's id, or 0 when source and type are not paired yet. m_dOld receives the
    // allocation as stored, not as displayed.
    m_nRecordID = WaterSourceTypeInitFlow(dialog, m_nSourceID, m_nTypeID, &m_dOld);
    // The displayed text is kept beside the exact value because display may round. If a stored
    // 2.34567 shows as 2.35 and the text is left alone, the save sees equal texts and keeps
    // 2.34567.
    m_strShown = fieldText(dialog, kAllocation, 49);
    // An existing pair is open to Save and Delete; for a new one Add becomes the default button.
    m_bLoaded = m_nRecordID > 0;
    bookpageButtons(dialog, m_bLoaded);
    bookpageSetDefault(dialog, m_bLoaded ? kSave : kAdd);
    bookpageFocusAfterChoice(dialog, kType, kAllocation);
}

// An assigned type chosen in the list is the same type chosen in 1048.
void bookpageWaterSourceType::bookpageSelect(HWND dialog, const CString&) {
    // The list holds water types, so at this moment m_nRecordID is a type's id. It has to be taken
    // now, because typeChosen replaces it with the id of the pair.
    const LONG watertypeID = m_nRecordID;
    const LONG index = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kType), watertypeID);
    // A type that isn't in the combo box can't be chosen there, so the fields stay as they are.
    if (index < 0) return;
    SendDlgItemMessage(dialog, kType, CB_SETCURSEL, index, 0);
    // Called directly, because CB_SETCURSEL sends no notification that would bring it about.
    typeChosen(dialog);
}

// Delete acts on the pair of the chosen source and type.
bool bookpageWaterSourceType::bookpageDeleteTarget(HWND dialog, LONG* id) {
    // Read again from the combo box, so the delete follows what the user sees there. With no type
    // chosen there is no target and the result is false.
    m_nTypeID = brastow::controls::chosenId(dialog, kType);
    if (m_nTypeID <= 0) return false;
    // Stays -1, which is no valid id, unless the lookup writes a pair's id.
    LONG watersourcetypeID = -1;
    m_pDatabase->GetWaterSourceType(m_nSourceID, m_nTypeID, &watersourcetypeID);
    *id = watersourcetypeID;
    return true;
}

// ---- the page's operations

int bookpageWaterSourceType::WaterSourceTypeWaterFlowSet(int flag) { return m_nTypeFlow = flag; }

LONG bookpageWaterSourceType::WaterSourceTypeInit(HWND dialog, LONG watersourceID) {
    // Emptied before the rows are read, so a failed read leaves an empty list and not the types of
    // another source.
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, kType, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    CString types;
    if (!quillard::rows::eachRow<kestraneWaterSourceType>(
            m_pDatabase->GetDatabase(),
            withNumber("select * from WaterSourceType where watersourceID = ", watersourceID),
            [&](const kestraneWaterSourceType& st) {
                // Gathers the source's types into one query. Types 3 and 7 give "select * from
                // WaterType where waterTypeID = 3 OR waterTypeID = 7".
                types +=
                    withNumber(types.IsEmpty() ? "select * from WaterType where waterTypeID = " : " OR waterTypeID = ",
                               st.watertypeID);
            }))
        return E_UNEXPECTED;
    // A source without types leaves the text empty; the query is then not run and the list stays
    // empty.
    if (!types.IsEmpty()) m_pDatabase->bookpageShowWaterTypeFind(dialog, kList, types);
    return 0;
}

LONG bookpageWaterSourceType::WaterSourceTypeInitNew(HWND) { return m_pDatabase->WaterSourceTypeAdd(); }

// Looks up the pair and shows the allocation that applies to it. The result is the pair's id, or 0
// for ids below 1, a failed read or a pair that doesn't exist; the first two leave the field and
// *allocation untouched.
LONG bookpageWaterSourceType::WaterSourceTypeInitFlow(HWND dialog, LONG watersourceID, LONG watertypeID,
                                                      double* allocation) {
    if (watersourceID < 1 || watertypeID < 1) return 0;
    OneRow<kestraneWaterSourceType> pair(
        m_pDatabase->GetDatabase(), withNumber("select * from WaterSourceType where watersourceID = ", watersourceID) +
                                        withNumber(" AND watertypeID = ", watertypeID));
    if (!pair.opened) return 0;
    const LONG found = pair.found ? pair->watersourcetypeID : 0;
    const int places = m_pDatabase->DecimalPlaces();
    if (!m_nTypeFlow) {
        // A pair that doesn't exist yet counts as allocation 0, so the user starts from zero and
        // the caller gets 0 as the old value.
        const double stored = pair.found ? pair->shareAllocation : 0.0;
        SetDlgItemText(dialog, kAllocation, al::shown(stored, places));
        if (allocation) *allocation = stored;
        SendDlgItemMessage(dialog, kAllocation, EM_SETREADONLY, FALSE, 0);
    } else {
        // In this mode the allocation is the water type's, whether or not the pair exists. The id
        // returned is still that of the pair.
        OneRow<kestraneWaterType> type(m_pDatabase->GetDatabase(),
                                       withNumber("select * from WaterType where waterTypeID = ", watertypeID));
        if (type.opened) {
            const double typeAllocation = type.found ? type->shareAllocation : 0.0;
            SetDlgItemText(dialog, kAllocation, al::shown(typeAllocation, places));
            if (allocation) *allocation = typeAllocation;
        }
        SendDlgItemMessage(dialog, kAllocation, EM_SETREADONLY, TRUE, 0);
    }
    return found;
}

void bookpageWaterSourceType::WaterSourceTypeShareAllocationFlowShow(HWND dialog) {
    // While the allocation comes from the type, the two ratios are not recalculated here.
    if (m_nTypeFlow || !dialog) return;
    const double allocation = al::number(fieldText(dialog, kAllocation, 23));
    const CString perUoM = quillard::cstrShareAllocationSharesPerAcreFt(allocation);
    const CString perShare = quillard::cstrShareAllocationAcreFtPerShare(allocation);
    // A conversion whose text IsDecimalValid refuses is shown as 0.0, so neither field displays
    // something that isn't a number.
    SetDlgItemText(dialog, kSharesPerUoM, book::IsDecimalValid(perUoM) ? perUoM : CString("0.0"));
    SetDlgItemText(dialog, kUoMPerShare, book::IsDecimalValid(perShare) ? perShare : CString("0.0"));
}

// Checks the entry and stores it on the open row of m_pWaterSourceType, for a new pair as well as
// a changed one. The row is written only after every check has passed, and each failed check on
// the entry shows its own message.
LONG bookpageWaterSourceType::WaterSourceTypeUpdate(HWND dialog, LONG watersourceID, LONG watertypeID) {
    kestraneWaterSourceType* pair = m_pDatabase->m_pWaterSourceType;
    pair->updt_dt = CTime::GetCurrentTime();
    if (!m_nTypeFlow) {
        const CString typed = fieldText(dialog, kAllocation, 49);
        // The characters are checked before the conversion, so that text which is no number gets
        // its own message and isn't taken for a missing allocation.
        if (!book::IsDecimalValid(typed)) {
            MessageBox(dialog, "Invalid characters found in Share Allocation.", "Invalid entry", MB_OK);
            return E_UNEXPECTED;
        }
        const double allocation = al::number(typed);
        if (allocation <= 0.0) {
            MessageBox(dialog, "MUST specify Share Allocation.", "Share Allocation Required", MB_OK);
            return E_UNEXPECTED;
        }
        // Saved as shown, the stored allocation stays as it is.
        if (!m_bSaving || typed != m_strShown) {
            // An add stores the typed value in any case, since m_bSaving is set only during a
            // save.
            pair->shareAllocation = allocation;
            // Zeroed along with the change, so neither keeps a figure that belonged to the
            // previous allocation.
            pair->sharesAcreFt = 0.0;
            pair->acreftShare = 0.0;
        }
    }
    if (watersourceID < 1 || watertypeID < 1) {
        MessageBox(dialog, "Must select WaterSource AND WaterType.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    // An existing row is copied to the history before it is overwritten, and without that copy
    // nothing is stored. A new row has no earlier state to keep.
    if (pair->watersourcetypeID > 0 && !m_pDatabase->waterSourceTypeHist(pair->watersourcetypeID)) return E_FAIL;
    pair->watersourceID = watersourceID;
    pair->watertypeID = watertypeID;
    if (FAILED(bookpageStoreRow(pair))) return E_FAIL;
    return bookpageStored(dialog);
}

// Save: the row, its history copy and the conversion of a changed
// allocation are one unit of work; a failed conversion leaves the allocation
// and every inventory as they were.
LONG bookpageWaterSourceType::bookpageRecordSave(HWND dialog) {
    kestraneWaterSourceType* pair = m_pDatabase->m_pWaterSourceType;
    // Taken before the update, because the conversion needs the pair's id after the row has been
    // stored.
    const LONG id = pair->watersourcetypeID;
    const CString typed = fieldText(dialog, kAllocation, 49);
    // Asks only when the update would accept a changed allocation. Invalid text or a value of zero
    // or less passes by here and gets its message from WaterSourceTypeUpdate. A refusal returns
    // before the unit of work is opened.
    if (!m_nTypeFlow && typed != m_strShown && book::IsDecimalValid(typed) && al::number(typed) > 0.0 &&
        al::conversionRefused(dialog, *m_pDatabase, 0, id, m_dOld))
        return E_FAIL;
    // Tells WaterSourceTypeUpdate to compare the text with m_strShown; it is cleared after the try
    // block, also when a CException was caught.
    m_bSaving = true;
    LONG result = S_OK;
    bool converted = false;
    try {
        plat::db::UnitOfWork unit(*m_pDatabase->GetDatabase());
        result = WaterSourceTypeUpdate(dialog, m_nSourceID, m_nTypeID);
        // Compares the row after the update with the exact value from before. If the text was left
        // alone the two are equal and no inventory is converted.
        if (SUCCEEDED(result) && pair->shareAllocation != m_dOld && !m_nTypeFlow) {
            // Set before the call, so a conversion that throws is reported below like one that
            // returns an error.
            converted = true;
            result = WaterSourceTypeUpdateInventory(dialog, id, m_dOld);
        }
        if (FAILED(result)) unit.fail();
        // A commit that doesn't go through turns success into E_FAIL, while an earlier error code
        // is kept.
        if (!unit.commit() && SUCCEEDED(result)) result = E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("Sources/Types: the save did not run: %s", e.what());
        result = E_FAIL;
    }
    m_bSaving = false;
    // This message and log entry are for saves in which the conversion had begun, including a
    // commit that failed after it. Refused entries have already shown their own box.
    if (FAILED(result) && converted) {
        MessageBox(dialog, al::kAnomalyText, al::kAnomalyCaption, MB_OK);
        const CString entry = CString("PROCESS WATER SOURCE TYPE SAVE : \n") + al::kAnomalyText;
        if (book* owner = bookpageGetOwner()) owner->bookLog(entry.GetString(), entry.GetLength());
    }
    m_dOld = 0.0;
    // The save may have given a pair its first allocation, so the count that bookpageChanging uses
    // is taken again.
    if (!m_nTypeFlow) WaterSourceTypeGetWaterTypesInvalid(dialog);
    return result;
}

// Converts the inventories from the old to the new allocation, then the lease inventories, and
// logs each step. It runs inside the unit of work of bookpageRecordSave, so a nonzero result
// undoes the stored row too.
LONG bookpageWaterSourceType::WaterSourceTypeUpdateInventory(HWND dialog, LONG watersourcetypeID,
                                                             double oldAllocation) {
    if (m_nTypeFlow) return 0;
    const int places = m_pDatabase->DecimalPlaces();
    // The new value is read from the field, which must still hold the typed text when this runs.
    const double allocation = al::number(fieldText(dialog, kAllocation, 49));
    LONG result = S_OK;
    {
        al::LogFrame log(bookpageGetOwner(), "PROCESS WATER SOURCE TYPE SAVE");
        log.log(withNumber("Changing Allocation for Water Source Type ID : ", watersourcetypeID) + "\n" +
                "Original Share Allocation : " + al::shown(oldAllocation, places) + "\n" +
                "New Share Allocation : " + al::shown(allocation, places) + "\n");
        log.log("Updating Inventories");
        result = m_pDatabase->bookpageUpdateInventory(dialog, 0, watersourcetypeID, allocation, oldAllocation);
        // Leases follow only when the inventories succeeded; otherwise the first error is returned
        // as it is.
        if (result == 0) {
            log.log("Proceeding to Updating Lease Inventories");
            result = m_pDatabase->bookpageUpdateInventoryLeases(dialog, 0, watersourcetypeID, allocation);
            if (result != 0) log.log("Updating Lease Inventories resulted in Errors.\n");
        } else {
            log.log("Updating Inventories resulted in Errors.\n");
        }
    }
    // Puts the arrow back after success and failure alike.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return result;
}

// Counts the pairs without a positive allocation and keeps the number in m_nInvalid. When the read
// fails, m_nInvalid keeps its former value and the negative result tells the caller.
LONG bookpageWaterSourceType::WaterSourceTypeGetWaterTypesInvalid(HWND) {
    LONG count = 0;
    if (!quillard::rows::eachRow<kestraneWaterSourceType>(m_pDatabase->GetDatabase(), "select * from WaterSourceType",
                                                          [&](const kestraneWaterSourceType& st) {
                                                              // Written as a negation so that a value that is not
                                                              // a number counts as missing too, along with zero
                                                              // and negatives.
                                                              if (!(st.shareAllocation > 0.0)) ++count;
                                                          }))
        return E_UNEXPECTED;
    return m_nInvalid = count;
}

// Reads the pairs again and names those without an allocation in one message box. It doesn't check
// the count first: the callers decide whether the reminder is due. The result is 0 even when the
// read was incomplete.
LONG bookpageWaterSourceType::WaterSourceTypeSetWaterTypeAllocations(HWND dialog, int) {
    CString list;
    LONG count = 0;
    // A list not read whole is said to be so, never shown as if it were all.
    const bool read = quillard::rows::eachRow<kestraneWaterSourceType>(
        m_pDatabase->GetDatabase(), "select * from WaterSourceType", [&](const kestraneWaterSourceType& st) {
            // The same test as in WaterSourceTypeGetWaterTypesInvalid; the two must agree, or the
            // reminder would list other pairs than were counted.
            if (st.shareAllocation > 0.0) return;
            // One line for each pair, source name then type name. A name that can't be found is
            // empty and the pair is still listed.
            list += "\n" + WaterSourceTypeGetSourceName(st.watersourceID) + " " +
                    WaterSourceTypeGetTypeName(st.watertypeID);
            ++count;
        });
    // The count of an interrupted read would be too low, so it does not replace the last full one.
    if (read) m_nInvalid = count;
    MessageBox(dialog, al::sourceTypesReminder(list, count) + (read ? CString() : CString(al::kUnlistedText)),
               "WARNING", MB_OK);
    return 0;
}

CString bookpageWaterSourceType::WaterSourceTypeGetSourceName(LONG watersourceID) {
    OneRow<kestraneWaterSource> row(m_pDatabase->GetDatabase(),
                                    withNumber("select * from WaterSource where watersourceID = ", watersourceID));
    // A missing row and a failed read both give an empty name, which the reminder can join without
    // a further test.
    return row.found ? row->name : CString();
}

CString bookpageWaterSourceType::WaterSourceTypeGetTypeName(LONG watertypeID) {
    OneRow<kestraneWaterType> row(m_pDatabase->GetDatabase(),
                                  withNumber("select * from WaterType where waterTypeID = ", watertypeID));
    // Empty when there is no such type, as with the source name.
    return row.found ? row->name : CString();
}
