// The threshold report (134), the extra inventories (114) and the delivered
// volumes against their orders (113), run from the "Reports" page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brastow/keyvaluepairlist.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"
#include "reporttext.h"

namespace reportid = quillard::reportid;

using namespace reporttest;
using quillardtest::lineWith;

namespace {

// Runs reports by handing a parameter block straight to the page's execute call, with no button
// pressed, and reads the result back as text. The tests then reduce that text to words, so column
// spacing does not matter to them.
class VolumeReportTest : public ReportDistrict {
protected:
    std::string volumes() {
        _ReportIDVolumes r;
        // The range takes in every delivery the test makes, March 2 to 6, and ends on the last day
        // of the longest order, March 8.
        r.from = CTime(2026, 3, 2, 0, 0, 0);
        r.to = CTime(2026, 3, 8, 0, 0, 0);
        r.carried = new keyValuePairList(keyValuePairList::LongDouble);
        EXPECT_EQ(page->bookpageReportExecReport(reportid::VolumeDeliveries, &r), S_OK);
        return resultText();
    }
    std::string threshold(double percent) {
        _ReportIDThreshold r;
        r.threshold = percent;
        // Set before each run because one test calls this several times: the result view is made
        // anew, so a case does not read the text of the case before.
        report->pMfcSQL->bResultRecreate = TRUE;
        EXPECT_EQ(page->bookpageReportExecReport(reportid::InventoryThreshold, &r), S_OK);
        return resultText();
    }
};

// Lines reduced to what marks the groups: "T" headings, "S" a sub-totals
// line, "=" the totals, else the line's comment word.
std::string groups(const std::string& text) {
    // The words are matched in lower case with a space on both sides, so "north" and "creek" are
    // found as comments and not within "North Canal" or "Smith's Creek". A line that fits no mark
    // adds nothing.
    std::string out;
    for (const std::string& line : quillardtest::reportWords(text, '\r')) {
        if (line.rfind("DeliverDt ", 0) == 0)
            out += "T ";
        else if (line.find("Sub-Totals") != std::string::npos)
            out += "S ";
        else if (line.find("- Totals -") != std::string::npos)
            out += "= ";
        else
            for (const char* word : {"first", "second", "third", "smiths", "north", "creek"})
                if (line.find(std::string(" ") + word + " ") != std::string::npos) out += std::string(word) + " ";
    }
    return out;
}

TEST_P(VolumeReportTest, EachSourceGroupsItsDeliveriesAgainstTheOrdersTheyServed) {
    // This order covers both March 2 and 3, so two deliveries could claim its 4.0; the third order
    // matches only the Class A delivery of March 5.
    order(kAbbottNorthA, -1, -1, 4.0, "2026-03-02", "2026-03-03");
    order(kBakerSmithsA, -1, -1, 5.0, "2026-03-02", "2026-03-08");
    order(kAbbottNorthA, -1, -1, 2.0, "2026-03-05", "2026-03-05");
    district->volume(kNorth, -1, 10.0, "2026-03-02 09:00:00", "first");
    district->volume(kNorth, -1, 3.0, "2026-03-03 09:00:00", "second");
    district->volume(kNorth, -1, 2.0, "2026-03-04 09:00:00", "third");
    district->volume(kSmiths, -1, 20.0, "2026-03-04 09:00:00", "smiths");
    // Deliveries of one type to two sources are two groups.
    district->volume(kNorth, kClassA, 7.0, "2026-03-05 09:00:00", "north");
    district->volume(kSmiths, kClassA, 4.0, "2026-03-06 09:00:00", "creek");
    const std::string text = volumes();

    EXPECT_EQ(groups(text), "T first second third S T smiths S = T north S T creek S = ") << text;
    // The figures are delivered, ordered, difference and the difference as a percentage of the
    // delivery: 10 - 4 = 6, and 6 / 10 is 60.00.
    EXPECT_EQ(lineWith(text, "03/02/26"), "03/02/26 North Canal first 10.00 4.00 6.00 60.00");
    // The order was served by the first delivery: nothing ordered of this one.
    EXPECT_EQ(lineWith(text, "03/03/26"), "03/03/26 North Canal second 3.00 0.00 3.00 100.00");
    // Two deliveries fall on March 4, so the source's name is needed to pick this line.
    EXPECT_EQ(lineWith(text, "03/04/26 Smith's"), "03/04/26 Smith's Creek smiths 20.00 5.00 15.00 75.00");
    // 7 - 2 = 5, and 5 / 7 gives 71.43.
    EXPECT_EQ(lineWith(text, "03/05/26"), "03/05/26 North Canal Class A north 7.00 2.00 5.00 71.43");
    const auto words = quillardtest::reportWords(text, '\r');
    std::vector<std::string> totals;
    // A label and its figures are separate lines, so the figures are taken from the line after;
    // the bound keeps that read inside the list.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].find("Totals") != std::string::npos) totals.push_back(words[i + 1]);
    ASSERT_GE(totals.size(), 3u) << text;
    EXPECT_EQ(totals[0], "15.00 4.00 11.00");  // North's three deliveries, once
    EXPECT_EQ(totals[1], "20.00 5.00 15.00");
    // The first totals line closes only the deliveries without a type: 15 + 20 = 35 and 4 + 5 = 9.
    // The Class A deliveries of 7 and 4 come under the second one.
    EXPECT_EQ(totals[2], "35.00 9.00 26.00");
    EXPECT_EQ(quillardtest::printedInk(*report->pPageRslt->pRichEdit), quillardtest::reportInk(text, '\r'));
}

TEST_P(VolumeReportTest, ThresholdListsHoldingsAtOrBelowTheirShareOfTheEntitlementNamingAUserOnce) {
    // Abbott: North A 10 shares at 2; North B (type Class B at 1) between; Smith's A 1 share at 2.
    exec("update WaterTypeUser set waterAcreFt = 1.0 where watertypeuserID = 4");
    // The changes add up, since nothing is undone between cases: the 10.5 set by the second case
    // keeps North Canal Class A off the list in the last two.
    struct Case {
        const char* change;
        std::vector<std::string> listed;
    } cases[] = {
        {"update WaterTypeUser set waterAcreFt = 10.0 where watertypeuserID = 1",
         {"Abbott, Ann A North Canal Class A P 20.00 10.00", "Smith's Creek Class A P 2.00 1.00"}},
        {"update WaterTypeUser set waterAcreFt = 10.5 where watertypeuserID = 1",
         {"Abbott, Ann A Smith's Creek Class A P 2.00 1.00"}},
        // No shares, or no allocation, is never listed however little is left.
        {"update WaterTypeUser set waterShares = 0.0, waterAcreFt = 0.0 where watertypeuserID = 4", {}},
        {"update WaterType set shareAllocation = 0.0 where watertypeID = 2; update WaterTypeUser set waterShares = "
         "5.0, waterAcreFt = 0.0 where watertypeuserID = 2",
         {}},
    };
    // At 50 percent, 10 shares at 2 make an entitlement of 20 and a limit of 10: 10.0 left is
    // listed, 10.5 is not. The name then moves to the Smith's Creek row, now the user's first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        std::string statement = c.change;
        // Passes each statement before a "; " to exec by itself and cuts it off; what remains, or
        // a change with a single statement, is run after the loop.
        for (size_t at; (at = statement.find("; ")) != std::string::npos; statement.erase(0, at + 2))
            exec(statement.substr(0, at));
        exec(statement);
        const std::string text = threshold(50);
        std::vector<std::string> listed;
        bool below = false;
        for (const std::string& line : quillardtest::reportWords(text, '\r')) {
            if (line.find("Totals") != std::string::npos) break;
            if (below) listed.push_back(line);
            // Set after the push above, so the heading line itself is not taken as a row.
            below = below || line.rfind("User ", 0) == 0;
        }
        EXPECT_EQ(listed, c.listed) << text;
    }
}

TEST_P(VolumeReportTest, ExtraInventoriesShowARepeatedHolderOnlyOnTheFirstOfItsRows) {
    // Gives holding 3 a second inventory, for April, beside its March one, so the same holder has
    // two rows.
    exec(
        "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
        "watersourcetypeID) values (3, -1, 1.5, '2026-04-01 00:00:00', '2026-04-30 23:59:59', 3.0, 3)");
    std::string why;
    ASSERT_EQ(quillard::installReportFiles(&why), 8) << why;
    for (int run = 0; run < 2; ++run) {  // each run shows its first row whole
        report->pMfcSQL->bResultRecreate = TRUE;
        ASSERT_EQ(page->bookpageReportExecReport(reportid::ExtraInventories), S_OK);
        const std::string text = resultText();
        EXPECT_EQ(lineWith(text, "Baker"), "Baker Ben B Smith's Creek Class A 6.00 03/01/26 03/31/26") << text;
        // Only the surname is left out of the repeated row; the given name, source and class are
        // printed again, unlike the threshold report, which drops the whole name.
        EXPECT_EQ(lineWith(text, "Ben"), "Ben B Smith's Creek Class A 1.50 04/01/26 04/30/26") << text;
    }
}

// Value-parameterized tests run only once their suite is instantiated.
KESTRANE_ON_EACH_DATABASE(VolumeReportTest);

}  // namespace
