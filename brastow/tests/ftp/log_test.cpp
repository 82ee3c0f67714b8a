// The FTP log file: one 1620-byte record per transfer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "brastow/dlgftpitem.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "testsupport/testhome.h"

namespace fs = std::filesystem;

namespace {

// Checks the writer of the transfer log byte by byte. Each test fills a record, lets
// setCopyComment phrase the outcome, appends it with LogWrite and reads the raw file back at fixed
// offsets. LogWrite returns 0 even when it could not write, so its return value proves nothing and
// the file itself has to be examined.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Zeroes the struct first so that unused bytes are predictable in comparisons. The password is
// filled in on purpose, to show that it does not reach the file.
_DlgFtpLogItem putRecord() {
    _DlgFtpLogItem r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.szAction, "Put");
    std::strcpy(r.Transfer.szHost, "127.0.0.1");
    std::strcpy(r.Transfer.szUserId, "tester");
    std::strcpy(r.Transfer.szPassword, "s3cret");
    r.Transfer.bSelected = 1;
    r.Transfer.From.dwType = FTPITEM_FILE;
    std::strcpy(r.Transfer.From.szPath, "C:\\data\\a.txt");
    std::strcpy(r.Transfer.To.szPath, "/pub/a.txt");
    return r;
}

TEST(FtpLog, AMissingFileGetsOneRecordWithUtcTimeAndNoPassword) {
    // The folder has to exist beforehand; a log whose folder is not there is skipped.
    fs::create_directories(plat::paths::toLinux("C:\\log1"));
    std::string windowsPath = "C:\\log1\\CorvaneFtpLog.flg";
    std::string unixPath = plat::paths::toLinux(windowsPath);
    plat::clock::setFixed(1767776400000);  // 2026-01-07 09:00:00 UTC
    _DlgFtpLogItem r = putRecord();
    brastow::ftp::setCopyComment(r, true, "");
    EXPECT_EQ(brastow::ftp::LogWrite(CString(windowsPath), &r), 0);
    std::string bytes = readBytes(unixPath);
    ASSERT_EQ(bytes.size(), 1620u);
    EXPECT_STREQ(bytes.c_str(), "Put");
    // The comment begins at 1356: 32 bytes of action, 8 of time and 1316 of transfer. Its 256
    // bytes end at 1612, where the closing 8 bytes start, which gives 1620.
    EXPECT_STREQ(bytes.c_str() + 1356, "Transfer OK");
    EXPECT_EQ(bytes.substr(1612, 8), std::string("\r\n\r\n\0\0\0\0", 8));
    // All 256 bytes are compared, since a terminator in the first byte alone would leave the rest
    // of the password readable in the file.
    EXPECT_EQ(bytes.substr(556, 256), std::string(256, '\0'));  // the password field
    EXPECT_STREQ(bytes.c_str() + 300, "tester");
    EXPECT_STREQ(bytes.c_str() + 828, "C:\\data\\a.txt");
    uint64_t ft = 0;
    // The time is copied out because a byte buffer need not be aligned for a 64-bit read.
    std::memcpy(&ft, bytes.data() + 32, 8);
    // 100-ns intervals since 1601 of the fixed UTC instant, whatever the zone.
    EXPECT_EQ(ft, (1767776400000ull + 11644473600000ull) * 10000ull);

    // A second append goes after the first.
    brastow::ftp::LogWrite(CString(windowsPath), &r);
    EXPECT_EQ(readBytes(unixPath).size(), 3240u);
}

TEST(FtpLog, CommentsOfTheOutcomesAndALongErrorCutInsideItsField) {
    struct {
        bool completed;
        const char* error;
        std::string comment;
    } cases[] = {
        {true, "", "Transfer OK"},
        {false, "", "Transfer Aborted"},
        {false, "disk full", " : Transfer Anomaly\ndisk full"},
    };
    for (auto& c : cases) {
        _DlgFtpLogItem r = putRecord();
        brastow::ftp::setCopyComment(r, c.completed, c.error);
        EXPECT_EQ(std::string(r.szComment), c.comment);
    }
    fs::create_directories(plat::paths::toLinux("C:\\log2"));
    _DlgFtpLogItem r = putRecord();
    // The opening " : Transfer Anomaly" and its line break take 20 characters, so with 300 of
    // error the text would be 320 long, in a field with room for 255 and a terminator.
    brastow::ftp::setCopyComment(r, false, CString(std::string(300, 'e')));
    brastow::ftp::LogWrite(CString("C:\\log2\\x.flg"), &r);
    std::string bytes = readBytes(plat::paths::toLinux("C:\\log2\\x.flg"));
    ASSERT_EQ(bytes.size(), 1620u);
    // 1611 is 1356 + 255, the last byte of the comment field.
    EXPECT_EQ(bytes[1611], '\0');
    EXPECT_EQ(std::strlen(bytes.c_str() + 1356), 255u);
}

TEST(FtpLog, ATailShorterThanARecordIsNoRecordAndAnUnopenableLogIsSkipped) {
    // 4960 bytes divided by 1620 give 3 whole records; the 100 left over do not count.
    EXPECT_EQ(brastow::ftp::logRecordCount(1620ull * 3 + 100), 3u);
    EXPECT_EQ(brastow::ftp::logRecordCount(1619), 0u);
    _DlgFtpLogItem r = putRecord();
    EXPECT_EQ(brastow::ftp::LogWrite(CString("C:\\no\\such\\x.flg"), &r), 0);
    EXPECT_EQ(brastow::ftp::LogWrite(CString(""), &r), 0);
    EXPECT_EQ(brastow::ftp::LogWrite(CString("x.flg"), nullptr), 0);
}

}  // namespace
