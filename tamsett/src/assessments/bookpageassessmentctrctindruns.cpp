// The individual assessment run and the water bill run (see the header).
#include "bookpageassessmentctrctindruns.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "assessmententityrules.h"
#include "assessmentrows.h"
#include "brastow/runprogress.h"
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
#include "quillard/rowmarkers.h"
#include "quillard/rows.h"
#include "quillard/kestranelistusers.h"

namespace tamsett {

namespace {

using quillard::kMinimumRow;

using quillard::rows::openSnapshot;

using quillard::rows::eachLiveRow;

using tamsett::assessmentrows::positive;

// One holding cut down to the source type and category pair an allocation must match, with the
// shares that pair brings. Only holdings that pass the certificate test in readHoldings become one
// of these.
struct Holding {
    LONG sourceType, category;
    double shares;
};

// A company-wide rate. Its watertaxID is filled from the row's watertaxentityID and then serves
// both to look up the minimum and as the tax id of the inserted row.
struct GlobalRow {
    LONG watertaxID;
    double perShare;
};

// Two ids with different jobs: id finds the rate in perShare_, while watertaxID is what the
// amounts are summed under and what finds the minimum.
struct Allocation {
    LONG id, watertaxID, sourceType, category;
};

// An entity's sums over its allocations that match the user's holdings.
struct EntitySums {
    // Several allocations can share this id; entities() folds them into one sum, so the user gets
    // one row for it and the minimum is applied once.
    LONG watertaxID;
    double shares = 0.0, amount = 0.0;
};

// What a user holds: the holdings counted for the entities, and the shares
// of all of them for the company-wide rows (`any` once the user has one).
struct UserHoldings {
    std::vector<Holding> counted;
    double shares = 0.0;
    bool any = false;
};

// Everything the run reads is read once, before the first user: none of it
// changes while the run writes the individual rows.
class AssessmentRun {
public:
    AssessmentRun(kestraneCDatabase& d, const StatusLine& status) : d_(d), status_(status) {}

    // Must succeed once before entities() or globals() is called. A second call would append to
    // the same containers, doubling the global rows, the allocations and each user's shares.
    bool read() {
        kestraneWaterAssessment set(d_.GetDatabase());
        if (!openSnapshot(set, "select * from WaterAssessment where bIsGlobal = TRUE order by waterassessmentID"))
            return false;
        eachLiveRow(set, [&](const kestraneWaterAssessment& row) {
            globals_.push_back({row.watertaxentityID, row.perShare});
        });
        set.Close();
        return readHoldings() && readAllocations() && d_.WaterTaxMinimums(&minimums_) &&
               d_.WaterAssessmentPerShares(&perShare_);
    }

    // The user's rows; the amount assessed to *total and the shares to *shares.
    bool entities(LONG userID, double* total, double* shares) {
        const auto user = holdings_.find(userID);
        // A user with no counted holdings gets no entity rows at all, not even a minimum, and that
        // is a success rather than a failure.
        if (user == holdings_.end() || user->second.counted.empty()) return true;
        const std::vector<Holding>& counted = user->second.counted;
        std::vector<EntitySums> sums;  // in the order their first allocation is read
        for (const Allocation& a : allocations_) {
            // The allocations of the pairs the user holds, as a select on
            // those pairs gives them.
            double held = 0.0;
            // Kept apart from held because a match can bring zero shares. Such an allocation still
            // enters the sums, so its entity gets a row and its minimum can be charged.
            bool matched = false;
            for (const Holding& h : counted) {
                if (h.sourceType != a.sourceType || h.category != a.category) continue;
                matched = true;
                if (h.sourceType > 0) held += h.shares;
            }
            if (!matched) continue;
            // An allocation without a rate adds 0.0 to the amount, but its shares still count and
            // its entity still gets a row.
            const auto perShare = perShare_.find(a.id);
            const double amount =
                perShare == perShare_.end() ? 0.0 : kestraneCDatabase::WaterAssessmentAmount(perShare->second, held);
            // A linear search over a vector, not a map, keeps the entities in the order of their
            // first allocation, which is the order their rows are inserted in.
            auto it = std::find_if(sums.begin(), sums.end(),
                                   [&](const EntitySums& e) { return e.watertaxID == a.watertaxID; });
            if (it == sums.end()) it = sums.insert(sums.end(), EntitySums{a.watertaxID});
            it->shares += held;
            it->amount += amount;
        }
        for (const EntitySums& e : sums) {
            const double minimum = taxMinimum(e.watertaxID);
            // The minimum is compared with the entity's whole sum, not with each allocation. Two
            // allocations of 10.00 and 8.00 under a minimum of 25.00 store 25.00; with 20.00 and
            // 8.00 the sum of 28.00 stands. Unlike in globals(), a row is inserted even when the
            // result is zero.
            const double amount = e.amount > minimum ? e.amount : minimum;
            if (d_.WaterAssessmentIndInsert(e.watertaxID, userID, e.shares, amount) != 0) return false;
            *total += positive(amount);
            *shares += positive(e.shares);
        }
        return true;
    }

    // Works from the shares of all the user's holdings, including those whose certificate kept
    // them out of the entity sums. A user whose holdings add up to no shares is still charged a
    // minimum: held 0.0 and a minimum of 15.00 give a row of 15.00.
    bool globals(LONG userID, double* total, double* shares) {
        if (globals_.empty()) return true;
        const auto user = holdings_.find(userID);
        if (user == holdings_.end() || !user->second.any) return true;  // holds nothing
        const double held = user->second.shares;
        for (const GlobalRow& g : globals_) {
            double amount =
                held > 0.0 && g.perShare > 0.0 ? kestraneCDatabase::WaterAssessmentCalc(held, g.perShare, 2) : 0.0;
            const double minimum = taxMinimum(g.watertaxID);
            if (minimum > amount) amount = minimum;
            // Rows that come to nothing are left out, so neither the total nor the shares move for
            // them.
            if (!(amount > 0.0)) continue;
            if (d_.WaterAssessmentIndInsert(g.watertaxID, userID, held, amount) != 0) return false;
            storedPause(10);
            *total += amount;
            *shares += held;
        }
        return true;
    }

    void say(const CString& line) {
        if (status_) status_(line);
    }

private:
    // A tax without a stored minimum counts as 0.0, which leaves a positive amount as it is.
    double taxMinimum(LONG watertaxID) const {
        const auto it = minimums_.find(watertaxID);
        return it == minimums_.end() ? 0.0 : it->second;
    }

    // Every user's holdings in the order of their ids; a holding counts for
    // the entities when its certificate inventory (the last row) is valid or
    // missing.
    bool readHoldings() {
        // Certificate states by watertypeuserID. A missing entry, a negative state and 1 let the
        // holding count for the entities; another state, such as 0, does not.
        std::unordered_map<LONG, LONG> certificates;
        if (!d_.WaterTypeUserCertificateStates(&certificates, true)) return false;
        std::vector<kestraneCDatabase::HoldingShares> holdings;
        if (!d_.WaterTypeUserHoldingShares(&holdings)) return false;
        for (const kestraneCDatabase::HoldingShares& h : holdings) {
            // A false beat ends the read, and the caller then fails the unit before it reaches the
            // first user.
            if (!plat::db::runBeat()) return false;  // a long run's Cancel
            UserHoldings& user = holdings_[h.userID];
            user.any = true;
            // Added before the certificate test on purpose of the two totals: holdings of 10
            // shares with state 1 and 5 with state 0 give 15 shares here for the global rows, but
            // only the 10 go into counted.
            user.shares += h.waterShares;
            const auto valid = certificates.find(h.watertypeuserID);
            if (valid == certificates.end() || valid->second < 0 || valid->second == 1)
                user.counted.push_back({h.watersourcetypeID, h.watersharecategoryID, positive(h.waterShares)});
        }
        return true;
    }

    // The allocations in the order of their ids; one without a source type
    // or category matches no holding.
    bool readAllocations() {
        kestraneWaterTaxEntity allocations(d_.GetDatabase());
        // The order by id fixes the order of allocations_, and through it the order in which
        // entities() inserts a user's rows.
        if (!openSnapshot(allocations,
                          "select * from WaterTaxEntity where watersourcetypeID is not null and "
                          "watersharecategoryID is not null order by watertaxentityID"))
            return false;
        eachLiveRow(allocations, [&](const kestraneWaterTaxEntity& a) {
            allocations_.push_back({a.watertaxentityID, a.watertaxID, a.watersourcetypeID, a.watersharecategoryID});
        });
        allocations.Close();
        return true;
    }

    kestraneCDatabase& d_;
    // A reference, not a copy: the StatusLine given to the constructor must outlive this object.
    // It may be empty, which say() tests for.
    const StatusLine& status_;
    std::vector<GlobalRow> globals_;
    std::unordered_map<LONG, UserHoldings> holdings_;
    std::vector<Allocation> allocations_;
    std::unordered_map<LONG, double> minimums_;
    // Keyed by allocation id, whereas minimums_ is keyed by tax id; the two ids must not be
    // swapped in a lookup.
    std::unordered_map<LONG, double> perShare_;
};

}  // namespace

// Yields 0.0 for text that is empty or does not start with a digit or point, and the caller then
// adds no minimum row.
double minimumAssessment(const CString& stored) {
    // Only digits and decimal points count: a leading blank, a sign or an
    // exponent is not read as part of the figure.
    const std::string text = stored.str();
    // The cut falls at the first other character, so "25.50 each" gives 25.50 but "1,200.00" gives
    // 1 and "$25" gives 0. When each character is allowed, the search returns npos and the whole
    // text is kept.
    const std::string figure = text.substr(0, text.find_first_not_of("0123456789."));
    return std::atof(figure.c_str());
}

// Deletes the old rows and bills and builds the new rows inside one unit of work. A failed step
// marks the unit, later steps test that mark, and commit() decides the outcome: 0 when completed,
// E_ABORT when stopped through progress, E_FAIL otherwise.
LONG IndividualAssessmentsCreate(kestraneCDatabase& d, const CString& minimumText, const StatusLine& status,
                                 const Progress& progress, const AsShown& asShown) {
    if (!d.GetDatabase()) return E_FAIL;
    try {
        plat::db::UnitOfWork unit(*d.GetDatabase());
        kestraneCDatabase::RowsAddedTogether added(d);
        AssessmentRun run(d, status);
        // Asked inside the unit and ahead of the deletes: the payments it may compare are on the
        // bills that the next step removes.
        if (asShown && !asShown()) unit.fail();
        // The bills go with the assessments because each bill is made from the id of an individual
        // assessment row.
        if (!unit.failed() && (d.WaterAssessmentIndDelete() != 0 || d.WaterBillingDelete() != 0)) unit.fail();
        std::vector<LONG> users;
        if (!unit.failed()) {
            kestraneUsers set(d.GetDatabase());
            // A district's walks ask the run's beat (a Cancel there stops it).
            if (!openSnapshot(set, "select * from Users order by " KESTRANE_NAME_ORDER("")) ||
                !eachLiveRow(
                    set, [&](const kestraneUsers& u) { users.push_back(u.userID); }, /*beat=*/true))
                unit.fail();
            if (set.IsOpen()) set.Close();
        }
        // With no users there is nothing to calculate, so the read is skipped and the run
        // completes with just the deletes.
        if (!unit.failed() && !users.empty() && !run.read()) unit.fail();
        const double minimum = minimumAssessment(minimumText);
        // cancelled tells a stop asked through goesOn from a failure: both fail the unit, but only
        // the first returns E_ABORT and skips the log line.
        bool first = true, cancelled = false;
        LONG done = 0;
        for (LONG userID : users) {
            if (unit.failed()) break;
            if (!goesOn(progress, ++done, users.size())) {
                cancelled = true;
                unit.fail();
                break;
            }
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
            // Tops the user up to the overall minimum with an extra row of no shares: a minimum of
            // 50.00 and a total of 32.00 add 18.00. A total equal to the minimum adds nothing. The
            // shares serve only as a test for more than zero, since the same holding is added
            // again for each row it was charged under.
            if (shares > 0.0 && minimum > 0.0 && total < minimum &&
                d.WaterAssessmentIndInsert(kMinimumRow, userID, 0.0, minimum - total) != 0)
                unit.fail();
        }
        // Has to come before commit(), so that a failure to write the added rows still fails the
        // unit.
        if (!added.write()) unit.fail();
        if (unit.commit()) return 0;  // its caller says so once the run's window is gone
        if (cancelled) return E_ABORT;
        plat::diag::log("individual assessments: the run did not complete; the previous rows and bills stay");
    } catch (const CException& e) {
        plat::diag::log("individual assessments: the run failed: %s", e.what());
    }
    return E_FAIL;
}

// Replaces the bills with one for each individual assessment row, the minimum rows included, in
// the order of their ids. The assessments themselves are only read. Failure and cancelling end as
// in IndividualAssessmentsCreate.
LONG WaterBillsCreate(kestraneCDatabase& d, const CTime* dateDue, const double* pastduePrcnt, const Progress& progress,
                      const AsShown& asShown) {
    if (!d.GetDatabase()) return E_FAIL;
    try {
        plat::db::UnitOfWork unit(*d.GetDatabase());
        kestraneCDatabase::RowsAddedTogether added(d);
        if (asShown && !asShown()) unit.fail();
        if (!unit.failed() && d.WaterBillingDelete() != 0) unit.fail();
        struct Row {
            LONG id, watertaxID;
            double amount;
        };
        // The rows are gathered before the first bill is inserted, which closes the record set
        // first and gives progress its full count.
        std::vector<Row> rows;
        if (!unit.failed()) {
            kestraneWaterAssessmentInd set(d.GetDatabase());
            if (!openSnapshot(set, "select * from WaterAssessmentInd order by waterassessmentindID") ||
                !eachLiveRow(
                    set,
                    [&](const kestraneWaterAssessmentInd& r) {
                        rows.push_back({r.waterassessmentindID, r.watertaxID, r.waterAssessment});
                    },
                    /*beat=*/true))
                unit.fail();
            if (set.IsOpen()) set.Close();
        }
        // Without a due date the bills fall due at the end of 2036, and without a percentage they
        // carry 0.0.
        CTime due = dateDue ? *dateDue : CTime(2036, 12, 31, 23, 59, 59);
        double percent = pastduePrcnt ? *pastduePrcnt : 0.0;
        LONG done = 0;
        bool cancelled = false;
        for (const Row& r : rows) {
            if (unit.failed()) break;
            if (!goesOn(progress, ++done, rows.size())) {
                cancelled = true;
                unit.fail();
                break;
            }
            // A failure here does not leave the loop at once; the test at the top of the next pass
            // does.
            if (d.WaterBillingInsert(r.id, r.amount, 0.0, r.watertaxID, &due, nullptr, &percent) != 0) unit.fail();
        }
        if (!added.write()) unit.fail();
        if (unit.commit()) return 0;
        if (cancelled) return E_ABORT;
        plat::diag::log("water bills: the run did not complete; the previous bills stay");
    } catch (const CException& e) {
        plat::diag::log("water bills: the run failed: %s", e.what());
    }
    return E_FAIL;
}

// The returned object keeps a reference to d and reads the payments when it is called, so d must
// outlive it. The page's stored total is not used, which lets a run notice payments entered since
// its question.
ShownFigures paymentsFigures(kestraneCDatabase& d) {
    return ShownFigures([&d](CString* figures) {
        const double total = assessmententity::paymentsKnown(0.0, [&d] {
            double sum = 0.0;
            d.WaterBillPaymentsExist(&sum);
            return sum;
        });
        *figures = assessmententity::paymentsFigure(total);
        return true;
    });
}

void sayPaymentsChanged(HWND owner, double total, const char* caption) {
    // A total that paymentsAsk turns down is shown as 0.0, not as the figure itself.
    const double shown = assessmententity::paymentsAsk(total) ? total : 0.0;
    sayFiguresChanged(owner, "payments on the Billing records", assessmententity::paymentsLine(shown), caption);
}

}  // namespace tamsett
