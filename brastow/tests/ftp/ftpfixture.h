// What the FTP dialog tests share: a loopback server on a fresh root, the
// headless desktop, and files on both sides read and written directly.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "brastow/corvaneftp.h"
#include "brastow/dlgftpitem.h"
#include "platform/paths.h"
#include "servers.h"
#include "testsupport/desktop.h"
#include "testsupport/testhome.h"

namespace ftptest {

// A file that can't be opened reads as an empty string, just like an empty file, so a test that
// cares about presence asks fs::exists.
inline std::string readFile(const std::string& unixPath) {
    std::ifstream in(unixPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& unixPath, const std::string& bytes) {
    // An ofstream doesn't create folders, so the parents come first; the unnamed stream closes at
    // the end of its statement, so the bytes can be read back on return.
    std::filesystem::create_directories(std::filesystem::path(unixPath).parent_path());
    std::ofstream(unixPath, std::ios::binary) << bytes;
}

// Bytes that differ from chunk to chunk, so a misplaced chunk shows.
inline std::string pattern(size_t size) {
    std::string s(size, '\0');
    // i * 7 alone repeats every 256 bytes; the quotient raises it by one for each 65535 bytes, so
    // byte 65536 is 1 where byte 0 is 0.
    for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 65535) & 0xFF);
    return s;
}

inline _DlgFtpItemTransfer item(const std::string& host, DWORD fromType, const std::string& from, DWORD toType,
                                const std::string& to, const std::string& user = "tester",
                                const std::string& password = "s3cret") {
    _DlgFtpItemTransfer t;
    // Leaves the fields not set here, bSubDirs among them, at zero, and supplies the end mark for
    // each strncpy, which stops one byte short and cuts a longer string.
    std::memset(&t, 0, sizeof t);
    std::strncpy(t.szHost, host.c_str(), sizeof t.szHost - 1);
    std::strncpy(t.szUserId, user.c_str(), sizeof t.szUserId - 1);
    std::strncpy(t.szPassword, password.c_str(), sizeof t.szPassword - 1);
    t.From.dwType = fromType;
    std::strncpy(t.From.szPath, from.c_str(), sizeof t.From.szPath - 1);
    t.To.dwType = toType;
    std::strncpy(t.To.szPath, to.c_str(), sizeof t.To.szPath - 1);
    return t;
}

class FtpFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::tempDir() + "/ftproot";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // The server has to run before its port can go into host_ and url_; extraUsers() is passed
        // on only when listingForm() is empty.
        server_ = listingForm().empty() ? startFtp(root_, "tester", "s3cret", "-", extraUsers())
                                        : startFtpListing(listingForm(), root_, "tester", "s3cret");
        host_ = "127.0.0.1:" + std::to_string(server_->port());
        url_ = "ftp://" + host_;
    }
    virtual std::vector<std::string> extraUsers() const { return {}; }
    // How the server lists folders ("unix", "dos"); empty: MLSD and Unix LIST.
    virtual std::string listingForm() const { return {}; }
    // A connected access object.
    std::unique_ptr<CCorvaneFtp> connect() {
        auto ftp = std::make_unique<CCorvaneFtp>();
        // ASSERT_TRUE needs a void function, so a failed connect is recorded here and the object
        // is returned all the same.
        EXPECT_TRUE(ftp->URLConnect(url_.c_str(), nullptr, "tester", "s3cret")) << ftp->m_FtpSess.m_szMessage;
        return ftp;
    }
    std::string hostPath(const std::string& path) const { return root_ + path; }
    static std::string local(const std::string& windowsPath) { return plat::paths::toLinux(windowsPath); }

    testsupport::TestDesktop desk;
    std::string root_, host_, url_;
    std::unique_ptr<Server> server_;
};

}  // namespace ftptest
