// The "Inventory Management" dialog: a certificate's inventories listed,
// one shown with the use made of its water, added, changed, deleted or
// imported from the holder's own holdings.
#include "certificateinventory.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "bookpageorder.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/number.h"
#include "platform/ui.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/rows.h"
#include "watertypeuserselect.h"

using orderpage::fieldText;
using orderpage::number;
using quillard::rows::Cells;
using quillard::rows::queryRows;

BEGIN_MESSAGE_MAP(bookpageWaterCertificateInventory, CDialog)
ON_BN_CLICKED(bookpageWaterCertificateInventory::kDelete, &bookpageWaterCertificateInventory::OnButtonDelete)
ON_BN_CLICKED(bookpageWaterCertificateInventory::kDone, &bookpageWaterCertificateInventory::OnButtonDone)
ON_BN_CLICKED(bookpageWaterCertificateInventory::kSave, &bookpageWaterCertificateInventory::OnButtonSave)
ON_EN_CHANGE(bookpageWaterCertificateInventory::kRowShares, &bookpageWaterCertificateInventory::OnChangeEditShares)
ON_CBN_SELCHANGE(bookpageWaterCertificateInventory::kSource,
                 &bookpageWaterCertificateInventory::OnSelchangeComboWatersource)
ON_CBN_SELCHANGE(bookpageWaterCertificateInventory::kType,
                 &bookpageWaterCertificateInventory::OnSelchangeComboWatertype)
ON_CBN_SELCHANGE(bookpageWaterCertificateInventory::kCategory,
                 &bookpageWaterCertificateInventory::OnSelchangeComboSharecategory)
ON_CBN_SELCHANGE(bookpageWaterCertificateInventory::kSourceType,
                 &bookpageWaterCertificateInventory::OnSelchangeComboWatersourcetype)
ON_BN_CLICKED(bookpageWaterCertificateInventory::kImport, &bookpageWaterCertificateInventory::OnButtonAttach)
ON_BN_CLICKED(bookpageWaterCertificateInventory::kUserStats,
              &bookpageWaterCertificateInventory::OnBnClickedButtonUserstats)
END_MESSAGE_MAP()

namespace {

constexpr const char* kCaption = "Inventory Management";
// Shares closer than this are equal (decimal shares are not exact in binary).
constexpr double kTolerance = 1e-9;

constexpr CertificateListBase::Column kColumns[] = {
    {"Date       ", 11, false},      {"Id                   ", 21, false},
    {"Source          ", 19, false}, {"Type          ", 17, false},
    {"Category      ", 17, false},   {"Shares     ", 14, true},
    {"Inventory", 12, true},         {"Status", 12, false},
};

using brastow::setCursor;

// A press that stores an inventory answers the window from the press on: a
// run over the page's root, Running from a second; once the store is made
// it is committed (no Cancel; the pause and the list filled again go on
// under it). A box of the press comes once it is gone; a Cancel that ended
// a statement before the store says so.
class InventoryPress {
public:
    explicit InventoryPress(HWND page) {
        m_run.emplace(std::initializer_list<HWND>{GetAncestor(page, GA_ROOT)}, nullptr, nullptr);
    }
    void stored() {
        if (m_run) m_run->committed();
    }
    void end() { m_run.reset(); }
    // Ends the run, then the box (the run's own word when it was cancelled).
    void say(HWND owner, const char* text) {
        const bool cancelled = m_run && m_run->cancelled();
        end();
        MessageBox(owner, cancelled ? RunProgress::kCancelled : text, kCaption, MB_OK);
    }

private:
    std::optional<RunProgress> m_run;
};

using brastow::controls::enable;

// The item data of a combo box's selected entry, or `kept` without a selection.
LONG selectedData(HWND dialog, int combo, LONG kept) {
    return SendDlgItemMessage(dialog, combo, CB_GETCURSEL, 0, 0) < 0 ? kept
                                                                     : brastow::controls::chosenId(dialog, combo);
}

LRESULT addEntry(HWND dialog, int combo, const CString& text, LONG data) {
    const LRESULT at = SendDlgItemMessage(dialog, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    if (at >= 0) SendDlgItemMessage(dialog, combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(data));
    return at;
}

// What the stored certificate restricts the pickers to: its source, type
// and category once it has a holder, else nothing (-1).
struct Restriction {
    LONG source = -1, type = -1, category = -1;
};

Restriction restriction(kestraneCDatabase& d, const _WaterCertificate* own) {
    Restriction r;
    if (!own || own->watercertificateID <= 0) return r;
    const CString key = " where watercertificateID = " + number(own->watercertificateID);
    if (d.GetTableID("select userIDTo from watercertificate" + key) <= 0) return r;
    r.source = d.GetTableID("select watersourceID from watercertificate" + key);
    r.type = d.GetTableID("select watertypeID from watercertificate" + key);
    r.category = d.GetTableID("select watersharecategoryID from watercertificate" + key);
    return r;
}

}  // namespace

LONG CertificateInventoryList::Init() {
    return CertificateListBase::Init(kColumns, static_cast<int>(std::size(kColumns)));
}

void CertificateInventoryList::load(LONG row) {
    if (m_pDialog) m_pDialog->bookpageCListOnClick(row);
}

void bookpageWaterCertificateInventory::showExceeded(HWND owner) {
    const std::string app = plat::ui::appName();
    ::MessageBox(owner, kExceeded, app.empty() ? nullptr : app.c_str(), MB_OK);
}

bookpageWaterCertificateInventory::bookpageWaterCertificateInventory(CWnd* parent, HWND pageWindow,
                                                                     bookpageWaterCertificate* page, quillardbook* book,
                                                                     kestraneCDatabase* db, LONG certificateID,
                                                                     RECT* rect, BOOL readOnly)
    : CDialog(kTemplate, parent, quillard::moduleHandle()),
      m_hPage(pageWindow),
      m_pPage(page),
      m_pBook(book),
      m_pDatabase(db),
      m_bReadOnly(readOnly),
      m_lCertificate(certificateID) {
    if (m_pDatabase) {
        m_pDatabase->wcReset(&m_certificate);
        m_pDatabase->wciReset(&m_row);
    }
    if (!Create(kTemplate, parent)) return;
    if (rect) SetWindowPos(nullptr, rect->left, rect->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
}

bookpageWaterCertificateInventory::~bookpageWaterCertificateInventory() {
    if (m_pList) {
        if (m_pList->GetSafeHwnd()) m_pList->DestroyWindow();
        m_pList.reset();
    }
    if (GetSafeHwnd()) DestroyWindow();
}

void bookpageWaterCertificateInventory::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

BOOL bookpageWaterCertificateInventory::OnInitDialog() {
    CDialog::OnInitDialog();
    m_hDlg = GetSafeHwnd();
    RECT client{};
    ::GetClientRect(m_hDlg, &client);
    const RECT area{client.left + 15, client.top + 125, client.right - 175, client.bottom - (client.bottom / 3 + 60)};
    m_pList = std::make_unique<CertificateInventoryList>(this, this, m_pDatabase, &area);
    if (m_pList->Init() == TRUE)
        m_pList->ShowWindow(SW_SHOW);
    else
        m_pList.reset();
    SendDlgItemMessage(kRowShares, EM_LIMITTEXT, 20, 0);
    if (m_pDatabase) {
        m_pDatabase->wcReset(&m_certificate);
        m_pDatabase->wciReset(&m_row);
    }
    m_certificate.watercertificateID = m_row.watercertificateID = m_lCertificate;
    bookpageReset(&m_row);
    bookpageStatsPut(&m_certificate);
    ::SetFocus(::GetDlgItem(m_hDlg, kRowShares));
    bookpageButtonProcessReadOnly();
    return FALSE;
}

void bookpageWaterCertificateInventory::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(m_hDlg, m_bReadOnly != 0, {kAdd, kSave, kDelete, kImport});
}

void bookpageWaterCertificateInventory::put(int id, double value) {
    if (m_pDatabase) ::SetDlgItemText(m_hDlg, id, m_pDatabase->dbToCstr(value));
}

bool bookpageWaterCertificateInventory::sharesTyped(double* shares) const {
    const CString text = fieldText(m_hDlg, kRowShares, 253);
    if (text.IsEmpty()) {
        *shares = 0.0;
        return true;
    }
    return plat::parseNumber(text.str(), shares) && *shares >= 0.0;
}

// ---- the record and the controls

void bookpageWaterCertificateInventory::bookpageFieldsGet(_WaterCertificateInventory* r) {
    if (!r || !m_pDatabase || !m_hDlg) return;
    r->watersourceID = selectedData(m_hDlg, kSource, r->watersourceID);
    r->watertypeID = selectedData(m_hDlg, kType, r->watertypeID);
    LONG sourceType = -1;
    m_pDatabase->GetWaterSourceType(r->watersourceID, r->watertypeID, &sourceType);
    r->watersourcetypeID = sourceType;
    if (sourceType > 0) m_pDatabase->GetShareAllocation(sourceType, &r->shareAllocation);
    r->watersharecategoryID = selectedData(m_hDlg, kCategory, -1);
    double shares = 0.0;
    // Text that is no number leaves the shares; Add and Save are disabled then.
    if (sharesTyped(&shares)) r->waterShares = shares;
    r->sharesAvailable = r->waterShares - r->sharesLeased;
    r->waterAcreFt = r->shareAllocation * r->sharesAvailable - (r->orderTotal + r->transferTotal);
}

BOOL bookpageWaterCertificateInventory::bookpageIsValid(_WaterCertificateInventory* r) {
    if (!r || !m_hDlg) return 0;
    _WaterCertificateInventory w = *r;
    bookpageFieldsGet(&w);
    double typed = 0.0;
    const bool numeric = sharesTyped(&typed);
    const bool water = w.watersourceID > 0 && w.watertypeID > 0;
    bool add = false, save = false, remove = false;
    if (w.watercertificateinventoryID > 0 && w.sharesAvailable >= 0) {
        save = water;
        remove = true;
        if (w.orderTotal > 0 && w.waterAcreFt < 0) {
            save = remove = false;  // its orders exceed what the row leaves
        } else if (w.waterAcreFt + w.orderTotal < 0) {
            save = false;
        }
        if (m_certificate.amtSharesAvailable + m_row.waterShares - w.waterShares < -kTolerance) save = false;
    } else if (w.watercertificateinventoryID > 0) {
        remove = true;  // leased beyond its shares: it can only go
    } else {
        add = water && m_certificate.watercertificateID > 0 &&
              m_certificate.amtSharesAvailable - w.waterShares >= -kTolerance;
    }
    enable(m_hDlg, kAdd, add && numeric);
    enable(m_hDlg, kSave, save && numeric);
    enable(m_hDlg, kDelete, remove);
    return 0;
}

void bookpageWaterCertificateInventory::bookpageCertificateShow(_WaterCertificate* c) {
    if (!c || !m_pDatabase || !m_hDlg) return;
    _WaterCertificate w = *c;
    if (w.watercertificateID <= 0 || m_pDatabase->wcGet(&w) != 0) return;
    const CString name = m_pDatabase->GetName(w.userIDTo, nullptr, nullptr, nullptr, nullptr);
    if (!name.IsEmpty()) ::SetDlgItemText(m_hDlg, kHolder, name);
    ::SetDlgItemText(m_hDlg, kName, w.certificateName);
    put(kShares, w.amtShares);
    put(kAvailable, w.amtSharesAvailable);
    const std::pair<int, LONG> picks[] = {{kSource, w.watersourceID},
                                          {kType, w.watertypeID},
                                          {kSourceType, w.watersourcetypeID},
                                          {kCategory, w.watersharecategoryID}};
    for (const auto& [combo, value] : picks) {
        const LONG index = m_pDatabase->bookpageFindItemDataCombo(::GetDlgItem(m_hDlg, combo), value);
        if (index >= 0) SendDlgItemMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    for (int id : {kRowAvailable, kRowShares, kLeased, kInventory, kOrders, kTransfers})
        ::SetDlgItemText(m_hDlg, id, "0.0");
    bookpageCertificateSetHolder(&w);
    *c = w;
}

void bookpageWaterCertificateInventory::bookpageCertificateInventoryShow(_WaterCertificateInventory* r) {
    if (!r || !m_hDlg) return;
    if (r->watercertificateinventoryID < 1) {
        r->watercertificateinventoryID = -1;
        return;
    }
    put(kAvailable, m_certificate.amtSharesAvailable);
    bookpageInventorySharesAvailableShow(r);
    put(kRowShares, r->waterShares);
    put(kLeased, r->sharesLeased);
    put(kInventory, r->waterAcreFt);
    put(kOrders, r->orderTotal);
    put(kTransfers, r->transferTotal);
    _WaterCertificate shown = m_certificate;
    shown.watersourcetypeID = r->watersourcetypeID;
    shown.watersourceID = r->watersourceID;
    shown.watertypeID = r->watertypeID;
    shown.watersharecategoryID = r->watersharecategoryID;
    bookpageCertificateSetHolder(&shown);
}

double bookpageWaterCertificateInventory::bookpageInventorySharesGet(_WaterCertificateInventory* r) {
    if (!r) return 0.0;
    const double used = r->orderTotal + r->transferTotal;
    return used > 0 && r->shareAllocation > 0 ? used / r->shareAllocation : 0.0;
}

void bookpageWaterCertificateInventory::bookpageInventorySharesAvailableShow(_WaterCertificateInventory* r) {
    if (r) put(kRowAvailable, r->sharesAvailable - bookpageInventorySharesGet(r));
}

void bookpageWaterCertificateInventory::ChangeEditShares(_WaterCertificateInventory* r, double shares) {
    if (!r || m_bLoading || m_certificate.watercertificateID <= 0) return;
    // A stored inventory gives its own shares back.
    const double remaining =
        m_certificate.amtSharesAvailable + (r->watercertificateinventoryID >= 1 ? m_row.waterShares : 0.0) - shares;
    put(kAvailable, remaining);
    bookpageInventorySharesAvailableShow(r);
    put(kInventory, r->waterAcreFt);
}

// ---- the pickers

void bookpageWaterCertificateInventory::bookpageCertificateSetHolder(_WaterCertificate* shown) {
    bookpageCertificateSetHolderSource(shown);
    bookpageCertificateSetHolderType(shown);
    bookpageCertificateSetHolderSourceType(shown, &m_certificate);
    bookpageCertificateSetHolderCategory(shown, &m_certificate);
}

namespace {

// Fills a hidden picker for the shown record and selects its value; once
// the dialog's certificate fixes that value, the other entries go.
template <class Fill>
void fixedPicker(kestraneCDatabase& d, HWND combo, LONG shownValue, LONG ownValue, Fill fill) {
    fill(combo, ownValue < 1 ? 1 : 0);
    const LONG index = d.bookpageFindItemDataCombo(combo, shownValue);
    ::SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (ownValue > 0) d.bookpageFindItemDataComboDeleteExcept(combo, index);
}

}  // namespace

CString bookpageWaterCertificateInventory::bookpageCertificateSetHolderSource(_WaterCertificate* shown) {
    if (!shown || !m_pDatabase || !m_hDlg) return CString();
    fixedPicker(*m_pDatabase, ::GetDlgItem(m_hDlg, kSource), shown->watersourceID, m_certificate.watersourceID,
                [&](HWND combo, int none) {
                    m_pDatabase->bookpageShowWaterSource(combo, shown->watersourceID, shown->watertypeID,
                                                         shown->watersharecategoryID, none);
                });
    return CString();
}

CString bookpageWaterCertificateInventory::bookpageCertificateSetHolderType(_WaterCertificate* shown) {
    if (!shown || !m_pDatabase || !m_hDlg) return CString();
    fixedPicker(*m_pDatabase, ::GetDlgItem(m_hDlg, kType), shown->watertypeID, m_certificate.watertypeID,
                [&](HWND combo, int none) {
                    m_pDatabase->bookpageShowWaterType(combo, shown->watersourceID, shown->watertypeID,
                                                       shown->watersharecategoryID, none);
                });
    return CString();
}

CString bookpageWaterCertificateInventory::bookpageCertificateSetHolderSourceType(_WaterCertificate* shown,
                                                                                  _WaterCertificate* own) {
    if (!shown || !m_pDatabase || !m_hDlg || m_pDatabase->m_strConnect.IsEmpty()) return CString();
    const Restriction fixed = restriction(*m_pDatabase, own);
    CString sql = "select watersourcetypeID from watersourcetype ";
    if (fixed.source >= 1)
        sql += "where watersourceID = " + number(fixed.source);
    else if (fixed.type > 0)
        sql += "where watertypeID = " + number(fixed.type);
    if (fixed.source > 0 && fixed.type > 0) sql += " and watertypeID = " + number(fixed.type);
    SendDlgItemMessage(kSourceType, CB_RESETCONTENT, 0, 0);
    std::vector<Cells> rows;
    if (FAILED(queryRows(m_pDatabase->m_strConnect, sql, &rows))) return sql;
    for (const Cells& row : rows) {
        const LONG id = quillard::rows::cellId(row, 0).value_or(-1);
        if (id <= 0) continue;
        LONG source = -1, type = -1;
        const CString text = m_pDatabase->GetWaterSourceType(id, &source, &type);
        const LRESULT at = addEntry(m_hDlg, kSourceType, text, id);
        if (at >= 0 && shown->watersourceID > 0 && shown->watertypeID > 0 && shown->watersourceID == source &&
            shown->watertypeID == type)
            SendDlgItemMessage(kSourceType, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    return sql;
}

CString bookpageWaterCertificateInventory::bookpageCertificateSetHolderCategory(_WaterCertificate* shown,
                                                                                _WaterCertificate* own) {
    if (!shown || !m_pDatabase || !m_hDlg || m_pDatabase->m_strConnect.IsEmpty()) return CString();
    const Restriction fixed = restriction(*m_pDatabase, own);
    CString sql = "select watersharecategoryID from watersharecategory ";
    if (fixed.category > 0) sql += "where watersharecategoryID = " + number(fixed.category);
    sql += " order by name, watersharecategoryID";
    SendDlgItemMessage(kCategory, CB_RESETCONTENT, 0, 0);
    std::vector<Cells> rows;
    if (FAILED(queryRows(m_pDatabase->m_strConnect, sql, &rows)) || rows.empty()) return sql;
    if (fixed.category < 0) {
        const LRESULT none = addEntry(m_hDlg, kCategory, "<<None>>", -1);
        SendDlgItemMessage(kCategory, CB_SETCURSEL, static_cast<WPARAM>(none), 0);
    }
    for (const Cells& row : rows) {
        const LONG id = quillard::rows::cellId(row, 0).value_or(-1);
        if (id <= 0) continue;
        const LRESULT at = addEntry(m_hDlg, kCategory, m_pDatabase->GetWaterShareCategoryName(id, nullptr), id);
        if (at >= 0 && id == shown->watersharecategoryID)
            SendDlgItemMessage(kCategory, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
    return sql;
}

void bookpageWaterCertificateInventory::pickerChanged(int picker) {
    if (m_bLoading || m_certificate.watercertificateID < 1 || !m_pDatabase) return;
    _WaterCertificate c = m_certificate;
    _WaterCertificateInventory r = m_row;
    bookpageFieldsGet(&r);
    if (picker == kSourceType) {
        r.watersourcetypeID = selectedData(m_hDlg, kSourceType, r.watersourcetypeID);
        m_pDatabase->GetWaterSourceType(r.watersourcetypeID, &r.watersourceID, &r.watertypeID);
        m_pDatabase->GetShareAllocation(r.watersourcetypeID, &r.shareAllocation);
        r.waterAcreFt = r.shareAllocation * r.sharesAvailable - (r.orderTotal + r.transferTotal);
    }
    if (picker == kType) ChangeEditShares(&r, r.waterShares);
    c.watersourcetypeID = r.watersourcetypeID;
    c.watersourceID = r.watersourceID;
    c.watertypeID = r.watertypeID;
    c.watersharecategoryID = r.watersharecategoryID;
    bookpageCertificateSetHolder(&c);
    if (picker == kType || picker == kSourceType) ChangeEditShares(&r, r.waterShares);
    bookpageIsValid(&r);
}

void bookpageWaterCertificateInventory::OnSelchangeComboWatersource() { pickerChanged(kSource); }
void bookpageWaterCertificateInventory::OnSelchangeComboWatertype() { pickerChanged(kType); }
void bookpageWaterCertificateInventory::OnSelchangeComboSharecategory() { pickerChanged(kCategory); }
void bookpageWaterCertificateInventory::OnSelchangeComboWatersourcetype() { pickerChanged(kSourceType); }

void bookpageWaterCertificateInventory::OnChangeEditShares() {
    if (m_bLoading || m_certificate.watercertificateID < 1) return;
    _WaterCertificateInventory r = m_row;
    bookpageFieldsGet(&r);
    ChangeEditShares(&r, r.waterShares);
    bookpageIsValid(&r);
}

// ---- operations

void bookpageWaterCertificateInventory::bookpageStatsPut(_WaterCertificate* c) {
    if (!c || !m_pDatabase) return;
    m_pDatabase->wcGet(c);
    if (m_pList) {
        m_pList->SetCurSel(-1);
        m_pDatabase->wciShowFind(c, m_pList.get());
    }
    put(kAvailable, c->amtSharesAvailable);
}

void bookpageWaterCertificateInventory::bookpageReset(_WaterCertificateInventory* r) {
    if (!r || !m_pDatabase || !m_hDlg) return;
    setCursor(IDC_WAIT);
    m_pDatabase->wciReset(r);
    r->watercertificateID = m_lCertificate;
    m_bLoading = TRUE;
    for (int id : {kRowAvailable, kRowShares, kLeased, kInventory, kOrders, kTransfers})
        ::SetDlgItemText(m_hDlg, id, "0.0");
    _WaterCertificate c = m_certificate;
    if (m_pList) {
        m_pList->SetCurSel(-1);
        m_pDatabase->wciShowFind(&c, m_pList.get());
    }
    bookpageCertificateShow(&c);
    bookpageCertificateSetHolder(&c);
    // The certificate as now stored counts for the buttons too.
    if (c.watercertificateID > 0) m_certificate = c;
    m_bLoading = FALSE;
    bookpageIsValid(r);
    setCursor(IDC_ARROW);
}

void bookpageWaterCertificateInventory::bookpageCListOnClick(LONG row) {
    if (row < 0 || m_lCertificate <= 0 || !m_pList || !m_pDatabase) return;
    m_bLoading = TRUE;
    m_pDatabase->wciReset(&m_row);
    m_row.watercertificateinventoryID = static_cast<LONG>(m_pList->GetListCtrl().GetItemData(row));
    if (m_row.watercertificateinventoryID > 0 && m_pDatabase->wciGet(&m_row) == 0) {
        bookpageCertificateInventoryShow(&m_row);
        m_bLoading = FALSE;
        bookpageIsValid(&m_row);
    }
    m_bLoading = FALSE;
}

LONG bookpageWaterCertificateInventory::bookpageAdd(_WaterCertificateInventory* r) {
    if (!r || !m_pDatabase || !m_hDlg) return E_FAIL;
    InventoryPress press(m_hDlg);
    // Add makes a new inventory; a stored one is changed by Save.
    if (r->watercertificateinventoryID > 0 || m_certificate.watercertificateID <= 0) return E_FAIL;
    bookpageFieldsGet(r);
    double shares = 0.0;
    if (!sharesTyped(&shares) || r->watersourceID <= 0 || r->watertypeID <= 0) return E_FAIL;
    setCursor(IDC_WAIT);
    _WaterCertificate c = m_certificate;
    _WaterCertificateInventory w = *r;
    w.watercertificateID = m_certificate.watercertificateID;
    if (!m_pDatabase->wciCheckSharesAdjust(&w, w.waterShares)) {
        press.end();
        showExceeded(m_hWnd);
        setCursor(IDC_ARROW);
        return E_FAIL;
    }
    LONG sourceType = -1;
    m_pDatabase->GetWaterSourceType(w.watersourceID, w.watertypeID, &sourceType);
    w.watersourcetypeID = sourceType;
    if (sourceType > 0) m_pDatabase->GetShareAllocation(sourceType, &w.shareAllocation);
    w.waterleaseID = w.inventoryID = w.watertransferID = -1;
    w.dtCreated = w.updt_dt = CTime::GetCurrentTime();
    if (m_pDatabase->wciCreate(&c, &w) != S_OK) {
        press.say(m_hWnd, "The inventory could not be added; nothing was written.");
        setCursor(IDC_ARROW);
        return E_FAIL;
    }
    press.stored();
    m_pDatabase->wcGet(&c);
    m_certificate = c;
    *r = w;
    storedPause(1500);
    if (m_pList) {
        m_pList->SetCurSel(-1);
        m_pDatabase->wciShowFind(&m_certificate, m_pList.get());
    }
    put(kAvailable, m_certificate.amtSharesAvailable);
    bookpageIsValid(r);
    if (m_pList) {
        const LONG row = m_pList->itemDataFind(static_cast<DWORD_PTR>(w.watercertificateinventoryID));
        if (m_pList->SetCurSelection(row, TRUE)) m_pList->GetListCtrl().EnsureVisible(row, FALSE);
    }
    setCursor(IDC_ARROW);
    return S_OK;
}

LONG bookpageWaterCertificateInventory::bookpageSave(_WaterCertificateInventory* r) {
    if (!r || !m_pDatabase || !m_hDlg) return E_FAIL;
    InventoryPress press(m_hDlg);
    bookpageFieldsGet(r);
    if (r->watercertificateID <= 0 || r->watercertificateinventoryID <= 0) return 0;
    double shares = 0.0;
    if (!sharesTyped(&shares)) return E_FAIL;
    setCursor(IDC_WAIT);
    _WaterCertificateInventory stored;
    m_pDatabase->wciReset(&stored);
    stored.watercertificateinventoryID = r->watercertificateinventoryID;
    if (m_pDatabase->wciGet(&stored) != 0 || stored.watercertificateID <= 0) {
        press.say(m_hWnd, "The inventory could not be read; nothing was written.");
        setCursor(IDC_ARROW);
        return E_FAIL;
    }
    if (!m_pDatabase->wciCheckSharesAdjust(r, shares)) {
        press.end();
        showExceeded(m_hWnd);
        // Another workstation may have taken the shares: the figures as stored.
        m_pDatabase->wcGet(&m_certificate);
        put(kAvailable, m_certificate.amtSharesAvailable);
        bookpageIsValid(&stored);
        setCursor(IDC_ARROW);
        return E_FAIL;
    }
    LONG result = S_OK;
    bool refused = false;
    if (r->watertypeuserID > 0 &&
        (r->watersourcetypeID != stored.watersourcetypeID || r->watersharecategoryID != stored.watersharecategoryID)) {
        const CString id = number(r->watertypeuserID);
        HRESULT a = S_OK, b = S_OK, t = S_OK;
        const double orders =
            m_pDatabase->GetTableDouble("select sum( waterOrder ) from waterorder where userID = " + id, &a);
        const double leases =
            m_pDatabase->GetTableDouble("select sum( watershares ) from waterlease where watertypeuserID = " + id, &b);
        const double transfers = m_pDatabase->GetTableDouble(
            "select sum( watertransferinventory ) from waterinventorytransfer where watertypeuserID = " + id +
                " or watertypeuserIDto = " + id,
            &t);
        // A total that could not be read refuses the change too.
        if (orders > 0 || leases > 0 || transfers > 0 || FAILED(a) || FAILED(b) || FAILED(t)) {
            press.end();
            CString totals;
            totals.Format("\tOrders : %f\n\tLeasor : %f\n\tTransfers : %f", orders, leases, transfers);
            MessageBox(
                "You are requesting a change in the combination of\nSource, and/or Type, and/or Category, for "
                "this inventory.\n\nThe following exist for this inventory :\n\n" +
                    totals + "\n\nThis Source and Category cannot be changed\nwhile the above items exist.\n",
                "WARNING : Changing Source/Type/Category", MB_OK);
            refused = true;
            result = E_FAIL;
        }
    }
    if (!refused) {
        stored.waterShares = shares;
        stored.waterAcreFt = r->waterAcreFt;
        stored.shareAllocation = r->shareAllocation;
        stored.watersourcetypeID = r->watersourcetypeID;
        stored.watersourceID = r->watersourceID;
        stored.watertypeID = r->watertypeID;
        stored.watersharecategoryID = r->watersharecategoryID;
        if (m_pDatabase->wciSave(&stored) != S_OK) {
            press.say(m_hWnd, "The inventory could not be saved; nothing was written.");
            setCursor(IDC_ARROW);
            return E_FAIL;
        }
        press.stored();
        storedPause(1500);
    }
    m_pDatabase->wcGet(&m_certificate);
    m_pDatabase->wciGet(&stored);
    *r = stored;
    put(kAvailable, m_certificate.amtSharesAvailable);
    if (m_pList) m_pDatabase->wciShowFindOne(&stored, m_pList.get());
    // The row as stored back in the controls.
    m_bLoading = TRUE;
    bookpageCertificateInventoryShow(r);
    m_bLoading = FALSE;
    bookpageIsValid(r);
    setCursor(IDC_ARROW);
    return result;
}

LONG bookpageWaterCertificateInventory::bookpageDelete(_WaterCertificateInventory* r) {
    if (!r || !m_pDatabase || r->watercertificateID <= 0 || r->watertypeuserID <= 0) return E_FAIL;
    InventoryPress press(m_hDlg);
    setCursor(IDC_WAIT);
    _WaterCertificateInventory w = *r;
    const LONG hr = m_pDatabase->wciDelete(&w);
    if (hr == S_OK) {
        press.stored();
        m_pDatabase->wcGet(&m_certificate);
        *r = w;
        storedPause(1500);
        if (m_pList) {
            m_pList->SetCurSel(-1);
            m_pDatabase->wciShowFind(&m_certificate, m_pList.get());
        }
        put(kAvailable, m_certificate.amtSharesAvailable);
        bookpageIsValid(r);
    }
    setCursor(IDC_ARROW);
    return hr;
}

void bookpageWaterCertificateInventory::bookpageAttach(_WaterCertificateInventory* r) {
    if (!r || !m_pDatabase) return;
    r->watercertificateID = m_lCertificate;
    _WaterCertificateInventory w = *r;
    auto select = std::make_unique<watertypeuserSelect>(this, m_pDatabase, &w);
    if (select->attached() > 0) {
        // The imported holdings are listed; none is chosen.
        bookpageReset(r);
        bookpageStatsPut(&m_certificate);
    }
    if (select->GetSafeHwnd()) select->DestroyWindow();
}

// ---- the buttons

void bookpageWaterCertificateInventory::OnOK() { bookpageAdd(&m_row); }
// Reset: the next inventory is typed in the shares, its "0.0" selected so
// that what is typed replaces it.
void bookpageWaterCertificateInventory::OnCancel() {
    bookpageReset(&m_row);
    GotoDlgCtrl(GetDlgItem(kRowShares));
}
void bookpageWaterCertificateInventory::OnButtonSave() { bookpageSave(&m_row); }
void bookpageWaterCertificateInventory::OnButtonDelete() { bookpageDelete(&m_row); }
void bookpageWaterCertificateInventory::OnButtonAttach() { bookpageAttach(&m_row); }

void bookpageWaterCertificateInventory::OnButtonDone() {
    if (m_pPage && m_pPage->list()) {
        const LONG row = m_pPage->list()->GetCurSel();
        if (row >= 0) m_pPage->bookpageCListOnClick(row);
        if (m_hPage) ::SetFocus(::GetDlgItem(m_hPage, bookpageWaterCertificate::kFind));
    }
    DestroyWindow();
}

void bookpageWaterCertificateInventory::OnBnClickedButtonUserstats() {
    if (m_certificate.userIDTo > 0) bookpageOrder::WaterOrderUserStatsShowFrom(m_pBook, m_hDlg, m_certificate.userIDTo);
}
