// The "Types" page: what it differs in from the reference page frame, its
// Save that converts the inventories of a changed allocation, the chooser,
// and the switch between type flows and the source-type level.
#include "bookpagewatertype.h"

#include "allocationtexts.h"
#include "brastow/pagecontrols.h"
#include "brastow/cursor.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertype.h"
#include "quillard/quillard.h"
#include "quillard/rounding.h"
#include "quillard/rows.h"

using brastow::controls::fieldText;
using brastow::controls::listData;

namespace al = quillard::allocation;
using quillard::rows::openSnapshot;
using quillard::rows::withNumber;

namespace {

// The frame works from this table, so what sets this page apart is mostly data here. The key
// select stops after the equals sign because load() appends the id: for water type 7 the statement
// ends in "waterTypeID = 7".
const ReferencePageTable kTypes{
    .templateId = bookpageWaterType::kTemplate,
    .list = bookpageWaterType::kList,
    .firstField = bookpageWaterType::kName,
    .limits = {{bookpageWaterType::kName, 25}},
    .family = KESTRANE_PAGE_FAMILY(WaterType),
    .keySelect = "select * from WaterType where waterTypeID = ",
    .addOpenFailed = {"Unable to open and Add New Water Type.", "Add New Water Type"},
    .addRefused = {"Unable to Add New Water Type.", "Add New Water Type"},
    .saveOpenFailed = {"Unable to open and update Water Type table.", "Update failed"},
    .deleteOpenFailed = {"Unable to Delete Water Type.", "Delete Water Type"},
    .deleteFailed = {"Unable to Delete Water Type.", "Delete Water Type"},
    .reset = ResetList::Refilled,
};

// Caption shared by the question before Save and the question before the move to the source-type
// level.
const char kChangeCaption[] = "Warning : Share Allocation change";
const char kSaveQuestion[] =
    "You are requesting a Share Allocation Adjustment.\n\n"
    "Continuing will adjust inventory balances on all related\n"
    "primary shareholder and lease inventories.\n\n"
    "It is recommended before continuing to backup\n"
    "the Vantorel database then revisit this process.\n\n"
    "Do you want to continue ( Yes/No ) ?\n";
const char kToSourceTypesQuestion[] =
    "You are requesting to move the Share Allocation\n"
    "processing to the Water Source Type level.\n\n"
    "This process will require subsequent Share Allocation\n"
    "management to occur at the Water Source Type level,\n"
    "managed on the Water Source/Types page.\n\n"
    "Share Allocation management at the Source Type level\n"
    "requires Share Allocations for each individual\n"
    "Water Source Type.\n\n"
    "Changing the Share Allocation management to the\n"
    "Water Source Type level will result in the inability\n"
    "to manage Share Allocations for all Water Source Types\n"
    "that fall within a Water Type classification.\n\n"
    "Do you want to continue ( Yes/No ) ?";
const char kErrorsText[] =
    "Share Allocation processing resulted in Errors\n"
    "or Warnings...\n\n"
    "Please examine the Log File for detail information\n"
    "pertaining to SHARE ALLOCATION CHANGES.\n";
// Serves twice: as the name of the log frame around a switch and as the first line of the entry
// that records the resulting level.
const char kFlowFrame[] = "PROCESS CHECK USER WATER TYPE FLOW";

using brastow::setCursor;

// The chooser's selection record.
struct Chosen {
    // The chooser's dialog procedure is static, so it reaches the page's database, and with it the
    // list, through this pointer.
    bookpageWaterType* page = nullptr;
    CString name;
    // A negative id means that nothing was picked; choose() tests for it before loading.
    LONG id = -1;
};

}  // namespace

// While the base constructor runs, the dialog's messages cannot reach this class's overrides or
// members, so the level, the check box and the read-only state are set here afterwards. If the
// dialog was not created there is nothing to set up and the members keep their initial values.
bookpageWaterType::bookpageWaterType(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kTypes, &dlgbookpageWaterType) {
    // The dialog is made inside the frame's constructor, before this page is.
    // The level in force is the stored one; only the switch changes it.
    if (!m_hDlg) return;
    WaterTypeWaterFlowSet(al::typeFlowSetting());
    CheckDlgButton(m_hDlg, kTypeFlows, m_nTypeFlow ? BST_CHECKED : BST_UNCHECKED);
    fieldsReadOnly(m_hDlg);
}

// Handles the commands in which this page differs and hands the rest to the frame's bookpageProc.
// Without a page behind the dialog, every message goes straight to the frame. The Save branch
// falls through on Yes, so the frame still carries out the save itself.
INT_PTR bookpageWaterType::dlgbookpageWaterType(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = static_cast<bookpageWaterType*>(fromDialog(dialog));
    if (page && message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id == kAllocation) {
            // Only a change of the text recomputes the two derived ratios; other notifications of
            // the field, such as gaining or losing the focus, are left unhandled.
            if (HIWORD(wParam) != EN_CHANGE) return FALSE;
            page->WaterTypeShareAllocationFlowShow(dialog);
            return TRUE;
        }
        if (id == kTypeFlows) return page->switchLevel(dialog);
        // Asked on every Save, before anything is read; No changes the page anew.
        if (id == kSave && page->m_bLoaded) {
            if (MessageBox(dialog, kSaveQuestion, kChangeCaption, MB_YESNO) != IDYES) {
                // Answering No drops what was typed by running the page's change again, and
                // returning TRUE here keeps the command from the frame, so nothing is stored.
                page->bookpageChange();
                return TRUE;
            }
        }
        if (id == kChoose) {
            page->choose(dialog);
            return TRUE;
        }
        if (id == kReset) {
            // The flag has to cover the whole call, because the frame's handling of Reset runs
            // bookpageChange(), which tests it. It is cleared directly afterwards so that the next
            // Add, Save or Delete gives the reminder again.
            page->m_bResetting = true;
            const INT_PTR handled = bookpageProc(dialog, message, wParam, lParam);
            page->m_bResetting = false;
            return handled;
        }
    }
    return bookpageProc(dialog, message, wParam, lParam);
}

// ---- entering and leaving

LONG bookpageWaterType::bookpageChange() {
    if (m_hDlg) {
        // Read each time, so that this page and Sources/Types always agree.
        WaterTypeWaterFlowSet(al::typeFlowSetting());
        CheckDlgButton(m_hDlg, kTypeFlows, m_nTypeFlow ? BST_CHECKED : BST_UNCHECKED);
    }
    bookpageReference::bookpageChange();
    if (!m_hDlg) return S_OK;
    fieldsReadOnly(m_hDlg);
    // Every change but Reset's ends with the reminder of the types without
    // an allocation: after each Add, Save and Delete as when the page shows.
    if (m_nTypeFlow && WaterTypeGetWaterTypesInvalid(m_hDlg) > 0 && !m_bResetting)
        return WaterTypeSetWaterTypeAllocations(m_hDlg, 0);
    return S_OK;
}

LONG bookpageWaterType::bookpageChanging() {
    if (!m_hDlg) return S_OK;
    LONG result = S_OK;
    // Uses the count kept from the last reading instead of querying first; the reminder itself
    // reads the table again and lists the types as they are now. It is shown before the frame
    // leaves the page.
    if (m_nTypeFlow && m_nInvalid > 0) result = WaterTypeSetWaterTypeAllocations(m_hDlg, 0);
    bookpageReference::bookpageChanging();
    return result;
}

LONG bookpageWaterType::bookpageFieldsClear(HWND dialog) {
    SetDlgItemText(dialog, kName, "");
    for (int id : {kSharesPerUoM, kUoMPerShare, kAllocation}) SetDlgItemText(dialog, id, "0.0");
    return S_OK;
}

// The two ratios are derived from the allocation, so they are never typed. The allocation can be
// typed only while type flows are in force, so this must be called again after each change of
// m_nTypeFlow.
void bookpageWaterType::fieldsReadOnly(HWND dialog) {
    SendDlgItemMessage(dialog, kSharesPerUoM, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessage(dialog, kUoMPerShare, EM_SETREADONLY, TRUE, 0);
    SendDlgItemMessage(dialog, kAllocation, EM_SETREADONLY, m_nTypeFlow ? FALSE : TRUE, 0);
}

void bookpageWaterType::bookpageFill(HWND dialog) { bookpageListRefill(dialog); }

void bookpageWaterType::bookpageListRefill(HWND dialog) {
    // Emptied first, so that the last type deleted leaves the list.
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    m_pDatabase->bookpageShowWaterTypeFind(dialog, kList, "select * from WaterType order by waterTypeID");
}

// Relies on m_nRecordID already holding the id of the selected row; the list's text is then shown
// as the name in place of the stored one.
void bookpageWaterType::bookpageSelect(HWND dialog, const CString& text) { load(dialog, m_nRecordID, &text); }

// The water type into the member record set and the fields, its allocation
// kept as it is and as it is shown.
bool bookpageWaterType::load(HWND dialog, LONG watertypeID, const CString* name) {
    m_pDatabase->WaterTypeClose();
    if (FAILED(m_pDatabase->WaterTypeOpen(withNumber(kTypes.keySelect, watertypeID)))) return false;
    kestraneWaterType* type = m_pDatabase->m_pWaterType;
    if (!quillard::rows::onLiveRow(*type)) return false;
    WaterTypeInit(dialog);
    if (name) SetDlgItemText(dialog, kName, *name);
    // Save compares against both values: the exact number decides whether inventories are
    // converted and from which allocation, the text decides whether the user changed anything.
    // Stored 0.8333 with two places gives m_dAllocation 0.8333 and m_strShown "0.83".
    m_dAllocation = type->shareAllocation;
    m_strShown = fieldText(dialog, kAllocation, 255);
    return true;
}

// ---- the page's operations

int bookpageWaterType::WaterTypeWaterFlowSet(int flag) { return m_nTypeFlow = flag; }

// Shows the open record set, if there is one, and puts the buttons in the state without a
// selection: Add enabled, Delete disabled. Callers that have a record in hand, such as choose(),
// set the buttons again afterwards.
LONG bookpageWaterType::WaterTypeInit(HWND dialog) {
    kestraneWaterType* type = m_pDatabase ? m_pDatabase->m_pWaterType : nullptr;
    if (type && type->IsOpen()) {
        SetDlgItemText(dialog, kName, type->name);
        if (m_nTypeFlow) {
            // Only the allocation is written here. The change of the edit field's text raises
            // EN_CHANGE, and WaterTypeShareAllocationFlowShow() then fills the two ratios from it.
            SetDlgItemText(dialog, kAllocation, al::shown(type->shareAllocation, m_pDatabase->DecimalPlaces()));
        } else {
            // At the source-type level the water type's own allocation is not in use, so zeros are
            // shown whatever the row holds. The stored value is not touched by this.
            for (int id : {kSharesPerUoM, kUoMPerShare, kAllocation}) SetDlgItemText(dialog, id, "0.0");
        }
    }
    EnableWindow(GetDlgItem(dialog, kDelete), FALSE);
    EnableWindow(GetDlgItem(dialog, kAdd), TRUE);
    return 0;
}

LONG bookpageWaterType::WaterTypeInitNew(HWND) { return m_pDatabase->WaterTypeAdd(); }

// Runs on each change of the allocation field, so it also meets half-typed text. A ratio that does
// not come out as a valid decimal is shown as 0.0. At the source-type level it does nothing, which
// leaves the zeros of WaterTypeInit() standing.
void bookpageWaterType::WaterTypeShareAllocationFlowShow(HWND dialog) {
    if (!m_nTypeFlow || !dialog) return;
    const double allocation = al::number(fieldText(dialog, kAllocation, 23));
    const CString perUoM = quillard::cstrShareAllocationSharesPerAcreFt(allocation);
    const CString perShare = quillard::cstrShareAllocationAcreFtPerShare(allocation);
    SetDlgItemText(dialog, kSharesPerUoM, book::IsDecimalValid(perUoM) ? perUoM : CString("0.0"));
    SetDlgItemText(dialog, kUoMPerShare, book::IsDecimalValid(perShare) ? perShare : CString("0.0"));
}

// The checks run in a fixed order and stop at the first refusal: characters, then size, then
// description. The text is validated before it is turned into a number. A typed "0" passes the
// first check and is refused by the second, as is a negative number; at the source-type level only
// the description is checked.
LONG bookpageWaterType::fieldsRefused(HWND dialog) {
    if (m_nTypeFlow) {
        const CString typed = fieldText(dialog, kAllocation, 255);
        if (!book::IsDecimalValid(typed)) {
            MessageBox(dialog, "Invalid characters found in Share Allocation.", "Invalid entry", MB_OK);
            return E_UNEXPECTED;
        }
        if (al::number(typed) <= 0.0) {
            MessageBox(dialog, "MUST specify Share Allocation.", "Share Allocation Required", MB_OK);
            return E_UNEXPECTED;
        }
    }
    if (fieldText(dialog, kName, 255).IsEmpty()) {
        MessageBox(dialog, "Must specify a Water Type description.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    return 0;
}

// Serves both Add and Save, and m_bSaving tells them apart. The fields are checked before the
// record is touched, so a refusal leaves the row in hand as it was.
LONG bookpageWaterType::WaterTypeUpdate(HWND dialog) {
    kestraneWaterType* type = m_pDatabase->m_pWaterType;
    if (const LONG refused = fieldsRefused(dialog)) return refused;
    type->name = fieldText(dialog, kName, 255);
    if (m_nTypeFlow) {
        const CString typed = fieldText(dialog, kAllocation, 255);
        const double allocation = al::number(typed);
        // Saved as shown, the stored allocation stays as it is: 0.8333 shown
        // as 0.83 is not a change.
        if (!m_bSaving || typed != m_strShown) {
            // The two ratio columns belong to the old allocation, so they are zeroed together with
            // its replacement. On Add this branch always runs in type flows, since a new row has
            // no shown value worth keeping.
            type->shareAllocation = allocation;
            type->sharesAcreFt = 0.0;
            type->acreftShare = 0.0;
        }
    }
    type->updt_dt = CTime::GetCurrentTime();
    // The history copy is taken before Update() writes the row, and a copy that fails stops the
    // update. A row without a positive id has no earlier state to keep and skips this.
    if (type->waterTypeID > 0 && !m_pDatabase->waterTypeHist(type->waterTypeID)) return E_FAIL;
    try {
        if (!type->Update()) return E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("Types: the water type was not stored: %s", e.what());
        return E_FAIL;
    }
    return bookpageStored(dialog);
}

// Save, answered Yes: the row, its history copy and the conversion of a
// changed allocation are one unit of work, so a failed conversion leaves the
// allocation and every inventory as they were.
LONG bookpageWaterType::bookpageRecordSave(HWND dialog) {
    kestraneWaterType* type = m_pDatabase->m_pWaterType;
    const LONG id = type->waterTypeID;
    if (const LONG refused = fieldsRefused(dialog)) return refused;
    const CString typed = fieldText(dialog, kAllocation, 49);
    // Asks beforehand whether the holdings can be converted from the old allocation, and only if
    // the text differs from what was shown. Here and in switchRefused() the number before the id
    // names its level: 1 for a water type, 0 for a source type.
    if (m_nTypeFlow && typed != m_strShown && book::IsDecimalValid(typed) && al::number(typed) > 0.0 &&
        al::conversionRefused(dialog, *m_pDatabase, 1, id, m_dAllocation))
        return E_FAIL;
    m_bSaving = true;
    LONG result = S_OK;
    bool converted = false;
    try {
        plat::db::UnitOfWork unit(*m_pDatabase->GetDatabase());
        result = WaterTypeUpdate(dialog);
        // Compares the exact stored numbers, not the texts. If 0.83 was left standing for a stored
        // 0.8333, WaterTypeUpdate() kept 0.8333, the two are equal and no inventory is converted.
        // If 0.9 was typed, the conversion runs from 0.8333 to 0.9.
        if (SUCCEEDED(result) && type->shareAllocation != m_dAllocation) {
            // Set before the conversion starts, so that an exception thrown inside it still leads
            // to the anomaly message below. At the source-type level it stays false, because
            // WaterTypeUpdateInventory() then does nothing.
            converted = m_nTypeFlow != 0;
            result = WaterTypeUpdateInventory(dialog, id, m_dAllocation);
        }
        if (FAILED(result)) unit.fail();
        // A commit that does not succeed turns a good result into a failure, while an earlier
        // error code is kept as it is.
        if (!unit.commit() && SUCCEEDED(result)) result = E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("Types: the save did not run: %s", e.what());
        result = E_FAIL;
    }
    m_bSaving = false;
    // Shown after the unit's scope has ended, so the box does not hold the unit open. Failures
    // before the conversion do not get this message.
    if (FAILED(result) && converted) {
        MessageBox(dialog, al::kAnomalyText, al::kAnomalyCaption, MB_OK);
        const CString entry = CString("PROCESS WATER TYPE SAVE : \n") + al::kAnomalyText;
        if (book* owner = bookpageGetOwner()) owner->bookLog(entry.GetString(), entry.GetLength());
    }
    if (SUCCEEDED(result)) {
        m_dAllocation = 0.0;
        if (m_nTypeFlow) WaterTypeGetWaterTypesInvalid(dialog);
    }
    return result;
}

// Must run inside the caller's unit of work, as it opens none itself. The new allocation is read
// from the field, not from the record, so the field must still hold the saved text when this is
// called. Holdings go first and leases second.
LONG bookpageWaterType::WaterTypeUpdateInventory(HWND dialog, LONG watertypeID, double oldAllocation) {
    if (!m_nTypeFlow) return 0;
    setCursor(IDC_WAIT);
    const int places = m_pDatabase->DecimalPlaces();
    const double allocation = al::number(fieldText(dialog, kAllocation, 49));
    LONG result = S_OK;
    {
        // The inner block ends the log frame before the cursor is set back, and so after the last
        // entry of either step.
        al::LogFrame log(bookpageGetOwner(), "PROCESS WATER TYPE SAVE");
        log.log(withNumber("Changing Allocation for Water Type ID : ", watertypeID) + "\n" +
                "Original Share Allocation : " + al::shown(oldAllocation, places) + "\n" +
                "New Share Allocation : " + al::shown(allocation, places) + "\n");
        log.log("Updating Inventories");
        result = m_pDatabase->bookpageUpdateInventory(dialog, 1, watertypeID, allocation, oldAllocation);
        setCursor(IDC_WAIT);
        // A failed holdings step fails the run: nothing of it stays, so the
        // leases are not converted either.
        if (result == 0) {
            log.log("Proceeding to Updating Lease Inventories");
            result = m_pDatabase->bookpageUpdateInventoryLeases(dialog, 1, watertypeID, allocation);
            setCursor(IDC_WAIT);
            if (result != 0) log.log("Updating Lease Inventories resulted in Errors.\n");
        } else {
            log.log("Updating Inventories resulted in Errors.\n");
        }
    }
    setCursor(IDC_ARROW);
    return result;
}

// Returns the number of types without an allocation and keeps it in m_nInvalid. If the table
// cannot be read it returns E_UNEXPECTED, which is negative, so callers testing for more than zero
// see no invalid types, and the earlier count stays.
LONG bookpageWaterType::WaterTypeGetWaterTypesInvalid(HWND) {
    LONG count = 0;
    if (!quillard::rows::eachRow<kestraneWaterType>(m_pDatabase->GetDatabase(), "select * from WaterType",
                                                    [&](const kestraneWaterType& t) {
                                                        // Written as a negation so that zero, negative and
                                                        // not-a-number values all count as missing.
                                                        if (!(t.shareAllocation > 0.0)) ++count;
                                                    }))
        return E_UNEXPECTED;
    return m_nInvalid = count;
}

// Builds one text for two uses. With request 0 it is a plain reminder and the result is 0.
// Otherwise it is the question of the switch, and 0 comes back only when the user agreed, no
// source type was refused and the conversion succeeded; toTypeFlows() takes its new level from
// that.
LONG bookpageWaterType::WaterTypeSetWaterTypeAllocations(HWND dialog, int request) {
    CString names;
    LONG count = 0;
    // A list not read whole is said to be so, never shown as if it were all.
    const bool read = quillard::rows::eachRow<kestraneWaterType>(m_pDatabase->GetDatabase(), "select * from WaterType",
                                                                 [&](const kestraneWaterType& t) {
                                                                     if (t.shareAllocation > 0.0) return;
                                                                     names += "\n" + t.name;
                                                                     ++count;
                                                                 });
    // A partial count is not kept: after a read that broke off, m_nInvalid holds the last complete
    // figure.
    if (read) m_nInvalid = count;
    CString text = request ? "You are requesting to change from using the Share Allocation\n"
                           : "You have requested to change from using the Share Allocation\n";
    text += "for Water Source and Types\nto using the Share Allocation for Water Types.\n\n";
    if (request)
        text +=
            "1 ) THIS PROCESS WILL LOSE ALL SHARE ALLOCATIONS FOR\n"
            "THE WATER SOURCE AND TYPES...\n"
            "2 ) THEN FOR THE WATER TYPE SHARE ALLOCATIONS,\n"
            "ALL SHARE ALLOCATIONS ARE SET TO 1.0...\n"
            "3 ) ADJUSTS INVENTORY WITH SHARE ALLOCATION 1.0.\n\n";
    text +=
        "You must also ensure all Water Types will have a\n"
        "valid non-zero Share Allocation upon completion of this process.\n\n";
    if (count > 0)
        text += CString(
                    "The following Water Types currently have a\n"
                    "Share Allocation of Zero ( 0 ). You must set\n"
                    "the Share Allocation for each on the Water Type\n"
                    "page.\n") +
                names + "\n\n";
    if (!read) text += al::kUnlistedText;
    if (!request) {
        MessageBox(dialog, text, "WARNING", MB_OK);
        return 0;
    }
    text +=
        "AGAIN ***THIS PROCESS WILL LOSE ALL SHARE ALLOCATIONS FOR\n"
        "THE WATER SOURCE AND TYPES...\n"
        "THEN FOR THE WATER TYPE SHARE ALLOCATIONS,\n"
        "ALL SHARE ALLOCATIONS ARE SET TO 1.0...\n"
        "THEN FINISHES BY ADJUSTING INVENTORY WITH SHARE ALLOCATION 1.0.\n\n"
        "You MUST RE-ADJUST Share Allocations for ALL Water Types.\n\n"
        "Are you sure YOU WANT TO CONTINUE ( no going back ) ?";
    if (MessageBox(dialog, text, "WARNING", MB_YESNO) != IDYES) {
        // The switch is not made, so the page stays at the source-type level, where a water type
        // without an allocation is no cause for a reminder.
        m_nInvalid = 0;
        return E_FAIL;
    }
    // Checked before the conversion opens its unit of work, so that a refusal and its box come
    // while nothing has been changed.
    if (switchRefused(dialog)) {
        m_nInvalid = 0;
        return E_FAIL;
    }
    setCursor(IDC_WAIT);
    // Mode 0 tells the conversion that holdings are still kept at each source type's own
    // allocation, which is the case until the switch is done.
    const LONG result = WaterTypeInventoryAllShareAllocation(dialog, 1.0, 0);
    setCursor(IDC_ARROW);
    return result;
}

// Whether some source type's holdings or leases cannot be converted from the
// allocation they are kept at (each source type's own at this level); the
// refusal is shown.
bool bookpageWaterType::switchRefused(HWND dialog) {
    bool refused = false;
    const bool read = quillard::rows::eachRow<kestraneWaterSourceType>(
        m_pDatabase->GetDatabase(), "select * from WaterSourceType", [&](const kestraneWaterSourceType& st) {
            // After the first refusal the remaining rows are passed over, so the user gets one box
            // and not one for each source type.
            if (!refused)
                refused = al::conversionRefused(dialog, *m_pDatabase, 0, st.watersourcetypeID, st.shareAllocation);
        });
    // Source types that could not be read count as a refusal, since nothing is known about whether
    // they can be converted.
    if (!read && !refused) {
        MessageBox(dialog, al::kAnomalyText, al::kAnomalyCaption, MB_OK);
        refused = true;
    }
    return refused;
}

// Errors are counted and the loop goes on, so one run logs the trouble of every type it reaches.
// Any problem then fails the whole unit, so either all types and inventories move to the new
// allocation or none do. Returns 0 or E_FAIL.
LONG bookpageWaterType::WaterTypeInventoryAllShareAllocation(HWND dialog, double allocation, int mode) {
    setCursor(IDC_WAIT);
    const int places = m_pDatabase->DecimalPlaces();
    book* owner = bookpageGetOwner();
    auto log = [&](const CString& entry, bool error) {
        if (!owner) return;
        if (error)
            owner->bookLogErr(entry.GetString(), entry.GetLength());
        else
            owner->bookLog(entry.GetString(), entry.GetLength());
    };
    LONG problems = 0, leases = 0;
    try {
        plat::db::UnitOfWork unit(*m_pDatabase->GetDatabase());
        kestraneWaterType types(m_pDatabase->GetDatabase());
        if (!openSnapshot(types, "select * from WaterType")) ++problems;
        for (; types.IsOpen() && types.GetRecordCount() > 0 && !types.IsEOF(); types.MoveNext()) {
            if (types.IsDeleted()) continue;
            // Taken before the row is edited: the log entry needs the old figure, and with a
            // nonzero mode the holdings are converted from it.
            const double old = types.shareAllocation;
            // A type already at the target needs no write and no history copy, but its holdings
            // are still converted. With a target of 1.0, a type at 1.0 may have a source type at
            // 0.5 whose holdings must go from 0.5 to 1.0.
            if (old != allocation) {
                bool stored = m_pDatabase->waterTypeHist(types.waterTypeID) != 0;
                if (stored) {
                    types.Edit();
                    types.shareAllocation = allocation;
                    types.updt_dt = CTime::GetCurrentTime();
                    stored = types.Update();
                }
                if (!stored) {
                    ++problems;
                    log(" ERROR - WATER TYPE UPDATE. WATE TYPE : " + types.name, true);
                    // The type's holdings and leases are skipped, as its row did not take the new
                    // allocation; the counted problem rolls everything back anyway.
                    continue;
                }
            }
            log(" Proceeding to Updating Inventories.\nShare Allocation : " + al::shown(allocation, places) +
                    "\nOriginal Share Allocation : " + al::shown(old, places) + "\n",
                false);
            // Each holding from the allocation it was kept at: at the
            // source-type level (mode 0) its source type's own.
            // Source types not read, or a read stopped half way: the unit
            // rolls back rather than keep a part of the change.
            if (!quillard::rows::eachRow<kestraneWaterSourceType>(
                    m_pDatabase->GetDatabase(),
                    withNumber("select * from WaterSourceType where watertypeID = ", types.waterTypeID),
                    [&](const kestraneWaterSourceType& st) {
                        if (m_pDatabase->bookpageUpdateInventory(dialog, 0, st.watersourcetypeID, allocation,
                                                                 mode ? old : st.shareAllocation) != 0)
                            ++problems;
                    }))
                ++problems;
            setCursor(IDC_WAIT);
            log(" Proceeding to Updating Leases.", false);
            leases =
                m_pDatabase->bookpageUpdateInventoryLeases(dialog, mode == 0 ? 1 : 0, types.waterTypeID, allocation);
            setCursor(IDC_WAIT);
            if (leases != 0) ++problems;
        }
        if (problems) unit.fail();
        // Counts a failed commit only when nothing else went wrong, so that it too leads to the
        // failure message below.
        if (!unit.commit() && !problems) ++problems;
    } catch (const CException& e) {
        plat::diag::log("Types: the switch to type flows did not run: %s", e.what());
        ++problems;
    }
    if (problems) {
        setCursor(IDC_ARROW);
        const CString text =
            "Problems occurred when setting the\nShare Allocation to : " + al::shown(allocation, places) +
            "\n\n"
            "Please examine the Log File for USER WATER TYPE FLOW,\n"
            "and/or INVENTORY UPDATE message\n"
            "sections for further information.\n\n"
            "Contact Orvanet Inc. with the above information.\n\n"
            "Orvanet Inc. contact information is found\n"
            "in the System Information/About Kestrane menu.";
        MessageBox(dialog, text, "WARNING, INVENTORY UPDATE FAILURE", MB_OK);
        log(text, false);
        setCursor(IDC_ARROW);
        return E_FAIL;
    }
    storedPause(1500);
    setCursor(IDC_ARROW);
    // Reached only without problems. Since a nonzero lease result counts as a problem, this is 0
    // here, also when there was no water type at all.
    return leases;
}

// Copies figures only and converts no inventory, because each source type takes over the
// allocation its water type had. Errors do not stop the loops, so each row that fails is logged,
// but a single one fails the unit and no source type keeps its copy.
LONG bookpageWaterType::WaterTypeSetWaterSourceTypeAllocations(HWND dialog) {
    // Taken once so that all rows of the run carry the same time; the test for rows already done
    // compares against it.
    const CTime now = CTime::GetCurrentTime();
    book* owner = bookpageGetOwner();
    LONG result = S_OK;
    try {
        plat::db::UnitOfWork unit(*m_pDatabase->GetDatabase());
        kestraneWaterType types(m_pDatabase->GetDatabase());
        if (!openSnapshot(types, "select * from WaterType")) result = E_FAIL;
        for (; types.IsOpen() && types.GetRecordCount() > 0 && !types.IsEOF(); types.MoveNext()) {
            if (types.IsDeleted()) continue;
            kestraneWaterSourceType sourceTypes(m_pDatabase->GetDatabase());
            if (!openSnapshot(sourceTypes,
                              withNumber("select * from WaterSourceType where watertypeID = ", types.waterTypeID))) {
                result = E_FAIL;
                continue;
            }
            for (; sourceTypes.GetRecordCount() > 0 && !sourceTypes.IsEOF(); sourceTypes.MoveNext()) {
                if (sourceTypes.IsDeleted()) continue;
                // A row already so needs no write (and would report none).
                if (sourceTypes.shareAllocation == types.shareAllocation && sourceTypes.updt_dt == now) continue;
                sourceTypes.Edit();
                sourceTypes.shareAllocation = types.shareAllocation;
                sourceTypes.updt_dt = now;
                if (!sourceTypes.Update()) {
                    const CString entry =
                        withNumber("ERROR - UDATE FAILED ON WATER SOURCE TYPE ID : ", sourceTypes.watersourcetypeID) +
                        "\n";
                    if (owner) owner->bookLogErr(entry.GetString(), entry.GetLength());
                    result = E_FAIL;
                }
            }
        }
        if (FAILED(result)) unit.fail();
        if (!unit.commit()) result = E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("Types: the allocations were not copied to the source types: %s", e.what());
        result = E_FAIL;
    }
    if (FAILED(result)) MessageBox(dialog, kErrorsText, "Share Allocation anomaly(s)", MB_OK);
    return result;
}

// ---- the switch (command 1102)

BOOL bookpageWaterType::switchLevel(HWND dialog) {
    // The message boxes of a switch keep dispatching messages, so the command could arrive again
    // while one is open. The second one is turned away here.
    if (m_bSwitching) return FALSE;
    m_bSwitching = true;
    // Its conversion's pauses and the page filled again under one run.
    StoredPress stored(dialog);
    bool toFlows = IsDlgButtonChecked(dialog, kTypeFlows) == BST_CHECKED;
    // The box is hidden: a command that no click preceded asks for the other level.
    if (toFlows == (m_nTypeFlow != 0)) {
        toFlows = !toFlows;
        CheckDlgButton(dialog, kTypeFlows, toFlows ? BST_CHECKED : BST_UNCHECKED);
    }
    if (toFlows)
        toTypeFlows(dialog);
    else
        toSourceTypeLevel(dialog);
    m_bSwitching = false;
    return TRUE;
}

void bookpageWaterType::toSourceTypeLevel(HWND dialog) {
    if (MessageBox(dialog, kToSourceTypesQuestion, kChangeCaption, MB_YESNO) != IDYES) {
        // The box was already cleared by the time the question appears, so No has to check it
        // again to match the level still in force.
        CheckDlgButton(dialog, kTypeFlows, BST_CHECKED);
        return;
    }
    {
        al::LogFrame log(bookpageGetOwner(), kFlowFrame);
        setCursor(IDC_WAIT);
        const LONG copied = WaterTypeSetWaterSourceTypeAllocations(dialog);
        setCursor(IDC_ARROW);
        // The level moves only with the allocations it will use.
        if (SUCCEEDED(copied)) {
            log.log(CString(kFlowFrame) + " : \nWater Type Flow set : 0\n");
            // The stored setting and the member change together: bookpageChange() reads the
            // setting each time and would otherwise bring back the old level.
            al::storeTypeFlowSetting(0);
            WaterTypeWaterFlowSet(0);
            MessageBox(dialog,
                       "All Water Source Types.\n\n"
                       "Water Source Type Share Allocations have\n"
                       "been set to match the previous Water Type\n"
                       "Share Allocations.",
                       "Water Source and Type Allocations", MB_OK);
            m_nInvalid = 0;
        } else {
            CheckDlgButton(dialog, kTypeFlows, BST_CHECKED);
        }
        // These three depend on m_nTypeFlow, so they come after the level is settled. The fields
        // are cleared first and then filled from the open record, if there is one.
        fieldsReadOnly(dialog);
        bookpageFieldsClear(dialog);
        WaterTypeInit(dialog);
    }
    setCursor(IDC_ARROW);
}

void bookpageWaterType::toTypeFlows(HWND dialog) {
    {
        al::LogFrame log(bookpageGetOwner(), kFlowFrame);
        // A No, a refused conversion and a failed one all come back nonzero and give 0. The level
        // is then stored and logged as 0, and the box is cleared to match.
        const int value = WaterTypeSetWaterTypeAllocations(dialog, 1) == 0 ? 1 : 0;
        log.log(CString(kFlowFrame) + " : \nWater Type Flow set : " + (value ? "1" : "0") + "\n");
        al::storeTypeFlowSetting(value);
        WaterTypeWaterFlowSet(value);
        if (value) {
            setCursor(IDC_WAIT);
            // Refreshes m_nInvalid from the converted rows, as leaving the page in type flows
            // depends on that count.
            WaterTypeGetWaterTypesInvalid(dialog);
        } else {
            CheckDlgButton(dialog, kTypeFlows, BST_UNCHECKED);
        }
        fieldsReadOnly(dialog);
        bookpageFieldsClear(dialog);
        WaterTypeInit(dialog);
    }
    setCursor(IDC_ARROW);
}

// ---- the chooser (command 1025)

void bookpageWaterType::choose(HWND dialog) {
    Chosen chosen;
    chosen.page = this;
    const INT_PTR picked = DialogBoxParam(quillard::moduleHandle(), MAKEINTRESOURCE(kChooserTemplate), dialog,
                                          &dlgbookpageWaterTypeSelect, reinterpret_cast<LPARAM>(&chosen));
    if (!picked || chosen.id < 0) return;
    if (!load(dialog, chosen.id, nullptr)) return;
    // Set only after load() succeeded, so a row that has gone in the meantime does not replace the
    // page's current id.
    m_nRecordID = chosen.id;
    m_bLoaded = TRUE;
    bookpageButtons(dialog, true);
    bookpageSetDefault(dialog, kSave);
    bookpageFocus(dialog, kName);
}

INT_PTR bookpageWaterType::dlgbookpageWaterTypeSelect(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Kept with the dialog because later messages do not carry the pointer. Commands sent
        // before this point find it null, which is why the branches below test it.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* chosen = reinterpret_cast<Chosen*>(lParam);
        SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT, 500, 0);
        if (chosen && chosen->page && chosen->page->m_pDatabase)
            chosen->page->m_pDatabase->bookpageShowWaterTypeFind(dialog, kList,
                                                                 "select * from WaterType order by waterTypeID");
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    auto* chosen = reinterpret_cast<Chosen*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (LOWORD(wParam)) {
        case IDOK: {
            if (!chosen) return TRUE;
            chosen->name.Empty();
            const LRESULT index = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
            // Without a selection the list box answers LB_ERR, which is -1. The name then stays
            // empty and the chooser ends with 0, the same as Cancel.
            if (index >= 0) {
                const LRESULT length = SendDlgItemMessage(dialog, kList, LB_GETTEXTLEN, index, 0);
                if (length > 0) {
                    // LB_GETTEXTLEN does not count the closing null that LB_GETTEXT writes; the
                    // string's buffer has room for it beyond the requested length.
                    SendDlgItemMessage(
                        dialog, kList, LB_GETTEXT, index,
                        reinterpret_cast<LPARAM>(chosen->name.GetBufferSetLength(static_cast<int>(length))));
                    chosen->name.ReleaseBuffer();
                }
                chosen->id = static_cast<LONG>(listData(dialog, kList, index));
            }
            EndDialog(dialog, chosen->name.IsEmpty() ? 0 : 1);
            return TRUE;
        }
        case IDCANCEL:
            // Puts the record back to its defaults, so the id is -1 again whatever an earlier step
            // left in it.
            if (chosen) *chosen = Chosen{};
            EndDialog(dialog, 0);
            return TRUE;
        case kList:
            if (HIWORD(wParam) != LBN_DBLCLK) return FALSE;
            // A double click takes the same path as OK, so the selection is read in one place
            // only.
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
            return TRUE;
        default:
            return FALSE;
    }
}
