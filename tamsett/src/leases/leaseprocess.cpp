// The lease processes of the Leases page: which leases wait, activation and
// deactivation (each lease one unit of work with its holding), the holding's
// side of a lease, and the reset of the leases' inventories to 100%.
#include <vector>

#include "leasedetail.h"
#include "platform/inunit.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/leasewaiting.h"
#include "bookpagelease.h"
#include "tamsett/tamsettbook.h"

using namespace leasepage;

namespace {

// Each name opens its run's log and is repeated after "END - ", so the two lines can be matched.
constexpr const char* kActivateProcess = "PROCESS ACTIVATE LEASES";
constexpr const char* kDeactivateProcess = "PROCESS DE-ACTIVATE LEASES";
constexpr const char* kResetProcess = "PROCESS RESET LEASE INVENTORY TO 100%";

// How one lease's deactivation ended.
constexpr LONG kGiveBackFailed = 1, kLeaseFailed = 2;

CString undetermined(LONG waterleaseID) {
    return "ERROR ON LEASE ID : " + numberText(waterleaseID) + "\nINVENTORY NOT ADJUSTED. LEASE IN UNDETERMINED STATE";
}

}  // namespace

// ---- leases waiting

BOOL bookpageLease::LeasesNeedProcessing(CString* activate, CString* deactivate) {
    WaitCursor wait;
    kestraneCDatabase* d = db();
    if (!d) return FALSE;
    CString activateIds, deactivateIds;
    const LONG toActivate = d->LeaseUpdateProcessActivateCount(&activateIds);
    const LONG toDeactivate = d->LeaseUpdateProcessDeactivateCount(&deactivateIds);
    // The caller's strings are written only when something waits. On TRUE one of the two may still
    // have nothing to process, as a single waiting lease of either kind is enough.
    if (toActivate < 1 && toDeactivate < 1) return FALSE;
    if (activate) *activate = activateIds;
    if (deactivate) *deactivate = deactivateIds;
    return TRUE;
}

// ---- activation

LONG bookpageLease::LeaseUpdateProcessActivate(HWND window, BOOL logEach) {
    WaitCursor wait;
    kestraneCDatabase* d = db();
    if (!d || !d->m_pDatabase || !contractBook()) return E_FAIL;
    // No return statement stands between this and bookLogEnd, so a run that fails still gets its
    // end line.
    contractBook()->bookLogStart(kActivateProcess);
    std::vector<LONG> ids;
    LONG result = quillard::leasesWaitingActivation(*d, &ids);
    if (result != 0) logErr("ERROR : the leases waiting for activation could not be read.");
    // `result` is shared by all the leases: activateOne reads it to see whether the run has failed
    // and writes its own failure into it. If the ids could not be read it is already non-zero, and
    // any ids collected are only checked.
    for (LONG id : ids) activateOne(window, id, logEach, &result);
    contractBook()->bookLogEnd(CString("END - ") + kActivateProcess);
    return result;
}

// One waiting lease. A lease whose orders exceed its acre-feet is logged and
// fails the run in any case; once the run has failed no lease is activated.
LONG bookpageLease::activateOne(HWND window, LONG waterleaseID, BOOL logEach, LONG* result) {
    kestraneCDatabase* d = db();
    // Declared outside the unit because the log line after it still needs the lease's userID.
    kestraneWaterLease lease(d->m_pDatabase);
    // Once the run has failed the lease is only checked: its unit writes nothing.
    // The lease, its orders and the holding are read inside the unit that
    // writes them: another desk's order on the lease in between counts.
    bool read = true, negative = false, leaseWritten = true;
    double shares = 0.0, acreFt = 0.0;
    // The lambda's result decides for holding and lease together, and 0 means both may stand. The
    // flags carry out the reason for a failure, so that messages are logged after the unit has
    // ended.
    const LONG done = plat::db::inUnit(d->m_pDatabase, "a lease activation", [&]() -> LONG {
        if (!openSnapshot(lease, leaseSelect(waterleaseID)) || !onLiveRow(lease)) {
            read = false;
            return E_FAIL;
        }
        const LONG holding = lease.watertypeuserID;
        shares = lease.waterShares;
        const double held = lease.waterAcreFt;
        double allocation = 0.0;
        // The holding's present allocation is preferred, and the one stored with the lease is used
        // only if that lookup fails. Whichever is used is written back to the lease below.
        if (d->GetShareAllocationWaterTypeUser(holding, &allocation) != 0) allocation = lease.shareAllocation;
        acreFt = tamsettbook::dbSharesToAcreFt(shares, allocation);
        const double orders = d->GetLeaseOrderTotal(waterleaseID, allocation);
        // Say the shares are worth 20 acre-feet and orders total 5: the lease should hold 15.
        // Holding 0, it takes 15 from the holding; holding 12, it takes 3. Holding 18, the
        // difference is -3, nothing is moved, and the lease is simply written with 15.
        if (orders > 0) acreFt -= orders;
        // What the lease does not hold yet; a lease that holds its acre-feet takes nothing.
        const double take = held > 0 ? acreFt - held : acreFt;
        // Tested before the run's result, so a lease with too many orders is reported even in a
        // run that has already failed. Exactly 0 is accepted.
        if (acreFt < 0) {
            negative = true;
            return kMissing;
        }
        // Ends the check-only pass: past this line the holding and the lease are written.
        if (*result != 0) return *result;
        // The holding is charged first. If it cannot supply the amount, the unit ends before the
        // lease is touched.
        if (take > 0) {
            const LONG taken = LeaseInventoryPrimaryUpdate(window, holding, shares, allocation, take, TRUE, logEach);
            if (taken != 0) return taken;
        }
        // Fields are changed only between Edit and Update, the order a CRecordset needs to know
        // what to write.
        lease.Edit();
        lease.updt_dt = CTime::GetCurrentTime();
        lease.waterAcreFt = acreFt;
        lease.shareAllocation = allocation;
        lease.bValid = TRUE;
        lease.ActionCD = "Act";
        if (update(lease)) return 0;
        // Starts as true and turns false only here, so after the unit it separates a refused lease
        // write from every other failure.
        leaseWritten = false;
        return E_FAIL;
    });
    if (!read) {
        logErr("ERROR ON LEASE ID : " + numberText(waterleaseID) +
               "\nTHE LEASE COULD NOT BE READ. LEASE NOT ACTIVATED");
        // The first failure's code is kept; the negative case below replaces it with kMissing.
        if (*result == 0) *result = E_FAIL;
        return E_FAIL;
    }
    if (negative) {
        log("ERROR ON LEASE INVENTORY : " + numberText(waterleaseID) +
            "\nINVENTORY and ORDERS results in an Inventory less than zero ( 0.0 )");
        *result = kMissing;
        return kMissing;
    }
    // An earlier failure ends here without a message, since this lease has only been checked and
    // nothing went wrong with it.
    if (*result != 0) return *result;
    if (done != 0) {
        // The run was still good up to this lease, so `done` is its first failure. With
        // leaseWritten true, the cause lies in the holding's side or in the unit itself.
        logErr(leaseWritten ? undetermined(waterleaseID)
                            : "ERROR ON LEASE ID : " + numberText(waterleaseID) +
                                  "\nINVENTORY NOT ADJUSTED. LEASE NOT ACTIVATED\r\n");
        *result = leaseWritten ? done : E_FAIL;
        return *result;
    }
    // Successes are logged only on request, failures in any case.
    if (logEach)
        log(d->GetName(lease.userID, nullptr, nullptr, nullptr, nullptr) + " - Lease Activated. Lease ID :\n" +
            numberText(waterleaseID) + "\nActivated Shares : " + figure(shares) +
            "\nActivated Inventory : " + figure(acreFt));
    return 0;
}

// ---- deactivation

LONG bookpageLease::LeaseUpdateProcessDeactivate(HWND window, BOOL logEach) {
    WaitCursor wait;
    kestraneCDatabase* d = db();
    if (!d || !d->m_pDatabase || !contractBook()) return E_FAIL;
    contractBook()->bookLogStart(kDeactivateProcess);
    std::vector<LONG> ids;
    LONG result = quillard::leasesWaitingDeactivation(*d, &ids, true);
    if (result != 0) logErr("ERROR : the leases waiting for deactivation could not be read.");
    bool deactivated = false;
    for (LONG id : ids) {
        // Unlike activation, an earlier failure does not keep later leases from being written;
        // each one is tried until a kLeaseFailed ends the loop.
        const LONG one = deactivateOne(window, id, logEach);
        if (one == 0)
            deactivated = true;
        else
            result = E_FAIL;
        // A lease that could not be written stops the run; a give-back that
        // failed does not.
        if (one == kLeaseFailed) break;
    }
    contractBook()->bookLogEnd(CString("END - ") + kDeactivateProcess);
    // Any failure outranks success, even if other leases were deactivated. kDeactivated tells the
    // caller that at least one lease changed, and 0 that there was nothing to do.
    if (result != 0) return result;
    return deactivated ? kDeactivated : 0;
}

// One expired lease: 0 done, kGiveBackFailed or kLeaseFailed (the lease
// itself could not be read or written); either leaves lease and holding as
// they were.
LONG bookpageLease::deactivateOne(HWND window, LONG waterleaseID, BOOL logEach) {
    kestraneCDatabase* d = db();
    kestraneWaterLease lease(d->m_pDatabase);
    // Read inside the unit: what the lease holds now goes back to the holding.
    bool read = false, leaseWritten = false;
    const LONG done = plat::db::inUnit(d->m_pDatabase, "a lease deactivation", [&]() -> LONG {
        // bValid is tested again inside the unit because the ids were collected earlier. A lease
        // deactivated in the meantime is refused here, and its inventory is not given back twice.
        if (!openSnapshot(lease, leaseSelect(waterleaseID)) || !onLiveRow(lease) || !lease.bValid) return E_FAIL;
        read = true;
        const LONG holding = lease.watertypeuserID;
        // Copied before the row is changed: waterAcreFt is set to 0 just below, and the give-back
        // needs the amount held until now.
        const double shares = lease.waterShares, allocation = lease.shareAllocation, held = lease.waterAcreFt;
        lease.Edit();
        lease.updt_dt = CTime::GetCurrentTime();
        lease.waterAcreFt = 0.0;
        lease.bValid = FALSE;
        lease.ActionCD = "DeAct";
        if (!update(lease)) return E_FAIL;
        leaseWritten = true;
        // The lease is emptied first and its amount credited last. A failure here is returned as
        // the unit's result, so the emptied lease does not stand without its credit.
        return LeaseInventoryPrimaryUpdate(window, holding, shares, allocation, held, FALSE, logEach);
    });
    // Also reached when the lease was read but was no longer valid.
    if (!read) {
        logErr(undetermined(waterleaseID) + "\r\n");
        return kLeaseFailed;
    }
    if (done != 0) {
        logErr(undetermined(waterleaseID) + (leaseWritten ? "" : "\r\n"));
        // If the holding no longer exists, for example, the lease write has already succeeded, so
        // this gives kGiveBackFailed and the run goes on with the next lease.
        return leaseWritten ? kGiveBackFailed : kLeaseFailed;
    }
    if (logEach)
        log(d->GetName(lease.userID, nullptr, nullptr, nullptr, nullptr) + " - Lease De-Activated. Lease ID :\n" +
            numberText(waterleaseID));
    return 0;
}

// ---- the holding's side of a lease

LONG bookpageLease::LeaseInventoryPrimaryUpdate(HWND, LONG watertypeuserID, double shares, double allocation,
                                                double amount, int take, int logIt) {
    // Subtracts `amount` from the holding when `take` is set and otherwise adds it back. It opens
    // no unit of its own: activateOne and deactivateOne call it inside theirs and rely on a
    // non-zero result to give up the lease's change too. A result of 0 can also mean that there
    // was nothing to change.
    kestraneCDatabase* d = db();
    if (!d || !d->m_pDatabase) return E_FAIL;
    kestraneWaterTypeUser holding(d->m_pDatabase);
    if (!openSnapshot(holding, "select * from WaterTypeUser where watertypeuserID = " + numberText(watertypeuserID))) {
        logErr("ERROR, the Lease Primary User could not be read.\nPrimary Watertypeuser ID : " +
               numberText(watertypeuserID));
        return E_FAIL;
    }
    if (holding.GetRecordCount() < 1 || holding.IsEOF()) {
        logErr("ERROR, Lease Primary User does not exist.\nPrimary Watertypeuser ID : " + numberText(watertypeuserID));
        return kMissing;
    }
    // A deleted holding counts as done, so the caller goes on with the lease and no inventory is
    // moved.
    if (holding.IsDeleted()) return 0;
    const double existing = holding.waterAcreFt;
    // Starts as an exact copy, which lets the comparison further down recognise an untouched
    // holding.
    double fresh = existing;
    double holdingAllocation = allocation;
    // The lease's allocation is used when it is above 0; otherwise the holding's source type
    // supplies one, and a failed lookup is passed on to the caller.
    if (!(allocation > 0)) {
        holdingAllocation = 0.0;
        const LONG found = d->GetShareAllocation(holding.watersourcetypeID, &holdingAllocation);
        if (found != 0) return found;
    }
    const double shareAcreFt = tamsettbook::dbSharesToAcreFt(shares, holdingAllocation);
    const CString holder = d->GetName(holding.userID, nullptr, nullptr, nullptr, nullptr);
    // Shares worth nothing leave the holding as it is, whatever `amount` says.
    if (shareAcreFt > 0) {
        if (take) {
            // Only what the lease does not hold yet; nothing for 0 or less.
            if (amount > 0) fresh = existing - amount;
        } else if (amount > 0) {
            // Without an allocation the acre-feet cannot be turned into shares, so the give-back
            // is refused. An amount of 0 never gets here and needs no allocation.
            if (!(allocation > 0)) {
                logErr(holder + " - ERROR - the lease has no Share Allocation.\nInventory to give back : " +
                       figure(amount) + "\nINVENTORY WAS NOT ADJUSTED.\n");
                return kMissing;
            }
            // The allocation is above 0 by now, so holdingAllocation equals it, and both
            // conversions use the same figure.
            const double back =
                tamsettbook::dbSharesToAcreFt(tamsettbook::dbAcreFtToShares(amount, allocation), holdingAllocation);
            if (back > 0) fresh = existing + back;
        }
    }
    // A holding of 100 that gives 15 goes on with 85; a holding of 10 would end at -5 and is
    // refused. As this precedes the test for no change, a holding already below 0 is refused even
    // when nothing is moved.
    if (fresh < 0) {
        logErr(holder + " - ERROR - Inventory does not exist\nPrimary Inventory requested : " + figure(shareAcreFt) +
               "\nExisting Inventory : " + figure(existing) + "\nINVENTORY WAS NOT ADJUSTED.\n");
        return kMissing;
    }
    // Nothing is written, so the update time and action code stay as they were.
    if (fresh == existing) return 0;
    bool written = false;
    // update() handles a refused Update itself; this catch is for the steps before it, such as
    // Edit. Either way `written` stays false and one message covers both.
    try {
        holding.Edit();
        holding.updt_dt = CTime::GetCurrentTime();
        holding.waterAcreFt = fresh;
        holding.ActionCD = "Lse";
        written = update(holding);
    } catch (const CException& e) {
        plat::diag::log("leases: holding %d could not be written: %s", static_cast<int>(watertypeuserID), e.what());
    }
    if (!written) {
        logErr(holder + " - ERROR, Could not update Inventory.\nPrimary Inventory requested : " + figure(fresh) +
               "\nExisting Inventory : " + figure(existing) + "\nINVENTORY WAS NOT ADJUSTED.\n");
        return E_FAIL;
    }
    if (logIt)
        log(holder + " - Updated Inventory.\nPrimary Inventory before Lease Allocation : " + figure(existing) +
            "\nPrimary Inventory before After Allocation : " + figure(fresh) + "\n");
    return 0;
}

// ---- reset to 100%

LONG bookpageLease::LeaseResetInventory(HWND window) {
    const int answer = MessageBox(window,
                                  "You are about to reset all Leasing User's water inventory \n"
                                  "to 100%. \n\n"
                                  "As Orders are entered, the User's inventory is \n"
                                  "reduced, or adjusted, by the Total Order Amount.\n\n"
                                  "Inventory is determined with the Share Allocation \n"
                                  "stored with each Lease, \n"
                                  "applied against the \n"
                                  "Lease's Shares.\n\n"
                                  "Are you sure you want all Leasing Water User's to be set to \n"
                                  "100% inventory ? ( There is no going back )",
                                  "Resetting Inventory Warning", MB_YESNO);
    // Declining returns E_FAIL, the same code as a failure, but before any log is started.
    if (answer != IDYES) return E_FAIL;
    // Set only after the question, so the user answers it with the normal cursor.
    WaitCursor wait;
    kestraneCDatabase* d = db();
    if (!d || !d->m_pDatabase || !contractBook()) return E_FAIL;
    contractBook()->bookLogStart(kResetProcess);
    LONG result = 0;
    std::vector<LONG> ids;
    // The ids are collected first, and each lease is then opened again on its own, so no row is
    // rewritten while the walk is still running.
    if (!eachRow<kestraneWaterLease>(d->m_pDatabase, "select * from WaterLease where bValid = TRUE",
                                     [&](const kestraneWaterLease& lease) { ids.push_back(lease.waterleaseID); })) {
        logErr("ERROR : the valid leases could not be read.");
        result = E_FAIL;
    }
    for (LONG id : ids) {
        // No unit spans the loop: each lease is written by itself, and one that fails neither
        // stops the others nor undoes those before it.
        kestraneWaterLease lease(d->m_pDatabase);
        if (!openSnapshot(lease, leaseSelect(id)) || !onLiveRow(lease)) {
            logErr("ERROR ON LEASE ID : " + numberText(id) + "\nThe lease could not be read.");
            result = kMissing;
            continue;
        }
        // Uses the allocation stored with the lease and subtracts no orders. If the shares are
        // worth 20 acre-feet and the lease is down to 12, it goes back to 20; the holding is not
        // charged for the 8.
        const double full = tamsettbook::dbSharesToAcreFt(lease.waterShares, lease.shareAllocation);
        const double old = lease.waterAcreFt;
        // A lease already at its full figure is skipped and keeps its update time and action code.
        if (full == old) continue;
        bool written = false;
        // `written` starts as false, so an exception from Edit ends in the same message as a
        // refused Update.
        try {
            lease.Edit();
            lease.waterAcreFt = full;
            lease.updt_dt = CTime::GetCurrentTime();
            lease.ActionCD = "100%";
            written = update(lease);
        } catch (const CException& e) {
            plat::diag::log("leases: lease %d could not be written: %s", static_cast<int>(id), e.what());
        }
        if (!written) {
            logErr("ERROR ON LEASE ID : " + numberText(id) +
                   "\nInventory anomaly could not set Inventory to 100%.\n\n Current Inventory before Update : " +
                   figure(old) + "\nInventory Update failed at : " + figure(full) +
                   "\nINVENTORY LEFT IN AN UNDERTERMINED STATE.");
            // Replaces any earlier code, so the caller learns that some lease failed, while the
            // log names each one.
            result = kMissing;
        }
    }
    contractBook()->bookLogEnd(CString("END - ") + kResetProcess);
    return result;
}
