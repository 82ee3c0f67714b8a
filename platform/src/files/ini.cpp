/*
 * Parses INI text into ordered sections and lines, writes it back, and holds helpers for folders,
 * error codes and wildcards. Readers use loadIni, which shares one parsed copy from a cache
 * checked against the file's stat data. Writers use modifyIni, which skips the cache, parses the
 * file afresh under a folder lock, lets a callback edit it and renames a new file into place. That
 * file has another inode than the one it replaces, so the next loadIni finds a mismatch and parses
 * again.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "internal.h"
#include "platform/cstring.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace plat::filesimpl {

std::string xdgFolder(const char* var, const char* homeSuffix, std::string_view below, size_t room) {
    std::string_view base, suffix;
    // A variable set to an empty string counts as unset.
    if (const char* s = std::getenv(var); s && *s) {
        base = s;
    } else {
        const char* home = std::getenv("HOME");
        base = home && *home ? home : "/tmp";
        suffix = homeSuffix;
    }
    std::string out;
    out.reserve(base.size() + suffix.size() + below.size() + room);
    out.append(base).append(suffix).append(below);
    return out;
}

// The result points into the caller's text, so it must not outlive it. A '\r' is not a blank here,
// which is why parseIni takes it off first.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

namespace {

// Read straight into out, which starts at the size the file had (sizeHint)
// and grows if the file has grown since.
bool readFile(const std::string& path, off_t sizeHint, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The extra byte lets an unchanged file end without growing the buffer: for 10 bytes the
    // buffer is 11, the first read fills 10 and the second returns 0.
    out.assign(static_cast<size_t>(std::max<off_t>(sizeHint, 0)) + 1, '\0');
    size_t have = 0;
    ssize_t n;
    while ((n = ::read(fd, out.data() + have, out.size() - have)) > 0) {
        have += static_cast<size_t>(n);
        // A full buffer must grow before the next read, because a read of zero bytes would return
        // 0 and look like the end of the file.
        if (have == out.size()) out.resize(out.size() * 2);
    }
    out.resize(have);
    ::close(fd);
    return n == 0;
}

// The stat fields are the stamp of the file that was parsed; loadIni uses the entry only while
// they all match. The parsed form is const and shared, so a reader keeps its copy after the entry
// is replaced.
struct CacheEntry {
    dev_t dev;
    ino_t ino;
    off_t size;
    timespec mtime;
    std::shared_ptr<const IniFile> ini;
};
// Guards the map from cache(); hold it for each access.
std::mutex g_cacheMutex;
std::map<std::string, CacheEntry>& cache() {
    static std::map<std::string, CacheEntry> c;
    return c;
}

// The temporary file a write of `name` makes: "." name "." and six letters or
// digits (mkstemp).
const char kTempSuffix[] = "XXXXXX";
// For "a.ini" the prefix ".a.ini." has 7 characters, so an entry must have 13. The length is
// compared first, which keeps the index and substr calls within the entry.
bool isTempOf(std::string_view entry, std::string_view name) {
    const size_t prefix = name.size() + 2, n = sizeof kTempSuffix - 1;
    if (entry.size() != prefix + n || entry[0] != '.' || entry.substr(1, name.size()) != name ||
        entry[prefix - 1] != '.')
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Under the folder's lock no other write is under way, so a temporary file of
// `name` is what a killed writer left: removed. Listed through the locked
// folder's own descriptor, with no listing to allocate.
void removeStaleTemps(int dirFd, std::string_view name) {
    // The kernel packs records of varying length into this buffer, so it needs the alignment of
    // dirent64 and is walked by d_reclen.
    alignas(dirent64) char buf[4096];
    ssize_t n;
    while ((n = ::getdents64(dirFd, buf, sizeof buf)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + at);
            at += e->d_reclen;
            if (!isTempOf(e->d_name, name)) continue;
            struct stat st {};
            // Some file systems do not fill in d_type, so fstatat decides when it is not DT_REG.
            if (e->d_type == DT_REG || (::fstatat(dirFd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)))
                ::unlinkat(dirFd, e->d_name, 0);
        }
    }
}
}  // namespace

// With duplicate sections the first one wins. The pointer leads into the sections vector and is
// invalid once a section is added or removed.
const IniSection* IniFile::find(std::string_view name) const {
    // Section names are read without blanks at the ends, so they are found so.
    name = trimBlanks(name);
    for (const auto& s : sections)
        if (plat::equalsNoCase(s.name, name)) return &s;
    return nullptr;
}

IniSection* IniFile::find(std::string_view name) {
    // Casting const away is valid because this overload runs only on a non-const object.
    return const_cast<IniSection*>(static_cast<const IniFile*>(this)->find(name));
}

// Keeps order, duplicates, comments and blank lines, so that formatIni can write back what a
// change did not touch.
IniFile parseIni(std::string_view text) {
    IniFile ini;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? text.npos : eol - pos);
        pos = eol == std::string_view::npos ? text.size() : eol + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view t = trimBlanks(line);
        if (!t.empty() && t.front() == '[') {
            size_t close = t.find(']');
            // Text after "]" is dropped, and a missing "]" takes the rest of the line: "[ Main ]
            // x" and "[ Main" both give "Main".
            std::string_view name = t.substr(1, close == t.npos ? t.npos : close - 1);
            ini.sections.push_back(IniSection{std::string(trimBlanks(name)), {}});
            continue;
        }
        if (ini.sections.empty()) {
            ini.preamble.emplace_back(line);
            continue;
        }
        size_t eq = line.find('=');
        // Only the key is trimmed. " a = b" gives the key "a" and the value " b", and is written
        // back as "a= b". Comments, lines without "=" and lines with nothing before it are stored
        // whole under an empty key.
        std::string_view key = eq == line.npos ? std::string_view() : trimBlanks(line.substr(0, eq));
        if (key.empty() || key.front() == ';')
            ini.sections.back().lines.push_back(IniLine{{}, std::string(line)});
        else
            ini.sections.back().lines.push_back(IniLine{std::string(key), std::string(line.substr(eq + 1))});
    }
    return ini;
}

// Each line ends in CRLF whatever the source used, so a file with bare newlines comes out
// different even when no entry changed.
std::string formatIni(const IniFile& ini) {
    std::string out;
    for (const auto& l : ini.preamble) out += l + "\r\n";
    for (const auto& s : ini.sections) {
        out += "[" + s.name + "]\r\n";
        for (const auto& l : s.lines) out += l.key.empty() ? l.value + "\r\n" : l.key + "=" + l.value + "\r\n";
    }
    return out;
}

// Does not return null: a missing or unreadable file gives an empty IniFile, which is not cached.
std::shared_ptr<const IniFile> loadIni(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        cache().erase(path);
        return std::make_shared<const IniFile>();
    }
    {
        std::lock_guard<std::mutex> lock(g_cacheMutex);
        auto it = cache().find(path);
        if (it != cache().end() && it->second.dev == st.st_dev && it->second.ino == st.st_ino &&
            it->second.size == st.st_size && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
            it->second.mtime.tv_nsec == st.st_mtim.tv_nsec)
            return it->second.ini;
    }
    // Reading and parsing happen outside the lock, so a slow file does not hold up other readers.
    // Two threads may parse the same file, and the later one's entry stays.
    std::string text;
    if (!readFile(path, st.st_size, text)) return std::make_shared<const IniFile>();
    auto ini = std::make_shared<const IniFile>(parseIni(text));
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    // The stamp was taken before the read. If the file is replaced in between, the newer text is
    // stored under the old stamp and the next call reads again; a stamp taken afterwards could tie
    // old text to the new file.
    cache()[path] = CacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, ini};
    return ini;
}

// Returns true when the file holds the result, also when nothing had to be written. When change
// refuses, no error code is set here, so the callback has to set its own.
bool modifyIni(const std::string& path, const std::function<bool(IniFile&)>& change) {
    static std::mutex writers;  // flock is per open file, so threads need their own lock
    std::lock_guard<std::mutex> threadLock(writers);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // Our own configuration folder is made on first write and kept to its
    // owner; any other folder must exist.
    const bool own = folder == plat::profile::folder();
    // The lock is taken on the folder and not on the file, since the rename replaces the file and
    // a lock on the old inode would not stop the next writer.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 && errno == ENOENT && own) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (dirFd < 0) {
        SetLastError(errnoToWin32(errno, path));
        return false;
    }
    if (own) ::fchmod(dirFd, 0700);
    ::flock(dirFd, LOCK_EX);
    // Releases the lock and the descriptor on every return below.
    struct Unlock {
        int fd;
        ~Unlock() {
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    } unlock{dirFd};
    removeStaleTemps(dirFd, name);

    std::string text;
    struct stat st {};
    bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && !readFile(path, st.st_size, text)) {
        SetLastError(errnoToWin32(errno, path));
        return false;
    }
    // A missing file leaves text empty, so change starts from an IniFile without sections.
    IniFile ini = parseIni(text);
    if (!change(ini)) return false;
    std::string out = formatIni(ini);
    if (existed && out == text) return true;

    // The temporary file lies in the target's folder because rename cannot cross file systems.
    std::string tmp = (folder == "/" ? "" : folder) + "/." + name + "." + kTempSuffix;
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        SetLastError(errnoToWin32(errno, path));
        diag::log("profile: cannot write %s (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    ::fchmod(fd, existed ? (st.st_mode & 07777) : 0600);
    size_t done = 0;
    bool ok = true;
    while (done < out.size()) {
        ssize_t n = ::write(fd, out.data() + done, out.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    int err = errno;
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmp.c_str(), path.c_str()) == 0) return true;
    err = errno ? errno : err;
    ::unlink(tmp.c_str());
    SetLastError(errnoToWin32(err, path));
    diag::log("profile: cannot write %s (%s)", path.c_str(), std::strerror(err));
    return false;
}

// Errors without a case of their own become ERROR_ACCESS_DENIED.
unsigned errnoToWin32(int err, const std::string& linuxPath) {
    switch (err) {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT: {
            if (linuxPath.empty()) return ERROR_FILE_NOT_FOUND;
            std::error_code ec;
            auto parent = std::filesystem::path(linuxPath).parent_path();
            // For "/a/b/x.ini" the answer is "file not found" if /a/b is a folder, else "path not
            // found". The ec overload keeps is_directory from throwing.
            return parent.empty() || std::filesystem::is_directory(parent, ec) ? ERROR_FILE_NOT_FOUND
                                                                               : ERROR_PATH_NOT_FOUND;
        }
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EAGAIN:
            return ERROR_SHARING_VIOLATION;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

// The whole name must match.
bool wildcardMatch(std::string_view mask, std::string_view name) {
    // Iterative match with one backtrack point for the last "*".
    size_t m = 0, n = 0, starM = std::string_view::npos, starN = 0;
    auto same = [](char a, char b) {
        return plat::compareNoCase(std::string_view(&a, 1), std::string_view(&b, 1)) == 0;
    };
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || (mask[m] != '*' && same(mask[m], name[n])))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            // After a mismatch the last "*" takes one more character and matching resumes behind
            // it. With "*.ini" and "a.b.ini" the first "." fails against "b", and the star grows
            // until it covers "a.b".
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace plat::filesimpl
