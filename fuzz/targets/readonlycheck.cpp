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
//   refused once a statement that turns the session writable follows it;
// - a read-only desk sends PostgreSQL no ";" or refuses the text, and each
//   token it spelled otherwise stands for the same value.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The value a PostgreSQL text or quoted name stands for: '...' and "..."
// with the quote doubled, E'...' with its backslash escapes, U&'...' and
// U&"..." with \XXXX, \+XXXXXX and \\, $tag$...$tag$; nullopt for any other
// token. A code point past ASCII stays as it was spelled.
std::optional<std::string> valueOf(std::string_view t) {
    if (t.size() >= 2 && t[0] == '$') {
        const size_t tag = t.find('$', 1) + 1;
        if (tag == 0 || t.size() < 2 * tag) return std::nullopt;
        return std::string(t.substr(tag, t.size() - 2 * tag));
    }
    const bool unicode = t.size() >= 4 && (t[0] == 'u' || t[0] == 'U') && t[1] == '&';
    const bool escaped = !unicode && t.size() >= 3 && (t[0] == 'e' || t[0] == 'E');
    const std::string_view quoted = t.substr(unicode ? 2 : escaped ? 1 : 0);
    if (quoted.size() < 2 || (quoted[0] != '\'' && quoted[0] != '"') || quoted.back() != quoted[0]) return std::nullopt;
    const char q = quoted[0];
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    std::string out;
    // The code point spelled in body[at, at + n) in base `base`; false when
    // a character is not a digit of it.
    auto number = [&](size_t at, size_t n, unsigned base, unsigned long& value) {
        if (at + n > body.size()) return false;
        value = 0;
        for (size_t k = at; k < at + n; ++k) {
            const int d = std::isdigit(static_cast<unsigned char>(body[k]))
                              ? body[k] - '0'
                              : (std::isxdigit(static_cast<unsigned char>(body[k]))
                                     ? std::tolower(static_cast<unsigned char>(body[k])) - 'a' + 10
                                     : 99);
            if (d >= static_cast<int>(base)) return false;
            value = value * base + static_cast<unsigned long>(d);
        }
        return true;
    };
    auto point = [&](unsigned long cp, std::string_view spelled) {
        if (cp < 0x80)
            out += static_cast<char>(cp);
        else
            out += spelled;
    };
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        unsigned long cp = 0;
        if (c == q && i + 1 < body.size() && body[i + 1] == q) {
            out += q;
            ++i;
        } else if (c != '\\' || (!unicode && !escaped) || i + 1 >= body.size()) {
            out += c;
        } else if (unicode && body[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (unicode && body[i + 1] == '+') {
            if (!number(i + 2, 6, 16, cp)) return std::nullopt;
            point(cp, body.substr(i, 8));
            i += 7;
        } else if (unicode) {
            if (!number(i + 1, 4, 16, cp)) return std::nullopt;
            point(cp, body.substr(i, 5));
            i += 4;
        } else if (body[i + 1] >= '0' && body[i + 1] <= '7') {
            size_t n = 1;
            while (n < 3 && i + 1 + n < body.size() && body[i + 1 + n] >= '0' && body[i + 1 + n] <= '7') ++n;
            number(i + 1, n, 8, cp);
            point(cp & 0xFF, body.substr(i, n + 1));
            i += n;
        } else {
            const char e = body[++i];
            const std::string_view plain = "bfnrt";
            const char* const meant = "\b\f\n\r\t";
            if (const size_t k = plain.find(e); k != std::string_view::npos)
                out += meant[k];
            else if (e == 'x' || e == 'u' || e == 'U')
                out.append(1, '\\').append(1, e);  // kept as written: the spelling makes none
            else
                out += e;
        }
    }
    return out;
}

// The significant tokens of PostgreSQL's reading of `sent` but comments and
// the trailing ";"s; empty with `whole` false when one runs to the end.
std::vector<plat::db::Token> meaningful(std::string_view sent, bool& whole) {
    std::vector<plat::db::Token> out;
    whole = true;
    for (const auto& t : plat::db::tokenizeAsServer(sent, Dialect::PostgreSQL)) {
        whole = whole && !t.unterminated;
        if (t.kind != plat::db::TokenKind::Space && t.kind != plat::db::TokenKind::Comment) out.push_back(t);
    }
    while (!out.empty() && out.back().text == ";") out.pop_back();
    return out;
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
        // A read-only desk sends PostgreSQL no ";", or refuses the text; the
        // tokens it sends mean what the rewrite's do, each ";" inside a
        // text, name or comment spelled otherwise.
        bool deskRefused = false;
        const std::string deskSent = plat::db::rewriteSql(sql, dialect, &deskRefused);
        if (dialect == Dialect::PostgreSQL) {
            FUZZ_CHECK(deskRefused || deskSent.find(';') == std::string::npos, sql);
            bool whole = true, deskWhole = true;
            const auto before = meaningful(sent, whole);
            const auto after = meaningful(deskSent, deskWhole);
            if (!deskRefused && whole && deskWhole) {
                FUZZ_CHECK(before.size() == after.size(), sql);
                for (size_t k = 0; k < before.size() && k < after.size(); ++k) {
                    if (before[k].text == after[k].text) continue;
                    FUZZ_CHECK(before[k].kind == after[k].kind, sql);
                    // A token the server refuses as written may be spelled
                    // to any value: the call fails or reads, one statement.
                    const auto was = valueOf(before[k].text), now = valueOf(after[k].text);
                    FUZZ_CHECK(!was || (now && *was == *now), sql);
                }
            }
        }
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
