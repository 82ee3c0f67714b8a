// bookpageCreateBilling: the modeless "Create Billing" dialog (template 4010)
// of the User Assessments/Billing page. "Create Billing" replaces every water
// bill by one per individual assessment, with the picked due date and the
// past-due percentage ("CreateBillingPastDuePrcnt"), after asking while
// payments are recorded; the run itself is a posted command (DoCreateBilling),
// so the dialog stays responsive in between; the run reads the payments again
// inside its unit and bills nothing when they changed since OnOK looked at
// them (another desk took a payment meanwhile). "Generate Past Due" charges the
// open balances due before today (SQLGenPastDueWaterBilling).
#pragma once
#include <cstdint>

#include "platform/ctime.h"
#include "platform/mfc.h"
#include "shownfigures.h"

class bookpageAssessmentCTRCTInd;
class kestraneCDatabase;
class mfcDateSel;

class bookpageCreateBilling : public CDialog {
public:
    static constexpr UINT kTemplate = 4010;
    enum Control : int {
        kDueDateText = 1082,
        kDueDate = 1081,
        kDueDatePicked = 1083,
        kStatus = 1118,
        kPercent = 1120,
        kDoCreateBilling = 1123,
        kGeneratePastDue = 1127,
    };

    bookpageCreateBilling(CWnd* parent, bookpageAssessmentCTRCTInd* page, kestraneCDatabase* database, int readOnly);
    explicit bookpageCreateBilling(CWnd* parent);
    ~bookpageCreateBilling() override;

    void statusShow(const CString& text);
    int status() const { return m_nStatus; }
    int busy() const { return m_nBusy; }
    CTime dueDate() const { return m_tDueDate; }
    double percent() const { return m_dPercent; }
    // Read-only: Create Billing and Generate Past Due are hidden.
    virtual void bookpageButtonProcessReadOnly();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnButtonDuedate();
    void OnButtonDuedatehide(bool picked);
    void OnButtonDocreatebilling();
    void OnButtonGenpastdue();

    bookpageAssessmentCTRCTInd* m_pPage = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;
    mfcDateSel* m_pDateSel = nullptr;
    CTime m_tDueDate{2036, 12, 31, 23, 59, 59};
    double m_dPercent = 0.0;
    int m_nStatus = 1;
    int m_nBusy = 0;
    int m_nReadOnly = 0;
    // The payments as OnOK knew them (and asked about), for the run it posts;
    // taken by that run, so a second post runs nothing.
    tamsett::ShownFigures m_payments;
    bool m_bPaymentsKnown = false;
    // When that press began (or its question was answered), for the run's Running.
    int64_t m_pressed = -1;
};
