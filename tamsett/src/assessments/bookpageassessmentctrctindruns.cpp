// The individual assessment run and the water bill run (see the header).
#include "bookpageassessmentctrctindruns.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "assessmentrows.h"
#include "platform/dbconnection.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestraneusers.h"
#include "quillard/kestranewaterassessment.h"
#include "quillard/kestranewaterassessmentind.h"
#include "quillard/kestranewatertaxentity.h"
#include "quillard/kestranewatertypeuser.h"

namespace tamsett {

namespace {

constexpr LONG kMinimumRow = -2;

using tamsett::assessmentrows::openRows;

using tamsett::assessmentrows::eachRow;

using tamsett::assessmentrows::positive;

double taxMinimum(kestraneCDatabase& d, LONG watertaxID) {
    double minimum = 0.0;
    d.WaterTaxGetMin(watertaxID, nullptr, &minimum);
    return minimum;
}

struct Holding {
    LONG sourceType, category;
    double shares;
};

struct GlobalRow {
    LONG watertaxID;
    double perShare;
};

// An entity's sums over its allocations that match the user's holdings.
struct EntitySums {
    LONG watertaxID;
    double shares = 0.0, amount = 0.0;
};

class AssessmentRun {
public:
    AssessmentRun(kestraneCDatabase& d, const StatusLine& status) : d_(d), status_(status) {}

    bool readGlobalRows() {
        kestraneWaterAssessment set(d_.GetDatabase());
        if (!openRows(set, "select * from WaterAssessment where bIsGlobal = TRUE order by waterassessmentID")) return false;
        eachRow(set, [&](const kestraneWaterAssessment& row) { globals_.push_back({row.watertaxentityID, row.perShare}); });
        set.Close();
        return true;
    }

    // The user's rows; the amount assessed to *total and the shares to *shares.
    bool entities(LONG userID, double* total, double* shares) {
        std::vector<Holding> counted;
        if (!countedHoldings(userID, &counted)) return false;
        if (counted.empty()) return true;
        CString filter;
        for (const Holding& h : counted) {
            if (!filter.IsEmpty()) filter += " OR ";
            filter += "( watersourcetypeID = " + CString(std::to_string(h.sourceType)) +
                      " AND watersharecategoryID = " + CString(std::to_string(h.category)) + ") ";
        }
        std::vector<EntitySums> sums;  // in the order their first allocation is read
        kestraneWaterTaxEntity allocations(d_.GetDatabase());
        if (!openRows(allocations, "select * from WaterTaxEntity where  " + filter)) return false;
        std::vector<std::pair<LONG, LONG>> read;  // allocation id, entity
        std::vector<double> allocationShares;
        eachRow(allocations, [&](const kestraneWaterTaxEntity& a) {
            double held = 0.0;
            for (const Holding& h : counted)
                if (h.sourceType > 0 && h.sourceType == a.watersourcetypeID && h.category == a.watersharecategoryID)
                    held += h.shares;
            read.emplace_back(a.watertaxentityID, a.watertaxID);
            allocationShares.push_back(held);
        });
        allocations.Close();
        for (size_t i = 0; i < read.size(); ++i) {
            const LONG allocationID = read[i].first, watertaxID = read[i].second;
            const double amount = d_.WaterAssessmentGet(allocationID, allocationShares[i], FALSE);
            auto it = std::find_if(sums.begin(), sums.end(), [&](const EntitySums& e) { return e.watertaxID == watertaxID; });
            if (it == sums.end()) it = sums.insert(sums.end(), EntitySums{watertaxID});
            it->shares += allocationShares[i];
            it->amount += amount;
        }
        for (const EntitySums& e : sums) {
            const double minimum = taxMinimum(d_, e.watertaxID);
            const double amount = e.amount > minimum ? e.amount : minimum;
            if (d_.WaterAssessmentIndInsert(e.watertaxID, userID, e.shares, amount) != 0) return false;
            *total += positive(amount);
            *shares += positive(e.shares);
        }
        return true;
    }

    bool globals(LONG userID, double* total, double* shares) {
        if (globals_.empty()) return true;
        double held = 0.0, acreFt = 0.0;
        if (d_.GetWaterTypeUser(userID, &held, &acreFt) != 0) return true;  // holds nothing
        for (const GlobalRow& g : globals_) {
            double amount = held > 0.0 && g.perShare > 0.0 ? kestraneCDatabase::WaterAssessmentCalc(held, g.perShare, 2)
                                                            : 0.0;
            const double minimum = taxMinimum(d_, g.watertaxID);
            if (minimum > amount) amount = minimum;
            if (!(amount > 0.0)) continue;
            if (d_.WaterAssessmentIndInsert(g.watertaxID, userID, held, amount) != 0) return false;
            Sleep(10);
            *total += amount;
            *shares += held;
        }
        return true;
    }

    void say(const CString& line) {
        if (status_) status_(line);
    }

private:
    // The user's holdings whose certificate inventory is valid or missing.
    bool countedHoldings(LONG userID, std::vector<Holding>* counted) {
        kestraneWaterTypeUser holdings(d_.GetDatabase());
        if (!openRows(holdings, "select * from WaterTypeUser where userID = " + CString(std::to_string(userID))))
            return false;
        std::vector<std::pair<LONG, Holding>> all;
        eachRow(holdings, [&](const kestraneWaterTypeUser& h) {
            all.push_back({h.watertypeuserID, {h.watersourcetypeID, h.watersharecategoryID, positive(h.waterShares)}});
        });
        holdings.Close();
        for (const auto& [id, holding] : all) {
            HRESULT status = S_OK;
            const LONG valid = d_.GetTableID(
                "select bValid from watercertificateinventory where watertypeuserID = " + CString(std::to_string(id)),
                &status);
            if (FAILED(status)) return false;
            if (valid < 0 || valid == 1) counted->push_back(holding);
        }
        return true;
    }

    kestraneCDatabase& d_;
    const StatusLine& status_;
    std::vector<GlobalRow> globals_;
};

}  // namespace

double minimumAssessment(const CString& stored) { return std::atof(stored.GetString()); }

LONG IndividualAssessmentsCreate(kestraneCDatabase& d, const CString& minimumText, const StatusLine& status) {
    if (!d.GetDatabase()) return E_FAIL;
    try {
        plat::db::UnitOfWork unit(*d.GetDatabase());
        AssessmentRun run(d, status);
        if (d.WaterAssessmentIndDelete() != 0 || d.WaterBillingDelete() != 0) unit.fail();
        std::vector<LONG> users;
        if (!unit.failed()) {
            kestraneUsers set(d.GetDatabase());
            if (!openRows(set, "select * from Users order by nameL, nameF, nameM"))
                unit.fail();
            else
                eachRow(set, [&](const kestraneUsers& u) { users.push_back(u.userID); });
            if (set.IsOpen()) set.Close();
        }
        if (!unit.failed() && !users.empty() && !run.readGlobalRows()) unit.fail();
        const double minimum = minimumAssessment(minimumText);
        bool first = true;
        for (LONG userID : users) {
            if (unit.failed()) break;
            double total = 0.0, shares = 0.0;
            if (first) {
                run.say("Beginning with Assessment Minimum  : $" + minimumText);
                run.say("Assessment Calculations...");
            }
            if (!run.entities(userID, &total, &shares)) {
                unit.fail();
                break;
            }
            if (first) run.say("Global Assessment Calculations...");
            first = false;
            if (!run.globals(userID, &total, &shares)) {
                unit.fail();
                break;
            }
            if (shares > 0.0 && minimum > 0.0 && total < minimum &&
                d.WaterAssessmentIndInsert(kMinimumRow, userID, 0.0, minimum - total) != 0)
                unit.fail();
        }
        if (unit.commit()) {
            run.say("Assessments Creation Completed.");
            return 0;
        }
        plat::diag::log("individual assessments: the run did not complete; the previous rows and bills stay");
    } catch (const CException& e) {
        plat::diag::log("individual assessments: the run failed: %s", e.what());
    }
    return E_FAIL;
}

LONG WaterBillsCreate(kestraneCDatabase& d, const CTime* dateDue, const double* pastduePrcnt) {
    if (!d.GetDatabase()) return E_FAIL;
    try {
        plat::db::UnitOfWork unit(*d.GetDatabase());
        if (d.WaterBillingDelete() != 0) unit.fail();
        struct Row {
            LONG id, watertaxID;
            double amount;
        };
        std::vector<Row> rows;
        if (!unit.failed()) {
            kestraneWaterAssessmentInd set(d.GetDatabase());
            if (!openRows(set, "select * from WaterAssessmentInd order by waterassessmentindID"))
                unit.fail();
            else
                eachRow(set, [&](const kestraneWaterAssessmentInd& r) {
                    rows.push_back({r.waterassessmentindID, r.watertaxID, r.waterAssessment});
                });
            if (set.IsOpen()) set.Close();
        }
        CTime due = dateDue ? *dateDue : CTime(2036, 12, 31, 23, 59, 59);
        double percent = pastduePrcnt ? *pastduePrcnt : 0.0;
        for (const Row& r : rows) {
            if (unit.failed()) break;
            if (d.WaterBillingInsert(r.id, r.amount, 0.0, r.watertaxID, &due, nullptr, &percent) != 0) unit.fail();
        }
        if (unit.commit()) return 0;
        plat::diag::log("water bills: the run did not complete; the previous bills stay");
    } catch (const CException& e) {
        plat::diag::log("water bills: the run failed: %s", e.what());
    }
    return E_FAIL;
}

}  // namespace tamsett
