// A group's sub-totals never open a printed page: each report of the
// "Reports" page that closes its groups with " Sub-Totals ", on a generated
// district, printed on pages of many heights so that page ends fall at every
// line of its groups. A page end that would fall before the sub-totals takes
// the group's last row over with them; every row and total prints once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bookpagesqlreport.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "district/district.h"  // the generator (bench/district), not the test support's builder
#include "reportbookfixture.h"
#include "reporttext.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/printers.h"

using P = bookpageSQLReport;

namespace {

class GroupPrint : public reporttest::ReportBookFixture {};

struct GroupedReport {
    const char* name;
    int button;
    bool asUser;     // the list reports' "As User" switch
    bool fewBreaks;  // two groups longer than a page: the steps may put no page end before their sub-totals
};

// Every press of the page whose report writes sub-totals.
const GroupedReport kGroupedReports[] = {
    {"Primary Share (As User)", P::kPrimaryShare, true, false},
    {"Share w/Lease (As User)", P::kShareWithLease, true, false},
    {"Inventory (As User)", P::kInventory, true, false},
    {"Order (As User)", P::kListOrder, true, false},
    {"Source/Type User Order", P::kSourceTypeUserOrder, false, false},
    {"Source User Order", P::kSourceUserOrder, false, false},
    {"User Orders", P::kOrder, false, false},
    {"Meter/Gate Order", P::kGateOrder, false, true},
    {"User Order Balances", P::kUserOrderBalance, false, false},
    {"Certificate", P::kCertificate, false, false},
};

bool isTotals(const std::string& line) {
    return line.find(" Sub-Totals ") != std::string::npos || line.find(" Totals ") != std::string::npos ||
           line.find("-Sub-Totals-") != std::string::npos || line.find("-Totals-") != std::string::npos;
}

// The lines of a text without the lines in `left` (a page's title line,
// which the view writes as each group's heading), blanks squeezed.
std::vector<std::string> linesWithout(const std::string& text, char lineEnd, const std::set<std::string>& left) {
    std::vector<std::string> out;
    for (const std::string& line : quillardtest::reportWords(text, lineEnd))
        if (!left.count(line)) out.push_back(line);
    return out;
}

// What those lines ink, in order: their characters but blanks (the printer
// may set the words of a line apart otherwise than the view).
std::string inkOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        for (char c : line)
            if (c != ' ') out += c;
    return out;
}

}  // namespace

TEST_P(GroupPrint, NoPageOpensWithSubTotalsAndEveryRowAndTotalPrintsOnce) {
    openBook({});
    if (HasFatalFailure()) return;
    district::generate(db().connectStr(), 0.004);
    auto* page = dynamic_cast<P*>(report->m_pPageReport);
    ASSERT_NE(page, nullptr);
    for (const GroupedReport& r : kGroupedReports) {
        SCOPED_TRACE(r.name);
        showPage("Reports");
        reporttest::setCalendar(page->startCalendar(), 2026, 4, 1);
        reporttest::setCalendar(page->endCalendar(), 2026, 10, 31);
        testsupport::Dialog d(page->window());
        d.click(P::kSourceTypes).setChecked(P::kAsUser, r.asUser).setChecked(P::kOrderDateRange, false);
        d.click(r.button);
        const std::string text = resultText();
        ASSERT_GT(reporttest::count(text, "Sub-Totals"), 1u) << text;
        // The page makes its views anew at each run: the view is looked up at each use.
        const auto view = [&]() -> bookRichEdit& { return *report->pPageRslt->pRichEdit; };
        ASSERT_NE(report->pPageRslt->pRichEdit, nullptr);
        ASSERT_FALSE(view().bookEditIsCut());
        const CRect margins = view().GetMargins();
        bool keptOver = false;  // a page opened with a group's last row and its sub-totals
        // Pages of about 30 lines, each step half a line (0.16 inch) shorter:
        // over the steps a page end falls on each line of a group and before
        // its sub-totals.
        for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE("bottom margin " + std::to_string(step) + " steps up");
            ASSERT_NE(report->pPageRslt->pRichEdit, nullptr);
            view().bookEditSetMargins(margins.top / 1440.0, margins.bottom / 1440.0 + 5.0 + step * 0.08,
                                      margins.left / 1440.0, margins.right / 1440.0);
            testsupport::PrintedJobs jobs;
            view().bookEditDirectPrint(TRUE);
            ASSERT_EQ(view().bookpagePrint(), S_OK);
            const std::vector<std::string> pdf = testsupport::pdfPages(jobs.last().file);
            ASSERT_GE(pdf.size(), 2u);
            // Later pages open with the block's column titles, the groups'
            // headings, which the view writes before each group.
            std::set<std::string> heads;
            for (size_t p = 1; p < pdf.size(); ++p) {
                const std::vector<std::string> lines = quillardtest::reportWords(pdf[p], '\n');
                if (!lines.empty()) heads.insert(lines.front());
            }
            std::string printed;
            for (size_t p = 1; p < pdf.size(); ++p) {
                const std::vector<std::string> lines = linesWithout(pdf[p], '\n', heads);
                ASSERT_FALSE(lines.empty()) << "page " << p + 1;
                EXPECT_FALSE(isTotals(lines.front())) << r.name << ": page " << p + 1 << " opens with totals";
                if (lines.size() >= 2 && !isTotals(lines[0]) && lines[1].find("Sub-Totals") != std::string::npos)
                    keptOver = true;
            }
            for (const std::string& p : pdf) printed += inkOf(linesWithout(p, '\n', heads));
            const std::string expected = inkOf(linesWithout(text, '\r', heads));
            if (printed != expected) {
                size_t at = 0;
                while (at < printed.size() && at < expected.size() && printed[at] == expected[at]) ++at;
                ADD_FAILURE() << "the print parts from the view at " << at << " of " << expected.size()
                              << ":\nprinted: " << printed.substr(at, 200) << "\nview:    " << expected.substr(at, 200);
            }
        }
        EXPECT_TRUE(keptOver || r.fewBreaks) << "no page end fell before a group's sub-totals";
        ASSERT_NE(report->pPageRslt->pRichEdit, nullptr);
        view().bookEditSetMargins(margins.top / 1440.0, margins.bottom / 1440.0, margins.left / 1440.0,
                                  margins.right / 1440.0);
    }
}

KESTRANE_ON_EACH_DATABASE(GroupPrint);
