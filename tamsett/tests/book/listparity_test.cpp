// Every list the contract book's pages fill from the database shows the same
// text on PostgreSQL as on SQLite for the same district: each page as its
// tab shows it, then again after each entry of each of its lists is picked,
// compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "contractbook.h"
#include "parity.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace contractparity {

using testsupport::TestDatabase;

TEST(ContractListParity, EveryPageListShowsTheSameOnBothDatabases) {
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    testsupport::TestDesktop desk;
    quillardtest::parity::expectAlikeOnBoth("contract book lists", 10, [&](kdb::Dialect dialect) {
        const TestDatabase db = quillardtest::parity::districtOn(dialect);
        tamsetttest::ContractBook book(db);
        EXPECT_EQ(book.result(), 0);
        return quillardtest::parity::walkPages(desk, book.tabs(),
                                               [&](const std::string& tab) { return book.page(tab); });
    });
}

}  // namespace contractparity
