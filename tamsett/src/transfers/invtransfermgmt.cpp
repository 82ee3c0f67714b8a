// "Transfer Inventory Management": one holder's transfers, their deletion
// with the transferor's give-back and the change of their amount, each as
// one unit of work.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "leasedetail.h"
#include "brastow/pagecontrols.h"
#include "platform/inunit.h"
#include "platform/memory.h"
#include "platform/winapi.h"
#include "quillard/lettercolumns.h"
#include "quillard/kestranecdatabase.h"
#include "bookpageinvtransfer.h"
#include "invtransfer.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

using leasepage::WaitCursor;
using namespace tamsett::transfer;

namespace {

constexpr const char* kAdjustCaption = "Inventory Transfer Adjust";
constexpr RECT kListRect{35, 100, 485, 290};

// Handle of the mouse hook set last by a list of this dialog, needed by the static procedure
// below, which has no object to ask.
HHOOK mgmtHook = nullptr;
LRESULT CALLBACK mgmtPassOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(mgmtHook, code, wParam, lParam);
}

// OnButtonAdjust shows this text for both of its checks: the one before the confirmation and the
// one repeated inside the unit of work.
const char* const kExceedsText =
    "You are requested transfer amount exceeds the transferor's\n"
    "available inventory, results in a negative balance.\n\n"
    "Please adjust Transfer UoM\n\n";

}  // namespace

// Only closing and destruction are mapped. Buttons and list notifications arrive through the
// OnCommand and OnNotify overrides.
BEGIN_MESSAGE_MAP(invtransferMgmt, CDialog)
ON_WM_CLOSE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

invtransferMgmt::invtransferMgmt(CWnd* parent, HWND pageWindow, bookpage* page, tamsettbook* book,
                                 kestraneCDatabase* database, InvTransferCTRCT* engine, LONG userID, int transferorSide,
                                 int readOnly)
    : CDialog(kTemplate, parent, tamsett::moduleHandle()),
      m_pParent(parent),
      m_hPage(pageWindow),
      m_pPage(page),
      m_pBook(book),
      m_pDatabase(database),
      m_lUserID(userID),
      m_pEngine(engine),
      m_bTransferorSide(transferorSide),
      m_bReadOnly(readOnly) {
    // Create sends WM_INITDIALOG before it returns, so OnInitDialog already runs here and uses the
    // page window, book, database, user and side. They must all be set in the initialiser list,
    // not after this call.
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOW);
}

// The list goes before the dialog window that is its parent. DestroyWindow then leads to
// OnDestroy, whose own freeList finds a null pointer and does nothing.
invtransferMgmt::~invtransferMgmt() {
    freeList();
    if (m_hWnd) DestroyWindow();
}

// Called on close, on destroy and from the destructor, so it has to bear repetition: the pointer
// is nulled after the delete, and a second call has no effect.
void invtransferMgmt::freeList() {
    if (m_pList) m_pList->ListFree();
    delete m_pList;
    m_pList = nullptr;
}

void invtransferMgmt::OnClose() {
    freeList();
    CDialog::OnClose();
}

void invtransferMgmt::OnDestroy() {
    freeList();
    CDialog::OnDestroy();
}

// Every rounding in this dialog takes its number of places from here, so the amounts compared,
// shown and stored agree. Without a book it is 2.
int invtransferMgmt::places() const { return m_pBook ? m_pBook->bookGetDecimalPlaces() : 2; }

// Gives the rounded value as text without surrounding blanks, ready to be joined into a message or
// put back into a cell.
CString invtransferMgmt::figure(double value) const {
    CString text;
    roundFigure(value, places(), 20, &text);
    return text.Trim();
}

// The order counts: the holder's name and the list must exist before ShowInvHistFrom fills the
// rows, and the read-only rule is applied last, to the finished dialog.
BOOL invtransferMgmt::OnInitDialog() {
    CDialog::OnInitDialog();
    RECT page{}, dialog{};
    if (m_hPage) ::GetWindowRect(m_hPage, &page);
    GetWindowRect(&dialog);
    WaitCursor wait;
    if (m_pDatabase) m_strName = m_pDatabase->GetName(m_lUserID, nullptr, nullptr, nullptr, nullptr);
    SetDlgItemText(kName, m_strName);
    m_pList = new invtransferMgmtList(this, m_pBook, &kListRect, this);
    // The id passed here does more than name the child window: it decides whether the list can be
    // edited and which headings it gets.
    m_pList->Init(m_bTransferorSide ? kListFrom : kListTo);
    ShowInvHistFrom(m_lUserID);
    if (!m_bTransferorSide) ::ShowWindow(::GetDlgItem(m_hWnd, kDelete), SW_HIDE);
    // At the page's lower left (the transferor's dialog) or lower right (the
    // transferee's), never above the page: the tab row and the menu stay in sight.
    const int width = dialog.right - dialog.left, height = dialog.bottom - dialog.top;
    // For a page reaching from 100 to 900 across and a dialog 500 wide, the transferor's dialog
    // starts at 100 and the transferee's at 900 - 500 = 400.
    const int x = m_bTransferorSide ? page.left : page.right - width;
    // With a page from 50 to 650 and a dialog 700 high, the bottom alignment would give -50; the
    // maximum keeps the dialog at 50, and it runs past the page's lower edge instead.
    const int y = std::max<int>(page.top, page.bottom - height);
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (m_pList->GetSafeHwnd()) m_pList->ShowWindow(SW_SHOWNORMAL);
    bookpageButtonProcessReadOnly();
    return TRUE;
}

// Empties the list before filling it, so a reload replaces the rows. The last argument is 0 on the
// transferor's side and 1 on the transferee's. The result is also 0 when there is no database or
// list.
LONG invtransferMgmt::ShowInvHistFrom(LONG userID) {
    if (!m_pDatabase || !m_pList) return 0;
    m_pList->ListFree();
    WaitCursor wait;
    return m_pDatabase->bookpageShowInvTransferList(userID, m_pList, CString(), m_bTransferorSide ? 0 : 1);
}

void invtransferMgmt::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(m_hWnd, m_bReadOnly != 0, {kDelete, kAdjust});
}

// The dialog holds its page by the base type, so the cast picks out the transfer page. With
// another page, none at all, or no engine yet, there is nothing to refresh. Both sides are
// reloaded, since one transfer touches two holders.
void invtransferMgmt::refreshPage() {
    auto* page = dynamic_cast<bookpageInvTransfer*>(m_pPage);
    if (!page || !page->engine()) return;
    page->InitInvTransferFrom();
    page->InitInvTransferTo();
}

// Done only hides the window. The dialog object and its list stay alive and are released by
// closing, destruction or the destructor. A read-only dialog can have changed nothing, so the page
// is not reloaded.
void invtransferMgmt::OnOK() {
    if (!m_bReadOnly) refreshPage();
    ShowWindow(SW_HIDE);
}

// Escape (and the cancel command) closes as Done does; it never deletes.
void invtransferMgmt::OnCancel() { OnOK(); }

// The single entry for the buttons, also used from inside: delete, adjust and the label edit send
// WM_COMMAND here to start the next step, and SendMessage returns only when that step is done.
BOOL invtransferMgmt::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kDone:
            OnOK();
            return TRUE;
        case IDCANCEL:
            OnCancel();
            return TRUE;
        case kDelete:
            OnButtonDelete();
            return TRUE;
        case kAdjust:
            OnButtonAdjust();
            return TRUE;
        case kReinitialize:
            OnButtonReinitialize();
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

_InventoryTransfer* invtransferMgmt::currentRecord() { return m_pList ? m_pList->currentRecord() : nullptr; }

// Gives E_FAIL for a null record or a missing database, so a caller that tests for a result other
// than 0 treats these like a failed delete.
LONG invtransferMgmt::InvDelete(_InventoryTransfer* record) {
    if (!record || !m_pDatabase) return E_FAIL;
    return m_pDatabase->DeleteInventoryTransfer(record);
}

// Reads the transferor's present inventory and allocation. A lease ID above 0 decides, even when a
// holding ID is set too, because the transfer was then drawn from the lease. Both outputs are
// zeroed first, and with neither ID above 0 the answer is false.
bool invtransferMgmt::transferorNow(const _InventoryTransfer& r, double* acreFt, double* allocation) {
    *acreFt = *allocation = 0.0;
    if (!m_pDatabase) return false;
    if (r.waterleaseID > 0)
        return m_pDatabase->WaterLeaseGetLease(r.waterleaseID, /*watertypeuserID=*/nullptr, /*userID=*/nullptr,
                                               /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr, acreFt,
                                               allocation, nullptr, nullptr, nullptr, nullptr) == 0;
    if (r.watertypeuserID > 0)
        return m_pDatabase->GetWaterTypeUser(r.watertypeuserID, nullptr, nullptr, nullptr, acreFt, allocation, nullptr,
                                             nullptr, nullptr, nullptr) == 0;
    return false;
}

// Reads the stored amount and the allocation the transfer was made at. The amount starts at -1, so
// a call that reports success without filling it still fails the test for more than 0. A stored
// amount of zero counts as unreadable as well.
bool invtransferMgmt::transferNow(const _InventoryTransfer& r, double* amount, double* allocation) {
    *amount = -1.0;
    *allocation = 0.0;
    return m_pDatabase &&
           m_pDatabase->GetWaterInventoryTransfer(
               r.waterinventorytransferID, nullptr, nullptr, nullptr, nullptr, amount, allocation,
               /*waterAcreFt=*/nullptr, /*shareAllocationto=*/nullptr, /*waterAcreFtto=*/nullptr, /*ActionCD=*/nullptr,
               /*inventoryID=*/nullptr, /*transfer_dt=*/nullptr,
               /*certificate=*/nullptr, /*reason=*/nullptr, /*updt_dt=*/nullptr, CString()) == 0 &&
           *amount > 0.0;
}

void invtransferMgmt::OnButtonReinitialize() {
    WaitCursor wait;
    ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), FALSE);
    // The refill replaces the rows, so a selection made before it no longer stands for anything:
    // Delete is disabled and the order total cleared along with it.
    ShowInvHistFrom(m_lUserID);
    SetDlgItemText(kOrders, "");
    m_dOrders = 0.0;
}

// Checks the certificate, then the outstanding orders, then asks, and only then writes. The side
// and the read-only flag are tested again here, although the button is hidden in those cases,
// because the command can still be sent.
void invtransferMgmt::OnButtonDelete() {
    if (!m_pList || m_bReadOnly || !m_bTransferorSide || !m_pDatabase) return;
    _InventoryTransfer* r = currentRecord();
    if (!r) return;
    WaitCursor wait;
    // The certificate inventory of the transferor's holding (a lease's
    // holding for a lease), else of the receiver's, must not be marked invalid.
    auto holdingOf = [&](LONG holding, LONG lease) {
        // For a lease the holding is looked up and replaces the ID passed in; otherwise that ID
        // comes back unchanged.
        if (lease > 0)
            m_pDatabase->WaterLeaseGetLease(lease, &holding, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                                            /*end_dt=*/nullptr, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                            /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                            /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr,
                                            /*bValid=*/nullptr);
        return holding;
    };
    // Tells a failed query from a missing row, since certificateState gives -1 for both. Once set
    // it stays set, and the delete ends without touching anything.
    bool unread = false;
    auto certificateState = [&](LONG holding) {
        HRESULT status = S_OK;
        const LONG state = m_pDatabase->GetTableID(
            "select bValid from watercertificateinventory where watertypeuserID = " + leasepage::numberText(holding) +
                " order by watercertificateinventoryID",
            &status);
        if (FAILED(status)) unread = true;
        return unread ? -1 : state;
    };
    LONG state = certificateState(holdingOf(r->watertypeuserID, r->waterleaseID));
    // The receiver's holding is asked only when the transferor's gave no state. If the
    // transferor's is 1, the receiver's certificate is never read; if the first is -1 and the
    // second 0, the delete is refused below.
    if (state == -1 && !unread) state = certificateState(holdingOf(r->watertypeuserIDto, r->waterleaseIDto));
    if (unread) {
        leasepage::arrowCursor();
        MessageBox("The certificate inventory of this transfer could not be read.\nNothing was deleted.\n\n",
                   "Delete failed", MB_OK);
        return;
    }
    // Here -1 means that neither holding has a certificate row, which does not stand in the way.
    // Only a state that was found and is not 1 refuses the delete.
    if (state != -1 && state != 1) {
        leasepage::arrowCursor();
        MessageBox("You are attempting to delete a transfer on an invalid certificate.\nCannot continue.\n\n",
                   "Delete failed", MB_OK);
        return;
    }
    CString from, to;
    const CString vitals = m_pDatabase->GetInvTransferVitalsCstr(r, &from, &to, 1);
    const double orders = m_pDatabase->GetInvTransferOrderTotal(r);
    if (vitals.IsEmpty()) return;
    leasepage::arrowCursor();
    CString text = CString("You are requesting to delete an Inventory Transfer : \n") + "\n\n" + "Transfer UoM :\n\n" +
                   from + "\n\n";
    // An early refusal that spares the user a pointless question. It does not replace the check
    // inside the unit, because orders can be placed while the question is open.
    if (orders > 0.0) {
        text += "\nThis transfer has outstanding orders of : " + figure(orders) + "\n" +
                "This transfer cannot be deleted.\n\n";
        MessageBox(text, kVitalsCaption, MB_OK);
        return;
    }
    text += "Are you sure you want to delete this transfer ?\n\n";
    if (MessageBox(text, kVitalsCaption, MB_YESNO) != IDYES) return;
    WaitCursor working;
    // The rows go and the transferor gets the amount back, or nothing changes.
    // What is given back is the amount stored now, read inside the unit:
    // another desk may have changed the transfer or ordered on it meanwhile.
    // So are the holders the question named.
    kestraneCDatabase* d = m_pDatabase;
    // Asks for the vitals with the same arguments as the question did, so the text read inside the
    // unit can be compared with the one the user saw.
    tamsett::ShownFigures holders([d, r](CString* figures) {
        CString unusedFrom, unusedTo;
        *figures = d->GetInvTransferVitalsCstr(r, &unusedFrom, &unusedTo, 1);
        return true;
    });
    holders.take(vitals);
    bool ordered = false;
    // Any result other than 0 stands for a delete that did not happen. The ordered flag and
    // holders.changed() carry the reason out, since the result alone does not tell the cases
    // apart.
    const LONG result = plat::db::inUnit(m_pDatabase->m_pDatabase, "a transfer delete", [&]() -> LONG {
        if (!holders.stillAsShown()) return E_UNEXPECTED;
        double amount = 0.0, madeAt = 0.0;
        // The amount and its allocation have to be read before InvDelete, because the row that
        // holds them is gone afterwards.
        if (!transferNow(*r, &amount, &madeAt)) return E_FAIL;
        // Asked again inside the unit: an order entered since the first check must still stop the
        // delete.
        if (m_pDatabase->GetInvTransferOrderTotal(r) > 0.0) {
            ordered = true;
            return E_UNEXPECTED;
        }
        if (InvDelete(r) != 0) return E_FAIL;
        double acreFt = 0.0, allocation = 0.0;
        // The transferor's figures are read only now, after the delete, so the sum below starts
        // from the inventory as it stands at this point.
        if (!transferorNow(*r, &acreFt, &allocation)) return E_FAIL;
        // The amount was stored at the allocation of its day and is first put into today's terms.
        // With 40.00 in the inventory and 10.00 coming back, 50.00 is written: the call takes the
        // new total, not the difference.
        const double back = atAllocation(amount, madeAt, allocation, places());
        return m_pDatabase->AdjustInventoryTransferUser(r, roundFigure(acreFt + back, places(), 20));
    });
    // Has to come before the general test, since changed holders also make the result non-zero and
    // would otherwise get the plain failure message.
    if (holders.changed()) {
        tamsett::sayFiguresChanged(GetSafeHwnd(), "holders of this transfer", CString(), kVitalsCaption);
        return;
    }
    if (result != 0) {
        MessageBox(ordered ? CString("This transfer has outstanding orders.\nThis transfer cannot be deleted.\n\n")
                           : CString("The transfer could not be deleted; nothing was changed."),
                   ordered ? kVitalsCaption : "Delete failed", MB_OK);
        return;
    }
    refreshPage();
    // Reloads the list before returning. The reload empties the rows that r came from, so r must
    // not be used after this point.
    SendMessage(WM_COMMAND, MAKEWPARAM(kReinitialize, BN_CLICKED), 0);
}

// Started by the button or by the end of a label edit. The new amount is whatever stands in the
// first cell of the row, so the edit has to put its text there first; each refusal puts the old
// text back.
void invtransferMgmt::OnButtonAdjust() {
    WaitCursor wait;
    if (m_bReadOnly || !m_pList || !m_pDatabase) return;
    _InventoryTransfer* r = currentRecord();
    if (!r) return;
    const LONG row = m_pList->GetCurSel();
    const CString shown = m_pList->GetListCtrl().GetItemText(row, 0);
    const double amount = roundFigure(std::atof(shown), places(), 20);
    double acreFt = 0.0, allocation = 0.0;
    const bool read = transferorNow(*r, &acreFt, &allocation);
    acreFt = roundFigure(acreFt, places(), 20);
    // Orders are summed over the inventory the transfer created. The new amount may not fall below
    // what has already been ordered from it.
    const double orders = m_pDatabase->GetTableDouble("select sum( waterorder ) from waterOrder where inventoryID = " +
                                                      leasepage::numberText(r->inventoryID));
    // Both the old and the new amount in the transferor's present terms.
    const double back = atAllocation(r->watertransferinventory, r->shareAllocation, allocation, places());
    // The new amount is converted from the allocation of the original transfer, as the old one is.
    // Adjusting changes how much was transferred, not the terms it was made at.
    const double taken = atAllocation(amount, r->shareAllocation, allocation, places());
    // The old amount is returned and the new one taken in a single sum. With 30 left, 10 returned
    // and 35 taken, 5 remains and the change may go on; taking 45 would leave -5 and is refused.
    const double after = roundFigure(acreFt + back - taken, places(), 20);
    // After a label edit the text saved at its start is put back exactly as it was. When no edit
    // has saved one, the stored amount is formatted instead.
    const CString restore = m_strAmount.IsEmpty() ? figure(r->watertransferinventory) : m_strAmount;
    // An unreadable transferor is refused too, since no balance can be worked out without those
    // figures. A balance of exactly 0 is allowed, and so is an amount equal to the orders; 12
    // ordered against a new amount of 10 is not.
    if (!read || after < 0.0 || orders > amount) {
        leasepage::arrowCursor();
        MessageBox(kExceedsText, kAdjustCaption, MB_OK);
        m_pList->GetListCtrl().SetItemText(row, 0, restore);
        return;
    }
    leasepage::arrowCursor();
    if (MessageBox(CString("You are requesting to change the inventory transfer.\n\n") +
                       "Are you sure you want to continue ?\n\n",
                   kAdjustCaption, MB_YESNO) != IDYES) {
        m_pList->GetListCtrl().SetItemText(row, 0, restore);
        return;
    }
    WaitCursor working;
    // The check again inside the unit on the figures stored now: another desk
    // may have changed the transfer or the transferor since they were shown.
    bool exceeds = false;
    // Of the figures worked out before the question only the new amount is carried in. The
    // transferor's inventory, both allocations, the stored amount and the orders are read afresh.
    const LONG result = plat::db::inUnit(m_pDatabase->m_pDatabase, "a transfer change", [&]() -> LONG {
        double stored = 0.0, madeAt = 0.0, acreFtNow = 0.0, allocationNow = 0.0;
        if (!transferNow(*r, &stored, &madeAt) || !transferorNow(*r, &acreFtNow, &allocationNow)) return E_FAIL;
        HRESULT status = S_OK;
        const double ordered = m_pDatabase->GetTableDouble(
            "select sum( waterorder ) from waterOrder where inventoryID = " + leasepage::numberText(r->inventoryID),
            &status);
        // A failed sum must not pass for a transfer without orders, so the status is tested before
        // the value is used.
        if (FAILED(status)) return E_FAIL;
        // This is the balance that gets written, not just a check. If another desk has brought the
        // inventory from 30 down to 10, then 10 + 10 - 35 = -15, and the change that looked
        // possible before the question is refused.
        const double left =
            roundFigure(roundFigure(acreFtNow, places(), 20) + atAllocation(stored, madeAt, allocationNow, places()) -
                            atAllocation(amount, madeAt, allocationNow, places()),
                        places(), 20);
        if (left < 0.0 || ordered > amount) {
            exceeds = true;
            return E_UNEXPECTED;
        }
        // The call takes a pointer to the amount; the copy leaves the confirmed amount untouched.
        double changed = amount;
        if (m_pDatabase->AdjustInventoryTransfer(r, &changed) != 0) return E_FAIL;
        // The transfer and the transferor's balance are changed in the same unit. One without the
        // other would leave water counted twice or lost between the two holders.
        return m_pDatabase->AdjustInventoryTransferUser(r, left);
    });
    // A refused balance also returns a non-zero result, so this flag is tested first to give the
    // user the actual reason.
    if (exceeds) {
        m_pList->GetListCtrl().SetItemText(row, 0, restore);
        MessageBox(kExceedsText, kAdjustCaption, MB_OK);
        return;
    }
    if (result != 0) {
        m_pList->GetListCtrl().SetItemText(row, 0, restore);
        MessageBox("The transfer could not be changed; nothing was changed.", kAdjustCaption, MB_OK);
        return;
    }
    refreshPage();
    SendMessage(WM_COMMAND, MAKEWPARAM(kReinitialize, BN_CLICKED), 0);
}

// Handles the start and the end of editing an amount, and only for this dialog's list, on the
// transferor's side, when it is not read-only and a row is chosen. Every other notification goes
// to the base class.
BOOL invtransferMgmt::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const bool ours = header && m_pList && header->hwndFrom == m_pList->GetSafeHwnd() && m_bTransferorSide &&
                      !m_bReadOnly && m_pList->GetCurSel() >= 0;
    if (!ours || (header->code != LVN_BEGINLABELEDIT && header->code != LVN_ENDLABELEDIT))
        return CDialog::OnNotify(wParam, lParam, result);
    const HWND deleteButton = ::GetDlgItem(m_hWnd, kDelete);
    if (header->code == LVN_BEGINLABELEDIT) {
        // Kept so that OnButtonAdjust can put the cell back if the change is refused or declined.
        m_strAmount = m_pList->GetListCtrl().GetItemText(m_pList->GetCurSel(), 0);
        // The list view creates its edit control for each edit, so the limit of 20 characters has
        // to be set again each time.
        if (HWND edit = reinterpret_cast<HWND>(::SendMessage(header->hwndFrom, LVM_GETEDITCONTROL, 0, 0)))
            ::SendMessage(edit, EM_LIMITTEXT, 20, 0);
        ::EnableWindow(deleteButton, FALSE);
        *result = 0;
        return TRUE;
    }
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    if (!info->item.pszText) return TRUE;  // cancelled: the cell keeps its text
    ::EnableWindow(deleteButton, TRUE);
    const char* text = info->item.pszText;
    *result = 0;  // the cell's text is set here, never by the list
    // A bad entry ends here without a message, and the cell keeps its old text because the list
    // was told not to take the new one. The value is tested after rounding: at two places 0.004
    // becomes 0.00 and is ignored.
    if (!amountCharacters(text, false) || !(roundFigure(std::atof(text), places(), 20) > 0.0)) return TRUE;
    // The edited amount is the cell's text before Adjust reads it.
    m_pList->GetListCtrl().SetItemText(m_pList->GetCurSel(), 0, text);
    // Adjust runs to its end inside this notification, with its questions and the reload of the
    // list, so nothing after it may rely on the row that was edited.
    SendMessage(WM_COMMAND, MAKEWPARAM(kAdjust, BN_CLICKED), 0);
    return TRUE;
}

// ---- the list

invtransferMgmtList::invtransferMgmtList(CWnd* parent, tamsettbook* book, const RECT* rect, invtransferMgmt* dialog)
    : m_pParent(parent), m_pBook(book), m_pDialog(dialog) {
    if (rect) m_rect = *rect;
}

// The hook goes before the window. The shared handle is cleared only if it is still this list's,
// so that another list's hook keeps its own.
invtransferMgmtList::~invtransferMgmtList() {
    ListFree();
    if (m_hHook) {
        UnhookWindowsHookEx(m_hHook);
        if (mgmtHook == m_hHook) mgmtHook = nullptr;
        m_hHook = nullptr;
    }
    if (GetSafeHwnd()) DestroyWindow();
}

LONG invtransferMgmtList::bookListSQLCreateEdit(CWnd* parent, UINT id, RECT rect) {
    // Editing is a matter of window style, fixed at creation: only the transferor's list in a
    // dialog that is not read-only gets the editable one.
    const bool editable = id == invtransferMgmt::kListFrom && m_pDialog && !m_pDialog->readOnly();
    const DWORD style = editable ? MeterWaterTypeUserList::kEditStyle : bookListSQL::kStyle;
    if (!Create(nullptr, nullptr, style, rect, parent, id)) return E_FAIL;
    GetListCtrl().SetExtendedStyle(LVS_EX_FULLROWSELECT);
    return 0;
}

BOOL invtransferMgmtList::Init(LONG id) {
    if (!m_hHook) {
        m_hHook = SetWindowsHookEx(WH_MOUSE, &mgmtPassOn, tamsett::moduleHandle(), GetCurrentThreadId());
        if (m_hHook) mgmtHook = m_hHook;
    }
    bookListSQLCreateEdit(m_pParent, static_cast<UINT>(id), m_rect);
    // The result of the creation is not looked at above; a missing window is the sign that it
    // failed. No columns are inserted then, and the other methods test for the window as well.
    if (!GetSafeHwnd()) return TRUE;
    const bool transferor = id == invtransferMgmt::kListFrom;
    // The amount has to stay in column 0, because a list view edits only an item's label, which is
    // its first column. Width 0 keeps the holder's own name out of sight without shifting the
    // columns after it. The count passed below must match these entries.
    const quillard::LetterColumn columns[] = {
        {"Transfer UoM ", 13, true},
        {"Inventory    ", 13, false},
        {transferor ? "Transferee         " : "Transferor       ", transferor ? 19 : 17, false},
        {"Source              ", 20, false},
        {transferor ? "Transferor         " : "Transferee       ", 0, false},
        {transferor ? "Source From         " : "Source To           ", 20, false},
        {"Transfer Date       ", 20, false},
        {"Certificate         ", 20, false},
        {"Reason              ", 20, false},
        {"Transfer ID", 11, false},
    };
    quillard::insertLetterColumns(*this, columns, 10);
    return TRUE;
}

void invtransferMgmtList::ListFree() { quillard::freeListRows(*this); }

// Hands out the pointer held by the row itself. It is good only until the list is emptied or
// reloaded, so callers fetch it anew for each action.
_InventoryTransfer* invtransferMgmtList::currentRecord() {
    if (!GetSafeHwnd() || GetCurSel() < 0 || GetCurSel() >= GetListCtrl().GetItemCount()) return nullptr;
    return reinterpret_cast<_InventoryTransfer*>(GetListCtrl().GetItemData(GetCurSel()));
}

void invtransferMgmtList::OnClick(NMHDR* header, LRESULT* result) {
    WaitCursor wait;
    bookListSQL::OnClick(header, result);
    if (!m_pDialog) return;
    // Cleared before the record is looked up, so a row without a record does not keep the total of
    // the row chosen before it.
    m_pDialog->setOrders(0.0);
    ::EnableWindow(::GetDlgItem(m_pDialog->GetSafeHwnd(), invtransferMgmt::kDelete), TRUE);
    _InventoryTransfer* r = currentRecord();
    if (!r || !m_pDialog->database()) return;
    const double orders = m_pDialog->database()->GetInvTransferOrderTotal(r);
    m_pDialog->SetDlgItemText(invtransferMgmt::kOrders, "Orders : " + m_pDialog->figure(orders));
    // This total is for display. OnButtonDelete asks the database again and does not rely on it.
    m_pDialog->setOrders(orders);
}

void invtransferMgmtList::OnItemchanging(NMHDR* header, LRESULT* result) {
    // For this notification a non-zero result would forbid the change. Zero is set before the base
    // handler, which can still decide otherwise.
    if (result) *result = 0;
    bookListSQL::OnItemchanging(header, result);
}

void invtransferMgmtList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    bookListSQL::OnItemchanged(header, result);
}
