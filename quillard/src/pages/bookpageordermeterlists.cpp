// The "Meter" page's lists (readings, holders, a holder's inventories) and
// its "Set Meter Vitals" dialog.
#include <iterator>
#include <string>

#include "bookpageordermeter.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"

namespace {

HHOOK lastReadingHook = nullptr;

LRESULT CALLBACK passOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(lastReadingHook, code, wParam, lParam);
}

struct Cursor {
    Cursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
    ~Cursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
};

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

void ReadShareHolderList::OnClick(NMHDR* header, LRESULT* result) {
    Cursor cursor;
    bookListSQL::OnClick(header, result);
    if (!m_pDatabase || !m_pInventories || GetCurSel() < 0 || GetCurSel() >= GetListCtrl().GetItemCount()) return;
    m_lUserID = static_cast<LONG>(GetListCtrl().GetItemData(GetCurSel()));
    if (m_lUserID <= 0) return;
    LONG reading = -1;
    if (m_pReadings && m_pReadings->GetCurSel() >= 0 &&
        m_pReadings->GetCurSel() < m_pReadings->GetListCtrl().GetItemCount())
        reading = static_cast<LONG>(m_pReadings->GetListCtrl().GetItemData(m_pReadings->GetCurSel()));
    fillInventories(m_lUserID, reading);
}

LONG ReadShareHolderList::ShowMeterReadingShareHolder() {
    LONG reading = -1;
    if (m_pReadings && m_pReadings->GetCurSel() >= 0 &&
        m_pReadings->GetCurSel() < m_pReadings->GetListCtrl().GetItemCount())
        reading = static_cast<LONG>(m_pReadings->GetListCtrl().GetItemData(m_pReadings->GetCurSel()));
    if (reading <= 0 || !m_pMeterPage) return reading;
    if (m_pMeterPage->bookpageShowMeterReading(m_pMeterPage->window(), reading) == 0 &&
        m_pMeterPage->chosenMeter() > 0) {
        m_pMeterPage->bookpageMeterUsersShowList(m_pMeterPage->chosenMeter());
        if (HWND calendar = m_pMeterPage->readingCalendar()) ::EnableWindow(calendar, FALSE);
        m_pMeterPage->enableButtons({Page::kAdd}, false);
        m_pMeterPage->enableButtons({Page::kSave, Page::kDelete, Page::kDisburse, Page::kDeleteOrders}, true);
    }
    return reading;
}

// ---- the readings of the meter

MeterReadingList::MeterReadingList(CWnd* parent, bookpageOrderMeter* page, quillardbook* book,
                                   kestraneCDatabase* database, ReadShareHolderList* holders,
                                   ReadShareHolderInventoryList* inventories, const RECT* rect)
    : m_pParent(parent),
      m_pPage(page),
      m_pBook(book),
      m_pDatabase(database),
      m_pHolders(holders),
      m_pInventories(inventories) {
    if (rect) m_rect = *rect;
}

MeterReadingList::~MeterReadingList() {
    if (m_hHook) {
        UnhookWindowsHookEx(m_hHook);
        if (lastReadingHook == m_hHook) lastReadingHook = nullptr;
        m_hHook = nullptr;
    }
    if (GetSafeHwnd()) DestroyWindow();
}

int MeterReadingList::Init() {
    struct Column {
        const char* title;
        int letters;
        bool right;
    };
    static constexpr Column kColumns[] = {
        {"Reading Date(s)  ", 17, false}, {"Meter Reading    ", 17, true}, {"Reading UoM      ", 20, true},
        {"Disbursed UoM(s) ", 20, true},  {"Meter Balance    ", 20, true}, {"Comments         ", 20, false},
    };
    SetCurSel(-1);
    m_bSelectionActive = 0;
    if (!m_hHook) {
        m_hHook = SetWindowsHookEx(WH_MOUSE, &passOn, quillard::moduleHandle(), GetCurrentThreadId());
        if (m_hHook) lastReadingHook = m_hHook;
    }
    if (FAILED(bookListSQLCreate(m_pParent, kId, m_rect))) return TRUE;
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        const std::string letters(static_cast<size_t>(kColumns[i].letters), 'X');
        LVCOLUMN column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM | LVCF_ORDER;
        column.fmt = kColumns[i].right ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = GetListCtrl().GetStringWidth(letters.c_str());
        column.pszText = const_cast<char*>(kColumns[i].title);
        column.iSubItem = i;
        column.iOrder = i;
        bookListInsertColumn(i, &column);
    }
    bookListSetFont();
    return TRUE;
}

BOOL MeterReadingList::SetCurSelection(LONG row, BOOL select) {
    if (!GetSafeHwnd()) return FALSE;
    const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
    if (row >= 0 && select) {
        if (!GetListCtrl().SetItemState(row, both, both)) return FALSE;
        SetCurSel(row);
        return TRUE;
    }
    if (GetCurSel() >= 0) GetListCtrl().SetItemState(GetCurSel(), 0, both);
    return FALSE;
}

void MeterReadingList::ListFree() {
    if (GetSafeHwnd()) GetListCtrl().DeleteAllItems();
    SetCurSel(-1);
    m_lReading = -1;
    m_bSelectionActive = 0;
}

LONG MeterReadingList::ReadingExists(LONG readingID) {
    if (!GetSafeHwnd()) return -1;
    for (int i = 0, n = GetListCtrl().GetItemCount(); i < n; ++i)
        if (static_cast<LONG>(GetListCtrl().GetItemData(i)) == readingID) return i;
    return -1;
}

void MeterReadingList::selectionChanged(const NMLISTVIEW* change, bool click) {
    if (!m_pPage) return;
    bool dropped = false;
    if (!click && change && change->uChanged != 0 && (change->uNewState || change->uOldState)) {
        if (change->uNewState & LVIS_SELECTED) {
            SetCurSel(change->iItem);
            m_lReading = m_pHolders ? m_pHolders->ShowMeterReadingShareHolder() : -1;
            LONG flags = 0;
            if (m_lReading > 0 && m_pDatabase)
                flags = m_pDatabase->GetTableID("select flags from WaterMeterReadings where watermeterreadID = " +
                                                CString(std::to_string(m_lReading)));
            const bool resetRow = (flags & 0x8) || (flags & 0x1);
            if (!resetRow && m_pDatabase && m_pDatabase->GetWaterMeterOrderCount(m_lReading) > 0) {
                m_pPage->enableButtons({Page::kAdd, Page::kSave, Page::kDelete}, false);
                m_pPage->enableButtons({Page::kDisburse, Page::kDeleteOrders}, true);
            } else if (resetRow) {
                m_pPage->enableButtons({Page::kAdd, Page::kSave, Page::kDelete, Page::kDisburse, Page::kDeleteOrders},
                                       false);
            }
            // Only a row of a reset of all meters can have that reset deleted.
            m_pPage->enableButtons({Page::kMeterResetDelete}, (flags & 0x1) != 0);
            m_bSelectionActive = 1;
        } else if (change->uOldState != 0 && !(change->uOldState & LVIS_SELECTED)) {
            dropped = true;
        } else if ((change->uOldState & LVIS_SELECTED) && !(change->uNewState & LVIS_SELECTED)) {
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
        const LONG meter = m_pPage->chosenMeter();
        if (meter > 0 && m_pPage->bookpageMeterInit(m_pPage->window(), meter) == 0) {
            if (HWND calendar = m_pPage->readingCalendar()) ::EnableWindow(calendar, TRUE);
            m_pPage->enableButtons({Page::kAdd}, true);
            m_pPage->enableButtons(
                {Page::kSave, Page::kDelete, Page::kDisburse, Page::kDeleteOrders, Page::kMeterResetDelete}, false);
        }
    }
}

void MeterReadingList::OnClick(NMHDR* header, LRESULT* result) {
    {
        Cursor cursor;
        selectionChanged(reinterpret_cast<const NMLISTVIEW*>(header), header && header->code != LVN_ITEMCHANGED);
    }
    bookListSQL::OnClick(header, result);
    if (m_pPage && m_pPage->window()) {
        ::SetFocus(::GetDlgItem(m_pPage->window(), Page::kReading));
        ::SendDlgItemMessage(m_pPage->window(), Page::kReading, EM_SETSEL, 0, -1);
    }
}

void MeterReadingList::OnItemchanging(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    bookListSQL::OnItemchanging(header, result);
}

void MeterReadingList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only a change of the selection state concerns the page.
    if (change && (change->uChanged & LVIF_STATE) &&
        ((change->uNewState ^ change->uOldState) & LVIS_SELECTED)) {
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

BOOL bookpageOrderMeterDate::OnInitDialogFinish() {
    double reading = 0, volume = 0;
    CTime start, end;
    LONG flags = 0;
    const bool found =
        m_pDatabase && m_pDatabase->bookpageShowMeterReadingsLastRec(-1, m_lMeter, &reading, &volume, &start, &end,
                                                                     &flags) > 0;
    CString text = "0.0000";
    if (found) {
        double value = reading;
        FormatDecimalPlace(&text, 0, 0, m_pDatabase->DecimalPlaces(), 20, &value);
        text.Trim();
    }
    mfcMeterReadingLastSet(text);
    mfcMeterEnableLastMeterReading(found ? FALSE : TRUE);
    return TRUE;
}
