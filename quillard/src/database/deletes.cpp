// Deletes of the database object with their reference checks: before a row
// that other tables name goes, each check looks for rows that still name it;
// any found gives one refusal box listing the tables, and the row stays.
//
// A check that cannot run (a table it reads is missing, the database refuses
// the select) refuses the delete too: it fails with E_FAIL and no box, so that
// the caller reports the failure, and nothing is deleted on a guess. The row
// removed is always the one whose id was checked.
#include <string>

#include "brastow/book.h"
#include "brastow/runprogress.h"
#include "detail.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/winapi.h"
#include "quillard/kestranecertificate.h"
#include "quillard/kestranecity.h"
#include "quillard/kestranelistorderbillrate.h"
#include "quillard/kestranelistschedule.h"
#include "quillard/kestranestate.h"
#include "quillard/kestraneusers.h"
#include "quillard/kestraneusersco.h"
#include "quillard/kestranewaterassessment.h"
#include "quillard/kestranewaterassessmentind.h"
#include "quillard/kestranewaterbill.h"
#include "quillard/kestranewatergate.h"
#include "quillard/kestranewatergateuser.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewatermeterorder.h"
#include "quillard/kestranewatermeterreadings.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/kestranewatersharecategory.h"
#include "quillard/kestranewatersource.h"
#include "quillard/kestranewatersourcetype.h"
#include "quillard/kestranewatertax.h"
#include "quillard/kestranewatertaxentity.h"
#include "quillard/kestranewatertype.h"
#include "quillard/kestranewatertypeuser.h"
#include "transfers.h"

using quillard::detail::keyOf;
using quillard::detail::onLiveRow;
using quillard::detail::openSnapshot;

namespace {

enum class Found { Nothing, Rows, Failed };

using RowCheck = Found (*)(CDatabase*, const CString&);

// Row check: a temporary record set of the referring table on the select.
template <class Set>
Found rowsOf(CDatabase* db, const CString& sql) {
    Set set(db);
    if (!openSnapshot(set, sql)) return Found::Failed;
    return set.GetRecordCount() > 0 ? Found::Rows : Found::Nothing;
}

struct Check {
    RowCheck rows;     // a row check; null for a value check (a single value above 0)
    const char* sql;   // every "%d" stands for the id
    const char* line;  // the refusal's line for this table
};

CString withId(const char* sql, LONG id) {
    std::string text = sql;
    const std::string number = std::to_string(id);
    for (size_t at = text.find("%d"); at != std::string::npos; at = text.find("%d", at + number.size()))
        text.replace(at, 2, number);
    return CString(text);
}

Found run(kestraneCDatabase& d, const Check& check, LONG id) {
    const CString sql = withId(check.sql, id);
    if (check.rows) return check.rows(d.m_pDatabase, sql);
    HRESULT status = S_OK;
    const LONG value = d.GetTableID(sql, &status);
    if (FAILED(status)) {
        plat::diag::log("data: the reference check \"%s\" could not run", sql.GetString());
        return Found::Failed;
    }
    return value > 0 ? Found::Rows : Found::Nothing;
}

using quillard::transfers::bookWindow;

// The member set must stand on the row of `id` (or on no row at all).
template <class Set>
bool standsOn(const Set* set, LONG id, const char* kind) {
    if (!set || !onLiveRow(*set) || keyOf(*set) == id) return true;
    plat::diag::log("data: %s delete of %d refused: the record set stands on %d", kind, id, keyOf(*set));
    return false;
}

// Deletes the current row and pauses; with `history` (a history copy, or the
// rows that go with this one), that step and the delete are one unit of work,
// so neither stays without the other.
LONG deleteCurrent(kestraneCDatabase& d, CRecordset* set, int (*history)(kestraneCDatabase&, LONG), LONG id) {
    if (!set || !onLiveRow(*set)) return 0;
    try {
        if (history) {
            plat::db::UnitOfWork unit(*d.m_pDatabase);
            if (history(d, id))
                set->Delete();
            else
                unit.fail();
            if (!unit.commit()) return E_FAIL;
        } else {
            set->Delete();
        }
    } catch (const CException& e) {
        plat::diag::log("data: deleting from %s failed: %s", set->GetDefaultSQL().GetString(), e.what());
        return E_FAIL;
    }
    storedPause(1500, bookWindow(d));
    return 0;
}

// Runs the checks of a delete: Rows when some table names the row (the
// refusal box listing them was shown), Failed when a check could not run.
Found checkReferences(kestraneCDatabase& d, LONG id, const char* kind, std::initializer_list<Check> checks) {
    CString lines;
    for (const Check& check : checks) {
        switch (run(d, check, id)) {
            case Found::Failed:
                return Found::Failed;
            case Found::Rows:
                lines += CString(check.line) + "\n";
                break;
            case Found::Nothing:
                break;
        }
    }
    if (lines.IsEmpty()) return Found::Nothing;
    const CString kindText(kind);
    MessageBox(bookWindow(d), lines + "You MUST delete the " + kindText + " from the above listed tables first.",
               kindText + " Exists in other tables", MB_OK);
    return Found::Rows;
}

// `refused` is what a refusal returns: 0 where the pages rely on it, a
// failure where the caller acts on it.
template <class Set>
LONG guardedDelete(kestraneCDatabase& d, Set* set, LONG id, const char* kind, std::initializer_list<Check> checks,
                   int (*history)(kestraneCDatabase&, LONG) = nullptr, LONG refused = 0) {
    if (!standsOn(set, id, kind)) return E_FAIL;
    switch (checkReferences(d, id, kind, checks)) {
        case Found::Failed:
            return E_FAIL;
        case Found::Rows:
            return refused;
        case Found::Nothing:
            break;
    }
    return deleteCurrent(d, set, history, id);
}

// Deletes that check nothing: the id, when above 0, must still be the row's.
template <class Set>
LONG plainDelete(kestraneCDatabase& d, Set* set, LONG id) {
    if (id > 0 && !standsOn(set, id, set ? set->GetDefaultSQL().GetString() : "")) return E_FAIL;
    return deleteCurrent(d, set, nullptr, id);
}

int typeHistory(kestraneCDatabase& d, LONG id) { return d.waterTypeHistDelete(id); }
// An entity's allocations go with it, in the same unit of work.
int taxAllocations(kestraneCDatabase& d, LONG id) {
    CString sql;
    sql.Format("delete from WaterTaxEntity where watertaxID = %d", id);
    if (d.ExecSQLNoQuery(sql) == S_OK) return 1;
    plat::diag::log("data: the allocations of assessment entity %d were not deleted", id);
    return 0;
}
int sourceTypeHistory(kestraneCDatabase& d, LONG id) { return d.waterSourceTypeHistDelete(id); }

}  // namespace

LONG kestraneCDatabase::WaterShareCategoryDelete(LONG id) {
    return guardedDelete(
        *this, m_pWaterShareCategory, id, "Share Category",
        {{&rowsOf<kestraneWaterTypeUser>, "select * from WaterTypeUser where watersharecategoryID = %d",
          " * Water Type User"},
         {nullptr, "select watersharecategoryID from watercertificate where watersharecategoryID = %d",
          " * Water Certificate"},
         {&rowsOf<kestraneWaterOrder>, "select * from WaterOrder where watersharecategoryID = %d", "* Water Order"},
         {&rowsOf<kestraneWaterLease>, "select * from WaterLease where watersharecategoryID = %d", "* Water Lease"},
         {&rowsOf<kestraneListSchedule>, "select * from Schedule where watersharecategoryID = %d", "* Schedule"},
         {nullptr, "select count(*) from WaterTaxEntity where watersharecategoryID = %d", "* Water Tax Entity"},
         {nullptr, "select count(*) from OrderBillRate where watersharecategoryID = %d", "* Order Bill Rate"}});
}

// A rate that order bills still use stays, so that no bill drops out of the
// lists (they find a bill's rate by a join).
LONG kestraneCDatabase::OrderBillRateDelete(HWND, LONG orderbillrateID, _WaterTaxEntityListItem*, int, int, double,
                                            double, double, double) {
    switch (checkReferences(*this, orderbillrateID, "Order Bill Rate",
                            {{nullptr, "select count(*) from OrderBill where orderbillrateID = %d", "* Order Bill"}})) {
        case Found::Failed:
        case Found::Rows:
            return E_FAIL;
        case Found::Nothing:
            break;
    }
    kestraneListOrderBillRate set(m_pDatabase);
    if (!openSnapshot(set, withId("select * from OrderBillRate where orderbillrateID = %d", orderbillrateID)))
        return E_FAIL;
    return deleteCurrent(*this, &set, nullptr, orderbillrateID);
}

LONG kestraneCDatabase::TaxDelete(LONG id) {
    return guardedDelete(
        *this, m_pWaterTax, id, "Assessment Entity",
        {{&rowsOf<kestraneWaterAssessmentInd>, "select * from WaterAssessmentInd where watertaxID = %d",
          "* Individual Assessments"},
         {&rowsOf<kestraneWaterBill>, "select * from WaterBill where watertaxID = %d", "* Water Bills"}},
        &taxAllocations, S_FALSE);
}

LONG kestraneCDatabase::OrderDelete(LONG id) {
    return guardedDelete(
        *this, m_pWaterOrder, id, "Water Order",
        // A meter order goes with its reading's link, through the meter operations.
        {{&rowsOf<kestraneListSchedule>, "select * from Schedule where waterorderID = %d", "* Schedule"},
         {&rowsOf<kestraneWaterMeterOrder>, "select * from WaterMeterOrder where waterorderID = %d",
          "* Water Meter Order"}},
        nullptr, E_FAIL);
}

LONG kestraneCDatabase::UsersDelete(LONG id) {
    return guardedDelete(
        *this, m_pUsers, id, "User",
        // A link names the user as the one in care or as the one in whose care.
        {{&rowsOf<kestraneUsersCO>, "select * from usersCO where userID = %d or userIDCO = %d", "* Users in Care Of"},
         {&rowsOf<kestraneWaterTypeUser>, "select * from WaterTypeUser where userID = %d", " * Water Type User"},
         {&rowsOf<kestraneWaterLease>, "select * from WaterLease where userID = %d", "* Water Lease"},
         // Any certificate the user received or gave, also one given to nobody.
         {nullptr, "select count(*) from watercertificate where ( userIDTo = %d ) or ( userIDFrom = %d )",
          " * Water Certificate"},
         {&rowsOf<kestraneWaterGateUser>, "select * from WaterGateUser where userID = %d", "* User's Gates"},
         {&rowsOf<kestraneListSchedule>, "select * from Schedule where userID = %d", "* Schedule"},
         // Every assessment, past-due charge and bill of the user, paid or not.
         {nullptr, "select count(*) from WaterAssessmentInd where userID = %d", "* Individual Assessments"},
         {nullptr,
          "select count(*) from WaterBill b, WaterAssessmentInd a "
          "where a.waterassessmentindID = b.waterassessmentindID and a.userID = %d",
          "* Water Bills"},
         {nullptr, "select count(*) from OrderBill where userID = %d", "* Order Bills"}});
}

LONG kestraneCDatabase::WaterTypeDelete(LONG id) {
    return guardedDelete(
        *this, m_pWaterType, id, "Water Type",
        {{&rowsOf<kestraneWaterSourceType>, "select * from WaterSourceType where watertypeID = %d",
          "* Water Source Type"},
         {nullptr, "select watertypeID from watercertificate where watertypeID = %d", " * Water Certificate"},
         {nullptr, "select volumeID from Volumes where watertypeID = %d", "* Volumes"}},
        &typeHistory);
}

LONG kestraneCDatabase::WaterGateDelete(LONG id) {
    return guardedDelete(
        *this, m_pWaterGate, id, "Gate",
        {{&rowsOf<kestraneWaterOrder>, "select * from WaterOrder where watergateID = %d", "* Water Orders"},
         {&rowsOf<kestraneWaterGateUser>, "select * from WaterGateUser where watergateID = %d", "* User's Gates"},
         {&rowsOf<kestraneWaterMeterReadings>, "select * from WaterMeterReadings where watergateID = %d",
          "* Water Meter Readings"}});
}

LONG kestraneCDatabase::WaterSourceDelete(LONG id) {
    return guardedDelete(
        *this, m_pWaterSource, id, "Water Source",
        {{&rowsOf<kestraneWaterSourceType>, "select * from WaterSourceType where watersourceID = %d",
          "* Water Source Type"},
         {nullptr, "select watersourceID from watercertificate where watersourceID = %d", " * Water Certificate"},
         {nullptr, "select volumeID from Volumes where watersourceID = %d", "* Volumes"}});
}

LONG kestraneCDatabase::WaterSourceTypeDelete(LONG id) {
    return guardedDelete(
        *this, m_pWaterSourceType, id, "Water Source/Type",
        {{&rowsOf<kestraneWaterTypeUser>, "select * from WaterTypeUser where watersourcetypeID = %d",
          "* Water Type User"},
         {&rowsOf<kestraneWaterOrder>, "select * from WaterOrder where watersourcetypeID = %d", "* Water Order"},
         {&rowsOf<kestraneWaterLease>, "select * from WaterLease where watersourcetypeID = %d", "* Water Lease"},
         {&rowsOf<kestraneListSchedule>, "select * from Schedule where watersourcetypeID = %d", "* Schedule"}},
        &sourceTypeHistory);
}

LONG kestraneCDatabase::StateDelete(LONG id) {
    return guardedDelete(*this, m_pState, id, "State",
                         {{&rowsOf<kestraneUsers>, "select * from users where stateID = %d", "* Users"},
                          {&rowsOf<kestraneCity>, "select * from city where stateID = %d", "* City"}});
}

LONG kestraneCDatabase::CityDelete(LONG id) {
    return guardedDelete(*this, m_pCity, id, "City",
                         {{&rowsOf<kestraneUsers>, "select * from users where cityID = %d", "* Users"}});
}

LONG kestraneCDatabase::AssessmentDelete(LONG id) { return plainDelete(*this, m_pWaterAssessment, id); }
LONG kestraneCDatabase::TaxEntityDelete(LONG id) { return plainDelete(*this, m_pWaterTaxEntity, id); }
LONG kestraneCDatabase::UsersCODelete(LONG id) { return plainDelete(*this, m_pUsersCO, id); }
LONG kestraneCDatabase::WaterGateUserDelete(LONG id) { return plainDelete(*this, m_pWaterGateUser, id); }
LONG kestraneCDatabase::CertificateDelete(LONG id) { return plainDelete(*this, m_pCertificate, id); }
LONG kestraneCDatabase::WaterMeterReadingsDelete(LONG id) { return plainDelete(*this, m_pWaterMeterReadings, id); }
LONG kestraneCDatabase::WaterMeterOrderDelete(LONG id) { return plainDelete(*this, m_pWaterMeterOrder, id); }
