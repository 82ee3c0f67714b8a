// bookpageCreateOrderBilling: the modeless "Create Billing" dialog of the User
// Billing page for the unit-of-measure order bills (template 4011; the object
// carries the id 4010, which the water bills' Create Billing dialog uses as
// its template). It keeps the billing period, the due date, the past-due
// percentage, the minimum amount and its label and the two billing switches,
// the last three amounts in the settings ("UomBillMinimumAmount",
// "UomBillMinimum", "CreateOrderBillingPastDuePrcnt").
//
// Create Billing checks the period, refuses a period that overlaps stored
// bills (or, for a stored period picked in the UoM Order Billings dialog,
// asks), then deletes the period's bills and their payment history, writes
// the rate bills and the minimum adjustments, all in one unit of work: a
// failure leaves every bill as it was. Generate Past Due charges the open
// balances due before today, also as one unit.
#pragma once
#include "platform/ctime.h"
#include "platform/mfc.h"
#include "shownfigures.h"

class bookpageBillingPeriods;
class kestraneCDatabase;
class mfcDateSel;
class tamsettbook;

class bookpageCreateOrderBilling : public CDialog {
public:
    static constexpr UINT IDD = 4010, kTemplate = 4011;
    enum Control : int {
        kCreateBilling = 1,
        kDone = 2,
        kDueDate = 1081,
        kDueDateText = 1082,
        kDatePicked = 1083,
        kStartText = 1101,
        kEndText = 1102,
        kPickStart = 1103,
        kPickEnd = 1104,
        kBillingPeriods = 1105,
        kStatus = 1118,
        kPercent = 1120,
        kGeneratePastDue = 1127,
        kLabel = 1128,
        kMinimum = 1129,
        kBillLeases = 1140,
        kBillExtraInventories = 1141,
    };
    // The User Billing page's user list: a posted selection change of it
    // makes the page show the selected user's bills again.
    static constexpr int kPageUserList = 1000;

    // Makes the window from template 4011 with `parent` (the contract book)
    // and shows it. `book` gives the log, `pageWindow` is the User Billing
    // page's window (told after a run), `database` the book's database object.
    bookpageCreateOrderBilling(CWnd* parent, tamsettbook* book, HWND pageWindow, kestraneCDatabase* database,
                               int readOnly);
    // The same starting values without a window.
    explicit bookpageCreateOrderBilling(CWnd* parent);
    ~bookpageCreateOrderBilling() override;

    // A line at the end of the status list.
    void statusShow(const CString& text);
    // Opens the UoM Order Billings dialog anew.
    LONG billingperiodsCreateDlg();

    // The run (the fields as the dialog holds them): 0; 0x8000FFFF for an end
    // before the start; -1 when an overlap (or a check that could not run)
    // stops it; else the failure, with nothing changed.
    LONG billUoMGenerate(HWND dialog, CTime* dateDue, CString* text, double* pastduePrcnt, int regenerate,
                         int billLeases, int billExtraInventories);
    // Nonzero when a stored period overlapping [start, end] stops the run.
    // The overlapping periods it found (for a regeneration also the payments
    // on the period's bills, which its question says are lost) are kept: the
    // run reads them again inside its unit and stops when another desk
    // changed them meanwhile.
    int billOverlapCheckDate(HWND dialog, CTime start, CTime end, int regenerate);
    // The period's bills and their payment history, as one unit of work.
    LONG billUoMGenerateDelete(HWND dialog, CTime start, CTime end);
    // The minimum adjustments of the dialog's period.
    LONG billUoMGenerateMin(HWND dialog);
    void OnButtonGenpastdue();
    virtual void bookpageButtonProcessReadOnly();

    // What the UoM Order Billings dialog reads and sets.
    CTime m_tStart, m_tEnd;
    int m_nRegenerate = 0;
    // What the overlap check showed, read again inside the run.
    tamsett::ShownFigures m_periods;
    kestraneCDatabase* database() const { return m_pDatabase; }
    tamsettbook* book() const { return m_pBook; }
    bookpageBillingPeriods* billingPeriodsDialog() const { return m_pBillingPeriods; }

    CTime dueDate() const { return m_tDueDate; }
    double pastduePrcnt() const { return m_dPastduePrcnt; }
    double minimumAmount() const { return m_dMinimum; }
    int billLeases() const { return m_nBillLeases; }
    int billExtraInventories() const { return m_nBillExtraInventories; }
    // Set while a run works: the book does not close the dialog then.
    int busy() const { return m_nBusy; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    enum class Picking { None, Due, Start, End };
    void OnButtonPick(Picking which);
    void OnButtonDuedatehide(bool picked);
    void closeBillingPeriods();
    // The run of Create Billing: with `withMinimum` the minimum adjustments
    // are part of its unit of work.
    LONG generate(bool withMinimum);
    bool readAmounts();

    tamsettbook* m_pBook = nullptr;
    HWND m_hPageWindow = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;
    mfcDateSel* m_pDateSel = nullptr;
    bookpageBillingPeriods* m_pBillingPeriods = nullptr;
    CTime m_tDueDate{2036, 12, 31, 23, 59, 59};
    double m_dPastduePrcnt = 0.0;
    double m_dMinimum = 0.0;
    CString m_strLabel;
    Picking m_picking = Picking::None;
    int m_nBillLeases = 0, m_nBillExtraInventories = 0;
    int m_nReadOnly = 0;
    int m_nBusy = 0;
};
