// FTP and HTTP sessions against loopback servers the tests start.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "brastow/corvaneftp.h"
#include "platform/diaglog.h"
#include "platform/files.h"
#include "platform/inet.h"
#include "platform/worker.h"
#include "servers.h"
#include "testsupport/testhome.h"

namespace fs = std::filesystem;

namespace {

// Runs the FTP and HTTP clients against real server processes on loopback and compares what they
// report with what lies on disk, since server and test share one file system. An FTP test gets a
// fresh root folder and a server of its own, connects through CCorvaneFtp, then works with the
// connection and file finder that the connect created. The line parsers, form encoding and tag
// stripping are called directly, with no server. The wait hook, timeout, extra CA file, thread
// refusal and diagnostic log are reached through free functions rather than a session, so what one
// test sets there can reach the next.
class FtpSession : public ::testing::Test {
protected:
    // The root carries the test's name, so tests do not see each other's files, and it is emptied
    // first, because leftovers of an earlier run would turn up in listings. The server comes last:
    // its constructor returns only once the child has printed its port, which the URL needs.
    void SetUp() override {
        root_ = testsupport::tempDir() + "/ftproot-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_ + "/one");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the server starts. Its five bytes are the size the first test expects.
        std::ofstream(root_ + "/one/only.txt") << "hello";
        server_ = ftptest::startFtp(root_, "tester", "s3cret");
        url_ = "ftp://127.0.0.1:" + std::to_string(server_->port());
    }
    std::string root_, url_;
    // Owned by the fixture, so it outlives the clients that are local to a test body: they are
    // destroyed while the host still runs, and only then is the process stopped and waited for.
    std::unique_ptr<ftptest::Server> server_;
};

TEST_F(FtpSession, ConnectsListsAndWorksWithFolders) {
    CCorvaneFtp ftp;
    HWND status = CreateWindowEx(0, "Static", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ftp.SetStatusWindow(status);
    // Starts at 0, which no listening server has, so the comparison below shows that the connect
    // filled it in.
    unsigned short port = 0;
    ASSERT_TRUE(ftp.URLConnect(url_.c_str(), &port, "tester", "s3cret")) << ftp.m_FtpSess.m_szMessage;
    EXPECT_EQ(port, server_->port());
    EXPECT_STREQ(ftp.m_FtpSess.m_szMessage, "Connected : 127.0.0.1");
    char text[64] = {};
    GetWindowText(status, text, sizeof text);
    EXPECT_STREQ(text, "Connected : 127.0.0.1");
    EXPECT_EQ(ftp.m_FtpSess.GetDir(), "/");

    CCorvaneFindFile& find = *ftp.m_FtpSess.m_pFileFind;
    // A successful FindFile already makes the first entry current, so size and descriptor can be
    // read before any FindNextFile.
    ASSERT_TRUE(find.FindFile("/one/*"));
    EXPECT_EQ(find.GetFileSize(), 5u);
    WIN32_FIND_DATA record{};
    find.GetFileDescriptor(&record);
    EXPECT_STREQ(record.cFileName, "only.txt");
    // FALSE means that no entry follows, not that there is none to read: the current entry is
    // still valid, as the name and path below show.
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), "only.txt");
    EXPECT_EQ(find.GetFilePath(), "/one/only.txt");
    EXPECT_FALSE(find.IsDirectory());
    find.Close();

    CFtpConnection* c = ftp.m_FtpSess.m_pFtpConnection;
    EXPECT_TRUE(c->CreateDirectory("/made"));
    EXPECT_TRUE(fs::is_directory(root_ + "/made"));
    EXPECT_TRUE(ftp.m_FtpSess.SetDir("/made"));
    EXPECT_EQ(ftp.m_FtpSess.GetDir(), "/made");
    // A refused folder change must leave the current folder as it was, so GetDir still answers
    // "/made".
    EXPECT_FALSE(ftp.m_FtpSess.SetDir("/absent"));
    EXPECT_EQ(ftp.m_FtpSess.GetDir(), "/made");
    // The folder exists by now, so the host refuses. The reply stays readable on the connection,
    // and its first three characters are the FTP reply code.
    EXPECT_FALSE(c->CreateDirectory("/made"));
    EXPECT_EQ(c->GetLastResponse().Left(3), "550");
    EXPECT_TRUE(ftp.URLClose());
    DestroyWindow(status);
}

// Closing a connection says goodbye to the host; a host that fell silent
// since its last answer does not hold the caller: the wait hook beats
// meanwhile and gives the goodbye up.
TEST_F(FtpSession, ClosingAConnectionToAHostThatFellSilentEndsOnTheWaitHook) {
    std::ofstream(root_ + "/bye.hush") << "last words";
    CCorvaneFtp ftp;
    ASSERT_TRUE(ftp.URLConnect(url_.c_str(), nullptr, "tester", "s3cret")) << ftp.m_FtpSess.m_szMessage;
    CFtpConnection* c = ftp.m_FtpSess.m_pFtpConnection;
    // OpenFile hands over an object the caller must delete, hence the unique_ptr.
    std::unique_ptr<CInternetFile> file(c->OpenFile("/bye.hush", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 1));
    std::string got;
    char buffer[64];
    while (UINT n = file->Read(buffer, sizeof buffer)) got.append(buffer, n);
    // Closed before the connection, so that the transfer's final answer has been taken and the
    // goodbye is the one wait left to measure.
    file->Close();
    EXPECT_EQ(got, "last words");  // and the host's last answer came
    int beats = 0;
    // Installed only now, so beats counts nothing from the connect or the transfer. Returning
    // false on the first beat must end the wait at once, which gives exactly one.
    plat::inet::setWaitHook([&] {
        ++beats;
        return false;
    });
    c->Close();
    // The hook holds a reference to the local beats, so it has to go before this function returns.
    plat::inet::setWaitHook(nullptr);
    EXPECT_EQ(beats, 1);
}

// Where no thread can be made for a connection's waits (the process at its
// limit), its connect, listing, transfers and close run on the caller's
// thread: each is done whole, and closing ends nothing.
TEST_F(FtpSession, WithoutAThreadToBeHadEachOperationRunsHereWhole) {
    // Switched on before the client exists, so that even the connect finds no thread. The inner
    // block ends the session before threads are allowed again, which keeps its close and
    // destructor under the same condition.
    plat::faults::refuseThreads(true);
    {
        CCorvaneFtp ftp;
        ASSERT_TRUE(ftp.URLConnect(url_.c_str(), nullptr, "tester", "s3cret")) << ftp.m_FtpSess.m_szMessage;
        CFtpConnection* c = ftp.m_FtpSess.m_pFtpConnection;
        CCorvaneFindFile& find = *ftp.m_FtpSess.m_pFileFind;
        ASSERT_TRUE(find.FindFile("/one/*"));
        EXPECT_FALSE(find.FindNextFile());
        EXPECT_EQ(find.GetFileName(), "only.txt");
        find.Close();
        // Far larger than the 4096-byte buffer used to read it back, so the download takes at
        // least 25 reads and a transfer cut short after one block would show.
        const std::string sent(100000, 'k');
        {
            std::unique_ptr<CInternetFile> file(
                c->OpenFile("/one/sent.txt", GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 1));
            // The writer is closed and destroyed at the end of this block, before the same name is
            // opened for reading on the same connection.
            file->Write(sent.data(), static_cast<UINT>(sent.size()));
            file->Close();
        }
        std::unique_ptr<CInternetFile> file(c->OpenFile("/one/sent.txt", GENERIC_READ, FTP_TRANSFER_TYPE_BINARY, 1));
        std::string got;
        char buffer[4096];
        while (UINT n = file->Read(buffer, sizeof buffer)) got.append(buffer, n);
        file->Close();
        // Compared inside EXPECT_TRUE so that a failure prints the length received and not two
        // strings of 100000 characters.
        EXPECT_TRUE(got == sent) << got.size() << " bytes came back";
        EXPECT_TRUE(ftp.URLClose());
    }
    plat::faults::refuseThreads(false);
    // Looks at the host's own copy, so an upload that went wrong cannot be hidden by a download
    // that went wrong in the same way.
    std::ifstream stored(root_ + "/one/sent.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}).size(), 100000u);
}

TEST_F(FtpSession, AListingLineThatDoesNotReadIsSkippedAndLoggedAndTheRestStands) {
    fs::create_directories(root_ + "/hostile");
    // A string of length one holding a zero byte. Written inside a plain literal, the zero would
    // end the text there; joined as a std::string, it reaches the file with the rest of its line.
    const std::string nul(1, '\0');
    // These lines are what the client is to receive as the folder's listing. They probe the
    // limits: 18446744073709551615 is the largest 64-bit size and is kept, one more is refused; a
    // name with a slash, a zero byte or 300 characters is refused. A date that makes no sense does
    // not cost the entry, so odd-date.txt stays.
    std::ofstream(root_ + "/hostile/.listing", std::ios::binary)
        << "total 12\r\n"
           "-rw-r--r-- 1 o g 5 Jan 01 12:00 first.txt\r\n"
           "-rw-r--r-- 1 o g 123456789012345678901234 Jan 01 12:00 huge.txt\r\n"
           "-rw-r--r-- 1 o g 18446744073709551616 Jan 01 12:00 over.txt\r\n"
           "-rw-r--r-- 1 o g 7 Jan 01 12:00 ../../../escape.txt\r\n"
           "-rw-r--r-- 1 o g 7 Jan 01 12:00 nul" +
               nul +
               "cut.txt\r\n"
               "drwxr-xr-x 1 o g 0 Jan 01 12:00 sub/dir\r\n"
               "-rw-r--r-- 1 o g 7 Jan 01 12:00 " +
               std::string(300, 'n') +
               "\r\n"
               "-rw-r--r-- 1 o g 7 Feb 99 99999999999999999999 odd-date.txt\r\n"
               "-rw-r--r-- 1 o g 18446744073709551615 Jan 01 2024 last.txt\r\n";
    CCorvaneFtp ftp;
    ASSERT_TRUE(ftp.URLConnect(url_.c_str(), nullptr, "tester", "s3cret")) << ftp.m_FtpSess.m_szMessage;
    CCorvaneFindFile& find = *ftp.m_FtpSess.m_pFileFind;
    ASSERT_TRUE(find.FindFile("/hostile/*"));
    std::vector<std::pair<std::string, ULONGLONG>> listed;
    // The entry is read after each FindNextFile, also after the one that returns FALSE, because
    // that call still delivers the last entry. Stopping before the read would lose last.txt.
    for (bool more = true; more;) {
        more = find.FindNextFile() != FALSE;
        listed.emplace_back(find.GetFileName().str(), find.GetLength());
    }
    find.Close();
    const std::vector<std::pair<std::string, ULONGLONG>> expected{
        {"first.txt", 5}, {"odd-date.txt", 7}, {"last.txt", 18446744073709551615ull}};
    EXPECT_EQ(listed, expected);
    // Each line skipped is logged as the host sent it.
    const std::string log = plat::diag::text();
    // The pieces looked for include the refused part of each line. The zero byte is expected as
    // the four characters \x00, so it cannot cut the log text short.
    for (const std::string& skipped : std::vector<std::string>{
             "123456789012345678901234 Jan 01 12:00 huge.txt", "over.txt", "12:00 ../../../escape.txt",
             "12:00 nul\\x00cut.txt", "12:00 sub/dir", "12:00 " + std::string(300, 'n')})
        EXPECT_NE(log.find(skipped), std::string::npos) << skipped << "\n" << log;
    // A line that was accepted must leave no trace in the log.
    EXPECT_EQ(log.find("first.txt"), std::string::npos) << log;
}

// "YYYY-MM-DD HH:MM:SS" in UTC as a listing's FILETIME.
FILETIME utc(const char* when) {
    // Zeroed because strptime sets only the fields its format names.
    struct tm t {};
    strptime(when, "%Y-%m-%d %H:%M:%S", &t);
    // timegm takes the fields as UTC, where mktime would shift them by the machine's time zone.
    // Seconds become milliseconds: "1970-01-02 00:00:00" gives 86400, then 86400000.
    return plat::files::fileTimeFromMillis(static_cast<int64_t>(timegm(&t)) * 1000);
}

TEST(ListingLines, WindowsAndUnixFormsAndMlsdReadAlike) {
    using plat::inet::ListLine;
    struct {
        bool mlsd;
        const char* line;
        // Entry is a usable line, None a line that names no entry to list, such as "total 12" or
        // the folder itself, and Refused one that looks like an entry but cannot be taken. Rows
        // that expect None or Refused leave the later fields at null, false and 0.
        ListLine kind;
        // The name without the line's ending: "readme.txt\r" gives "readme.txt", while blanks
        // inside a name are kept.
        const char* name;
        bool folder;
        // Separators count only between groups of three digits: "1,048,576" and "5.242.880" read
        // as numbers, "1,23,456" is refused. A folder gives 0, even where MLSD sends sizd=4096.
        ULONGLONG size;
        // Two-digit years fall in either century, 95 as 1995 and 26 as 2026. In 12-hour times
        // 12:05AM is 00:05 and 12:00PM stays 12:00. The fraction in 20260107090512.123 is dropped.
        const char* when;  // UTC; "" for none
    } cases[] = {
        // Windows servers' LIST: two- and four-digit years, 12- and 24-hour
        // times, <DIR>, sizes with and without thousands separators.
        {false, "12-16-26  04:32PM       <DIR>          incoming", ListLine::Entry, "incoming", true, 0,
         "2026-12-16 16:32:00"},
        {false, "12-16-26  04:32PM                   16 readme.txt\r", ListLine::Entry, "readme.txt", false, 16,
         "2026-12-16 16:32:00"},
        {false, "01-02-1999  12:05AM       1,048,576 big one.bin", ListLine::Entry, "big one.bin", false, 1048576,
         "1999-01-02 00:05:00"},
        {false, "07-04-95  12:00PM  5.242.880 noon.bin", ListLine::Entry, "noon.bin", false, 5242880,
         "1995-07-04 12:00:00"},
        {false, "12-31-2025  23:59  <dir>  late", ListLine::Entry, "late", true, 0, "2025-12-31 23:59:00"},
        {false, "03/04/25  05:06 PM  7 spaced pm.txt", ListLine::Entry, "spaced pm.txt", false, 7,
         "2025-03-04 17:06:00"},
        {false, "12-16-26  04:32PM  18,446,744,073,709,551,615 last.txt", ListLine::Entry, "last.txt", false,
         18446744073709551615ull, "2026-12-16 16:32:00"},
        {false, "12-16-26  04:32PM  123,456,789,012,345,678,901,234 huge.txt", ListLine::Refused},
        {false, "12-16-26  04:32PM  18446744073709551616 over.txt", ListLine::Refused},
        {false, "12-16-26  04:32PM  1,23,456 odd-groups.txt", ListLine::Refused},
        {false, "12-16-26  13:32PM  5 bad-hour.txt", ListLine::Refused},
        {false, "13-32-26  04:32PM  5 bad-date.txt", ListLine::Refused},
        {false, "12-16-26  04:32PM  <DIR>  ../../escape", ListLine::Refused},
        {false, "12-16-26  04:32PM  5", ListLine::Refused},
        {false, "-rw-r--r-- 1 o g 5 Jan 01 2024 unix.txt", ListLine::Entry, "unix.txt", false, 5,
         "2024-01-01 00:00:00"},
        {false, "total 12", ListLine::None},
        // MLSD (RFC 3659): facts, one blank, the name as it is.
        {true, "type=file;size=13;modify=20260107090000;perm=r; a file.txt", ListLine::Entry, "a file.txt", false, 13,
         "2026-01-07 09:00:00"},
        {true, "type=dir;sizd=4096;modify=20260107090512.123; sub", ListLine::Entry, "sub", true, 0,
         "2026-01-07 09:05:12"},
        {true, "Type=File;Size=7; upper", ListLine::Entry, "upper", false, 7, ""},
        {true, "type=cdir;modify=20260107090000; /pub", ListLine::None},
        {true, "type=pdir; ..", ListLine::None},
        {true, "type=file;size=123456789012345678901234; huge.txt", ListLine::Refused},
        {true, "type=file;size=5; ../escape.txt", ListLine::Refused},
        {true, "type=file;size=5;no-blank", ListLine::Refused},
    };
    for (auto& c : cases) {
        // Fresh and zeroed for each line, so nothing carries over from the line before, and a line
        // without a time leaves the zero FILETIME expected below.
        WIN32_FIND_DATA entry{};
        const ListLine kind =
            c.mlsd ? plat::inet::parseMlsdLine(c.line, entry) : plat::inet::parseListLine(c.line, entry);
        ASSERT_EQ(kind, c.kind) << c.line;
        // Has to come before the checks below: the rows for other kinds have a null name and a
        // null time, and reading *c.when would crash.
        if (kind != ListLine::Entry) continue;
        EXPECT_STREQ(entry.cFileName, c.name) << c.line;
        EXPECT_EQ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, c.folder) << c.line;
        // The size is split over two 32-bit halves. The high one is widened before the shift,
        // since moving a 32-bit value by 32 bits is undefined.
        EXPECT_EQ((static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow, c.size) << c.line;
        const FILETIME want = *c.when ? utc(c.when) : FILETIME{};
        EXPECT_EQ(plat::files::millisFromFileTime(entry.ftLastWriteTime), plat::files::millisFromFileTime(want))
            << c.line;
    }
}

TEST_F(FtpSession, EveryListingFormAHostSendsListsTheSameEntries) {
    fs::create_directories(root_ + "/pub/incoming");
    std::ofstream(root_ + "/pub/readme.txt") << "sixteen bytes!!\n";
    std::ofstream(root_ + "/pub/big.bin") << std::string(30000, 'b');
    std::ofstream(root_ + "/pub/two words.txt") << "2";
    struct tm t {};
    strptime("2025-03-04 05:06:00", "%Y-%m-%d %H:%M:%S", &t);
    // Set after the file was written and closed, because writing renews the time. The conversion
    // goes through from_sys because the file clock may count from another epoch than the system
    // clock.
    fs::last_write_time(root_ + "/pub/readme.txt",
                        fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(timegm(&t))));
    using Entry = std::tuple<std::string, bool, ULONGLONG>;
    const std::vector<Entry> expected{
        {"big.bin", false, 30000}, {"incoming", true, 0}, {"readme.txt", false, 16}, {"two words.txt", false, 1}};
    for (const char* form : {"mlsd", "unix", "dos"}) {
        // Declared before the client, so it is destroyed after it, and each form gets a new
        // process on the same root.
        auto server = ftptest::startFtpListing(form, root_, "tester", "s3cret");
        CCorvaneFtp ftp;
        const std::string url = "ftp://127.0.0.1:" + std::to_string(server->port());
        ASSERT_TRUE(ftp.URLConnect(url.c_str(), nullptr, "tester", "s3cret")) << ftp.m_FtpSess.m_szMessage;
        CCorvaneFindFile& find = *ftp.m_FtpSess.m_pFileFind;
        // As on Windows, "*.*" also matches names without a dot: the folder "incoming" is expected
        // in the result.
        ASSERT_TRUE(find.FindFile("/pub/*.*")) << form;
        std::vector<Entry> listed;
        for (bool more = true; more;) {
            more = find.FindNextFile() != FALSE;
            // A folder's size is what its host's file system says, or none.
            listed.emplace_back(find.GetFileName().str(), find.IsDirectory() != FALSE,
                                find.IsDirectory() ? 0 : find.GetLength());
        }
        find.Close();
        // The hosts' order is not part of the comparison. Tuples sort by name first, the order in
        // which expected is written.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, expected) << form;
        // One entry found by its name, as the transfers look a file up; its
        // time to the minute (the Unix form of an older file gives the day).
        ASSERT_TRUE(find.FindFile("/pub/readme.txt")) << form;
        WIN32_FIND_DATA record{};
        find.GetFileDescriptor(&record);
        EXPECT_EQ(find.GetFileSize(), 16u) << form;
        const FILETIME want = utc(std::string(form) == "unix" ? "2025-03-04 00:00:00" : "2025-03-04 05:06:00");
        EXPECT_EQ(plat::files::millisFromFileTime(record.ftLastWriteTime), plat::files::millisFromFileTime(want))
            << form;
        find.Close();
    }
}

TEST_F(FtpSession, HostileLinesOfTheWindowsFormAndOfMlsdAreSkippedAndLogged) {
    fs::create_directories(root_ + "/dos");
    std::ofstream(root_ + "/dos/.listing", std::ios::binary)
        << "12-16-26  04:32PM  5 first.txt\r\n"
           "12-16-26  04:32PM  123,456,789,012,345,678,901,234 huge.txt\r\n"
           "12-16-26  04:32PM  <DIR>  sub/dir\r\n"
           "12-16-26  04:32PM  7 ../../../escape.txt\r\n"
           "12-16-26  04:32PM  1,024 last.txt\r\n";
    fs::create_directories(root_ + "/machine");
    std::ofstream(root_ + "/machine/.mlsd", std::ios::binary) << "type=cdir; /machine\r\n"
                                                                 "type=file;size=5; first.txt\r\n"
                                                                 "type=file;size=123456789012345678901234; huge.txt\r\n"
                                                                 "type=dir; sub/dir\r\n"
                                                                 "type=file;size=1024; last.txt\r\n";
    // With an empty Unix listing beside the MLSD one, the entries expected for this folder can
    // come only from the MLSD lines.
    std::ofstream(root_ + "/machine/.listing") << "";
    using Entry = std::pair<std::string, ULONGLONG>;
    // One result serves both folders: "1,024" in the Windows form and size=1024 in MLSD are the
    // same size.
    const std::vector<Entry> expected{{"first.txt", 5}, {"last.txt", 1024}};
    for (const char* folder : {"/machine/*", "/dos/*"}) {
        CCorvaneFtp ftp;
        ASSERT_TRUE(ftp.URLConnect(url_.c_str(), nullptr, "tester", "s3cret")) << ftp.m_FtpSess.m_szMessage;
        CCorvaneFindFile& find = *ftp.m_FtpSess.m_pFileFind;
        ASSERT_TRUE(find.FindFile(folder)) << folder;
        std::vector<Entry> listed;
        for (bool more = true; more;) {
            more = find.FindNextFile() != FALSE;
            listed.emplace_back(find.GetFileName().str(), find.GetLength());
        }
        find.Close();
        EXPECT_EQ(listed, expected) << folder;
    }
    const std::string log = plat::diag::text();
    // Read after both folders were listed, so one log holds the refusals of both: the first three
    // pieces come from the Windows form, the last two from MLSD.
    for (const char* skipped : {"123,456,789,012,345,678,901,234 huge.txt", "<DIR>  sub/dir", "../../../escape.txt",
                                "size=123456789012345678901234; huge.txt", "type=dir; sub/dir"})
        EXPECT_NE(log.find(skipped), std::string::npos) << skipped << "\n" << log;
}

TEST_F(FtpSession, WrongPasswordKeepsTheServersReplyAndNoPassword) {
    CCorvaneFtp ftp;
    EXPECT_FALSE(ftp.URLConnect(url_.c_str(), nullptr, "tester", "wrong"));
    EXPECT_NE(std::string(ftp.m_FtpSess.m_szMessage).find("530"), std::string::npos) << ftp.m_FtpSess.m_szMessage;
    // The session keeps the host's reply for the user, so neither this message nor the status log
    // may repeat the password that was tried.
    EXPECT_EQ(std::string(ftp.m_FtpSess.m_szMessage).find("wrong"), std::string::npos);
    EXPECT_EQ(ftp.m_FtpSess.m_pFtpConnection, nullptr);
    EXPECT_EQ(ftp.m_FtpSess.GetStatus().str().find("wrong"), std::string::npos);
}

TEST_F(FtpSession, AFailedSecondConnectLeavesTheSessionDisconnectedWithTheOldUrl) {
    CCorvaneFtp ftp;
    ASSERT_TRUE(ftp.URLConnect(url_.c_str(), nullptr, "tester", "s3cret"));
    // A port nothing listens on: the one of a server just stopped.
    int deadPort;
    {
        // The destructor waits for the child to end, so its port has stopped listening when the
        // block is left.
        auto other = ftptest::startFtp(root_, "x", "y");
        deadPort = other->port();
    }
    std::string dead = "ftp://127.0.0.1:" + std::to_string(deadPort) + "/pub";
    EXPECT_FALSE(ftp.URLConnect(dead.c_str(), nullptr, "tester", "s3cret"));
    EXPECT_EQ(ftp.m_FtpSess.m_pFtpConnection, nullptr);
    EXPECT_EQ(ftp.m_FtpSess.m_pFileFind, nullptr);
    // After the failed connect the session is mixed: connection and finder are gone, URL and port
    // are still those of the first connect, but the object path is already the new "/pub".
    EXPECT_EQ(ftp.m_FtpSess.m_cUrl, url_.c_str());
    EXPECT_EQ(ftp.m_FtpSess.m_nPort, server_->port());
    EXPECT_EQ(ftp.m_FtpSess.m_strObject, "/pub");
    EXPECT_NE(ftp.m_FtpSess.m_szMessage[0], '\0');
}

TEST_F(FtpSession, StatusLogRestartsWhenTheConnectionExistsAndClearsOnAnUnknownCode) {
    CCorvaneFtp ftp;
    ASSERT_TRUE(ftp.URLConnect(url_.c_str(), nullptr, "tester", "s3cret"));
    // The login's notifications were cleared once the connection came;
    // the folder change after it was logged.
    EXPECT_NE(ftp.m_FtpSess.GetStatus().str().find("INTERNET_STATUS_REQUEST_SENT\n\r"), std::string::npos);
    EXPECT_EQ(ftp.m_FtpSess.GetStatus().str().find("RESOLVING"), std::string::npos);
    EXPECT_GT(ftp.m_FtpSess.GetStatusCount(), 0);
    // A code the session does not know empties the text and the count together.
    ftp.m_FtpSess.OnStatusCallback(1, 200, nullptr, 0);
    EXPECT_EQ(ftp.m_FtpSess.GetStatus(), "");
    EXPECT_EQ(ftp.m_FtpSess.GetStatusCount(), 0);

    char buffer[2048];
    // URLReceive needs room for more than 1024 bytes: 1024 is refused with -1, while 1025 is
    // accepted and gives 0, as there is nothing to receive.
    DWORD capacity = 1024;
    EXPECT_EQ(ftp.URLReceive(nullptr, nullptr, buffer, &capacity, 0), -1);
    capacity = 1025;
    EXPECT_EQ(ftp.URLReceive(nullptr, nullptr, buffer, &capacity, 0), 0);
    // Closing a session that never connected counts as success.
    CCorvaneFtp never;
    EXPECT_TRUE(never.URLClose());
}

TEST(FtpTls, LoginUsesTlsWhereOfferedAndPlainFtpOnlyWhereNot) {
    std::string dir = testsupport::tempDir() + "/tls";
    fs::create_directories(dir + "/root");
    // Made beside the served root, not in it, so the private key is not among the files the server
    // offers.
    std::string pem = ftptest::makeCertificate(dir);
    // The certificate is self-signed, so the client can verify it only if it is named as an extra
    // authority before the connect.
    plat::inet::setExtraCaFile(pem);
    {
        // This server refuses a login in the clear.
        auto server = ftptest::startFtp(dir + "/root", "tester", "s3cret", pem);
        CCorvaneFtp ftp;
        std::string url = "ftp://127.0.0.1:" + std::to_string(server->port());
        EXPECT_TRUE(ftp.URLConnect(url.c_str(), nullptr, "tester", "s3cret")) << ftp.m_FtpSess.m_szMessage;
        EXPECT_TRUE(ftp.m_FtpSess.m_pFtpConnection->CreateDirectory("/secure"));
    }
    plat::inet::setExtraCaFile("");
    EXPECT_TRUE(fs::is_directory(dir + "/root/secure"));
}

TEST(FormEncoding, EncodesAndDecodesAsFormsDo) {
    // Needs no connection. Encoding works byte by byte with lowercase hex digits, so "\xe9"
    // becomes "%e9", and it also escapes "-_.*".
    CCorvaneFtpSess s;
    struct {
        const char* plain;
        const char* coded;
    } both[] = {{"a b&c/1", "a+b%26c%2f1"}, {"\t", "%09"}, {"\xe9", "%e9"}, {"-_.*", "%2d%5f%2e%2a"}};
    for (auto& c : both) {
        EXPECT_EQ(s.EnCodeStr(c.plain), c.coded);
        EXPECT_EQ(s.DeCodeStr(c.coded), c.plain);
    }
    struct {
        // Decoding takes hex digits in either case. Broken escapes have fixed results: a lone "%"
        // at the end stays, "%zz" shrinks to "%", and "%4" yields the byte 4.
        const char* coded;
        std::string plain;
    } decode[] = {
        {"a+b%26c%2F1", "a b&c/1"}, {"100%", "100%"}, {"%zz", "%"}, {"x%4", std::string("x\x04")}, {"%41%42", "AB"}};
    for (auto& c : decode) EXPECT_EQ(s.DeCodeStr(c.coded).str(), c.plain) << c.coded;
}

class HttpSession : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = ftptest::startHttp();
        base_ = "http://127.0.0.1:" + std::to_string(server_->port());
    }
    // Reads one answer as a string and turns a negative return into "<refused>", so a refusal
    // differs from an empty answer. The buffer has one byte more than the capacity it announces.
    std::string received(CCorvaneHttp& http, DWORD capacity = 4096, int strip = 0) {
        std::vector<char> buffer(capacity + 1);
        long n = http.URLReceive(nullptr, nullptr, buffer.data(), &capacity, strip);
        return n < 0 ? std::string("<refused>") : std::string(buffer.data(), static_cast<size_t>(n));
    }
    std::unique_ptr<ftptest::Server> server_;
    std::string base_;
};

TEST_F(HttpSession, AnFtpUrlRaisesOne) {
    CCorvaneHttp http;
    // The exception is a plain int, so a handler for std::exception would not catch it. No
    // connection may be left behind.
    try {
        http.URLConnect("ftp://127.0.0.1/x", nullptr);
        FAIL() << "no exception";
    } catch (int code) {
        EXPECT_EQ(code, 1);
    }
    EXPECT_EQ(http.m_HttpSess.m_pHttpConnection, nullptr);
}

TEST_F(HttpSession, RequestsTheObjectWithItsQueryAndSendsOnlyWithHeaders) {
    CCorvaneHttp http;
    unsigned short port = 0;
    ASSERT_TRUE(http.URLConnect((base_ + "/dir/page").c_str(), &port));
    EXPECT_EQ(port, server_->port());
    ASSERT_TRUE(http.URLRequest(CHttpConnection::HTTP_VERB_GET, "a=1"));
    // A send without headers is refused but does not spoil the request: the same one goes out once
    // headers are added.
    EXPECT_FALSE(http.URLSend(nullptr, 0));  // no headers yet
    ASSERT_TRUE(http.URLHeaders("X-Test: yes\r\n"));
    EXPECT_TRUE(http.URLSend(nullptr, 0));
    std::string text = received(http);
    // rfind from position 0 tests for a prefix. The query is joined to the path with "?", which
    // stays even when the query is empty, as the POST below shows.
    EXPECT_EQ(text.rfind("GET /dir/page?a=1\n", 0), 0u) << text;
    EXPECT_NE(text.find("X-Test: yes"), std::string::npos);

    ASSERT_TRUE(http.URLRequest(CHttpConnection::HTTP_VERB_POST, ""));
    ASSERT_TRUE(http.URLHeaders("Content-Type: text/plain\r\n"));
    char body[] = "payload";
    // The length is given as 0, yet the server must report the whole "payload".
    EXPECT_TRUE(http.URLSend(body, 0));
    text = received(http, 4096, 1);
    EXPECT_EQ(text.rfind("POST /dir/page?\n", 0), 0u) << text;
    EXPECT_NE(text.find("body: payload"), std::string::npos);
    EXPECT_NE(text.find("bold text"), std::string::npos);

    // With room for one line only, one line is copied.
    ASSERT_TRUE(http.URLRequest(CHttpConnection::HTTP_VERB_GET, "b"));
    ASSERT_TRUE(http.URLHeaders("X-Test: 1\r\n"));
    ASSERT_TRUE(http.URLSend(nullptr, 0));
    EXPECT_EQ(received(http, 1025), "GET /dir/page?b\n");
    EXPECT_EQ(received(http, 1024), "<refused>");
}

TEST_F(HttpSession, RedirectsCountAsNotSentAndErrorPagesAsSent) {
    struct {
        const char* object;
        // TRUE tells only that an answer came which is not a redirect. A caller cannot take it as
        // success, since an error page gives TRUE as well.
        BOOL sent;
    } cases[] = {{"/moved", FALSE}, {"/missing", TRUE}, {"/ok", TRUE}};
    for (auto& c : cases) {
        CCorvaneHttp http;
        ASSERT_TRUE(http.URLConnect((base_ + c.object).c_str(), nullptr));
        ASSERT_TRUE(http.URLRequest(CHttpConnection::HTTP_VERB_GET, ""));
        ASSERT_TRUE(http.URLHeaders("Accept: */*\r\n"));
        EXPECT_EQ(http.URLSend(nullptr, 0), c.sent) << c.object;
    }
}

// A request to a server that takes the connection and never answers holds
// the caller no longer than its wait hook lets it: it beats while the
// request waits, and false gives the request up at once, cancelled.
TEST(HttpWait, ASilentServerIsGivenUpOnTheWaitHook) {
    ftptest::SilentHost silent;
    plat::inet::setTimeoutSeconds(5);  // what a wait nothing gives up would take
    CCorvaneHttp http;
    ASSERT_TRUE(http.URLConnect(("http://127.0.0.1:" + std::to_string(silent.port()) + "/page").c_str(), nullptr));
    ASSERT_TRUE(http.URLRequest(CHttpConnection::HTTP_VERB_GET, "a=1"));
    ASSERT_TRUE(http.URLHeaders("Accept: */*\r\n"));
    int beats = 0;
    // Returns true on beats 1 and 2 and false on beat 3. The count of exactly 3 below also shows
    // that the hook is not asked again after it has said no.
    plat::inet::setWaitHook([&] { return ++beats < 3; });
    EXPECT_FALSE(http.URLSend(nullptr, 0));
    plat::inet::setWaitHook(nullptr);
    plat::inet::setTimeoutSeconds(30);
    EXPECT_EQ(beats, 3);
    EXPECT_STREQ(http.m_HttpSess.m_szMessage, "The transfer was cancelled.");
}

// Where no thread can be made for its wait, a request runs on the caller's
// thread and gives its whole answer.
TEST_F(HttpSession, WithoutAThreadToBeHadARequestRunsHereWhole) {
    // Covers the connect and the whole send; threads are allowed again before the answer is read.
    plat::faults::refuseThreads(true);
    CCorvaneHttp http;
    ASSERT_TRUE(http.URLConnect((base_ + "/dir/page").c_str(), nullptr));
    ASSERT_TRUE(http.URLRequest(CHttpConnection::HTTP_VERB_POST, ""));
    ASSERT_TRUE(http.URLHeaders("Content-Type: text/plain\r\n"));
    char body[] = "payload";
    EXPECT_TRUE(http.URLSend(body, 0)) << http.m_HttpSess.m_szMessage;
    plat::faults::refuseThreads(false);
    EXPECT_NE(received(http).find("body: payload"), std::string::npos);
}

TEST(StripTags, RemovesTagsAcrossCalls) {
    // The session remembers between calls whether it is inside a tag, so text may arrive in
    // pieces: "x<y" leaves the tag open and gives "x", and in "z>w" all up to ">" still belongs to
    // it, leaving "w". The text is changed in place, so it must be a writable array.
    CCorvaneHttpSess s;
    char a[] = "a<b>c";
    s.StripTags(a);
    EXPECT_STREQ(a, "ac");
    char x[] = "x<y";
    char z[] = "z>w";
    s.StripTags(x);
    s.StripTags(z);
    EXPECT_STREQ(x, "x");
    EXPECT_STREQ(z, "w");
}

}  // namespace
