// The meter lists' fills: a holder's holdings, leases and extra inventories
// for a reading, and the disbursement rows.
#include "meterfixture.h"

using metertest::MeterTest;

namespace {

// A number as the lists right-align it in 22 characters.
std::string f22(const std::string& text) { return std::string(22 - text.size(), ' ') + text; }
using Lines = std::vector<std::vector<std::string>>;

// Calls the fills directly on list_, without a page. The tests check both the shown columns and
// the item data behind each line, whose ids tell a holding, a lease and an extra inventory apart.
class MeterFills : public MeterTest {
protected:
    // Gives a holding a certificate inventory row, valid or not. Fields not named here keep the
    // defaults of CertificateRow.
    void certificate(LONG holding, int valid) {
        builder().certificateInventory(
            quillardtest::District::CertificateRow{.certificate = 1, .holding = holding, .valid = valid});
    }
    // The std::string is built before the temporary returned by listGetItemText goes away, so the
    // pointer from GetString stays valid long enough.
    std::string caption(LONG line) { return list_.listGetItemText(line, 0).GetString(); }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (LONG i = 0; i < list_.listItemCount(); ++i) out.push_back(caption(i));
        return out;
    }
};

TEST_P(MeterFills, AHoldersListLeavesOutAHoldingWhoseCertificateIsNotValid) {
    const LONG south = sourceType("South Ditch", "Stock");
    // Has no where clause, so both water types get 3 UoM a share: 30 is shown as 10 shares and 15
    // as 5.
    exec("update WaterType set shareAllocation = 3");
    const LONG second = holding(holder, south, 5, 15, junior);
    // The first holding has no certificate inventory at all and is still listed, so it is an
    // invalid row that drops a holding, not a missing one.
    certificate(second, 0);

    EXPECT_EQ(d().bookpageShowWaterTypeMeterUserList(&list_, -1, holder, 0, 0), 0);
    EXPECT_EQ(lines(4), (Lines{{"North Canal Irrigation SR", f22("30.00"), f22("10.00"), "3"}}));
    const auto& item = data<_MeterShareHolderInventoryList>(0);
    EXPECT_EQ(item.userID, holder);
    // A holding's line carries its own id and leaves the lease and inventory ids at -1.
    EXPECT_EQ(item.watertypeuserID, holdingId);
    EXPECT_EQ(item.waterleaseID, -1);
    EXPECT_EQ(item.inventoryID, -1);
    EXPECT_EQ(item.spare, 0);

    // Turns the case round: the second holding's row becomes valid, and the first one gets an
    // invalid row.
    exec("update watercertificateinventory set bValid = 1");
    certificate(holdingId, 0);
    empty();
    d().bookpageShowWaterTypeMeterUserList(&list_, -1, holder, 0, 0);
    EXPECT_EQ(lines(4), (Lines{{"South Ditch Stock Junior", f22("15.00"), f22("5.00"), "3"}}));
}

// A period counts when it touches any part of the reading's first or last day. A start at 08:00 on
// July 15 and an end at 12:00 on July 1 both qualify, while a September period does not.
TEST_P(MeterFills, ExtraInventoriesCoverTheReadingsWholeDaysForHoldingsAndLeasesAlike) {
    const LONG r = july();  // 07/01/26 to 07/15/26
    const LONG startsLastDay = row(1, holdingId, -1, 5, "Spring run", 10, "2026-07-15 08:00:00", "2026-08-01 00:00:00");
    const LONG endsFirstDay = row(2, holdingId, -1, 6, "Spring run", 10, "2026-06-01 00:00:00", "2026-07-01 12:00:00");
    // This period ended in 2025, yet the row is listed and tagged (IT): the mark in its name takes
    // it past the date check that leaves "Late" out.
    const LONG transferred =
        row(3, holdingId, -1, 7, "From Ames ZVP(IT)", 10, "2025-01-01 00:00:00", "2025-02-01 00:00:00");
    row(4, holdingId, -1, 8, "Late", 10, "2026-09-01 00:00:00", "2026-09-30 23:59:59");
    const LONG leaseLastDay = row(5, -1, leaseId, 9, "Spring run", 4, "2026-07-15 08:00:00", "2026-08-01 00:00:00");
    row(6, -1, leaseId, 2, "ZVP(IT)", 4, "2026-07-01 12:00:00", "2026-07-02 00:00:00");
    row(7, -1, leaseId, 3, "Spring run", 4, "2026-06-01 00:00:00", "2026-07-01 12:00:00");

    // The holder's fill shows rows 1 to 3 and none of those tied to the lease, which the second
    // fill lists for the lessee.
    EXPECT_EQ(d().bookpageShowInventoryMeterUserListWTU(&list_, r, holder), 0);
    EXPECT_EQ(lines(3), (Lines{{"(I)North Canal Irrigation SR", f22("5.00"), f22("10.00")},
                               {"(I)North Canal Irrigation SR", f22("6.00"), f22("10.00")},
                               {"(IT)North Canal Irrigation SR", f22("7.00"), f22("10.00")}}));
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(0).inventoryID, startsLastDay);
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(1).inventoryID, endsFirstDay);
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(2).inventoryID, transferred);
    // The row was made for a holding, but its item names only the inventory; the holding's id
    // stays at -1.
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(2).watertypeuserID, -1);
    EXPECT_EQ(list_.listGetItemText(0, 3), "1.25");

    empty();
    EXPECT_EQ(d().bookpageShowInventoryMeterUserListWL(&list_, r, lessee), 0);
    EXPECT_EQ(captions(), (std::vector<std::string>{"(LI)North Canal Irrigation SR", "(LIT)North Canal Irrigation SR",
                                                    "(LI)North Canal Irrigation SR"}));
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(0).inventoryID, leaseLastDay);
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(0).userID, lessee);

    // Without a reading both periods are today's (07/20/26).
    empty();
    // On July 20 the row running from July 15 to August 1 is still current, the one ended on July
    // 1 is not, and the (IT) row remains regardless of its dates.
    d().bookpageShowInventoryMeterUserList(&list_, -1, holder);
    EXPECT_EQ(captions(), (std::vector<std::string>{"(I)North Canal Irrigation SR", "(IT)North Canal Irrigation SR"}));

    // An invalid certificate inventory leaves the holding's and its leases' rows out.
    certificate(holdingId, 0);
    empty();
    d().bookpageShowInventoryMeterUserListWTU(&list_, r, holder);
    d().bookpageShowInventoryMeterUserListWL(&list_, r, lessee);
    d().bookpageShowLeaseMeterUserList(&list_, r, lessee, 0, 0);
    EXPECT_EQ(list_.listItemCount(), 0);
}

TEST_P(MeterFills, ALeaseIsListedWhenItTouchesAnyDayOfTheReading) {
    const LONG r = july();
    // Inserts a lease of the holding to the lessee, with no source type of its own (-1) and the
    // junior category. Only the period and the valid flag vary.
    const auto lease = [&](const char* start, const char* end, int valid) {
        return insert("WaterLease", "waterleaseID",
                      "watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, strt_dt, end_dt, bValid, "
                      "watersourcetypeID, watersharecategoryID",
                      n(holdingId) + ", " + n(lessee) + ", 1, 2.5, 2.5, '" + start + "', '" + end + "', " + n(valid) +
                          ", -1, " + n(junior));
    };
    // Of these three only the first is listed: it ends at 10:00 on the reading's first day. The
    // second ends one second before that day begins, and the third lies inside the period but is
    // not valid.
    const LONG endsFirstDay = lease("2026-01-01 00:00:00", "2026-07-01 10:00:00", 1);
    lease("2026-01-01 00:00:00", "2026-06-30 23:59:59", 1);
    lease("2026-07-02 00:00:00", "2026-07-03 00:00:00", 0);

    EXPECT_EQ(d().bookpageShowLeaseMeterUserList(&list_, r, lessee, 0, 0), 0);
    // The fixture's own lease comes first. The new one takes its source name from the holding, but
    // its category and its allocation of 2.5 from the lease itself.
    EXPECT_EQ(lines(4), (Lines{{"(L)North Canal Irrigation SR", f22("12.00"), f22("4.00"), "3"},
                               {"(L)North Canal Irrigation Junior", f22("2.50"), f22("1.00"), "2.5"}}));
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(1).waterleaseID, endsFirstDay);
    EXPECT_EQ(data<_MeterShareHolderInventoryList>(1).watertypeuserID, -1);
}

// A position of 0 or more inserts there and -1 appends; the result is the index of the new row.
TEST_P(MeterFills, DisbursementRowsGoWhereAskedAndNameTheirHolderInThirtyCharacters) {
    for (int i = 0; i < 5; ++i) list_.listInsertItem(i, ("row " + std::to_string(i)).c_str(), 0);
    // Inserting at 2 pushes the old "row 2" down to index 3.
    EXPECT_EQ(d().bookpageShowWaterTypeMeterInventoriesList(&list_, holdingId, 0, 2), 2);
    EXPECT_EQ(caption(3), "row 2");
    EXPECT_EQ(lines(7)[2], (std::vector<std::string>{"0.000", "0.000", "North Canal Irrigation SR", f22("30.00"),
                                                     "Baker, Ann                    ", f22("10.00"), "3"}));
    const auto& held = data<_MeterInventoryItem>(2);
    EXPECT_EQ(held.watertypeuserID, holdingId);
    EXPECT_EQ(held.watersharecategoryID, senior);
    EXPECT_EQ(held.waterleaseID, -1);
    EXPECT_EQ(held.inventoryID, -1);
    EXPECT_EQ(held.userID, holder);
    EXPECT_EQ(held.shareAllocation, 3);
    EXPECT_EQ(held.inventory, 30);
    EXPECT_EQ(held.disbursed + held.weight + held.remaining, 0);

    // The last name has 35 letters, so the cut at 30 falls inside it and the first name
    // disappears. A short name such as "Baker, Ann" is padded with spaces to the same 30.
    exec("update users set nameL = 'Abcdefghijklmnopqrstuvwxyzabcdefghi' where userID = " + n(lessee));
    EXPECT_EQ(d().bookpageShowWaterLeaseMeterInventoriesList(&list_, leaseId, 0, -1), 6);
    EXPECT_EQ(lines(7)[6], (std::vector<std::string>{"0.000", "0.000", "(L)North Canal Irrigation SR", f22("12.00"),
                                                     "Abcdefghijklmnopqrstuvwxyzabcd", f22("4.00"), "3"}));
    EXPECT_EQ(data<_MeterInventoryItem>(6).waterleaseID, leaseId);
    EXPECT_EQ(data<_MeterInventoryItem>(6).userID, lessee);

    // An inactive lease gives no row; the position comes back as given.
    exec("update WaterLease set bValid = 0");
    // Here -1 is the position passed in and not an error code; the unchanged count of 7 shows that
    // no row was added.
    EXPECT_EQ(d().bookpageShowWaterLeaseMeterInventoriesList(&list_, leaseId, 0, -1), -1);
    EXPECT_EQ(list_.listItemCount(), 7);
}

// The tag joins two facts: L comes from belonging to a lease, and T from the mark in the
// inventory's name. A plain inventory of a holding is just (I).
TEST_P(MeterFills, AnExtraInventorysDisbursementRowIsTaggedByItsKind) {
    const LONG ofLease = row(1, -1, leaseId, 9, "Spring ZVP(IT)", 4);
    const LONG ofHolding = row(2, holdingId, -1, 5, "Spring run", 10);
    EXPECT_EQ(d().bookpageShowWaterInventoryMeterInventoriesList(&list_, ofLease, 0, -1), 0);
    EXPECT_EQ(d().bookpageShowWaterInventoryMeterInventoriesList(&list_, ofHolding, 0, -1), 1);
    EXPECT_EQ(lines(7), (Lines{{"0.000", "0.000", "(LIT)North Canal Irrigation SR", f22("9.00"),
                                "Cole, Ann                     ", f22("4.00"), "1.25"},
                               {"0.000", "0.000", "(I)North Canal Irrigation SR", f22("5.00"),
                                "Baker, Ann                    ", f22("10.00"), "1.25"}}));
    const auto& item = data<_MeterInventoryItem>(0);
    // The inventory id alone identifies this row: holding, lease and category stay at -1, while
    // the user is still found through the lease.
    EXPECT_EQ(item.inventoryID, ofLease);
    EXPECT_EQ(item.watertypeuserID, -1);
    EXPECT_EQ(item.waterleaseID, -1);
    EXPECT_EQ(item.watersharecategoryID, -1);
    EXPECT_EQ(item.userID, lessee);
    EXPECT_EQ(item.shareAllocation, 1.25);
}

TEST_P(MeterFills, AReadingsOrdersListWithTheirAmountsRoundedDown) {
    const LONG r = july();
    const auto link = [&](LONG o) { builder().meterOrder(o, r); };
    link(order(12.5, holdingId, -1, -1));
    link(order(7.25, -1, leaseId, -1));
    link(order(3, 9999, -1, -1));  // its holding is gone: counted, not listed
    // Starts at 1 to show that the fill adds to the caller's total: 1 + 12.5 + 7.25 = 20.75. The
    // order with the missing holding raises the returned count to 3, but its amount of 3 stays out
    // of the sum.
    double total = 1;
    EXPECT_EQ(d().bookpageShowWaterMeterReadingOrders(&list_, r, &total), 3);
    EXPECT_EQ(total, 20.75);
    ASSERT_EQ(list_.listItemCount(), 2);
    EXPECT_EQ(lines(3),
              (Lines{{"12.50", "n/a", "North Canal Irrigation SR"}, {"7.25", "n/a", "(L)North Canal Irrigation SR"}}));
    // A fresh reading has no orders, and a null total is accepted for it.
    EXPECT_EQ(d().bookpageShowWaterMeterReadingOrders(&list_, july(), nullptr), 0);
}

}  // namespace

// Stands outside the unnamed namespace, whose names remain visible in this file. Without this line
// none of the tests above would run.
KESTRANE_ON_EACH_DATABASE(MeterFills);
