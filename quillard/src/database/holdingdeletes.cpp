// The guarded deletes of share holdings and leases, and of a deleted
// holding's certificate rows.
//
// A holding or lease goes only when nothing draws on it or still names it:
// orders (also orders that net to 0), transfers from or to it, extra
// inventories, leases of a holding (also those without water left) and
// certificates. Each check that finds something adds its line to one
// refusal box; a check that cannot run refuses with E_FAIL and no box. The
// history copy ("D") and the delete statements are one unit of work, which
// fails whole when any statement fails.
#include "platform/afterunit.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/winapi.h"
#include "quillard/kestranewaterlease.h"
#include "transfers.h"

using namespace quillard::detail;
using namespace quillard::transfers;

namespace {

// A check: a single value whose being above 0 names the row.
struct ValueCheck {
    CString sql;
    const char* line;
};

enum class Checked { Clear, Refused, Failed };

// A refusal's box, once no unit holds the write lock: a delete may run
// inside the unit of the change that asked for it.
void refusalBox(kestraneCDatabase& d, const CString& text, const char* caption) {
    const HWND owner = bookWindow(d);
    plat::db::afterUnit(d.m_strConnect.GetString(), [=] { MessageBox(owner, text, caption, MB_OK); });
}

Checked runChecks(kestraneCDatabase& d, std::initializer_list<ValueCheck> checks, CString* lines) {
    for (const ValueCheck& check : checks) {
        HRESULT status = S_OK;
        const double value = d.GetTableDouble(check.sql, &status);
        if (FAILED(status)) {
            plat::diag::log("data: the delete check \"%s\" could not run", check.sql.GetString());
            return Checked::Failed;
        }
        if (value > 0.0) *lines += CString(check.line) + "\n";
    }
    return lines->IsEmpty() ? Checked::Clear : Checked::Refused;
}

CString transfersNaming(const char* key, const CString& id) {
    return "select count(*) from waterInventoryTransfer where " + CString(key) + " = " + id + " or " + key +
           "to = " + id;
}

CString extraInventories(const char* key, const char* figure, const CString& id) {
    return "select " + CString(figure) + " from inventory where " + key + " = " + id +
           " and Reason not like '%ZVP(IT)%'";
}

}  // namespace

LONG kestraneCDatabase::LeaseDelete(LONG waterleaseID) {
    kestraneWaterLease* set = m_pWaterLease;
    const bool onRow = set && onLiveRow(*set);
    if (onRow && keyOf(*set) != waterleaseID) {
        plat::diag::log("data: lease delete of %d refused: the record set stands on %d", waterleaseID, keyOf(*set));
        return E_FAIL;
    }
    const CString id = number(waterleaseID);
    CString lines;
    switch (runChecks(*this,
                      {{"select count(*) from WaterOrder where waterleaseID = " + id, "* Water Order"},
                       {transfersNaming("waterleaseID", id), "* Water Inventory Transfer"},
                       {extraInventories("waterleaseID", "count(*)", id), "* E-Inventory"},
                       {"select count(*) from watercertificate where waterleaseID = " + id, " * Water Certificate"}},
                      &lines)) {
        case Checked::Failed:
            return E_FAIL;
        case Checked::Refused:
            refusalBox(*this, lines + "You MUST delete the Lease from the above listed tables first.",
                       "Lease Exists in other tables");
            return E_FAIL;
        case Checked::Clear:
            break;
    }
    if (!onRow) return 0;
    const LONG result = plat::db::inUnit(m_pDatabase, "deleting a lease", [&]() -> LONG {
        if (!waterLeaseHistDelete(waterleaseID)) return E_FAIL;
        set->Delete();
        return S_OK;
    });
    if (result == S_OK) storedPause(1500, bookWindow(*this));
    return result;
}

LONG kestraneCDatabase::WaterTypeUserDelete(LONG watertypeuserID) {
    const CString id = number(watertypeuserID);
    CString lines;
    switch (runChecks(*this,
                      {{"select count(*) from waterLease where watertypeuserID = " + id, "* Water Lease"},
                       {transfersNaming("watertypeuserID", id), "* Water Inventory Transfer"},
                       {"select count(*) from waterOrder where userID = " + id, "* Water Order"},
                       {extraInventories("watertypeuserID", "sum( waterShares )", id), "* E-Inventory"},
                       {"select count(*) from watercertificate where watertypeuserID = " + id, " * Water Certificate"}},
                      &lines)) {
        case Checked::Failed:
            return E_FAIL;
        case Checked::Refused:
            refusalBox(*this, "\n" + lines + "\nYou MUST delete the User's Water from the above listed tables first.",
                       "User's Water Exists in other tables");
            return E_ABORT;
        case Checked::Clear:
            break;
    }
    return plat::db::inUnit(m_pDatabase, "deleting a share holding", [&]() -> LONG {
        if (!waterTypeUserHistDelete(watertypeuserID)) return E_FAIL;
        if (write(*this, "delete from watertypeuser where watertypeuserID = " + id) != S_OK) return E_FAIL;
        return write(*this, "delete from watertypeuseroriginal where watertypeuserID = " + id);
    });
}

LONG kestraneCDatabase::CertificateDeleteWaterTypeUser(LONG watertypeuserID) {
    if (watertypeuserID <= 0) return E_FAIL;
    if (m_strConnect.IsEmpty()) return 0;
    return write(*this, "delete from Certificate where watertypeuserID = " + number(watertypeuserID)) == S_OK ? 0
                                                                                                              : E_FAIL;
}
