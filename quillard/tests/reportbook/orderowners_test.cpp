// The order reports over every order of a range (102, 106, 123) where an
// order reaches its owners in several ways at once: its holding, a lease,
// an extra inventory of either. Each owner an order reaches is listed once
// for it, however many ways lead there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brastow/bookmfcsqlbooksql.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"
#include "reporttext.h"

namespace reportid = quillard::reportid;

using namespace reporttest;

namespace {

class OrderOwnersTest : public ReportDistrict {
protected:
    void SetUp() override {
        ReportDistrict::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Abbott leases Baker's Smith's A (no source type of its own), beside his own Smith's A holding.
        const LONG abbottLeases = district->lease(kBakerSmithsA, kAbbott,
                                                  {.shares = 1.0,
                                                   .units = 2.0,
                                                   .allocation = 2.0,
                                                   .start = "2026-01-01 00:00:00",
                                                   .end = "2026-12-31 23:59:59",
                                                   .valid = true,
                                                   .sourceType = -1,
                                                   .category = -1});
        const char* first = "2026-03-02";
        const char* last = "2026-03-03";
        // Two owners: the holder and the lessee of a lease of that holding.
        order(kAbbottNorthA, kLeaseOfNorthA, -1, 1.0, first, last, 1);
        // One owner two ways: his holding and his lease of the same source type.
        order(kAbbottSmithsA, abbottLeases, -1, 2.0, first, last, 1);
        // One owner two ways: the holding and its extra inventory (inventory 1).
        order(kBakerSmithsA, -1, 1, 4.0, first, last, 1);
        // One owner two ways, neither a holding: the lease and its extra inventory (inventory 2).
        order(-1, kLeaseOfNorthA, 2, 8.0, first, last, 1);
        // Three ways to two owners: the holding and its extra inventory, and a
        // lease naming its own source type.
        order(kBakerSmithsA, kLeaseNamingSmithsA, 1, 16.0, first, last, 1);
    }

    // The report's lines as words, from the column headings on.
    std::vector<std::string> run(LONG id, void* parm) {
        report->pMfcSQL->bResultRecreate = TRUE;
        EXPECT_EQ(page->bookpageReportExecReport(id, parm), S_OK);
        std::vector<std::string> lines = quillardtest::reportWords(resultText(), '\r');
        size_t from = 0;
        while (from < lines.size() && lines[from].rfind("[-[", 0) != 0) ++from;
        return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
    }
};

TEST_P(OrderOwnersTest, EachOwnerAnOrderReachesIsListedOnceForIt) {
    const CTime from(2026, 3, 2, 0, 0, 0), to(2026, 3, 8, 23, 59, 59);
    _ReportIDOrderBalance balance;
    _ReportIDOrderItemized itemized;
    _ReportIDGateOrder gate;
    itemized.from = gate.from = from;
    itemized.to = gate.to = to;
    struct Case {
        LONG id;
        void* parm;
        std::vector<std::string> lines;
    };
    const std::string subTotals =
        "----------------------------------------------- Sub-Totals ------------------------------------------------";
    const std::string totals =
        "------------------------------------------------- Totals --------------------------------------------------";
    const std::string balanceHeading = "Last First M Source TypeCat Orders Inventory";
    const Case cases[] = {
        // Summed per owner, source type and what the order draws on: each
        // order counts once for each of its owners.
        {reportid::OrderBalances,
         &balance,
         {"[-[102]-]",
          balanceHeading,
          "Abbott Ann A (L)North Canal Class A P 1.00 4.00",
          subTotals,
          "1.00 4.00",
          balanceHeading,
          "Abbott Ann A (L)Smith's Creek Class A P 2.00 2.00",
          subTotals,
          "2.00 2.00",
          balanceHeading,
          "Baker Ben B (I)Smith's Creek Class A () 4.00 6.00",
          "Ben B (L)Smith's Creek Class A () 16.00 6.00",
          subTotals,
          "20.00 12.00",
          balanceHeading,
          "O'Brien Owen O (L)North Canal Class A () 8.00 2.50",
          "Owen O (L)North Canal Class A P 1.00 4.00",
          subTotals,
          "9.00 6.50",
          balanceHeading,
          "O'Brien Owen O (L)Smith's Creek Class A () 16.00 6.00",
          subTotals,
          "16.00 6.00",
          totals,
          "48.00 30.50"}},
        // A line per order and owner, an order's owners by source type and user.
        {reportid::UserOrdersItemized,
         &itemized,
         {"[-[106]-]", "Last First M Source Orders Gate Start",
          "Abbott Ann A North Canal Class A P 1.00 Gate 7 03/02/26",
          "Owen O North Canal Class A P 1.00 Gate 7 03/02/26",
          "Abbott Ann A Smith's Creek Class A P 2.00 Gate 7 03/02/26",
          "Baker Ben B Smith's Creek Class A P 4.00 Gate 7 03/02/26",
          "O'Brien Owen O North Canal Class A P 8.00 Gate 7 03/02/26",
          "Baker Ben B Smith's Creek Class A P 16.00 Gate 7 03/02/26",
          "Owen O Smith's Creek Class A P 16.00 Gate 7 03/02/26", totals, "48.00"}},
        // By the owners' names; each line names whom the order is drawn for.
        {reportid::GateOrders,
         &gate,
         {"[-[123]-]", "Gate Name Orders PerDay", "Gate 7 O'Brien, Owen O 1.00 0.50", "Abbott, Ann A 2.00 1.00",
          "Baker, Ben B 4.00 2.00", "16.00 8.00", "O'Brien, Owen O 1.00 0.50", "8.00 4.00", "Baker, Ben B 16.00 8.00",
          "------------------------------------- Sub-Totals -------------------------------------", "48.00 24.00",
          "--------------------------------------- Totals ---------------------------------------", "48.00 24.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(run(c.id, c.parm), c.lines);
    }
}

KESTRANE_ON_EACH_DATABASE(OrderOwnersTest);

}  // namespace
