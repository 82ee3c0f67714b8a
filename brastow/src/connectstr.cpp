/*
 * Reads and edits connect strings made of "key=value;" attributes. value, setValue and forDatabase
 * look keys up through find, so they agree on where a value starts and ends, and setValue changes
 * its string in place. templateInText and builtInTemplate give a starting text by number;
 * forDatabase copies such a text and points the copy at a database.
 */
#include "brastow/connectstr.h"

#include "platform/cstring.h"

namespace brastow::connectstr {
namespace {
struct Span {
    size_t begin, end;  // the value, braces included
};

// The attribute `key` at the start of an attribute (after ";" or at 0).
std::optional<Span> find(std::string_view s, std::string_view key) {
    size_t pos = 0;
    while (pos < s.size()) {
        size_t eq = s.find('=', pos);
        size_t semi = s.find(';', pos);
        if (eq == std::string_view::npos) return std::nullopt;
        // In "FOO;DSN=x" semi is 3 and eq is 7, so the scan restarts at 4; otherwise the name
        // would be read as "FOO;DSN".
        if (semi != std::string_view::npos && semi < eq) {  // an attribute without "="
            pos = semi + 1;
            continue;
        }
        size_t begin = eq + 1, end;
        // A braced value may hold semicolons: in "A={x;y};B=1" close is 6 and end is 7, where a
        // plain search would stop at 4. An unclosed brace takes the rest of the string.
        if (begin < s.size() && s[begin] == '{') {
            size_t close = s.find('}', begin);
            end = close == std::string_view::npos ? s.size() : close + 1;
            size_t next = s.find(';', end);
            end = next == std::string_view::npos ? s.size() : next;
        } else {
            end = semi == std::string_view::npos ? s.size() : semi;
        }
        std::string_view name = s.substr(pos, eq - pos);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        // The first match wins; a later duplicate of the key is neither read nor changed.
        if (plat::equalsNoCase(name, key)) return Span{begin, end};
        pos = end + 1;
    }
    return std::nullopt;
}

std::string unbraced(std::string_view v) {
    if (v.size() >= 2 && v.front() == '{' && v.back() == '}') v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::string written(std::string_view v) {
    // Braces make find take a semicolon as part of the value: "a;b" is stored as "{a;b}".
    if (v.find_first_of(";{}") == std::string_view::npos) return std::string(v);
    return "{" + std::string(v) + "}";
}

void append(std::string& s, std::string_view key, std::string_view v) {
    if (!s.empty() && s.back() != ';') s += ';';
    s.append(key).append("=").append(written(v)).append(";");
}

constexpr const char* kSqlite = "Driver=SQLite3;Database=\\kestrane40\\Corlith40.db;";
constexpr const char* kPostgres = "Driver=PostgreSQL ANSI;Servername=localhost;Database=corlith40;";
}  // namespace

std::optional<std::string> templateInText(std::string_view text, int number) {
    std::string line;
    for (char c : text) {
        if (c == '\0') break;
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        int lineNumber = !line.empty() && line[0] >= '0' && line[0] <= '9' ? line[0] - '0' : 0;
        // Drops a four-character prefix, so "2 = Driver=X" gives "Driver=X". A line with nothing
        // after the prefix gives an empty string, while nullopt means that no line matched.
        if (lineNumber == number) return line.size() > 4 ? line.substr(4) : std::string();
        line.clear();
    }
    return std::nullopt;
}

std::string builtInTemplate(int number) {
    return number == 0 || (number >= 2 && number <= 5) ? kSqlite : kPostgres;
}

std::optional<std::string> value(std::string_view connect, std::string_view key) {
    auto span = find(connect, key);
    if (!span) return std::nullopt;
    return unbraced(connect.substr(span->begin, span->end - span->begin));
}

void setValue(std::string& connect, std::string_view key, std::string_view newValue) {
    if (auto span = find(connect, key))
        connect.replace(span->begin, span->end - span->begin, written(newValue));
    else
        append(connect, key, newValue);
}

bool isOurDriver(std::string_view connect) {
    auto driver = value(connect, "Driver");
    if (!driver) return false;
    return plat::equalsNoCase(*driver, "SQLite3") ||
           (driver->size() >= 10 && plat::equalsNoCase(std::string_view(*driver).substr(0, 10), "PostgreSQL"));
}

std::string forDatabase(std::string_view templ, std::string_view databasePath, std::string_view defaultFolder,
                        const std::optional<std::string>& pathFolder) {
    std::string s(templ);
    if (s.empty()) return s;
    if (isOurDriver(s)) {
        setValue(s, "Database", databasePath);
        return s;
    }
    setValue(s, "DBQ", databasePath);
    if (find(s, "FILEDSN")) {
        setValue(s, "FILEDSN", std::string(databasePath) + ".dsn");
    } else if (size_t colon = databasePath.find(':'); colon != std::string_view::npos) {
        // For "C:\data\x.mdb" colon is 1 and slash is 2, which gives "C:\"; unless the first
        // backslash comes after the colon, the text ends at the colon.
        size_t slash = databasePath.find('\\');
        size_t end = slash != std::string_view::npos && slash > colon ? slash : colon;
        append(s, "FILEDSN", databasePath.substr(0, end + 1));
    }
    // An existing attribute takes defaultFolder, while a new one prefers pathFolder when there is
    // one.
    if (find(s, "DefaultDir"))
        setValue(s, "DefaultDir", defaultFolder);
    else
        append(s, "Defaultdir", pathFolder ? std::string_view(*pathFolder) : defaultFolder);
    return s;
}
}  // namespace brastow::connectstr
