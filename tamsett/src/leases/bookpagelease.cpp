// The "Leases" page: its window and calendars, the lease records, what the
// page shows, and its dialog procedure.
#include "bookpagelease.h"

#include <cstdlib>
#include <vector>

#include "brastow/book.h"
#include "brastow/pagecontrols.h"
#include "leasedetail.h"
#include "platform/commoncontrols.h"
#include "platform/gdi.h"
#include "quillard/kestranecdatabase.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

using namespace leasepage;
using brastow::controls::chosenId;
using brastow::controls::fieldText;

namespace {

// Null handles are skipped because either calendar may be missing: onInitDialog makes the second
// one only after the first was made.
void enableCalendars(HWND start, HWND end) {
    for (HWND calendar : {start, end})
        if (calendar) EnableWindow(calendar, TRUE);
}

// In seconds (86400), the unit of CTime::GetTime, so that bookpageDoNotify can move a use date by
// one day with plain arithmetic.
constexpr LONG kDay = 24 * 60 * 60;

}  // namespace

// ---- construction

bookpageLease::bookpageLease() = default;

// Creating the window runs onInitDialog before contractPageCreate returns, so the page's calendars
// and fields are set up while this constructor is still at work. The caller may pass a null result
// when it does not want the code.
bookpageLease::bookpageLease(book* owner, const char* caption, UINT index, LONG* result)
    : contractbookpage(owner, caption, index, result) {
    ReportWaterWeekSetDay(1);
    const LONG hr = contractPageCreate(caption, index, kTemplate, &dlgbookpageLease, &m_hDlg);
    if (m_hDlg) {
        // The window is named as its tab (the template has no caption bar).
        SetWindowText(m_hDlg, caption ? caption : "");
        bookpageSetFont(m_hDlg);
    }
    // Cleared only once the window is made: onInitDialog calls bookpageChange during creation, and
    // that method tests this flag to leave out the waiting-lease question and to post kInitPage
    // instead.
    m_bCreating = FALSE;
    // The book asks about waiting leases once it is built; the page asks
    // again each time it comes back after having been left.
    m_bPendingWarned = TRUE;
    if (result) *result = hr;
}

// The class-qualified call names this class's own cleanup, because an override in a derived class
// can no longer run at this point. It is harmless after an earlier bookpageDestroy, which leaves
// the handles null.
bookpageLease::~bookpageLease() { bookpageLease::bookpageDestroy(); }

// May be called more than once: each handle is set to null after its release, so a second pass
// finds nothing to free. The calendars are children of the dialog and go before it.
LONG bookpageLease::bookpageDestroy() {
    for (HWND* calendar : {&m_hCalStart, &m_hCalEnd}) {
        if (*calendar) DestroyWindow(*calendar);
        *calendar = nullptr;
    }
    if (m_hListFont) DeleteObject(m_hListFont);
    m_hListFont = nullptr;
    contractPageDestroyWindow(&m_hDlg);
    // A kNotice message may still be queued with the address of a text freed here. Its handler
    // compares that address with the ones in m_notices and does not read through it, so the late
    // message shows nothing.
    m_notices.clear();
    return S_OK;
}

// Null without a contract book, and then there is no database to ask; callers test the result
// before using it.
kestraneCDatabase* bookpageLease::db() const {
    tamsettbook* b = contractBook();
    return b ? b->m_pDatabase : nullptr;
}

// ---- page interface

LONG bookpageLease::bookpageChanging() {
    for (HWND calendar : {m_hCalStart, m_hCalEnd})
        if (calendar) ShowWindow(calendar, SW_HIDE);
    if (m_hDlg) {
        // Only a page that was on view is left: the book's first choice of
        // its tab does not bring the box a second time.
        if (GetWindowLongPtr(m_hDlg, GWL_STYLE) & WS_VISIBLE) m_bPendingWarned = FALSE;
        // Hiding comes after the style test, since SW_HIDE clears WS_VISIBLE and the page would
        // then never count as having been on view.
        ShowWindow(m_hDlg, SW_HIDE);
    }
    return 0;
}

LONG bookpageLease::bookpageChange() {
    {
        // The inner block ends the wait cursor before the waiting-lease box below can open.
        WaitCursor wait;
        // SWP_NOSIZE makes the two zeros ignored, so the page keeps its size and just moves.
        if (m_hDlg) SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        if (m_hCalStart) {
            // The calendars are created with no size and get it here. They stand side by side: the
            // first covers 9 to 218 (9 + 209) and the second starts at 219.
            MoveWindow(m_hCalStart, 9, 52, 209, 182, TRUE);
            ShowWindow(m_hCalStart, SW_SHOW);
        }
        if (m_hCalEnd) {
            MoveWindow(m_hCalEnd, 219, 52, 209, 182, TRUE);
            ShowWindow(m_hCalEnd, SW_SHOW);
        }
        if (m_hDlg) {
            ShowWindow(m_hDlg, SW_SHOW);
            SetFocus(m_hDlg);
        }
    }
    // Asked once for each return to the page: bookpageChanging clears m_bPendingWarned when a
    // visible page is left, and it is set again below even if no lease was waiting.
    if (!m_bPendingWarned && !m_bCreating) {
        CString activate, deactivate;
        if (LeasesNeedProcessing(&activate, &deactivate))
            MessageBox(m_hDlg, tamsett::pendingLeaseText(deactivate, bookpageGetReadOnly() != FALSE),
                       tamsett::kPendingLeaseCaption, MB_OK);
        m_bPendingWarned = TRUE;
    }
    // Posted rather than sent, so the first fill runs from the message loop after the creation in
    // progress has finished.
    if (m_bCreating && m_hDlg) PostMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kInitPage, 0), 0);
    return 0;
}

void bookpageLease::bookpageButtonProcessReadOnly() {
    if (m_hDlg) ShowWindow(GetDlgItem(m_hDlg, kProcess), SW_HIDE);
}

// IsDialogMessage gives the page its Tab and Enter handling; the default buttons that onCommand
// sets with DM_SETDEFID depend on it. Without a window the result is FALSE and the message goes
// its normal way.
BOOL bookpageLease::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

LONG bookpageLease::bookpageSetFont(HWND window) {
    // Made once and kept for later calls. A control does not own the font it gets by WM_SETFONT,
    // so bookpageDestroy has to delete it.
    if (m_pBook && !m_hListFont) m_hListFont = book::bookAllocFont(window, 8, "Courier New", 1, nullptr);
    if (m_hListFont && window && m_hDlg) {
        // The window is hidden meanwhile and then as visible as it was.
        const bool visible = (GetWindowLongPtr(window, GWL_STYLE) & WS_VISIBLE) != 0;
        ShowWindow(window, SW_HIDE);
        SendDlgItemMessage(m_hDlg, kList, WM_SETFONT, reinterpret_cast<WPARAM>(m_hListFont), TRUE);
        if (visible) ShowWindow(window, SW_SHOW);
    }
    return bookpage::bookpageSetFont(window);
}

// ---- the lease records

void bookpageLease::InitLease() {
    // The working record and the saved copy both go back to the defaults, so nothing of the
    // previous lease stays in either. A caller that wants to keep a value, as userChosen does with
    // the two user ids, must copy it out first.
    m_lease = _bookpageLease{};
    InitLeaseSetOriginal(&m_lease);
}

void bookpageLease::InitLeaseSetOriginal(const _bookpageLease* record) {
    if (record) m_saved = *record;
}

// Copies the record it is given into m_lease; m_saved is not read, so the caller has to pass the
// record it wants back. Null changes nothing.
void bookpageLease::InitLeaseSetOriginalRestore(const _bookpageLease* record) {
    if (record) m_lease = *record;
}

// ---- the page's fields

LONG bookpageLease::LeaseInit(HWND window, BOOL full, BOOL reload) {
    // With `full` the page starts afresh and the lease record is reset at the end. Without it the
    // current lease is kept and shown again.
    if (full) ReportWaterWeekSet();
    if (!full && m_lease.waterleaseID > 0) {
        SetDlgItemText(window, kLeaseID, numberText(m_lease.waterleaseID));
        // SendMessage runs findLease before it returns. The notification code is 0, as for a
        // button click, so the lease's row in the list is selected too.
        if (!reload) SendMessage(window, WM_COMMAND, MAKEWPARAM(kFindLease, 0), 0);
    }
    if (reload) {
        // When the list cannot be loaded it is emptied, so rows of an earlier load are not taken
        // for current ones. The reload request counts as served either way.
        if (LeaseListShow(window, kList) != 0) SendDlgItemMessage(window, kList, LB_RESETCONTENT, 0, 0);
        m_bListReload = FALSE;
    }
    if (full) InitLease();
    return 0;
}

// "ID : n   Inventory : x   source type[   category]", by the lease's own
// source type when it has one, else by its holding's.
CString bookpageLease::statusLine() const {
    kestraneCDatabase* d = db();
    CString sourceType, category;
    if (d) {
        // Stays -1 when the lease has no source type of its own and the holding's lookup gives
        // none; GetWaterSourceType is then asked with -1.
        LONG sourceTypeID = -1;
        if (m_lease.watersourcetypeID > 0) {
            sourceTypeID = m_lease.watersourcetypeID;
            category = d->GetWaterShareCategoryName(m_lease.watersharecategoryID, nullptr);
        } else {
            d->GetWaterTypeUser(m_lease.leasorWatertypeuserID, nullptr, &sourceTypeID, nullptr, nullptr, nullptr,
                                nullptr, &category, nullptr, nullptr);
        }
        sourceType = d->GetWaterSourceType(sourceTypeID, nullptr, nullptr);
    }
    CString line = "ID : " + numberText(m_lease.waterleaseID) + "   Inventory : " + figure(m_lease.leaseAcreFt) +
                   "   " + sourceType;
    // The category is optional, so its separator is added with it and the line does not end in
    // extra blanks.
    if (!category.IsEmpty()) line += "   " + category;
    return line;
}

void bookpageLease::LeaseShow(HWND window, int) {
    WaitCursor wait;
    // The names are held by reference to m_lease, so the record must not be replaced while the
    // loop below runs.
    const struct {
        int combo;
        LONG user;
        const CString& name;
    } parties[] = {{kLeasor, m_lease.leasorUserID, m_lease.leasorName},
                   {kLeasee, m_lease.leaseeUserID, m_lease.leaseeName}};
    for (const auto& party : parties) {
        // A party without a user id keeps its combo as it is, including what was typed there.
        if (party.user <= 0) continue;
        SendDlgItemMessage(window, party.combo, CB_RESETCONTENT, 0, 0);
        const LRESULT index =
            SendDlgItemMessage(window, party.combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(party.name.GetString()));
        if (index < 0) continue;
        // The user id travels as the item's data, so a later choice in the combo can be turned
        // back into an id without looking up the name.
        SendDlgItemMessage(window, party.combo, CB_SETITEMDATA, static_cast<WPARAM>(index), party.user);
        // Setting the selection by message sends no CBN_SELCHANGE, so userChosen does not run and
        // reset the record that is being shown.
        SendDlgItemMessage(window, party.combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    if (m_lease.waterleaseID > 0) book::bookSQLCalendarsSet(m_hCalStart, m_hCalEnd, m_lease.strt_dt, m_lease.end_dt);
    SetDlgItemText(window, kStatus, statusLine());
}

// Clears what the window shows and leaves the lease record alone; the Reset and kInitFromContract
// commands reset the record themselves afterwards. The parameter is ignored in favour of m_hDlg. A
// selection of -1 means none and also empties the combo's text.
void bookpageLease::bookpageFieldsClear(HWND) {
    if (!m_hDlg) return;
    SendDlgItemMessage(m_hDlg, kList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(m_hDlg, kLeasor, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(m_hDlg, kLeasee, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemText(m_hDlg, kStatus, "");
    SetDlgItemText(m_hDlg, kLeaseID, "");
}

// Takes the calendars' dates into the lease record. A stored lease with a first and a last use
// must keep at least a day clear on both sides of them; dates that break this are moved to the
// limit, shown in the calendars and explained by a notice. The result is FALSE in all cases, so a
// correction is told by the notice and the out dates.
BOOL bookpageLease::bookpageDoNotify(UINT, LONG_PTR lParam, LONG*, CTime* startOut, CTime* endOut) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code == MCN_GETDAYSTATE) return FALSE;
    CTime start = m_lease.strt_dt, end = m_lease.end_dt;
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, &start, &end);
    // Both -1 and 0 stand for a date that is not set; a lease counts as used only when its first
    // and last use are both set.
    const auto set = [](const CTime& t) { return t.GetTime() != -1 && t.GetTime() != 0; };
    const bool used = m_lease.waterleaseID > 0 && set(m_lease.firstUse) && set(m_lease.lastUse);
    if (!used) {
        m_lease.strt_dt = start;
        m_lease.end_dt = end;
        return FALSE;
    }
    if (header->hwndFrom != m_hCalStart && header->hwndFrom != m_hCalEnd) return FALSE;
    CString notice;
    // With a first use on June 10 the latest start is June 9, so choosing June 12 is corrected to
    // June 9. With a last use on June 20 the earliest end is June 21.
    const CTime latestStart(m_lease.firstUse.GetTime() - kDay);
    const CTime earliestEnd(m_lease.lastUse.GetTime() + kDay);
    if (start > latestStart) {
        notice = "The Lease starting date cannot exceed : " + latestStart.Format("%m/%d/%Y") + "\n\n";
        start = latestStart;
    }
    if (end < earliestEnd) {
        notice = "The Lease ending date cannot preceed : " + earliestEnd.Format("%m/%d/%Y") + "\n\n";
        end = earliestEnd;
    }
    if (notice.IsEmpty()) {
        m_lease.strt_dt = start;
        m_lease.end_dt = end;
        return FALSE;
    }
    book::bookSQLCalendarsSet(m_hCalStart, m_hCalEnd, start, end);
    postNotice(notice);
    // Written only when a date was corrected; otherwise the caller's values stand.
    if (startOut) *startOut = start;
    if (endOut) *endOut = end;
    return FALSE;
}

// The notice travels as a copy of its own: a second notice before the first
// is shown does not overwrite it.
void bookpageLease::postNotice(const CString& text) {
    if (!m_hDlg) return;
    // Each text is its own heap object, so its address stays valid when the vector grows. That
    // address is the key by which the kNotice handler finds it again.
    m_notices.push_back(std::make_unique<std::string>(text.str()));
    PostMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kNotice, 0), reinterpret_cast<LPARAM>(m_notices.back().get()));
}

// ---- the dialog procedure

INT_PTR CALLBACK bookpageLease::dlgbookpageLease(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<bookpageLease*>(lParam);
        // Keeps the page's address with the window for later messages. Some, such as WM_SETFONT,
        // come before WM_INITDIALOG; they find null below and get the default handling.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    auto* page = reinterpret_cast<bookpageLease*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page) return FALSE;
    switch (message) {
        case WM_NOTIFY:
            return page->onNotify(dialog, lParam);
        case WM_COMMAND:
            return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
        default:
            return FALSE;
    }
}

INT_PTR bookpageLease::onInitDialog(HWND dialog) {
    // Set here because LeaseInit and bookpageChange, called below, already work through m_hDlg
    // while the window is still being created.
    m_hDlg = dialog;
    // MCS_DAYSTATE makes the calendars ask for their bold days by MCN_GETDAYSTATE, which onNotify
    // answers.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | MCS_DAYSTATE;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    const auto id = [](int control) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(control)); };
    if (!m_hCalStart)
        m_hCalStart = CreateWindowEx(exStyle, "SysMonthCal32", "", style, 0, 0, 0, 0, dialog, id(kStartCalendar),
                                     tamsett::moduleHandle(), this);
    if (m_hCalStart && !m_hCalEnd)
        m_hCalEnd = CreateWindowEx(exStyle, "SysMonthCal32", "", style, 0, 0, 0, 0, dialog, id(kEndCalendar),
                                   tamsett::moduleHandle(), this);
    LeaseInit(dialog, TRUE, m_bListReload);
    bookpageChange();
    // A list box does not work out its scroll width from its strings, so the 1000 pixels have to
    // be given.
    SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT, 1000, 0);
    // bookpageChange has just placed and shown everything; the page is hidden again until the book
    // chooses its tab.
    ShowWindow(dialog, SW_HIDE);
    SetFocus(GetDlgItem(dialog, kLeasor));
    // FALSE tells the dialog manager to leave the focus where the code put it.
    return FALSE;
}

// Handles the two calendars and nothing else. Day states are answered at once, a finished
// selection (MCN_SELECT) may reload the list, and other notifications, such as MCN_SELCHANGE, pass
// to bookpageDoNotify, which takes the dates.
INT_PTR bookpageLease::onNotify(HWND dialog, LPARAM lParam) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || (header->hwndFrom != m_hCalStart && header->hwndFrom != m_hCalEnd)) return FALSE;
    if (header->code == MCN_GETDAYSTATE) {
        // No day in bold, for as many months as the calendar asks.
        auto* state = reinterpret_cast<NMDAYSTATE*>(lParam);
        // The calendar reads the array after this call has returned, so it must outlive the call;
        // a local vector would leave a dangling pointer.
        static thread_local std::vector<MONTHDAYSTATE> none;
        // Asked for 3 months, this makes 15 zeros; a negative count is treated as 0, since it
        // would otherwise become a huge size.
        none.assign(static_cast<size_t>(state->cDayState > 0 ? state->cDayState : 0) + 12, 0);
        state->prgDayState = none.data();
        return FALSE;
    }
    if (header->code == MCN_SELECT) {
        // The dates select what the list shows only while no lease is shown and no user is chosen.
        // Otherwise they belong to the lease being worked on and the list stays.
        if (!m_bLeaseShown && m_lease.leasorUserID < 1 && m_lease.leaseeUserID < 1) {
            if (IsDlgButtonChecked(dialog, kFreeze) != BST_CHECKED) SyncCalendars(header->hwndFrom);
            WaitCursor wait;
            LeaseListShow(dialog, kList);
        }
        return FALSE;
    }
    LONG result = 0;
    CTime start(0), end(0);
    bookpageDoNotify(0, lParam, &result, &start, &end);
    return FALSE;
}

INT_PTR bookpageLease::onCommand(HWND dialog, int id, int code, LPARAM lParam) {
    switch (id) {
        // IDOK, which the dialog manager sends for Enter when there is no default button. It is
        // taken here and does nothing.
        case 1:
            return TRUE;
        case kReset:
            bookpageFieldsClear(dialog);
            LeaseInit(dialog, TRUE, m_bListReload);
            m_bLeaseShown = FALSE;
            enableCalendars(m_hCalStart, m_hCalEnd);
            return TRUE;
        // Like Reset, but the list is not reloaded and its present count is written instead. An
        // empty list, or LB_ERR (-1), leaves the count field as it was.
        case kInitFromContract: {
            bookpageFieldsClear(dialog);
            InitLease();
            m_bLeaseShown = FALSE;
            enableCalendars(m_hCalStart, m_hCalEnd);
            const LRESULT count = SendDlgItemMessage(dialog, kList, LB_GETCOUNT, 0, 0);
            if (count > 0) SetDlgItemText(dialog, kCount, numberText(static_cast<LONG>(count)));
            return TRUE;
        }
        case kInitPage: {
            WaitCursor wait;
            LeaseInit(dialog, FALSE, m_bListReload);
            return TRUE;
        }
        case kLeasor:
        case kLeasee:
            // The default button follows the focus, so Enter in either combo starts the search for
            // that same party.
            if (code == CBN_SETFOCUS)
                SendMessage(dialog, DM_SETDEFID, id == kLeasor ? kFindLeasor : kFindLeasee, 0);
            else if (code == CBN_EDITCHANGE)
                userTyped(dialog, id);
            else if (code == CBN_SELCHANGE)
                userChosen(dialog, id);
            return TRUE;
        case kFindLeasor:
        case kFindLeasee:
            userFind(dialog, id == kFindLeasor ? kLeasor : kLeasee);
            return TRUE;
        case kList:
            if (code == LBN_SELCHANGE) listChosen(dialog);
            return TRUE;
        case kFindLease:
            findLease(dialog, code);
            return TRUE;
        case kLeaseID:
            if (code == EN_SETFOCUS) SendMessage(dialog, DM_SETDEFID, kFindLease, 0);
            return TRUE;
        case kResetInventory:
            resetInventory(dialog);
            return TRUE;
        case kProcess:
            process(dialog);
            return TRUE;
        case kLeasorStats:
            if (m_lease.leasorUserID > 0) WaterLeaseUserStatsShowLeasor(dialog, m_lease.leasorUserID);
            return TRUE;
        case kLeaseeStats:
            if (m_lease.leaseeUserID > 0) WaterLeaseUserStatsShowLeasee(dialog, m_lease.leaseeUserID);
            return TRUE;
        case kNotice: {
            if (!lParam) return TRUE;
            for (auto it = m_notices.begin(); it != m_notices.end(); ++it) {
                if (reinterpret_cast<LPARAM>(it->get()) != lParam) continue;
                // The text is copied and its entry erased before the box opens. MessageBox runs
                // its own message loop, in which another notice may be added or removed, and that
                // would invalidate the iterator.
                const std::string text = **it;
                m_notices.erase(it);
                MessageBox(dialog, text.c_str(), "Notice", MB_OK);
                break;
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

void bookpageLease::userChosen(HWND dialog, int combo) {
    const LRESULT index = SendDlgItemMessage(dialog, combo, CB_GETCURSEL, 0, 0);
    if (index < 0) return;
    // References into m_lease: assigning to `mine` or `other` changes the record itself.
    LONG& mine = combo == kLeasor ? m_lease.leasorUserID : m_lease.leaseeUserID;
    LONG& other = combo == kLeasor ? m_lease.leaseeUserID : m_lease.leasorUserID;
    const int otherCombo = combo == kLeasor ? kLeasee : kLeasor;
    const LONG before = mine;
    mine = chosenId(dialog, combo);
    // Another user means the record no longer describes the lease that was shown, so its id is
    // dropped. The other party's id goes too if its combo is empty, since it would be a user
    // nobody can see.
    if (mine != before) {
        m_lease.waterleaseID = -1;
        m_bLeaseShown = FALSE;
        SetDlgItemText(dialog, kStatus, "");
        if (fieldText(dialog, otherCombo, 253).IsEmpty()) other = -1;
    }
    // Set by listChosen while it loads a lease from the list; resetting the record now would wipe
    // the lease being loaded.
    if (m_bListSelecting) return;
    const LONG leasor = m_lease.leasorUserID, leasee = m_lease.leaseeUserID;
    InitLease();
    m_lease.leasorUserID = leasor;
    m_lease.leaseeUserID = leasee;
}

void bookpageLease::userTyped(HWND dialog, int combo) {
    const CString typed = fieldText(dialog, combo, 253);
    // From five characters on, each edit runs the search: "Smit" does nothing, "Smith" searches.
    // The search refills the combo, so the typed text is put back with the caret at its end and
    // typing can go on.
    if (typed.GetLength() >= 5) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(combo == kLeasor ? kFindLeasor : kFindLeasee, 0), 0);
        SetDlgItemText(dialog, combo, typed);
        SendDlgItemMessage(dialog, combo, CB_SETEDITSEL, 0, MAKELPARAM(typed.GetLength(), typed.GetLength()));
        return;
    }
    // One to four characters change nothing; below this line the field has been emptied and its
    // user is dropped.
    if (!typed.IsEmpty()) return;
    (combo == kLeasor ? m_lease.leasorUserID : m_lease.leaseeUserID) = -1;
    m_lease.waterleaseID = -1;
    m_bLeaseShown = FALSE;
    SetDlgItemText(dialog, kStatus, "");
    if (fieldText(dialog, combo == kLeasor ? kLeasee : kLeasor, 253).IsEmpty()) {
        (combo == kLeasor ? m_lease.leaseeUserID : m_lease.leasorUserID) = -1;
        InitLease();
    }
}

void bookpageLease::userFind(HWND dialog, int combo) {
    kestraneCDatabase* d = db();
    if (!d) return;
    WaitCursor wait;
    const CString typed = fieldText(dialog, combo, 253);
    // An empty field, or typed text that gives no query, leads to the same question about the full
    // list.
    const CString sql = typed.IsEmpty() ? CString() : d->bookpageUsersQueryFormat(typed);
    if (!sql.IsEmpty()) {
        d->bookpageShowUsers(dialog, static_cast<UINT>(combo), sql);
        return;
    }
    const int answer = MessageBox(dialog,
                                  "You are requesting a 'full' User list.\n"
                                  "A 'full' list may take some time.\n\n"
                                  "Are you sure you want the full list ?",
                                  "User List", MB_YESNO);
    if (answer == IDYES)
        d->bookpageShowUsers(dialog, static_cast<UINT>(combo), nullptr);
    else
        SetFocus(GetDlgItem(dialog, combo));
}

void bookpageLease::listChosen(HWND dialog) {
    // Stays set around LeaseSelShow so that a user choice handled meanwhile does not reset the
    // record. It must be cleared on both outcomes, as it is at the end.
    m_bListSelecting = TRUE;
    const LONG id = LeaseSelShow(dialog, kList, TRUE);
    if (id > 0) {
        WaitCursor wait;
        m_bLeaseShown = TRUE;
        enableCalendars(m_hCalStart, m_hCalEnd);
        CheckDlgButton(dialog, kFreeze, BST_UNCHECKED);
        SetDlgItemText(dialog, kLeaseID, numberText(id));
    }
    m_bListSelecting = FALSE;
}

void bookpageLease::findLease(HWND dialog, int code) {
    const CString typed = fieldText(dialog, kLeaseID, 97);
    if (typed.IsEmpty()) return;
    WaitCursor wait;
    // atol reads leading digits and gives 0 when there are none, so "12abc" looks for lease 12 and
    // "abc" for 0.
    LeaseFind(dialog, std::atol(typed));
    LeaseShow(dialog, TRUE);
    if (m_lease.waterleaseID > 0) {
        if (kestraneCDatabase* d = db()) {
            const LONG index = d->bookpageFindItemDataList(GetDlgItem(dialog, kList), m_lease.waterleaseID);
            if (index >= 0) {
                m_lease.listIndex = index;
                // Code 0 is a button click or the message from LeaseInit. LB_SETCURSEL sends no
                // LBN_SELCHANGE, so listChosen does not load the lease again.
                if (code == 0) SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
            }
        }
    }
    enableCalendars(m_hCalStart, m_hCalEnd);
    // From now on a calendar selection no longer reloads the list (see onNotify), since the dates
    // are this lease's.
    if (m_lease.waterleaseID > 0) m_bLeaseShown = TRUE;
}

void bookpageLease::process(HWND dialog) {
    const int answer = MessageBox(dialog,
                                  "You are about to process all Leasing User's water inventory.\n\n"
                                  "During each day, Lease Starting and Ending dates \n"
                                  "may become valid, or invalid.\n\n"
                                  "Invalid Leases release Inventories.\n"
                                  "Valid Leases acquire Inventory from the\n"
                                  "Primary Water Share Holder.\n\n"
                                  "This process examines the Lease Start/End Dates...\n"
                                  "then Activates, or DeActivates, the Lease "
                                  "based on the Current Water Week.\n\n"
                                  "Do you want to Proceed ?",
                                  "Resetting Inventory Warning", MB_YESNO);
    if (answer != IDYES) return;
    tamsettbook* b = contractBook();
    if (!b) return;
    WaitCursor wait;
    // The book's error count is set aside, runs from 0 during the processing and is put back at
    // the end, so this run does not alter the count others see.
    const LONG errors = b->bookLogGetErrorCount();
    b->bookLogSetErrorCount(0);
    LONG activated = LeaseUpdateProcessActivate(dialog, FALSE);
    // kDeactivated is a regular outcome of the two steps and not an anomaly, so it is turned into
    // 0 before the test that opens the warning.
    if (activated == kDeactivated) activated = 0;
    LONG deactivated = LeaseUpdateProcessDeactivate(dialog, FALSE);
    if (deactivated == kDeactivated) deactivated = 0;
    // Reloaded whether or not there were anomalies, because some leases may have changed before
    // one failed.
    LeaseListShow(dialog, kList);
    if (activated != 0 || deactivated != 0)
        MessageBox(dialog,
                   "Anomalies have been detected processing\n"
                   "the Activate, and/or DeActivation of Leases.\n \n"
                   "Examine the Log File for a description of any\n"
                   "errors for ACTIVATING OR DE-ACTIVATING LEASES.\n\n"
                   "This may be due to inadaquate Inventory Volumes.\n\n"
                   "From the Report Book, View Menu, select Log File.\n\n"
                   "It is recommended to Print the log, or Print just\n"
                   "the last portions that pertain to the ACTIVATING OR\n"
                   "DE-ACTIVATION of Leases.\n\n"
                   "Log information will help determine the anomaly.\n",
                   "Lease Activate/De-Activate Errors", MB_OK);
    b->bookLogSetErrorCount(errors);
}

void bookpageLease::resetInventory(HWND dialog) {
    tamsettbook* b = contractBook();
    if (!b) return;
    const LONG errors = b->bookLogGetErrorCount();
    b->bookLogSetErrorCount(0);
    LeaseResetInventory(dialog);
    // The outcome is judged by the errors logged since the count was set to 0, not by a return
    // value. The earlier count may be put back only after this test.
    if (b->bookLogGetErrorCount() > 0)
        MessageBox(dialog,
                   "Errors have been detected Processing\n"
                   "Resetting Inventory to 100%.\n \n"
                   "Examine the Log File for a description of any\n"
                   "errors for PROCESS RESET LEASE INVENTORY TO 100%.\n\n"
                   "From the Report Book, View Menu, select Log File.\n\n"
                   "It is recommended to Print the log, or Print just\n"
                   "the last portions that pertain to the PROCESS RESET\n"
                   "LEASE INVENTORY TO 100% of Inventory.\n\n"
                   "Log information will help determine the anomaly.\n",
                   "Reset Inventory to 100% anomaly", MB_OK);
    b->bookLogSetErrorCount(errors);
}
