// Holders of one name in the reports that group by holder: each holder is
// one group (its name, titles and sub-totals once), whatever its lines'
// sources, dates or certificates would interleave it with the others.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bookpagesqlreportuser.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"
#include "reporttext.h"

namespace reportid = quillard::reportid;

using namespace reporttest;

namespace {

using Lines = std::vector<std::string>;

// Three holders named "Allred, Clara L" beside the district's. Sorted by
// name and then by source, type, date or certificate, their lines alternate:
// the first holds North A and Smith's A, the second and third North B; their
// orders (at Gate 7, of 1.25 to 4.25), certificates (W-1 to W-4) and
// schedules follow the same turns, so a line's figure tells its holding.
class Namesakes : public ReportDistrict {
protected:
    void SetUp() override {
        ReportDistrict::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        quillardtest::District& d = *district;
        for (LONG& holder : holders) holder = d.user("Allred", "Clara", "L");
        const LONG holdings[] = {d.holding(holders[0], kNorthA, {.shares = 1.0, .units = 10.0, .category = 1}),
                                 d.holding(holders[1], kNorthB, {.shares = 2.0, .units = 20.0, .category = 1}),
                                 d.holding(holders[0], kSmithsA, {.shares = 3.0, .units = 30.0, .category = 1}),
                                 d.holding(holders[2], kNorthB, {.shares = 4.0, .units = 40.0, .category = 1})};
        const LONG owners[] = {holders[0], holders[1], holders[0], holders[2]};
        const LONG sourceTypes[] = {kNorthA, kNorthB, kSmithsA, kNorthB};
        for (int i = 0; i < 4; ++i) {
            const std::string day = "2026-06-0" + std::to_string(i + 2);
            order(holdings[i], -1, -1, i + 1.25, day, day, 1);
            const LONG orderID = db().scalarLong("select max(waterorderID) from WaterOrder");
            d.schedule(orderID, owners[i], sourceTypes[i], 1, "2004-01-01 06:00:00", "2004-01-01 12:00:00",
                       "2026-01-01 08:00:00");
            // Certificates named in the holdings' turn, each on its holding.
            const std::string name = "W-" + std::to_string(i + 1);
            const LONG certificate = d.certificate(
                {.from = -1, .to = owners[i], .toDate = "2026-01-05 00:00:00", .name = name, .shares = i + 1.0});
            d.certificateInventory({.certificate = certificate, .holding = holdings[i], .valid = 1});
            exec("insert into Certificate (watertypeuserID, name) values (" + std::to_string(holdings[i]) + ", 'H" +
                 name + "')");
        }
    }

    std::string userReport(LONG id) {
        auto* users = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
        EXPECT_NE(users, nullptr);
        if (!users) return std::string();
        _ReportIDCertificate certificates;
        certificates.database = report->m_pDatabase;
        _ReportIDUser everyone;
        void* record = id == reportid::HoldingCertificates ? static_cast<void*>(&everyone) : &certificates;
        EXPECT_EQ(users->bookpageReportExecReport(id, -1, record), S_OK) << id;
        return resultText();
    }

    LONG holders[3] = {};
};

// The lines from the first namesake's on, up to the totals.
Lines namesakesLines(const std::string& text) {
    Lines out;
    bool in = false;
    for (const std::string& line : quillardtest::reportWords(text, '\r')) {
        if (line.find(" Totals ") != std::string::npos && line.find("Sub-Totals") == std::string::npos) break;
        in = in || line.find("Allred") != std::string::npos;
        if (in) out.push_back(line);
    }
    return out;
}

TEST_P(Namesakes, OrderBalancesGiveEachHolderOneGroupWithItsOwnSubTotals) {
    _ReportIDOrderBalance r;
    report->pMfcSQL->bResultRecreate = TRUE;
    ASSERT_EQ(page->bookpageReportExecReport(reportid::OrderBalances, &r), S_OK);
    const std::string text = resultText();
    const std::string sub =
        "----------------------------------------------- Sub-Totals ------------------------------------------------";
    const std::string titles = "Last First M Source TypeCat Orders Inventory";
    EXPECT_EQ(namesakesLines(text),
              (Lines{"Allred Clara L North Canal Class A P 1.25 10.00", "Clara L Smith's Creek Class A P 3.25 30.00",
                     sub, "4.50 40.00", titles, "Allred Clara L North Canal Class B P 2.25 20.00", sub, "2.25 20.00",
                     titles, "Allred Clara L North Canal Class B P 4.25 40.00", sub, "4.25 40.00"}))
        << text;
    EXPECT_EQ(quillardtest::lineWith(text, "11.00 100.00"), "11.00 100.00") << "the totals: " << text;
}

TEST_P(Namesakes, ListsByHolderKeepEachHoldersLinesTogether) {
    // The namesakes' lines in each report, by the figure that tells them
    // apart; "|" where a group ends (its sub-totals, or its name shown again).
    struct Case {
        const char* what;
        LONG id;
        std::string expected;
    };
    const Case cases[] = {
        {"order schedules", reportid::OrderSchedules, "1 3 | 2 | 4 |"},
        {"gate orders", reportid::GateOrders, "| 1 3 | 2 | 4 |"},
        {"certificate holdings", reportid::CertificateInventory, "1 3 | 2 | 4"},
        {"certificate orders", reportid::CertificateOrders, "1 3 | 2 | 4 |"},
        {"holdings' certificates", reportid::HoldingCertificates, "| 1 3 | 2 | 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gate orders and the holdings' certificates show a name on its
        // holder's first line only: a name shown is a group begun.
        const bool showsNameOnce = c.id == reportid::GateOrders || c.id == reportid::HoldingCertificates;
        std::string text;
        if (c.id == reportid::OrderSchedules) {
            _ReportIDSchedule r;
            r.from = CTime(2026, 6, 1, 0, 0, 0);
            r.to = CTime(2026, 6, 30, 23, 59, 59);
            EXPECT_EQ(page->bookpageReportExecReport(c.id, &r), S_OK);
            text = resultText();
        } else if (c.id == reportid::GateOrders) {
            _ReportIDGateOrder r;
            r.from = CTime(2026, 6, 1, 0, 0, 0);
            r.to = CTime(2026, 6, 30, 23, 59, 59);
            EXPECT_EQ(page->bookpageReportExecReport(c.id, &r), S_OK);
            text = resultText();
        } else {
            text = userReport(c.id);
        }
        // Each line of a holding by the holding's figure; "|" at a group's end.
        static const std::regex holding(R"((^| H?)W-([1-4])( |$)| ([1-4])\.25( |$))");
        std::string shape;
        bool sums = false;  // the line under "Sub-Totals"
        for (const std::string& line : namesakesLines(text)) {
            const bool subTotals = line.find("Sub-Totals") != std::string::npos;
            if (subTotals) shape += "| ";
            if (showsNameOnce && line.find("Allred") != std::string::npos) shape += "| ";
            std::smatch m;
            if (!sums && std::regex_search(line, m, holding)) shape += (m[2].matched ? m[2].str() : m[4].str()) + " ";
            sums = subTotals;
        }
        while (!shape.empty() && shape.back() == ' ') shape.pop_back();
        EXPECT_EQ(shape, c.expected) << text;
    }
}

KESTRANE_ON_EACH_DATABASE(Namesakes);

// Rows that tie on every key a list sorts them by: three holders "Dunn, Esme
// R" at one zip, their holdings of one source type and category, and their
// leases of one term and share; a second source "North Canal" whose source
// type has the names of North A too. They go in largest key first, so that a
// database's own order of the ties would show (the server gives them as
// they went in, SQLite by key); each list puts them by holder and then by
// key (the orders per source or source type, each of them one group beside
// another of the same names), the same text on either database.
class TiedRows : public ReportDistrict {
protected:
    void SetUp() override {
        ReportDistrict::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string city = std::to_string(db().scalarLong("select min(cityID) from city"));
        const std::string state = std::to_string(db().scalarLong("select min(stateID) from state"));
        // Each holder's address line is its key: "10 Mill Rd".
        for (const int user : {30, 20, 10})
            exec("insert into users (userID, nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values (" +
                 std::to_string(user) + ", 'Dunn', 'Esme', 'R', '" + std::to_string(user) + " Mill Rd', '84532', " +
                 city + ", " + state + ")");
        // Holdings 60 and 50 of holder 10, 40 of 20, 30 of 30, each with its
        // key and a half as its inventory; 50 and 40 have an order of a day,
        // of 1.05 and 1.04. Holder 10's holding 70 of the second North A
        // has one of 1.07.
        for (const auto& [holding, user] : {std::pair{60, 10}, {50, 10}, {40, 20}, {30, 30}}) {
            exec(
                "insert into WaterTypeUser (watertypeuserID, userID, watersourcetypeID, watersharecategoryID, "
                "waterShares, waterAcreFt) values (" +
                std::to_string(holding) + ", " + std::to_string(user) + ", " + std::to_string(kNorthA) + ", 1, 1.0, " +
                std::to_string(holding) + ".5)");
            if (holding == 50 || holding == 40)
                order(holding, -1, -1, 1.0 + holding / 1000.0, "2026-06-02", "2026-06-02");
        }
        quillardtest::District& d = *district;
        const LONG northAgain = d.sourceType(d.source("North Canal"), kClassA, 2.0);
        exec(
            "insert into WaterTypeUser (watertypeuserID, userID, watersourcetypeID, watersharecategoryID, "
            "waterShares, waterAcreFt) values (70, 10, " +
            std::to_string(northAgain) + ", 1, 1.0, 7.0)");
        order(70, -1, -1, 1.07, "2026-06-02", "2026-06-02");
        // Leases 90 and 70 to holder 10, 80 to 20, of Abbott's North A: no
        // order draws on them; certificate and inventory tell them apart.
        for (const auto& [lease, user] : {std::pair{90, 10}, {80, 20}, {70, 10}})
            exec(
                "insert into WaterLease (waterleaseID, watertypeuserID, userID, waterShares, waterAcreFt, "
                "shareAllocation, strt_dt, end_dt, bValid, certificate) values (" +
                std::to_string(lease) + ", " + std::to_string(kAbbottNorthA) + ", " + std::to_string(user) + ", 2.0, " +
                std::to_string(lease) + ".25, 2.0, '2026-01-01 00:00:00', '2026-12-31 23:59:59', 1, 'C-" +
                std::to_string(lease) + "')");
    }
};

TEST_P(TiedRows, ListsPutTiedRowsByHolderAndKey) {
    enum class Run { Reports, ReportFile, UserReports, Orders };
    struct Case {
        const char* what;
        Run run;
        LONG id;
        const char* key;  // a row's key in its text
        std::string expected;
    };
    const char* const address = R"(\b([0-9]0) Mill Rd)";
    const char* const holding = R"(\b([0-9]0)\.50\b)";
    const char* const certificate = R"(\bC-([0-9]0)\b)";
    const char* const leaseInventory = R"(\b([0-9]0)\.25\b)";
    // A holder's orders and their day's (a group's sub-totals, of one holder, the same).
    const char* const orders = R"(\b1\.0([457])\b)";
    const Case cases[] = {
        {"users", Run::Reports, reportid::MasterUserList, address, "10 20 30"},
        {"labels", Run::ReportFile, reportid::MailingLabels, address, "10 20 30"},
        {"category", Run::ReportFile, reportid::UsersCategory, holding, "50 60 40 30"},
        {"leases", Run::Reports, reportid::LeasesSummary, certificate, "70 90 80"},
        {"current leases", Run::Reports, reportid::CurrentLeasesSummary, certificate, "70 90 80"},
        {"lease inventory", Run::Reports, reportid::LeasesInventory, certificate, "70 90 80"},
        {"primary used", Run::UserReports, reportid::HoldingsUsage, holding, "50 40"},
        {"primary unused", Run::UserReports, reportid::HoldingsNoUsage, holding, "60 30"},
        {"lease unused", Run::UserReports, reportid::LeasesNoUsage, leaseInventory, "70 90 80"},
        {"primary used labels", Run::UserReports, reportid::HoldingsUsageLabels, address, "10 20"},
        {"primary unused labels", Run::UserReports, reportid::HoldingsNoUsageLabels, address, "10 30"},
        {"lease unused labels", Run::UserReports, reportid::LeasesNoUsageLabels, address, "10 20"},
        {"source/type user orders", Run::Orders, reportid::SourceTypeUserOrders, orders, "5 5 4 4 7 7 7 7"},
        {"source user orders", Run::Orders, reportid::SourceUserOrders, orders, "5 5 4 4 7 7 7 7"},
    };
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    auto* users = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
    ASSERT_NE(users, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _ReportIDUsage usage;
        _ReportIDUsageLabel label;
        _ReportIDUserOrderTotalsSource dated;
        dated.from = CTime(2026, 6, 1, 0, 0, 0);
        dated.to = CTime(2026, 6, 30, 23, 59, 59);
        const bool labels = reportid::within(c.id, reportid::HoldingsUsageLabels, reportid::LeasesNoUsageLabels);
        switch (c.run) {
            case Run::Reports:
                EXPECT_EQ(page->bookpageReportExecReport(c.id, nullptr), S_OK);
                break;
            case Run::ReportFile:
                EXPECT_EQ(page->bookpageReportExecReport(c.id), S_OK);
                break;
            case Run::UserReports:
                EXPECT_EQ(users->bookpageReportExecReport(c.id, -1, labels ? static_cast<void*>(&label) : &usage),
                          S_OK);
                break;
            case Run::Orders:
                EXPECT_EQ(page->bookpageReportExecReport(c.id, &dated), S_OK);
                break;
        }
        const std::string text = resultText();
        std::string keys;
        const std::regex key(c.key);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
            keys += (keys.empty() ? "" : " ") + (*it)[1].str();
        EXPECT_EQ(keys, c.expected) << text;
    }
}

KESTRANE_ON_EACH_DATABASE(TiedRows);

}  // namespace
