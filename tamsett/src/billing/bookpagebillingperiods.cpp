// The UoM Order Billings dialog (see the header).
#include "bookpagebillingperiods.h"

#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "quillard/billinglistitems.h"
#include "quillard/kestranecdatabase.h"
#include "bookpagecreateorderbilling.h"
#include "orderbillingqueries.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

using Periods = bookpageBillingPeriods;
using Owner = bookpageCreateOrderBilling;
using brastow::controls::chosenListRecord;

// A double-click on a period and the OK button both end in OnOK, so either way the period reaches
// the Create Billing dialog by the same path.
BEGIN_MESSAGE_MAP(bookpageBillingPeriods, CDialog)
ON_LBN_SELCHANGE(bookpageBillingPeriods::kPeriods, &bookpageBillingPeriods::OnSelchangeListBillingperiods)
ON_LBN_DBLCLK(bookpageBillingPeriods::kPeriods, &bookpageBillingPeriods::OnOK)
ON_WM_DESTROY()
ON_BN_CLICKED(bookpageBillingPeriods::kDelete, &bookpageBillingPeriods::OnButtonDelete)
END_MESSAGE_MAP()

namespace {

using brastow::setCursor;

// A missing owner and an owner without a database both come back as null, so callers need just one
// test.
kestraneCDatabase* databaseOf(const Owner* owner) { return owner ? owner->database() : nullptr; }

}  // namespace

// The owner and the read-only flag are set in the initialiser list because Create runs
// OnInitDialog before it returns, and that already places the window, fills the list and hides
// Delete from them.
Periods::bookpageBillingPeriods(CWnd* parent, bookpageCreateOrderBilling* owner, int readOnly)
    : CDialog(kTemplate, parent, tamsett::moduleHandle()),
      m_pOwner(owner),
      m_tStart(CTime::GetCurrentTime()),
      m_tEnd(m_tStart),
      m_nReadOnly(readOnly) {
    if (Create(kTemplate, parent)) ShowWindow(SW_SHOW);
}

Periods::bookpageBillingPeriods(CWnd* parent)
    : CDialog(kTemplate, parent, tamsett::moduleHandle()), m_tStart(CTime::GetCurrentTime()), m_tEnd(m_tStart) {}

Periods::~bookpageBillingPeriods() = default;

void Periods::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

// Placed in the bottom right corner of the contract book.
BOOL Periods::OnInitDialog() {
    CDialog::OnInitDialog();
    if (tamsettbook* book = m_pOwner ? m_pOwner->book() : nullptr; book && book->GetSafeHwnd()) {
        CRect bookRect, rect;
        book->GetWindowRect(&bookRect);
        GetWindowRect(&rect);
        // The position aligns the two lower right corners: with a book right edge of 1000 and a
        // dialog 300 wide, x is 700. The zero sizes are ignored because of SWP_NOSIZE.
        SetWindowPos(nullptr, bookRect.right - rect.Width(), bookRect.bottom - rect.Height(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(SW_SHOW);
    bookpageBillingPeriodsShowPeriods(GetSafeHwnd(), kPeriods);
    setCursor(IDC_ARROW);
    bookpageButtonProcessReadOnly();
    return TRUE;
}

LONG Periods::bookpageBillingPeriodsShowPeriods(HWND dialog, UINT listID) {
    kestraneCDatabase* d = databaseOf(m_pOwner);
    if (!d || d->m_strConnect.IsEmpty()) return 0;
    // The old entries' records are released before the query refills the list, while the list
    // still holds the pointers to them.
    d->bookpageShowBillingPeriodsItemDataFree(dialog, static_cast<LONG>(listID));
    LONG result = S_OK;
    tamsett::orderbilling::SQLShowBillingPeriods periods(&result, d->m_strConnect, nullptr, dialog, listID, d, 1);
    if (result == S_OK) periods.SQLQueryExec();
    return 0;
}

void Periods::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(GetSafeHwnd(), m_nReadOnly != 0, {kDelete});
}

// The outputs are written only when an entry is selected, so on false the caller's dates keep
// their former values.
bool Periods::selectedPeriod(CTime* start, CTime* end) const {
    if (!GetSafeHwnd()) return false;
    const auto* period = chosenListRecord<const _BillingPeriods>(m_hWnd, kPeriods);
    if (!period) return false;
    *start = period->strt_dt;
    *end = period->end_dt;
    return true;
}

void Periods::freeItems() {
    if (kestraneCDatabase* d = databaseOf(m_pOwner); d && GetSafeHwnd())
        d->bookpageShowBillingPeriodsItemDataFree(GetSafeHwnd(), kPeriods);
}

// The selection stays here: only OK hands it to the Create Billing dialog, so
// a run never bills a period other than the one shown there.
void Periods::OnSelchangeListBillingperiods() {
    selectedPeriod(&m_tStart, &m_tEnd);
    ::EnableWindow(::GetDlgItem(GetSafeHwnd(), kDelete), TRUE);
}

void Periods::OnOK() {
    if (selectedPeriod(&m_tStart, &m_tEnd) && m_pOwner) {
        // Setting the regenerate flag along with the dates makes the overlap check ask a Yes/No
        // question instead of refusing the period.
        m_pOwner->m_tStart = m_tStart;
        m_pOwner->m_tEnd = m_tEnd;
        m_pOwner->m_nRegenerate = 1;
        if (const HWND owner = m_pOwner->GetSafeHwnd()) {
            ::SetDlgItemText(owner, Owner::kStartText, m_tStart.Format("%m/%d/%Y"));
            ::SetDlgItemText(owner, Owner::kEndText, m_tEnd.Format("%m/%d/%Y"));
            ::EnableWindow(::GetDlgItem(owner, Owner::kCreateBilling), TRUE);
        }
    }
    // The records are reached through the list, so they are freed while the window still exists.
    freeItems();
    EndDialog(IDOK);
}

void Periods::OnCancel() {
    // Cancel withdraws the regeneration chosen by an earlier OK, but dates already handed over
    // stay in the owner.
    if (m_pOwner) m_pOwner->m_nRegenerate = 0;
    freeItems();
    EndDialog(IDCANCEL);
}

void Periods::OnButtonDelete() {
    // Local dates keep this request apart from m_tStart and m_tEnd.
    CTime start, end;
    if (!m_pOwner || !selectedPeriod(&start, &end)) return;
    const CString text =
        "You are requesting to delete all\nUoM Order Billing records From : " + start.Format("%m/%d/%Y") +
        "   To : " + end.Format("%m/%d/%Y") + "\n\nAre you sure you want to continue ?\n\n";
    if (MessageBox(text, "Delete UoM Order Billing", MB_YESNO) != IDYES) return;
    setCursor(IDC_WAIT);
    m_pOwner->billUoMGenerateDelete(GetSafeHwnd(), start, end);
    // With the period deleted there is nothing left to regenerate. The list is then read again
    // from the database, so it shows what is really stored.
    m_pOwner->m_nRegenerate = 0;
    bookpageBillingPeriodsShowPeriods(GetSafeHwnd(), kPeriods);
    setCursor(IDC_ARROW);
}

void Periods::OnDestroy() {
    // This must come before the base call, while the list and its item data can still be reached.
    freeItems();
    CDialog::OnDestroy();
}
