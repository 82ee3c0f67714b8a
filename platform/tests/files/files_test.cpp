/*
 * Runs the Windows file calls, the find calls and the MFC file classes on a C: drive that is a
 * folder of the host, and holds them to Windows' results, error codes and sharing rules. Files are
 * set up through put() and read back through content(), so those helpers pass through the same
 * layer as the calls under test; cDrive() looks past it at the names on disk. The tests expect to
 * begin on an empty drive: two of them create Kestrane40 and need that to succeed, and another
 * lists the root and expects just its own folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files.h"
#include "testsupport/testhome.h"

namespace fs = std::filesystem;

namespace {
// The host folder that stands for C:\. The Windows calls ignore case, so a check on how a name is
// really spelt on disk has to go through here. XDG_DATA_HOME must be set before this runs, because
// a std::string cannot be made from a null pointer.
std::string cDrive() { return std::string(std::getenv("XDG_DATA_HOME")) + "/kestrane40/C"; }

// A failed read is recorded against the path and the test goes on, since EXPECT, unlike ASSERT,
// may stand in a function that returns a value.
std::string content(const char* windowsPath) {
    std::string s;
    EXPECT_TRUE(plat::files::readAll(windowsPath, s)) << windowsPath;
    return s;
}

// Replaces the whole file. It shares nothing while it writes, so it needs the file closed
// everywhere else, and it closes its handle so that the test's next open is not refused. A failed
// ASSERT here leaves only put(), not the test that called it.
void put(const char* windowsPath, const std::string& text) {
    HANDLE h = CreateFile(windowsPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << windowsPath;
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr));
    CloseHandle(h);
}

// The caller owns the handle and must close it, or its share claims stay in the way of later
// opens. Unless told otherwise it never creates a file.
HANDLE open(const char* path, DWORD access, DWORD share, DWORD creation = OPEN_EXISTING) {
    return CreateFile(path, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace

// The rows run in order on the same files and each starts from what the one before left. b.txt is
// missing in its first row, is made by OPEN_ALWAYS in the next, and so is already there for
// CREATE_ALWAYS.
TEST(CreateFile, CreationModesAndTheirErrors) {
    ASSERT_TRUE(CreateDirectory("C:\\k", nullptr));
    put("C:\\k\\a.txt", "hello");
    struct Case {
        const char* path;
        DWORD creation;
        bool opens;
        // Checked after successes too: an open that works must set ERROR_SUCCESS over the last
        // failure, or ERROR_ALREADY_EXISTS when OPEN_ALWAYS or CREATE_ALWAYS met an existing file.
        DWORD error;
        // Null where the path names no file that could be read back.
        const char* after;  // content afterwards
    } cases[] = {
        {"C:\\k\\a.txt", CREATE_NEW, false, ERROR_FILE_EXISTS, "hello"},
        {"C:\\k\\a.txt", OPEN_EXISTING, true, ERROR_SUCCESS, "hello"},
        {"C:\\k\\A.TXT", OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, "hello"},
        {"C:\\k\\a.txt", TRUNCATE_EXISTING, true, ERROR_SUCCESS, ""},
        {"C:\\k\\b.txt", OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"C:\\k\\b.txt", OPEN_ALWAYS, true, ERROR_SUCCESS, ""},
        {"C:\\k\\b.txt", CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, ""},
        {"C:\\nowhere\\c.txt", CREATE_ALWAYS, false, ERROR_PATH_NOT_FOUND, nullptr},
        {"C:\\k", OPEN_EXISTING, false, ERROR_ACCESS_DENIED, nullptr},
        {"Q:\\c.txt", OPEN_ALWAYS, false, ERROR_INVALID_DRIVE, nullptr},
    };
    for (const auto& c : cases) {
        HANDLE h = open(c.path, GENERIC_READ | GENERIC_WRITE, 0, c.creation);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.path << " " << c.creation;
        // Read before CloseHandle and content(), which make calls of their own and could change
        // the last error.
        EXPECT_EQ(GetLastError(), c.error) << c.path << " " << c.creation;
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        if (c.after) {
            EXPECT_EQ(content(c.path), c.after) << c.path << " " << c.creation;
        }
    }
}

TEST(CreateFile, ReadWriteSeekAndSizeWorkInBytes) {
    HANDLE h = open("C:\\Log.log", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    // Five bytes must stay five: a text mode that turned \r\n into \n would shift every offset
    // below.
    ASSERT_TRUE(WriteFile(h, "abc\r\n", 5, &n, nullptr));
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), 5u);
    // The length is given because the zero byte would end a C string; zero and 0xFF must both come
    // back unchanged.
    ASSERT_TRUE(WriteFile(h, "\0\xFF", 2, &n, nullptr));
    // Starts at a value the call must overwrite, so the zero below shows that the high half was
    // really written.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(h, &high), 7u);
    EXPECT_EQ(high, 0u);
    // From the end at 7, three back is offset 4, the \n; the read that follows gets the last three
    // bytes although the buffer has room for eight.
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_CURRENT), 4u);
    char buf[8] = {};
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), std::string("\n\0\xFF", 3));
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // at the end: success, no bytes
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    LONG hi = 0;
    EXPECT_EQ(SetFilePointer(h, 2, &hi, FILE_BEGIN), 2u);
    // Cuts the file at the current position, which the seek just before put at 2.
    ASSERT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 2u);
    ASSERT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReadFile(h, buf, 1, &n, nullptr));

    HANDLE readOnly = open("C:\\Log.log", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_FALSE(WriteFile(readOnly, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(readOnly);
}

// Sharing is judged both ways: the first handle's share must allow the second's access, and the
// second's share must allow the access the first already has. In the fourth row the first handle
// shares everything, yet the second is refused because it does not share writing with a handle
// that writes.
TEST(ShareModes, ASecondOpenIsRefusedWhereWindowsRefusesIt) {
    put("C:\\shared.flg", "log");
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Case {
        DWORD firstAccess, firstShare, secondAccess, secondShare;
        bool allowed;
        const char* why;
    } cases[] = {
        {W, SR | SW, W, SR | SW, true, "log appends: full sharing"},
        {W, SR, R, SR | SW, true, "the FTP log: readers may open it while it is written"},
        {W, SR, W, SR | SW, false, "the FTP log: a second writer is refused"},
        {W, SR | SW, R, SR, false, "deny-write while someone else writes"},
        {R, SR | SW, W, SR, true, "deny-write while the other only reads"},
        {R, SR, R, SR, true, "two readers that deny writing"},
        {R, SR, W, SR | SW, false, "a writer against a reader that denies writing"},
        {R | W, 0, R, SR | SW, false, "exclusive"},
        {R, SR | SW, R, 0, false, "exclusive against an open reader"},
    };
    for (const auto& c : cases) {
        HANDLE first = open("C:\\shared.flg", c.firstAccess, c.firstShare);
        ASSERT_NE(first, INVALID_HANDLE_VALUE) << c.why;
        HANDLE second = open("C:\\shared.flg", c.secondAccess, c.secondShare);
        EXPECT_EQ(second != INVALID_HANDLE_VALUE, c.allowed) << c.why;
        if (second == INVALID_HANDLE_VALUE)
            EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION) << c.why;
        else
            CloseHandle(second);
        CloseHandle(first);
    }
    // Closing the handle ends its claims.
    HANDLE again = open("C:\\shared.flg", R | W, 0);
    // An exclusive open succeeds only if no handle of the loop above has left a claim behind.
    EXPECT_NE(again, INVALID_HANDLE_VALUE);
    CloseHandle(again);
}

// The claims must hold between processes, not just inside one. The child opens the file and
// reports on one pipe, then holds it until the parent writes on the other.
TEST(ShareModes, HoldAcrossProcesses) {
    put("C:\\held.flg", "");
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Opened after the fork, so the handle belongs to the child alone.
        HANDLE h = open("C:\\held.flg", GENERIC_WRITE, FILE_SHARE_READ);
        // The answer is sent on failure as well, so the parent fails at its check instead of
        // waiting for a byte.
        char c = h != INVALID_HANDLE_VALUE ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(done[0], &c, 1);
        // Leaves without running the test program's exit handlers in the child. The handle is not
        // closed first, so it is the end of the process that gives up the claim.
        _exit(0);
    }
    char c = 0;
    // Blocks until the child has tried its open; without this the parent could get to the file
    // first.
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    EXPECT_EQ(open("C:\\held.flg", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(DeleteFile("C:\\held.flg"));
    // Allowed, since the child shares reading and this handle shares writing, which the child is
    // doing.
    HANDLE reader = open("C:\\held.flg", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    (void)!write(done[1], "x", 1);
    int status = 0;
    // The child must be gone before the next open, which asks for the write access it was denying.
    waitpid(pid, &status, 0);
    HANDLE writer = open("C:\\held.flg", GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
}

TEST(FileCalls, CopyMoveAndDeleteAsWindowsDoes) {
    ASSERT_TRUE(CreateDirectory("C:\\Kestrane40", nullptr));
    put("C:\\Kestrane40\\Log.log", "entries");
    // The log backup: an existing copy is replaced; a missing source fails.
    put("C:\\kestrane40\\Log.log.bak", "old backup, longer than the log");
    // The source is shorter than the old backup, so a copy that did not empty the target would
    // leave a tail behind "entries".
    ASSERT_TRUE(CopyFile("C:\\kestrane40\\log.log", "C:\\kestrane40\\Log.log.bak", FALSE));
    EXPECT_EQ(content("C:\\Kestrane40\\Log.log.bak"), "entries");
    // With TRUE an existing target makes the copy fail.
    EXPECT_FALSE(CopyFile("C:\\kestrane40\\log.log", "C:\\kestrane40\\Log.log.bak", TRUE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_FALSE(CopyFile("C:\\kestrane40\\none.log", "C:\\kestrane40\\x.bak", FALSE));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Both spellings name one file. Emptying the target before reading the source would lose the
    // log, hence the look at its content next.
    EXPECT_FALSE(CopyFile("C:\\kestrane40\\Log.log", "C:\\KESTRANE40\\LOG.LOG", FALSE));  // onto itself
    EXPECT_EQ(content("C:\\Kestrane40\\Log.log"), "entries");

    EXPECT_FALSE(MoveFile("C:\\kestrane40\\Log.log.bak", "C:\\kestrane40\\Log.log"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(MoveFile("C:\\kestrane40\\Log.log.bak", "C:\\kestrane40\\Old.log"));
    // The target name finds the source itself, which must not count as a file in the way as it did
    // two moves earlier.
    ASSERT_TRUE(MoveFile("C:\\kestrane40\\old.log", "C:\\kestrane40\\OLD.log"));  // a change of case only
    EXPECT_TRUE(fs::exists(cDrive() + "/Kestrane40/OLD.log"));
    EXPECT_FALSE(fs::exists(cDrive() + "/Kestrane40/Old.log"));

    // An open handle without delete sharing keeps the file.
    HANDLE h = open("C:\\kestrane40\\OLD.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(DeleteFile("C:\\kestrane40\\old.log"));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    EXPECT_TRUE(DeleteFile("C:\\kestrane40\\old.log"));
    EXPECT_FALSE(DeleteFile("C:\\kestrane40\\old.log"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(FileCalls, MoveFileExReplacesAFileInOneStepUnlessItIsHeldOrReadOnly) {
    ASSERT_TRUE(CreateDirectory("C:\\Drop", nullptr));
    put("C:\\Drop\\a.txt.part", "whole new");
    put("C:\\Drop\\a.txt", "older");
    // Held open without delete sharing: refused, both files as they were.
    HANDLE h = open("C:\\Drop\\a.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(MoveFileEx("C:\\Drop\\a.txt.part", "C:\\Drop\\a.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    CloseHandle(h);
    EXPECT_EQ(content("C:\\Drop\\a.txt"), "older");
    // Read-only: refused as well.
    ASSERT_TRUE(SetFileAttributes("C:\\Drop\\a.txt", FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(MoveFileEx("C:\\Drop\\a.txt.part", "C:\\Drop\\a.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Cleared so that the next move meets neither an open handle nor the attribute.
    ASSERT_TRUE(SetFileAttributes("C:\\Drop\\a.txt", FILE_ATTRIBUTE_NORMAL));
    // Free: the new file takes the name; without the flag a file in the way stays.
    ASSERT_TRUE(MoveFileEx("C:\\Drop\\a.txt.part", "C:\\DROP\\A.TXT", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(content("C:\\Drop\\a.txt"), "whole new");
    EXPECT_FALSE(fs::exists(cDrive() + "/Drop/a.txt.part"));
    put("C:\\Drop\\b.txt", "b");
    EXPECT_FALSE(MoveFileEx("C:\\Drop\\b.txt", "C:\\Drop\\a.txt", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Onto a missing name it is a plain move.
    ASSERT_TRUE(MoveFileEx("C:\\Drop\\b.txt", "C:\\Drop\\c.txt", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(content("C:\\Drop\\c.txt"), "b");
}

TEST(FileCalls, FoldersAndAttributes) {
    EXPECT_TRUE(CreateDirectory("C:\\Kestrane40", nullptr));
    EXPECT_FALSE(CreateDirectory("C:\\kestrane40", nullptr));  // exists, whatever the case
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Only the last folder of a path is made; a missing parent is an error.
    EXPECT_FALSE(CreateDirectory("C:\\a\\b", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    ASSERT_TRUE(CreateDirectory("C:\\kestrane40\\Log", nullptr));
    put("C:\\kestrane40\\Log\\Log.log", "x");
    EXPECT_FALSE(RemoveDirectory("C:\\kestrane40\\log"));
    EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);

    EXPECT_EQ(GetFileAttributes("C:\\kestrane40"), FILE_ATTRIBUTE_DIRECTORY);
    // put() asked for FILE_ATTRIBUTE_NORMAL, but a plain file reports the archive bit, and
    // read-only is added to it below.
    EXPECT_EQ(GetFileAttributes("C:\\kestrane40\\log\\log.log"), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributes("C:\\kestrane40\\none"), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(SetFileAttributes("C:\\kestrane40\\log\\log.log", FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributes("C:\\kestrane40\\log\\log.log"), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(DeleteFile("C:\\kestrane40\\log\\log.log"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ASSERT_TRUE(SetFileAttributes("C:\\kestrane40\\log\\log.log", FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(DeleteFile("C:\\kestrane40\\log\\log.log"));
    EXPECT_TRUE(RemoveDirectory("C:\\kestrane40\\log"));
}

TEST(FindFiles, ListsMatchesCaseInsensitivelyWithTheDotsOfAFolder) {
    ASSERT_TRUE(CreateDirectory("C:\\kestraneShip", nullptr));
    ASSERT_TRUE(CreateDirectory("C:\\kestraneShip\\Sub", nullptr));
    put("C:\\kestraneShip\\Setup.txt", "a\n");
    put("C:\\kestraneShip\\kestrane40.exe", "exe");
    put("C:\\kestraneShip\\README", "r");

    // FindFirstFile already delivers the first match, so the loop stores before it asks for the
    // next. The last error is checked before FindClose can change it. No match gives an empty
    // list.
    auto names = [](const char* pattern) {
        std::vector<std::string> out;
        WIN32_FIND_DATA d;
        HANDLE h = FindFirstFile(pattern, &d);
        if (h == INVALID_HANDLE_VALUE) return out;
        do out.push_back(d.cFileName);
        while (FindNextFile(h, &d));
        EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
        FindClose(h);
        return out;
    };
    using V = std::vector<std::string>;
    // The order expected is alphabetical without regard to case, with the dots first. *.* also
    // takes README, which has no dot, as does readme.* below.
    EXPECT_EQ(names("C:\\KESTRANESHIP\\*.*"), (V{".", "..", "kestrane40.exe", "README", "Setup.txt", "Sub"}));
    EXPECT_EQ(names("C:\\kestraneShip\\*.TXT"), (V{"Setup.txt"}));
    EXPECT_EQ(names("C:\\kestraneShip\\readme.*"), (V{"README"}));
    EXPECT_EQ(names("C:\\kestraneShip\\kestrane??.exe"), (V{"kestrane40.exe"}));
    EXPECT_EQ(names("C:\\kestraneship\\setup.txt"), (V{"Setup.txt"}));
    EXPECT_EQ(names("C:\\*"), (V{"kestraneShip"}));  // a drive root has no dots
    WIN32_FIND_DATA d;
    EXPECT_EQ(FindFirstFile("C:\\kestraneShip\\*.mdb", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(FindFirstFile("C:\\missing\\*.*", &d), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // CFileFind: FindNextFile first, then read; skip the dots.
    CFileFind find;
    std::vector<std::string> seen;
    BOOL more = find.FindFile("C:\\kestraneShip\\*.*");
    ASSERT_TRUE(more);
    while (more) {
        // The result tells whether another entry follows the one now current, so the last entry
        // arrives with FALSE and must still be read in this pass.
        more = find.FindNextFile();
        if (find.IsDots()) continue;
        seen.push_back(std::string(find.GetFilePath()) + (find.IsDirectory() ? "\\" : "") + ":" +
                       std::to_string(find.GetLength()));
    }
    // The numbers are the byte lengths put() wrote: "exe" is 3, "r" is 1 and "a\n" is 2; a folder
    // counts 0.
    EXPECT_EQ(seen, (V{"C:\\kestraneShip\\kestrane40.exe:3", "C:\\kestraneShip\\README:1",
                       "C:\\kestraneShip\\Setup.txt:2", "C:\\kestraneShip\\Sub\\:0"}));
    CTime when;
    EXPECT_TRUE(find.GetLastWriteTime(when));
    EXPECT_GT(when.GetTime(), 0);
    EXPECT_FALSE(CFileFind().FindFile("C:\\kestraneShip\\nothing.txt"));
}

TEST(CFile, OpensWithMfcModesAndThrowsFileExceptionsByValue) {
    try {
        CFile f("C:\\missing.txt", CFile::modeRead);
        // Reached only if the constructor did not throw.
        FAIL() << "opened a missing file";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_EQ(e.m_strFileName, "C:\\missing.txt");
        EXPECT_STREQ(e.what(), "C:\\missing.txt was not found.");
    }

    CFile log;
    // Open reports failure through its result and fills this in, while the constructor throws.
    CFileException error(CFileException::none, "");
    ASSERT_TRUE(log.Open(
        "\\Log.log",
        CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeBinary | CFile::shareDenyNone,
        &error));
    // A path without a drive letter is completed to one on C:.
    EXPECT_EQ(log.GetFilePath(), "C:\\Log.log");
    EXPECT_EQ(log.GetFileName(), "Log.log");
    EXPECT_EQ(log.GetFileTitle(), "Log");
    log.SeekToEnd();
    log.Write("line\r\n", 6);
    log.Close();
    ASSERT_TRUE(log.Open("C:\\log.log",
                         CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite | CFile::shareDenyWrite));
    // Six bytes show that modeNoTruncate kept the first line although modeCreate was given.
    EXPECT_EQ(log.SeekToEnd(), 6u);
    log.Write("more\r\n", 6);
    EXPECT_EQ(log.GetLength(), 12u);

    // The exclusive open of the log dialog's clear is refused while it is open.
    CFile other;
    // Sharing has to be settled before modeCreate empties the file, or a refused open would still
    // wipe the log.
    EXPECT_FALSE(other.Open("C:\\Log.log", CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    EXPECT_EQ(content("C:\\Log.log"), "line\r\nmore\r\n");  // the refused create truncated nothing
    // Cuts 12 bytes to 4, which leaves "line"; the zeroed buffer ends the string for the
    // comparison.
    log.SetLength(4);
    log.SeekToBegin();
    char buf[16] = {};
    EXPECT_EQ(log.Read(buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "line");
    log.Close();

    CFile readOnly("C:\\Log.log", CFile::modeRead | CFile::shareDenyNone);
    EXPECT_THROW(readOnly.Write("x", 1), CFileException);
    // Fails because readOnly is still open; the same rename works once it is closed.
    EXPECT_THROW(CFile::Rename("C:\\Log.log", "C:\\Log2.log"), CFileException);  // open without delete sharing
    readOnly.Close();
    CFile::Rename("C:\\Log.log", "C:\\Log2.log");
    // The rename took this name away, so there is nothing to remove.
    EXPECT_THROW(CFile::Remove("C:\\Log.log"), CFileException);
}

TEST(FileTimes, AreHundredNanosecondsSince1601) {
    FILETIME ft = plat::files::fileTimeFromMillis(0);
    // Millisecond 0 is the start of 1970, 11,644,473,600 seconds after the start of 1601; times
    // ten million units a second that gives the number here. The two 32-bit halves are joined with
    // the high one shifted up.
    EXPECT_EQ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 116444736000000000ull);
    // The odd 123 milliseconds would be lost if either direction rounded to seconds.
    EXPECT_EQ(plat::files::millisFromFileTime(plat::files::fileTimeFromMillis(1767801600123)), 1767801600123);
}
