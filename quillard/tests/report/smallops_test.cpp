// Small operations of the report families: a user's total line within a
// source (reports 121 and 122) and the city of a label.
#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class SmallOps : public WriterTest {
public:
    // With one row in state, a hook that waits for one column acts once in a run.
    SmallOps() { states = 1; }
};

// Report 121's nine columns.
const char* kOrdersBySource =
    "select stateID as userID, stateID as leaseID, stateID as invID, CDate('1/1/2024') as Start, "
    "CDate('1/31/2024') as EndDate, name as Source, abbrv as Name, 1.5 * stateID as Orders, "
    "0.5 * stateID as PerDay from state;";

}  // namespace

// The hook writes two total lines in the middle of a run, while firstBinding describes the nine
// columns of the result. The first line gets a user, a source and amounts; the second gets the
// same source and no user, and must come out blank.
TEST_P(SmallOps, TheTotalLineOfAUserShowsTheSourceOnlyOnce) {
    _ReportIDUserOrderTotalsSource record;
    size_t from = 0;
    CString sourceAfter;
    LONG rowAfter = -1;
    writer->onField = [&](STR_BINDING*, LONG* row, LONG column, void* hstmt) -> LONG {
        if (column != 8) return 0;
        // Cells recorded before this point are the row's own, so the comparison starts behind
        // them.
        from = writer->fields.size();
        CString user = "Smith, Ann", source = "North Canal";
        record.orders = 12.5;
        record.perDay = 3.0;
        EXPECT_EQ(writer->reportUserOrderTotalSourceShowLine(writer->firstBinding, row, &user, &source, 0, &record,
                                                             writer->pReportParm),
                  0);
        // The same source a second time is emptied in the caller's string and its cell is blanked.
        // The amounts are not set again, so 0.00 in the second line shows that the first call
        // cleared the 12.5 and 3.0 in the record.
        CString again = "North Canal", nobody;
        EXPECT_EQ(writer->reportUserOrderTotalSourceShowLine(writer->firstBinding, row, &nobody, &again, 0, &record,
                                                             writer->pReportParm),
                  0);
        // Copied out because the hook's strings are gone when the checks after the run are made.
        sourceAfter = again;
        rowAfter = *row;
        return 0;
    };
    run(reportid::SourceTypeUserOrders, kOrdersBySource, &record);
    using Line = std::vector<std::string>;
    // The ids and dates of a total line are placeholders, -1 and 00/00/0000, although the row
    // itself has real ones.
    EXPECT_EQ(lines(from),
              (std::vector<Line>{
                  {"-1", "-1", "-1", "00/00/0000", "00/00/0000", "North Canal", "Smith, Ann", "12.50", "3.00"},
                  {"-1", "-1", "-1", "00/00/0000", "00/00/0000", "NULL", "NULL", "0.00", "0.00"},
              }));
    EXPECT_EQ(sourceAfter, "");
    // After the run the record holds no user or source that could carry over into another run.
    EXPECT_EQ(record.lastSource, "");
    EXPECT_EQ(record.lastUser, "");
    EXPECT_EQ(record.orders, 0.0);
    EXPECT_EQ(rowAfter, 2) << "a row each";
    // The engine wrote the amounts in their columns.
    EXPECT_NE(text().find("12.50"), std::string::npos);
}

TEST_P(SmallOps, ASubTotalsLineFollowsWhenAsked) {
    engine().MfcSQLWantTotals(TRUE);
    _ReportIDUserOrderTotalsSource record;
    writer->onField = [&](STR_BINDING*, LONG* row, LONG column, void*) -> LONG {
        if (column != 8) return 0;
        CString user = "Smith", source = "North";
        // The 1 after the source asks for the sub-totals line; the other tests pass 0 there.
        writer->reportUserOrderTotalSourceShowLine(writer->firstBinding, row, &user, &source, 1, &record, nullptr);
        // The sums of Orders (column 7) and PerDay (column 8) are back at 0 as soon as the line is
        // written, so a following group starts its own.
        EXPECT_EQ(engine().doubleTotals[7].dSubTotal, 0.0);
        EXPECT_EQ(engine().doubleTotals[8].dSubTotal, 0.0);
        return 0;
    };
    const std::string out = run(reportid::SourceTypeUserOrders, kOrdersBySource, &record);
    EXPECT_NE(out.find(" Sub-Totals "), std::string::npos) << out;
}

// The first five calls leave out one argument at a time: row, user, source, record and binding.
// The sixth lacks just the last pointer, which the sub-totals test also passes as null, so its
// refusal comes from the width of the result.
TEST_P(SmallOps, ATotalLineNeedsItsArgumentsAndNineColumns) {
    _ReportIDUserOrderTotalsSource record;
    std::vector<LONG> results;
    size_t from = 0, after = 0;
    writer->onField = [&](STR_BINDING*, LONG* row, LONG column, void*) -> LONG {
        if (column != 0) return 0;
        from = writer->fields.size();
        CString user = "Smith", source = "North";
        STR_BINDING* first = writer->firstBinding;
        results = {writer->reportUserOrderTotalSourceShowLine(first, nullptr, &user, &source, 0, &record, nullptr),
                   writer->reportUserOrderTotalSourceShowLine(first, row, nullptr, &source, 0, &record, nullptr),
                   writer->reportUserOrderTotalSourceShowLine(first, row, &user, nullptr, 0, &record, nullptr),
                   writer->reportUserOrderTotalSourceShowLine(first, row, &user, &source, 0, nullptr, nullptr),
                   writer->reportUserOrderTotalSourceShowLine(nullptr, row, &user, &source, 0, &record, nullptr),
                   // The result's two columns have no place for the totals.
                   writer->reportUserOrderTotalSourceShowLine(first, row, &user, &source, 0, &record, nullptr)};
        // Counted inside the hook, since the row's own cells go into the same list after it
        // returns.
        after = writer->fields.size();
        return 0;
    };
    run(reportid::SourceTypeUserOrders, "select name, abbrv from state;", &record);
    EXPECT_EQ(results, std::vector<LONG>(6, E_UNEXPECTED));
    EXPECT_EQ(after, from) << "nothing written";
}

TEST_P(SmallOps, TheCityOfALabel) {
    const LONG state = id("select max(stateID) from state");
    exec("insert into city (name, stateID) values ('Moab', " + std::to_string(state) + ")");
    const LONG moab = id("select max(cityID) from city");
    EXPECT_EQ(writer->reportUserGetCity(moab), "Moab");
    // moab is the highest cityID, so the number after it names no row and gives an empty text, as
    // do 0 and a negative id.
    EXPECT_EQ(writer->reportUserGetCity(moab + 1), "");
    EXPECT_EQ(writer->reportUserGetCity(0), "");
    EXPECT_EQ(writer->reportUserGetCity(-5), "");
    EXPECT_EQ(writer->reportRmtGetInventorys(nullptr, "line"), "");
}

KESTRANE_ON_EACH_DATABASE(SmallOps);
