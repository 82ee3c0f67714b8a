// The UoM order Create Billing dialog (see the header).
#include "bookpagecreateorderbilling.h"

#include <cstdlib>
#include <optional>

#include "brastow/booknumber.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "brastow/brastowapp.h"
#include "brastow/busymark.h"
#include "brastow/cursor.h"
#include "brastow/mfcdatesel.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "platform/inunit.h"
#include "quillard/kestranecdatabase.h"
#include "bookpagebillingperiods.h"
#include "orderbillingqueries.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

namespace ob = tamsett::orderbilling;
using Dialog = bookpageCreateOrderBilling;

namespace {

using brastow::setCursor;

// This date stands for "no due date": it is stored when the due date is cleared or its text is
// empty, and OnButtonPick recognises it by an exact comparison.
const CTime kNoDueDate(2036, 12, 31, 23, 59, 59);
const char* const kGenerate = "PROCESS GENERATE ORDER BILLING";
const char* const kGenerateMinimum = "PROCESS GENERATE ORDER BILLING MINIMUM";
const char* const kPastDue = "PROCESS GENERATE PAST DUE UOM ORDER BILLING";
const char* const kOverlapCaption = "Billing Periods Overlap";
const char* const kKept = "Billing records were not created: the previous bills are kept.";

CString billDateText(const CTime& t) { return t.Format("%m/%d/%Y"); }

// Callers take false as nothing to do and return 0, not an error code.
bool hasConnection(const kestraneCDatabase* d) { return d && !d->m_strConnect.IsEmpty() && d->m_pDatabase; }

// What a run of the dialog bills with.
HWND rootOf(HWND window) { return window ? ::GetAncestor(window, GA_ROOT) : nullptr; }

// The values are copied at the moment of the call, so the dates, amounts and check flags must be
// set in the dialog before a Run is built. The rates and the minimums each build their own.
ob::Run runOf(const Dialog& dialog) {
    ob::Run run;
    run.database = dialog.database();
    run.log = dialog.book();
    run.start = dialog.m_tStart;
    run.end = dialog.m_tEnd;
    run.dateDue = dialog.dueDate();
    run.pastduePrcnt = dialog.pastduePrcnt();
    run.minimumAmount = dialog.minimumAmount();
    run.billLeases = dialog.billLeases();
    run.billExtraInventories = dialog.billExtraInventories();
    return run;
}

// What the overlap check shows and the run reads again: the stored periods
// overlapping [start, end] and, for a regeneration, the payments on the
// period's bills (its question says they are lost). False when a read could
// not run.
bool periodFigures(kestraneCDatabase& d, CTime start, CTime end, bool regenerate, CString* figures, CString* periods,
                   int* found) {
    // With regenerate set, the figures are the periods text, a line break and the payments text;
    // otherwise they are the periods text alone. Both readings must use the same flag, or
    // unchanged data would compare as changed.
    if (ob::overlappingPeriods(d, start, end, periods, found) != S_OK) return false;
    *figures = *periods;
    if (!regenerate) return true;
    CString payments;
    if (ob::periodPayments(d, start, end, &payments) != S_OK) return false;
    *figures += "\n" + payments;
    return true;
}

}  // namespace

Dialog::bookpageCreateOrderBilling(CWnd* parent, tamsettbook* book, HWND pageWindow, kestraneCDatabase* database,
                                   int readOnly)
    : CDialog(IDD, parent, tamsett::moduleHandle()),
      m_tStart(CTime::GetCurrentTime()),
      m_tEnd(m_tStart),
      m_pBook(book),
      m_hPageWindow(pageWindow),
      m_pDatabase(database),
      m_nReadOnly(readOnly) {
    // OnInitDialog runs inside Create, so the members it reads, such as the read-only flag, have
    // to be initialised above.
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOW);
}

Dialog::bookpageCreateOrderBilling(CWnd* parent)
    : CDialog(IDD, parent, tamsett::moduleHandle()), m_tStart(CTime::GetCurrentTime()), m_tEnd(m_tStart) {}

Dialog::~bookpageCreateOrderBilling() {
    // The periods dialog goes first because its OnDestroy still asks this object for the database.
    // An open date selector is then closed as if nothing had been picked.
    closeBillingPeriods();
    OnButtonDuedatehide(false);
}

void Dialog::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

void Dialog::statusShow(const CString& text) {
    // Without a window the text is dropped, so the run methods can report progress without testing
    // for one.
    if (GetSafeHwnd()) SendDlgItemMessage(kStatus, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

BOOL Dialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString minimum = BrastowApp.getProfileString("UomBillMinimumAmount", "0.0");
    SetDlgItemText(kMinimum, minimum);
    // Writing the value straight back stores the default the first time, so the setting exists
    // from then on. The label below is handled the same way.
    BrastowApp.writeProfileString("UomBillMinimumAmount", minimum);
    SendDlgItemMessage(kLabel, EM_LIMITTEXT, 15, 0);
    const CString label = BrastowApp.getProfileString("UomBillMinimum", "AdjustToMinimum");
    SetDlgItemText(kLabel, label);
    BrastowApp.writeProfileString("UomBillMinimum", label);
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kCreateBilling), FALSE);
    SendDlgItemMessage(kPercent, EM_LIMITTEXT, 10, 0);
    // The date starts as now while its text stays empty. OnOK goes by the text, so an untouched
    // due date is billed as kNoDueDate, not as today.
    m_tDueDate = CTime::GetCurrentTime();
    SetDlgItemText(kDueDateText, "");
    const CString percent = BrastowApp.getProfileString("CreateOrderBillingPastDuePrcnt", "0.0");
    SetDlgItemText(kPercent, percent);
    // atof gives 0 for text it cannot read; readAmounts checks the text properly before a run
    // started by OK.
    m_dPastduePrcnt = std::atof(percent);
    // Runs read these two flags, not the check boxes, so both must start in the same state.
    // OnCommand keeps them in step afterwards.
    m_nBillLeases = m_nBillExtraInventories = 1;
    CheckDlgButton(kBillLeases, BST_CHECKED);
    CheckDlgButton(kBillExtraInventories, BST_CHECKED);
    bookpageButtonProcessReadOnly();
    return TRUE;
}

void Dialog::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(GetSafeHwnd(), m_nReadOnly != 0, {kCreateBilling, kGeneratePastDue});
}

BOOL Dialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
        case kDueDate:
            OnButtonPick(Picking::Due);
            return TRUE;
        case kPickStart:
            OnButtonPick(Picking::Start);
            return TRUE;
        case kPickEnd:
            OnButtonPick(Picking::End);
            return TRUE;
        case kDatePicked:
            // A nonzero lParam means a day was picked; zero means the selector was closed without
            // one, which clears that date.
            OnButtonDuedatehide(lParam != 0);
            return TRUE;
        case kBillingPeriods:
            setCursor(IDC_WAIT);
            billingperiodsCreateDlg();
            setCursor(IDC_ARROW);
            return TRUE;
        case kGeneratePastDue:
            OnButtonGenpastdue();
            return TRUE;
        case kBillLeases:
            m_nBillLeases = IsDlgButtonChecked(kBillLeases) == BST_CHECKED;
            return TRUE;
        case kBillExtraInventories:
            m_nBillExtraInventories = IsDlgButtonChecked(kBillExtraInventories) == BST_CHECKED;
            return TRUE;
        default:
            // Other commands, OK and Cancel among them, must still reach the base class, or OnOK
            // and OnCancel would not be called.
            return CDialog::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------- dates

void Dialog::OnButtonPick(Picking which) {
    // A selector still open is closed first, which clears the date it was opened for. That call
    // also resets m_picking to None, so the new choice has to be set after it.
    OnButtonDuedatehide(false);
    m_picking = which;
    CTime shown = which == Picking::Start ? m_tStart : which == Picking::End ? m_tEnd : m_tDueDate;
    // Without this the selector would open in December 2036 when no due date is set.
    if (which == Picking::Due && m_tDueDate == kNoDueDate) shown = CTime::GetCurrentTime();
    m_pDateSel = new mfcDateSel(this, GetSafeHwnd(), shown);
}

// The selector's OK takes its day; closing it otherwise clears that date.
void Dialog::OnButtonDuedatehide(bool picked) {
    if (!m_pDateSel) return;
    const CTime date = picked ? mfcDateGet() : CTime::GetCurrentTime();
    // Start takes the first second of the day, End and Due the last. Picking 03/15 for both Start
    // and End gives 00:00:00 to 23:59:59, so a one-day period passes the range check in generate
    // and covers the whole day.
    const CTime first(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
    const CTime last(date.GetYear(), date.GetMonth(), date.GetDay(), 23, 59, 59);
    const bool shown = GetSafeHwnd() != nullptr;
    switch (m_picking) {
        case Picking::Start:
            m_tStart = picked ? first : date;
            // A date chosen by hand is no longer the stored period that OK in the periods dialog
            // handed over, so the regeneration ends and an overlap is refused again. Choosing a
            // due date leaves the flag alone.
            m_nRegenerate = 0;
            if (shown) SetDlgItemText(kStartText, picked ? first.Format("%m-%d-%Y") : CString());
            break;
        case Picking::End:
            m_tEnd = picked ? last : date;
            m_nRegenerate = 0;
            if (shown) SetDlgItemText(kEndText, picked ? last.Format("%m-%d-%Y") : CString());
            break;
        case Picking::Due:
            m_tDueDate = picked ? last : kNoDueDate;
            if (shown) SetDlgItemText(kDueDateText, picked ? last.Format("%m-%d-%Y") : CString());
            break;
        case Picking::None:
            break;
    }
    m_picking = Picking::None;
    if (shown) {
        // The texts decide, not the CTime members, since those hold the current time even when a
        // date is cleared. Create Billing needs both texts filled.
        CString start, end;
        GetDlgItemText(kStartText, start);
        GetDlgItemText(kEndText, end);
        ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kCreateBilling), !start.IsEmpty() && !end.IsEmpty());
    }
    if (m_pDateSel->GetSafeHwnd()) m_pDateSel->DestroyWindow();
    delete m_pDateSel;
    // The null pointer makes a further call return at once, which OnButtonPick and the destructor
    // rely on.
    m_pDateSel = nullptr;
}

// ---------------------------------------------------------------- the periods dialog

void Dialog::closeBillingPeriods() {
    if (!m_pBillingPeriods) return;
    // The window is destroyed before the object is deleted, so that the dialog's OnDestroy can
    // still free its list records.
    if (m_pBillingPeriods->GetSafeHwnd()) m_pBillingPeriods->DestroyWindow();
    delete m_pBillingPeriods;
    m_pBillingPeriods = nullptr;
}

LONG Dialog::billingperiodsCreateDlg() {
    // At most one periods dialog exists at a time, and each opening reads the stored periods anew.
    // The contract book is its parent window, while this dialog is the owner that receives the
    // chosen period.
    closeBillingPeriods();
    m_pBillingPeriods = new bookpageBillingPeriods(m_pBook, this, m_nReadOnly);
    return 0;
}

// ---------------------------------------------------------------- Create Billing

// The minimum and the percentage must be decimal texts: a typo is refused
// before anything is stored or run.
bool Dialog::readAmounts() {
    CString minimum, label, percent;
    GetDlgItemText(kMinimum, minimum);
    GetDlgItemText(kLabel, label);
    GetDlgItemText(kPercent, percent);
    // The texts are cut before they are checked, so what is validated is exactly what is converted
    // and stored.
    minimum = minimum.Left(99);
    percent = percent.Left(99);
    if (!bookNumber::IsDecimalValid(minimum)) {
        brastow::dialogs::refuse(*this, kMinimum, "Invalid Entry", "Invalid Minimum Billing Amount.");
        return false;
    }
    if (!bookNumber::IsDecimalValid(percent)) {
        brastow::dialogs::refuse(*this, kPercent, "Invalid Entry", "Invalid Past Due Percentage.");
        return false;
    }
    // Both checks have passed by here, so a bad percentage cannot leave a new minimum behind in
    // the profile.
    m_dMinimum = std::atof(minimum);
    BrastowApp.writeProfileString("UomBillMinimumAmount", minimum);
    // An empty label falls back to the same default that OnInitDialog uses.
    m_strLabel = label.IsEmpty() ? CString("AdjustToMinimum") : label.Left(99);
    BrastowApp.writeProfileString("UomBillMinimum", m_strLabel);
    m_dPastduePrcnt = std::atof(percent);
    BrastowApp.writeProfileString("CreateOrderBillingPastDuePrcnt", percent);
    return true;
}

void Dialog::OnOK() {
    // The busy test comes first, so a second OK during a run neither stores amounts nor starts
    // another run.
    if (m_nBusy || !readAmounts()) return;
    CString due, start, end;
    GetDlgItemText(kDueDateText, due);
    GetDlgItemText(kStartText, start);
    GetDlgItemText(kEndText, end);
    if (due.IsEmpty()) m_tDueDate = kNoDueDate;
    if (start.IsEmpty() || end.IsEmpty()) {
        // A missing text also resets the date behind it, so no earlier choice lingers unseen.
        // Nothing is billed until both dates are picked.
        if (start.IsEmpty()) m_tStart = CTime::GetCurrentTime();
        if (end.IsEmpty()) m_tEnd = CTime::GetCurrentTime();
        ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kCreateBilling), FALSE);
        return;
    }
    statusShow("Creating UoM Order Billing records.");
    statusShow("With Due Date : " + billDateText(m_tDueDate));
    statusShow("With Past Due Percentage : " + ob::money(m_dPastduePrcnt) + " %");
    statusShow("Billing Period From : " + billDateText(m_tStart) + "   To : " + billDateText(m_tEnd));
    LONG result = E_FAIL;
    {
        // The mark keeps OnOK and OnCancel from acting while generate works. The inner block ends
        // it as soon as the run returns, before the result is handled.
        brastow::BusyMark busy(m_nBusy);
        result = generate(true);
    }
    // Nonzero covers a refused range or overlap, a No, a Cancel and a failure; in each case the
    // page is not told to refresh.
    if (result != 0) return;
    statusShow("Billing process completed");
    // The page gets the notification that a new choice in its user list would send. It is posted,
    // not sent, so the page handles it after this handler has returned.
    if (m_hPageWindow)
        ::PostMessage(m_hPageWindow, WM_COMMAND, MAKEWPARAM(kPageUserList, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(::GetDlgItem(m_hPageWindow, kPageUserList)));
}

LONG Dialog::billUoMGenerate(HWND, CTime* dateDue, CString*, double* pastduePrcnt, int regenerate, int billLeases,
                             int billExtraInventories) {
    // A null due date or percentage keeps the dialog's current value. The period is not a
    // parameter: m_tStart and m_tEnd must be set beforehand. This entry also leaves out the
    // minimums.
    if (dateDue) m_tDueDate = *dateDue;
    if (pastduePrcnt) m_dPastduePrcnt = *pastduePrcnt;
    m_nRegenerate = regenerate;
    m_nBillLeases = billLeases;
    m_nBillExtraInventories = billExtraInventories;
    return generate(false);
}

LONG Dialog::generate(bool withMinimum) {
    // Equal dates are accepted; only an end before the start is refused.
    if (m_tEnd < m_tStart) {
        setCursor(IDC_ARROW);
        MessageBox("You must specify an Ending Billing date\nthat is after the Starting Billing date.\n\n",
                   "Invalid Billing Date Range", MB_OK);
        return static_cast<LONG>(0x8000FFFF);
    }
    // Kept aside because m_nRegenerate is cleared during the run, while the closing message still
    // needs to know which question was asked.
    const bool regenerating = m_nRegenerate != 0;
    // This must come before the delete. It also stores in m_periods what the user was shown, for
    // the comparison inside the unit of work.
    if (billOverlapCheckDate(GetSafeHwnd(), m_tStart, m_tEnd, m_nRegenerate)) return -1;
    if (!hasConnection(m_pDatabase)) return 0;
    setCursor(IDC_WAIT);
    statusShow("Deleting existing Billing records, if any...");
    const ob::Run run = runOf(*this);
    LONG result = E_FAIL;
    bool changedMeanwhile = false;
    // The bills' writes and their pauses under Running; a Cancel undoes the unit.
    std::optional<RunProgress> progress;
    // The progress is created outside the try block because it has to outlive the unit: its
    // verdict is asked after the commit or the failure.
    progress.emplace(std::initializer_list<HWND>{GetSafeHwnd(), rootOf(m_hPageWindow)}, nullptr, nullptr);
    try {
        plat::db::UnitOfWork unit(*m_pDatabase->m_pDatabase);
        result = 0;
        // The figures are read again inside the unit, since other users may have changed periods
        // or payments while a question was open. A real change gives -1 and its own message at the
        // end; a reading that failed gives E_FAIL. Either way nothing is deleted.
        if (!m_periods.stillAsShown()) {
            changedMeanwhile = m_periods.changed();
            result = changedMeanwhile ? -1 : E_FAIL;
        }
        if (result == 0) result = billUoMGenerateDelete(GetSafeHwnd(), m_tStart, m_tEnd);
        if (result == 0) {
            if (m_pBook) m_pBook->bookLogStart(kGenerate);
            result = ob::generateRates(run);
            // One answer covers one generation. Even if the rates failed, the flag is cleared, and
            // the next attempt meets the plain overlap check.
            m_nRegenerate = 0;
            if (m_pBook) m_pBook->bookLogEnd(kGenerate);
        }
        if (result == 0 && withMinimum) {
            statusShow("Billing records created.");
            statusShow("Processing Minimum(s)");
            result = billUoMGenerateMin(GetSafeHwnd());
        }
        // Delete, rates and minimums stand or fall together: if the minimums fail, the deleted
        // bills come back and the new ones vanish. A commit that does not succeed turns a result
        // of 0 into E_FAIL.
        if (result != 0) unit.fail();
        if (!unit.commit() && result == 0) result = E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("order billing: the run failed: %s", e.what());
        result = E_FAIL;
    }
    // The progress may turn the result into E_ABORT after a Cancel, which selects the status text
    // below. It is then removed before any message box opens.
    result = progress->result(result);
    progress.reset();
    if (result != 0) statusShow(result == E_ABORT ? RunProgress::kCancelled : kKept);
    setCursor(IDC_ARROW);
    if (changedMeanwhile)
        tamsett::sayFiguresChanged(
            GetSafeHwnd(),
            regenerating ? "EXISTING Billing Periods or the payments on their bills" : "EXISTING Billing Periods",
            CString(), kOverlapCaption);
    return result;
}

// A check that cannot run stops the run as an overlap does: the delete in
// front of a generation never runs unguarded.
int Dialog::billOverlapCheckDate(HWND, CTime start, CTime end, int regenerate) {
    kestraneCDatabase* d = m_pDatabase;
    // The reader is called later, from generate, after this function has returned, so it captures
    // the pointer, dates and flag by value. The pointer may be null here, but generate tests the
    // connection before the reader is used.
    m_periods = tamsett::ShownFigures([d, start, end, regenerate](CString* figures) {
        CString periods;
        int found = 0;
        return periodFigures(*d, start, end, regenerate != 0, figures, &periods, &found);
    });
    if (!m_pDatabase || m_pDatabase->m_strConnect.IsEmpty()) return 0;
    CString figures, periods;
    int found = 0;
    const CString period = billDateText(start) + " - " + billDateText(end);
    if (!periodFigures(*m_pDatabase, start, end, regenerate != 0, &figures, &periods, &found)) {
        setCursor(IDC_ARROW);
        MessageBox(
            "The EXISTING Billing Periods could not be read, so the\n"
            "current Billing Period of :\n\n" +
                period + "\n\ncannot be checked for overlaps. Nothing was changed.\n\n",
            kOverlapCaption, MB_OK);
        return 1;
    }
    // The figures are recorded even when no overlap was found, so a period that another user adds
    // before the delete is noticed too.
    m_periods.take(figures);
    if (!found) return 0;
    setCursor(IDC_ARROW);
    const CString head = "The following EXISTING Billing Periods Overlap\nthe current Billing Period of :\n\n" +
                         period + "\n\nOverlapping Periods...\n\n" + periods + "\n\n";
    // Returning 0 lets the run go on and 1 stops it. If 01/01 to 01/31 is stored and 01/15 to
    // 02/15 is requested, a regeneration asks and Yes gives 0; without the flag the user is just
    // informed and the result is 1.
    if (regenerate) {
        const CString text = head +
                             "If you select 'Yes' to continue, you\nwill lose all payments, AND MUST re-enter\n"
                             "previously posted payments.\n\nDo you wish to continue ?\n\n";
        return MessageBox(text, kOverlapCaption, MB_YESNO) == IDYES ? 0 : 1;
    }
    MessageBox(head +
                   "If you wish to re-Generate a Billing Period,\npress the UoM Billing Period button, then\n"
                   "Delete the Billing Period you wish to re-Generate.\n\nThen try this operation again.\n\n",
               kOverlapCaption, MB_OK);
    return 1;
}

// The dates are parameters because the periods dialog calls this for its selected entry, which
// need not be the period set here. Called from generate, it opens its own unit within the run's,
// and a nonzero result makes the run's unit fail as well.
LONG Dialog::billUoMGenerateDelete(HWND, CTime start, CTime end) {
    if (!hasConnection(m_pDatabase)) return 0;
    try {
        plat::db::UnitOfWork unit(*m_pDatabase->m_pDatabase);
        LONG result = ob::deletePeriod(*m_pDatabase, start, end);
        if (result != S_OK) unit.fail();
        // A commit that does not succeed is reported as E_FAIL, but an earlier error code from the
        // delete is kept.
        if (!unit.commit() && result == S_OK) result = E_FAIL;
        return result;
    } catch (const CException& e) {
        plat::diag::log("order billing: the period's bills were not deleted: %s", e.what());
        return E_FAIL;
    }
}

LONG Dialog::billUoMGenerateMin(HWND) {
    if (!hasConnection(m_pDatabase)) return 0;
    setCursor(IDC_WAIT);
    if (m_pBook) m_pBook->bookLogStart(kGenerateMinimum);
    // No unit of work is opened here: within generate the minimums belong to the run's unit, so
    // the rates are undone with them if they fail.
    const LONG result = ob::generateMinimums(runOf(*this));
    if (m_pBook) m_pBook->bookLogEnd(kGenerateMinimum);
    setCursor(IDC_ARROW);
    return result;
}

// ---------------------------------------------------------------- Generate Past Due

void Dialog::OnButtonGenpastdue() {
    // The time is taken once, so the day named in the question is the same cut-off that the run
    // uses, even if the question stays open past midnight.
    const CTime now = CTime::GetCurrentTime();
    const CString question =
        "You have requested to Generate Past Due Amounts.\n\n"
        "Past Due Amounts will be processed for all UoM Order\n"
        "Balances with a Due Date before today : " +
        billDateText(now) + "\n\nDo you wish to Continue ?";
    if (MessageBox(question, "Generate Past Due Bills", MB_YESNO) != IDYES) return;
    // Set after the question, the mark lasts to the end of the function and blocks OnOK and
    // OnCancel throughout the run.
    brastow::BusyMark busy(m_nBusy);
    setCursor(IDC_WAIT);
    if (m_pBook) m_pBook->bookLogStart(kPastDue);
    statusShow(kPastDue);
    if (hasConnection(m_pDatabase)) {
        LONG result = E_FAIL;
        std::optional<RunProgress> progress;
        progress.emplace(std::initializer_list<HWND>{GetSafeHwnd(), rootOf(m_hPageWindow)}, nullptr, nullptr);
        try {
            plat::db::UnitOfWork unit(*m_pDatabase->m_pDatabase);
            // Each line the run reports goes to both the book's log, if there is a book, and the
            // status list.
            result = ob::generatePastDue(*m_pDatabase, now, [&](const CString& line) {
                if (m_pBook) m_pBook->bookLog(line.GetString(), line.GetLength());
                statusShow(line);
            });
            // A nonzero result undoes the whole run, so past due bills are not left half created.
            if (result != 0) unit.fail();
            if (!unit.commit() && result == 0) result = E_FAIL;
        } catch (const CException& e) {
            plat::diag::log("order billing: the past-due run failed: %s", e.what());
        }
        result = progress->result(result);
        progress.reset();
        if (result == E_ABORT)
            statusShow(RunProgress::kCancelled);
        else if (result != 0)
            statusShow("Past due bills were not created: the previous bills are kept.");
    }
    // Exceptions of the run are caught above, so the log section is closed after a failure or a
    // Cancel too, and also when there was no connection.
    if (m_pBook) m_pBook->bookLogEnd(kPastDue);
    statusShow(kPastDue);
    setCursor(IDC_ARROW);
}

// ---------------------------------------------------------------- Done

void Dialog::OnCancel() {
    if (m_nBusy) return;  // Escape while a run works
    // The periods dialog keeps a pointer to this one and writes its choice through it, so it is
    // closed first.
    closeBillingPeriods();
    CDialog::OnCancel();
}
