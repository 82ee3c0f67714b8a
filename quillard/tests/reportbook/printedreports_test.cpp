// Reports of the "Reports" and "User Reports" pages as a district prints
// them to the built-in PDF printer and reads them page by page: the file is
// named after the report, an empty block prints nothing, a column's numbers
// share one format, and a group's heading stays with its first rows and
// shows once at a page's top.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bookpagesqlreportuser.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"
#include "reporttext.h"
#include "testsupport/printers.h"

using namespace reporttest;

namespace printedreports {

// The lines of a text, blanks squeezed, empty ones left out.
std::vector<std::string> linesOf(const std::string& text, char end) { return quillardtest::reportWords(text, end); }

class PrintedReports : public ReportDistrict {
protected:
    void click(int button) {
        showPage("Reports");
        testsupport::Dialog(page->window()).click(button);
    }
    bookRichEdit& view() { return *report->pPageRslt->pRichEdit; }
    // The report printed to the built-in printer: the job.
    plat::print::JobRecord print() {
        testsupport::PrintedJobs jobs;
        view().bookEditDirectPrint(TRUE);
        EXPECT_EQ(view().bookpagePrint(), S_OK);
        return jobs.all().empty() ? plat::print::JobRecord{} : jobs.last();
    }
};

TEST_P(PrintedReports, APrintedFileIsNamedAfterItsReport) {
    struct Case {
        int button;
        const char* name;
    } cases[] = {
        {bookpageSQLReport::kInventory, "Water Source Type Inventory-"},
        {bookpageSQLReport::kLease, "Leases Summary-"},
        {bookpageSQLReport::kLeaseCurrent, "Current Leases Summary-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desk.clearBoxes();
        click(c.button);
        ASSERT_NE(resultText().find(c.name, 0, std::string(c.name).size() - 1), std::string::npos) << resultText();
        const std::string file = std::filesystem::path(print().file).filename().string();
        EXPECT_EQ(file.rfind(c.name, 0), 0u) << file;
        EXPECT_EQ(file.substr(file.size() - 4), ".pdf");
    }
}

TEST_P(PrintedReports, AnInventoryBlockWithoutRowsPrintsNothing) {
    // The inventory report lists the holders, then the lessees who hold no
    // shares of their own: O'Brien, until his leases are gone.
    struct Case {
        bool leases;
        size_t blocks;
    } cases[] = {{true, 2}, {false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leases ? "with O'Brien's leases" : "without leases");
        if (!c.leases) exec("delete from WaterLease");
        click(bookpageSQLReport::kInventory);
        const std::string text = resultText();
        EXPECT_EQ(count(text, "[-[4]-]"), c.blocks) << text;
        EXPECT_EQ(has(text, "O'Brien"), c.leases) << text;
        const std::vector<std::string> shown = linesOf(text, '\r');
        ASSERT_GE(shown.size(), 2u);
        EXPECT_NE(shown[shown.size() - 2].find(" Totals "), std::string::npos) << "the report ends with its totals\n"
                                                                               << text;
        std::vector<std::string> printed;
        for (const std::string& p : testsupport::pdfPages(print().file))
            for (const std::string& l : linesOf(p, '\n')) printed.push_back(l);
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed.back(), shown.back());
    }
}

TEST_P(PrintedReports, TheLeaseReportShowsEveryShareAtOneFormat) {
    exec(
        "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid, "
        "watersourcetypeID, watersharecategoryID, strt_dt, end_dt) values (3, 1, 9.375, 4.0, 2.0, 1, -1, -1, "
        "'2026-01-01 00:00:00', '2026-12-31 23:59:59')");
    click(bookpageSQLReport::kLease);
    const std::string text = resultText();
    // Each lease's line ends with its shares (no certificate text here).
    std::vector<std::string> shares;
    for (const std::string& line : linesOf(text, '\r'))
        if (line.find("/26") != std::string::npos) shares.push_back(line.substr(line.rfind(' ') + 1));
    EXPECT_EQ(shares, (std::vector<std::string>{"9.38", "5.00", "1.00", "2.00"})) << text;
}

// A district of holders with several certificates each, in the certificate
// report of "User Reports": groups of a holder's certificates under the
// column heads again, over several pages.
class CertificatePages : public ReportBookFixture {
protected:
    void SetUp() override {
        ReportBookFixture::SetUp();
        if (IsSkipped()) return;
        openBook({
            "insert into state (name, abbrv) values ('Utah', 'UT')",
            "insert into city (name, stateID) values ('Moab', 1)",
            "insert into WaterSource (name) values ('North Canal')",
            "insert into WaterType (name, shareAllocation) values ('Class A', 2.5)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 1.5)",
        });
        for (int u = 1; u <= 12; ++u)
            district->user("Holder" + std::string(u < 10 ? "0" : "") + std::to_string(u), "Ann", "A",
                           {.zip = "84532", .city = 1, .state = 1});
    }
    // Holders 1 to 12, each with `each` certificates.
    void certificates(int each) {
        exec("delete from watercertificate");
        for (int u = 1; u <= 12; ++u) {
            const std::string id = std::to_string(u);
            for (int c = 0; c < each; ++c)
                exec(
                    "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo) "
                    "values (" +
                    id + ", -1, 'C-" + id + "-" + std::to_string(c) + "', 10.0, '2026-01-05 00:00:00')");
        }
    }
};

TEST_P(CertificatePages, AGroupsHeadingStaysWithItsRowsAndAPagesTopShowsItOnce) {
    // Groups of 3 to 9 certificates put the heads at different places of the
    // pages' feet and tops.
    for (int each = 3; each <= 9; ++each) {
        SCOPED_TRACE(std::to_string(each) + " certificates a holder");
        certificates(each);
        auto* user = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
        ASSERT_NE(user, nullptr);
        _ReportIDCertificate r;
        r.database = report->m_pDatabase;
        r.userID = -1;
        r.certificateID = 0;
        ASSERT_EQ(user->bookpageReportExecReport(138, -1, &r), S_OK);
        const std::vector<std::string> shown = linesOf(resultText(), '\r');
        const std::string heads = shown.at(3);
        ASSERT_EQ(heads.rfind("Name ID", 0), 0u) << heads;

        testsupport::PrintedJobs jobs;
        bookRichEdit& view = *report->pPageRslt->pRichEdit;
        view.bookEditDirectPrint(TRUE);
        ASSERT_EQ(view.bookpagePrint(), S_OK);
        const std::vector<std::string> pdf = testsupport::pdfPages(jobs.last().file);
        ASSERT_GE(pdf.size(), 2u) << resultText();
        std::vector<std::string> rows;
        for (size_t p = 0; p < pdf.size(); ++p) {
            std::vector<std::string> page = linesOf(pdf[p], '\n');
            if (!page.empty() && page.back().rfind("Page ", 0) == 0) page.pop_back();
            ASSERT_FALSE(page.empty());
            EXPECT_NE(page.back(), heads) << "page " << p + 1 << " ends with the heads\n" << pdf[p];
            for (size_t i = 0; i + 1 < page.size(); ++i)
                EXPECT_FALSE(page[i] == heads && page[i + 1] == heads) << "page " << p + 1 << "\n" << pdf[p];
            for (const std::string& l : page)
                if (l.find("C-") != std::string::npos) rows.push_back(l);
        }
        EXPECT_EQ(rows.size(), static_cast<size_t>(12 * each)) << "every certificate printed once";
    }
}

KESTRANE_ON_EACH_DATABASE(PrintedReports);
KESTRANE_ON_EACH_DATABASE(CertificatePages);

}  // namespace printedreports
