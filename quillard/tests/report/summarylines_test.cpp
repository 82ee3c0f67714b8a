// The made-up lines of the order summary reports: the cells each line hands
// the engine, and a missing argument.
#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class SummaryLines : public WriterTest {
public:
    // With one row in state, kOrderRow yields a single row and the hook writes its group line once
    // in a run.
    SummaryLines() { states = 1; }
};

// Nine columns of reports 135 to 137, one row.
const char* kOrderRow =
    "select -5 as userID, -1 as leaseID, -1 as invID, CDate('3/2/2026') as Start, CDate('3/8/2026') as EndDate, "
    "name as SourceType, 1.5 as Orders, 0.5 as PerDay, abbrv as Name from state;";

}  // namespace

// The same group goes through two line writers that order their cells differently: one ends with
// the name, the other puts the name in the sixth cell and moves source and amounts one to the
// right. The query's row has userID -5 and real dates, so the -1 in the first cell and the zero
// dates are not copied from it.
TEST_P(SummaryLines, AGroupLineShowsNoIdsOrDates) {
    using Line = std::vector<std::string>;
    struct Case {
        bool asUser;
        Line expected;
    };
    const Case cases[] = {
        {false, {"-1", "-1", "-1", "00/00/0000", "00/00/0000", "North Canal Class A", "30.00", "1.00", "Smith, Ann"}},
        {true, {"-1", "-1", "-1", "00/00/0000", "00/00/0000", "Smith, Ann", "North Canal Class A", "30.00", "1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asUser);
        _ReportIDWaterSourceType selection;
        selection.asUser = c.asUser ? 1 : 0;
        selection.dates = new _ReportIDOrderWeekUsers;
        // A reference to the block the selection carries, so what the hook sets is set in the
        // object handed to the run.
        _ReportIDOrderWeekUsers& block = *selection.dates;
        size_t from = 0;
        writer->onField = [&](STR_BINDING*, LONG* row, LONG column, void* hstmt) -> LONG {
            if (column != 8) return 0;
            from = writer->fields.size();
            CString name = "Smith, Ann", source = "North Canal Class A";
            // Set just before the call, so that nothing done to the block earlier in the run
            // changes the line: 30.0 and 1.0 must show as 30.00 and 1.00.
            block.showName = 1;
            block.groupOrders = 30.0;
            block.groupPerDay = 1.0;
            return c.asUser
                       ? writer->reportOrderUsersShowLineShowAsUser(writer->firstBinding, row, &name, &source, 0,
                                                                    &block, hstmt)
                       : writer->reportOrderUsersShowLine(writer->firstBinding, row, &name, &source, 0, &block, hstmt);
        };
        run(reportid::SourceTypeOrders, kOrderRow, &selection);
        // Guards the index below, which would read past the end if no line had been written.
        ASSERT_FALSE(lines(from).empty());
        EXPECT_EQ(lines(from)[0], c.expected);
    }
}

TEST_P(SummaryLines, ALineWriterGivenNothingToWriteWithWritesNothing) {
    LONG row = 0;
    CString name = "x", source = "y";
    _ReportIDOrderWeekUsers block;
    _ReportIDGateOrder gate;
    // Set by hand, because no run has told the writer which report it is working on.
    writer->reportSetCurrReportID(reportid::UserOrders);
    EXPECT_EQ(writer->reportOrderWeekUsersShowLine(nullptr, &row, &name, &source, 0, &block, nullptr), E_UNEXPECTED);
    EXPECT_EQ(writer->reportOrderWeekUsersShowLine(nullptr, &row, &name, nullptr, 0, &block, nullptr), E_UNEXPECTED);
    EXPECT_EQ(writer->reportOrderUsersShowLine(nullptr, &row, &name, &source, 0, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(writer->reportInvUsersShowLineShowAsUser(nullptr, nullptr, &name, &source, &name, 0, &block, nullptr),
              E_UNEXPECTED);
    EXPECT_EQ(writer->reportOrderWeekShowLine(&row, &name, nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(writer->reportOrderTotalGateOrderShowLine(&row, nullptr, &source, 0, &gate, nullptr), E_UNEXPECTED);
    // A counted row, or the name's x in the text, would mean that a line was begun before the
    // arguments were checked.
    EXPECT_EQ(row, 0);
    EXPECT_EQ(text().find("x"), std::string::npos);
}

KESTRANE_ON_EACH_DATABASE(SummaryLines);
