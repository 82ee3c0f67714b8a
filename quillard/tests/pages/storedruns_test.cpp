// A press that stores, changes or deletes a row pauses after its store and
// lists the rows again: the window never sits still and shows no old rows
// without a sign. Running ("Done: showing the result...", no Cancel) is up
// from a second after the press until the list holds the change.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "brastow/runprogress.h"
#include "meterpagefixture.h"
#include "runwatch.h"

using namespace metertest;

namespace {

using StoredRuns = MeterPageTest;

bool holds(const Rows& rows, const std::string& text) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::string>& row) {
        return std::find(row.begin(), row.end(), text) != row.end();
    });
}

}  // namespace

TEST_P(StoredRuns, EachStoreShowsRunningFromASecondUntilItsListHoldsTheChange) {
    reading(gate7, 400, 40, "2026-06-01 00:00:00", "2026-06-15 15:00:00");
    Dialog meter = meterPage();
    chooseMeter(meter, "Gate 7");
    Dialog states;
    struct Case {
        const char* name;
        std::function<void()> before;  // the clerk's typing and choosing, before the press
        std::function<void()> press;
        std::function<bool()> listed;  // the list shows the change
    };
    const Case cases[] = {
        {"Meter: Add Reading", [&] { meter.type(Page::kReading, "500"); }, [&] { meter.click(Page::kAdd); },
         [&] { return readingDates(meter).size() == 2; }},
        {"Meter: Save Reading", [&] { meter.select(Page::kReadings, "07-20-26").type(Page::kReading, "520"); },
         [&] { meter.click(Page::kSave); }, [&] { return holds(meter.rows(Page::kReadings), "520.00"); }},
        {"States: Add",
         [&] {
             states = page("States");
             states.type(1053, "Utah").type(1054, "UT");
         },
         [&] { states.click(kAdd); }, [&] { return states.items(1058) == Items{"UT  Utah"}; }},
        {"States: Save", [&] { states.select(1058, "UT  Utah").type(1053, "Deseret"); }, [&] { states.click(kSave); },
         [&] { return states.items(1058) == Items{"UT  Deseret"}; }},
        {"States: Delete", [&] { states.select(1058, "UT  Deseret"); }, [&] { states.click(kDelete); },
         [&] { return states.items(1058).empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        testsupport::RunWatch watch(c.press, &desk);
        const testsupport::RunSeen seen = watch.run();
        EXPECT_EQ(seen.faults(), std::vector<std::string>{});
        ASSERT_GT(seen.shown(), 0) << "no Running in a press of " << seen.lasted << " ms";
        for (const testsupport::RunLook& look : seen.looks)
            if (look.running) {
                EXPECT_EQ(look.said, RunProgress::kFinishing);
                EXPECT_FALSE(look.cancellable);
            }
        EXPECT_TRUE(c.listed());
        EXPECT_TRUE(desk.boxes().empty());
        EXPECT_TRUE(IsWindowEnabled(GetAncestor(meter.hwnd(), GA_ROOT)));
    }
    EXPECT_EQ(value("select max(watermeterreading) from WaterMeterReadings"), 520);
    EXPECT_EQ(db().count("state"), 0);
}

KESTRANE_ON_EACH_DATABASE(StoredRuns);
