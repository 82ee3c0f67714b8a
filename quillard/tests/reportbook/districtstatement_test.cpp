// The account statement of a holder of a generated district: the district
// generator writes orders as the Order page does, so the statement lists the
// holder's orders of the year, on his holdings and on his extra inventories.
#include <iterator>
#include <regex>
#include <string>

#include "district/district.h"  // the generator (bench/district), not the test support's builder
#include "bookpagesqlreportuser.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportbookfixture.h"

namespace {

class DistrictStatement : public reporttest::ReportBookFixture {};

}  // namespace

TEST_P(DistrictStatement, AGeneratedHoldersStatementListsHisOrders) {
    openBook({});
    if (HasFatalFailure()) return;
    district::generate(db().connectStr(), 0.002);
    // A holder with orders on an extra inventory as well as on holdings.
    const LONG holder = db().scalarLong(
        "select min(h.userID) from WaterTypeUser h, Inventory i, WaterOrder o where i.watertypeuserID = "
        "h.watertypeuserID and o.inventoryID = i.inventoryID");
    ASSERT_GT(holder, 0);
    const std::string h = std::to_string(holder);
    const LONG onHoldings = db().scalarLong(
        "select count(*) from WaterOrder o, WaterTypeUser h where h.watertypeuserID = o.userID and h.userID = " + h);
    const LONG onInventories = db().scalarLong(
        "select count(*) from WaterOrder o, Inventory i, WaterTypeUser h where i.inventoryID = o.inventoryID and "
        "h.watertypeuserID = i.watertypeuserID and h.userID = " +
        h);
    ASSERT_GT(onHoldings, 0);
    ASSERT_GT(onInventories, 0);

    auto* page = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
    ASSERT_NE(page, nullptr);
    _ReportIDUserStatus r;
    r.from = CTime(2026, 3, 1, 0, 0, 0);
    r.to = CTime(2026, 3, 7, 23, 59, 59);
    r.userID = holder;
    ASSERT_EQ(page->bookpageReportExecReport(quillard::reportid::AccountStatus, holder, &r), S_OK);
    const std::string text = resultText();
    const size_t orders = text.find("Orders : ");
    ASSERT_NE(orders, std::string::npos) << text;
    // Every order of the district falls in 2026: each is a line of the year,
    // its start and end dates first; those on the extra inventory say so.
    const std::string section = text.substr(orders);
    const std::regex line("\\d\\d/\\d\\d/26 +\\d\\d/\\d\\d/26");
    const auto count = [&](const std::regex& what) {
        return std::distance(std::sregex_iterator(section.begin(), section.end(), what), std::sregex_iterator());
    };
    EXPECT_EQ(count(line), onHoldings + onInventories) << section;
    EXPECT_EQ(count(std::regex("\\(I\\)Drought")), onInventories) << section;
}

// The statement's order lines read the orders by the holder's keys: the
// holdings' orders by the holding, the leases' by the lease, the extra
// inventories' by the inventory, never by an inventoryID, userID or
// waterleaseID of -1, which most orders hold.
TEST_P(DistrictStatement, TheOrderLinesReadTheOrdersByTheHoldersKeys) {
    openBook({});
    if (HasFatalFailure() || onPostgres()) return;  // the plan read is SQLite's
    district::generate(db().connectStr(), 0.002);
    _ReportIDUserStatus r;
    r.from = CTime(2026, 3, 1, 0, 0, 0);
    r.to = CTime(2026, 3, 7, 23, 59, 59);
    r.userID = 3;
    const CString sql = bookpageSQLReportUser::reportStatement(d(), quillard::reportid::AccountStatus, 3, &r);
    std::string plan;
    for (const auto& row : db().rows("explain query plan " + sql.str())) plan += row.back() + "\n";
    for (const char* read :
         {"SEARCH f1 USING INDEX WaterOrder_waterleaseID", "SEARCH f2 USING INDEX WaterOrder_userID",
          "SEARCH f3 USING INDEX WaterOrder_inventoryID", "SEARCH f4 USING INDEX WaterOrder_inventoryID"})
        EXPECT_NE(plan.find(read), std::string::npos) << read << "\n" << plan;
}

KESTRANE_ON_EACH_DATABASE(DistrictStatement);
