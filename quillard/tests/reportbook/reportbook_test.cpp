// The report book on the data book's database: its tabs and the page on
// view, its console pages running SQL as the console does, a missing data
// book, the short constructor and teardown.
#include <gtest/gtest.h>

#include <memory>

#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "bookpagesqlreport.h"
#include "databaseobjecttest.h"
#include "databook.h"
#include "quillard/quillardreport.h"
#include "testsupport/desktop.h"

using quillardtest::DataBook;
using testsupport::Dialog;
using testsupport::TestDesktop;

namespace {

constexpr UINT kReportId = 501;
constexpr int kEntry = 2026, kExecute = 2028, kAllOutput = 2030, kView = 2035;
const testsupport::Items kTabs = {"Reports", "User Reports", "Meter Reports", "Assessments/Billing",
                                  "Result",  "Settings",     "Query"};

// The main program's window as far as the book needs it: commands go to the book.
class Frame : public CWnd {
public:
    book* pBook = nullptr;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override {
        if (pBook && pBook->OnCmdMsg(id, code, extra, info)) return TRUE;
        return CWnd::OnCmdMsg(id, code, extra, info);
    }
};

class ReportBookTest : public quillardtest::DatabaseObjectTest {
protected:
    // The data book on two states, in a frame; the report book opens in the test.
    void open() override {
        exec("insert into state (name, abbrv) values ('Utah', 'UT')");
        exec("insert into state (name, abbrv) values ('Idaho', 'ID')");
        data = std::make_unique<DataBook>(db());
        ASSERT_EQ(data->result(), 0);
        d_ = &data->database();
        ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1120, 760), nullptr, 0));
    }
    void TearDown() override {
        frame.pBook = nullptr;
        report.reset();  // before the data book whose database it borrows
        d_ = nullptr;
        data.reset();
        if (frame.GetSafeHwnd()) frame.DestroyWindow();
        DatabaseObjectTest::TearDown();
    }
    LONG openReport(quillardbook* dataBook) {
        LONG hr = S_OK;
        report = std::make_unique<quillardReport>(&frame, kReportId, dataBook, &hr);
        frame.pBook = report.get();
        desk.pump();
        return hr;
    }
    Dialog window() const { return Dialog(frame.m_hWnd); }
    std::string richText() const {
        CString text;
        report->pPageRslt->pRichEdit->GetRichEditCtrl().GetWindowText(text);
        return text.str();
    }

    std::unique_ptr<DataBook> data;
    Frame frame;
    std::unique_ptr<quillardReport> report;
};

}  // namespace

TEST_P(ReportBookTest, OpensOnTheDataBooksDatabaseWithItsSevenTabsAndReportsOnView) {
    ASSERT_EQ(openReport(&data->book()), S_OK);
    EXPECT_EQ(window().items(kReportId), kTabs);
    EXPECT_EQ(report->bookGetPageCurrentIdx(), 0);
    EXPECT_EQ(report->m_pDatabase, data->book().m_pDatabase);
    EXPECT_EQ(report->m_pBook, &data->book());
    // Each page sits at its tab; the fourth console number has no page.
    for (const auto& slot : quillardReport::kPages) {
        ASSERT_NE((*report).*slot.page, nullptr) << slot.caption;
        EXPECT_EQ(report->bookGetPage((*report).*slot.number), (*report).*slot.page) << slot.caption;
    }
    EXPECT_EQ(report->nPageRslt, 4);
    EXPECT_EQ(report->nPageSet, 5);
    EXPECT_EQ(report->nPageQuery, 6);
    EXPECT_EQ(report->nPages, 8u);
    EXPECT_EQ(report->bookGetPage(7), nullptr);
    // Only the page on view shows: the Reports page, not the Query page.
    auto* reports = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(IsWindowVisible(reports->window()));
    EXPECT_FALSE(window().visible(kEntry));
    // Turning to another report page and back shows each in turn.
    window().select(kReportId, "Meter Reports");
    EXPECT_EQ(report->bookGetPageCurrentIdx(), 2);
    EXPECT_FALSE(IsWindowVisible(reports->window()));
}

TEST_P(ReportBookTest, ItsQueryPageRunsSqlIntoTheResultPageAsRichTextAndAsAList) {
    ASSERT_EQ(openReport(&data->book()), S_OK);
    window().select(kReportId, "Query");
    window().type(kEntry, "select name, abbrv from state order by name;");
    window().click(kExecute);
    EXPECT_EQ(report->bookGetPageCurrentIdx(), report->nPageRslt);
    ASSERT_NE(report->pPageRslt->pRichEdit, nullptr);
    const std::string text = richText();
    ASSERT_NE(text.find("Idaho"), std::string::npos) << text;
    EXPECT_LT(text.find("Idaho"), text.find("Utah"));

    // Without "All Output" the rows go into a list: the run is not refused
    // for want of a rich-text view.
    window().select(kReportId, "Query");
    window().setChecked(kAllOutput, false);
    window().click(kExecute);
    ASSERT_NE(report->pPageRslt->pList, nullptr);
    EXPECT_EQ(window().columns(kView), (testsupport::Items{"name", "abbrv"}));
    EXPECT_EQ(window().rows(kView).size(), 2u);
}

TEST_P(ReportBookTest, WithoutADataBookItFailsAndMakesNoPage) {
    // No data book at all, and a data book without its database object.
    quillardbook empty(&frame);
    for (quillardbook* dataBook : {static_cast<quillardbook*>(nullptr), &empty}) {
        EXPECT_EQ(openReport(dataBook), E_FAIL);
        frame.pBook = nullptr;
        EXPECT_TRUE(window().items(kReportId).empty());
        for (const auto& slot : quillardReport::kPages) EXPECT_EQ((*report).*slot.page, nullptr) << slot.caption;
        EXPECT_EQ(report->pPageQuery, nullptr);
        report.reset();
    }
}

TEST_P(ReportBookTest, DestroyRemovesEveryPageAndLeavesTheDataBookWorking) {
    ASSERT_EQ(openReport(&data->book()), S_OK);
    report->Destroy();
    for (const auto& slot : quillardReport::kPages) EXPECT_EQ((*report).*slot.page, nullptr) << slot.caption;
    EXPECT_EQ(report->pPageQuery, nullptr);
    EXPECT_EQ(report->pPageRslt, nullptr);
    EXPECT_EQ(report->pPageSet, nullptr);
    EXPECT_EQ(report->m_pDatabase, data->book().m_pDatabase);
    report->Destroy();  // again: nothing left to delete
    report.reset();
    // The borrowed database object is still the data book's and works.
    EXPECT_EQ(data->page("States").items(1058).size(), 2u);
}

TEST(ReportBookShort, TheShortConstructorGivesABookWithoutTabsOrPages) {
    TestDesktop desk;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "#32770", "Kestrane", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    {
        quillardReport report(&frame);
        EXPECT_EQ(report.GetSafeHwnd(), nullptr);
        EXPECT_EQ(report.m_pDatabase, nullptr);
        EXPECT_EQ(report.m_nPageReport, 0);
        EXPECT_EQ(report.m_nPageAssessment, 3);
        EXPECT_EQ(report.nPages, 8u);
        report.Destroy();
        EXPECT_EQ(report.m_pPageReport, nullptr);
    }
    frame.DestroyWindow();
}

KESTRANE_ON_EACH_DATABASE(ReportBookTest);
