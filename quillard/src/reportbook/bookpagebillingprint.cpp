// The Billing Print dialog: finding holders, the billing list and the paced
// print run (bookpagebillingprint.h).
#include "bookpagebillingprint.h"

#include <algorithm>
#include <string>

#include "bookpageassessment.h"
#include "brastow/pagecontrols.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookrichedit.h"
#include "brastow/richeditstream.h"
#include "platform/memory.h"
#include "platform/number.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/quillardreport.h"
#include "reportframe.h"

using brastow::controls::chosenData;
using brastow::controls::itemDataAt;
using brastow::controls::listDataAt;

namespace frame = quillard::reportframe;

// The ON_BN_CLICKED entries match any WM_COMMAND with that id and a zero high word, so the dialog
// also drives itself with them. A print run is a chain of such messages: OnOK posts kGetNext,
// OnButtonGetnext picks an entry and posts kPrintInvoice, and OnButtonPrintinvoice prints it and
// starts a timer whose expiry posts kGetNext again. Between the steps the message loop runs, which
// is how a press of Cancel gets in.
BEGIN_MESSAGE_MAP(bookpageBillingPrint, CDialog)
ON_BN_CLICKED(bookpageBillingPrint::kAdd, &bookpageBillingPrint::OnButtonAdd)
ON_BN_CLICKED(bookpageBillingPrint::kAddAll, &bookpageBillingPrint::OnButtonAddmatches)
ON_BN_CLICKED(bookpageBillingPrint::kDelete, &bookpageBillingPrint::OnButtonDelete)
ON_BN_CLICKED(bookpageBillingPrint::kDoMatches, &bookpageBillingPrint::OnButtonDomatches)
ON_BN_CLICKED(bookpageBillingPrint::kFind, &bookpageBillingPrint::OnButtonFinduser)
ON_BN_CLICKED(bookpageBillingPrint::kReset, &bookpageBillingPrint::OnButtonReset)
ON_CBN_EDITCHANGE(bookpageBillingPrint::kUsers, &bookpageBillingPrint::OnEditchangeComboUsers)
ON_CBN_SELCHANGE(bookpageBillingPrint::kUsers, &bookpageBillingPrint::OnSelchangeComboUsers)
ON_CBN_DBLCLK(bookpageBillingPrint::kUsers, &bookpageBillingPrint::OnDblclkComboUsers)
ON_LBN_DBLCLK(bookpageBillingPrint::kBilling, &bookpageBillingPrint::OnDblclkListBilling)
ON_BN_CLICKED(bookpageBillingPrint::kDone, &bookpageBillingPrint::OnButtonDone)
ON_BN_CLICKED(bookpageBillingPrint::kPrintInvoice, &bookpageBillingPrint::OnButtonPrintinvoice)
ON_BN_CLICKED(bookpageBillingPrint::kGetNext, &bookpageBillingPrint::OnButtonGetnext)
END_MESSAGE_MAP()

namespace {

using frame::kFieldSize;

// The timer's expiry asks the dialog for its next job.
void CALLBACK BillingPrintTimerProc(HWND window, UINT, UINT_PTR, DWORD) {
    ::PostMessage(window, WM_COMMAND, bookpageBillingPrint::kGetNext, 0);
}

// A rich-text view's text (as RTF), to be put back into it.
class ViewText {
public:
    // A buffer that comes with a zero return from getStreamOut is freed and the fields are
    // cleared. restore then does nothing, and the destructor does not free the buffer a second
    // time.
    explicit ViewText(bookRichEdit* view) {
        if (view && view->GetSafeHwnd() && !view->getStreamOut(&out_) && out_.buffer) {
            CoTaskMemFree(out_.buffer);
            out_ = {nullptr, 0};
        }
    }
    ~ViewText() {
        if (out_.buffer) CoTaskMemFree(out_.buffer);
    }
    // The object owns the buffer; a copy would free it twice.
    ViewText(const ViewText&) = delete;
    ViewText& operator=(const ViewText&) = delete;
    void restore(bookRichEdit* view) const {
        // Without a saved text the view stays as it is, rather than being emptied.
        if (!view || !view->GetSafeHwnd() || !out_.buffer) return;
        // Reading starts at offset 0 of the saved buffer, which stays owned here, so the
        // destructor still frees it.
        _richEditStreamIn in{out_.buffer, out_.length, 0};
        view->getStreamIn(&in);
    }

private:
    _richEditStreamOut out_{nullptr, 0};
};

CString listText(HWND list, int index) {
    // LB_GETTEXTLEN does not count the terminating null, while LB_GETTEXT writes it. The buffer is
    // therefore one longer and is cut back afterwards. LB_ERR is negative, so a bad index gives an
    // empty text.
    const LRESULT length = ::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return CString();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return CString(text);
}

CString comboText(HWND combo, int index) {
    // This is the combo box counterpart of listText, with the same extra place for the terminating
    // null and the same empty result on CB_ERR.
    const LRESULT length = ::SendMessage(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0) return CString();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return CString(text);
}

}  // namespace

bookpageBillingPrint::bookpageBillingPrint(bookpageAssessment* page)
    : CDialog(kTemplate, nullptr, quillard::moduleHandle()), m_pPage(page) {
    if (page) {
        // The page's window is remembered so that OnButtonDone can post to it.
        m_hPage = page->window();
        auto* reports = dynamic_cast<quillardReport*>(page->bookpageGetOwner());
        m_pBook = reports ? reports->m_pBook : nullptr;
        // The book's database is preferred; the page's own serves when the owner is no
        // quillardReport or has no book.
        m_pDatabase = m_pBook ? m_pBook->m_pDatabase : page->database();
    }
    // OnInitDialog runs inside Create, so whatever it needs must be set above this line. The pace
    // is read afterwards and is not yet available there.
    if (Create(kTemplate, nullptr)) ShowWindow(SW_SHOW);
    // The pace as a whole number of pages; none (0) for an empty or unreadable setting.
    double pace = 0.0;
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. Fractions are cut off, so "12.7" gives 12.
    if (plat::parseNumber(QuillardApp.getProfileString("PagesPerMinute", "10").str(), &pace))
        m_nPagesPerMinute = static_cast<int>(std::clamp(pace, -1.0e6, 1.0e6));
}

bookpageBillingPrint::~bookpageBillingPrint() {
    // KillTimer needs the window handle, so the timer goes before the window.
    killTimer();
    if (GetSafeHwnd()) DestroyWindow();
}

UINT bookpageBillingPrint::paceMillis(int pagesPerMinute) {
    // The pause is cut to whole seconds: 10 pages per minute give 6.05, so 6000 ms, and 40 give
    // 1.55, so 1000 ms. The added 0.05 lifts a quotient just short of a second: 63 pages give
    // 0.952 + 0.05 = 1.002, so 1000 ms. A pace of 0 or below waits 2000 ms.
    const double seconds = pagesPerMinute <= 0 ? 2.0 : 60.0 / pagesPerMinute + 0.05;
    return static_cast<UINT>(static_cast<int>(seconds)) * 1000u;
}

BOOL bookpageBillingPrint::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDefID(kCancel);
    if (CWnd* users = GetDlgItem(kUsers)) users->SetFocus();
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to its own first control.
    return FALSE;
}

void bookpageBillingPrint::killTimer() {
    // -1 stands for no timer, which makes repeated calls do nothing. A SetTimer result of 0 is
    // turned into -1 for the same reason.
    if (m_uTimer != static_cast<UINT_PTR>(-1) && GetSafeHwnd()) ::KillTimer(GetSafeHwnd(), m_uTimer);
    m_uTimer = static_cast<UINT_PTR>(-1);
}

void bookpageBillingPrint::bookpageBillingShowStats() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    const LRESULT users = ::SendDlgItemMessage(dialog, kUsers, CB_GETCOUNT, 0, 0);
    const LRESULT billing = ::SendDlgItemMessage(dialog, kBilling, LB_GETCOUNT, 0, 0);
    ::SetDlgItemText(dialog, kUserCount, CString(std::to_string(std::max<LRESULT>(users, 0))));
    ::SetDlgItemText(dialog, kPrintCount, CString(std::to_string(std::max<LRESULT>(billing, 0))));
}

// ---- the lists

void bookpageBillingPrint::OnButtonFinduser() {
    HWND dialog = GetSafeHwnd();
    if (!dialog || !m_pDatabase) return;
    char typed[kFieldSize + 1] = {};
    ::GetDlgItemText(dialog, kUsers, typed, kFieldSize + 1);
    CString text(typed);
    text.TrimRight();
    bool refilled = false;
    LONG hr = S_OK;
    if (!text.IsEmpty()) {
        // Refilling the box discards the selection, so the remembered holder must go with it.
        // Otherwise OnButtonAdd could queue a holder who is no longer the selected one.
        m_lComboUser = -1;
        // A last name, then after a comma a first name, as every holder box
        // reads it; a quote, % or _ match only themselves.
        hr = m_pDatabase->bookpageShowUsers(dialog, kUsers, m_pDatabase->bookpageUsersQueryFormat(text));
        refilled = true;
    } else if (MessageBox("You are requesting a 'full' User list.\nA 'full' list may take some time.\n\n"
                          "Are you sure you want the full list ?",
                          "User List", MB_YESNO) == IDYES) {
        m_lComboUser = -1;
        // A null query asks for the full list, and only after the user has confirmed it.
        hr = m_pDatabase->bookpageShowUsers(dialog, kUsers, nullptr);
        refilled = true;
    }
    if (refilled) {
        if (FAILED(hr)) MessageBox("The user list could not be read.", "User List", MB_OK);
        ::EnableWindow(::GetDlgItem(dialog, kAdd), TRUE);
        ::EnableWindow(::GetDlgItem(dialog, kAddAll), TRUE);
        // SendMessage returns after OnButtonDomatches has finished, so the holders already queued
        // are gone from the box before the counts are shown.
        SendMessage(WM_COMMAND, kDoMatches, 0);
    }
    bookpageBillingShowStats();
    if (CWnd* users = GetDlgItem(kUsers)) users->SetFocus();
}

void bookpageBillingPrint::OnButtonDomatches() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    frame::WaitCursor cursor;
    HWND users = ::GetDlgItem(dialog, kUsers), billing = ::GetDlgItem(dialog, kBilling);
    // For each queued holder, the first entry with the same id found from the end of the box is
    // removed. The comparison uses the item data, so two holders with the same name stay apart.
    for (LRESULT i = ::SendMessage(billing, LB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
        const LRESULT data = listDataAt(billing, i);
        // An entry whose data cannot be read is passed over; its -1 could otherwise match a box
        // entry that also fails to read.
        if (data == LB_ERR) continue;
        for (LRESULT j = ::SendMessage(users, CB_GETCOUNT, 0, 0) - 1; j >= 0; --j) {
            if (itemDataAt(users, j) == data) {
                ::SendMessage(users, CB_DELETESTRING, static_cast<WPARAM>(j), 0);
                // Leaving the loop right after the deletion keeps `j` from being used on positions
                // that have shifted.
                break;
            }
        }
    }
    bookpageBillingShowStats();
}

void bookpageBillingPrint::OnButtonAdd() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    HWND users = ::GetDlgItem(dialog, kUsers), billing = ::GetDlgItem(dialog, kBilling);
    const LRESULT chosen = ::SendMessage(users, CB_GETCURSEL, 0, 0);
    // The id comes from m_lComboUser and the text from the box's selection, so whoever sets one
    // must set the other. OnSelchangeComboUsers and OnButtonAddmatches do so.
    if (m_lComboUser > 0 && chosen >= 0) {
        const CString text = comboText(users, static_cast<int>(chosen));
        const LRESULT entry = ::SendMessage(billing, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        if (entry >= 0) {
            // The holder leaves the box only after the list has both the text and the id. If the
            // id cannot be stored, the new line is taken out again and the box is unchanged.
            if (::SendMessage(billing, LB_SETITEMDATA, static_cast<WPARAM>(entry), m_lComboUser) == LB_ERR) {
                ::SendMessage(billing, LB_DELETESTRING, static_cast<WPARAM>(entry), 0);
            } else {
                ::SendMessage(users, CB_DELETESTRING, static_cast<WPARAM>(chosen), 0);
                ::SendMessage(users, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                // With the entry gone nothing is selected, so a second press of Add queues nothing
                // until another holder is chosen.
                m_lComboUser = -1;
                ::EnableWindow(::GetDlgItem(dialog, kAdd), FALSE);
                ::EnableWindow(::GetDlgItem(dialog, kDelete), TRUE);
                ::EnableWindow(::GetDlgItem(dialog, kPrint), TRUE);
            }
        }
    }
    bookpageBillingShowStats();
}

void bookpageBillingPrint::OnButtonAddmatches() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    frame::WaitCursor cursor;
    HWND users = ::GetDlgItem(dialog, kUsers);
    const LRESULT count = ::SendMessage(users, CB_GETCOUNT, 0, 0);
    // OnButtonAdd deletes the entry it moves. Going from the end down means that each deletion
    // shifts only positions already visited.
    for (LRESULT i = count - 1; i >= 0; --i) {
        const LRESULT data = itemDataAt(users, i);
        // Setting the selection by CB_SETCURSEL sends no CBN_SELCHANGE, so the id must be stored
        // by hand. Entries without an id above 0 stay in the box.
        m_lComboUser = data == CB_ERR ? -1 : static_cast<LONG>(data);
        if (m_lComboUser <= 0) continue;
        ::SendMessage(users, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // The command reaches OnButtonAdd even when the Add button is disabled, and it has
        // finished before the next entry is looked at.
        SendMessage(WM_COMMAND, kAdd, 0);
    }
    if (count > 0) {
        ::EnableWindow(::GetDlgItem(dialog, kAdd), FALSE);
        ::EnableWindow(::GetDlgItem(dialog, kAddAll), FALSE);
        ::EnableWindow(::GetDlgItem(dialog, kPrint), TRUE);
    }
    m_lComboUser = -1;
    if (CWnd* list = GetDlgItem(kUsers)) list->SetFocus();
    bookpageBillingShowStats();
}

void bookpageBillingPrint::OnButtonDelete() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    frame::WaitCursor cursor;
    HWND users = ::GetDlgItem(dialog, kUsers), billing = ::GetDlgItem(dialog, kBilling);
    const LRESULT selected = ::SendMessage(billing, LB_GETSELCOUNT, 0, 0);
    if (selected > 0) {
        std::vector<int> positions(static_cast<size_t>(selected));
        const LRESULT got = ::SendMessage(billing, LB_GETSELITEMS, static_cast<WPARAM>(selected),
                                          reinterpret_cast<LPARAM>(positions.data()));
        // LB_GETSELITEMS returns how many positions it wrote; an error becomes 0 and nothing is
        // moved.
        positions.resize(static_cast<size_t>(std::max<LRESULT>(got, 0)));
        // The texts and ids are copied back to the holder box while all positions are still valid;
        // the list lines are deleted only after that.
        for (int p : positions) {
            const CString text = listText(billing, p);
            const LRESULT data = listDataAt(billing, p);
            const LRESULT entry = ::SendMessage(users, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
            if (entry >= 0) ::SendMessage(users, CB_SETITEMDATA, static_cast<WPARAM>(entry), data);
        }
        // Sorting through reverse iterators puts the highest position first. With 2 and 5
        // selected, 5 goes first and 2 still names the right line; the other way round, the line
        // at 5 would have moved to 4.
        std::sort(positions.rbegin(), positions.rend());
        for (int p : positions) ::SendMessage(billing, LB_DELETESTRING, static_cast<WPARAM>(p), 0);
    }
    ::EnableWindow(::GetDlgItem(dialog, kAdd), m_lComboUser > 0);
    ::EnableWindow(::GetDlgItem(dialog, kAddAll), TRUE);
    // With nothing left in the list there is nothing to delete or print.
    if (::SendMessage(billing, LB_GETCOUNT, 0, 0) <= 0) {
        ::EnableWindow(::GetDlgItem(dialog, kDelete), FALSE);
        ::EnableWindow(::GetDlgItem(dialog, kPrint), FALSE);
    }
    bookpageBillingShowStats();
}

void bookpageBillingPrint::OnButtonReset() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    m_lComboUser = -1;
    ::SendDlgItemMessage(dialog, kUsers, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    ::SendDlgItemMessage(dialog, kUsers, CB_RESETCONTENT, 0, 0);
    ::SendDlgItemMessage(dialog, kBilling, LB_RESETCONTENT, 0, 0);
    // The remembered holder, the box and the list are all empty now, so none of these buttons
    // would have anything to work on.
    for (int id : {kAdd, kAddAll, kDelete}) ::EnableWindow(::GetDlgItem(dialog, id), FALSE);
    bookpageBillingShowStats();
    if (CWnd* users = GetDlgItem(kUsers)) users->SetFocus();
}

void bookpageBillingPrint::OnEditchangeComboUsers() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    char typed[kFieldSize + 1] = {};
    ::GetDlgItemText(dialog, kUsers, typed, kFieldSize + 1);
    const CString text(typed);
    if (text.IsEmpty()) ::EnableWindow(::GetDlgItem(dialog, kAdd), FALSE);
    // Four characters start no search, the fifth does, and so does each edit after it while the
    // text stays that long. The search refills the box, so the text is copied into `text`
    // beforehand.
    if (text.GetLength() >= 5) {
        // From the fifth character on: a search, the text and the caret kept.
        SendMessage(WM_COMMAND, kFind, 0);
        ::SetDlgItemText(dialog, kUsers, text);
        ::SendDlgItemMessage(dialog, kUsers, CB_SETEDITSEL, 0, MAKELPARAM(text.GetLength(), text.GetLength()));
    }
}

void bookpageBillingPrint::OnSelchangeComboUsers() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    const LRESULT chosen = chosenData(dialog, kUsers);
    // CB_ERR means that no entry is chosen; the holder remembered before then stays.
    if (chosen == CB_ERR) return;
    m_lComboUser = static_cast<LONG>(chosen);
    ::EnableWindow(::GetDlgItem(dialog, kAdd), TRUE);
    ::EnableWindow(::GetDlgItem(dialog, kAddAll), TRUE);
}

void bookpageBillingPrint::OnDblclkComboUsers() { OnButtonAdd(); }

void bookpageBillingPrint::OnDblclkListBilling() { OnButtonDelete(); }

void bookpageBillingPrint::OnButtonDone() {
    // The message is posted, not sent, because the page answers it by deleting this object. By the
    // time it is handled, this method has returned.
    if (m_hPage) ::PostMessage(m_hPage, WM_COMMAND, bookpageAssessment::kDestroyPrinting, 0);
}

// ---- the print run

void bookpageBillingPrint::buttonsForIdle() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    const bool listed = ::SendDlgItemMessage(dialog, kBilling, LB_GETCOUNT, 0, 0) > 0;
    ::EnableWindow(::GetDlgItem(dialog, kPrint), listed);
    // Add and Delete are enabled without looking at the selections; their handlers do nothing when
    // no holder is chosen or no line is selected.
    for (int id : {kDone, kReset, kAdd, kDelete}) ::EnableWindow(::GetDlgItem(dialog, id), TRUE);
}

// The base class's OnOK is not called, since it would end the dialog; the window has to stay open
// for the run.
void bookpageBillingPrint::OnOK() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    frame::WaitCursor cursor;
    m_bPrinting = 1;
    m_bCancel = 0;
    m_lTotal = 0;
    // Holders that failed in an earlier run get another try, because the set that makes nextEntry
    // skip them is emptied here.
    m_failed.clear();
    m_failedNames.clear();
    SetDefID(kCancel);
    if (CWnd* cancel = GetDlgItem(kCancel)) cancel->SetFocus();
    bookRichEdit* view = m_pPage ? m_pPage->resultView() : nullptr;
    // Every earlier run ended through bookpageBillingCancel, which passes TRUE to this switch. It
    // must be reset before the first invoice, as OnButtonPrintinvoice asks the view about it after
    // each print.
    if (view) view->bookEditPrintCancelled(FALSE);
    if (view) view->bookEditDirectPrint(FALSE);
    m_lTotal = static_cast<LONG>(::SendDlgItemMessage(dialog, kBilling, LB_GETCOUNT, 0, 0));
    if (m_lTotal > 0) {
        // Cancel is left out of this list so that it stays usable while the run goes on.
        // buttonsForIdle enables these buttons again.
        for (int id : {kPrint, kDone, kReset, kAdd, kDelete}) ::EnableWindow(::GetDlgItem(dialog, id), FALSE);
        // Posting lets OnOK return first, so the first invoice starts from the message loop like
        // the later ones.
        PostMessage(WM_COMMAND, kGetNext, 0);
    }
}

void bookpageBillingPrint::OnCancel() { bookpageBillingCancel(); }

// This serves both the user's Cancel and the normal end of a run through endRun. It may therefore
// be called when no timer is running and the buttons are already enabled.
void bookpageBillingPrint::bookpageBillingCancel() {
    bookRichEdit* view = m_pPage ? m_pPage->resultView() : nullptr;
    if (view) view->bookEditPrintCancelled(TRUE);
    // The run stops with or without a result view.
    m_bCancel = 1;
    killTimer();
    buttonsForIdle();
}

int bookpageBillingPrint::nextEntry(int below) const {
    HWND billing = ::GetDlgItem(GetSafeHwnd(), kBilling);
    // The search goes down from `below` - 1, so the run works from the bottom of the list upwards
    // and deleting a printed line leaves the lines above it in place. With the list's count as
    // `below`, the last line is tried first.
    for (LRESULT i = below - 1; i >= 0; --i) {
        const LRESULT data = listDataAt(billing, i);
        // An entry without an id above 0 is returned as well, so that OnButtonGetnext can drop it.
        // Holders in m_failed are skipped, which keeps a failing invoice from being tried
        // endlessly; -1 means that nothing is left.
        if (data <= 0 || !m_failed.count(static_cast<LONG>(data))) return static_cast<int>(i);
    }
    return -1;
}

void bookpageBillingPrint::endRun() {
    // The flag is read and then cleared, so a late kGetNext that arrives after the end of the run
    // reports nothing a second time.
    const bool wasPrinting = m_bPrinting != 0;
    m_bPrinting = 0;
    bookpageBillingCancel();
    if (!wasPrinting || m_failedNames.empty()) return;
    CString text = "These invoices could not be printed:";
    for (const CString& name : m_failedNames) text += "\n" + name;
    // The names are cleared before the message box opens, because the box runs its own message
    // loop and other handlers can be entered meanwhile.
    m_failedNames.clear();
    MessageBox(text, "Billing Print", MB_OK);
}

void bookpageBillingPrint::OnButtonGetnext() {
    HWND dialog = GetSafeHwnd();
    if (!dialog) return;
    // A timer set by SetTimer keeps firing until it is killed, so it is stopped at the start of
    // each step.
    killTimer();
    if (m_bCancel) {
        endRun();
        return;
    }
    HWND billing = ::GetDlgItem(dialog, kBilling);
    // Entries without a holder are dropped; failed holders wait for the next run.
    for (;;) {
        // The count is read again on each pass because dropping an entry shortens the list.
        const int entry = nextEntry(static_cast<int>(::SendMessage(billing, LB_GETCOUNT, 0, 0)));
        if (entry < 0) {
            endRun();
            return;
        }
        const LRESULT data = listDataAt(billing, entry);
        if (data <= 0) {
            ::SendMessage(billing, LB_DELETESTRING, static_cast<WPARAM>(entry), 0);
            bookpageBillingShowStats();
            continue;
        }
        // A fresh job removes the previous holder's result and index before the new ones are set.
        m_job = Job{};
        m_job.index = entry;
        m_job.userID = static_cast<LONG>(data);
        PostMessage(WM_COMMAND, kPrintInvoice, 0);
        return;
    }
}

void bookpageBillingPrint::OnButtonPrintinvoice() {
    HWND dialog = GetSafeHwnd();
    // Without a job from OnButtonGetnext the id is not above 0, and nothing is printed.
    if (!dialog || m_job.userID <= 0 || !m_pPage) return;
    if (m_bCancel) {
        endRun();
        return;
    }
    HWND billing = ::GetDlgItem(dialog, kBilling);
    bookRichEdit* view = m_pPage->resultView();
    // What the view showed, back when the invoice's run is cancelled.
    const ViewText shown(view);
    if (view) view->outputClear();
    // The name is read before the print because the failure message needs it at the end of the
    // run.
    const CString name = listText(billing, m_job.index);
    // The invoice is written on the result page's view as it stands (the one
    // read above and after it); the switch is the engine's again for the
    // book's later reports, which start on views of their own.
    LONG hr = E_UNEXPECTED;
    if (bookMfcSQL* engine = m_pPage->engine()) {
        const bookMfcSQL::SwitchesKept kept(*engine, {&bookMfcSQL::bResultRecreate});
        engine->bResultRecreate = FALSE;
        hr = m_pPage->WaterBillingPrint(dialog, m_job.userID, m_job.directPrint);
    }
    m_job.result = hr;
    // E_ABORT ends the whole run and does not count as a failure, so the holder is not named in
    // the closing message.
    if (hr == E_ABORT) {
        // Cancel in the "Running" window: the view as it was, nothing
        // printed, the holder still listed, the print run stopped.
        shown.restore(view);
        endRun();
        return;
    }
    // Only S_OK removes the line; other results leave the holder in the list for a later run. The
    // set makes sure that a holder queued twice is named once.
    if (hr == S_OK) {
        ::SendMessage(billing, LB_DELETESTRING, static_cast<WPARAM>(m_job.index), 0);
        // The list is scrolled to the line above the one just removed, which is the next to be
        // tried unless its holder has failed.
        if (m_job.index > 1) ::SendMessage(billing, LB_SETTOPINDEX, static_cast<WPARAM>(m_job.index - 1), 0);
        if (view && view->bookEditPrintIsCancelled()) bookpageBillingCancel();
    } else if (m_failed.insert(m_job.userID).second) {
        m_failedNames.push_back(name);
    }
    bookpageBillingShowStats();
    const bool more = nextEntry(static_cast<int>(::SendMessage(billing, LB_GETCOUNT, 0, 0))) >= 0;
    // The pause paces the printer between invoices. When nothing is left or the run is cancelled
    // there is nothing to wait for, so 100 ms is enough to reach endRun.
    const UINT wait = !more || m_bCancel ? 100u : paceMillis(m_nPagesPerMinute);
    m_uTimer = ::SetTimer(dialog, kTimer, wait, &BillingPrintTimerProc);
    // If no timer can be had, the next step is posted directly. The run then goes on without the
    // pause instead of stopping with its buttons disabled.
    if (m_uTimer == 0) {
        m_uTimer = static_cast<UINT_PTR>(-1);
        PostMessage(WM_COMMAND, kGetNext, 0);
    }
}
