// A written report in its view: streamed out as RTF and back, and printed.
#include <sstream>

#include "brastow/richeditstream.h"
#include "platform/memory.h"
#include "testsupport/printers.h"
#include "reporttext.h"
#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

// The record is a member, so the pointer handed to the writer stays valid after report() returns,
// while the test streams or prints the view.
class ReportView : public WriterTest {
public:
    // Set in the constructor because WriterTest::SetUp reads it to decide which states to insert.
    ReportView() { states = 2; }

protected:
    void SetUp() override {
        WriterTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that call, so it is checked
        // again here.
        if (IsSkipped() || HasFatalFailure()) return;
        selection.from = CTime(2024, 1, 5, 0, 0, 0);
        selection.to = CTime(2024, 3, 31, 23, 59, 59);
        selection.dateRange = 1;
        // The selection owns this block and frees it with itself.
        selection.dates = new _ReportIDOrderWeekUsers;
        selection.dates->from = selection.from;
        selection.dates->to = selection.to;
    }
    // Report 135 over the two states.
    std::string report() {
        // Rows come by name, so Idaho precedes Utah although it was inserted second. A stateID of
        // 2 gives Orders 5.0 and Inventory 8.0.
        return run(reportid::SourceTypeOrders,
                   "select stateID as c0, stateID as c1, stateID as c2, stateID as c3, stateID as c4, "
                   "name as Holder, 2.5 * stateID as Orders, 4.0 * stateID as Inventory, abbrv as Source "
                   "from state order by name;",
                   &selection);
    }
    _ReportIDWaterSourceType selection;
};

}  // namespace

TEST_P(ReportView, TheReportStreamsOutAsRTFAndBackTheSame) {
    report();
    const std::string before = text();
    _richEditStreamOut out{};
    ASSERT_TRUE(view().getStreamOut(&out));
    const std::string rtf(out.buffer, static_cast<size_t>(out.length));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(rtf.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(rtf.find("[-[135]-]"), std::string::npos) << "the report's marker goes with it";

    // Emptied first, so the text compared below can only come from the stream read back.
    view().outputClear();
    ASSERT_EQ(text(), "");
    _richEditStreamIn in{out.buffer, out.length, 0};
    EXPECT_TRUE(view().getStreamIn(&in));
    EXPECT_EQ(text(), before);
    // Freed only now, because the stream in reads the same buffer.
    CoTaskMemFree(out.buffer);

    EXPECT_FALSE(view().getStreamOut(nullptr));
    EXPECT_FALSE(view().getStreamIn(nullptr));
}

TEST_P(ReportView, TheReportPrintsAsTheViewShowsIt) {
    testsupport::PrintedJobs printed;
    const std::string written = report();
    view().bookEditDirectPrint(TRUE);
    ASSERT_EQ(view().bookpagePrint(), S_OK);
    const std::vector<std::string> pdf = testsupport::pdfPages(printed.last().file);
    // Fatal on a mismatch, since pdf[0] is indexed below.
    ASSERT_EQ(pdf.size(), 1u);
    // Compared as words because the PDF text breaks lines with LF and the view with CR.
    EXPECT_EQ(quillardtest::reportWords(pdf[0], '\n'), quillardtest::reportWords(text(), '\r'));
    EXPECT_NE(pdf[0].find("Reporting From : 01/05/2024 To : 03/31/2024"), std::string::npos) << pdf[0];
    EXPECT_NE(pdf[0].find("Holder"), std::string::npos);
}

KESTRANE_ON_EACH_DATABASE(ReportView);
