// bookpageBillingCTRCT: the "User Billing" page of the contract book, where
// the office takes payments. The clerk picks a share holder (combo box
// 1000) and sees the holder's water bills (list 1067, one per assessment
// row) and unit-of-measure order bills (list 1068) with their outstanding
// totals. A payment goes to the one bill picked, or with "Apply-to-All Owing
// Balances" (1126, setting "billpayApplyToAll") is spread over every owing
// bill: water bills from the oldest assessment row on, then the order bills
// with a rate by source type and share category, then the past-due (-3) and
// the minimum (-2) order bills.
//
// A payment on one bill with its history row, and a whole Apply-To-All run,
// are each one unit of work: a refused statement leaves every bill and the
// history as they were. A bill counts as paid (and the rest of the payment
// goes on) only when its update changed that one row; every bill changed
// gets its history row (WaterBillHist, OrderBillHist). Typed text reaches
// SQL only quoted.
//
// A right click on either list opens the holder's payment history of that
// kind in a grid under the list (MfcControlSQLWB, MfcControlSQLOB), where a
// history row's payment method can be corrected.
//
// The page window is the modeless dialog of template 4005, run by
// dlgbookpageBillingCTRCT; the page keeps the procedure's working state.
#pragma once
#include "brastow/cfsqlexecsql.h"
#include "brastow/mfccontrolframe.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "contractbookpage.h"
#include "contractpages.h"

class kestraneCDatabase;
class MfcControlSQLWB;
class MfcControlSQLOB;
class SQLEditCell;
struct _OrderBilling;

class bookpageBillingCTRCT : public contractbookpage, public tamsett::ModelessDialogs {
public:
    static constexpr UINT kTemplate = 4005;
    enum Control : int {
        kOK = 1,
        kReset = 2,
        kUser = 1000,
        kShares = 1009,
        kSave = 1017,
        kSelect = 1041,
        kWaterBills = 1067,
        kOrderBills = 1068,
        kBilled = 1071,
        kBalance = 1072,
        kLastPayment = 1073,
        kPayment = 1074,
        kNewBalance = 1078,
        kDueDate = 1082,
        kCreateBillRates = 1097,
        kGenerateOrderBilling = 1100,
        kOrderBillingTotal = 1106,
        kOrderBillingTotalLabel = 1107,
        kWaterOutstanding = 1111,
        kOrderOutstanding = 1112,
        kMethod = 1124,
        kPastDuePrcnt = 1125,
        kApplyToAll = 1126,
        kUserStats = 1149,
    };

    // An inert page: no owner and no window.
    bookpageBillingCTRCT();
    // Registers the tab and makes the page window (hidden). *result: the
    // registration's failure, or E_FAIL when no window was made.
    bookpageBillingCTRCT(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageBillingCTRCT() override;

    // ---- the page interface
    LONG bookpageDestroy() override;
    // Closes the history grids and hides the window.
    LONG bookpageChanging() override;
    // Applies the stored Apply-To-All option (both lists disabled while it is
    // on), places and shows the window, Save the default button, the focus on
    // the user list.
    LONG bookpageChange() override;
    // Hides Save.
    void bookpageButtonProcessReadOnly() override;
    // FALSE without a window; otherwise the window's dialog keys.
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    void bookpageShow(BOOL show) override;
    // The right click on a bill list opens its payment history (screen point).
    void MouseRButtonDown(UINT flags, CPoint point) override;
    // The page's two dialogs belong to the order-billing side; none is kept yet.
    void bookpageCloseIdleDialogs() override {}
    // Clears the figures and the selections of both lists; the lines stay.
    virtual void bookpageFieldsClear(HWND dialog);

    // ---- filling the page
    // Both lists and totals for the user (grids of another user closed); with
    // Apply-To-All on, the header from every owing bill and *balance their
    // balance. 0, or GetBalances' failure.
    LONG BillingInit(HWND dialog, LONG userID, double* balance);
    // The figures of one water bill (by its assessment row) or order bill;
    // *balance its balance. 0 (nothing happens for an id below 1), or the
    // order bill's read failure.
    LONG BillingEdit(HWND dialog, LONG waterassessmentindID, double* balance);
    LONG OrderBillingEdit(HWND dialog, LONG orderbillID, double* balance);
    // The totals of every owing bill of the user into the header; *balance the
    // balance total. 0 without a connection; E_UNEXPECTED for a user below 1.
    LONG GetBalances(LONG userID, double* balance);
    // One kind of bill each: its sums added to the values given (null skipped).
    LONG GetBalancesBilling(LONG userID, double* billed, double* balance, double* lastPayment, double* shares);
    LONG GetBalancesOrderBilling(LONG userID, double* billed, double* balance, double* lastPayment, double* shares);
    LONG GetBalancesOrderBillingPastDue(LONG userID, double* billed, double* balance, double* lastPayment,
                                        double* shares);
    LONG GetBalancesOrderBillingMin(LONG userID, double* billed, double* balance, double* lastPayment, double* shares);
    void BillingSetHeader(HWND dialog, double billed, double shares, double balance, double lastPayment);
    void ShowBillingBalance(HWND dialog, UINT control, LONG userID);
    void ShowOrderBillingBalance(HWND dialog, UINT control, LONG userID);

    // ---- payments (the payment and method are read from the page window)
    // One water bill, or with Apply-To-All on every owing bill of the user
    // picked. 0; E_UNEXPECTED for a payment that is no number or 0 (nothing
    // shown) and for a refused Apply-To-All amount (after its box); E_FAIL
    // when the payment could not be stored (nothing changed, box shown).
    LONG BillingSave(HWND dialog, LONG waterassessmentindID, double* payment, double* balance, CString* paymentMethod);
    LONG OrderBillingSave(HWND dialog, LONG orderbillID, double* payment, double* balance, CString* paymentMethod);
    // Apply-To-All of `payment` for the user, in one unit of work. 0, or the
    // first failure (then nothing changed). *applied (when given) the part of
    // the payment that went to bills.
    LONG SetBalances(LONG userID, double payment, CString paymentMethod, double* applied = nullptr);
    // One kind of owing bill each, paid from *remainder, which falls by each
    // amount paid. 0, or the first refused statement.
    LONG SetBalancesBilling(LONG userID, double* remainder, CString* paymentMethod);
    LONG SetBalancesOrderBilling(LONG userID, double* remainder, CString* paymentMethod);
    LONG SetBalancesOrderBillingPastDue(LONG userID, double* remainder, CString* paymentMethod);
    LONG SetBalancesOrderBillingMin(LONG userID, double* remainder, CString* paymentMethod);
    // One history row ("GChng", now; "None" for an empty method). 0;
    // E_UNEXPECTED without a connection; the insert's failure.
    LONG SetBalancesBillingHist(LONG waterbillID, double* balance, double* payment, CString* paymentMethod);
    LONG SetBalancesOrderBillingHist(LONG orderbillID, double* balance, double* payment, CString* paymentMethod);

    // ---- the order-billing dialogs (not built yet: their buttons stay disabled)
    LONG billrateCreateDlg(CWnd* parent, LONG orderbillrateID);
    LONG CreateOrderBillingCreateDlg();

    HWND window() const { return m_hDlg; }
    kestraneCDatabase* database() const { return m_pDatabase; }
    BOOL applyToAll() const { return m_nApplyToAll; }
    BOOL orderBillSelected() const { return m_bOrderBillSelected; }
    MfcControlSQLWB* waterBillHistory() const { return m_pGridWB; }
    MfcControlSQLOB* orderBillHistory() const { return m_pGridOB; }
    LONG currentUser() const { return m_lUserID; }
    double currentBalance() const { return m_dBalance; }

private:
    friend INT_PTR CALLBACK dlgbookpageBillingCTRCT(HWND, UINT, WPARAM, LPARAM);
    void initDialog(HWND dialog);
    BOOL command(HWND dialog, int id, int code, LPARAM lParam);
    void reset(HWND dialog);
    void holderChosen(HWND dialog);
    void holderNarrow(HWND dialog);
    void waterBillChosen(HWND dialog);
    void orderBillChosen(HWND dialog);
    void paymentTyped(HWND dialog);
    void save(HWND dialog);
    void applyToAllSwitched(HWND dialog);
    void userStats(HWND dialog);
    void reloadHolder(HWND dialog);
    void closeHistories();
    void openHistory(bool water, LONG userID);
    LONG paymentSave(HWND dialog, bool water, LONG id, double* payment, double* balance, CString* paymentMethod);
    LONG payOne(HWND dialog, bool water, LONG id, double amount, const CString& method, double* payment,
                double* balance, CString* paymentMethod);
    LONG applyToAllSave(HWND dialog, double payment, const CString& method, double* paymentOut, CString* methodOut);

    HWND m_hDlg = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;
    BOOL m_bOrderBillSelected = FALSE;
    BOOL m_nApplyToAll = TRUE;
    MfcControlSQLWB* m_pGridWB = nullptr;
    MfcControlSQLOB* m_pGridOB = nullptr;
    HFONT m_hListFont = nullptr;
    bool m_bRightClickBusy = false;
    // The procedure's working state between picking and saving.
    LONG m_lUserID = -1;
    LONG m_lWaterBillID = -1;  // the WaterAssessmentInd id of the water bill picked
    LONG m_lRateDialog = -1;
    double m_dBalance = 0.0;
    const _OrderBilling* m_pOrderBill = nullptr;  // the list entry's record
    bool m_bPaymentGuard = false;
};

INT_PTR CALLBACK dlgbookpageBillingCTRCT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- the payment history grids

// What one kind of history grid and its writer differ in.
struct BillHistoryKind;

// The grid of one kind: the control frame with a list of the holder's
// history rows, the page's bill list its coordination window; the Method
// column edited in place is written back into that one history row.
class MfcControlSQLBillHistory : public MfcControlSQL {
public:
    MfcControlSQLBillHistory(const BillHistoryKind& kind, CWnd* parent, LONG controlKind, CString caption,
                             RECT* position, int reset, kestraneCDatabase* database, bookpageBillingCTRCT* page);
    ~MfcControlSQLBillHistory() override;

    // Clears the highlighted row; with a row of 0 or more highlights that one.
    LONG SetSel(LONG row);
    // The page's list follows a clicked row (the bill selected, not picked
    // for payment). E_UNEXPECTED without a page, else E_FAIL so that the list
    // does not also select by the row's number.
    LONG CoordCoord() override;
    // Writes the accepted method into the current row's history row.
    virtual LONG SelCellEditAcceptUpdate(SQLEditCell* editor);
    bookpageBillingCTRCT* page() const { return m_pPage; }

protected:
    void OnOK() override;

private:
    const BillHistoryKind& m_kind;
    bookpageBillingCTRCT* m_pPage;
};

class MfcControlSQLWB : public MfcControlSQLBillHistory {
public:
    MfcControlSQLWB(CWnd* parent, LONG controlKind, CString caption, RECT* position, int reset,
                    kestraneCDatabase* database, bookpageBillingCTRCT* page);
};

class MfcControlSQLOB : public MfcControlSQLBillHistory {
public:
    MfcControlSQLOB(CWnd* parent, LONG controlKind, CString caption, RECT* position, int reset,
                    kestraneCDatabase* database, bookpageBillingCTRCT* page);
};

// The writer of a history grid: puts the entity or source name into its
// name column, from the id the row carries (-3 "Past Due", -2 the minimum
// caption), then the base cell output.
class cfBillHistory : public cfSQLExecSQL {
public:
    cfBillHistory(const BillHistoryKind& kind, LONG* result, kestraneCDatabase* database);
    LONG SQLExecute() { return cfSQLExecSQL::SQLExecute(); }
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* statement) override;

private:
    const BillHistoryKind& m_kind;
    kestraneCDatabase* m_pDatabase;
    LONG m_lID = -1;
    CString m_strName;
    bool m_bRowFinished = true;
};

class cfAssessmentsBilling : public cfBillHistory {
public:
    explicit cfAssessmentsBilling(LONG* result);
    cfAssessmentsBilling(LONG* result, HWND window, UINT control, int flag, kestraneCDatabase* database);
};

class cfOrderBilling : public cfBillHistory {
public:
    explicit cfOrderBilling(LONG* result);
    cfOrderBilling(LONG* result, HWND window, UINT control, int flag, kestraneCDatabase* database);
};
