// The Leases page as the clerk uses it: the box about waiting leases, the
// lease list of the calendars' range, finding users and leases, the
// calendars of a used lease, the process command and a read-only book.
#include "leasetest.h"
#include "brastow/brastowapp.h"
#include "platform/dbconnection.h"

using namespace leasetest;

namespace {

// Short names for the four controls these tests use most; the others are written out with their
// class at each use.
constexpr int kLeasor = bookpageLease::kLeasor, kList = bookpageLease::kList, kStart = bookpageLease::kStartCalendar,
              kEnd = bookpageLease::kEndCalendar;

// Fills a name with spaces up to 25 characters, the width of the leasee column in the list. A
// longer name comes back uncut: "Jo" gains 23 spaces, while one of 30 characters stays at 30.
std::string padded(std::string name) {
    while (name.size() < 25) name += ' ';
    return name;
}

}  // namespace

// Two valid leases that ended before today when the book opens.
class PendingAtOpening : public LeaseTest {
protected:
    void seedBeforeOpening() override {
        const LONG holder = user("Holt"), lessee = user("Lamb");
        const LONG h = holding(holder, sourceType(0.5), 80, 40.0);
        // The ids are written out instead of being left to the database, because the box text is
        // compared with "3, 12" literally. Both rows are marked valid although their end date has
        // gone by, which is what makes them wait for deactivation.
        for (LONG id : {3, 12})
            exec(
                "insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, "
                "shareAllocation, strt_dt, end_dt, bValid) values (" +
                n(id) + ", " + n(h) + ", " + n(lessee) +
                ", 2, 1, 0.5, '2025-12-01 00:00:00', '2026-01-05 23:59:59', 1)");
    }
};

TEST_P(PendingAtOpening, TheBoxNamesTheLeasesToDeactivateOnceAndAgainAfterThePageWasLeft) {
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Activate/Deactivate Lease(s) required");
    const std::string& text = desk.boxes()[0].text;
    // 59 is the length of the expected tail: 52 characters of sentence, two newlines and 5 for "3,
    // 12". Other ids here mean another length. A text shorter than that makes the subtraction
    // wrap, and substr then throws.
    EXPECT_EQ(text.substr(text.size() - 59), "The lease ID(s) that require deactivate processing :\n\n3, 12");
    // Staying on the page: no second box; leaving and coming back: again.
    book->page("Leases");
    EXPECT_EQ(desk.boxes().size(), 1u);
    book->page("Lease Agreement");
    book->page("Leases");
    EXPECT_EQ(desk.boxes().size(), 2u);
}

KESTRANE_ON_EACH_DATABASE(PendingAtOpening);

// Many leases waiting, at a desk that may write and at a read-only one: the
// box lists the first ids and how many more, and names the button only where
// it is shown.
class ManyPendingAtOpening : public LeaseTest {
protected:
    // Asked from seedBeforeOpening, which runs on the finished fixture, so the override of a
    // derived class decides whether the desk is read-only.
    virtual bool readOnly() const { return false; }
    void seedBeforeOpening() override {
        // The setting has to be written before the book opens, as the box under test appears at
        // opening.
        if (readOnly()) BrastowApp.writeProfileString("mfcLabelRO", "1");
        const LONG h = holding(user("Holt"), sourceType(0.5), 80, 40.0), lessee = user("Lamb");
        std::string rows;
        // Ids 1 to 1000 go into one insert, the comma being left out before the first row only.
        // The expected text depends on this count: 20 ids are listed and 1000 - 20 = 980 remain.
        for (LONG id = 1; id <= 1000; ++id)
            rows += std::string(id > 1 ? ", " : "") + "(" + n(id) + ", " + n(h) + ", " + n(lessee) +
                    ", 2, 1, 0.5, '2025-12-01 00:00:00', '2026-01-05 23:59:59', 1)";
        exec(
            "insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, "
            "shareAllocation, strt_dt, end_dt, bValid) values " +
            rows);
    }
};
class ManyPendingAtAReadOnlyDesk : public ManyPendingAtOpening {
protected:
    bool readOnly() const override { return true; }
};

TEST_P(ManyPendingAtOpening, TheBoxListsTheFirstTwentyAndHowManyMore) {
    ASSERT_EQ(desk.boxes().size(), 1u);
    const std::string& text = desk.boxes()[0].text;
    const std::string listed = "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 and 980 more";
    // Keeps the subtraction in the next line from wrapping when the box text is shorter than the
    // expected ending.
    ASSERT_GE(text.size(), listed.size());
    EXPECT_EQ(text.substr(text.size() - listed.size()), listed);
    EXPECT_NE(text.find("You MUST select Activate/Deactivate Lease(s)"), std::string::npos);
}

TEST_P(ManyPendingAtAReadOnlyDesk, TheBoxNamesNoButtonTheDeskHides) {
    ASSERT_EQ(desk.boxes().size(), 1u);
    const std::string& text = desk.boxes()[0].text;
    // The read-only box must not mention the button's label anywhere, since the last check shows
    // that this desk hides the button. The text is streamed so that a failure prints what the box
    // really said.
    EXPECT_EQ(text.find("Activate/Deactivate Lease(s)"), std::string::npos) << text;
    EXPECT_NE(text.find("This desk is read-only"), std::string::npos) << text;
    EXPECT_FALSE(book->page("Leases").visible(bookpageLease::kProcess));
}

KESTRANE_ON_EACH_DATABASE(ManyPendingAtOpening);
// The derived fixture is a suite of its own and needs its own line; the one for its base does not
// run its tests.
KESTRANE_ON_EACH_DATABASE(ManyPendingAtAReadOnlyDesk);

class LeasesPage : public LeaseTest {
protected:
    void SetUp() override {
        LeaseTest::SetUp();
        // A skip inside the base SetUp returns from that function only, so without this check the
        // rows below would still be inserted for a skipped test.
        if (IsSkipped()) return;
        holder = user("Holt");
        halfAcre = sourceType(0.5);
        // The holding has 80 shares at 0.5, hence 40.0. The tests below lease parts of it, and one
        // asks for more than the 80.
        h = holding(holder, halfAcre, 80, 40.0);
    }
    LONG holder = 0, halfAcre = 0, h = 0;
};

TEST_P(LeasesPage, TheListHoldsTheLeasesOverlappingTheRangeWithPaddedLeasees) {
    // Display names of 2 and of 30 characters.
    const std::string longName = std::string(26, 'Z') + ", Al";
    const LONG shortLessee = user("", "Jo"), longLessee = user(std::string(26, 'Z'), "Al");
    // The three leases sit on the edges of the range 01/05 to 01/11: this one ends at the first
    // moment of the 5th, the next starts on the 11th, and the last ends one second before the 5th.
    // Only the first two are listed, and the first is not valid, so the list does not filter on
    // validity.
    lease(h, shortLessee, 2, 1, 0.5, "2026-01-01 00:00:00", "2026-01-05 00:00:00", 0);
    lease(h, longLessee, 2, 1, 0.5, "2026-01-11 00:00:00", "2026-01-20 23:59:59", 1);
    lease(h, shortLessee, 2, 1, 0.5, "2026-01-01 00:00:00", "2026-01-04 23:59:59", 1);  // ended on the 4th
    Dialog page = book->page("Leases");
    page.pickDate(kStart, 2026, 1, 5).pickDate(kEnd, 2026, 1, 11);
    EXPECT_EQ(page.items(kList), (testsupport::Items{
                                     "01-01-26 01-05-26  " + padded("Jo") + " <- Holt, Ann",
                                     "01-11-26 01-20-26  " + longName + " <- Holt, Ann",
                                 }));
    EXPECT_EQ(page.text(bookpageLease::kCount), "2");

    // A range without a lease empties the list; the count keeps its text.
    page.pickDate(kEnd, 2025, 6, 2);
    EXPECT_TRUE(page.items(kList).empty());
    EXPECT_EQ(page.text(bookpageLease::kCount), "2");
}

TEST_P(LeasesPage, ChoosingAListedLeaseShowsItAndAVanishedOneLeavesTheList) {
    const LONG lessee = user("Lamb");
    const LONG kept = lease(h, lessee, 10, 4.5, 0.5, "2026-01-02 00:00:00", "2026-01-20 23:59:59", 1);
    const LONG gone = lease(h, user("Moss"), 2, 1, 0.5, "2026-01-03 00:00:00", "2026-01-09 23:59:59", 1);
    Dialog page = book->page("Leases");
    page.pickDate(kStart, 2026, 1, 4);  // the list of the week, made after the rows
    ASSERT_EQ(page.items(kList).size(), 2u);
    page.selectAt(kList, 0);
    EXPECT_EQ(page.text(bookpageLease::kStatus), "ID : " + n(kept) + "   Inventory : 4.50   North Canal Irrigation");
    EXPECT_EQ(page.selected(kLeasor), "Holt, Ann");
    EXPECT_EQ(page.selected(bookpageLease::kLeasee), "Lamb, Ann");
    EXPECT_EQ(page.text(bookpageLease::kLeaseID), n(kept));
    // The start calendar was picked as the 4th to fill the list; choosing the row moved it to the
    // lease's own first day.
    EXPECT_EQ(page.date(kStart).wDay, 2);
    EXPECT_EQ(page.date(kEnd).wDay, 20);
    // The local Dialog named page hides the fixture's page(), so the page object has to be reached
    // through this.
    EXPECT_EQ(this->page().current().listIndex, 0);

    // The row is deleted behind the page's back, so the list still shows it. Choosing it must drop
    // the entry and leave the record without a lease, which is the id -1.
    exec("delete from WaterLease where waterleaseID = " + n(gone));
    page.selectAt(kList, 1);
    EXPECT_EQ(page.items(kList).size(), 1u);
    EXPECT_EQ(this->page().current().waterleaseID, -1);
}

TEST_P(LeasesPage, AnotherLeasorClearsTheShownLeaseAndKeepsTheLeasee) {
    const LONG lamb = user("Lamb"), hart = user("Hart");
    lease(h, lamb, 10, 4.5, 0.5, "2026-01-02 00:00:00", "2026-01-20 23:59:59", 1);
    Dialog page = book->page("Leases");
    page.pickDate(kStart, 2026, 1, 4).selectAt(kList, 0);
    ASSERT_GT(this->page().current().waterleaseID, 0);

    page.type(kLeasor, "Hart").click(bookpageLease::kFindLeasor).choose(kLeasor, "Hart, Ann");
    // A reference to the page's live record, not a copy: the checks further down read it again
    // after the boxes were emptied and expect the changed values.
    const _bookpageLease& record = this->page().current();
    EXPECT_EQ(record.waterleaseID, -1);
    EXPECT_EQ(record.leasorUserID, hart);
    EXPECT_EQ(record.leaseeUserID, lamb);
    EXPECT_EQ(page.text(bookpageLease::kStatus), "");

    // Emptying one box keeps the other user; emptying both empties the record.
    page.type(kLeasor, "");
    EXPECT_EQ(record.leasorUserID, -1);
    EXPECT_EQ(record.leaseeUserID, lamb);
    page.type(bookpageLease::kLeasee, "");
    EXPECT_EQ(record.leaseeUserID, -1);
    EXPECT_EQ(record.leasorWatertypeuserID, -1);
}

TEST_P(LeasesPage, TheFifthTypedCharacterFindsTheUsersAndAQuoteIsJustALetter) {
    user("O'Neil");
    user("Oakes");
    Dialog page = book->page("Leases");
    // Four characters, the quote included, are too few to start a search; the fifth starts it.
    page.type(kLeasor, "O'Ne");
    EXPECT_TRUE(page.items(kLeasor).empty());
    page.type(kLeasor, "O'Nei");
    EXPECT_EQ(page.items(kLeasor), testsupport::Items{"O'Neil, Ann"});
    // The search fills the list but leaves the typed text alone, so the clerk can go on typing.
    EXPECT_EQ(page.text(kLeasor), "O'Nei");
    // A quote that ended the SQL string early would break the query; no box may appear.
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_P(LeasesPage, AUsedLeaseKeepsADayBeforeItsFirstAndAfterItsLastUse) {
    const LONG lessee = user("Lamb");
    const LONG l = lease(h, lessee, 10, 5, 0.5, "2026-05-01 00:00:00", "2026-06-30 23:59:59", 1);
    // The order uses the lease from 06/01 to 06/10, inside its term of 05/01 to 06/30. That makes
    // 05/31 the latest start and 06/11 the earliest end. The order is tied to the lease by
    // waterleaseID alone; its user and source type are -1.
    exec(
        "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
        "waterleaseID, inventoryID) values (-1, -1, 1.0, '2026-06-01 00:00:00', '2026-06-10 00:00:00', 0.5, " +
        n(l) + ", -1)");
    Dialog page = book->page("Leases");
    page.type(bookpageLease::kLeaseID, n(l)).click(bookpageLease::kFindLease);
    EXPECT_EQ(page.text(bookpageLease::kStatus), "ID : " + n(l) + "   Inventory : 5.00   North Canal Irrigation");
    EXPECT_EQ(page.selected(kLeasor), "Holt, Ann");
    EXPECT_EQ(page.date(kStart).wMonth, 5);

    // Picking the first day of use is one day too late: the notice appears and the calendar is put
    // back to 05/31.
    page.pickDate(kStart, 2026, 6, 1);
    ASSERT_FALSE(desk.boxes().empty());
    EXPECT_EQ(desk.boxes().back().caption, "Notice");
    EXPECT_EQ(desk.boxes().back().text, "The Lease starting date cannot exceed : 05/31/2026\n\n");
    EXPECT_EQ(page.date(kStart).wDay, 31);

    page.pickDate(kEnd, 2026, 6, 10);
    EXPECT_EQ(desk.boxes().back().text, "The Lease ending date cannot preceed : 06/11/2026\n\n");
    EXPECT_EQ(page.date(kEnd).wMonth, 6);
    EXPECT_EQ(page.date(kEnd).wDay, 11);
    // One box for each refused date; moving the calendar to the allowed day raises no further one.
    EXPECT_EQ(desk.boxes().size(), 2u);
    // The record keeps the lease's own dates.
    const _bookpageLease& record = this->page().current();
    EXPECT_EQ((record.strt_dt.Format("%m/%d/%y") + " - " + record.end_dt.Format("%m/%d/%y")).str(),
              "05/01/26 - 06/30/26");
}

TEST_P(LeasesPage, ActivateDeactivateShowsItsAnomalyBoxOnlyAfterAFailureAndKeepsTheErrorCount) {
    const LONG lessee = user("Lamb");
    const LONG l = lease(h, lessee, 10, 0, 0.5, "2026-01-01 00:00:00", "2026-01-31 23:59:59", 0);
    // A count other than zero shows whether the command gives back the earlier value or merely
    // clears it.
    book->book().bookLogSetErrorCount(7);
    Dialog page = book->page("Leases");

    // The answer is set before the click, because the question comes up while the click is still
    // being handled. No must leave the lease as it was.
    desk.answer(IDNO);
    page.click(bookpageLease::kProcess);
    EXPECT_FALSE(leaseRow(l).valid);
    EXPECT_EQ(desk.boxes().size(), 1u);

    desk.answer(IDYES);
    page.click(bookpageLease::kProcess);
    EXPECT_TRUE(leaseRow(l).valid);
    EXPECT_EQ(desk.boxes().size(), 2u);  // the question only
    EXPECT_EQ(page.items(kList).size(), 1u);
    EXPECT_EQ(book->book().bookLogGetErrorCount(), 7);

    // A lease its holding cannot carry.
    const LONG tooBig = lease(h, lessee, 100, 0, 0.5, "2026-01-01 00:00:00", "2026-01-31 23:59:59", 0);
    desk.answer(IDYES);
    page.click(bookpageLease::kProcess);
    EXPECT_FALSE(leaseRow(tooBig).valid);
    // Two boxes from the earlier clicks, then this click's question and its anomaly box, which is
    // therefore at index 3.
    ASSERT_EQ(desk.boxes().size(), 4u);
    EXPECT_EQ(desk.boxes()[3].caption, "Lease Activate/De-Activate Errors");
    EXPECT_EQ(book->book().bookLogGetErrorCount(), 7);
}

TEST_P(LeasesPage, ResetInventoryShowsItsAnomalyBoxOnlyWhenALeaseCouldNotBeWritten) {
    const LONG lessee = user("Lamb");
    const LONG l = lease(h, lessee, 10, 1.5, 0.5, "2026-01-01 00:00:00", "2026-01-31 23:59:59", 1);
    book->book().bookLogSetErrorCount(3);
    book->page("Leases");
    // Sends the button's command straight to the page window. SendMessage returns only when the
    // handler is done, so the results can be checked at once.
    const auto reset = [&] { SendMessage(window(), WM_COMMAND, MAKEWPARAM(bookpageLease::kResetInventory, 0), 0); };
    bool sawFailure = false;
    // Makes the first statement of the reset fail, then the second and so on, until the one hit is
    // an update. This finds the write without fixing its position among the statements. The error
    // count must survive a failure at each point tried.
    for (long point = 1; point < 100 && !sawFailure; ++point) {
        desk.clearBoxes();
        // A pass that failed elsewhere may still have changed the lease, so each one starts again
        // from 1.5. This runs before the fault is set and so does not count towards the failing
        // statement.
        exec("update WaterLease set waterAcreFt = 1.5, ActionCD = 'C' where waterleaseID = " + n(l));
        desk.answer(IDYES);
        plat::db::faults::failStatement(point);
        reset();
        // What fired is read before the faults are switched off, and they are off before leaseRow
        // queries the database again.
        const std::string sql = plat::db::faults::firedSql();
        const bool fired = plat::db::faults::fired();
        plat::db::faults::off();
        // Ends the test when the reset runs fewer statements than point, as later passes could not
        // hit anything either.
        ASSERT_TRUE(fired);
        EXPECT_EQ(book->book().bookLogGetErrorCount(), 3);
        if (sql.find("update") != 0 && sql.find("UPDATE") != 0) continue;
        sawFailure = true;
        EXPECT_DOUBLE_EQ(leaseRow(l).acreFt, 1.5);
        ASSERT_EQ(desk.boxes().size(), 2u);
        EXPECT_EQ(desk.boxes()[1].caption, "Reset Inventory to 100% anomaly");
    }
    // Without this the test would pass even if no update had ever been made to fail.
    EXPECT_TRUE(sawFailure);
    // Without a failure: the question only.
    desk.clearBoxes();
    desk.answer(IDYES);
    reset();
    // The full inventory is 10 shares at 0.5, so 5.0 replaces the 1.5 that the failed write had
    // left in place.
    EXPECT_DOUBLE_EQ(leaseRow(l).acreFt, 5.0);
    EXPECT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(book->book().bookLogGetErrorCount(), 3);
}

KESTRANE_ON_EACH_DATABASE(LeasesPage);

class ReadOnlyBook : public LeaseTest {
protected:
    // Written before the book opens, so that the page is already read-only when the test first
    // looks at it.
    void seedBeforeOpening() override { BrastowApp.writeProfileString("mfcLabelRO", "1"); }
};

TEST_P(ReadOnlyBook, HidesActivateDeactivateAndNothingElse) {
    Dialog page = book->page("Leases");
    EXPECT_FALSE(page.visible(bookpageLease::kProcess));
    // The find, statistics and reset buttons must stay visible; the id is streamed to tell which
    // one failed.
    for (int id : {bookpageLease::kFindLeasor, bookpageLease::kFindLeasee, bookpageLease::kFindLease,
                   bookpageLease::kLeasorStats, bookpageLease::kLeaseeStats, bookpageLease::kReset})
        EXPECT_TRUE(page.visible(id)) << id;
}

KESTRANE_ON_EACH_DATABASE(ReadOnlyBook);
