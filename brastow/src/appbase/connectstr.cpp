/*
 * Finds a connect-string template by number and turns it into the connect string for one database.
 * The number is looked up in the lines of a text, with two built-in strings as the other source.
 * forDatabase then sets the entries that suit the driver: SQLite3 and PostgreSQL templates take
 * only the database, others take file and folder entries. Nothing is kept between calls.
 */
#include "brastow/connectstr.h"

#include "platform/cstring.h"
#include "platform/dbconnection.h"

namespace brastow::connectstr {
namespace {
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
        // The number is a single leading digit, so only 0 to 9 can be found, and a line that
        // starts otherwise, even an empty one, counts as 0. The template follows the first four
        // characters: "3 = Driver=x" gives "Driver=x".
        int lineNumber = !line.empty() && line[0] >= '0' && line[0] <= '9' ? line[0] - '0' : 0;
        if (lineNumber == number) return line.size() > 4 ? line.substr(4) : std::string();
        line.clear();
    }
    return std::nullopt;
}

std::string builtInTemplate(int number) { return number == 0 || (number >= 2 && number <= 5) ? kSqlite : kPostgres; }

bool isOurDriver(std::string_view connect) {
    std::string driver = plat::db::ConnectString(connect).get("Driver");
    return plat::equalsNoCase(driver, "SQLite3") ||
           (driver.size() >= 10 && plat::equalsNoCase(std::string_view(driver).substr(0, 10), "PostgreSQL"));
}

std::string forDatabase(std::string_view templ, std::string_view databasePath, std::string_view defaultFolder,
                        const std::optional<std::string>& pathFolder) {
    if (templ.empty()) return std::string();
    plat::db::ConnectString cs(templ);
    if (isOurDriver(templ)) {
        cs.set("Database", std::string(databasePath));
        return plat::db::storedForm(cs.str());
    }
    cs.set("DBQ", std::string(databasePath));
    if (cs.has("FILEDSN")) {
        cs.set("FILEDSN", std::string(databasePath) + ".dsn");
    } else if (size_t colon = databasePath.find(':'); colon != std::string_view::npos) {
        size_t slash = databasePath.find('\\');
        // Keeps the path through the first backslash after the colon, or through the colon alone:
        // "C:\data\a.db" gives "C:\" and "C:a.db" gives "C:".
        size_t end = slash != std::string_view::npos && slash > colon ? slash : colon;
        cs.set("FILEDSN", std::string(databasePath.substr(0, end + 1)));
    }
    if (cs.has("DefaultDir"))
        cs.set("DefaultDir", std::string(defaultFolder));
    else
        cs.set("Defaultdir", pathFolder ? *pathFolder : std::string(defaultFolder));
    return cs.str();
}
}  // namespace brastow::connectstr
