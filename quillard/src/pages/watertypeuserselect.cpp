// The "Select User Inventory" dialog: the holder's free holdings of the
// certificate's water, attached one after another.
#include "watertypeuserselect.h"

#include "certificateinventory.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"

namespace {

constexpr const char* kSelectCaption = "Select User Inventory";

// Init takes the number of columns from this array, so there is no separate count to keep in step.
constexpr CertificateListBase::Column kSelectColumns[] = {
    {"Source               ", 21, false},
    {"Shares     ", 11, false},
    {"Inventory  ", 14, true},
    {"Allocation", 13, true},
};

}  // namespace

// Supplies the columns and the control id to the base class; OnInitDialog takes any answer but
// TRUE as a failure.
LONG watertypeuserSelectList::Init() {
    return CertificateListBase::Init(kSelectColumns, static_cast<int>(std::size(kSelectColumns)), kListId);
}

void watertypeuserSelectList::load(LONG row) {
    if (m_pDialog) m_pDialog->bookpageCListOnClick(row);
}

// Records the selected row first, then sends the command of the Attach button. kAttach is 1, the
// value of IDOK, so the command ends in OnOK, which needs the holding's id already in the record.
// A double click with no row selected does nothing.
void watertypeuserSelectList::OnDblclk(NMHDR* header, LRESULT* result) {
    bookListSQL::OnDblclk(header, result);
    const LONG row = GetListCtrl().GetNextItem(-1, LVNI_SELECTED);
    if (!m_pDialog || row < 0) return;
    m_pDialog->bookpageCListOnClick(row);
    m_pDialog->SendMessage(
        WM_COMMAND, MAKEWPARAM(watertypeuserSelect::kAttach, BN_CLICKED),
        reinterpret_cast<LPARAM>(::GetDlgItem(m_pDialog->GetSafeHwnd(), watertypeuserSelect::kAttach)));
}

// The whole dialog runs inside the constructor, so the overrides used are those of this class, not
// of one derived from it. The database and the record are borrowed and must outlive the dialog.
watertypeuserSelect::watertypeuserSelect(CWnd* parent, kestraneCDatabase* db, _WaterCertificateInventory* row)
    : CDialog(kTemplate, parent, quillard::moduleHandle()), m_pDatabase(db), m_pRow(row) {
    if (m_pDatabase) m_pDatabase->wcReset(&m_certificate);
    DoModal();
}

watertypeuserSelect::~watertypeuserSelect() {
    if (m_pList) {
        // A list window that still exists is destroyed while the list object is whole, so that its
        // overrides are still in reach.
        if (m_pList->GetSafeHwnd()) m_pList->DestroyWindow();
        m_pList.reset();
    }
}

void watertypeuserSelect::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL watertypeuserSelect::OnInitDialog() {
    CDialog::OnInitDialog();
    // The certificate is reset before its key is set and the rest is read; without a valid key it
    // stays reset. Its userIDTo is the holder whose holdings are listed.
    if (m_pDatabase && m_pRow) {
        m_pDatabase->wcReset(&m_certificate);
        m_certificate.watercertificateID = m_pRow->watercertificateID;
        if (m_certificate.watercertificateID > 0) m_pDatabase->wcGet(&m_certificate);
        m_lUser = m_certificate.userIDTo;
    }
    RECT client{};
    ::GetClientRect(GetSafeHwnd(), &client);
    // A client area of 400 by 300 leaves the list from 15 to 385 across and from 30 to 250 down.
    const RECT area{client.left + 15, client.top + 30, client.right - 15, client.bottom - 50};
    m_pList = std::make_unique<watertypeuserSelectList>(this, this, m_pDatabase, &area);
    // A list that cannot be set up is dropped and the dialog opens without it; the other methods
    // check m_pList for this.
    if (m_pList->Init() != TRUE) {
        m_pList.reset();
        return TRUE;
    }
    bookpageListShow();
    m_pList->ShowWindow(SW_SHOW);
    return TRUE;
}

void watertypeuserSelect::bookpageListShow() {
    if (m_lUser < 1 || !m_pList || !m_pDatabase) return;
    // The selection is cleared before the rows are loaded anew, so that no old row number stays
    // chosen.
    m_pList->SetCurSel(-1);
    m_pDatabase->wtuShowFind(m_lUser, m_pList.get(), -1, m_certificate.watersourceID, m_certificate.watertypeID,
                             m_certificate.watersharecategoryID);
}

void watertypeuserSelect::bookpageCListOnClick(LONG row) {
    if (row < 0 || !m_pList) return;
    // The item data of a row is the id of its holding. It goes into the shared record as well,
    // because bookpageAdd reads it from there.
    m_lHolding = static_cast<LONG>(m_pList->GetListCtrl().GetItemData(row));
    if (m_pRow) m_pRow->watertypeuserID = m_lHolding;
}

// Builds the new row in a copy and writes it back to the caller's record only after it was added,
// so a failure leaves that record as it was. A record without a holding fails with no message.
LONG watertypeuserSelect::bookpageAdd(_WaterCertificateInventory* r) {
    if (!r || r->watertypeuserID <= 0 || !m_pDatabase) return E_FAIL;
    ::SetCursor(LoadCursor(nullptr, IDC_WAIT));
    _WaterCertificate c;
    m_pDatabase->wcReset(&c);
    c.watercertificateID = r->watercertificateID;
    m_pDatabase->wcGet(&c);
    LONG sourceType = -1, category = -1;
    double shares = 0.0, acreFt = 0.0, allocation = 0.0;
    LONG result = E_FAIL;
    if (m_pDatabase->GetWaterTypeUser(r->watertypeuserID, nullptr, &sourceType, &shares, &acreFt, &allocation, nullptr,
                                      nullptr, nullptr, &category) != 0) {
        // Never attach with what an earlier row left in the record.
        MessageBox("The holding could not be read; it was not attached.", kSelectCaption, MB_OK);
    } else {
        _WaterCertificateInventory w = *r;
        // The row is to point at a holding alone, so the ids of a lease, an inventory or a
        // transfer carried over by the copy are cleared.
        w.waterleaseID = w.inventoryID = w.watertransferID = -1;
        w.watersourcetypeID = sourceType;
        m_pDatabase->GetWaterSourceType(sourceType, &w.watersourceID, &w.watertypeID);
        // An allocation of 0 or less does not replace the one already in the record.
        if (allocation > 0) w.shareAllocation = allocation;
        w.watersharecategoryID = category;
        w.waterShares = w.sharesAvailable = shares;
        w.waterAcreFt = acreFt;
        w.transferTotal = w.orderTotal = 0.0;
        w.bValid = 1;
        w.watercertificateinventoryID = -1;
        // Must come before the add: when the shares do not fit, nothing is written and the result
        // stays E_FAIL.
        if (!m_pDatabase->wciCheckSharesAdjust(&w, w.waterShares)) {
            bookpageWaterCertificateInventory::showExceeded(m_hWnd);
        } else {
            w.dtCreated = w.updt_dt = CTime::GetCurrentTime();
            result = m_pDatabase->wciAdd(&w) == S_OK ? 0 : E_FAIL;
            if (result == 0) {
                // Read again after the add, since the next listing selects by the fields of
                // m_certificate.
                m_pDatabase->wcGet(&c);
                m_certificate = c;
                m_pDatabase->wciGet(&w);
                *r = w;
            } else {
                MessageBox("The holding could not be attached; nothing was written.", kSelectCaption, MB_OK);
            }
        }
    }
    ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return result;
}

// Does not call CDialog::OnOK, which would end the dialog. After a success the holding's id is
// cleared in the record too, so pressing Attach again without a new choice fails. m_nAttached is
// set whether or not the attach succeeded.
void watertypeuserSelect::OnOK() {
    if (m_pRow && bookpageAdd(m_pRow) == 0) {
        m_pRow->watertypeuserID = m_lHolding = -1;
        bookpageListShow();
    }
    m_nAttached = 1;
}
