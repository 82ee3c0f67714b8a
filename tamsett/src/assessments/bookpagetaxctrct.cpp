// The Assessment Entity(s) page (see the header).
#include "bookpagetaxctrct.h"

#include <cstdlib>
#include <vector>

#include "brastow/book.h"
#include "brastow/booknumber.h"
#include "brastow/cursor.h"
#include "brastow/mfcdatesel.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/exception.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewatertax.h"
#include "quillard/kestranewatertaxentity.h"
#include "assessmententityrules.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

namespace rules = tamsett::assessmententity;
using brastow::controls::chosenListData;
using brastow::controls::enable, brastow::controls::fieldText, brastow::controls::send, brastow::controls::setText;
using brastow::controls::itemRecord;
using brastow::controls::listRecord;
using TaxPage = bookpageTaxCTRCT;

namespace {

// These controls are enabled and disabled together with the allocation fields by
// WaterTaxCategoryAllocationsEnable and are not touched anywhere else here.
constexpr int kLabels[] = {1055, 1009, 1056, 1057};

using brastow::setCursor;

// DM_SETDEFID decides which button Enter presses. The page points it at Add while no entity is
// loaded and at Save once one has been selected.
void setDefault(HWND dialog, int id) { SendMessage(dialog, DM_SETDEFID, id, 0); }

void focus(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) SetFocus(control);
}

// Gives the record attached to the list entry itself, so a write through the pointer changes what
// the list holds. The callers test for null before using it.
_WaterTaxEntityListItem* allocationAt(HWND dialog, LRESULT index) {
    return listRecord<_WaterTaxEntityListItem>(dialog, TaxPage::kAllocations, index);
}

// Finds an allocation's row by its own key when it has one (1 or above), otherwise by entity,
// source type and share category together. An item with watertaxentityID -1, watertaxID 7, type 2
// and category 3 selects "watertaxID = 7 AND watersourcetypeID = 2 AND watersharecategoryID = 3".
CString selectOf(const _WaterTaxEntityListItem& item) {
    CString sql;
    if (item.watertaxentityID >= 1)
        sql.Format("select * from WaterTaxEntity where watertaxentityID = %d", item.watertaxentityID);
    else
        sql.Format(
            "select * from WaterTaxEntity where watertaxID = %d AND watersourcetypeID = %d AND "
            "watersharecategoryID = %d",
            item.watertaxID, item.watersourcetypeID, item.watersharecategoryID);
    return sql;
}

// The lines of each command's questions and notices.
struct Lines {
    // A pair serves two callers: for paymentsConfirmed it is the request and its subject, for
    // outOfSyncNotice it is the text that follows "Currently, the Company Assessments are".
    const char* first;
    const char* second;
};
constexpr Lines kAddAsk{"You are requesting to Add\n", "an Assessment Entity.\n"};
constexpr Lines kChangeAsk{"You are requesting to Change\n", "an Assessment Entity.\n"};
constexpr Lines kDeleteAsk{"You are requesting to Delete\n", "an Assessment Entity.\n"};
constexpr Lines kAllocationAsk{"You are requesting to Add or Change\n", "an Assessment Entity.\n"};
constexpr Lines kAllocationDeleteAsk{"You are requesting to Delete\n", "a Share Allocation.\n"};
// Completes the sentence that outOfSyncNotice begins, so it must start in mid-sentence and end
// with a blank line before the advice.
constexpr Lines kChangedSync{"out of sync with Assessment Entities, or Allocations.\n",
                             "( an Assessment Entity or Allocation has changed )\n\n"};
constexpr Lines kAllocationSync{"out of sync with Assessment Entities or Allocations.\n",
                                "( an Assessment Entity or Allocation has changed )\n\n"};
constexpr Lines kDeletedSync{"out of sync with Assessment Entities, or Allocations.\n",
                             "( an Assessment Entities or Allocation has changed )\n\n"};

}  // namespace

// ---- the page

TaxPage::bookpageTaxCTRCT() = default;

// The outcome of creating the window goes to the caller through `result`. The dialog procedure
// already runs inside contractPageCreate, before m_hDlg is filled in, which is why initDialog and
// its helpers work on the handle passed to them.
TaxPage::bookpageTaxCTRCT(book* owner, const char* caption, UINT index, LONG* result)
    : contractbookpage(owner, caption, index, result) {
    *result = contractPageCreate(caption, index, kTemplate, dlgbookpageTaxCTRCT, &m_hDlg, &m_pDatabase);
    // Makes the first bookpageChange that has a window and a database fill the entity list and
    // look up the payments; later calls skip that work.
    m_bEntitiesLoaded = FALSE;
}

// The qualified call runs this class's cleanup and then the base's. The font and the date selector
// are set to null once released, so a bookpageDestroy that ran earlier leaves neither to be
// released twice.
TaxPage::~bookpageTaxCTRCT() { TaxPage::bookpageDestroy(); }

// Null when the book is not a tamsettbook. The callers then keep the payments total in this page
// alone instead of passing it on through the book.
tamsettbook* TaxPage::owner() const { return dynamic_cast<tamsettbook*>(bookpageGetOwner()); }

// Teardown order matters: the records hang on the list and combo entries and can be reached only
// through those controls, so they are freed while the window still exists.
LONG TaxPage::bookpageDestroy() {
    if (m_hDlg && IsWindow(m_hDlg)) {
        if (m_pDatabase) {
            m_pDatabase->bookpageShowWaterTaxEntitiesItemDataFree(m_hDlg, kCategories);
            m_pDatabase->bookpageShowWaterTaxEntityFindItemDataFree(m_hDlg, kAllocations);
        }
        setText(m_hDlg, kTotalPercent, "0.00 %");
    }
    if (m_pDateSel) {
        if (m_pDateSel->GetSafeHwnd()) m_pDateSel->DestroyWindow();
        delete m_pDateSel;
        m_pDateSel = nullptr;
    }
    if (m_hListFont) DeleteObject(m_hListFont);
    m_hListFont = nullptr;
    contractPageDestroyWindow(&m_hDlg);
    return bookpage::bookpageDestroy();
}

// Leaving the page only hides it. Nothing is cleared, so half-entered fields and the chosen entity
// are still there on return.
LONG TaxPage::bookpageChanging() {
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return bookpage::bookpageChanging();
}

// Runs when the page is shown and again at the end of add, save and remove, where it re-arms the
// out-of-sync notice and puts the focus back on the name.
LONG TaxPage::bookpageChange() {
    setCursor(IDC_WAIT);
    if (m_hDlg) {
        // SWP_NOSIZE makes the two zeros for width and height ignored; the window is only moved to
        // 2, 27.
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The flag drops only once the combo has at least one entry, so an empty or failed fill is
        // tried again at the next call.
        if (m_bCategoriesRefresh && m_pDatabase) {
            m_pDatabase->bookpageShowWaterTaxEntities(m_hDlg, kCategories, nullptr, 1);
            if (send(m_hDlg, kCategories, CB_GETCOUNT) > 0) m_bCategoriesRefresh = FALSE;
        }
        // Allows outOfSyncNotice one more box. Saving or deleting an allocation does not come
        // through here, so three allocation changes in a row on the same visit show the notice
        // once, after the first.
        m_nOutOfSync = 1;
        if (!m_bEntitiesLoaded && m_pDatabase) {
            entityListRefresh(m_hDlg);
            // The lookup is handed over as a function so that the sum of the bills is read only
            // when the total is not known yet.
            const double known = rules::paymentsKnown(m_dPayments, [this] {
                double sum = 0.0;
                m_pDatabase->WaterBillPaymentsExist(&sum);
                return sum;
            });
            // With a tamsettbook the total goes out through the book, so that the pages agree on
            // it; without one it is kept here.
            if (tamsettbook* book = owner())
                book->NotifyPayments(known);
            else
                m_dPayments = known;
            m_bEntitiesLoaded = TRUE;
        }
        ShowWindow(m_hDlg, SW_SHOW);
        setDefault(m_hDlg, kAdd);
        focus(m_hDlg, kName);
    }
    setCursor(IDC_ARROW);
    return bookpage::bookpageChange();
}

// Hides the five buttons whose commands write to the database. The lists, the fields and the date
// button stay visible, so entities can still be selected and looked at.
void TaxPage::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    for (int id : {kAdd, kDelete, kSave, kSaveAllocation, kDeleteAllocation})
        if (HWND control = GetDlgItem(m_hDlg, id)) ShowWindow(control, SW_HIDE);
}

// IsDialogMessage gives the page its Tab, arrow and Enter handling. FALSE when there is no window
// lets the message go on to normal dispatch.
BOOL TaxPage::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

// ---- fields

void TaxPage::bookpageFieldsClear(HWND dialog) {
    setText(dialog, kName, "");
    for (int id : {kAmount, kBillMinimum, kEntityShares}) setText(dialog, id, "0.0");
    bookpageFieldsClearEntity(dialog);
}

// Empties the allocation half of the page. m_dAllocationTotal is left alone, so a caller that
// drops the entity has to zero it as well.
void TaxPage::bookpageFieldsClearEntity(HWND dialog) {
    send(dialog, kCategories, CB_SETCURSEL, static_cast<WPARAM>(-1));
    setText(dialog, kShares, "0.0");
    setText(dialog, kAllocation, "0.0");
    // The records must be freed before LB_RESETCONTENT, which discards the entries and with them
    // the last pointers to those records.
    if (m_pDatabase) m_pDatabase->bookpageShowWaterTaxEntityFindItemDataFree(dialog, kAllocations);
    setText(dialog, kTotalPercent, "0.00 %");
    send(dialog, kAllocations, LB_RESETCONTENT);
    setText(dialog, kDueDate, "");
}

// The font is created once, kept in m_hListFont and given to the allocations list. `control` names
// just the window that is hidden meanwhile, which avoids a visible repaint in between. Courier New
// is fixed-pitch, so columns padded with spaces line up.
void TaxPage::WaterTaxSetFont(HWND dialog, UINT control) {
    if (!m_hListFont) m_hListFont = book::bookAllocFont(GetDlgItem(dialog, kAllocations), 8, "Courier New", 0, nullptr);
    HWND shown = GetDlgItem(dialog, static_cast<int>(control));
    if (shown) ShowWindow(shown, SW_HIDE);
    send(dialog, kAllocations, WM_SETFONT, reinterpret_cast<WPARAM>(m_hListFont), TRUE);
    if (shown) ShowWindow(shown, SW_SHOW);
}

// The -1 keys stand for "nothing chosen": WaterTaxAllocationSave refuses a source type below 1,
// and selectOf does not search by a row key below 1. A null item is ignored.
void TaxPage::WaterTaxEntityListItemInit(_WaterTaxEntityListItem* item) {
    if (!item) return;
    *item = _WaterTaxEntityListItem{-1, -1, -1, -1, 0.0, -1, 0.0};
}

// Takes an int so that select can pass m_nEntityLoaded straight in. The percent field follows the
// Auto-Calc box and not the argument, and both allocation buttons end up disabled whatever is
// passed: choosing a category or an allocation brings them back.
void TaxPage::WaterTaxCategoryAllocationsEnable(int enable) {
    if (!m_hDlg) return;
    // The leading :: is needed because the parameter `enable` hides the function of that name. The
    // enabled state of kTotalPercent set below also decides whether typing in the amount field
    // recalculates the percent line.
    for (int id : kLabels) ::enable(m_hDlg, id, enable != 0);
    for (int id : {kShares, kCategories, kCategoriesRefresh, kAllocations, kTotalPercent})
        ::enable(m_hDlg, id, enable != 0);
    ::enable(m_hDlg, kAllocation, IsDlgButtonChecked(m_hDlg, kAutoCalc) != BST_CHECKED);
    ::enable(m_hDlg, kSaveAllocation, false);
    ::enable(m_hDlg, kDeleteAllocation, false);
}

// The text depends on the amount in the field as well as on the percent, so this is called again
// whenever either changes. Before the window is kept it does nothing.
void TaxPage::WaterTaxTotalPercentShow(double totalPercent) {
    if (!m_hDlg) return;
    setText(m_hDlg, kTotalPercent, rules::totalPercentText(totalPercent, fieldText(m_hDlg, kAmount, 23)));
}

// ---- entities

int TaxPage::WaterTaxInit(HWND dialog, LONG watertaxID, double* totalPercent, CTime* dueDate, int* hasDueDate) {
    // Clearing comes first, so a load that fails leaves empty fields and not those of the entity
    // shown before. On the early returns below the output arguments stay as they were; callers
    // must set their starting values themselves.
    bookpageFieldsClear(dialog);
    if (watertaxID < 1 || !m_pDatabase || !m_pDatabase->m_pWaterTax) return 0;
    CString sql;
    sql.Format("select * from WaterTax where watertaxID = %d", watertaxID);
    if (m_pDatabase->TaxOpen(sql) != 0) return 0;
    kestraneWaterTax& row = *m_pDatabase->m_pWaterTax;
    int shown = 0;
    // The open can succeed without finding the row, for instance when the entity has been deleted
    // since the list was filled. The function then returns 0 and the page stays empty.
    if (row.GetRecordCount() > 0 && !row.IsEOF() && !row.IsDeleted()) {
        setText(dialog, kName, row.name);
        setText(dialog, kAmount, rules::amountText(row.tax));
        setText(dialog, kBillMinimum, rules::amountText(row.taxMin));
        enable(dialog, kAmount, true);
        enable(dialog, kBillMinimum, true);
        setText(dialog, kEntityShares, rules::amountText(m_pDatabase->WaterAssessmentIndGetShares(watertaxID)));
        m_pDatabase->bookpageShowWaterTaxEntityFindItemDataFree(dialog, kAllocations);
        CString allocations;
        allocations.Format("select * from WaterTaxEntity where watertaxID = %d", watertaxID);
        // Receives a figure the page does not use; the total percent is the return value.
        double scratch = 0.0;
        const double total =
            m_pDatabase->bookpageShowWaterTaxEntityFind(dialog, kAllocations, allocations, 1, &scratch);
        WaterTaxTotalPercentShow(total);
        if (totalPercent) *totalPercent = total;
        // Cleared first, then set to 1 only when the row has a date to show and the caller passed
        // room for it. select keeps both, so a Save without a new pick writes the same date back.
        if (hasDueDate) *hasDueDate = 0;
        const CString due = rules::dueDateText(row.dateDue);
        setText(dialog, kDueDate, due);
        if (!due.IsEmpty() && dueDate && hasDueDate) {
            *dueDate = row.dateDue;
            *hasDueDate = 1;
        }
        shown = 1;
    }
    // Reached whether or not a row was found, so an open that succeeded is matched by a close.
    m_pDatabase->TaxClose();
    return shown;
}

// Prepares a new row in m_pWaterTax, which WaterTaxUpdate then fills and writes. The row set has
// to be open already; add opens an empty one for this.
LONG TaxPage::WaterTaxInitNew(HWND) { return m_pDatabase ? m_pDatabase->TaxAdd() : E_FAIL; }

// Copies the fields into the current row of m_pWaterTax and writes it. The caller must have put
// that row into add or edit state first (WaterTaxInitNew or TaxEdit) and closes it afterwards.
// Which entity is written depends on that row; the id argument is not read.
LONG TaxPage::WaterTaxUpdate(HWND dialog, LONG, CTime* dueDate, int isNew) {
    if (!m_pDatabase || !m_pDatabase->m_pWaterTax) return E_FAIL;
    setCursor(IDC_WAIT);
    const CString amount = fieldText(dialog, kAmount, 49);
    const CString minimum = fieldText(dialog, kBillMinimum, 49);
    // Both amounts are checked before the row is touched. Text that is not a valid decimal ends
    // with E_UNEXPECTED, which tells it apart from the E_FAIL of a missing name or a failed write.
    if (!bookNumber::IsDecimalValid(amount) || !bookNumber::IsDecimalValid(minimum)) {
        setCursor(IDC_ARROW);
        return E_UNEXPECTED;
    }
    const CString name = fieldText(dialog, kName, 30);
    if (name.IsEmpty()) {
        setCursor(IDC_ARROW);
        MessageBox(dialog, "Must specify an Assessment Entity Name.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    kestraneWaterTax& row = *m_pDatabase->m_pWaterTax;
    // Stays FALSE when an assignment or Update throws, so an exception and a refused write end in
    // the same box and the same E_FAIL.
    BOOL written = FALSE;
    try {
        row.name = name;
        row.tax = std::atof(amount);
        row.taxMin = std::atof(minimum);
        row.ActionCD = isNew ? "Creat" : "Chnge";
        row.updt_dt = CTime::GetCurrentTime();
        // Without a date the column is not assigned, so changing an entity leaves its stored due
        // date alone.
        if (dueDate) row.dateDue = *dueDate;
        written = row.Update();
    } catch (const CException& e) {
        plat::diag::log("assessment entity: the row was not written: %s", e.what());
    }
    setCursor(IDC_ARROW);
    if (!written) {
        MessageBox(nullptr, "Unable to update, no data affected.", "Update failed.", MB_OK);
        return E_FAIL;
    }
    storedPause(1500);
    return 0;
}

// On 0 the row set is open and the caller must call TaxEntityClose, also when no row matched.
// Whether there is a row is a separate question, answered by onRow.
LONG TaxPage::openAllocation(const _WaterTaxEntityListItem& item) {
    if (!m_pDatabase || !m_pDatabase->m_pWaterTaxEntity) return E_FAIL;
    return m_pDatabase->TaxEntityOpen(selectOf(item));
}

namespace {

// True when the set stands on a row that can be read and edited. Callers take false after a
// successful open to mean that the allocation is not stored.
bool onRow(CRecordset& set) { return set.GetRecordCount() > 0 && !set.IsEOF() && !set.IsDeleted(); }

// Writes the percent into the current row (changed) or a new row (added).
bool writeAllocation(kestraneWaterTaxEntity& row, const _WaterTaxEntityListItem& item, bool added) {
    // The set must be open, and standing on the row when `added` is false. Exceptions turn into
    // false, so callers still get to their TaxEntityClose.
    try {
        if (added) {
            row.AddNew();
            // The three keys are written for a new row only; a change touches the percent, the
            // action and the time and leaves the allocation's identity as stored.
            row.watertaxID = item.watertaxID;
            row.watersourcetypeID = item.watersourcetypeID;
            row.watersharecategoryID = item.watersharecategoryID;
            row.ActionCD = "Creat";
        } else {
            row.Edit();
            row.ActionCD = "Chnge";
        }
        row.taxPercent = item.taxPercent;
        row.updt_dt = CTime::GetCurrentTime();
        return row.Update() != FALSE;
    } catch (const CException& e) {
        plat::diag::log("assessment entity: an allocation was not written: %s", e.what());
        return false;
    }
}

}  // namespace

// Stores what the list holds under the given entity: an allocation with a row gets its percent
// changed, one without gets a new row. An allocation that cannot be opened is passed over and the
// rest are still tried.
LONG TaxPage::WaterTaxEntityUpdate(HWND dialog, LONG watertaxID, int) {
    LONG result = 0;
    const LRESULT count = send(dialog, kAllocations, LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        _WaterTaxEntityListItem* item = allocationAt(dialog, i);
        if (!item) continue;
        // Set before the open because an item without a row key is looked up by its entity id.
        // Entries made before the entity was stored would otherwise be searched under the wrong
        // id.
        item->watertaxID = watertaxID;
        result = openAllocation(*item);
        if (result != 0) continue;
        kestraneWaterTaxEntity& row = *m_pDatabase->m_pWaterTaxEntity;
        const bool added = !onRow(row);
        result = writeAllocation(row, *item, added) ? 0 : E_FAIL;
        // Puts the new key into the list's record, so the next save of the same entry finds its
        // row directly.
        if (added && result == 0) item->watertaxentityID = row.watertaxentityID;
        m_pDatabase->TaxEntityClose();
    }
    return result;
}

// ---- allocations

LONG TaxPage::WaterTaxAllocationGet(HWND dialog, _WaterTaxEntityListItem* item, int show) {
    // Looks the item up by source type and share category alone; the entity is not compared, as
    // the list holds one entity's allocations. A match overwrites the whole of *item, percent
    // included, so a caller that needs its own values passes a copy. -1 means not listed and
    // leaves *item unchanged.
    if (!item) return -1;
    const LRESULT count = send(dialog, kAllocations, LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        const _WaterTaxEntityListItem* listed = allocationAt(dialog, i);
        if (!listed || listed->watersourcetypeID != item->watersourcetypeID ||
            listed->watersharecategoryID != item->watersharecategoryID)
            continue;
        *item = *listed;
        if (show) {
            setText(dialog, kShares, rules::amountText(listed->waterShares));
            setText(dialog, kAllocation, rules::amountText(listed->taxPercent));
        }
        return static_cast<LONG>(i);
    }
    return -1;
}

// The opposite direction to WaterTaxAllocationGet: finds the item's pair in the category combo and
// shows the item's own shares and percent beside it. It returns nonzero without changing a field
// when the combo is empty, the pair is absent or an entry before it has no record.
LONG TaxPage::WaterTaxAllocationSet(HWND dialog, _WaterTaxEntityListItem* item) {
    const LRESULT count = send(dialog, kCategories, CB_GETCOUNT);
    if (count <= 0) return E_UNEXPECTED;
    for (LRESULT i = 0; i < count; ++i) {
        const _WaterTaxEntityListItem* pair = itemRecord<_WaterTaxEntityListItem>(dialog, kCategories, i);
        if (!pair) return -1;
        if (pair->watersourcetypeID != item->watersourcetypeID ||
            pair->watersharecategoryID != item->watersharecategoryID)
            continue;
        // CB_SETCURSEL sends no CBN_SELCHANGE, so categoryChoice does not run and the item is not
        // replaced by the bare pair.
        send(dialog, kCategories, CB_SETCURSEL, static_cast<WPARAM>(i));
        setText(dialog, kShares, rules::amountText(item->waterShares));
        setText(dialog, kAllocation, rules::amountText(item->taxPercent));
        return 0;
    }
    return E_FAIL;
}

// Checks the percent, writes the row when the entity is stored, and touches the list last. Any
// nonzero return comes before the list step, so a refused or failed save leaves the listed entry
// as it was.
LONG TaxPage::WaterTaxAllocationSave(HWND dialog, _WaterTaxEntityListItem* item) {
    if (!item || item->watersourcetypeID < 1) {
        MessageBox(dialog, "You must specify a valid Category.", "Invalid field", MB_OK);
        return E_UNEXPECTED;
    }
    setCursor(IDC_WAIT);
    const bool autoCalc = IsDlgButtonChecked(dialog, kAutoCalc) == BST_CHECKED;
    // The calculated percent goes through the field and is read back below, so a typed and a
    // calculated value pass the same check.
    if (autoCalc) setText(dialog, kAllocation, rules::amountText(WaterTaxAutoCalcItemPrcnt(dialog, item)));
    const auto percent = rules::allocationPercent(fieldText(dialog, kAllocation, 49));
    if (!percent) {
        setCursor(IDC_ARROW);
        return E_UNEXPECTED;
    }
    item->taxPercent = *percent;

    // A copy, because WaterTaxAllocationGet overwrites its argument on a match and would replace
    // the new percent with the listed one.
    _WaterTaxEntityListItem listed = *item;
    const LONG index = WaterTaxAllocationGet(dialog, &listed, 0);
    // An entity that has no key yet has no rows to compare with or write to, so its allocation
    // goes into the list only.
    if (item->watertaxID >= 1 && m_pDatabase) {
        double total = m_pDatabase->WaterTaxEntityGetTotal(item, 1);
        // Taking over the listed row key makes selectOf open exactly that row and not search by
        // the pair.
        if (index >= 0) item->watertaxentityID = listed.watertaxentityID;
        LONG result = openAllocation(*item);
        if (result == 0) {
            kestraneWaterTaxEntity& row = *m_pDatabase->m_pWaterTaxEntity;
            // A listed allocation whose row has gone is stored again.
            const bool added = !onRow(row);
            // The total already contains the row's stored percent, so only the difference is
            // added. With 90 stored in all, 30 of it for this row, a new 50 gives 90 + 50 - 30 =
            // 110; a new row of 50 would give 140. A stored percent of zero or less counts as 0.
            total += item->taxPercent - (added ? 0.0 : (row.taxPercent > 0.0 ? row.taxPercent : 0.0));
            // The limit applies to typed percents. With Auto-Calc on it is skipped, because
            // saveAllocation works out the percents of the whole list again afterwards.
            if (!autoCalc && rules::allocationsExceed(total)) {
                MessageBox(dialog,
                           "The total of Category Allocations exceeds 100%\n\nPlease adjust Category Allocations\n"
                           "so as not to exceed 100%.",
                           "Allocations exceed 100%", MB_OK);
                result = E_UNEXPECTED;
            } else if (!writeAllocation(row, *item, added)) {
                result = E_FAIL;
            } else if (added) {
                // The key is read before TaxEntityClose, while the set still stands on the
                // inserted row.
                item->watertaxentityID = row.watertaxentityID;
            }
            m_pDatabase->TaxEntityClose();
            storedPause(1500);
        }
        if (result != 0) {
            setCursor(IDC_ARROW);
            return result;
        }
    }
    // Not listed yet: the caption and the shares come from the database object by source type and
    // category, and the entry is added with its record. A listed allocation gets its record
    // overwritten instead.
    if (index < 0) {
        double shares = 0.0;
        const CString caption = m_pDatabase ? m_pDatabase->WaterTaxEntityGetName(item->watersourcetypeID,
                                                                                 item->watersharecategoryID, &shares, 0)
                                            : CString();
        item->waterShares = shares;
        // LB_ADDSTRING answers with the position, or with a negative value when it fails; no
        // record is attached in that case.
        const LRESULT at = send(dialog, kAllocations, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.GetString()));
        if (at >= 0 && m_pDatabase) {
            item->listIndex = static_cast<int32_t>(at);
            m_pDatabase->bookpageShowWaterTaxEntityFindItemDataAlloc(dialog, kAllocations, static_cast<LONG>(at), item);
        }
    } else if (_WaterTaxEntityListItem* entry = allocationAt(dialog, index)) {
        *entry = *item;
    }
    setCursor(IDC_ARROW);
    return 0;
}

// Unlike WaterTaxAllocationGet this also compares the entity id, so an item left over from another
// entity finds nothing and gets E_FAIL.
LONG TaxPage::WaterTaxAllocationDelete(HWND dialog, _WaterTaxEntityListItem* item) {
    if (!item) return E_FAIL;
    setCursor(IDC_WAIT);
    LRESULT found = -1;
    const LRESULT count = send(dialog, kAllocations, LB_GETCOUNT);
    for (LRESULT i = 0; i < count && found < 0; ++i) {
        const _WaterTaxEntityListItem* listed = allocationAt(dialog, i);
        if (listed && listed->watersourcetypeID == item->watersourcetypeID &&
            listed->watersharecategoryID == item->watersharecategoryID && listed->watertaxID == item->watertaxID)
            found = i;
    }
    if (found < 0) {
        setCursor(IDC_ARROW);
        return E_FAIL;
    }
    // Without a stored entity there is no row to remove and the list entry alone has to go. For a
    // stored one, a row that is already missing counts as gone too, which lets a stale entry be
    // cleared.
    bool gone = item->watertaxID < 1;
    if (!gone && openAllocation(*item) == 0) {
        gone = !onRow(*m_pDatabase->m_pWaterTaxEntity) ||
               m_pDatabase->TaxEntityDelete(m_pDatabase->m_pWaterTaxEntity->watertaxentityID) == 0;
        m_pDatabase->TaxEntityClose();
    }
    // The entry stays listed while its row is still stored. When it goes, the record is freed
    // first, because after LB_DELETESTRING nothing points to it any more.
    if (gone) {
        if (_WaterTaxEntityListItem* entry = allocationAt(dialog, found)) CoTaskMemFree(entry);
        send(dialog, kAllocations, LB_DELETESTRING, static_cast<WPARAM>(found));
    }
    setCursor(IDC_ARROW);
    return 0;
}

// The item's shares are passed beside those of the listed allocations because a newly chosen
// category is not in the list yet.
double TaxPage::WaterTaxAutoCalcItemPrcnt(HWND dialog, const _WaterTaxEntityListItem* item) {
    if (!item) return 0.0;
    std::vector<double> listed;
    const LRESULT count = send(dialog, kAllocations, LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i)
        if (const _WaterTaxEntityListItem* entry = allocationAt(dialog, i)) listed.push_back(entry->waterShares);
    return rules::autoCalcItemPercent(listed, item->waterShares);
}

LONG TaxPage::WaterTaxAutoCalcItemsPrcnt(HWND dialog) {
    // The three vectors run in step: index i means the same allocation in each. Entries without a
    // record are left out of all three, so i is not necessarily the position in the list.
    std::vector<_WaterTaxEntityListItem*> entries;
    std::vector<double> shares, percents;
    const LRESULT count = send(dialog, kAllocations, LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i)
        if (_WaterTaxEntityListItem* entry = allocationAt(dialog, i)) {
            entries.push_back(entry);
            shares.push_back(entry->waterShares);
            percents.push_back(entry->taxPercent);
        }
    const std::vector<double> spread = rules::autoCalcPercents(shares, percents);
    LONG result = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // Written as "not above 0" so that a value that is not a number is skipped as well.
        // Skipped allocations keep the percent they have, in the list and in the database.
        if (!(shares[i] > 0.0) || !(spread[i] > 0.0)) continue;
        entries[i]->taxPercent = spread[i];
        // One row that cannot be written does not stop the others; the failure is remembered in
        // the result.
        if (WaterTaxAutoCalcItemUpdate(dialog, entries[i]) != 0) result = E_FAIL;
    }
    return result;
}

// Only changes a row that exists: an allocation without one is not inserted here. For an entity
// that is not stored yet there is nothing to write, and 0 is returned because the new percent is
// already in the list's record.
LONG TaxPage::WaterTaxAutoCalcItemUpdate(HWND, const _WaterTaxEntityListItem* item) {
    if (!item || item->watertaxID < 1) return 0;
    LONG result = openAllocation(*item);
    if (result != 0) return result;
    kestraneWaterTaxEntity& row = *m_pDatabase->m_pWaterTaxEntity;
    if (onRow(row) && !writeAllocation(row, *item, false)) result = E_FAIL;
    m_pDatabase->TaxEntityClose();
    return result;
}

// ---- the dialog procedure

INT_PTR CALLBACK dlgbookpageTaxCTRCT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam carries the page, which is kept in DWLP_USER for later messages. Messages that arrive
    // before this one, such as WM_SETFONT, find null there and get the default handling.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (auto* page = reinterpret_cast<TaxPage*>(lParam)) page->initDialog(dialog);
        return FALSE;
    }
    auto* page = reinterpret_cast<TaxPage*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page || message != WM_COMMAND) return FALSE;
    // Handled apart from the other commands because its answer is in lParam, which command does
    // not receive.
    if (LOWORD(wParam) == TaxPage::kDueDatePicked) {
        page->dueDatePicked(dialog, lParam);
        return TRUE;
    }
    return page->command(dialog, LOWORD(wParam), HIWORD(wParam));
}

// Brings the page to its empty state: Add available, Save and Delete not, nothing chosen,
// Auto-Calc on.
void TaxPage::initDialog(HWND dialog) {
    buttons(dialog, false);
    // The same 30 that WaterTaxUpdate uses when it reads the name.
    send(dialog, kName, EM_LIMITTEXT, 30);
    WaterTaxEntityListItemInit(&m_item);
    bookpageFieldsClear(dialog);  // the amounts start as "0.0", which a first Add takes
    WaterTaxSetFont(dialog, kAllocations);
    // Gives both lists a scrollable width of 1000 pixels, as a list box does not work out the
    // width of its strings itself.
    send(dialog, kEntities, LB_SETHORIZONTALEXTENT, 1000);
    send(dialog, kAllocations, LB_SETHORIZONTALEXTENT, 1000);
    autoCalcOn(dialog);
    enable(dialog, kSaveAllocation, false);
    enable(dialog, kDeleteAllocation, false);
    bookpageChange();  // no window kept yet: only the base part runs
    ShowWindow(dialog, SW_HIDE);
}

// TRUE means the command was taken. For the lists, notifications other than a changed selection
// are taken too but do nothing; the category combo passes them on with FALSE.
BOOL TaxPage::command(HWND dialog, int id, int code) {
    switch (id) {
        // Enter sends IDOK when the dialog has no default button; taking it here keeps that from
        // doing anything.
        case IDOK:
            return TRUE;
        case kReset:
            reset(dialog);
            return TRUE;
        case kAdd:
            add(dialog);
            return TRUE;
        case kDelete:
            remove(dialog);
            return TRUE;
        case kSave:
            save(dialog);
            return TRUE;
        case kAmount:
            // EN_CHANGE also comes when the code sets the field, not just from typing. The enabled
            // test limits the recalculation to times when the allocation fields are in use.
            if (code == EN_CHANGE && IsWindowEnabled(GetDlgItem(dialog, kTotalPercent)))
                WaterTaxTotalPercentShow(m_dAllocationTotal);
            return TRUE;
        case kEntities:
            // Passed on as a command of its own, so that loading the entity has one entry point.
            if (code == LBN_SELCHANGE) SendMessage(dialog, WM_COMMAND, kSelect, 0);
            return TRUE;
        case kSelect:
            select(dialog);
            return TRUE;
        case kAllocations:
            // Goes through the same command that categoryChoice sends when the chosen category is
            // already listed.
            if (code == LBN_SELCHANGE) SendMessage(dialog, WM_COMMAND, kSelectAllocation, 0);
            return TRUE;
        case kCategories:
            if (code != CBN_SELCHANGE) return FALSE;
            categoryChoice(dialog);
            return TRUE;
        case kSaveAllocation:
            saveAllocation(dialog);
            return TRUE;
        case kDeleteAllocation:
            deleteAllocation(dialog);
            return TRUE;
        case kCategoriesRefresh:
            categoriesRefresh(dialog);
            return TRUE;
        case kSelectAllocation:
            selectAllocation(dialog);
            return TRUE;
        case kAutoCalc:
            // m_nAutoCalc repeats the state of the box for saveAllocation and deleteAllocation, so
            // box, flag and percent field have to change together.
            m_nAutoCalc = IsDlgButtonChecked(dialog, kAutoCalc) == BST_CHECKED ? 1 : 0;
            enable(dialog, kAllocation, m_nAutoCalc == 0);
            return TRUE;
        case kPickDueDate:
            pickDueDate(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

// The question before a change while payments are recorded. An unknown
// total is looked up first, and what is found goes to every page.
bool TaxPage::paymentsConfirmed(const char* request, const char* subject) {
    if (m_pDatabase) {
        const double known = rules::paymentsKnown(m_dPayments, [this] {
            double sum = 0.0;
            m_pDatabase->WaterBillPaymentsExist(&sum);
            return sum;
        });
        // The book is told only when the lookup changed the total, so repeated questions do not
        // notify the pages again.
        if (known != m_dPayments) {
            if (tamsettbook* book = owner())
                book->NotifyPayments(known);
            else
                m_dPayments = known;
        }
    }
    // True lets the caller go on without a question. Otherwise only Yes does; No must leave
    // everything unwritten, so the commands ask before they open or change a row.
    if (!rules::paymentsAsk(m_dPayments)) return true;
    // Starts from a CString because two plain character pointers cannot be joined with +.
    const CString text =
        CString(request) + subject + "However, there are Company Assessment,\n" + "Individual Assessments, and \n" +
        "Billing records indicating payments have\n" + "been made.\n\n" + rules::paymentsLine(m_dPayments) + "\n\n" +
        "If you proceed, you must also\n" + "Re-Create Company Assessments,\n" + "Individual Assessments, and\n" +
        "Billing Records, THEN\n" + "you must Re-Enter all Payments.\n\n" + "Proceed ? ( no going back )";
    return MessageBox(m_hDlg, text, "Payments exist", MB_YESNO) == IDYES;
}

// Shows at most one box until bookpageChange sets the flag again. Callers report after the change
// is stored, so the text describes a state that already exists.
void TaxPage::outOfSyncNotice(const char* second, const char* third) {
    if (!m_nOutOfSync) return;
    const CString text = CString("Currently, the Company Assessments are\n") + second + third +
                         "You must goto 'Company Assessments' to synchronize\n" +
                         "Company Assessments with Assessment Entities and Allocations.\n";
    MessageBox(m_hDlg, text, "Assessments Out of Sync !", MB_OK);
    m_nOutOfSync = 0;
}

// Refills the list and the grand total from the database. The selection is lost with the old
// entries; save puts it back.
void TaxPage::entityListRefresh(HWND dialog) {
    if (!m_pDatabase) return;
    double total = 0.0, shares = 0.0;
    send(dialog, kEntities, LB_RESETCONTENT);  // the fill leaves the list when no entity is left
    m_pDatabase->bookpageShowWaterTaxFind(dialog, kEntities, nullptr, 1, &total, &shares);
    setText(dialog, kAllTotal, "$ " + rules::amountText(total));
}

// Rebuilds the list from the rows stored for m_nEntity and takes the total percent from the same
// pass, so that m_dAllocationTotal matches what is listed. Entries that are not stored do not come
// back.
void TaxPage::allocationListRefresh(HWND dialog) {
    if (!m_pDatabase) return;
    CString sql;
    sql.Format("select * from WaterTaxEntity where watertaxID = %d", m_nEntity);
    m_pDatabase->bookpageShowWaterTaxEntityFindItemDataFree(dialog, kAllocations);
    send(dialog, kAllocations, LB_RESETCONTENT);
    double scratch = 0.0;
    m_dAllocationTotal = m_pDatabase->bookpageShowWaterTaxEntityFind(dialog, kAllocations, sql, 1, &scratch);
}

// Ends work on one allocation. With m_item back at -1 a further save without a new choice is
// refused.
void TaxPage::allocationEntryClear(HWND dialog) {
    send(dialog, kCategories, CB_SETCURSEL, static_cast<WPARAM>(-1));
    send(dialog, kAllocations, LB_SETCURSEL, static_cast<WPARAM>(-1));
    setText(dialog, kShares, "0.0");
    setText(dialog, kAllocation, "0.0");
    WaterTaxEntityListItemInit(&m_item);
}

// Add and the Save and Delete pair exclude each other: a loaded entity can be changed or deleted
// but not added a second time.
void TaxPage::buttons(HWND dialog, bool entityLoaded) {
    enable(dialog, kSave, entityLoaded);
    enable(dialog, kDelete, entityLoaded);
    enable(dialog, kAdd, !entityLoaded);
}

// Sets the box, its flag and the percent field together, since CheckDlgButton sends no click and
// the kAutoCalc command therefore does not run.
void TaxPage::autoCalcOn(HWND dialog) {
    CheckDlgButton(dialog, kAutoCalc, BST_CHECKED);
    m_nAutoCalc = 1;
    enable(dialog, kAllocation, false);
}

// Returns to the state for a new entity. autoCalcOn has to follow
// WaterTaxCategoryAllocationsEnable, which sets the percent field by the box as it was before the
// reset.
void TaxPage::reset(HWND dialog) {
    WaterTaxCategoryAllocationsEnable(FALSE);
    send(dialog, kEntities, LB_SETCURSEL, static_cast<WPARAM>(-1));
    WaterTaxEntityListItemInit(&m_item);
    bookpageFieldsClear(dialog);
    buttons(dialog, false);
    enable(dialog, kSaveAllocation, false);
    enable(dialog, kDeleteAllocation, false);
    m_nEntity = -1;
    m_dAllocationTotal = 0.0;
    autoCalcOn(dialog);
    m_nDueDateSet = 0;
    m_nEntityLoaded = 0;
    setDefault(dialog, kAdd);
    focus(dialog, kName);
}

// The data of a list entry is the entity's key. No selection, or a key below 1, leaves the loaded
// entity's fields as they are.
void TaxPage::select(HWND dialog) {
    const LRESULT entity = chosenListData(dialog, kEntities);
    if (entity == LB_ERR) return;
    m_nEntity = static_cast<LONG>(entity);
    if (m_nEntity < 1) return;
    m_nDueDateSet = 0;
    // Zeroed before the load, because WaterTaxInit does not write it when it fails, and because
    // filling the amount field can already redraw the percent line from it.
    m_dAllocationTotal = 0.0;
    m_nEntityLoaded = WaterTaxInit(dialog, m_nEntity, &m_dAllocationTotal, &m_tDueDate, &m_nDueDateSet);
    // Comes before WaterTaxCategoryAllocationsEnable here, which reads the box and then keeps the
    // percent field disabled.
    autoCalcOn(dialog);
    WaterTaxCategoryAllocationsEnable(m_nEntityLoaded);
    buttons(dialog, true);
    setDefault(dialog, kSave);
    focus(dialog, kName);
}

// The new row's key comes back from its insert, and the allocations listed
// meanwhile are stored under it once the row is written.
void TaxPage::add(HWND dialog) {
    if (!paymentsConfirmed(kAddAsk.first, kAddAsk.second) || !m_pDatabase) {
        bookpageChange();
        return;
    }
    // The condition is never true, so this opens an empty set: a new row can be added without
    // reading the existing ones.
    if (m_pDatabase->TaxOpen("select * from WaterTax where 1 = 0") != 0) {
        MessageBox(nullptr, "Unable to Add Assessment Entity.", "Add Assessment Entity", MB_OK);
        bookpageChange();
        return;
    }
    if (WaterTaxInitNew(dialog) != 0) {
        MessageBox(nullptr, "Unable to Add Assessment Entity.", "Add Assessment Entity", MB_OK);
        m_pDatabase->TaxClose();
        bookpageChange();
        return;
    }
    bool added = false;
    // The picked date is passed only when one was set. When the write fails, the fields and the
    // date stay as entered and can be corrected and added again.
    if (WaterTaxUpdate(dialog, m_nEntity, m_nDueDateSet == 1 ? &m_tDueDate : nullptr, 1) == 0) {
        // The key is taken before TaxClose, as it belongs to the open row.
        const LONG created = m_pDatabase->m_pWaterTax->watertaxID;
        m_pDatabase->TaxClose();
        added = true;
        m_nDueDateSet = 0;
        // Must come before the fields are cleared: clearing frees the list's records, which are
        // the source of these rows.
        WaterTaxEntityUpdate(dialog, created, 1);
        bookpageFieldsClear(dialog);
        m_nEntity = -1;
        m_dAllocationTotal = 0.0;
        WaterTaxInit(dialog, -1, &m_dAllocationTotal, &m_tDueDate, &m_nDueDateSet);
        buttons(dialog, false);
    }
    entityListRefresh(dialog);
    WaterTaxCategoryAllocationsEnable(FALSE);
    WaterTaxEntityListItemInit(&m_item);
    // Only an entity that was stored puts the company rows out of step.
    if (added)
        outOfSyncNotice(kChangedSync.first, kChangedSync.second);
    else
        m_pDatabase->TaxClose();  // drops the row that was not written
    bookpageChange();
}

void TaxPage::save(HWND dialog) {
    if (!paymentsConfirmed(kChangeAsk.first, kChangeAsk.second) || !m_pDatabase) {
        bookpageChange();
        return;
    }
    if (m_nEntityLoaded && m_nEntity >= 1) {
        CString sql;
        sql.Format("select * from WaterTax where watertaxID = %d", m_nEntity);
        if (m_pDatabase->TaxOpen(sql) != 0) {
            MessageBox(nullptr, "Unable to open and update Assessment Entity.", "Update Assessment failed", MB_OK);
        } else {
            // The order of the two operands counts: TaxEdit has to put the row into edit state
            // before WaterTaxUpdate assigns to it, and when it fails nothing is assigned.
            const bool written = m_pDatabase->TaxEdit() == 0 &&
                                 WaterTaxUpdate(dialog, m_nEntity, m_nDueDateSet == 1 ? &m_tDueDate : nullptr, 0) == 0;
            // The allocations are written only after the entity's own row was, so a refused name
            // or amount leaves both unchanged.
            if (written) WaterTaxEntityUpdate(dialog, m_nEntity, 0);
            m_pDatabase->TaxClose();
            // A second Save without a new pick then passes no date, and the stored one stays.
            m_nDueDateSet = 0;
            const LRESULT selected = send(dialog, kEntities, LB_GETCURSEL);
            entityListRefresh(dialog);
            // LB_SETCURSEL sends no LBN_SELCHANGE, so the position is marked again without loading
            // the entity anew.
            if (selected >= 0) send(dialog, kEntities, LB_SETCURSEL, static_cast<WPARAM>(selected));
            // Only a change that was stored puts the company rows out of step.
            if (written) outOfSyncNotice(kChangedSync.first, kChangedSync.second);
        }
    }
    bookpageChange();
}

// The database object refuses an entity that individual assessments or
// bills name (its box is the only word then) and otherwise removes the
// entity with its allocations in one unit of work.
void TaxPage::remove(HWND dialog) {
    if (!paymentsConfirmed(kDeleteAsk.first, kDeleteAsk.second) || !m_pDatabase) {
        bookpageChange();
        return;
    }
    // A second question, asked whether or not payments exist. Without a chosen entity neither the
    // box nor the delete is reached.
    if (m_nEntity >= 1 && MessageBox(m_hDlg,
                                     "You are about to Delete the\nAssessment Entity and all it's\nAllocations.\n\n"
                                     "Are you sure you want to proceed ?\n\n",
                                     "Assessment Entity Delete", MB_YESNO) == IDYES) {
        CString sql;
        sql.Format("select * from WaterTax where watertaxID = %d", m_nEntity);
        if (m_pDatabase->TaxOpen(sql) != 0) {
            MessageBox(nullptr, "Unable to open and delete Assessment Entity.", "Delete Assessment Entity", MB_OK);
        } else {
            const LONG result = m_pDatabase->TaxDelete(m_pDatabase->m_pWaterTax->watertaxID);
            m_pDatabase->TaxClose();
            // S_FALSE is a success code, so a refusal does not add this box to the one already
            // shown.
            if (FAILED(result))
                MessageBox(nullptr, "Unable to delete Assessment Entities.", "Delete Tax Entity", MB_OK);
            // After a refusal the entity stays loaded. Otherwise the page is emptied and the list
            // read again, also after a failure; the out-of-sync notice is for 0 alone, when
            // something was really deleted.
            if (result != S_FALSE) {
                m_nEntity = -1;
                m_dAllocationTotal = 0.0;
                m_nEntityLoaded = 0;
                bookpageFieldsClear(dialog);
                WaterTaxCategoryAllocationsEnable(FALSE);
                WaterTaxEntityListItemInit(&m_item);
                buttons(dialog, false);
                entityListRefresh(dialog);
                if (result == 0) outOfSyncNotice(kDeletedSync.first, kDeletedSync.second);
            }
        }
    }
    bookpageChange();
}

void TaxPage::categoryChoice(HWND dialog) {
    const LRESULT index = send(dialog, kCategories, CB_GETCURSEL);
    if (index < 0) return;
    // m_item is built up from here: emptied, then the pair, its shares and the entity. If the
    // combo entry has no record it stays empty, and a save would be refused.
    WaterTaxEntityListItemInit(&m_item);
    setText(dialog, kShares, "0.0");
    setText(dialog, kAllocation, "0.0");
    send(dialog, kAllocations, LB_SETCURSEL, static_cast<WPARAM>(-1));
    const _WaterTaxEntityListItem* pair = itemRecord<_WaterTaxEntityListItem>(dialog, kCategories, index);
    if (!pair) return;
    m_item = *pair;
    // The pair's shares, for the field and for Auto-Calc.
    if (m_pDatabase)
        m_pDatabase->WaterTaxEntityGetName(m_item.watersourcetypeID, m_item.watersharecategoryID, &m_item.waterShares,
                                           0);
    setText(dialog, kShares, rules::amountText(m_item.waterShares));
    enable(dialog, kSaveAllocation, true);
    m_item.watertaxID = m_nEntity;
    // When the pair is already listed, m_item becomes the listed allocation with its row key and
    // percent; otherwise it stays a new one with percent 0.0.
    const LONG at = WaterTaxAllocationGet(dialog, &m_item, 0);
    if (at >= 0) {
        send(dialog, kAllocations, LB_SETCURSEL, static_cast<WPARAM>(at));
        // Sent by hand because LB_SETCURSEL raises no LBN_SELCHANGE. It shows the listed percent
        // and enables the buttons.
        SendMessage(dialog, WM_COMMAND, kSelectAllocation, 0);
        enable(dialog, kDeleteAllocation, true);
    } else {
        send(dialog, kAllocations, LB_SETCURSEL, static_cast<WPARAM>(-1));
        enable(dialog, kDeleteAllocation, false);
    }
}

// Makes the listed allocation the current one. m_item is a copy, so the list changes only when the
// allocation is saved.
void TaxPage::selectAllocation(HWND dialog) {
    const LRESULT index = send(dialog, kAllocations, LB_GETCURSEL);
    _WaterTaxEntityListItem* item = index < 0 ? nullptr : allocationAt(dialog, index);
    if (!item) {
        enable(dialog, kDeleteAllocation, false);
        enable(dialog, kSaveAllocation, false);
        return;
    }
    // Positions shift when an entry before this one is deleted, so the stored index is renewed at
    // each selection.
    item->listIndex = static_cast<int32_t>(index);
    // An allocation whose category is not in the combo cannot be shown there; both buttons are
    // then disabled and m_item is not replaced.
    const bool shown = WaterTaxAllocationSet(dialog, item) == 0;
    if (shown) m_item = *item;
    enable(dialog, kDeleteAllocation, shown);
    enable(dialog, kSaveAllocation, shown);
}

void TaxPage::saveAllocation(HWND dialog) {
    if (!paymentsConfirmed(kAllocationAsk.first, kAllocationAsk.second)) return;
    // The entity is set at the last moment, since m_item may have been filled before m_nEntity
    // changed.
    m_item.watertaxID = m_nEntity;
    // A refused save keeps the choice and the fields, so the percent can be corrected and saved
    // again.
    if (WaterTaxAllocationSave(dialog, &m_item) != 0) return;
    if (m_nAutoCalc) {
        allocationListRefresh(dialog);
        WaterTaxAutoCalcItemsPrcnt(dialog);
    }
    allocationEntryClear(dialog);
    if (m_nEntity >= 1) {
        // Reads the rows again after the percents were spread, so that the lines and
        // m_dAllocationTotal show the final values.
        allocationListRefresh(dialog);
        WaterTaxTotalPercentShow(m_dAllocationTotal);
        outOfSyncNotice(kAllocationSync.first, kAllocationSync.second);
    }
    enable(dialog, kSaveAllocation, false);
    enable(dialog, kDeleteAllocation, false);
}

void TaxPage::deleteAllocation(HWND dialog) {
    if (!paymentsConfirmed(kAllocationDeleteAsk.first, kAllocationDeleteAsk.second)) return;
    if (WaterTaxAllocationDelete(dialog, &m_item) != 0) return;
    // The deleted entry has already left the list, so the percents are worked out over the
    // remaining allocations only.
    if (m_nAutoCalc) WaterTaxAutoCalcItemsPrcnt(dialog);
    allocationEntryClear(dialog);
    if (m_nEntity >= 1) {
        allocationListRefresh(dialog);
        WaterTaxTotalPercentShow(m_dAllocationTotal);
        outOfSyncNotice(kChangedSync.first, kChangedSync.second);
    }
    enable(dialog, kSaveAllocation, false);
    enable(dialog, kDeleteAllocation, false);
}

// Refilling the combo drops its selection, so the current allocation and both its buttons are
// dropped with it.
void TaxPage::categoriesRefresh(HWND dialog) {
    if (m_pDatabase) m_pDatabase->bookpageShowWaterTaxEntities(dialog, kCategories, nullptr, 1);
    send(dialog, kAllocations, LB_SETCURSEL, static_cast<WPARAM>(-1));
    setText(dialog, kShares, "0.0");
    setText(dialog, kAllocation, "0.0");
    enable(dialog, kSaveAllocation, false);
    enable(dialog, kDeleteAllocation, false);
    WaterTaxEntityListItemInit(&m_item);
}

// One selector exists at a time: an open one is closed and replaced. The answer comes back as the
// kDueDatePicked command.
void TaxPage::pickDueDate(HWND dialog) {
    if (m_pDateSel) {
        if (m_pDateSel->GetSafeHwnd()) m_pDateSel->DestroyWindow();
        delete m_pDateSel;
        m_pDateSel = nullptr;
    }
    m_pDateSel = new mfcDateSel(bookpageGetOwner(), dialog, CTime::GetCurrentTime());
}

// An answer without a selector is ignored. lParam 0 means that no date was chosen, which leaves an
// earlier date and its flag in place.
void TaxPage::dueDatePicked(HWND dialog, LPARAM lParam) {
    if (!m_pDateSel) return;
    if (lParam != 0) {
        // The date is only remembered and shown here. It reaches the row with the next Add or
        // Save, and reset or selecting another entity discards it.
        m_nDueDateSet = 1;
        m_tDueDate = mfcDateGet();
        setText(dialog, kDueDate, rules::pickedDueDateText(m_tDueDate));
    }
    if (m_pDateSel->GetSafeHwnd()) m_pDateSel->DestroyWindow();
    delete m_pDateSel;
    m_pDateSel = nullptr;
}
