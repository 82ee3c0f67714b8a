// The reports' table (quillard/reportcatalogue.h), from which the report
// book's pages take the reports they serve and the writer its titles: each
// report named once, its report file and its layout where the table says,
// and each page's executor running its reports streamed as the table says.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "bookpageassessment.h"
#include "bookpagesqlreportmeter.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportcatalogue.h"
#include "quillard/reportfiles.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"
#include "testsupport/eachdatabase.h"

namespace reporttable {

namespace reports = quillard::reports;
namespace reportid = quillard::reportid;

TEST(ReportTable, EachReportIsNamedOnceWithItsFileAndItsLayout) {
    std::set<LONG> seen;
    for (const reports::Report& r : reports::kReports) {
        SCOPED_TRACE(r.id);
        EXPECT_TRUE(seen.insert(r.id).second) << "named twice";
        ASSERT_NE(r.title, nullptr);
        // A runner that reads the record is one that runs the report.
        EXPECT_EQ(r.record & ~r.runners, 0);
        // The Reports page's file runner is the report files' own list.
        EXPECT_EQ((r.runners & reports::kReportsFile) != 0, quillard::reportFile(r.id) != nullptr);
        // A report shown on the result view lays out its columns by a table
        // (general or narrow), or is a sheet of labels, which lays out its
        // own grid: without one, a text column is as wide as the driver
        // declares it, and a line runs past a thousand characters.
        if (r.runners != reports::kNone && !reportid::isLabels(r.id)) {
            const auto widths = quillardbookReport::reportLayoutWidths(r.id);
            EXPECT_TRUE(widths[0] > 0 || widths[1] > 0) << "no layout table";
        }
    }
    for (const quillard::ReportFile& f : quillard::reportFiles()) EXPECT_TRUE(seen.count(f.id)) << f.id;
    // The writer's catalogue is the table.
    EXPECT_EQ(quillardbookReport::reportCatalogueIds().size(), std::size(reports::kReports));
}

// Each page's executor runs its report on the engine's streaming connection
// (its rows read as the writer takes them, not held whole by the driver) and
// leaves the engine as it found it.
class ReportTableRuns : public reporttest::ReportDistrict {};

TEST_P(ReportTableRuns, EveryPagesExecutorStreamsTheRowsOfItsReports) {
    order(reporttest::kAbbottNorthA, -1, -1, 10.0, "2026-03-02", "2026-03-06", 1);
    order(-1, reporttest::kLeaseNamingSmithsA, -1, 5.0, "2026-03-04", "2026-03-04");
    const CTime from(2026, 3, 2, 0, 0, 0), to(2026, 3, 8, 23, 59, 59);
    auto* user = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
    auto* meter = dynamic_cast<bookpageSQLReportMeter*>(report->m_pPageReportMeter);
    auto* assessment = dynamic_cast<bookpageAssessment*>(report->m_pPageAssessment);
    ASSERT_TRUE(user && meter && assessment);
    // The report files, as an install puts them; taken away after.
    const std::filesystem::path folder = plat::paths::toLinux(std::string("C:") + quillard::kReportFolder);
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;

    struct Case {
        LONG id;
        reports::Runner runner;
        std::function<LONG()> run;
    };
    const Case cases[] = {
        {reportid::UserOrders, reports::kReportsCode,
         [&] {
             _ReportIDOrderWeekUsers r;
             r.from = from;
             r.to = to;
             return page->bookpageReportExecReport(reportid::UserOrders, &r);
         }},
        {reportid::UsersCategory, reports::kReportsFile,
         [&] { return page->bookpageReportExecReport(reportid::UsersCategory); }},
        {reportid::HoldingsUsage, reports::kUserReports,
         [&] { return user->bookpageReportExecReport(reportid::HoldingsUsage, -1, nullptr); }},
        {reportid::MeterReadings, reports::kMeterReports,
         [&] {
             _ReportIDMeter r;
             r.gateID = -1;
             return meter->bookpageReportExecReport(reportid::MeterReadings, &r);
         }},
        {reportid::UserAssessments, reports::kAssessments,
         [&] {
             _ReportIDAssessUser r;
             return assessment->bookpageReportExecReport(reportid::UserAssessments, -1, &r);
         }},
    };
    const std::string streaming = plat::db::streamingForm(db().connectStr());
    ASSERT_NE(streaming, db().connectStr()) << "no streaming form of the connection";
    bookMfcSQL* engine = report->pMfcSQL;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ASSERT_TRUE(reports::runs(c.id, c.runner));
        ASSERT_TRUE(reports::streams(c.id));
        plat::db::Pool::closeIdle(streaming);
        if (report->pPageRslt->pRichEdit) report->pPageRslt->pRichEdit->outputClear();
        EXPECT_EQ(c.run(), S_OK);
        EXPECT_NE(resultText().find("[-[" + std::to_string(c.id) + "]-]"), std::string::npos) << resultText();
        EXPECT_FALSE(engine->MfcSQLStreaming());
        // The streaming connection served the run and is back in the pool.
        EXPECT_EQ(plat::db::Pool::idleCount(streaming), 1u);
    }
    for (const quillard::ReportFile& f : quillard::reportFiles()) std::filesystem::remove(folder / f.name);
}

KESTRANE_ON_EACH_DATABASE(ReportTableRuns);

}  // namespace reporttable
