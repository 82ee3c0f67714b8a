// The Lease Agreement page's writes: Add, Save and Delete of a lease, each
// with the holding's change in one unit of work, and the checks of the typed
// figures.
#include <cstdlib>

#include "brastow/book.h"
#include "brastow/booknumber.h"
#include "brastow/pagecontrols.h"
#include "leasedetail.h"
#include "platform/inunit.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/rounding.h"
#include "quillard/watersourcetypelistitem.h"
#include "bookpagecontract.h"
#include "bookpagelease.h"
#include "tamsett/tamsettbook.h"

using namespace leasepage;
using brastow::controls::fieldText;
using ContractPage = bookpageContract;
using brastow::controls::chosenRecord;

namespace {

// Caption shared by both balance messages. kBalanceNow is shown when the holding's computed figure
// falls below 0, kBalanceLater when a lease outside the current water week would need more than
// the holding has.
constexpr const char* kBalanceCaption = "Negative Inventory Balance";
constexpr const char* kBalanceNow =
    "A Leased Inventory amount results in\n"
    "a negative Inventory balance for the Primary User.\n\n"
    "Total Leased Inventory, minus any Lease Orders, results\n"
    "in more Leased Inventory than is available from\n"
    "the Primary Share Holder.\n\n"
    "Please adjust the Leasing Share amounts.";
constexpr const char* kBalanceLater =
    "A Leased Inventory amount will result in\n"
    "a negative Inventory balance for the Primary User\n"
    "when the Lease becomes Valid.\n\n"
    "Please adjust the Leasing Share amounts.";

// The process's start line now, its end line and the arrow cursor however
// it ends.
class Process {
public:
    // The name is kept as a pointer and read again in the destructor, so it must outlive the
    // object; the callers pass string literals. A null book skips the log lines but still switches
    // the cursor.
    Process(tamsettbook* b, const char* name) : book_(b), name_(name) {
        waitCursor();
        if (book_) book_->bookLogStart(CString(name_));
    }
    // Runs on each return path of the callers, so their early returns need no end line of their
    // own. In Add, Save and Delete the LeaseSet is declared later and therefore destroyed first:
    // the lease set is closed before the end line is written.
    ~Process() {
        if (book_) book_->bookLogEnd("END - " + CString(name_));
        arrowCursor();
    }
    // A copy would write the end line a second time.
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

private:
    tamsettbook* book_;
    const char* name_;
};

// The member lease set, closed however the process ends.
struct LeaseSet {
    // Declared before LeaseOpen is called, so the set is also closed when the open fails or a
    // later step returns early.
    explicit LeaseSet(kestraneCDatabase* d) : d_(d) {}
    ~LeaseSet() {
        if (d_) d_->LeaseClose();
    }
    kestraneCDatabase* d_;
};

}  // namespace

// The stored holding's acre-feet, through *acreFt; false without the row,
// or when its read did not run or was stopped.
static bool holdingAcreFt(kestraneCDatabase* d, LONG watertypeuserID, double* acreFt) {
    // The first row counts and later ones are ignored. *acreFt may already be written when the
    // result is false, because a read can stop after its first row; callers must go by the result
    // alone.
    bool found = false;
    const bool ran =
        d && d->m_pDatabase &&
        eachRow<kestraneWaterTypeUser>(
            d->m_pDatabase, "select * from WaterTypeUser where watertypeuserID = " + numberText(watertypeuserID),
            [&](const kestraneWaterTypeUser& h) {
                if (found) return;
                found = true;
                *acreFt = h.waterAcreFt;
            });
    return ran && found;
}

// ContractAdd calls this after LeaseOpen and before ContractUpdate, which assigns the fields of
// the open set and writes them.
LONG ContractPage::ContractInitNew(HWND) { return m_pDatabase ? m_pDatabase->LeaseAdd() : E_FAIL; }

// The counterpart for a stored lease: ContractSave calls it once the row is open and found valid,
// before ContractUpdate assigns to it.
LONG ContractPage::ContractInitEdit(HWND) { return m_pDatabase ? m_pDatabase->LeaseEdit() : E_FAIL; }

// Looks up the lease's holding, then the bValid value of that holding's certificate inventory.
// TRUE lets the process go on; FALSE means the clerk has already seen the message. m_pDatabase is
// used without a check, so callers test it first.
BOOL ContractPage::certificateInventoryValid(HWND window, LONG waterleaseID) {
    if (waterleaseID <= 0) return TRUE;  // no lease: refused by the caller
    LONG holding = -1;
    m_pDatabase->GetLeaseWaterSourceType(waterleaseID, &holding, nullptr);
    // Starting from E_FAIL refuses a lease whose holding was not found, since the query that would
    // set the status is then skipped.
    HRESULT status = holding > 0 ? S_OK : E_FAIL;
    LONG v = -1;
    if (holding > 0)
        v = m_pDatabase->GetTableID(
            "select bValid from watercertificateinventory where watertypeuserID = " + numberText(holding), &status);
    // A check that could not run refuses as an invalid state does.
    if (FAILED(status) || (status == S_OK && v >= 0 && v != 1)) {
        MessageBox(window, "This is an invalid Lease or certificate inventory that went inactive.\n\nCannot continue.",
                   "Invalid Lease", MB_OK);
        return FALSE;
    }
    return TRUE;
}

// Adds a signed change to the holding named by the record's leasorWatertypeuserID: below 0 takes
// acre-feet, above 0 gives them back. The callers run it inside their unit of work, where a result
// other than 0 also fails the lease's write. E_FAIL stands for a failed read or write, kRefused
// for no row or a balance below 0.
LONG ContractPage::ContractInventoryUpdate(HWND, int quiet, double change) {
    _bookpageLease* r = record();
    if (!m_pDatabase || !m_pDatabase->m_pDatabase || !r) return E_FAIL;
    kestraneWaterTypeUser holding(m_pDatabase->m_pDatabase);
    if (!openSnapshot(holding,
                      "select * from WaterTypeUser where watertypeuserID = " + numberText(r->leasorWatertypeuserID)))
        return E_FAIL;
    if (!onLiveRow(holding)) return kRefused;
    const double original = holding.waterAcreFt;
    // The change is applied to the figure just read, not to the one the caller computed from, so a
    // change made in between is kept. With 10 stored, a change of -4 writes 6; a change of -12
    // gives -2, which is logged and refused below without a write.
    const double fresh = quillard::dbRoundDouble(original + change, places(), nullptr);
    CString text = "Adjusting Inventory ( Lease ) for Primary User ID : " + numberText(r->leasorWatertypeuserID) + "\n";
    if (quiet == 0) text += "Original Inventory : " + figure(original) + "\n";
    text += "New Inventory : " + figure(fresh);
    log(text);
    if (fresh < 0) {
        logErr("Inventory Adjustment failed.");
        return kRefused;
    }
    bool written = false;
    // A database exception ends here as a plain failure, so the unit receives E_FAIL instead of an
    // exception passing through it.
    try {
        holding.Edit();
        holding.updt_dt = CTime::GetCurrentTime();
        holding.waterAcreFt = fresh;
        holding.ActionCD = "Lse";
        written = update(holding);
    } catch (const CException& e) {
        plat::diag::log("agreement: holding %d could not be written: %s", static_cast<int>(r->leasorWatertypeuserID),
                        e.what());
    }
    if (!written) {
        logErr("Inventory Adjustment failed.");
        return E_FAIL;
    }
    // Reached only after a successful write. ContractDelete shows this figure on the page
    // afterwards.
    r->leasorAcreFt = fresh;
    return 0;
}

// Checks the typed figures, then writes the lease and, when the caller asked for it, the holding.
// The lease set must already be open and in add or edit state. The caller passes the holding's
// part through m_bHoldingChanges, m_dHoldingChange and m_bReleasing, and must reset them
// afterwards. *id is set only for a new lease that was saved.
LONG ContractPage::ContractUpdate(HWND window, LONG watertypeuserID, LONG leaseeUserID, int isNew, LONG* id) {
    _bookpageLease* r = record();
    kestraneCDatabase* d = m_pDatabase;
    kestraneWaterLease* set = d ? d->m_pWaterLease : nullptr;
    if (!r || !set || !set->IsOpen()) return E_FAIL;
    const CTime now = CTime::GetCurrentTime();
    const auto invalidEntry = [&](const char* text) {
        MessageBox(window, text, "Invalid Entry", MB_OK);
        arrowCursor();
        return E_FAIL;
    };

    // Shares: a number of 0 or more, rounded to the book's places.
    const CString sharesText = fieldText(window, kShares, 99);
    double shares = 0.0;
    if (sharesText.IsEmpty() || !book::IsDecimalValid(sharesText) || std::atof(sharesText) < 0)
        return invalidEntry("Must set Shares greater than 0.0.");
    shares = quillard::dbRoundDouble(std::atof(sharesText), places(), nullptr);
    // The rounded figure is compared with the stored one, so a typed difference that rounding
    // removes asks nothing. A new lease is always asked about.
    if (isNew || shares != set->waterShares) {
        const int answer = MessageBox(window,
                                      "You are requesting to change the amount of\n"
                                      "Shares Leased by the specified User...\n\n"
                                      "Changing the Share amounts may result in\n"
                                      "Assessments and Billing becoming Out-Of-Synch\n"
                                      "for the Primary Share Holder.\n\n"
                                      "Do you wish to continue ?\n\n",
                                      "Extra-Inventory Out-Of-Sync", MB_YESNO);
        if (answer != IDYES) return kRefused;
    }
    const double allocation = r->leaseShareAllocation;
    // Written as a negated comparison so that a value that is not a number is refused too.
    if (!(allocation > 0)) return invalidEntry("Must set Share Allocation greater than 0.0.");
    // Orders and transfers already made set the least an edited lease may hold. With orders of 3
    // and transfers of 2, shares worth 4 acre-feet are refused and shares worth exactly 5 pass. A
    // new lease has neither, so it skips the test.
    const double used = r->orders + r->transfersConverted;
    if (!isNew && used > tamsettbook::dbSharesToAcreFt(shares, allocation)) {
        MessageBox(window,
                   "You have specified a Lease Inventory amount\n"
                   "that is 'below' the total of current Orders\n"
                   "and/or Inventory Transfers\n\n"
                   "Total Orders : " +
                       figure(r->orders) + "\n" + "Total Inventory Transfers : " + figure(r->transfersConverted) +
                       "\n\n" + "You must specify a minimum greater than the\n" +
                       "Share Amount of : " + figure(tamsettbook::dbAcreFtToShares(used, allocation)) + "\n\n",
                   "Lease Inventory/Orders Invalid", MB_OK);
        return kRefused;
    }
    // Only the lease part of the result is used here, which is why the holding's figures go in as
    // 0. The holding's change was worked out by the caller.
    const double inventory = tamsett::agreement::shareFigures(0.0, 0.0, shares, allocation, r->ordersConverted,
                                                              r->transfersConverted, false, places())
                                 .lease;

    // The record takes the dates before they are checked, so it keeps them even when the check
    // below refuses. An end equal to the start is accepted.
    CTime start = r->strt_dt, end = r->end_dt;
    period(&start, &end);
    r->strt_dt = start;
    r->end_dt = end;
    const CString certificate = fieldText(window, kCertificate, 99);
    if (end < start) {
        MessageBox(window, "Must select End Date 'after' Start Date.", "Invalid Dates", MB_OK);
        return E_FAIL;
    }
    if (watertypeuserID <= 0 || leaseeUserID <= 0) {
        MessageBox(window, "Invalid Primary/Water Users.", "Invalid entries", MB_OK);
        return E_FAIL;
    }

    // The leasee's source: its own only where it differs from the holding's.
    const LONG holdingID = isNew ? watertypeuserID : set->watertypeuserID;
    LONG holdingSource = -1, holdingCategory = -1;
    if (d->GetWaterTypeUser(holdingID, nullptr, &holdingSource, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                            /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*categoryName=*/nullptr,
                            /*categoryAbbreviation=*/nullptr, &holdingCategory) != 0)
        return E_FAIL;
    // Without a choice in the list, a stored lease keeps its own source and category, and a new
    // one gets -1 for both, meaning the holding's.
    LONG source = set->watersourcetypeID, category = set->watersharecategoryID;
    if (isNew) source = category = -1;
    if (const auto* item = chosenRecord<const _WaterSourceTypeListItem>(window, kSource)) {
        // Both source and category must match to count as the same; if only the category differs,
        // the lease stores both values of its own.
        const bool same = item->watersourcetypeID == holdingSource && item->watersharecategoryID == holdingCategory;
        source = same ? -1 : item->watersourcetypeID;
        category = same ? -1 : item->watersharecategoryID;
    }

    bookpageLease* l = leases();
    // Decides below whether the lease is in force at once. Without a Leases page it is false, and
    // a new lease is then stored as not yet valid.
    const bool inWeek = l && l->WaterLeaseIsRangeInCurrentWaterWeek(start, end);
    if (isNew)
        log("Adding Lease for Primary User ID : " + numberText(watertypeuserID) + "\n" +
            "Adding Lease for User ID : " + numberText(leaseeUserID) + "\n");
    else
        log("Updating Lease for Primary User ID : " + numberText(set->watertypeuserID) + "\n" +
            "Updating Lease for User ID : " + numberText(set->userID) + "\n");
    log("Original Shares : " + figure(isNew ? 0.0 : set->waterShares) + "\n" + "New Shares : " + figure(shares) + "\n");

    LONG key = -1;
    const LONG leaseID = set->waterleaseID;
    // This function's questions and checks are finished before the unit begins, so it does not
    // wait for the clerk while the unit is open. A result other than 0 from any step means neither
    // the lease nor the holding is changed.
    const LONG result = plat::db::inUnit(d->m_pDatabase, "a lease save", [&]() -> LONG {
        // Comes before any field of the set is assigned, while it still has the stored values. If
        // it fails, the save ends.
        if (!isNew && leaseID > 0 && !d->waterLeaseHist(leaseID)) return E_FAIL;
        if (isNew) {
            set->watertypeuserID = watertypeuserID;
            set->userID = leaseeUserID;
        }
        set->updt_dt = now;
        set->waterShares = shares;
        set->shareAllocation = allocation;
        set->certificate = certificate;
        // Three cases: a period within the current water week makes the lease valid with its
        // computed acre-feet; a new or released lease outside it becomes invalid and holds 0; any
        // other lease keeps its stored state and amount.
        if (inWeek) {
            set->bValid = TRUE;
            set->waterAcreFt = inventory;
        } else if (isNew || m_bReleasing) {
            // Not in force until activated: it holds nothing yet.
            set->bValid = FALSE;
            set->waterAcreFt = 0.0;
        }
        // A new lease that comes to no acre-feet is stored with 0 shares as well, whatever was
        // typed.
        if (isNew && !(inventory > 0)) {
            set->waterShares = 0.0;
            set->waterAcreFt = 0.0;
        }
        set->watersourcetypeID = source;
        set->watersharecategoryID = category;
        set->strt_dt = start;
        set->end_dt = end;
        set->ActionCD = "C";
        if (!update(*set)) {
            logErr(isNew ? "Add failed." : "Update failed.");
            return E_FAIL;
        }
        // Read after the write, since a new row has its id only then. A new lease without a usable
        // id fails the unit.
        key = set->waterleaseID;
        if (isNew && key <= 0) return kRefused;
        // The holding comes last, so a balance below 0 or a failed write there takes the lease's
        // row back with it. The 1 leaves the original inventory out of the log.
        if (m_bHoldingChanges) return ContractInventoryUpdate(window, 1, m_dHoldingChange);
        return 0;
    });
    if (result != 0) return result;
    // From here on the rows are written, so the record may follow them. A failed save returns
    // above and leaves these fields of the record alone.
    if (inWeek) r->bValid = TRUE;
    if (m_bReleasing) {
        r->bValid = FALSE;
        r->leaseAcreFt = 0.0;
    }
    r->watersourcetypeID = source;
    r->watersharecategoryID = category;
    if (isNew && id) *id = key;
    return 0;
}

// Works out what the holding would have left, refuses a shortage now or at the lease's start, then
// opens an empty set, adds a row and lets ContractUpdate write both rows. *id receives the new
// lease's id only on success.
LONG ContractPage::ContractAdd(HWND window, LONG* id) {
    _bookpageLease* r = record();
    bookpageLease* l = leases();
    if (!r || !l || !m_pDatabase) return E_FAIL;
    Process process(contractBook(), "PROCESS CONTRACT ADD");
    period(&r->strt_dt, &r->end_dt);
    const bool inWeek = l->WaterLeaseIsRangeInCurrentWaterWeek(r->strt_dt, r->end_dt) != FALSE;
    double stored = 0.0;
    // The balance is read from the stored row rather than from the record, whose figure may be
    // older.
    if (!holdingAcreFt(m_pDatabase, r->leasorWatertypeuserID, &stored)) return E_FAIL;
    const double shares = std::atof(fieldText(window, kShares, 99));
    const auto f =
        tamsett::agreement::shareFigures(stored, 0.0, shares, r->leaseShareAllocation, 0.0, 0.0, inWeek, places());
    if (f.holding < 0) {
        MessageBox(window, kBalanceNow, kBalanceCaption, MB_OK);
        return kRefused;
    }
    // A lease outside the current week takes its acre-feet only when activated, so its shares are
    // valued at the holding's own allocation and compared with what the holding has. If that comes
    // to 8 acre-feet, a holding of 7 is refused and one of 8 passes.
    if (!inWeek) {
        const double later =
            f.lease > 0 ? tamsettbook::dbSharesToAcreFt(tamsettbook::dbAcreFtToShares(f.lease, r->leaseShareAllocation),
                                                        r->leasorShareAllocation)
                        : 0.0;
        if (f.holding < later) {
            MessageBox(window, kBalanceLater, kBalanceCaption, MB_OK);
            return kRefused;
        }
    }
    // An empty select: the set only takes the new row.
    LeaseSet closing(m_pDatabase);
    LONG result = m_pDatabase->LeaseOpen("select * from WaterLease where waterleaseID < 0");
    if (result != 0) return result;
    result = ContractInitNew(window);
    if (result != 0) return result;
    LONG key = -1;
    // The holding's row is written even when the change comes to 0. With 10 stored and 6 left
    // after the lease, the change handed over is -4.
    m_bHoldingChanges = TRUE;
    m_dHoldingChange = f.holding - stored;
    result = ContractUpdate(window, r->leasorWatertypeuserID, r->leaseeUserID, 1, &key);
    // Reset before the result is looked at, so a failed add cannot leave the flag set for the next
    // write.
    m_bHoldingChanges = FALSE;
    if (result != 0) return result;
    r->leaseShares = shares;
    if (id) *id = key;
    return 0;
}

// Saves changes to a stored lease only; a new lease goes through ContractAdd and is refused here.
// The old and new periods together decide whether the holding is adjusted, only checked for later,
// or given back what the lease holds.
LONG ContractPage::ContractSave(HWND window, LONG waterleaseID, int isNew) {
    _bookpageLease* r = record();
    bookpageLease* l = leases();
    if (!r || !l || !m_pDatabase) return E_FAIL;
    WaitCursor wait;
    // Comes before the process starts, so a lease refused here leaves no start and end lines in
    // the log.
    if (!certificateInventoryValid(window, waterleaseID)) return E_FAIL;
    Process process(contractBook(), "PROCESS CONTRACT SAVE");
    if (isNew != 0 || waterleaseID <= 0) return kRefused;
    period(&r->strt_dt, &r->end_dt);
    const bool newInWeek = l->WaterLeaseIsRangeInCurrentWaterWeek(r->strt_dt, r->end_dt) != FALSE;
    // The old period comes from the saved copy, because the record already has the dates the clerk
    // has chosen.
    const bool oldInWeek = l->WaterLeaseIsRangeInCurrentWaterWeek(l->saved().strt_dt, l->saved().end_dt) != FALSE;
    LeaseSet closing(m_pDatabase);
    LONG result = m_pDatabase->LeaseOpen(leaseSelect(waterleaseID));
    if (result != 0) return result;
    kestraneWaterLease* set = m_pDatabase->m_pWaterLease;
    if (!onLiveRow(*set)) return kRefused;
    if (!set->bValid) {
        MessageBox(window, "This is an invalid Lease.\n\nCannot continue.", "Invalid Lease", MB_OK);
        return E_FAIL;
    }
    result = ContractInitEdit(window);
    if (result != 0) return result;

    // The holding's figure from the stored rows: the lease's shares change
    // it while the new period is in the current water week; a lease leaving
    // the week gives back what it holds.
    double stored = 0.0;
    if (!holdingAcreFt(m_pDatabase, set->watertypeuserID, &stored)) return E_FAIL;
    const double shares = std::atof(fieldText(window, kShares, 99));
    const auto f = tamsett::agreement::shareFigures(stored, set->waterShares, shares, set->shareAllocation,
                                                    r->ordersConverted, r->transfersConverted, newInWeek, places());
    double holding = f.holding;
    bool refused = false, released = false;
    // Only a lease that was and stays outside the week is checked against its later need. One
    // leaving the week is handled as a release below.
    if (!newInWeek && !oldInWeek) {
        const double later = tamsettbook::dbSharesToAcreFt(tamsettbook::dbAcreFtToShares(f.lease, set->shareAllocation),
                                                           r->leasorShareAllocation);
        if (holding < later) {
            MessageBox(window, kBalanceLater, kBalanceCaption, MB_OK);
            refused = true;
        }
    }
    // The lease moves out of the current week, so what it holds returns to the holding. If the
    // holding's figure is 10 and the lease holds 4, it becomes 14. A lease holding 0 or less adds
    // nothing but still counts as released, so ContractUpdate marks it invalid.
    if (!refused && !newInWeek && set->bValid) {
        if (set->waterAcreFt > 0) holding += set->waterAcreFt;
        released = true;
    }
    if (!refused && holding < 0) {
        MessageBox(window, kBalanceNow, kBalanceCaption, MB_OK);
        refused = true;
    }
    if (refused) {
        // Both refusals put the saved copy back into the record, so the refused figures do not
        // stay in it.
        l->InitLeaseSetOriginalRestore(&l->saved());
        return kRefused;
    }
    m_bHoldingChanges = released || newInWeek;
    // Handed over as a difference, not as a final balance. With 10 stored and 14 wanted the change
    // is 4; if another desk has meanwhile brought the row to 9, the unit writes 13.
    m_dHoldingChange = holding - stored;
    m_bReleasing = released;
    result = ContractUpdate(window, r->leasorWatertypeuserID, r->leaseeUserID, 0, nullptr);
    // Both flags are reset on success and failure alike; a leftover m_bReleasing would make a
    // later save outside the week empty its lease.
    m_bHoldingChanges = FALSE;
    m_bReleasing = FALSE;
    if (result != 0) return result;
    r->leaseShares = shares;
    ContractInit(window);
    return 0;
}

// Deletes a lease without orders or transfers and returns its acre-feet to the holding in the same
// unit of work. The record's figures decide whether it may go; the amount given back comes from
// the stored row.
LONG ContractPage::ContractDelete(HWND window, LONG waterleaseID) {
    _bookpageLease* r = record();
    bookpageLease* l = leases();
    if (!r || !l || !m_pDatabase) return E_FAIL;
    WaitCursor wait;
    if (!certificateInventoryValid(window, waterleaseID)) return E_FAIL;
    Process process(contractBook(), "PROCESS CONTRACT DELETE");
    if (r->orders > 0 || r->transfersConverted > 0) {
        MessageBox(window,
                   "This Lease cannot be Deleted.\n\n"
                   "There are current Orders and/or\n"
                   "Inventory Transfers against this Lease.\n\n"
                   "Total Orders : " +
                       figure(r->orders) + "\n" + "Inventory Transfers : " + figure(r->transfersConverted) + "\n\n",
                   "Lease Delete Error", MB_OK);
        return kRefused;
    }
    if (waterleaseID <= 0) return kRefused;
    LeaseSet closing(m_pDatabase);
    LONG result = m_pDatabase->LeaseOpen(leaseSelect(waterleaseID));
    if (result != 0) return result;
    kestraneWaterLease* set = m_pDatabase->m_pWaterLease;
    if (!onLiveRow(*set)) return kRefused;
    if (!set->bValid) {
        MessageBox(window, "This is an invalid Lease.\n\nCannot continue.", "Invalid Lease", MB_OK);
        return E_FAIL;
    }
    // ContractInventoryUpdate finds the holding through the record, so the record must name the
    // stored row's holding before the unit starts.
    r->strt_dt = set->strt_dt;
    r->end_dt = set->end_dt;
    r->leasorWatertypeuserID = set->watertypeuserID;
    log("Deleting Lease ID : " + numberText(waterleaseID));
    result = plat::db::inUnit(m_pDatabase->m_pDatabase, "a lease delete", [&]() -> LONG {
        // What the lease holds now goes back to the holding, read inside the
        // unit: another desk may have ordered on it since it was opened.
        double stored = 0.0;
        if (m_pDatabase->WaterLeaseGetLease(waterleaseID, /*watertypeuserID=*/nullptr, /*userID=*/nullptr,
                                            /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr, &stored,
                                            /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                            /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr,
                                            /*bValid=*/nullptr) != 0)
            return E_FAIL;
        // A stored amount below 0 counts as 0, so a delete never takes acre-feet from the holding.
        const double held = stored > 0 ? stored : 0.0;
        // The amount had to be read first, as the row is gone after this. A failure returns before
        // the holding is touched.
        const LONG deleted = m_pDatabase->LeaseDelete(waterleaseID);
        if (deleted != 0) {
            log("Delete failed.");
            return deleted;
        }
        return ContractInventoryUpdate(window, 0, held);
    });
    if (result != 0) return result;
    r->leaseAcreFt = 0.0;
    // Shows the balance that ContractInventoryUpdate left in the record.
    SetDlgItemText(window, kLeasorInventory, figure(r->leasorAcreFt));
    // SendMessage returns only after the Leases page has handled the command, so that page is done
    // before ContractInit runs here.
    SendMessage(l->window(), WM_COMMAND, MAKEWPARAM(bookpageLease::kInitFromContract, 0), 0);
    ContractInit(window);
    return 0;
}
