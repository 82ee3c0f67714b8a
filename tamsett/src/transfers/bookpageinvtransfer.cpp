// The "Inventory Transfer" page: its window, the fills of its holding lists,
// the figures of the transfer row and the page's dialog procedure.
#include "bookpageinvtransfer.h"

#include <cstdlib>

#include "brastow/pagecontrols.h"
#include "leasedetail.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "bookpagelease.h"
#include "invtransfer.h"
#include "tamsett/tamsettbook.h"

using TransferPage = bookpageInvTransfer;
using leasepage::WaitCursor;
using namespace tamsett::transfer;

namespace {

// The edges are left, top, right and bottom. The two holding lists are the same size, 325 wide and
// 125 high, and stand side by side; the transfer list lies below them.
constexpr RECT kFromRect{23, 263, 348, 388};
constexpr RECT kToRect{431, 263, 756, 388};
constexpr RECT kTransferRect{23, 414, 401, 489};

using brastow::controls::enable;
using brastow::controls::fieldText;

}  // namespace

// ---- construction

TransferPage::bookpageInvTransfer() = default;

// The creation result is stored through the result pointer without a check, so the caller must
// pass a valid one.
TransferPage::bookpageInvTransfer(book* owner, const char* caption, UINT index, LONG* result)
    : contractbookpage(owner, caption, index, result) {
    *result = contractPageCreate(caption, index, kTemplate, &dlgbookpageInvTransfer, &m_hDlg, &m_pDatabase);
}

TransferPage::~bookpageInvTransfer() { TransferPage::bookpageDestroy(); }

// The parts go before the window. Destroying the window brings WM_DESTROY to the dialog procedure,
// which calls freeParts again; that second call finds null pointers and does nothing.
LONG TransferPage::bookpageDestroy() {
    freeParts();
    contractPageDestroyWindow(&m_hDlg);
    return bookpage::bookpageDestroy();
}

// Runs while the dialog initialises. The lists and the engine are created hidden, and
// bookpageChange shows them when the page is turned to.
void TransferPage::makeParts(HWND dialog) {
    tamsettbook* b = contractBook();
    // The lists are children of the book's window, so that the book sees the
    // transfer list's notifications.
    CWnd* parent = b;
    const int readOnly = bookpageGetReadOnly() ? 1 : 0;
    m_pListFrom = new ShareHolderInventoryListFrom(parent, this, b, &kFromRect);
    m_pListFrom->Init();
    m_pListFrom->ShowWindow(SW_HIDE);
    m_pListTo = new ShareHolderInventoryListTo(parent, this, b, &kToRect);
    m_pListTo->Init();
    m_pListTo->ShowWindow(SW_HIDE);
    m_pEngine = new InvTransferCTRCT(parent, this, b, &kTransferRect, m_pDatabase, this, readOnly);
    m_pEngine->InitList();
    m_pEngine->Show(FALSE);
    SendDlgItemMessage(dialog, kCertificate, EM_LIMITTEXT, 20, 0);
    SendDlgItemMessage(dialog, kReason, EM_LIMITTEXT, 30, 0);
}

// May be called repeatedly, from the page's destruction and from WM_CLOSE or WM_DESTROY, because
// each pointer is set to null after its delete. The engine goes first, as it has been handed rows
// of the two lists.
void TransferPage::freeParts() {
    delete m_pEngine;
    m_pEngine = nullptr;
    delete m_pListFrom;  // each list frees its rows as it goes
    m_pListFrom = nullptr;
    delete m_pListTo;
    m_pListTo = nullptr;
    // The chosen rows belonged to the lists just deleted, so these pointers must not outlive them.
    m_pSelFrom = m_pSelTo = nullptr;
}

// ---- page interface

LONG TransferPage::bookpageChanging() {
    // The lists are children of the book's window and not of this dialog, so hiding the dialog
    // alone would leave them standing over the next page.
    if (m_pEngine) m_pEngine->Show(FALSE);
    if (m_pListFrom) m_pListFrom->ShowWindow(SW_HIDE);
    if (m_pListTo) m_pListTo->ShowWindow(SW_HIDE);
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return 0;
}

LONG TransferPage::bookpageChange() {
    WaitCursor wait;
    if (!m_hDlg) return 0;
    // Only the position is set; the flags keep the size and the stacking order.
    SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (m_pEngine) m_pEngine->Show(TRUE);
    if (m_pListFrom) m_pListFrom->ShowWindow(SW_SHOWNORMAL);
    if (m_pListTo) m_pListTo->ShowWindow(SW_SHOWNORMAL);
    ShowWindow(m_hDlg, SW_SHOW);
    // The lists lie over the page's window: above it, so that they take the clicks.
    for (CWnd* list : {static_cast<CWnd*>(m_pListFrom), static_cast<CWnd*>(m_pListTo),
                       static_cast<CWnd*>(m_pEngine ? m_pEngine->list() : nullptr)})
        if (list && list->GetSafeHwnd())
            SetWindowPos(list->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (bookpageGetReadOnly()) bookpageButtonProcessReadOnly();
    SetFocus(GetDlgItem(m_hDlg, kFrom));
    // Both holding lists are read again each time the page is shown, so changes made elsewhere
    // appear. This also drops the chosen rows of each side that has a user.
    InitInvTransferFrom();
    InitInvTransferTo();
    return 0;
}

void TransferPage::bookpageButtonProcessReadOnly() {
    if (m_hDlg) ShowWindow(GetDlgItem(m_hDlg, kTransfer), SW_HIDE);
}

// The engine is given the message even when the dialog has already taken it; the return value
// reports only what the dialog did.
BOOL TransferPage::bookpagePreTranslateMessage(MSG* msg) {
    const BOOL taken = m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE;
    if (m_pEngine) m_pEngine->PreTranslateMessage(msg);
    return taken;
}

HWND TransferPage::bookpageTransferListWindow() const {
    return m_pEngine && m_pEngine->list() ? m_pEngine->list()->GetSafeHwnd() : nullptr;
}

// The transfer list notifies its parent, the book's window, and the book passes the notification
// here. Only those from the transfer list go on to this dialog; for other senders 0 is returned.
BOOL TransferPage::bookpageDoNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    const HWND list = bookpageTransferListWindow();
    if (!header || !list || !m_hDlg || header->hwndFrom != list) return 0;
    const LRESULT answer = SendMessage(m_hDlg, WM_NOTIFY, wParam, lParam);
    // For WM_NOTIFY, SendMessage to a dialog gives the dialog's message result and not what its
    // procedure returned. The label-edit answer therefore travels in m_lEditAnswer, which onNotify
    // has just set.
    if (header->code == LVN_BEGINLABELEDIT || header->code == LVN_ENDLABELEDIT) {
        if (result) *result = m_lEditAnswer;
        return m_lEditAnswer;
    }
    return static_cast<BOOL>(answer);
}

void TransferPage::enableTransfer(BOOL on) {
    if (m_hDlg) enable(m_hDlg, kTransfer, on);
}

// ---- sides

LONG TransferPage::chosenUser(int combo) const { return brastow::controls::chosenId(m_hDlg, combo); }

// Replaces one side's rows with the holdings and then the leases of the user chosen in its combo.
// With no user chosen it returns before anything is cleared, so a caller that needs an empty list
// must free it first, as InitFrom and InitTo do.
void TransferPage::fillList(bool transferor) {
    ShareHolderInventoryList* list = transferor ? static_cast<ShareHolderInventoryList*>(m_pListFrom)
                                                : static_cast<ShareHolderInventoryList*>(m_pListTo);
    if (!m_pDatabase || !list) return;
    const LONG user = chosenUser(transferor ? kFrom : kTo);
    if (user <= 0) return;
    // The rows are freed before the two fills, which together make up the list. The side's chosen
    // row is reset at the end because it would point at a freed row.
    list->ListFree();
    // The receiver's inventories count what was transferred to them.
    const int withTransfers = transferor ? 0 : 1;
    m_pDatabase->bookpageShowWaterTypeMeterUserList(list, -1, user, withTransfers, withTransfers);
    m_pDatabase->bookpageShowLeaseMeterUserList(list, -1, user, withTransfers, withTransfers);
    (transferor ? m_pSelFrom : m_pSelTo) = nullptr;
}

void TransferPage::InitInvTransferFrom() { fillList(true); }
void TransferPage::InitInvTransferTo() { fillList(false); }

// Unlike InitInvTransferFrom, this empties the list even when no user is chosen, and it sets the
// amount back to zero. While the refilled list has no current row, the call for the vitals changes
// nothing.
void TransferPage::InitFrom() {
    m_pSelFrom = nullptr;
    if (m_pListFrom) m_pListFrom->ListFree();
    InitInvTransferFrom();
    InitInvVitalsFrom();
    if (m_pEngine) m_pEngine->SetValUoM(kZero);
}

void TransferPage::InitTo() {
    m_pSelTo = nullptr;
    if (m_pListTo) m_pListTo->ListFree();
    InitInvTransferTo();
    InitInvVitalsTo();
    if (m_pEngine) m_pEngine->SetValUoM(kZero);
}

void TransferPage::InitInvVitals() {
    InitInvVitalsFrom();
    InitInvVitalsTo();
}

// Copies the allocation and the inventory of the current row into the engine, which brings back
// the full balance before any amount is taken off. Without a current row the engine keeps the
// figures it has.
void TransferPage::InitInvVitalsFrom() {
    if (!m_pListFrom || m_pListFrom->GetCurSel() < 0 || !m_pEngine) return;
    CString allocation = m_pListFrom->currentText(3), inventory = m_pListFrom->currentText(1);
    _MeterShareHolderInventoryList* item = m_pListFrom->currentItem();
    // The comma puts both assignments under the condition. A row without an inventory figure
    // counts as zero and as not chosen, so no amount can be entered against it.
    if (inventory.IsEmpty()) inventory = kZero, item = nullptr;
    if (allocation.IsEmpty()) allocation = kZero, item = nullptr;
    m_pSelFrom = item;
    m_pEngine->SetValShareAllocation(allocation);
    m_pEngine->SetFrom(item, inventory);
    m_pEngine->SetValFrom(inventory);
}

// The receiving side sets no share allocation; that figure is taken from the transferor's row
// alone.
void TransferPage::InitInvVitalsTo() {
    if (!m_pListTo || m_pListTo->GetCurSel() < 0 || !m_pEngine) return;
    CString inventory = m_pListTo->currentText(1);
    _MeterShareHolderInventoryList* item = m_pListTo->currentItem();
    if (inventory.IsEmpty()) inventory = kZero, item = nullptr;
    m_pSelTo = item;
    m_pEngine->SetTo(item, inventory);
    m_pEngine->SetValTo(inventory);
}

// The balances are loaded from the rows again before the sum, so correcting an amount does not add
// up. With 100 in the row, entering 30 leaves 70, and changing it to 40 leaves 60 and not 30.
BOOL TransferPage::bookpageCalculate() {
    InitInvVitals();
    return Calculate();
}

// Works on the figures the engine holds now and writes the results over them, so a second call
// without InitInvVitals would move the amount twice. With 100 and 50 and an amount of 30, the
// sides become 70 and 80.
BOOL TransferPage::Calculate() {
    if (!m_pEngine || !m_pEngine->list()) return FALSE;
    const double amount = std::atof(m_pEngine->GetValUoM());
    const double from = std::atof(m_pEngine->GetValFrom());
    const double to = std::atof(m_pEngine->GetValTo());
    const int decimals = m_pEngine->places();
    CString left, total, unused;
    const double r = roundFigure(from - amount, decimals, 22, &left);
    roundFigure(to + amount, decimals, 22, &total);
    const double a = roundFigure(amount, decimals, 22, &unused);
    m_pEngine->SetValFrom(left);
    m_pEngine->SetValTo(total);
    // FALSE means the amount is negative or more than the transferor has: 120 out of 100 leaves
    // -20. The figures have been written all the same, so the caller must act on the result.
    return r >= 0.0 && a >= 0.0;
}

// ---- the dialog procedure

LONG TransferPage::onNotify(HWND dialog, const NMHDR* header) {
    if (!header || !m_pEngine) return 0;
    if (header->code == LVN_BEGINLABELEDIT) {
        // For the start of an edit, a nonzero answer forbids it. The amount can be typed only once
        // a row is chosen on both sides.
        m_lEditAnswer = 1;
        if (m_pSelFrom && m_pSelTo) {
            if (HWND edit = reinterpret_cast<HWND>(SendMessage(header->hwndFrom, LVM_GETEDITCONTROL, 0, 0)))
                SendMessage(edit, EM_LIMITTEXT, 20, 0);
            m_lEditAnswer = 0;
        }
        return m_lEditAnswer;
    }
    if (header->code != LVN_ENDLABELEDIT) return 0;
    const auto* info = reinterpret_cast<const NMLVDISPINFO*>(header);
    bool valid = m_pSelFrom && m_pSelTo;
    // A cancelled edit arrives with item -1 or without text. The amount already in the engine then
    // stands and is only calculated again.
    bool typed = info->item.iItem != -1 && info->item.pszText;
    if (typed) {
        const char* text = info->item.pszText;
        // The amount is tested after rounding: at four places 0.00001 becomes zero and is refused
        // like a wrong character. A refusal sets the engine's amount to zero.
        if (!valid || !amountCharacters(text, true) || !(m_pEngine->Round(std::atof(text)) > 0.0)) {
            valid = false;
            m_pEngine->SetValUoM(kZero);
        } else {
            m_pEngine->SetValUoM(text);
        }
    }
    // Calculated after a refusal as well: with the amount at zero, both sides show their full
    // balances again.
    const BOOL figures = bookpageCalculate();
    // Read back from the engine and not from the typed text, so that after a cancelled edit an
    // earlier good amount still enables the button.
    const bool amount = m_pEngine->Round(std::atof(m_pEngine->GetValUoM())) > 0.0;
    enable(dialog, kTransfer, figures && valid && amount);
    // A refused text is not taken as the cell's: the cell keeps "0.0000".
    m_lEditAnswer = typed && valid ? 1 : 0;
    return m_lEditAnswer;
}

// Hands the engine both rows with their balances after the transfer, then the certificate and the
// reason. Nothing is transferred unless both sides have a chosen row that is still current in its
// list.
void TransferPage::transfer(HWND dialog) {
    WaitCursor wait;
    if (m_pEngine) {
        const bool from = m_pListFrom && m_pSelFrom && m_pListFrom->GetCurSel() >= 0;
        const bool to = m_pListTo && m_pSelTo && m_pListTo->GetCurSel() >= 0;
        if (from) m_pEngine->SetFrom(m_pSelFrom, m_pEngine->GetValFrom());
        if (to) m_pEngine->SetTo(m_pSelTo, m_pEngine->GetValTo());
        if (from && to) {
            m_pEngine->SetValCertificate(fieldText(dialog, kCertificate, 48));
            m_pEngine->SetValReason(fieldText(dialog, kReason, 48));
            if (m_pEngine->Transfer()) {
                // After a success both sides are read again, and only then are the figures set to
                // zero, since the refresh may itself write balances. After a failure the lists,
                // the amount and the figures stay as they were.
                InitFrom();
                InitTo();
                m_pEngine->SetValFrom(kZero);
                m_pEngine->SetValTo(kZero);
                m_pEngine->InitListFrom();
            }
        }
    }
    // Switched off whatever the outcome, so a second click cannot repeat the transfer; finishing a
    // valid edit of the amount switches it on again.
    enable(dialog, kTransfer, FALSE);
}

// The combos are left alone, so the chosen users stay and their lists are read afresh; the chosen
// rows, the amount and the figures are cleared.
void TransferPage::reset() {
    enableTransfer(FALSE);
    InitFrom();
    InitTo();
    if (m_pEngine) {
        m_pEngine->SetValFrom(kZero);
        m_pEngine->SetValTo(kZero);
    }
}

void TransferPage::userTyped(HWND dialog, bool transferor) {
    const int combo = transferor ? kFrom : kTo;
    const CString typed = fieldText(dialog, combo, 254);
    // From five characters on, each change starts the search as if the Find button had been
    // pressed. It is sent and not posted, so it has finished before the next line runs.
    if (typed.GetLength() >= 5) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(transferor ? kFindFrom : kFindTo, BN_CLICKED), 0);
        // Filling the combo may disturb what was typed, so the text is put back and the caret set
        // at its end, ready for the next character.
        SetDlgItemText(dialog, combo, typed);
        SendDlgItemMessage(dialog, combo, CB_SETEDITSEL, 0, MAKELPARAM(typed.GetLength(), typed.GetLength()));
        return;
    }
    // One to four characters do nothing yet; only a field that has been emptied clears the side.
    if (!typed.IsEmpty()) return;
    ShareHolderInventoryList* list = transferor ? static_cast<ShareHolderInventoryList*>(m_pListFrom)
                                                : static_cast<ShareHolderInventoryList*>(m_pListTo);
    if (list) list->ListFree();
    (transferor ? m_pSelFrom : m_pSelTo) = nullptr;
    // The other side is loaded again too, because its figure may include the amount now dropped: a
    // receiver shown with 80 after an amount of 30 goes back to 50.
    if (transferor) {
        InitInvVitalsFrom();
        InitInvVitalsTo();
    } else {
        InitInvVitalsTo();
        InitInvVitalsFrom();
    }
    if (m_pEngine) m_pEngine->SetValUoM(kZero);
    enable(dialog, transferor ? kMgmtFrom : kMgmtTo, FALSE);
}

// Fills a side's combo with the users that match the typed text. An empty text, or one that yields
// no query, asks for the full list, and only after a confirmation.
void TransferPage::userFind(HWND dialog, bool transferor) {
    const int combo = transferor ? kFrom : kTo;
    if (m_pDatabase) {
        WaitCursor wait;
        const CString typed = fieldText(dialog, combo, 254);
        const CString sql = typed.IsEmpty() ? CString() : m_pDatabase->bookpageUsersQueryFormat(typed);
        if (!sql.IsEmpty()) {
            m_pDatabase->bookpageShowUsers(dialog, static_cast<UINT>(combo), sql);
        } else if (MessageBox(dialog,
                              "You are requesting a 'full' User list.\n"
                              "A 'full' list may take some time.\n\n"
                              "Are you sure you want the full list ?",
                              "User List", MB_YESNO) == IDYES) {
            m_pDatabase->bookpageShowUsers(dialog, static_cast<UINT>(combo), nullptr);
        }
    }
    SetFocus(GetDlgItem(dialog, combo));
    // The side searched for is emptied and loaded anew, whether or not the user list was filled;
    // the other side just gets its balances back from its row.
    if (transferor) {
        InitFrom();
        InitInvVitalsTo();
    } else {
        InitTo();
        InitInvVitalsFrom();
    }
    enable(dialog, kTransfer, FALSE);
    enable(dialog, transferor ? kMgmtFrom : kMgmtTo, FALSE);
    const LRESULT count = SendDlgItemMessage(dialog, combo, CB_GETCOUNT, 0, 0);
    if (count > 0) SetDlgItemText(dialog, transferor ? kCountFrom : kCountTo, std::to_string(count).c_str());
}

void TransferPage::userChosen(HWND dialog, bool transferor) {
    // A negative index means that no entry of the combo is selected, so there is no user to load.
    if (SendDlgItemMessage(dialog, transferor ? kFrom : kTo, CB_GETCURSEL, 0, 0) < 0) return;
    if (transferor) {
        // The list is refilled before the engine's side is reset, and the other side's balances
        // come last, so an amount calculated for the former user does not remain in them.
        InitInvTransferFrom();
        if (m_pEngine) m_pEngine->InitListFrom();
        InitInvVitalsTo();
    } else {
        InitInvTransferTo();
        if (m_pEngine) m_pEngine->InitListTo();
        InitInvVitalsFrom();
    }
    enable(dialog, kTransfer, FALSE);
    // The button needs a chosen user; userTyped and userFind switch it off again when the choice
    // is lost.
    enable(dialog, transferor ? kMgmtFrom : kMgmtTo, TRUE);
}

INT_PTR TransferPage::onCommand(HWND dialog, int id, int code) {
    switch (id) {
        case kTransfer:
            transfer(dialog);
            return TRUE;
        case kReset:
            reset();
            return TRUE;
        case kFrom:
        case kTo: {
            const bool transferor = id == kFrom;
            // A new selection loads the user's holdings and typing may start a search. Gaining the
            // focus makes this side's Find button the default, so that Enter searches for this
            // side.
            if (code == CBN_SELCHANGE)
                userChosen(dialog, transferor);
            else if (code == CBN_SETFOCUS)
                SendMessage(dialog, DM_SETDEFID, transferor ? kFindFrom : kFindTo, 0);
            else if (code == CBN_EDITCHANGE)
                userTyped(dialog, transferor);
            return TRUE;
        }
        case kFindFrom:
        case kFindTo:
            userFind(dialog, id == kFindFrom);
            return TRUE;
        case kReason:
            // In the reason field Enter stands for the Transfer button instead of a search.
            if (code == EN_SETFOCUS) SendMessage(dialog, DM_SETDEFID, kTransfer, 0);
            return TRUE;
        case kMgmtFrom:
        case kMgmtTo: {
            const LONG user = chosenUser(id == kMgmtFrom ? kFrom : kTo);
            if (user > 0 && m_pEngine) {
                if (id == kMgmtFrom)
                    m_pEngine->ShowInvHistFrom(user);
                else
                    m_pEngine->ShowInvHistTo(user);
            }
            return TRUE;
        }
        case kStatsFrom:
        case kStatsTo: {
            const LONG user = chosenUser(id == kStatsFrom ? kFrom : kTo);
            tamsettbook* b = contractBook();
            // The statistics window belongs to the lease page of the same book. The cast gives
            // null if there is no such page, and the button then does nothing.
            auto* leases = b ? dynamic_cast<bookpageLease*>(b->m_pPageLease) : nullptr;
            if (user > 0 && leases) {
                if (id == kStatsFrom)
                    leases->WaterLeaseUserStatsShowLeasor(dialog, user);
                else
                    leases->WaterLeaseUserStatsShowLeasee(dialog, user);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// The page arrives as the parameter of WM_INITDIALOG and is kept in the window's DWLP_USER slot
// for later messages. Messages that come before that, such as WM_SETFONT, find null there and are
// left to the default handling.
INT_PTR CALLBACK dlgbookpageInvTransfer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<TransferPage*>(lParam);
        // Stored before the parts are made, so that messages sent to the dialog while they are
        // being created already find the page.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (page) page->makeParts(dialog);
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    }
    auto* page = reinterpret_cast<TransferPage*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page) return FALSE;
    switch (message) {
        case WM_NOTIFY:
            return page->onNotify(dialog, reinterpret_cast<const NMHDR*>(lParam));
        case WM_COMMAND:
            return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        case WM_CLOSE:
        case WM_DESTROY:
            page->freeParts();
            return TRUE;
        default:
            return FALSE;
    }
}
