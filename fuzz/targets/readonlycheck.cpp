// A read-only desk's check of any text on both databases, against a reader
// of each database's own grammar written here apart from the tokenizer
// (quotes and their escapes, E'' and U&'' texts, U&"" and [] names, dollar
// quotes, -- comments ended by a line feed or, on PostgreSQL, a carriage
// return, /* */ comments nested on PostgreSQL):
// - the tokens cover the text exactly, and PostgreSQL's reading of the text
//   sent has no [ ] or ` name;
// - the tokenizer splits the text sent into as many statements as the
//   grammar's reader does;
// - a text the check lets through holds one statement at most as the
//   database reads the text sent;
// - a text the grammar's reader ends outside any text, name or comment is
//   refused once a statement that turns the session writable follows it.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "kdb/register.h"
#include "platform/sqlrewrite.h"

namespace {

using plat::db::Dialect;

bool identifierChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// The statements of `sql` as the database's grammar reads them, and whether
// the text ends outside any quote or comment.
struct Reading {
    size_t statements = 0;
    bool endsPlain = true;
};

Reading readAs(std::string_view sql, Dialect dialect) {
    const bool pg = dialect == Dialect::PostgreSQL;
    Reading r;
    bool inStatement = false;
    auto content = [&] {
        if (!inStatement) ++r.statements;
        inStatement = true;
    };
    size_t i = 0;
    const size_t n = sql.size();
    // Past a run that a doubled `close` does not end; false when it runs out.
    auto quoted = [&](size_t from, char close, bool backslash) {
        for (size_t k = from; k < n; ++k) {
            if (backslash && sql[k] == '\\') {
                ++k;
                continue;
            }
            if (sql[k] != close) continue;
            if (close != ']' && k + 1 < n && sql[k + 1] == close) {
                ++k;
                continue;
            }
            i = k + 1;
            return true;
        }
        i = n;
        return false;
    };
    while (i < n) {
        const char c = sql[i];
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n' && !(pg && sql[i] == '\r')) ++i;
            if (i == n) r.endsPlain = false;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql[i] == '*' && i + 1 < n && sql[i + 1] == '/') {
                    --depth;
                    i += 2;
                } else if (pg && sql[i] == '/' && i + 1 < n && sql[i + 1] == '*') {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
            if (depth > 0) r.endsPlain = false;
            continue;
        }
        if (c == ';') {
            inStatement = false;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        content();
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0x80) {
            if (pg && (c == 'e' || c == 'E') && i + 1 < n && sql[i + 1] == '\'') {
                if (!quoted(i + 2, '\'', true)) r.endsPlain = false;
                continue;
            }
            if (pg && (c == 'u' || c == 'U') && i + 2 < n && sql[i + 1] == '&' &&
                (sql[i + 2] == '\'' || sql[i + 2] == '"')) {
                if (!quoted(i + 3, sql[i + 2], false)) r.endsPlain = false;
                continue;
            }
            while (i < n && identifierChar(static_cast<unsigned char>(sql[i]))) ++i;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            // A number, with its exponent when digits follow the E; an E
            // without them starts what it would start anywhere (E'...').
            auto digit = [&](size_t k) { return k < n && std::isdigit(static_cast<unsigned char>(sql[k])); };
            while (i < n && (digit(i) || sql[i] == '.')) ++i;
            if (i < n && (sql[i] == 'e' || sql[i] == 'E')) {
                size_t k = i + 1;
                if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
                if (digit(k))
                    for (i = k; digit(i);) ++i;
            }
            continue;
        }
        if (c == '\'' || c == '"' || (!pg && (c == '`' || c == '['))) {
            if (!quoted(i + 1, c == '[' ? ']' : c, false)) r.endsPlain = false;
            continue;
        }
        if (pg && c == '$') {
            size_t k = i + 1;
            if (k < n && (std::isalpha(static_cast<unsigned char>(sql[k])) || sql[k] == '_' ||
                          static_cast<unsigned char>(sql[k]) >= 0x80))
                while (k < n && sql[k] != '$' && identifierChar(static_cast<unsigned char>(sql[k]))) ++k;
            if (k < n && sql[k] == '$') {
                const std::string_view tag = sql.substr(i, k + 1 - i);
                const size_t close = sql.find(tag, k + 1);
                if (close == std::string_view::npos) {
                    r.endsPlain = false;
                    i = n;
                } else {
                    i = close + tag.size();
                }
                continue;
            }
        }
        ++i;
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (kdb::registerSchema(), true);
    (void)registered;
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    for (const Dialect dialect : {Dialect::SQLite, Dialect::PostgreSQL}) {
        const std::string sent = plat::db::rewriteSql(sql, dialect);
        const auto tokens = plat::db::tokenizeAsServer(sent, dialect);
        std::string joined;
        for (const auto& t : tokens) {
            FUZZ_CHECK(!t.text.empty(), sql);
            joined += t.text;
            if (dialect == Dialect::PostgreSQL && t.kind == plat::db::TokenKind::Name)
                FUZZ_CHECK(t.text.front() != '[' && t.text.front() != '`', sql);
        }
        FUZZ_CHECK(joined == sent, sql);
        const Reading grammar = readAs(sent, dialect);
        FUZZ_CHECK(plat::db::statementCount(tokens) == grammar.statements, sql);
        if (!plat::db::refusedAtReadOnlyDesk(sql, dialect)) FUZZ_CHECK(grammar.statements <= 1, sql);
        // Ended outside any quote or comment as the database reads it, or
        // as the check reads the Access dialect's [names].
        bool accessPlain = true;
        for (const auto& t : plat::db::tokenize(sql, dialect)) accessPlain = accessPlain && !t.unterminated;
        if (accessPlain || readAs(sql, dialect).endsPlain) {
            const std::string more = std::string(sql) + "\n;set session characteristics as transaction read write";
            FUZZ_CHECK(plat::db::refusedAtReadOnlyDesk(more, dialect), more);
        }
    }
    return 0;
}
