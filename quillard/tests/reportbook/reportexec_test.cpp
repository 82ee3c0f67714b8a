// The "Reports" page's reports built in code run from the page: titles and
// rows in the result view, the engine's switches as they were found, and
// the delivered volumes in their two sections or the box that says there
// are none.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "platform/dbconnection.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"

namespace reportid = quillard::reportid;

using namespace reporttest;

namespace {

class ReportExecTest : public ReportDistrict {
protected:
    void volume(LONG source, LONG type, double amount, const std::string& when) {
        district->volume(source, type, amount, when, "run");
    }
    LONG volumes() {
        _ReportIDVolumes r;
        r.from = CTime(2026, 3, 2, 0, 0, 0);
        r.to = CTime(2026, 3, 8, 0, 0, 0);
        r.carried = new keyValuePairList(1);
        return page->bookpageReportExecReport(reportid::VolumeDeliveries, &r);
    }
};

}  // namespace

TEST_P(ReportExecTest, DeliveredVolumesWithoutDeliveriesSaySoInTheirBox) {
    volume(kNorth, -1, 50.0, "2026-03-01 23:59:59");  // the day before
    volume(kNorth, -1, 60.0, "2026-03-09 00:00:00");  // the day after
    desk.clearBoxes();
    EXPECT_EQ(volumes(), S_OK);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Volue Delivery");
    EXPECT_EQ(desk.boxes()[0].text, "There are no volume deliveries posted for\ndate range : 03/02/26 - 03/08/26");
}

TEST_P(ReportExecTest, DeliveredVolumesRunOneSectionPerKindWhoseTotalsDoNotMix) {
    volume(kNorth, -1, 100.0, "2026-03-03 09:00:00");
    volume(kSmiths, -1, 20.0, "2026-03-04 09:00:00");
    volume(kNorth, kClassA, 7.0, "2026-03-08 15:00:00");  // the last day, in the afternoon
    desk.clearBoxes();
    bookMfcSQL* engine = report->pMfcSQL;
    engine->bTotalsAtEnd = TRUE;
    engine->bResultShow = TRUE;
    engine->bResultRecreate = TRUE;
    EXPECT_EQ(volumes(), S_OK);
    EXPECT_TRUE(desk.boxes().empty());
    const std::string text = resultText();
    EXPECT_EQ(count(text, "run"), 3u) << text;
    const size_t second = text.find("Delivered UoM Source Type Volumes");
    ASSERT_NE(second, std::string::npos) << text;
    const std::string first = text.substr(0, second), rest = text.substr(second);
    EXPECT_NE(first.find("Delivered UoM Source Volumes"), std::string::npos) << text;
    EXPECT_EQ(count(first, "120.00"), 2u) << first;  // delivered and unused: nothing was ordered
    EXPECT_EQ(count(rest, "120.00"), 0u) << rest;
    EXPECT_EQ(count(rest, "127.00"), 0u) << rest;
    EXPECT_NE(rest.find("Totals"), std::string::npos) << rest;
    EXPECT_TRUE(engine->bTotalsAtEnd);
    EXPECT_TRUE(engine->bResultShow);
    EXPECT_TRUE(engine->bResultRecreate);
    EXPECT_EQ(engine->MfcSQLGetBookReport(), nullptr);

    // A source-type delivery alone: its section runs, the other writes nothing.
    exec("delete from Volumes where watertypeID = -1");
    EXPECT_EQ(volumes(), S_OK);
    const std::string alone = resultText();
    EXPECT_EQ(alone.find("Delivered UoM Source Volumes"), std::string::npos) << alone;
    EXPECT_NE(alone.find("Delivered UoM Source Type Volumes"), std::string::npos) << alone;
    EXPECT_EQ(count(alone, "run"), 1u) << alone;
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_P(ReportExecTest, EachReportRunsFromThePageWithItsTitleAndLeavesTheEngineAsItFoundIt) {
    order(kAbbottNorthA, -1, -1, 10.0, "2026-03-02", "2026-03-06", 1);
    order(-1, kLeaseNamingSmithsA, -1, 5.0, "2026-03-04", "2026-03-04");
    exec("insert into WaterGateUser (watergateID, userID) values (1, 1)");
    const CTime from(2026, 3, 2, 0, 0, 0), to(2026, 3, 8, 23, 59, 59);
    auto selection = [&](LONG id) {
        auto* r = new _ReportIDWaterSourceType;
        r->selectedID = id;
        r->next = new _ReportIDWaterSourceType;
        r->next->selectedID = kSmithsA;
        r->dates = new _ReportIDOrderWeekUsers;
        r->from = from, r->to = to;
        return r;
    };
    struct Case {
        LONG id;
        const char* title;
        const char* listed;  // a text of the rows
    };
    const Case cases[] = {
        {4, "Water Source Type Inventory", "20.00"},
        {7, "Water Source & Type Shares", "3.00"},
        {115, "Water Source & Type Primary Shares", "Smith's Creek"},
        {135, "Water Source Type Order", "10.00"},
        {100, "User Orders", "5.00"},
        {102, "User Order Balances", "Smith's Creek"},
        {103, "Leases Summary", "O'Brien"},
        {104, "Leases Inventory Summary", "Baker"},
        {106, "User Orders Itemized", "Smith's Creek"},
        {118, "Order Schedules", ""},
        {121, "Source/Type User Orders", "10.00"},
        {122, "Source User Orders", "10.00"},
        {123, "Meter/Gate Orders", "10.00"},
        {126, "Current Leases Summary", "O'Brien"},
        {134, "Primary Shareholder Inventory Threshold", ""},
        {138, "Water Certificates", ""},
        {139, "Water Certificate Inventory", ""},
        {140, "Water Certificate Order", ""},
        {147, "Usage Projection Estimates", "North Canal"},
    };
    bookMfcSQL* engine = report->pMfcSQL;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine->bWantTotals = FALSE;
        engine->bWantSubTotals = FALSE;
        engine->bTotalsAtEnd = FALSE;
        engine->bResultShow = FALSE;
        engine->bResultRecreate = TRUE;
        engine->bWantTitles = TRUE;
        _ReportIDOrderWeekUsers week;
        _ReportIDOrderBalance balance;
        _ReportIDSchedule schedule;
        _ReportIDUserOrderTotalsSource source;
        _ReportIDGateOrder gate;
        _ReportIDThreshold threshold;
        _ReportIDProjection projection;
        _ReportIDOrderItemized itemized;
        week.from = schedule.from = source.from = gate.from = projection.from = itemized.from = from;
        week.to = schedule.to = source.to = gate.to = projection.to = itemized.to = to;
        threshold.threshold = 10.0;
        std::unique_ptr<_ReportIDWaterSourceType> chain;
        void* parm = nullptr;
        switch (c.id) {
            case 4:
            case 7:
            case 115:
            case 135:
                chain.reset(selection(kNorthA));
                parm = chain.get();
                break;
            case 100:
                parm = &week;
                break;
            case 102:
                parm = &balance;
                break;
            case 106:
                parm = &itemized;
                break;
            case 118:
                parm = &schedule;
                break;
            case 121:
            case 122:
                parm = &source;
                break;
            case 123:
                parm = &gate;
                break;
            case 134:
                parm = &threshold;
                break;
            case 147:
                parm = &projection;
                break;
            default:
                break;
        }
        EXPECT_EQ(page->bookpageReportExecReport(c.id, parm), S_OK);
        const std::string text = resultText();
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        EXPECT_NE(text.find(c.listed), std::string::npos) << text;
        EXPECT_FALSE(engine->bWantTotals);
        EXPECT_FALSE(engine->bWantSubTotals);
        EXPECT_FALSE(engine->bTotalsAtEnd);
        EXPECT_EQ(engine->bResultShow, c.id >= 138 && c.id <= 140);  // the certificate reports leave it on
        EXPECT_TRUE(engine->bWantTitles);
        EXPECT_EQ(page->writer()->reportGetParm(), nullptr);
        EXPECT_EQ(engine->MfcSQLGetBookReport(), nullptr);
    }
    // A report that needs its record runs nothing without one.
    EXPECT_EQ(page->bookpageReportExecReport(reportid::UserOrders, nullptr), E_UNEXPECTED);
    EXPECT_EQ(page->bookpageReportExecReport(reportid::VolumeDeliveries, nullptr), E_UNEXPECTED);
}

// Every report built in code, run without its record: those that read no
// record run, every other one answers E_UNEXPECTED and writes nothing.
TEST_P(ReportExecTest, EveryBuiltReportWithoutARecordRunsOnlyWhenItReadsNone) {
    const LONG ids[] = {4,   5,   6,   7,   8,   9,   100, 102, 103, 104, 106, 113, 115, 116, 117,
                        118, 119, 121, 122, 123, 126, 134, 135, 136, 137, 138, 139, 140, 147};
    const std::set<LONG> withoutRecord = {103, 104, 126, 138, 139, 140, 147};
    for (LONG id : ids) {
        const std::string before = resultText();
        const bool runs = withoutRecord.count(id) > 0;
        EXPECT_EQ(page->bookpageReportExecReport(id, nullptr), runs ? S_OK : E_UNEXPECTED) << id;
        if (!runs) {
            EXPECT_EQ(resultText(), before) << id;
        }
        EXPECT_EQ(page->writer()->reportGetParm(), nullptr) << id;
        EXPECT_EQ(report->pMfcSQL->MfcSQLGetBookReport(), nullptr) << id;
    }
}

TEST_P(ReportExecTest, InventoryTotalsKeptByTheWriterStandUnderPrimSharesAndInventoryWithOrWithoutAsUser) {
    for (int asUser : {0, 1}) {
        SCOPED_TRACE(asUser);
        _ReportIDWaterSourceType r;
        r.selectedID = kNorthA;
        r.asUser = static_cast<int8_t>(asUser);
        r.dates = new _ReportIDOrderWeekUsers;  // as the page gives it
        // What a run before left in the record starts afresh.
        r.shareTotal = 12.5;
        r.inventoryTotal = 34.25;
        EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeInventory, &r), S_OK);
        const std::string text = resultText();
        const size_t totals = text.rfind("Totals");
        ASSERT_NE(totals, std::string::npos) << text;
        const std::string line = text.substr(totals);
        // Abbott's 10 shares and 20 acre-feet, O'Brien's 2 and 4 leased in.
        ASSERT_NE(line.find("12.00"), std::string::npos) << line;
        EXPECT_LT(line.find("12.00"), line.find("24.00")) << line;
        EXPECT_EQ(r.shareTotal, 12.0);
        EXPECT_EQ(r.inventoryTotal, 24.0);
    }
}

// The order reports' select only reads and the writer takes its rows one by
// one: on SQLite they come from the streaming connection, whose driver reads
// them as they are fetched rather than holding every order of the range, and
// the engine is left as it was found; a run inside one that streams already
// (typed SQL on the console) stays on it.
TEST_P(ReportExecTest, TheOrderReportStreamsItsRowsAndLeavesAnOuterStreamOn) {
    order(kAbbottNorthA, -1, -1, 10.0, "2026-03-02", "2026-03-06", 1);
    order(-1, kLeaseNamingSmithsA, -1, 5.0, "2026-03-04", "2026-03-04");
    const std::string streaming = plat::db::streamingForm(db().connectStr());
    plat::db::Pool::closeIdle(streaming);
    bookMfcSQL* engine = report->pMfcSQL;
    const auto run = [&](int asUser) {
        _ReportIDWaterSourceType r;
        r.selectedID = kNorthA;
        r.next = new _ReportIDWaterSourceType;
        r.next->selectedID = kSmithsA;
        r.dates = new _ReportIDOrderWeekUsers;  // as the page gives it
        r.asUser = static_cast<int8_t>(asUser);
        r.from = CTime(2026, 3, 2, 0, 0, 0);
        r.to = CTime(2026, 3, 8, 23, 59, 59);
        EXPECT_EQ(page->bookpageReportExecReport(reportid::SourceTypeOrders, &r), S_OK);
        return resultText();
    };
    for (int asUser : {0, 1}) {
        SCOPED_TRACE(asUser);
        const std::string text = run(asUser);
        EXPECT_NE(text.find("10.00"), std::string::npos) << text;
        EXPECT_NE(text.find("5.00"), std::string::npos) << text;
        const size_t totals = text.rfind("Totals");
        ASSERT_NE(totals, std::string::npos) << text;
        EXPECT_NE(text.find("15.00", totals), std::string::npos) << text.substr(totals);
        EXPECT_FALSE(engine->MfcSQLStreaming());
        // SQLite's streaming connection is a connection of its own, back in the pool.
        if (!onPostgres()) {
            EXPECT_EQ(plat::db::Pool::idleCount(streaming), 1u);
        }
    }
    const std::string alone = run(1);
    engine->MfcSQLStreamReads(TRUE);
    EXPECT_EQ(run(1), alone);
    EXPECT_TRUE(engine->MfcSQLStreaming());
    engine->MfcSQLStreamReads(FALSE);

    // So do the orders per holder within each source type or source.
    for (LONG id : {reportid::SourceTypeUserOrders, reportid::SourceUserOrders}) {
        SCOPED_TRACE(id);
        plat::db::Pool::closeIdle(streaming);
        _ReportIDUserOrderTotalsSource r{};
        r.from = CTime(2026, 3, 2, 0, 0, 0);
        r.to = CTime(2026, 3, 8, 23, 59, 59);
        EXPECT_EQ(page->bookpageReportExecReport(id, &r), S_OK);
        const std::string text = resultText();
        EXPECT_NE(text.find("10.00"), std::string::npos) << text;
        EXPECT_FALSE(engine->MfcSQLStreaming());
        if (!onPostgres()) {
            EXPECT_EQ(plat::db::Pool::idleCount(streaming), 1u);
        }
    }
}

KESTRANE_ON_EACH_DATABASE(ReportExecTest);
