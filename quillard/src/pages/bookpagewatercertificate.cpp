// The "Certificates" page: its dialog procedure, the certificate on view and
// its controls, and finding, adding, saving and deleting certificates.
#include "bookpagewatercertificate.h"

#include <initializer_list>
#include <optional>

#include "bookpageorder.h"
#include "bookpagewatercertificatecomments.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "certificateinventory.h"
#include "brastow/mfcdatesel.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/number.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"

using orderpage::checked;
using orderpage::fieldText;
using orderpage::number;

namespace {

using brastow::setCursor;

using brastow::controls::enable;

// Selects the entry whose item data is value. Without a database, or when no entry carries the
// value, the index is -1, which clears the selection; callers pass -1 on purpose for that.
void selectData(kestraneCDatabase* d, HWND dialog, int combo, LONG value) {
    const LONG index = d ? d->bookpageFindItemDataCombo(GetDlgItem(dialog, combo), value) : -1;
    SendDlgItemMessage(dialog, combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

CString today() { return CTime::GetCurrentTime().Format("%m/%d/%Y"); }

// Runs parallel to kTypeNames: button i stands for name i. A further type needs an entry at the
// same place in both arrays, and the loops over them count to 4.
constexpr int kTypeButtons[] = {bookpageWaterCertificate::kPrimary, bookpageWaterCertificate::kLease,
                                bookpageWaterCertificate::kTransfer, bookpageWaterCertificate::kEInventory};
// These texts are what certificateType holds and is compared with, so rewording one makes records
// with the old text fall back to Primary in bookpageCertificatePutType.
constexpr const char* kTypeNames[] = {"Primary", "Lease", "Transfer", "E-Inventory"};

const char kNotANumber[] =
    "Shares take a number of 0 or more, and Value a number: digits with at most one decimal point, no comma(s).";

// The refusal of a save whose source, type or category its inventories do not allow.
CString refusal(LONG bits, const CString& reasons) {
    // Bit 0 of bits stands for source, bit 1 for type and bit 2 for category. Example: 5 is 1 + 4,
    // so the text has the source and category paragraphs and leaves type out.
    CString text =
        "\nThere are one or more existing inventoryies\nthat do not comply with the new settings.\n"
        "Existing inventories do not match the new\nSource, or Type, or Category, or any combination.\n"
        "Below describes which parts are in error :\n\n";
    const char* parts[] = {"source", "type", "category"};
    for (int i = 0; i < 3; ++i) {
        if (!(bits & (1 << i))) continue;
        if (i > 0) text += "\n";
        text += CString("You are requesting to change the certificate\nwater ") + parts[i] +
                ". Validation failed because there\nare one or more existing inventories for the\ncurrent water " +
                parts[i] + ".\n";
    }
    if (!reasons.IsEmpty()) text += "\n" + reasons;
    return text + "\n\nPlease examine existing inventory Source, Types, and Categories.\n\n";
}

CString transferQuestion(const CString& from, const CString& to) {
    return "You have requested to transfer this certificate\nfrom : " + from + ", to : " + to +
           "\n\nAll current certificate activity will be\ntransferred to the new certificate owner,\n" + to +
           ", including inventories, water orders, \nand leases.\n\nExisting inventories, water orders, and leases, "
           "from\n" +
           from + ", will now show only under " + to + "'s reports.\n\nThe new certificate owner, " + to +
           " assumes all reponsibility for activity on this certificate for this water year.\n\nDo you wish to "
           "continue ?\n\n";
}

}  // namespace

// ---- construction

bookpageWaterCertificate::bookpageWaterCertificate() = default;

// The dialog is created only after bookpageInit succeeds. *result carries the first failure, and
// m_hDlg stays null then, which the other methods test before touching controls.
bookpageWaterCertificate::bookpageWaterCertificate(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    LONG hr = bookpageInit(caption, index);
    if (hr == S_OK) {
        m_hDlg = CreateDialogParam(quillard::moduleHandle(), MAKEINTRESOURCE(kTemplate),
                                   owner ? owner->GetSafeHwnd() : nullptr, &dlgbookpageWaterCertificate,
                                   reinterpret_cast<LPARAM>(this));
        if (!m_hDlg) hr = E_FAIL;
    }
    if (result) *result = hr;
}

bookpageWaterCertificate::~bookpageWaterCertificate() { bookpageWaterCertificate::bookpageDestroy(); }

// Can run more than once, as the destructor calls it again: each window is destroyed and its
// pointer nulled. The comment, inventory, list and date windows go before the dialog, since they
// were created with it as parent or owner and keep pointers to this page.
LONG bookpageWaterCertificate::bookpageDestroy() {
    m_pComments.reset();
    m_pInventory.reset();
    if (m_pList) {
        m_pList->DestroyWindow();
        m_pList.reset();
    }
    if (m_pDateSel) {
        m_pDateSel->DestroyWindow();
        delete m_pDateSel;
        m_pDateSel = nullptr;
    }
    if (m_hDlg) {
        // The page pointer is taken off the dialog first, so messages sent during DestroyWindow
        // find no page and dlgbookpageWaterCertificate returns FALSE for them.
        SetWindowLongPtr(m_hDlg, DWLP_USER, 0);
        DestroyWindow(m_hDlg);
        m_hDlg = nullptr;
    }
    return bookpage::bookpageDestroy();
}

// Null when the page has no book or the book has no database; callers test for it before use.
kestraneCDatabase* bookpageWaterCertificate::db() const {
    quillardbook* b = dataBook();
    return b ? b->m_pDatabase : nullptr;
}

quillardbook* bookpageWaterCertificate::dataBook() const { return ownerAs<quillardbook>(); }

// ---- page interface

LONG bookpageWaterCertificate::bookpageChanging() {
    if (m_pList) m_pList->ShowWindow(SW_HIDE);
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return 0;
}

LONG bookpageWaterCertificate::bookpageChange() {
    if (!m_hDlg) return 0;
    // The fields are read into m_current before the boxes are refilled, because a refill loses the
    // selections.
    bookpageFieldsGet(&m_current, nullptr, nullptr);
    // The boxes again from their tables, keeping what was chosen.
    for (int combo : {kSource, kType, kCategory}) {
        // chosen alone does not say whether anything was selected, so the selection index is kept
        // apart in had; a box that was empty before stays empty after the refill.
        const LONG kept = chosen(combo);
        const bool had = SendDlgItemMessage(m_hDlg, combo, CB_GETCURSEL, 0, 0) >= 0;
        if (kestraneCDatabase* d = db()) {
            if (combo == kSource) d->bookpageShowWaterSource(GetDlgItem(m_hDlg, combo), -1, -1, -1, TRUE);
            if (combo == kType)
                d->bookpageShowWaterType(GetDlgItem(m_hDlg, combo), m_current.watersourceID, -1, -1, TRUE);
            if (combo == kCategory) d->bookpageShowWaterShareCategory(GetDlgItem(m_hDlg, combo), -1, -1, -1, TRUE);
        }
        if (!had) continue;
        selectData(db(), m_hDlg, combo, kept);
        // The change is announced only if the old entry is still in the list. Its handler writes
        // the id to m_current and, for source and type, refills the dependent boxes, just as when
        // the user chooses.
        if (SendDlgItemMessage(m_hDlg, combo, CB_GETCURSEL, 0, 0) >= 0)
            SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, combo)));
    }
    if (m_pList) m_pList->ShowWindow(SW_SHOW);
    SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(m_hDlg, SW_SHOW);
    SetFocus(GetDlgItem(m_hDlg, kFind));
    return 0;
}

// Hiding is needed rather than disabling: bookpageIsValid enables these buttons again whenever a
// certificate is shown, but it does not make them visible.
void bookpageWaterCertificate::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    for (int id : {kAdd, kDelete, kSave}) ShowWindow(GetDlgItem(m_hDlg, id), SW_HIDE);
}

// IsDialogMessage supplies Tab, arrow and Enter handling, which a modeless dialog does not get by
// itself.
BOOL bookpageWaterCertificate::bookpagePreTranslateMessage(MSG* msg) {
    return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE;
}

// ---- the record and the controls

LONG bookpageWaterCertificate::chosen(int combo) const { return brastow::controls::chosenId(m_hDlg, combo); }

// Clears the controls and, with a record, also that record, m_spare and m_loaded. A null record
// stops after the controls; bookpageFindCertificates relies on this, since resetting m_current
// starts a search, and a search that did the same would call itself without end.
void bookpageWaterCertificate::bookpageReset(_WaterCertificate* record) {
    if (!m_hDlg) return;
    kestraneCDatabase* d = db();
    if (record) bookpageCertificateSetHolder(record);
    for (int id : kTypeButtons) CheckDlgButton(m_hDlg, id, id == kPrimary ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessage(m_hDlg, kHolder, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemText(m_hDlg, kHolder, "");
    SetDlgItemText(m_hDlg, kName, "");
    for (int combo : {kSource, kType, kCategory}) selectData(d, m_hDlg, combo, -1);
    SetDlgItemText(m_hDlg, kDate, today());
    SendDlgItemMessage(m_hDlg, kPrevious, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemText(m_hDlg, kPrevious, "");
    SetDlgItemText(m_hDlg, kDateFrom, "");
    for (int id : {kShares, kAvailable, kValue}) SetDlgItemText(m_hDlg, id, "0.0");
    // Comes after the texts are set: changing Name or Shares sends EN_CHANGE, whose handlers run
    // bookpageIsValid on m_current and could switch these buttons on again.
    for (int id : {kAdd, kDelete, kSave, kComments, kInventories}) enable(m_hDlg, id, false);
    CheckDlgButton(m_hDlg, kActive, BST_CHECKED);
    if (!record || !d) return;
    for (_WaterCertificate* r : {record, &m_spare, &m_loaded}) d->wcReset(r);
    record->active = 1;
    // The dates the reset left in the record are handed back to bookpageFieldsGet, while the other
    // values are read from the cleared controls.
    CTime to = record->dtTo, from = record->dtFrom;
    bookpageFieldsGet(record, &to, &from);
    if (m_pList) m_pList->SetCurSel(-1);
    // One search per reset: the spare record's reset does not search again.
    if (record == &m_current)
        SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kFindButton, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, kFindButton)));
}

// The first reset also runs the search; the second clears the page once more without searching.
void bookpageWaterCertificate::bookpageFieldsClear() {
    bookpageReset(&m_current);
    bookpageReset(&m_spare);
}

// False means the text cannot be used as an amount, and *shares must then be ignored. Examples: an
// empty field gives 0.0 and true, "12.5" gives 12.5 and true, "-5" parses but gives false.
bool bookpageWaterCertificate::sharesTyped(double* shares) const {
    const CString text = fieldText(m_hDlg, kShares, 253);
    if (text.IsEmpty()) {
        *shares = 0.0;
        return true;
    }
    // A certificate holds no negative number of shares.
    return plat::parseNumber(text.str(), shares) && *shares >= 0.0;
}

// Copies the controls into r. A box without a selection leaves the id r already has, and a null
// date pointer leaves that date, so r must be reset or loaded beforehand. Typed text in a holder
// box counts only once an entry is selected.
LONG bookpageWaterCertificate::bookpageFieldsGet(_WaterCertificate* r, CTime* dtTo, CTime* dtFrom) {
    if (!r || !m_hDlg) return 0;
    if (SendDlgItemMessage(m_hDlg, kHolder, CB_GETCURSEL, 0, 0) >= 0) r->userIDTo = chosen(kHolder);
    r->certificateName = fieldText(m_hDlg, kName, 253);
    if (SendDlgItemMessage(m_hDlg, kSource, CB_GETCURSEL, 0, 0) >= 0) r->watersourceID = chosen(kSource);
    if (SendDlgItemMessage(m_hDlg, kType, CB_GETCURSEL, 0, 0) >= 0) r->watertypeID = chosen(kType);
    if (kestraneCDatabase* d = db()) {
        LONG sourceType = -1;
        // The source type is derived from the pair of source and type, so it is looked up after
        // both have been read; when no pair is found the -1 set above stands unless the call
        // changes it.
        d->GetWaterSourceType(r->watersourceID, r->watertypeID, &sourceType);
        r->watersourcetypeID = sourceType;
    }
    if (SendDlgItemMessage(m_hDlg, kCategory, CB_GETCURSEL, 0, 0) >= 0) r->watersharecategoryID = chosen(kCategory);
    if (dtTo) r->dtTo = *dtTo;
    if (SendDlgItemMessage(m_hDlg, kPrevious, CB_GETCURSEL, 0, 0) >= 0) r->userIDFrom = chosen(kPrevious);
    if (dtFrom) r->dtFrom = *dtFrom;
    bookpageCertificateGetValues(r);
    return 0;
}

// The result is in the record; the returned string is empty on each path. Only amounts, type and
// the active mark are read here, not the holders, name or dates.
CString bookpageWaterCertificate::bookpageCertificateGetValues(_WaterCertificate* r) {
    if (!r || !m_hDlg) return CString();
    // A text that is no number leaves the amount; Add and Save refuse it.
    double shares = 0.0, value = 0.0;
    if (sharesTyped(&shares)) r->amtShares = shares;
    const CString valueText = fieldText(m_hDlg, kValue, 253);
    if (valueText.IsEmpty())
        r->amtVal = 0.0;
    else if (plat::parseNumber(valueText.str(), &value))
        r->amtVal = value;
    r->certificateType = bookpageCertificateGetType();
    r->active = checked(m_hDlg, kActive) ? 1 : 0;
    return CString();
}

CString bookpageWaterCertificate::bookpageCertificateGetType() {
    for (size_t i = 0; i < 4; ++i)
        if (checked(m_hDlg, kTypeButtons[i])) return kTypeNames[i];
    return CString();
}

// Checks exactly one type button for the record. "Lease" gives index 1 and is left as it is; a
// text that matches no name keeps index 0, so the Primary button is checked.
CString bookpageWaterCertificate::bookpageCertificatePutType(_WaterCertificate* r) {
    if (!r || !m_hDlg) return CString();
    int found = 0;
    for (int i = 0; i < 4; ++i)
        if (r->certificateType == kTypeNames[i]) {
            found = i;
            break;
        }
    // Index 0 is both a real Primary and no match, and writing the name covers both: an unknown
    // type becomes "Primary" in the record too, so button and record agree.
    if (found == 0) r->certificateType = "Primary";
    for (int i = 0; i < 4; ++i) CheckDlgButton(m_hDlg, kTypeButtons[i], i == found ? BST_CHECKED : BST_UNCHECKED);
    return CString();
}

CString bookpageWaterCertificate::bookpageCertificatePutValues(_WaterCertificate* r) {
    kestraneCDatabase* d = db();
    if (!r || !m_hDlg || !d) return CString();
    SetDlgItemText(m_hDlg, kShares, d->dbToCstr(r->amtShares));
    // Must follow Shares: setting that text sends EN_CHANGE, and bookpageSharesChange then writes
    // an Available figure worked out from m_current, which may be a different certificate. The
    // record's own figure has to be the last one written.
    SetDlgItemText(m_hDlg, kAvailable, d->dbToCstr(r->amtSharesAvailable));
    SetDlgItemText(m_hDlg, kValue, d->dbToCstr(r->amtVal));
    CheckDlgButton(m_hDlg, kActive, r->active != 0 ? BST_CHECKED : BST_UNCHECKED);
    return CString();
}

// Sets the buttons from the record and the typed shares. A watercertificateID of 1 or more means
// stored, which decides between Add and Save. The result only says whether holder and name are
// given, not whether the shares are a number.
BOOL bookpageWaterCertificate::bookpageIsValid(_WaterCertificate* record) {
    if (!record || !m_hDlg) return FALSE;
    const _WaterCertificate r = *record;
    const bool named = r.userIDTo >= 1 && !r.certificateName.IsEmpty();
    const bool stored = r.watercertificateID >= 1;
    double shares = 0.0;
    const bool numeric = sharesTyped(&shares);
    enable(m_hDlg, kAdd, named && !stored && numeric);
    // Save also needs available shares of 0 or more, so a certificate cannot be cut below what its
    // holdings already use.
    enable(m_hDlg, kSave, named && stored && r.amtSharesAvailable >= 0 && numeric);
    // Only a certificate none of whose shares a holding uses can go.
    enable(m_hDlg, kDelete, named && stored && r.amtSharesAvailable == r.amtShares);
    enable(m_hDlg, kComments, named && stored);
    enable(m_hDlg, kInventories, named && stored);
    // Once a stored certificate has a previous holder, that box is locked; holderChosen can still
    // replace him when the certificate passes to another holder.
    enable(m_hDlg, kPrevious, !(stored && r.userIDFrom >= 1));
    return named ? TRUE : FALSE;
}

// Selects a user in a holder box whether or not he is listed. The boxes are filled only when
// opened, so a missing user is added as an entry of his own, with his id as item data.
void bookpageWaterCertificate::showHolder(int combo, LONG userID) {
    kestraneCDatabase* d = db();
    if (!d) return;
    HWND box = GetDlgItem(m_hDlg, combo);
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // Ids below 1 stand for nobody: the text is cleared as well, since the box may hold typed text
    // that belongs to no entry.
    if (userID < 1) {
        SetWindowText(box, "");
        return;
    }
    LONG index = d->bookpageFindItemDataCombo(box, userID);
    if (index < 0) {
        const CString name = d->GetName(userID, nullptr, nullptr, nullptr, nullptr);
        // A user without a name is not added; the box is left with no selection.
        if (name.IsEmpty()) return;
        index = static_cast<LONG>(SendMessage(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString())));
        if (index < 0) return;
        SendMessage(box, CB_SETITEMDATA, static_cast<WPARAM>(index), userID);
    }
    SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void bookpageWaterCertificate::bookpageCertificateShow(_WaterCertificate* r) {
    if (!r || !m_hDlg) return;
    // A certificate not yet stored is not shown at all, only its id is brought to -1. holderChosen
    // depends on this: choosing a holder for a new certificate must not overwrite what has been
    // typed in the other fields.
    if (r->watercertificateID < 1) {
        r->watercertificateID = -1;
        return;
    }
    showHolder(kHolder, r->userIDTo);
    SetDlgItemText(m_hDlg, kName, r->certificateName);
    bookpageCertificateSetHolder(r);
    SetDlgItemText(m_hDlg, kDate, r->dtTo.Format("%m/%d/%Y"));
    showHolder(kPrevious, r->userIDFrom);
    SetDlgItemText(m_hDlg, kDateFrom, r->dtFrom.Format("%m/%d/%Y"));
    bookpageCertificatePutType(r);
    bookpageCertificatePutValues(r);
}

// Shows the record, with the given dates in place of its own if there are any. It returns FALSE on
// each path; the outcome is in the record, whose type and id may be changed.
BOOL bookpageWaterCertificate::bookpageFieldsPut(_WaterCertificate* record, CTime* dtTo, CTime* dtFrom) {
    kestraneCDatabase* d = db();
    if (!record || !m_hDlg || !d) return FALSE;
    // Works from a copy because record may be m_current, which the change handlers of Name and
    // Shares use while the controls are being filled.
    _WaterCertificate copy = *record;
    showHolder(kHolder, copy.userIDTo);
    SetDlgItemText(m_hDlg, kName, copy.certificateName);
    selectData(d, m_hDlg, kSource, copy.watersourceID);
    selectData(d, m_hDlg, kType, copy.watertypeID);
    selectData(d, m_hDlg, kCategory, copy.watersharecategoryID);
    SetDlgItemText(m_hDlg, kDate, (dtTo ? *dtTo : copy.dtTo).Format("%m/%d/%Y"));
    showHolder(kPrevious, copy.userIDFrom);
    bookpageCertificatePutValues(&copy);
    SetDlgItemText(m_hDlg, kDateFrom, (dtFrom ? *dtFrom : copy.dtFrom).Format("%m/%d/%Y"));
    bookpageCertificatePutType(&copy);
    // Carries back the "Primary" that bookpageCertificatePutType puts in place of an unknown type.
    record->certificateType = copy.certificateType;
    // A certificate no longer stored is a new one again: Add applies, not Save.
    if (copy.watercertificateID > 0 &&
        d->GetTableID("select watercertificateID from watercertificate where watercertificateID = " +
                      number(copy.watercertificateID)) <= 0)
        record->watercertificateID = -1;
    return FALSE;
}

// Refills the three lists and selects the record's entries again. It is also run after a new
// source or type is chosen, because the type list depends on the source.
void bookpageWaterCertificate::bookpageCertificateSetHolder(_WaterCertificate* r) {
    bookpageCertificateSetHolderSource(r);
    bookpageCertificateSetHolderType(r);
    bookpageCertificateSetHolderCategory(r);
}

CString bookpageWaterCertificate::bookpageCertificateSetHolderSource(_WaterCertificate* r) {
    kestraneCDatabase* d = db();
    if (!r || !d || !m_hDlg) return CString();
    d->bookpageShowWaterSource(GetDlgItem(m_hDlg, kSource), -1, -1, -1, TRUE);
    selectData(d, m_hDlg, kSource, r->watersourceID);
    return CString();
}

CString bookpageWaterCertificate::bookpageCertificateSetHolderType(_WaterCertificate* r) {
    kestraneCDatabase* d = db();
    if (!r || !d || !m_hDlg) return CString();
    // The list is filled from the record's ids, not from the source box, so r->watersourceID must
    // be up to date before this call.
    d->bookpageShowWaterType(GetDlgItem(m_hDlg, kType), r->watersourceID, r->watertypeID, r->watersharecategoryID,
                             TRUE);
    // The refill drops the selection, so it is made again; a type that the new list does not offer
    // leaves the box unselected.
    selectData(d, m_hDlg, kType, r->watertypeID);
    return CString();
}

CString bookpageWaterCertificate::bookpageCertificateSetHolderCategory(_WaterCertificate* r) {
    kestraneCDatabase* d = db();
    if (!r || !d || !m_hDlg) return CString();
    d->bookpageShowWaterShareCategory(GetDlgItem(m_hDlg, kCategory), -1, -1, -1, TRUE);
    selectData(d, m_hDlg, kCategory, r->watersharecategoryID);
    return CString();
}

void bookpageWaterCertificate::bookpageSharesChange() {
    kestraneCDatabase* d = db();
    if (!m_hDlg || !d) return;
    // Works on a copy: m_current keeps its stored amounts, so each keystroke is measured against
    // the same used shares rather than against the previous keystroke.
    _WaterCertificate copy = m_current;
    const double used = copy.amtShares - copy.amtSharesAvailable;
    double shares = 0.0;
    if (sharesTyped(&shares)) {
        copy.amtShares = shares;
        // Example: 100 shares with 60 available means 40 used. Typing 120 shows 80 available;
        // typing 30 shows -10, and bookpageIsValid then switches Save off.
        copy.amtSharesAvailable = shares - used;
        SetDlgItemText(m_hDlg, kAvailable, d->dbToCstr(copy.amtSharesAvailable));
    }
    // Also runs when the text is no number: Available keeps its old figure, and the failed
    // sharesTyped inside bookpageIsValid switches Add and Save off.
    bookpageIsValid(&copy);
}

// ---- operations

LONG bookpageWaterCertificate::bookpageAdd(_WaterCertificate* record) {
    kestraneCDatabase* d = db();
    if (!record || !d) return E_FAIL;
    setCursor(IDC_WAIT);
    // The certificate is built in a record of its own, so the caller's record stays as it was if
    // the shares are refused or the add fails.
    _WaterCertificate fresh;
    d->wcReset(&fresh);
    bookpageFieldsGet(&fresh, nullptr, nullptr);
    double shares = 0.0;
    if (!sharesTyped(&shares)) {
        setCursor(IDC_ARROW);
        MessageBox(m_hDlg, kNotANumber, "Certificate", MB_OK);
        return E_FAIL;
    }
    const LONG hr = d->wcAdd(&fresh);
    if (hr == S_OK) {
        storedPause(1500);
        d->wcShowFindOne(&fresh, m_pList.get());
        // As stored, with its available shares (all of them: nothing attached yet).
        d->wcGet(&fresh);
        // The caller's record now carries the id of the stored certificate, by which the following
        // bookpageIsValid turns Add off and Save on.
        d->wcCopy(&fresh, record);
        d->wcReset(&m_spare);
        bookpageFieldsPut(record, nullptr, nullptr);
    }
    setCursor(IDC_ARROW);
    return hr;
}

// Returns 0 when saved, a positive set of bits for refusal when the holdings do not fit the new
// settings, and a negative code for a failure or a declined transfer. The caller's record is
// changed only on 0.
LONG bookpageWaterCertificate::bookpageSave(_WaterCertificate* record) {
    kestraneCDatabase* d = db();
    if (!record || !d) return E_FAIL;
    setCursor(IDC_WAIT);
    _WaterCertificate copy = *record;
    double shares = 0.0;
    if (!sharesTyped(&shares)) {
        setCursor(IDC_ARROW);
        MessageBox(m_hDlg, kNotANumber, "Certificate", MB_OK);
        return E_FAIL;
    }
    // Only amounts, type and active mark need reading here; holder, name, source, type of water,
    // category and dates were written to m_current by their own commands as they changed.
    bookpageCertificateGetValues(&copy);
    // m_loaded is the certificate as last read or saved, so a different holder means a transfer.
    // Example: loaded holder 12 and chosen holder 15 asks first; a new name under holder 12 does
    // not.
    if (m_loaded.userIDTo >= 1 && m_loaded.userIDTo != copy.userIDTo) {
        const CString from = d->GetName(m_loaded.userIDTo, nullptr, nullptr, nullptr, nullptr);
        const CString to = d->GetName(copy.userIDTo, nullptr, nullptr, nullptr, nullptr);
        if (MessageBox(m_hDlg, transferQuestion(from, to), "Certificate Transfer", MB_YESNO) != IDYES) {
            setCursor(IDC_ARROW);
            return E_FAIL;
        }
    }
    CString reasons;
    // The certificate, its history and its holdings' move or validity: one unit.
    const LONG hr = d->wcSaveWhole(&m_loaded, &copy, &reasons);
    if (hr == 0) {
        storedPause(1500);
        d->wcShowFindOne(&copy, m_pList.get());
        d->wcCopy(&copy, record);
        // The saved state becomes the new comparison point; otherwise the next save would ask
        // about the same transfer again.
        d->wcCopy(&copy, &m_loaded);
        d->wcReset(&m_spare);
        // Reads the record back after the save, so the page shows the stored values rather than
        // the typed ones.
        d->wcGet(record);
        bookpageFieldsPut(record, nullptr, nullptr);
    }
    setCursor(IDC_ARROW);
    if (hr > 0)
        MessageBox(m_hDlg, refusal(hr, reasons), "Certificate Validation Error", MB_OK);
    else if (FAILED(hr))
        MessageBox(m_hDlg, "The certificate could not be saved; nothing was changed.", "Certificate", MB_OK);
    return hr;
}

LONG bookpageWaterCertificate::bookpageDelete(_WaterCertificate* record) {
    kestraneCDatabase* d = db();
    if (!record || !d) return E_FAIL;
    setCursor(IDC_WAIT);
    _WaterCertificate copy = *record;
    const LONG hr = d->wcDelete(&copy);
    // Both signs are needed: S_OK and an id set to -1 on the copy. Otherwise record, list and
    // fields stay as they were.
    if (hr == S_OK && copy.watercertificateID == -1) {
        d->wcCopy(&copy, record);
        d->wcReset(&m_spare);
        // The selection is dropped before the search; bookpageFindCertificates would otherwise
        // remember the row number and open whichever certificate has moved into it.
        if (m_pList) m_pList->SetCurSel(-1);
        SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kFindButton, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, kFindButton)));
    }
    setCursor(IDC_ARROW);
    return hr;
}

LONG bookpageWaterCertificate::bookpageFindCertificates() {
    kestraneCDatabase* d = db();
    if (!m_hDlg || !d) return 0;
    // The row number is remembered, not the certificate, so after the search the same position is
    // opened again.
    LONG remembered = m_pList ? m_pList->GetCurSel() : -1;
    const CString text = fieldText(m_hDlg, kFind, 253);
    // An empty text and "*" both ask for the full list and need a Yes; any other answer leaves
    // list and page untouched and returns 0.
    if (text == "*" || text.IsEmpty()) {
        if (MessageBox(m_hDlg,
                       "You are requesting a 'full' Certificate list.\nA 'full' list may take some time.\n\nAre you "
                       "sure you want the full list ?",
                       "Certificate List", MB_YESNO) != IDYES) {
            SetFocus(GetDlgItem(m_hDlg, kFind));
            return 0;
        }
    }
    // A long list (the full one of a large district) fills under Running
    // from a second on, the window answering; a Cancel while its rows are
    // read leaves the page as it was. Inside another run, that run's.
    LONG count = 0;
    {
        std::optional<RunProgress> progress;
        if (!RunProgress::going())
            progress.emplace(std::initializer_list<HWND>{GetAncestor(m_hDlg, GA_ROOT)}, nullptr, "Certificate");
        count = d->wcShowFind(text, m_pList.get());
    }
    if (count < 0) return 0;
    // Null on purpose: the controls are cleared without starting another search.
    bookpageReset(nullptr);
    if (m_pList && remembered >= 0) {
        // Example: row 9 was selected and the new list has 5 rows; 9 is greater than 4, so it
        // becomes -1, and bookpageCListOnClick returns at once for it.
        if (remembered > count - 1) remembered = -1;
        m_pList->SetCurSelection(remembered, TRUE);
        bookpageCListOnClick(remembered);
    }
    return count;
}

// Loads the certificate of a row as the one on view. It is used for clicks, after a search and to
// go back after a failed save. A negative row, or a certificate that cannot be read, leaves the
// page as it is.
void bookpageWaterCertificate::bookpageCListOnClick(LONG row) {
    kestraneCDatabase* d = db();
    if (row < 0 || !d || !m_pList || !m_hDlg) return;
    _WaterCertificate fresh;
    d->wcReset(&fresh);
    fresh.watercertificateID = static_cast<LONG>(m_pList->GetListCtrl().GetItemData(row));
    fresh.userIDTo = 0;  // stays 0 when the row is gone
    if (FAILED(d->wcGet(&fresh)) || fresh.userIDTo == 0) return;
    for (_WaterCertificate* r : {&m_current, &m_spare, &m_loaded}) d->wcReset(r);
    bookpageCertificateShow(&fresh);
    // The buttons are judged from the loaded record after the fields are filled, since filling
    // them ran the change handlers against the freshly reset m_current.
    bookpageIsValid(&fresh);
    // Copied only now because the Name handler writes into m_current while the fields are filled.
    // m_loaded gets the same values and keeps them unedited, for holderChosen and bookpageSave to
    // compare with.
    d->wcCopy(&fresh, &m_current);
    d->wcCopy(&fresh, &m_loaded);
    m_lHolder = fresh.userIDTo;
    m_pList->SetCurSel(row);
    // Posted, so it is handled after this method has finished: the handler then finds m_current
    // complete, takes the holder from the box and sets the buttons once more.
    PostMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kHolder, CBN_EDITCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, kHolder)));
}

// ---- the dialog procedure

INT_PTR CALLBACK bookpageWaterCertificate::dlgbookpageWaterCertificate(HWND dialog, UINT message, WPARAM wParam,
                                                                       LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<bookpageWaterCertificate*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    auto* page = reinterpret_cast<bookpageWaterCertificate*>(GetWindowLongPtr(dialog, DWLP_USER));
    // Messages that come before WM_INITDIALOG, or after bookpageDestroy has cleared the pointer,
    // find no page and get the default handling.
    if (!page || message != WM_COMMAND) return FALSE;
    return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
}

INT_PTR bookpageWaterCertificate::onInitDialog(HWND dialog) {
    // Needed here because CreateDialogParam has not returned yet, while the methods called below
    // already test and use m_hDlg.
    m_hDlg = dialog;
    kestraneCDatabase* d = db();
    if (d)
        for (_WaterCertificate* r : {&m_current, &m_spare, &m_loaded}) d->wcReset(r);
    // The list lies in the page's "Certificate(s)" area, in pixels of its client area.
    const RECT area{15, 85, 769, 268};
    // The list is optional: if Init fails the pointer is emptied, and the page works on without
    // it, which is why m_pList is tested before use.
    m_pList = std::make_unique<CertificateList>(CWnd::FromHandle(dialog), this, d, &area);
    if (m_pList->Init() == TRUE)
        m_pList->ShowWindow(SW_HIDE);
    else
        m_pList.reset();
    CheckDlgButton(dialog, kPrimary, BST_CHECKED);
    // Both limits lie below the 253 passed to fieldText when the fields are read back.
    SendDlgItemMessage(dialog, kName, EM_LIMITTEXT, 250, 0);
    SendDlgItemMessage(dialog, kShares, EM_LIMITTEXT, 20, 0);
    SetDlgItemText(dialog, kDate, today());
    for (int id : {kShares, kAvailable, kValue}) SetDlgItemText(dialog, id, "0.0");
    CheckDlgButton(dialog, kActive, BST_CHECKED);
    bookpageCertificateSetHolder(&m_current);
    for (int combo : {kSource, kType, kCategory}) selectData(d, dialog, combo, -1);
    for (int id : {kAdd, kDelete, kSave, kComments, kInventories}) enable(dialog, id, false);
    m_current.active = 1;
    SetFocus(GetDlgItem(dialog, kHolder));
    // The page starts hidden; bookpageChange shows it together with its list.
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// Most edits go straight into m_current and then through bookpageIsValid, so the buttons follow
// each change. The amounts are the exception: they stay in their fields until
// bookpageCertificateGetValues reads them.
INT_PTR bookpageWaterCertificate::onCommand(HWND dialog, int id, int code, LPARAM lParam) {
    switch (id) {
        case kHolder:
            if (code == CBN_SELCHANGE) {
                holderChosen();
            } else if (code == CBN_EDITCHANGE) {
                if (fieldText(dialog, kHolder, 253).IsEmpty()) {
                    m_lHolder = m_current.userIDTo = -1;
                    // The selection goes with the text; a leftover one would let bookpageFieldsGet
                    // bring the old holder back.
                    SendDlgItemMessage(dialog, kHolder, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                } else if (chosen(kHolder) >= 1) {
                    m_lHolder = m_current.userIDTo = chosen(kHolder);
                }
            } else if (code == CBN_DROPDOWN) {
                holderNames(kHolder);
            } else {
                return FALSE;
            }
            bookpageIsValid(&m_current);
            return TRUE;
        case kPrevious:
            if (code == CBN_SELCHANGE) {
                m_current.userIDFrom = chosen(kPrevious);
            } else if (code == CBN_EDITCHANGE) {
                if (fieldText(dialog, kPrevious, 253).IsEmpty()) {
                    m_current.userIDFrom = -1;
                    SendDlgItemMessage(dialog, kPrevious, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                }
            } else if (code == CBN_DROPDOWN) {
                holderNames(kPrevious);
            } else {
                return FALSE;
            }
            bookpageIsValid(&m_current);
            return TRUE;
        case kAdd:
            bookpageAdd(&m_current);
            bookpageIsValid(&m_current);
            SetFocus(GetDlgItem(dialog, kFind));
            return TRUE;
        case kDelete:
            bookpageDelete(&m_current);
            bookpageIsValid(&m_current);
            SetFocus(GetDlgItem(dialog, kFind));
            return TRUE;
        case kSave:
            if (bookpageSave(&m_current) != 0 && m_pList) {
                // Back to the certificate as stored, the changes not saved dropped.
                LONG row = m_pList->GetCurSel();
                // With no row selected the certificate is looked for by its id. If that gives no
                // row either, bookpageCListOnClick ignores the negative number and the edits stay.
                if (row < 0 && m_current.watercertificateID > 0)
                    row = m_pList->itemDataFind(static_cast<DWORD_PTR>(m_current.watercertificateID));
                bookpageCListOnClick(row);
            }
            bookpageIsValid(&m_current);
            SetFocus(GetDlgItem(dialog, kFind));
            return TRUE;
        case kSource:
        case kType:
        case kCategory: {
            if (code != CBN_SELCHANGE) return FALSE;
            const bool none = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0) < 0;
            const LONG value = none ? -1 : chosen(id);
            if (id == kSource) m_current.watersourceID = value;
            if (id == kType) m_current.watertypeID = value;
            if (id == kCategory) m_current.watersharecategoryID = value;
            // The category has no lists depending on it, so only source and type refill the boxes;
            // after a cleared selection there is nothing to refill for.
            if (!none && id != kCategory) bookpageCertificateSetHolder(&m_current);
            // Leads the user on from source to type, then category, then the date button.
            SetFocus(GetDlgItem(dialog, id == kSource ? kType : id == kType ? kCategory : kDateButton));
            bookpageIsValid(&m_current);
            return TRUE;
        }
        case kShares:
        case kValue:
            if (code == EN_SETFOCUS) SendDlgItemMessage(dialog, id, EM_SETSEL, 0, -1);
            if (code == EN_CHANGE && id == kShares) bookpageSharesChange();
            return TRUE;
        case ID_MFCDATESEL_DONE:
            dateChosen(lParam);
            return TRUE;
        case kUserStats:
            ShowUserStats();
            return TRUE;
        case kDateButton:
            chooseDate(1);
            return TRUE;
        case kDateFromButton:
            chooseDate(2);
            return TRUE;
        case kName:
            if (code != EN_CHANGE) return FALSE;
            m_current.certificateName = fieldText(dialog, kName, 253);
            bookpageIsValid(&m_current);
            return TRUE;
        case kFind:
            if (code == EN_SETFOCUS) {
                // Posted so that the text is selected after the focus change has been dealt with;
                // a mouse click would otherwise set the caret and undo the selection.
                PostMessage(GetDlgItem(dialog, kFind), EM_SETSEL, 0, -1);
                // While the search field has the focus, Enter presses Find.
                SendMessage(dialog, DM_SETDEFID, kFindButton, 0);
            } else if (code == EN_CHANGE && fieldText(dialog, kFind, 253).GetLength() > 4) {
                // From the fifth character on, each change searches at once; shorter texts wait
                // for the button or Enter.
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kFindButton, BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, kFindButton)));
            }
            return TRUE;
        case kFindButton: {
            bookpageFindCertificates();
            // Counted from the list itself, so the figure is right even when the search was
            // declined or cancelled and the old rows are still there.
            const LONG rows = m_pList ? m_pList->listItemCount() : 0;
            SetDlgItemText(dialog, kFound, rows > 0 ? number(rows) : CString());
            return TRUE;
        }
        case kComments:
            if (code != BN_CLICKED) return FALSE;
            openComments();
            return TRUE;
        case kInventories:
            if (code != BN_CLICKED) return FALSE;
            openInventories();
            return TRUE;
        case kReset:
            bookpageReset(&m_current);
            bookpageReset(&m_spare);
            m_lHolder = -1;
            m_nDateMode = 0;
            SetFocus(GetDlgItem(dialog, kFind));
            return TRUE;
        default:
            return TRUE;
    }
}

void bookpageWaterCertificate::holderChosen() {
    const LONG holder = chosen(kHolder);
    // No entry selected: holder and m_current.userIDTo become -1 together and the other fields
    // stay.
    if (SendDlgItemMessage(m_hDlg, kHolder, CB_GETCURSEL, 0, 0) < 0) {
        m_lHolder = m_current.userIDTo = -1;
        return;
    }
    if (m_current.watercertificateID >= 1) {
        // Going back to the loaded holder restores the whole loaded record, so a transfer begun by
        // choosing someone else is undone along with the other unsaved edits.
        if (m_loaded.userIDTo < 1 || m_loaded.userIDTo == holder) {
            m_current = m_loaded;
        } else {
            // Another holder for a stored certificate: the one before becomes
            // the previous holder, from now on.
            m_current.userIDFrom = m_loaded.userIDTo;
            // Example: holder 12 is loaded and 15 is chosen. 12 becomes the previous holder with
            // his own start date in dtFrom, and 15 starts now in dtTo. It is taken from m_loaded,
            // so trying a third holder next still names 12 as the previous one.
            m_current.dtFrom = m_loaded.dtTo;
            m_current.dtTo = CTime::GetCurrentTime();
        }
    }
    m_lHolder = m_current.userIDTo = holder;
    bookpageCertificateShow(&m_current);
}

void bookpageWaterCertificate::holderNames(int combo) {
    kestraneCDatabase* d = db();
    if (!d) return;
    // Selection and id are noted before the refill, which loses both.
    const bool had = SendDlgItemMessage(m_hDlg, combo, CB_GETCURSEL, 0, 0) >= 0;
    const LONG before = chosen(combo);
    // Both boxes read a last name, then after a comma a first name.
    const CString typed = fieldText(m_hDlg, combo, 253);
    CString sql = d->bookpageUsersQueryFormat(typed);
    // The loaded holder is added to the query whatever was typed, so he can be chosen again. With
    // holder 12 loaded, " or userID = 12" is appended; the query must therefore end in its
    // condition.
    if (combo == kHolder && !sql.IsEmpty() && m_loaded.userIDTo >= 1)
        sql += " or userID = " + number(m_loaded.userIDTo);
    if (sql.IsEmpty()) return;
    d->bookpageShowUsers(m_hDlg, combo, sql);
    if (!had) return;
    // The entry chosen before, wherever the refill put it.
    selectData(d, m_hDlg, combo, before);
    // The id is written back to the record as well, so opening the list does not by itself change
    // the holder.
    if (combo == kHolder)
        m_lHolder = m_current.userIDTo = before;
    else
        m_current.userIDFrom = before;
}

// mode 1 picks dtTo and mode 2 picks dtFrom. Only one picker exists at a time, and m_nDateMode
// tells dateChosen which date the answer is for.
void bookpageWaterCertificate::chooseDate(int mode) {
    if (m_pDateSel) {
        m_pDateSel->DestroyWindow();
        delete m_pDateSel;
        m_pDateSel = nullptr;
    }
    m_nDateMode = mode;
    m_pDateSel = new mfcDateSel(dataBook(), m_hDlg, mode == 1 ? m_current.dtTo : m_current.dtFrom);
}

void bookpageWaterCertificate::dateChosen(LPARAM lParam) {
    // An lParam of 0 brings no date: both dates stay, and only the picker is put away below.
    if (m_pDateSel && lParam != 0) {
        const CTime day = mfcDateGet();
        const CTime now = CTime::GetCurrentTime();
        if (m_nDateMode == 1) {
            SetDlgItemText(m_hDlg, kDate, day.Format("%m-%d-%y"));
            // dtTo is set to midnight of the day picked, while dtFrom below gets the present time
            // of day. The text in the field is for display; saving takes the date from m_current.
            m_current.dtTo = CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0);
            SetFocus(GetDlgItem(m_hDlg, kDateButton));
        } else if (m_nDateMode == 2) {
            SetDlgItemText(m_hDlg, kDateFrom, day.Format("%m-%d-%y"));
            m_current.dtFrom =
                CTime(day.GetYear(), day.GetMonth(), day.GetDay(), now.GetHour(), now.GetMinute(), now.GetSecond());
            SetFocus(GetDlgItem(m_hDlg, kDateFromButton));
        }
    }
    // The picker is destroyed whether or not a date was taken, and the mode goes back to 0 with
    // it.
    if (m_pDateSel) {
        m_pDateSel->DestroyWindow();
        delete m_pDateSel;
        m_pDateSel = nullptr;
    }
    m_nDateMode = 0;
    bookpageIsValid(&m_current);
}

void bookpageWaterCertificate::openComments() {
    // Without a stored certificate there is nothing to open comments for; a comment window still
    // open only gets the focus.
    if (m_current.watercertificateID < 1) {
        if (m_pComments && m_pComments->GetSafeHwnd()) m_pComments->SetFocus();
        return;
    }
    RECT place{};
    const bool replaced = m_pComments && m_pComments->GetSafeHwnd();
    // The old window's place is read before it is destroyed, so the new one opens where the user
    // had put it. A first window gets no place.
    if (replaced) GetWindowRect(m_pComments->GetSafeHwnd(), &place);
    m_pComments.reset();
    m_pComments = std::make_unique<bookpageWaterCertificateComments>(
        CWnd::FromHandle(m_hDlg), m_hDlg, this, dataBook(), db(), m_current.watercertificateID,
        replaced ? &place : nullptr, bookpageGetReadOnly());
}

void bookpageWaterCertificate::openInventories() {
    if (m_current.watercertificateID < 1) return;
    RECT place{};
    const bool replaced = m_pInventory && m_pInventory->GetSafeHwnd();
    if (replaced) GetWindowRect(m_pInventory->GetSafeHwnd(), &place);
    // The old window is destroyed before its successor is made, so two inventory windows never
    // stand side by side for this page.
    m_pInventory.reset();
    m_pInventory = std::make_unique<bookpageWaterCertificateInventory>(
        CWnd::FromHandle(m_hDlg), m_hDlg, this, dataBook(), db(), m_current.watercertificateID,
        replaced ? &place : nullptr, bookpageGetReadOnly());
}

void bookpageWaterCertificate::ShowUserStats() {
    // Uses the holder last chosen or loaded, kept in m_lHolder; it is -1 after Reset or once the
    // holder box is emptied.
    bookpageOrder::WaterOrderUserStatsShowFrom(ownerAs<quillardbook>(), m_hDlg, m_lHolder);
}
