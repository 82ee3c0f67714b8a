// The writer object: its report, the field hook's contract with the engine,
// the per-report state and the share-allocation cache.
#include <cstdlib>
#include <cstring>

#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class Writer : public WriterTest {};

// A cell as the engine binds it, with its own buffer.
struct Cell {
    STR_BINDING b{};
    explicit Cell(const char* text, SHORT width = 10) {
        b.siDisplaySize = width;
        b.pBuffer = static_cast<char*>(std::calloc(STR_BINDING_BUFFER, 1));
        b.lBufferSize = STR_BINDING_BUFFER;
        std::strcpy(b.pBuffer, text);
        b.lIndicator = static_cast<long>(std::strlen(text));
        b.siSqlType = brastow::sqltype::kDouble;
    }
    ~Cell() { std::free(b.pBuffer); }
};

}  // namespace

TEST_P(Writer, WithoutAReportTheEngineWritesEveryCell) {
    exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    exec("insert into state (name, abbrv) values ('Idaho', NULL)");
    const std::string out = run(-1, "select name, abbrv, stateID from state order by name;");
    ASSERT_EQ(writer->fields.size(), 6u);
    for (const char* cell : {"Idaho", "Utah", "UT"}) EXPECT_NE(out.find(cell), std::string::npos) << cell;
    // Only the first column of the first row is the first field.
    std::vector<LONG> first;
    for (const Recorder::Field& f : writer->fields) first.push_back(f.firstField);
    EXPECT_EQ(first, (std::vector<LONG>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(writer->fields[3].row, 1);
    EXPECT_EQ(writer->fields[3].column, 0);
    // The title pass leaves every column at its field's width, summed.
    EXPECT_EQ(widths(3), (std::vector<LONG>{255, 255, 11}));
    for (LONG c = 0; c < 3; ++c) EXPECT_TRUE(writer->reportColumns[c].bTotal) << c;
}

TEST_P(Writer, EachReportStartsAfreshAndTheLabelBlockIsFreedOnce) {
    exec("insert into state (name, abbrv) values ('Utah', 'UT')");
    run(reportid::MailingLabels, "select name, abbrv from state;");
    ASSERT_NE(writer->pLabelBlock, nullptr);
    EXPECT_EQ(writer->pLabelBlock->across, 3);
    EXPECT_EQ(writer->pLabelBlock->labelWidth, writer->lLineWidth / 3 + 6);
    writer->reportSetShareAllocation(2.5);
    writer->reportSetCurrReportID(reportid::MasterUserList);
    writer->reportSetCurrReportID(reportid::MasterUserList);
    EXPECT_EQ(writer->pLabelBlock, nullptr);
    EXPECT_EQ(writer->reportGetShareAllocation(), 0.0);
    EXPECT_EQ(writer->lLineWidth, 0);
    EXPECT_EQ(writer->reportGetCurrReportID(), 0);
    writer->reportReset();
    EXPECT_EQ(writer->reportGetCurrReportID(), -1);
    EXPECT_EQ(writer->reportColumns[0].lWidth, 0);
}

TEST_P(Writer, AWriterWithoutAPageHasNoPageAndBorrowsTheDatabase) {
    EXPECT_EQ(writer->pPageReport, nullptr);
    EXPECT_EQ(writer->pPageReportUser, nullptr);
    EXPECT_EQ(writer->pPageReportMeter, nullptr);
    EXPECT_EQ(writer->pPageAssessment, nullptr);
    EXPECT_EQ(writer->pDatabase, &d());
    // Without a book the runner refuses; the writer sets no code of its own.
    LONG hr = S_OK;
    Recorder alone(nullptr, console->pMfcSQL, &d(), static_cast<bookpageAssessment*>(nullptr), &hr);
    EXPECT_EQ(hr, E_UNEXPECTED);
}

TEST_P(Writer, TheShareAllocationCacheTurnsACellsSharesIntoAcreFeet) {
    Cell shares("4");
    // No allocation: nothing read, the cell as it was.
    EXPECT_EQ(writer->reportGetShareAllocation(&shares.b), 0.0);
    EXPECT_STREQ(shares.b.pBuffer, "4");
    Cell allocation("2.5");
    writer->reportSetShareAllocation(&allocation.b);
    EXPECT_EQ(writer->reportGetShareAllocation(), 2.5);
    EXPECT_DOUBLE_EQ(writer->reportGetShareAllocation(&shares.b), 10.0);
    EXPECT_STREQ(shares.b.pBuffer, "10.00");
    // A NULL cell keeps the cache and reads 0.
    allocation.b.lIndicator = STR_BINDING_NULL_DATA;
    writer->reportSetShareAllocation(&allocation.b);
    EXPECT_EQ(writer->reportGetShareAllocation(), 2.5);
    shares.b.lIndicator = STR_BINDING_NULL_DATA;
    EXPECT_EQ(writer->reportGetShareAllocation(&shares.b), 0.0);
}

// A result whose columns were never laid out (no title pass since the reset)
// is written by the engine as it comes: no meter or billing block rewrites a
// cell or adds a line.
TEST_P(Writer, NoMeterOrBillingBlockActsOnAColumnThatIsNotLaidOut) {
    _ReportIDMeter readings;
    _ReportIDMeterOrder orders;
    _ReportIDAssessCompany company;
    company.sum = 1;
    _ReportIDAssessUser assessed;
    _ReportIDAssessBilling billed;
    billed.firstPending = 1;
    _ReportIDBillingHist history;
    const std::pair<LONG, void*> reports[] = {
        {54, &readings}, {127, &readings}, {128, &readings}, {132, &readings}, {133, &readings},
        {129, &orders},  {130, &orders},   {110, &company},  {111, &assessed}, {112, &billed},
        {120, &billed},  {124, &history},  {125, &history},
    };
    for (const auto& [id, record] : reports) {
        writer->reportReset();
        writer->reportSetCurrReportID(id);
        writer->reportSetParm(record);
        const std::string before = text();
        for (LONG row = 0; row < 2; ++row)
            for (LONG column = 0; column < 10; ++column) {
                Cell cell(row == 0 ? "7" : "8");
                LONG at = row;
                EXPECT_EQ(writer->quillardbookReport::reportOutput(nullptr, &cell.b, &at, column, nullptr), 0);
                EXPECT_STREQ(cell.b.pBuffer, row == 0 ? "7" : "8") << id << " column " << column;
                EXPECT_EQ(at, row) << id;
            }
        for (LONG column = 0; column < 10; ++column) {
            Cell cell("8");
            LONG at = 2;
            writer->reportOutputLast(nullptr, &cell.b, &at, column, nullptr);
            EXPECT_STREQ(cell.b.pBuffer, "8") << id << " column " << column;
        }
        EXPECT_EQ(text(), before) << id;
    }
    EXPECT_EQ(company.amounts[0] + company.amounts[1], 0.0);
    EXPECT_EQ(billed.firstPending, 1);
}

// Records own what hangs off them: a chain of selections its date block and
// the rest of the chain, the volume record its list (a leak checker sees the
// rest).
TEST(ReportRecords, ARecordTakesWhatHangsOffItWithIt) {
    auto* first = new _ReportIDWaterSourceType;
    first->dates = new _ReportIDOrderWeekUsers;
    first->next = new _ReportIDWaterSourceType;
    first->next->next = new _ReportIDWaterSourceType;
    EXPECT_EQ(first->dates->firstRow, 1);
    EXPECT_EQ(first->next->next->selectedID, -1);
    delete first;

    auto* volumes = new _ReportIDVolumes;
    volumes->carried = new keyValuePairList(1);
    volumes->carried->SetItLongDouble(7, 2.5);
    EXPECT_EQ(volumes->carried->GetItLongDouble(7), 2.5);
    delete volumes;
}

KESTRANE_ON_EACH_DATABASE(Writer);
