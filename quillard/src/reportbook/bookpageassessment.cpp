// The "Assessments/Billing" page: construction, its dialog procedure, the
// holder box, the settings, the report kinds of its buttons, the Billing
// Print dialog's lifetime and the hand-back of a report to a result
// request. The runs and the invoices are in reportassessment.cpp.
#include "bookpageassessment.h"

#include <new>
#include <string>

#include "bookpagebillingprint.h"
#include "bookpagesqlreport.h"
#include "brastow/bookcalendar.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/booksql.h"
#include "brastow/pagecontrols.h"
#include "platform/number.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/reportids.h"
#include "reportframe.h"

using brastow::controls::itemData;

namespace reportid = quillard::reportid;

namespace frame = quillard::reportframe;

namespace {

using frame::kFieldSize;
constexpr int kPaceSize = 24;

using frame::checked;
using frame::fieldText;
using frame::make;

using brastow::controls::enable;

// A setting read with the number grammar; 0 for a text that is no number.
double settingNumber(const char* key, const char* missing) {
    // The value is taken only when the whole parse succeeds, so an unreadable setting counts as 0.
    // The callers treat 0 as a cleared check box.
    double value = 0.0;
    if (!plat::parseNumber(QuillardApp.getProfileString(key, missing).str(), &value)) return 0.0;
    return value;
}

}  // namespace

// ---- construction

bookpageAssessment::bookpageAssessment() = default;

// openFrame gets the template and the dialog procedure. That procedure takes the page pointer from
// the lParam of WM_INITDIALOG, and onInitDialog then fills the controls from the settings. From
// there the buttons reach onCommand, and the report buttons go on through ReportAssessmentCreate.
bookpageAssessment::bookpageAssessment(book* owner, const char* caption, UINT index, kestraneCDatabase* database,
                                       LONG* result)
    : reportPage(owner, caption, index, database, result) {
    LONG hr = openFrame(caption, index, kTemplate, &dlgbookpageAssessment);
    // The frame's result replaces whatever the base constructor stored; a null `result` just drops
    // it.
    if (result) *result = hr;
}

// A virtual call in a destructor does not reach a derived override, and the qualified name says so
// openly. The page may have been destroyed before; DlgBillingPrintDestroy then finds a null
// pointer and returns.
bookpageAssessment::~bookpageAssessment() { bookpageAssessment::bookpageDestroy(); }

LONG bookpageAssessment::bookpageDeInit() {
    // The print dialog goes first because it keeps a pointer to this page and asks it for the
    // result view and the engine during a run.
    DlgBillingPrintDestroy();
    return reportPage::bookpageDeInit();
}

LONG bookpageAssessment::bookpageDestroy() {
    DlgBillingPrintDestroy();
    return reportPage::bookpageDestroy();
}

// ---- page interface

LONG bookpageAssessment::bookpageChange() {
    frame::WaitCursor cursor;
    if (m_hDlg) {
        const CString pace = QuillardApp.getProfileString("PagesPerMinute", "10");
        double value = 0.0;
        // Only a readable pace above 0 reaches the box and is written back. With "abc" or "0"
        // stored, both the box and the setting stay as they are.
        if (plat::parseNumber(pace.str(), &value) && value > 0) {
            SetDlgItemText(m_hDlg, kPagesPerMinute, pace);
            QuillardApp.writeProfileString("PagesPerMinute", pace);
        }
        // SWP_NOSIZE makes the two zero sizes ignored, so only the position inside the parent
        // changes.
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(m_hDlg, SW_SHOW);
        if (HWND box = GetDlgItem(m_hDlg, kUser)) SetFocus(box);
    }
    return bookpage::bookpageChange();
}

LONG bookpageAssessment::bookpageChanging() {
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return bookpage::bookpageChanging();
}

// The calls name the base class so that this page's own overrides are not entered. Going through
// bookpageChange here would move the focus back to the holder box and put the stored pace over
// what was typed.
void bookpageAssessment::bookpageShow(BOOL show) {
    if (show)
        bookpage::bookpageChange();
    else
        bookpage::bookpageChanging();
}

BOOL bookpageAssessment::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

void bookpageAssessment::bookpageFieldsClear(HWND dialog) {
    // CB_SETCURSEL with -1 also empties the edit field, but it sends no CBN_SELCHANGE. A caller
    // that wants the page's holder gone as well must call chooseUser(-1) itself, as onCommand
    // does.
    if (dialog) SendDlgItemMessage(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

// ---- the writer, the engine and the dates

LONG bookpageAssessment::bookpageReportSetReport() {
    if (m_pReport) return 0;
    LONG hr = S_OK;
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    // An owner that is not a BookSQL gives the writer a null console and a null engine. The
    // writer's constructor reports through `hr`, while a failed allocation gives E_FAIL.
    m_pReport.reset(new (std::nothrow)
                        quillardbookReport(console, console ? console->pMfcSQL : nullptr, m_pDatabase, this, &hr));
    if (!m_pReport) return E_FAIL;
    return hr;
}

bookRichEdit* bookpageAssessment::resultView() const {
    // The view is looked up on each call through the book's result page. Null comes back when the
    // book is of another type or has no result page, so callers test it.
    auto* console = dynamic_cast<BookSQL*>(m_pBook);
    return console && console->pPageRslt ? console->pPageRslt->pRichEdit : nullptr;
}

void bookpageAssessment::reportRange(CTime* from, CTime* to) const {
    // When the book is no quillardReport, or its report page is not a bookpageSQLReport, `from`
    // and `to` keep the values the caller gave them.
    auto* reports = dynamic_cast<quillardReport*>(m_pBook);
    auto* page = reports ? dynamic_cast<bookpageSQLReport*>(reports->m_pPageReport) : nullptr;
    if (page) bookCalendar::bookSQLCalendarsGet(page->startCalendar(), page->endCalendar(), from, to);
}

// ---- the Billing Print dialog

LONG bookpageAssessment::DlgBillingPrint(HWND) {
    // The dialog's constructor creates and shows its window, so making the object is all that
    // opening takes. The page owns it until DlgBillingPrintDestroy.
    if (!m_pBillingPrint) {
        m_pBillingPrint = new (std::nothrow) bookpageBillingPrint(this);
    } else if (m_pBillingPrint->GetSafeHwnd()) {
        m_pBillingPrint->SetFocus();
    }
    return 0;
}

void bookpageAssessment::DlgBillingPrintDestroy() {
    if (!m_pBillingPrint) return;
    // The window is destroyed while its object still exists, then the object is deleted. Nulling
    // the pointer lets bookpageDeInit, bookpageDestroy and the destructor all call this, one after
    // another.
    if (m_pBillingPrint->GetSafeHwnd()) m_pBillingPrint->DestroyWindow();
    delete m_pBillingPrint;
    m_pBillingPrint = nullptr;
}

// ---- the dialog

INT_PTR CALLBACK bookpageAssessment::dlgbookpageAssessment(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The page pointer is kept in the dialog's own DWLP_USER slot. Messages that arrive before
        // WM_INITDIALOG, such as WM_SETFONT, find the slot empty and are left to the default
        // handling.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        auto* page = reinterpret_cast<bookpageAssessment*>(lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    auto* page = reinterpret_cast<bookpageAssessment*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page) return FALSE;
    // A command's lParam is never followed: requests come by typed call.
    if (message == WM_COMMAND) return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
    return FALSE;
}

INT_PTR bookpageAssessment::onInitDialog(HWND dialog) {
    // m_hDlg must be set before bookpageChange is called below, since that method does nothing to
    // the window without it.
    m_hDlg = dialog;
    // The two settings are read by different tests: "-1" leaves this box unchecked but checks the
    // non-zero balances box. An unreadable text counts as 0 and clears either box.
    const bool include = settingNumber("IncludeOrderBilling", "1") > 0;
    CheckDlgButton(dialog, kIncludeOrderBilling, include ? BST_CHECKED : BST_UNCHECKED);
    m_bIncludeOrderBilling = include ? 1 : 0;
    QuillardApp.writeProfileString("IncludeOrderBilling", include ? "1" : "0");
    const CString nonZero = QuillardApp.getProfileString("NonZeroBalancesOnly", "1");
    CheckDlgButton(dialog, kNonZeroBalances,
                   settingNumber("NonZeroBalancesOnly", "1") != 0 ? BST_CHECKED : BST_UNCHECKED);
    QuillardApp.writeProfileString("NonZeroBalancesOnly", nonZero);
    bookpageChange();
    // The history report needs one holder, so its button stays disabled until chooseUser gets an
    // id above 0.
    enable(dialog, kHistory, false);
    // Made ready but out of view: the book shows the page when its tab is chosen.
    ShowWindow(dialog, SW_HIDE);
    SendMessage(dialog, DM_SETDEFID, kReset, 0);
    return TRUE;
}

void bookpageAssessment::chooseUser(LONG userID) {
    // The holder and the state of the history button change together here; assigning m_lUserID
    // elsewhere leaves the button as it was. An id of 0 or below, usually -1, means no holder.
    m_lUserID = userID;
    if (m_hDlg) enable(m_hDlg, kHistory, userID > 0);
}

void bookpageAssessment::fillUsers(HWND dialog) {
    const LRESULT chosen = SendDlgItemMessage(dialog, kUser, CB_GETCURSEL, 0, 0);
    const LONG chosenUser = m_lUserID;
    CString typed = fieldText(dialog, kUser, kFieldSize);
    typed.TrimRight();
    // Trailing spaces are trimmed first, so a box with only spaces counts as empty. An empty box
    // or a missing database leaves the list untouched.
    if (typed.IsEmpty() || !m_pDatabase) return;
    // A last name, then after a comma a first name, as every holder box reads it.
    m_pDatabase->bookpageShowUsers(dialog, kUser, m_pDatabase->bookpageUsersQueryFormat(typed));
    if (chosen >= 0) {
        SendDlgItemMessage(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
        m_lUserID = chosenUser;
    }
}

void bookpageAssessment::saveSettings(HWND dialog) {
    const CString pace = fieldText(dialog, kPagesPerMinute, kPaceSize);
    // An empty pace box leaves the stored pace alone. A text that does not parse brings up the
    // message and stores no pace, yet the order billing choice below is still saved.
    if (!pace.IsEmpty()) {
        double value = 0.0;
        if (!plat::parseNumber(pace.str(), &value)) {
            MessageBox(dialog, "Print Pages Per Minute must be a whole number from 1 to 60.", "Settings", MB_OK);
        } else if (value < 1) {
            // The stored pace is limited at the upper end too: "30" is stored as typed, while "75"
            // becomes "60" both in the setting and in the box.
            QuillardApp.writeProfileString("PagesPerMinute", "10");
        } else if (value > 60) {
            QuillardApp.writeProfileString("PagesPerMinute", "60");
            SetDlgItemText(dialog, kPagesPerMinute, "60");
        } else {
            QuillardApp.writeProfileString("PagesPerMinute", pace);
        }
    }
    m_bIncludeOrderBilling = checked(dialog, kIncludeOrderBilling) ? 1 : 0;
    QuillardApp.writeProfileString("IncludeOrderBilling", m_bIncludeOrderBilling ? "1" : "0");
}

INT_PTR bookpageAssessment::onCommand(HWND dialog, int id, int code) {
    // Only the holder box looks at `code`; the button cases run for any code. TRUE tells the
    // dialog manager that the command was handled, and FALSE leaves it to the default handling.
    switch (id) {
        case kUser:
            if (code == CBN_SELCHANGE) {
                const LRESULT index = SendDlgItemMessage(dialog, kUser, CB_GETCURSEL, 0, 0);
                if (index < 0) {
                    bookpageFieldsClear(dialog);
                    chooseUser(-1);
                } else {
                    // Each entry of the holder box carries the holder's id as its item data, so
                    // the id is read from there and not from the text.
                    chooseUser(static_cast<LONG>(itemData(dialog, kUser, index)));
                }
            } else if (code == CBN_EDITCHANGE) {
                if (fieldText(dialog, kUser, kFieldSize).IsEmpty()) chooseUser(-1);
            } else if (code == CBN_DROPDOWN) {
                // The list is filled from the typed text just before it drops down.
                fillUsers(dialog);
            } else {
                return FALSE;
            }
            break;
        case kNonZeroBalances:
            QuillardApp.writeProfileString("NonZeroBalancesOnly", checked(dialog, kNonZeroBalances) ? "1" : "0");
            break;
        case kIncludeOrderBilling:
            m_bIncludeOrderBilling = checked(dialog, kIncludeOrderBilling) ? 1 : 0;
            QuillardApp.writeProfileString("IncludeOrderBilling", m_bIncludeOrderBilling ? "1" : "0");
            break;
        case kSaveSettings:
            saveSettings(dialog);
            break;
        case kCompany:
            WaterAssessmentShowCo(dialog);
            break;
        case kAllUsers:
            WaterAssessmentShowUser(dialog, m_lUserID);
            break;
        case kBilling:
            WaterBillingShowUser(dialog, m_lUserID);
            break;
        case kOrderBilling:
            WaterOrderBillingShowUser(dialog, m_lUserID);
            break;
        case kHistory:
            // The test is repeated here because a result request calls onCommand directly and so
            // can get past the disabled button.
            if (m_lUserID > 0) BillingHistShow(m_lUserID);
            break;
        case kBillingPrint:
            // With a holder chosen, that holder's invoice is printed at once. Without one, the
            // dialog opens so that several holders can be queued.
            if (m_lUserID > 0)
                WaterBillingPrint(dialog, m_lUserID, 0);
            else
                DlgBillingPrint(dialog);
            break;
        case kDestroyPrinting:
            DlgBillingPrintDestroy();
            break;
        // The id is 2, the value of IDCANCEL, so pressing Escape resets the page too when
        // IsDialogMessage handles the key.
        case kReset:
            bookpageFieldsClear(dialog);
            chooseUser(-1);
            SendMessage(dialog, DM_SETDEFID, kReset, 0);
            if (HWND box = GetDlgItem(dialog, kUser)) SetFocus(box);
            break;
        // The id is 1, the value of IDOK. The command is accepted and has no effect.
        case kSave:
            break;
        default:
            return FALSE;
    }
    return TRUE;
}

// ---- report kinds

LONG bookpageAssessment::WaterAssessmentShowCo(HWND dialog) { return ReportAssessmentCreate(dialog, -1, kKindCompany); }

LONG bookpageAssessment::WaterAssessmentShowUser(HWND dialog, LONG) {
    // -1 goes on in place of the holder, so the choice in the holder box does not narrow this
    // report.
    return ReportAssessmentCreate(dialog, -1, kKindUsers);
}

LONG bookpageAssessment::BillingHistShow(LONG userID) { return ReportAssessmentCreate(m_hDlg, userID, kKindHistory); }

LONG bookpageAssessment::WaterBillingShowUser(HWND dialog, LONG userID) {
    // The switch is set before the run so that the bill gets a new result page. The Billing Print
    // dialog clears the same switch when it wants its invoices on the present page.
    if (bookMfcSQL* e = engine()) e->bResultRecreate = TRUE;
    return ReportAssessmentCreate(dialog, userID, kKindBilling);
}

LONG bookpageAssessment::WaterOrderBillingShowUser(HWND dialog, LONG userID) {
    if (bookMfcSQL* e = engine()) e->bResultRecreate = TRUE;
    return ReportAssessmentCreate(dialog, userID, kKindOrderBilling);
}

LONG bookpageAssessment::ReportAssessmentCreate(HWND, LONG userID, UINT kind) {
    // The period is read from the calendars once per press, and the makers below capture it by
    // value. A record made again for a print therefore covers the same period even if the
    // calendars have moved since.
    CTime from, to;
    reportRange(&from, &to);
    // Each report's record made from what was read here (for a print, again).
    auto run = [this, userID](LONG report, auto maker) -> LONG {
        // pressReport gets two parts: `maker` builds a record and the inner lambda executes the
        // report with it. The inner lambda copies `report` and `userID`, so it does not depend on
        // the locals of `run`.
        return pressReport(
            maker, [this, report, userID](void* record) { return bookpageReportExecReport(report, userID, record); });
    };
    switch (kind) {
        case kKindCompany:
            return run(reportid::CompanyAssessments, [] { return make<_ReportIDAssessCompany>(); });
        case kKindUsers:
            return run(reportid::UserAssessments, [] { return make<_ReportIDAssessUser>(); });
        case kKindBilling:
        case kKindOrderBilling:
            // Both bills use the same record type and differ only in the report id: kind 20 runs
            // 112 and kind 25 runs 120. The holder is not in this record but goes beside it as
            // `userID`.
            return run(kind == kKindBilling ? reportid::AssessmentBilling : reportid::OrderBilling, [=] {
                auto record = make<_ReportIDAssessBilling>();
                if (record) {
                    record->from = from;
                    record->to = to;
                }
                return record;
            });
        case kKindHistory:
            return run(reportid::AssessmentBillingHistory, [=] {
                auto record = make<_ReportIDBillingHist>();
                // `make` may return null; the null record is passed on, and nothing is filled in.
                if (record) {
                    record->userID = userID;
                    record->from = from;
                    record->to = to;
                    record->first = 1;
                    record->third = 1;
                }
                return record;
            });
        default:
            return 0;
    }
}

// ---- result requests

LONG bookpageAssessment::bookpageResultRequest(UINT id, _ODBCRslt* request) {
    if (!m_hDlg) return E_UNEXPECTED;
    const auto taken = [this](_ODBCRslt& r) {
        // A request with an id of 0 or below keeps the holder the page already has.
        if (r.nUserID > 0) chooseUser(r.nUserID);
    };
    // The requested button goes through onCommand just as a click would, so it follows the same
    // holder checks and the same report kinds.
    return frame::resultRequest(m_pRequest, request, taken,
                                [&] { return onCommand(m_hDlg, static_cast<int>(id), BN_CLICKED); });
}
