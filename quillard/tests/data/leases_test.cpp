// One lease's record and source type, its first and last use, the leases
// waiting for the lease update process, what falls due and the water week.
#include "datatest.h"
#include "platform/profile.h"
#include "testsupport/testhome.h"

using namespace datatest;

namespace {
std::string day(const CTime& t) { return t.Format("%Y-%m-%d %H:%M:%S").str(); }
}  // namespace

// Fixture for the lease queries of the data layer. Its tests pin the clock with setNow before
// asking anything that depends on today, because the expected ids and dates are fixed to that day.
class Leases : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so it has to be
        // checked here before any row is inserted.
        if (IsSkipped()) return;
        holdingST = sourceType(source("North Canal"), type("Irrigation"));
        ownST = sourceType(source("South Fork"), type("Stock"));
        holder = user("Holt", "Hal");
        holdingID = holding(holder, holdingST, 10.0, category("Class B", "B"));
    }
    // A lease with its id, dates and valid flag.
    void lease(LONG id, const char* start, const char* end, int valid, LONG holding = -1, double acreFt = 1.0) {
        // A negative holding stands for the fixture's own holding, which has no certificate. The
        // id is given by the caller, so tests can name leases in the expected id lists.
        exec(
            "insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, strt_dt, end_dt, "
            "bValid) values (" +
            n(id) + ", " + n(holding < 0 ? holdingID : holding) + ", " + n(holder) + ", 1, " + num(acreFt) + ", '" +
            start + "', '" + end + "', " + n(valid) + ")");
    }
    // A holding with a certificate whose `active` is given.
    LONG certifiedHolding(int active) {
        // The inventory row ties certificate and holding together and is always valid here, so the
        // certificate's active flag is the one thing that differs between callers.
        const LONG h = holding(holder, holdingST, 1.0);
        const LONG c =
            insert("watercertificate", "watercertificateID", "watertypeuserID, active", n(h) + ", " + n(active));
        insert("watercertificateinventory", "watercertificateinventoryID",
               "watercertificateID, watertypeuserID, bValid", n(c) + ", " + n(h) + ", 1");
        return h;
    }
    LONG holdingST = 0, ownST = 0, holder = 0, holdingID = 0;
};

TEST_P(Leases, TheWaterWeekStartsOnTheSetWeekDay) {
    testsupport::setNow(2008, 3, 12, 15, 30, 0);  // a Wednesday
    struct Case {
        const char* setting;  // nullptr: none
        const char *first, *last;
    };
    // Days count from 1 for Sunday, and the week begins on the latest set day that is not after
    // today. With 4, Wednesday, it starts today; with 5, Thursday, it goes back six days to 6
    // March and today is its last day. The last day is the first plus six, at midnight.
    const Case cases[] = {
        {nullptr, "2008-03-09 00:00:00", "2008-03-15 00:00:00"}, {"1", "2008-03-09 00:00:00", "2008-03-15 00:00:00"},
        {"4", "2008-03-12 00:00:00", "2008-03-18 00:00:00"},     {"5", "2008-03-06 00:00:00", "2008-03-12 00:00:00"},
        {"9", "2008-03-09 00:00:00", "2008-03-15 00:00:00"},  // outside 1 to 7: Sunday
        {"0", "2008-03-09 00:00:00", "2008-03-15 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "none");
        // The setting outlasts one pass of the loop, so each case writes or removes it before
        // asking for the week.
        WriteProfileString("brastow40", "WaterWeekDay", c.setting);  // null: removed
        CTime first, last;
        EXPECT_EQ(d().WaterGetCurrentWaterWeek(&first, &last), 0);
        EXPECT_EQ(day(first), c.first);
        EXPECT_EQ(day(last), c.last);
    }
}

TEST_P(Leases, ActivationTakesInvalidLeasesOfTheWeekWithAnActiveOrNoCertificate) {
    testsupport::setNow(2008, 3, 14, 9, 0, 0);  // a Friday; the water week runs to Saturday 15 March
    // Lease 12 meets all the conditions; each of the four after it breaks one. Lease 14 ended on
    // the 13th, inside the water week that began on the 9th, which shows that the end is compared
    // with today and not with the start of the week.
    lease(12, "2008-03-01 00:00:00", "2008-03-15 00:00:00", 0, certifiedHolding(1));
    lease(13, "2008-03-01 00:00:00", "2008-03-15 00:00:00", 0, certifiedHolding(0));  // inactive certificate
    lease(14, "2008-03-01 00:00:00", "2008-03-13 00:00:00", 0, certifiedHolding(1));  // ended yesterday
    lease(16, "2008-03-16 00:00:00", "2008-04-30 00:00:00", 0, certifiedHolding(1));  // starts after the week
    lease(20, "2008-03-01 00:00:00", "2008-03-15 00:00:00", 1, certifiedHolding(1));  // valid already
    // The list starts filled to show that ids are appended after a comma, while the returned count
    // covers the newly found leases alone.
    CString ids = "3";
    EXPECT_EQ(d().LeaseUpdateProcessActivateCount(&ids), 1);
    EXPECT_EQ(ids.str(), "3, 12");

    // The end is midnight, already nine hours past on the set clock, yet the lease still counts:
    // ends are compared by day, not by time.
    lease(15, "2008-03-10 00:00:00", "2008-03-14 00:00:00", 0);  // ends today; its holding has no certificate
    ids.Empty();
    EXPECT_EQ(d().LeaseUpdateProcessActivateCount(&ids), 2);
    EXPECT_EQ(ids.str(), "12, 15");
    // A null list is allowed and gives the count alone.
    EXPECT_EQ(d().LeaseUpdateProcessActivateCount(nullptr), 2);

    // A certificate that cannot be read keeps the lease out, and is logged.
    exec("drop table watercertificate");
    ids.Empty();
    // Lease 15 drops out as well, although it counted before for having no certificate: a failed
    // read is not taken as an absent certificate.
    EXPECT_EQ(d().LeaseUpdateProcessActivateCount(&ids), 0);
    EXPECT_EQ(ids.str(), "");
    EXPECT_NE(diagnosticLog().find("certificate of lease 12 could not be read"), std::string::npos);
}

TEST_P(Leases, DeactivationTakesValidLeasesThatEndedBeforeToday) {
    testsupport::setNow(2008, 3, 14, 9, 0, 0);
    CString ids;
    EXPECT_EQ(d().LeaseUpdateProcessDeactivateCount(&ids), 0);
    // Zero acre-feet does not keep an ended lease off the list; the valid flag and the end date
    // decide.
    lease(21, "2008-01-01 00:00:00", "2008-03-13 23:59:59", 1, -1, 0.0);  // ended yesterday, no water left
    lease(22, "2008-01-01 00:00:00", "2008-03-14 00:00:00", 1);           // ends today: still in force
    lease(23, "2008-01-01 00:00:00", "2008-03-13 00:00:00", 0);           // invalid already
    // Not due in 2008; it serves the step below that moves the clock to 2031.
    lease(24, "2030-01-01 00:00:00", "2030-03-13 00:00:00", 1);
    EXPECT_EQ(d().LeaseUpdateProcessDeactivateCount(&ids), 1);
    EXPECT_EQ(ids.str(), "21");
    ids.Empty();
    // Lease 23 is invalid but ended yesterday, so it does not come up for activation; the others
    // are valid already.
    EXPECT_EQ(d().LeaseUpdateProcessActivateCount(&ids), 0);

    // Today is written with its four-digit year: in 2031 every valid lease has ended.
    testsupport::setNow(2031, 3, 14, 9, 0, 0);
    // Lease 21 is listed again because the count calls change no lease. Lease 23 stays out since
    // it was never valid.
    EXPECT_EQ(d().LeaseUpdateProcessDeactivateCount(&ids), 3);
    EXPECT_EQ(ids.str(), "21, 22, 24");
}

TEST_P(Leases, PaymentsDueTodayOrTomorrow) {
    testsupport::setNow(2008, 3, 14, 9, 0, 0);
    EXPECT_EQ(d().PaymentsDue().str(), "");
    const auto tax = [&](const char* name, double amount, const char* due) {
        insert("WaterTax", "watertaxID", "name, tax, dateDue", q(name) + ", " + num(amount) + ", '" + due + "'");
    };
    tax("Winter", 3.0, "2008-03-01 00:00:00");
    // Due later today, so the time of day does not matter. The amount shows as $12.45 below: the
    // third decimal is cut, where rounding would give 12.46.
    tax("Spring assessment", 12.456, "2008-03-14 17:00:00");
    tax("Ditch fee", 7.0, "2008-03-15 00:00:00");
    tax("Later", 5.0, "2008-03-16 00:00:00");
    // Winter, already past, and Later, two days ahead, are left out. A line break separates the
    // entries and none follows the last.
    EXPECT_EQ(d().PaymentsDue().str(), "Spring assessment  03/14/08 $12.45\nDitch fee  03/15/08 $7.00");

    testsupport::setNow(2008, 3, 20, 9, 0, 0);
    EXPECT_EQ(d().PaymentsDue().str(), "");
}

TEST_P(Leases, ALeaseRecordIntoItsOuts) {
    // Written directly because lease() leaves the allocation, certificate, source type and
    // category unset. The lease's own source type differs from its holding's, so the check below
    // shows which one is reported.
    exec(
        "insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, "
        "strt_dt, end_dt, bValid, certificate, watersourcetypeID, watersharecategoryID) values (5, " +
        n(holdingID) + ", 8, 2.5, 4.25, 1.5, '2008-03-01 00:00:00', '2008-09-30 00:00:00', 1, 'C-5', " + n(ownST) +
        ", 3)");
    LONG holding = 0, userID = 0, sourceType = 0, category = 0;
    CTime start, end;
    double shares = 0, acreFt = 0, allocation = 0;
    CString certificate;
    BOOL valid = FALSE;
    EXPECT_EQ(d().WaterLeaseGetLease(5, &holding, &userID, &start, &end, &shares, &acreFt, &allocation, &certificate,
                                     &sourceType, &category, &valid),
              0);
    EXPECT_EQ(holding, holdingID);
    EXPECT_EQ(userID, 8);
    EXPECT_EQ(day(start), "2008-03-01 00:00:00");
    EXPECT_EQ(day(end), "2008-09-30 00:00:00");
    EXPECT_EQ((std::vector<double>{shares, acreFt, allocation}), (std::vector<double>{2.5, 4.25, 1.5}));
    EXPECT_EQ(certificate.str(), "C-5");
    EXPECT_EQ(sourceType, ownST);
    EXPECT_EQ(category, 3);
    EXPECT_TRUE(valid);
    // Any out may be null; the call still succeeds with all of them missing.
    EXPECT_EQ(
        d().WaterLeaseGetLease(5, /*watertypeuserID=*/nullptr, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                               /*end_dt=*/nullptr, /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr,
                               /*shareAllocation=*/nullptr, /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr,
                               /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr),
        0);

    // There is no lease 6. The -1 set here and the 8 left in userID from the first call must both
    // survive the failed read.
    holding = -1;
    EXPECT_EQ(
        d().WaterLeaseGetLease(6, &holding, &userID, /*strt_dt=*/nullptr, /*end_dt=*/nullptr, /*waterShares=*/nullptr,
                               /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                               /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr),
        E_UNEXPECTED);
    EXPECT_EQ(holding, -1);
    EXPECT_EQ(userID, 8);
}

TEST_P(Leases, TheSourceTypeALeasesWaterCountsUnder) {
    const LONG category = 1;  // the holding's
    // Lease 1 has zeros and falls back to its holding, lease 2 names its own source type and
    // category, and lease 3 points to a holding that does not exist. The acre-feet are 5.5 less
    // the lease id, which the loop relies on.
    exec(
        "insert into WaterLease (waterleaseID, watertypeuserID, waterAcreFt, watersourcetypeID, watersharecategoryID) "
        "values (1, " +
        n(holdingID) + ", 4.5, 0, 0), (2, " + n(holdingID) + ", 3.5, " + n(ownST) +
        ", 7), (3, 99, "
        "2.5, 0, 0)");
    struct Case {
        LONG lease;
        LONG threeArg, deliverFive, holdingFive;  // source types reported
        LONG deliverCategory, deliverSource;
    };
    // Lease 2 sets the overloads apart: the short forms and the long Deliver form report the
    // lease's own source type, the long plain form the holding's. Source and water type ids run in
    // step, 1 and 1 or 2 and 2, so deliverSource serves for both.
    const Case cases[] = {
        {1, holdingST, holdingST, holdingST, category, 1},
        {2, ownST, ownST, holdingST, 7, 2},
        {3, -1, -1, -1, -1, -1},  // its holding is gone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lease);
        LONG holding = 0;
        double acreFt = 0.0;
        EXPECT_EQ(d().GetLeaseWaterSourceType(c.lease, &holding, &acreFt), c.threeArg);
        EXPECT_EQ(d().GetLeaseWaterSourceTypeDeliver(c.lease, &holding, &acreFt), c.threeArg);
        // For lease 3 the result is -1, yet the stored holding id 99 and the acre-feet are still
        // handed out.
        EXPECT_EQ(holding, c.lease == 3 ? 99 : holdingID);
        EXPECT_DOUBLE_EQ(acreFt, 5.5 - c.lease);

        LONG cat = 0, src = 0, typ = 0;
        EXPECT_EQ(d().GetLeaseWaterSourceTypeDeliver(c.lease, &cat, &src, &typ, nullptr), c.deliverFive);
        EXPECT_EQ(cat, c.deliverCategory);
        EXPECT_EQ(src, c.deliverSource);
        EXPECT_EQ(typ, c.deliverSource);
        EXPECT_EQ(d().GetLeaseWaterSourceType(c.lease, &cat, &src, &typ, nullptr), c.holdingFive);
        EXPECT_EQ(cat, c.lease == 3 ? -1 : category);
    }
    // A lease that is not there: -1, outs untouched.
    LONG holding = 42, cat = 42;
    double acreFt = 42.0;
    EXPECT_EQ(d().GetLeaseWaterSourceType(9, &holding, &acreFt), -1);
    // One variable stands in for three outs, so a write through any of them would disturb the 42.
    EXPECT_EQ(d().GetLeaseWaterSourceTypeDeliver(9, &cat, &cat, &cat, &acreFt), -1);
    EXPECT_EQ((std::vector<double>{double(holding), double(cat), acreFt}), (std::vector<double>{42, 42, 42}));
}

TEST_P(Leases, FirstAndLastUseByOrdersAndTransfers) {
    const auto order = [&](LONG lease, const char* start, const char* end) {
        exec("insert into WaterOrder (waterleaseID, strt_dt, end_dt) values (" + n(lease) + ", '" + start + "', '" +
             end + "')");
    };
    const auto transfer = [&](LONG lease, const char* when) {
        exec("insert into waterInventoryTransfer (waterleaseID, transfer_dt) values (" + n(lease) + ", '" + when +
             "')");
    };
    // Lease 1 needs both tables: its first use is the transfer of 25 April, before any order, and
    // its last is the order ending 20 May, after the later transfer.
    order(1, "2008-05-01 00:00:00", "2008-05-10 00:00:00");
    order(1, "2008-05-11 00:00:00", "2008-05-20 00:00:00");
    transfer(1, "2008-04-25 00:00:00");
    transfer(1, "2008-05-02 00:00:00");
    transfer(2, "2008-04-25 00:00:00");  // a lease used only by transfers
    transfer(2, "2008-06-02 00:00:00");

    CTime first, last;
    EXPECT_TRUE(d().GetLeaseDateMaxMin(1, &first, &last));
    EXPECT_EQ(day(first), "2008-04-25 00:00:00");
    EXPECT_EQ(day(last), "2008-05-20 00:00:00");
    EXPECT_TRUE(d().GetLeaseDateMaxMin(2, &first, &last));
    EXPECT_EQ(day(first), "2008-04-25 00:00:00");
    EXPECT_EQ(day(last), "2008-06-02 00:00:00");
    // An unused lease still returns true, so callers must check the date itself. The last date may
    // be null.
    EXPECT_TRUE(d().GetLeaseDateMaxMin(3, &first, nullptr));  // unused: the no-value date
    EXPECT_EQ(first.GetTime(), -1);

    // A marker value: lease id 0 is refused with false and must leave the date as it was.
    first = CTime(7);
    EXPECT_FALSE(d().GetLeaseDateMaxMin(0, &first, &last));
    EXPECT_EQ(first.GetTime(), 7);
}

// TEST_P only defines the tests; this line creates the runs, one set for each database.
KESTRANE_ON_EACH_DATABASE(Leases);
