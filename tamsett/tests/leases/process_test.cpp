// Activation, deactivation and the reset to 100%: what each lease and its
// holding hold afterwards, what the log says, and that a lease whose write
// fails leaves its holding as it was.
#include <algorithm>
#include <cctype>

#include "leasetest.h"
#include "platform/dbconnection.h"

using namespace leasetest;

namespace {

// The cast to unsigned char matters: tolower is undefined for a negative value other than EOF, and
// a plain char above 127 can be negative.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}
// Ignores case on both sides. rfind with position 0 succeeds only at the start of the text, so the
// statement must begin with "update", while the table's name may stand anywhere after that.
bool updates(const std::string& sql, const char* table) {
    const std::string l = lower(sql);
    return l.rfind("update", 0) == 0 && l.find(lower(table)) != std::string::npos;
}

}  // namespace

class Activation : public LeaseTest {
protected:
    // A skip in the base SetUp only returns from that function, so this one has to ask IsSkipped
    // itself. Otherwise it would go on to add users and a source type for a test that isn't going
    // to run.
    void SetUp() override {
        LeaseTest::SetUp();
        if (IsSkipped()) return;
        holder = user("Holt");
        lessee = user("Lamb");
        halfAcre = sourceType(0.5);
    }
    // Set anew for each test. The 0.5 of halfAcre is acre-feet per share, so the 10-share leases
    // below come to 5.00 acre-feet.
    LONG holder = 0, lessee = 0, halfAcre = 0;
};

// What a lease takes is its shares' acre-feet less what it holds and less what is ordered on it.
// With 10 shares at 0.5 that is 5 - 0 - 0 = 5, 5 - 0 - 2 = 3 and 5 - 5 - 0 = 0, which leaves the
// holding of 40 at 35, 37 and 40.
TEST_P(Activation, ALeaseTakesWhatItDoesNotHoldYetFromItsHolding) {
    struct Case {
        const char* what;
        double held;     // the lease's acre-feet before
        double ordered;  // on the lease
        double holdingAfter, leaseAfter;
        // Stays "C" when nothing is taken, so a holding whose lease was already filled isn't
        // marked as changed.
        const char* holdingAction;
    } cases[] = {
        {"a new lease", 0.0, 0.0, 35.0, 5.0, "Lse"},
        {"orders already drawn on it", 0.0, 2.0, 37.0, 3.0, "Lse"},
        {"a lease holding its acre-feet", 5.0, 0.0, 40.0, 5.0, "C"},
    };
    // Holding and lease of each case, in the order of cases, so that one index serves both in the
    // checks.
    std::vector<std::pair<LONG, LONG>> made;
    // Each case gets a holding of its own. On a shared one the draws would add up and hide which
    // lease took what.
    for (const Case& c : cases) {
        const LONG h = holding(holder, halfAcre, 80, 40.0);
        const LONG l = lease(h, lessee, 10, c.held, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 0);
        if (c.ordered > 0) order(l, c.ordered, 0.5);
        made.emplace_back(h, l);
    }
    // One run handles all three leases, so the cases also show that they don't disturb one
    // another.
    EXPECT_EQ(page().LeaseUpdateProcessActivate(window(), TRUE), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(holdingAcreFt(made[i].first), c.holdingAfter);
        EXPECT_EQ(holdingAction(made[i].first), c.holdingAction);
        const LeaseRow row = leaseRow(made[i].second);
        EXPECT_DOUBLE_EQ(row.acreFt, c.leaseAfter);
        EXPECT_TRUE(row.valid);
        EXPECT_EQ(row.action, "Act");
    }
    const std::string frame = logFrame("PROCESS ACTIVATE LEASES");
    EXPECT_NE(frame.find("Lamb, Ann - Lease Activated. Lease ID :\n" + n(made[0].second) +
                         "\nActivated Shares : 10.00\nActivated Inventory : 5.00"),
              std::string::npos)
        << frame;
    EXPECT_EQ(book->book().bookLogGetErrorCount(), 0);
    // Nothing waits any more: a second run changes nothing.
    EXPECT_FALSE(page().LeasesNeedProcessing(nullptr, nullptr));
}

// The first lease's share is 5 acre-feet but 6 are ordered on it, which would leave -1. The later
// one needs only 4 x 0.5 = 2 of the 40 and would fit, yet it stays invalid too, because the run
// ends at the first such lease.
TEST_P(Activation, OrdersAboveALeasesAcreFeetStopEveryLaterLease) {
    const LONG h = holding(holder, halfAcre, 80, 40.0);
    const LONG overdrawn = lease(h, lessee, 10, 0.0, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 0);
    order(overdrawn, 6.0, 0.5);
    const LONG later = lease(h, lessee, 4, 0.0, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 0);
    // The literal is unsigned and too large for a LONG, so the cast turns it into the negative
    // value that the run returns.
    EXPECT_EQ(page().LeaseUpdateProcessActivate(window(), FALSE), static_cast<LONG>(0x8000FFFF));
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 40.0);
    for (LONG l : {overdrawn, later}) {
        EXPECT_FALSE(leaseRow(l).valid) << l;
        EXPECT_EQ(leaseRow(l).action, "C") << l;
    }
    EXPECT_NE(logFrame("PROCESS ACTIVATE LEASES")
                  .find("ERROR ON LEASE INVENTORY : " + n(overdrawn) +
                        "\nINVENTORY and ORDERS results in an Inventory less than zero ( 0.0 )"),
              std::string::npos);
}

// The test clock stands at 7 January 2026. A start on 10 January still falls in the current water
// week and one on 1 February doesn't, so only 2 x 0.5 = 1 acre-foot leaves the holding.
TEST_P(Activation, OnlyLeasesStartingByTheEndOfTheWaterWeekAreActivatedAndAnnounced) {
    const LONG h = holding(holder, halfAcre, 80, 40.0);
    const LONG thisWeek = lease(h, lessee, 2, 0.0, 0.5, "2026-01-10 00:00:00", "2026-03-31 23:59:59", 0);
    const LONG nextMonth = lease(h, lessee, 10, 0.0, 0.5, "2026-02-01 00:00:00", "2026-03-31 23:59:59", 0);
    // Preset so that a text left alone differs from one set to empty. While a lease waits for
    // activation, the deactivation text is overwritten with an empty one although no lease is
    // ending.
    CString activate = "untouched", deactivate = "untouched";
    EXPECT_TRUE(page().LeasesNeedProcessing(&activate, &deactivate));
    EXPECT_EQ(activate.str(), n(thisWeek));
    EXPECT_EQ(deactivate.str(), "");
    EXPECT_EQ(page().LeaseUpdateProcessActivate(window(), FALSE), 0);
    EXPECT_TRUE(leaseRow(thisWeek).valid);
    EXPECT_FALSE(leaseRow(nextMonth).valid);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 39.0);
    // With nothing waiting the caller's texts stay as they were.
    EXPECT_FALSE(page().LeasesNeedProcessing(&activate, &deactivate));
    EXPECT_EQ(activate.str(), n(thisWeek));
}

// The lease asks for 5 acre-feet and the holding has 3. The run refuses the whole draw and doesn't
// hand over the 3 that are there.
TEST_P(Activation, AHoldingThatWouldGoBelowZeroIsNotTouchedAndTheLeaseStaysInvalid) {
    const LONG h = holding(holder, halfAcre, 80, 3.0);
    const LONG l = lease(h, lessee, 10, 0.0, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 0);
    EXPECT_EQ(page().LeaseUpdateProcessActivate(window(), FALSE), static_cast<LONG>(0x8000FFFF));
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 3.0);
    EXPECT_FALSE(leaseRow(l).valid);
    const std::string frame = logFrame("PROCESS ACTIVATE LEASES");
    EXPECT_NE(frame.find("Holt, Ann - ERROR - Inventory does not exist\nPrimary Inventory requested : 5.00\n"
                         "Existing Inventory : 3.00\nINVENTORY WAS NOT ADJUSTED.\n"),
              std::string::npos)
        << frame;
    EXPECT_EQ(book->book().bookLogGetErrorCount(), 2);  // the holding's line and the lease's
}

// Each write of the unit fails in turn: the lease and its holding stay as
// they were, the failure is counted as an error and fails the run.
TEST_P(Activation, AFailingWriteLeavesLeaseAndHoldingAsTheyWere) {
    const LONG h = holding(holder, halfAcre, 80, 40.0);
    const LONG l = lease(h, lessee, 10, 0.0, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 0);
    // Needed before each attempt, because a run whose failing statement is not one of the two
    // updates may still have activated the lease.
    const auto restore = [&] {
        exec("update WaterTypeUser set waterAcreFt = 40, ActionCD = 'C' where watertypeuserID = " + n(h));
        exec("update WaterLease set waterAcreFt = 0, bValid = 0, ActionCD = 'C' where waterleaseID = " + n(l));
    };
    // Show that the loop really met both writes. Without them the test would pass if no failure
    // ever hit an update.
    bool sawLease = false, sawHolding = false;
    // The point is the ordinal of the statement made to fail. The loop ends at the first point
    // beyond the run's last statement, where nothing fires, and 200 is only a bound.
    for (long point = 1; point < 200; ++point) {
        restore();
        // Starts the count afresh, so that the check for at least one error speaks of this attempt
        // and not of an earlier one.
        book->book().bookLogSetErrorCount(0);
        plat::db::faults::failStatement(point);
        const LONG result = page().LeaseUpdateProcessActivate(window(), FALSE);
        const bool fired = plat::db::faults::fired();
        const std::string sql = plat::db::faults::firedSql();
        // Switched off before the checks, since these query the database themselves and must not
        // meet the injected failure.
        plat::db::faults::off();
        if (!fired) break;
        const bool leaseWrite = updates(sql, "WaterLease"), holdingWrite = updates(sql, "WaterTypeUser");
        if (!leaseWrite && !holdingWrite) continue;
        SCOPED_TRACE(sql);
        sawLease |= leaseWrite;
        sawHolding |= holdingWrite;
        EXPECT_EQ(result, E_FAIL);
        EXPECT_DOUBLE_EQ(holdingAcreFt(h), 40.0);
        EXPECT_EQ(holdingAction(h), "C");
        EXPECT_FALSE(leaseRow(l).valid);
        EXPECT_DOUBLE_EQ(leaseRow(l).acreFt, 0.0);
        EXPECT_GE(book->book().bookLogGetErrorCount(), 1);
        const std::string frame = logFrame("PROCESS ACTIVATE LEASES");
        EXPECT_NE(frame.find("ERROR ON LEASE ID : " + n(l)), std::string::npos) << frame;
    }
    EXPECT_TRUE(sawLease);
    EXPECT_TRUE(sawHolding);
    // Without a failure the lease is activated.
    restore();
    // The loop's last pass ran without a failure and activated the lease, so the rows had to be
    // put back first for this run to have work: 40 - 5 = 35.
    EXPECT_EQ(page().LeaseUpdateProcessActivate(window(), FALSE), 0);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 35.0);
}

KESTRANE_ON_EACH_DATABASE(Activation);

// Takes over the users and the source type. The separate class gives these tests their own suite
// name, which the instantiation for each database needs.
class Deactivation : public Activation {};

// Today's run takes every lease that ends before today 23:59:59; the pending
// box names those that ended before today.
TEST_P(Deactivation, ALeaseEndingBeforeTheEndOfTodayGivesBackWhatItHoldsAndOneEndingAtItStays) {
    // Three end times around the limit. The lease that ended yesterday returns its 5 acre-feet, so
    // 20 becomes 25. The one ending today at 00:00:00 is closed too but has nothing to return, and
    // the one ending at 23:59:59 keeps its 8.
    const LONG h = holding(holder, sourceType(0.8, "South Fork", "Stock"), 80, 20.0);
    const LONG expired = lease(h, lessee, 10, 5.0, 0.8, "2025-12-01 00:00:00", "2026-01-06 23:59:59", 1);
    const LONG empty = lease(h, lessee, 5, 0.0, 0.8, "2025-12-01 00:00:00", "2026-01-07 00:00:00", 1);
    const LONG today = lease(h, lessee, 10, 8.0, 0.8, "2025-12-01 00:00:00", "2026-01-07 23:59:59", 1);
    CString deactivate;
    EXPECT_TRUE(page().LeasesNeedProcessing(nullptr, &deactivate));
    // The lease ending today at 00:00:00 is missing here although the run below closes it, since
    // it did not end before today.
    EXPECT_EQ(deactivate.str(), n(expired));

    // The result tells whether leases were closed: kDeactivated here, and 0 from the second run,
    // which finds none.
    EXPECT_EQ(page().LeaseUpdateProcessDeactivate(window(), TRUE), bookpageLease::kDeactivated);
    for (LONG l : {expired, empty}) {
        const LeaseRow row = leaseRow(l);
        EXPECT_DOUBLE_EQ(row.acreFt, 0.0) << l;
        EXPECT_FALSE(row.valid) << l;
        EXPECT_EQ(row.action, "DeAct") << l;
    }
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 25.0);
    EXPECT_EQ(holdingAction(h), "Lse");
    EXPECT_TRUE(leaseRow(today).valid);
    EXPECT_DOUBLE_EQ(leaseRow(today).acreFt, 8.0);
    EXPECT_NE(logFrame("PROCESS DE-ACTIVATE LEASES").find("Lamb, Ann - Lease De-Activated. Lease ID :\n" + n(expired)),
              std::string::npos);

    // Nothing left: the log gets its two lines only.
    EXPECT_EQ(page().LeaseUpdateProcessDeactivate(window(), TRUE), 0);
    EXPECT_EQ(logFrame("PROCESS DE-ACTIVATE LEASES"), "\r\n\r\n\r\n01/07/26 09:00:00 ");
}

// Each lease is done as a unit with its holding. When the second one's write fails, the first
// one's acre-foot stays returned, 20 + 1 = 21, and the third is not tried.
TEST_P(Deactivation, ALeaseThatCannotBeWrittenStopsTheRunAndKeepsItsHoldingAsItWas) {
    const LONG h = holding(holder, halfAcre, 80, 20.0);
    LONG leases[3];
    for (LONG& l : leases) l = lease(h, lessee, 2, 1.0, 0.5, "2025-12-01 00:00:00", "2026-01-05 23:59:59", 1);
    const auto restore = [&] {
        exec("update WaterTypeUser set waterAcreFt = 20, ActionCD = 'C' where watertypeuserID = " + n(h));
        // There is no where clause, so this puts all three leases back at once.
        exec("update WaterLease set waterAcreFt = 1, bValid = 1, ActionCD = 'C'");
    };
    bool sawSecond = false;
    for (long point = 1; point < 200 && !sawSecond; ++point) {
        restore();
        // The count is not reset between attempts here, so the check below compares with its value
        // before the run.
        const LONG errors = book->book().bookLogGetErrorCount();
        plat::db::faults::failStatement(point);
        const LONG result = page().LeaseUpdateProcessDeactivate(window(), FALSE);
        const bool fired = plat::db::faults::fired();
        const std::string sql = plat::db::faults::firedSql();
        plat::db::faults::off();
        // Once the point lies beyond the run's last statement no later one can match either, so
        // the test stops here with a clear message.
        ASSERT_TRUE(fired) << "no failure point met the second lease's write";
        // The failure met the second lease's write: the first was done.
        if (!updates(sql, "WaterLease") || leaseRow(leases[0]).valid) continue;
        sawSecond = true;
        EXPECT_EQ(result, E_FAIL);
        EXPECT_EQ(leaseRow(leases[0]).action, "DeAct");
        for (LONG l : {leases[1], leases[2]}) {
            EXPECT_TRUE(leaseRow(l).valid) << l;
            EXPECT_EQ(leaseRow(l).action, "C") << l;
        }
        EXPECT_DOUBLE_EQ(holdingAcreFt(h), 21.0);
        EXPECT_EQ(book->book().bookLogGetErrorCount(), errors + 1);
        const std::string frame = logFrame("PROCESS DE-ACTIVATE LEASES");
        EXPECT_EQ(occurrences(frame, "ERROR ON LEASE ID : "), 1u) << frame;
        EXPECT_NE(frame.find("ERROR ON LEASE ID : " + n(leases[1]) +
                             "\nINVENTORY NOT ADJUSTED. LEASE IN UNDETERMINED STATE\r\n"),
                  std::string::npos)
            << frame;
    }
    EXPECT_TRUE(sawSecond);
}

TEST_P(Deactivation, AGiveBackWithoutALeaseAllocationIsRefusedAndTheRunGoesOn) {
    const LONG h = holding(holder, halfAcre, 80, 20.0);
    const LONG unallocated = lease(h, lessee, 10, 5.0, 0.0, "2025-12-01 00:00:00", "2026-01-05 23:59:59", 1);
    const LONG next = lease(h, lessee, 2, 1.0, 0.5, "2025-12-01 00:00:00", "2026-01-05 23:59:59", 1);
    EXPECT_EQ(page().LeaseUpdateProcessDeactivate(window(), FALSE), E_FAIL);
    EXPECT_TRUE(leaseRow(unallocated).valid);
    EXPECT_DOUBLE_EQ(leaseRow(unallocated).acreFt, 5.0);
    EXPECT_EQ(leaseRow(next).action, "DeAct");
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 21.0);
    const std::string frame = logFrame("PROCESS DE-ACTIVATE LEASES");
    EXPECT_NE(frame.find("Holt, Ann - ERROR - the lease has no Share Allocation."), std::string::npos) << frame;
    EXPECT_EQ(book->book().bookLogGetErrorCount(), 2);
}

KESTRANE_ON_EACH_DATABASE(Deactivation);

class Reset : public Activation {};

// Resetting sets a valid lease to 10 x 0.5 = 5 acre-feet whatever was left on it. The holding
// isn't charged for the difference of 3.5, and the invalid lease keeps its 1.5.
TEST_P(Reset, ValidLeasesGoBackToTheirSharesAcreFeetOnceAndNoAsksNothing) {
    const LONG h = holding(holder, halfAcre, 80, 20.0);
    const LONG used = lease(h, lessee, 10, 1.5, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 1);
    const LONG invalid = lease(h, lessee, 10, 1.5, 0.5, "2026-02-01 00:00:00", "2026-03-31 23:59:59", 0);

    // Kept to show that a No leaves the log exactly as it was, without even the lines that open a
    // run.
    const std::string before = quillardtest::bookLogText();
    desk.answer(IDNO);
    EXPECT_EQ(page().LeaseResetInventory(window()), E_FAIL);
    EXPECT_EQ(quillardtest::bookLogText(), before);
    EXPECT_DOUBLE_EQ(leaseRow(used).acreFt, 1.5);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Resetting Inventory Warning");

    desk.answer(IDYES);
    EXPECT_EQ(page().LeaseResetInventory(window()), 0);
    EXPECT_DOUBLE_EQ(leaseRow(used).acreFt, 5.0);
    EXPECT_EQ(leaseRow(used).action, "100%");
    EXPECT_DOUBLE_EQ(leaseRow(invalid).acreFt, 1.5);
    EXPECT_DOUBLE_EQ(holdingAcreFt(h), 20.0);

    // The second time nothing is written.
    const auto stamp = [&] {
        return db().scalarText("select updt_dt from WaterLease where waterleaseID = " + n(used)).value_or("");
    };
    const std::string written = stamp();
    // Moves the clock an hour on, so that a second write would leave a different updt_dt. Without
    // this an unchanged stamp would prove nothing.
    desk.advance(3600 * 1000);
    desk.answer(IDYES);
    EXPECT_EQ(page().LeaseResetInventory(window()), 0);
    EXPECT_EQ(stamp(), written);
    EXPECT_EQ(logFrame("PROCESS RESET LEASE INVENTORY TO 100%"), "\r\n\r\n\r\n01/07/26 10:00:00 ")
        << quillardtest::bookLogText();
}

KESTRANE_ON_EACH_DATABASE(Reset);
