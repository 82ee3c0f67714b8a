// Text the writer puts into the report outside the engine's cells: plain and
// bold pieces, the column title line again, and empty leading cells.
#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class Primitives : public WriterTest {
public:
    Primitives() { states = 1; }

protected:
    long length() const { return static_cast<long>(text().size()); }
};

}  // namespace

TEST_P(Primitives, PutTextAppendsBoldOrPlainAndLeavesThePlainFormatAfter) {
    writer->reportPutText(nullptr, "nowhere", 1);  // no view: nothing, no failure
    run(reportid::MasterUserList, "select name from state;");
    const long at = length();
    writer->reportPutText(&view(), "Leases", 1);
    writer->reportPutText(&view(), " in force", 0);
    EXPECT_EQ(text().substr(static_cast<size_t>(at)), "Leases in force");
    EXPECT_EQ(effectsAt(at), static_cast<DWORD>(CFE_BOLD));
    EXPECT_EQ(effectsAt(at + 6), 0u);
    EXPECT_EQ(writer->reportPutFieldRight(&view(), "12.50", 10), "-12.50");
}

TEST_P(Primitives, TheTitleLineAgainWithARuleUnderIt) {
    run(reportid::MasterUserList, "select name, abbrv from state;");
    const std::string line = writer->strTitleLine.str();
    ASSERT_FALSE(line.empty());
    long at = length();
    writer->reportTitlesInsert();
    EXPECT_EQ(text().substr(static_cast<size_t>(at)), "\r" + line + "\r" + std::string(line.size(), '-'));
    EXPECT_EQ(effectsAt(at + 1), static_cast<DWORD>(CFE_BOLD));
    // An empty title line: the two line breaks alone.
    writer->strTitleLine.Empty();
    at = length();
    writer->reportTitlesInsert();
    EXPECT_EQ(text().substr(static_cast<size_t>(at)), "\r\r");
}

TEST_P(Primitives, ShowAndBuildTheTitleLineWhileTheRowsAreWritten) {
    CString built, shown, none;
    writer->onField = [&](STR_BINDING*, LONG* row, LONG column, void* hstmt) -> LONG {
        if (*row != 0 || column != 0) return 0;
        built = writer->reportBuildTitle(writer->firstBinding, hstmt);
        none = writer->reportShowTitle(nullptr, nullptr);
        shown = writer->reportShowTitle(writer->firstBinding, nullptr);
        return 0;
    };
    const std::string out = run(reportid::MasterUserList, "select name, abbrv from state;");
    EXPECT_EQ(built, writer->strTitleLine);
    EXPECT_EQ(none, "");
    EXPECT_NE(shown.Find("name"), -1);
    // Written twice: under the marker and again where the block asked.
    const std::string line = writer->strTitleLine.str();
    const size_t first = out.find(line);
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(line, first + 1), std::string::npos) << out;
}

TEST_P(Primitives, PadLineToWritesEmptyCellsOfNoWidth) {
    LONG pads[] = {0, 4};
    size_t before = 0, after = 0;
    for (LONG count : pads) {
        writer->onField = [&](STR_BINDING*, LONG* row, LONG column, void* hstmt) -> LONG {
            if (column != 0) return 0;
            before = writer->fields.size();
            writer->reportPadLineTo(count, writer->firstBinding, *row, hstmt);
            after = writer->fields.size();
            return 1;  // the block wrote the row's start itself
        };
        run(reportid::MasterUserList, "select name, abbrv from state;");
        // One empty cell for each of the result's two columns, none for 0.
        EXPECT_EQ(after - before, count ? 2u : 0u) << count;
    }
    for (LONG c = 0; c < 4; ++c) {
        EXPECT_EQ(writer->reportColumns[c].lWidth, 0) << c;
        EXPECT_EQ(writer->reportColumns[c].bTotal, 0) << c;
    }
    EXPECT_EQ(writer->fields[1].text, "NULL");
}

KESTRANE_ON_EACH_DATABASE(Primitives);
