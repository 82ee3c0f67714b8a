// Every list the contract book's pages fill from the database shows the same
// text on PostgreSQL as on SQLite for the same district: each page as its
// tab shows it, then again after each entry of each of its lists is picked,
// compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "contractbook.h"
#include "databook.h"
#include "parity.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace contractparity {

using quillardtest::parity::Shown;
using testsupport::TestDatabase;
using testsupport::TestDesktop;

Shown walk(kdb::Dialect dialect, TestDesktop& desk) {
    TestDatabase db = quillardtest::freshDatabase(dialect);
    quillardtest::parity::loadDistrict(db);
    tamsetttest::ContractBook book(db);
    EXPECT_EQ(book.result(), 0);
    return quillardtest::parity::walkPages(desk, book.tabs(), [&](const std::string& tab) { return book.page(tab); });
}

TEST(ContractListParity, EveryPageListShowsTheSameOnBothDatabases) {
    if (!TestDatabase::postgresAvailable()) GTEST_SKIP() << "no PostgreSQL cluster";
    TestDesktop desk;
    const Shown sqlite = walk(kdb::Dialect::SQLite, desk);
    const Shown postgres = walk(kdb::Dialect::PostgreSQL, desk);
    ASSERT_GT(sqlite.size(), 10u) << "the walk saw too little";
    quillardtest::parity::expectSame(sqlite, postgres, "contract book lists");
}

}  // namespace contractparity
