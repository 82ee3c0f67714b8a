// The "Meter" page's lists (readings, holders, a holder's inventories) and
// its "Set Meter Vitals" dialog.
#include <iterator>
#include <string>

#include "bookpageordermeter.h"
#include "brastow/cursor.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"

namespace {

using Cursor = brastow::WaitCursor;

using Page = bookpageOrderMeter;

}  // namespace

// ---- the inventories of the chosen holder

ReadShareHolderInventoryList::ReadShareHolderInventoryList(CWnd* parent, bookpageOrderMeter* page, quillardbook* book,
                                                           kestraneCDatabase* database, const RECT* rect)
    : MeterShareHolderInventoryList(parent, page, book, database, nullptr, rect, -1) {}

int ReadShareHolderInventoryList::Init() {
    static constexpr Column kColumns[] = {
        {"Source Type Category      ", 26, false},
        {"Inventory            ", 21, true},
        {"Shares              ", 24, true},
        {"Allocation          ", 24, true},
    };
    return initList(kId, kColumns, static_cast<int>(std::size(kColumns)), false);
}

// Calls bookListSQL directly, so any double-click handling the immediate base may have is
// bypassed.
void ReadShareHolderInventoryList::OnDblclk(NMHDR* header, LRESULT* result) { bookListSQL::OnDblclk(header, result); }

// ---- the holders of the meter

ReadShareHolderList::ReadShareHolderList(CWnd* parent, bookpageOrderMeter* page, quillardbook* book,
                                         kestraneCDatabase* database, ReadShareHolderInventoryList* inventories,
                                         const RECT* rect)
    : MeterShareHolderList(parent, page, book, database, inventories, rect, -1), m_pMeterPage(page) {}

int ReadShareHolderList::Init() {
    static constexpr Column kColumns[] = {{"Shareholder", 61, false}};
    return initList(kId, kColumns, 1, false);
}

// Fills the inventories list for the clicked holder. The holder's id travels as the row's item
// data, and a row with an id of 0 or less leaves the inventories as they were.
void ReadShareHolderList::OnClick(NMHDR* header, LRESULT* result) {
    Cursor cursor;
    bookListSQL::OnClick(header, result);
    // The current selection is an index held by the list, so it is checked against the live row
    // count before it is used to read item data.
    if (!m_pDatabase || !m_pInventories || GetCurSel() < 0 || GetCurSel() >= GetListCtrl().GetItemCount()) return;
    m_lUserID = static_cast<LONG>(GetListCtrl().GetItemData(GetCurSel()));
    if (m_lUserID <= 0) return;
    // The reading stays -1 when no reading row is selected; fillInventories is then called with
    // the holder alone.
    LONG reading = -1;
    if (m_pReadings && m_pReadings->GetCurSel() >= 0 &&
        m_pReadings->GetCurSel() < m_pReadings->GetListCtrl().GetItemCount())
        reading = static_cast<LONG>(m_pReadings->GetListCtrl().GetItemData(m_pReadings->GetCurSel()));
    fillInventories(m_lUserID, reading);
}

// Shows the reading selected in the readings list on the page and returns its id, or -1 when no
// valid row is selected. The id is returned even when the page could not show the reading, so a
// caller can't take a positive result as proof that the fields were filled.
LONG ReadShareHolderList::ShowMeterReadingShareHolder() {
    LONG reading = -1;
    if (m_pReadings && m_pReadings->GetCurSel() >= 0 &&
        m_pReadings->GetCurSel() < m_pReadings->GetListCtrl().GetItemCount())
        reading = static_cast<LONG>(m_pReadings->GetListCtrl().GetItemData(m_pReadings->GetCurSel()));
    if (reading <= 0 || !m_pMeterPage) return reading;
    // The order matters: bookpageShowMeterReading selects the reading's own meter on the page, and
    // only then does chosenMeter() name the meter whose users are listed.
    if (m_pMeterPage->bookpageShowMeterReading(m_pMeterPage->window(), reading) == 0 &&
        m_pMeterPage->chosenMeter() > 0) {
        m_pMeterPage->bookpageMeterUsersShowList(m_pMeterPage->chosenMeter());
        if (HWND calendar = m_pMeterPage->readingCalendar()) ::EnableWindow(calendar, FALSE);
        // A stored reading is on display, so it can be saved, deleted or disbursed but not added
        // again. MeterReadingList::selectionChanged may narrow this set further right after the
        // call.
        m_pMeterPage->enableButtons({Page::kAdd}, false);
        m_pMeterPage->enableButtons({Page::kSave, Page::kDelete, Page::kDisburse, Page::kDeleteOrders}, true);
    }
    return reading;
}

// ---- the readings of the meter

MeterReadingList::MeterReadingList(CWnd* parent, bookpageOrderMeter* page, quillardbook* book,
                                   kestraneCDatabase* database, ReadShareHolderList* holders,
                                   ReadShareHolderInventoryList* inventories, const RECT* rect)
    : MeterWaterTypeUserList(parent, page, book, rect, -1),
      m_pMeterPage(page),
      m_pDatabase(database),
      m_pHolders(holders),
      m_pInventories(inventories) {}

int MeterReadingList::Init() {
    static constexpr Column kColumns[] = {
        {"Reading Date(s)  ", 17, false}, {"Meter Reading    ", 17, true}, {"Reading UoM      ", 20, true},
        {"Disbursed UoM(s) ", 20, true},  {"Meter Balance    ", 20, true}, {"Comments         ", 20, false},
    };
    SetCurSel(-1);
    m_bSelectionActive = 0;
    return initList(kId, kColumns, static_cast<int>(std::size(kColumns)), false);
}

// Empties the list and forgets the selection. The three state fields are reset even when there is
// no window, so a later selection starts from a known state.
void MeterReadingList::ListFree() {
    if (GetSafeHwnd()) GetListCtrl().DeleteAllItems();
    SetCurSel(-1);
    m_lReading = -1;
    m_bSelectionActive = 0;
}

// Returns the row index of the reading, not a yes or no: a reading in the first row gives 0, and
// -1 means it is not listed. Callers must compare with 0 or more.
LONG MeterReadingList::ReadingExists(LONG readingID) {
    if (!GetSafeHwnd()) return -1;
    for (int i = 0, n = GetListCtrl().GetItemCount(); i < n; ++i)
        if (static_cast<LONG>(GetListCtrl().GetItemData(i)) == readingID) return i;
    return -1;
}

// Brings the page in line with the list's selection. A newly selected row puts its reading on the
// page and sets the buttons by its flags and orders; losing the last selected row puts the page
// back to entering a new reading. With `click` set, or with nothing changed, it only clears
// m_bSelectionActive.
void MeterReadingList::selectionChanged(const NMLISTVIEW* change, bool click) {
    if (!m_pMeterPage) return;
    bool dropped = false;
    if (!click && change && change->uChanged != 0 && (change->uNewState || change->uOldState)) {
        if (change->uNewState & LVIS_SELECTED) {
            // Must come before ShowMeterReadingShareHolder, which takes the reading's id from the
            // readings list's current selection.
            SetCurSel(change->iItem);
            m_lReading = m_pHolders ? m_pHolders->ShowMeterReadingShareHolder() : -1;
            LONG flags = 0;
            if (m_lReading > 0 && m_pDatabase)
                flags = m_pDatabase->GetTableID("select flags from WaterMeterReadings where watermeterreadID = " +
                                                CString(std::to_string(m_lReading)));
            // Either bit makes the row a reset row, and all five buttons below go off. With flags
            // 0x8 the reset delete button is off as well; with flags 0x1 it is the one button left
            // on.
            const bool resetRow = (flags & 0x8) || (flags & 0x1);
            if (!resetRow && m_pDatabase && m_pDatabase->GetWaterMeterOrderCount(m_lReading) > 0) {
                // A reading with orders may only be disbursed or have its orders deleted, in
                // keeping with bookpageDeleteMeterReading, which refuses while orders are
                // outstanding. A plain reading without orders keeps the buttons that
                // ShowMeterReadingShareHolder set.
                m_pMeterPage->enableButtons({Page::kAdd, Page::kSave, Page::kDelete}, false);
                m_pMeterPage->enableButtons({Page::kDisburse, Page::kDeleteOrders}, true);
            } else if (resetRow) {
                m_pMeterPage->enableButtons(
                    {Page::kAdd, Page::kSave, Page::kDelete, Page::kDisburse, Page::kDeleteOrders}, false);
            }
            // Only a row of a reset of all meters can have that reset deleted.
            m_pMeterPage->enableButtons({Page::kMeterResetDelete}, (flags & 0x1) != 0);
            m_bSelectionActive = 1;
        } else if (change->uOldState != 0 && !(change->uOldState & LVIS_SELECTED)) {
            // The row was not selected before and is not now. This counts as a drop only while no
            // selection is active, because the test further down also needs m_bSelectionActive to
            // be 0.
            dropped = true;
        } else if ((change->uOldState & LVIS_SELECTED) && !(change->uNewState & LVIS_SELECTED)) {
            // A row can lose its selection while another still has one, so the page is cleared
            // only when no selected row remains.
            dropped = GetListCtrl().GetSelectedCount() == 0;
            if (dropped) m_bSelectionActive = 0;
        }
    } else {
        m_bSelectionActive = 0;
    }
    if (dropped && !m_bSelectionActive) {
        SetCurSelection(-1, FALSE);
        SetCurSel(-1);
        m_lReading = -1;
        const LONG meter = m_pMeterPage->chosenMeter();
        // The calendar and buttons switch to entry mode only once the meter's starting values are
        // back on the page; with no meter chosen, or on an error, they stay as they are.
        if (meter > 0 && m_pMeterPage->bookpageMeterInit(m_pMeterPage->window(), meter) == 0) {
            if (HWND calendar = m_pMeterPage->readingCalendar()) ::EnableWindow(calendar, TRUE);
            m_pMeterPage->enableButtons({Page::kAdd}, true);
            m_pMeterPage->enableButtons(
                {Page::kSave, Page::kDelete, Page::kDisburse, Page::kDeleteOrders, Page::kMeterResetDelete}, false);
        }
    }
}

void MeterReadingList::OnClick(NMHDR* header, LRESULT* result) {
    {
        Cursor cursor;
        // Only an item-changed notification has its fields read as NMLISTVIEW. For other codes
        // `click` is true and selectionChanged does not look into the structure, so the cast does
        // no more than pass the pointer on.
        selectionChanged(reinterpret_cast<const NMLISTVIEW*>(header), header && header->code != LVN_ITEMCHANGED);
    }
    bookListSQL::OnClick(header, result);
    // Puts the keyboard in the reading field with its whole text selected, so that typing replaces
    // the figure shown.
    if (m_pMeterPage && m_pMeterPage->window()) {
        ::SetFocus(::GetDlgItem(m_pMeterPage->window(), Page::kReading));
        ::SendDlgItemMessage(m_pMeterPage->window(), Page::kReading, EM_SETSEL, 0, -1);
    }
}

void MeterReadingList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    // The exclusive or keeps only bits that differ. Old state 0x1 (focused) and new state 0x3
    // (focused and selected) differ in 0x2, LVIS_SELECTED, and pass; a mere change of focus does
    // not.
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only a change of the selection state concerns the page.
    if (change && (change->uChanged & LVIF_STATE) && ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) {
        Cursor cursor;
        selectionChanged(change, false);
    }
    bookListSQL::OnItemchanged(header, result);
}

// ---- "Set Meter Vitals"

bookpageOrderMeterDate::bookpageOrderMeterDate(CWnd* parent, HWND page, CTime date, kestraneCDatabase* database,
                                               LONG meterID)
    : mfcDateSelMeterReading(parent, page, date), m_pDatabase(database), m_lMeter(meterID) {
    // The base's construction reached only its own finish.
    if (GetSafeHwnd()) OnInitDialogFinish();
}

// Fills in the meter's last reading. A reading found in the database is shown locked; without one
// the field starts at 0.0000 and can be typed in. It uses m_pDatabase and m_lMeter, so it can run
// only after this class's own members are set, which is why the constructor calls it.
BOOL bookpageOrderMeterDate::OnInitDialogFinish() {
    double reading = 0, volume = 0;
    CTime start, end;
    LONG flags = 0;
    const bool found = m_pDatabase && m_pDatabase->bookpageShowMeterReadingsLastRec(-1, m_lMeter, &reading, &volume,
                                                                                    &start, &end, &flags) > 0;
    CString text = "0.0000";
    if (found) {
        double value = reading;
        // `found` is true only with a database, so m_pDatabase is not null here.
        FormatDecimalPlace(&text, 0, 0, m_pDatabase->DecimalPlaces(), 20, &value);
        text.Trim();
    }
    mfcMeterReadingLastSet(text);
    mfcMeterEnableLastMeterReading(found ? FALSE : TRUE);
    return TRUE;
}
