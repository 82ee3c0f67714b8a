#include "platform/sqlrewrite.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/cstring.h"
#include "platform/dbschema.h"
#include "platform/sqlitepragmas.h"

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

bool is(const Token& t, std::string_view word) { return t.kind == TokenKind::Word && plat::equalsNoCase(t.text, word); }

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

namespace {

// PostgreSQL's E'...': a backslash takes the character after it as it is.
size_t escapedEnd(std::string_view s, size_t quote) {
    for (size_t j = quote + 1; j < s.size(); ++j) {
        if (s[j] == '\\') {
            ++j;
        } else if (s[j] == '\'') {
            if (j + 1 < s.size() && s[j + 1] == '\'') {
                ++j;
                continue;
            }
            return j + 1;
        }
    }
    return std::string_view::npos;
}

// PostgreSQL's $tag$...$tag$ at i: its end (npos when it is not closed), or
// i when no dollar quote starts there ($1 is a parameter).
size_t dollarQuotedEnd(std::string_view s, size_t i) {
    size_t k = i + 1;
    if (k < s.size() && s[k] != '$') {
        if (!isWordStart(static_cast<unsigned char>(s[k]))) return i;
        while (k < s.size() && isWordChar(static_cast<unsigned char>(s[k])) && s[k] != '$') ++k;
    }
    if (k >= s.size() || s[k] != '$') return i;
    const std::string_view tag = s.substr(i, k + 1 - i);
    const size_t close = s.find(tag, k + 1);
    return close == std::string_view::npos ? close : close + tag.size();
}

// End of the /* comment at i: PostgreSQL nests them, SQLite ends it at the
// first */; npos when it is not closed.
size_t blockCommentEnd(std::string_view s, size_t i, bool nested) {
    int depth = 1;
    for (size_t k = i + 2; k + 1 < s.size(); ++k) {
        if (s[k] == '*' && s[k + 1] == '/') {
            if (--depth == 0) return k + 2;
            ++k;
        } else if (nested && s[k] == '/' && s[k + 1] == '*') {
            ++depth;
            ++k;
        }
    }
    return std::string_view::npos;
}

// Whether a [ at tokens' end opens an array subscript on PostgreSQL rather
// than a bracketed name: after ARRAY, or right after what ends a value (a
// name, a word, a closing bracket), with no blank between.
bool opensSubscript(const std::vector<Token>& tokens) {
    for (size_t k = tokens.size(); k-- > 0;) {
        const Token& t = tokens[k];
        if (!significant(t)) {
            if (k + 1 == tokens.size()) continue;  // blanks between: only ARRAY [ takes them
            return false;
        }
        if (is(t, "array")) return true;
        if (k + 1 != tokens.size()) return false;
        return t.kind == TokenKind::Word || t.kind == TokenKind::Name || t.text == "]" || t.text == ")";
    }
    return false;
}

// `brackets`: [name] and `name` are names (the Access dialect the system
// writes); else PostgreSQL's own reading, where [ ] and ` are punctuation.
std::vector<Token> tokenizeAs(std::string_view s, Dialect dialect, bool brackets) {
    const bool postgres = dialect == Dialect::PostgreSQL;
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t j = i + 1;
        TokenKind kind = TokenKind::Punct;
        bool unterminated = false;
        // PostgreSQL reads E'...' with backslash escapes, U&'...' and U&"..."
        // (Unicode escapes inside), and dollar quotes as the server does.
        const bool escaped = postgres && (c == 'e' || c == 'E') && j < s.size() && s[j] == '\'';
        const bool unicode = postgres && (c == 'u' || c == 'U') && j + 1 < s.size() && s[j] == '&' &&
                             (s[j + 1] == '\'' || s[j + 1] == '"');
        const size_t dollar = postgres && c == '$' ? dollarQuotedEnd(s, i) : i;
        if (escaped) {
            kind = TokenKind::Literal;
            j = escapedEnd(s, j);
        } else if (unicode) {
            kind = s[j + 1] == '"' ? TokenKind::Name : TokenKind::Literal;
            j = quotedEnd(s, j + 1, s[j + 1]);
        } else if (dollar != i) {
            kind = TokenKind::Literal;
            j = dollar;
        } else if (std::isspace(c)) {
            kind = TokenKind::Space;
            while (j < s.size() && std::isspace(static_cast<unsigned char>(s[j]))) ++j;
        } else if (c == '-' && j < s.size() && s[j] == '-') {
            // PostgreSQL ends it at a carriage return too, SQLite at a line feed only.
            kind = TokenKind::Comment;
            while (j < s.size() && s[j] != '\n' && !(postgres && s[j] == '\r')) ++j;
        } else if (c == '/' && j < s.size() && s[j] == '*') {
            kind = TokenKind::Comment;
            j = blockCommentEnd(s, i, postgres);
        } else if (c == '\'') {
            kind = TokenKind::Literal;
            j = quotedEnd(s, i, '\'');
        } else if (c == '"' ||
                   ((c == '`' || c == '[') && (!postgres || (brackets && !(c == '[' && opensSubscript(out)))))) {
            kind = TokenKind::Name;
            j = quotedEnd(s, i, c == '[' ? ']' : static_cast<char>(c));
        }
        if (j == std::string_view::npos) {
            unterminated = true;
            j = s.size();
        } else if (escaped || unicode || dollar != i) {
            // read above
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

}  // namespace

std::vector<Token> tokenize(std::string_view s) { return tokenize(s, Dialect::SQLite); }

std::vector<Token> tokenize(std::string_view s, Dialect dialect) { return tokenizeAs(s, dialect, true); }

std::vector<Token> tokenizeAsServer(std::string_view s, Dialect dialect) { return tokenizeAs(s, dialect, false); }

size_t statementCount(const std::vector<Token>& tokens) {
    size_t count = 0;
    bool inStatement = false;
    for (const Token& t : tokens) {
        if (!significant(t)) continue;
        if (t.kind == TokenKind::Punct && t.text == ";") {
            inStatement = false;
        } else if (!inStatement) {
            inStatement = true;
            ++count;
        }
    }
    return count;
}

static std::string rewriteForPostgres(std::string_view sql, const std::vector<Token>* read);

// "top N" for both, "delete from T a" for SQLite.
// `read`: the tokens of sql when they were read already, else null.
static std::string plainSyntax(std::string_view sql, Dialect dialect, const std::vector<Token>* read) {
    // Most statements need nothing: skip the tokenizing then.
    if (!containsNoCase(sql, "top") && !containsNoCase(sql, "delete")) return std::string(sql);

    std::vector<Token> own;
    if (!read) own = tokenize(sql, dialect);
    const std::vector<Token>& tokens = read ? *read : own;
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
            if (k < tokens.size() && is(tokens[k], "top") && n < tokens.size() && tokens[n].kind == TokenKind::Number &&
                tokens[n].text.find_first_not_of("0123456789") == std::string_view::npos) {
                for (size_t m = i + 1; m < afterQualifier; ++m) emit(tokens[m]);
                limits.push_back({depth, std::string(tokens[n].text)});
                // Drop "top N" and the blanks after it; the blanks before it stay.
                size_t resume = n + 1;
                while (resume < tokens.size() && tokens[resume].kind == TokenKind::Space) ++resume;
                for (size_t m = afterQualifier; m < k; ++m) emit(tokens[m]);
                i = resume - 1;
            }
            continue;
        } else if (dialect == Dialect::SQLite && is(t, "delete")) {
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

namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The text inside [name], "name", `name` or 'text'.
std::string inner(const Token& t) {
    if (t.kind != TokenKind::Name && t.kind != TokenKind::Literal) return std::string(t.text);
    std::string_view s = t.text.substr(1, t.text.size() - 2);
    std::string out;
    const char close = t.text.back();
    for (size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if (close != ']' && s[i] == close && i + 1 < s.size() && s[i + 1] == close) ++i;
    }
    return out;
}

std::string quotedName(std::string_view name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

bool isNamed(const Token& t) { return t.kind == TokenKind::Word || t.kind == TokenKind::Name; }

// A quoted name or text the rewrite may take apart: not PostgreSQL's U&"...",
// E'...' or dollar-quoted forms, which stay as they are.
bool plainQuoted(const Token& t) {
    return t.kind == TokenKind::Word ||
           (!t.text.empty() && std::string_view("'\"[`").find(t.text.front()) != std::string_view::npos);
}

// Words after which TRUE or FALSE stands as a condition of its own.
bool startsCondition(const Token& t) {
    static const char* const words[] = {"where", "and", "or", "not", "on", "having", "when", "is"};
    for (const char* w : words)
        if (is(t, w)) return true;
    return false;
}

// The aliases of the top-level select lists of one statement, and the names
// its ORDER BY, GROUP BY and HAVING give bare.
struct Aliases {
    std::vector<size_t> defined;       // token indices of the aliases
    std::vector<size_t> orderRefs;     // token indices of bare names in ORDER BY
    std::vector<std::string> grouped;  // lower-case names given bare in GROUP BY or HAVING
};

// One pass over the significant tokens: the aliases of each statement's
// top-level select lists (the rule of selectItems) and the bare names of its
// ORDER BY, GROUP BY and HAVING.
std::vector<Aliases> findAliases(const std::vector<Token>& tokens, const std::vector<size_t>& sig) {
    std::vector<Aliases> out(1);
    enum class Clause { Other, List, Group, Order } clause = Clause::Other;
    int depth = 0;
    std::vector<size_t> item;
    auto closeItem = [&] {
        const size_t n = item.size();
        if (n >= 2) {
            const Token& last = tokens[item[n - 1]];
            const Token& before = tokens[item[n - 2]];
            const bool viaAs = is(before, "as");
            const bool endsExpr = isNamed(before) || before.kind == TokenKind::Number ||
                                  before.kind == TokenKind::Literal || before.text == ")";
            if (!plainQuoted(last)) {
                // left as written
            } else if ((viaAs && (isNamed(last) || last.kind == TokenKind::Literal)) ||
                       (isNamed(last) && endsExpr && !is(last, "end") && !is(before, "distinct") && !is(before, "all")))
                out.back().defined.push_back(item[n - 1]);
        }
        item.clear();
    };
    for (size_t k = 0; k < sig.size(); ++k) {
        const Token& t = tokens[sig[k]];
        const Token* next = k + 1 < sig.size() ? &tokens[sig[k + 1]] : nullptr;
        const Token* prev = k > 0 ? &tokens[sig[k - 1]] : nullptr;
        if (t.text == "(") ++depth;
        if (t.text == ")") --depth;
        if (depth == 0 && t.text == ";") {
            if (clause == Clause::List) closeItem();
            clause = Clause::Other;
            out.emplace_back();
            continue;
        }
        if (depth == 0 && t.kind == TokenKind::Word) {
            const bool ends = is(t, "from") || is(t, "where") || is(t, "group") || is(t, "order") || is(t, "having") ||
                              is(t, "limit") || is(t, "union") || is(t, "except") || is(t, "intersect");
            if (clause == Clause::List && ends) closeItem();
            if (is(t, "select")) {
                clause = Clause::List;
                item.clear();
                continue;
            }
            if ((is(t, "group") || is(t, "order")) && next && is(*next, "by")) {
                clause = is(t, "group") ? Clause::Group : Clause::Order;
                ++k;
                continue;
            }
            if (is(t, "having")) {
                clause = Clause::Group;
                continue;
            }
            if (ends) {
                clause = Clause::Other;
                continue;
            }
        }
        if (clause == Clause::List && depth == 0 && t.text == ",") {
            closeItem();
            continue;
        }
        if (clause == Clause::List && depth >= 0) {
            item.push_back(sig[k]);
            continue;
        }
        const bool bare =
            isNamed(t) && !(prev && prev->text == ".") && !(next && (next->text == "." || next->text == "("));
        if (bare && clause == Clause::Group) out.back().grouped.push_back(lowerAscii(inner(t)));
        if (bare && clause == Clause::Order && depth == 0) out.back().orderRefs.push_back(sig[k]);
    }
    if (clause == Clause::List) closeItem();
    return out;
}

}  // namespace

// PostgreSQL takes the Access dialect with these changes:
//  - [name], "name" and `name` become "name" in lower case: the schema's names
//    are unquoted, so they fold to lower case, and the SQL spells them freely;
//  - the aliases of the top-level select lists keep their case as quoted
//    names ("Last"), with the bare ORDER BY names that refer to them, so the
//    driver's column names are the SQL's; an alias the GROUP BY or HAVING
//    names is left to fold, as its references do;
//  - the Access functions PostgreSQL calls otherwise (Int is a keyword there;
//    Format, Left and Right are its own functions) get the names of ours;
//  - TRUE and FALSE become 1 and 0 (booleans are integer columns), except
//    where one stands as a condition of its own.
static std::string rewriteForPostgres(std::string_view sql, const std::vector<Token>* read) {
    std::vector<Token> own;
    if (!read) own = tokenize(sql, Dialect::PostgreSQL);
    const std::vector<Token>& tokens = read ? *read : own;
    std::vector<size_t> sig;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].unterminated) return std::string(sql);
        if (significant(tokens[i])) sig.push_back(i);
    }
    // What each significant token becomes, where it changes.
    std::vector<std::optional<std::string>> replaced(tokens.size());
    for (const Aliases& a : findAliases(tokens, sig)) {
        std::vector<std::string> quoted;  // lower-case spellings of the quoted aliases
        std::vector<std::string> spelled;
        for (size_t i : a.defined) {
            const std::string name = inner(tokens[i]);
            const bool grouped = std::find(a.grouped.begin(), a.grouped.end(), lowerAscii(name)) != a.grouped.end();
            if (grouped && tokens[i].kind != TokenKind::Literal) {
                replaced[i] = tokens[i].kind == TokenKind::Word ? name : quotedName(lowerAscii(name));
                continue;
            }
            replaced[i] = quotedName(name);
            quoted.push_back(lowerAscii(name));
            spelled.push_back(name);
        }
        for (size_t i : a.orderRefs) {
            auto it = std::find(quoted.begin(), quoted.end(), lowerAscii(inner(tokens[i])));
            if (it != quoted.end()) replaced[i] = quotedName(spelled[static_cast<size_t>(it - quoted.begin())]);
        }
    }
    for (size_t k = 0; k < sig.size(); ++k) {
        const size_t i = sig[k];
        const Token& t = tokens[i];
        if (replaced[i] || !isNamed(t) || !plainQuoted(t)) continue;
        const Token* next = k + 1 < sig.size() ? &tokens[sig[k + 1]] : nullptr;
        const Token* prev = k > 0 ? &tokens[sig[k - 1]] : nullptr;
        const bool call = next && next->text == "(" && !(prev && prev->text == ".");
        const std::string name = inner(t);
        if (call) {
            std::string called = postgresCallName(name);
            if (called != name) {
                replaced[i] = called;
                continue;
            }
        }
        if (t.kind == TokenKind::Name) {
            replaced[i] = quotedName(lowerAscii(name));
        } else if (is(t, "like")) {
            // Access and SQLite compare LIKE patterns without regard to case.
            replaced[i] = "ilike";
        } else if (is(t, "true") || is(t, "false")) {
            const bool compared = prev && (prev->text == "=" || prev->text == "<" || prev->text == ">");
            const bool condition = (prev && startsCondition(*prev)) ||
                                   (!compared && next && (is(*next, "and") || is(*next, "or") || is(*next, "then")));
            if (!condition) replaced[i] = is(t, "true") ? "1" : "0";
        }
    }
    std::string out;
    out.reserve(sql.size() + 16);
    for (size_t i = 0; i < tokens.size(); ++i) out += replaced[i] ? *replaced[i] : std::string(tokens[i].text);
    return out;
}

namespace {

// The text a U&"..." name or U&'...' string stands for: \XXXX and \+XXXXXX
// (or the escape character UESCAPE names) are code points, in UTF-8.
std::string unicodeEscaped(std::string_view body, char escape) {
    std::string out;
    auto hex = [&](size_t at, size_t n, unsigned long& value) {
        if (at + n > body.size()) return false;
        value = 0;
        for (size_t k = at; k < at + n; ++k) {
            if (!std::isxdigit(static_cast<unsigned char>(body[k]))) return false;
            const int d = std::tolower(static_cast<unsigned char>(body[k]));
            value = value * 16 +
                    static_cast<unsigned long>(isDigit(static_cast<unsigned char>(d)) ? d - '0' : d - 'a' + 10);
        }
        return true;
    };
    for (size_t i = 0; i < body.size(); ++i) {
        unsigned long cp = 0;
        if (body[i] != escape || i + 1 >= body.size()) {
            out += body[i];
        } else if (body[i + 1] == escape) {
            out += escape;
            ++i;
        } else if (body[i + 1] == '+' && hex(i + 2, 6, cp)) {
            i += 7;
        } else if (hex(i + 1, 4, cp)) {
            i += 4;
        } else {
            out += body[i];
            continue;
        }
        if (cp == 0) continue;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The pragmas that take an argument and only read (what it names).
bool readingPragma(std::string_view name) {
    for (const char* r : sqlitepragmas::kReadWhatTheyName)
        if (plat::equalsNoCase(name, r)) return true;
    return false;
}

// A pragma at tokens[at] (its first word) that may write the file or hold
// it: any that sets a value (journal_mode, user_version, locking_mode, ...),
// but those that only read what their argument names, and those that write
// without one (a checkpoint writes the file from the WAL; a read-only desk
// keeps up nothing).
bool writingPragma(const std::vector<Token>& tokens, size_t at) {
    size_t n = nextSignificant(tokens, at + 1);
    if (n >= tokens.size()) return false;
    size_t after = nextSignificant(tokens, n + 1);
    if (after < tokens.size() && tokens[after].text == ".") {  // schema.name
        n = nextSignificant(tokens, after + 1);
        if (n >= tokens.size()) return false;
        after = nextSignificant(tokens, n + 1);
    }
    const std::string name = inner(tokens[n]);
    const bool givesValue = after < tokens.size() && (tokens[after].text == "=" || tokens[after].text == "(");
    if (givesValue) return !readingPragma(name);
    for (const char* w : sqlitepragmas::kWriteWithoutValue)
        if (plat::equalsNoCase(name, w)) return true;
    return false;
}

bool refusedWhenReadOnly(const std::vector<Token>& tokens) {
    // Settings that make a read-only session writable again, or that make
    // the server read plain strings otherwise than this check does; the
    // functions that run a text as SQL; and those that act where no
    // read-only setting or read right holds them: large objects written,
    // other sessions cancelled or ended, advisory locks (one held for the
    // session outlives the statement and keeps every writing desk's unit
    // waiting). A name counts wherever it stands in a word, a quoted name or
    // a text: SQLite takes a text where a name stands (pragma 'query_only'),
    // and the rewrite quotes a bare alias.
    static const char* const kNames[] = {
        "query_only", "default_transaction_read_only", "transaction_read_only", "set_config",
        "standard_conforming_strings", "backslash_quote", "query_to_xml", "lo_creat", "lo_from_bytea", "lo_import",
        "lo_export", "lo_put", "lo_unlink", "lo_truncate", "lowrite", "pg_cancel_backend", "pg_terminate_backend",
        "pg_advisory", "pg_try_advisory",
        // What the server does outside any transaction, found in its
        // catalogue: a message written to its log, replication slots
        // and origins (a slot keeps the server's log files), statistics
        // reset, the server's files, configuration, log and recovery,
        // and index upkeep.
        "pg_logical_", "pg_create_physical_replication_slot", "pg_create_logical_replication_slot",
        "pg_drop_replication_slot", "pg_copy_physical_replication_slot", "pg_copy_logical_replication_slot",
        "pg_replication_slot_advance", "pg_replication_origin_create", "pg_replication_origin_drop",
        "pg_replication_origin_advance", "pg_replication_origin_session_", "pg_replication_origin_xact_",
        "pg_stat_reset", "pg_reload_conf", "pg_rotate_logfile", "pg_logfile_rotate", "pg_switch_wal",
        "pg_create_restore_point", "pg_backup_", "pg_start_backup", "pg_stop_backup", "pg_promote", "pg_wal_replay_",
        "pg_log_backend_memory_contexts", "pg_file_write", "pg_file_rename", "pg_file_unlink", "pg_file_sync",
        "brin_summarize", "brin_desummarize", "gin_clean_pending_list"};
    // Functions that run a text as SQL (besides the query_to_xml ones
    // above), which no reader of the outer text can follow; and those that
    // change what outlives the transaction by their name alone (a
    // transaction number taken for good, the session's random seed): a call
    // names them as a word or a quoted name, whole.
    static const char* const kCalls[] = {"ts_stat", "ts_rewrite", "txid_current", "pg_current_xact_id", "setseed"};
    // Statements that write the server's catalogue or storage (roles, their
    // settings and passwords, rights, statistics), take locks, or put the
    // session's settings back to the server's (RESET, DISCARD); DO runs a
    // body no reader of the text can follow; SQLite makes the file of
    // VACUUM INTO before it refuses the statement, and REINDEX writes under
    // query_only. PREPARE and LISTEN keep what no rollback undoes for the
    // session, and DEALLOCATE lets go of the driver's own statements.
    static const char* const kStarts[] = {
        "reset",      "discard", "do",   "vacuum",   "analyze", "analyse", "reindex",  "cluster",    "lock",
        "alter",      "create",  "drop", "grant",    "revoke",  "comment", "security", "reassign",   "copy",
        "checkpoint", "refresh", "load", "truncate", "attach",  "detach",  "prepare",  "deallocate", "listen"};
    bool statementStarts = true;
    const Token* before = nullptr;  // the significant token before
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (!significant(t)) continue;
        if (t.kind == TokenKind::Punct && t.text == ";") {
            statementStarts = true;
            before = nullptr;
            continue;
        }
        std::string text;
        if (t.kind == TokenKind::Word) text = std::string(t.text);
        if (t.kind == TokenKind::Name || t.kind == TokenKind::Literal) {
            text = std::string(t.text);
            if (text.size() > 2 && (text[0] == 'u' || text[0] == 'U') && text[1] == '&') {
                char escape = '\\';
                const size_t u = nextSignificant(tokens, i + 1);
                const size_t e = u < tokens.size() ? nextSignificant(tokens, u + 1) : u;
                if (e < tokens.size() && is(tokens[u], "uescape") && tokens[e].kind == TokenKind::Literal &&
                    tokens[e].text.size() == 3)
                    escape = tokens[e].text[1];
                text = unicodeEscaped(text, escape);
            }
        }
        for (const char* w : kNames)
            if (!text.empty() && containsNoCase(text, w)) return true;
        if (t.kind == TokenKind::Word || t.kind == TokenKind::Name) {
            std::string_view name = text;
            if (t.kind == TokenKind::Name && name.size() > 2 && (name[0] == 'u' || name[0] == 'U') && name[1] == '&')
                name.remove_prefix(2);  // U&"..." decoded
            if (t.kind == TokenKind::Name && name.size() >= 2) name = name.substr(1, name.size() - 2);
            for (const char* w : kCalls)
                if (plat::equalsNoCase(name, w)) return true;
        }
        if (statementStarts) {
            for (const char* w : kStarts)
                if (is(t, w)) return true;
            if (is(t, "pragma") && writingPragma(tokens, i)) return true;
            // SQLite's BEGIN IMMEDIATE or EXCLUSIVE takes the writer's lock.
            if (is(t, "begin")) {
                const size_t n = nextSignificant(tokens, i + 1);
                if (n < tokens.size() && (is(tokens[n], "immediate") || is(tokens[n], "exclusive"))) return true;
            }
        }
        if (before && is(*before, "read") && is(t, "write")) return true;
        statementStarts = false;
        before = &t;
    }
    return false;
}

// PostgreSQL: a text or name spelled U&'...' or U&"..." for `value`, each
// ";" as the escape \003B, so the spelling holds no ";" character.
std::string unicodeSpelled(std::string_view value, char quote) {
    std::string out = "U&";
    out += quote;
    for (char c : value) {
        if (c == ';')
            out += "\\003B";
        else if (c == '\\')
            out += "\\\\";
        else if (c == quote)
            out.append(2, quote);
        else
            out += c;
    }
    out += quote;
    return out;
}

// An E'...' or U&'...'/U&"..." token with each ";" as `escaped`: a
// backslash and the character after it stay a pair (E'\;' is a ";" too;
// in U&'\;', which the server refuses, it is left, nullopt).
std::optional<std::string> escapedSemicolons(std::string_view text, std::string_view escaped, bool unicode) {
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == ';') {
                if (unicode) return std::nullopt;
                out += escaped;
            } else {
                out += text[i];
                out += text[i + 1];
            }
            ++i;
        } else if (text[i] == ';') {
            out += escaped;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The token at `i` spelled so that it means the same with no ";" character;
// nullopt when it cannot be (it is left as it is). A literal or name that a
// word, number, name or text touches before it (N'...', x"...") keeps its
// spelling, and so does one UESCAPE follows: U& in front of it would read
// otherwise; so does a dollar quote a text touches after it.
std::optional<std::string> withoutSemicolon(const std::vector<Token>& tokens, size_t i) {
    const Token& t = tokens[i];
    if (t.unterminated) return std::nullopt;
    if (t.kind == TokenKind::Comment) return std::string(" ");
    if (t.kind != TokenKind::Literal && t.kind != TokenKind::Name) return std::nullopt;
    const size_t next = nextSignificant(tokens, i + 1);
    if (next < tokens.size() && is(tokens[next], "uescape")) return std::nullopt;
    const char first = t.text.front();
    if (first == 'e' || first == 'E') return escapedSemicolons(t.text, "\\073", false);
    if (first == 'u' || first == 'U') return escapedSemicolons(t.text, "\\003B", true);
    if (i > 0) {
        const TokenKind before = tokens[i - 1].kind;
        if (before == TokenKind::Word || before == TokenKind::Number || before == TokenKind::Name ||
            before == TokenKind::Literal)
            return std::nullopt;
    }
    if (first == '$') {
        // U&'...' ends in a quote where the dollar quote did not: a text
        // right after it would read as part of it.
        if (i + 1 < tokens.size() && tokens[i + 1].text.front() == '\'') return std::nullopt;
        const size_t tag = t.text.find('$', 1) + 1;
        return unicodeSpelled(t.text.substr(tag, t.text.size() - 2 * tag), '\'');
    }
    if (first != '\'' && first != '"') return std::nullopt;
    return unicodeSpelled(inner(t), first);
}

// What a read-only desk sends to PostgreSQL: the text with every ";" that
// stands inside a literal, a quoted name or a comment spelled away
// (withoutSemicolon), and the trailing ";"s and blanks left off. psqlODBC
// sends a text as separate statements only where it finds a ";", and the
// server reads a second statement only after one: a ";" still in it is a
// statement's end, and the desk refuses the text (Statement never sends it).
std::string oneStatementText(std::string_view sent, const std::vector<Token>& tokens) {
    std::string out;
    if (sent.find(';') == std::string_view::npos) {
        out = std::string(sent);
    } else {
        out.reserve(sent.size() + 16);
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            std::optional<std::string> spelled;
            if (t.kind != TokenKind::Punct && t.text.find(';') != std::string_view::npos)
                spelled = withoutSemicolon(tokens, i);
            out += spelled ? *spelled : std::string(t.text);
        }
    }
    while (!out.empty() && (out.back() == ';' || std::isspace(static_cast<unsigned char>(out.back())))) out.pop_back();
    return out;
}

}  // namespace

// With `refused`, the tokens of the caller's text are read once, for the
// check and for each step of the rewrite that reads that same text.
// The text sent is read once more as the database reads it (PostgreSQL: [
// and ] are subscripts there), and must hold one statement; on PostgreSQL
// it is sent with no ";" (oneStatementText), or refused, whatever the check
// read, and one whose ";"s were spelled away is checked once more as sent.
std::string rewriteSql(std::string_view sql, Dialect dialect, bool* refused) {
    std::vector<Token> tokens;
    if (refused) {
        tokens = tokenize(sql, dialect);
        *refused = refusedWhenReadOnly(tokens);
    }
    const std::vector<Token>* read = refused ? &tokens : nullptr;
    std::string out = plainSyntax(sql, dialect, read);
    if (dialect == Dialect::PostgreSQL) out = rewriteForPostgres(out, read && out == sql ? read : nullptr);
    if (!refused) return out;
    const bool postgres = dialect == Dialect::PostgreSQL;
    if (!*refused || postgres) {
        const bool same = !postgres && out == sql;
        const std::vector<Token> sent = same ? std::vector<Token>() : tokenizeAsServer(out, dialect);
        const std::vector<Token>& asSent = same ? tokens : sent;
        if (!*refused) *refused = statementCount(asSent) > 1 || refusedWhenReadOnly(asSent);
        if (postgres) {
            std::string one = oneStatementText(out, sent);
            if (one.find(';') != std::string::npos)
                *refused = true;
            else if (!*refused && out.find(';') != std::string::npos)
                *refused = refusedWhenReadOnly(tokenizeAsServer(one, dialect));
            out = std::move(one);
        }
    }
    return out;
}

std::string rewriteSql(std::string_view sql, Dialect dialect) { return rewriteSql(sql, dialect, nullptr); }

bool refusedWhenReadOnly(std::string_view sql, Dialect dialect) { return refusedWhenReadOnly(tokenize(sql, dialect)); }

bool refusedAtReadOnlyDesk(std::string_view sql, Dialect dialect) {
    bool refused = false;
    rewriteSql(sql, dialect, &refused);
    return refused;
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

namespace {
// `typed` as a LIKE pattern that matches only itself, between `before` and `after`.
std::string quoteLikeLiteral(std::string_view before, std::string_view typed, std::string_view after) {
    std::string pattern(before);
    pattern.reserve(typed.size() + 8);
    for (char c : typed) {
        if (c == '\\' || c == '%' || c == '_') pattern += '\\';
        pattern += c;
    }
    pattern += after;
    return quote(pattern) + " escape '\\'";
}
}  // namespace

std::string quoteLikePrefix(std::string_view typed) { return quoteLikeLiteral("", typed, "%"); }

std::string quoteLikeContaining(std::string_view typed) { return quoteLikeLiteral("%", typed, "%"); }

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
