// The catalogue and the title pass: each report's title and date line above
// its rows, the switches a report sets at title time, and how wide a line of
// the view is.
#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class Catalogue : public WriterTest {
public:
    Catalogue() { states = 1; }

protected:
    // The text of a run up to the report's marker: title and date line.
    std::string heading(LONG id, void* record = nullptr) {
        const std::string out = run(id, "select name, abbrv from state;", record);
        return out.substr(0, out.find("[-["));
    }
};

struct Title {
    LONG id;
    const char* heading;
};

}  // namespace

TEST_P(Catalogue, EachReportHasItsTitleInBoldWithAnEmptyLineUnderIt) {
    _ReportIDCertificate oneCertificate;
    oneCertificate.certificateID = 3;
    const Title titles[] = {
        {0, "\rMaster User List\r\r"},
        {55, "\rInventory Transfers\r\r"},
        {138, "\rWater Certificates\r\r\r"},
        {139, "\rWater Certificate Inventory\r\r\r"},
        {125, "\r\r\rIndividual Order Billing History\r\r"},
        // Outside the catalogue: the line breaks of an empty title.
        {77, "\r\r\r"},
        {143, "\r\r\r"},
        {2000, "\r\r\r"},
    };
    for (const Title& t : titles) EXPECT_EQ(heading(t.id), t.heading) << t.id;
    // ... and keeps the title pass's plain layout.
    EXPECT_EQ(widths(2), (std::vector<LONG>{255, 255}));
    EXPECT_TRUE(writer->reportColumns[0].bTotal && writer->reportColumns[1].bTotal);
    EXPECT_EQ(heading(reportid::CertificateInventory, &oneCertificate), "\rWater Certificate Inventory History\r\r\r");
    oneCertificate.certificateID = -1;
    EXPECT_EQ(heading(reportid::CertificateHistory, &oneCertificate), "\rWater Certificate Inventory\r\r\r");

    const std::string out = run(reportid::MasterUserList, "select name, abbrv from state;");
    EXPECT_EQ(effectsAt(start + 1), static_cast<DWORD>(CFE_BOLD));  // after the put's own line break
    EXPECT_EQ(effectsAt(start + static_cast<long>(out.find("Utah"))), 0u) << "the rows after the title are plain";
}

TEST_P(Catalogue, TheYearOrTheRangeOfTheSelectionRecordGoesUnderTheTitle) {
    _ReportIDWaterSourceType selection;
    selection.from = CTime(2024, 1, 5, 0, 0, 0);
    selection.to = CTime(2024, 3, 31, 23, 59, 59);
    EXPECT_EQ(heading(reportid::SourceTypeOrders, &selection),
              "\rWater Source Type Order\r\rReporting for Year : 2024\r\r");
    selection.dateRange = 1;
    EXPECT_EQ(heading(reportid::SourceTypeOrders, &selection),
              "\rWater Source Type Order\r\rReporting From : 01/05/2024 To : 03/31/2024\r\r");
    EXPECT_EQ(heading(reportid::SourceTypeInventory, &selection),
              "\rWater Source Type Inventory\r\rReporting for Year : 2024\r\r")
        << "only 135 to 137 take a range";
    // The date line is plain text.
    const std::string before = "\rWater Source Type Inventory\r\r";
    EXPECT_EQ(effectsAt(start + static_cast<long>(before.size())), 0u);
    // A report that takes its dates from the page's calendars has none here.
    EXPECT_EQ(heading(reportid::UserOrders), "\rUser Orders\r\r");
}

TEST_P(Catalogue, TheVolumeReportAlternatesItsTwoTitles) {
    _ReportIDVolumes volumes;
    volumes.sourceDeliveries = 2;
    volumes.sourceTypeDeliveries = 3;
    EXPECT_EQ(heading(reportid::VolumeDeliveries, &volumes), "\r\rDelivered UoM Source Volumes\r\r");
    EXPECT_EQ(heading(reportid::VolumeDeliveries, &volumes), "\r\rDelivered UoM Source Type Volumes\r\r");
    EXPECT_EQ(heading(reportid::VolumeDeliveries, &volumes), "\r\rDelivered UoM Source Volumes\r\r");
    // Without source deliveries only the source-type part is written.
    volumes.sourceDeliveries = 0;
    EXPECT_EQ(heading(reportid::VolumeDeliveries, &volumes), "\r\rDelivered UoM Source Type Volumes\r\r");
    EXPECT_EQ(heading(reportid::VolumeDeliveries, &volumes), "\r\rDelivered UoM Source Type Volumes\r\r");
}

TEST_P(Catalogue, TitlesThatCarryAFigure) {
    _ReportIDProjection oneDay;
    oneDay.from = CTime(2024, 3, 1, 0, 0, 0);
    oneDay.to = CTime(2024, 3, 1, 23, 59, 59);
    EXPECT_EQ(heading(reportid::UsageProjection, &oneDay),
              "\rUsage Projection Estimates Per Day\rand Date Range of 1 days\r\r"
              "Reporting From : 03/01/2024 To : 03/01/2024\r\r");
    // Over the change of clocks in autumn a range counts its calendar days.
    _ReportIDProjection autumn;
    autumn.from = CTime(2024, 10, 1, 0, 0, 0);
    autumn.to = CTime(2024, 11, 30, 23, 59, 59);
    EXPECT_NE(heading(reportid::UsageProjection, &autumn).find("Date Range of 61 days\r"), std::string::npos);

    _ReportIDThreshold threshold;
    threshold.threshold = 25.0;
    EXPECT_EQ(heading(reportid::InventoryThreshold, &threshold),
              "\rPrimary Shareholder Inventory Threshold @25.0000 %\r\r");
    EXPECT_EQ(heading(reportid::InventoryThreshold), "\rPrimary Shareholder Inventory Threshold @ %\r\r");
}

TEST_P(Catalogue, LabelReportsWriteThreeBoldLineBreaksAndNoColumnTitles) {
    for (LONG id : {1, 152, 153, 154, 155}) {
        const std::string out = run(id, "select name, abbrv from state;");
        EXPECT_EQ(out.substr(0, 3), "\r\r\r") << id;  // the rows are labels, not lines
        EXPECT_EQ(out.find("[-["), std::string::npos) << id << ": no column titles, so no marker";
        for (long cp = start; cp < start + 3; ++cp) EXPECT_EQ(effectsAt(cp), static_cast<DWORD>(CFE_BOLD)) << id;
        ASSERT_NE(writer->pLabelBlock, nullptr) << id;
        // The view is set up for a sheet of labels.
        EXPECT_EQ(view().bookEditGetFontSize(), 8);
        double top = 0, bottom = 0, left = 0, right = 0;
        view().bookEditGetMargins(&top, &bottom, &left, &right);
        EXPECT_EQ(left, 360.0) << id;  // twips: a quarter inch
        EXPECT_EQ(writer->adjust, 0) << id << ": labels are never narrowed";
        // The next report has its column titles again.
        engine().MfcSQLWantTitles(TRUE);
    }
}

TEST_P(Catalogue, LeaseSummariesTurnTheTotalsOff) {
    engine().MfcSQLWantTotals(TRUE);
    const std::string out = run(reportid::LeasesSummary, "select stateID, stateID, stateID from state;");
    EXPECT_EQ(out.find(" Totals "), std::string::npos);
    EXPECT_FALSE(engine().bWantTotals);
}

TEST_P(Catalogue, ColumnsWiderThanTheLineAskForTheNarrowLayout) {
    // The result page's view: 8-point characters of 107 twips between
    // half-inch margins on a letter sheet hold 100 a line.
    run(reportid::MasterUserList, "select name from state;");
    EXPECT_EQ(writer->lLineWidth, 100);
    // Three longs of 11 and their blanks: 36.
    const std::string threeLongs = "select stateID, stateID, stateID from state;";
    struct Case {
        LONG line;
        int adjust;
    } cases[] = {{35, 1}, {36, 0}, {37, 0}};
    for (const Case& c : cases) {
        marginsFor(c.line);
        run(77, threeLongs);
        EXPECT_EQ(writer->lLineWidth, c.line);
        EXPECT_EQ(writer->adjust, c.adjust) << c.line;
    }
}

TEST_P(Catalogue, TheColumnTitleLineFollowsTheLayout) {
    _ReportIDWaterSourceType selection;
    selection.from = CTime(2024, 1, 5, 0, 0, 0);
    selection.to = selection.from;
    const std::string out = run(reportid::SourceTypeOrders,
                                "select stateID as a, stateID as b, stateID as c, stateID as d, stateID as e, "
                                "name, stateID as orders, stateID as inv, abbrv from state;",
                                &selection);
    // Five hidden columns, then 30, 14, 14 and 30: the names cut to them, the
    // numbers' as wide as their fields (11); the line as the engine wrote it
    // under the marker.
    const std::string line = std::string(5, ' ') + std::string("name").append(26, ' ') + " " + std::string(5, ' ') +
                             "orders " + std::string(8, ' ') + "inv " + "abbrv" + std::string(25, ' ') + " ";
    EXPECT_EQ(writer->strTitleLine.str(), line);
    EXPECT_NE(out.find("[-[135]-]\r" + line + "\r"), std::string::npos) << out;
    // Each column starts after the ones before it and their blanks.
    EXPECT_EQ(writer->reportColumns[5].lStart, 5);
    EXPECT_EQ(writer->reportColumns[6].lStart, 36);
}

KESTRANE_ON_EACH_DATABASE(Catalogue);
