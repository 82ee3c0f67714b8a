// The volume report's own totals lines, from the engine's running sums.
#include "brastow/bookpagesql.h"
#include "brastow/mfcsqllistoutput.h"
#include "platform/diaglog.h"
#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class Totals : public WriterTest {
public:
    Totals() { states = 2; }

protected:
    void SetUp() override {
        WriterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        engine().MfcSQLWantTotals(TRUE);
        engine().bTotalsAtEnd = FALSE;  // the report writes its own
    }
    long length() const { return static_cast<long>(text().size()); }
    std::string since(long at) const { return text().substr(static_cast<size_t>(at)); }
    // Report 113's columns: two hidden ids, date, name, deliveries, the
    // delivered, ordered and unused volumes, and the unused percentage.
    std::string volumes(const char* delivered) {
        return std::string("select stateID as c0, stateID as c1, CDate('1/1/2024') as dt, name, stateID as n, ") +
               delivered + " as dlv, 4.0 * stateID as ord, 1.0 * stateID as unu, 0.0 as pct from state;";
    }
};

}  // namespace

TEST_P(Totals, TheVolumeTotalsLinesSumTheColumnsAndReckonThePercentage) {
    _ReportIDVolumes record;
    run(reportid::VolumeDeliveries, volumes("10.0 * stateID"), &record);
    // Column widths: 0, 0, 10, 23, 14, 14, 14, 14, 10; the hidden ones add a
    // blank, the date and the name their width in blanks.
    const std::string values = std::string(2, ' ') + std::string(11, ' ') + std::string(24, ' ') +
                               std::string(13, ' ') + "3 " + std::string(9, ' ') + "30.00 " + std::string(9, ' ') +
                               "12.00 " + std::string(10, ' ') + "3.00 " + std::string(5, ' ') + "60.00";
    const LONG positions = 11 + 24 + 15 * 4 + 11;
    std::string rule(static_cast<size_t>(positions), '-');
    rule.replace(static_cast<size_t>(positions / 2 - 4), 8, " Totals ");
    LONG row = 5;
    long at = length();
    writer->MfcSQLSupplyTotalsVol(&row, 0);
    EXPECT_EQ(since(at), "\r" + rule + "\r" + values + "\r" + std::string(static_cast<size_t>(positions), '-') + "\r");
    EXPECT_EQ(row, 6);
    EXPECT_EQ(effectsAt(at + 1), static_cast<DWORD>(CFE_BOLD));

    // The sub-totals of a group: its own caption, no closing rule.
    std::string subRule(static_cast<size_t>(positions), '-');
    subRule.replace(static_cast<size_t>(positions / 2 - 6), 12, " Sub-Totals ");
    at = length();
    writer->MfcSQLSupplyTotalsVol(nullptr, 1);
    EXPECT_EQ(since(at), "\r" + subRule + "\r" + values + "\r\r");
}

TEST_P(Totals, NoDeliveredVolumeShowsAPercentageOf0) {
    _ReportIDVolumes record;
    run(reportid::VolumeDeliveries, volumes("0.0 * stateID"), &record);
    const long at = length();
    writer->MfcSQLSupplyTotalsVol(nullptr, 0);
    const std::string block = since(at);
    EXPECT_NE(block.find("3.00 " + std::string(6, ' ') + "0.00\r"), std::string::npos) << block;
    EXPECT_EQ(block.find("nan"), std::string::npos);
    EXPECT_EQ(block.find("inf"), std::string::npos);
    EXPECT_NE(plat::diag::text().find("no delivered volume"), std::string::npos);
}

TEST_P(Totals, NothingIsWrittenWhenOnlyTheFirstColumnIsSummed) {
    run(77, "select 2.5 * stateID as v, name from state;");
    EXPECT_EQ(writer->MfcODBCTotals(nullptr), 0);
    LONG row = 3;
    const long at = length();
    writer->MfcSQLSupplyTotalsVol(&row, 0);
    EXPECT_EQ(length(), at);
    EXPECT_EQ(row, 3);
}

TEST_P(Totals, AColumnWithoutATotalGetsBlanks) {
    // Report 110's column 5 (7 wide) is summed but has no total.
    run(reportid::CompanyAssessments,
        "select name, 1.5 * stateID as due, stateID as c2, stateID as c3, 2.0 * stateID as paid, "
        "3.0 * stateID as pct, stateID as n from state;");
    const long at = length();
    writer->MfcSQLSupplyTotalsVol(nullptr, 0);
    const std::string values = since(at).substr(since(at).find('\r', 1) + 1);
    // Name 20 in blanks, Due 10, two hidden, Paid 17, the column without a
    // total its 7 in blanks, then the long column in 10.
    EXPECT_EQ(values.substr(0, values.find('\r')), std::string(21, ' ') + "      4.50   " + std::string(13, ' ') +
                                                       "6.00 " + std::string(8, ' ') + std::string(9, ' ') + "3");
}

TEST_P(Totals, InAListTheTotalsAreARuleRowAndAValuesRow) {
    // The "Query" page's "All Output" off: the result is a list.
    console->pPageQuery->m_allOutput.SetCheck(BST_UNCHECKED);
    engine().bResultRecreate = TRUE;
    _ReportIDVolumes record;
    run(reportid::VolumeDeliveries, volumes("10.0 * stateID"), &record);
    MfcSQLListOutput* list = engine().pOutputList;
    ASSERT_NE(list, nullptr);
    const LONG rows = list->listItemCount();
    LONG row = 5;
    writer->MfcSQLSupplyTotalsVol(&row, 0);
    EXPECT_EQ(row, 5) << "the list counts its own rows";
    ASSERT_EQ(list->listItemCount(), rows + 2);
    EXPECT_EQ(list->listGetItemText(rows, 0), " Volume Totals ");
    EXPECT_EQ(list->listGetItemText(rows, 5), CString('-', engine().doubleTotals[5].lWidth));
    EXPECT_EQ(list->listGetItemText(rows, 3), "") << "the name is not summed";
    struct Cell {
        LONG column;
        const char* value;
    } cells[] = {{0, ""}, {4, "3"}, {5, "30.00"}, {6, "12.00"}, {7, "3.00"}, {8, "60.00"}};
    for (const Cell& c : cells) EXPECT_EQ(list->listGetItemText(rows + 1, c.column).Trim(), c.value) << c.column;
}

KESTRANE_ON_EACH_DATABASE(Totals);
