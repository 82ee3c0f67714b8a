// LIKE answers alike on both databases, through the database layer as the
// program's lookups send it (its LIKE is PostgreSQL's ILIKE): letters without
// regard to case in ASCII only, every other byte of the WIN1252 texts only as
// itself, '_' one byte, and the escape of the lookups' own patterns.
#include <gtest/gtest.h>

#include <string>

#include "platform/sqlrewrite.h"
#include "testsupport/eachdatabase.h"
#include "testsupport/testdatabase.h"

namespace {

class LikeBytes : public testsupport::EachDatabase {};

TEST_P(LikeBytes, ATextMatchesAPatternAsItsBytesSay) {
    struct Case {
        const char* text;
        std::string pattern;  // as SQL
        int matches;
    } cases[] = {
        {"McDonald", "'mcd%'", 1},
        {"MCDONALD", "'%Don%'", 1},
        {"\311cluse", "'\301%'", 0},  // E with acute is not A with acute
        {"\311cluse", "'\311%'", 1},
        {"\311cluse", "'\351%'", 0},   // nor its small letter: ASCII letters only fold
        {"\311cluse", "'_cluse'", 1},  // one byte
        {"\311cluse", "'__cluse'", 0},
        {"D'Arcy", plat::db::quoteLikePrefix("d'a"), 1},
        {"50% Farms", plat::db::quoteLikePrefix("50%"), 1},
        {"500 Farms", plat::db::quoteLikePrefix("50%"), 0},
        {"a_b", plat::db::quoteLikeContaining("_"), 1},
        {"ab", plat::db::quoteLikeContaining("_"), 0},
        {"back\\slash", plat::db::quoteLikePrefix("back\\"), 1},
        {"", "'%'", 1},
        {"", "'_'", 0},
        {"abc", "'a%%c'", 1},
        {"abcabd", "'%abd'", 1},
        {"abcabe", "'%abd'", 0},
    };
    testsupport::TestDatabase db = fresh();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " like " + c.pattern);
        db.exec("delete from state");
        db.exec("insert into state (name, abbrv) values (" + plat::db::quote(c.text) + ", 'X')");
        EXPECT_EQ(db.scalarLong("select count(*) from state where name like " + c.pattern), c.matches);
    }
}

KESTRANE_ON_EACH_DATABASE(LikeBytes);

}  // namespace
