// What the season reports' blocks write into a cell: a text longer than a
// cell holds is cut at the cell.
#include <string>

#include "writertest.h"
#include "quillard/reportids.h"

namespace reportid = quillard::reportid;

using namespace writertest;

namespace {

class SeasonCells : public WriterTest {};

}  // namespace

TEST_P(SeasonCells, ASourceTextLongerThanTheCellIsCutAtTheCell) {
    // Joined with blanks and the category's P, the two names make 200 + 1 + 100 + 2 = 303
    // characters, which has to exceed the cell's buffer.
    const std::string source(200, 's'), type(100, 't');
    exec("insert into WaterSource (name) values ('" + source + "')");
    exec("insert into WaterType (name, shareAllocation) values ('" + type + "', 1.0)");
    // The ids here and in the query are literal 1s, so the rows inserted above have to be the
    // first in their tables.
    exec("insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 1.0)");
    exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')");
    run(reportid::HoldingsUsage,
        "select 0 as userID, 1 as watersourcetypeID, 1 as watersharecategoryID, 'n' as Name, 's' as Source, "
        "1.0 as Shares, 2.0 as Inventory;");
    ASSERT_EQ(writer->fields.size(), 7u);
    const std::string whole = source + " " + type + " P";
    ASSERT_GT(whole.size(), size_t{STR_BINDING_BUFFER});
    // One place of the buffer goes to the terminating null, so the cell keeps the first
    // STR_BINDING_BUFFER - 1 characters.
    EXPECT_EQ(writer->fields[4].text, whole.substr(0, STR_BINDING_BUFFER - 1));
    // A short one is written whole.
    exec("update WaterSource set name = 'North Canal'");
    exec("update WaterType set name = 'Class A'");
    // The query still selects 's' as Source, so the new text in the cell comes from the tables.
    run(reportid::HoldingsUsage,
        "select 0 as userID, 1 as watersourcetypeID, 1 as watersharecategoryID, 'n' as Name, 's' as Source, "
        "1.0 as Shares, 2.0 as Inventory;");
    EXPECT_EQ(writer->fields[4].text, "North Canal Class A P");
}

KESTRANE_ON_EACH_DATABASE(SeasonCells);
