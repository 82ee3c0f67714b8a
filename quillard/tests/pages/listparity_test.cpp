// Every list the data book's pages fill from the database shows the same
// text on PostgreSQL as on SQLite for the same district: each page as its
// tab shows it, then again after each entry of each of its lists is picked
// (what the pick fills beside it), compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "databook.h"
#include "parity.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace listparity {

using testsupport::TestDatabase;

TEST(ListParity, EveryPageListShowsTheSameOnBothDatabases) {
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    testsupport::TestDesktop desk;
    quillardtest::parity::expectAlikeOnBoth("data book lists", 20, [&](kdb::Dialect dialect) {
        const TestDatabase db = quillardtest::parity::districtOn(dialect);
        quillardtest::DataBook book(db);
        return quillardtest::parity::walkPages(desk, book.tabs(),
                                               [&](const std::string& tab) { return book.page(tab); });
    });
}

}  // namespace listparity
