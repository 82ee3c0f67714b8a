#include "platform/sqlrewrite.h"

#include <cctype>
#include <optional>

#include "platform/cstring.h"

namespace plat::db {

namespace {

bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool isWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// End of a quoted run starting at i (the opening character), where a doubled
// closing character stands for itself; npos when it is not closed.
size_t quotedEnd(std::string_view s, size_t i, char close) {
    size_t j = i + 1;
    while (j < s.size()) {
        if (s[j] == close) {
            if (close != ']' && j + 1 < s.size() && s[j + 1] == close) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return std::string_view::npos;
}

bool is(const Token& t, std::string_view word) {
    return t.kind == TokenKind::Word && plat::equalsNoCase(t.text, word);
}

bool significant(const Token& t) { return t.kind != TokenKind::Space && t.kind != TokenKind::Comment; }

// Index of the next significant token at or after i; tokens.size() when none.
size_t nextSignificant(const std::vector<Token>& tokens, size_t i) {
    while (i < tokens.size() && !significant(tokens[i])) ++i;
    return i;
}

bool containsNoCase(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i)
        if (plat::equalsNoCase(hay.substr(i, needle.size()), needle)) return true;
    return false;
}

// Words that may follow "delete from T" and are not an alias.
bool endsDeleteTarget(const Token& t) {
    static const char* const words[] = {"where", "as", "order", "limit", "returning", "indexed", "not"};
    for (const char* w : words)
        if (is(t, w)) return true;
    return false;
}

}  // namespace

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t j = i + 1;
        TokenKind kind = TokenKind::Punct;
        bool unterminated = false;
        if (std::isspace(c)) {
            kind = TokenKind::Space;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        } else if (c == '-' && j < s.size() && s[j] == '-') {
            kind = TokenKind::Comment;
            while (j < s.size() && s[j] != '\n') ++j;
        } else if (c == '/' && j < s.size() && s[j] == '*') {
            kind = TokenKind::Comment;
            size_t end = s.find("*/", j + 1);
            unterminated = end == std::string_view::npos;
            j = unterminated ? s.size() : end + 2;
        } else if (c == '\'') {
            kind = TokenKind::Literal;
            j = quotedEnd(s, i, '\'');
        } else if (c == '"' || c == '`' || c == '[') {
            kind = TokenKind::Name;
            j = quotedEnd(s, i, c == '[' ? ']' : static_cast<char>(c));
        }
        if (j == std::string_view::npos) {
            unterminated = true;
            j = s.size();
        } else if (isDigit(c) || (c == '.' && j < s.size() && isDigit(static_cast<unsigned char>(s[j])))) {
            kind = TokenKind::Number;
            while (j < s.size() && (isDigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) ++j;
            if (j < s.size() && (s[j] == 'e' || s[j] == 'E')) {
                size_t k = j + 1;
                if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < s.size() && isDigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < s.size() && isDigit(static_cast<unsigned char>(s[j]))) ++j;
                }
            }
        } else if (isWordStart(c)) {
            kind = TokenKind::Word;
            while (j < s.size() && isWordChar(static_cast<unsigned char>(s[j]))) ++j;
        }
        out.push_back({kind, s.substr(i, j - i), unterminated});
        i = j;
    }
    return out;
}

std::string rewriteSql(std::string_view sql, kdb::Dialect dialect) {
    // Most statements need nothing: skip the tokenizing then.
    if (!containsNoCase(sql, "top") && !containsNoCase(sql, "delete")) return std::string(sql);

    const std::vector<Token> tokens = tokenize(sql);
    for (const auto& t : tokens)
        if (t.unterminated) return std::string(sql);
    std::string out;
    out.reserve(sql.size() + 16);
    size_t lastSignificantEnd = 0;  // end of the last significant token written to out
    int depth = 0;
    struct PendingLimit {
        int depth;
        std::string count;
    };
    std::vector<PendingLimit> limits;

    // Closes the "top N" of the select at the given depth: "limit N" goes
    // after its last significant token, before any trailing blanks or comments.
    auto closeLimits = [&](int atDepth) {
        while (!limits.empty() && limits.back().depth >= atDepth) {
            out.insert(lastSignificantEnd, " limit " + limits.back().count);
            lastSignificantEnd += 7 + limits.back().count.size();
            limits.pop_back();
        }
    };
    auto emit = [&](const Token& t) {
        out.append(t.text);
        if (significant(t)) lastSignificantEnd = out.size();
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Punct && t.text == "(") {
            ++depth;
        } else if (t.kind == TokenKind::Punct && t.text == ")") {
            closeLimits(depth);
            if (depth > 0) --depth;
        } else if (t.kind == TokenKind::Punct && t.text == ";") {
            closeLimits(0);
            depth = 0;
        } else if (is(t, "select")) {
            // select [distinct|all] top N
            emit(t);
            size_t k = nextSignificant(tokens, i + 1);
            size_t afterQualifier = i + 1;
            if (k < tokens.size() && (is(tokens[k], "distinct") || is(tokens[k], "all"))) {
                afterQualifier = k + 1;
                k = nextSignificant(tokens, k + 1);
            }
            size_t n = k < tokens.size() ? nextSignificant(tokens, k + 1) : tokens.size();
            if (k < tokens.size() && is(tokens[k], "top") && n < tokens.size() &&
                tokens[n].kind == TokenKind::Number && tokens[n].text.find_first_not_of("0123456789") == std::string_view::npos) {
                for (size_t m = i + 1; m < afterQualifier; ++m) emit(tokens[m]);
                limits.push_back({depth, std::string(tokens[n].text)});
                // Drop "top N" and the blanks after it; the blanks before it stay.
                size_t resume = n + 1;
                while (resume < tokens.size() && tokens[resume].kind == TokenKind::Space) ++resume;
                for (size_t m = afterQualifier; m < k; ++m) emit(tokens[m]);
                i = resume - 1;
            }
            continue;
        } else if (dialect == kdb::Dialect::SQLite && is(t, "delete")) {
            // delete from T a  ->  delete from T as a
            size_t f = nextSignificant(tokens, i + 1);
            size_t name = f < tokens.size() ? nextSignificant(tokens, f + 1) : tokens.size();
            if (f < tokens.size() && is(tokens[f], "from") && name < tokens.size() &&
                (tokens[name].kind == TokenKind::Word || tokens[name].kind == TokenKind::Name)) {
                size_t last = name;  // a schema-qualified name: s.T
                while (last + 2 < tokens.size() && tokens[last + 1].text == "." &&
                       (tokens[last + 2].kind == TokenKind::Word || tokens[last + 2].kind == TokenKind::Name))
                    last += 2;
                size_t alias = nextSignificant(tokens, last + 1);
                if (alias < tokens.size() && alias > last + 1 && tokens[alias].kind == TokenKind::Word &&
                    !endsDeleteTarget(tokens[alias])) {
                    for (size_t m = i; m < alias; ++m) emit(tokens[m]);
                    out += "as ";
                    i = alias - 1;
                    continue;
                }
            }
        }
        emit(t);
    }
    closeLimits(0);
    return out;
}

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

std::vector<SelectItem> selectItems(std::string_view sql) {
    const std::vector<Token> tokens = tokenize(sql);
    size_t i = nextSignificant(tokens, 0);
    if (i >= tokens.size() || !is(tokens[i], "select")) return {};
    i = nextSignificant(tokens, i + 1);
    if (i < tokens.size() && (is(tokens[i], "distinct") || is(tokens[i], "all"))) i = nextSignificant(tokens, i + 1);
    if (i < tokens.size() && is(tokens[i], "top")) i = nextSignificant(tokens, nextSignificant(tokens, i + 1) + 1);

    std::vector<SelectItem> items(1);
    int depth = 0;
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (!significant(t)) continue;
        if (depth == 0 && (is(t, "from") || t.text == ";")) break;
        if (t.text == "(") ++depth;
        if (t.text == ")") --depth;
        if (depth == 0 && t.text == ",") {
            items.emplace_back();
            continue;
        }
        items.back().expr.push_back(t);
    }
    for (auto& item : items) {
        auto& e = item.expr;
        if (e.empty()) return {};
        if (e.back().text == "*") return {};
        // "expr as Alias", or "expr Alias" where expr ends in something that
        // can end an expression (not an operator or the dot of "a.b").
        if (e.size() >= 2) {
            const Token& last = e.back();
            const Token& before = e[e.size() - 2];
            const bool viaAs = is(before, "as");
            const bool nameLike = last.kind == TokenKind::Word || last.kind == TokenKind::Name;
            const bool endsExpr = before.kind == TokenKind::Word || before.kind == TokenKind::Name ||
                                  before.kind == TokenKind::Number || before.kind == TokenKind::Literal ||
                                  before.text == ")";
            if ((viaAs && (nameLike || last.kind == TokenKind::Literal)) ||
                (nameLike && endsExpr && !is(last, "end"))) {
                std::string_view a = last.text;
                if (last.kind != TokenKind::Word && a.size() >= 2) a = a.substr(1, a.size() - 2);
                item.alias = std::string(a);
                e.pop_back();
                if (viaAs) e.pop_back();
            }
        }
        if (e.empty()) return {};
    }
    return items;
}

}  // namespace plat::db
