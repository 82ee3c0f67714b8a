// "Meter Reset" and "Meter Reset Delete" from the "Meter" page: every metered
// gate reset to one reading, the value as typed, and a reset removed where it
// is still the latest reading.
#include "meterpagefixture.h"

using namespace metertest;

namespace {

class MeterResets : public MeterPageTest {
protected:
    long resets() { return count("select count(*) from WaterMeterReadings where (flags - (flags / 2) * 2) = 1"); }
};

}  // namespace

TEST_P(MeterResets, ResetWithYesResetsEveryMeteredGateAndNoStillReloadsThePage) {
    reading(gate7, 500, 40, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
    reading(gate8, 80, 8, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");

    // No: nothing is reset, the page shows its meter again.
    p.click(Page::kMeterReset);
    Dialog reset = desk.find("Meter Reset");
    EXPECT_EQ(reset.text(1373), "0.0000");
    desk.answer(IDNO);
    reset.click(IDOK);
    desk.pump();
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(readingDates(p), (Items{"07-15-26"}));
    EXPECT_TRUE(p.enabled(Page::kAdd));

    // Yes: one reset row per metered gate, under one reset id; Canal 1 has no readings.
    p.click(Page::kMeterReset);
    reset = desk.find("Meter Reset");
    desk.clearBoxes();
    desk.answer(IDYES);
    reset.click(IDOK);
    desk.pump();
    EXPECT_EQ(shown(desk.boxes()).at(0),
              (std::pair<std::string, std::string>{
                  "Reset Meters",
                  "You are requesting to set all meters to : 0.0000\n\nThis process will take several "
                  "minutes\nto complete.\n\nAre you sure you want to continue ?"}));
    EXPECT_EQ(resets(), 2);
    EXPECT_EQ(count("select count(distinct flags) from WaterMeterReadings where flags <> 0"), 1);
    EXPECT_EQ(count("select count(*) from WaterMeterReadings where watergateID = " + n(canal)), 0);
    EXPECT_EQ(readingDates(p).size(), 2u);
    EXPECT_EQ(readingDates(p)[0].substr(8), " - MR");
}

TEST_P(MeterResets, AResetValueIsReadAsANumberAndTheQuestionShowsWhatWasRead) {
    reading(gate7, 500, 40, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    p.click(Page::kMeterReset);
    Dialog reset = desk.find("Meter Reset");
    for (const char* typed : {"1.2.3", "12a", "-4", ""}) {
        SCOPED_TRACE(typed);
        desk.clearBoxes();
        reset.type(1373, typed).click(IDOK);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_NE(desk.boxes()[0].text.find("is not a number"), std::string::npos);
        EXPECT_EQ(resets(), 0);
        EXPECT_TRUE(reset.shown());
    }
    desk.clearBoxes();
    desk.answer(IDYES);
    reset.type(1373, "25").click(IDOK);
    desk.pump();
    EXPECT_NE(desk.boxes().at(0).text.find("set all meters to : 25.0000\n"), std::string::npos);
    EXPECT_EQ(value("select watermeterreading from WaterMeterReadings where flags <> 0"), 25);
}

TEST_P(MeterResets, ResetDeleteIsOfferedOnlyForAResetRowAndKeepsItWhereLaterReadingsFollow) {
    const long flags = (4L << 16) | 0x1;
    reading(gate7, 500, 40, "2026-07-01 00:00:00", "2026-07-10 15:00:00");
    reading(gate7, 0, 0, "2026-07-10 15:00:01", "2026-07-10 15:00:01", flags);
    reading(gate7, 30, 30, "2026-07-11 00:00:00", "2026-07-15 15:00:00");
    reading(gate8, 0, 0, "2026-07-10 15:00:01", "2026-07-10 15:00:01", flags);
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    p.select(Page::kReadings, "07-10-26 - MR");
    EXPECT_TRUE(p.enabled(Page::kMeterResetDelete));
    // Moving to an ordinary reading takes the offer away again.
    p.select(Page::kReadings, "07-15-26");
    EXPECT_FALSE(p.enabled(Page::kMeterResetDelete));

    p.select(Page::kReadings, "07-10-26 - MR").click(Page::kMeterResetDelete);
    Dialog remove = desk.find("Meter Reset Delete");
    EXPECT_EQ(remove.text(1375), "4");
    EXPECT_EQ(remove.text(1376), "07/10/2026 15:00:01");
    desk.clearBoxes();
    remove.click(IDOK);
    desk.pump();
    // Gate 8's reset goes; Gate 7 keeps its own, being followed by a later reading.
    EXPECT_EQ(count("select count(*) from WaterMeterReadings where flags = " + n(flags)), 1);
    EXPECT_EQ(count("select watergateID from WaterMeterReadings where flags = " + n(flags)), gate7);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Meter Reset Delete");
    EXPECT_NE(desk.boxes()[0].text.find("Gate 7"), std::string::npos);
    EXPECT_EQ(readingDates(p).size(), 3u);
}

KESTRANE_ON_EACH_DATABASE(MeterResets);
