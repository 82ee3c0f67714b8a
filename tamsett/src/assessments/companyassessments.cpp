// The company assessment run (see the header).
#include "companyassessments.h"

#include <vector>

#include "assessmentrows.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewatertax.h"
#include "quillard/kestranewatertaxentity.h"
#include "quillard/rows.h"

namespace tamsett {

namespace {

// Both per-share calculations below pass this value, so allocation rows and the global row are
// worked out alike.
constexpr int kPlaces = 2;

using quillard::rows::eachLiveRow;
using quillard::rows::openSnapshot;

// The rows of one entity: one per allocation, or the global row. false when
// a read or an insert failed. `counted` holds the shares of every source type
// and category, read once for the run.
bool entityRows(kestraneCDatabase& d, const kestraneCDatabase::CategoryShares& counted, LONG watertaxID, double tax) {
    // Works in two stages: a row for each live allocation first, then the global row if no live
    // allocation was met.
    kestraneWaterTaxEntity allocations(d.GetDatabase());
    CString sql;
    sql.Format("select * from WaterTaxEntity where watertaxID = %d", watertaxID);
    if (!openSnapshot(allocations, sql)) return false;
    bool any = false;
    for (; allocations.GetRecordCount() > 0 && !allocations.IsEOF(); allocations.MoveNext()) {
        // Skipped before `any` is set, so an entity whose allocations are all deleted still gets
        // the global row.
        if (allocations.IsDeleted()) continue;
        any = true;
        const double shares = counted.shown(allocations.watersourcetypeID, allocations.watersharecategoryID);
        double perShare = 0.0;
        kestraneCDatabase::WaterTaxCalcAmountAssessment(tax, allocations.taxPercent, shares, &perShare, kPlaces);
        if (d.WaterAssessmentInsert(allocations.watertaxentityID, shares, perShare, FALSE) != 0) return false;
    }
    allocations.Close();
    // One live allocation is enough to rule out the global row, even when its own share count is
    // 0.
    if (any) return true;
    const double shares = d.WaterTypeUserGetSharesTotal();
    // No shares held counts as success, not failure: the entity simply adds no row and the run
    // goes on. The negated test also catches a value that is not a number.
    if (!(shares > 0.0)) return true;
    double perShare = 0.0;
    kestraneCDatabase::WaterTaxCalcAmountAssessment(tax, 100.0, shares, &perShare, kPlaces);
    return d.WaterAssessmentInsert(watertaxID, shares, perShare, TRUE) == 0;
}

}  // namespace

LONG CompanyAssessmentsCreate(kestraneCDatabase& d, const AsShown& asShown, const Progress& progress) {
    if (!d.GetDatabase()) return E_FAIL;
    try {
        plat::db::UnitOfWork unit(*d.GetDatabase());
        // Each step from here on is skipped once the unit has failed, so a refused check means
        // that not even the delete is tried.
        if (asShown && !asShown()) unit.fail();
        if (!unit.failed() && d.WaterAssessmentDelete() != 0) unit.fail();
        kestraneCDatabase::CategoryShares counted;
        if (!unit.failed() && !d.WaterTypeUserSharesByCategory(&counted)) unit.fail();
        struct Entity {
            LONG id;
            double tax;
        };
        // The entities are copied out first, so the WaterTax set is closed again before the
        // inserts begin.
        std::vector<Entity> entities;
        if (!unit.failed()) {
            kestraneWaterTax taxes(d.GetDatabase());
            if (!openSnapshot(taxes, "select * from WaterTax"))
                unit.fail();
            else
                eachLiveRow(taxes, [&](const kestraneWaterTax& t) { entities.push_back({t.watertaxID, t.tax}); });
            if (taxes.IsOpen()) taxes.Close();
        }
        bool cancelled = false;
        LONG done = 0;
        for (const Entity& entity : entities) {
            if (unit.failed()) break;
            // `done` is raised before the call, so with 3 entities the progress hears 1, 2 and 3,
            // each before that entity's rows are written.
            if (!goesOn(progress, ++done, entities.size())) {
                cancelled = true;
                unit.fail();
                break;
            }
            if (!entityRows(d, counted, entity.id, entity.tax)) unit.fail();
        }
        // A failed unit does not commit, so every error and the cancel above meet here;
        // `cancelled` then tells E_ABORT from E_FAIL.
        if (unit.commit()) return 0;
        if (cancelled) return E_ABORT;
        plat::diag::log("company assessments: the run did not complete; the previous rows stay");
    } catch (const CException& e) {
        // The unit was declared inside the try block, so it is already destroyed when this line
        // runs.
        plat::diag::log("company assessments: the run failed: %s", e.what());
    }
    return E_FAIL;
}

}  // namespace tamsett
