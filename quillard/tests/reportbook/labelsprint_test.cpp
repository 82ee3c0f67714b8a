// The mailing labels of the "Reports" and "User Reports" pages larger than
// the result view holds, on a generated district: the view ends with whole
// row blocks of labels and the notice of the cut, refuses what the other cut
// views refuse, and a print of it makes the press again into the printer, so
// the PDF holds the same pages as an uncut run's.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bookpagesqlreport.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/mfcsql.h"
#include "district/district.h"  // the generator (bench/district), not the test support's builder
#include "duringrun.h"
#include "quillard/reportfiles.h"
#include "reportbookfixture.h"
#include "reporttext.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/printers.h"

using P = bookpageSQLReport;
using U = bookpageSQLReportUser;
using testsupport::Dialog;

namespace {

// A label report and its button, which a person never sees: the program
// presses it with the button's own command.
struct LabelReport {
    const char* name;
    const char* page;
    int button;
};

const LabelReport kLabelReports[] = {
    {"Mailing Labels", "Reports", P::kLabels},
    {"Primary Non-Zero Usage Label", "User Reports", U::kPrimaryUsedLabel},
};

class LabelsPrint : public reporttest::ReportBookFixture {
protected:
    void SetUp() override {
        ReportBookFixture::SetUp();
        if (IsSkipped()) return;
        openBook({});
        if (HasFatalFailure()) return;
        district::generate(db().connectStr(), 0.03);
        std::string why;
        ASSERT_GE(quillard::installReportFiles(&why), 0) << why;
    }

    void press(const LabelReport& r) {
        showPage(r.page);
        auto* page = dynamic_cast<reportPage*>(report->bookGetPage(report->bookGetPageCurrentIdx()));
        ASSERT_NE(page, nullptr);
        const HWND window = page->window();
        SendMessage(window, WM_COMMAND, MAKEWPARAM(r.button, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(window, r.button)));
        desk.pump();
        ASSERT_NE(report->pPageRslt->pRichEdit, nullptr) << "no report view";
    }

    bookRichEdit& view() { return *report->pPageRslt->pRichEdit; }

    // The pages of the view's print, as the PDF printer wrote them.
    std::vector<std::string> printed() {
        showPage("Result");
        view().bookEditDirectPrint(TRUE);
        testsupport::PrintedJobs jobs;
        EXPECT_EQ(report->bookPrint(), S_OK) << "the print was refused";
        if (jobs.all().size() != 1u) {
            ADD_FAILURE() << jobs.all().size() << " jobs";
            return {};
        }
        return testsupport::pdfPages(jobs.last().file);
    }

    // The uncut run of the report: its text and its printed pages.
    struct Uncut {
        std::string text;
        std::vector<std::string> pages;
        long block = 0;  // a row block's length in the view
    };
    Uncut uncut(const LabelReport& r) {
        Uncut u;
        reopenReportBook(0x7FFFFFFE);
        if (HasFatalFailure()) return u;
        press(r);
        if (HasFatalFailure()) return u;
        u.text = resultText();
        EXPECT_FALSE(view().bookEditIsCut());
        // Two empty lines, then row blocks of eight lines alike in length.
        const size_t lineEnd = u.text.find('\r', 2);
        EXPECT_NE(lineEnd, std::string::npos);
        u.block = 8 * static_cast<long>(lineEnd - 2 + 1);
        u.pages = printed();
        return u;
    }

    // The view's text before the first `blocks` row blocks end (a page's
    // empty line before each tenth).
    static size_t blocksEnd(long block, int blocks) {
        return static_cast<size_t>(2 + blocks * block + (blocks > 0 ? (blocks - 1) / 10 : 0));
    }
};

// Each label report at views that cut inside a row block, at a row block's
// end, just past a page's empty line, and that hold it all.
TEST_P(LabelsPrint, ACutViewEndsWithWholeRowBlocksAndTheNoticeAndPrintsAsAnUncutRun) {
    for (const LabelReport& r : kLabelReports) {
        SCOPED_TRACE(r.name);
        const Uncut whole = uncut(r);
        if (HasFatalFailure()) return;
        const long block = whole.block;
        ASSERT_GT(whole.text.size(), blocksEnd(block, 12)) << "too few labels";
        ASSERT_GE(whole.pages.size(), 2u);
        const long notice = MfcSQL::kRichCutNoticeRoom;
        struct Case {
            const char* name;
            long limit;
            int blocks;  // whole row blocks the view holds, -1: all of it
        };
        const Case cases[] = {
            {"inside a row block", static_cast<long>(blocksEnd(block, 4)) + block / 2, 4},
            {"at a row block's end", static_cast<long>(blocksEnd(block, 5)) + notice, 5},
            {"one short of a row block's end", static_cast<long>(blocksEnd(block, 5)) + notice - 1, 4},
            {"past a page's empty line", static_cast<long>(blocksEnd(block, 11)) + notice, 11},
            {"holding it all", static_cast<long>(whole.text.size()) + notice, -1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            reopenReportBook(static_cast<int>(c.limit));
            if (HasFatalFailure()) return;
            press(r);
            if (HasFatalFailure()) return;
            const std::string shown = resultText();
            if (c.blocks < 0) {
                EXPECT_FALSE(view().bookEditIsCut());
                EXPECT_EQ(shown, whole.text);
                EXPECT_EQ(printed(), whole.pages);
                continue;
            }
            ASSERT_TRUE(view().bookEditIsCut()) << "the cut is not noted";
            const size_t end = blocksEnd(block, c.blocks);
            ASSERT_GT(shown.size(), end);
            EXPECT_EQ(shown.substr(0, end), whole.text.substr(0, end)) << "the view parts from the uncut run";
            // After the last whole row block, the notice and nothing else.
            const std::string after = shown.substr(end);
            EXPECT_EQ(after.rfind("\rOutput cut at ", 0), 0u) << after.substr(0, 300);
            EXPECT_TRUE(reporttest::has(after, " rows: the view holds ")) << after.substr(0, 300);
            EXPECT_EQ(after.find("\r", 1), after.size() - 1) << after.substr(0, 300);

            // Refused as every cut view refuses them.
            desk.clearBoxes();
            EXPECT_EQ(view().bookpagePrintPreview(), E_FAIL);
            report->bookFileSave();
            ASSERT_EQ(desk.boxes().size(), 2u);
            for (const auto& box : desk.boxes()) {
                EXPECT_EQ(box.caption, "Output cut");
                EXPECT_TRUE(reporttest::has(box.text, "To get every row, run it in parts")) << box.text;
            }
            EXPECT_TRUE(reporttest::has(desk.boxes()[0].text, "a print preview would leave rows out"));
            EXPECT_TRUE(reporttest::has(desk.boxes()[1].text, "a saved file would leave rows out"));
            desk.clearBoxes();

            // The print holds every label, on the pages of the uncut run.
            EXPECT_EQ(printed(), whole.pages);
            EXPECT_EQ(resultText(), shown) << "the screen keeps its cut";
        }
    }
}

// A cut label view prints its own labels whatever was pressed since: another
// report cancelled as its "Running" window shows, or refused by a box.
TEST_P(LabelsPrint, ACutLabelViewPrintsItsLabelsAfterAnotherReportIsCancelledOrRefused) {
    for (const LabelReport& r : kLabelReports) {
        SCOPED_TRACE(r.name);
        const Uncut whole = uncut(r);
        if (HasFatalFailure()) return;
        ASSERT_GE(whole.pages.size(), 2u);
        for (const bool refused : {false, true}) {
            SCOPED_TRACE(refused ? "refused by a box" : "cancelled");
            reopenReportBook(static_cast<int>(blocksEnd(whole.block, 6)));
            if (HasFatalFailure()) return;
            press(r);
            if (HasFatalFailure()) return;
            ASSERT_TRUE(view().bookEditIsCut());
            const std::string shown = resultText();

            showPage("Reports");
            auto* page = dynamic_cast<P*>(report->m_pPageReport);
            ASSERT_NE(page, nullptr);
            Dialog d(page->window());
            desk.clearBoxes();
            reporttest::DuringRun during;
            during.cancel = !refused;
            during.cancelAtTick = 1;
            reporttest::watchRun(during, frame.m_hWnd, 10, [&] {
                reporttest::setCalendar(page->startCalendar(), 2026, 4, 1);
                reporttest::setCalendar(page->endCalendar(), 2026, refused ? 3 : 10, 31);
                d.click(P::kSourceTypeUserOrder);
                return 0;
            });
            if (refused) {
                ASSERT_EQ(desk.boxes().size(), 1u);
                EXPECT_EQ(desk.boxes()[0].caption, "Date Error");
                desk.clearBoxes();
            } else {
                ASSERT_TRUE(during.cancelled) << "the run ended before its Cancel";
            }
            EXPECT_EQ(resultText(), shown) << "the view is the labels'";
            EXPECT_EQ(printed(), whole.pages) << "the print is the labels'";
        }
    }
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(LabelsPrint);
