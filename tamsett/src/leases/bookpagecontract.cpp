// The "Lease Agreement" page: its window, what it shows and its dialog
// procedure. The lease's writes are in contractwrites.cpp.
#include "bookpagecontract.h"

#include <cstdlib>
#include <vector>

#include "brastow/book.h"
#include "brastow/bookcalendar.h"
#include "brastow/pagecontrols.h"
#include "leasedetail.h"
#include "platform/gdi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/rounding.h"
#include "quillard/watersourcetypelistitem.h"
#include "bookpagelease.h"
#include "tamsett/tamsettbook.h"

using namespace leasepage;
using ContractPage = bookpageContract;
using brastow::controls::chosenId;
using brastow::controls::listDataAt;

namespace {

using brastow::controls::enable;
using brastow::controls::fieldText;

}  // namespace

namespace tamsett::agreement {

// The stored lease is given back to the holding before the new one is taken out, so that only the
// difference counts. If the stored shares convert to 20 and the new ones to 30, a holding of 100
// becomes 100 + 20 - 30 = 90; orders of 5 and transfers of 3 leave the lease 30 - 5 - 3 = 22.
// Outside the current water week the holding is not recalculated.
Figures shareFigures(double holdingAcreFt, double storedShares, double newShares, double allocation, double orders,
                     double transfers, bool inWeek, int places) {
    Figures f{holdingAcreFt, 0.0};
    if (inWeek)
        f.holding = holdingAcreFt + tamsettbook::dbSharesToAcreFt(storedShares, allocation) -
                    tamsettbook::dbSharesToAcreFt(newShares, allocation);
    double lease = tamsettbook::dbSharesToAcreFt(newShares, allocation);
    // Only amounts above 0 are taken off, so a negative one cannot enlarge the lease.
    if (orders > 0) lease -= orders;
    if (transfers > 0) lease -= transfers;
    // Rounded before ContractSharesCalc tests the sign: a lease of -0.004 at two places counts as
    // 0 and is accepted, not refused.
    f.lease = quillard::dbRoundDouble(lease, places, nullptr);
    f.holding = quillard::dbRoundDouble(f.holding, places, nullptr);
    return f;
}

}  // namespace tamsett::agreement

// ---- construction

ContractPage::bookpageContract() = default;

// The first bookpageChange runs inside contractPageCreate, from WM_INITDIALOG, when m_pDatabase is
// set but m_hDlg is not yet written. That pass therefore touches no controls and only prepares the
// lease record.
ContractPage::bookpageContract(book* owner, const char* caption, UINT index, LONG* result)
    : contractbookpage(owner, caption, index, result) {
    *result = contractPageCreate(caption, index, kTemplate, &dlgbookpageContract, &m_hDlg, &m_pDatabase);
    if (m_hDlg) SetWindowText(m_hDlg, caption ? caption : "");
}

ContractPage::~bookpageContract() { ContractPage::bookpageDestroy(); }

LONG ContractPage::bookpageDestroy() {
    if (m_hDlg) {
        // Has to come before the window is destroyed, while the box still has the items whose data
        // is to be released. contractPageDestroyWindow then clears m_hDlg, so the destructor's
        // call after an explicit bookpageDestroy skips this block.
        if (m_pDatabase) m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFreeCB(m_hDlg, kSource);
        contractPageDestroyWindow(&m_hDlg);
    }
    m_pLeases = nullptr;
    return bookpage::bookpageDestroy();
}

// Fetches the pointer from the book at each call, so that it follows the book's own and is null
// when the book has no Leases page. Only without a contract book does the last pointer stay.
bookpageLease* ContractPage::leases() {
    if (tamsettbook* b = contractBook()) m_pLeases = dynamic_cast<bookpageLease*>(b->m_pPageLease);
    return m_pLeases;
}

// Points into the Leases page's current record, not to a copy: what this page writes there, the
// Leases page sees at once. Null without that page, so callers test it.
_bookpageLease* ContractPage::record() {
    bookpageLease* l = leases();
    return l ? &l->current() : nullptr;
}

// Without the Leases page both times stay as the caller set them, which is why
// ContractLeaseDatesValid starts them at 0.
void ContractPage::period(CTime* start, CTime* end) {
    bookpageLease* l = leases();
    if (!l) return;
    book::bookSQLCalendarsGet(l->startCalendar(), l->endCalendar(), start, end);
}

// ---- page interface

LONG ContractPage::bookpageChanging() {
    if (m_hDlg) ShowWindow(m_hDlg, SW_HIDE);
    return 0;
}

// The sign of the lease id chooses the mode: above 0 is a stored lease (Save and Delete, Save as
// the default button), below 0 a new one (Add and Reset, Add as the default). An id of 0 leaves
// the buttons and the focus as they were.
LONG ContractPage::bookpageChange() {
    WaitCursor wait;
    leases();
    _bookpageLease* r = record();
    if (m_hDlg) {
        // SWP_NOSIZE makes the zero width and height count for nothing: the window moves to (2,
        // 27) and keeps its template size.
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(m_hDlg, SW_SHOW);
        if (r && r->waterleaseID > 0) {
            for (int id : {kSave, kDelete}) enable(m_hDlg, id, TRUE);
            for (int id : {kAdd, kReset}) enable(m_hDlg, id, FALSE);
            SendMessage(m_hDlg, DM_SETDEFID, kSave, 0);
            SetFocus(GetDlgItem(m_hDlg, kShares));
        } else if (r && r->waterleaseID < 0) {
            for (int id : {kSave, kDelete}) enable(m_hDlg, id, FALSE);
            for (int id : {kAdd, kReset}) enable(m_hDlg, id, TRUE);
            SendMessage(m_hDlg, DM_SETDEFID, kAdd, 0);
            SetFocus(GetDlgItem(m_hDlg, kHoldings));
        }
    }
    // Set ahead of the fill and kept, because ContractSharesCalc later reads it to decide whether
    // the holding's inventory moves with the typed shares.
    m_bInWeek = ContractLeaseDatesValid();
    ContractInit(m_hDlg);
    return 0;
}

void ContractPage::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    // Hidden rather than disabled, because bookpageChange enables these buttons again according to
    // the lease id; a hidden button stays out of reach through that.
    for (int id : {kAdd, kDelete, kSave}) ShowWindow(GetDlgItem(m_hDlg, id), SW_HIDE);
}

// A modeless dialog gets its Tab and Enter handling only through IsDialogMessage; Enter presses
// the button that bookpageChange named with DM_SETDEFID.
BOOL ContractPage::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

// Selects a lease by working the Leases page's own controls: the id goes into its id field and its
// Find command is sent. SendMessage returns only after that command was handled, so a
// bookpageChange called next shows the outcome. A row below 0 stands for the list's current
// selection; without one (LB_ERR is -1) only the count is refreshed.
void ContractPage::bookpageInitSel(LONG row) {
    bookpageLease* l = leases();
    if (!l || !l->window()) return;
    const HWND list = GetDlgItem(l->window(), bookpageLease::kList);
    if (row < 0) row = static_cast<LONG>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (row >= 0) {
        const LRESULT id = listDataAt(list, row);
        if (id != LB_ERR) {
            SetDlgItemText(l->window(), bookpageLease::kLeaseID, numberText(static_cast<LONG>(id)));
            SendMessage(l->window(), WM_COMMAND, MAKEWPARAM(bookpageLease::kFindLease, 0), 0);
        }
    }
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    if (count > 0) SetDlgItemText(l->window(), bookpageLease::kCount, numberText(static_cast<LONG>(count)));
}

BOOL ContractPage::ContractLeaseDatesValid() {
    bookpageLease* l = leases();
    if (!l) return FALSE;
    CTime start(0), end(0);
    period(&start, &end);
    return l->WaterLeaseIsRangeInCurrentWaterWeek(start, end);
}

// ---- what the page shows

void ContractPage::fillSources(HWND window, LONG watersourcetypeID) {
    if (!m_pDatabase || !window) return;
    // Must run before CB_RESETCONTENT, which drops the items and with them the only way from the
    // box to their data.
    m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFreeCB(window, kSource);
    SendDlgItemMessage(window, kSource, CB_RESETCONTENT, 0, 0);
    m_pDatabase->bookpageShowWaterSourceTypeCatDeliver(window, kSource, 1, watersourcetypeID, -1);
}

// Works in two halves: the record first, which needs no window (the pass from WM_INITDIALOG gives
// none), then the controls. m_bFilling is up meanwhile, because writing the shares field sends
// EN_CHANGE at once and would start ContractSharesCalc on a half-filled page. The answer is FALSE
// on each path, so it tells a caller nothing about success.
BOOL ContractPage::ContractInit(HWND window) {
    m_bFilling = TRUE;
    bookpageLease* l = leases();
    _bookpageLease* r = record();
    kestraneCDatabase* d = m_pDatabase;
    if (!l || !r || !d) {
        m_bFilling = FALSE;
        return FALSE;
    }
    for (int id : {kHoldings, kSource, kShares, kCertificate}) enable(window, id, TRUE);
    // A lease not stored yet takes its period from the Leases page's calendars and starts without
    // a holding or amounts. The two party ids are left alone, since the rest of the fill depends
    // on them.
    if (r->waterleaseID <= 0) {
        period(&r->strt_dt, &r->end_dt);
        r->leasorWatertypeuserID = -1;
        r->leasorShares = r->leasorShareAllocation = r->leasorAcreFt = 0.0;
        r->leasorCertificate.Empty();
        r->leasorCategoryName.Empty();
        r->leasorCategoryID = -1;
        r->leaseShares = r->leaseShareAllocation = r->leaseAcreFt = r->orders = 0.0;
        r->certificate.Empty();
        r->watersourcetypeID = r->watersharecategoryID = -1;
    } else {
        // One call gives two figures: orders is what the page shows, ordersConverted is what
        // ContractSharesCalc takes off the lease.
        r->orders = l->WaterLeaseGetOrders(
            "select * from WaterOrder where waterleaseID = " + numberText(r->waterleaseID), FALSE, &r->ordersConverted);
        r->leaseAcreFt = l->WaterLeaseGetInventory(r->waterleaseID);
        r->leaseShareAllocation = l->WaterLeaseGetShareAllocation(r->waterleaseID);
    }
    if (!window) {
        m_bFilling = FALSE;
        return FALSE;
    }
    SetDlgItemText(window, kDates, r->strt_dt.Format("%A, %B %d, %Y") + "  to  " + r->end_dt.Format("%A, %B %d, %Y"));
    SetDlgItemText(window, kLeasorName, "");
    SendDlgItemMessage(window, kHoldings, CB_RESETCONTENT, 0, 0);
    fillSources(window, r->watersourcetypeID);
    SetDlgItemText(window, kLeaseID, "None");
    for (int id :
         {kLeasorShares, kLeasorInventory, kLeasorAllocation, kShares, kLeaseInventory, kLeaseAllocation, kTotalOrder})
        SetDlgItemText(window, id, "0.0");
    for (int id : {kLeasorCertificate, kCategory, kLeaseeName, kCertificate}) SetDlgItemText(window, id, "");
    SendDlgItemMessage(window, kCertificates, LB_RESETCONTENT, 0, 0);
    d->bookpageShowWaterLeaseFindCertificates(window, kCertificates, r->leaseeUserID, r->waterleaseID);
    // Without both parties the page is disabled and stays "filling" until
    // the next whole fill: nothing typed there starts a calculation.
    if (r->leasorUserID < 0 || r->leaseeUserID < 0) {
        EnableWindow(window, FALSE);
        return FALSE;
    }
    EnableWindow(window, TRUE);
    // The test above lets a party id of 0 through and this one does not: the page is then enabled,
    // but keeps the blanks and "0.0" just written.
    if (r->leasorUserID > 0 && r->leaseeUserID > 0) {
        LONG sourceType = -1, holdingCategory = -1;
        CString certificate, categoryName;
        // With a known holding the lessor's name and figures come from that holding, and its
        // holder replaces the lessor id in the record. If the lookup fails, the record's own
        // values are shown.
        if (r->leasorWatertypeuserID > 0) {
            LONG userID = r->leasorUserID;
            double shares = 0, acreFt = 0, allocation = 0;
            CString holder, sourceText, address, cityStateZip, abbreviation;
            LONG sourceID = 0, typeID = 0;
            if (d->GetWaterTypeUser(r->leasorWatertypeuserID, &userID, &sourceType, &shares, &acreFt, &allocation,
                                    &holder, &sourceText, &address, &cityStateZip, &sourceID, &typeID, &certificate,
                                    &categoryName, &abbreviation, &holdingCategory) == 0) {
                r->leasorUserID = userID;
                r->leasorName = holder;
                r->leasorShares = shares;
                r->leasorShareAllocation = allocation;
                r->leasorAcreFt = acreFt;
            }
            SetDlgItemText(window, kLeaseID, r->waterleaseID > 0 ? numberText(r->waterleaseID) : CString("None"));
            SetDlgItemText(window, kLeasorName, r->leasorName);
            if (r->waterleaseID < 0) {
                d->bookpageShowWaterTypeUser(
                    window, kHoldings, "select * from WaterTypeUser where userID = " + numberText(r->leasorUserID));
            } else {
                // A stored lease offers its own holding as the only entry, with the holding's id
                // as item data. CB_SETCURSEL sends no CBN_SELCHANGE, so holdingChosen does not run
                // and the lease's shares are not reset.
                const LRESULT at = SendDlgItemMessage(window, kHoldings, CB_ADDSTRING, 0,
                                                      reinterpret_cast<LPARAM>(sourceText.GetString()));
                if (at >= 0) {
                    SendDlgItemMessage(window, kHoldings, CB_SETITEMDATA, static_cast<WPARAM>(at),
                                       r->leasorWatertypeuserID);
                    SendDlgItemMessage(window, kHoldings, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
                }
                // Filled a second time, now for the holding's source type, because the first fill
                // went by the lease's own type, which may be unset.
                fillSources(window, sourceType);
            }
        } else {
            // Without a holding the name comes from the lessor's user id, and the box lists that
            // user's holdings to choose from.
            r->leasorName = d->GetName(r->leasorUserID, nullptr, nullptr, nullptr, nullptr);
            SetDlgItemText(window, kLeaseID, r->waterleaseID > 0 ? numberText(r->waterleaseID) : CString("None"));
            SetDlgItemText(window, kLeasorName, r->leasorName);
            d->bookpageShowWaterTypeUser(window, kHoldings,
                                         "select * from WaterTypeUser where userID = " + numberText(r->leasorUserID));
        }
        SetDlgItemText(window, kLeasorShares, figure(r->leasorShares));
        SetDlgItemText(window, kLeasorInventory, figure(r->leasorAcreFt));
        SetDlgItemText(window, kLeasorAllocation, figure(r->leasorShareAllocation));
        SetDlgItemText(window, kLeasorCertificate, certificate);
        SetDlgItemText(window, kCategory, categoryName);
        if (r->waterleaseID > 0) {
            // Type and category are taken as a pair from one origin. A lease with type -1 and a
            // holding of type 3, category 2 selects 3/2; a lease with type 5, category 4 selects
            // 5/4 whatever the holding has.
            const bool own = r->watersourcetypeID > 0;
            const LONG at = d->bookpageShowWaterSourceTypeFindItemDataFindDeliver(
                window, kSource, own ? r->watersourcetypeID : sourceType,
                own ? r->watersharecategoryID : holdingCategory);
            if (at >= 0) SendDlgItemMessage(window, kSource, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
        }
        r->leaseeName = d->GetName(r->leaseeUserID, nullptr, nullptr, nullptr, nullptr);
        SetDlgItemText(window, kLeaseeName, r->leaseeName);
        SetDlgItemText(window, kShares, figure(r->leaseShares));
        SetDlgItemText(window, kLeaseInventory, figure(r->leaseAcreFt));
        SetDlgItemText(window, kLeaseAllocation, figure(r->leaseShareAllocation));
        SetDlgItemText(window, kTotalOrder, figure(r->orders));
        // Once there are orders against the lease its source is fixed; the next fill enables the
        // box again before it comes to this test.
        if (r->orders > 0) enable(window, kSource, FALSE);
        SetDlgItemText(window, kCertificate, r->certificate);
    }
    // Has to come last, since the fill above enabled these controls and wrote the lease id. A
    // record without a list row keeps its controls whatever bValid says.
    if (!r->bValid && r->listIndex >= 0) {
        for (int id : {kHoldings, kSource, kShares, kCertificate, kAdd}) enable(window, id, FALSE);
        SetDlgItemText(window, kLeaseID, "InValid");
    }
    m_bFilling = FALSE;
    return FALSE;
}

// Moves the record to another holding. Nothing is written until the lookup succeeds, so a failure
// leaves record and controls as they were. The lease's shares and inventory start again at 0 and
// its allocation becomes that of the holding.
LONG ContractPage::ContractGetWaterTypeUser(HWND window, LONG watertypeuserID) {
    _bookpageLease* r = record();
    if (!m_pDatabase || !r) return E_FAIL;
    LONG userID = -1, sourceType = -1, category = -1;
    double shares = 0, acreFt = 0, allocation = 0;
    CString certificate, categoryName, abbreviation;
    const LONG found =
        m_pDatabase->GetWaterTypeUser(watertypeuserID, &userID, &sourceType, &shares, &acreFt, &allocation,
                                      &certificate, &categoryName, &abbreviation, &category);
    if (found != 0) return found;
    r->leasorWatertypeuserID = watertypeuserID;
    r->leasorUserID = userID;
    r->leasorShares = shares;
    r->leasorShareAllocation = allocation;
    r->leasorAcreFt = acreFt;
    r->leaseShares = 0.0;
    r->leaseAcreFt = 0.0;
    r->leaseShareAllocation = allocation;
    if (!window) return 0;
    SetDlgItemText(window, kLeasorShares, figure(shares));
    SetDlgItemText(window, kLeasorInventory, figure(acreFt));
    SetDlgItemText(window, kLeasorAllocation, figure(allocation));
    SetDlgItemText(window, kLeaseAllocation, figure(allocation));
    // Sends EN_CHANGE at once, and from holdingChosen the calculation then runs on the record;
    // that is why the record is complete before the controls are written.
    SetDlgItemText(window, kShares, figure(0.0));
    SetDlgItemText(window, kLeaseInventory, figure(0.0));
    SetDlgItemText(window, kLeasorCertificate, certificate);
    SetDlgItemText(window, kCategory, categoryName);
    return 0;
}

// Writes its results into the controls itself and returns an empty text on each path, so onCommand
// leaves the shares field as it finds it. The second argument is not read.
CString ContractPage::ContractSharesCalc(HWND window, double*) {
    _bookpageLease* r = record();
    if (!r || !window) return CString();
    const double shares = std::atof(fieldText(window, kShares, 255));
    // ordersConverted counts only while orders is above 0: a new lease has its orders cleared in
    // ContractInit but not the converted figure, which could be left from the lease shown before.
    const auto f = tamsett::agreement::shareFigures(r->leasorAcreFt, r->leaseShares, shares, r->leaseShareAllocation,
                                                    r->orders > 0 ? r->ordersConverted : 0.0, r->transfersConverted,
                                                    m_bInWeek != FALSE, places());
    if (f.lease >= 0) {
        SetDlgItemText(window, kLeaseInventory, figure(f.lease));
        if (m_bInWeek) SetDlgItemText(window, kLeasorInventory, figure(f.holding));
    } else {
        // Shares too small for what is ordered or transferred are refused by putting the record's
        // shares back. If the typed shares convert to 3 and the orders to 5, the lease would be
        // -2, so the stored figure returns.
        SetDlgItemText(window, kShares, figure(r->leaseShares));
    }
    return CString();
}

// ---- the dialog procedure

INT_PTR CALLBACK ContractPage::dlgbookpageContract(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<ContractPage*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SendDlgItemMessage(dialog, kCertificate, EM_LIMITTEXT, 20, 0);
        if (page) page->bookpageChange();
        ShowWindow(dialog, SW_HIDE);
        return TRUE;
    }
    // Null before WM_INITDIALOG has stored the page and again once contractPageDestroyWindow has
    // cleared it; such messages are left to the default handling.
    auto* page = reinterpret_cast<ContractPage*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page || message != WM_COMMAND) return FALSE;
    return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
}

INT_PTR ContractPage::onCommand(HWND dialog, int id, int code) {
    _bookpageLease* r = record();
    switch (id) {
        case kOK:
            return TRUE;
        case kReset:
            if (r && r->waterleaseID < 0) bookpageFieldsClear(dialog);
            return TRUE;
        case kHoldings:
            if (code == CBN_SELCHANGE) holdingChosen(dialog);
            return TRUE;
        case kSource:
            return TRUE;
        case kShares:
            if (code != EN_CHANGE) return FALSE;
            if (!m_bCalculating && !m_bFilling) {
                // ContractSharesCalc may write the shares field itself, which sends another
                // EN_CHANGE into this case before it returns; the flag keeps that from starting a
                // nested calculation.
                m_bCalculating = TRUE;
                const CString text = ContractSharesCalc(dialog, nullptr);
                if (!text.IsEmpty()) SetDlgItemText(dialog, kShares, text);
                m_bCalculating = FALSE;
            }
            return TRUE;
        case kAdd:
            onAdd(dialog);
            return TRUE;
        case kSave:
            onSave(dialog);
            return TRUE;
        case kDelete:
            onDelete(dialog);
            return TRUE;
        default:
            return FALSE;
    }
}

void ContractPage::holdingChosen(HWND dialog) {
    _bookpageLease* r = record();
    const LONG holding = chosenId(dialog, kHoldings);
    if (!r || !m_pDatabase) return;
    // Choosing the holding the record already has stops here; going on would set the lease's
    // shares back to 0.
    if (holding <= 0 || holding == r->leasorWatertypeuserID) return;
    r->leasorWatertypeuserID = holding;
    // Writing the shares field runs the calculation once.
    if (ContractGetWaterTypeUser(dialog, holding) != 0) return;
    // Read once more for the source type and category alone, which ContractGetWaterTypeUser looks
    // up but does not hand back. The source box must be refilled before the entry is searched, as
    // the refill discards the old items.
    LONG sourceType = -1, category = -1;
    m_pDatabase->GetWaterTypeUser(holding, nullptr, &sourceType, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                                  /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                                  /*categoryAbbreviation=*/nullptr, &category);
    fillSources(dialog, sourceType);
    const LONG at =
        m_pDatabase->bookpageShowWaterSourceTypeFindItemDataFindDeliver(dialog, kSource, sourceType, category);
    if (at >= 0) SendDlgItemMessage(dialog, kSource, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
}

void ContractPage::onAdd(HWND dialog) {
    LONG id = -1;
    if (ContractAdd(dialog, &id) != 0) return;
    bookpageLease* l = leases();
    LONG row = -1;
    if (l && id > 0) row = l->WaterLeaseAddList(l->window(), id);
    if (l && (id < 1 || row >= 0)) l->listNeedsReload();
    // A row of -1, when no id came back or the list gave no row for it, makes bookpageInitSel go
    // by the list's own selection.
    bookpageInitSel(row);
    bookpageChange();
}

void ContractPage::onSave(HWND dialog) {
    bookpageLease* l = leases();
    _bookpageLease* r = record();
    if (!l || !r) return;
    // Read before the save, so that the same row is rewritten and selected again afterwards.
    // Without a selection the save still runs and only the list update is skipped.
    const LONG row = static_cast<LONG>(SendDlgItemMessage(l->window(), bookpageLease::kList, LB_GETCURSEL, 0, 0));
    r->listIndex = row;
    if (ContractSave(dialog, r->waterleaseID, 0) != 0) return;
    if (row >= 0 && l->WaterLeaseUpdateList(l->window(), row) == 0) l->listNeedsReload();
    bookpageInitSel(row);
    bookpageChange();
}

void ContractPage::onDelete(HWND dialog) {
    bookpageLease* l = leases();
    _bookpageLease* r = record();
    if (!l || !r) return;
    // Copied ahead of ContractDelete because r points into the Leases page's live record; the list
    // entry is removed by this row only after the delete succeeded.
    const LONG row = r->listIndex;
    if (ContractDelete(dialog, r->waterleaseID) != 0 || row < 0) return;
    const HWND leasesWindow = l->window();
    SendDlgItemMessage(leasesWindow, bookpageLease::kList, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    const LRESULT count = SendDlgItemMessage(leasesWindow, bookpageLease::kList, LB_GETCOUNT, 0, 0);
    if (count > 0) SetDlgItemText(leasesWindow, bookpageLease::kCount, numberText(static_cast<LONG>(count)));
    // Handled by the Leases page before SendMessage returns, so this page's fields are cleared
    // only after that page has dealt with its Reset.
    SendMessage(leasesWindow, WM_COMMAND, MAKEWPARAM(bookpageLease::kReset, 0), 0);
    bookpageFieldsClear(dialog);
}
