// A press that stores, changes or deletes a row pauses after its store and
// lists the rows again: the window never sits still and shows no old rows
// without a sign. Running ("Done: showing the result...", no Cancel) is up
// from a second after the press until the list holds the change.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "bookpagewatercertificate.h"
#include "brastow/runprogress.h"
#include "certificateinventory.h"
#include "meterpagefixture.h"
#include "runwatch.h"

using namespace metertest;

namespace {

using StoredRuns = MeterPageTest;
using Certificates = bookpageWaterCertificate;
using Inventories = bookpageWaterCertificateInventory;

bool holds(const Rows& rows, const std::string& text) {
    return std::any_of(rows.begin(), rows.end(), [&](const std::vector<std::string>& row) {
        return std::find(row.begin(), row.end(), text) != row.end();
    });
}

}  // namespace

TEST_P(StoredRuns, EachPressThatPausesAnswersThroughItAndShowsRunningFromASecondUntilItsListHoldsTheChange) {
    reading(gate7, 400, 40, "2026-06-01 00:00:00", "2026-06-15 15:00:00");
    // Two orders from a reading of Gate 8.
    const LONG drawn = holding(30);
    const LONG ordered = reading(gate8, 300, 60, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
    meterOrder(ordered, drawn, 20);
    meterOrder(ordered, drawn, 10);
    // Baker's certificate of 10 shares of North Canal's water.
    const LONG upper = insert("WaterShareCategory", "watersharecategoryID", "name, abbrv", "'Upper', 'UP'");
    insert("watercertificate", "watercertificateID",
           "userIDTo, userIDFrom, dtTo, dtFrom, certificateName, certificateType, watersourceID, watertypeID, "
           "watersharecategoryID, amtShares, amtVal, active, watercertificateIDSplitFrom, watercertificateIDCombineTo",
           n(baker) + ", -1, '2025-04-01 00:00:00', '2025-04-01 00:00:00', 'B-1', 'Primary', " +
               text("select watersourceID from WaterSourceType where watersourcetypeID = " + n(north)) + ", " +
               text("select watertypeID from WaterSourceType where watersourcetypeID = " + n(north)) + ", " + n(upper) +
               ", 10, 500, 1, -1, -1");
    const auto inventories = [&] { return count("select count(*) from watercertificateinventory"); };
    Dialog meter = meterPage();
    chooseMeter(meter, "Gate 7");
    Dialog states, certificates, inventory;
    struct Case {
        const char* name;
        std::function<void()> before;  // the clerk's typing and choosing, before the press
        std::function<void()> press;
        std::function<bool()> listed;  // the list shows the change
    };
    const auto resets = [&] {
        return count("select count(*) from WaterMeterReadings where (flags - (flags / 2) * 2) = 1");
    };
    const auto resetListed = [&] {
        const Items dates = readingDates(meter);
        return std::any_of(dates.begin(), dates.end(),
                           [](const std::string& d) { return d.find(" - MR") != std::string::npos; });
    };
    Dialog meterDialog;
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
        {"Certificate Inventory: Add",
         [&] {
             certificates = page("Certificates");
             certificates.type(Certificates::kFind, "Baker").click(Certificates::kFindButton);
             certificates.selectAt(1641, 0).click(Certificates::kInventories);
             inventory = desk.find("Inventory Management");
             inventory.type(Inventories::kRowShares, "4");
         },
         [&] { inventory.click(Inventories::kAdd); },
         [&] { return inventory.rows(Inventories::kList).size() == 1 && inventories() == 1; }},
        {"Certificate Inventory: Save",
         [&] { inventory.selectAt(Inventories::kList, 0).type(Inventories::kRowShares, "6"); },
         [&] { inventory.click(Inventories::kSave); },
         [&] {
             return holds(inventory.rows(Inventories::kList), "6.00") &&
                    value(
                        "select waterShares from watertypeuser where watertypeuserID = "
                        "(select watertypeuserID from watercertificateinventory)") == 6;
         }},
        {"Certificate Inventory: Delete", [&] { inventory.selectAt(Inventories::kList, 0); },
         [&] { inventory.click(Inventories::kDelete); },
         [&] { return inventory.rows(Inventories::kList).empty() && inventories() == 0; }},
        {"Meter: Delete Orders",
         [&] {
             meter = meterPage();
             chooseMeter(meter, "Gate 8");
             meter.select(Page::kReadings, "07-15-26");
             desk.answer(IDYES);
         },
         [&] { meter.click(Page::kDeleteOrders); }, [&] { return count("select count(*) from WaterOrder") == 0; }},
        // A reset of both meters after their last readings, so that it can go.
        {"Meter: Meter Reset Delete",
         [&] {
             const long flags = (4L << 16) | 0x1;
             reading(gate7, 0, 0, "2026-07-25 00:00:01", "2026-07-25 00:00:01", flags);
             reading(gate8, 0, 0, "2026-07-25 00:00:01", "2026-07-25 00:00:01", flags);
             meter = meterPage();
             chooseMeter(meter, "Gate 7");
             meter.select(Page::kReadings, "07-25-26 - MR").click(Page::kMeterResetDelete);
             meterDialog = desk.find("Meter Reset Delete");
         },
         [&] { meterDialog.click(IDOK); }, [&] { return resets() == 0 && !resetListed(); }},
        {"Meter: Reset Meters",
         [&] {
             meter.click(Page::kMeterReset);
             meterDialog = desk.find("Meter Reset");
             desk.answer(IDYES);
         },
         [&] { meterDialog.click(IDOK); }, [&] { return resets() == 2 && resetListed(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const testsupport::RunSeen seen = testsupport::watchPause(c.press, &desk);
        // From the click on (its checks and store, its pause, its lists
        // filled again) the window answers within 40 ms; Running from a
        // second on (a press over sooner may pass without it).
        EXPECT_EQ(seen.pauseFaults(), std::vector<std::string>{});
        // Before its store a run from the press offers its Cancel; after it
        // Running says the result is being shown.
        for (const testsupport::RunLook& look : seen.looks)
            if (look.running) {
                EXPECT_EQ(look.said, look.cancellable ? "Reading..." : RunProgress::kFinishing);
            }
        EXPECT_TRUE(c.listed());
        // Only the questions the clerk answered before the press came.
        for (const testsupport::RunBox& box : seen.boxes)
            if (box.caption != "Are you sure ?" && box.caption != "Reset Meters")
                ADD_FAILURE() << box.caption << ": " << box.text;
        desk.clearBoxes();
        EXPECT_TRUE(IsWindowEnabled(GetAncestor(meter.hwnd(), GA_ROOT)));
    }
    EXPECT_EQ(value("select max(watermeterreading) from WaterMeterReadings"), 520);
    EXPECT_EQ(db().count("state"), 0);
}

KESTRANE_ON_EACH_DATABASE(StoredRuns);
