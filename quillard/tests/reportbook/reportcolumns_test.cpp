// Every report of the catalogue runs its statements on a fresh database of
// each kind, and each statement gives as many columns as the report's layout
// tables lay out: a column added to or moved out of a statement without its
// layout (or the other way round) fails here, on both databases. The
// statements that code reads by column name outside a layout (section lines,
// the account statement's sections, the delivery statistics) give as many
// columns as their names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bookpageassessment.h"
#include "bookpagesqlreport.h"
#include "bookpagesqlreportmeter.h"
#include "bookpagesqlreportuser.h"
#include "report/billinglines.h"
#include "report/statementqueries.h"
#include "database/volumeorders.h"
#include "platform/dbconnection.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "report/reportcolumns.h"
#include "reportbookfixture.h"

namespace reportid = quillard::reportid;

namespace {

// The book is opened because the statements are asked of its live objects: the "Reports" page
// builds some, and the meter and user builders take the book's database. The statements are then
// run on a pooled connection the test checks out itself, so no report is written to the result
// view.
class ReportColumns : public reporttest::ReportBookFixture {
protected:
    void SetUp() override {
        ReportBookFixture::SetUp();
        // A skip in the base SetUp returns only from that function; without this line the book
        // would be opened with no district behind it.
        if (IsSkipped()) return;
        // No rows are needed: a select that finds nothing still has its full number of columns.
        openBook({});
    }

    // The statements of a text, split at ";" outside quoted literals.
    static std::vector<std::string> split(const CString& text) {
        std::vector<std::string> out;
        std::string current;
        // A doubled quote inside a literal flips this twice and so leaves it as it was: in
        // 'O''Brien; x' the semicolon still counts as quoted. The text "select 'a;b'; select 2;"
        // gives two statements and an empty rest.
        bool quoted = false;
        for (char c : text.str()) {
            if (c == '\'') quoted = !quoted;
            if (c == ';' && !quoted) {
                out.push_back(current);
                current.clear();
                continue;
            }
            current += c;
        }
        // The last statement may have no ";" after it; when it has one, what is added here is
        // empty or line ends, and the next line drops it.
        out.push_back(current);
        std::erase_if(out, [](const std::string& s) { return s.find_first_not_of(" \r\n") == std::string::npos; });
        return out;
    }

    // Any record with `from` and `to`, set to the week from 2 March to the last second of 8 March
    // 2026; its other fields stay as its own constructor leaves them.
    template <class Record>
    static Record dated() {
        Record r;
        r.from = CTime(2026, 3, 2, 0, 0, 0);
        r.to = CTime(2026, 3, 8, 23, 59, 59);
        return r;
    }

    // The number of columns one statement gives on the test's database.
    int columnsOf(const CString& sql) {
        plat::db::Lease lease = plat::db::Pool::checkout(db().connectStr());
        plat::db::Statement st(lease);
        // An ASSERT cannot stand in a function that returns a value, so a failed statement is
        // recorded here and the caller still compares a count.
        EXPECT_TRUE(st.execute(sql.str())) << sql.str() << ": " << st.error().message;
        const int columns = st.columnCount();
        // The result is closed before the lease ends and its connection can serve another
        // checkout.
        st.closeResult();
        return columns;
    }

    // The statements report `id` runs under its own layout, as its page
    // builds them for one holder or meter (each variant the page has).
    std::vector<CString> statementsOf(LONG id) {
        constexpr LONG kUser = 1;
        std::vector<CString> out;
        kestraneCDatabase& d = *report->m_pDatabase;
        auto* reports = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
        // A file's text may hold several statements, which the caller splits. The function goes on
        // after it, so a report with a file can get built statements as well.
        if (const quillard::ReportFile* file = quillard::reportFile(id)) out.push_back(file->text);
        if (reportid::isSelection(id)) {
            // Both forms are built, per source type and per user, as their select lists can differ
            // while the layout must fit each.
            for (int8_t asUser : {0, 1}) {
                _ReportIDWaterSourceType chain;
                chain.selectedID = 1;
                chain.asUser = asUser;
                chain.dateRange = 1;
                chain.from = CTime(2026, 3, 2, 0, 0, 0);
                chain.to = CTime(2026, 3, 8, 23, 59, 59);
                out.push_back(reports->reportStatement(id, &chain));
            }
            return out;
        }
        if (id == reportid::VolumeDeliveries) {
            // The two sections are separate statements, and both are held to the widths of the one
            // report id.
            for (int section : {1, 2})
                out.push_back(bookpageSQLReport::reportVolumeSQL(section, CTime(2026, 3, 2, 0, 0, 0),
                                                                 CTime(2026, 3, 8, 0, 0, 0)));
            return out;
        }
        {
            auto orders = dated<_ReportIDOrderWeekUsers>();
            auto schedules = dated<_ReportIDSchedule>();
            auto sources = dated<_ReportIDUserOrderTotalsSource>();
            auto gates = dated<_ReportIDGateOrder>();
            // The page gets an untyped pointer and can only trust the id for what it points to, so
            // each id must be paired with the record its report reads. The casts give the branches
            // one common type, and the records are declared outside the expression so that they
            // outlive the call below.
            void* record = id == reportid::UserOrders ? static_cast<void*>(&orders)
                           : reportid::within(id, reportid::OrderSchedules, reportid::ChronologicalSchedules)
                               ? static_cast<void*>(&schedules)
                           : reportid::within(id, reportid::SourceTypeUserOrders, reportid::SourceUserOrders)
                               ? static_cast<void*>(&sources)
                           : id == reportid::GateOrders ? static_cast<void*>(&gates)
                                                        : nullptr;
            const CString sql = reports->reportStatement(id, record);
            // An empty text means this builder has nothing for the id; the builders below are
            // still asked.
            if (!sql.IsEmpty()) out.push_back(sql);
        }
        if (reportid::within(id, reportid::MeterReadings, reportid::MeterBalanceDated)) {
            for (LONG gate : {-1, 1}) {
                auto meter = dated<_ReportIDMeter>();
                auto meterOrders = dated<_ReportIDMeterOrder>();
                meter.gateID = meterOrders.gateID = gate;
                // The two order reports read another record type than the readings and balances,
                // though both carry the same gate and dates.
                const bool orders = id == reportid::MeterOrders || id == reportid::MeterOrdersDated;
                const CString sql = bookpageSQLReportMeter::meterStatement(
                    d, id, orders ? static_cast<const void*>(&meterOrders) : static_cast<const void*>(&meter));
                if (!sql.IsEmpty()) out.push_back(sql);  // 131 lists the users of one meter only
            }
        }
        for (LONG user : {LONG{0}, kUser}) {
            auto meter = dated<_ReportIDMeter>();
            auto meterOrders = dated<_ReportIDMeterOrder>();
            auto status = dated<_ReportIDUserStatus>();
            _ReportIDCertificate certificate;
            _ReportIDUser holder;
            // All five records name the same user, so whichever the id picks below agrees with the
            // `user` passed beside it.
            meter.userID = meterOrders.userID = status.userID = certificate.userID = holder.userID = user;
            const void* record = id == reportid::UserMeterReadings  ? static_cast<const void*>(&meter)
                                 : id == reportid::MeterOrdersDated ? static_cast<const void*>(&meterOrders)
                                 : id == reportid::AccountStatus    ? static_cast<const void*>(&status)
                                 : reportid::within(id, reportid::Certificates, reportid::CertificateComments)
                                     ? static_cast<const void*>(&certificate)
                                     : static_cast<const void*>(&holder);
            const CString sql = bookpageSQLReportUser::reportStatement(d, id, user, record);
            if (!sql.IsEmpty()) out.push_back(sql);
            // The billing builder is asked for every id too. Should two builders answer, both
            // texts are checked.
            const CString billing = bookpageAssessment::reportStatement(id, user);
            if (!billing.IsEmpty()) out.push_back(billing);
        }
        return out;
    }
};

}  // namespace

TEST_P(ReportColumns, EveryCataloguedReportGivesTheColumnsItsLayoutsLayOut) {
    const std::string connect = db().connectStr();
    for (LONG id : quillardbookReport::reportCatalogueIds()) {
        SCOPED_TRACE("report " + std::to_string(id));
        // The remote export's columns are the ones its definition names.
        if (id == reportid::RemoteExport) continue;
        const std::vector<CString> texts = statementsOf(id);
        // Without this a catalogued id that no builder answers would pass with nothing checked.
        ASSERT_FALSE(texts.empty()) << "a report of the catalogue that no page builds";
        const auto widths = quillardbookReport::reportLayoutWidths(id);
        for (const CString& text : texts) {
            for (const std::string& sql : split(text)) {
                SCOPED_TRACE(sql);
                plat::db::Lease lease = plat::db::Pool::checkout(connect);
                plat::db::Statement st(lease);
                // Fatal: the first statement that does not run ends the test, whereas a wrong
                // width below is only recorded and the loop goes on.
                ASSERT_TRUE(st.execute(sql)) << st.error().message;
                const int columns = st.columnCount();
                st.closeResult();
                // Each statement is held to every layout of its report. With widths {0, 9}, a
                // statement of 9 columns passes and one of 8 fails; the 0 is passed over. A report
                // whose widths are all 0 is checked only for running.
                for (size_t width : widths) {
                    if (width > 0) {
                        EXPECT_EQ(width, static_cast<size_t>(columns));
                    }
                }
            }
        }
    }
}

TEST_P(ReportColumns, StatementsReadByColumnNameGiveTheirNamedColumns) {
    namespace columns = quillard::reportcolumns;
    using quillard::billinglines::Line;
    using quillard::billinglines::sectionLineSql;
    const CTime day(2026, 3, 2, 0, 0, 0);
    struct Case {
        std::string what;
        CString sql;
        // Taken from the Count of the names the reading code uses, so the expected number follows
        // that list.
        LONG columns;
    };
    std::vector<Case> cases;
    // Each kind of line is built for three reports, giving six cases.
    for (Line line : {Line::Minimum, Line::PastDue}) {
        cases.push_back(
            {"111's section line", sectionLineSql(reportid::UserAssessments, 1, line), columns::assessmentline::Count});
        cases.push_back(
            {"112's section line", sectionLineSql(reportid::AssessmentBilling, 1, line), columns::billline::Count});
        cases.push_back(
            {"120's section line", sectionLineSql(reportid::OrderBilling, 1, line), columns::orderbilling::Count});
    }
    for (LONG user : {LONG{0}, LONG{1}}) {
        cases.push_back(
            {"the statement's extra inventories", statementInventoriesSql(user), columns::statementinventories::Count});
        cases.push_back({"the statement's transfers", statementTransfersSql(user), columns::statementtransfers::Count});
    }
    // Two choices of source type, two of lease order, and with or without a day make eight cases.
    // The null is cast because a bare nullptr beside &day would leave the list without a single
    // element type.
    for (bool sourceType : {false, true})
        for (bool leaseOwnFirst : {false, true})
            for (const CTime* on : {static_cast<const CTime*>(nullptr), &day})
                cases.push_back({"the delivered orders",
                                 quillard::volumestats::volumeOrdersSql(1, sourceType, leaseOwnFirst, on),
                                 columns::volumeorders::Count});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(columnsOf(c.sql), c.columns);
    }
    // 120's line is laid out as a row of its report.
    for (size_t width : quillardbookReport::reportLayoutWidths(reportid::OrderBilling)) {
        // The loop above held the statement to the same Count, so statement, names and layout
        // agree here.
        if (width > 0) {
            EXPECT_EQ(width, static_cast<size_t>(columns::orderbilling::Count));
        }
    }
}

// Gives the TEST_P bodies their database parameter; without an instantiation they would have
// nothing to run on.
KESTRANE_ON_EACH_DATABASE(ReportColumns);
