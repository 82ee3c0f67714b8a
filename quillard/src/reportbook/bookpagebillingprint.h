// bookpageBillingPrint: the modeless "Billing Print" dialog (template 1020)
// of the "Assessments/Billing" page. Holders found by last name (list 1020)
// are moved to the billing list (1196); "Print" then prints one invoice per
// listed holder, from the bottom of the list up, through the page's
// WaterBillingPrint, removing each holder once printed and waiting between
// invoices as "PagesPerMinute" asks. The run is driven by commands the
// dialog posts itself (1308 takes the next job, 1307 prints it) and the
// pacing timer 1004 on the platform clock, so the program stays responsive.
// A run never loops or stalls: an entry without a holder is dropped, a
// holder whose invoice fails stays listed but is not tried again in the run
// and is named in one message at its end, and "Cancel Print" always stops it.
#pragma once
#include <set>
#include <vector>

#include "platform/cstring.h"
#include "platform/mfc.h"

class bookpageAssessment;
class quillardbook;
class kestraneCDatabase;

class bookpageBillingPrint : public CDialog {
public:
    static constexpr int kTemplate = 1020;
    static constexpr int kUsers = 1020, kFind = 1195, kAddAll = 1200, kAdd = 1024, kDelete = 1028, kBilling = 1196,
                         kPrint = 1, kCancel = 2, kDone = 1205, kReset = 1198, kDoMatches = 1201, kUserCount = 1305,
                         kPrintCount = 1306, kPrintInvoice = 1307, kGetNext = 1308;
    static constexpr UINT_PTR kTimer = 1004;

    // Made and shown at once, without a parent window.
    explicit bookpageBillingPrint(bookpageAssessment* page);
    ~bookpageBillingPrint() override;

    // The wait before the next invoice at a pace: whole seconds of
    // 60 / pages + 0.05 (2 s for 0 or less).
    static UINT paceMillis(int pagesPerMinute);

    void bookpageBillingShowStats();
    // Stops a run: no further invoice, the timer killed, the buttons back.
    void bookpageBillingCancel();

    int pagesPerMinute() const { return m_nPagesPerMinute; }
    BOOL printing() const { return m_bPrinting; }
    BOOL cancelled() const { return m_bCancel; }
    UINT_PTR timer() const { return m_uTimer; }

    void OnButtonAdd();
    void OnButtonAddmatches();
    void OnButtonDelete();
    void OnButtonDomatches();
    void OnButtonFinduser();
    void OnButtonReset();
    void OnButtonDone();
    void OnButtonPrintinvoice();
    void OnButtonGetnext();
    void OnEditchangeComboUsers();
    void OnSelchangeComboUsers();
    void OnDblclkComboUsers();
    void OnDblclkListBilling();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    DECLARE_MESSAGE_MAP()

private:
    struct Job {
        int index = -1;
        LONG userID = -1;
        BOOL directPrint = 1;
        LONG result = static_cast<LONG>(0x80004005);
    };
    void killTimer();
    void buttonsForIdle();
    void endRun();
    // The bottom entry of the billing list not failed in this run; -1 for none.
    int nextEntry(int below) const;

    LONG m_lComboUser = -1;
    HWND m_hPage = nullptr;
    bookpageAssessment* m_pPage = nullptr;
    quillardbook* m_pBook = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;
    int m_nPagesPerMinute = 0;
    BOOL m_bCancel = 0;
    BOOL m_bPrinting = 0;
    Job m_job;
    LONG m_lTotal = 0;
    UINT_PTR m_uTimer = static_cast<UINT_PTR>(-1);
    std::set<LONG> m_failed;  // holders whose invoice failed in this run
    std::vector<CString> m_failedNames;
};
