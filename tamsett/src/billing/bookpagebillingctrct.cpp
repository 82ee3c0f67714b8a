// The User Billing page: its window, its procedure and what picking a
// holder or a bill shows (see the header). Payments are in
// bookpagebillingctrctpayments.cpp, the totals of all owing bills in
// bookpagebillingctrctbalances.cpp, the history grids in
// bookpagebillingctrcthistory.cpp.
#include "bookpagebillingctrct.h"

#include <cstdlib>

#include "bookpagebillingctrctdetail.h"
#include "brastow/pagecontrols.h"
#include "brastow/book.h"
#include "brastow/booknumber.h"
#include "brastow/brastowapp.h"
#include "platform/gdi.h"
#include "quillard/billinglistitems.h"
#include "quillard/kestranecdatabase.h"
#include "bookpagelease.h"
#include "orderbillingdialogs.h"
#include "tamsett/tamsettbook.h"

using namespace billingpage;
using BillingPage = bookpageBillingCTRCT;
using brastow::controls::chosenData;
using brastow::controls::chosenListData;
using brastow::controls::itemData;

namespace {

constexpr const char* kApplyToAllKey = "billpayApplyToAll";

// A missing key reads as "1", so the option starts switched on. "0" or text that is no number
// gives 0 and switches it off.
bool applyToAllStored() { return std::atol(BrastowApp.getProfileString(kApplyToAllKey, "1").GetString()) >= 1; }

CString dateText(const CTime& when) { return when.Format("%m/%d/%Y"); }

}  // namespace

// ---- the page

BillingPage::bookpageBillingCTRCT() = default;

// contractPageCreate fills m_hDlg and m_pDatabase, and what it returns is what the caller finds in
// *result. The dialog procedure already runs during this call, before m_hDlg is set.
BillingPage::bookpageBillingCTRCT(book* owner, const char* caption, UINT index, LONG* result)
    : contractbookpage(owner, caption, index, result) {
    *result = contractPageCreate(caption, index, kTemplate, dlgbookpageBillingCTRCT, &m_hDlg, &m_pDatabase);
}

// The qualified call names this class's version outright. It may follow an earlier
// bookpageDestroy, so that method has to stand being run twice.
BillingPage::~bookpageBillingCTRCT() { BillingPage::bookpageDestroy(); }

LONG BillingPage::bookpageDestroy() {
    closeHistories();
    // The order bill list holds pointers to records, which must be freed while the list box still
    // exists to be walked. That is why this comes before the window is destroyed.
    if (m_hDlg && IsWindow(m_hDlg) && m_pDatabase) m_pDatabase->orderbillShowFindItemDataFree(m_hDlg, kOrderBills);
    if (m_hListFont) DeleteObject(m_hListFont);
    // Set to null so that a second call does not delete the same font again.
    m_hListFont = nullptr;
    // It pointed at one of the records just freed.
    m_pOrderBill = nullptr;
    contractPageDestroyWindow(&m_hDlg);
    return bookpage::bookpageDestroy();
}

// Leaving the page hides the window but keeps it, so the fields and the picked holder are still
// there on return. The history windows are closed.
LONG BillingPage::bookpageChanging() {
    closeHistories();
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return bookpage::bookpageChanging();
}

LONG BillingPage::bookpageChange() {
    waitCursor();
    if (m_hDlg) {
        // Read from the profile each time the page is shown, so the check box and the two lists
        // start from the stored choice.
        m_nApplyToAll = applyToAllStored() ? TRUE : FALSE;
        // While the option is on no single bill can be picked.
        enable(m_hDlg, kWaterBills, !m_nApplyToAll);
        enable(m_hDlg, kOrderBills, !m_nApplyToAll);
        CheckDlgButton(m_hDlg, kApplyToAll, m_nApplyToAll ? BST_CHECKED : BST_UNCHECKED);
        // SWP_NOSIZE makes the two zeros meaningless: the window is moved to 2, 27 and keeps its
        // size.
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(m_hDlg, SW_SHOWNORMAL);
        // Enter then presses Save from wherever the focus is, while typing starts in the holder
        // box.
        SendMessage(m_hDlg, DM_SETDEFID, kSave, 0);
        SetFocus(GetDlgItem(m_hDlg, kUser));
    }
    arrowCursor();
    return bookpage::bookpageChange();
}

void BillingPage::bookpageShow(BOOL show) {
    if (show)
        bookpageChange();
    else
        bookpageChanging();
}

// The mode is not tested here: the call itself hides Save, and bookpageChange does not bring it
// back.
void BillingPage::bookpageButtonProcessReadOnly() {
    if (m_hDlg) ShowWindow(GetDlgItem(m_hDlg, kSave), SW_HIDE);
}

// Without a window there is nothing to handle: the message goes on.
BOOL BillingPage::bookpagePreTranslateMessage(MSG* msg) {
    if (!m_hDlg) return FALSE;
    return IsDialogMessage(m_hDlg, msg);
}

// Clears what is displayed and the selection of both lists. The picked holder and the members
// behind the fields are left alone; callers reset those themselves.
void BillingPage::bookpageFieldsClear(HWND dialog) {
    send(dialog, kOrderBills, LB_SETCURSEL, static_cast<WPARAM>(-1));
    send(dialog, kWaterBills, LB_SETCURSEL, static_cast<WPARAM>(-1));
    // Payment comes before New Balance for a reason. Setting Payment can raise EN_CHANGE, and
    // paymentTyped would then write the old balance into New Balance; the later "0.0" replaces it.
    for (int id : {kBilled, kShares, kBalance, kLastPayment, kPayment, kNewBalance, kPastDuePrcnt})
        setText(dialog, id, "0.0");
    setText(dialog, kMethod, "");
    setText(dialog, kDueDate, "");
}

// The order-billing dialogs belong to the book (one of each at a time).
LONG BillingPage::billrateCreateDlg(CWnd*, LONG) {
    // Neither argument is used. The dialogs are found through the owning book, so a page without
    // one gets E_FAIL.
    auto* owner = ownerAs<tamsettbook>();
    if (!owner) return E_FAIL;
    return tamsett::OrderBillingDialogs::of(*owner).billrateCreateDlg(m_pDatabase, bookpageGetReadOnly());
}

LONG BillingPage::CreateOrderBillingCreateDlg() {
    auto* owner = ownerAs<tamsettbook>();
    if (!owner) return E_FAIL;
    return tamsett::OrderBillingDialogs::of(*owner).CreateOrderBillingCreateDlg(m_pDatabase, m_hDlg,
                                                                                bookpageGetReadOnly());
}

// ---- filling the page

LONG BillingPage::BillingInit(HWND dialog, LONG userID, double* balance) {
    // The history windows are closed first, even when no valid holder follows, because they would
    // otherwise go on showing the holder before.
    closeHistories();
    if (userID <= 0 || !m_pDatabase) return 0;
    const CString waterBills = "select * from WaterAssessmentInd where userID = " + numberText(userID);
    double listed = 0.0;
    // The sum returned in `listed` is not used: the outstanding figure comes from its own look-up
    // in the next step.
    m_pDatabase->bookpageShowWaterBillingFind(dialog, kWaterBills, waterBills.GetString(), 1, &listed);
    ShowBillingBalance(dialog, kWaterOutstanding, userID);
    double total = 0.0;
    // The three calls fill the same list box and share one total, which is shown after the last of
    // them. Only the first passes 1.
    m_pDatabase->bookpageShowOrderBillingFind(dialog, kOrderBills, nullptr, userID, 1, &total);
    m_pDatabase->bookpageShowOrderBillingPastDueFind(dialog, kOrderBills, nullptr, userID, 0, &total);
    m_pDatabase->bookpageShowOrderBillingMinFind(dialog, kOrderBills, nullptr, userID, 0, &total);
    // Padded with zeros on the left to ten characters: "125.50" becomes "0000125.50". A longer
    // text is left as it is.
    CString text = twoDecimals(total);
    while (text.GetLength() < 10) text = "0" + text;
    setText(dialog, kOrderBillingTotal, text);
    ShowOrderBillingBalance(dialog, kOrderOutstanding, userID);
    // *balance is written only while the option is on. Otherwise it keeps the caller's value,
    // which is why holderChosen sets m_dBalance to 0.0 before calling.
    return m_nApplyToAll ? GetBalances(userID, balance) : 0;
}

// Shows one water bill. The billed amount and shares come from the assessment row, and the owing
// amount, last payment, due date and method from its bill. An id below 1 also returns 0, so
// callers must test the id themselves.
LONG BillingPage::BillingEdit(HWND dialog, LONG waterassessmentindID, double* balance) {
    if (waterassessmentindID <= 0 || !m_pDatabase) return 0;
    // Cleared before the header is written: a change of Payment recalculates New Balance from the
    // previous bill's balance, and BillingSetHeader then overwrites that.
    setText(dialog, kPayment, "0.0");
    double shares = 0.0;
    double amount = m_pDatabase->WaterAssessmentIndGet(waterassessmentindID, nullptr, nullptr, &shares);
    // Written as a negated test so that a negative amount and a value that is not a number both
    // show as 0.
    if (!(amount > 0.0)) amount = 0.0;
    if (!(shares > 0.0)) shares = 0.0;
    double payment = 0.0, pastDue = 0.0;
    CTime due;
    CString method;
    const double owing = m_pDatabase->WaterBillGet(waterassessmentindID, &payment, nullptr, &due, &method, &pastDue);
    setText(dialog, kDueDate, dateText(due));
    setText(dialog, kPastDuePrcnt, twoDecimals(pastDue));
    setText(dialog, kMethod, method);
    if (balance) *balance = owing;
    BillingSetHeader(dialog, amount, shares, owing, payment);
    return 0;
}

// The order bill's counterpart of BillingEdit. It fills the fields and *balance before returning
// the look-up's result, and it leaves New Balance to orderBillChosen.
LONG BillingPage::OrderBillingEdit(HWND dialog, LONG orderbillID, double* balance) {
    if (orderbillID <= 0 || !m_pDatabase) return 0;
    setText(dialog, kPayment, "0.0");
    double uom = 0.0, bill = 0.0, owing = 0.0, last = 0.0, pastDue = 0.0;
    LONG rate = -1, user = -1;
    CTime start, end, updated, due;
    CString method;
    const LONG result = m_pDatabase->GetOrderBill(orderbillID, &rate, &user, &uom, &bill, &owing, &last, &start, &end,
                                                  &updated, &due, &method, &pastDue);
    setText(dialog, kDueDate, dateText(due));
    setText(dialog, kPastDuePrcnt, twoDecimals(pastDue));
    setText(dialog, kMethod, method);
    setText(dialog, kBilled, twoDecimals(bill));
    // An order bill is read without shares, so this wipes the figure of a water bill shown before.
    setText(dialog, kShares, "0.0");
    setText(dialog, kBalance, twoDecimals(owing));
    if (balance) *balance = owing;
    setText(dialog, kLastPayment, twoDecimals(last));
    return result;
}

void BillingPage::BillingSetHeader(HWND dialog, double billed, double shares, double balance, double lastPayment) {
    setText(dialog, kBilled, twoDecimals(billed));
    setText(dialog, kShares, twoDecimals(shares));
    setText(dialog, kBalance, twoDecimals(balance));
    // No payment has been entered at this point, so the new balance starts out equal to the
    // balance.
    setText(dialog, kNewBalance, twoDecimals(balance));
    setText(dialog, kLastPayment, twoDecimals(lastPayment));
}

// Without a database the control still gets a zero amount, so it does not keep the previous
// holder's figure.
void BillingPage::ShowBillingBalance(HWND dialog, UINT control, LONG userID) {
    double value = 0.0;
    if (m_pDatabase) m_pDatabase->bookpageWaterBillingBalance(dialog, userID, &value);
    setText(dialog, static_cast<int>(control), twoDecimals(value));
}

void BillingPage::ShowOrderBillingBalance(HWND dialog, UINT control, LONG userID) {
    double value = 0.0;
    if (m_pDatabase) m_pDatabase->bookpageOrderBillingBalance(dialog, userID, &value);
    setText(dialog, static_cast<int>(control), twoDecimals(value));
}

// ---- the procedure

INT_PTR CALLBACK dlgbookpageBillingCTRCT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The page pointer arrives as the creation parameter and is kept in the window, where
        // later messages find it.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (auto* page = reinterpret_cast<BillingPage*>(lParam)) page->initDialog(dialog);
        // FALSE tells Windows not to set the focus itself while the page is still being built
        // hidden.
        return FALSE;
    }
    auto* page = reinterpret_cast<BillingPage*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Messages sent before WM_INITDIALOG find no page yet and get the default handling.
    if (!page || message != WM_COMMAND) return FALSE;
    return page->command(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
}

void BillingPage::initDialog(HWND dialog) {
    // Lets rows wider than the list box be scrolled sideways.
    send(dialog, kWaterBills, LB_SETHORIZONTALEXTENT, 1000);
    send(dialog, kOrderBills, LB_SETHORIZONTALEXTENT, 1000);
    send(dialog, kMethod, EM_LIMITTEXT, 15);
    // Made once and kept for the life of the page; bookpageDestroy deletes it. A fixed-pitch font
    // keeps the columns of the rows in line.
    if (!m_hListFont) m_hListFont = book::bookAllocFont(dialog, 8, "Courier New", 1, nullptr);
    if (m_hListFont) {
        HWND list = GetDlgItem(dialog, kOrderBills);
        // Hidden while the font changes, so the list is not seen redrawing.
        ShowWindow(list, SW_HIDE);
        SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(m_hListFont), TRUE);
        ShowWindow(list, SW_SHOW);
    }
    bookpageChange();  // no window kept yet: only the base part runs
    // The key is always present in the profile afterwards.
    BrastowApp.writeProfileString(kApplyToAllKey, BrastowApp.getProfileString(kApplyToAllKey, "1"));
    // The page stays out of sight until bookpageChange shows it.
    ShowWindow(dialog, SW_HIDE);
}

// TRUE means the command was handled. The notifications a control does not care about return FALSE
// and get the default handling.
BOOL BillingPage::command(HWND dialog, int id, int code, LPARAM) {
    switch (id) {
        case kOK:
            return TRUE;
        case kReset:
            reset(dialog);
            return TRUE;
        case kUser:
            // reloadHolder sends this same notification, so a holder picked by hand and one
            // reloaded by the code take the same path.
            if (code == CBN_SELCHANGE)
                holderChosen(dialog);
            else if (code == CBN_SELENDOK)
                brastow::controls::gotoControl(dialog, kPayment);  // picked from the open list: on to the payment
            else if (code == CBN_DROPDOWN)
                holderNarrow(dialog);
            else
                return FALSE;
            return TRUE;
        case kSave:
            save(dialog);
            return TRUE;
        case kSelect:
            waterBillChosen(dialog);
            return TRUE;
        case kWaterBills:
            if (code != LBN_SELCHANGE) return FALSE;
            // Goes through the Select command, so the button and a click in the list load the bill
            // in the same way.
            SendMessage(dialog, WM_COMMAND, kSelect, 0);
            if (m_pGridWB) m_pGridWB->SetSel(-1);
            return TRUE;
        case kOrderBills:
            // Only a change of selection loads a bill and counts as handled, but the grid's
            // selection is cleared on any notification from this list.
            if (code == LBN_SELCHANGE) orderBillChosen(dialog);
            if (m_pGridOB) m_pGridOB->SetSel(-1);
            return code == LBN_SELCHANGE;
        case kPayment:
            if (code != EN_CHANGE) return FALSE;
            paymentTyped(dialog);
            return TRUE;
        case kCreateBillRates:
            waitCursor();
            billrateCreateDlg(bookpageGetOwner(), m_lRateDialog);
            arrowCursor();
            return TRUE;
        case kGenerateOrderBilling:
            CreateOrderBillingCreateDlg();
            return TRUE;
        case kApplyToAll:
            applyToAllSwitched(dialog);
            return TRUE;
        case kUserStats:
            userStats(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

// Forgets the holder and bill in the members but leaves the holder box's selection alone. That
// lets reloadHolder pick the same holder up again after a save.
void BillingPage::reset(HWND dialog) {
    bookpageFieldsClear(dialog);
    m_lUserID = -1;
    m_lWaterBillID = -1;
    m_lRateDialog = -1;
    m_dBalance = 0.0;
    m_pOrderBill = nullptr;
    m_bOrderBillSelected = FALSE;
    SendMessage(dialog, DM_SETDEFID, kSave, 0);
    SetFocus(GetDlgItem(dialog, kUser));
}

void BillingPage::holderChosen(HWND dialog) {
    // With nothing selected in the box the previous holder is kept, and the next test stops only
    // if there was none.
    if (const LRESULT user = chosenData(dialog, kUser); user != CB_ERR) m_lUserID = static_cast<LONG>(user);
    if (m_lUserID <= 0) return;
    send(dialog, kWaterBills, LB_SETCURSEL, static_cast<WPARAM>(-1));
    m_bOrderBillSelected = FALSE;
    m_dBalance = 0.0;
    m_pOrderBill = nullptr;  // the list's records are made anew
    BillingInit(dialog, m_lUserID, &m_dBalance);
    // No water bill is picked for the new holder yet. With the option on, save then passes this -1
    // to BillingSave in place of a bill.
    m_lWaterBillID = -1;
    // Without the option Save has no target until a bill is picked; waterBillChosen and
    // orderBillChosen turn it on again.
    if (!m_nApplyToAll) enable(dialog, kSave, false);
    SendMessage(dialog, DM_SETDEFID, kSave, 0);
    brastow::controls::focusAfterChoice(dialog, kUser, kPayment);
}

// The list narrowed to the users the text names, as every holder box reads
// it: a last name, then after a comma a first name.
void BillingPage::holderNarrow(HWND dialog) {
    // Opening the list drops the holder and bill at once; the holder is put back below only if one
    // was selected.
    m_lUserID = -1;
    m_lWaterBillID = -1;
    m_dBalance = 0.0;
    bookpageFieldsClear(dialog);
    // The selection and its user id must be read before bookpageShowUsers, which may fill the box
    // anew.
    const LRESULT index = send(dialog, kUser, CB_GETCURSEL);
    const LONG selectedUser = index >= 0 ? static_cast<LONG>(itemData(dialog, kUser, index)) : -1;
    CString typed = fieldText(dialog, kUser, 254);
    typed.TrimRight();
    // Empty or all-blank text leaves the list as it is.
    if (!typed.IsEmpty() && m_pDatabase)
        m_pDatabase->bookpageShowUsers(dialog, kUser, m_pDatabase->bookpageUsersQueryFormat(typed.GetString()));
    if (index >= 0) {
        send(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(index));
        m_lUserID = selectedUser;
    }
    if (!m_nApplyToAll) enable(dialog, kSave, false);
}

void BillingPage::waterBillChosen(HWND dialog) {
    // With no row selected the last picked bill stays; if there is none, the next test ends the
    // method.
    if (const LRESULT bill = chosenListData(dialog, kWaterBills); bill != LB_ERR)
        m_lWaterBillID = static_cast<LONG>(bill);
    if (m_lWaterBillID <= 0) return;
    if (BillingEdit(dialog, m_lWaterBillID, &m_dBalance) != 0) return;
    enable(dialog, kSave, true);
    // save tests this flag first, so it has to match the kind of bill picked last.
    m_bOrderBillSelected = FALSE;
    m_pOrderBill = nullptr;
}

// The row's data is a pointer to the record itself, not an id. m_pOrderBill therefore stays usable
// only until the list is filled again or freed, and holderChosen clears it before that happens.
void BillingPage::orderBillChosen(HWND dialog) {
    const LONG_PTR data = chosenListData(dialog, kOrderBills);
    // -1 is the list box's error value for no selection; 0 is a row that carries no record.
    if (data == -1 || data == 0) return;
    m_pOrderBill = reinterpret_cast<const _OrderBilling*>(data);
    if (OrderBillingEdit(dialog, m_pOrderBill->orderbillID, &m_dBalance) != 0) return;
    // OrderBillingEdit leaves this field alone, so it is set here, after m_dBalance holds the new
    // bill's balance.
    setText(dialog, kNewBalance, twoDecimals(m_dBalance));
    enable(dialog, kSave, true);
    m_bOrderBillSelected = TRUE;
}

// New Balance follows the typed amount while it is a number ("12,50" is not).
void BillingPage::paymentTyped(HWND dialog) {
    // Keeps the method from running again inside itself if writing New Balance leads to another
    // change notification.
    if (m_bPaymentGuard) return;
    m_bPaymentGuard = true;
    const CString typed = fieldText(dialog, kPayment, 48);
    // With a balance of 100.00, typing 30 shows 70.00 and typing 150 shows -50.00. Empty or
    // invalid text leaves the last result standing.
    if (!typed.IsEmpty() && bookNumber::IsDecimalValid(typed.GetString()))
        setText(dialog, kNewBalance, twoDecimals(m_dBalance - std::atof(typed.GetString())));
    m_bPaymentGuard = false;
}

// Takes one of three ways: the picked water bill, the picked order bill, or, with neither picked,
// BillingSave with an id below 1. Each way ends in reloadHolder, so the lists and balances show
// what was stored.
void BillingPage::save(HWND dialog) {
    double payment = 0.0, second = 0.0;
    CString method;
    tamsettbook* contracts = contractBook();
    if (!m_bOrderBillSelected && m_lWaterBillID > 0) {
        const LONG result = BillingSave(dialog, m_lWaterBillID, &payment, &second, &method);
        // The book hears of the payment only when it was stored and is not zero.
        if (result == 0 && payment != 0.0 && contracts) contracts->NotifyPayments(payment);
        // SendMessage returns only when the reset is done, so the bill is forgotten before the
        // holder is loaded again.
        SendMessage(dialog, WM_COMMAND, kReset, 0);
        if (!m_nApplyToAll) enable(dialog, kSave, false);
    } else if (m_bOrderBillSelected && m_pOrderBill && m_pOrderBill->orderbillID > 0) {
        OrderBillingSave(dialog, m_pOrderBill->orderbillID, &payment, &second, &method);
        SendMessage(dialog, WM_COMMAND, kReset, 0);
        if (!m_nApplyToAll) enable(dialog, kSave, false);
    } else if (!m_bOrderBillSelected) {
        BillingSave(dialog, m_lWaterBillID, &payment, &second, &method);
        if (contracts) contracts->NotifyPayments(payment);
        // The holder stays picked; the payment is gone, so a second Save has
        // nothing to take.
        setText(dialog, kPayment, "0.0");
        setText(dialog, kNewBalance, "0.0");
        setText(dialog, kMethod, "");
    }
    reloadHolder(dialog);
}

void BillingPage::reloadHolder(HWND dialog) {
    // After a reset m_lUserID is -1; holderChosen takes it again from the box's selection, which
    // the reset left in place.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kUser, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, kUser)));
    if (m_lUserID > 0) brastow::controls::gotoControl(dialog, kPayment);
}

// Switches between paying one picked bill and paying across the holder's bills. The lists are off
// while the option is on.
void BillingPage::applyToAllSwitched(HWND dialog) {
    const bool on = IsDlgButtonChecked(dialog, kApplyToAll) == BST_CHECKED;
    enable(dialog, kWaterBills, !on);
    enable(dialog, kOrderBills, !on);
    // Must be set before reloadHolder, because BillingInit reads it to decide whether to work out
    // the balance over all bills.
    m_nApplyToAll = on ? TRUE : FALSE;
    bookpageFieldsClear(dialog);
    if (on) {
        reloadHolder(dialog);
        enable(dialog, kSave, true);
    } else {
        // No bill counts as picked after the switch, so Save waits for a new choice.
        enable(dialog, kSave, false);
    }
    BrastowApp.writeProfileString(kApplyToAllKey, on ? "1" : "0");
}

void BillingPage::userStats(HWND dialog) {
    if (m_lUserID <= 0) return;
    tamsettbook* contracts = contractBook();
    // A missing book, a missing page or a page of another class gives null, and the command then
    // does nothing.
    if (auto* leases = contracts ? dynamic_cast<bookpageLease*>(contracts->m_pPageLease) : nullptr)
        leases->WaterLeaseUserStatsShowLeasor(dialog, m_lUserID);
}
