// File handles, share modes and the file and folder calls.
//
// Share modes hold across handles and processes through open-file-description
// locks on single bytes far beyond any file's end: a handle holds a shared
// lock on the byte of each access it has and of each sharing it denies; a new
// open is refused when another handle holds a byte that conflicts with it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "internal.h"
#include "platform/cstring.h"
#include "platform/files.h"

using namespace plat::filesimpl;

namespace {
// Per thread, as on Windows, so a failure in one thread does not overwrite the code another is
// about to read.
thread_local DWORD t_lastError = 0;

// The virtual destructor lets CloseHandle delete either kind through this base, and makes the
// dynamic_cast in lookup possible.
struct HandleObject {
    virtual ~HandleObject() = default;
};
// Owns the descriptor. Closing it also drops the share-mode locks, which belong to its open file
// description. canRead and canWrite record the access asked for, which may be less than the
// descriptor allows, so ReadFile and WriteFile must check them.
struct FileObject : HandleObject {
    int fd = -1;
    bool canRead = false;
    bool canWrite = false;
    ~FileObject() override {
        if (fd >= 0) ::close(fd);
    }
};
// A sorted snapshot taken by FindFirstFile; next is the index of the entry FindNextFile hands out.
// Later changes in the folder do not show up in it.
struct FindObject : HandleObject {
    std::vector<WIN32_FIND_DATA> entries;
    size_t next = 0;
};

// Guards the set of open handles, not the objects in it.
std::mutex g_handlesMutex;
// A local static is built at its first use, so handles can be opened even while other globals are
// still being constructed.
std::set<HandleObject*>& handles() {
    static std::set<HandleObject*> h;
    return h;
}

// The handle is the object's address as a HandleObject*. lookup and CloseHandle cast back to that
// same type, so a derived pointer must not be turned into a HANDLE directly.
HANDLE track(HandleObject* o) {
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    handles().insert(o);
    return o;
}

// Searches the set by address before touching the object, so a closed or made-up handle is refused
// without being dereferenced. A handle of the other kind fails the dynamic_cast, with the same
// error. The lock ends on return, so the handle must stay open while the caller uses the result.
template <class T>
T* lookup(HANDLE h) {
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    auto it = handles().find(static_cast<HandleObject*>(h));
    T* t = it == handles().end() ? nullptr : dynamic_cast<T*>(*it);
    if (!t) SetLastError(ERROR_INVALID_HANDLE);
    return t;
}

// Lock bytes of the share-mode emulation.
constexpr off_t kLockBase = off_t(1) << 62;
// Offsets from kLockBase, one byte each: deniesWrite is the byte at kLockBase + 3. The values must
// be the same in every process that shares files this way.
enum Slot { hasRead, hasWrite, deniesRead, deniesWrite, deniesDelete };

// Asks whether a write lock could be placed, since that conflicts with shared locks too, and
// places nothing. Locks of fd's own open file description do not count. If the query itself fails,
// the byte counts as free.
bool heldElsewhere(int fd, Slot slot) {
    // Zeroing matters: the open-file-description commands require l_pid to be 0.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + slot;
    fl.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
    return fl.l_type != F_UNLCK;
}

// Takes a shared lock, so that any number of handles can hold the same byte. There is no matching
// release; closing the descriptor does it.
void hold(int fd, Slot slot) {
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + slot;
    fl.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &fl);  // a write-only descriptor cannot hold one; it then shares all
}

// Makes testing and taking the slots one step among the threads of this process.
std::mutex g_shareMutex;

// Takes the share slots for a new handle; false on a sharing violation.
bool claimShare(int fd, bool read, bool write, DWORD share) {
    std::lock_guard<std::mutex> lock(g_shareMutex);
    // Tested both ways: what this handle wants against what others deny, and what it denies
    // against what others have. If a reader that shares only reading is open, it holds hasRead,
    // deniesWrite and deniesDelete; a second reader with the same sharing passes, but a writer
    // meets deniesWrite and is refused.
    if ((read && heldElsewhere(fd, deniesRead)) || (write && heldElsewhere(fd, deniesWrite)) ||
        (!(share & FILE_SHARE_READ) && heldElsewhere(fd, hasRead)) ||
        (!(share & FILE_SHARE_WRITE) && heldElsewhere(fd, hasWrite)))
        return false;
    // Locks are taken only after every test has passed, so a refused open leaves none behind.
    if (read) hold(fd, hasRead);
    if (write) hold(fd, hasWrite);
    if (!(share & FILE_SHARE_READ)) hold(fd, deniesRead);
    if (!(share & FILE_SHARE_WRITE)) hold(fd, deniesWrite);
    if (!(share & FILE_SHARE_DELETE)) hold(fd, deniesDelete);
    return true;
}

// An open handle without FILE_SHARE_DELETE keeps the file from being
// deleted or renamed, as on Windows.
bool deleteAllowed(const std::string& linux) {
    // A fresh open has its own description without locks, so handles of this very process are seen
    // as well. O_NONBLOCK keeps the open from waiting on a pipe.
    int fd = ::open(linux.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A file that cannot be opened for reading cannot be probed and counts as free.
    if (fd < 0) return true;
    std::lock_guard<std::mutex> lock(g_shareMutex);
    bool held = heldElsewhere(fd, deniesDelete);
    ::close(fd);
    return !held;
}

// Returns false so that a BOOL function can write "return fail(code)". Functions with another
// result type put their own failure value after a comma.
bool fail(DWORD code) {
    SetLastError(code);
    return false;
}

// An empty result means failure with the last error already set, so callers return at once without
// setting a code.
std::string linuxFor(LPCSTR name) {
    if (!name || !*name) {
        SetLastError(ERROR_INVALID_NAME);
        return {};
    }
    std::string l = plat::paths::toLinux(name);
    if (l.empty()) SetLastError(ERROR_INVALID_DRIVE);
    return l;
}

// The read-only mark follows the owner's write bit, and a leading dot means hidden, except for "."
// and "..". A file ".cfg" with mode 0444 is thus archive, read-only and hidden.
DWORD attributesOf(const struct stat& st, std::string_view name) {
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
    if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

FILETIME fileTimeOf(const timespec& ts) {
    return plat::files::fileTimeFromMillis(int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

void fillFindData(WIN32_FIND_DATA& d, const struct stat& st, std::string_view name) {
    d = WIN32_FIND_DATA{};
    d.dwFileAttributes = attributesOf(st, name);
    // struct stat has no creation time, so the time of last change stands in for it.
    d.ftCreationTime = fileTimeOf(st.st_mtim);
    d.ftLastAccessTime = fileTimeOf(st.st_atim);
    d.ftLastWriteTime = fileTimeOf(st.st_mtim);
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
    // Split into 32-bit halves: 5 GiB is 0x140000000, giving high 1 and low 0x40000000.
    d.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(size);
    // The record was zeroed above, so copying at most MAX_PATH - 1 bytes leaves the name
    // terminated.
    std::memcpy(d.cFileName, name.data(), std::min<size_t>(name.size(), MAX_PATH - 1));
}

// Opens a file with Win32 access, share and creation; the one path of
// CreateFile, CFile and CopyFile.
HANDLE openFile(const std::string& linux, DWORD access, DWORD share, DWORD creation) {
    bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
    // Write access opens for reading too, because hold needs a readable descriptor for its shared
    // locks. O_TRUNC is left out on purpose; see the ftruncate below.
    int flags = O_CLOEXEC | (write ? O_RDWR : O_RDONLY);
    switch (creation) {
        case CREATE_NEW:
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case OPEN_EXISTING:
            break;
        case TRUNCATE_EXISTING:
            if (!write) return fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
            break;
        default:
            return fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    }
    // Looked up before the open, since O_CREAT hides whether the file was already there. The
    // result decides both the truncation and the ERROR_ALREADY_EXISTS report.
    struct stat before {};
    bool existed = ::stat(linux.c_str(), &before) == 0;
    int fd = ::open(linux.c_str(), flags, 0666);
    // A file that may be written but not read refuses O_RDWR, so a caller that asked only for
    // writing gets a second try with O_WRONLY.
    if (fd < 0 && write && !read && errno == EACCES) fd = ::open(linux.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0666);
    if (fd < 0) return fail(errnoToWin32(errno, linux)), INVALID_HANDLE_VALUE;
    struct stat st {};
    ::fstat(fd, &st);
    // Linux opens a folder for reading without complaint, so it has to be turned away here.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
    }
    if (!claimShare(fd, read, write, share)) {
        ::close(fd);
        return fail(ERROR_SHARING_VIOLATION), INVALID_HANDLE_VALUE;
    }
    // Emptied only once the share slots are taken; otherwise an open refused with a sharing
    // violation would already have wiped a file that someone else is using.
    if (existed && (creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING) && ::ftruncate(fd, 0) != 0) {
        // Saved first, because close may change errno.
        int err = errno;
        ::close(fd);
        return fail(errnoToWin32(err, linux)), INVALID_HANDLE_VALUE;
    }
    auto* f = new FileObject;
    f->fd = fd;
    f->canRead = read;
    f->canWrite = write;
    // ERROR_ALREADY_EXISTS accompanies a valid handle here. Callers must judge success by the
    // handle, not by the last error.
    SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                   : ERROR_SUCCESS);
    return track(f);
}
}  // namespace

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace plat::files {
// FILETIME counts 100 ns ticks from 1601, so the distance to 1970 is added in milliseconds and
// each millisecond becomes 10000 ticks. Epoch 0 gives 116444736000000000 ticks.
FILETIME fileTimeFromMillis(int64_t epochMillis) {
    uint64_t ticks = uint64_t(epochMillis + 11644473600000LL) * 10000u;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// The reverse of fileTimeFromMillis; ticks short of a whole millisecond are dropped.
int64_t millisFromFileTime(const FILETIME& ft) {
    uint64_t ticks = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return int64_t(ticks / 10000u) - 11644473600000LL;
}

// Shares reading and writing, so a file that another handle is writing can still be read if that
// handle allows it. If the open fails, out keeps its old contents; if a read fails, out holds what
// came before the error.
bool readAll(std::string_view windowsPath, std::string& out) {
    HANDLE h = CreateFile(std::string(windowsPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    out.clear();
    char buf[65536];
    DWORD n = 0;
    bool ok;
    while ((ok = ReadFile(h, buf, sizeof buf, &n, nullptr)) && n > 0) out.append(buf, n);
    CloseHandle(h);
    return ok;
}

bool exists(std::string_view windowsPath) {
    return GetFileAttributes(std::string(windowsPath).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isDirectory(std::string_view windowsPath) {
    DWORD a = GetFileAttributes(std::string(windowsPath).c_str());
    // The first test is needed because INVALID_FILE_ATTRIBUTES has every bit set, the folder bit
    // included.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace plat::files

// The security attributes, the flags and the template handle are ignored.
HANDLE CreateFile(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES, DWORD creation, DWORD, HANDLE) {
    std::string linux = linuxFor(name);
    if (linux.empty()) return INVALID_HANDLE_VALUE;
    return openFile(linux, access, shareMode, creation);
}

BOOL ReadFile(HANDLE h, LPVOID buffer, DWORD toRead, DWORD* read, void*) {
    if (read) *read = 0;
    FileObject* f = lookup<FileObject>(h);
    if (!f) return FALSE;
    if (!f->canRead) return fail(ERROR_ACCESS_DENIED);
    DWORD done = 0;
    // One read may deliver less than asked, so it repeats until the buffer is full or the file
    // ends. Asking for 10 bytes with 4 left returns TRUE and 4; at the end it returns TRUE and 0.
    while (done < toRead) {
        ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, toRead - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errnoToWin32(errno));
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE h, LPCVOID buffer, DWORD toWrite, DWORD* written, void*) {
    if (written) *written = 0;
    FileObject* f = lookup<FileObject>(h);
    if (!f) return FALSE;
    if (!f->canWrite) return fail(ERROR_ACCESS_DENIED);
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, toWrite - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes would repeat forever, so it is reported as a full disk. The count
        // written so far is passed on even in failure.
        if (n <= 0) {
            if (written) *written = done;
            return fail(n < 0 ? errnoToWin32(errno) : ERROR_DISK_FULL);
        }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

DWORD SetFilePointer(HANDLE h, LONG distance, LONG* distanceHigh, DWORD method) {
    FileObject* f = lookup<FileObject>(h);
    if (!f) return INVALID_SET_FILE_POINTER;
    // With an upper half, distance is just the lower 32 bits and must not be sign-extended;
    // without one it is a signed number. The bits 0x80000000 mean +2147483648 with an upper half
    // of 0, but -2147483648 with none.
    int64_t d = distanceHigh ? int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance)) : distance;
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) return fail(ERROR_INVALID_PARAMETER), INVALID_SET_FILE_POINTER;
    // The starting point is worked out here rather than left to lseek, so a target before the
    // start can be told apart and given its own error. From position 10, a distance of -20 fails
    // and the pointer stays at 10.
    off_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? ::lseek(f->fd, 0, SEEK_CUR)
                                      : [&] {
                                            struct stat st {};
                                            ::fstat(f->fd, &st);
                                            return st.st_size;
                                        }();
    if (base + d < 0) return fail(ERROR_NEGATIVE_SEEK), INVALID_SET_FILE_POINTER;
    off_t pos = ::lseek(f->fd, base + d, SEEK_SET);
    if (pos < 0) return fail(errnoToWin32(errno)), INVALID_SET_FILE_POINTER;
    if (distanceHigh) *distanceHigh = static_cast<LONG>(uint64_t(pos) >> 32);
    // Callers such as CFile::Seek need this to recognize 0xFFFFFFFF as a valid lower half.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(pos);
}

BOOL SetEndOfFile(HANDLE h) {
    FileObject* f = lookup<FileObject>(h);
    if (!f) return FALSE;
    if (!f->canWrite) return fail(ERROR_ACCESS_DENIED);
    // The new end is the current file pointer. Past the old end the file grows, and the gap reads
    // as zeros.
    off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
    return ::ftruncate(f->fd, pos) == 0 ? TRUE : fail(errnoToWin32(errno));
}

BOOL FlushFileBuffers(HANDLE h) {
    FileObject* f = lookup<FileObject>(h);
    if (!f) return FALSE;
    // fsync reports EINVAL for objects that cannot be synchronized, such as pipes; that counts as
    // success.
    return ::fsync(f->fd) == 0 || errno == EINVAL ? TRUE : fail(errnoToWin32(errno));
}

DWORD GetFileSize(HANDLE h, DWORD* sizeHigh) {
    FileObject* f = lookup<FileObject>(h);
    struct stat st {};
    if (!f || ::fstat(f->fd, &st) != 0) return INVALID_FILE_SIZE;
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(uint64_t(st.st_size) >> 32);
    // As in SetFilePointer, a lower half of 0xFFFFFFFF can be a real size, so success must clear
    // the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(st.st_size);
}

BOOL GetFileTime(HANDLE h, FILETIME* creation, FILETIME* access, FILETIME* write) {
    FileObject* f = lookup<FileObject>(h);
    struct stat st {};
    if (!f || ::fstat(f->fd, &st) != 0) return FALSE;
    if (creation) *creation = fileTimeOf(st.st_mtim);
    if (access) *access = fileTimeOf(st.st_atim);
    if (write) *write = fileTimeOf(st.st_mtim);
    return TRUE;
}

BOOL CloseHandle(HANDLE h) {
    HandleObject* o = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        auto it = handles().find(static_cast<HandleObject*>(h));
        if (it != handles().end()) {
            o = *it;
            // Taken out of the set under the lock, so of two threads closing the same handle only
            // one finds it and the other gets ERROR_INVALID_HANDLE. The object is deleted after
            // the lock is released, so a slow close does not hold up other handles.
            handles().erase(it);
        }
    }
    if (!o) return fail(ERROR_INVALID_HANDLE);
    delete o;
    return TRUE;
}

BOOL CopyFile(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    std::string src = linuxFor(from), dst = linuxFor(to);
    if (src.empty() || dst.empty()) return FALSE;
    HANDLE in = openFile(src, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (in == INVALID_HANDLE_VALUE) return FALSE;
    // Shares nothing while the copy is being written. That also stops a copy onto itself: in
    // already holds hasRead, so this open is refused before anything is truncated.
    HANDLE out = openFile(dst, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS);
    if (out == INVALID_HANDLE_VALUE) {
        // Kept so that closing the source cannot replace the reason for the failure.
        DWORD err = GetLastError();
        CloseHandle(in);
        return fail(err);
    }
    int inFd = lookup<FileObject>(in)->fd, outFd = lookup<FileObject>(out)->fd;
    char buf[65536];
    bool ok = true;
    DWORD err = ERROR_SUCCESS;
    for (;;) {
        DWORD n = 0, w = 0;
        if (!ReadFile(in, buf, sizeof buf, &n, nullptr)) {
            ok = false;
            err = GetLastError();
            break;
        }
        if (n == 0) break;
        if (!WriteFile(out, buf, n, &w, nullptr)) {
            ok = false;
            err = GetLastError();
            break;
        }
    }
    struct stat st {};
    // Done after the last write, as writing would set a new time of change.
    if (ok && ::fstat(inFd, &st) == 0) {
        // The copy keeps the time of last change and the read-only mark, as on Windows.
        timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(outFd, times);
        ::fchmod(outFd, st.st_mode & 07777);
    }
    CloseHandle(in);
    CloseHandle(out);
    if (!ok) {
        ::unlink(dst.c_str());  // no half copy left behind
        return fail(err);
    }
    return TRUE;
}

BOOL MoveFile(LPCSTR from, LPCSTR to) {
    std::string src = linuxFor(from), dst = linuxFor(to);
    if (src.empty() || dst.empty()) return FALSE;
    struct stat s {
    }, d{};
    // lstat looks at a symbolic link itself, which is also what rename moves.
    if (::lstat(src.c_str(), &s) != 0) return fail(errnoToWin32(errno, src));
    // The same file under another letter case is a rename, not a clash.
    bool sameFile = ::lstat(dst.c_str(), &d) == 0 && s.st_dev == d.st_dev && s.st_ino == d.st_ino;
    if (!sameFile && ::lstat(dst.c_str(), &d) == 0) return fail(ERROR_ALREADY_EXISTS);
    if (!S_ISDIR(s.st_mode) && !deleteAllowed(src)) return fail(ERROR_SHARING_VIOLATION);
    if (sameFile) {
        // The folder comes from the resolved path, but the last part from the name as the caller
        // spelled it, so moving "a.txt" to "A.TXT" really changes the case.
        std::string name = std::filesystem::path(plat::paths::fullWindows(to)).string();
        dst = std::filesystem::path(dst).parent_path().string() + "/" + name.substr(name.rfind('\\') + 1);
    }
    if (::rename(src.c_str(), dst.c_str()) == 0) return TRUE;
    // EXDEV means the two paths lie on different file systems, where rename cannot work. Folders
    // are not copied across and fail with that error.
    if (errno != EXDEV || S_ISDIR(s.st_mode)) return fail(errnoToWin32(errno, dst));
    // Across file systems: copy, then remove the original.
    if (!CopyFile(from, to, TRUE)) return FALSE;
    ::unlink(src.c_str());
    return TRUE;
}

BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
    // Other flags have no effect.
    if (!(flags & MOVEFILE_REPLACE_EXISTING)) return MoveFile(from, to);
    std::string src = linuxFor(from), dst = linuxFor(to);
    if (src.empty() || dst.empty()) return FALSE;
    struct stat s {
    }, d{};
    if (::lstat(src.c_str(), &s) != 0) return fail(errnoToWin32(errno, src));
    // With nothing in the way, or with both names on the same file, nothing needs replacing and
    // MoveFile handles the case, including a change of letter case.
    if (::lstat(dst.c_str(), &d) != 0 || (s.st_dev == d.st_dev && s.st_ino == d.st_ino)) return MoveFile(from, to);
    // A file in the way is replaced in one step, unless it is a folder,
    // read-only or held open without delete sharing, as on Windows.
    if (S_ISDIR(s.st_mode) || S_ISDIR(d.st_mode) || !(d.st_mode & S_IWUSR)) return fail(ERROR_ACCESS_DENIED);
    // Both are asked, since the source loses its name and the old target is removed.
    if (!deleteAllowed(src) || !deleteAllowed(dst)) return fail(ERROR_SHARING_VIOLATION);
    return ::rename(src.c_str(), dst.c_str()) == 0 ? TRUE : fail(errnoToWin32(errno, dst));
}

BOOL DeleteFile(LPCSTR name) {
    std::string linux = linuxFor(name);
    if (linux.empty()) return FALSE;
    struct stat st {};
    // lstat again, so deleting a symbolic link removes the link and not its target.
    if (::lstat(linux.c_str(), &st) != 0) return fail(errnoToWin32(errno, linux));
    if (S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);
    // unlink checks the rights on the folder, not on the file, so without this test a read-only
    // file would be deleted.
    if (!(st.st_mode & S_IWUSR)) return fail(ERROR_ACCESS_DENIED);  // read-only, as on Windows
    if (!deleteAllowed(linux)) return fail(ERROR_SHARING_VIOLATION);
    return ::unlink(linux.c_str()) == 0 ? TRUE : fail(errnoToWin32(errno, linux));
}

BOOL CreateDirectory(LPCSTR name, LPSECURITY_ATTRIBUTES) {
    std::string linux = linuxFor(name);
    if (linux.empty()) return FALSE;
    if (::mkdir(linux.c_str(), 0777) == 0) return TRUE;
    // For mkdir, ENOENT means that a parent folder is missing, hence the path error rather than a
    // missing file.
    return fail(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                  : errnoToWin32(errno, linux));
}

BOOL RemoveDirectory(LPCSTR name) {
    std::string linux = linuxFor(name);
    if (linux.empty()) return FALSE;
    // rmdir removes only empty folders, so contents are never deleted along with one.
    if (::rmdir(linux.c_str()) == 0) return TRUE;
    return fail(errno == ENOTDIR ? ERROR_DIRECTORY_NAME : errnoToWin32(errno, linux));
}

DWORD GetFileAttributes(LPCSTR name) {
    std::string linux = linuxFor(name);
    if (linux.empty()) return INVALID_FILE_ATTRIBUTES;
    struct stat st {};
    // stat follows symbolic links, so a link whose target is gone counts as missing; exists and
    // isDirectory inherit this.
    if (::stat(linux.c_str(), &st) != 0) return fail(errnoToWin32(errno, linux)), INVALID_FILE_ATTRIBUTES;
    return attributesOf(st, std::filesystem::path(linux).filename().string());
}

BOOL SetFileAttributes(LPCSTR name, DWORD attributes) {
    std::string linux = linuxFor(name);
    if (linux.empty()) return FALSE;
    struct stat st {};
    if (::stat(linux.c_str(), &st) != 0) return fail(errnoToWin32(errno, linux));
    mode_t mode = st.st_mode & 07777;
    // Setting read-only clears the write bits for everyone, while lifting it gives back only the
    // owner's: 0664 becomes 0444 and then 0644. Folders keep their mode, and other attribute bits
    // are ignored.
    if (!S_ISDIR(st.st_mode)) mode = attributes & FILE_ATTRIBUTE_READONLY ? mode & ~0222 : mode | S_IWUSR;
    return ::chmod(linux.c_str(), mode) == 0 ? TRUE : fail(errnoToWin32(errno, linux));
}

HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA data) {
    if (!pattern || !*pattern || !data) return fail(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    std::string full = plat::paths::fullWindows(pattern);
    if (full.empty()) return fail(ERROR_INVALID_DRIVE), INVALID_HANDLE_VALUE;
    size_t len = std::strlen(pattern);
    if (pattern[len - 1] == '\\' || pattern[len - 1] == '/')  // "C:\dir\" names nothing, as on Windows
        return fail(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    size_t slash = full.rfind('\\');
    // Keeps the backslash of a drive root: in "C:\*.txt" it is at index 2, so the folder is "C:\"
    // rather than "C:". Deeper folders lose it, as "C:\dir\*.txt" gives "C:\dir".
    std::string folder = full.substr(0, slash == 2 ? 3 : slash);
    std::string mask = full.substr(slash + 1);
    if (mask.empty()) return fail(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    std::string linux = plat::paths::toLinux(folder);
    DIR* d = linux.empty() ? nullptr : ::opendir(linux.c_str());
    if (!d) return fail(ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE;
    // "x.*" also matches "x", as on Windows; "*.*" matches everything.
    std::string shortMask =
        mask.size() > 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 ? mask.substr(0, mask.size() - 2) : mask;
    auto* f = new FindObject;
    bool root = folder.size() == 3;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        // A drive root lists no "." or "..", as on Windows.
        if (root && (name == "." || name == "..")) continue;
        // Names that would not fit in cFileName with their terminator are left out rather than
        // cut, since a cut name could not be opened.
        if (name.size() >= MAX_PATH) continue;
        if (!wildcardMatch(mask, name) && !wildcardMatch(shortMask, name)) continue;
        struct stat st {};
        // Skips entries that vanished since readdir, and links without a target.
        if (::stat((linux + "/" + std::string(name)).c_str(), &st) != 0) continue;
        f->entries.emplace_back();
        fillFindData(f->entries.back(), st, name);
    }
    ::closedir(d);
    // readdir returns names in no fixed order. "." and ".." come first, then the rest without
    // regard to case; strcmp settles names that differ only in case, so the order is the same each
    // time.
    std::sort(f->entries.begin(), f->entries.end(), [](const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
        auto rank = [](const char* n) { return std::strcmp(n, ".") == 0 ? 0 : std::strcmp(n, "..") == 0 ? 1 : 2; };
        if (rank(a.cFileName) != rank(b.cFileName)) return rank(a.cFileName) < rank(b.cFileName);
        int c = plat::compareNoCase(a.cFileName, b.cFileName);
        return c != 0 ? c < 0 : std::strcmp(a.cFileName, b.cFileName) < 0;
    });
    if (f->entries.empty()) {
        // Not yet tracked, so it is deleted directly instead of through CloseHandle.
        delete f;
        return fail(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    }
    *data = f->entries[0];
    // Entry 0 has just been handed out.
    f->next = 1;
    SetLastError(ERROR_SUCCESS);
    return track(f);
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA data) {
    FindObject* f = lookup<FindObject>(find);
    if (!f) return FALSE;
    // ERROR_NO_MORE_FILES marks the normal end of a search. The handle stays open until FindClose.
    if (f->next >= f->entries.size()) return fail(ERROR_NO_MORE_FILES);
    *data = f->entries[f->next++];
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // Checks the kind first, so a file handle passed here by mistake is refused and stays open.
    if (!lookup<FindObject>(find)) return FALSE;
    return CloseHandle(find);
}
