// bookpageAssessmentCTRCT: the "Company Assessments" page of the contract
// book. "Create Assessments" makes the company assessment rows again from the
// entities and their allocations (tamsett::CompanyAssessmentsCreate, one unit
// of work), after asking while payments are recorded; "Show Assessments"
// lists them in the page's report list: the entities without allocations
// ("Global"), then each entity with a row per allocation and a sub-total,
// then the totals. The page window is the modeless dialog of template 4002;
// the list is a child of the main window laid over it.
#pragma once
#include <initializer_list>
#include <utility>

#include "brastow/bookpage.h"
#include "contractbookpage.h"
#include "platform/cstring.h"
#include "contractpages.h"

class bookListSQL;
class kestraneCDatabase;
class tamsettbook;

class bookpageAssessmentCTRCT : public contractbookpage, public tamsett::PaymentsField {
public:
    static constexpr UINT kTemplate = 4002;
    static constexpr UINT kListId = 256;
    enum Control : int {
        kCreate = 1,
        kReset = 2,
        kShow = 1062,
    };

    // An inert page: no owner, window or list.
    bookpageAssessmentCTRCT();
    // Registers the tab, makes the dialog (hidden) and the list. *result:
    // the registration's failure, or E_FAIL when the dialog cannot be made.
    bookpageAssessmentCTRCT(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageAssessmentCTRCT() override;

    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    // Lays the page out; warns when the rows are older than what they are
    // made from, else looks the payments up when they are unknown.
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;
    LONG bookpageSize(UINT type, int cx, int cy) override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    void bookpageShow(BOOL show) override;
    void bookpageSetPayments(double payments) override { m_dPayments = payments; }

    HWND window() const { return m_hDlg; }
    bookListSQL* list() const { return m_pList; }
    double payments() const { return m_dPayments; }

    LONG WaterAssessmentInit();
    LONG WaterAssessmentShowTitles();
    // Fills the list: the global rows, then the entities with allocations
    // and the totals. `pressed` (Show clicked): under a RunProgress of its
    // own, whose Cancel while the rows are read leaves the list as it was;
    // else inside the run that shows its result.
    LONG WaterAssessmentShowCurrent(BOOL pressed = FALSE);

private:
    friend INT_PTR CALLBACK dlgbookpageAssessmentCTRCT(HWND, UINT, WPARAM, LPARAM);
    struct Totals {
        double amount = 0.0, shares = 0.0, allocation = 0.0, billable = 0.0;
    };
    // The list's rows as read: the global rows, the allocations and the
    // counted shares of every source type and category (when any allocation
    // has a source type).
    struct ListRows;
    bool readRows(ListRows& rows);
    LONG globalRows(LONG row, const ListRows& rows, Totals& totals);
    LONG entityRows(LONG row, const ListRows& rows, Totals& totals);
    LONG addRow(LONG row, std::initializer_list<std::pair<int, CString>> cells);
    void createAssessments();
    void settlePayments();
    tamsettbook* owner() const;

    HWND m_hDlg = nullptr;
    bookListSQL* m_pList = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;
    double m_dPayments = 0.0;
};

INT_PTR CALLBACK dlgbookpageAssessmentCTRCT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
