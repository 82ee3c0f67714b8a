// The reports that leave the office, on a small district of each database:
// the certificate reports and lists, the inventory transfers, the mailing
// labels, the address blocks above statements and bills, and the account
// statement with its order lines. Each is printed to the built-in PDF
// printer, which must carry the text of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "bookpagesqlreport.h"
#include "bookpagesqlreportuser.h"
#include "bookpageusersco.h"
#include "brastow/booklistsql.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookpagesql.h"
#include "brastow/bookpagesqlset.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/mfcsql.h"
#include "databook.h"
#include "platform/dbconnection.h"
#include "platform/mfc.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/inventorytransfer.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "quillard/watercertificate.h"
#include "reportbookfixture.h"
#include "reporttext.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"

namespace reportid = quillard::reportid;

namespace layoutstest {

using Lines = std::vector<std::string>;

namespace {

// Every line of the text, empty ones too, split at its line ends.
Lines rawLines(const std::string& text) {
    Lines out;
    std::string line;
    for (char c : text) {
        if (c == '\r') {
            out.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    out.push_back(line);
    return out;
}

// Users: 1 Abbott (two holdings, the care of 3), 2 Baker, 3 Carter, 4 Smith
// (a last name only), 5 Dunn (a state without abbreviation), 6 Evans (no
// state), 7 Ford (a state that is not there).
class Layouts : public reporttest::ReportBookFixture {
protected:
    void SetUp() override {
        ReportBookFixture::SetUp();
        if (IsSkipped()) return;
        quillardtest::District& d = *district;
        const LONG utah = d.state("Utah", "UT"), deseret = d.state("Deseret", ""), moab = d.city("Moab", utah);
        struct User {
            const char *last, *first, *middle, *line1, *zip;
            LONG state;
        };
        for (const User& u :
             {User{"Abbott", "Ann", "A", "1 Canal Rd", "84532", utah},
              User{"Baker", "Ben", "B", "2 Ditch Ln", "84532", utah},
              User{"Carter", "Cal", "", "3 Weir St", "84501", utah}, User{"Smith", "", "", "4 Main St", "84532", utah},
              User{"Dunn", "Dee", "", "5 Elm St", "84533", deseret}, User{"Evans", "Eve", "", "6 Oak St", "84532", -1},
              User{"Ford", "Fay", "", "7 Pine St", "84532", 99}})
            d.user(u.last, u.first, u.middle, {.line1 = u.line1, .zip = u.zip, .city = moab, .state = u.state});
        exec("insert into usersCO (userID, userIDCO) values (1, 3)");
        const LONG north = d.source("North Canal");
        const LONG classA = d.type("Class A", 2.0), classB = d.type("Class B", 1.0);
        const LONG northA = d.sourceType(north, classA, 2.0), northB = d.sourceType(north, classB, 1.0);
        const LONG primary = d.category("Primary", "P"), secondary = d.category("Secondary", "");
        // Holdings: Abbott's 1 and 2, Baker's 3.
        d.holding(1, northA, {.shares = 10.0, .units = 20.0, .category = primary, .updated = "2025-01-02 00:00:00"});
        d.holding(1, northB, {.shares = 4.0, .units = 4.0, .category = secondary, .updated = "2025-02-03 00:00:00"});
        d.holding(2, northA, {.shares = 6.0, .units = 12.0, .category = primary, .updated = "2025-01-05 00:00:00"});
        d.gate("Gate 7");
        openBook();
        if (HasFatalFailure()) return;
        users = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
        reports = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
        ASSERT_NE(users, nullptr);
        ASSERT_NE(reports, nullptr);
    }
    kestraneCDatabase& database() { return *report->m_pDatabase; }
    bookRichEdit& view() { return *report->pPageRslt->pRichEdit; }
    // The run's text as lines of words; the printed PDF must ink the same.
    Lines printed() {
        const std::string text = resultText();
        EXPECT_EQ(quillardtest::printedInk(view()), quillardtest::reportInk(text, '\r'));
        return quillardtest::reportWords(text, '\r');
    }
    void allOutput(bool on) { report->pPageQuery->m_allOutput.SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }

    LONG runUser(LONG id, LONG user, void* record) { return users->bookpageReportExecReport(id, user, record); }

    // The certificates: Abbott's C-1 (North Canal Class A P), C-2 (no
    // category) and C-3 (no source), on the holdings 1, 2 and none; Baker's
    // C-4 on his holding 3 and C-9, recorded as his but drawn on Abbott's
    // holding 1; orders on the three holdings.
    void certificates() {
        quillardtest::District& d = *district;
        struct Certificate {
            LONG to;
            const char* name;
            double shares;
            const char* given;  // dtTo
            LONG source, category;
        };
        for (const Certificate& c : {Certificate{1, "C-1", 10.0, "2026-01-05 00:00:00", 1, 1},
                                     Certificate{1, "C-2", 4.0, "2026-01-06 00:00:00", 1, -1},
                                     Certificate{1, "C-3", 1.0, "2026-01-07 00:00:00", -1, 1},
                                     Certificate{2, "C-4", 6.0, "2026-01-08 00:00:00", 1, 1},
                                     Certificate{2, "C-9", 2.0, "2026-01-09 00:00:00", 1, 1}})
            d.certificate({.from = -1,
                           .to = c.to,
                           .toDate = c.given,
                           .type = 1,
                           .source = c.source,
                           .category = c.category,
                           .name = c.name,
                           .shares = c.shares});
        for (auto [certificate, holding, valid] :
             {std::tuple{1, 1, 1}, std::tuple{2, 2, 0}, std::tuple{4, 3, 1}, std::tuple{5, 1, 1}})
            d.certificateInventory(
                quillardtest::District::CertificateRow{.certificate = certificate, .holding = holding, .valid = valid});
        d.order(5.0, "2026-03-02", "2026-03-08",
                {.holding = 1, .lease = -1, .inventory = -1, .sourceType = 1, .allocation = 2.0});
        d.order(3.0, "2026-04-01", "2026-04-07",
                {.holding = 3, .lease = -1, .inventory = -1, .sourceType = 1, .allocation = 2.0});
        d.order(2.0, "2026-03-10", "2026-03-12",
                {.holding = 2, .lease = -1, .inventory = -1, .sourceType = 2, .allocation = 1.0});
        for (const char* sql : {
                 "insert into watercertificatehist (watercertificateID, userIDTo, certificateName, amtShares, "
                 "watersourceID, watertypeID, watersharecategoryID, updt_dt) values (1, 1, 'C-1', 8.5, 1, 1, 1, "
                 "'2025-01-01 00:00:00')",
                 "insert into watercertificatehist (watercertificateID, userIDTo, certificateName, amtShares, "
                 "watersourceID, watertypeID, watersharecategoryID, updt_dt) values (4, 2, 'C-4', 5.25, 1, 1, 1, "
                 "'2025-06-01 00:00:00')",
             })
            exec(sql);
    }

    // Abbott's account: a lease taken from Baker's holding (1 March 2007 to
    // 28 February 2008, not valid), a lease of his holding 1 given to Baker,
    // two extra inventories and one made by a transfer from Baker, and the
    // orders of 2026 on his holding (through a reading at Gate 7), on the
    // lease and on two of the inventories. Baker's lease has an extra
    // inventory and one a transfer made, each with an order.
    void statements() {
        quillardtest::District& d = *district;
        auto lease = [&](LONG holding, LONG lessee, double shares, double units, bool valid, const char* start,
                         const char* end) {
            d.lease(holding, lessee,
                    {.shares = shares,
                     .units = units,
                     .allocation = 2.0,
                     .start = start,
                     .end = end,
                     .valid = valid,
                     .sourceType = -1,
                     .category = -1});
        };
        lease(3, 1, 1.0, 3.0, false, "2007-03-01 00:00:00", "2008-02-28 23:59:59");
        lease(1, 2, 1.0, 2.0, true, "2026-01-01 00:00:00", "2026-12-31 23:59:59");
        auto inventory = [&](LONG holding, LONG lease, double amount, const char* start, const char* end,
                             const char* reason) {
            d.inventory(
                holding, lease,
                {.amount = amount, .start = start, .end = end, .allocation = 2.0, .reason = reason, .sourceType = 1});
        };
        inventory(1, -1, 1.5, "2026-03-01 00:00:00", "2026-03-31 23:59:59", "Spring runoff");
        inventory(1, -1, 2.5, "2026-04-01 00:00:00", "2026-04-30 23:59:59", "Well credit");
        inventory(1, -1, 4.0, "2026-02-01 00:00:00", "2026-12-31 23:59:59", "from Baker ZVP(IT)");
        inventory(-1, 2, 0.5, "2026-05-01 00:00:00", "2026-05-31 23:59:59", "Lease top-up");
        inventory(-1, 2, 0.75, "2026-06-01 00:00:00", "2026-06-30 23:59:59", "ZVP(IT)");
        exec(
            "insert into WaterInventoryTransfer (watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
            "watertransferinventory, inventoryID, transfer_dt, certificate, reason) values (3, -1, 1, -1, 4.0, 3, "
            "'2026-02-01 10:30:00', 'C-4', 'Swap')");
        auto order = [&](LONG holding, LONG lease, LONG inventory, double amount, const char* first, const char* last,
                         LONG gate) {
            d.order(amount, first, last,
                    {.holding = holding,
                     .lease = lease,
                     .inventory = inventory,
                     .sourceType = 1,
                     .allocation = 2.0,
                     .gate = gate});
        };
        // Abbott's orders: own water (read at Gate 7), the lease, a transfer and an extra inventory.
        order(1, -1, -1, 5.0, "2026-03-02", "2026-03-08", 1);
        order(-1, 1, -1, 1.0, "2026-03-09", "2026-03-10", -1);
        order(-1, -1, 3, 2.0, "2026-03-11", "2026-03-12", -1);
        order(-1, -1, 1, 0.5, "2026-03-13", "2026-03-14", -1);
        // Baker's on his lease's inventories.
        order(-1, -1, 4, 0.25, "2026-05-02", "2026-05-03", -1);
        order(-1, -1, 5, 0.5, "2026-06-02", "2026-06-03", -1);
        district->reading(
            1, {.reading = 1234.5, .volume = 12.0, .start = "2026-03-02 00:00:00", .end = "2026-03-04 00:00:00"});
        district->meterOrder(1, 1);
    }
    // The user's statement for 2026 with the decimal places setting.
    std::string statement(LONG user, int places = 2) {
        // As typed on the "Settings" page, which the result page applies.
        SetDlgItemInt(report->pPageSet->hDialog, 1015, static_cast<UINT>(places), FALSE);
        _ReportIDUserStatus r;
        r.from = CTime(2026, 3, 1, 0, 0, 0);
        r.to = CTime(2026, 3, 31, 23, 59, 59);
        r.userID = user;
        EXPECT_EQ(runUser(reportid::AccountStatus, user, &r), S_OK);
        return resultText();
    }

    bookpageSQLReportUser* users = nullptr;
    bookpageSQLReport* reports = nullptr;
};

}  // namespace

// ---- certificates

TEST_P(Layouts, CertificatesShowEachHolderOnceWithSubTotalsAndTitlesBeforeTheNext) {
    certificates();
    _ReportIDCertificate r;
    r.database = &database();
    r.certificateID = 0;
    ASSERT_EQ(runUser(reportid::Certificates, -1, &r), S_OK);
    const Lines expected = {
        "January 7,2026",
        "Water Certificates",
        "[-[138]-]",
        "Name ID Source Shares DateOf",
        "Abbott, Ann A C-1 North Canal Class A P 10.00 01/05/26",
        "C-2 North Canal Class A -- 4.00 01/06/26",  // no category
        "C-3 -- Class A P 1.00 01/07/26",            // no source
        "------------------------------------------------ Sub-Totals ------------------------------------------------",
        "15.00",
        "Name ID Source Shares DateOf",
        "Baker, Ben B C-4 North Canal Class A P 6.00 01/08/26",
        "C-9 North Canal Class A P 2.00 01/09/26",
        "------------------------------------------------ Sub-Totals ------------------------------------------------",
        "8.00",
        "-------------------------------------------------- Totals --------------------------------------------------",
        "23.00",
        "Water Certificate Comments",
        "[-[142]-]",
        "certificateName certificatecomment",
    };
    EXPECT_EQ(printed(), expected);
}

TEST_P(Layouts, CertificatesPastAFewHoldersNameEachAsOneByOne) {
    // Past 64 certificates and holders a run reads every certificate's
    // holder and source, and every name, at once: each line still shows its
    // own, as the first ones read alone do.
    constexpr int kMany = 70;
    const std::string sub =
        "------------------------------------------------ Sub-Totals ------------------------------------------------";
    Lines expected = {"January 7,2026", "Water Certificates", "[-[138]-]"};
    for (int i = 1; i <= kMany; ++i) {
        char holder[16], name[16], line[80], sum[16];
        std::snprintf(holder, sizeof holder, "H%03d", i);
        std::snprintf(name, sizeof name, "K%03d", i);
        const bool categorised = i % 2 == 1;
        district->certificate({.from = -1,
                               .to = district->user(holder, "Hugh", "H"),
                               .toDate = "2026-01-05 00:00:00",
                               .type = 1,
                               .source = 1,
                               .category = categorised ? 1 : -1,
                               .name = name,
                               .shares = static_cast<double>(i)});
        std::snprintf(line, sizeof line, "%s, Hugh H %s North Canal Class A %s %d.00 01/05/26", holder, name,
                      categorised ? "P" : "--", i);
        std::snprintf(sum, sizeof sum, "%d.00", i);
        expected.insert(expected.end(), {"Name ID Source Shares DateOf", line, sub, sum});
    }
    expected.insert(expected.end(),
                    {"-------------------------------------------------- Totals "
                     "--------------------------------------------------",
                     "2485.00", "Water Certificate Comments", "[-[142]-]", "certificateName certificatecomment"});
    _ReportIDCertificate r;
    r.database = &database();
    r.certificateID = 0;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(runUser(reportid::Certificates, -1, &r), S_OK);
        EXPECT_EQ(printed(), expected);
    }
}

TEST_P(Layouts, EveryHoldersCertificatesReadInStatementsThatDoNotGrowWithThem) {
    // The district-wide list reads every certificate's holder and source and
    // every name at its first row, and each source, type and category once:
    // 8 certificates or 40, over sources, types and categories in turn, run
    // the same statements.
    district->source("South Canal");
    int added = 0;
    auto add = [&](int upTo) {
        for (; added < upTo; ++added) {
            char holder[16], name[16];
            std::snprintf(holder, sizeof holder, "H%03d", added);
            std::snprintf(name, sizeof name, "K%03d", added);
            district->certificate({.from = -1,
                                   .to = district->user(holder, "Hugh", "H"),
                                   .toDate = "2026-01-05 00:00:00",
                                   .type = 1 + added % 2,
                                   .source = 1 + added / 2 % 2,
                                   .category = 1 + added / 4 % 2,
                                   .name = name,
                                   .shares = 1.0});
        }
    };
    _ReportIDCertificate r;
    r.database = &database();
    r.certificateID = 0;
    std::vector<long long> statements;
    streamingConnectionMade();
    for (int upTo : {8, 40}) {
        add(upTo);
        const long long before = plat::db::statementsRun();
        ASSERT_EQ(runUser(reportid::Certificates, -1, &r), S_OK);
        statements.push_back(plat::db::statementsRun() - before);
        const std::string text = resultText();
        EXPECT_NE(text.find("K000"), std::string::npos);
        EXPECT_NE(text.find(upTo == 8 ? "K007" : "K039"), std::string::npos);
        EXPECT_NE(text.find("North Canal Class A P"), std::string::npos);
        EXPECT_NE(text.find("South Canal Class B P"), std::string::npos);
    }
    EXPECT_EQ(statements[0], statements[1]);
}

TEST_P(Layouts, OneHoldersCertificatesReadInStatementsThatDoNotGrowWithThem) {
    // The holder and source of each line come with its row: 3 certificates
    // of one holder or 12, listed for every holder or for that holder alone
    // (the User Reports page), run the same statements.
    const LONG holder = district->user("Hill", "Hugh", "H");
    int added = 0;
    auto add = [&](int upTo) {
        for (; added < upTo; ++added) {
            char name[16];
            std::snprintf(name, sizeof name, "K%03d", added);
            district->certificate({.from = -1,
                                   .to = holder,
                                   .toDate = "2026-01-05 00:00:00",
                                   .type = 1 + added % 2,
                                   .source = 1,
                                   .category = 1,
                                   .name = name,
                                   .shares = 1.0});
        }
    };
    for (const LONG listed : {holder, LONG{-1}}) {
        SCOPED_TRACE(listed);
        exec("delete from watercertificate");
        added = 0;
        _ReportIDCertificate r;
        r.database = &database();
        r.userID = listed;
        r.certificateID = 0;
        std::vector<long long> statements;
        streamingConnectionMade();
        for (int upTo : {3, 12}) {
            add(upTo);
            const long long before = plat::db::statementsRun();
            ASSERT_EQ(runUser(reportid::Certificates, listed, &r), S_OK);
            statements.push_back(plat::db::statementsRun() - before);
            const std::string text = resultText();
            EXPECT_NE(text.find(upTo == 3 ? "K002" : "K011"), std::string::npos);
            EXPECT_NE(text.find("Hill, Hugh H"), std::string::npos);
            EXPECT_NE(text.find("North Canal Class B P"), std::string::npos);
        }
        EXPECT_EQ(statements[0], statements[1]);
    }
}

TEST_P(Layouts, CertificateLinesTakeABlankANegativeOrATextAmountAndPartsThatAreNotThere) {
    // Two holders of one name, whose certificates' names alternate, are two
    // groups, each listed whole; a certificate without a source, type or
    // category (null), or with a source that is not there, shows "--" for
    // each; a blank amount adds nothing, a negative one takes away, and a
    // text (SQLite keeps one where a number belongs) is 0.
    const LONG other = district->user("Abbott", "Ann", "A");
    using C = quillardtest::District::Certificate;
    for (const C& c : {C{.from = -1, .to = 1, .toDate = "2026-01-05 00:00:00", .name = "C-1", .shares = 3.0},
                       C{.from = -1,
                       .to = other,
                       .toDate = "2026-01-07 00:00:00",
                       .type = 2,
                       .source = 1,
                       .name = "C-2",
                       .shares = -2.5},
                       C{.from = -1, .to = 1, .toDate = "2026-01-06 00:00:00", .source = 7, .name = "C-3"},
                       C{.from = -1,
                       .to = other,
                       .toDate = "2026-01-08 00:00:00",
                       .type = 1,
                       .source = 1,
                       .category = 1,
                       .name = "C-4",
                       .shares = 4.0}})
        district->certificate(c);
    if (!onPostgres()) {
        district->certificate({.from = -1, .to = other, .toDate = "2026-01-09 00:00:00", .name = "C-5"});
        exec("update watercertificate set amtShares = 'n/a' where certificateName = 'C-5'");
    }
    const std::string sub =
        "------------------------------------------------ Sub-Totals ------------------------------------------------";
    const std::string totals =
        "-------------------------------------------------- Totals --------------------------------------------------";
    const Lines first = {"January 7,2026",
                         "Water Certificates",
                         "[-[138]-]",
                         "Name ID Source Shares DateOf",
                         "Abbott, Ann A C-1 -- -- -- 3.00 01/05/26",
                         "C-3 -- -- -- 01/06/26",
                         sub,
                         "3.00"};
    const Lines comments = {"Water Certificate Comments", "[-[142]-]", "certificateName certificatecomment"};
    Lines every = first;
    for (const std::string& line : {std::string("Name ID Source Shares DateOf"),
                                    std::string("Abbott, Ann A C-2 North Canal Class B -- -2.50 01/07/26"),
                                    std::string("C-4 North Canal Class A P 4.00 01/08/26")})
        every.push_back(line);
    if (!onPostgres()) every.push_back("C-5 -- -- -- 0.00 01/09/26");
    for (const std::string& line : {sub, std::string("1.50"), totals, std::string("4.50")}) every.push_back(line);
    every.insert(every.end(), comments.begin(), comments.end());
    Lines one = first;
    for (const std::string& line : {totals, std::string("3.00")}) one.push_back(line);
    one.insert(one.end(), comments.begin(), comments.end());

    _ReportIDCertificate r;
    r.database = &database();
    r.certificateID = 0;
    for (const auto& [listed, expected] : {std::pair{LONG{-1}, every}, std::pair{LONG{1}, one}}) {
        SCOPED_TRACE(listed);
        r.userID = listed;
        ASSERT_EQ(runUser(reportid::Certificates, listed, &r), S_OK);
        EXPECT_EQ(printed(), expected);
    }
}

TEST_P(Layouts, HolderListsReadTheirNamesAndSourcesInStatementsThatDoNotGrowWithThem) {
    // A list over the district names most holders: every name is read at
    // its first row and each source and category once, so 8 holders or 40,
    // over two types and two categories, run the same statements, each row
    // named as one by one: the unused holdings and the leases' certificates.
    quillardtest::District& d = *district;
    const LONG south = d.source("South Canal");
    const LONG types[] = {d.sourceType(south, 1), d.sourceType(south, 2)};
    int added = 0;
    auto add = [&](int upTo) {
        for (; added < upTo; ++added) {
            char holder[16];
            std::snprintf(holder, sizeof holder, "H%03d", added);
            const LONG user = d.user(holder, "Hugh", "H");
            d.lease(d.holding(user, types[added % 2], 1 + added / 2 % 2, 1.0), user);
        }
        exec("update WaterLease set certificate = 'L-' || waterleaseID");
    };
    _ReportIDUsage usage;
    _ReportIDUser everyone;
    everyone.userID = -1;
    struct List {
        LONG id;
        void* record;
        std::vector<long long> statements;
    };
    List lists[] = {{reportid::HoldingsNoUsage, &usage, {}}, {reportid::LeaseCertificates, &everyone, {}}};
    streamingConnectionMade();
    for (int upTo : {8, 40}) {
        add(upTo);
        for (List& list : lists) {
            const long long before = plat::db::statementsRun();
            ASSERT_EQ(runUser(list.id, -1, list.record), S_OK);
            list.statements.push_back(plat::db::statementsRun() - before);
            const std::string text = resultText();
            EXPECT_NE(text.find("H000, Hugh H"), std::string::npos) << list.id << text;
            EXPECT_NE(text.find(upTo == 8 ? "H007, Hugh H" : "H039, Hugh H"), std::string::npos) << list.id << text;
            EXPECT_NE(text.find("South Canal Class A P"), std::string::npos) << list.id << text;
            EXPECT_NE(text.find("South Canal Class B Secondary"), std::string::npos) << list.id << text;
        }
    }
    for (const List& list : lists) EXPECT_EQ(list.statements[0], list.statements[1]) << list.id;
}

TEST_P(Layouts, HoldingsAndOrdersGroupByTheHoldingsHolderAndTheHistoryHasNoSubTotals) {
    certificates();
    _ReportIDCertificate r;
    r.database = &database();
    r.certificateID = 0;
    // C-9 is Baker's certificate on Abbott's holding: its orders are Abbott's.
    ASSERT_EQ(runUser(reportid::CertificateOrders, -1, &r), S_OK);
    EXPECT_EQ(printed(), (Lines{
                             "January 7,2026",
                             "Water Certificate Order",
                             "[-[140]-]",
                             "Name ID Source Orders Start End",
                             "Abbott, Ann A C-1 North Canal Class A P 5.00 03/02/26 03/08/26",
                             "C-2 North Canal Class B 2.00 03/10/26 03/12/26",
                             "C-9 North Canal Class A P 5.00 03/02/26 03/08/26",
                             "------------------------------------------------ Sub-Totals "
                             "------------------------------------------------",
                             "12.00",
                             "Name ID Source Orders Start End",
                             "Baker, Ben B C-4 North Canal Class A P 3.00 04/01/26 04/07/26",
                             "------------------------------------------------ Sub-Totals "
                             "------------------------------------------------",
                             "3.00",
                             "-------------------------------------------------- Totals "
                             "--------------------------------------------------",
                             "15.00",
                         }));
    // 141: the titles again at each holder, no sub-totals.
    ASSERT_EQ(runUser(reportid::CertificateHistory, -1, &r), S_OK);
    const Lines all = printed();
    const auto history = std::find(all.begin(), all.end(), "Water Certificate Inventory History");
    ASSERT_NE(history, all.end());
    EXPECT_EQ(Lines(history, all.end()), (Lines{
                                             "Water Certificate Inventory History",
                                             "[-[141]-]",
                                             "Name ID Source Shares DateOf",
                                             "Abbott, Ann A C-1 North Canal Class A P 8.50",
                                             "Name ID Source Shares DateOf",
                                             "Baker, Ben B C-4 North Canal Class A P 5.25",
                                         }));
}

TEST_P(Layouts, ACommentStoredWithLineBreaksPrintsOnOneLine) {
    certificates();
    _WaterCertificateComment c;
    c.watercertificateID = 1;
    c.certificatecomment = "First line\r\nsecond line\r\nthird";
    ASSERT_EQ(database().wccAdd(&c), S_OK);
    _ReportIDCertificate r;
    r.database = &database();
    r.userID = 1;
    r.certificateID = 0;
    ASSERT_EQ(runUser(reportid::Certificates, 1, &r), S_OK);
    const Lines lines = printed();
    EXPECT_EQ(lines.back(), "C-1 First line second line third");
    EXPECT_NE(resultText().find("First line second line third"), std::string::npos) << "one blank for each break";
}

TEST_P(Layouts, CertificateListsShowAUsersNameOnceInEveryRun) {
    for (const char* sql : {
             "insert into Certificate (watertypeuserID, name) values (1, 'HC-1')",
             "insert into Certificate (watertypeuserID, name) values (1, 'HC-2')",
             "insert into Certificate (watertypeuserID, name) values (2, 'HC-3')",
             "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, certificate, "
             "watersourcetypeID, watersharecategoryID) values (3, 1, 1.0, 2.0, 'L-100', -1, -1)",
         })
        exec(sql);
    _ReportIDUser all;
    const Lines holdings = {
        "January 7,2026",
        "Certificates",
        "[-[145]-]",
        "Name Source Certificate",
        "Abbott, Ann A North Canal Class A P HC-1",
        "North Canal Class A P HC-2",
        "North Canal Class B Secondary HC-3",
    };
    // The second run starts afresh: its first row shows the name again.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(runUser(reportid::HoldingCertificates, -1, &all), S_OK);
        EXPECT_EQ(printed(), holdings) << run;
    }
    ASSERT_EQ(runUser(reportid::LeaseCertificates, -1, &all), S_OK);
    const Lines leases = printed();
    ASSERT_FALSE(leases.empty());
    EXPECT_EQ(leases.back(), "Abbott, Ann A 1 North Canal Class A P L-100");
}

TEST_P(Layouts, TransfersNameBothSidesAndLeaveWhatIsNotFoundEmpty) {
    district->lease(3, 1, {.shares = 1.0, .units = 3.0, .allocation = 2.0, .sourceType = -1, .category = -1});
    district->lease(2, 2, {.shares = 1.0, .units = 1.0, .allocation = 1.0, .sourceType = -1, .category = -1});
    district->inventory(1, -1, {.amount = 1.0, .reason = "x"});
    // Lease to lease: Abbott's lease of Baker's holding to Baker's lease of Abbott's holding 2.
    exec(
        "insert into WaterInventoryTransfer (watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
        "watertransferinventory, inventoryID, transfer_dt, certificate, reason) values (-1, 1, -1, 2, 1.5, 1, "
        "'2026-02-01 00:00:00', 'C-7', 'Lease swap')");
    // To nobody.
    exec(
        "insert into WaterInventoryTransfer (watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
        "watertransferinventory, inventoryID, transfer_dt, certificate, reason) values (1, -1, -1, -1, 0.5, 1, "
        "'2026-02-02 00:00:00', 'C-8', 'Lost')");
    exec("update users set addr_ln_2 = 'Suite 9' where userID = 1");
    _ReportIDUser abbott;
    abbott.userID = 1;
    ASSERT_EQ(runUser(reportid::InventoryTransfers, 1, &abbott), S_OK);
    const std::string text = resultText();
    EXPECT_EQ(text.find("Suite 9"), std::string::npos) << "never the address placeholder: " << text;
    EXPECT_EQ(quillardtest::lineWith(text, "1 "),
              "1 Abbott, Ann A Baker, Ben B 1.50 North Canal 02/01/26 C-7 Lease swap");
    EXPECT_EQ(quillardtest::lineWith(text, "2 "), "2 Abbott, Ann A 0.50 02/02/26 C-8 Lost");
    printed();
}

// ---- labels

TEST_P(Layouts, LabelsFillTheGridWithACareOfLabelAfterItsUser) {
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    ASSERT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
    const LONG width = reports->writer()->reportGetLineWidth();
    ASSERT_GT(width, 60);
    const size_t labelWidth = static_cast<size_t>(width / 3 + 6);
    // Three labels a row at 0, labelWidth and twice that.
    auto row = [&](const std::string& a, const std::string& b, const std::string& c) {
        std::string line(static_cast<size_t>(width) + 7, ' ');
        line.replace(0, a.size(), a);
        line.replace(labelWidth, b.size(), b);
        line.replace(2 * labelWidth, c.size(), c);
        return line;
    };
    const std::string blank = row("", "", "");
    const Lines expected = {
        "",
        "",
        row("", "", "Abbott, Ann A"),
        row("Carter, Cal", "Abbott, Ann A", "C/O:Carter, Cal"),
        row("3 Weir St", "1 Canal Rd", "3 Weir St"),
        blank,
        row("Moab, UT, 84501", "Moab, UT, 84532", "Moab, UT, 84501"),
        blank,
        blank,
        blank,
        blank,
        row("Baker, Ben B", "Smith,", "Dunn, Dee"),
        row("2 Ditch Ln", "4 Main St", "5 Elm St"),
        blank,
        row("Moab, UT, 84532", "Moab, UT, 84532", "Moab, 84533"),  // a state without abbreviation keeps the zip
        blank,
        blank,
        blank,
        "",
    };
    EXPECT_EQ(rawLines(resultText()), expected);
    printed();

    // A second run starts its grid afresh.
    ASSERT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
    EXPECT_EQ(rawLines(resultText()), expected);

    // "All Output" off: no labels.
    allOutput(false);
    ASSERT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
    EXPECT_EQ(resultText().find("Abbott"), std::string::npos);
    allOutput(true);
}

TEST_P(Layouts, LabelsPastAFewUsersShowEachUsersFirstCareOfLink) {
    // Past 64 users a run reads every "In Care Of" link at once: each user
    // still gets the label of its first link (none when that one names no
    // user), as the first users read alone do; a second run reads afresh.
    for (int i = 1; i <= 70; ++i) {
        char last[16];
        std::snprintf(last, sizeof last, "Z%03d", i);
        const LONG user = district->user(last, "Z", "", {.line1 = "9 Road", .zip = "99999", .city = 1, .state = 1});
        const std::string links[4][2] = {{"2", "3"}, {"3", ""}, {"-1", "3"}, {"", ""}};
        for (const std::string& other : links[i % 4])
            if (!other.empty())
                exec("insert into usersCO (userID, userIDCO) values (" + std::to_string(user) + ", " + other + ")");
    }
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    const auto count = [&](const std::string& label) {
        EXPECT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
        const std::string text = resultText();
        size_t n = 0;
        for (size_t at = text.find(label); at != std::string::npos; at = text.find(label, at + 1)) ++n;
        return n;
    };
    // Abbott and every fourth from Z001 in care of Carter; every fourth from Z004 of Baker.
    EXPECT_EQ(count("C/O:Carter, Cal"), 19u);
    EXPECT_EQ(count("C/O:Baker, Ben B"), 17u);
    exec("delete from usersCO where userIDCO = 2");
    EXPECT_EQ(count("C/O:Baker, Ben B"), 0u);
    EXPECT_EQ(count("C/O:Carter, Cal"), 36u);
}

TEST_P(Layouts, TheThirtyFirstLabelStartsTheSecondPageAndLongTextsKeepToTheirRoom) {
    exec("delete from usersCO");
    for (int i = 0; i < 26; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        district->user("Zuser" + n, "Z", "", {.line1 = n + " Road", .zip = "99999", .city = 1, .state = 1});
    }
    // A long name and a long address, listed first.
    exec(
        "update users set nameL = 'Abernathy-Bartholomew-Carrington', zip = '00001', addr_ln_1 = "
        "'1234 Long Irrigation Canal Service Road East' where userID = 1");
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    ASSERT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
    const LONG width = reports->writer()->reportGetLineWidth();
    const size_t room = static_cast<size_t>(width / 3);
    const Lines lines = rawLines(resultText());
    // 31 labels: ten row blocks of 8 lines after the two empty ones, then one
    // more empty line and the 31st label's row block.
    ASSERT_EQ(lines.size(), 2u + 80u + 1u + 8u + 1u);
    EXPECT_EQ(lines[1 + 8 * 10 + 1], "");
    EXPECT_EQ(lines[1 + 8 * 10 + 2].find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(lines[1 + 8 * 10 + 3].substr(0, 8), "Zuser25,");
    // The name is cut at the room, the address goes on in the next line.
    const std::string name = "Abernathy-Bartholomew-Carrington, Ann A";
    EXPECT_EQ(lines[3].substr(0, room + 1), name.substr(0, room) + " ");
    const std::string address = "1234 Long Irrigation Canal Service Road East";
    EXPECT_EQ(lines[4].substr(0, room), address.substr(0, room));
    EXPECT_EQ(lines[5].substr(0, address.size() - room), address.substr(room));
}

TEST_P(Layouts, AFullViewEndsWithWholeRowBlocksOfLabelsAndTheNotice) {
    // A view that fills part way through the grid (in a row block's first,
    // second or last label, or at a page's empty line) holds the sheet's
    // row blocks that fit whole, then the notice of the cut.
    exec("delete from usersCO");
    for (int i = 0; i < 40; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        district->user("Yuser" + n, "Y", "", {.line1 = n + " Road", .zip = "99999", .city = 1, .state = 1});
    }
    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    ASSERT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
    const std::string whole = resultText();
    const LONG width = reports->writer()->reportGetLineWidth();
    const long block = 8 * (width + 8);
    ASSERT_GT(static_cast<long>(whole.size()), 11 * block);
    for (const long limit : {block + 40, block + width / 2 + 40, 3 * block - 5, 10 * block + 2, 10 * block + 3}) {
        SCOPED_TRACE(limit);
        report->pPageRslt->bookpageSetViewLimit(limit);
        ASSERT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
        const std::string shown = resultText();
        const size_t notice = shown.find("\rOutput cut at ");
        ASSERT_NE(notice, std::string::npos) << shown.substr(0, 400);
        EXPECT_EQ(shown.substr(0, notice), whole.substr(0, notice));
        EXPECT_EQ((notice - 2) % static_cast<size_t>(block), 0u) << "a row block cut";
        EXPECT_GT(static_cast<long>(notice) + block + MfcSQL::kRichCutNoticeRoom, limit) << "a row block left out";
        EXPECT_TRUE(report->pPageRslt->pRichEdit->bookEditIsCut());
    }
}

TEST_P(Layouts, TheUserPagesLabelsWriteTheGridToo) {
    district->order(3.0, "2026-04-01", "2026-04-07",
                    {.holding = 3, .lease = -1, .inventory = -1, .sourceType = 1, .allocation = 2.0});
    _ReportIDUsageLabel label;
    ASSERT_EQ(runUser(reportid::HoldingsUsageLabels, -1, &label), S_OK);
    const Lines lines = rawLines(resultText());
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2), (Lines{"", ""}));
    EXPECT_EQ(lines[3].substr(0, 12), "Baker, Ben B");
    EXPECT_EQ(lines[6].substr(0, 15), "Moab, UT, 84532");
}

// ---- address blocks

TEST_P(Layouts, AddressBlocksWriteWhatTheUserHasAndKeepTheSelection) {
    struct Case {
        LONG user;
        Lines block;  // the lines between the title and the statement
    } cases[] = {
        {4, {"Smith,", "4 Main St", "Moab, Utah 84532"}},  // the city line with the state's full name
        {6, {"Evans, Eve"}},                               // no state: the name line only
        {7, {"Ford, Fay", "7 Pine St"}},                   // a state that is not there: no city line
    };
    for (const Case& c : cases) {
        const std::string text = statement(c.user);
        const Lines words = quillardtest::reportWords(text, '\r');
        const auto title = std::find(words.begin(), words.end(), "Account Current Status");
        const auto rule = std::find(words.begin(), words.end(), std::string(59, '-'));
        ASSERT_NE(title, words.end());
        EXPECT_EQ(Lines(title + 1, rule), c.block) << c.user;
    }
    const std::string smith = statement(4);
    EXPECT_NE(smith.find("\rSmith, \r"), std::string::npos) << "a last name alone keeps its separator: " << smith;

    // A selection in the view stays where the user made it.
    CRichEditCtrl& edit = view().GetRichEditCtrl();
    edit.SetSel(3, 9);
    EXPECT_EQ(users->writer()->reportUserGetLabel(1), S_OK);
    long from = 0, to = 0;
    edit.GetSel(from, to);
    EXPECT_EQ(from, 3);
    EXPECT_EQ(to, 9);
    // "All Output" off, a user below 1, no care-of user: nothing and the failure.
    EXPECT_EQ(users->writer()->reportUserGetLabelCO(2, 0), E_UNEXPECTED);
    EXPECT_EQ(users->writer()->reportUserGetLabel(0), E_UNEXPECTED);
    allOutput(false);
    EXPECT_EQ(users->writer()->reportUserGetLabel(1), E_UNEXPECTED);
    allOutput(true);
}

// A user in the care of two others: the statement, the bill and the label
// name the same care-of user as the "In Care Of" page shows, the first link.
TEST_P(Layouts, WithTwoCareOfLinksThePaperworkNamesTheOneTheInCareOfPageShows) {
    exec("insert into usersCO (userID, userIDCO) values (1, 2)");  // Baker, linked after Carter
    auto* careOfPage = dynamic_cast<bookpageUsersCO*>(data->book().m_pPageUsersCO);
    ASSERT_NE(careOfPage, nullptr);
    LONG shown = -1;
    careOfPage->UsersCOInit(careOfPage->bookpageDialog(), 1, &shown);
    ASSERT_EQ(shown, 3);

    EXPECT_EQ(users->writer()->reportGetNameCOID(1), 3);
    const Lines words = quillardtest::reportWords(statement(1), '\r');
    EXPECT_NE(std::find(words.begin(), words.end(), "C/O : Carter, Cal"), words.end());
    EXPECT_EQ(std::find(words.begin(), words.end(), "C/O : Baker, Ben B"), words.end());

    view().GetRichEditCtrl().SetWindowText("");
    EXPECT_EQ(users->writer()->reportGetLabelCOAssess(1, 0), S_OK);
    EXPECT_EQ(quillardtest::reportWords(resultText(), '\r'),
              (Lines{"C/O : Carter, Cal", "3 Weir St", "Moab, Utah 84501"}));

    std::string why;
    ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    ASSERT_EQ(reports->bookpageReportExecReport(reportid::MailingLabels), S_OK);
    EXPECT_TRUE(reporttest::has(resultText(), "C/O:Carter")) << resultText();
    EXPECT_FALSE(reporttest::has(resultText(), "C/O:Baker")) << resultText();
}

// An extra inventory a transfer made: 6.38 from a holding at 0.5003 a share
// is stored as 12.75 shares at 0.50. Its block gives the amount transferred
// as its original inventory, not 12.75 x 0.50 rounded down; a group's row
// keeps shares x allocation.
TEST_P(Layouts, AnExtraInventoryBlockPrintsItsOneOriginalFigure) {
    _InventoryTransfer transfer{};
    transfer.watertypeuserID = 3;
    transfer.waterleaseID = transfer.waterleaseIDto = -1;
    transfer.watertypeuserIDto = 1;
    transfer.shareAllocation = 0.5003;
    transfer.watertransferinventory = 6.38;
    transfer.transfer_dt = CTime(2026, 2, 1, 10, 30, 0);
    transfer.inventoryID = database().CreateInventoryTransferInventory(&transfer, nullptr);
    ASSERT_GT(transfer.inventoryID, 0);
    ASSERT_GT(database().CreateInventoryTransfer(&transfer, nullptr), 0);
    // A group's row of the same shares and allocation, stored rounded down.
    district->inventory(1, -1,
                        {.amount = 6.37,
                         .start = "2026-03-01 00:00:00",
                         .end = "2026-03-31 23:59:59",
                         .allocation = 0.5,
                         .reason = "Spring runoff",
                         .sourceType = 1,
                         .shares = 12.75});
    const auto blocks = [&] {
        const Lines words = quillardtest::reportWords(statement(1), '\r');
        Lines out;
        for (auto at = std::find(words.begin(), words.end(), "Extra-Inventory(s) :"); at != words.end(); ++at) {
            if (*at == std::string(59, '-')) break;
            if (at->rfind("Shares", 0) == 0 || at->rfind("Original", 0) == 0 || at->rfind("Current", 0) == 0)
                out.push_back(*at);
        }
        return out;
    };
    EXPECT_EQ(blocks(), (Lines{"Shares : 12.75", "Original Inventory : 6.38", "Current Inventory : 6.38",
                               "Shares : 12.75", "Original Inventory : 6.37", "Current Inventory : 6.37"}));
    // Water drawn on the transferred amount lowers its current inventory only.
    exec("update Inventory set inventory = 5.38 where inventoryID = " + std::to_string(transfer.inventoryID));
    EXPECT_EQ(blocks(), (Lines{"Shares : 12.75", "Original Inventory : 6.38", "Current Inventory : 5.38",
                               "Shares : 12.75", "Original Inventory : 6.37", "Current Inventory : 6.37"}));
}

// ---- the account statement

TEST_P(Layouts, TheStatementListsEverySectionAboveTheOrderLines) {
    certificates();
    exec("delete from watercertificateinventory where watercertificateID = 5");
    statements();
    const Lines expected = {
        "January 7,2026",
        "Account Current Status",
        "Abbott, Ann A",
        "1 Canal Rd",
        "Moab, Utah 84532",
        "C/O : Carter, Cal",
        "3 Weir St",
        "Moab, Utah 84501",
        "Source Inventory(s) :",
        "01/02/2025 North Canal Class A",
        "Category : Primary ( P )",
        "Shares : 10.00",
        "Original Inventory : 20.00 @ 2.00 Original Share Allocation",
        "Current Inventory : 20.00 @ 2.00 Current Share Allocation",
        "Certificate ID : 1",
        "Certificate Name : C-1",
        "Certificate Status : Active",
        "02/03/2025 North Canal Class B",
        "Category : Secondary",
        "Shares : 4.00",
        "Original Inventory : 4.00 @ 1.00 Original Share Allocation",
        "Current Inventory : 4.00 @ 1.00 Current Share Allocation",
        "Certificate ID : 2",
        "Certificate Name : C-2",
        "Certificate Status : Inactive",
        std::string(59, '-'),
        "Original Inventory(s) : 24.00",
        "Current Inventory(s) : 24.00",
        std::string(59, '-'),
        "Extra-Inventory(s) :",
        "02-01-26 12-31-26 Inventory Transfer",
        "Inventory ID : 3",
        "Source Type : (IT)North Canal Class A( P )",
        "Share Allocation : 2.00",
        "Shares : 0.00",
        "Original Inventory : 4.00",  // the amount its transfer made
        "Current Inventory : 4.00",
        "03-01-26 03-31-26 Spring runoff",
        "Inventory ID : 1",
        "Source Type : North Canal Class A( P )",
        "Share Allocation : 2.00",
        "Shares : 0.00",
        "Original Inventory : 0.00",
        "Current Inventory : 1.50",
        "04-01-26 04-30-26 Well credit",
        "Inventory ID : 2",
        "Source Type : North Canal Class A( P )",
        "Share Allocation : 2.00",
        "Shares : 0.00",
        "Original Inventory : 0.00",
        "Current Inventory : 2.50",
        std::string(59, '-'),
        "Current Extra Inventory(s) : 4.00",
        "Current Inventory Transfer(s) : 4.00",
        std::string(59, '-'),
        "Water Leasee(s) :",
        "03-01-07 02-28-08 Abbott, Ann A from Baker, Ben B",
        "Lease ID : 1",
        "Source Type : North Canal Class A P",
        "Shares : 1.00",
        "Original Inventory : 2.00 @ 2.00 Original Share Allocation",
        "Current Inventory : 3.00 @ 2.00 Current Share Allocation",
        "Valid : FALSE",
        "Certificate ID : 4",
        "Certificate Name : C-4",
        "Certificate Status : Active",
        std::string(59, '-'),
        "Current Leasee(s) Inventory(s) : 3.00",
        std::string(59, '-'),
        "Water Leasor(s) :",
        "01-01-26 12-31-26 Baker, Ben B from Abbott, Ann A",
        "Lease ID : 2",
        "Source Type : North Canal Class A P",
        "Shares : 1.00",
        "Original Inventory : 2.00 @ 2.00 Original Share Allocation",
        "Current Inventory : 2.00 @ 2.00 Current Share Allocation",
        "Valid : TRUE",
        "Certificate ID : 1",
        "Certificate Name : C-1",
        "Certificate Status : Active",
        std::string(59, '-'),
        "Current Leasor(s) Inventory(s) : 2.00",
        std::string(59, '-'),
        "Inventory Transfer(s) :",
        "2026-02-01 From : Baker, Ben B To : Abbott, Ann A",
        "Transfer ID : 1",
        "Transfer UoM : 4.00",
        "From Source : North Canal Class A P",
        "To Source : North Canal Class A P",
        "Certificate : C-4",
        "Reason : Swap",
        std::string(59, '-'),
        // W: 24 original + 2 leased in + 4 received and 2 ordered on it - 2 leased out
        "Original Inventory : 24.00",
        "Original Inventory w/Leases/Transfers : 30.00",
        "Available Inventory : 31.00",  // 24 + 3 leased in + 4 transferred
        "Available Extra Inventory : 4.00",
        "Available Inventory Total : 35.00",
        std::string(59, '-'),
        "Orders : Reporting for Year : 2026",
    };
    const std::string text = statement(1);
    const Lines words = printed();
    const auto orders = std::find(words.begin(), words.end(), "Orders : Reporting for Year : 2026");
    ASSERT_NE(orders, words.end()) << text;
    EXPECT_EQ(Lines(words.begin(), orders + 1), expected);
    // The labels' widths line the values up.
    for (const char* line :
         {"\r    Shares                         : 10.00\r", "\rValid                              : FALSE\r",
          "\rCurrent Leasee(s) Inventory(s)      : 3.00\r", "\rOriginal Inventory w/Leases/Transfers : 30.00\r",
          "\rTransfer UoM  : 4.00\r"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

TEST_P(Layouts, OrderLinesNameTheGateTheReadingAndTheKindOfWater) {
    statements();
    std::string text = statement(1);
    auto lineOf = [&](const std::string& start) { return quillardtest::lineWith(text, start); };
    EXPECT_EQ(lineOf("03/02/26"), "03/02/26 03/08/26 Gate 7 1234.50 North Canal Class A 5.00 2.00");
    EXPECT_EQ(lineOf("03/09/26"), "03/09/26 03/10/26 1 (L)North Canal Class 1.00 2.00");
    EXPECT_EQ(lineOf("03/11/26"), "03/11/26 03/12/26 (IT)North Canal 2.00 2.00");
    EXPECT_EQ(lineOf("03/13/26"), "03/13/26 03/14/26 (I)Spring runoff 0.50 2.00");
    printed();
    text = statement(2);
    EXPECT_EQ(lineOf("05/02/26"), "05/02/26 05/03/26 (LI)Lease top-up 0.25 2.00");
    EXPECT_EQ(lineOf("06/02/26"), "06/02/26 06/03/26 (LIT)North Canal 0.50 2.00");
    printed();
}

TEST_P(Layouts, TheStatementFollowsTheDecimalPlacesAndTheOutputSwitch) {
    statements();
    exec("update WaterTypeUser set waterAcreFt = 15.2 where watertypeuserID = 1");
    std::string text = statement(1, 0);
    EXPECT_EQ(quillardtest::lineWith(text, "Current Inventory(s)"), "Current Inventory(s) : 19");
    EXPECT_EQ(quillardtest::lineWith(text, "Current Inventory :"),
              "Current Inventory : 15 @ 2 Current Share Allocation");

    // "All Output" off: the rows go to the result page's list; the writer
    // adds nothing of its own.
    allOutput(false);
    text = statement(1);
    ASSERT_NE(report->pPageRslt->pList, nullptr);
    EXPECT_GE(report->pPageRslt->pList->listItemCount(), 4);  // the four orders
    EXPECT_EQ(text, "");
    allOutput(true);
}

KESTRANE_ON_EACH_DATABASE(Layouts);

}  // namespace layoutstest
