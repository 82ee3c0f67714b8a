// The "Meter" page as the office uses it: choosing a meter by its first
// letters, the readings with their kinds and the buttons each kind allows,
// adding, changing and deleting readings, the start date and starting
// reading of a first reading or of a reading entered with a reset.
#include "meterpagefixture.h"

using namespace metertest;

namespace {

// Adds nothing to the shared fixture, which inserts the meters and Baker but no reading. Each test
// therefore writes the readings it needs before it chooses a meter, since the page reads them at
// that moment.
class MeterReadings : public MeterPageTest {};

// The enabled state of six buttons as one value, so a single comparison checks them together. All
// fields are bool, so a changed order would still compile: states(), the printer and every brace
// list in the tests must follow the order given here.
struct States {
    bool add, save, remove, disburse, deleteOrders, resetDelete;
    bool operator==(const States&) const = default;
};
// GoogleTest finds this by argument lookup and prints it when two States differ; without it a
// failure would show only raw bytes. Each button appears as 0 or 1.
std::ostream& operator<<(std::ostream& os, const States& s) {
    return os << "{add " << s.add << ", save " << s.save << ", delete " << s.remove << ", disburse " << s.disburse
              << ", delete orders " << s.deleteOrders << ", reset delete " << s.resetDelete << "}";
}
// Takes a snapshot of the page at the moment of the call, so it has to be called again after each
// click or selection.
States states(const Dialog& p) {
    return {p.enabled(Page::kAdd),      p.enabled(Page::kSave),         p.enabled(Page::kDelete),
            p.enabled(Page::kDisburse), p.enabled(Page::kDeleteOrders), p.enabled(Page::kMeterResetDelete)};
}

}  // namespace

// chooseMeter types "Ga" for "Gate 8", which matches both gates but not "Canal 1".
TEST_P(MeterReadings, FirstLettersListTheirGatesAndTheFilterStaysUntilReset) {
    Dialog p = meterPage();
    EXPECT_EQ(states(p), (States{false, false, false, false, false, false}));
    chooseMeter(p, "Gate 8");
    EXPECT_EQ(p.items(Page::kMeter), (Items{"Gate 7", "Gate 8"}));
    EXPECT_EQ(p.text(Page::kCount), "2");
    // Two gates passed the filter, so this shows that the picked entry decides the meter and not
    // the first match.
    EXPECT_EQ(meter().meterInHand(), gate8);
    // With a meter but no reading selected, adding is all the page offers.
    EXPECT_EQ(states(p), (States{true, false, false, false, false, false}));
    EXPECT_TRUE(p.enabled(Page::kReadingCalendar));

    // Other letters typed later: the list keeps the first filter.
    p.type(Page::kMeter, "Ca");
    // "Gate 7" can still be picked after "Ca" was typed only because the list was not filled
    // again; a new filter would have left "Canal 1" alone in it.
    p.choose(Page::kMeter, "Gate 7");
    EXPECT_EQ(p.items(Page::kMeter), (Items{"Gate 7", "Gate 8"}));

    // Reset clears the filter and the page.
    p.click(Page::kReset);
    // The page holds -1 while no meter is chosen.
    EXPECT_EQ(meter().meterInHand(), -1);
    EXPECT_EQ(states(p), (States{false, false, false, false, false, false}));
    p.type(Page::kMeter, "Ca");
    p.choose(Page::kMeter, "Canal 1");
    EXPECT_EQ(p.items(Page::kMeter), (Items{"Canal 1"}));
}

// The flags decide the marker behind the date: 0x8 gives SMR, bit 0 gives MR and 0x10 gives R. The
// readings go in oldest first and are listed newest first.
TEST_P(MeterReadings, ReadingsShowTheirKindAndEachKindAllowsItsButtons) {
    const LONG holding = this->holding(30);
    reading(gate7, 100, 100, "2026-05-01 00:00:00", "2026-05-31 15:00:00", 0x8);
    // Bit 0 marks a reset of all meters and the bits from 16 up carry the reset's id, here 3, so
    // the stored value is 0x30001.
    reading(gate7, 100, 0, "2026-06-01 00:00:00", "2026-06-01 00:00:01", (3L << 16) | 0x1);
    const LONG ordered = reading(gate7, 160, 60, "2026-06-02 00:00:00", "2026-06-15 15:00:00");
    reading(gate7, 20, 20, "2026-06-16 00:00:00", "2026-06-30 15:00:00", 0x10);
    reading(gate7, 50, 30, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
    // The order takes 25 of the reading's volume of 60, which leaves the 35 in the fifth column
    // checked below.
    meterOrder(ordered, holding, 25);
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    EXPECT_EQ(readingDates(p), (Items{"07-15-26", "06-30-26 - R", "06-15-26", "06-01-26 - MR", "05-31-26 - SMR"}));
    Rows::value_type line = p.rows(Page::kReadings)[2];
    // The remaining amount is padded on the left, so its spaces are removed before the comparison;
    // the other columns are compared exactly as shown.
    line[4].erase(0, line[4].find_first_not_of(' '));
    EXPECT_EQ(line, (Rows::value_type{"06-15-26", "160.00", "60.00", "25.00", "35.00", ""}));

    struct Case {
        const char* row;
        States states;
    };
    // Add is off as soon as any of these readings is selected. Orders take away Save and Delete
    // but leave Disburse and Delete Orders; a reset row allows at most its own removal.
    const Case cases[] = {
        {"07-15-26", {false, true, true, true, true, false}},            // ordinary, no orders
        {"06-15-26", {false, false, false, true, true, false}},          // ordinary with orders
        {"05-31-26 - SMR", {false, false, false, false, false, false}},  // the season's reset
        {"06-01-26 - MR", {false, false, false, false, false, true}},    // a reset of all meters
        {"06-30-26 - R", {false, true, true, true, true, false}},        // entered with a reset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        p.select(Page::kReadings, c.row);
        EXPECT_EQ(states(p), c.states);
    }
    // The reading's holders are listed, and a holder's inventories at that reading.
    EXPECT_EQ(p.items(Page::kHolders).size(), 1u);
    // The loop leaves "06-30-26 - R" selected, so these lists belong to a reading without orders.
    // Baker's single holding gives one holder and then one inventory.
    p.select(Page::kHolders, p.items(Page::kHolders)[0]);
    EXPECT_EQ(p.items(Page::kInventories).size(), 1u);
}

// An ordinary reading moves the start to the day after its end, but not onto today: an end on
// 07-17 gives 07-18, while an end on 07-19 stays at 07-19. A reset keeps its own day, so 07-17
// stays 07-17.
TEST_P(MeterReadings, TheStartCalendarFollowsTheLatestReading) {
    struct Case {
        const char* name;
        const char* end;
        long flags;
        const char* start;
    };
    // Today is 07-20-26.
    const Case cases[] = {
        {"ended yesterday afternoon", "2026-07-19 15:00:00", 0, "07-19-26"},
        {"ended three days ago", "2026-07-17 15:00:00", 0, "07-18-26"},
        {"an old reset of all meters", "2026-07-17 15:00:00", (1L << 16) | 0x1, "07-17-26"},
        {"an old reset of the season", "2026-07-17 15:00:00", 0x8, "07-17-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must have its reading as the meter's only one, or an earlier case's reading
        // could be the latest.
        exec("delete from WaterMeterReadings");
        reading(gate7, 100, 10, "2026-07-01 00:00:00", c.end, c.flags);
        Dialog p = meterPage();
        chooseMeter(p, "Gate 7");
        EXPECT_EQ(day(p, Page::kStartCalendar), c.start);
        EXPECT_EQ(day(p, Page::kReadingCalendar), "07-20-26");
        // Drops the chosen meter before the next case changes the table behind the page.
        p.click(Page::kReset);
    }
    // A meter without readings starts today.
    Dialog p = meterPage();
    chooseMeter(p, "Gate 8");
    EXPECT_EQ(day(p, Page::kStartCalendar), "07-20-26");
}

// A first reading has no earlier one to give it a start date or a starting value. Add therefore
// opens a second dialog, and the row is written only after that dialog's OK.
TEST_P(MeterReadings, AMetersFirstReadingAsksForItsVitalsAndIsWrittenWithThem) {
    Dialog p = meterPage();
    chooseMeter(p, "Gate 8");
    p.type(Page::kReading, "1250.5").click(Page::kAdd);
    desk.pump();
    // Nothing is written before the vitals are confirmed.
    EXPECT_EQ(count("select count(*) from WaterMeterReadings"), 0);
    EXPECT_EQ(shown(desk.boxes()).back().first, "Need Meter Reading Starting Date");
    Dialog vitals = desk.find("Set Meter Vitals");
    EXPECT_EQ(vitals.text(1039), "1250.5");
    EXPECT_EQ(vitals.text(1040), "0.0000");
    EXPECT_FALSE(vitals.enabled(1040));
    vitals.pickDate(1032, 2026, 7, 1);
    // Field 1040 was disabled until now, so box 1043 is checked before the starting reading is
    // typed.
    vitals.setChecked(1043, true).type(1040, "1000.25").click(IDOK);
    desk.pump();

    ASSERT_EQ(count("select count(*) from WaterMeterReadings"), 1);
    EXPECT_EQ(value("select watermeterreading from WaterMeterReadings"), 1250.5);
    // The volume is the reading less its starting reading: 1250.5 - 1000.25 = 250.25. These values
    // are exact in binary, so comparing doubles for equality holds.
    EXPECT_EQ(value("select waterUoMvolume from WaterMeterReadings"), 250.25);
    // count() returns whatever number the query yields, so it can read a column too. A starting
    // reading given here sets no flag, unlike one entered with the reset box.
    EXPECT_EQ(count("select flags from WaterMeterReadings"), 0);
    EXPECT_EQ(text("select strt_dt from WaterMeterReadings").substr(0, 19), "2026-07-01 00:00:00");
    EXPECT_EQ(meter().dateDialog(), nullptr);
    // The dialog is gone and the preset volume is back at -1.0, so nothing of this entry carries
    // over to the next reading.
    EXPECT_EQ(meter().presetVolume(), -1.0);
    // The page shows the meter again, ready for the next reading.
    EXPECT_EQ(readingDates(p), (Items{"07-20-26"}));
    EXPECT_EQ(states(p), (States{true, false, false, false, false, false}));
}

TEST_P(MeterReadings, AReadingStartsTheDayAfterThePreviousOneEndedOrOnAResetsOwnDay) {
    // Replaces the fixture's time before the page opens, because the new reading ends at the
    // current time. TearDown returns to the real clock.
    plat::clock::setFixed(plat::clock::localMillis(2009, 7, 15, 10, 30, 0));
    struct Case {
        long previousFlags;
        const char* start;
    };
    // After an ordinary reading ending on June 30 the next starts on July 1. After a reset it
    // starts at midnight of June 30, earlier than the reset's own end at 23:59:59.
    for (const Case& c : {Case{0, "2009-07-01 00:00:00"}, Case{(2L << 16) | 0x1, "2009-06-30 00:00:00"}}) {
        SCOPED_TRACE(c.previousFlags);
        exec("delete from WaterMeterReadings");
        reading(gate7, 500, 40, "2009-06-01 00:00:00", "2009-06-30 23:59:59", c.previousFlags);
        Dialog p = meterPage();
        chooseMeter(p, "Gate 7");
        p.type(Page::kReading, "560").click(Page::kAdd);
        desk.pump();
        // No other reading has the value 560, so this clause picks out the added row.
        const std::string where = " from WaterMeterReadings where watermeterreading = 560";
        ASSERT_EQ(count("select count(*)" + where), 1);
        EXPECT_EQ(text("select strt_dt" + where).substr(0, 19), c.start);
        EXPECT_EQ(text("select end_dt" + where).substr(0, 16), "2009-07-15 10:30");
        // 560 - 500 = 60 in both cases: a reset flag on the previous reading moves the start date
        // but not the volume.
        EXPECT_EQ(value("select waterUoMvolume" + where), 60);
        p.click(Page::kReset);
    }
}

// The typed 30 is measured from the starting reading of 0 and not from the last 1200.50, so the
// volume is 30. The row gets 0x10, the flag that the list shows as "R".
TEST_P(MeterReadings, AReadingWithTheResetBoxTakesItsStartingReadingAndIsFlagged) {
    reading(gate7, 1200.5, 40, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    p.setChecked(Page::kResetOnEntry, true);
    p.type(Page::kReading, "30").click(Page::kAdd);
    desk.pump();
    Dialog vitals = desk.find("Set Meter Vitals");
    // The meter started again: its starting reading is asked for, not a date.
    EXPECT_EQ(vitals.text(1040), "1200.50");
    EXPECT_TRUE(vitals.enabled(1040));
    EXPECT_FALSE(vitals.enabled(1032));
    EXPECT_TRUE(shown(desk.boxes()).empty());
    vitals.type(1040, "0").click(IDOK);
    desk.pump();
    const std::string where = " from WaterMeterReadings where watermeterreading = 30";
    ASSERT_EQ(count("select count(*)" + where), 1);
    EXPECT_EQ(count("select flags" + where), 0x10);
    EXPECT_EQ(value("select waterUoMvolume" + where), 30);
}

// The cases share one page, so they also show that a refused entry leaves the meter chosen and Add
// enabled for another try.
TEST_P(MeterReadings, RefusedReadingsWriteNothingAndSayWhy) {
    const LONG holding = this->holding(30);
    const LONG older = reading(gate7, 400, 40, "2026-06-01 00:00:00", "2026-06-15 15:00:00");
    const LONG ordered = reading(gate7, 500, 100, "2026-06-16 00:00:00", "2026-06-30 15:00:00");
    meterOrder(ordered, holding, 10);
    struct Case {
        const char* typed;
        const char* caption;  // "" for a refusal without a message
    };
    const Case cases[] = {
        {"500", "Invalid meter reading"},      // equal to the last reading
        {"499.999", "Invalid meter reading"},  // equal once rounded
        {"1.2.3", "Invalid meter reading"},
        {"12a", "Invalid meter reading"},
        {"-600", "Invalid meter reading"},
        {"0", ""},
        {"", ""},
    };
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Boxes collect on the desk, so they are cleared for each case to count only its own.
        desk.clearBoxes();
        p.type(Page::kReading, c.typed).click(Page::kAdd);
        desk.pump();
        EXPECT_EQ(count("select count(*) from WaterMeterReadings"), 2);
        if (*c.caption) {
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].caption, c.caption);
        } else {
            EXPECT_TRUE(desk.boxes().empty());
        }
        EXPECT_TRUE(p.enabled(Page::kAdd));
    }
    // A malformed number is named in its message.
    desk.clearBoxes();
    p.type(Page::kReading, "1.2.3").click(Page::kAdd);
    EXPECT_NE(desk.boxes().at(0).text.find("Reading \"1.2.3\""), std::string::npos);

    // Saving a reading that is not the latest, deleting one with orders.
    desk.clearBoxes();
    p.select(Page::kReadings, "06-15-26");
    // 420 is a well-formed number and differs from both readings; it is refused because the
    // reading of June 30 follows this one. Neither the row nor the history may change.
    p.type(Page::kReading, "420").click(Page::kSave);
    EXPECT_EQ(shown(desk.boxes()).at(0).first, "Invalid update");
    EXPECT_EQ(value("select watermeterreading from WaterMeterReadings where watermeterreadID = " + n(older)), 400);
    EXPECT_EQ(count("select count(*) from waterMeterReadingsHist"), 0);

    // A reading with orders offers no Delete; asked all the same, it refuses.
    desk.clearBoxes();
    p.select(Page::kReadings, "06-30-26");
    EXPECT_FALSE(p.enabled(Page::kDelete));
    // Calls the page's method directly, past the disabled button, to show that the method checks
    // for orders itself. A result other than 0 means nothing was deleted.
    EXPECT_NE(meter().bookpageDeleteMeterReading(p.hwnd(), ordered), 0);
    EXPECT_EQ(shown(desk.boxes()).at(0).first, "Cannot Delete Meter Reading");
    EXPECT_EQ(count("select count(*) from WaterMeterReadings"), 2);
}

// Saving works the volume out again from the reading before: 520 - 400 = 120. The history row
// keeps the replaced value, 500.
TEST_P(MeterReadings, SaveChangesTheLatestReadingWithItsHistoryAndDeleteChecksTheReadingsOwnMeter) {
    const LONG older = reading(gate7, 400, 40, "2026-06-01 00:00:00", "2026-06-15 15:00:00");
    const LONG latest = reading(gate7, 500, 100, "2026-06-16 00:00:00", "2026-06-30 15:00:00");
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    p.select(Page::kReadings, "06-30-26");
    EXPECT_EQ(p.text(Page::kReading), "500.00");
    EXPECT_EQ(p.text(Page::kVolume), "100.00");
    p.type(Page::kReading, "520").click(Page::kSave);
    EXPECT_EQ(value("select watermeterreading from WaterMeterReadings where watermeterreadID = " + n(latest)), 520);
    EXPECT_EQ(value("select waterUoMvolume from WaterMeterReadings where watermeterreadID = " + n(latest)), 120);
    EXPECT_EQ(value("select watermeterreading from waterMeterReadingsHist"), 500);

    // The older reading is refused even with another meter in the box.
    meter().bookpageGateSelect(gate8);
    desk.clearBoxes();
    EXPECT_NE(meter().bookpageDeleteMeterReading(p.hwnd(), older), 0);
    EXPECT_EQ(shown(desk.boxes()).at(0).first, "Invalid update");
    EXPECT_EQ(count("select count(*) from WaterMeterReadings"), 2);

    // The latest goes, with a history row marking its deletion.
    chooseMeter(p, "Gate 7");
    // The answer is set before the click because Delete asks its question while the click is being
    // handled.
    desk.answer(IDYES);
    p.select(Page::kReadings, "06-30-26").click(Page::kDelete);
    EXPECT_EQ(count("select count(*) from WaterMeterReadings"), 1);
    // One row comes from the save above and one from the deletion.
    EXPECT_EQ(count("select count(*) from waterMeterReadingsHist where watermeterreadID = " + n(latest)), 2);
    EXPECT_EQ(readingDates(p), (Items{"06-15-26"}));
}

TEST_P(MeterReadings, ASaveWhoseUpdateFailsLeavesNoHistoryRow) {
    // The later reading is inserted first, so the order of insertion disagrees with the dates, and
    // the save must go by the dates to accept it as the latest.
    const LONG latest = reading(gate7, 500, 100, "2026-06-16 00:00:00", "2026-06-30 15:00:00");
    reading(gate7, 400, 40, "2026-06-01 00:00:00", "2026-06-15 15:00:00");
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    p.select(Page::kReadings, "06-30-26");
    p.type(Page::kReading, "520");
    // Each statement of the save failing in turn: the change and its history
    // copy are there together or not at all.
    const std::string reading =
        "select watermeterreading from WaterMeterReadings where watermeterreadID = " + n(latest);
    // Step 1 makes the first statement fail, step 2 the second, and so on, until a save gets
    // through. No number of statements is assumed, so the test still holds when the save gains or
    // loses one.
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        plat::db::faults::failStatement(step);
        p.click(Page::kSave);
        const bool fired = plat::db::faults::fired();
        plat::db::faults::off();
        const bool saved = value(reading) == 520;
        EXPECT_EQ(count("select count(*) from waterMeterReadingsHist"), saved ? 1 : 0);
        // A fault may fire and the save still succeed, so either sign ends the loop. If no fault
        // fired and nothing was saved, the expectation fails here instead of the loop running
        // forever.
        if (saved || !fired) {
            EXPECT_TRUE(saved);
            break;
        }
        // Selects and types again, so that each step starts from the same entry whatever the
        // failed save left on the page.
        p.select(Page::kReadings, "06-30-26");
        p.type(Page::kReading, "520");
    }
}

class MeterReadOnly : public MeterPageTest {
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the flag is in place when
    // the fixture prepares the book.
    MeterReadOnly() { readOnly_ = true; }
};

TEST_P(MeterReadOnly, ReadOnlyHidesTheEditingButtons) {
    Dialog p = meterPage();
    // Looks at visibility and not at the enabled state, since with no meter chosen Add, Save and
    // Delete are disabled even for a user who may edit.
    for (int id : {Page::kAdd, Page::kSave, Page::kDelete, Page::kDeleteOrders, Page::kMeterReset,
                   Page::kMeterResetDelete, Page::kResetOnEntry})
        EXPECT_FALSE(p.visible(id)) << id;
    for (int id : {Page::kDisburse, Page::kUserStats, Page::kReset}) EXPECT_TRUE(p.visible(id)) << id;
}

// TEST_P bodies run only for an instantiated suite, so a new fixture class needs a line of its own
// here.
KESTRANE_ON_EACH_DATABASE(MeterReadings);
KESTRANE_ON_EACH_DATABASE(MeterReadOnly);
