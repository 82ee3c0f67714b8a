// File > Print and Print Preview on a report page print the report on the
// "Result" page; with none there yet, a box says so, nothing is printed and
// the focus stays on the control that had it (the next Enter runs nothing).
#include <gtest/gtest.h>

#include <string>

#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "reportdistrict.h"
#include "testsupport/printers.h"

using namespace reporttest;

namespace emptyprint {

class EmptyPrint : public ReportDistrict {
protected:
    // The page's first control that takes the focus, focused.
    HWND focusFirstStop(bookpage* shown) {
        auto* page = dynamic_cast<reportPage*>(shown);
        EXPECT_NE(page, nullptr);
        HWND stop = page ? GetNextDlgTabItem(page->window(), nullptr, FALSE) : nullptr;
        EXPECT_NE(stop, nullptr);
        SetFocus(stop);
        return GetFocus();
    }
};

TEST_P(EmptyPrint, APrintBeforeAnyRunSaysSoPrintsNothingAndKeepsTheFocus) {
    struct Page {
        const char* caption;
        bookpage* page;
    } pages[] = {{"Reports", report->m_pPageReport},
                 {"User Reports", report->m_pPageReportUser},
                 {"Meter Reports", report->m_pPageReportMeter},
                 {"Assessments/Billing", report->m_pPageAssessment}};
    struct Command {
        const char* name;
        LONG (book::*run)();
    } commands[] = {{"Print", &book::bookPrint}, {"Print Preview", &book::bookPrintPreview}};
    for (const Page& p : pages) {
        for (const Command& c : commands) {
            SCOPED_TRACE(std::string(p.caption) + ", " + c.name);
            showPage(p.caption);
            const HWND focus = focusFirstStop(p.page);
            testsupport::PrintedJobs jobs;
            desk.clearBoxes();
            EXPECT_EQ((report.get()->*c.run)(), S_OK);
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].caption, "Print");
            EXPECT_EQ(desk.boxes()[0].text, "There is no report to print: run a report first.");
            EXPECT_TRUE(jobs.all().empty()) << "something was printed";
            EXPECT_EQ(GetFocus(), focus) << "the focus moved to " << GetDlgCtrlID(GetFocus());
            EXPECT_EQ(resultText(), "") << "a report ran";
        }
    }
}

// After a run the report prints from the "Result" page as before, and from
// the page that ran it: no box either way.
TEST_P(EmptyPrint, APrintAfterARunPrintsTheReportOnTheResultPage) {
    showPage("Reports");
    testsupport::Dialog(page->window()).click(bookpageSQLReport::kInventory);
    ASSERT_TRUE(has(resultText(), "Water Source Type Inventory")) << resultText();
    report->pPageRslt->pRichEdit->bookEditDirectPrint(TRUE);
    for (const char* from : {"Result", "Reports"}) {
        SCOPED_TRACE(from);
        showPage(from);
        testsupport::PrintedJobs jobs;
        desk.clearBoxes();
        EXPECT_EQ(report->bookPrint(), S_OK);
        EXPECT_TRUE(desk.boxes().empty()) << desk.boxes()[0].text;
        ASSERT_EQ(jobs.all().size(), 1u);
        EXPECT_TRUE(jobs.last().ok) << jobs.last().error;
    }
}

KESTRANE_ON_EACH_DATABASE(EmptyPrint);

}  // namespace emptyprint
