// The Create Assessments dialog (see the header).
#include "createassessments.h"

#include <cstdlib>

#include "brastow/booknumber.h"
#include "brastow/brastowapp.h"
#include "brastow/busymark.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "quillard/rounding.h"
#include "assessmententityrules.h"
#include "bookpageassessmentctrctind.h"
#include "bookpageassessmentctrctindruns.h"
#include "tamsett/tamsett.h"

namespace rules = tamsett::assessmententity;
using UserAssessmentPage = bookpageAssessmentCTRCTInd;

namespace {

using brastow::setCursor;

// Put together in OnOK as this head, the line naming the payments, then the tail with the
// question. It is shown only when payments are recorded.
const char* const kPaymentsHead =
    "You are requesting to Re-Create\n"
    "all Assessment and Billing Records.\n"
    "\n"
    "However, there are Billing records indicating\n"
    "payments have been made.\n"
    "\n";
const char* const kBillingPaymentsTail =
    "\n\n"
    "If you proceed, you must also\n"
    "Re-Create Billing, then\n"
    "you must Re-Enter all Payments.\n"
    "\n"
    "Proceed ?";
// Shown after a successful run; kReEnter is appended only if payments were recorded before it.
const char* const kBillsDeleted =
    "All Billing Records have been deleted.\n"
    "You must Re-Create Billing\n"
    "by pressing Create Billing.\n"
    "\n";
const char* const kReEnter =
    "You must also Re-Enter all payments\n"
    "previously made.";

}  // namespace

bookpageCreateAssessments::bookpageCreateAssessments(CWnd* parent, bookpageAssessmentCTRCTInd* page,
                                                     kestraneCDatabase* database)
    : CDialog(kTemplate, parent, tamsett::moduleHandle()), m_pPage(page), m_pDatabase(database) {
    // Create sends WM_INITDIALOG before it returns, so OnInitDialog runs inside this call. It can
    // use m_pPage because the initializer list has already set it. The status stays 0 when no
    // window could be made.
    if (Create(kTemplate, parent)) {
        m_nStatus = 1;
        ShowWindow(SW_SHOW);
    }
}

// Makes no window and leaves the page null, which is why the other methods test m_pPage and the
// window handle first.
bookpageCreateAssessments::bookpageCreateAssessments(CWnd* parent)
    : CDialog(kTemplate, parent, tamsett::moduleHandle()) {}

void bookpageCreateAssessments::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void bookpageCreateAssessments::statusShow(const CString& text) {
    if (GetSafeHwnd()) SendDlgItemMessage(kStatus, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

BOOL bookpageCreateAssessments::OnInitDialog() {
    CDialog::OnInitDialog();
    // The page's Create Billing button stays off while this dialog is open; OnCancel turns it on
    // again.
    if (m_pPage && m_pPage->window())
        ::EnableWindow(::GetDlgItem(m_pPage->window(), UserAssessmentPage::kCreateBilling), FALSE);
    SetWindowText("Create Assessments");
    SendDlgItemMessage(kStatus, LB_RESETCONTENT, 0, 0);
    SetDlgItemText(kMinimum, BrastowApp.getProfileString("AssessBillMinimumAmount", "0.0"));
    // The limit holds for typing only: a longer stored caption set by the next step is still shown
    // in full.
    SendDlgItemMessage(kLabel, EM_LIMITTEXT, 15, 0);
    SetDlgItemText(kLabel, BrastowApp.getProfileString("AssessBillMinimum", "AdjustToMinimum"));
    bookpageButtonProcessReadOnly();
    return TRUE;
}

void bookpageCreateAssessments::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(GetSafeHwnd(), m_pPage && m_pPage->bookpageGetReadOnly(), {IDOK});
}

// An invalid minimum is refused and the stored one kept. The payments are
// looked up when unknown, so the question is never skipped for want of a
// look-up. A run that cannot complete deletes nothing and says so; so does a
// run that finds the payments changed since they were looked at.
void bookpageCreateAssessments::OnOK() {
    // The run's second before Running counts from here (the payments read
    // first is the run's), or from the answer to the payments question.
    int64_t pressed = plat::clock::nowMillis();
    setCursor(IDC_WAIT);
    CString minimum, label;
    GetDlgItemText(kMinimum, minimum);
    minimum = minimum.Left(99);
    GetDlgItemText(kLabel, label);
    // Stored before the minimum is checked, so a new caption is kept even when the amount is
    // refused. An empty one leaves the stored caption as it was.
    if (!label.IsEmpty()) BrastowApp.writeProfileString("AssessBillMinimum", label);
    if (!bookNumber::IsDecimalValid(minimum)) {
        setCursor(IDC_ARROW);
        MessageBox("Invalid Minimum Assessment Amount.", "Invalid Entry", MB_OK);
        return;
    }
    // Reached only with a valid decimal, so the text OnInitDialog reads back next time can be
    // shown and run as it stands.
    BrastowApp.writeProfileString("AssessBillMinimumAmount", minimum);
    statusShow("Creating Assessment Records...");
    statusShow("Minimum Assessment Amount $" + rules::amountText(std::atof(minimum)));
    // Without a page both settings are still stored, but there is nothing to run.
    if (!m_pPage) {
        setCursor(IDC_ARROW);
        return;
    }
    // The payments are read and recorded in `shown` before the question is asked. The run gets
    // shown.check() and so tests the same figures the user agreed to, even if the answer took a
    // while.
    const double payments = m_pPage->paymentsBeforeRun();
    tamsett::ShownFigures shown = m_pPage->paymentsShown(payments);
    const bool recorded = rules::paymentsAsk(payments);
    if (recorded) {
        setCursor(IDC_ARROW);
        const CString text = CString(kPaymentsHead) + rules::paymentsLine(payments) + kBillingPaymentsTail;
        if (MessageBox(text, rules::kPaymentsCaption, MB_YESNO) != IDYES) {
            statusShow("Aborting...");
            return;
        }
        pressed = plat::clock::nowMillis();
        setCursor(IDC_WAIT);
    }
    statusShow("Proceeding...overwriting existing Payments.");
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), IDCANCEL), FALSE);
    // Disabling the button does not stop Escape, so OnCancel also tests m_nBusy. The mark is held
    // until OnOK returns, message boxes included.
    brastow::BusyMark busy(m_nBusy);
    // The result picks one of four endings below: done, cancelled, payments changed since they
    // were shown, or any other failure.
    const LONG result = m_pPage->WaterAssessmentShow(
        1, shown.check(),
        [this] {
            statusShow("Assessments Creation Completed.");
            m_pPage->showNow(UserAssessmentPage::kAssessmentsOnView);
        },
        pressed);
    if (result == 0) {
        setCursor(IDC_ARROW);
        MessageBox(CString(kBillsDeleted) + (recorded ? kReEnter : ""), rules::kPaymentsCaption, MB_OK);
        // The bills are gone after a successful run, so the payments are announced as zero.
        m_pPage->notifyPayments(0.0, 0.0);
    } else if (result == E_ABORT) {
        statusShow(RunProgress::kCancelled);
    } else if (shown.changed()) {
        // shown.changed() is asked only after success and cancel are ruled out, so it explains a
        // failure and does not decide one.
        statusShow("Assessments were not created: the previous assessments and bills are kept.");
        setCursor(IDC_ARROW);
        m_pPage->paymentsChanged(GetSafeHwnd(), rules::kPaymentsCaption);
    } else {
        statusShow("Assessments were not created: the previous assessments and bills are kept.");
        MessageBox(
            "The assessments could not be created.\n"
            "The previous assessments, bills and payments are kept.",
            "Create Assessments failed", MB_OK);
    }
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), IDCANCEL), TRUE);
    setCursor(IDC_ARROW);
}

void bookpageCreateAssessments::OnCancel() {
    if (m_nBusy) return;  // Escape while the run works
    if (m_pPage && m_pPage->window())
        ::EnableWindow(::GetDlgItem(m_pPage->window(), UserAssessmentPage::kCreateBilling), TRUE);
    // The dialog is modeless, so it is closed with DestroyWindow; the base OnCancel would call
    // EndDialog, which leaves the window in existence.
    m_nStatus = 0;
    DestroyWindow();
}
