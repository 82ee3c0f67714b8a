// Reading one Inventory row: its columns, whose water it is (owner, source
// type, category, source and water type) in each form, and an extra-inventory
// group by its first row.
#include <gtest/gtest.h>

#include <unordered_map>

#include "inventoryfixture.h"

namespace {

// Group 7 holds a holding row and a lease row with a source type and category of its own, group 8
// a lease row without them and one whose lease does not exist. Both real leases are on the same
// holding, so a result of lake and junior can only come from the lease itself, and north and
// senior from the holding.
class InventoryRows : public inventorytest::InventoryTest {
protected:
    void open() override {
        InventoryTest::open();
        district();
        // The lake source type has to exist before leaseOwn, which stores its id.
        lake = sourceType("Lake", "Stock");
        leaseOwn = lease(holdingId, lessee, 4, 12, lake, junior);
        leasePlain = lease(holdingId, lessee, 2, 6);
        // The holding row is written ahead of the lease row because the group test relies on it
        // being the first row of group 7.
        holdingRow = row(7, holdingId, -1, 12.5, "O'Brien's ditch; spring", 6);
        leaseOwnRow = row(7, -1, leaseOwn, 5, "O'Brien's ditch; spring", 4);
        leasePlainRow = row(8, -1, leasePlain, 2.5, "Fall", 2);
        // No lease has the id 999, so the row itself can be read but its owner and source type
        // cannot be found through it.
        goneLeaseRow = row(8, -1, 999, 1, "Fall", 1);
    }
    // The expected source and water type are looked up straight from the table, so they do not
    // depend on the read methods under test.
    LONG sourceOf(LONG sourceType) {
        return id("select watersourceID from WaterSourceType where watersourcetypeID = " + n(sourceType));
    }
    LONG typeOf(LONG sourceType) {
        return id("select watertypeID from WaterSourceType where watersourcetypeID = " + n(sourceType));
    }

    LONG lake = 0;
    LONG leaseOwn = 0, leasePlain = 0, holdingRow = 0, leaseOwnRow = 0, leasePlainRow = 0, goneLeaseRow = 0;
};

TEST_P(InventoryRows, FullReadGivesEveryColumnAndTheOwner) {
    // These locals hide the fixture helpers holding, lease and sourceType, so rows have to be made
    // outside this test. The source type starts at 5 so that the -1 expected below proves it was
    // written.
    LONG grp = -1, holding = -1, lease = -1, sourceType = 5, owner = -1;
    CTime start(0), end(0);
    double allocation = 0, inventory = 0, shares = 0;
    CString reason;
    int leases = -1;
    ASSERT_EQ(d().GetInventory(holdingRow, &grp, &holding, &lease, &sourceType, &start, &end, &allocation, &reason,
                               &inventory, &shares, &leases, &owner),
              0);
    EXPECT_EQ(grp, 7);
    EXPECT_EQ(holding, holdingId);
    EXPECT_EQ(lease, -1);
    EXPECT_EQ(sourceType, -1);  // the row's own column
    EXPECT_EQ(start, CTime(2026, 4, 1, 0, 0, 0));
    EXPECT_EQ(end, CTime(2026, 9, 30, 23, 59, 59));
    EXPECT_EQ(allocation, 1.25);
    // The quote and the semicolon in the reason must come back unchanged after passing through the
    // database.
    EXPECT_EQ(reason, "O'Brien's ditch; spring");
    EXPECT_EQ(inventory, 12.5);
    EXPECT_EQ(shares, 6);
    EXPECT_EQ(leases, 1);
    EXPECT_EQ(owner, holder);

    // A lease row belongs to the lessee.
    ASSERT_EQ(d().GetInventory(leaseOwnRow, nullptr, &holding, &lease, /*watersourcetypeID=*/nullptr,
                               /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, /*Reason=*/nullptr,
                               /*inventory=*/nullptr, /*waterShares=*/nullptr, /*bIncludeLeases=*/nullptr, &owner),
              0);
    // Both variables still hold values from the first read, so -1 and the lease id show that this
    // call replaced them. A row names a holding or a lease, and the other column is -1.
    EXPECT_EQ(holding, -1);
    EXPECT_EQ(lease, leaseOwn);
    EXPECT_EQ(owner, lessee);

    // With one date out only, neither date is written.
    start = CTime(5);
    ASSERT_EQ(d().GetInventory(holdingRow, nullptr, nullptr, nullptr, nullptr, &start, /*end_dt=*/nullptr,
                               /*shareAllocation=*/nullptr, /*Reason=*/nullptr,
                               /*inventory=*/nullptr, /*waterShares=*/nullptr, /*bIncludeLeases=*/nullptr,
                               /*userID=*/nullptr),
              0);
    EXPECT_EQ(start, CTime(5));
}

// The presets are values that can be recognised afterwards, so a partial write before the failure
// would show. The long forms report a missing row with E_FAIL.
TEST_P(InventoryRows, AMissingRowFailsAndLeavesEveryOut) {
    const CTime preset(5);
    LONG grp = -1, holding = -1, lease = -1, sourceType = -1, category = -1, owner = -1, source = -1, type = -1;
    CTime start = preset, end = preset;
    double allocation = 9, inventory = 9, shares = 9;
    CString reason = "kept";
    int leases = 9;
    EXPECT_EQ(d().GetInventory(999, &grp, &holding, &lease, &sourceType, &start, &end, &allocation, &reason, &inventory,
                               &shares, &leases, &owner),
              E_FAIL);
    EXPECT_EQ(d().GetInventoryActual(999, &grp, &holding, &lease, &sourceType, &category, &start, &end, &allocation,
                                     &reason, &inventory, &shares, &leases, &owner),
              E_FAIL);
    EXPECT_EQ(d().GetInventoryActualDeliver(999, &grp, &holding, &lease, &sourceType, &category, &start, &end,
                                            &allocation, &reason, &inventory, &shares, &leases, &owner),
              E_FAIL);
    // The short forms answer 0 and write nothing.
    EXPECT_EQ(d().GetInventoryActual(999, &grp, &owner, &sourceType, &category, &source, &type), 0);
    // Since 0 is also the answer for a row that exists, a caller of a short form can notice a
    // missing row only by presetting its outs and looking at them after the call.
    EXPECT_EQ(d().GetInventoryActualDeliver(999, &grp, &owner, &sourceType, &category, &source, &type), 0);
    for (LONG out : {grp, holding, lease, sourceType, category, owner, source, type}) EXPECT_EQ(out, -1);
    EXPECT_EQ(start, preset);
    EXPECT_EQ(end, preset);
    // Three presets of 9 add up to 27 when none was touched.
    EXPECT_EQ(allocation + inventory + shares, 27);
    EXPECT_EQ(reason, "kept");
    EXPECT_EQ(leases, 9);
}

// Whose water a row is, in each form: a lease naming a source type of its own
// counts under it in the Deliver forms and the long forms, under its
// holding's in the short GetInventoryActual.
TEST_P(InventoryRows, EachFormTellsWhoseWaterARowIs) {
    // Short and long are overloads of the same two methods: the short ones also give source and
    // water type, the long ones add the row's own columns and take the owner as the last argument.
    enum Form { ShortActual, ShortDeliver, LongActual, LongDeliver };
    struct Case {
        const char* what;
        LONG row;
        Form form;
        LONG owner, sourceType, category;
    };
    // The own-type lease is the row that separates the forms. Its lease names lake and junior
    // while its holding is north and senior, so the short actual form gives north and the other
    // three give lake. The plain lease names nothing and falls back to north and senior. The owner
    // is the lessee in both cases, whichever source type counts.
    const Case cases[] = {
        {"holding row, short", holdingRow, ShortActual, holder, north, senior},
        {"holding row, short deliver", holdingRow, ShortDeliver, holder, north, senior},
        {"holding row, long", holdingRow, LongActual, holder, north, senior},
        {"holding row, long deliver", holdingRow, LongDeliver, holder, north, senior},
        {"own-type lease, short", leaseOwnRow, ShortActual, lessee, north, senior},
        {"own-type lease, short deliver", leaseOwnRow, ShortDeliver, lessee, lake, junior},
        {"own-type lease, long", leaseOwnRow, LongActual, lessee, lake, junior},
        {"own-type lease, long deliver", leaseOwnRow, LongDeliver, lessee, lake, junior},
        {"plain lease, short", leasePlainRow, ShortActual, lessee, north, senior},
        {"plain lease, short deliver", leasePlainRow, ShortDeliver, lessee, north, senior},
        {"plain lease, long", leasePlainRow, LongActual, lessee, north, senior},
        // A row whose lease is gone: the long forms say -1, the short ones
        // leave their outs (preset 77 here); the owner stays unknown.
        {"gone lease, short", goneLeaseRow, ShortActual, 77, 77, 77},
        {"gone lease, short deliver", goneLeaseRow, ShortDeliver, 77, 77, 77},
        {"gone lease, long", goneLeaseRow, LongActual, 77, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The preset is 77 and not -1 because the long forms write -1 for a source type they
        // cannot find, and the two outcomes have to stay apart.
        LONG grp = 77, owner = 77, sourceType = 77, category = 77, source = 77, type = 77;
        switch (c.form) {
            case ShortActual:
                EXPECT_EQ(d().GetInventoryActual(c.row, &grp, &owner, &sourceType, &category, &source, &type), 0);
                break;
            case ShortDeliver:
                EXPECT_EQ(d().GetInventoryActualDeliver(c.row, &grp, &owner, &sourceType, &category, &source, &type),
                          0);
                break;
            case LongActual:
                EXPECT_EQ(d().GetInventoryActual(
                              c.row, &grp, nullptr, nullptr, &sourceType, &category, /*strt_dt=*/nullptr,
                              /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, /*Reason=*/nullptr,
                              /*inventory=*/nullptr, /*waterShares=*/nullptr, /*bIncludeLeases=*/nullptr, &owner),
                          0);
                break;
            case LongDeliver:
                EXPECT_EQ(d().GetInventoryActualDeliver(
                              c.row, &grp, nullptr, nullptr, &sourceType, &category, /*strt_dt=*/nullptr,
                              /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, /*Reason=*/nullptr,
                              /*inventory=*/nullptr, /*waterShares=*/nullptr, /*bIncludeLeases=*/nullptr, &owner),
                          0);
                break;
        }
        // The group is a column of the row itself, so it is read even when the lease is gone:
        // goneLeaseRow still gives 8.
        EXPECT_EQ(grp, c.row == holdingRow || c.row == leaseOwnRow ? 7 : 8);
        EXPECT_EQ(owner, c.owner);
        EXPECT_EQ(sourceType, c.sourceType);
        EXPECT_EQ(category, c.category);
        // The long forms have no outs for source and water type. In the short ones both follow the
        // source type: where that stayed at 77 they stay too, otherwise they must match the
        // WaterSourceType record.
        if (c.form == ShortActual || c.form == ShortDeliver) {
            EXPECT_EQ(source, c.sourceType == 77 ? 77 : sourceOf(c.sourceType));
            EXPECT_EQ(type, c.sourceType == 77 ? 77 : typeOf(c.sourceType));
        }
    }
}

// Read together, every row tells what the short forms tell one by one, and
// leaves what they leave (a row whose lease or holding is gone).
TEST_P(InventoryRows, EveryRowReadTogetherTellsWhatTheShortFormsTellOneByOne) {
    // No holding has the id 9999, which gives the second kind of broken link beside the lost
    // lease.
    const LONG goneHoldingRow = row(9, 9999, -1, 1, "Gone", 1);
    for (const bool deliver : {false, true}) {
        SCOPED_TRACE(deliver ? "deliver" : "actual");
        std::unordered_map<LONG, kestraneCDatabase::InventoryOwner> owners;
        ASSERT_TRUE(d().InventoryOwners(deliver, &owners));
        // Four rows come from the fixture and one from this test. Rows with a broken link are
        // counted too, so they are kept in the map and not dropped.
        EXPECT_EQ(owners.size(), 5u);
        for (const LONG r : {holdingRow, leaseOwnRow, leasePlainRow, goneLeaseRow, goneHoldingRow}) {
            SCOPED_TRACE(r);
            LONG grp = 77, owner = 77, sourceType = 77, category = 77, source = 77, type = 77;
            if (deliver)
                d().GetInventoryActualDeliver(r, &grp, &owner, &sourceType, &category, &source, &type);
            else
                d().GetInventoryActual(r, &grp, &owner, &sourceType, &category, &source, &type);
            const kestraneCDatabase::InventoryOwner& o = owners.at(r);
            // An empty optional stands for an out the short form leaves alone. With value_or(77)
            // it turns into the same preset the short form was given, so found and unfound values
            // are compared in one way.
            EXPECT_EQ(o.grpID.value_or(77), grp);
            EXPECT_EQ(o.userID.value_or(77), owner);
            EXPECT_EQ(o.watersourcetypeID.value_or(77), sourceType);
            EXPECT_EQ(o.watersharecategoryID.value_or(77), category);
        }
        // The loop only shows that both ways of reading agree. These checks pin the values
        // themselves: the own-type lease is under lake for deliver and under north otherwise, and
        // a lost holding leaves the user unset.
        EXPECT_EQ(owners.at(leaseOwnRow).watersourcetypeID, deliver ? lake : north);
        EXPECT_FALSE(owners.at(goneHoldingRow).userID);
    }
}

TEST_P(InventoryRows, AGroupIsReadFromItsFirstRowWithItsNames) {
    // Group 7's first row is the holding's; group 9's a lease naming a source
    // type of its own, which counts under its holding's all the same.
    const LONG other = holding(holder, lake, 3, 9, junior);
    // The lease row must be inserted before the one on the lake holding. Reading the wrong row, or
    // taking the lease's own source type, would give lake and junior, so north and senior below
    // rule out both.
    row(9, -1, leaseOwn, 5, "Late water", 4, "2026-10-01 00:00:00", "2026-10-31 23:59:59");
    row(9, other, -1, 3, "Late water", 3, "2026-10-01 00:00:00", "2026-10-31 23:59:59");
    struct Case {
        LONG grp;
        LONG sourceType, category;
        const char *sourceName, *categoryName, *abbreviation, *reason;
        CTime start, end;
    };
    const Case cases[] = {
        {7, north, senior, "North Canal Irrigation", "Senior", "SR", "O'Brien's ditch; spring",
         CTime(2026, 4, 1, 0, 0, 0), CTime(2026, 9, 30, 23, 59, 59)},
        {9, north, senior, "North Canal Irrigation", "Senior", "SR", "Late water", CTime(2026, 10, 1, 0, 0, 0),
         CTime(2026, 10, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grp);
        LONG sourceType = -1, category = -1;
        CTime start, end;
        double allocation = 0;
        int leases = 0;
        CString reason, sourceName, categoryName, abbreviation;
        // The ids come back together with the names that belong to them, so one call is enough to
        // describe a group. It is an ASSERT because the checks after it would only compare presets
        // if the read had failed.
        ASSERT_EQ(d().GetInventoryGrp(c.grp, &sourceType, &category, &start, &end, &allocation, &leases, &reason,
                                      &sourceName, &categoryName, &abbreviation),
                  0);
        EXPECT_EQ(sourceType, c.sourceType);
        EXPECT_EQ(category, c.category);
        EXPECT_EQ(sourceName, c.sourceName);
        EXPECT_EQ(categoryName, c.categoryName);
        EXPECT_EQ(abbreviation, c.abbreviation);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(allocation, 1.25);
        EXPECT_EQ(leases, 1);
    }

    // A group without rows fails and writes nothing.
    LONG sourceType = -1, category = -1;
    CString reason = "kept";
    // No row was written with group 42. The outs that are not wanted are passed as null, and the
    // three given must keep their presets.
    EXPECT_EQ(d().GetInventoryGrp(42, &sourceType, &category, nullptr, nullptr, nullptr, nullptr, &reason, nullptr,
                                  nullptr, nullptr),
              E_FAIL);
    EXPECT_EQ(sourceType, -1);
    EXPECT_EQ(category, -1);
    EXPECT_EQ(reason, "kept");
}

}  // namespace

// Without an instantiation the TEST_P cases above would be compiled but not run.
KESTRANE_ON_EACH_DATABASE(InventoryRows);
