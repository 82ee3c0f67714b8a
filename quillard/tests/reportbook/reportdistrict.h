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
        EachDatabase::SetUp();
        if (IsSkipped()) return;
        openBook({
            "insert into state (name, abbrv) values ('Utah', 'UT')",
            "insert into city (name, stateID) values ('Moab', 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID) values "
            "('Abbott', 'Ann', 'A', '1 Canal Rd', '', '84532', 1, 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID) values "
            "('Baker', 'Ben', 'B', '2 Ditch Ln', '', '84532', 1, 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, addr_ln_2, zip, cityID, stateID) values "
            "('O''Brien', 'Owen', 'O', '3 Weir St', '', '84532', 1, 1)",
            "insert into WaterSource (name) values ('North Canal')",
            "insert into WaterSource (name) values ('Smith''s Creek')",
            "insert into WaterType (name, shareAllocation) values ('Class A', 2.0)",
            "insert into WaterType (name, shareAllocation) values ('Class B', 1.0)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.0)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 2, 1.0)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (2, 1, 3.0)",
            "insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')",
            // Abbott: 10 shares of North A, none of North B, 1 of Smith's A; Baker: 4 of Smith's A.
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
            "watersharecategoryID) values (1, 1, 10.0, 20.0, 1)",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
            "watersharecategoryID) values (1, 2, 0.0, 5.0, 1)",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
            "watersharecategoryID) values (2, 3, 4.0, 12.0, 1)",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
            "watersharecategoryID) values (1, 3, 1.0, 3.0, 1)",
            // O'Brien leases from Abbott's North A (no source type of its own) and
            // from Baker's Smith's A naming Smith's A itself; Baker's lease is inactive.
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, "
            "bValid, watersourcetypeID, watersharecategoryID, strt_dt, end_dt) values (1, 3, 2.0, 4.0, 2.0, 1, "
            "-1, -1, '2026-01-01 00:00:00', '2026-12-31 23:59:59')",
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, "
            "bValid, watersourcetypeID, watersharecategoryID, strt_dt, end_dt) values (3, 3, 1.0, 3.0, 3.0, 1, "
            "3, 1, '2026-01-01 00:00:00', '2026-12-31 23:59:59')",
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, "
            "bValid, watersourcetypeID, watersharecategoryID, strt_dt, end_dt) values (1, 2, 5.0, 10.0, 2.0, 0, "
            "-1, -1, '2026-01-01 00:00:00', '2026-12-31 23:59:59')",
            // Extra inventories: of Baker's holding, and of O'Brien's lease of North A.
            "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
            "watersourcetypeID) values (3, -1, 6.0, '2026-03-01 00:00:00', '2026-03-31 23:59:59', 3.0, 3)",
            "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
            "watersourcetypeID) values (-1, 1, 2.5, '2026-03-01 00:00:00', '2026-03-31 23:59:59', 2.0, 1)",
            "insert into WaterGate (name) values ('Gate 7')",
        });
        if (HasFatalFailure()) return;
        page = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
        ASSERT_NE(page, nullptr);
    }
    // An order: drawn on a holding (own), a lease or an extra inventory, from
    // the first day 00:00:00 to the last 23:59:59; its daily amount as stored.
    void order(LONG holding, LONG lease, LONG inventory, double amount, const std::string& first,
               const std::string& last, LONG gate = -1) {
        db->exec(
            "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
            "watergateID, waterleaseID, watersharecategoryID, inventoryID, ActionCD) values (" +
            std::to_string(holding) + ", -1, " + std::to_string(amount) + ", '" + first + " 00:00:00', '" + last +
            " 23:59:59', 2.0, " + std::to_string(gate) + ", " + std::to_string(lease) + ", 1, " +
            std::to_string(inventory) + ", 'C')");
    }

    bookpageSQLReport* page = nullptr;
};

}  // namespace reporttest
