#include "sqlitefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/dbconnection.h"

namespace plat::db {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRestore = " Restore it from a backup.";

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

uintmax_t sizeOf(const std::string& path) {
    std::error_code ec;
    uintmax_t size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

std::string named(const std::string& file) { return "The database file \"" + file + "\""; }

// On one line: the check's lines but its heading ("*** in database main ***").
std::string damaged(const std::string& file, const std::string& detail) {
    std::string line;
    std::istringstream lines(detail);
    for (std::string l; std::getline(lines, l);) {
        if (l.empty() || l.rfind("***", 0) == 0) continue;
        line += (line.empty() ? "" : "; ") + l;
    }
    return named(file) + " is damaged: " + line + "." + kRestore;
}

}  // namespace

std::string sqliteDamage(Connection& connection, const std::string& file) {
    Statement check(connection);
    std::string answer;
    try {
        if (check.execute("pragma quick_check(1)") && check.fetch() && check.text(1, answer))
            return answer == "ok" ? std::string() : damaged(file, answer);
    } catch (const CDBException&) {
        // read below from the statement's error
    }
    const DbError& e = check.error();
    // SQLite's own codes for "damaged" (SQLITE_CORRUPT) and "not a database" (SQLITE_NOTADB).
    if (e.nativeError == 11 || e.nativeError == 26) return damaged(file, e.message);
    std::string message = e.message;
    std::replace(message.begin(), message.end(), '\n', ' ');
    return named(file) + " cannot be read: " + message;
}

std::string sqliteFileProblem(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int why = errno;
        return named(file) + " cannot be read: " + std::strerror(why) + ".";
    }
    // The header of a SQLite database: its first 100 bytes.
    unsigned char header[100] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto got = static_cast<size_t>(in.gcount());
    const uintmax_t size = sizeOf(file);
    static const char kMagic[16] = "SQLite format 3";  // with its terminating zero
    if (got == 0) return named(file) + " is empty: it was cut short to nothing." + kRestore;
    if (std::memcmp(header, kMagic, std::min(got, sizeof kMagic)) != 0)
        return named(file) +
               " is not a database: it does not begin as a SQLite database does (it is damaged, "
               "or a file of another kind).";
    if (got < sizeof header)
        return named(file) + " is cut short: it ends inside its header, after " + std::to_string(size) + " bytes." +
               kRestore;
    uint32_t pageSize = bigEndian(header + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return damaged(file, "its header gives no valid page size");
    // A journal beside it may still hold its last pages: then only the
    // database itself can tell.
    if (sizeOf(file + "-wal") == 0 && sizeOf(file + "-journal") == 0) {
        // The page count of the header holds when its "valid for" number is
        // the change counter's.
        const uint32_t pages = bigEndian(header + 28, 4);
        const bool pagesValid = pages != 0 && std::memcmp(header + 24, header + 92, 4) == 0;
        const uintmax_t expected = static_cast<uintmax_t>(pages) * pageSize;
        if (pagesValid && size < expected)
            return named(file) + " is cut short: it holds " + std::to_string(size) + " bytes of the " +
                   std::to_string(expected) + " its header gives." + kRestore;
        if (size % pageSize != 0)
            return named(file) + " is cut short: its " + std::to_string(size) +
                   " bytes are not a whole number of its " + std::to_string(pageSize) + "-byte pages." + kRestore;
    }
    // The database writes its journal files beside the file; where both are
    // there already it can do without the folder.
    const std::string folder = fs::path(file).parent_path().string();
    std::error_code ec;
    const bool journalsThere = fs::exists(file + "-wal", ec) && fs::exists(file + "-shm", ec);
    if (!journalsThere && faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int why = errno;
        return "The folder \"" + folder + "\" of the database file \"" + file + "\" is read-only (" +
               std::strerror(why) + "): the database writes its journal beside the file, so it cannot be opened there.";
    }
    return {};
}

}  // namespace plat::db
