#include <gtest/gtest.h>

#include "platform/sqlrewrite.h"

using plat::db::quote;
using plat::db::rewriteSql;
using plat::db::selectItems;

namespace {

struct RewriteCase {
    const char* before;
    const char* sqlite;  // nullptr: unchanged
};

const RewriteCase kCases[] = {
    // select top N
    {"select top 1 d.watersourceID from watersource d where d.watersourceID <> 5;",
     "select d.watersourceID from watersource d where d.watersourceID <> 5 limit 1;"},
    {"SELECT TOP 5 * FROM users ORDER BY nameL", "SELECT * FROM users ORDER BY nameL limit 5"},
    {"select distinct top 2 name from city", "select distinct name from city limit 2"},
    {"select top 1 a from t -- the first\n", "select a from t limit 1 -- the first\n"},
    {"select a from t where b = ( select top 1 c from u order by c ) and d = 1",
     "select a from t where b = ( select c from u order by c limit 1 ) and d = 1"},
    {"select top 1 a from t; select top 3 b from u;", "select a from t limit 1; select b from u limit 3;"},
    // delete from T a
    {"delete from waterleaseHist a where exists ( select 1 from waterlease b where b.waterleaseID = a.waterleaseID "
     "and b.bValid = FALSE ) ",
     "delete from waterleaseHist as a where exists ( select 1 from waterlease b where b.waterleaseID = a.waterleaseID "
     "and b.bValid = FALSE ) "},
    {"DELETE FROM [WaterBill] x WHERE x.watertaxID = -3", "DELETE FROM [WaterBill] as x WHERE x.watertaxID = -3"},
    // Literals, quoted names and comments are never touched.
    {"select * from users where nameL = '[North] select top 5'", nullptr},
    {"insert into t (c) values ('delete from a b where')", nullptr},
    {"select \"top\" from t", nullptr},
    {"select [top] from t", nullptr},
    {"select a from t /* select top 5 */", nullptr},
    {"select a from t -- delete from x y where\n", nullptr},
    {"select 'it''s top 5' from t", nullptr},
    // Nothing to do
    {"delete from waterOrder;", nullptr},
    {"delete from watertypeuser where watertypeuserID = 12", nullptr},
    {"delete from t as a where a.x = 1", nullptr},
    {"select stop, top_n from t", nullptr},
    {"select top from t", nullptr},
    {"select * from WaterTax where dateDue > 01/01/90 order by dateDue", nullptr},
};

}  // namespace

TEST(SqlRewrite, TableOfCases) {
    for (const auto& c : kCases) {
        const std::string expected = c.sqlite ? c.sqlite : c.before;
        EXPECT_EQ(rewriteSql(c.before, kdb::Dialect::SQLite), expected) << c.before;
    }
}

TEST(SqlRewrite, DeleteAliasIsLeftToPostgreSQL) {
    EXPECT_EQ(rewriteSql("delete from t a where a.x = 1", kdb::Dialect::PostgreSQL), "delete from t a where a.x = 1");
    EXPECT_EQ(rewriteSql("select top 1 a from t", kdb::Dialect::PostgreSQL), "select a from t limit 1");
}

TEST(SqlRewrite, UnterminatedLiteralIsKeptAsItIs) {
    const char* sql = "select top 1 a from t where b = 'open";
    EXPECT_EQ(rewriteSql(sql, kdb::Dialect::SQLite), sql);
}

TEST(SqlQuote, DoublesEverySingleQuote) {
    EXPECT_EQ(quote("O'Brien"), "'O''Brien'");
    EXPECT_EQ(quote(""), "''");
    EXPECT_EQ(quote("'; drop table users; --"), "'''; drop table users; --'");
    EXPECT_EQ(quote("a''b"), "'a''''b'");
}

TEST(SqlSelectItems, ExpressionsAndAliases) {
    auto items = selectItems("select a.name as Last, sum( b.waterShares ) Shares, 0.0 as PrimShares, c.x, "
                             "( a.v - a.v ) as Balance, e.end_dt as End from t");
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].alias, "Last");
    EXPECT_EQ(items[1].alias, "Shares");
    EXPECT_EQ(items[1].expr.size(), 6u);  // sum ( b . waterShares )
    EXPECT_EQ(items[2].alias, "PrimShares");
    EXPECT_EQ(items[3].alias, "");
    EXPECT_EQ(items[3].expr.size(), 3u);
    EXPECT_EQ(items[4].alias, "Balance");
    EXPECT_EQ(items[5].alias, "End");
}

TEST(SqlSelectItems, StarAndNonSelectGiveNothing) {
    EXPECT_TRUE(selectItems("select * from t").empty());
    EXPECT_TRUE(selectItems("select a.*, b.x from t a, u b").empty());
    EXPECT_TRUE(selectItems("delete from t").empty());
    EXPECT_EQ(selectItems("select distinct top 1 a, b from t").size(), 2u);
}
