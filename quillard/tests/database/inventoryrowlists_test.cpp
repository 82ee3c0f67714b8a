// The texts of Inventory rows and groups, the reasons in use and the
// inventories a user may order from.
#include <gtest/gtest.h>

#include <string>

#include "inventoryfixture.h"
#include "quillard/inventorylistitem.h"

namespace {

// Adds two things to the shared inventory setup: a category with neither name nor abbreviation,
// which shows what the text builders do with empty parts, and a lease of the fixture's holding to
// the lessee, so the same water can be reached through a holding row and through a lease row.
class InventoryTexts : public inventorytest::InventoryTest {
protected:
    void open() override {
        // The lease below is made on holdingId, which this class does not set, so the base open
        // and district() have to run first.
        InventoryTest::open();
        district();
        blank = category("", "");
        leaseId = lease(holdingId, lessee, 4, 12);
    }
    // Windows does not free what a combo's item data points to, so the records are released while
    // the window is still there, before the base tears down. TearDown also runs after a failed
    // setup, hence the test of d_ before d() is used.
    void TearDown() override {
        if (d_) d().bookpageShowInventoryItemDataFree(hwnd(), quillardtest::kCombo);
        InventoryTest::TearDown();
    }
    LONG blank = 0, leaseId = 0;
};

// The group line takes its category from an id passed in, the row line finds it through the row's
// holding or lease. Senior appears by its abbreviation SR. In a group line a category with text
// adds two spaces and the text, the blank one a single space, and ids 0 and -1 add nothing.
TEST_P(InventoryTexts, GroupAndRowLinesNameTheSourceTypeAndCategory) {
    const CTime start(2026, 4, 1, 0, 0, 0), end(2026, 9, 30, 23, 59, 59);
    const std::string group = "04-01-26   09-30-26   O'Brien's ditch; spring   1.25   North Canal Irrigation";
    struct GroupCase {
        LONG category;
        std::string text;
    };
    // The allocation is rounded down: 1.259 shows 1.25.
    for (const GroupCase& c : {GroupCase{senior, group + "  SR"}, GroupCase{junior, group + "  Junior"},
                               GroupCase{blank, group + " "}, GroupCase{0, group}, GroupCase{-1, group}}) {
        SCOPED_TRACE(c.category);
        EXPECT_EQ(d().InventoriesNameBuild(north, c.category, 1.259, start, end, "O'Brien's ditch; spring"), c.text);
    }

    const LONG plain = holding(holder, north, 2, 6, blank);
    const LONG unnamed = holding(holder, north, 2, 6, junior);
    struct RowCase {
        LONG row;
        std::string text;
    };
    // A lease row reads the same as a holding row, because the lease leads back to the holding's
    // source type and category. Here one space stands before the category, and it stays as a
    // trailing space when the category is blank. The unknown id 999 gives an empty string.
    const RowCase rows[] = {
        {row(1, holdingId, -1, 7.5, "Spring run"), "Spring run   1.25   North Canal Irrigation SR"},
        {row(1, -1, leaseId, 5, "Spring run"), "Spring run   1.25   North Canal Irrigation SR"},
        {row(1, unnamed, -1, 2, "Spring run"), "Spring run   1.25   North Canal Irrigation Junior"},
        {row(1, plain, -1, 2, "Spring run"), "Spring run   1.25   North Canal Irrigation "},
        {999, ""},
    };
    for (const RowCase& c : rows) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(d().InventoryNameBuild(c.row), c.text);
    }
}

// The original inventory agrees with shares times allocation, 6 x 1.25 = 7.50 and 16 x 1.25 =
// 20.00, while the current one is the row's own figure, cut and not rounded: 12.349 shows 12.34.
// The transfer row is titled Inventory Transfer in place of its stored reason.
TEST_P(InventoryTexts, ReportBlocksShowLeaseAndTransferRows) {
    const LONG leaseRow = row(3, -1, leaseId, 12.349, "Spring run", 6);
    const LONG transferRow = row(-1, holdingId, -1, 20, "ZVP(IT)", 16);
    EXPECT_EQ(d().InventoryNameBuildRpt(leaseRow),
              "04-01-26   09-30-26   Spring run\r\n"
              "    Inventory ID                   : " +
                  std::to_string(leaseRow) +
                  "\r\n"
                  "    Source Type                    : (L)North Canal Irrigation( SR )\r\n"
                  "    Share Allocation               : 1.25\r\n"
                  "    Shares                         : 6.00\r\n"
                  "    Original Inventory             : 7.50\r\n"
                  "    Current Inventory              : 12.34\r\n"
                  "\r\n");
    EXPECT_EQ(d().InventoryNameBuildRpt(transferRow),
              "04-01-26   09-30-26   Inventory Transfer\r\n"
              "    Inventory ID                   : " +
                  std::to_string(transferRow) +
                  "\r\n"
                  "    Source Type                    : (IT)North Canal Irrigation( SR )\r\n"
                  "    Share Allocation               : 1.25\r\n"
                  "    Shares                         : 16.00\r\n"
                  "    Original Inventory             : 20.00\r\n"
                  "    Current Inventory              : 20.00\r\n"
                  "\r\n");
    EXPECT_EQ(d().InventoryNameBuildRpt(999), "");
}

TEST_P(InventoryTexts, ReasonListLeavesOutTransfersAndRepeats) {
    row(1, holdingId, -1, 1, "Spring run");
    row(1, -1, leaseId, 1, "Spring run");
    row(2, holdingId, -1, 1, "Fall");
    row(-1, holdingId, -1, 1, "ZVP(IT)");
    // An entry put in by hand beforehand: the fill has to empty the combo first, or this text
    // would turn up among the reasons.
    SendDlgItemMessage(hwnd(), quillardtest::kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("left over"));
    EXPECT_EQ(d().bookpageShowInventoryReasons(hwnd(), quillardtest::kCombo, nullptr, 1), S_OK);
    EXPECT_EQ(dialog().items(quillardtest::kCombo), (quillardtest::Items{"Fall", "Spring run"}));
}

TEST_P(InventoryTexts, OrderListOffersTheUsersRowsOfThePeriod) {
    // This holding belongs to the same user but has a certificate with bValid 0, so a row on it
    // must stay out of the list.
    const LONG invalid = holding(holder, north, 1, 3, senior);
    insert("watercertificateinventory", "watercertificateinventoryID", "watertypeuserID, bValid", n(invalid) + ", 0");
    const LONG own = row(4, holdingId, -1, 7.5, "Spring run", 6);
    const LONG transferRow = row(-1, holdingId, -1, 20, "ZVP(IT)", 16);
    const LONG leaseRow = row(4, -1, leaseId, 5, "Spring run", 4);
    row(4, invalid, -1, 1, "Spring run", 1);                                            // certificate not valid
    row(5, holdingId, -1, 1, "Late", 1, "2026-10-01 00:00:00", "2026-10-31 23:59:59");  // after the period
    const CTime from(2026, 5, 1, 0, 0, 0), to(2026, 5, 31, 0, 0, 0);

    EXPECT_EQ(d().bookpageShowOrderInventory(hwnd(), quillardtest::kCombo, holder, from, to, 1, nullptr), S_OK);
    // Unlike the reason list, this one keeps the transfer row. The lease row is missing although
    // the lease is on this user's own holding, since it counts as the lessee's.
    EXPECT_EQ(dialog().items(quillardtest::kCombo),
              (quillardtest::Items{"Spring run   1.25   North Canal Irrigation SR",
                                   "ZVP(IT)   1.25   North Canal Irrigation SR"}));
    // Each entry carries a pointer to its record as item data. The pointer is good only until the
    // combo is refilled or its data freed, so the fields are checked before the next call.
    const auto* item = reinterpret_cast<const _InventoryListItem*>(
        SendDlgItemMessage(hwnd(), quillardtest::kCombo, CB_GETITEMDATA, 0, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->grpID, 4);
    EXPECT_EQ(item->inventoryID, own);
    EXPECT_EQ(item->watersourcetypeID, -1);
    EXPECT_EQ(item->strt_dt, CTime(2026, 4, 1, 0, 0, 0));
    EXPECT_EQ(item->shareAllocation, 1.25);
    EXPECT_EQ(item->bIncludeLeases, 1);
    EXPECT_STREQ(item->Reason, "Spring run");
    EXPECT_EQ(item->inventory, 7.5);
    EXPECT_EQ(reinterpret_cast<const _InventoryListItem*>(
                  SendDlgItemMessage(hwnd(), quillardtest::kCombo, CB_GETITEMDATA, 1, 0))
                  ->inventoryID,
              transferRow);

    // The lessee sees the lease's row; a refill releases the records first.
    EXPECT_EQ(d().bookpageShowOrderInventory(hwnd(), quillardtest::kCombo, lessee, from, to, 1, nullptr), S_OK);
    EXPECT_EQ(dialog().items(quillardtest::kCombo),
              (quillardtest::Items{"(L)Spring run   1.25   North Canal Irrigation SR"}));
    EXPECT_EQ(reinterpret_cast<const _InventoryListItem*>(
                  SendDlgItemMessage(hwnd(), quillardtest::kCombo, CB_GETITEMDATA, 0, 0))
                  ->inventoryID,
              leaseRow);

    // User -1 is refused, and the lessee's entry from the call before must be gone as well.
    EXPECT_EQ(d().bookpageShowOrderInventory(hwnd(), quillardtest::kCombo, -1, from, to, 1, nullptr), E_UNEXPECTED);
    EXPECT_TRUE(dialog().items(quillardtest::kCombo).empty());
}

// A reason longer than the record's field is cut to its 51 characters.
TEST_P(InventoryTexts, AnEntryKeepsFiftyOneCharactersOfALongReason) {
    // Sixty characters go into the row and nine are dropped in the record. Building a std::string
    // reads up to the terminator, so the comparison also needs a null right after the 51st
    // character.
    const std::string reason(60, 'r');
    row(4, holdingId, -1, 7.5, reason, 6);
    ASSERT_EQ(d().bookpageShowOrderInventory(hwnd(), quillardtest::kCombo, holder, CTime(2026, 5, 1, 0, 0, 0),
                                             CTime(2026, 5, 31, 0, 0, 0), 1, nullptr),
              S_OK);
    const auto* item = reinterpret_cast<const _InventoryListItem*>(
        SendDlgItemMessage(hwnd(), quillardtest::kCombo, CB_GETITEMDATA, 0, 0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(item->Reason), reason.substr(0, 51));
}

}  // namespace

// TEST_P bodies run only once their suite is instantiated, which is left to this line.
KESTRANE_ON_EACH_DATABASE(InventoryTexts);
