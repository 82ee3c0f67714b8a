// The meter share-holder lists: creation, selection, freeing of their rows'
// item data, and the holder list's loading of a holder's inventories. Each
// list keeps a thread mouse hook while it lives; the hook passes every event on.
#include "quillard/lettercolumns.h"
#include "quillard/meterlists.h"

#include <iterator>

#include "platform/memory.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/meterrecords.h"
#include "quillard/quillard.h"

namespace {

// The hook handle the procedure passes events on with: the list's made last.
HHOOK lastMeterHook = nullptr;

// The result of CallNextHookEx goes back unchanged, so no mouse event is swallowed or altered
// here.
LRESULT CALLBACK passOnMeterMouse(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(lastMeterHook, code, wParam, lParam);
}

constexpr int kManual = 1349, kAddInventory = 1334, kRemoveInventory = 1335;

// True only when a row goes from unselected to selected. The notification for the row that loses
// the selection, or for a mere focus change on a row already selected, gives false, so the callers
// act once per newly chosen row.
bool becameSelected(const NMHDR* header) {
    const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
    return item && (item->uChanged & LVIF_STATE) && (item->uNewState & LVIS_SELECTED) &&
           !(item->uOldState & LVIS_SELECTED);
}

// Acts as a click on the parent's button. SendMessage returns only after the parent's handler has
// finished, so the caller's rows may have changed by then.
void sendCommand(CWnd* parent, int id) {
    if (parent && parent->GetSafeHwnd())
        ::SendMessage(parent->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(parent->GetSafeHwnd(), id)));
}

// The destructor restores the arrow on every way out of a handler, the early returns included.
struct WaitCursor {
    WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_WAIT)); }
    ~WaitCursor() { SetCursor(LoadCursor(nullptr, IDC_ARROW)); }
};

}  // namespace

// ---- MeterWaterTypeUserList: the disbursement list and the family's base

MeterWaterTypeUserList::MeterWaterTypeUserList(CWnd* parent, bookpage* page, quillardbook* book, const RECT* rect,
                                               LONG id)
    : m_pParent(parent), m_pPage(page), m_pBook(book), m_lId(id) {
    // A null rectangle leaves m_rect as the class initialised it.
    if (rect) m_rect = *rect;
}

// The hook is removed while the object still exists. The shared handle is cleared only when it is
// this list's own, since a list made later may have put its hook there; an older list then passes
// null, which CallNextHookEx ignores.
MeterWaterTypeUserList::~MeterWaterTypeUserList() {
    if (m_hHook) {
        UnhookWindowsHookEx(m_hHook);
        if (lastMeterHook == m_hHook) lastMeterHook = nullptr;
        m_hHook = nullptr;
    }
    if (GetSafeHwnd()) DestroyWindow();
}

// The style for label editing has to be given when the window is created. Full-row selection is an
// extended list style, which only a message to the finished control can set.
LONG MeterWaterTypeUserList::bookListSQLCreateEdit(CWnd* parent, UINT id, RECT rect) {
    if (!Create(nullptr, nullptr, kEditStyle, rect, parent, id)) return E_FAIL;
    GetListCtrl().SetExtendedStyle(LVS_EX_FULLROWSELECT);
    return 0;
}

// The result is TRUE even when no window came about, so success is told by GetSafeHwnd, which the
// other methods test before they touch the list control.
int MeterWaterTypeUserList::initList(UINT id, const Column* columns, int count, bool editable) {
    // The thread id confines the hook to mouse events of the thread that creates the list, and the
    // destructor removes it.
    m_hHook = SetWindowsHookEx(WH_MOUSE, &passOnMeterMouse, quillard::moduleHandle(), GetCurrentThreadId());
    if (m_hHook) lastMeterHook = m_hHook;
    if (editable)
        bookListSQLCreateEdit(m_pParent, id, m_rect);
    else
        bookListSQLCreate(m_pParent, id, m_rect);
    if (!GetSafeHwnd()) return TRUE;
    quillard::insertLetterColumns(*this, columns, count);
    return TRUE;
}

int MeterWaterTypeUserList::Init() {
    static constexpr Column kColumns[] = {
        {"Meter(d) UoM(s)    ", 19, true},  {"Meter(d) Inv.      ", 19, true},     {"Source Type Category", 20, false},
        {"Inventory           ", 20, true}, {"Shareholder           ", 22, false}, {"Shares             ", 19, true},
        {"Allocation         ", 19, true},
    };
    return initList(kId, kColumns, static_cast<int>(std::size(kColumns)), true);
}

BOOL MeterWaterTypeUserList::SetCurSelection(LONG row, BOOL select) {
    return quillard::selectListRow(*this, row, select);
}

// The rows of this list carry pointers to _MeterInventoryItem as item data, so they must be
// emptied through here and not by a bare DeleteAllItems.
void MeterWaterTypeUserList::ListFree() { quillard::freeListRows(*this); }

// Returns the index of the first row that shares a holding, lease or inventory id with the
// arguments, or -1. An id counts only when the row's own is above 0: asked for holding 12, lease
// -1 and inventory -1, a row with holding 12 matches, while a row whose lease is also -1 does not
// match on that.
LONG MeterWaterTypeUserList::InventoryExists(LONG holdingID, LONG leaseID, LONG inventoryID) {
    if (!GetSafeHwnd()) return -1;
    CListCtrl& list = GetListCtrl();
    for (int i = 0, n = list.GetItemCount(); i < n; ++i) {
        const auto* item = reinterpret_cast<const _MeterInventoryItem*>(list.GetItemData(i));
        if (!item) continue;
        if ((item->watertypeuserID > 0 && item->watertypeuserID == holdingID) ||
            (item->waterleaseID > 0 && item->waterleaseID == leaseID) ||
            (item->inventoryID > 0 && item->inventoryID == inventoryID))
            return i;
    }
    return -1;
}

// A result of 0 lets the change go ahead; it is set first so that the base handler can still
// replace it.
void MeterWaterTypeUserList::OnItemchanging(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    bookListSQL::OnItemchanging(header, result);
}

void MeterWaterTypeUserList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
    if (becameSelected(header)) SetCurSel(item->iItem);
    bookListSQL::OnItemchanged(header, result);
}

void MeterWaterTypeUserList::OnDblclk(NMHDR* header, LRESULT* result) {
    bookListSQL::OnDblclk(header, result);
    if (!m_pParent || !m_pParent->GetSafeHwnd()) return;
    // With Manual checked a double click does not send the remove command, so the row stays in the
    // list.
    if (::IsDlgButtonChecked(m_pParent->GetSafeHwnd(), kManual) == BST_CHECKED) return;
    sendCommand(m_pParent, kRemoveInventory);
}

// ---- MeterShareHolderList: the holders of a meter

MeterShareHolderList::MeterShareHolderList(CWnd* parent, bookpage* page, quillardbook* book,
                                           kestraneCDatabase* database, MeterShareHolderInventoryList* inventories,
                                           const RECT* rect, LONG readingID)
    : MeterWaterTypeUserList(parent, page, book, rect, readingID),
      m_pDatabase(database),
      m_pInventories(inventories),
      m_lReadingID(readingID) {}

MeterShareHolderList::~MeterShareHolderList() = default;

int MeterShareHolderList::Init() {
    static constexpr Column kColumns[] = {{"Shareholder", 61, false}};
    return initList(kId, kColumns, 1, false);
}

// The item data here is a user id and not a pointer, so there is nothing to free with the rows.
void MeterShareHolderList::ListFree() {
    if (GetSafeHwnd()) GetListCtrl().DeleteAllItems();
}

// The list is emptied once, before the three calls fill it with the user's holdings, leases and
// extra inventories for the reading.
void MeterShareHolderList::fillInventories(LONG userID, LONG readingID) {
    if (!m_pDatabase || !m_pInventories || !m_pInventories->GetSafeHwnd()) return;
    m_pInventories->ListFree();
    m_pDatabase->bookpageShowWaterTypeMeterUserList(m_pInventories, readingID, userID, 0, 0);
    m_pDatabase->bookpageShowLeaseMeterUserList(m_pInventories, readingID, userID, 0, 0);
    m_pDatabase->bookpageShowInventoryMeterUserList(m_pInventories, readingID, userID);
}

// The holder is taken from GetCurSel and not from the notification, so the current row must be set
// before this runs. A user id of 0 or less loads nothing and leaves the inventories as they were.
void MeterShareHolderList::OnClick(NMHDR* header, LRESULT* result) {
    WaitCursor wait;
    bookListSQL::OnClick(header, result);
    if (!m_pDatabase || !m_pInventories || GetCurSel() < 0 || GetCurSel() >= GetListCtrl().GetItemCount()) return;
    m_lUserID = static_cast<LONG>(GetListCtrl().GetItemData(GetCurSel()));
    if (m_lUserID > 0) fillInventories(m_lUserID, m_lReadingID);
}

void MeterShareHolderList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    if (becameSelected(header)) {
        // A holder chosen by keyboard or by SetCurSelection loads as a click does.
        SetCurSel(reinterpret_cast<const NMLISTVIEW*>(header)->iItem);
        OnClick(header, result);
    }
    bookListSQL::OnItemchanged(header, result);
}

// Without this override a double click on a holder would reach the disbursement list's handler and
// send the remove command.
void MeterShareHolderList::OnDblclk(NMHDR* header, LRESULT* result) { bookListSQL::OnDblclk(header, result); }

// ---- MeterShareHolderInventoryList: one holder's inventories

MeterShareHolderInventoryList::MeterShareHolderInventoryList(CWnd* parent, bookpage* page, quillardbook* book,
                                                             kestraneCDatabase* database,
                                                             MeterWaterTypeUserList* disbursements, const RECT* rect,
                                                             LONG readingID)
    : MeterWaterTypeUserList(parent, page, book, rect, readingID),
      m_pDatabase(database),
      m_pDisbursements(disbursements),
      m_lReadingID(readingID) {}

MeterShareHolderInventoryList::~MeterShareHolderInventoryList() = default;

int MeterShareHolderInventoryList::Init() {
    static constexpr Column kColumns[] = {
        {"Source Type Category  ", 22, false},
        {"Inventory            ", 21, true},
        {"Shares              ", 24, true},
        {"Allocation          ", 24, true},
    };
    return initList(kId, kColumns, static_cast<int>(std::size(kColumns)), false);
}

void MeterShareHolderInventoryList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    if (becameSelected(header)) SetCurSel(reinterpret_cast<const NMLISTVIEW*>(header)->iItem);
    bookListSQL::OnItemchanged(header, result);
}

// The parent adds the inventory inside sendCommand, so the wait cursor stays up until that is
// done.
void MeterShareHolderInventoryList::OnDblclk(NMHDR* header, LRESULT* result) {
    WaitCursor wait;
    bookListSQL::OnDblclk(header, result);
    sendCommand(m_pParent, kAddInventory);
}
