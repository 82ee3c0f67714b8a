// The Certificates page's list of found certificates and the comments
// dialog's list: their columns, selection and the thread mouse hook each
// keeps while it lives (it passes every event on).

#include "bookpagewatercertificate.h"
#include "bookpagewatercertificatecomments.h"
#include "platform/winapi.h"
#include "quillard/lettercolumns.h"
#include "quillard/quillard.h"

namespace {

// The hook handle the hook procedure passes events on with: the one of the
// list initialised last.
HHOOK lastHook = nullptr;

// The hook only observes: it returns whatever the next hook returns, so no mouse event is
// swallowed. Windows ignores the handle argument of CallNextHookEx, so one shared handle serves
// several lists.
LRESULT CALLBACK passOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(lastHook, code, wParam, lParam);
}

constexpr CertificateListBase::Column kCertificateColumns[] = {
    {"Holder                  ", 24, false},
    {"Id                      ", 24, false},
    {"Type     ", 12, false},
    {"Status     ", 14, false},
    {"Source          ", 19, false},
    {"Type          ", 17, false},
    {"Category      ", 17, false},
    {"Date     ", 12, false},
    {"From                    ", 27, false},
    {"Shares         ", 18, true},
    {"Value         ", 17, true},
};

constexpr CertificateListBase::Column kCommentColumns[] = {
    {"Date       ", 11, false}, {"Id     ", 7, false}, {"Seq ", 7, false}, {"Type", 7, false}, {"Comment", 250, false},
};

}  // namespace

// The page may be null, as it is for CertificateInventoryList, which reports to its own dialog
// instead.
CertificateListBase::CertificateListBase(CWnd* parent, bookpageWaterCertificate* page, kestraneCDatabase* db,
                                         const RECT* rect)
    : m_pParent(parent), m_pPage(page), m_pDatabase(db) {
    if (rect) m_rect = *rect;
}

CertificateListBase::~CertificateListBase() {
    if (m_hHook) {
        UnhookWindowsHookEx(m_hHook);
        // Cleared only when it is this list's own hook; a list initialised later keeps its handle
        // here.
        if (lastHook == m_hHook) lastHook = nullptr;
        m_hHook = nullptr;
    }
}

// The hook covers the calling thread only, so call this on the thread that runs the window. If
// creating the list fails, the hook stays set until the destructor removes it. Success returns
// TRUE, which is 1 and not S_OK, so callers should test with FAILED.
LONG CertificateListBase::Init(const Column* columns, int count, UINT id) {
    m_hHook = SetWindowsHookEx(WH_MOUSE, &passOn, quillard::moduleHandle(), GetCurrentThreadId());
    if (m_hHook) lastHook = m_hHook;
    if (FAILED(bookListSQLCreate(m_pParent, id, m_rect))) return E_FAIL;
    quillard::insertLetterColumns(*this, columns, count);
    return TRUE;
}

// Serves both real clicks and the changes that OnItemchanged forwards, and m_bSelected keeps one
// click from loading twice. Clicking unselected row 3 first brings LVN_ITEMCHANGED, which loads
// row 3 and sets the flag; the click that follows finds it set, skips the load and clears it.
// Clicking row 3 again changes no selection, so the row is reloaded.
void CertificateListBase::OnClick(NMHDR* header, LRESULT* result) {
    const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
    if (item && header->code == LVN_ITEMCHANGED && item->uChanged != 0 && (item->uNewState || item->uOldState)) {
        // A change of selection, by mouse or keyboard: the row is loaded here once.
        if (item->uNewState & LVIS_SELECTED) {
            SetCurSel(item->iItem);
            m_bSelected = TRUE;
            load(item->iItem);
        }
    } else {
        // A click: loads the row only when no change of selection just did.
        const LONG row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
        if (!m_bSelected && row >= 0) {
            SetCurSel(row);
            load(row);
        }
        m_bSelected = FALSE;
    }
    bookListSQL::OnClick(header, result);
}

void CertificateListBase::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    OnClick(header, result);
    bookListSQL::OnItemchanged(header, result);
}

void CertificateListBase::OnItemchanging(NMHDR* header, LRESULT* result) {
    // Zero lets the change go ahead; a nonzero result would veto it.
    if (result) *result = 0;
    bookListSQL::OnItemchanging(header, result);
}

BOOL CertificateListBase::SetCurSelection(LONG row, BOOL select) { return quillard::selectListRow(*this, row, select); }

LONG CertificateList::Init() {
    return CertificateListBase::Init(kCertificateColumns, static_cast<int>(std::size(kCertificateColumns)));
}

void CertificateList::OnDblclk(NMHDR* header, LRESULT* result) {
    bookListSQL::OnDblclk(header, result);
    // Acts as if the page's Comments button were pressed. SendMessage returns only after the page
    // has handled it.
    if (m_pPage && m_pPage->window())
        ::SendMessage(m_pPage->window(), WM_COMMAND, MAKEWPARAM(bookpageWaterCertificate::kComments, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(m_pPage->window(), bookpageWaterCertificate::kComments)));
}

void CertificateList::load(LONG row) {
    if (m_pPage) m_pPage->bookpageCListOnClick(row);
}

LONG CertificateCommentsList::Init() {
    return CertificateListBase::Init(kCommentColumns, static_cast<int>(std::size(kCommentColumns)));
}

void CertificateCommentsList::load(LONG row) {
    if (m_pDialog) m_pDialog->bookpageCListOnClick(row);
}
