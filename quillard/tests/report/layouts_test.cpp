// Column layouts: the widths, totals, short dates and decimals each report
// gives its columns, and the narrow layout of a report wider than a line.
#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class Layouts : public WriterTest {
public:
    Layouts() { states = 2; }
};

// The SQL of a result of n long columns c0, c1, ...
std::string longs(int n) {
    std::string sql = "select ";
    for (int c = 0; c < n; ++c) sql += (c ? ", stateID as c" : "stateID as c") + std::to_string(c);
    return sql + " from state;";
}

// A column record as the general layout leaves it.
struct Column {
    LONG width, narrowest;
    bool summed, shortDate;
    bool operator==(const Column&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Column& c) {
    return os << "{" << c.width << ", " << c.narrowest << (c.summed ? ", summed" : "") << (c.shortDate ? ", short" : "")
              << "}";
}

struct Case {
    LONG id;
    int columns;
    std::vector<Column> expected;  // from column 0
};

}  // namespace

TEST_P(Layouts, EachReportLaysItsColumnsOutFromItsTable) {
    const Column H{0, 0, false, false}, HS{0, 0, true, false};
    const Case cases[] = {
        {0,
         8,
         {{15, 15, true, false},
          {15, 15, true, false},
          {2, 2, true, false},
          {30, 30, true, false},
          {20, 20, true, false},
          {3, 3, true, false},
          {5, 5, true, false},
          {11, 11, true, false}}},
        {54,
         7,
         {{30, 30, false, false},
          H,
          {20, 20, false, false},
          {20, 20, true, false},
          {10, 10, false, true},
          H,
          {20, 20, false, false}}},
        {104,
         6,
         {{8, 8, false, false},
          {10, 10, true, true},
          {10, 10, true, true},
          {12, 12, true, false},
          {12, 12, true, false},
          {2, 1, true, false}}},
        {134,
         7,
         {{11, 0, false, false}, {11, 0, false, false}, {11, 0, false, false}, {11, 0, false, false}, H, HS, HS}},
        {152, 3, {{11, 0, false, false}, {11, 20, true, false}, {11, 20, true, false}}},
        // One result column: only column 0.
        {142, 1, {{25, 25, false, false}}},
    };
    for (const Case& c : cases) {
        // As a page puts the engine back after a label report.
        engine().MfcSQLWantTitles(TRUE);
        writer->reportReset();
        run(c.id, longs(c.columns));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const _bookReportColumn& r = writer->afterGeneral[i];
            EXPECT_EQ((Column{r.lWidth, r.lFirstWidth, r.bTotal != 0, r.lDateStyle != 0}), c.expected[i])
                << "report " << c.id << " column " << i;
        }
        // Positions without a result column are never touched.
        const _bookReportColumn& past = writer->afterGeneral[static_cast<size_t>(c.columns)];
        EXPECT_EQ(past.lWidth, 0) << c.id;
        EXPECT_EQ(past.bWrap, 0) << c.id;
    }
}

TEST_P(Layouts, TheAsUserOptionPicksTheOtherLayout) {
    _ReportIDWaterSourceType selection;
    run(reportid::SourceTypeInventory, longs(9), &selection);
    EXPECT_EQ(writer->afterGeneral[4].lWidth, 30);
    EXPECT_TRUE(writer->afterGeneral[4].bTotal);
    selection.asUser = 1;
    run(reportid::SourceTypeInventory, longs(9), &selection);
    EXPECT_EQ(writer->afterGeneral[4].lWidth, 28);
    EXPECT_FALSE(writer->afterGeneral[4].bTotal);
    EXPECT_TRUE(writer->reportColumns[4].bTotal) << "the narrow layout sums it again";
}

TEST_P(Layouts, DecimalsOfALayoutReachTheEnginesTotals) {
    run(reportid::OrderSchedules, longs(14));
    EXPECT_EQ(writer->reportColumns[13].lDecimalPlaces, 4);
    EXPECT_EQ(engine().doubleTotals[13].lDecimalPlaces, 4);
    EXPECT_EQ(writer->reportColumns[12].lDecimalPlaces, static_cast<LONG>(engine().uDecimalPlaces));
}

TEST_P(Layouts, TheVolumeReportTooWideKeepsItsColumns) {
    // Nine text columns of 255: far wider than the line of 100.
    std::string sql = "select name as c0";
    for (int c = 1; c < 9; ++c) sql += ", name as c" + std::to_string(c);
    run(reportid::VolumeDeliveries, sql + " from state;");
    EXPECT_EQ(writer->adjust, 1);
    EXPECT_EQ(widths(9), (std::vector<LONG>{0, 0, 10, 23, 14, 14, 14, 14, 10}));
    for (LONG c : {2, 5, 6, 7}) EXPECT_EQ(writer->reportColumns[c].lFirstWidth, writer->reportColumns[c].lWidth) << c;
    EXPECT_NE(writer->reportColumns[2].lDateStyle, 0);
}

TEST_P(Layouts, AColumnTheNarrowLayoutKeepsGivesUpItsShareDownToItsNarrowest) {
    // Report 121: five hidden ids, Source and Name 25 each, Orders and PerDay
    // (fields of 24) kept down to 10. 134 wide on a line of 100: the two
    // give up their share of the excess, pass by pass.
    const std::string sql =
        "select stateID as c0, stateID as c1, stateID as c2, stateID as c3, stateID as c4, "
        "stateID as src, stateID as nm, 1.5 * stateID as orders, 0.5 * stateID as perday "
        "from state order by stateID;";
    // The report writes its own total lines: one of 1.50 and 0.50.
    _ReportIDUserOrderTotalsSource record;
    writer->onField = [&](STR_BINDING*, LONG* row, LONG column, void* hstmt) -> LONG {
        if (column != 8 || *row != 0) return 0;
        CString user = "Smith", source = "North";
        record.orders = 1.5;
        record.perDay = 0.5;
        return writer->reportUserOrderTotalSourceShowLine(writer->firstBinding, row, &user, &source, 0, &record, hstmt);
    };
    const std::string out = run(reportid::SourceTypeUserOrders, sql, &record);
    EXPECT_EQ(writer->adjust, 1);
    EXPECT_EQ(widths(9), (std::vector<LONG>{0, 0, 0, 0, 0, 25, 25, 10, 10}));
    // The amounts are written right-aligned in their narrowed columns.
    EXPECT_NE(out.find(std::string(6, ' ') + "1.50 " + std::string(6, ' ') + "0.50"), std::string::npos) << out;
}

TEST_P(Layouts, AReportOfFixedColumnsTooWideMakesOnePass) {
    run(reportid::CertificateComments, "select name, abbrv from state;");
    EXPECT_EQ(writer->adjust, 1);
    EXPECT_EQ(writer->adjustColumnCalls, 2) << "one pass over two columns";
    EXPECT_EQ(widths(2), (std::vector<LONG>{25, 80}));
}

TEST_P(Layouts, TheNarrowLayoutLowersANarrowestWidthAboveTheWidth) {
    std::string sql = "select name as c0";
    for (int c = 1; c < 10; ++c) sql += ", name as c" + std::to_string(c);
    run(reportid::OrderBilling, sql + " from state;");
    EXPECT_EQ(writer->afterGeneral[4].lWidth, 15);
    EXPECT_EQ(writer->afterGeneral[4].lFirstWidth, 16);
    EXPECT_EQ(writer->reportColumns[4].lWidth, 15);
    EXPECT_EQ(writer->reportColumns[4].lFirstWidth, 15);
}

TEST_P(Layouts, TheCompanyAssessmentsLeaveOneNumberColumnWithoutATotal) {
    engine().MfcSQLWantTotals(TRUE);
    const std::string out = run(reportid::CompanyAssessments,
                                "select name, 1.5 * stateID as due, stateID as c2, stateID as c3, "
                                "2.0 * stateID as paid, 3.0 * stateID as pct from state;");
    const std::string totals = out.substr(out.find(" Totals "));
    // Due (1.5 + 3.0) and Paid (2 + 4) have their totals; the last column none.
    EXPECT_NE(totals.find("4.50"), std::string::npos) << totals;
    EXPECT_NE(totals.find("6.00"), std::string::npos) << totals;
    EXPECT_EQ(totals.find("9.00"), std::string::npos) << totals;
    EXPECT_TRUE(engine().doubleTotals[5].bNoTotal);
}

KESTRANE_ON_EACH_DATABASE(Layouts);
