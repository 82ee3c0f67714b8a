// The order balances (102) and the lease and category lists (104, 105, 108)
// run from the "Reports" page.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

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

// Fixture for the balance and list reports. It adds to the base district the rows that make an
// order balance line carry a second category, a reason in brackets or a transfer mark, so the
// expected texts in the tests depend on the rows written here as well as on the base data.
class BalanceReportTest : public ReportDistrict {
protected:
    // The steps use literal ids, so their order matters: the category added first is referred to
    // as 2, and the inventory added here is referred to as 3 by the transfer row and by the first
    // test's order on it. Another category or inventory inserted earlier would shift those
    // numbers.
    void SetUp() override {
        ReportDistrict::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that method, so without this
        // check the statements below would run on a district that may not have been set up.
        if (IsSkipped() || HasFatalFailure()) return;
        // Abbott's Smith's A holding is of a second category; Baker's extra
        // inventory has a reason; one of Abbott's came from a transfer.
        district->category("Secondary", "S");
        exec("update WaterTypeUser set watersharecategoryID = 2 where watertypeuserID = 4");
        exec("update Inventory set Reason = 'dry year' where inventoryID = 1");
        // The amount of 1.5 is what the balance report prints as this line's inventory, 1.50. The
        // allocation of 3.0 does not show in that row.
        district->inventory(kAbbottSmithsA, -1,
                            {.amount = 1.5,
                             .start = "2026-03-01 00:00:00",
                             .end = "2026-03-31 23:59:59",
                             .allocation = 3.0,
                             .reason = "ZVP(IT) from Baker",
                             .sourceType = kSmithsA});
        // Ties inventory 3 to a move of 1.5 from holding 3 to holding 4. The amount, the reason
        // and the receiving holding repeat those of the inventory row above, so change them
        // together.
        exec(
            "insert into waterInventoryTransfer (watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
            "watertransferinventory, inventoryID, reason) values (3, -1, 4, -1, 1.5, 3, 'ZVP(IT) from Baker')");
    }
    // Runs report 102 with default parameters and returns its whole text. The recreate flag is set
    // before each run, since tests call this again after changing rows. A failed run is recorded
    // without stopping, so the caller's comparison still prints whatever text there is.
    std::string balances() {
        _ReportIDOrderBalance r;
        report->pMfcSQL->bResultRecreate = TRUE;
        EXPECT_EQ(page->bookpageReportExecReport(reportid::OrderBalances, &r), S_OK);
        return resultText();
    }
};

// The lines of a report file run from the page.
std::vector<std::string> fileReport(bookpageSQLReport& page, quillardReport& report, LONG id) {
    // Set on each call because the same page and report objects serve several runs and several
    // ids.
    report.pMfcSQL->bResultRecreate = TRUE;
    EXPECT_EQ(page.bookpageReportExecReport(id), S_OK);
    CString text;
    report.pPageRslt->pRichEdit->GetRichEditCtrl().GetWindowText(text);
    return quillardtest::reportWords(text.str(), '\r');
}

// The lines that follow the column headings, up to the totals.
std::vector<std::string> rows(const std::vector<std::string>& lines, const std::string& heading) {
    // The flag is updated after the push, so the heading itself is left out. Any line containing
    // "Totals" ends the scan, "Sub-Totals" included, even ahead of the heading. A heading that is
    // never found gives an empty list.
    std::vector<std::string> out;
    bool below = false;
    for (const std::string& line : lines) {
        if (line.find("Totals") != std::string::npos) break;
        if (below) out.push_back(line);
        below = below || line.rfind(heading, 0) == 0;
    }
    return out;
}

TEST_P(BalanceReportTest, EachOwnerGroupsItsBalancesMarkingLeasesAndExtraInventories) {
    // An order names one source: a holding, a lease or an extra inventory, with -1 for the other
    // two. The orders are entered in a different sequence from the expected rows, so the report's
    // own ordering is tested too.
    order(kAbbottNorthA, -1, -1, 10.0, "2026-03-02", "2026-03-03");
    order(kAbbottSmithsA, -1, -1, 3.0, "2026-03-02", "2026-03-03");
    order(-1, -1, 3, 2.0, "2026-03-02", "2026-03-03");
    order(kBakerSmithsA, -1, -1, 4.0, "2026-03-02", "2026-03-03");
    order(-1, -1, 1, 1.0, "2026-03-02", "2026-03-03");
    order(-1, kLeaseOfNorthA, -1, 5.0, "2026-03-02", "2026-03-03");
    const std::string text = balances();
    const std::vector<std::string> lines = quillardtest::reportWords(text, '\r');
    // Last names appear only on an owner's first row. Abbott's orders are 10 + 2 + 3 = 15 against
    // inventory 20 + 1.5 + 3 = 24.5; adding Baker's 5 and 18 and O'Brien's 5 and 4 gives the
    // totals 25 and 46.5.
    const std::vector<std::string> expected = {
        "[-[102]-]",
        "Last First M Source TypeCat Orders Inventory",
        "Abbott Ann A North Canal Class A P 10.00 20.00",
        // Made by a transfer: the receiving holding's category.
        "Ann A (IT)Smith's Creek Class A S 2.00 1.50",
        "Ann A Smith's Creek Class A S 3.00 3.00",
        "----------------------------------------------- Sub-Totals ------------------------------------------------",
        "15.00 24.50",
        "Last First M Source TypeCat Orders Inventory",
        "Baker Ben B (I)Smith's Creek Class A (dry year) 1.00 6.00",
        "Ben B Smith's Creek Class A P 4.00 12.00",
        "----------------------------------------------- Sub-Totals ------------------------------------------------",
        "5.00 18.00",
        "Last First M Source TypeCat Orders Inventory",
        "O'Brien Owen O (L)North Canal Class A P 5.00 4.00",
        "----------------------------------------------- Sub-Totals ------------------------------------------------",
        "5.00 4.00",
        "------------------------------------------------- Totals --------------------------------------------------",
        "25.00 46.50",
    };
    // Only the tail of the report is compared. The size must be asserted first, because stepping
    // back further than the text has lines would move the iterator before the beginning.
    ASSERT_GE(lines.size(), expected.size()) << text;
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected)
        << text;
    EXPECT_EQ(quillardtest::printedInk(*report->pPageRslt->pRichEdit), quillardtest::reportInk(text, '\r'));

    // A run starts afresh; an empty reason shows as an empty pair.
    exec("update Inventory set Reason = '' where inventoryID = 1");
    const std::string again = balances();
    EXPECT_EQ(lineWith(again, "Abbott"), "Abbott Ann A North Canal Class A P 10.00 20.00") << again;
    EXPECT_EQ(lineWith(again, "Baker"), "Baker Ben B (I)Smith's Creek Class A () 1.00 6.00") << again;
}

TEST_P(BalanceReportTest, BalancesPastAFewHoldingsAndExtraInventoriesShowEachOnesOwnFigures) {
    // Past 64 holdings and extra inventories a run reads every one at once:
    // each line still shows its own holding's category (of one, another or
    // none) and inventory, its own extra inventory's reason, holder and
    // amount, as the first ones read alone do; a second run reads afresh.
    constexpr int kMany = 70;
    // Ids are kept in creation order, so back() is row 70 in both lists, the row changed before
    // the second run.
    std::vector<LONG> holdings, inventories;
    for (int i = 1; i <= kMany; ++i) {
        char last[16], reason[16];
        std::snprintf(last, sizeof last, "H%03d", i);
        // The remainder picks the category: 1 gives P, 2 gives none and 0 gives S. Neighbouring
        // rows therefore differ, and a figure taken from the wrong holding would show.
        const std::optional<LONG> category = i % 3 == 0   ? std::optional<LONG>(2)
                                             : i % 3 == 1 ? std::optional<LONG>(1)
                                                          : std::nullopt;
        holdings.push_back(district->holding(district->user(last, "Hugh", "H"), kNorthA,
                                             {.shares = 1.0, .units = static_cast<double>(i), .category = category}));
        order(holdings.back(), -1, -1, static_cast<double>(i), "2026-03-02", "2026-03-03");
        // Another holder's extra inventory, ordered on alone.
        std::snprintf(last, sizeof last, "J%03d", i);
        std::snprintf(reason, sizeof reason, "r%03d", i);
        const LONG held = district->holding(district->user(last, "Jay", "J"), kNorthA, {.shares = 1.0});
        // Adding 100 keeps the inventory apart from the ordered amount: J070 shows 70.00 and
        // 170.00.
        inventories.push_back(district->inventory(held, -1,
                                                  {.amount = 100.0 + i,
                                                   .start = "2026-03-01 00:00:00",
                                                   .end = "2026-03-31 23:59:59",
                                                   .allocation = 2.0,
                                                   .reason = reason,
                                                   .sourceType = kNorthA}));
        order(-1, -1, inventories.back(), static_cast<double>(i), "2026-03-02", "2026-03-03");
    }
    // Builds the H rows and then the J rows. No row has number 0, so 0 means nothing changed; 70
    // expects H070 to turn from P to S with 99.00, and J070 to show "later" with 9.00.
    const auto expected = [&](int changed) {
        std::vector<std::string> lines;
        char line[96];
        for (int i = 1; i <= kMany; ++i) {
            const char* category = i == changed ? " S" : i % 3 == 0 ? " S" : i % 3 == 1 ? " P" : "";
            std::snprintf(line, sizeof line, "H%03d Hugh H North Canal Class A%s %d.00 %d.00", i, category, i,
                          i == changed ? 99 : i);
            lines.emplace_back(line);
        }
        for (int i = 1; i <= kMany; ++i) {
            if (i == changed)
                std::snprintf(line, sizeof line, "J%03d Jay J (I)North Canal Class A (later) %d.00 9.00", i, i);
            else
                std::snprintf(line, sizeof line, "J%03d Jay J (I)North Canal Class A (r%03d) %d.00 %d.00", i, i, i,
                              100 + i);
            lines.emplace_back(line);
        }
        return lines;
    };
    const auto shown = [&] {
        std::vector<std::string> lines;
        // Keeps the lines that open with a generated last name and drops headings and totals. The
        // prefixes fit numbers up to 099, so a count of 100 or more would lose rows here.
        for (const std::string& line : quillardtest::reportWords(balances(), '\r'))
            if (line.rfind("H0", 0) == 0 || line.rfind("J0", 0) == 0) lines.push_back(line);
        return lines;
    };
    EXPECT_EQ(shown(), expected(0));
    exec("update WaterTypeUser set watersharecategoryID = 2, waterAcreFt = 99 where watertypeuserID = " +
         std::to_string(holdings.back()));
    exec("update Inventory set Reason = 'later', inventory = 9 where inventoryID = " +
         std::to_string(inventories.back()));
    EXPECT_EQ(shown(), expected(kMany));
}

TEST_P(BalanceReportTest, LeaseAndCategoryListsSpellOutValidityAndShowARepeatedFirstColumnOnce) {
    report->pMfcSQL->bResultRecreate = TRUE;
    ASSERT_EQ(page->bookpageReportExecReport(reportid::LeasesInventory, nullptr), S_OK);
    const std::string leases = resultText();
    EXPECT_EQ(rows(quillardtest::reportWords(leases, '\r'), "LeaseID"),
              (std::vector<std::string>{"3 01/01/26 12/31/26 Baker Ben B 5.00 10.00 2.00 F",
                                        "1 01/01/26 12/31/26 O'Brien Owen O 2.00 4.00 2.00 T",
                                        "2 01/01/26 12/31/26 O'Brien Owen O 1.00 3.00 3.00 T"}))
        << leases;
    // The sums are 5 + 2 + 1 = 8 and 10 + 4 + 3 = 17; the third figure column is left without a
    // sum.
    EXPECT_EQ(lineWith(leases, "8.00 17.00"), "8.00 17.00") << "no total of the marks";

    std::string why;
    // Reports 105 and 108 are run below from the installed files, so a wrong count stops the test
    // here with the reason given.
    ASSERT_EQ(quillard::installReportFiles(&why), 8) << why;
    district->gate("Gate 9");
    district->gateUser(1, kAbbott);
    district->gateUser(2, kAbbott);
    district->gateUser(2, kBaker);
    for (int run = 0; run < 2; ++run) {  // the second run's first row shows its value too
        SCOPED_TRACE(run);
        // Abbott has two gates, so the second row starts at the first name, while the change to
        // Baker brings the last name back.
        EXPECT_EQ(rows(fileReport(*page, *report, 105), "Last"),
                  (std::vector<std::string>{"Abbott Ann A Gate 7", "Ann A Gate 9", "Baker Ben B Gate 9"}));
        const std::vector<std::string> categories = rows(fileReport(*page, *report, 108), "Category");
        // Asserted, not just expected, because the next line reads the first element.
        ASSERT_EQ(categories.size(), 4u);
        EXPECT_EQ(categories[0].rfind("Primary Abbott Ann North Canal", 0), 0u) << categories[0];
        for (size_t i = 1; i < categories.size(); ++i)
            EXPECT_NE(categories[i].rfind("Primary", 0), 0u) << categories[i];
    }
}

// TEST_P only defines the test bodies; they run through the parameters this line supplies for the
// fixture.
KESTRANE_ON_EACH_DATABASE(BalanceReportTest);

}  // namespace
