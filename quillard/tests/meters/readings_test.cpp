// Meter readings and resets on the database object.
#include "meterfixture.h"
#include "platform/winapi.h"

using namespace quillardtest;
using metertest::MeterTest;

namespace {

// flags of a reset row of this reset id, as the signed column holds it.
long resetFlags(unsigned id) { return static_cast<int32_t>((id << 16) | 1u); }

// Reset rows live in the readings table and are told apart by flags: the reset id sits in the
// upper 16 bits and the lowest bit is set. Reset 1 is 65537, that is 65536 + 1.
class MeterResets : public MeterTest {};

TEST_P(MeterResets, TheNextResetIdFollowsTheHighestInUseReadAsUnsigned) {
    struct Case {
        std::vector<long> flags;
        ULONG next;
    };
    // 65537 and 196609 are resets 1 and 3, so the next is 4 and the gap at 2 is not filled. Reset
    // 40000 is stored as -1673527295; a signed comparison would rank it below reset 2 and give 3
    // instead of 40001.
    const Case cases[] = {
        {{}, 1},
        {{65537, 196609}, 4},
        {{0, 0x9, 0x10}, 1},                          // no reset row among them
        {{resetFlags(40000), resetFlags(2)}, 40001},  // stored negative
        {{resetFlags(32767), 65537}, 32768},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty table, as a higher id left by an earlier case would
        // decide the result.
        exec("delete from WaterMeterReadings");
        for (long flags : c.flags) reading(gate7, 1, 0, "2026-01-01 00:00:00", "2026-01-01 00:00:00", flags);
        EXPECT_EQ(d().MetersResetIDNext(), c.next) << c.flags.size() << " rows";
    }
}

// The query passed in chooses the meters and the return value counts the rows written. All rows of
// one call share one id, here 2, because a row of reset 1 already exists.
TEST_P(MeterResets, EveryMeterGetsOneRowUnderOneNewIdOneSecondAfterItsLatestReading) {
    const LONG gate8 = gate("Gate 8"), gate9 = gate("Gate 9");
    reading(gate7, 100, 10, "2009-06-01 00:00:00", "2009-06-30 23:59:59");
    reading(gate8, 50, 5, "2026-07-01 00:00:00", "2026-07-10 12:00:00");
    // Gate 9 has an old reset row followed by a newer reading. Its new row must follow the June
    // reading, not the earlier reset.
    reading(gate9, 20, 2, "2026-05-01 00:00:00", "2026-05-31 23:59:59", resetFlags(1));
    reading(gate9, 30, 3, "2026-06-01 00:00:00", "2026-06-30 23:59:59");

    EXPECT_EQ(d().bookpageMetersResetMeters("select distinct watergateID from watermeterreadings", 0.5), 3);
    EXPECT_EQ(db().count("WaterMeterReadings", "flags = " + n(resetFlags(2))), 3);
    // Finds a meter's row of reset 2 and also requires that its start equals its end, since a
    // reset marks a moment and not a period.
    const auto resetAt = [&](LONG gateID) {
        return *db().scalarText("select strt_dt from WaterMeterReadings where flags = " + n(resetFlags(2)) +
                                " and watergateID = " + n(gateID) + " and end_dt = strt_dt");
    };
    // One second after 2009-06-30 23:59:59 is midnight of July 1, so day and month roll over. The
    // time comes from each meter's own last reading, not from the clock.
    EXPECT_EQ(resetAt(gate7), "2009-07-01 00:00:00");
    EXPECT_EQ(resetAt(gate8), "2026-07-10 12:00:01");
    EXPECT_EQ(resetAt(gate9), "2026-07-01 00:00:00");
    EXPECT_EQ(db().count("WaterMeterReadings",
                         "flags = " + n(resetFlags(2)) + " and watermeterreading = 0.5 and waterUoMvolume = 0"),
              3);

    // A meter without readings is reset at the time of the reset.
    const LONG fresh = gate("Gate 10");
    // With no reading to follow, the row takes the fixed clock's 09:00:00. This second call is a
    // reset of its own and uses id 3.
    EXPECT_EQ(d().bookpageMetersResetMeters("select watergateID from WaterGate where watergateID = " + n(fresh), 7), 1);
    EXPECT_EQ(*db().scalarText("select end_dt from WaterMeterReadings where watergateID = " + n(fresh)),
              "2026-07-20 09:00:00");
    EXPECT_EQ(db().count("WaterMeterReadings", "flags = " + n(resetFlags(3))), 1);
}

// A query that finds no meter and one that cannot run both return 0, so the caller cannot tell
// them apart by the result. Neither uses up an id: the next one is still 1.
TEST_P(MeterResets, NoMeterTakesNoIdAndWritesNothing) {
    reading(gate7, 100, 10, "2026-06-01 00:00:00", "2026-06-30 23:59:59");
    EXPECT_EQ(d().bookpageMetersResetMeters("select watergateID from WaterGate where watergateID < 0", 1), 0);
    EXPECT_EQ(d().bookpageMetersResetMeters("select nothing from nowhere", 1), 0);
    EXPECT_EQ(db().count("WaterMeterReadings"), 1);
    EXPECT_EQ(d().MetersResetIDNext(), 1u);
    // The first reset of a database is reset 1.
    EXPECT_EQ(d().bookpageMetersResetMeters("select distinct watergateID from watermeterreadings", 1), 1);
    EXPECT_EQ(db().count("WaterMeterReadings", "flags = 65537"), 1);
}

// The id has 16 bits, so 65535 is the highest that fits. From 32768 on the stored flags are
// negative, which must not stop the count.
TEST_P(MeterResets, IdsGoOnPastTheSignedRangeAndTheLastIdIsRefused) {
    reading(gate7, 100, 10, "2026-06-01 00:00:00", "2026-06-30 23:59:59", resetFlags(32767));
    EXPECT_EQ(d().bookpageMetersResetMeters("select distinct watergateID from watermeterreadings", 1), 1);
    EXPECT_EQ(db().count("WaterMeterReadings", "flags = " + n(resetFlags(32768))), 1);
    EXPECT_EQ(d().MetersResetIDNext(), 32769u);

    reading(gate7, 100, 10, "2026-07-01 00:00:00", "2026-07-01 00:00:00", resetFlags(65535));
    // The next id is reported as 65536 although it no longer fits: shifted up 16 bits it would
    // leave the 32-bit column and read as reset 0. The reset itself refuses it, shows a box and
    // writes nothing.
    EXPECT_EQ(d().MetersResetIDNext(), 65536u);
    EXPECT_EQ(d().bookpageMetersResetMeters("select distinct watergateID from watermeterreadings", 1), 0);
    // The three rows are the two made here by hand and the one from the reset that succeeded.
    EXPECT_EQ(db().count("WaterMeterReadings"), 3);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Reset Meters Anomaly");
    // The single-meter call checks the id itself and turns down both values just outside the range
    // of 1 to 65535.
    EXPECT_EQ(d().MetersResetMeter(gate7, 1, CTime::GetCurrentTime(), 65536), E_FAIL);
    EXPECT_EQ(d().MetersResetMeter(gate7, 1, CTime::GetCurrentTime(), 0), E_FAIL);
    EXPECT_EQ(db().count("WaterMeterReadings"), 3);
}

// A reset row may go only while no later reading builds on it. Rows that have been followed by a
// reading stay, and their meters are named to the caller.
TEST_P(MeterResets, ADeleteTakesBackOnlyRowsThatAreStillLatestAndNamesTheOthersFiveALine) {
    std::vector<LONG> later;
    for (int i = 1; i <= 7; ++i) {
        const LONG g = gate("Meter " + std::to_string(i));
        // Both rows start on June 1, but the reading ends on June 15, so the reset is no longer
        // the latest for its meter.
        reading(g, 10, 0, "2026-06-01 00:00:00", "2026-06-01 00:00:00", resetFlags(4));
        reading(g, 20, 10, "2026-06-01 00:00:00", "2026-06-15 00:00:00");
    }
    // This row is the one that gets deleted: it is dated July 1, and no row of Gate 7 ends later.
    const LONG kept = reading(gate7, 10, 0, "2026-07-01 00:00:00", "2026-07-01 00:00:00", resetFlags(4));
    reading(gate7, 5, 5, "2026-06-01 00:00:00", "2026-06-30 23:59:59");  // earlier: the reset stays latest
    reading(gate7, 9, 0, "2026-06-01 00:00:00", "2026-06-01 00:00:00", resetFlags(5));

    CString names;
    // The result is 0 even though seven rows had to stay. The names are the caller's sign that the
    // reset was taken back in part.
    EXPECT_EQ(d().MetersResetMeterDelete(4, &names), 0);
    // After every fifth name the comma is followed by a line break, so seven names make lines of
    // five and two.
    EXPECT_EQ(std::string(names.GetString()), "Meter 1,Meter 2,Meter 3,Meter 4,Meter 5,\nMeter 6,Meter 7");
    EXPECT_EQ(db().count("WaterMeterReadings", "flags = " + n(resetFlags(4))), 7);
    EXPECT_EQ(db().count("WaterMeterReadings", "watermeterreadID = " + n(kept)), 0);
    EXPECT_EQ(db().count("WaterMeterReadings", "flags = " + n(resetFlags(5))), 1);  // another reset
    // The names are optional. Repeating the delete changes nothing, as the seven rows are still
    // not the latest.
    EXPECT_EQ(d().MetersResetMeterDelete(4, nullptr), 0);
    EXPECT_EQ(db().count("WaterMeterReadings", "flags = " + n(resetFlags(4))), 7);
}

// The reading and user lists carry plain ids as item data.
class MeterReadings : public MeterTest {
protected:
    // Item data here is a reading or user id, and freeing it as memory in empty() would be wrong.
    // The flag is set before the base set-up so that it also holds if an assertion ends that
    // early, since TearDown still runs.
    void SetUp() override {
        itemDataAllocated_ = false;
        MeterTest::SetUp();
    }
};

TEST_P(MeterReadings, TheLatestReadingEndsLastStartsLastAndWasWrittenFirst) {
    // The two July rows agree in start and end, so the earlier updt_dt decides and the one written
    // at 08:00 wins over 09:00.
    const LONG first = reading(gate7, 10, 1, "2026-07-01 00:00:00", "2026-07-15 23:59:59", 0, "2026-07-16 08:00:00");
    const LONG second = reading(gate7, 11, 2, "2026-07-01 00:00:00", "2026-07-15 23:59:59", 0, "2026-07-16 09:00:00");
    reading(gate7, 9, 3, "2026-06-01 00:00:00", "2026-06-30 23:59:59");
    // Gate 8's reading ends later than all others and would win if the meter were not taken into
    // account.
    reading(gate("Gate 8"), 90, 9, "2026-08-01 00:00:00", "2026-08-15 23:59:59");

    double value = -1, volume = -1;
    CTime start, end;
    LONG flags = -1;
    // The first argument is a reading to leave out, with -1 for none. Leaving out the winner, as
    // the next call does, gives the runner-up.
    EXPECT_EQ(d().bookpageShowMeterReadingsLastRec(-1, gate7, &value, &volume, &start, &end, &flags), first);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(volume, 1);
    EXPECT_EQ(start, CTime(2026, 7, 1, 0, 0, 0));
    EXPECT_EQ(end, CTime(2026, 7, 15, 23, 59, 59));
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(d().bookpageShowMeterReadingsLastRec(first, gate7, /*reading=*/nullptr, /*volume=*/nullptr,
                                                   /*start=*/nullptr, /*end=*/nullptr, /*flags=*/nullptr),
              second);
    // Meter -1 searches all meters and finds Gate 8's August reading. It was inserted after the
    // second one, hence the higher id.
    EXPECT_GT(d().bookpageShowMeterReadingsLastRec(first, -1, /*reading=*/nullptr, /*volume=*/nullptr,
                                                   /*start=*/nullptr, /*end=*/nullptr, /*flags=*/nullptr),
              second);

    value = -1;
    // A meter without readings gives -1 and leaves the caller's variables as they were.
    EXPECT_EQ(d().bookpageShowMeterReadingsLastRec(-1, gate("Gate 9"), &value, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(value, -1);
}

TEST_P(MeterReadings, OneReadingComesWithWhatItsOrdersDisbursed) {
    const LONG r = july();
    for (double amount : {12.5, 7.25}) {
        const LONG o = order(amount, holdingId, -1, -1);
        builder().meterOrder(o, r);
    }
    LONG gateID = -1, flags = -1;
    double value = 0, volume = 0, disbursed = 0, balance = 0;
    CTime start, end;
    // The balance is the volume less the linked orders: 40 - (12.5 + 7.25) = 20.25. It does not
    // come from the meter value of 500.
    EXPECT_EQ(d().bookpageGetMeterReading(r, &gateID, &value, &volume, &disbursed, &balance, &start, &end, &flags), 0);
    EXPECT_EQ(gateID, gate7);
    EXPECT_EQ(value, 500);
    EXPECT_EQ(disbursed, 19.75);
    EXPECT_EQ(balance, 20.25);
    EXPECT_EQ(end, CTime(2026, 7, 15, 23, 59, 59));

    gateID = -7;
    balance = 3;
    // For an unknown reading the meter id stays as the caller set it, but the balance is cleared
    // to 0. A caller must therefore test the result before using the balance.
    EXPECT_EQ(d().bookpageGetMeterReading(r + 100, &gateID, nullptr, &volume, &disbursed, &balance, nullptr, nullptr,
                                          nullptr),
              E_FAIL);
    EXPECT_EQ(gateID, -7);
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(d().bookpageGetMeterReading(0, &gateID, /*reading=*/nullptr, /*volume=*/nullptr, /*disbursed=*/nullptr,
                                          /*balance=*/nullptr, /*start=*/nullptr, /*end=*/nullptr, /*flags=*/nullptr),
              E_FAIL);
}

TEST_P(MeterReadings, TheListMarksEachKindOfRowAndKeepsTheBalancesBlanks) {
    const LONG r = july();
    const LONG o = order(19.75, holdingId, -1, -1);
    builder().meterOrder(o, r);
    reading(gate7, 400, 0, "2026-06-01 00:00:00", "2026-06-30 23:59:59", 0x9);
    reading(gate7, 300, 0, "2026-05-01 00:00:00", "2026-05-31 23:59:59", 0x10);
    // The amounts are cut to two decimals, not rounded: 200.129 shows as 200.12 where rounding
    // would give 200.13. The id 40000 also has to come out positive from its negative stored form.
    reading(gate7, 200.129, 12.345, "2026-04-01 00:00:00", "2026-04-30 23:59:59", resetFlags(40000));
    reading(gate("Gate 8"), 1, 1, "2026-07-01 00:00:00", "2026-07-31 23:59:59");

    EXPECT_EQ(d().bookpageShowMeterReadingsList(&list_, gate7), 4);
    // The balance column carries 17 leading blanks, and the number after them is padded to five
    // places, which is why 0.00 has one blank more.
    const std::string blanks(17, ' ');
    EXPECT_EQ(lines(6), (std::vector<std::vector<std::string>>{
                            {"07-15-26", "500.00", "40.00", "19.75", blanks + "20.25", ""},
                            {"06-30-26 - SMR", "400.00", "0.00", "0.00", blanks + " 0.00", "System Reset"},
                            {"05-31-26 - R", "300.00", "0.00", "0.00", blanks + " 0.00", "Reset on entry"},
                            {"04-30-26 - MR", "200.12", "12.34", "0.00", blanks + "12.34", "Meter Reset ID( 40000 ) "},
                        }));
    EXPECT_EQ(static_cast<LONG>(list_.GetListCtrl().GetItemData(0)), r);
    // Rows already in the list stay; every meter's readings when none is given.
    EXPECT_EQ(d().bookpageShowMeterReadingsList(&list_, -1), 5);
    // The second call appended its five rows, Gate 8's among them, to the four already there.
    EXPECT_EQ(list_.listItemCount(), 9);
}

// The typed text is matched as a beginning, without regard to case. In SQL's LIKE, _ and % are
// wildcards and the apostrophe ends a string, so all three must be taken literally here.
TEST_P(MeterReadings, TheMetersComboFindsTheNameAsTyped) {
    const LONG neil = gate("O'Neil_2");
    const LONG other = gate("O'NeilX2");
    gate("Oak");
    const auto combo = [&](const char* typed) {
        SendDlgItemMessage(hwnd(), kCombo, CB_RESETCONTENT, 0, 0);
        const LONG count = d().bookpageShowMetersCombo(hwnd(), kCombo, typed);
        EXPECT_EQ(count, static_cast<LONG>(entries(kCombo).size())) << typed;
        return entries(kCombo);
    };
    // With _ as a wildcard, O'NeilX2 would be found as well.
    EXPECT_EQ(combo("O'Neil_2"), (Entries{{"O'Neil_2", neil}}));
    EXPECT_EQ(combo("o'neil"), (Entries{{"O'Neil_2", neil}, {"O'NeilX2", other}}));
    EXPECT_EQ(combo("%"), Entries{});
    // An empty text lists every meter: the three made here and the fixture's Gate 7.
    EXPECT_EQ(combo("").size(), 4u);
}

TEST_P(MeterReadings, TheUsersOfAMeterListWithTheirIds) {
    const LONG gate8 = gate("Gate 8");
    builder().gateUser(gate8, lessee);
    EXPECT_EQ(d().bookpageShowMetersList(&list_, gate7), 1);
    EXPECT_EQ(lines(1), (std::vector<std::vector<std::string>>{{"Baker, Ann"}}));
    EXPECT_EQ(static_cast<LONG>(list_.GetListCtrl().GetItemData(0)), holder);
    // The rows can be dropped directly, without empty(), because their item data are user ids and
    // own no memory.
    list_.listDeleteAllItems();
    EXPECT_EQ(d().bookpageShowMetersList(&list_, -1), 2);
}

}  // namespace

// Cases written with TEST_P run only for a suite that is instantiated, so a further fixture class
// needs its own line here.
KESTRANE_ON_EACH_DATABASE(MeterResets);
KESTRANE_ON_EACH_DATABASE(MeterReadings);
