#include "sqlitefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
#include "seams.h"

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

bool later(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// What a file remembered as clean must still be.
struct FileState {
    std::string key;    // device and inode
    std::string value;  // size, modification and change times
    timespec changed{};
};

std::string keyOf(uint64_t device, uint64_t inode) { return std::to_string(device) + ":" + std::to_string(inode); }

// Size, and modification and change times to the nanosecond.
std::string sizeAndTimes(const struct stat& st) {
    auto ns = [](const timespec& t) { return std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec); };
    return std::to_string(st.st_size) + " " + ns(st.st_mtim) + " " + ns(st.st_ctim);
}

std::optional<FileState> stateOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !journalsEmpty(file)) return std::nullopt;
    FileState s;
    s.key = keyOf(st.st_dev, st.st_ino);
    s.value = sizeAndTimes(st);
    s.changed = st.st_ctim;
    return s;
}

// The time the file system of the file stamps a change with now: the change
// time of a file made in its folder (unnamed, gone when closed), changed
// once more after its time was read (a file system with fine-grained stamps
// then gives it one). Where no such file can be made there, the real clock
// two seconds back: coarser than any file system's time stamps.
timespec fileClock(const std::string& file) {
    struct stat of {};
    struct stat probe {};
    const int fd = ::stat(file.c_str(), &of) == 0
                       ? ::open(fs::path(file).parent_path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)
                       : -1;
    const bool stamped = fd >= 0 && ::fstat(fd, &probe) == 0 && ::fchmod(fd, 0600) == 0 && ::fstat(fd, &probe) == 0 &&
                         probe.st_dev == of.st_dev;
    if (fd >= 0) ::close(fd);
    if (stamped) return probe.st_ctim;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= 2;
    return now;
}

// The file as it is, when the file system's clock has moved past its last
// change, so that any later write shows as another change time (one within
// the same step of a coarse clock would not). None when the file is not
// there, its journals hold pages, or the clock has not moved past.
std::optional<FileState> settledStateOf(const std::string& file) {
    if (seams::rememberFresh()) return stateOf(file);
    // The clock read first: a write after the state is read is stamped no
    // earlier than it.
    const timespec now = fileClock(file);
    std::optional<FileState> s = stateOf(file);
    if (s && !later(now, s->changed)) s.reset();
    return s;
}

std::string checkedRecord() { return plat::profile::folder() + "/checked-databases.ini"; }
constexpr const char* kCheckedSection = "Clean";

void remember(const FileState& state) {
    plat::profile::write(checkedRecord(), kCheckedSection, state.key, state.value);
}

}  // namespace

// The quick check reads every page of the file: a file that has not changed
// since its last clean check is not read again. A file is the same while its
// device, inode, size, and modification and change times to the nanosecond
// are: every write moves the change time, and no program can set it back
// (setting the modification time moves it too). Remembered per user, beside
// the profile, by device and inode; only for a file whose journals hold
// nothing (its last pages could lie there) and whose last change the file
// system's clock had moved past as the check began, so a write during the
// check or after it shows.
std::string sqliteDamage(Connection& connection, const std::string& file) {
    if (const std::optional<FileState> now = stateOf(file);
        now && plat::profile::read(checkedRecord(), kCheckedSection, now->key) == now->value)
        return {};
    const std::optional<FileState> before = settledStateOf(file);
    std::string found = quickCheck(connection, file);
    if (found.empty() && before) {
        const std::optional<FileState> after = stateOf(file);
        if (after && after->key == before->key && after->value == before->value) remember(*after);
    }
    return found;
}

// What the process's connections wrote went through SQLite, which has folded
// it back into the file as its last connection closed: the file is as clean
// as it was found at their first, the pool having seen that nothing else
// wrote to it meanwhile (sqliteWrittenState).
void sqliteClosedClean(const std::string& file, uint64_t device, uint64_t inode) {
    const std::optional<FileState> now = settledStateOf(file);
    if (now && now->key == keyOf(device, inode)) remember(*now);
}

// Every write moves a file's change time, and no program can set it back;
// one that puts another file in its place gives another inode. Read by
// stat alone: a descriptor of the file closed would let go of the
// process's locks on it.
std::string sqliteWrittenState(const std::string& file) {
    std::string state;
    for (const std::string& f : {file, file + "-wal", file + "-journal"}) {
        struct stat st {};
        state +=
            ::stat(f.c_str(), &st) != 0 ? std::string("none") : keyOf(st.st_dev, st.st_ino) + " " + sizeAndTimes(st);
        state += "; ";
    }
    return state;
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
