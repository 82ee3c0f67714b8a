// The inventory transfer engine: the transfer list's one row and its record,
// the figures at the book's decimal places, the confirmation and the
// transfer itself as one unit of work.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "brastow/book.h"
#include "brastow/booknumber.h"
#include "leasedetail.h"
#include "platform/dbconnection.h"
#include "platform/memory.h"
#include "platform/number.h"
#include "platform/winapi.h"
#include "quillard/lettercolumns.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"
#include "bookpageinvtransfer.h"
#include "invtransfer.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

using leasepage::WaitCursor;

namespace tamsett::transfer {

// The digits come from _fcvt without a decimal point, with the point's position and the sign
// beside them, and the formatter builds both the text and the rounded number from these. 12.5 at 2
// places gives the digits "1250" with the point after 2 of them. An infinite or NaN value counts
// as 0.0.
double roundFigure(double value, int places, UINT width, CString* text) {
    if (!std::isfinite(value)) value = 0.0;
    int point = 0, sign = 0;
    CString digits(_fcvt(value, places, &point, &sign));
    double rounded = value;
    bookNumber::FormatDecimalPlace(&digits, point, sign, places, width, &rounded);
    if (text) *text = digits;
    return rounded;
}

// An id of -1 means none: the lookups and comparisons below take only ids above 0. The amount,
// certificate and reason belong to neither side and stay.
void clearFrom(_InventoryTransfer& r) {
    r.userID = r.watertypeuserID = r.waterleaseID = r.spareID = -1;
    r.shareAllocation = 0.0;
}

void clearTo(_InventoryTransfer& r) {
    r.userIDto = r.watertypeuserIDto = r.waterleaseIDto = r.spareIDto = -1;
    r.shareAllocationto = 0.0;
}

// An exponent such as "1e5" or a leading space is refused here, although atof would read it. Null
// counts as empty.
bool amountCharacters(const char* text, bool minus) {
    if (!text || !*text) return false;
    for (const char* c = text; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || *c == '.' || (minus && *c == '-'))) return false;
    return true;
}

// The amount is turned into shares at the old allocation and back into units at the new one: 10
// units lent at 2.0 are 5 shares, which at 1.5 are 7.5 units.
double atAllocation(double amount, double lentAt, double nowAt, int places) {
    // Written as negated comparisons so that a NaN allocation also leaves the amount alone; a
    // plain "<= 0.0" would let it through.
    if (!(lentAt > 0.0) || !(nowAt > 0.0)) return amount;
    // The transfer row keeps its allocation rounded (1.333 as 1.33): an
    // allocation that still rounds to it is the one the amount was lent at,
    // and the amount comes back as it was, not scaled by 1.333 / 1.33.
    if (quillard::dbRoundDouble(nowAt, places, nullptr) == quillard::dbRoundDouble(lentAt, places, nullptr))
        return amount;
    return quillard::dbSharesToAcreFt(quillard::dbAcreFtToShares(amount, lentAt), nowAt);
}

}  // namespace tamsett::transfer

using namespace tamsett::transfer;

namespace {

// A hook procedure gets no object pointer, so the handle it passes on lies here, shared by the
// lists; the list hooked last owns the value.
HHOOK transferListHook = nullptr;
LRESULT CALLBACK transferListPassOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(transferListHook, code, wParam, lParam);
}

// strncpy writes no terminator when the text fills the field, so the last byte is always set: a
// field of 8 keeps at most 7 characters. The size must be at least 1.
void copyText(char* field, size_t size, const CString& text) {
    std::strncpy(field, text.GetString(), size - 1);
    field[size - 1] = '\0';
}

}  // namespace

// ---- the transfer list

InvTransferCTRCTList::InvTransferCTRCTList(CWnd* parent, bookpage* page, tamsettbook* book, const RECT* rect,
                                           int readOnly)
    : m_pParent(parent), m_pPage(page), m_pBook(book), m_bReadOnly(readOnly) {
    if (rect) m_rect = *rect;
}

// The records hang on the rows, so they are freed while the list window still exists.
InvTransferCTRCTList::~InvTransferCTRCTList() {
    ListFree();
    if (m_hHook) {
        UnhookWindowsHookEx(m_hHook);
        // Another list may have stored its own handle here since; that one must stay.
        if (transferListHook == m_hHook) transferListHook = nullptr;
        m_hHook = nullptr;
    }
    if (GetSafeHwnd()) DestroyWindow();
}

LONG InvTransferCTRCTList::bookListSQLCreateEdit(CWnd* parent, UINT id, RECT rect) {
    const DWORD style = m_bReadOnly ? bookListSQL::kStyle : MeterWaterTypeUserList::kEditStyle;
    if (!Create(nullptr, nullptr, style, rect, parent, id)) return E_FAIL;
    GetListCtrl().SetExtendedStyle(LVS_EX_FULLROWSELECT);
    return 0;
}

// TRUE comes back even when the window could not be made, so a caller has to test GetSafeHwnd, as
// InitList does. The hook is set once per list and covers this thread only.
BOOL InvTransferCTRCTList::Init() {
    if (!m_hHook) {
        m_hHook = SetWindowsHookEx(WH_MOUSE, &transferListPassOn, tamsett::moduleHandle(), GetCurrentThreadId());
        if (m_hHook) transferListHook = m_hHook;
    }
    bookListSQLCreateEdit(m_pParent, kId, m_rect);
    if (!GetSafeHwnd()) return TRUE;
    // The order must match InvTransferCTRCT::Column. The amount has to be the first column because
    // a list view's label editing works on that column alone.
    static constexpr quillard::LetterColumn kColumns[] = {
        {"Transfer UoM    ", 16, true},
        {"From Inventory     ", 19, true},
        {"To Inventory Total", 18, false},
        {"Allocation", 10, false},
    };
    quillard::insertLetterColumns(*this, kColumns, 4);
    return TRUE;
}

BOOL InvTransferCTRCTList::SetCurSelection(LONG row, BOOL select) {
    return quillard::selectListRow(*this, row, select);
}

void InvTransferCTRCTList::ListFree() { quillard::freeListRows(*this); }

void InvTransferCTRCTList::OnClick(NMHDR* header, LRESULT* result) {
    m_bItemChanged = FALSE;
    bookListSQL::OnClick(header, result);
}

void InvTransferCTRCTList::OnItemchanging(NMHDR* header, LRESULT* result) {
    // Zero allows the change. It is set before the base class runs, so an answer given there
    // stands.
    if (result) *result = 0;
    bookListSQL::OnItemchanging(header, result);
}

void InvTransferCTRCTList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    m_bItemChanged = TRUE;
    bookListSQL::OnItemchanged(header, result);
}

// ---- the engine: its row

InvTransferCTRCT::InvTransferCTRCT() = default;

// Only remembers its arguments; the list is not made until InitList. The pointers passed in are
// borrowed, while the list and the two management dialogs are the engine's own.
InvTransferCTRCT::InvTransferCTRCT(CWnd* parent, bookpage* page, tamsettbook* book, const RECT* rect,
                                   kestraneCDatabase* database, bookpageInvTransfer* transferPage, int readOnly)
    : m_pDatabase(database),
      m_pParent(parent),
      m_pPage(page),
      m_pBook(book),
      m_pTransferPage(transferPage),
      m_bReadOnly(readOnly) {
    if (rect) m_rect = *rect;
}

// The dialogs were given a pointer to this engine, so they go first, while the engine and its list
// are still whole.
InvTransferCTRCT::~InvTransferCTRCT() {
    delete m_pMgmtFrom;
    m_pMgmtFrom = nullptr;
    delete m_pMgmtTo;
    m_pMgmtTo = nullptr;
    if (m_pList) m_pList->ListFree();
    delete m_pList;
    m_pList = nullptr;
}

// Without a book the figures are kept at 2 places.
int InvTransferCTRCT::places() const { return m_pBook ? m_pBook->bookGetDecimalPlaces() : 2; }

// The row owns the record, so the pointer is good only until the next InitList or ListFree. It is
// null without a list, a window or a row, and also when the record could not be allocated; callers
// must test it.
_InventoryTransfer* InvTransferCTRCT::record() const {
    if (!m_pList || !m_pList->GetSafeHwnd() || m_pList->GetListCtrl().GetItemCount() < 1) return nullptr;
    return reinterpret_cast<_InventoryTransfer*>(m_pList->GetListCtrl().GetItemData(0));
}

// Changes the shown text only. A setter whose value also lives in the record has to write it there
// itself.
void InvTransferCTRCT::setCell(int column, const CString& text) {
    if (m_pList && m_pList->GetSafeHwnd()) m_pList->GetListCtrl().SetItemText(0, column, text);
}

CString InvTransferCTRCT::cell(int column) {
    if (!m_pList || !m_pList->GetSafeHwnd()) return CString();
    return m_pList->GetListCtrl().GetItemText(0, column);
}

// Each call throws the old row and its record away, so pointers taken from record() before are
// dead afterwards, and the sides, amount, certificate and reason have to be entered again.
InvTransferCTRCTList* InvTransferCTRCT::InitList() {
    if (!m_pList) {
        m_pList = new InvTransferCTRCTList(m_pParent, m_pPage, m_pBook, &m_rect, m_bReadOnly);
        m_pList->Init();
    }
    if (!m_pList->GetSafeHwnd()) return nullptr;
    m_pList->ListFree();
    CListCtrl& list = m_pList->GetListCtrl();
    // Without a row the list is still returned, but record() is null and the setters then store
    // nothing.
    if (list.InsertItem(LVIF_TEXT | LVIF_PARAM, 0, "", 0, 0, 0, 0) < 0) return m_pList;
    if (auto* r = static_cast<_InventoryTransfer*>(CoTaskMemAlloc(sizeof(_InventoryTransfer)))) {
        // The zeros make the certificate and reason empty texts and the amount 0. The ids need -1
        // instead, which the lines below give them.
        std::memset(static_cast<void*>(r), 0, sizeof *r);
        clearFrom(*r);
        clearTo(*r);
        r->waterinventorytransferID = -1;
        r->inventoryID = -1;
        list.SetItemData(0, reinterpret_cast<DWORD_PTR>(r));
    }
    for (int column : {kAmount, kFrom, kAllocation, kTo}) setCell(column, kZero);
    return m_pList;
}

// The allocation is the transferor's, so its cell goes with this side; the receiver's cell stays.
// The amount is cleared in the cell only, and Transfer() reads it from there again.
void InvTransferCTRCT::InitListFrom() {
    _InventoryTransfer* r = record();
    if (!r) return;
    for (int column : {kFrom, kAmount, kAllocation}) setCell(column, kZero);
    clearFrom(*r);
}

void InvTransferCTRCT::InitListTo() {
    _InventoryTransfer* r = record();
    if (!r) return;
    for (int column : {kAmount, kTo}) setCell(column, kZero);
    clearTo(*r);
}

void InvTransferCTRCT::Show(BOOL show) {
    if (m_pList && m_pList->GetSafeHwnd()) m_pList->ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

// ---- the engine: values of the row

double InvTransferCTRCT::Round(double value) const {
    if (!m_pDatabase) return 0.0;
    return roundFigure(value, places(), 10);
}

// The cell keeps the text as typed while the record gets the rounded figure: "12.348" at 2 places
// stays "12.348" on the screen and is 12.35 in the record. 0.0 comes back when there is no row.
double InvTransferCTRCT::SetValUoM(CString text) {
    if (!m_pList) return 0.0;
    if (text.IsEmpty()) text = kZero;
    setCell(kAmount, text);
    _InventoryTransfer* r = record();
    if (!r) return 0.0;
    r->watertransferinventory = Round(std::atof(text));
    return r->watertransferinventory;
}

void InvTransferCTRCT::SetValFrom(CString text) {
    if (!m_pList) return;
    setCell(kFrom, text.IsEmpty() ? CString(kZero) : text);
}

void InvTransferCTRCT::SetValTo(CString text) {
    if (!m_pList) return;
    setCell(kTo, text.IsEmpty() ? CString(kZero) : text);
}

double InvTransferCTRCT::SetValShareAllocation(CString text) {
    if (!m_pList) return 0.0;
    if (text.IsEmpty()) text = kZero;
    setCell(kAllocation, text);
    _InventoryTransfer* r = record();
    if (!r) return 0.0;
    r->shareAllocation = Round(std::atof(text));
    return r->shareAllocation;
}

void InvTransferCTRCT::SetValCertificate(CString text) {
    // An empty text leaves an earlier certificate in place.
    if (_InventoryTransfer* r = record(); r && !text.IsEmpty()) copyText(r->certificate, sizeof r->certificate, text);
}

void InvTransferCTRCT::SetValReason(CString text) {
    if (_InventoryTransfer* r = record(); r && !text.IsEmpty()) copyText(r->reason, sizeof r->reason, text);
}

CString InvTransferCTRCT::GetValUoM() { return cell(kAmount); }
CString InvTransferCTRCT::GetValFrom() { return cell(kFrom); }
CString InvTransferCTRCT::GetValTo() { return cell(kTo); }
CString InvTransferCTRCT::GetValShareAllocation() { return cell(kAllocation); }

CString InvTransferCTRCT::GetValCertificate() {
    const _InventoryTransfer* r = record();
    return r ? CString(r->certificate) : CString();
}

CString InvTransferCTRCT::GetValReason() {
    const _InventoryTransfer* r = record();
    return r ? CString(r->reason) : CString();
}

// Cell 3 must already hold the chosen item's allocation, because the record's own is cleared here
// and read back from that cell. It is taken unrounded: "1.333" gives 1.333, where
// SetValShareAllocation would store 1.33 at 2 places. A null item just clears the side.
_InventoryTransfer* InvTransferCTRCT::SetFrom(_MeterShareHolderInventoryList* item, CString text) {
    _InventoryTransfer* r = record();
    if (!r) return nullptr;
    clearFrom(*r);
    if (item) {
        r->userID = item->userID;
        r->watertypeuserID = item->watertypeuserID;
        r->waterleaseID = item->waterleaseID;
        // The item's inventory goes into spareID; the record's inventoryID is kept for the
        // receiver's row that Transfer creates.
        r->spareID = item->inventoryID;
        const double allocation = std::atof(GetValShareAllocation());
        r->shareAllocation = std::isfinite(allocation) ? allocation : 0.0;
    }
    SetValFrom(text.IsEmpty() ? CString(kZero) : text);
    return r;
}

// The receiver's allocation stays at the 0.0 that clearTo gave it, and the amount is not touched.
_InventoryTransfer* InvTransferCTRCT::SetTo(_MeterShareHolderInventoryList* item, CString text) {
    _InventoryTransfer* r = record();
    if (!r) return nullptr;
    clearTo(*r);
    if (item) {
        r->userIDto = item->userID;
        r->watertypeuserIDto = item->watertypeuserID;
        r->waterleaseIDto = item->waterleaseID;
        r->spareIDto = item->inventoryID;
    }
    SetValTo(text.IsEmpty() ? CString(kZero) : text);
    return r;
}

// Unset ids never match, or two leases that both carry watertypeuserID -1 would count as one
// holding. Two items with holding -1 and lease 7 match by the lease; two with -1 in both do not
// match.
BOOL InvTransferCTRCT::IsInvMatch(const _MeterShareHolderInventoryList* a,
                                  const _MeterShareHolderInventoryList* b) const {
    if (!a || !b) return FALSE;
    if (a->watertypeuserID > 0 && a->watertypeuserID == b->watertypeuserID) return TRUE;
    return a->waterleaseID >= 1 && a->waterleaseID == b->waterleaseID;
}

// ---- the engine: the transfer

LONG InvTransferCTRCT::CreateInventory(_InventoryTransfer* record, CString* where) {
    // Without a database the -1 reads as a failure, since Transfer accepts only ids above 0.
    return m_pDatabase ? m_pDatabase->CreateInventoryTransferInventory(record, where) : -1;
}

LONG InvTransferCTRCT::CreateTransfer(_InventoryTransfer* record, CString* where) {
    return m_pDatabase ? m_pDatabase->CreateInventoryTransfer(record, where) : -1;
}

// The value is the transferor's new acre-feet, not the difference: for 50.00 less 12.50 the caller
// passes 37.50. Zero means success.
LONG InvTransferCTRCT::AdjustTransferInv(_InventoryTransfer* record, double value) {
    if (!record) return 0;
    return m_pDatabase ? m_pDatabase->AdjustInventoryTransferUser(record, value) : E_FAIL;
}

BOOL InvTransferCTRCT::Transfer() {
    _InventoryTransfer* r = record();
    if (!r || !m_pDatabase) return FALSE;
    // The amount is taken from the cell again, so that what is transferred is what the list shows
    // now.
    r->watertransferinventory = Round(std::atof(GetValUoM()));
    // Tested after rounding: 0.004 at 2 places becomes 0.00 and is refused before any question is
    // asked.
    if (!(r->watertransferinventory > 0.0)) return FALSE;
    CString from, to;
    {
        WaitCursor wait;
        m_pDatabase->GetInvTransferVitalsCstr(r, &from, &to, 0);
    }
    // The holders the question names, read again inside the transfer's unit.
    kestraneCDatabase* d = m_pDatabase;
    tamsett::ShownFigures holders([d, r](CString* figures) {
        CString unusedFrom, unusedTo;
        *figures = d->GetInvTransferVitalsCstr(r, &unusedFrom, &unusedTo, 0);
        return true;
    });
    // Keeps the holders as the question shows them. The check made from this runs only after the
    // answer, inside the unit of work.
    holders.take(from + "\n" + to);
    const CString text = CString("You are requesting an Inventory Transfer : \n") + "\n\n" + "Transfer From :\n\n" +
                         from + "\n\n" + "To adjust Inventory UoM to :\n\n" + to + "\n\n" +
                         "Continue with transfer ?\n\n";
    const HWND owner = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    if (MessageBox(owner, text, kVitalsCaption, MB_YESNO) != IDYES) return FALSE;
    return Transfer(r, holders.check());
}

namespace {

// The transferor's acre-feet as stored, inside the caller's unit of work;
// false when its row cannot be read.
bool transferorAcreFt(kestraneCDatabase& d, const _InventoryTransfer& r, double* acreFt) {
    if (r.watertypeuserID > 0)
        return d.GetWaterTypeUser(r.watertypeuserID, nullptr, nullptr, nullptr, acreFt, /*shareAllocation=*/nullptr,
                                  /*certificate=*/nullptr, /*categoryName=*/nullptr,
                                  /*categoryAbbreviation=*/nullptr, /*watersharecategoryID=*/nullptr) == 0;
    if (r.waterleaseID > 0)
        return d.WaterLeaseGetLease(r.waterleaseID, /*watertypeuserID=*/nullptr, /*userID=*/nullptr,
                                    /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr, acreFt,
                                    /*shareAllocation=*/nullptr,
                                    /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr,
                                    /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr) == 0;
    return false;
}

}  // namespace

// Each step runs only if the one before it succeeded, and `stored` becomes true only through the
// commit, so every other way out ends in the rollback and a message. With 50.00 stored, an amount
// of 12.50 leaves 37.50; an amount of 60.00 would leave -10.00, so the two rows already written
// are rolled back.
BOOL InvTransferCTRCT::Transfer(_InventoryTransfer* r, const tamsett::AsShown& asShown) {
    WaitCursor wait;
    if (!r || !m_pDatabase || !m_pDatabase->m_pDatabase) return FALSE;
    r->transfer_dt = CTime::GetCurrentTime();
    bool stored = false, adjustFailed = false, changed = false;
    try {
        plat::db::UnitOfWork unit(*m_pDatabase->m_pDatabase);
        // Read inside the unit and before the first write. An empty `asShown`, the default, skips
        // the check.
        changed = asShown && !asShown();
        const LONG inventoryID = changed ? -1 : CreateInventory(r, nullptr);
        if (inventoryID > 0) {
            // Set before CreateTransfer is handed the record, so that the record already names the
            // receiver's new row.
            r->inventoryID = inventoryID;
            const LONG transferID = CreateTransfer(r, nullptr);
            if (transferID > 0) {
                r->waterinventorytransferID = transferID;
                double current = 0.0;
                // When this read fails, `adjustFailed` stays false, so the box appears without the
                // paragraph about the Transferor's inventory.
                if (!unit.failed() && transferorAcreFt(*m_pDatabase, *r, &current)) {
                    CString unused;
                    // Rounding comes before the test below zero, so a remainder like -0.0000001,
                    // left by binary fractions when everything is transferred, counts as 0 and
                    // passes.
                    const double left = roundFigure(current - r->watertransferinventory, places(), 20, &unused);
                    // Another desk may have taken from the transferor since the
                    // amount was checked on the page: never below nothing.
                    adjustFailed = left < 0.0 || AdjustTransferInv(r, left) != 0;
                    stored = !adjustFailed && !unit.failed() && unit.commit();
                }
            }
        }
        if (!stored) unit.rollback();
    } catch (const CException& e) {
        // The unit was declared inside the try block and is already gone here. The failure goes on
        // to the same message as the others.
        plat::diag::log("transfers: a transfer's unit of work failed: %s", e.what());
        stored = false;
    }
    if (stored) return TRUE;
    // Nothing of it was kept: the record names no stored rows.
    r->inventoryID = -1;
    r->waterinventorytransferID = -1;
    leasepage::arrowCursor();
    if (changed) {
        tamsett::sayFiguresChanged(m_pParent ? m_pParent->GetSafeHwnd() : nullptr, "holders of this transfer",
                                   CString(), kVitalsCaption);
        return FALSE;
    }
    // The holders' ids are still in the record, so the box can name them and the user can try
    // again.
    CString from, to;
    m_pDatabase->GetInvTransferVitalsCstr(r, &from, &to, 0);
    CString text = CString("A problem occurred with the following transfer :\n\n") + "Transfer From :\n\n" + from +
                   "\n\nTransfer To :\n\n" + to;
    if (adjustFailed)
        text += CString("\n\nProblem is occurring with the Transferor's inventory.\n") +
                "You may want to examine the Transferor's inventory, or...";
    text += "\n\nPlease try your transfer again.\n\n";
    leasepage::arrowCursor();
    MessageBox(m_pParent ? m_pParent->GetSafeHwnd() : nullptr, text, "Transfer anomaly", MB_OK);
    return FALSE;
}

// ---- the engine: the management dialogs

invtransferMgmt* InvTransferCTRCT::showHist(invtransferMgmt** slot, LONG userID, int transferorSide) {
    // The old dialog goes first and its slot is emptied before the new one is made, so the
    // destructor cannot delete it twice if making the new one throws. The null returned is no
    // failure: the dialog is reached through dialogFrom() or dialogTo().
    delete *slot;
    *slot = nullptr;
    *slot = new invtransferMgmt(m_pParent, m_pTransferPage ? m_pTransferPage->window() : nullptr, m_pPage, m_pBook,
                                m_pDatabase, this, userID, transferorSide, m_bReadOnly);
    return nullptr;
}

invtransferMgmt* InvTransferCTRCT::ShowInvHistFrom(LONG userID) { return showHist(&m_pMgmtFrom, userID, 1); }
invtransferMgmt* InvTransferCTRCT::ShowInvHistTo(LONG userID) { return showHist(&m_pMgmtTo, userID, 0); }
