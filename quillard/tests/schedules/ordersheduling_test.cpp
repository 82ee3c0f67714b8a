// The "Schedule Management" dialog as the office uses it: an order's
// windows with the order's figures, a user's daily schedules by source,
// windows that overlap refused with the list of what they meet, and the
// rows that Add, Save and Delete write.
#include <algorithm>
#include <string>

#include "bookpageorder.h"
#include "ordersheduling.h"
#include "pagetest.h"
#include "platform/dbconnection.h"
#include "scheduledata.h"

using namespace quillardtest;

namespace {

using O = bookpageOrder;
using S = kestraneOrderSheduling;
using Shown = std::vector<std::pair<std::string, std::string>>;
const std::string kOverlap = "The following Schedules overlap the current Schedule.\n\n";

// Fixture for the dialog opened from the "Order" page. SetUp stores a holding for Smith, each test
// writes its own orders and windows and opens the dialog, and TearDown closes it again. The
// members stay unset when the base class skips the test, so both overrides check IsSkipped()
// before touching them.
class ScheduleDialog : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // A skip in the base SetUp does not end this function, so without the return the lines
        // below would run for a test that is not going to happen.
        if (IsSkipped()) return;
        data = std::make_unique<ScheduleData>(db());
        // The holding's amount of 100 is what the source entry of the dialog later reports as its
        // amount.
        holding = data->base().holding(data->smith, data->sourceType, 40, 100);
        // holding() is not given a category, so it is written afterwards. The statement has no
        // where clause and touches each holding stored so far; a test that adds another holding
        // has to run it again.
        exec("update WaterTypeUser set watersharecategoryID = " + s(data->category));
    }
    void TearDown() override {
        // The dialog must go while the page that owns it still exists, hence before the base class
        // takes the book down. orderPage() can answer null, so that is checked as well.
        if (!IsSkipped())
            if (auto* o = orderPage()) o->scheduleClose();
        PageTest::TearDown();
    }
    static std::string s(LONG v) { return std::to_string(v); }
    // Null when the book has no order page; the tests themselves use the result unchecked because
    // they have already opened the dialog through it.
    bookpageOrder* orderPage() { return dynamic_cast<bookpageOrder*>(book().m_pPageOrder); }
    // An order of the holding from the first to the last day, `total` in all.
    LONG storedOrder(const std::string& first, const std::string& last, double total) {
        // The order runs from the first second of the first day to the last second of the last, so
        // both end days count: 2026-03-01 to 2026-03-03 makes 3 days. The -1 values mean that the
        // order has no gate, lease or inventory of its own.
        exec(
            "insert into WaterOrder (userID, watersourcetypeID, waterOrder, strt_dt, end_dt, shareAllocation, "
            "updt_dt, watergateID, waterleaseID, ActionCD, watersharecategoryID, inventoryID) values (" +
            s(holding) + ", " + s(data->sourceType) + ", " + std::to_string(total) + ", '" + first + " 00:00:00', '" +
            last + " 23:59:59', 2.5, '2026-01-01 08:00:00', -1, -1, 'C', " + s(data->category) + ", -1)");
        // The row just written has the highest id, which holds as long as nothing else inserts
        // orders in between.
        return id("select max(waterorderID) from WaterOrder");
    }
    // A real order id opens the dialog on that order's windows; -1 opens it on the user's daily
    // schedules. The dialog is then found by its title, so just one should be open at a time.
    Dialog open(LONG order, LONG user) {
        orderPage()->scheduleCreateDlg(&book(), order, user);
        return desk.find("Schedule Management");
    }
    // Sets both pickers to whole minutes. A test that needs seconds picks the time once more
    // afterwards.
    static void window(Dialog& w, int h1, int m1, int h2, int m2) {
        w.pickTime(S::kStart, h1, m1, 0);
        w.pickTime(S::kEnd, h2, m2, 0);
    }
    // Sorted by id, so the rows come back in the order in which they were written, whatever their
    // times of day.
    Rows schedules() {
        return db().rows("select waterorderID, userID, strt_time, end_time, bIsTurn from Schedule order by scheduleID");
    }
    std::unique_ptr<ScheduleData> data;
    LONG holding = 0;
};

// The figures follow from one another: 30 over 3 days is 10.00 per day, the stored window from 8
// to 12 gives 4.00 hours, and 10.00 / 4.00 is the average of 2.50000 per hour.
TEST_P(ScheduleDialog, AnOrdersFiguresWindowsAndTheFlowOfASelectedWindow) {
    const LONG order = storedOrder("2026-03-01", "2026-03-03", 30);
    data->window(order, data->smith, "08:00:00", "12:00:00");
    Dialog w = open(order, data->smith);
    EXPECT_EQ(w.text(S::kDays), "3");
    EXPECT_EQ(w.text(S::kPerDay), "10.00");
    EXPECT_EQ(w.text(S::kHours), "4.00");
    EXPECT_EQ(w.text(S::kAverage), "2.50000");
    EXPECT_EQ(w.items(S::kUser), Items{"Smith, Ann"});
    // The source of an order is shown with two blanks between its parts, while the list line below
    // has one. The texts are compared exactly, so the difference matters.
    EXPECT_EQ(w.selected(S::kSource), "North Canal  Irrigation");
    EXPECT_EQ(w.selected(S::kCategory), "Primary");
    EXPECT_EQ(w.items(S::kList), Items{"08:00:00 - 12:00:00   North Canal Irrigation   PR  Order ID : " + s(order)});
    // The flow field belongs to the dialog of an order and the turn box to the daily one; the two
    // are shown in turn, never together in these tests.
    EXPECT_TRUE(w.visible(S::kFlow));
    EXPECT_FALSE(w.visible(S::kTurn));
    EXPECT_TRUE(w.enabled(S::kAdd));
    EXPECT_FALSE(w.enabled(S::kSave));

    // The order's entries cannot be changed here.
    w.choose(S::kUser, "Smith, Ann");
    EXPECT_EQ(w.selectedIndex(S::kUser), 0);

    // Selecting a line loads its window into the fields: a range of 4 hours and, at 2.5 per hour,
    // a flow of 10.00. Save then becomes the default button in place of Add.
    w.select(S::kList, w.items(S::kList)[0]);
    EXPECT_EQ(w.text(S::kRange), "04:00:00");
    EXPECT_EQ(w.text(S::kFlow), "10.00");
    EXPECT_EQ(w.defaultButton(), S::kSave);
    window(w, 6, 0, 18, 0);
    EXPECT_EQ(w.text(S::kRange), "12:00:00");
    // The flow follows the times picked and not the stored ones: 12 hours at the unchanged average
    // of 2.5 give 30.00.
    EXPECT_EQ(w.text(S::kFlow), "30.00");
    EXPECT_EQ(w.text(S::kDays), "1");  // the two picked times lie on one day
}

// Windows of one order may not even share a second. Each refused window has to leave the table as
// it was, show one message naming what it met, and keep the entered times so that they can be
// corrected.
TEST_P(ScheduleDialog, AddingBesideOrOverAnotherWindowOfTheOrderIsRefused) {
    const LONG order = storedOrder("2026-01-04", "2026-01-10", 70);
    data->window(order, data->smith, "10:00:00", "12:00:00");
    // This window would meet the cases that begin at 8 and at 6, so its absence from the message
    // shows that only windows of the same order are compared.
    data->window(order + 1, data->smith, "06:00:00", "09:00:00");  // another order's: no matter
    Dialog w = open(order, data->smith);
    // The line of the message is not the line of the list: one blank stands before the category
    // here and none after the colon. Take care not to build one from the other.
    const std::string line = "10:00:00 - 12:00:00   North Canal Irrigation PR  Order ID :" + s(order) + "\r\n";
    struct Case {
        int h1, m1, h2, m2;
    };
    // In turn: a window that ends in the second the stored one starts, one that starts in the
    // second it ends, one that encloses it and one that lies inside it. The first two show that
    // the bounds themselves count as overlap.
    for (const Case c : {Case{8, 0, 10, 0}, Case{12, 0, 13, 0}, Case{6, 0, 14, 0}, Case{10, 30, 11, 0}}) {
        SCOPED_TRACE(std::to_string(c.h1) + " to " + std::to_string(c.h2));
        // Boxes from the previous case would otherwise still be in the list and break the
        // comparison with exactly one message.
        desk.clearBoxes();
        window(w, c.h1, c.m1, c.h2, c.m2);
        w.click(S::kAdd);
        EXPECT_EQ(shown(desk.boxes()), (Shown{{"Overlapping Schedules", kOverlap + line}}));
        // Two is the number stored before the loop, so a refused Add wrote nothing.
        EXPECT_EQ(db().count("Schedule"), 2);
        EXPECT_EQ(w.date(S::kStart).wHour, c.h1) << "the window entered stays";
    }
    desk.clearBoxes();
    window(w, 12, 0, 14, 0);
    // One second is enough: a start of 12:00:00 was refused above because the stored window ends
    // then, and 12:00:01 is accepted.
    w.pickTime(S::kStart, 12, 0, 1);
    w.click(S::kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    // Times of day are stored on the fixed date 2004-01-01, whatever day the order covers, while
    // updt_dt takes the clock of the test. Reading the highest id picks out the new row.
    EXPECT_EQ(db().rows("select strt_time, end_time, waterorderID, updt_dt from Schedule where scheduleID = "
                        "(select max(scheduleID) from Schedule)"),
              (Rows{{"2004-01-01 12:00:01", "2004-01-01 14:00:00", s(order), "2026-01-07 09:00:00"}}));
    EXPECT_EQ(w.items(S::kList).size(), 2u);
    // The sum is 2 hours and 1:59:59, a second short of 4, which rounds to 4.00 in two decimals.
    EXPECT_EQ(w.text(S::kHours), "4.00");
    EXPECT_EQ(w.date(S::kStart).wHour, 0) << "the fields cleared after the add";
    EXPECT_TRUE(w.enabled(S::kAdd));
}

// A changed window is checked against the order's other windows only. Were its own row included,
// no window could be saved unchanged or moved by less than its length.
TEST_P(ScheduleDialog, SavingAWindowIsComparedWithTheOthersButNotItself) {
    const LONG order = storedOrder("2026-01-04", "2026-01-10", 70);
    const LONG first = data->window(order, data->smith, "08:00:00", "10:00:00");
    data->window(order, data->smith, "13:00:00", "15:00:00");
    Dialog w = open(order, data->smith);
    // The list is in time order, so index 0 is the window from 8 to 10, whose id is kept in first.
    w.selectAt(S::kList, 0);
    EXPECT_EQ(orderPage()->scheduleDialog()->selectedSchedule(), first);
    // The fields hold exactly the stored times, the plainest case of a window meeting its own row.
    w.click(S::kSave);  // unchanged
    EXPECT_TRUE(desk.boxes().empty());
    w.selectAt(S::kList, 0);
    // From 9 to 11 crosses the window's own stored 8 to 10 but stays clear of 13, so it is
    // accepted.
    window(w, 9, 0, 11, 0);
    w.click(S::kSave);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select strt_time, end_time from Schedule where scheduleID = " + s(first)),
              (Rows{{"2004-01-01 09:00:00", "2004-01-01 11:00:00"}}));
    w.selectAt(S::kList, 0);
    // Ending at 13:00:00 touches the start of the second window. The message names that window
    // alone, and the row keeps the 11:00:00 of the save before.
    window(w, 9, 0, 13, 0);
    w.click(S::kSave);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text,
              kOverlap + "13:00:00 - 15:00:00   North Canal Irrigation PR  Order ID :" + s(order) + "\r\n");
    EXPECT_EQ(db().rows("select end_time from Schedule where scheduleID = " + s(first)),
              (Rows{{"2004-01-01 11:00:00"}}));

    // The selection is made anew because the refused times are still in the fields; Delete goes by
    // the selected line.
    w.selectAt(S::kList, 0);
    w.click(S::kDelete);
    EXPECT_EQ(db().count("Schedule"), 1);
    EXPECT_EQ(w.items(S::kList).size(), 1u);
}

// Add runs several statements, and the test should not depend on how many come before the insert.
// It therefore lets the first fail, then the second, and so on, until the one that failed was the
// insert itself.
TEST_P(ScheduleDialog, ARefusedStatementKeepsTheWindowAndSaysSo) {
    const LONG order = storedOrder("2026-01-04", "2026-01-10", 70);
    Dialog w = open(order, data->smith);
    window(w, 7, 0, 8, 0);
    // The insert fails wherever it comes among the statements Add runs.
    bool reached = false;
    // The upper bound of 12 keeps the loop finite should the insert never be met; reached then
    // stays false and the assertion after the loop reports it.
    for (long n = 1; n <= 12 && !reached; ++n) {
        desk.clearBoxes();
        plat::db::faults::failStatement(n);
        // The times were picked once, before the loop, so each further click also relies on the
        // failed one having left them in place.
        w.click(S::kAdd);
        reached =
            plat::db::faults::fired() && plat::db::faults::firedSql().find("insert into Schedule") != std::string::npos;
        // Switched off before the count, so that the count's own query cannot be the statement
        // that fails.
        plat::db::faults::off();
        // Holds for each round: a failure in one of the earlier statements must not lead to a row
        // either.
        EXPECT_EQ(db().count("Schedule"), 0);
    }
    // The box checked next belongs to the last round, so its text means something only if that
    // round failed at the insert.
    ASSERT_TRUE(reached);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Update failed", "Unable to add the Schedule."}}));
    EXPECT_EQ(w.date(S::kStart).wHour, 7);
    EXPECT_EQ(w.date(S::kEnd).wHour, 8);
    // With the fault gone the same click succeeds without the times being entered again.
    w.click(S::kAdd);
    EXPECT_EQ(db().count("Schedule"), 1);
}

// The daily form is filled step by step: a user brings his sources, a source brings its category
// and enables Add, and the add writes a row with -1 in place of an order id.
TEST_P(ScheduleDialog, ADailyScheduleIsWrittenForTheChosenUsersSource) {
    Dialog w = open(-1, data->smith);
    EXPECT_TRUE(w.items(S::kSource).empty()) << "nothing until a user is chosen";
    EXPECT_FALSE(w.visible(S::kFlow));
    EXPECT_TRUE(w.visible(S::kTurn));
    EXPECT_FALSE(w.enabled(S::kAdd));
    lookUpUser(w, S::kUser, "Smith, J", "Smith, Ann");  // the part after the comma is not looked up
    EXPECT_EQ(w.items(S::kSource), Items{"North Canal Irrigation   Primary"});
    w.choose(S::kSource, "North Canal Irrigation   Primary");
    EXPECT_EQ(w.items(S::kCategory), Items{"Primary"});
    ASSERT_TRUE(w.enabled(S::kAdd));
    window(w, 8, 0, 12, 0);
    // Set and taken back, so that the 0 in the stored row comes from the state of the box at the
    // time of Add and not from its never having been touched.
    w.setChecked(S::kTurn, true).setChecked(S::kTurn, false);
    w.click(S::kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(schedules(), (Rows{{"-1", s(data->smith), "2004-01-01 08:00:00", "2004-01-01 12:00:00", "0"}}));
    // Compared with an order's line, the "Order ID" part is missing, since the window belongs to
    // no order.
    EXPECT_EQ(w.items(S::kList), Items{"08:00:00 - 12:00:00   North Canal Irrigation   PR"});
    double total = 0.0;
    // The database object sums the same window independently of the dialog: 8 to 12 is 4 hours.
    // The last argument, for the hours of a single schedule, may be null.
    EXPECT_EQ(orderPage()->database()->ScheduleGetOrderHoursGlobal(data->smith, -1, data->sourceType, data->category,
                                                                   &total, nullptr),
              0);
    EXPECT_DOUBLE_EQ(total, 4.0);
    EXPECT_FALSE(w.enabled(S::kAdd)) << "until the next choice of a source";
}

TEST_P(ScheduleDialog, AUsersSourcesAreHisHoldingsThenOtherLeasesAndExtraInventories) {
    // A lease of the same pair as his holding adds no entry; his extra
    // inventory is a source of its own, without a category.
    const LONG jonesHolding = data->base().holding(data->jones, data->sourceType, 20, 50);
    exec("update WaterTypeUser set watersharecategoryID = " + s(data->category));
    exec(
        "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid) "
        "values (" +
        s(jonesHolding) + ", " + s(data->smith) + ", 2, 5, 2.5, 1)");
    // Tied to Smith's own holding and to no lease. Its amount of 7.5 differs from the lease's 5
    // and the holding's 100, so each entry can be recognised by its amount.
    exec(
        "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
        "updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares, grpID) values (" +
        s(holding) +
        ", -1, 7.5, '2026-01-01 00:00:00', '2026-12-31 23:59:59', 2.5, '2026-01-01 08:00:00', 0, 'Spring', " +
        s(data->sourceType) + ", 3, 1)");
    // Opened after the rows are written, because the sources are read when the user is looked up.
    Dialog w = open(-1, data->smith);
    lookUpUser(w, S::kUser, "Smith", "Smith, Ann");
    Entries sources;
    const Items texts = w.items(S::kSource);
    // Each entry of the box carries a pointer to its record as item data. Text and record are
    // taken at the same index to keep them paired.
    for (size_t i = 0; i < texts.size(); ++i)
        sources.emplace_back(texts[i], SendDlgItemMessage(w.hwnd(), S::kSource, CB_GETITEMDATA, i, 0));
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0].first, "North Canal Irrigation");
    EXPECT_EQ(sources[1].first, "North Canal Irrigation   Primary");
    // The records are only read here, while the dialog is open; the test does not free them.
    const auto* extra = reinterpret_cast<const _ScheduleSources*>(sources[0].second);
    const auto* own = reinterpret_cast<const _ScheduleSources*>(sources[1].second);
    // -1 stands for no category, which is also why this entry's text ends after the source type.
    EXPECT_EQ(extra->watersharecategoryID, -1);
    EXPECT_EQ(extra->amount, 7.5);
    // The kind tells an extra inventory (1) from a holding (0).
    EXPECT_EQ(extra->kind, 1);
    EXPECT_EQ(own->amount, 100.0);  // the holding's, not the lease's
    EXPECT_EQ(own->kind, 0);
    // Choosing the extra inventory leaves the category box empty.
    w.choose(S::kSource, "North Canal Irrigation");
    EXPECT_TRUE(w.items(S::kCategory).empty());
}

// Entries are merged for a lease of a pair the user already holds, but not for two holdings of his
// own. Their texts are identical, so only the amounts in the records can tell them apart.
TEST_P(ScheduleDialog, TwoHoldingsOfOnePairAreTwoSources) {
    data->base().holding(data->smith, data->sourceType, 24, 60);
    // The second holding was added after SetUp ran this statement, so without it that holding
    // would have no category and a different text.
    exec("update WaterTypeUser set watersharecategoryID = " + s(data->category));
    Dialog w = open(-1, data->smith);
    lookUpUser(w, S::kUser, "Smith", "Smith, Ann");
    const Items texts = w.items(S::kSource);
    ASSERT_EQ(texts, (Items{"North Canal Irrigation   Primary", "North Canal Irrigation   Primary"}));
    std::vector<double> amounts;
    for (size_t i = 0; i < texts.size(); ++i) {
        const auto* source =
            reinterpret_cast<const _ScheduleSources*>(SendDlgItemMessage(w.hwnd(), S::kSource, CB_GETITEMDATA, i, 0));
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->kind, 0);
        amounts.push_back(source->amount);
    }
    // Nothing settles the order of two equal texts, so the amounts are sorted before they are
    // compared.
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, (std::vector<double>{60.0, 100.0}));
}

TEST_P(ScheduleDialog, AnOrderThatCannotBeReadKeepsNoFiguresOfTheOneBefore) {
    // Another desk removes the order while its windows are open here: the
    // next fill reads nothing, and the average per hour no longer divides
    // the old order's day.
    const LONG order = storedOrder("2026-03-01", "2026-03-03", 30);
    data->window(order, data->smith, "08:00:00", "12:00:00");
    Dialog w = open(order, data->smith);
    ASSERT_EQ(w.text(S::kAverage), "2.50000");
    // Deleted directly in the table, past the dialog, which still shows the order's figures at
    // this point.
    exec("delete from WaterOrder where waterorderID = " + s(order));
    kestraneOrderSheduling* dialog = orderPage()->scheduleDialog();
    EXPECT_EQ(dialog->WaterOrderShowOrderSel(), 0.0);
    window(w, 13, 0, 14, 0);
    w.click(S::kAdd);
    EXPECT_EQ(db().count("Schedule"), 2);
    // The add itself still works, as windows are stored by order id alone: 4 hours and 1 make
    // 5.00. A daily amount of 10.00 left over from the lost order would show an average of 2.00
    // here.
    EXPECT_EQ(w.text(S::kHours), "5.00");
    EXPECT_EQ(w.text(S::kAverage), "0.0");

    // A daily dialog has no order: a negative id answers the missing-row
    // code (0x8000FFFF) as a number.
    orderPage()->scheduleClose();
    open(-1, data->smith);
    // The dialog is fetched again because closing it ended the one the earlier pointer named. Read
    // as a signed 32-bit number, 0x8000FFFF is 2147549183 - 4294967296 = -2147418113.
    EXPECT_EQ(orderPage()->scheduleDialog()->WaterOrderShowOrderSel(), -2147418113.0);
}

// Whether the turn box is checked decides whose windows are compared: a turn is held against the
// turns of other users too, a plain window only against the user's own.
TEST_P(ScheduleDialog, ADailyTurnMeetsEveryUsersTurnsAPlainWindowOnlyItsUsers) {
    data->window(-1, data->jones, "08:00:00", "10:00:00", true);
    data->window(-1, data->smith, "14:00:00", "15:00:00");
    // The doubled quote is SQL's way of writing one quote, so the stored name is O'Brien.
    exec("insert into users (nameL, nameF) values ('O''Brien', 'Pat')");
    Dialog w = open(-1, data->smith);
    lookUpUser(w, S::kUser, "Smith", "Smith, Ann");
    w.choose(S::kSource, "North Canal Irrigation   Primary");

    // From 9 to 11 crosses Jones's turn from 8 to 10 and stays clear of Smith's own window at 14.
    window(w, 9, 0, 11, 0);
    w.setChecked(S::kTurn, true);
    w.click(S::kAdd);
    // Because the window met is another user's, its line begins with his name. Daily windows are
    // listed with the category's full name and not with its abbreviation.
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"Overlapping Schedules",
                      kOverlap + "Jones, Ann   08:00:00 - 10:00:00   North Canal Irrigation Primary Turn\r\n"}}));
    EXPECT_EQ(db().count("Schedule"), 2);

    desk.clearBoxes();
    // Neither the times nor the source are entered again: the refusal kept them, and only the turn
    // box changes.
    w.setChecked(S::kTurn, false);
    w.click(S::kAdd);  // not a turn: Jones's turn is not his
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("Schedule"), 3);

    // His own windows count either way.
    w.choose(S::kSource, "North Canal Irrigation   Primary");
    // Ends in the second in which Smith's own window at 14:00:00 starts, so the bounds count for
    // daily windows as well.
    window(w, 13, 0, 14, 0);
    w.click(S::kAdd);
    EXPECT_EQ(
        shown(desk.boxes()),
        (Shown{{"Overlapping Schedules", kOverlap + "14:00:00 - 15:00:00   North Canal Irrigation Primary \r\n"}}));

    // A last name with a quote is looked up as typed.
    lookUpUser(w, S::kUser, "O'Brien", "O'Brien, Pat");
    EXPECT_TRUE(w.items(S::kSource).empty());
}

TEST_P(ScheduleDialog, TheOrderPagesButtonOpensTheOrderOnViewOrTheDailySchedules) {
    const LONG order = storedOrder("2026-01-04", "2026-01-10", 70);
    Dialog p = page("Order");
    lookUpUser(p, O::kUser, "Smith", "Smith, Ann");
    // No order is selected in the page's list yet, so the button opens the daily form, recognised
    // by its turn box.
    p.click(O::kSchedule);
    Dialog daily = desk.find("Schedule Management");
    EXPECT_TRUE(daily.visible(S::kTurn));
    ASSERT_EQ(p.items(O::kList).size(), 1u);
    p.selectAt(O::kList, 0);
    const std::string line = p.selected(O::kList);
    ASSERT_FALSE(line.empty());
    // With a selected order the same button opens the order's form. The handle of the first dialog
    // is kept to check that it was destroyed and not just hidden.
    p.click(O::kSchedule);
    EXPECT_FALSE(IsWindow(daily.hwnd())) << "one schedule dialog at a time";
    Dialog w = desk.find("Schedule Management");
    EXPECT_EQ(w.text(S::kState), line);
    // The 4th to the 10th are 7 days with both ends counted, and 70 / 7 gives 10.00 per day.
    EXPECT_EQ(w.text(S::kDays), "7");
    EXPECT_EQ(w.text(S::kPerDay), "10.00");
    EXPECT_EQ(orderPage()->scheduleDialog()->userID(), data->smith);
    (void)order;
    // Hiding the book closes it.
    book().bookShow(FALSE);
    // The page must drop its pointer as well as the window, or a later scheduleDialog() would hand
    // out a dialog that is gone.
    EXPECT_EQ(orderPage()->scheduleDialog(), nullptr);
    EXPECT_FALSE(IsWindow(w.hwnd()));
}

}  // namespace

// TEST_P bodies run only for a suite that is instantiated, so a further fixture in this file would
// need a line of its own.
KESTRANE_ON_EACH_DATABASE(ScheduleDialog);
