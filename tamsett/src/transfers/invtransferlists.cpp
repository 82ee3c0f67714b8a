// The Inventory Transfer page's holding lists: the transferor's and the
// receiver's holdings and leases. Choosing a row (click or arrow keys) makes
// it that side of the prepared transfer, unless the other side already has
// the same holding or lease; every choice clears the amount.
#include "leasedetail.h"
#include "platform/winapi.h"
#include "bookpageinvtransfer.h"
#include "invtransfer.h"
#include "tamsett/tamsett.h"
#include "tamsett/tamsettbook.h"

using namespace tamsett::transfer;

namespace {

// The lists of the two sides each install a mouse hook of their own. A hook procedure is handed no
// pointer to its list, so the handle that must go to CallNextHookEx is kept here, one per side,
// and each side has its own procedure.
HHOOK fromHook = nullptr, toHook = nullptr;
LRESULT CALLBACK fromPassOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(fromHook, code, wParam, lParam);
}
LRESULT CALLBACK toPassOn(int code, WPARAM wParam, LPARAM lParam) {
    return CallNextHookEx(toHook, code, wParam, lParam);
}

// True only for the step from unselected to selected. Moving down one row also reports the old row
// losing its selection, and focus changes arrive as state changes too; both give false, so one
// move makes one choice. A null header gives false.
bool becameSelected(const NMHDR* header) {
    const auto* item = reinterpret_cast<const NMLISTVIEW*>(header);
    return item && (item->uChanged & LVIF_STATE) && (item->uNewState & LVIS_SELECTED) &&
           !(item->uOldState & LVIS_SELECTED);
}

}  // namespace

ShareHolderInventoryList::ShareHolderInventoryList(CWnd* parent, bookpageInvTransfer* page, tamsettbook* book,
                                                   const RECT* rect, bool transferor)
    : MeterWaterTypeUserList(parent, page, book ? book->m_pDataBook : nullptr, rect, -1),
      m_pTransferPage(page),
      m_bTransferor(transferor) {}

// The shared handle is cleared only while it is still this list's own. If a newer list of the same
// side has stored its handle there, that one must stay for the newer hook procedure calls.
ShareHolderInventoryList::~ShareHolderInventoryList() {
    ListFree();
    if (m_hHook) {
        UnhookWindowsHookEx(m_hHook);
        HHOOK& last = m_bTransferor ? fromHook : toHook;
        if (last == m_hHook) last = nullptr;
        m_hHook = nullptr;
    }
}

int ShareHolderInventoryList::Init() {
    if (!m_hHook) {
        m_hHook = SetWindowsHookEx(WH_MOUSE, m_bTransferor ? &fromPassOn : &toPassOn, tamsett::moduleHandle(),
                                   GetCurrentThreadId());
        if (m_hHook) (m_bTransferor ? fromHook : toHook) = m_hHook;
    }
    bookListSQLCreate(m_pParent, m_bTransferor ? ShareHolderInventoryListFrom::kId : ShareHolderInventoryListTo::kId,
                      m_rect);
    if (!GetSafeHwnd()) return TRUE;
    // The order matters to OnClick, which reads column 1 as the figure given to SetFrom or SetTo
    // and column 3 as the share allocation.
    static constexpr Column kColumns[] = {
        {"Source Type Category   ", 23, false},
        {"Inventory         ", 25, true},  // wide enough for the fill's 22-character figures
        {"Shares              ", 24, true},
        {"Allocation          ", 24, true},
    };
    quillard::insertLetterColumns(*this, kColumns, 4);
    return TRUE;
}

// Returns the record pointer kept in the row's item data, not a copy. The upper bound is checked
// as well, so a selection index left over from a longer list gives null.
_MeterShareHolderInventoryList* ShareHolderInventoryList::currentItem() {
    if (!GetSafeHwnd() || GetCurSel() < 0 || GetCurSel() >= GetListCtrl().GetItemCount()) return nullptr;
    return reinterpret_cast<_MeterShareHolderInventoryList*>(GetListCtrl().GetItemData(GetCurSel()));
}

CString ShareHolderInventoryList::currentText(int column) {
    if (!GetSafeHwnd() || GetCurSel() < 0) return CString();
    CString text = GetListCtrl().GetItemText(GetCurSel(), column);
    text.Trim();
    return text;
}

// Runs for a mouse click and, through OnItemchanged, for the arrow keys. The base handler goes
// first; the selection is read after it.
void ShareHolderInventoryList::OnClick(NMHDR* header, LRESULT* result) {
    leasepage::WaitCursor wait;
    bookListSQL::OnClick(header, result);
    bookpageInvTransfer* page = m_pTransferPage;
    if (!page || GetCurSel() < 0) return;
    InvTransferCTRCT* engine = page->engine();
    ShareHolderInventoryList* other = m_bTransferor ? static_cast<ShareHolderInventoryList*>(page->listTo())
                                                    : static_cast<ShareHolderInventoryList*>(page->listFrom());
    // IsInvMatch is given the transferor's item first whichever list was clicked. With nothing
    // chosen on the other side there is no comparison, and the row is accepted.
    _MeterShareHolderInventoryList* item = currentItem();
    _MeterShareHolderInventoryList* otherItem = other ? other->currentItem() : nullptr;
    bool same = false;
    if (item && otherItem && engine)
        same = m_bTransferor ? engine->IsInvMatch(item, otherItem) : engine->IsInvMatch(otherItem, item);
    if (!engine) return;
    if (!same && item) {
        if (m_bTransferor) {
            page->setSelectedFrom(item);
            engine->SetValShareAllocation(currentText(3));
            engine->SetFrom(item, currentText(1));
            engine->SetValUoM(kZero);
            page->InitInvVitalsFrom();
            page->enableTransfer(FALSE);
            page->InitInvVitalsTo();
        } else {
            page->setSelectedTo(item);
            engine->SetTo(item, currentText(1));
            engine->SetValUoM(kZero);
            page->InitInvVitalsTo();
            page->enableTransfer(FALSE);
            page->InitInvVitalsFrom();
        }
        return;
    }
    // Reached when the row matches the other side's choice or has no record. Only this side is
    // emptied; the other side's choice stands, but the amount goes to zero and the transfer is
    // disabled.
    if (m_bTransferor) {
        engine->SetFrom(nullptr, CString());
        engine->SetValUoM(kZero);
        engine->SetValShareAllocation(kZero);
        page->setSelectedFrom(nullptr);
    } else {
        engine->SetTo(nullptr, CString());
        engine->SetValUoM(kZero);
        page->setSelectedTo(nullptr);
    }
    page->enableTransfer(FALSE);
}

void ShareHolderInventoryList::OnItemchanged(NMHDR* header, LRESULT* result) {
    if (result) *result = 0;
    {
        leasepage::WaitCursor wait;
        if (becameSelected(header)) {
            // OnClick works from the current selection and not from the notification, so the new
            // row has to be made current before the call.
            SetCurSel(reinterpret_cast<const NMLISTVIEW*>(header)->iItem);
            OnClick(header, result);
        }
    }
    bookListSQL::OnItemchanged(header, result);
}

void ShareHolderInventoryList::OnDblclk(NMHDR* header, LRESULT* result) {
    leasepage::WaitCursor wait;
    bookListSQL::OnDblclk(header, result);
}
