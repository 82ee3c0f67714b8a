/*
 * Translates between Windows paths and Linux ones, and builds the Win32 directory, drive and disk
 * space calls on that. A Windows path is first completed as text against the current directory,
 * then its drive is looked up and each component is matched on disk without regard to case. The
 * drive table is built anew at each lookup from built-in entries, drives.ini and the mappings made
 * in this process. One mutex guards the current directory, those mappings and the free space
 * overrides. It is not recursive, so code that holds it must not call drives::list, driveRoot or
 * the path conversions.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "internal.h"
#include "platform/cstring.h"
#include "platform/files.h"
#include "platform/profile.h"

using namespace plat::filesimpl;

namespace {
std::mutex g_pathsMutex;
// Holds the form that WinPath::str gives: drive letter, colon, backslash, components. parse relies
// on this when it takes the first character as the drive and skips two.
std::string g_currentDir = "C:\\";
std::map<char, std::optional<plat::drives::Drive>>& ownDrives() {
    static std::map<char, std::optional<plat::drives::Drive>> m;
    return m;
}
std::map<char, uint64_t>& freeOverrides() {
    static std::map<char, uint64_t> m;
    return m;
}

// toupper is undefined for negative values, hence the cast for bytes above 127.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A lone "/" stays, as it is the root itself.
std::string stripSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// A Windows path taken apart: drive letter and the components below its root.
struct WinPath {
    char drive = 0;
    std::vector<std::string> parts;
    // Without components this gives the root with its backslash, "C:\"; otherwise there is no
    // backslash at the end.
    std::string str() const {
        std::string s{drive, ':', '\\'};
        for (size_t i = 0; i < parts.size(); ++i) s += (i ? "\\" : "") + parts[i];
        return s;
    }
};

// Takes both kinds of separator. "a\..\b//c" leaves "b" and "c", and a ".." at the root is
// ignored, so a path cannot climb above its drive.
void addParts(WinPath& w, std::string_view rest) {
    size_t pos = 0;
    while (pos <= rest.size()) {
        size_t sep = rest.find_first_of("\\/", pos);
        std::string_view part = rest.substr(pos, sep == rest.npos ? rest.npos : sep - pos);
        if (part == "..") {
            if (!w.parts.empty()) w.parts.pop_back();
        } else if (!part.empty() && part != ".") {
            w.parts.emplace_back(part);
        }
        if (sep == rest.npos) break;
        pos = sep + 1;
    }
}

// With the current directory C:\Dir, "x" and "C:x" give C:\Dir\x, "\x" gives C:\x, and "D:x" gives
// D:\x, since only one current directory is kept and not one for each drive. Only empty input
// gives nullopt.
std::optional<WinPath> parse(std::string_view p) {
    if (p.empty()) return std::nullopt;
    WinPath w;
    size_t i = 0;
    char drive = 0;
    if (p.size() >= 2 && isLetter(p[0]) && p[1] == ':') {
        drive = upper(p[0]);
        i = 2;
    }
    bool rooted = i < p.size() && (p[i] == '\\' || p[i] == '/');
    if (!drive || !rooted) {
        std::string cur;
        {
            // Copied out so that the lock is not held while the path is taken apart.
            std::lock_guard<std::mutex> lock(g_pathsMutex);
            cur = g_currentDir;
        }
        WinPath c;
        c.drive = cur[0];
        addParts(c, std::string_view(cur).substr(2));
        if (!drive) {
            w.drive = c.drive;
            if (!rooted) w.parts = c.parts;
        } else {
            w.drive = drive;
            if (drive == c.drive) w.parts = c.parts;
        }
    } else {
        w.drive = drive;
    }
    // Doubled separators (and a leading "\\") collapse: there are no network shares here.
    addParts(w, p.substr(i));
    return w;
}

std::string joinLinux(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Empty when the drive is not mapped. The path itself need not exist, so names of files still to
// be created can be converted.
std::string linuxOf(const WinPath& w) {
    std::string cur = plat::paths::driveRoot(w.drive);
    if (cur.empty()) return {};
    cur = stripSlashes(cur);
    bool present = true;
    for (const auto& part : w.parts) {
        // Once a component is not a folder there is nothing below it to list, so the remaining
        // ones are added as written.
        if (present) {
            std::string name = matchName(cur, part);
            struct stat st {};
            present = ::lstat(joinLinux(cur, name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            cur = joinLinux(cur, name);
            // A symbolic link to a folder still counts as a folder to look in.
            if (!present) present = ::stat(cur.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        } else {
            cur = joinLinux(cur, part);
        }
    }
    return cur;
}

// DRIVE_UNKNOWN means that no name fitted; list then skips the entry.
UINT typeNamed(std::string_view t) {
    static const std::pair<const char*, UINT> types[] = {{"fixed", DRIVE_FIXED},
                                                         {"cdrom", DRIVE_CDROM},
                                                         {"remote", DRIVE_REMOTE},
                                                         {"removable", DRIVE_REMOVABLE},
                                                         {"ramdisk", DRIVE_RAMDISK}};
    for (auto& [name, type] : types)
        if (plat::equalsNoCase(t, name)) return type;
    return DRIVE_UNKNOWN;
}

// The pointer leads into the caller's vector, which must stay alive and unchanged while it is
// used.
const plat::drives::Drive* findDrive(const std::vector<plat::drives::Drive>& all, char letter) {
    letter = upper(letter);
    for (const auto& d : all)
        if (d.letter == letter) return &d;
    return nullptr;
}
}  // namespace

namespace plat::filesimpl {
std::string matchName(const std::string& folder, std::string_view name) {
    std::string exact(name);
    struct stat st {};
    // lstat also accepts a symbolic link whose target is missing, as the name itself is there.
    if (::lstat(joinLinux(folder, exact).c_str(), &st) == 0) return exact;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return exact;
    std::string best;
    while (dirent* e = ::readdir(d)) {
        std::string_view n(e->d_name);
        // The lowest name in byte order wins, so the result does not depend on the order of
        // readdir: for "abc", "Abc" is chosen before "aBC".
        if (plat::equalsNoCase(n, name) && (best.empty() || n < best)) best = n;
    }
    ::closedir(d);
    return best.empty() ? exact : best;
}
}  // namespace plat::filesimpl

namespace plat::drives {
// Later sources override earlier ones: built-in C and Z, then drives.ini, then this process's own
// mappings. The map keeps the result sorted by letter, one entry each.
std::vector<Drive> list() {
    std::map<char, Drive> all;
    all['C'] = {'C', xdgFolder("XDG_DATA_HOME", "/.local/share") + "/kestrane40/C", DRIVE_FIXED};
    all['Z'] = {'Z', "/", DRIVE_FIXED};
    std::string cfg = plat::profile::folder() + "/drives.ini";
    for (const auto& key : plat::profile::keys(cfg, "drives")) {
        if (key.size() != 1 || !isLetter(key[0])) continue;
        char letter = upper(key[0]);
        std::string v = plat::profile::read(cfg, "drives", key).value_or("");
        // A "-" removes the letter, even a built-in one.
        if (v == "-") {
            all.erase(letter);
            continue;
        }
        // The form is type, comma, absolute folder: "cdrom,/media/disc/" gives a DRIVE_CDROM at
        // "/media/disc". An entry that does not fit is skipped, and the letter keeps what it had.
        size_t comma = v.find(',');
        if (comma == std::string::npos) continue;
        UINT type = typeNamed(v.substr(0, comma));
        std::string folder = v.substr(comma + 1);
        if (type != DRIVE_UNKNOWN && !folder.empty() && folder[0] == '/')
            all[letter] = {letter, stripSlashes(folder), type};
    }
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    for (const auto& [letter, d] : ownDrives()) {
        if (d)
            all[letter] = *d;
        else
            all.erase(letter);
    }
    std::vector<Drive> out;
    for (auto& [letter, d] : all) out.push_back(d);
    return out;
}

// Replaces an earlier map or unmap of the letter. The folder is not looked up here.
void map(char letter, std::string folder, UINT type) {
    if (!isLetter(letter)) return;
    letter = upper(letter);
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    ownDrives()[letter] = Drive{letter, stripSlashes(std::move(folder)), type};
}

void unmap(char letter) {
    if (!isLetter(letter)) return;
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    // Stores an empty entry instead of erasing, since erasing would bring back a built-in or
    // drives.ini drive.
    ownDrives()[upper(letter)] = std::nullopt;
}

// Drives go back to the built-in ones and drives.ini; the current directory stays.
void forgetOwn() {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    ownDrives().clear();
    freeOverrides().clear();
}

// No value removes the override, while 0 is a real one and reports a full disk.
void setFreeBytes(char letter, std::optional<uint64_t> bytes) {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    if (bytes)
        freeOverrides()[upper(letter)] = *bytes;
    else
        freeOverrides().erase(upper(letter));
}

std::optional<uint64_t> freeBytesOverride(char letter) {
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    auto it = freeOverrides().find(upper(letter));
    if (it == freeOverrides().end()) return std::nullopt;
    return it->second;
}
}  // namespace plat::drives

namespace plat::paths {
std::string driveRoot(char letter) {
    auto all = drives::list();
    const drives::Drive* d = findDrive(all, letter);
    if (!d) return {};
    // Only C has its folder made on demand, so that lookups below it have somewhere to start. A
    // failure is ignored and the folder name still returned.
    if (d->letter == 'C') {
        std::error_code ec;
        std::filesystem::create_directories(d->folder, ec);
    }
    return d->folder;
}

// Works on text alone: neither the drive nor the path has to exist.
std::string fullWindows(std::string_view windowsPath) {
    auto w = parse(windowsPath);
    return w ? w->str() : std::string();
}

// Empty for an empty path or an unmapped drive.
std::string toLinux(std::string_view windowsPath) {
    auto w = parse(windowsPath);
    return w ? linuxOf(*w) : std::string();
}

std::string toWindows(std::string_view linuxPath) {
    namespace fs = std::filesystem;
    if (linuxPath.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(linuxPath), ec).lexically_normal();
    auto all = drives::list();
    // Finds the drive with the longest folder that contains the path. It holds the drive list by
    // reference, so the second call below sees the changed folders.
    auto place = [&](const fs::path& path) -> std::string {
        std::string s = stripSlashes(path.string());
        const drives::Drive* best = nullptr;
        for (const auto& d : all) {
            const std::string& f = d.folder;
            bool inside =
                f == "/" || s == f || (s.size() > f.size() && s.compare(0, f.size(), f) == 0 && s[f.size()] == '/');
            // The separator check above keeps "/mnt/data" from counting as inside "/mnt/d".
            if (inside && (!best || f.size() > best->folder.size())) best = &d;
        }
        if (!best) return {};
        // With D at "/mnt/d", "/mnt/d/x/y" gives "D:\x\y". For the folder itself, min stops substr
        // from starting past the end, and the result is "D:\".
        std::string rest = best->folder == "/" ? s.substr(1) : s.substr(std::min(s.size(), best->folder.size() + 1));
        std::replace(rest.begin(), rest.end(), '/', '\\');
        return std::string{best->letter, ':', '\\'} + rest;
    };
    // Z normally stands for the Linux root and so fits any absolute path; another drive is
    // preferred when one can be found.
    std::string lexical = place(p);
    if (!lexical.empty() && lexical[0] != 'Z') return lexical;
    // A folder reached through a symbolic link: compare the real paths too.
    fs::path real = fs::weakly_canonical(p, ec);
    if (!ec) {
        // Both sides must be resolved, or a drive folder that is itself reached through a link
        // would not match the real path. Only the local copy of the list changes.
        for (auto& d : all) d.folder = stripSlashes(fs::weakly_canonical(d.folder, ec).string());
        std::string viaReal = place(real);
        if (!viaReal.empty() && viaReal[0] != 'Z') return viaReal;
    }
    return lexical;
}
}  // namespace plat::paths

DWORD GetCurrentDirectory(DWORD bufferLength, LPSTR buffer) {
    std::string cur;
    {
        std::lock_guard<std::mutex> lock(g_pathsMutex);
        cur = g_currentDir;
    }
    // The null needs room too: "C:\Dir" has 6 characters, so a buffer of 6 is too small and 7 is
    // returned, while a successful call returns 6.
    if (!buffer || bufferLength <= cur.size()) return static_cast<DWORD>(cur.size() + 1);
    std::memcpy(buffer, cur.c_str(), cur.size() + 1);
    return static_cast<DWORD>(cur.size());
}

// Only the stored Windows path changes, not the working directory of the Linux process. A failed
// call leaves the old one.
BOOL SetCurrentDirectory(LPCSTR path) {
    if (!path || !*path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string full = plat::paths::fullWindows(path);
    std::string linux = plat::paths::toLinux(full);
    struct stat st {};
    if (linux.empty() || ::stat(linux.c_str(), &st) != 0) {
        // The path is not empty here, so an empty conversion can only mean an unmapped drive.
        SetLastError(linux.empty() ? ERROR_INVALID_DRIVE : errnoToWin32(errno, linux));
        return FALSE;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_DIRECTORY_NAME);
        return FALSE;
    }
    // Locked only now, since the conversions above take the same mutex.
    std::lock_guard<std::mutex> lock(g_pathsMutex);
    g_currentDir = full;
    return TRUE;
}

DWORD GetFullPathName(LPCSTR name, DWORD bufferLength, LPSTR buffer, LPSTR* filePart) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string full = plat::paths::fullWindows(name);
    size_t n = std::strlen(name);
    // Parsing drops a separator at the end, so it is put back, except for a root such as "C:\",
    // which has 3 characters and already ends in one.
    if ((name[n - 1] == '\\' || name[n - 1] == '/') && full.size() > 3) full += '\\';
    if (!buffer || bufferLength <= full.size()) return static_cast<DWORD>(full.size() + 1);
    std::memcpy(buffer, full.c_str(), full.size() + 1);
    // Points into the caller's buffer: for "C:\a\b.txt" the last backslash is at 4 and the part
    // starts at buffer + 5. A path ending in a backslash has no file part and gives null.
    if (filePart) {
        size_t slash = full.rfind('\\');
        *filePart = slash + 1 < full.size() ? buffer + slash + 1 : nullptr;
    }
    return static_cast<DWORD>(full.size());
}

DWORD GetLogicalDrives() {
    DWORD mask = 0;
    // Bit 0 is A, so C and Z alone give 0x2000004. The letters in the list are upper case, which
    // keeps the shift within 0 to 25.
    for (const auto& d : plat::drives::list()) mask |= 1u << (d.letter - 'A');
    return mask;
}

// Only the drive letter counts; what follows the colon is ignored. Without a root the current
// directory's drive is used.
UINT GetDriveType(LPCSTR root) {
    char letter;
    if (!root || !*root) {
        char buf[MAX_PATH * 4];
        GetCurrentDirectory(sizeof buf, buf);
        letter = buf[0];
    } else if (isLetter(root[0]) && root[1] == ':') {
        letter = root[0];
    } else {
        return DRIVE_NO_ROOT_DIR;
    }
    auto all = plat::drives::list();
    const plat::drives::Drive* d = findDrive(all, letter);
    return d ? d->type : DRIVE_NO_ROOT_DIR;
}

BOOL GetDiskFreeSpaceEx(LPCSTR folder, PULARGE_INTEGER freeToCaller, PULARGE_INTEGER total, PULARGE_INTEGER totalFree) {
    std::string full = plat::paths::fullWindows(folder && *folder ? folder : ".");
    // driveRoot also makes the folder of C, so statvfs can succeed on a first run.
    if (full.empty() || plat::paths::driveRoot(full[0]).empty()) {
        SetLastError(ERROR_INVALID_DRIVE);
        return FALSE;
    }
    std::string linux = plat::paths::toLinux(full);
    struct statvfs vfs {};
    if (::statvfs(linux.c_str(), &vfs) != 0) {
        SetLastError(errnoToWin32(errno, linux));
        return FALSE;
    }
    // f_bavail leaves out the blocks reserved for root, which f_bfree includes. Widening before
    // the multiplication avoids overflow where the fields are 32 bits.
    uint64_t avail = uint64_t(vfs.f_bavail) * vfs.f_frsize;
    uint64_t free = uint64_t(vfs.f_bfree) * vfs.f_frsize;
    // An override replaces both free figures but not the total.
    if (auto o = plat::drives::freeBytesOverride(full[0])) avail = free = *o;
    if (freeToCaller) freeToCaller->QuadPart = avail;
    if (total) total->QuadPart = uint64_t(vfs.f_blocks) * vfs.f_frsize;
    if (totalFree) totalFree->QuadPart = free;
    return TRUE;
}

// "C:\a.b\file.tar.gz" gives "C:", "\a.b\", "file.tar" and ".gz". The dot is searched only behind
// the last separator, so one in a folder name starts no extension.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
    auto put = [](char* out, size_t cap, std::string_view s) {
        if (!out) return;
        // Cuts longer text to cap - 1 characters to leave room for the null; a null output pointer
        // skips that part.
        out[s.copy(out, cap - 1)] = '\0';
    };
    std::string_view p(path ? path : "");
    std::string_view d;
    if (p.size() >= 2 && p[1] == ':') {
        d = p.substr(0, 2);
        p.remove_prefix(2);
    }
    size_t sep = p.find_last_of("\\/");
    std::string_view folder = sep == p.npos ? std::string_view() : p.substr(0, sep + 1);
    std::string_view name = sep == p.npos ? p : p.substr(sep + 1);
    size_t dot = name.rfind('.');
    put(drive, _MAX_DRIVE, d);
    put(dir, _MAX_DIR, folder);
    put(fname, _MAX_FNAME, dot == name.npos ? name : name.substr(0, dot));
    put(ext, _MAX_EXT, dot == name.npos ? std::string_view() : name.substr(dot));
}
