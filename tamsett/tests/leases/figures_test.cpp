// The water week the lease pages work in, and the lease figures: a lease's
// inventory, its orders (also at today's allocations) and a lease found by
// its values.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "leasetest.h"
#include "platform/profile.h"
#include "testsupport/testhome.h"

using namespace leasetest;

class Figures : public LeaseTest {};

TEST_P(Figures, TheWaterWeekStartsOnTheSetDayAndHoldsBothEnds) {
    testsupport::setNow(2006, 3, 15, 10, 30, 0);  // a Wednesday
    struct Case {
        const char* day;
        const char *start, *end;
    } cases[] = {
        {"1", "03/12/06 00:00:00", "03/18/06 23:59:59"},
        {"4", "03/15/06 00:00:00", "03/21/06 23:59:59"},  // the week starts today
        {"5", "03/09/06 00:00:00", "03/15/06 23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        WriteProfileString("brastow40", "WaterWeekDay", c.day);
        CTime start, end;
        EXPECT_EQ(page().WaterLeaseGetCurrentWaterWeek(&start, &end), 0);
        EXPECT_EQ(start.Format("%m/%d/%y %H:%M:%S").str(), c.start);
        EXPECT_EQ(end.Format("%m/%d/%y %H:%M:%S").str(), c.end);
        EXPECT_EQ(page().ReportWaterWeekGetDay(), std::atoi(c.day));
        EXPECT_TRUE(page().WaterLeaseIsInCurrentWaterWeek(end));
        EXPECT_FALSE(page().WaterLeaseIsInCurrentWaterWeek(CTime(end.GetTime() + 1)));
        EXPECT_FALSE(page().WaterLeaseIsInCurrentWaterWeek(CTime(start.GetTime() - 1)));
    }

    // Ranges against the week of Sunday 03/12/06 to Saturday 03/18/06.
    WriteProfileString("brastow40", "WaterWeekDay", "1");
    struct Range {
        CTime from, to;
        BOOL in;
    } ranges[] = {
        {CTime(2006, 3, 1, 0, 0, 0), CTime(2006, 3, 31, 23, 59, 59), TRUE},  // around the week
        {CTime(2006, 3, 1, 0, 0, 0), CTime(2006, 3, 12, 0, 0, 0), TRUE},     // ends at its start
        {CTime(2006, 3, 18, 23, 59, 59), CTime(2006, 4, 1, 0, 0, 0), TRUE},  // starts at its end
        {CTime(2006, 3, 19, 0, 0, 0), CTime(2006, 4, 1, 0, 0, 0), FALSE},
        {CTime(2006, 3, 1, 0, 0, 0), CTime(2006, 3, 11, 23, 59, 59), FALSE},
    };
    for (const Range& r : ranges)
        EXPECT_EQ(page().WaterLeaseIsRangeInCurrentWaterWeek(r.from, r.to), r.in)
            << r.from.Format("%m/%d/%y %H:%M:%S").str() << " - " << r.to.Format("%m/%d/%y %H:%M:%S").str();
}

TEST_P(Figures, ReadingTheWaterWeekLeavesTheProfileAsItWas) {
    const std::string path = plat::profile::winIniPath();
    const auto bytes = [&]() -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // No profile file at all, one without the key, one with the key set.
    const std::vector<std::function<void()>> profiles{
        [&] { std::filesystem::remove(path); },
        [] { WriteProfileString("brastow40", "DecimalPlaces", "2"); },
        [] { WriteProfileString("brastow40", "WaterWeekDay", "4"); },
    };
    for (size_t i = 0; i < profiles.size(); ++i) {
        SCOPED_TRACE(i);
        profiles[i]();
        const auto before = bytes();
        CTime start, end;
        EXPECT_EQ(page().WaterLeaseGetCurrentWaterWeek(&start, &end), 0);
        page().WaterLeaseIsInCurrentWaterWeek(start);
        page().WaterLeaseIsRangeInCurrentWaterWeek(start, end);
        EXPECT_EQ(bytes(), before);
        // An absent key reads as Sunday: the week of Wednesday 01/07/26.
        EXPECT_EQ(start, i == 2 ? CTime(2026, 1, 7, 0, 0, 0) : CTime(2026, 1, 4, 0, 0, 0));
    }
}

TEST_P(Figures, ALeasesInventoryAllocationAndOrders) {
    const LONG holder = user("Holt"), lessee = user("Lamb");
    const LONG now = sourceType(0.8);
    const LONG h = holding(holder, now, 80, 40.0);
    const LONG l = lease(h, lessee, 10, 4.0, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 1);
    EXPECT_DOUBLE_EQ(page().WaterLeaseGetInventory(l), 4.0);
    EXPECT_DOUBLE_EQ(page().WaterLeaseGetShareAllocation(l), 0.5);
    EXPECT_DOUBLE_EQ(page().WaterLeaseGetInventory(l + 100), 0.0);
    EXPECT_DOUBLE_EQ(page().WaterLeaseGetShareAllocation(l + 100), 0.0);

    // Orders on the lease (entered at 0.5 per share) and one on the holding's
    // source type entered at 0.4; zero and negative orders count nowhere.
    order(l, 1.0, 0.5);
    order(l, 0.0, 0.5);
    order(l, -2.0, 0.5);
    exec(
        "insert into WaterOrder (userID, watersourcetypeID, waterOrder, shareAllocation, waterleaseID, inventoryID) "
        "values (" +
        n(h) + ", " + n(now) + ", 2.0, 0.4, " + n(l) + ", -1)");
    const CString sql = "select * from WaterOrder where waterleaseID = " + CString(n(l));
    double converted = -1;
    EXPECT_DOUBLE_EQ(page().WaterLeaseGetOrders(sql, FALSE, &converted), 3.0);
    // The lease's order stays at the lease's 0.5; the source type's goes from 0.4 to 0.8.
    EXPECT_DOUBLE_EQ(converted, 1.0 + 4.0);
    EXPECT_DOUBLE_EQ(page().WaterLeaseGetOrders(sql, TRUE, nullptr), 5.0);
    EXPECT_DOUBLE_EQ(page().WaterLeaseGetOrders("select * from WaterOrder where waterleaseID = 0", TRUE, &converted),
                     0.0);
    EXPECT_DOUBLE_EQ(converted, 0.0);
}

TEST_P(Figures, ALeaseIsFoundByItsValuesAtTheBooksDecimalPlaces) {
    const LONG holder = user("Holt"), lessee = user("Lamb");
    const LONG h = holding(holder, sourceType(0.5), 80, 40.0);
    const LONG exact = lease(h, lessee, 10.25, 0.0, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 0);
    lease(h, lessee, 10.256, 0.0, 0.5, "2026-01-01 00:00:00", "2026-03-31 23:59:59", 0);
    const CTime start(2026, 1, 1, 0, 0, 0), end(2026, 3, 31, 23, 59, 59), updated(2025, 12, 1, 8, 0, 0);
    LONG count = -1;
    EXPECT_EQ(page().WaterLeaseGetID(h, lessee, 10.25, start, end, updated, &count), exact);
    EXPECT_EQ(count, 1);
    // More decimals than the book shows: no lease has the rounded shares.
    EXPECT_EQ(page().WaterLeaseGetID(h, lessee, 10.256, start, end, updated, &count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(page().WaterLeaseGetID(h, holder, 10.25, start, end, updated, nullptr), -1);
}

KESTRANE_ON_EACH_DATABASE(Figures);
