// Column descriptions of a result, normalised in one place so that reports lay
// out the same on every database: four kinds, display sizes from one table,
// titles as written in the SQL or the schema.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/sqlrewrite.h"

namespace plat::db {

enum class ColumnKind { Long, Double, Text, DateTime };

struct ColumnDesc {
    std::string title;
    ColumnKind kind = ColumnKind::Text;
    int displaySize = 255;
};

// A result column as the driver describes it (SQLDescribeCol): its name, its
// ODBC data type and its column size.
struct DriverColumn {
    std::string name;
    int sqlType = 0;
    long long size = 0;
};

// Display sizes: long 11, double 24, date-time 19; text its declared size,
// 255 for text expressions.
int displaySizeOf(ColumnKind kind);
constexpr int kTextExpressionSize = 255;

// The ODBC 2 type code that stands for a kind (4, 8, 11, 12), for callers that
// switch on type codes.
int odbc2TypeOf(ColumnKind kind);

// The driver's description, corrected by what the select-list item says:
// aggregates and expressions over known columns get the kind of those columns
// whether or not rows came back (SQLite types an expression by its first
// value), and a date aggregate is a date-time. The title is the alias, the
// column's name or the expression as the SQL writes them. item may be null
// ("select *"): the driver's answer stands. The item's tokens must view the
// statement's text.
ColumnDesc normaliseColumn(const DriverColumn& raw, const SelectItem* item);

// The titles of "select * from T ..." (one table of the schema, its columns
// as many as the result's): the names as the schema declares them, which
// PostgreSQL would give folded to lower case. Empty for any other statement.
std::vector<std::string> schemaTitles(std::string_view sql, size_t columns);

}  // namespace plat::db
