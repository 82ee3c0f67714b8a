// The lease find lists: blocks per lease seen from either party, one line per
// lease, certificate texts, and the totals of the valid leases.
#include "datatest.h"

using namespace datatest;

// Checks the lease lists by filling the list box from two leases between the same holder and
// lessee and comparing the lines, the item data and the totals. SetUp builds the rows in order of
// dependence: sources, types and categories, then the users, the holding, and the leases on it.
// The leases differ in validity and in having their own source type and category, which is what
// separates the views. Totals are running figures that the caller starts and that successive calls
// add to.
class LeaseLists : public DataTest {
protected:
    // Hal Holt leases part of his North Canal Irrigation holding (category
    // "Class B") to Lou Lind twice: lease 1 valid, lease 2 not; lease 2 has
    // its own source type, South Fork Stock, in category "Class C".
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the rows would
        // still be inserted for a skipped test.
        if (IsSkipped()) return;
        const LONG north = source("North Canal"), south = source("South Fork");
        const LONG irrigation = type("Irrigation"), stock = type("Stock");
        const LONG classB = category("Class B", "B"), classC = category("Class C", "C");
        holder = user("Holt", "Hal");
        lessee = user("Lind", "Lou");
        holdingID = holding(holder, sourceType(north, irrigation), 10, classB);
        const LONG southStock = sourceType(south, stock);
        // This lease names no source type or category, so views that show them have to fall back
        // on the holding's.
        exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, "
            "end_dt, bValid, certificate) values (" +
            n(holdingID) + ", " + n(lessee) +
            ", 2.5, 4.567, 2.0, '2008-03-01 00:00:00', '2008-09-30 00:00:00', 1, 'C-100')");
        exec(
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, "
            "end_dt, bValid, certificate, watersourcetypeID, watersharecategoryID) values (" +
            n(holdingID) + ", " + n(lessee) +
            ", 1.0, 3.0, 2.0, '2008-04-01 00:00:00', '2008-05-31 00:00:00', 0, 'C-200', " + n(southStock) + ", " +
            n(classC) + ")");
    }
    // Keys set by SetUp; the certificate test searches by the two users and expects the holding's
    // key as item data.
    LONG holder = 0, lessee = 0, holdingID = 0;
    // The order makes lease 1 the first block, which the tests that go by line number depend on.
    static constexpr const char* kAll = "select * from WaterLease order by waterleaseID";
};

TEST_P(LeaseLists, ABlockPerLeaseAndTheTotalsOfTheValidOnes) {
    double shares = 0.0, acreFt = 0.0;
    d().bookpageShowWaterLeaseFind(hwnd(), kList, kAll, 1, 0, &shares, &acreFt, 0);
    // Seen from the holder, lease 2 also shows North Canal Irrigation, the holding's source type,
    // although it has South Fork Stock of its own.
    EXPECT_EQ(entries(kList), (Entries{{"03-01-08   09-30-08   Holt, Hal to Lind, Lou", 1},
                                       {"          Source Type : North Canal Irrigation", 1},
                                       {"04-01-08   05-31-08   Holt, Hal to Lind, Lou", 2},
                                       {"          Source Type : North Canal Irrigation", 2}}));
    // Only lease 1 is valid, so the 1.0 shares and 3.0 acre feet of lease 2 are listed but not
    // added.
    EXPECT_DOUBLE_EQ(shares, 2.5);
    EXPECT_DOUBLE_EQ(acreFt, 4.567);

    // A second list adds to the same totals; null totals are left alone.
    d().bookpageShowWaterLeaseFind(hwnd(), kList, "select * from WaterLease where waterleaseID = 1", 1, 1, &shares,
                                   nullptr, 0);
    // With the detail flag a block has nine lines, and only the first two carry the lease key; the
    // rest carry 0. The original inventory fits 2.5 shares times an allocation of 2.0, and 4.567
    // is shown cut to 4.56, not rounded.
    EXPECT_EQ(entries(kList), (Entries{{"03-01-08   09-30-08   Holt, Hal to Lind, Lou", 1},
                                       {"          Source Type : North Canal Irrigation", 1},
                                       {"          Category : Class B", 0},
                                       {"          Lease ID : 1", 0},
                                       {"          Shares : 2.50", 0},
                                       {"          Original Inventory : 5.00", 0},
                                       {"          Current Inventory : 4.56", 0},
                                       {"          Valid : TRUE", 0},
                                       {"", 0}}));
    // Lease 1 is counted a second time, 2.5 + 2.5, while the acre feet stay because that total was
    // passed as null.
    EXPECT_DOUBLE_EQ(shares, 5.0);
    EXPECT_DOUBLE_EQ(acreFt, 4.567);

    // A select without rows empties the list and adds nothing.
    d().bookpageShowWaterLeaseFind(hwnd(), kList, "select * from WaterLease where waterleaseID = 0", 1, 0, &shares,
                                   &acreFt, 0);
    EXPECT_EQ(entries(kList), Entries{});
    EXPECT_DOUBLE_EQ(shares, 5.0);
    // After a select without rows the database object is left holding no lease list.
    EXPECT_EQ(d().m_pListWaterLease, nullptr);
}

TEST_P(LeaseLists, TheLesseesViewShowsTheLeasesOwnSourceTypeAndCategory) {
    d().bookpageShowWaterLeasedFind(hwnd(), kList, kAll, 1, 1, nullptr, nullptr);
    const Items lines = dialog().items(kList);
    // Two detailed blocks of nine lines. Lease 2 starts at index 9, so its source type, category
    // and validity are at 10, 11 and 16.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "03-01-08   09-30-08   Lind, Lou from Holt, Hal");
    EXPECT_EQ(lines[1], "          Source Type : North Canal Irrigation");  // none of its own: the holding's
    EXPECT_EQ(lines[2], "          Category : Class B");
    EXPECT_EQ(lines[10], "          Source Type : South Fork Stock");
    EXPECT_EQ(lines[11], "          Category : Class C");
    EXPECT_EQ(lines[16], "          Valid : FALSE");

    // Without the clear flag the lines are added behind the others.
    d().bookpageShowWaterLeasedFind(hwnd(), kList, kAll, 0, 0, nullptr, nullptr);
    // Without details a block is two lines, so 18 + 2 * 2 = 22.
    EXPECT_EQ(dialog().items(kList).size(), 22u);
}

TEST_P(LeaseLists, OneLinePerLeaseWithTheLesseePadded) {
    double shares = 1.0, acreFt = 1.0;
    d().bookpageShowWaterLeaseFindList(hwnd(), kList, kAll, 1, &shares, &acreFt);
    // The lease that is not valid gets its line like the other; validity affects only the totals.
    EXPECT_EQ(entries(kList), (Entries{{"03-01-08 09-30-08  Lind, Lou                 <- Holt, Hal", 1},
                                       {"04-01-08 05-31-08  Lind, Lou                 <- Holt, Hal", 2}}));
    // Both totals start at 1.0 and gain lease 1 alone: 1.0 + 2.5 and 1.0 + 4.567.
    EXPECT_DOUBLE_EQ(shares, 3.5);
    EXPECT_DOUBLE_EQ(acreFt, 5.567);
}

TEST_P(LeaseLists, CertificatesOfOneLeaseOrOfAUsersLeases) {
    d().bookpageShowWaterLeaseFindCertificates(hwnd(), kList, lessee, 0);
    // Both entries carry the key of the holding the leases were made from, not their lease keys,
    // and the lease that is not valid is included.
    EXPECT_EQ(entries(kList), (Entries{{"C-100", holdingID}, {"C-200", holdingID}}));
    d().bookpageShowWaterLeaseFindCertificates(hwnd(), kList, lessee, 2);
    // A lease key narrows the list to that lease even though the user is given too.
    EXPECT_EQ(entries(kList), (Entries{{"C-200", holdingID}}));
    d().bookpageShowWaterLeaseFindCertificates(hwnd(), kList, 0, 0);  // neither: the list stays
    EXPECT_EQ(dialog().items(kList), Items{"C-200"});
    d().bookpageShowWaterLeaseFindCertificates(hwnd(), kList, holder, 0);
    // The user is matched as lessee, so the holder has no certificates here. Unlike the call
    // without user and lease, this one empties the list.
    EXPECT_EQ(entries(kList), Entries{});
}

KESTRANE_ON_EACH_DATABASE(LeaseLists);
