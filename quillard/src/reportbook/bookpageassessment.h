// bookpageAssessment: the "Assessments/Billing" page of the report book (tab
// 3, template 1017). Its buttons run the company assessments (110), every
// holder's assessments (111), a holder's assessment bill (112) and UoM order
// bill (120), a holder's payment history (124, then 125), and print
// invoices: one holder's at once, or a queue of holders through the Billing
// Print dialog (bookpagebillingprint.h). Each report gets its record
// (ReportAssessmentCreate) and runs through the page's writer in the frame
// the report pages share (reportframe.h); the executor is in
// reportassessment.cpp. "PagesPerMinute", "IncludeOrderBilling" and
// "NonZeroBalancesOnly" are kept in the settings.
#pragma once
#include <memory>

#include "brastow/bookpage.h"
#include "reportpage.h"
#include "platform/ctime.h"
#include "quillard/odbcrslt.h"

class kestraneCDatabase;
class quillardbookReport;
class bookMfcSQL;
class bookRichEdit;
class bookpageBillingPrint;

class bookpageAssessment : public reportPage {
public:
    static constexpr int kTemplate = 1017;
    static constexpr int kUser = 1020, kPagesPerMinute = 1203, kNonZeroBalances = 1302, kIncludeOrderBilling = 1299,
                         kSaveSettings = 1204, kCompany = 1183, kAllUsers = 1184, kBilling = 1185, kOrderBilling = 1298,
                         kHistory = 1304, kBillingPrint = 1192, kDestroyPrinting = 1193, kReset = 2, kSave = 1;
    // The report kinds of ReportAssessmentCreate.
    static constexpr UINT kKindCompany = 18, kKindUsers = 19, kKindBilling = 20, kKindOrderBilling = 25,
                          kKindHistory = 29;

    bookpageAssessment();
    bookpageAssessment(book* owner, const char* caption, UINT index, kestraneCDatabase* database, LONG* result);
    ~bookpageAssessment() override;

    // ---- page interface
    LONG bookpageDeInit() override;
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    // Shows and places the page, the pace from "PagesPerMinute" in its box.
    LONG bookpageChange() override;
    // Hiding and showing the book only turns the mouse tracking off and on:
    // the dialog keeps what was typed and where the focus was.
    void bookpageShow(BOOL show) override;
    // FALSE without a dialog, so no message of the program is swallowed.
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    // Deselects the holder box of `dialog`.
    virtual void bookpageFieldsClear(HWND dialog);

    // ---- the writer and the Billing Print dialog
    // Makes the page's writer once: its result, E_FAIL when none could be
    // made, 0 when the page has one already.
    virtual LONG bookpageReportSetReport();
    // Opens the Billing Print dialog, or gives the open one the focus: 0.
    virtual LONG DlgBillingPrint(HWND dialog);
    // Closes the Billing Print dialog when one is open.
    virtual void DlgBillingPrintDestroy();

    // ---- reports
    LONG WaterAssessmentShowCo(HWND dialog);
    // Every holder's assessments, whatever holder is given.
    LONG WaterAssessmentShowUser(HWND dialog, LONG userID);
    LONG BillingHistShow(LONG userID);
    // 112 / 120 for a holder, or every holder for one below 1, on a new result page.
    LONG WaterBillingShowUser(HWND dialog, LONG userID);
    LONG WaterOrderBillingShowUser(HWND dialog, LONG userID);
    // A report kind (18 company, 19 holders, 20 billing, 25 order billing,
    // 29 payment history) with its record, run and freed: 0 (also for a kind
    // that runs nothing); E_FAIL when the record cannot be had.
    virtual LONG ReportAssessmentCreate(HWND dialog, LONG userID, UINT kind);
    // The report of an id with its record (borrowed): 0 after the runs (the
    // runner's result for 120); E_UNEXPECTED for an id not served, no writer,
    // no engine or no record.
    virtual LONG bookpageReportExecReport(LONG id, LONG userID, void* record);
    // Without a record nothing runs: E_UNEXPECTED.
    virtual LONG bookpageReportExecReport(LONG id, LONG userID);

    // The statements a report of the page runs under its own layout, for a
    // holder (0: every holder); 110 has two, the taxes without entities and
    // the entity assessments. Empty for an id the page does not serve.
    static CString reportStatement(LONG id, LONG userID);

    // Report 112 or 120 of one holder over a period, on the result page as
    // the caller left it (report 144 of the "User Reports" page adds them).
    LONG billingSection(LONG id, LONG userID, CTime from, CTime to);

    // ---- invoices
    // The holder's assessment bill and, with order billing included, the UoM
    // order bill after two line breaks, printed from the result page (without
    // the print dialog when `directPrint`). 0; E_UNEXPECTED without writer or
    // engine; the failure of the report run, and then nothing is printed; the
    // print's failure.
    virtual LONG WaterBillingPrint(HWND dialog, LONG userID, int directPrint);
    // The holder's UoM order bill alone, printed on an emptied result page:
    // 0, E_UNEXPECTED without writer or engine, the print's failure.
    virtual LONG WaterOrderBillingPrint(HWND dialog, LONG userID, int directPrint);

    // ---- result requests: the button `id` pressed for a caller's block (see
    // bookpageSQLReportUser::bookpageResultRequest); a requested holder above
    // 0 becomes the page's holder.
    LONG bookpageResultRequest(UINT id, _ODBCRslt* request);

    LONG currentUser() const { return m_lUserID; }
    BOOL includeOrderBilling() const { return m_bIncludeOrderBilling; }
    bookpageBillingPrint* billingPrint() const { return m_pBillingPrint; }
    bookRichEdit* resultView() const;

    static INT_PTR CALLBACK dlgbookpageAssessment(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
private:
    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onCommand(HWND dialog, int id, int code);
    void chooseUser(LONG userID);
    void fillUsers(HWND dialog);
    void saveSettings(HWND dialog);
    // The report book's two date calendars of its "Reports" page.
    void reportRange(CTime* from, CTime* to) const;
    // The runs (reportassessment.cpp).
    LONG runCompany(void* record, LONG* rows);
    LONG runBillingHistory(LONG userID, void* record, LONG* rows);
    // Prints the result page: 0, or the print's failure.
    LONG printResult(int directPrint);

    bookpageBillingPrint* m_pBillingPrint = nullptr;  // owned
    BOOL m_bIncludeOrderBilling = 1;
    LONG m_lUserID = -1;
};
