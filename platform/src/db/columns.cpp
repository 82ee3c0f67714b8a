/*
 * Decides how a result column is shown: its title, its kind and its display size. normaliseColumn
 * handles one column: a plain table column keeps the type the driver reports, while an expression
 * is typed from its own tokens by inferKind and inferCall, which call each other down the nesting
 * and leave the driver's type as the fallback. schemaTitles covers a bare "select *" on one table,
 * with titles taken from the schema. Nothing is remembered between calls.
 */
#include "platform/dbcolumns.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>

#include "platform/cstring.h"
#include "platform/dbschema.h"

namespace plat::db {

namespace {

// ODBC type codes (sql.h is kept out of this file's neighbours on purpose).
enum : int {
    kChar = 1,
    kNumeric = 2,
    kDecimal = 3,
    kInteger = 4,
    kSmallInt = 5,
    kFloat = 6,
    kReal = 7,
    kDouble = 8,
    kDate2 = 9,
    kTime2 = 10,
    kTimestamp2 = 11,
    kVarChar = 12,
    kTypeDate = 91,
    kTypeTime = 92,
    kTypeTimestamp = 93,
    kLongVarChar = -1,
    kBinary = -2,
    kVarBinary = -3,
    kLongVarBinary = -4,
    kBigInt = -5,
    kTinyInt = -6,
    kBit = -7,
    kWChar = -8,
    kWVarChar = -9,
    kWLongVarChar = -10,
};

// Dates come under two numberings, 9 and 11 or 91 and 93, and both give DateTime. A time alone (10
// or 92) has no case and ends as Text, like any code not listed.
ColumnKind kindOfSqlType(int t) {
    switch (t) {
        case kInteger:
        case kSmallInt:
        case kBigInt:
        case kTinyInt:
        case kBit:
            return ColumnKind::Long;
        case kNumeric:
        case kDecimal:
        case kFloat:
        case kReal:
        case kDouble:
            return ColumnKind::Double;
        case kDate2:
        case kTimestamp2:
        case kTypeDate:
        case kTypeTimestamp:
            return ColumnKind::DateTime;
        default:
            return ColumnKind::Text;
    }
}

// A Name token loses one character at each end, whichever quote it is, so [Holder] gives holder; a
// Word is only lowered.
std::string unquoted(const Token& t) {
    std::string_view s = t.text;
    if (t.kind == TokenKind::Name && s.size() >= 2) s = s.substr(1, s.size() - 2);
    std::string out(s);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

bool isNameToken(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::Name; }

// "c" or "a.c" (or "[a].[c]"): the column's name in lower case.
std::optional<std::string> columnRef(std::span<const Token> e) {
    if (e.size() == 1 && isNameToken(e[0])) return unquoted(e[0]);
    // The qualifier is dropped: b.Shares and Shares look up the same schema name, whatever table b
    // stands for.
    if (e.size() == 3 && isNameToken(e[0]) && e[1].text == "." && isNameToken(e[2])) return unquoted(e[2]);
    return std::nullopt;
}

// True when e is "( ... )" as a whole.
bool enclosed(std::span<const Token> e) {
    if (e.size() < 2 || e.front().text != "(" || e.back().text != ")") return false;
    int depth = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        if (e[i].text == "(") ++depth;
        // Depth back at zero before the last token means the first bracket closed early: "(a)+(b)"
        // is refused at its third token, or stripping would leave "a)+(b".
        if (e[i].text == ")" && --depth == 0 && i + 1 < e.size()) return false;
    }
    return true;
}

std::optional<ColumnKind> inferKind(std::span<const Token> e);

// No value means the kind is unknown, and normaliseColumn then falls back on the driver's type.
// Functions with a fixed result are settled by name before the arguments are typed, which is why
// count(*) works although "*" alone has no kind.
std::optional<ColumnKind> inferCall(const std::string& fn, std::span<const Token> args) {
    if (!args.empty() && plat::equalsNoCase(args.front().text, "distinct")) args = args.subspan(1);
    if (fn == "count") return ColumnKind::Long;
    if (fn == "cdate") return ColumnKind::DateTime;
    if (fn == "year" || fn == "month" || fn == "day" || fn == "int" || fn == "hour" || fn == "minute" ||
        fn == "second" || fn == "weekday" || fn == "length" || fn == "len")
        return ColumnKind::Long;
    if (fn == "format" || fn == "upper" || fn == "lower" || fn == "trim" || fn == "substr") return ColumnKind::Text;
    // The whole argument list is typed as one expression, so max(a, b) finds no operator in it and
    // stays unknown.
    const auto inner = inferKind(args);
    if (fn == "avg") return inner && *inner != ColumnKind::Text ? std::optional(ColumnKind::Double) : std::nullopt;
    if (fn == "sum" || fn == "total") {
        if (!inner || *inner == ColumnKind::Text || *inner == ColumnKind::DateTime) return std::nullopt;
        return inner;
    }
    if (fn == "min" || fn == "max" || fn == "abs") return inner;
    return std::nullopt;
}

// Tries the narrow forms first and arithmetic last. With shares a Long column, "(sum(b.shares) *
// 1.5)" loses its outer brackets, splits at "*" into a Long call and a Double number, and gives
// Double.
std::optional<ColumnKind> inferKind(std::span<const Token> e) {
    while (enclosed(e)) e = e.subspan(1, e.size() - 2);
    if (e.empty()) return std::nullopt;
    if (auto name = columnRef(e)) {
        const SchemaColumn* c = schemaColumn(*name);
        return c ? std::optional(c->kind) : std::nullopt;
    }
    if (e.size() == 1 && e[0].kind == TokenKind::Literal) return ColumnKind::Text;
    // 12 is Long; 1.5 and 1e3 are Double.
    if (e.size() == 1 && e[0].kind == TokenKind::Number)
        return e[0].text.find_first_of(".eE") == std::string_view::npos ? ColumnKind::Long : ColumnKind::Double;
    // name( ... ) as a whole
    if (e.size() >= 3 && e[0].kind == TokenKind::Word && e[1].text == "(" && enclosed(e.subspan(1)))
        return inferCall(unquoted(e[0]), e.subspan(2, e.size() - 3));

    // Arithmetic: split at + - * / % outside parentheses.
    std::optional<ColumnKind> result;
    bool sawOperand = false;
    int depth = 0;
    size_t start = 0;
    auto operand = [&](size_t from, size_t to) -> bool {
        // Nothing stands before a unary sign, as in "-x" or between the signs of "a*-b". Such a
        // gap adds no kind, and sawOperand keeps signs alone from counting as a typed expression.
        if (from == to) return true;  // unary sign
        auto k = inferKind(e.subspan(from, to - from));
        if (!k || *k == ColumnKind::Text || *k == ColumnKind::DateTime) return false;
        // One Double operand makes the whole Double. Otherwise it stays Long, also for a division
        // such as 7/2.
        result = (result == ColumnKind::Double || *k == ColumnKind::Double) ? ColumnKind::Double : ColumnKind::Long;
        sawOperand = true;
        return true;
    };
    // Operators are split left to right without precedence: the order cannot change the kind,
    // which depends only on the operands. Brackets are skipped here and typed when their operand
    // recurses.
    for (size_t i = 0; i < e.size(); ++i) {
        const auto& t = e[i];
        if (t.text == "(") ++depth;
        if (t.text == ")") --depth;
        if (depth == 0 && t.kind == TokenKind::Punct &&
            (t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/" || t.text == "%")) {
            if (!operand(start, i)) return std::nullopt;
            start = i + 1;
        } else if (depth == 0 && t.kind == TokenKind::Punct && t.text == "|") {
            return ColumnKind::Text;  // || joins texts
        }
    }
    // A split sets start to at least 1, so zero means that none happened. This also ends the
    // recursion: operands are always shorter than e.
    if (start == 0) return std::nullopt;  // no operator: something we do not know
    if (!operand(start, e.size()) || !sawOperand) return std::nullopt;
    return result;
}

// The schema's declared size wins for a text column. The driver's is used only from 1 to
// kTextExpressionSize; zero, a negative or a larger one gives kTextExpressionSize.
int textSize(const std::string& lowerName, long long driverSize) {
    if (const SchemaColumn* c = schemaColumn(lowerName); c && c->kind == ColumnKind::Text) return c->size;
    return driverSize > 0 && driverSize <= kTextExpressionSize ? static_cast<int>(driverSize) : kTextExpressionSize;
}

}  // namespace

int displaySizeOf(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Long:
            return 11;
        case ColumnKind::Double:
            return 24;
        case ColumnKind::DateTime:
            return 19;
        case ColumnKind::Text:
            return kTextExpressionSize;
    }
    return kTextExpressionSize;
}

// Each code returned here maps back to the same kind in kindOfSqlType, so a change to one must
// keep the other in step.
int odbc2TypeOf(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Long:
            return kInteger;
        case ColumnKind::Double:
            return kDouble;
        case ColumnKind::DateTime:
            return kTimestamp2;
        case ColumnKind::Text:
            return kVarChar;
    }
    return kVarChar;
}

// The title as the SQL writes it: the alias, else the column's name, else the
// expression's own text. (The SQLite driver cuts an unaliased name at its last
// ".", so "sum( b.waterShares )" would come back as "waterShares )".)
static std::string titleOf(const SelectItem& item) {
    if (!item.alias.empty()) return item.alias;
    // The expression must hold at least one token: back() and front() on an empty one are
    // undefined.
    const Token& last = item.expr.back();
    if (columnRef(item.expr)) {
        std::string_view name = last.text;
        if (last.kind == TokenKind::Name && name.size() >= 2) name = name.substr(1, name.size() - 2);
        return std::string(name);
    }
    // Cuts the title out of the SQL itself, from the first token's start to the last one's end,
    // spaces between included. Both tokens must therefore view the same text, and it must still be
    // alive.
    const char* begin = item.expr.front().text.data();
    return std::string(begin, static_cast<size_t>(last.text.data() + last.text.size() - begin));
}

std::vector<std::string> schemaTitles(std::string_view sql, size_t columns) {
    const std::vector<Token> all = tokenize(sql);
    std::vector<Token> t;
    for (const auto& tok : all)
        if (tok.kind != TokenKind::Space && tok.kind != TokenKind::Comment) t.push_back(tok);
    if (t.size() < 4 || !plat::equalsNoCase(t[0].text, "select") || t[1].text != "*" ||
        !plat::equalsNoCase(t[2].text, "from") || !isNameToken(t[3]))
        return {};
    // One table: nothing but an alias before the clauses that follow FROM.
    for (size_t i = 4; i < t.size(); ++i) {
        static const char* const ends[] = {"where", "order", "group", "having", "limit", ";"};
        if (std::any_of(std::begin(ends), std::end(ends),
                        [&](const char* e) { return plat::equalsNoCase(t[i].text, e); }))
            break;
        // At most two names may follow the table, as in "from holders as b" (tokens 4 and 5). A
        // comma, a join or a third word means more than one plain table, and no titles are given.
        if (i > 5 || !isNameToken(t[i]) || plat::equalsNoCase(t[i].text, "join")) return {};
    }
    std::string_view name = t[3].text;
    if (t[3].kind == TokenKind::Name) name = name.substr(1, name.size() - 2);
    const SchemaTable* table = schemaTable(name);
    // Titles are matched by position, so a table with another number of columns than the result
    // would put names over the wrong values.
    if (!table || table->columns.size() != columns) return {};
    std::vector<std::string> out;
    for (const auto& c : table->columns) out.push_back(c.name);
    return out;
}

ColumnDesc normaliseColumn(const DriverColumn& raw, const SelectItem* item) {
    ColumnDesc d;
    d.title = item ? titleOf(*item) : raw.name;
    // Only a name without any capital is replaced by the schema's spelling; one with a capital
    // keeps the case the driver gave.
    if (!item && std::none_of(raw.name.begin(), raw.name.end(),
                              [](char c) { return std::isupper(static_cast<unsigned char>(c)); }))
        if (const SchemaColumn* c = schemaColumn(raw.name); c && !c->name.empty())
            d.title = c->name;  // folded by the database
    std::optional<std::string> ref;
    if (item) ref = columnRef(item->expr);
    if (!item || ref) {
        // A column of a table: its declared type stands.
        d.kind = kindOfSqlType(raw.sqlType);
        std::string lower = ref ? *ref : raw.name;
        if (!ref)
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        d.displaySize = d.kind == ColumnKind::Text ? textSize(lower, raw.size) : displaySizeOf(d.kind);
        return d;
    }
    // The inferred kind goes before the driver's type. A Text expression then gets the general
    // text size, whatever size the driver reports.
    d.kind = inferKind(item->expr).value_or(kindOfSqlType(raw.sqlType));
    d.displaySize = displaySizeOf(d.kind);
    return d;
}

}  // namespace plat::db
