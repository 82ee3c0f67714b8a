// bookpageAssessmentCTRCTInd: the "User Assessments/Billing" page of the
// contract book. It shows one of two report lists laid over it: every user's
// individual assessments, or the same rows with their water bills. "Create
// Assessments" and "Create Billing" open modeless dialogs that run the
// individual assessment run and the bill run (bookpageassessmentctrctindruns.h)
// through the page; the Create Billing dialog also charges past-due balances.
// The page window is the modeless dialog of template 4004; the lists are
// children of the main window, filled only by the refresh message.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/cstring.h"
#include "platform/ctime.h"
#include "contractbookpage.h"
#include "contractpages.h"
#include "shownfigures.h"

class RunProgress;
class bookListSQL;
class bookpageCreateAssessments;
class bookpageCreateBilling;
class kestraneCDatabase;

class bookpageAssessmentCTRCTInd : public contractbookpage,
                                   public tamsett::PaymentsField,
                                   public tamsett::ModelessDialogs {
public:
    static constexpr UINT kTemplate = 4004;
    static constexpr UINT kAssessmentListId = 257, kBillListId = 258;
    // Posted by "Show Assessments" and "Show Billing": fills the list on view.
    static constexpr UINT kRefresh = WM_USER + 1001;
    enum Control : int {
        kCreateAssessments = 1,
        kReset = 2,
        kCreateBilling = 1060,
        kSwitchShow = 1061,
        kShowAssessments = 1062,
        kShowBilling = 1064,
        kLabel = 1065,
    };
    enum ListOnView : int { kAssessmentsOnView = 0, kBillsOnView = 1 };

    // An inert page: no owner, window or lists.
    bookpageAssessmentCTRCTInd();
    // Registers the tab, makes the dialog (hidden) and both lists, the
    // assessment list on view. *result: the registration's failure, or
    // E_FAIL when the dialog cannot be made.
    bookpageAssessmentCTRCTInd(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageAssessmentCTRCTInd() override;

    // Closes the Create dialogs and deletes the lists and the window.
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    // Lays the page out; warns when the individual assessments are older than
    // the company assessments, else looks the payments up when unknown.
    LONG bookpageChange() override;
    // Hides both Create buttons; a layout keeps them hidden.
    void bookpageButtonProcessReadOnly() override;
    LONG bookpageSize(UINT type, int cx, int cy) override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    void bookpageShow(BOOL show) override;
    void bookpageSetPayments(double payments) override { m_dPayments = payments; }
    void bookpageCloseIdleDialogs() override;
    virtual void bookpageFieldsClear(HWND) {}

    HWND window() const { return m_hDlg; }
    bookListSQL* assessmentList() const { return m_pAssessmentList; }
    bookListSQL* billList() const { return m_pBillList; }
    int listOnView() const { return m_nListOnView; }
    double payments() const { return m_dPayments; }
    kestraneCDatabase* database() const { return m_pDatabase; }
    bookpageCreateAssessments* createAssessmentsDialog() const { return m_pCreateAssessments; }
    bookpageCreateBilling* createBillingDialog() const { return m_pCreateBilling; }

    // Makes the lists that do not exist yet; `listOnView` comes to view.
    LONG WaterAssessmentInit(int listOnView);
    LONG WaterAssessmentShowTitles();
    LONG WaterBillingShowTitles();
    // Fill the page's assessment list and bill list (the list argument is
    // the page's own); with `clear` the old items go first.
    void WaterAssessmentShowWaterAssessmentList(bookListSQL* list, int clear);
    void WaterBillingShowWaterBillList(bookListSQL* list, int clear);
    LONG WaterAssessmentShowCurrent(int unused = 0);
    LONG WaterBillingShowCurrent(int unused = 0);

    // The runs, with the assessment list and the bill list on view in turn:
    // 0, or E_FAIL when the run could not complete (nothing changed).
    // Given `asShown`, the run checks first that what its question showed
    // still holds, and writes nothing when it does not. `made` follows a
    // completed run (after the assessments' 1.5 s pause) under its Running
    // window. `pressed`: when the press began (RunProgress).
    LONG WaterAssessmentShow(int regenerate, const tamsett::AsShown& asShown = {},
                             const std::function<void()>& made = {}, int64_t pressed = -1);
    LONG WaterBillingShow(int create, CTime* dateDue, double* pastduePrcnt, const tamsett::AsShown& asShown = {},
                          const std::function<void()>& made = {}, int64_t pressed = -1);

    // The payments total before a run deletes bills: looked up when
    // unknown, and then told to the book.
    double paymentsBeforeRun();
    // That total as its question shows it, to be read again inside the run.
    tamsett::ShownFigures paymentsShown(double total);
    // After a run stopped because the payments changed since its question:
    // the total looked up again and told to the book, then the box that says
    // so under `caption`, owned by `owner`.
    void paymentsChanged(HWND owner, const char* caption);
    // Stores the total here and tells the book's pages.
    void notifyPayments(double pageTotal, double bookTotal);

    LONG CreateAssessmentsCreateDlg();
    LONG CreateBillingCreateDlg();
    // Hands the status text to the open Create dialogs.
    void statusShow();
    void statusShow(const CString& text) {
        m_strStatus = text;
        statusShow();
    }
    // How far a run is, as the last line of the open Create dialog's status
    // list, written again as the run moves on (no pause).
    void progressShow(const CString& text);
    // Shows the label in 1065 and the matching Switch Show text.
    void showView(int listOnView);
    // That list on view, filled now (not by a posted refresh).
    void showNow(int listOnView);

private:
    friend INT_PTR CALLBACK dlgbookpageAssessmentCTRCTInd(HWND, UINT, WPARAM, LPARAM);
    bookListSQL* makeList(UINT id);
    void createBilling();
    void switchShow();
    void refresh();
    // The list's rows read and shown (the old ones gone first with `clear`);
    // `progress` is the fill's own run, none inside another's. False when
    // the rows were not read: cancelled (the list as it was) or failed.
    bool fillList(int listOnView, int clear, RunProgress* progress);
    // The list on view laid over the page, the other hidden.
    void placeLists();
    void closeDialogs(bool idleOnly);

    HWND m_hDlg = nullptr;
    bookListSQL* m_pAssessmentList = nullptr;
    bookListSQL* m_pBillList = nullptr;
    int m_nListOnView = kAssessmentsOnView;
    int m_nListPlaced = kAssessmentsOnView;  // the list last laid over the page: what the clerk sees
    double m_dPayments = 0.0;
    CString m_strLabel;
    bookpageCreateAssessments* m_pCreateAssessments = nullptr;
    bookpageCreateBilling* m_pCreateBilling = nullptr;
    CString m_strStatus;
    bool m_bProgressShown = false;  // the status list's last line is the run's progress
    kestraneCDatabase* m_pDatabase = nullptr;
};

INT_PTR CALLBACK dlgbookpageAssessmentCTRCTInd(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
