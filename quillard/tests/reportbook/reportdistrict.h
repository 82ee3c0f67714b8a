// A small district on a fresh database of each kind, with the report book
// open on it and its "Reports" page at hand: two holders and a lessee named
// with a quote, two sources (one named with a quote), holdings, leases,
// extra inventories and orders around the week of 2026-03-02 to 2026-03-08.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "bookpagesqlreport.h"
#include "reportbookfixture.h"

namespace reporttest {

// Ids of the district's rows.
enum : LONG {
    kAbbott = 1,
    kBaker = 2,
    kOBrien = 3,  // users
    kNorth = 1,
    kSmiths = 2,  // sources
    kClassA = 1,
    kClassB = 2,  // types
    kNorthA = 1,
    kNorthB = 2,
    kSmithsA = 3,  // source types
    kAbbottNorthA = 1,
    kAbbottNorthB = 2,
    kBakerSmithsA = 3,
    kAbbottSmithsA = 4,  // holdings
    kLeaseOfNorthA = 1,
    kLeaseNamingSmithsA = 2,
    kInactiveLease = 3,  // leases
};

class ReportDistrict : public ReportBookFixture {
protected:
    void SetUp() override {
        ReportBookFixture::SetUp();
        if (IsSkipped()) return;
        quillardtest::District& d = *district;
        const LONG utah = d.state("Utah", "UT"), moab = d.city("Moab", utah);
        auto at = [&](const char* line) {
            return quillardtest::District::Address{
                .line1 = line, .line2 = "", .zip = "84532", .city = moab, .state = utah};
        };
        d.user("Abbott", "Ann", "A", at("1 Canal Rd"));
        d.user("Baker", "Ben", "B", at("2 Ditch Ln"));
        d.user("O'Brien", "Owen", "O", at("3 Weir St"));
        d.source("North Canal");
        d.source("Smith's Creek");
        d.type("Class A", 2.0);
        d.type("Class B", 1.0);
        d.sourceType(kNorth, kClassA, 2.0);
        d.sourceType(kNorth, kClassB, 1.0);
        d.sourceType(kSmiths, kClassA, 3.0);
        d.category("Primary", "P");
        // Abbott: 10 shares of North A, none of North B, 1 of Smith's A; Baker: 4 of Smith's A.
        d.holding(kAbbott, kNorthA, {.shares = 10.0, .units = 20.0, .category = 1});
        d.holding(kAbbott, kNorthB, {.shares = 0.0, .units = 5.0, .category = 1});
        d.holding(kBaker, kSmithsA, {.shares = 4.0, .units = 12.0, .category = 1});
        d.holding(kAbbott, kSmithsA, {.shares = 1.0, .units = 3.0, .category = 1});
        // O'Brien leases from Abbott's North A (no source type of its own) and
        // from Baker's Smith's A naming Smith's A itself; Baker's lease is inactive.
        auto lease = [&](LONG holding, LONG lessee, double shares, double units, double allocation, LONG sourceType,
                         LONG category, bool valid) {
            d.lease(holding, lessee,
                    {.shares = shares,
                     .units = units,
                     .allocation = allocation,
                     .start = "2026-01-01 00:00:00",
                     .end = "2026-12-31 23:59:59",
                     .valid = valid,
                     .sourceType = sourceType,
                     .category = category});
        };
        lease(kAbbottNorthA, kOBrien, 2.0, 4.0, 2.0, -1, -1, true);
        lease(kBakerSmithsA, kOBrien, 1.0, 3.0, 3.0, kSmithsA, 1, true);
        lease(kAbbottNorthA, kBaker, 5.0, 10.0, 2.0, -1, -1, false);
        // Extra inventories: of Baker's holding, and of O'Brien's lease of North A.
        const std::string mar1 = "2026-03-01 00:00:00", mar31 = "2026-03-31 23:59:59";
        d.inventory(kBakerSmithsA, -1,
                    {.amount = 6.0, .start = mar1, .end = mar31, .allocation = 3.0, .sourceType = kSmithsA});
        d.inventory(-1, kLeaseOfNorthA,
                    {.amount = 2.5, .start = mar1, .end = mar31, .allocation = 2.0, .sourceType = kNorthA});
        d.gate("Gate 7");
        openBook();
        if (HasFatalFailure()) return;
        page = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
        ASSERT_NE(page, nullptr);
    }
    // An order: drawn on a holding (own), a lease or an extra inventory, from
    // the first day 00:00:00 to the last 23:59:59; its daily amount as stored.
    void order(LONG holding, LONG lease, LONG inventory, double amount, const std::string& first,
               const std::string& last, LONG gate = -1) {
        district->order(amount, first, last,
                        {.holding = holding,
                         .lease = lease,
                         .inventory = inventory,
                         .sourceType = -1,
                         .allocation = 2.0,
                         .category = 1,
                         .gate = gate,
                         .action = "C"});
    }

    bookpageSQLReport* page = nullptr;
};

}  // namespace reporttest
