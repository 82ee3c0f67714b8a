#include "sqlitefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/dbconnection.h"
#include "platform/profile.h"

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

// No journal beside the file holds pages of it: the file alone is the database.
bool journalsEmpty(const std::string& file) { return sizeOf(file + "-wal") == 0 && sizeOf(file + "-journal") == 0; }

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

std::string quickCheck(Connection& connection, const std::string& file) {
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

// A file's last change this long before a check is told apart from any
// later one: coarser than any file system's time stamps.
constexpr int64_t kSettledMillis = 2000;
std::atomic<bool> g_rememberFresh{false};

// The time the file system stamps files with (never the program's clock).
int64_t fileClockMillis() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What a file remembered as clean must still be.
struct FileState {
    std::string key;    // device and inode
    std::string value;  // size, modification and change times
    int64_t changedMillis = 0;
};

std::optional<FileState> stateOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !journalsEmpty(file)) return std::nullopt;
    auto ns = [](const timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); };
    FileState s;
    s.key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    s.value = std::to_string(st.st_size) + " " + ns(st.st_mtim) + " " + ns(st.st_ctim);
    s.changedMillis = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
    return s;
}

std::string checkedRecord() { return plat::profile::folder() + "/checked-databases.ini"; }
constexpr const char* kCheckedSection = "Clean";

}  // namespace

// The quick check reads every page of the file: a file that has not changed
// since its last clean check is not read again. A file is the same while its
// device, inode, size, and modification and change times to the nanosecond
// are: every write moves the change time, and no program can set it back
// (setting the modification time moves it too). Remembered per user, beside
// the profile, by device and inode; only for a file whose journals hold
// nothing (its last pages could lie there) and whose last change is older than
// any file system's time step, so a write in the same step as the check still
// shows.
std::string sqliteDamage(Connection& connection, const std::string& file) {
    const std::optional<FileState> before = stateOf(file);
    if (before && plat::profile::read(checkedRecord(), kCheckedSection, before->key) == before->value) return {};
    std::string found = quickCheck(connection, file);
    const int64_t settled = g_rememberFresh ? 0 : kSettledMillis;
    if (found.empty() && before && before->changedMillis + settled <= fileClockMillis()) {
        const std::optional<FileState> after = stateOf(file);
        if (after && after->key == before->key && after->value == before->value)
            plat::profile::write(checkedRecord(), kCheckedSection, before->key, before->value);
    }
    return found;
}

namespace faults {
void rememberFreshChecks(bool on) { g_rememberFresh = on; }
}  // namespace faults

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
    if (journalsEmpty(file)) {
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
