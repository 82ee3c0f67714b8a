// bookpageCreateAssessments: the modeless "Create Assessments" dialog
// (template 4009) of the User Assessments/Billing page. It keeps the minimum
// assessment per user ("AssessBillMinimumAmount") and the caption of the
// minimum rows ("AssessBillMinimum"), asks while payments are recorded, and
// runs the page's individual assessment run, which deletes every bill.
#pragma once
#include "platform/mfc.h"

class bookpageAssessmentCTRCTInd;
class kestraneCDatabase;

class bookpageCreateAssessments : public CDialog {
public:
    static constexpr UINT kTemplate = 4009;
    enum Control : int { kMinimum = 1114, kStatus = 1115, kLabel = 1116 };

    // Makes and shows the window, owned by `parent` (the contract book).
    bookpageCreateAssessments(CWnd* parent, bookpageAssessmentCTRCTInd* page, kestraneCDatabase* database);
    explicit bookpageCreateAssessments(CWnd* parent);

    // A line added at the end of the status list.
    void statusShow(const CString& text);
    int status() const { return m_nStatus; }
    // Set while the run works: the book does not close the dialog then.
    int busy() const { return m_nBusy; }
    // Read-only (the page's mode): Create Assessments is hidden.
    virtual void bookpageButtonProcessReadOnly();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    bookpageAssessmentCTRCTInd* m_pPage = nullptr;
    [[maybe_unused]] kestraneCDatabase* m_pDatabase = nullptr;
    int m_nStatus = 0;
    int m_nBusy = 0;
};
