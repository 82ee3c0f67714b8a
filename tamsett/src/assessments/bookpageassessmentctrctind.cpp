// The User Assessments/Billing page (see the header).
#include "bookpageassessmentctrctind.h"

#include <string>
#include <vector>

#include "assessmentlists.h"
#include "assessmentrows.h"
#include "brastow/book.h"
#include "brastow/booklistsql.h"
#include "brastow/brastowapp.h"
#include "brastow/cursor.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"
#include "quillard/rowmarkers.h"
#include "assessmententityrules.h"
#include "bookpageassessmentctrctindruns.h"
#include "createassessments.h"
#include "createbilling.h"
#include "tamsett/tamsettbook.h"

namespace rules = tamsett::assessmententity;
using UserAssessmentPage = bookpageAssessmentCTRCTInd;

namespace {

using brastow::setCursor;

// The list on view's top left corner in the page's window.
constexpr int kListLeft = 8, kListTop = 25;

using tamsett::assessmentrows::positive;

using tamsett::assessmentrows::floorText;
using tamsett::assessmentrows::FloorTexts;

// A Create dialog's window while it is open, else none.
HWND dialogOf(CWnd* dialog) { return dialog ? dialog->GetSafeHwnd() : nullptr; }

using tamsett::assessmentrows::Column;
// The order here is the column number the fill writes to: showAssessments puts shares in 2 and the
// amount in 3. The last figure of an entry is a width in characters, which makeColumns turns into
// pixels.
constexpr Column kAssessmentColumns[] = {{"Share Holder", FALSE, 32},
                                         {"Assessment Entity", TRUE, 37},
                                         {"Shares", TRUE, 12},
                                         {"Assessment Total $", TRUE, 18}};
// Same rule as above for showBills, which writes the amount to 2, the balance to 3 and the payment
// to 4. Moving an entry means changing those numbers too.
constexpr Column kBillColumns[] = {{"Share Holder", FALSE, 32},
                                   {"Assessment Entity", TRUE, 17},
                                   {"Assessment Total $", TRUE, 18},
                                   {"Balance $", TRUE, 11},
                                   {"(Last) Payment $", TRUE, 16}};

const char* const kTotals = "Totals............................";
using tamsett::assessmentlists::kNotRead;

// bookpageChange shows this when the database answers that the individual rows need to be made
// again.
const char* const kOutOfSync =
    "Currently, the Individual User Assessments\n"
    "and Billing Records are out of sync with \n"
    "Company Assessments.\n"
    "( Company Assessments may have been Re-Created )\n\n"
    "After ensuring Company Assessments have been created\n"
    "successfully ( on the Company Assessments page ),\n"
    "press 'Create Assessments' to Create and synchronize\n"
    "Individual User Assessments with Company Assessments.\n"
    "If that has been done, press Show Assessments and ensure\n"
    "Individual Assessments appear as you expect. Then\n"
    "proceed to the section below.\n\n"
    "You must then press 'Create Billing' to Create and synchronize\n"
    "Billing Records with Individual Assessments.\n";

// Shown by createBilling in place of its dialog when there are no individual rows to bill.
const char* const kNoAssessments =
    "You must first Create Assessments\n"
    "before Creating Billing. Currently there\n"
    "no Individual User Assessments Created, hence\n"
    "Billing cannot be Created.\n\n"
    "Please Create Assessments.\n";

}  // namespace

// ---- the page

UserAssessmentPage::bookpageAssessmentCTRCTInd() = default;

// contractPageCreate overwrites the result the base constructor left, and fills in the dialog
// handle and the database that the other methods test before use.
UserAssessmentPage::bookpageAssessmentCTRCTInd(book* owner, const char* caption, UINT index, LONG* result)
    : contractbookpage(owner, caption, index, result) {
    *result = contractPageCreate(caption, index, kTemplate, dlgbookpageAssessmentCTRCTInd, &m_hDlg, &m_pDatabase);
    // A failed page keeps its list pointers null; the methods below test for that and do nothing
    // with such a list.
    if (*result != S_OK) return;
    // Makes both lists and leaves the assessments on view.
    WaterAssessmentInit(kAssessmentsOnView);
}

// The qualified name says which version runs: inside a destructor a virtual call would not reach a
// derived class's override either.
UserAssessmentPage::~bookpageAssessmentCTRCTInd() { UserAssessmentPage::bookpageDestroy(); }

// With idleOnly a dialog whose busy() answers true stays open, since its run still uses it;
// without it both are closed whatever they are doing. The pointers go back to null because
// dialogOf, statusShow and progressShow take a non-null one for a live dialog.
void UserAssessmentPage::closeDialogs(bool idleOnly) {
    if (m_pCreateBilling && !(idleOnly && m_pCreateBilling->busy())) {
        // The window goes first, while the object that handles its messages is still whole.
        if (m_pCreateBilling->GetSafeHwnd()) m_pCreateBilling->DestroyWindow();
        delete m_pCreateBilling;
        m_pCreateBilling = nullptr;
    }
    if (m_pCreateAssessments && !(idleOnly && m_pCreateAssessments->busy())) {
        if (m_pCreateAssessments->GetSafeHwnd()) m_pCreateAssessments->DestroyWindow();
        delete m_pCreateAssessments;
        m_pCreateAssessments = nullptr;
    }
}

void UserAssessmentPage::bookpageCloseIdleDialogs() { closeDialogs(true); }

// Takes things down from the inside out. The Create dialogs were given this page and its database,
// and the lists are child windows of m_hDlg, so both go before the page's own window.
LONG UserAssessmentPage::bookpageDestroy() {
    closeDialogs(false);
    // Loops over the addresses of the members, not their values, so that the members themselves
    // end up null and a second call finds nothing to delete.
    for (bookListSQL** list : {&m_pAssessmentList, &m_pBillList}) {
        if (!*list) continue;
        if ((*list)->GetSafeHwnd()) (*list)->DestroyWindow();
        delete *list;
        *list = nullptr;
    }
    contractPageDestroyWindow(&m_hDlg);
    return bookpage::bookpageDestroy();
}

// Hides the page without giving anything up: the lists keep their rows, and bookpageChange brings
// them back as they were.
LONG UserAssessmentPage::bookpageChanging() {
    for (bookListSQL* list : {m_pAssessmentList, m_pBillList})
        if (list && list->GetSafeHwnd()) list->ShowWindow(SW_HIDE);
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return bookpage::bookpageChanging();
}

// Lays the page out first, so that the warning appears over a finished page. The payments are
// looked up only when the rows are in step and the total is 0.0, which stands for "not known"; a
// page whose total stays 0.0 therefore asks again at the next change.
LONG UserAssessmentPage::bookpageChange() {
    setCursor(IDC_WAIT);
    if (m_hDlg) {
        bookpageFieldsClear(m_hDlg);
        // Negative sizes ask for a layout alone: bookpageSize then returns without passing the
        // size on to the base class.
        bookpageSize(static_cast<UINT>(-1), -1, -1);
        showView(m_nListOnView);
        if (m_pDatabase && m_pDatabase->WaterAssessmentIndNeedRegenerate(FALSE)) {
            setCursor(IDC_ARROW);
            MessageBox(m_hDlg, kOutOfSync, "Assessments Out of Sync !", MB_OK);
            setCursor(IDC_WAIT);
        } else if (m_pDatabase && m_dPayments == 0.0) {
            paymentsBeforeRun();
        }
    }
    setCursor(IDC_ARROW);
    return bookpage::bookpageChange();
}

// Gives the payments total, with a database query at hand for paymentsKnown to call. The book is
// told only when the answer differs from what the page holds; notifyPayments then stores it, so
// the value returned is the new one.
double UserAssessmentPage::paymentsBeforeRun() {
    if (!m_pDatabase) return m_dPayments;
    const double known = rules::paymentsKnown(m_dPayments, [this] {
        double sum = 0.0;
        m_pDatabase->WaterBillPaymentsExist(&sum);
        return sum;
    });
    if (known != m_dPayments) notifyPayments(known, known);
    return m_dPayments;
}

// Joins the figures read from the database with the one for the given total. Without a database
// the result holds the total's figure alone.
tamsett::ShownFigures UserAssessmentPage::paymentsShown(double total) {
    tamsett::ShownFigures shown = m_pDatabase ? tamsett::paymentsFigures(*m_pDatabase) : tamsett::ShownFigures();
    shown.take(rules::paymentsFigure(total));
    return shown;
}

// The stored total is dropped before the lookup, so that the message to the user carries the
// figure found now and not the one the page had.
void UserAssessmentPage::paymentsChanged(HWND owner, const char* caption) {
    m_dPayments = 0.0;  // unknown: looked up again
    const double now = paymentsBeforeRun();
    tamsett::sayPaymentsChanged(owner, now, caption);
}

// The page's own total is set after the book has been told, so pageTotal is what stands here at
// the end, whatever the book's notice did to the field meanwhile.
void UserAssessmentPage::notifyPayments(double pageTotal, double bookTotal) {
    if (tamsettbook* book = contractBook()) book->NotifyPayments(bookTotal);
    m_dPayments = pageTotal;
}

// Hiding once is not enough, as place() in bookpageSize shows each control it moves; that method
// makes its own read-only test for this reason.
void UserAssessmentPage::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    ShowWindow(GetDlgItem(m_hDlg, kCreateAssessments), SW_HIDE);
    ShowWindow(GetDlgItem(m_hDlg, kCreateBilling), SW_HIDE);
}

void UserAssessmentPage::bookpageShow(BOOL show) {
    if (show)
        bookpageChange();
    else
        bookpageChanging();
}

// IsDialogMessage gives a modeless dialog its Tab, arrow and Enter keys. TRUE means the message
// has been handled, and the caller must not dispatch it again.
BOOL UserAssessmentPage::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

// The page frame, the button row at its foot and the list on view over it;
// a read-only page never shows its Create buttons.
LONG UserAssessmentPage::bookpageSize(UINT type, int cx, int cy) {
    if (!m_hDlg) return 0;
    // Tells a real resize from a request to lay out again; only the first is passed to the base
    // class at the end.
    const bool given = cx >= 0 && cy >= 0;
    RECT at;
    if (!pagePlace(cx, cy, &at)) return 0;
    const int w = at.right - at.left, h = at.bottom - at.top;
    SetWindowPos(m_hDlg, nullptr, at.left, at.top, w, h, SWP_NOZORDER);
    // The list below starts at 25 and is h - 65 high, so it ends 5 pixels above this row. With h =
    // 400 it runs from 25 to 360 and the buttons stand at 365.
    const int y = h - 35;
    // The rectangle starts at zero, so a control that does not exist counts as 0 wide.
    auto widthOf = [this](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(m_hDlg, id), &r);
        return static_cast<int>(r.right - r.left);
    };
    // SWP_NOSIZE makes the two zeros after y count for nothing: the control keeps its size.
    auto place = [this, y](int id, int x) {
        HWND control = GetDlgItem(m_hDlg, id);
        SetWindowPos(control, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(control, SW_SHOW);
    };
    place(kShowAssessments, 5);
    // The first button starts at 5, so adding 8 to its width leaves a gap of 3. A width of 100
    // puts its right edge at 105 and the next button at 108.
    const int billingX = widthOf(kShowAssessments) + 8;
    place(kShowBilling, billingX);
    const int b = widthOf(kCreateAssessments);
    // Places the two Create buttons from the right edge, both reckoned with the width of the
    // first. With w = 800 and b = 120 they start at 535 and 658, and the second ends at 778 if it
    // is as wide.
    const int x1 = w - (2 * b + 25);
    if (!bookpageGetReadOnly()) {
        place(kCreateAssessments, x1);
        place(kCreateBilling, x1 + b + 3);
    } else {
        ShowWindow(GetDlgItem(m_hDlg, kCreateAssessments), SW_HIDE);
        ShowWindow(GetDlgItem(m_hDlg, kCreateBilling), SW_HIDE);
    }
    // Uses x1 even when the Create buttons are hidden, so the switch button stands in the same
    // place on a read-only page. With the figures above, x1 = 535, b = 120 and billingX = 108, it
    // goes to 547 / 2 + 10 = 283.
    place(kSwitchShow, (x1 + b - billingX) / 2 + 10);
    // Shows the chosen list but does not hide the other; placeLists and switchShow do that before
    // they call this method.
    bookListSQL* onView = m_nListOnView == kAssessmentsOnView ? m_pAssessmentList : m_pBillList;
    if (onView && onView->GetSafeHwnd()) {
        // Above the page's controls, in its window: it scrolls and hides with the page.
        ::SetWindowPos(onView->GetSafeHwnd(), HWND_TOP, kListLeft, kListTop, w - 20, h - 65, 0);
        onView->ShowWindow(SW_SHOW);
    }
    ShowWindow(m_hDlg, SW_SHOW);
    return given ? bookpage::bookpageSize(type, cx, cy) : 0;
}

// Sets the label and the text of the switch button, which names the list not on view. It leaves
// m_nListOnView alone: callers set that themselves, and the two must agree.
void UserAssessmentPage::showView(int listOnView) {
    const bool assessments = listOnView == kAssessmentsOnView;
    m_strLabel = assessments ? "Assessments" : "Billing";
    if (!m_hDlg) return;
    SetDlgItemText(m_hDlg, kSwitchShow, assessments ? "Switch to Billing" : "Switch to Assessments");
    SetDlgItemText(m_hDlg, kLabel, m_strLabel);
}

// ---- the lists

// A list is a child of the page's window, so that it goes wherever the page
// goes: out of sight with its book, moved by the book's scroll bars.
bookListSQL* UserAssessmentPage::makeList(UINT id) {
    // The page owns the list returned and deletes it in bookpageDestroy. Without an owner book
    // there is no parent, and so no list, because the font size further down is asked of the
    // owner.
    book* owner = bookpageGetOwner();
    CWnd* parent = owner ? CWnd::FromHandle(m_hDlg) : nullptr;
    RECT rect{};
    GetClientRect(m_hDlg, &rect);
    rect.left = kListLeft;
    rect.top = kListTop;
    rect.bottom -= 5;
    auto* list = new bookListSQL();
    // The parent is tested first, so nothing is created without one. Zero from bookListSQLCreate
    // is success; after a failure the page goes on with a null list.
    if (!parent || list->bookListSQLCreate(parent, id, rect) != 0) {
        plat::diag::log("user assessments: list %u was not made; the page works without it", id);
        delete list;
        return nullptr;
    }
    // The font comes before the columns, which WaterAssessmentInit adds next with widths measured
    // as text. Courier New gives all characters the same width, so a column of 32 X's holds 32
    // characters.
    list->bookListCreateFont(owner->bookGetFontSize(), "Courier New");
    list->bookListSetFont();
    return list;
}

// Can be called again at no cost: it makes only a list that is still missing, with its columns,
// and both runs call it before they start. A list that could not be made earlier gets another try
// here.
LONG UserAssessmentPage::WaterAssessmentInit(int listOnView) {
    if (m_hDlg && !m_pAssessmentList && (m_pAssessmentList = makeList(kAssessmentListId)) != nullptr) {
        WaterAssessmentShowTitles();
        showView(kAssessmentsOnView);
    }
    if (m_hDlg && !m_pBillList && (m_pBillList = makeList(kBillListId)) != nullptr) {
        WaterBillingShowTitles();
        showView(kBillsOnView);
    }
    // Set last, from the argument, so the showView calls above do not decide which list is on
    // view.
    m_nListOnView = listOnView;
    return 0;
}

namespace {

void makeColumns(bookListSQL* list, const Column* columns, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // A width of 12 is measured as twelve X's in the list itself.
        const std::string measure(static_cast<size_t>(columns[i].width), 'X');
        list->listInsertColumn(static_cast<LONG>(i), columns[i].title, columns[i].right,
                               list->listStringWidth(measure.c_str()));
    }
}

// The caption of a row's entity: its tax's name, or the label of a minimum
// or past-due row (the minimum's label read once for the fill).
CString entityCaption(const tamsett::assessmentlists::Row& row, const CString& minimumLabel) {
    // Real entities have an ID above zero; the marker values below are compared one by one, and an
    // unknown one gives an empty caption.
    if (row.watertaxID > 0) return row.taxName;
    if (row.watertaxID == quillard::kMinimumRow) return minimumLabel;
    if (row.watertaxID == quillard::kPastDueRow) return "Past Due";
    return CString();
}

// Items of one fill: column 0 the holder's name on a user's first row, "-"
// on the others; the item data is the running item number.
class ListFill {
public:
    explicit ListFill(bookListSQL* list) : list_(list) {}
    LONG add(const CString& first) {
        const LONG at = list_->listInsertItem(next_, first, static_cast<LPARAM>(next_));
        ++next_;
        // If the insert answers with a negative number, the number asked for is returned, so the
        // caller still has an item to write to. next_ has already moved on, hence the minus one.
        return at >= 0 ? at : next_ - 1;
    }
    void set(LONG item, LONG column, const CString& text) { list_->listSetItemText(item, column, text); }

private:
    bookListSQL* list_;
    LONG next_ = 0;
};

}  // namespace

// Inserts columns without removing old ones, so it suits a list just made, which is when
// WaterAssessmentInit calls it.
LONG UserAssessmentPage::WaterAssessmentShowTitles() {
    if (m_pAssessmentList) makeColumns(m_pAssessmentList, kAssessmentColumns, std::size(kAssessmentColumns));
    return 0;
}

LONG UserAssessmentPage::WaterBillingShowTitles() {
    if (m_pBillList) makeColumns(m_pBillList, kBillColumns, std::size(kBillColumns));
    return 0;
}

namespace {

using tamsett::assessmentlists::Row;

// Asked between the rows of a fill: the beat of the run it is part of (its
// own, or the run whose result it shows), which keeps the windows answering.
bool beat(LONG) { return plat::db::runBeat(); }

// Each row as an item of its own, with the entity's caption; `cells` writes
// the rest of it.
template <class Cells>
void eachRowItem(ListFill& fill, const std::vector<Row>& rows, const CString& minimumLabel, Cells cells) {
    // Only neighbouring rows are compared, so the reader must deliver a user's rows together. User
    // IDs 7, 7, 9, 7 would show a name, "-", a name and a name again.
    const Row* before = nullptr;
    for (const Row& row : rows) {
        // The answer is not used: the rows have been read whole by now, so the fill runs through
        // to its totals and a cancel no longer cuts it short.
        beat(0);
        const LONG item = fill.add(before && before->userID == row.userID ? CString("-") : row.name);
        before = &row;
        fill.set(item, 1, entityCaption(row, minimumLabel));
        cells(item, row);
    }
}

// The total adds the amounts as read and is turned into text once at the end, so it need not equal
// the sum of the figures shown. Shares get the database's number of decimals, and they have no
// total.
void showAssessments(ListFill& fill, const std::vector<Row>& rows, int places, const CString& minimumLabel) {
    double total = 0.0;
    FloorTexts shares(places), amounts(2);
    eachRowItem(fill, rows, minimumLabel, [&](LONG item, const Row& row) {
        fill.set(item, 2, shares(row.shares));
        fill.set(item, 3, amounts(row.amount));
        total += row.amount;
    });
    fill.add("");
    const LONG totals = fill.add(kTotals);
    fill.set(totals, 3, floorText(total, 2));
}

// The paid total counts the rows that have a bill only: what was assessed
// less what is still owed on them.
void showBills(ListFill& fill, const std::vector<Row>& rows, const CString& minimumLabel) {
    double assessed = 0.0, balances = 0.0, billed = 0.0;
    bool credit = false;
    FloorTexts figures(2);
    eachRowItem(fill, rows, minimumLabel, [&](LONG item, const Row& row) {
        fill.set(item, 2, figures(positive(row.amount)));
        fill.set(item, 3, row.balance == 0.0 ? CString("0.0") : figures(row.balance));
        fill.set(item, 4, figures(row.payment));
        assessed += positive(row.amount);
        balances += row.balance;
        if (row.balance < 0.0) credit = true;
        if (row.hasBill) billed += positive(row.amount);
    });
    fill.add("");
    const LONG totals = fill.add(kTotals);
    CString balanceText;
    // One call gives both the text and the rounded number, so the paid total below is reckoned
    // from the balance the clerk sees.
    const double roundedBalances = quillard::dbRoundDoubleRoundFloor(balances, 2, &balanceText, 1);
    fill.set(totals, 2, floorText(assessed, 2));
    fill.set(totals, 3, credit ? "(" + balanceText + ")" : balanceText);
    // Two billed rows of 100 and 200 with balances of 50 and 70 give 300 - 120 = 180 paid. With
    // nothing billed the cell shows zero instead of the balances with their sign turned.
    fill.set(totals, 4, floorText(billed > 0.0 ? billed - roundedBalances : 0.0, 2));
}

}  // namespace

// The rows are read whole first: a read that is cancelled leaves the list as
// it was, one that fails empties it and says so in its one line.
bool UserAssessmentPage::fillList(int listOnView, int clear, RunProgress* progress) {
    // False stands for a cancelled read as well as a failed one; refresh tells them apart by
    // asking the progress object.
    const bool bills = listOnView == kBillsOnView;
    bookListSQL* list = bills ? m_pBillList : m_pAssessmentList;
    // With no list or no database there is nothing to fill, which does not count as a failure.
    if (!list || !m_pDatabase) return true;
    std::vector<Row> rows;
    // The read calls beat between its rows, which is how a press of Cancel gets through to it.
    const bool read = tamsett::assessmentlists::read(*m_pDatabase, bills, &rows, beat);
    // Cancelled, whatever the read answered (a statement stopped before its
    // first row read no row): nothing read is shown, no totals of it.
    if (progress && progress->cancelled()) return false;
    // Comes after the last test for a cancel and before the first change to the list.
    if (progress) progress->committed();
    if (clear) list->listDeleteAllItems();
    ListFill fill(list);
    if (!read) {
        fill.add(kNotRead);
        return false;
    }
    const CString minimumLabel = BrastowApp.getProfileString("AssessBillMinimum", "AdjustToMinimum");
    if (bills)
        showBills(fill, rows, minimumLabel);
    else
        showAssessments(fill, rows, m_pDatabase->DecimalPlaces(), minimumLabel);
    return true;
}

// The list passed in is not used: the page fills its own. No progress object is given either, so
// the fill has no cancel test of its own.
void UserAssessmentPage::WaterAssessmentShowWaterAssessmentList(bookListSQL*, int clear) {
    fillList(kAssessmentsOnView, clear, nullptr);
}

void UserAssessmentPage::WaterBillingShowWaterBillList(bookListSQL*, int clear) {
    fillList(kBillsOnView, clear, nullptr);
}

// Posts the fill instead of doing it here, so the button's handler finishes first. refresh reads
// m_nListOnView when the message arrives; after two quick presses both fills show the list chosen
// last.
LONG UserAssessmentPage::WaterAssessmentShowCurrent(int) {
    m_nListOnView = kAssessmentsOnView;
    if (m_hDlg) PostMessage(m_hDlg, kRefresh, 0, 0);
    return 0;
}

LONG UserAssessmentPage::WaterBillingShowCurrent(int) {
    m_nListOnView = kBillsOnView;
    if (m_hDlg) PostMessage(m_hDlg, kRefresh, 0, 0);
    return 0;
}

// Show Assessments and Show Billing: a long fill (a large district's rows)
// goes on under Running, the page's windows taking no input meanwhile, so no
// click or key given then acts once it is over.
// A cancelled fill leaves the page as the clerk saw it before the press: the
// list that was on view, with its label and its rows.
void UserAssessmentPage::refresh() {
    setCursor(IDC_WAIT);
    {
        // The inner block ends the run, and gives the windows back their input, before placeLists
        // lays the page out.
        RunProgress progress({GetAncestor(m_hDlg, GA_ROOT), dialogOf(m_pCreateAssessments), dialogOf(m_pCreateBilling)},
                             nullptr, "Row");
        // After a failed read that was not cancelled, the new list stays on view with its one line
        // of explanation. Only a cancel goes back to m_nListPlaced, the list last laid out.
        if (!fillList(m_nListOnView, 1, &progress) && progress.cancelled()) {
            m_nListOnView = m_nListPlaced;
            showView(m_nListOnView);
        }
    }
    placeLists();
}

// Inside a run, after its commit: the run's Running window stays up.
void UserAssessmentPage::showNow(int listOnView) {
    // The choice is stored before the fill and not taken back: without a progress object fillList
    // has no cancelled outcome here.
    m_nListOnView = listOnView;
    showView(listOnView);
    setCursor(IDC_WAIT);
    fillList(listOnView, 1, nullptr);
    placeLists();
}

// Records the list as placed, which is what refresh returns to after a later cancel, and hides the
// other one before the layout shows this one.
void UserAssessmentPage::placeLists() {
    m_nListPlaced = m_nListOnView;
    bookListSQL* hidden = m_nListOnView == kAssessmentsOnView ? m_pBillList : m_pAssessmentList;
    if (hidden && hidden->GetSafeHwnd()) hidden->ShowWindow(SW_HIDE);
    setCursor(IDC_ARROW);
    bookpageSize(static_cast<UINT>(-1), -1, -1);
}

// Swaps the lists without reading rows again, so the other list appears with what its last fill
// left in it. The "else" keeps the second test from undoing the first switch. If the list on view
// was never made, the view stays as it is.
void UserAssessmentPage::switchShow() {
    if (m_pAssessmentList && m_nListOnView == kAssessmentsOnView) {
        m_pAssessmentList->ShowWindow(SW_HIDE);
        m_nListOnView = kBillsOnView;
    } else if (m_pBillList && m_nListOnView == kBillsOnView) {
        m_pBillList->ShowWindow(SW_HIDE);
        m_nListOnView = kAssessmentsOnView;
    }
    m_nListPlaced = m_nListOnView;
    showView(m_nListOnView);
    bookpageSize(static_cast<UINT>(-1), -1, -1);
}

// ---- the runs

LONG UserAssessmentPage::WaterAssessmentShow(int regenerate, const tamsett::AsShown& asShown,
                                             const std::function<void()>& made, int64_t pressed) {
    setCursor(IDC_WAIT);
    // The list on view changes only with what a completed run shows.
    WaterAssessmentInit(m_nListOnView);
    // Also the answer when there is no database or no run was asked for; callers get 0 only after
    // a completed run.
    LONG result = E_FAIL;
    if (m_pDatabase && regenerate) {
        const CString minimum = BrastowApp.getProfileString("AssessBillMinimumAmount", "0.0");
        {
            RunProgress progress(
                {GetAncestor(m_hDlg, GA_ROOT), dialogOf(m_pCreateAssessments)},
                [this](const CString& text) { progressShow(text); }, "Holder", pressed);
            // Text lines from the run go to statusShow and holder counts to progress.at, whose
            // answer is handed back to the run.
            result = progress.result(tamsett::IndividualAssessmentsCreate(
                *m_pDatabase, minimum, [this](const CString& line) { statusShow(line); },
                [&](LONG done, LONG total) { return progress.at(done, total); }, asShown));
            if (result == 0) {
                progress.committed();
                storedPause(1500);
                // The callback may be empty, and calling an empty std::function throws.
                if (made) made();
                // The run deleted every bill: a bill list shown before lists none of them.
                if (m_pBillList && m_pBillList->listItemCount() > 0) fillList(kBillsOnView, 1, nullptr);
            }
        }
    }
    setCursor(IDC_ARROW);
    return result;
}

// Works like WaterAssessmentShow, but reports counts only, with no status lines, and does not
// pause before the callback. The same results hold: E_FAIL when nothing was run, 0 when the bills
// were made.
LONG UserAssessmentPage::WaterBillingShow(int create, CTime* dateDue, double* pastduePrcnt,
                                          const tamsett::AsShown& asShown, const std::function<void()>& made,
                                          int64_t pressed) {
    setCursor(IDC_WAIT);
    WaterAssessmentInit(m_nListOnView);
    LONG result = E_FAIL;
    if (m_pDatabase && create) {
        RunProgress progress(
            {GetAncestor(m_hDlg, GA_ROOT), dialogOf(m_pCreateBilling)},
            [this](const CString& text) { progressShow(text); }, "Bill", pressed);
        result = progress.result(tamsett::WaterBillsCreate(
            *m_pDatabase, dateDue, pastduePrcnt, [&](LONG done, LONG total) { return progress.at(done, total); },
            asShown));
        if (result == 0) {
            progress.committed();
            if (made) made();
        }
    }
    setCursor(IDC_ARROW);
    return result;
}

// ---- the Create dialogs

LONG UserAssessmentPage::CreateAssessmentsCreateDlg() {
    // An earlier dialog is replaced, so there is at most one of this kind. The new one belongs to
    // the page until closeDialogs or the next press deletes it.
    if (m_pCreateAssessments) {
        if (m_pCreateAssessments->GetSafeHwnd()) m_pCreateAssessments->DestroyWindow();
        delete m_pCreateAssessments;
        m_pCreateAssessments = nullptr;
    }
    m_pCreateAssessments = new bookpageCreateAssessments(bookpageGetOwner(), this, m_pDatabase);
    return 0;
}

LONG UserAssessmentPage::CreateBillingCreateDlg() {
    if (m_pCreateBilling) {
        if (m_pCreateBilling->GetSafeHwnd()) m_pCreateBilling->DestroyWindow();
        delete m_pCreateBilling;
        m_pCreateBilling = nullptr;
    }
    // The billing dialog is also told whether the book is read-only; the assessments dialog is
    // not.
    m_pCreateBilling = new bookpageCreateBilling(bookpageGetOwner(), this, m_pDatabase, bookpageGetReadOnly());
    return 0;
}

void UserAssessmentPage::statusShow() {
    // Makes the next progressShow add a line instead of deleting the last one, which would be the
    // status line written here.
    m_bProgressShown = false;
    if (m_pCreateAssessments && m_pCreateAssessments->GetSafeHwnd() && m_pCreateAssessments->status()) {
        m_pCreateAssessments->statusShow(m_strStatus);
        storedPause(10, m_hDlg);
    }
    if (m_pCreateBilling && m_pCreateBilling->GetSafeHwnd() && m_pCreateBilling->status()) {
        m_pCreateBilling->statusShow(m_strStatus);
        storedPause(10, m_hDlg);
    }
}

// Keeps a running count on one line by deleting the previous count before adding the new one.
// After a status line A, the counts 1 and 2 leave A and 2 in the box. The assessments dialog is
// preferred when both are open.
void UserAssessmentPage::progressShow(const CString& text) {
    HWND list = nullptr;
    if (m_pCreateAssessments && m_pCreateAssessments->GetSafeHwnd() && m_pCreateAssessments->status())
        list = ::GetDlgItem(m_pCreateAssessments->GetSafeHwnd(), bookpageCreateAssessments::kStatus);
    else if (m_pCreateBilling && m_pCreateBilling->GetSafeHwnd() && m_pCreateBilling->status())
        list = ::GetDlgItem(m_pCreateBilling->GetSafeHwnd(), bookpageCreateBilling::kStatus);
    if (!list) return;
    // LB_GETCOUNT answers -1 on an error, so the test for more than zero covers that as well as an
    // empty box.
    const LRESULT lines = ::SendMessage(list, LB_GETCOUNT, 0, 0);
    if (m_bProgressShown && lines > 0) ::SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(lines - 1), 0);
    ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    m_bProgressShown = true;
}

void UserAssessmentPage::createBilling() {
    // A missing database gives the same message as having no rows.
    if (!m_pDatabase || m_pDatabase->WaterAssessmentIndGetCount() < 1) {
        MessageBox(m_hDlg, kNoAssessments, "No Individual Assessments", MB_OK);
        return;
    }
    CreateBillingCreateDlg();
}

// ---- the dialog procedure

INT_PTR CALLBACK dlgbookpageAssessmentCTRCTInd(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Stores the page passed at creation, so that later messages can find it.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (auto* page = reinterpret_cast<UserAssessmentPage*>(lParam)) page->bookpageChange();  // no window kept yet
        ShowWindow(dialog, SW_HIDE);
        // FALSE tells Windows not to give a control the focus, which suits a page that starts
        // hidden.
        return FALSE;
    }
    auto* page = reinterpret_cast<UserAssessmentPage*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG, such as WM_SETFONT, find no page yet and are left
    // to the default handling.
    if (!page) return FALSE;
    // Must stand before the WM_COMMAND test, since the message posted by the two ShowCurrent
    // methods is not a command.
    if (message == UserAssessmentPage::kRefresh) {
        page->refresh();
        return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case UserAssessmentPage::kCreateAssessments:
            page->CreateAssessmentsCreateDlg();
            return TRUE;
        case UserAssessmentPage::kReset:
            page->bookpageFieldsClear(dialog);
            return TRUE;
        case UserAssessmentPage::kCreateBilling:
            page->createBilling();
            return TRUE;
        case UserAssessmentPage::kSwitchShow:
            page->switchShow();
            return TRUE;
        case UserAssessmentPage::kShowAssessments:
            // This only posts the fill, so the label set on the next line changes at once and the
            // rows follow when the message is handled.
            page->WaterAssessmentShowCurrent();
            page->showView(UserAssessmentPage::kAssessmentsOnView);
            return TRUE;
        case UserAssessmentPage::kShowBilling:
            page->WaterBillingShowCurrent();
            page->showView(UserAssessmentPage::kBillsOnView);
            return TRUE;
        default:
            return FALSE;
    }
}
