// Extra-inventory groups: creation, change, debit, deletion, counts and the
// order checks, on a small district of one source type and category.
#include <cmath>
#include <cstdio>
#include <limits>

#include "filltest.h"
#include "platform/memory.h"
#include "quillard/inventorylistitem.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

// Numbers as the database gives them differ between drivers ("6.0", "6"):
// each numeric cell as its shortest form.
Rows normalized(Rows rows) {
    // The rows are taken by value, so they are changed in place and handed back without touching
    // the caller's copy.
    for (auto& row : rows)
        for (auto& cell : row) {
            char* end = nullptr;
            // A cell counts as a number only if strtod reads it to its end. "2026-04-01" stops at
            // the first dash and stays as it is, while "6.0" becomes "6" and "2.50" becomes "2.5".
            // The check for an empty cell is needed because strtod would accept "" as 0 with
            // nothing left over, and the cell would turn into "0".
            const double value = std::strtod(cell.c_str(), &end);
            if (!cell.empty() && end && *end == '\0') {
                char text[40];
                std::snprintf(text, sizeof text, "%.10g", value);
                cell = text;
            }
        }
    return rows;
}

// The apostrophe and the semicolon would break a statement that pasted the reason in unescaped, so
// each test that stores this text also checks that it arrives unchanged.
const char kReason[] = "O'Brien's ditch; spring";

// The tests name rows by fixed ids, which hold because SetUp inserts users, holdings and leases in
// a set order into empty tables. Inserting another one in between would shift the ids that all
// tests below rely on.
class InventoryGroups : public FillTest {
protected:
    // Source type 1, category 1. Holdings: Ames 10 shares (4 of them in a
    // valid lease, 3 in an invalid one), Bell 5 (certificate valid), Cole 8
    // (certificate not valid), Dunn 0 shares, Egan 7 in category 2.
    void SetUp() override {
        FillTest::SetUp();
        if (IsSkipped()) return;
        for (const char* name : {"Ames", "Bell", "Cole", "Dunn", "Egan"})
            exec(std::string("insert into users (nameL) values ('") + name + "')");
        District district = builder();
        district.source("River");
        district.type("Primary", 0.5);
        // Source 1 and type 1 form source type 1 with an allocation of 0.5, the value most groups
        // below are made with.
        district.sourceType(1, 1, 0.5);
        district.category("Upper", "UP");
        district.category("Lower", "LO");
        holding(1, 10, 1);  // 1
        holding(2, 5, 1);   // 2
        holding(3, 8, 1);   // 3
        holding(4, 0, 1);   // 4
        holding(5, 7, 2);   // 5
        // Lease 1 valid, ended long ago: it still counts; lease 2 not valid.
        district.lease(1, 2, {.shares = 4, .start = "2001-01-01 00:00:00", .end = "2001-12-31 00:00:00"});
        district.lease(1, 3, {.shares = 3, .valid = false});
        district.certificateInventory(2, true);
        district.certificateInventory(3, false);
    }

    void holding(int user, double shares, int category) { builder().holding(user, 1, category, shares); }

    // Makes a group for source type 1 and category 1. The start at 15:20 and the end at 08:00 are
    // deliberately in the middle of a day, as a group stores whole days: from 00:00:00 of the
    // first to 23:59:59 of the last.
    LONG add(BOOL includeLeases, double allocation = 0.5, CString reason = kReason) {
        _InventoryListItemCb pair{1, 1};
        return d().InventoryAdd(nullptr, &pair, allocation, CTime(2026, 4, 1, 15, 20, 0), CTime(2026, 9, 30, 8, 0, 0),
                                includeLeases, reason, 1, 0, nullptr);
    }

    // The group's rows: holding, lease, inventory, shares.
    Rows groupRows(LONG grp = 1) {
        // Ordering by inventoryID gives the rows in the order they were written, holdings before
        // leases, and the comparisons depend on that order.
        return normalized(
            db().rows("select watertypeuserID, waterleaseID, inventory, waterShares from inventory where grpID = " +
                      std::to_string(grp) + " order by inventoryID"));
    }

    // An inventoryID of -1 makes the item stand for the whole group; with a row's id in it, the
    // lookup of orders is narrowed to that row. The other fields are zeroed.
    _InventoryListItem group(LONG grp, BOOL includeLeases) {
        _InventoryListItem item{};
        item.grpID = grp;
        item.inventoryID = -1;
        item.bIncludeLeases = includeLeases;
        return item;
    }
};

TEST_P(InventoryGroups, AGroupHasARowPerHoldingWithSharesAndPerValidLease) {
    // The amounts are shares times allocation: Ames 6 x 0.5 = 3, Bell 5 x 0.5 = 2.5 and the lease
    // 4 x 0.5 = 2. A holding row has -1 as its lease, and a lease row has -1 as its holding.
    EXPECT_EQ(add(TRUE), 0);
    // Ames keeps 6 of his 10 shares beside the valid lease's 4 (the invalid
    // lease takes nothing); Cole's certificate is not valid; Dunn has no
    // shares; Egan is in another category.
    EXPECT_EQ(groupRows(), (Rows{{"1", "-1", "3", "6"}, {"2", "-1", "2.5", "5"}, {"-1", "1", "2", "4"}}));
    // With distinct, a single line comes back only if all three rows agree in these columns, which
    // is what makes them one group. The source type is stored as -1 although the pair names type
    // 1.
    EXPECT_EQ(
        db().rows("select distinct grpID, strt_dt, end_dt, shareAllocation, updt_dt, bIncludeLeases, Reason, "
                  "watersourcetypeID from inventory"),
        (Rows{{"1", "2026-04-01 00:00:00", "2026-09-30 23:59:59", "0.5", "2026-01-07 09:00:00", "1", kReason, "-1"}}));
    // The two sleeps move the desk's clock on by 3 seconds. The stamps expected in the tests of
    // changes start from there, at 09:00:03.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500}));
}

TEST_P(InventoryGroups, WithoutLeasesAHoldingRowHoldsAllItsShares) {
    // The rounding comes before the multiplication: 10 x 0.33 = 3.3 and 5 x 0.33 = 1.65, where
    // 0.337 would have given 3.37 for Ames. His leased shares are not taken off, so his row holds
    // all 10.
    EXPECT_EQ(add(FALSE, 0.337), 0);  // the allocation is rounded down to 0.33
    EXPECT_EQ(groupRows(), (Rows{{"1", "-1", "3.3", "10"}, {"2", "-1", "1.65", "5"}}));
    EXPECT_EQ(db().scalarDouble("select max( shareAllocation ) from inventory"), 0.33);
    EXPECT_EQ(db().scalarLong("select max( bIncludeLeases ) from inventory"), 0);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
}

TEST_P(InventoryGroups, ANewGroupFollowsTheHighestRowAndGroup) {
    // A new group's id is one more than the higher of the highest row id and the highest group id.
    // Here rows 1 and 2 form group 1; row 50 then makes the next group 51; and once those rows are
    // moved to group 90, the one after is 91.
    EXPECT_EQ(add(FALSE), 0);
    EXPECT_EQ(db().scalarLong("select min( grpID ) from inventory"), 1);  // an empty table starts at 1
    exec("insert into inventory (inventoryID, Reason, grpID) values (50, 'ZVP(IT) transfer', -1)");
    EXPECT_EQ(add(FALSE), 0);
    EXPECT_EQ(groupRows(51).size(), 2u);
    // A group id above every row id (rows of its own deleted) is not reused.
    exec("update inventory set grpID = 90 where grpID = 51");
    EXPECT_EQ(add(FALSE), 0);
    EXPECT_EQ(groupRows(91).size(), 2u);
}

TEST_P(InventoryGroups, ACreationIsWholeOrNothing) {
    // The helper returns how many failure points it met. The lower bound keeps the test from
    // passing when hardly any statement was made to fail.
    const int points = testsupport::atEachFailurePoint(db(), [&] { add(TRUE); });
    EXPECT_GE(points, 8);
    EXPECT_EQ(groupRows().size(), 3u);  // the last run, without a failure
}

TEST_P(InventoryGroups, ACreationThatCannotBeMadeWritesNothing) {
    // The pair and the day are valid, and start and end are the same day, so each call below has
    // only one thing wrong with it.
    _InventoryListItemCb pair{1, 1};
    const CTime day(2026, 4, 1, 0, 0, 0);
    EXPECT_EQ(d().InventoryAdd(nullptr, nullptr, 0.5, day, day, TRUE, "r", 1, 0, nullptr), E_FAIL);
    // NaN needs a case of its own, since a comparison such as "less than 0" is false for it and
    // would let it through.
    for (double allocation : {-0.5, std::numeric_limits<double>::quiet_NaN(), HUGE_VAL})
        EXPECT_EQ(d().InventoryAdd(nullptr, &pair, allocation, day, day, TRUE, "r", 1, 0, nullptr), E_FAIL)
            << allocation;
    // The end lies one day before the start.
    EXPECT_EQ(d().InventoryAdd(nullptr, &pair, 0.5, day, CTime(2026, 3, 31, 0, 0, 0), TRUE, "r", 1, 0, nullptr),
              E_FAIL);
    EXPECT_EQ(db().count("inventory"), 0);
}

TEST_P(InventoryGroups, TheRowWritersSkipWhatGetsNoRow) {
    const CTime day(2026, 4, 1, 0, 0, 0);
    // Writes the row of one holding into group 7. The call returns 0 whether it wrote a row or
    // skipped it, so only the table's count can tell the two apart.
    auto holdingRow = [&](LONG holding) {
        return d().InventoryApplyWTU(7, holding, 0.5, day, day, day, 0, "r", nullptr);
    };
    EXPECT_EQ(holdingRow(3), 0);   // certificate not valid
    EXPECT_EQ(holdingRow(99), 0);  // no such holding
    EXPECT_EQ(holdingRow(-1), 0);
    EXPECT_EQ(d().InventoryApplyWL(7, 2, 0.5, day, day, day, TRUE, "r", nullptr), 0);  // lease not valid
    EXPECT_EQ(db().count("inventory"), 0);
    // The same calls with a valid certificate and a valid lease do write, which shows that the
    // skips above were due to the data and not to the arguments.
    EXPECT_EQ(holdingRow(2), 0);
    EXPECT_EQ(d().InventoryApplyWL(7, 1, 0.5, day, day, day, TRUE, "r", nullptr), 0);
    EXPECT_EQ(groupRows(7), (Rows{{"2", "-1", "2.5", "5"}, {"-1", "1", "2", "4"}}));
}

// Starts from group 1 as add(TRUE) makes it: row 1 for Ames, row 2 for Bell and row 3 for the
// lease. The sleeps are forgotten, but the time they took is not.
class InventoryGroupChanges : public InventoryGroups {
protected:
    void SetUp() override {
        InventoryGroups::SetUp();
        if (IsSkipped()) return;
        ASSERT_EQ(add(TRUE), 0);
        desk.clearSleeps();
    }
    // A row's updt_dt changes when the row is written, so equal stamps before and after prove that
    // a save left the rows alone.
    Rows stamps() { return db().rows("select inventoryID, updt_dt from inventory order by inventoryID"); }
    // Saves group 1 as one that includes leases; the group is found by its id, while the remaining
    // arguments are the new values.
    LONG save(double allocation, CTime start, CTime end, CString reason) {
        _InventoryListItem item = group(1, TRUE);
        return d().InventorySave(nullptr, &item, allocation, start, end, reason);
    }
};

// Made in the test, in its time zone.
CTime firstDay() { return CTime(2026, 4, 1, 0, 0, 0); }
// This is midnight, while the group stores 23:59:59. The two still count as the same end, because
// a save compares periods by day.
CTime lastDay() { return CTime(2026, 9, 30, 0, 0, 0); }

TEST_P(InventoryGroupChanges, SavingWhatIsStoredWritesNothing) {
    // Without the hour's advance, a rewritten row would get the old stamp again and the write
    // would go unseen.
    desk.advance(3600 * 1000);
    const Rows before = stamps();
    // Only the times of day differ: the stored ones are kept.
    EXPECT_EQ(save(0.5, CTime(2026, 4, 1, 14, 0, 0), CTime(2026, 9, 30, 8, 0, 0), kReason), 0);
    EXPECT_EQ(stamps(), before);
    EXPECT_EQ(db().count("Inventoryhist"), 0);
}

TEST_P(InventoryGroupChanges, AChangeRecomputesEveryRowAndKeepsOneHistoryRow) {
    // Since the group was made Ames leased 6 more shares (so his row comes to
    // 0), Bell bought 1 and the lease went down to 3.
    builder().lease(1, 4, {.shares = 7});
    // Ames's 10 shares less the first lease's 3 and the new lease's 7 leave 0, Bell's row becomes
    // 6 x 1.0 = 6 and the lease row 3 x 1.0 = 3. The new lease gets no row: a save recomputes the
    // rows a group has and adds none.
    exec("update WaterTypeUser set waterShares = 6 where watertypeuserID = 2");
    exec("update WaterLease set waterShares = 3 where waterleaseID = 1");
    // An hour on from 09:00:03 gives the 10:00:03 that the changed rows and the history row both
    // carry.
    desk.advance(3600 * 1000);
    EXPECT_EQ(save(1.0, CTime(2026, 5, 1, 0, 0, 0), lastDay(), "Late runoff"), 0);
    // Ames's row keeps its amounts but takes the new period, reason and
    // allocation, so the group stays one entry in its list.
    EXPECT_EQ(groupRows(), (Rows{{"1", "-1", "3", "6"}, {"2", "-1", "6", "6"}, {"-1", "1", "3", "3"}}));
    EXPECT_EQ(normalized(db().rows("select distinct strt_dt, end_dt, shareAllocation, Reason, updt_dt from inventory")),
              (Rows{{"2026-05-01 00:00:00", "2026-09-30 23:59:59", "1", "Late runoff", "2026-01-07 10:00:03"}}));
    // History is kept per group, not per row: one line with the old period, allocation and reason,
    // the time of the change, and -1 or 0 where a single row would have its own ids and amounts.
    EXPECT_EQ(normalized(db().rows("select grpID, inventoryID, watertypeuserID, waterleaseID, inventory, strt_dt, "
                                   "end_dt, shareAllocation, updt_dt, bIncludeLeases, Reason, watersourcetypeID, "
                                   "waterShares from Inventoryhist")),
              (Rows{{"1", "-1", "-1", "-1", "0", "2026-04-01 00:00:00", "2026-09-30 23:59:59", "0.5",
                     "2026-01-07 10:00:03", "1", kReason, "-1", "0"}}));
    // A change of the reason's case alone is a change.
    EXPECT_EQ(save(1.0, CTime(2026, 5, 1, 0, 0, 0), lastDay(), "late runoff"), 0);
    EXPECT_EQ(db().count("Inventoryhist"), 2);
}

TEST_P(InventoryGroupChanges, ASaveIsWholeOrNothing) {
    testsupport::atEachFailurePoint(db(), [&] { save(1.0, firstDay(), lastDay(), "Late runoff"); });
    EXPECT_EQ(db().count("Inventoryhist"), 1);
    // All three rows have the new reason, so the run that succeeded reached the whole group.
    EXPECT_EQ(db().count("inventory", "Reason = 'Late runoff'"), 3);
}

TEST_P(InventoryGroupChanges, SavingAGroupWithoutRowsOrWithoutAGroupChangesNothing) {
    // A group id without rows is no error: the save returns 0 and writes no history. A missing
    // item or a negative allocation is refused with E_FAIL.
    _InventoryListItem none = group(5, TRUE);
    EXPECT_EQ(d().InventorySave(nullptr, &none, 1.0, firstDay(), lastDay(), "x"), 0);
    EXPECT_EQ(d().InventorySave(nullptr, nullptr, 1.0, firstDay(), lastDay(), "x"), E_FAIL);
    _InventoryListItem item = group(1, TRUE);
    EXPECT_EQ(d().InventorySave(nullptr, &item, -1.0, firstDay(), lastDay(), "x"), E_FAIL);
    EXPECT_EQ(db().count("Inventoryhist"), 0);
    EXPECT_EQ(db().count("inventory", "Reason = 'x'"), 0);
}

TEST_P(InventoryGroupChanges, ARowIsDebitedRoundedDownAndAnEqualAmountWritesNothing) {
    // The clock moves on a minute after each case, so the stamp tells which case wrote last. The
    // first writes at 09:01:03; the next two come to the stored 12.34 and keep that stamp; the
    // fourth writes at 09:04:03.
    desk.advance(60 * 1000);
    struct Case {
        double amount;
        double stored;
        const char* stamp;
    };
    // The case of 0.29 guards the rounding down: in binary, 0.29 x 100 is slightly below 29, and
    // cutting it off there would store 0.28. The last case shows that a row may go below 0.
    for (const Case& c : {Case{12.349, 12.34, "2026-01-07 09:01:03"}, Case{12.34, 12.34, "2026-01-07 09:01:03"},
                          Case{12.341, 12.34, "2026-01-07 09:01:03"}, Case{0.29, 0.29, "2026-01-07 09:04:03"},
                          Case{-1.5, -1.5, "2026-01-07 09:05:03"}}) {
        EXPECT_EQ(d().InventoryUpdateInventory(1, c.amount), 0) << c.amount;
        EXPECT_EQ(db().scalarDouble("select inventory from inventory where inventoryID = 1"), c.stored) << c.amount;
        EXPECT_EQ(db().scalarText("select updt_dt from inventory where inventoryID = 1"), c.stamp) << c.amount;
        desk.advance(60 * 1000);
    }
    // An unknown row and an amount that is not a number fail with different codes, and the last
    // good value stays.
    EXPECT_EQ(d().InventoryUpdateInventory(99, 1.0), E_UNEXPECTED);
    EXPECT_EQ(d().InventoryUpdateInventory(1, std::numeric_limits<double>::quiet_NaN()), E_FAIL);
    EXPECT_EQ(db().scalarDouble("select inventory from inventory where inventoryID = 1"), -1.5);
}

TEST_P(InventoryGroupChanges, AGroupThatOrdersDrawOnIsNotDeleted) {
    // Row 3 is the lease row, so an order on any row of the group is enough to hold back the whole
    // group.
    exec("insert into WaterOrder (waterOrder, inventoryID) values (0, 3)");  // an order of 0 draws on it too
    _InventoryListItem item = group(1, TRUE);
    EXPECT_TRUE(d().InventoryOrdersExist(&item));
    EXPECT_EQ(d().InventoryDelete(nullptr, &item, nullptr, 0), E_FAIL);
    EXPECT_EQ(shown(desk.boxes()),
              (std::vector<std::pair<std::string, std::string>>{
                  {"User's Water Exists in other tables",
                   "\n* Water Order\n\nYou MUST delete the User's Water from the above listed tables first."}}));
    EXPECT_EQ(groupRows().size(), 3u);
}

TEST_P(InventoryGroupChanges, DeletingAGroupTakesItsRowsAndHistoryAndNothingElse) {
    // The save gives group 1 a history row, so that there is history to delete.
    ASSERT_EQ(save(1.0, firstDay(), lastDay(), "Late runoff"), 0);
    ASSERT_EQ(add(FALSE), 0);  // group 4
    // Group 4 gets rows and history of its own to show that the delete keeps to one group in both
    // tables.
    exec("insert into Inventoryhist (grpID) values (4)");
    _InventoryListItem item = group(1, TRUE);
    // The item stays usable across the runs, because a failed delete leaves the group as it was.
    testsupport::atEachFailurePoint(db(), [&] { d().InventoryDelete(nullptr, &item, nullptr, 0); });
    EXPECT_EQ(groupRows().size(), 0u);
    EXPECT_EQ(db().count("Inventoryhist", "grpID = 1"), 0);
    EXPECT_EQ(groupRows(4).size(), 2u);
    EXPECT_EQ(db().count("Inventoryhist", "grpID = 4"), 1);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(d().InventoryDelete(nullptr, nullptr, nullptr, 0), E_FAIL);
}

TEST_P(InventoryGroupChanges, OrdersAreFoundOnARowOrOnAnyRowOfAGroup) {
    // Both orders draw on row 2, so a lookup by group, by row 1 and by row 2 must give three
    // different views of the same data.
    exec("insert into WaterOrder (waterOrder, inventoryID) values (2.5, 2)");
    exec("insert into WaterOrder (waterOrder, inventoryID) values (1.25, 2)");
    _InventoryListItem item = group(1, TRUE);
    EXPECT_TRUE(d().InventoryOrdersExist(&item));
    // Once a row id is set, the rest of the group no longer matters: row 1 has no orders, although
    // its group does.
    item.inventoryID = 1;
    EXPECT_FALSE(d().InventoryOrdersExist(&item));
    item.inventoryID = 2;
    EXPECT_TRUE(d().InventoryOrdersExist(&item));
    // With group 0 and row -1 the item names nothing, and the answer is no instead of a match on
    // rows that lack a group.
    _InventoryListItem neither = group(0, TRUE);
    EXPECT_FALSE(d().InventoryOrdersExist(&neither));
    // Given a row id instead of an item, the call returns the water ordered on that row: 2.5 +
    // 1.25 = 3.75. A row whose orders cancel out would therefore give 0 here, while the lookup by
    // item would still find them.
    EXPECT_EQ(d().InventoryOrdersExist(2L), 3.75);
    EXPECT_EQ(d().InventoryOrdersExist(1L), 0.0);
}

TEST_P(InventoryGroupChanges, ACountOfAGroupAndItsBlockOfIds) {
    EXPECT_EQ(d().InventoryCount(1L), 3);
    EXPECT_EQ(d().InventoryCount(2L), 0);
    EXPECT_EQ(d().InventoryCount(0L), 0);
    // The number of rows is the return value; the count argument is set to 0, not to 3. The ids in
    // the block are zeros too, so the block says nothing about which rows exist.
    _InventoryListID* ids = nullptr;
    LONG count = -1;
    EXPECT_EQ(d().InventoryExists(1, &ids, &count), 3);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(count, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[i].inventoryID, 0);
    // The block belongs to the caller and is released with CoTaskMemFree. A group without rows
    // allocates none and leaves the pointer null.
    CoTaskMemFree(ids);
    ids = nullptr;
    EXPECT_EQ(d().InventoryExists(2, &ids, &count), 0);
    EXPECT_EQ(ids, nullptr);
}

TEST_P(InventoryGroupChanges, ACountByAttributesMatchesTheGroupsRowsOfThePair) {
    // This row matches the group in period and allocation and belongs to Bell's holding, hence to
    // the same pair. It has no group id, and its reason marks it as a transfer.
    exec(
        "insert into inventory (watertypeuserID, waterleaseID, strt_dt, end_dt, shareAllocation, Reason, "
        "bIncludeLeases) values (2, -1, '2026-04-01 00:00:00', '2026-09-30 23:59:59', 0.5, 'ZVP(IT) 4', 0)");
    // Unlike a save, this count compares the end to the second: the case that ends at 00:00:00 on
    // the same day finds nothing.
    const CTime start(2026, 4, 1, 0, 0, 0), end(2026, 9, 30, 23, 59, 59);
    struct Case {
        double allocation;
        CTime end;
        BOOL leases;
        CString reason;
        BOOL matchReason, matchLeases;
        LONG flags, count;
    };
    // The reason and the lease setting are compared only when their match argument is TRUE. This
    // is why an empty reason still finds 3 rows in the first case, while "other" finds none once
    // it is to be matched.
    for (const Case& c :
         {Case{0.5, end, TRUE, "", FALSE, FALSE, 0, 3},    // the lease row counts under the pair
          Case{0.5, end, TRUE, "", FALSE, FALSE, 1, 4},    // with the transfer row
          Case{0.509, end, TRUE, "", FALSE, FALSE, 0, 3},  // rounded down
          Case{0.6, end, TRUE, "", FALSE, FALSE, 0, 0},
          Case{0.5, CTime(2026, 9, 30, 0, 0, 0), TRUE, "", FALSE, FALSE, 0, 0},
          Case{0.5, end, TRUE, "other", TRUE, FALSE, 0, 0}, Case{0.5, end, TRUE, kReason, TRUE, FALSE, 0, 3},
          Case{0.5, end, FALSE, "", FALSE, TRUE, 0, 0}, Case{0.5, end, TRUE, "", FALSE, TRUE, 0, 3}})
        EXPECT_EQ(d().InventoryCount(1, 1, c.allocation, start, c.end, c.leases, c.reason, c.matchReason, c.matchLeases,
                                     c.flags),
                  c.count)
            << c.allocation << " " << c.reason << " " << c.flags;
    // Egan's holding is in category 2, but the group has no row for it.
    EXPECT_EQ(d().InventoryCount(1, 2, 0.5, start, end, TRUE, "", FALSE, FALSE, 0), 0);
}

TEST_P(InventoryGroups, ACountByAttributesFindsPeriodsAfter2029) {
    _InventoryListItemCb pair{1, 1};
    // Under the usual Windows rule a two-digit year up to 29 belongs to this century and 30 or
    // later to the last, so a date handed on as "31" would be looked up in 1931.
    ASSERT_EQ(d().InventoryAdd(nullptr, &pair, 0.5, CTime(2031, 4, 1, 0, 0, 0), CTime(2031, 9, 30, 0, 0, 0), FALSE, "r",
                               1, 0, nullptr),
              0);
    // The 2 rows are those of Ames and Bell; without leases there is no third.
    EXPECT_EQ(d().InventoryCount(1, 1, 0.5, CTime(2031, 4, 1, 0, 0, 0), CTime(2031, 9, 30, 23, 59, 59), FALSE, "r",
                                 TRUE, TRUE, 0),
              2);
}

TEST_P(InventoryGroups, HoldingsWithoutACategoryMakeTheGroupOfNoCategory) {
    // Both NULL and 0 in the table stand for no category, and the pair asks for them with -1.
    // Cole's holding keeps category 1 and stays out.
    exec("update WaterTypeUser set watersharecategoryID = NULL where watertypeuserID = 1");
    exec("update WaterTypeUser set watersharecategoryID = 0 where watertypeuserID = 2");
    _InventoryListItemCb pair{1, -1};
    ASSERT_EQ(d().InventoryAdd(nullptr, &pair, 0.5, firstDay(), lastDay(), FALSE, "r", 1, 0, nullptr), 0);
    EXPECT_EQ(groupRows(), (Rows{{"1", "-1", "5", "10"}, {"2", "-1", "2.5", "5"}}));
}

// The list's entries carry a pointer to an item allocated for them, which the tests read back
// through item().
class InventoryGroupList : public InventoryGroups {
protected:
    void TearDown() override {
        // The entries' data is freed before the base TearDown, while the database object and the
        // window are still there. If SetUp was skipped there is no object and nothing to free.
        if (d_) d().bookpageShowInventoryFindItemDataFree(hwnd(), kList);
        InventoryGroups::TearDown();
    }
    // The reference points into the data that the entry itself carries, so it must not be used
    // after the list is freed or filled again. An index past the end throws from at() instead of
    // reading stray memory.
    const _InventoryListItem& item(int index) {
        return *reinterpret_cast<const _InventoryListItem*>(entries(kList).at(index).second);
    }
};

TEST_P(InventoryGroupList, EachGroupIsOneEntryAndTransfersAreLeftOut) {
    ASSERT_EQ(add(TRUE), 0);                     // group 1
    ASSERT_EQ(add(FALSE, 0.25, "Dry year"), 0);  // group 4, saved to an earlier start below
    // Group 4 was made after group 1 but now starts in March, so the list must put it first:
    // entries are ordered by start date and not by id.
    _InventoryListItem four = group(4, FALSE);
    ASSERT_EQ(d().InventorySave(nullptr, &four, 0.25, CTime(2026, 3, 1, 0, 0, 0), lastDay(), "Dry year"), 0);
    exec(
        "insert into inventory (grpID, watertypeuserID, waterleaseID, strt_dt, end_dt, Reason) values "
        "(-1, 1, -1, '2026-01-01 00:00:00', '2026-01-31 00:00:00', 'ZVP(IT) to Bell')");
    // This transfer has a group id above 0 and is still left out, so the id alone cannot be what
    // tells a transfer from a group.
    exec(
        "insert into inventory (grpID, watertypeuserID, waterleaseID, strt_dt, end_dt, Reason) values "
        "(9, 2, -1, '2026-01-01 00:00:00', '2026-01-31 00:00:00', 'ZVP(IT) to Ames')");
    // A group whose first row is a lease row shows the leased holding's pair.
    exec(
        "insert into inventory (grpID, watertypeuserID, waterleaseID, strt_dt, end_dt, Reason, shareAllocation) "
        "values (20, -1, 1, '2026-10-01 00:00:00', '2026-10-31 23:59:59', 'Fall', 1)");
    exec("insert into WaterShareCategory (name) values ('Nameless')");
    // The third category inserted has id 3. Its empty name leaves the end of the line blank, but
    // the group must still be listed.
    exec("update WaterShareCategory set name = '' where watersharecategoryID = 3");
    builder().holding(1, 1, 3, 2);  // holding 6
    exec(
        "insert into inventory (grpID, watertypeuserID, waterleaseID, strt_dt, end_dt, Reason, shareAllocation) "
        "values (30, 6, -1, '2026-11-01 00:00:00', '2026-11-30 23:59:59', 'Late', 1)");

    EXPECT_EQ(d().bookpageShowInventoryFind(hwnd(), kList, nullptr, TRUE), 0);
    // Dates show as month, day and two-digit year, and the allocation has two decimals even when
    // it is a whole number, as in 1.00.
    const Items lines{"03-01-26   09-30-26   Dry year   0.25   River Primary  UP",
                      std::string("04-01-26   09-30-26   ") + kReason + "   0.50   River Primary  UP",
                      "10-01-26   10-31-26   Fall   1.00   River Primary  UP",
                      "11-01-26   11-30-26   Late   1.00   River Primary "};  // a category without a name
    EXPECT_EQ(dialog().items(kList), lines);
    // Entry 1 is group 1, second by start date. It stands for the group, so it has no row id and
    // no amount, and its source type is 1 although the rows store -1: the pair comes from the
    // holding.
    const _InventoryListItem& first = item(1);
    EXPECT_EQ(first.grpID, 1);
    EXPECT_EQ(first.inventoryID, -1);
    EXPECT_EQ(first.watersourcetypeID, 1);
    EXPECT_EQ(first.watersharecategoryID, 1);
    EXPECT_EQ(first.strt_dt, CTime(2026, 4, 1, 0, 0, 0));
    EXPECT_EQ(first.end_dt, CTime(2026, 9, 30, 23, 59, 59));
    EXPECT_EQ(first.shareAllocation, 0.5);
    EXPECT_TRUE(first.bIncludeLeases);
    EXPECT_STREQ(first.Reason, kReason);
    EXPECT_EQ(first.inventory, 0.0);

    // Filled again with reset, the list holds each group once.
    EXPECT_EQ(d().bookpageShowInventoryFind(hwnd(), kList, nullptr, TRUE), 0);
    EXPECT_EQ(dialog().items(kList), lines);
}

TEST_P(InventoryGroupList, AnEntryKeeps51CharactersOfItsReason) {
    // The reason has 64 characters. The 51 that the entry keeps end in "shared b", in the middle
    // of a word.
    const std::string reason = "Spring runoff for the upper ditch company, shared by all holders";
    ASSERT_EQ(add(FALSE, 0.5, reason.c_str()), 0);
    ASSERT_EQ(d().bookpageShowInventoryFind(hwnd(), kList, nullptr, TRUE), 0);
    EXPECT_EQ(std::string(item(0).Reason), reason.substr(0, 51));
    // The group as stored, not the cut reason, is what a save compares with.
    _InventoryListItem cut = item(0);
    // The whole reason is passed with an entry that holds only the cut one. Comparing against the
    // entry would see a change and write a history row.
    EXPECT_EQ(d().InventorySave(nullptr, &cut, 0.5, firstDay(), lastDay(), reason.c_str()), 0);
    EXPECT_EQ(db().count("Inventoryhist"), 0);
}

TEST_P(InventoryGroupList, TheReportLinesOfAnInventory) {
    struct Case {
        LONG category;
        int lease;
        std::vector<std::string> lines;
    };
    // The figures are cut to two decimals, not rounded: 1.299 shows as 1.29. The original
    // inventory is worked out with the full allocation, 10.5 x 0.3333 = 3.49965, and shown as
    // 3.49; using the displayed 0.33 would give 3.46. A lease puts the reason in brackets, and a
    // category of -1 leaves its line without a name.
    const std::vector<Case> cases{
        {1,
         1,
         {"04-01-26   09-30-26   (Spring)", "          Source Type : River Primary", "          Category :  Upper",
          "          Share Allocation : 0.33", "          Shares : 10.50", "          Original Inventory : 3.49",
          "          Inventory : 1.29"}},
        {-1,
         0,
         {"04-01-26   09-30-26   Spring", "          Source Type : River Primary",
          "          Category : ", "          Share Allocation : 0.33", "          Shares : 10.50",
          "          Original Inventory : 3.49", "          Inventory : 1.29"}},
    };
    for (const Case& c : cases) {
        // The function appends to the list, so the lines of the case before have to go first.
        SendDlgItemMessage(hwnd(), kList, LB_RESETCONTENT, 0, 0);
        const CString text = d().InventoryNameBuildRptFind(hwnd(), kList, 1, c.category, 0.3333, firstDay(), lastDay(),
                                                           "Spring", c.lease, 10.5, 1.299);
        // The returned text ends each line with a carriage return and line feed. The list gets the
        // same lines and then an empty one as a separator, which the text does not have.
        std::string joined;
        for (const std::string& line : c.lines) joined += line + "\r\n";
        EXPECT_EQ(text, joined.c_str());
        Items listed(c.lines.begin(), c.lines.end());
        listed.push_back("");
        EXPECT_EQ(dialog().items(kList), listed);
    }
}

}  // namespace

// Parameterized tests run only for a fixture that is instantiated itself. The two derived fixtures
// do not inherit this from InventoryGroups, so each needs its own line.
KESTRANE_ON_EACH_DATABASE(InventoryGroups);
KESTRANE_ON_EACH_DATABASE(InventoryGroupChanges);
KESTRANE_ON_EACH_DATABASE(InventoryGroupList);
