// The meter reports' blocks at the cell: the markers of a reading's flags in
// both families, a balance computed from its own row only, the orders'
// repeated reading and volume, and a run that starts its grouping afresh.
#include <algorithm>

#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class MeterBlocks : public WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        builder().gate("Gate 7");
    }
    // One reading of Gate 7 a row: reading, volume, flags.
    void reading(double value, double volume, int flags) {
        builder().reading(1, {.reading = value,
                              .volume = volume,
                              .start = "2026-03-01 00:00:00",
                              .end = "2026-03-02 00:00:00",
                              .flags = flags});
    }
    // The texts the writer left in a column, row by row ("NULL" for a blanked cell).
    std::vector<std::string> column(LONG c) const {
        std::vector<std::string> out;
        for (const Recorder::Field& f : writer->fields)
            if (f.column == c) out.push_back(f.text);
        return out;
    }
    static constexpr const char* kReadings =
        "select b.name as Meter, a.watermeterreadID, a.watermeterreading as MeterReading, a.waterUoMvolume as Volume, "
        "a.end_dt as EndDate, a.flags, b.name as Comment from WaterMeterReadings a, WaterGate b where b.watergateID = "
        "a.watergateID order by a.watermeterreadID;";
    static constexpr const char* kBalance =
        "select c.name as Meter, a.watermeterreadID, a.flags, c.name as Type, a.strt_dt as StartDt, a.end_dt as EndDt, "
        "a.watermeterreading as Reading, a.waterUoMvolume as UoMVolume, a.waterUoMvolume as Disbursed, "
        "( a.waterUoMvolume - a.waterUoMvolume ) as Balance from watermeterreadings a, watergate c where "
        "c.watergateID = a.watergateID order by a.watermeterreadID;";
};

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

TEST_P(MeterBlocks, EachResetFlagShowsItsMarkerInBothFamiliesTheSystemResetFirst) {
    struct Case {
        int flags;
        const char* comment;  // readings
        const char* type;     // balance; "NULL" for a blanked cell
    };
    const Case cases[] = {
        {0x8 | 0x1, "System Reset - SMR", "SMR"},
        {0x1, "Meter Reset - MR", "MR"},
        {0x10 | 0x1, "Meter Reset - MR", "MR"},
        {0x10, "Reset - R", "R"},
        {0x2, "", "NULL"},
        {0, "", "NULL"},
    };
    for (const Case& c : cases) reading(100.0, 1.0, c.flags);
    _ReportIDMeter record;
    run(reportid::MeterReadings, kReadings, &record);
    const std::vector<std::string> comments = column(6);
    _ReportIDMeter again;
    run(reportid::MeterBalance, kBalance, &again);
    const std::vector<std::string> types = column(3);
    ASSERT_EQ(comments.size(), std::size(cases));
    ASSERT_EQ(types.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(comments[i], cases[i].comment) << cases[i].flags;
        EXPECT_EQ(types[i], cases[i].type) << cases[i].flags;
    }
    // The meter's name on its first row only; the record's first-row flag cleared.
    EXPECT_EQ(column(0), (std::vector<std::string>{"Gate 7", "NULL", "NULL", "NULL", "NULL", "NULL"}));
    EXPECT_EQ(again.count, 0);
}

TEST_P(MeterBlocks, WithoutADatabaseEachBalanceIsItsOwnRowsNeverTheLastTotal) {
    reading(100.0, 100.0, 0);
    reading(150.0, 30.0, 0);
    exec("insert into WaterOrder (waterOrder, watergateID) values (60.0, 1)");
    builder().meterOrder(1, 1);
    // With the database: the orders of the reading.
    _ReportIDMeter record;
    run(reportid::MeterBalance, kBalance, &record);
    std::vector<std::string> disbursed = column(8), balance = column(9);
    std::transform(disbursed.begin(), disbursed.end(), disbursed.begin(), trimmed);
    std::transform(balance.begin(), balance.end(), balance.begin(), trimmed);
    EXPECT_EQ(disbursed, (std::vector<std::string>{"60.00", "0.00"}));
    EXPECT_EQ(balance, (std::vector<std::string>{"40.00", "30.00"}));

    // Without one: the query's Disbursed stands and each balance is its own row's.
    LONG hr = S_OK;
    writer = std::make_unique<Recorder>(console.get(), console->pMfcSQL, nullptr,
                                        static_cast<bookpageSQLReport*>(nullptr), &hr);
    engine().MfcSQLSetBookReport(writer.get());
    _ReportIDMeter bare;
    run(reportid::MeterBalance, kBalance, &bare);
    balance = column(9);
    std::transform(balance.begin(), balance.end(), balance.begin(), trimmed);
    EXPECT_EQ(balance, (std::vector<std::string>{"0.00", "0.00"}));
}

TEST_P(MeterBlocks, AnOrdersReadingAndVolumeRepeatOnlyUnderTheSameReading) {
    // Two readings of the same volume, the first with two orders.
    reading(100.0, 12.5, 0);
    reading(200.0, 12.5, 0);
    for (int i = 0; i < 3; ++i)
        exec("insert into WaterOrder (waterOrder, watergateID, end_dt) values (1.0, 1, '2026-03-0" +
             std::to_string(i + 2) + " 23:59:59')");
    for (auto [order, read] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 2}}) builder().meterOrder(order, read);
    const std::string sql =
        "select d.name as Meter, c.waterleaseID, c.inventoryID, c.userID, a.watermeterreading as Reading, "
        "a.waterUoMVolume as UoMVolume, c.end_dt as ReadDate, c.waterOrder, d.name as Source, d.name as User "
        "from watermeterreadings a, watermeterorder b, waterorder c, watergate d where b.watermeterreadID = "
        "a.watermeterreadID and c.waterorderID = b.waterorderID and d.watergateID = c.watergateID "
        "order by c.waterorderID;";
    _ReportIDMeterOrder record;
    run(reportid::MeterOrdersDated, sql, &record);
    EXPECT_EQ(column(4)[1], "NULL");
    EXPECT_EQ(column(5)[1], "NULL");
    EXPECT_NE(column(4)[2], "NULL") << "a new reading";
    EXPECT_NE(column(5)[2], "NULL") << "its equal volume shows under it";
    // No holding, lease or inventory: Source and User empty, not dropped.
    EXPECT_EQ(column(8), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(column(9), (std::vector<std::string>{"", "", ""}));

    // The same record again: the run starts afresh and names its meter.
    run(reportid::MeterOrdersDated, sql, &record);
    EXPECT_EQ(column(0)[0], "Gate 7");
    EXPECT_NE(column(4)[0], "NULL");
}

KESTRANE_ON_EACH_DATABASE(MeterBlocks);
