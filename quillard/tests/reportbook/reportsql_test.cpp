// The statements of the "Reports" page's reports built in code: the
// selection filter for one and for several entries, "As User", the order
// date range, and every statement run on each database over a small
// district, with the rows that show who is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/sqlrewrite.h"
#include "quillard/dateranges.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"

namespace reportid = quillard::reportid;

using reporttest::ReportDistrict;
using namespace reporttest;

namespace {

// The records of the dated order reports, each for the one range.
struct DatedRecords {
    _ReportIDOrderWeekUsers week;
    _ReportIDSchedule schedule;
    _ReportIDUserOrderTotalsSource source;
    _ReportIDGateOrder gate;
    DatedRecords(CTime from, CTime to) {
        week.from = schedule.from = source.from = gate.from = from;
        week.to = schedule.to = source.to = gate.to = to;
    }
};

class ReportSqlTest : public ReportDistrict {
protected:
    // Both statements list the same rows, in whatever order, at least `least`.
    void expectSameRows(const std::string& sql, const std::string& other, size_t least) {
        testsupport::Rows rows = db().rows(sql), otherRows = db().rows(other);
        EXPECT_GE(rows.size(), least) << sql;
        std::sort(rows.begin(), rows.end());
        std::sort(otherRows.begin(), otherRows.end());
        EXPECT_EQ(rows, otherRows) << sql << "\n" << other;
    }
};

// A selection chain of these ids; the first carries the options.
std::unique_ptr<_ReportIDWaterSourceType> chain(const std::vector<LONG>& ids, int asUser, int dateRange) {
    auto first = std::make_unique<_ReportIDWaterSourceType>();
    _ReportIDWaterSourceType* current = first.get();
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) current = current->next = new _ReportIDWaterSourceType;
        current->selectedID = ids[i];
    }
    first->asUser = static_cast<int8_t>(asUser);
    first->dateRange = dateRange;
    first->from = CTime(2026, 3, 2, 0, 0, 0);
    first->to = CTime(2026, 3, 8, 23, 59, 59);
    return first;
}

// The statements of a text, each without its ";".
std::vector<std::string> statements(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1)
        out.push_back(text.substr(start, semi - start));
    if (text.find_first_not_of(' ', start) != std::string::npos) out.push_back(text.substr(start));
    return out;
}

}  // namespace

TEST_P(ReportSqlTest, SelectionReportsFilterTheirEntriesPlaceNameAndRunOnTheDatabase) {
    struct Case {
        LONG id;
        const char* column;  // the filter's column
        bool inventory;      // two statements, the filter in its own bracket
    };
    const Case cases[] = {
        {4, "c.watersourcetypeID in ( ", true},    {5, "d.watersourceID in ( ", true},
        {6, "e.watertypeID in ( ", true},          {7, "c.watersourcetypeID in ( ", false},
        {8, "d.watersourceID in ( ", false},       {9, "e.waterTypeID in ( ", false},
        {115, "c.watersourcetypeID in ( ", false}, {116, "d.watersourceID in ( ", false},
        {117, "e.waterTypeID in ( ", false},       {135, "b.watersourcetypeID in ( ", false},
        {136, "c.watersourceID in ( ", false},     {137, "d.waterTypeID in ( ", false},
    };
    for (const Case& c : cases) {
        for (int asUser : {0, 1}) {
            for (int dateRange : {0, 1}) {
                for (const std::vector<LONG>& ids : {std::vector<LONG>{1}, std::vector<LONG>{1, 2}}) {
                    SCOPED_TRACE(std::to_string(c.id) + (asUser ? " as user" : "") + (dateRange ? " dates" : "") +
                                 " entries " + std::to_string(ids.size()));
                    auto first = chain(ids, asUser, dateRange);
                    const std::string sql = page->reportStatement(c.id, first.get()).str();
                    const std::string open = c.inventory ? " AND ( " : " AND ";
                    const std::string filter =
                        ids.size() == 1 ? open + c.column + "1 ) " : open + "( " + c.column + "1,2 )  ) ";
                    EXPECT_TRUE(has(sql, filter + (c.inventory ? ") " : ""))) << sql;
                    const std::vector<std::string> parts = statements(sql);
                    ASSERT_EQ(parts.size(), c.inventory ? 2u : 1u) << sql;
                    for (const std::string& part : parts) {
                        // "As User" moves Name from last to fifth (sixth, after
                        // the order's dates, in the order reports).
                        const auto items = plat::db::selectItems(part);
                        ASSERT_GE(items.size(), 7u) << part;
                        if (asUser)
                            EXPECT_EQ(items[c.id >= 135 ? 5 : 4].alias, "Name") << part;
                        else
                            EXPECT_EQ(items.back().alias, "Name") << part;
                        EXPECT_NO_THROW(db().rows(part)) << part;
                    }
                    // The order date range only where it is asked for.
                    EXPECT_EQ(has(sql, "a.strt_dt <= CDate( '03/08/2026 23:59:59' )"), c.id >= 135 && dateRange != 0)
                        << sql;
                    // Grouping and sorting by user first with "As User" (the
                    // order reports by the users' places in the name order).
                    if (c.id < 135)
                        EXPECT_EQ(has(sql, "group by a.nameL"), asUser != 0) << sql;
                    else
                        EXPECT_EQ(has(sql, "order by u.place, s.place"), asUser != 0) << sql;
                }
            }
        }
    }
    // Whole texts around the filter, for one and for two source types.
    auto text = [&](LONG id, std::vector<LONG> ids) { return page->reportStatement(id, chain(ids, 0, 0).get()).str(); };
    EXPECT_TRUE(
        has(text(7, {12}), "c.watertypeID  AND c.watersourcetypeID in ( 12 ) group by d.name, e.name, a.nameL"));
    EXPECT_TRUE(has(text(7, {12, 14}), " AND ( c.watersourcetypeID in ( 12,14 )  ) group by d.name"));
    EXPECT_TRUE(has(
        text(135, {12}),
        "and d.watertypeID = b.watertypeID  AND b.watersourcetypeID in ( 12 ) ) s, ( select userID, "
        "row_number() over ( order by nameL is not null, nameL, nameF is not null, nameF, nameM is not null, nameM, "
        "userID ) as place from users ) u"));
    EXPECT_TRUE(
        has(text(135, {12}), "order by s.place, u.place, a.strt_dt, a.end_dt, a.waterorderID, a.watersourcetypeID;"));
    const std::string inventory = text(4, {12});
    EXPECT_TRUE(has(inventory, " AND ( c.watersourcetypeID in ( 12 ) ) group by d.name")) << inventory;
    // The first statement ends after its order-by clause, the second after its group-by clause.
    const std::string firstEnd =
        "d.name, e.name, a.nameL is not null, a.nameL, a.nameF is not null, a.nameF, a.nameM is not null, a.nameM, "
        "a.userID, a.addr_ln_2, a.userID, a.addr_ln_2;";
    EXPECT_EQ(inventory.find(';'), inventory.find(firstEnd) + firstEnd.size() - 1);
    EXPECT_TRUE(has(inventory, "a.userID, a.addr_ln_2; select")) << inventory;
}

TEST_P(ReportSqlTest, ShareAndInventoryReportsListLesseesAndLeaveOutWhatTheyShouldNot) {
    auto rows = [&](LONG id, std::vector<LONG> ids, size_t part) {
        auto first = chain(ids, 0, 0);
        return db().rows(statements(page->reportStatement(id, first.get()).str()).at(part));
    };
    auto names = [](const testsupport::Rows& r) {
        std::multiset<std::string> out;
        for (const auto& row : r) out.insert(row.at(1));
        return out;
    };
    // North A: Abbott holds it, O'Brien leases it; Baker's lease of it is inactive.
    EXPECT_EQ(names(rows(7, {kNorthA}, 0)), (std::multiset<std::string>{"Abbott", "O'Brien"}));
    // Inventories: holders in the first statement, the lease-only O'Brien in the second with 0.
    EXPECT_EQ(names(rows(4, {kNorthA}, 0)), (std::multiset<std::string>{"Abbott"}));
    const auto leaseOnly = rows(4, {kNorthA, kSmithsA}, 1);
    EXPECT_EQ(names(leaseOnly), (std::multiset<std::string>{"O'Brien", "O'Brien"}));
    for (const auto& row : leaseOnly) EXPECT_EQ(std::stod(row.at(6)), 0.0);
    // Primary shares leave out a holding without shares; the share report keeps it.
    EXPECT_TRUE(rows(115, {kNorthB}, 0).empty());
    EXPECT_EQ(names(rows(7, {kNorthB}, 0)), (std::multiset<std::string>{"Abbott"}));
    // A holding tied to an inactive certificate inventory is left out.
    district->certificateInventory(quillardtest::District::CertificateRow{.certificate = 1, .holding = 1, .valid = 2});
    EXPECT_EQ(names(rows(7, {kNorthA}, 0)), (std::multiset<std::string>{}));
    EXPECT_TRUE(rows(4, {kNorthA}, 0).empty());
}

TEST_P(ReportSqlTest, EveryFixedStatementRunsAndOrdersGoUnderTheSourceTypeTheyDrawOn) {
    order(kAbbottNorthA, -1, -1, 10.0, "2026-03-02", "2026-03-06", 1);
    order(-1, kLeaseNamingSmithsA, -1, 5.0, "2026-03-04", "2026-03-04");
    order(-1, -1, 1, 7.0, "2026-03-05", "2026-03-05");
    district->volume(kNorth, -1, 100.0, "2026-03-03 09:00:00", "x");
    district->schedule(1, kAbbott, kNorthA, 1, "2026-03-02 06:00:00", "2026-03-02 18:00:00");
    const CTime from(2026, 3, 2, 0, 0, 0), to(2026, 3, 8, 23, 59, 59);
    DatedRecords r(from, to);
    struct Case {
        LONG id;
        void* parm;
        size_t rows;
    };
    const Case cases[] = {{100, &r.week, 3},   {102, nullptr, 3},     {103, nullptr, 3},     {104, nullptr, 3},
                          {106, nullptr, 3},   {118, &r.schedule, 1}, {119, &r.schedule, 1}, {121, &r.source, 3},
                          {122, &r.source, 3}, {123, &r.gate, 1},     {126, nullptr, 2},     {134, nullptr, 4},
                          {138, nullptr, 0},   {139, nullptr, 0},     {140, nullptr, 0},     {147, nullptr, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string sql = page->reportStatement(c.id, c.parm).str();
        ASSERT_FALSE(sql.empty());
        testsupport::Rows r;
        ASSERT_NO_THROW(r = db().rows(sql)) << sql;
        EXPECT_EQ(r.size(), c.rows) << sql;
    }
    for (int section : {1, 2}) {
        testsupport::Rows r;
        ASSERT_NO_THROW(r = db().rows(bookpageSQLReport::reportVolumeSQL(section, from, to).str()));
        EXPECT_EQ(r.size(), section == 1 ? 1u : 0u);
    }
    // The order on the lease that names Smith's A is listed under it, by O'Brien.
    const auto rows100 = db().rows(page->reportStatement(reportid::OrderBalances, nullptr).str());
    bool leaseRow = false;
    for (const auto& row : rows100)
        if (row.at(1) == std::to_string(kLeaseNamingSmithsA)) {
            leaseRow = true;
            EXPECT_EQ(row.at(3), "O'Brien");
            EXPECT_EQ(row.at(6), "Smith's Creek");
        }
    EXPECT_TRUE(leaseRow);
}

TEST_P(ReportSqlTest, SchedulesAreListedWithTheirOwnOrderAndUserInsideTheRange) {
    // Abbott's own order in the week, one of his a month later, and Baker's in the week.
    order(kAbbottNorthA, -1, -1, 10.0, "2026-03-02", "2026-03-06");
    order(kAbbottNorthA, -1, -1, 4.0, "2026-04-06", "2026-04-07");
    order(kBakerSmithsA, -1, -1, 6.0, "2026-03-03", "2026-03-03");
    district->schedule(1, kAbbott, kNorthA, 1, "2026-03-02 06:00:00", "2026-03-02 18:00:00");
    district->schedule(2, kAbbott, kNorthA, 1, "2026-04-06 06:00:00", "2026-04-06 18:00:00");
    district->schedule(3, kBaker, kSmithsA, 1, "2026-03-03 06:00:00", "2026-03-03 09:00:00");
    _ReportIDSchedule schedule;
    schedule.from = CTime(2026, 3, 2, 0, 0, 0);
    schedule.to = CTime(2026, 3, 8, 23, 59, 59);
    for (LONG id : {118L, 119L}) {
        SCOPED_TRACE(id);
        const auto r = db().rows(page->reportStatement(id, &schedule).str());
        // (user, schedule) pairs: each schedule once, beside its own order, in the range.
        std::multiset<std::pair<std::string, std::string>> pairs;
        for (const auto& row : r) pairs.insert({row.at(0), row.at(1)});
        EXPECT_EQ(pairs, (std::multiset<std::pair<std::string, std::string>>{{"1", "1"}, {"2", "3"}}));
    }
}

namespace {

// The owners of an order as the order reports first found them: every user
// (e) and source type (b) tried for each order (a), one condition per kind of
// ownership. The gate orders go by the lessor holding's source type.
constexpr const char* kEveryOwnerTried =
    "( ( a.userID > 0 and a.userID in ( select f.watertypeuserID from watertypeuser f where f.watertypeuserID = "
    "a.userID and b.watersourcetypeID = f.watersourcetypeID and e.userID = f.userID ) ) or ( a.waterleaseID > 0 and "
    "( a.waterleaseID in ( select g.waterleaseID from waterlease g, watertypeuser h where g.waterleaseID = "
    "a.waterleaseID and g.watersourcetypeID <= 0 and h.watertypeuserID = g.watertypeuserID and b.watersourcetypeID = "
    "h.watersourcetypeID and e.userID = g.userID ) or a.waterleaseID in ( select gg.waterleaseID from waterlease gg "
    "where gg.waterleaseID = a.waterleaseID and gg.watersourcetypeID > 0 and b.watersourcetypeID = "
    "gg.watersourcetypeID and e.userID = gg.userID ) ) ) or ( a.inventoryID > 0 and ( a.inventoryID in ( select "
    "o.inventoryID from Inventory o, watertypeuser p where o.inventoryID = a.inventoryID and p.watertypeuserID = "
    "o.watertypeuserID and b.watersourcetypeID = p.watersourcetypeID and e.userID = p.userID ) or a.inventoryID in ( "
    "select q.inventoryID from Inventory q, waterlease r, watertypeuser s where q.inventoryID = a.inventoryID and "
    "r.waterleaseID = q.waterleaseID and s.watertypeuserID = r.watertypeuserID and ( ( r.watersourcetypeID <= 0 and "
    "b.watersourcetypeID = s.watersourcetypeID ) or ( r.watersourcetypeID > 0 and b.watersourcetypeID = "
    "r.watersourcetypeID ) ) and e.userID = r.userID ) ) ) ) ";
constexpr const char* kEveryOwnerTriedForGates =
    "( ( a.userID > 0 and a.userID in ( select f.watertypeuserID from watertypeuser f where f.watertypeuserID = "
    "a.userID and b.watersourcetypeID = f.watersourcetypeID and e.userID = f.userID ) ) or ( a.waterleaseID > 0 and "
    "a.waterleaseID in ( select g.waterleaseID from waterlease g, watertypeuser h where g.waterleaseID = "
    "a.waterleaseID and h.watertypeuserID = g.watertypeuserID and b.watersourcetypeID = h.watersourcetypeID and "
    "e.userID = g.userID ) ) or ( a.inventoryID > 0 and ( a.inventoryID in ( select o.inventoryID from Inventory o, "
    "watertypeuser p where o.inventoryID = a.inventoryID and p.watertypeuserID = o.watertypeuserID and "
    "b.watersourcetypeID = p.watersourcetypeID and e.userID = p.userID ) or a.inventoryID in ( select q.inventoryID "
    "from Inventory q, waterlease r, watertypeuser s where q.inventoryID = a.inventoryID and r.waterleaseID = "
    "q.waterleaseID and s.watertypeuserID = r.watertypeuserID and b.watersourcetypeID = s.watersourcetypeID and "
    "e.userID = r.userID ) ) ) ) ";

// ... and of the schedules (c), whose user (a) and source type and
// category are the owner's, the lessor holding's for a lease.
constexpr const char* kEveryScheduleOwnerTried =
    "from users a, WaterOrder b, Schedule c where c.userID = a.userID and ( ( b.userID > 0 and b.userID in ( select "
    "d.watertypeuserID from watertypeuser d where d.watertypeuserID = b.userID and d.userID = a.userID and "
    "d.watersourcetypeID = c.watersourcetypeID and d.watersharecategoryID = c.watersharecategoryID ) ) or ( "
    "b.waterleaseID > 0 and b.waterleaseID in ( select e.waterleaseID from waterlease e, watertypeuser f where "
    "e.waterleaseID = b.waterleaseID and e.userID = a.userID and f.watertypeuserID = e.watertypeuserID and "
    "f.watersourcetypeID = c.watersourcetypeID and f.watersharecategoryID = c.watersharecategoryID ) ) or ( "
    "b.inventoryID > 0 and b.inventoryID in ( select g.inventoryID from inventory g where g.inventoryID = "
    "b.inventoryID and ( ( g.watertypeuserID > 0 and g.watertypeuserID in ( select h.watertypeuserID from "
    "watertypeuser h where h.watertypeuserID = g.watertypeuserID and h.userID = a.userID and h.watersourcetypeID = "
    "c.watersourcetypeID and h.watersharecategoryID = c.watersharecategoryID ) ) or ( g.waterleaseID > 0 and "
    "g.waterleaseID in ( select i.waterleaseID from waterlease i, watertypeuser j where i.waterleaseID = "
    "g.waterleaseID and j.watertypeuserID = i.watertypeuserID and i.userID = a.userID and j.watersourcetypeID = "
    "c.watersourcetypeID and j.watersharecategoryID = c.watersharecategoryID ) ) ) ) ) ) and ( c.waterorderID is "
    "NULL or c.waterorderID <= 0 or c.waterorderID = b.waterorderID ) and ";

// A report's statement with its owners found the first way: its from
// clause and the owners' join replaced, `when` (the orders' conditions)
// moved to the where clause.
// The gate orders' holders and gates, each numbered once in its name order.
constexpr const char* kHoldersAndGatesNumbered =
    "( select userID, addr_ln_2, dense_rank() over ( order by nameL, nameF, nameM ) as place from users ) e, ( "
    "select watergateID, dense_rank() over ( order by name ) as place from WaterGate ) k";

std::string everyOwnerTried(const std::string& sql, bool gates, const std::string& when) {
    const std::string joined = "d.watertypeID = b.watertypeID ";
    // The holders' order reports read the orders with their owners as one
    // table and choose the source types in a numbered list of their own: the
    // same rows, with the source types' condition after the owners' join.
    if (const size_t from = sql.find("from ( select"), chosen = sql.find(") s, ( select userID");
        from != std::string::npos && chosen != std::string::npos) {
        const size_t list = sql.rfind(joined, chosen);
        if (list == std::string::npos || list < from) return std::string();
        return sql.substr(0, from) +
               "from waterOrder a, watersourcetype b, watersource c, watertype d, users e where " + kEveryOwnerTried +
               "and c.watersourceID = b.watersourceID and " + joined + (when.empty() ? "" : "and " + when) +
               sql.substr(list + joined.size(), chosen - list - joined.size());
    }
    // The others join the owners to the orders, or read the orders with
    // their owners as one table.
    size_t from = sql.find("from waterOrder a, ( select");
    if (from == std::string::npos) from = sql.find("from ( select");
    const size_t end = sql.find(joined, from);
    if (from == std::string::npos || end == std::string::npos) return std::string();
    return sql.substr(0, from) + "from waterOrder a, watersourcetype b, watersource c, watertype d, " +
           (gates ? kHoldersAndGatesNumbered : "users e") + " where " +
           (gates ? kEveryOwnerTriedForGates : kEveryOwnerTried) + "and c.watersourceID = b.watersourceID and " +
           joined + (when.empty() ? "" : "and " + when) + sql.substr(end + joined.size());
}

// A schedule report's statement so, `when` the orders' (alias b) dates.
std::string everyScheduleOwnerTried(const std::string& sql, const std::string& when) {
    const size_t from = sql.find("from users a, WaterOrder b, ( select");
    const std::string end = "c.waterorderID = b.waterorderID ) ";
    const size_t to = sql.find(end, from);
    if (from == std::string::npos || to == std::string::npos) return std::string();
    return sql.substr(0, from) + kEveryScheduleOwnerTried + when + sql.substr(to + end.size());
}

}  // namespace

TEST_P(ReportSqlTest, OrderReportsListTheSameRowsAsWhenEveryOwnerWasTriedForEachOrder) {
    // Beside the district's holdings, leases and inventories: a lease with no
    // source type at all (4), one of a holding that is gone naming Smith's A
    // (5), one of it naming none (6), and inventories of leases 2, 5 and 6.
    struct Lease {
        LONG holding, lessee;
        std::optional<LONG> sourceType;
        LONG category;
    };
    for (const Lease& l :
         {Lease{kAbbottSmithsA, kBaker, std::nullopt, -1}, Lease{99, kAbbott, kSmithsA, 1}, Lease{99, kBaker, -1, -1}})
        district->lease(
            l.holding, l.lessee,
            {.shares = 1.0, .units = 3.0, .allocation = 3.0, .sourceType = l.sourceType, .category = l.category});
    for (LONG lease : {2, 5, 6}) district->inventory(-1, lease, {.amount = 1.0, .allocation = 3.0});
    district->gate("Gate 9");
    // (holding, lease, inventory, gate): each kind alone, two kinds with
    // different owners, two that reach one owner, none, and ids of nothing.
    struct Order {
        LONG holding, lease, inventory, gate;
    };
    const Order orders[] = {
        {kAbbottNorthA, -1, -1, 1},
        {kBakerSmithsA, -1, -1, -1},
        {-1, kLeaseOfNorthA, -1, 2},
        {-1, kLeaseNamingSmithsA, -1, -1},
        {-1, kInactiveLease, -1, 1},
        {-1, 4, -1, 1},
        {-1, 5, -1, -1},
        {-1, 6, -1, 2},
        {-1, -1, 1, -1},
        {-1, -1, 2, 1},
        {-1, -1, 3, -1},
        {-1, -1, 4, 2},
        {-1, -1, 5, -1},
        {kAbbottNorthA, -1, 1, 2},
        {kAbbottNorthA, kLeaseOfNorthA, -1, -1},
        {kAbbottSmithsA, kLeaseNamingSmithsA, 3, 1},
        {-1, kLeaseOfNorthA, 2, 2},
        {0, 0, 0, 0},
        {-1, -1, -1, 1},
        {99, 99, 99, 1},
    };
    for (const Order& o : orders) {
        order(o.holding, o.lease, o.inventory, 8.0, "2026-03-04", "2026-03-05", o.gate);
        order(o.holding, o.lease, o.inventory, 3.0, "2026-04-20", "2026-04-21", o.gate);  // after the week
    }
    const CTime from(2026, 3, 2, 0, 0, 0), to(2026, 3, 8, 23, 59, 59);
    const std::string week = quillard::GetDateSQLWHEREDateOverlapA(from, to).str();
    DatedRecords r(from, to);
    struct Case {
        LONG id;
        void* parm;
        bool dated;
    };
    std::vector<Case> cases = {
        {reportid::UserOrders, &r.week, true},          {reportid::OrderBalances, nullptr, false},
        {reportid::UserOrdersItemized, nullptr, false}, {reportid::SourceTypeUserOrders, &r.source, true},
        {reportid::SourceUserOrders, &r.source, true},  {reportid::GateOrders, &r.gate, true}};
    std::vector<std::unique_ptr<_ReportIDWaterSourceType>> chains;
    for (LONG id : {reportid::SourceTypeOrders, reportid::SourceOrders, reportid::TypeOrders})
        for (int asUser : {0, 1})
            for (int dated : {0, 1}) {
                chains.push_back(chain({1, 2, 3}, asUser, dated));
                cases.push_back({id, chains.back().get(), dated != 0});
            }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const bool gates = c.id == reportid::GateOrders;
        const std::string sql = page->reportStatement(c.id, c.parm).str();
        const std::string first =
            everyOwnerTried(sql, gates, c.dated ? week + (gates ? "and a.watergateID > 0 " : "") : std::string());
        ASSERT_FALSE(first.empty()) << sql;
        expectSameRows(sql, first, gates ? 5u : 12u);
    }
    // The schedules (user, source type, category, order): Abbott's North A,
    // O'Brien's by his leases of North A and Smith's A, Baker's by his
    // inactive lease and his own Smith's A, another category, and one made
    // for Abbott's Smith's A order of the week that names three owners.
    for (const char* schedule : {"1, 1, 1, NULL", "3, 1, 1, -1", "3, 3, 1, NULL", "2, 1, 1, 0", "2, 3, 1, NULL",
                                 "2, 3, 2, NULL", "1, 3, 1, 31"})
        exec(std::string("insert into Schedule (userID, watersourcetypeID, watersharecategoryID, waterorderID, "
                         "strt_time, end_time, bIsTurn) values (") +
             schedule + ", '2026-03-04 06:00:00', '2026-03-04 18:00:00', 0)");
    for (LONG id : {reportid::OrderSchedules, reportid::ChronologicalSchedules}) {
        SCOPED_TRACE(id);
        const std::string sql = page->reportStatement(id, &r.schedule).str();
        const std::string first = everyScheduleOwnerTried(sql, quillard::GetDateSQLWHEREDateOverlapB(from, to).str());
        ASSERT_FALSE(first.empty()) << sql;
        expectSameRows(sql, first, 12u);
    }
}

KESTRANE_ON_EACH_DATABASE(ReportSqlTest);
