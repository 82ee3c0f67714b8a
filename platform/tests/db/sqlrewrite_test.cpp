#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kdb/schema.h"
#include "platform/sqlrewrite.h"

using plat::db::Dialect;
using plat::db::quote;
using plat::db::rewriteSql;
using plat::db::selectItems;

namespace {

struct RewriteCase {
    const char* before;
    const char* sqlite;    // nullptr: unchanged
    const char* postgres;  // nullptr: as on SQLite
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
     "and b.bValid = FALSE ) ",
     "delete from waterleaseHist a where exists ( select 1 from waterlease b where b.waterleaseID = a.waterleaseID "
     "and b.bValid = 0 ) "},
    {"DELETE FROM [WaterBill] x WHERE x.watertaxID = -3", "DELETE FROM [WaterBill] as x WHERE x.watertaxID = -3",
     "DELETE FROM \"waterbill\" x WHERE x.watertaxID = -3"},
    // Literals, quoted names and comments are never touched.
    {"select * from users where nameL = '[North] select top 5'", nullptr},
    {"insert into t (c) values ('delete from a b where')", nullptr},
    {"select \"top\" from t", nullptr},
    {"select [top] from t", nullptr, "select \"top\" from t"},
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
    // PostgreSQL: top-level aliases keep their case, with the ORDER BY names that refer to them.
    {"select a.nameL as Last, a.nameF First, e.end_dt as End from users a, WaterLease e order by Last, a.nameF",
     nullptr,
     "select a.nameL as \"Last\", a.nameF \"First\", e.end_dt as \"End\" from users a, WaterLease e order by \"Last\", "
     "a.nameF"},
    {"select sum( b.waterShares ) as Shares, b.userID from watertypeuser b group by b.userID order by Shares desc;",
     nullptr,
     "select sum( b.waterShares ) as \"Shares\", b.userID from watertypeuser b group by b.userID order by \"Shares\" "
     "desc;"},
    {"select a.name as Name, count(*) as Cnt from city a group by Name", nullptr,
     "select a.name as Name, count(*) as \"Cnt\" from city a group by Name"},
    {"select x.Total from ( select sum( waterOrder ) as Total from WaterOrder ) x", nullptr},
    {"select [name] as [City Name] from [city] order by [City Name]", nullptr,
     "select \"name\" as \"City Name\" from \"city\" order by \"City Name\""},
    {"select 'Total' as 'Label', 0.0 as PrimShares from state", nullptr,
     "select 'Total' as \"Label\", 0.0 as \"PrimShares\" from state"},
    {"select distinct name from city; select 1 as One", nullptr, "select distinct name from city; select 1 as \"One\""},
    // PostgreSQL: the Access functions that it would call otherwise, by our names.
    {"select Int( -2.5 ), Format( 1.5, '0.00' ), [Left]( name, 2 ), \"Right\"( name, 1 ), CDate( '1/1/26' ) from state",
     nullptr,
     "select access_int( -2.5 ), access_format( 1.5, '0.00' ), access_left( name, 2 ), access_right( name, 1 ), "
     "CDate( '1/1/26' ) from state"},
    {"select cast( waterOrder as int ) from WaterOrder a left join state b on 1 = 1", nullptr},
    // PostgreSQL: booleans are integer columns.
    {"update WaterLease set bValid = TRUE where bValid = FALSE and userID = 3", nullptr,
     "update WaterLease set bValid = 1 where bValid = 0 and userID = 3"},
    {"insert into Inventory (bIncludeLeases, inventory) values (TRUE, 2.5)", nullptr,
     "insert into Inventory (bIncludeLeases, inventory) values (1, 2.5)"},
    {"select * from WaterLease where TRUE and bValid <> FALSE", nullptr,
     "select * from WaterLease where TRUE and bValid <> 0"},
    {"select * from users where nameL = 'TRUE Int( [x] as Last'", nullptr},
    // PostgreSQL: LIKE ignores case, as on Access and SQLite.
    {"select nameL from users where nameL like 'o''brien%' and Reason NOT LIKE '%ZVP(IT)%'", nullptr,
     "select nameL from users where nameL ilike 'o''brien%' and Reason NOT ilike '%ZVP(IT)%'"},
    {"select [like] from t where c = 'like'", nullptr, "select \"like\" from t where c = 'like'"},
};

}  // namespace

TEST(SqlRewrite, TableOfCases) {
    for (const auto& c : kCases) {
        const std::string sqlite = c.sqlite ? c.sqlite : c.before;
        EXPECT_EQ(rewriteSql(c.before, Dialect::SQLite), sqlite) << c.before;
        EXPECT_EQ(rewriteSql(c.before, Dialect::PostgreSQL), c.postgres ? c.postgres : sqlite) << c.before;
    }
}

// The access-mode check read with the rewrite answers as the check of the
// rewritten text, and the rewrite is the same text.
TEST(SqlRewrite, TheAccessModeCheckReadWithTheRewriteAnswersAsTheRewrittenText) {
    struct Case {
        const char* sql;
        bool changesMode;
    };
    std::vector<Case> cases = {
        {"RESET ALL", true},
        {"select 1; discard all", true},
        {"set session characteristics as transaction read write", true},
        {"select set_config('default_transaction_read_only', 'off', false)", true},
        {"select top 1 [transaction_read_only] from t", true},
        {"pragma query_only = 0", true},
        {"select name from users where nameL = 'read write reset'", false},
        {"delete from users a where a.userID = 1", false},
    };
    // A read-only desk sends one statement a call (a trailing ";" is none).
    for (const auto& c : kCases)
        cases.push_back({c.before, std::string_view(c.before).find("; ") != std::string_view::npos});
    for (const Case& c : cases)
        for (const Dialect dialect : {Dialect::SQLite, Dialect::PostgreSQL}) {
            bool changesMode = !c.changesMode;
            const std::string text = rewriteSql(c.sql, dialect, &changesMode);
            // PostgreSQL's is sent without the trailing ";"s and blanks.
            std::string plain = rewriteSql(c.sql, dialect);
            while (dialect == Dialect::PostgreSQL && !plain.empty() &&
                   (plain.back() == ';' || plain.back() == ' ' || plain.back() == '\n'))
                plain.pop_back();
            EXPECT_EQ(text, plain) << c.sql;
            EXPECT_EQ(changesMode, c.changesMode) << c.sql;
            EXPECT_EQ(changesMode, plat::db::refusedAtReadOnlyDesk(text, dialect)) << c.sql;
        }
}

// PostgreSQL reads [ as an array's subscript, SQLite (and the Access
// dialect the system writes) as a bracketed name: the check reads the text
// the server is sent as the server does, so no statement hides in what one
// reading takes for a name and the other for texts.
TEST(SqlRewrite, BracketsAreReadAsEachDatabaseReadsThem) {
    struct Case {
        const char* sql;
        size_t sqliteStatements;
        size_t postgresStatements;  // as the server reads the text sent
        const char* postgres;       // the rewrite; nullptr: unchanged
    };
    const Case cases[] = {
        {"select array[']']; SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE; select ']'", 1, 3, nullptr},
        {"select array [1, 2], a[1], (b)[2][3] from t", 1, 1, nullptr},
        {"select [Holder Name], t.[a;b] from t", 1, 1, "select \"holder name\", t.\"a;b\" from t"},
        {"select [x']; select 1 --'] from t", 2, 2, "select \"x'\"; select 1 --'] from t"},
        {"select a[']']; select 2", 1, 2, "select a[']']; select 2"},
        {"select `a;b`; select 1", 2, 2, "select \"a;b\"; select 1"},
        {"select x from t where a = ']' ; select 2", 2, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string sent = rewriteSql(c.sql, Dialect::PostgreSQL);
        if (c.postgres) {
            EXPECT_EQ(sent, c.postgres);
        }
        EXPECT_EQ(plat::db::statementCount(plat::db::tokenizeAsServer(c.sql, Dialect::SQLite)), c.sqliteStatements);
        EXPECT_EQ(plat::db::statementCount(plat::db::tokenizeAsServer(sent, Dialect::PostgreSQL)),
                  c.postgresStatements);
        EXPECT_EQ(plat::db::refusedAtReadOnlyDesk(c.sql, Dialect::SQLite), c.sqliteStatements > 1);
        EXPECT_EQ(plat::db::refusedAtReadOnlyDesk(c.sql, Dialect::PostgreSQL), c.postgresStatements > 1);
    }
    for (const auto& t : plat::db::tokenizeAsServer("select a[1], `b` from t", Dialect::PostgreSQL))
        EXPECT_NE(t.kind, plat::db::TokenKind::Name) << t.text;
}

// PostgreSQL's own quoting is read as the server reads it: a text or name
// in E'...', U&"..." or dollar quotes is neither missed by the check nor
// touched by the rewrite.
TEST(SqlRewrite, PostgresQuotingIsReadAsTheServerReadsIt) {
    struct Case {
        const char* sql;
        const char* postgres;  // the rewrite
        bool changesMode;
    };
    const Case cases[] = {
        {"select E'\\'[A]' as x from t", "select E'\\'[A]' as \"x\" from t", false},
        {"select $$[A] top 1$$ as x, $1 from t", "select $$[A] top 1$$ as \"x\", $1 from t", false},
        {"select $q$'$q$ as a; set default_transaction_read_only = off; select 'x'--'",
         "select $q$'$q$ as \"a\"; set default_transaction_read_only = off; select 'x'--'", true},
        {"select U&\"Cit\\0079\" from t", "select U&\"Cit\\0079\" from t", false},
        {"SET U&\"default_transaction_read_onl\\0079\" = off", nullptr, true},
        {"SET U&\"default_transaction_read_onl+0079\" UESCAPE '+' = off", nullptr, true},
        {"do $$ begin end $$", nullptr, true},
        {"insert into t (a) values (1) on conflict do nothing", nullptr, false},
    };
    for (const Case& c : cases) {
        bool changesMode = !c.changesMode;
        const std::string text = rewriteSql(c.sql, Dialect::PostgreSQL, &changesMode);
        EXPECT_EQ(text, c.postgres ? c.postgres : c.sql) << c.sql;
        EXPECT_EQ(changesMode, c.changesMode) << c.sql;
    }
}

// A read-only desk sends PostgreSQL no ";" but where one ends a statement,
// and refuses such a text: each ";" inside a literal, quoted name or
// comment is spelled so the token means the same without it (the rows each
// gives are compared on the server in readonly_test.cpp).
TEST(SqlRewrite, AReadOnlyDeskSendsPostgresNoSemicolon) {
    struct Case {
        const char* sql;
        const char* sent;  // nullptr: as given
        bool refused;
    };
    const Case cases[] = {
        {"select 'a;b' as x", "select U&'a\\003Bb' as \"x\"", false},
        {"select 'a\\;b', 'it''s;'", "select U&'a\\\\\\003Bb', U&'it''s\\003B'", false},
        {"select E'a;\\;b\\';'", "select E'a\\073\\073b\\'\\073'", false},
        {"select U&'a;b\\\\;'", "select U&'a\\003Bb\\\\\\003B'", false},
        {"select $$a;'\\$$, $t$;$$$t$", "select U&'a\\003B''\\\\', U&'\\003B$$'", false},
        {"select \"a;b\" from t", "select U&\"a\\003Bb\" from t", false},
        {"select [Holder;Name] from t", "select U&\"holder\\003Bname\" from t", false},
        {"select array[';'], a[1]", "select array[U&'\\003B'], a[1]", false},
        {"select 1 /* a /* ; */ ; */ -- ;\n", "select 1", false},
        {"select 1 as a -- ;\r\n from t", "select 1 as \"a\"  \r\n from t", false},
        {"select 1;; \n ;", "select 1", false},
        {"select 'open;", "select 'open", false},
        // A ";" that ends a statement, or one the spelling cannot lose, stays: refused.
        {"select 'a;b'; select 2", "select U&'a\\003Bb'; select 2", true},
        {"select 1 -- x\r; select 2", nullptr, true},
        {"select 1 /* a /* b */; select 2 */", "select 1", false},
        {"select U&'a;!0062' uescape '!'", nullptr, true},
        {"select U&'a\\;b;'", nullptr, true},  // \; is no escape: the server refuses it
        {"select N'a;b'", nullptr, true},
        {"select $$;$$'x'", nullptr, true},
        {"select $$;$$; commit; alter role current_user password 'x'",
         "select U&'\\003B'; commit; alter role "
         "current_user password 'x'",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        bool refused = !c.refused;
        const std::string sent = rewriteSql(c.sql, Dialect::PostgreSQL, &refused);
        EXPECT_EQ(sent, c.sent ? c.sent : c.sql);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(refused, plat::db::refusedAtReadOnlyDesk(c.sql, Dialect::PostgreSQL));
        if (!refused) {
            EXPECT_EQ(sent.find(';'), std::string::npos);
        }
    }
}

TEST(SqlRewrite, UnterminatedLiteralIsKeptAsItIs) {
    const char* sql = "select top 1 a from t where b = 'open";
    EXPECT_EQ(rewriteSql(sql, Dialect::SQLite), sql);
}

TEST(SqlQuote, DoublesEverySingleQuote) {
    EXPECT_EQ(quote("O'Brien"), "'O''Brien'");
    EXPECT_EQ(quote(""), "''");
    EXPECT_EQ(quote("'; drop table users; --"), "'''; drop table users; --'");
    EXPECT_EQ(quote("a''b"), "'a''''b'");
    // Typed text as the start of a name, or anywhere in it: its wildcards and
    // backslashes match only themselves, and the pattern names its escape character.
    EXPECT_EQ(plat::db::quoteLikePrefix("O'Neil_2"), "'O''Neil\\_2%' escape '\\'");
    EXPECT_EQ(plat::db::quoteLikePrefix("5%\\"), "'5\\%\\\\%' escape '\\'");
    EXPECT_EQ(plat::db::quoteLikePrefix(""), "'%' escape '\\'");
    EXPECT_EQ(plat::db::quoteLikeContaining("O'B\\x%"), "'%O''B\\\\x\\%%' escape '\\'");
}

TEST(SqlSelectItems, ExpressionsAndAliases) {
    auto items = selectItems(
        "select a.name as Last, sum( b.waterShares ) Shares, 0.0 as PrimShares, c.x, "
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

TEST(SqlRewrite, TheSchemaStatementsPassUntouched) {
    // Schema steps run through the same path as every statement; function
    // bodies are literals and the DDL has nothing to rewrite.
    for (auto dialect : {Dialect::SQLite, Dialect::PostgreSQL})
        for (const auto& sql : kdb::upgradeSql(dialect, 0)) EXPECT_EQ(rewriteSql(sql, dialect), sql);
}
