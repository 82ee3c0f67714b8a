// The Create Billing dialog (see the header).
#include "createbilling.h"

#include <cstdlib>

#include "brastow/booknumber.h"
#include "brastow/brastowapp.h"
#include "brastow/busymark.h"
#include "brastow/cursor.h"
#include "brastow/mfcdatesel.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/pastduebills.h"
#include "assessmententityrules.h"
#include "bookpageassessmentctrctind.h"
#include "bookpageassessmentctrctindruns.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

namespace rules = tamsett::assessmententity;
using UserAssessmentPage = bookpageAssessmentCTRCTInd;

namespace {

using brastow::setCursor;

// Creates the assessment bills of a page anew and charges past due balances. OnOK checks the
// percentage, asks when payments would be lost and then posts a command; the handler of that
// command has the page replace the bills. m_bPaymentsKnown links the two steps, and m_payments
// carries what was known at the press, so the run can check that it still holds. While m_nBusy is
// set the dialog cannot be cancelled. Past due charges are a separate path with its own question
// and log.
const char* const kBillingPaymentsHead =
    "You are requesting to Re-Create all\n"
    "Billing Records.\n"
    "However, there are Billing records indicating\n"
    "payments have been made.\n"
    "\n";
const char* const kBillingPaymentsTail =
    "\n\n"
    "If you proceed, you must Re-Enter\n"
    "all Payments.\n"
    "\n"
    "Proceed ?";
const char* const kPastDueAssessments = "PROCESS GENERATE PAST DUE ASSESSMENTS";
const char* const kBillingPaymentsCaption = "Payments existed";

}  // namespace

// OnInitDialog runs inside Create and already uses the page and the read-only flag, so both are
// set in the initializer list.
bookpageCreateBilling::bookpageCreateBilling(CWnd* parent, bookpageAssessmentCTRCTInd* page,
                                             kestraneCDatabase* database, int readOnly)
    : CDialog(kTemplate, parent, tamsett::moduleHandle()), m_pPage(page), m_pDatabase(database), m_nReadOnly(readOnly) {
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOW);
}

bookpageCreateBilling::bookpageCreateBilling(CWnd* parent) : CDialog(kTemplate, parent, tamsett::moduleHandle()) {}

// Removes a date picker that is still open; the text field is touched only if the window still
// exists.
bookpageCreateBilling::~bookpageCreateBilling() { OnButtonDuedatehide(false); }

void bookpageCreateBilling::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void bookpageCreateBilling::statusShow(const CString& text) {
    if (GetSafeHwnd()) SendDlgItemMessage(kStatus, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

BOOL bookpageCreateBilling::OnInitDialog() {
    CDialog::OnInitDialog();
    // The page's button stays off while this dialog is open, so it cannot start a second one.
    // OnCancel switches it on again.
    if (m_pPage && m_pPage->window())
        ::EnableWindow(::GetDlgItem(m_pPage->window(), UserAssessmentPage::kCreateAssessments), FALSE);
    SendDlgItemMessage(kPercent, EM_LIMITTEXT, 10, 0);
    SetDlgItemText(kDueDateText, "");
    const CString percent = BrastowApp.getProfileString("CreateBillingPastDuePrcnt", "0.0");
    SetDlgItemText(kPercent, percent);
    m_dPercent = std::atof(percent);
    bookpageButtonProcessReadOnly();
    return TRUE;
}

void bookpageCreateBilling::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(GetSafeHwnd(), m_nReadOnly != 0, {IDOK, kGeneratePastDue, kDoCreateBilling});
}

// The date picker and OnOK report through plain commands. For a finished pick, lParam tells a
// chosen date (nonzero) from a cancelled one (0). Other commands go to CDialog, which brings IDOK
// and IDCANCEL to OnOK and OnCancel.
BOOL bookpageCreateBilling::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kDueDate:
            OnButtonDuedate();
            return TRUE;
        case kDueDatePicked:
            OnButtonDuedatehide(lParam != 0);
            return TRUE;
        case kDoCreateBilling:
            OnButtonDocreatebilling();
            return TRUE;
        case kGeneratePastDue:
            OnButtonGenpastdue();
            return TRUE;
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

void bookpageCreateBilling::OnButtonDuedate() {
    // An open picker is removed first, so m_pDateSel never has to hold more than one.
    OnButtonDuedatehide(false);
    CWnd* owner = m_pPage ? m_pPage->bookpageGetOwner() : nullptr;
    m_pDateSel = new mfcDateSel(owner, GetSafeHwnd(), CTime::GetCurrentTime());
}

// A cancelled pick empties the text and keeps the date picked before.
void bookpageCreateBilling::OnButtonDuedatehide(bool picked) {
    // A null m_pDateSel means that no picker is open, so a repeated call changes nothing.
    if (!m_pDateSel) return;
    if (picked) {
        m_tDueDate = mfcDateGet();
        if (GetSafeHwnd()) SetDlgItemText(kDueDateText, m_tDueDate.Format("%m-%d-%Y"));
    } else if (GetSafeHwnd()) {
        SetDlgItemText(kDueDateText, "");
    }
    if (m_pDateSel->GetSafeHwnd()) m_pDateSel->DestroyWindow();
    delete m_pDateSel;
    m_pDateSel = nullptr;
}

// A percentage that is not a decimal text is refused and nothing happens.
// The bills are deleted and made by the posted DoCreateBilling, in one unit.
void bookpageCreateBilling::OnOK() {
    // The time of the press goes along to the run. It is taken again after the payments question,
    // so the time the user spends answering is not counted.
    m_pressed = plat::clock::nowMillis();
    CString typed;
    GetDlgItemText(kPercent, typed);
    typed = typed.Left(49);
    if (typed.IsEmpty() || !bookNumber::IsDecimalValid(typed)) {
        MessageBox(
            "Invalid Past Due Percentage of Balance Adjustment.\n"
            "Type a number such as 1.5 (decimal point, no comma).",
            "Invalid Entry", MB_OK);
        return;
    }
    brastow::BusyMark busy(m_nBusy);
    setCursor(IDC_WAIT);
    m_dPercent = std::atof(typed);
    // Stored before the question, so the percentage is remembered even when the user then answers
    // No.
    BrastowApp.writeProfileString("CreateBillingPastDuePrcnt", typed);
    statusShow("Creating Billing Records...");
    statusShow("Due Date : " + m_tDueDate.Format("%m/%d/%Y"));
    statusShow("Past Due Percentage Adjustment : " + typed + "%");
    const double payments = m_pPage ? m_pPage->paymentsBeforeRun() : 0.0;
    // Keeps the payments the user is told about; the run compares against them through
    // m_payments.check().
    if (m_pPage) m_payments = m_pPage->paymentsShown(payments);
    m_bPaymentsKnown = m_pPage != nullptr;
    if (rules::paymentsAsk(payments)) {
        setCursor(IDC_ARROW);
        const CString text =
            CString(kBillingPaymentsHead) + "Payments : $" + rules::amountText(payments) + kBillingPaymentsTail;
        if (MessageBox(text, kBillingPaymentsCaption, MB_YESNO) != IDYES) {
            statusShow("Aborting...");
            // Withdraws the permission, so a kDoCreateBilling command arriving after a No does
            // nothing.
            m_bPaymentsKnown = false;
            return;
        }
        m_pressed = plat::clock::nowMillis();
    }
    statusShow("Proceeding...overwriting existing Payments.");
    // Posted rather than called, so OnOK returns first and the run starts from the message loop.
    PostMessage(WM_COMMAND, kDoCreateBilling, 0);
    busy.handOn();
    setCursor(IDC_ARROW);
}

// Runs only after OnOK, once: the bills go only while the payments are
// those OnOK knew of.
void bookpageCreateBilling::OnButtonDocreatebilling() {
    brastow::BusyMark busy(m_nBusy);
    if (!m_bPaymentsKnown || !m_pPage) return;
    // Cleared before the work, so a second command needs a new pass through OnOK, whatever the
    // outcome of this run.
    m_bPaymentsKnown = false;
    setCursor(IDC_WAIT);
    const LONG result = m_pPage->WaterBillingShow(
        1, &m_tDueDate, &m_dPercent, m_payments.check(),
        [this] {
            m_pPage->showNow(UserAssessmentPage::kBillsOnView);
            m_pPage->notifyPayments(0.0, rules::kNoPayments);
        },
        m_pressed);
    // Three outcomes: 0 for bills created, E_ABORT for a run that was cancelled, anything else for
    // a failure. Only a failure looks at m_payments.changed(), to tell the user that the payments
    // are no longer those shown.
    if (result == 0) {
        statusShow("Billing Records Created.");
    } else if (result == E_ABORT) {
        statusShow(RunProgress::kCancelled);
    } else {
        statusShow("Billing Records were not created: the previous bills are kept.");
        setCursor(IDC_ARROW);
        if (m_payments.changed()) m_pPage->paymentsChanged(GetSafeHwnd(), kBillingPaymentsCaption);
    }
    setCursor(IDC_ARROW);
}

void bookpageCreateBilling::OnButtonGenpastdue() {
    // Taken once, before the question, so the day the user confirms is the day charged by, even if
    // the box stays open past midnight.
    const CTime now = CTime::GetCurrentTime();
    const CString question =
        "You have requested to Generate Past Due Amounts.\n\n"
        "Past Due Amounts will be processed for all Assessment\n"
        "Balances with a Due Date before today : " +
        now.Format("%m/%d/%Y") + "\n\nDo you wish to Continue ?";
    if (MessageBox(question, "Generate Past Due Bills", MB_YESNO) != IDYES) return;
    setCursor(IDC_WAIT);
    // The owner may be missing or of another type. The charges then run without a log, and the
    // status list still shows each line.
    tamsettbook* book = m_pPage ? dynamic_cast<tamsettbook*>(m_pPage->bookpageGetOwner()) : nullptr;
    if (book) book->bookLogStart(kPastDueAssessments);
    statusShow(kPastDueAssessments);
    if (m_pDatabase && !m_pDatabase->m_strConnect.IsEmpty()) {
        LONG result = 0;
        SQLGenPastDueWaterBilling charges(&result, m_pDatabase, now, [&](const CString& line) {
            if (book) book->bookLog(line.GetString(), line.GetLength());
            statusShow(line);
        });
        // The constructor reports through result, and the charges run only when it left 0.
        if (result == 0) charges.SQLQueryExec();
    }
    if (book) book->bookLogEnd(kPastDueAssessments);
    statusShow(kPastDueAssessments);
    setCursor(IDC_ARROW);
}

void bookpageCreateBilling::OnCancel() {
    if (m_nBusy) return;  // Escape while the bills are made
    if (m_pPage && m_pPage->window())
        ::EnableWindow(::GetDlgItem(m_pPage->window(), UserAssessmentPage::kCreateAssessments), TRUE);
    m_nStatus = 0;
    // A modeless dialog has to be destroyed; EndDialog would only hide it.
    DestroyWindow();
}
