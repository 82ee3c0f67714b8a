// The Company Assessments page (see the header).
#include "bookpageassessmentctrct.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assessmentlists.h"
#include "assessmentrows.h"
#include "brastow/book.h"
#include "brastow/booklistsql.h"
#include "brastow/cursor.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"
#include "assessmententityrules.h"
#include "bookpageassessmentctrctindruns.h"
#include "companyassessments.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

namespace rules = tamsett::assessmententity;
using AssessmentPage = bookpageAssessmentCTRCT;

namespace {

using brastow::setCursor;

// Two decimals, to the nearest.
CString amount(double value) {
    // The rounding writes its result into the text; the numeric value is left alone, so totals
    // built beside it use unrounded figures.
    CString text;
    kestraneCDatabase::WaterAssessmentCalcMakeRound(value, 2, &text);
    return text.Trim();
}

using tamsett::assessmentrows::floorText;

using tamsett::assessmentrows::positive;

using tamsett::assessmentrows::Column;
// The position in this table is the list's column number. The cells given to addRow name their
// columns by these numbers, so moving an entry here means renumbering them in globalRows and
// entityRows.
constexpr Column kColumns[] = {
    {"Assessment Entity", FALSE, 17}, {"Amount $", TRUE, 11},
    {"Category Alloc.", FALSE, 15},   {"Assess.%", TRUE, 9},
    {"Allocation $", TRUE, 12},       {"Shares", TRUE, 10},
    {"Per Share $", TRUE, 14},        {"Total Billable $", TRUE, 16},
};

// First part of the question in createAssessments; the line with the payments total goes between
// it and kReassessPaymentsTail.
const char* const kPaymentsText =
    "You are requesting to ReCreate\n"
    "Company Assessment Records.\n"
    "However, there are Individual Assessments and \n"
    "Billing records indicating payments have\n"
    "been made.\n\n";
const char* const kReassessPaymentsTail =
    "\n\n"
    "If you proceed, you must also Re-Create\n"
    "Individual Assessments and Billing Records,\n"
    "THEN, you must Re-Enter all Payments.\n\n"
    "Proceed ? ( no going back )";
// Shown after a completed run, when the company rows are new and the individual ones still follow
// the old.
const char* const kCreatedNotice =
    "Currently, the Individual Assessments are\n"
    "out of sync with Company Assessments.\n"
    "( Company Assessments may have been regenerated )\n\n"
    "On the Individual Assessments page,\n"
    "you must press 'Create Billing' to synchronize\n"
    "Individual Assessments with Company Assessments.\n";
// Shown when the page comes on view and the database reports that assessments need to be made
// again.
const char* const kStaleNotice =
    "Currently, the Company Assessments may be\n"
    "out of sync with Assessment Entities, or Allocations.\n"
    "( an Assessment Entity or Allocation has changed )\n"
    "You must press 'Create Assessments' to synchronize\n"
    "Company Assessments with Assessment Entities and Allocations.\n"
    "If you have already Created Assessments on this page,\n"
    "press Show Assessments to ensure all data is correct,\n"
    "then read the next section below.\n\n"
    "You will also receive this message when \n"
    "Individual User Assessments and Billing Records\n"
    "are out of sync with Company Assessments\n"
    "( Company Assessments were re-created )\n"
    "You must proceed to the User Assessments/Billing page,\n"
    "then Create, or reCreate, Assessments. After Assessments\n"
    "have been successfully created, then Create, or reCreate\n"
    "Billing.\n";

}  // namespace

// ---- the page

AssessmentPage::bookpageAssessmentCTRCT() = default;

// Creating the dialog sends WM_INITDIALOG to the dialog procedure while this constructor is still
// running, before m_hDlg is set. The list is made afterwards because it needs that window; if the
// creation fails, *result carries the code and no list exists.
AssessmentPage::bookpageAssessmentCTRCT(book* owner, const char* caption, UINT index, LONG* result)
    : contractbookpage(owner, caption, index, result) {
    *result = contractPageCreate(caption, index, kTemplate, dlgbookpageAssessmentCTRCT, &m_hDlg, &m_pDatabase);
    if (*result != S_OK) return;
    WaterAssessmentInit();
}

// A second call after an explicit bookpageDestroy finds m_pList null and skips the list.
AssessmentPage::~bookpageAssessmentCTRCT() { AssessmentPage::bookpageDestroy(); }

// Null when the page's book is not a tamsettbook, so callers test it before passing payments on.
tamsettbook* AssessmentPage::owner() const { return dynamic_cast<tamsettbook*>(bookpageGetOwner()); }

// The list lives inside the dialog's window, so it is destroyed and deleted first, while its
// parent still exists.
LONG AssessmentPage::bookpageDestroy() {
    if (m_pList) {
        if (m_pList->GetSafeHwnd()) m_pList->DestroyWindow();
        delete m_pList;
        m_pList = nullptr;
    }
    contractPageDestroyWindow(&m_hDlg);
    return bookpage::bookpageDestroy();
}

LONG AssessmentPage::bookpageChanging() {
    if (m_pList && m_pList->GetSafeHwnd()) m_pList->ShowWindow(SW_HIDE);
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return bookpage::bookpageChanging();
}

// Before the window is kept, this does no more than set the cursor and call the base. Later it
// places the page, then either warns about stale assessments or looks up an unknown payments
// total. The look-up is skipped after the warning and happens on a later showing or on Create
// Assessments.
LONG AssessmentPage::bookpageChange() {
    setCursor(IDC_WAIT);
    if (m_hDlg && m_pDatabase) {
        // The negative sizes mean that no size is given, so pagePlace finds the place and the base
        // class is not told of a resize.
        bookpageSize(static_cast<UINT>(-1), -1, -1);
        if (m_pDatabase->WaterAssessmentNeedRegenerate()) {
            setCursor(IDC_ARROW);
            MessageBox(m_hDlg, kStaleNotice, "Assessments Out of Sync !", MB_OK);
            setCursor(IDC_WAIT);
        } else if (m_dPayments == 0.0) {
            settlePayments();
        }
    }
    setCursor(IDC_ARROW);
    return bookpage::bookpageChange();
}

void AssessmentPage::bookpageButtonProcessReadOnly() {
    if (m_hDlg) ShowWindow(GetDlgItem(m_hDlg, kCreate), SW_HIDE);
}

void AssessmentPage::bookpageShow(BOOL show) {
    if (show)
        bookpageChange();
    else
        bookpageChanging();
}

BOOL AssessmentPage::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

// The page frame, its two buttons at the foot and the list over it; a
// read-only page keeps Create Assessments hidden.
LONG AssessmentPage::bookpageSize(UINT type, int cx, int cy) {
    if (!m_hDlg) return 0;
    // The base class hears only of a size that was really given; a call to put the page back in
    // its place ends here with 0.
    const bool given = cx >= 0 && cy >= 0;
    RECT place;
    if (!pagePlace(cx, cy, &place)) return 0;
    const int width = place.right - place.left, height = place.bottom - place.top;
    SetWindowPos(m_hDlg, nullptr, place.left, place.top, width, height, SWP_NOZORDER);
    HWND show = GetDlgItem(m_hDlg, kShow), create = GetDlgItem(m_hDlg, kCreate);
    RECT showRect{}, createRect{};
    GetWindowRect(show, &showRect);
    GetWindowRect(create, &createRect);
    const int showWidth = showRect.right - showRect.left;
    // Room for two buttons of the width of Show plus 25. With a page 800 wide and buttons of 120,
    // Show stands at 535 and Create at 658, which leaves 22 at the right.
    const int showX = width - (2 * showWidth + 25), buttonY = height - 35;
    SetWindowPos(show, nullptr, showX, buttonY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetWindowPos(create, nullptr, showX + showWidth + 3, buttonY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The list starts at 25 and is height - 60 tall, so it ends at height - 35, exactly where the
    // buttons begin. A change to one of these numbers needs the others changed as well.
    if (m_pList && m_pList->GetSafeHwnd()) {
        // Above the page's controls, in its window: it scrolls and hides with the page.
        ::SetWindowPos(m_pList->GetSafeHwnd(), HWND_TOP, 8, 25, width - 20, height - 60, 0);
        m_pList->ShowWindow(SW_SHOW);
    }
    ShowWindow(m_hDlg, SW_SHOW);
    ShowWindow(show, SW_SHOW);
    // Sizing shows the controls again, so the read-only state has to be applied here too, or
    // Create would reappear on the next resize.
    ShowWindow(create, bookpageGetReadOnly() ? SW_HIDE : SW_SHOW);
    return given ? bookpage::bookpageSize(type, cx, cy) : 0;
}

// ---- the list

LONG AssessmentPage::WaterAssessmentInit() {
    // Does nothing when the list already exists, so a repeated call cannot leave a second one
    // behind.
    if (m_pList || !m_hDlg) return 0;
    setCursor(IDC_WAIT);
    RECT rect{};
    GetClientRect(m_hDlg, &rect);
    rect.left = 8;
    rect.top = 31;
    rect.bottom -= 5;
    // In the page's window, so that it goes wherever the page goes: out of
    // sight with its book, moved by the book's scroll bars.
    book* owner = bookpageGetOwner();
    CWnd* parent = owner ? CWnd::FromHandle(m_hDlg) : nullptr;
    auto* list = new bookListSQL();
    // Without an owner there is no parent and the create call is not reached. Either way the
    // object is deleted and m_pList stays null, which the other methods test before they use the
    // list.
    if (!parent || list->bookListSQLCreate(parent, kListId, rect) != 0) {
        plat::diag::log("company assessments: the list was not made; the page works without it");
        delete list;
    } else {
        m_pList = list;
        // The font comes before the titles, because the column widths are measured in the list's
        // own text.
        m_pList->bookListCreateFont(owner->bookGetFontSize(), "Courier New");
        m_pList->bookListSetFont();
        WaterAssessmentShowTitles();
    }
    setCursor(IDC_ARROW);
    return 0;
}

LONG AssessmentPage::WaterAssessmentShowTitles() {
    if (!m_pList) return 0;
    LONG column = 0;
    for (const Column& c : kColumns) {
        const std::string measure(static_cast<size_t>(c.width), 'X');
        // The width is that of a run of X characters: 17 of them for the first column.
        m_pList->listInsertColumn(column, c.title, c.right, m_pList->listStringWidth(measure.c_str()));
        ++column;
    }
    return 0;
}

// Inserts a row and returns the number of the next one, which callers chain from call to call.
// Each cell carries its column number, so the order in the braces does not matter, and empty
// braces give a blank row. If the insert reports a negative index, the requested row number is
// used in its place.
LONG AssessmentPage::addRow(LONG row, std::initializer_list<std::pair<int, CString>> cells) {
    const LONG at = m_pList->listInsertItem(row, "", static_cast<LPARAM>(row));
    const LONG index = at >= 0 ? at : row;
    for (const auto& [column, text] : cells) m_pList->listSetItemText(index, column, text);
    return index + 1;
}

// Everything the list needs, read before the list is touched, so a failed or cancelled read never
// leaves it half filled.
struct AssessmentPage::ListRows {
    std::vector<tamsett::assessmentlists::GlobalRow> globals;
    std::vector<tamsett::assessmentlists::AllocationRow> allocations;
    kestraneCDatabase::CategoryShares counted;
};

// The counted shares of every source type and category are read once for
// the list (a read per allocation took seconds on a large district).
bool AssessmentPage::readRows(ListRows& rows) {
    bool read = tamsett::assessmentlists::readGlobals(*m_pDatabase, &rows.globals);
    // The call stands before "&& read" so that the second select runs even when the first has
    // failed.
    read = tamsett::assessmentlists::readAllocations(*m_pDatabase, &rows.allocations) && read;
    // The share count is skipped when no allocation names a source type, since entityRows then
    // shows 0 for each of them.
    const bool counted = std::any_of(rows.allocations.begin(), rows.allocations.end(),
                                     [](const auto& a) { return a.watersourcetypeID >= 1; });
    if (counted && !m_pDatabase->WaterTypeUserSharesByCategory(&rows.counted)) {
        // Drops whatever the failed count left behind; the caller shows the not-read line instead
        // of figures.
        rows.counted = {};
        read = false;
    }
    return read;
}

// Reads all rows first and only then empties and fills the list. A null list, window or database
// makes it a quiet no-op.
LONG AssessmentPage::WaterAssessmentShowCurrent(BOOL pressed) {
    if (!m_pList || !m_pList->GetSafeHwnd() || !m_pDatabase) return 0;
    setCursor(IDC_WAIT);
    {
        // A press's fill holds the window as a run does: past a second it
        // shows Running, and nothing given meanwhile acts.
        std::optional<RunProgress> progress;
        // Made only for a press of the button. A run that refills the list has its own progress
        // still open and comes here with pressed false, so the two are never nested.
        if (pressed) progress.emplace(std::initializer_list<HWND>{GetAncestor(m_hDlg, GA_ROOT)}, nullptr, nullptr);
        ListRows rows;
        const bool read = readRows(rows);
        // Cancelling counts up to this point, where the old rows are still in the list and stay
        // there.
        if (progress && progress->cancelled()) {
            setCursor(IDC_ARROW);
            return 0;
        }
        // From here the list is being replaced, so the work is declared past cancelling before the
        // old rows go.
        if (progress) progress->committed();
        Totals totals;
        m_pList->ShowWindow(SW_HIDE);
        m_pList->ShowWindow(SW_SHOW);
        m_pList->listDeleteAllItems();
        if (!read) {
            // Never a part of the list: one whose rows could not all be read says so.
            addRow(0, {{0, tamsett::assessmentlists::kNotRead}});
        } else {
            // The company-wide rows come first, and the row number returned tells entityRows where
            // to go on. Both add to the same totals, so the last line covers the two parts.
            const LONG next = globalRows(0, rows, totals);
            entityRows(next, rows, totals);
        }
    }
    setCursor(IDC_ARROW);
    return 0;
}

// The company-wide rows, by key, with their taxes' names and amounts.
LONG AssessmentPage::globalRows(LONG row, const ListRows& rows, Totals& totals) {
    const int places = m_pDatabase->DecimalPlaces();
    for (const auto& a : rows.globals) {
        // A company-wide tax is allocated in full, so the allocation equals the tax amount.
        const double allocation = 100.0 / 100.0 * a.tax;
        CString perShareText;
        // The per-share figure is rounded down to the database's decimal places, and the returned
        // value is what the next line multiplies, so the billable amount follows the per-share
        // figure in the row.
        const double perShare = quillard::dbRoundDoubleRoundFloor(a.perShare, places, &perShareText, 1);
        const double billable = a.shares * perShare;
        row = addRow(row, {{0, a.name},
                           {1, amount(a.tax)},
                           {2, "Global"},
                           {3, floorText(100.0, 2)},
                           {4, amount(allocation)},
                           {5, floorText(a.shares, 2)},
                           {6, perShareText},
                           {7, floorText(billable, 2)}});
        // A negative figure still appears in its row but does not lower the totals.
        totals.amount += positive(a.tax);
        totals.shares += positive(a.shares);
        totals.allocation += positive(allocation);
        totals.billable += positive(billable);
    }
    return row;
}

// Each tax that is allocated (a tax without allocations is company-wide),
// its allocations under it and its sub-total.
LONG AssessmentPage::entityRows(LONG row, const ListRows& rows, Totals& totals) {
    const int places = m_pDatabase->DecimalPlaces();
    const auto& allocations = rows.allocations;
    // The header has no increment, because the inner loop moves the index. That loop takes at
    // least one row each time, the one the tax was read from, so the outer loop ends.
    for (size_t at = 0; at < allocations.size();) {
        const auto& tax = allocations[at];
        double shares = 0.0, percent = 0.0, allocated = 0.0, billable = 0.0;
        row = addRow(row, {{0, tax.taxName}, {1, amount(tax.tax)}});
        totals.amount += positive(tax.tax);
        // Depends on a tax's allocations standing next to each other, which the order by name and
        // then tax key gives. Two taxes of the same name are still kept apart by the key.
        for (; at < allocations.size() && allocations[at].watertaxID == tax.watertaxID; ++at) {
            const auto& a = allocations[at];
            // The Shares column shows the shares counted now, while the bill below uses those
            // stored in the allocation's company row.
            const double current =
                a.watersourcetypeID < 1 ? 0.0 : rows.counted.shown(a.watersourcetypeID, a.watersharecategoryID);
            // An allocation of 25 percent of a tax of 1200 is 25 / 100 * 1200 = 300.
            const double allocation = a.taxPercent / 100.0 * tax.tax;
            // Uses the per-share figure as stored; rounding down touches only the text shown in
            // its column.
            const double bill = a.perShare * a.shares;
            row = addRow(row, {{0, "-"},
                               {2, a.caption},
                               {5, floorText(current, 2)},
                               {3, floorText(a.taxPercent, 2)},
                               {4, amount(allocation)},
                               {6, floorText(a.perShare, places)},
                               {7, floorText(bill, 2)}});
            totals.shares += positive(current);
            shares += positive(current);
            percent += positive(a.taxPercent);
            totals.allocation += positive(allocation);
            allocated += positive(allocation);
            totals.billable += positive(bill);
            billable += positive(bill);
        }
        row = addRow(row, {{0, "Sub-Total........................."},
                           {1, floorText(totals.amount, 2)},
                           {5, floorText(shares, 2)},
                           {3, floorText(percent, 2)},
                           {4, floorText(allocated, 2)},
                           {7, floorText(billable, 2)}});
        row = addRow(row, {});
    }
    row = addRow(row, {});
    return addRow(row, {{0, "Totals............................"},
                        {1, floorText(totals.amount, 2)},
                        {4, floorText(totals.allocation, 2)},
                        {7, floorText(totals.billable, 2)}});
}

// ---- the dialog procedure

// An unknown payments total is looked up, and what is found goes to every page.
void AssessmentPage::settlePayments() {
    // A total already settled comes straight back without the look-up, so calling this repeatedly
    // is cheap.
    const double known = rules::paymentsKnown(m_dPayments, [this] {
        double sum = 0.0;
        m_pDatabase->WaterBillPaymentsExist(&sum);
        return sum;
    });
    // Nothing new was learned, so the other pages are not told again.
    if (known == m_dPayments) return;
    // The book stores the total and hands it to the pages; a page without such a book keeps it for
    // itself.
    if (tamsettbook* book = owner())
        book->NotifyPayments(known);
    else
        m_dPayments = known;
}

// The question comes only while payments are recorded, and an unknown total
// is looked up first. A run that cannot complete leaves the previous rows
// and says so; only a completed run refills the list and warns that the
// individual assessments are now out of step.
void AssessmentPage::createAssessments() {
    if (!m_pDatabase) return;
    // The run's second before Running counts from the press (the payments
    // read first is the run's), or from the answer to its question.
    int64_t pressed = plat::clock::nowMillis();
    settlePayments();
    // The run writes nothing when the payments changed since the question.
    tamsett::ShownFigures shown = tamsett::paymentsFigures(*m_pDatabase);
    // Taken after the total is settled and before the question, so the run compares against the
    // very figure the user is asked about.
    shown.take(rules::paymentsFigure(m_dPayments));
    if (rules::paymentsAsk(m_dPayments)) {
        const CString text = CString(kPaymentsText) + rules::paymentsLine(m_dPayments) + kReassessPaymentsTail;
        // Any answer but Yes ends here, before anything has been written.
        if (MessageBox(m_hDlg, text, rules::kPaymentsCaption, MB_YESNO) != IDYES) return;
        pressed = plat::clock::nowMillis();
    }
    setCursor(IDC_WAIT);
    LONG result = E_FAIL;
    {
        RunProgress progress({GetAncestor(m_hDlg, GA_ROOT)}, nullptr, "Entity", pressed);
        // The run gets the check on the payments and a callback that passes its progress on and
        // returns the progress window's answer to it.
        result = progress.result(tamsett::CompanyAssessmentsCreate(
            *m_pDatabase, shown.check(), [&](LONG done, LONG total) { return progress.at(done, total); }));
        if (result == 0) {
            // The pause and the list filled again are the press's too.
            progress.committed();
            storedPause(1500);
            // Sent, not posted, so the list is full before the progress closes. The zero lParam
            // makes the dialog procedure call WaterAssessmentShowCurrent without a progress of its
            // own.
            SendMessage(m_hDlg, WM_COMMAND, kShow, 0);
            // Back to unknown, not to kNoPayments, so the next showing of a page in step or the
            // next press looks the total up afresh.
            m_dPayments = 0.0;
            if (tamsettbook* book = owner()) book->NotifyPayments(0.0);
        }
    }
    setCursor(IDC_ARROW);
    // The order of these checks matters: a cancelled run is reported as such, then a refusal
    // because the payments changed, and what remains gets the general failure text.
    if (result == E_ABORT) {
        MessageBox(m_hDlg, RunProgress::kCancelled, "Create Assessments", MB_OK);
        return;
    }
    if (result != 0 && shown.changed()) {
        // The old total is no longer true, so it is looked up again before the message names it.
        m_dPayments = 0.0;  // unknown: looked up again
        settlePayments();
        tamsett::sayPaymentsChanged(m_hDlg, m_dPayments, rules::kPaymentsCaption);
        return;
    }
    if (result != 0) {
        MessageBox(m_hDlg, "Unable to create Company Assessments.", "Create Assessments failed", MB_OK);
        return;
    }
    MessageBox(m_hDlg, kCreatedNotice, "Assessments Out of Sync !", MB_OK);
}

// The page pointer arrives with WM_INITDIALOG and is kept in the window's user slot. Messages that
// come before it find no page and go to the default handling.
INT_PTR CALLBACK dlgbookpageAssessmentCTRCT(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        // Runs inside the page's constructor, so it must not count on members that are set after
        // the window is made.
        if (auto* page = reinterpret_cast<AssessmentPage*>(lParam)) page->bookpageChange();  // no window kept yet
        ShowWindow(dialog, SW_HIDE);
        // FALSE keeps the dialog manager from moving the keyboard focus to a control of a page
        // that is still hidden.
        return FALSE;
    }
    auto* page = reinterpret_cast<AssessmentPage*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page || message != WM_COMMAND) return FALSE;
    switch (LOWORD(wParam)) {
        case AssessmentPage::kCreate:
            page->createAssessments();
            return TRUE;
        case AssessmentPage::kShow:
            // Its button's click names the button; a run showing its result
            // sends the command without one, under its own Running.
            page->WaterAssessmentShowCurrent(lParam != 0);
            return TRUE;
        // The command is taken as handled and changes nothing.
        case AssessmentPage::kReset:
            return TRUE;
        default:
            return FALSE;
    }
}
