// List runs against a loopback FTP server: connections, folder chains,
// copies and one log record per file.
#include <gtest/gtest.h>

#include <algorithm>

#include "brastow/brastowapp.h"
#include "brastow/dlgftp.h"
#include "brastow/dlgftplist.h"
#include "ftpfixture.h"
#include "platform/diaglog.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using ftptest::item;
using ftptest::readFile;
using ftptest::writeFile;
using testsupport::Dialog;

namespace {

// Fills the Put or Get list, clicks its Run button and then compares four traces of the run: the
// files on the host, the files on the local drive, the records in C:\run.flg and the server's list
// of logins. The click comes back when the run is over, so results can be read straight after it.
// The fixture names the log in the settings before it makes the dialog, and tests add their items
// last. The closing tests cover what a host may name: first through a whole run, then on the name
// and path checks alone.
constexpr int kRunPut = 3049, kRunGet = 3050;

// A log record as plain strings, so that tests can compare fields directly. The password is kept
// at its full width to show what every byte of the field holds.
struct Logged {
    std::string action, host, user, from, to, comment, password;
    int selected;
};

std::vector<Logged> readLog(const std::string& unixPath) {
    std::string bytes = readFile(unixPath);
    std::vector<Logged> out;
    // Steps from record to record and stops when less than a whole one is left: with 3340 bytes it
    // reads at 0 and 1620, then ends, as 3240 + 1620 lies past the end.
    for (size_t at = 0; at + sizeof(_DlgFtpLogItem) <= bytes.size(); at += sizeof(_DlgFtpLogItem)) {
        _DlgFtpLogItem r;
        // Copied rather than cast, because the string's buffer gives no promise of the struct's
        // alignment.
        std::memcpy(&r, bytes.data() + at, sizeof r);
        // The password is taken with an explicit length of 256. Built from a C string, it would
        // stop at the first zero byte and hide anything behind it.
        out.push_back({r.szAction, r.Transfer.szHost, r.Transfer.szUserId, r.Transfer.From.szPath, r.Transfer.To.szPath,
                       r.szComment, std::string(r.Transfer.szPassword, 256), r.Transfer.bSelected});
    }
    return out;
}

class Runs : public ftptest::FtpFixture {
protected:
    // Name and password in turn, for a second account on the test server.
    std::vector<std::string> extraUsers() const override { return {"other", "pw2"}; }
    void SetUp() override {
        // The base class sets up first, since the lines below and the tests use its paths and
        // host.
        FtpFixture::SetUp();
        BrastowApp.WriteProfileString("", "FtpLog", "C:\\run.flg");
        dlg = std::make_unique<CDlgFtpList>(nullptr, &BrastowApp);
        dlg->ShowWindow(SW_SHOWNORMAL);
        d = Dialog(dlg->m_hWnd);
        fs::create_directories(local("C:\\src"));
    }
    std::vector<Logged> log() const { return readLog(local("C:\\run.flg")); }
    // One user name per line for each login, so the number of lines tells how often the run
    // connected. The file lies beside the server's root folder, outside what clients see.
    std::string logins() const { return readFile(root_ + ".logins"); }
    void addPut(const _DlgFtpItemTransfer& t) {
        // The dialog's method takes a pointer to a record it may change, so a local copy lets
        // tests pass temporaries and use one record again.
        _DlgFtpItemTransfer copy = t;
        dlg->dlgftpitemAddPut(&copy);
    }
    std::unique_ptr<CDlgFtpList> dlg;
    Dialog d;
};

TEST_F(Runs, TwoFilesOfOneHostShareOneConnection) {
    writeFile(local("C:\\src\\a.txt"), "alpha");
    writeFile(local("C:\\src\\b.txt"), "bravo!");
    fs::create_directories(hostPath("/up"));
    addPut(item(host_, FTPITEM_FILE, "C:\\src\\a.txt", FTPITEM_FILE, "/up/a.txt"));
    addPut(item(host_, FTPITEM_FILE, "C:\\src\\b.txt", FTPITEM_FILE, "/up/b.txt"));
    d.click(kRunPut);
    EXPECT_EQ(readFile(hostPath("/up/a.txt")), "alpha");
    EXPECT_EQ(readFile(hostPath("/up/b.txt")), "bravo!");
    // Two files and a single login: the second transfer went over the connection of the first.
    EXPECT_EQ(logins(), "tester\n");
    auto records = log();
    ASSERT_EQ(records.size(), 2u);
    for (auto& r : records) {
        EXPECT_EQ(r.action, "Put");
        EXPECT_EQ(r.comment, "Transfer OK");
        EXPECT_EQ(r.user, "tester");
        EXPECT_EQ(r.selected, 1);
        EXPECT_EQ(r.password, std::string(256, '\0'));
    }
    EXPECT_TRUE(d.enabled(kRunPut));
    EXPECT_EQ(dlg->m_pFtp, nullptr);  // the run's connection ends with it

    // The run refreshed the sizes of the list's own records.
    EXPECT_EQ(dlg->SavePut("C:\\src\\after.tlp"), 2);
    std::string saved = readFile(local("C:\\src\\after.tlp"));
    _DlgFtpItemTransfer first;
    std::memcpy(&first, saved.data(), sizeof first);
    // "alpha" has 5 bytes and "bravo!" 6. The rows are sorted, so the first saved record is
    // a.txt's and a mix-up of the two would show.
    EXPECT_EQ(first.From.dwSize, 5u);
    EXPECT_EQ(first.To.dwSize, 5u);
}

// A host that refuses renames keeps its file under the name; the part goes,
// and the record says that nothing was stored. A file of another name still
// goes up.
TEST_F(Runs, APutToAHostThatRefusesRenamesKeepsTheHostsFileAndSaysNothingWasStored) {
    // One of the two refused names already exists on the host and the other does not, so both an
    // overwrite and a new file are covered.
    writeFile(hostPath("/kept.fixed"), "older");
    for (const char* name : {"kept.fixed", "new.fixed", "a.txt"}) {
        writeFile(local(std::string("C:\\src\\") + name), "the new one");
        addPut(item(host_, FTPITEM_FILE, std::string("C:\\src\\") + name, FTPITEM_FILE, std::string("/") + name));
    }
    d.click(kRunPut);
    auto records = log();
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) {
        SCOPED_TRACE(r.to);
        // Outcomes are told apart by destination, not by position, because the run follows the
        // sorted rows and a.txt comes first although it was added last.
        if (r.to == "/a.txt") {
            EXPECT_EQ(r.comment, "Transfer OK");
            continue;
        }
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // test for a prefix.
        EXPECT_EQ(r.comment.rfind(" : Transfer Anomaly\n", 0), 0u) << r.comment;
        EXPECT_NE(r.comment.find("Nothing was stored under " + r.to), std::string::npos) << r.comment;
        EXPECT_NE(r.comment.find("550 Renaming is not allowed."), std::string::npos) << r.comment;
        EXPECT_EQ(r.comment.find("Cannot open/create"), std::string::npos) << r.comment;
        // An upload goes to the name with .part added and is renamed when complete. When the
        // rename fails, the part has to be removed, or it would stay on the host.
        EXPECT_FALSE(fs::exists(hostPath(r.to + ".part")));
    }
    EXPECT_EQ(readFile(hostPath("/kept.fixed")), "older");
    EXPECT_FALSE(fs::exists(hostPath("/new.fixed")));
    EXPECT_EQ(readFile(hostPath("/a.txt")), "the new one");
    // Failures in a list run go to the log only; a message box would hold up the rows still
    // waiting.
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(Runs, AnotherLoginOfTheSameHostConnectsAnew) {
    writeFile(local("C:\\src\\a.txt"), "a");
    writeFile(local("C:\\src\\b.txt"), "b");
    addPut(item(host_, FTPITEM_FILE, "C:\\src\\a.txt", FTPITEM_FILE, "/a.txt"));
    addPut(item(host_, FTPITEM_FILE, "C:\\src\\b.txt", FTPITEM_FILE, "/b.txt", "other", "pw2"));
    d.click(kRunPut);
    // The host is the same for both rows, but a connection is reused only for the same login, so
    // the second user signs in separately.
    EXPECT_EQ(logins(), "tester\nother\n");
    auto records = log();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].user, "other");
    EXPECT_EQ(records[1].comment, "Transfer OK");
}

TEST_F(Runs, AFolderGoesUpWithItsSubFoldersOneRecordPerFile) {
    writeFile(local("C:\\src\\tree\\a.txt"), "a");
    writeFile(local("C:\\src\\tree\\b.txt"), "bb");
    writeFile(local("C:\\src\\tree\\s\\c.txt"), "ccc");
    fs::create_directories(local("C:\\src\\tree\\empty"));
    // A link back up the tree is not followed.
    fs::create_directory_symlink(local("C:\\src\\tree"), local("C:\\src\\tree\\loop"));
    _DlgFtpItemTransfer folder = item(host_, FTPITEM_FOLDER, "C:\\src\\tree", FTPITEM_FOLDER, "/up");
    folder.bSubDirs = 1;
    addPut(folder);
    d.click(kRunPut);
    EXPECT_EQ(readFile(hostPath("/up/a.txt")), "a");
    EXPECT_EQ(readFile(hostPath("/up/b.txt")), "bb");
    EXPECT_EQ(readFile(hostPath("/up/s/c.txt")), "ccc");
    // A folder without files leaves no trace on the host.
    EXPECT_FALSE(fs::exists(hostPath("/up/empty")));
    EXPECT_FALSE(fs::exists(hostPath("/up/loop")));
    auto records = log();
    ASSERT_EQ(records.size(), 3u);
    // A folder's own files go before those of its sub-folders: c.txt comes third, after a.txt and
    // b.txt.
    EXPECT_EQ(records[2].from, "C:\\src\\tree\\s\\c.txt");
    EXPECT_EQ(records[2].to, "/up/s/c.txt");
    for (auto& r : records) EXPECT_EQ(r.comment, "Transfer OK");

    // Without its sub-folders flag a folder moves nothing.
    fs::remove(local("C:\\run.flg"));
    // Escape empties the lists, so the next run holds nothing but the folder without its flag.
    d.escape();
    folder.bSubDirs = 0;
    addPut(folder);
    d.click(kRunPut);
    EXPECT_TRUE(log().empty());
}

TEST_F(Runs, ConnectionsThatCannotBeMadeAreLoggedWithTheirReason) {
    writeFile(local("C:\\src\\a.txt"), "a");
    addPut(item("", FTPITEM_FILE, "C:\\src\\a.txt", FTPITEM_FILE, "/a.txt"));
    addPut(item(host_, FTPITEM_FILE, "C:\\src\\a.txt", FTPITEM_FILE, "/b.txt", "tester", "wrong"));
    // A source that is not there is no transfer and no record.
    addPut(item(host_, FTPITEM_FILE, "C:\\src\\gone.txt", FTPITEM_FILE, "/gone.txt"));
    _DlgFtpItemTransfer get = item("", FTPITEM_FILE, "/a.txt", FTPITEM_FILE, "C:\\src\\back.txt");
    dlg->dlgftpitemAddGet(&get);
    // Both runs append to the same log, so the Get's record follows those of the Put.
    d.click(kRunPut);
    d.click(kRunGet);
    auto records = log();
    // Four rows ran and three left a record; the source that does not exist accounts for the
    // difference.
    ASSERT_EQ(records.size(), 3u);
    // Rows run in their sorted order: a.txt twice (no host, wrong login), then the Get.
    EXPECT_EQ(records[0].comment, "Unable to connect for Put.");
    // 530 is the FTP reply to a refused login. The server's own answer is passed on in the
    // comment, while the password that was tried must not appear there, as the next check shows.
    EXPECT_NE(records[1].comment.find("530"), std::string::npos) << records[1].comment;
    EXPECT_EQ(records[1].comment.find("wrong"), std::string::npos);
    EXPECT_EQ(records[2].action, "Get");
    // The Get text has no full stop where the Put text has one, and the comparison is exact.
    EXPECT_EQ(records[2].comment, "Unable to connect for Get");
    EXPECT_FALSE(fs::exists(hostPath("/b.txt")));
}

TEST_F(Runs, AHostTypedWithItsSchemeInCapitalsConnects) {
    writeFile(local("C:\\src\\a.txt"), "a");
    addPut(item("FTP://" + host_, FTPITEM_FILE, "C:\\src\\a.txt", FTPITEM_FILE, "/a.txt"));
    d.click(kRunPut);
    // The address is kept as typed, capitals and scheme included, even though the connection was
    // made.
    EXPECT_EQ(dlg->m_cUrl, ("FTP://" + host_).c_str());
    auto records = log();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].comment, "Transfer OK");
}

TEST_F(Runs, AGetListBringsFilesAndFoldersHome) {
    writeFile(hostPath("/dn/x.txt"), "xray");
    writeFile(hostPath("/dn/sub/y.txt"), "yankee");
    writeFile(hostPath("/one.txt"), "one");
    // Neither C:\in nor C:\got exists beforehand; the run makes the local folders it needs,
    // C:\in\sub among them.
    _DlgFtpItemTransfer folder = item(host_, FTPITEM_FOLDER, "/dn", FTPITEM_FOLDER, "C:\\in");
    folder.bSubDirs = 1;
    dlg->dlgftpitemAddGet(&folder);
    _DlgFtpItemTransfer file = item(host_, FTPITEM_FILE, "/one.txt", FTPITEM_FILE, "C:\\got\\one.txt");
    dlg->dlgftpitemAddGet(&file);
    _DlgFtpItemTransfer missing = item(host_, FTPITEM_FILE, "/zz.txt", FTPITEM_FILE, "C:\\got\\zz.txt");
    dlg->dlgftpitemAddGet(&missing);
    d.click(kRunGet);
    EXPECT_EQ(readFile(local("C:\\in\\x.txt")), "xray");
    EXPECT_EQ(readFile(local("C:\\in\\sub\\y.txt")), "yankee");
    EXPECT_EQ(readFile(local("C:\\got\\one.txt")), "one");
    EXPECT_FALSE(fs::exists(local("C:\\got\\zz.txt")));
    auto records = log();
    ASSERT_EQ(records.size(), 3u);  // the missing host file leaves none
    for (auto& r : records) {
        EXPECT_EQ(r.action, "Get");
        EXPECT_EQ(r.comment, "Transfer OK");
    }
}

}  // namespace

namespace {

TEST_F(Runs, EachFileGetsItsOwnOutcomeAndAFailureConnectsTheNextAnew) {
    writeFile(hostPath("/a.txt"), "new a");
    writeFile(hostPath("/b.txt"), "new b");
    writeFile(local("C:\\src\\a.txt"), "old a");
    CFile holder;  // another program holds the first target
    // Opened without sharing, so the run cannot open this target for writing until Close is called
    // after it.
    ASSERT_TRUE(holder.Open("C:\\src\\a.txt", CFile::modeRead | CFile::shareExclusive));
    for (const char* name : {"a.txt", "b.txt"}) {
        _DlgFtpItemTransfer t =
            item(host_, FTPITEM_FILE, std::string("/") + name, FTPITEM_FILE, std::string("C:\\src\\") + name);
        dlg->dlgftpitemAddGet(&t);
    }
    d.click(kRunGet);
    holder.Close();
    auto records = log();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].comment.rfind(" : Transfer Anomaly\n", 0), 0u) << records[0].comment;
    EXPECT_NE(records[0].comment.find("Cannot open/create C:\\src\\a.txt"), std::string::npos);
    EXPECT_EQ(records[1].comment, "Transfer OK");
    // The failed Get leaves the old content whole; the target was not emptied before the failure.
    EXPECT_EQ(readFile(local("C:\\src\\a.txt")), "old a");
    EXPECT_EQ(readFile(local("C:\\src\\b.txt")), "new b");
    // The same host and user sign in twice. After the failure the first connection is given up,
    // whereas two successful files would share one.
    EXPECT_EQ(logins(), "tester\ntester\n");
    EXPECT_TRUE(desk.boxes().empty());
}

}  // namespace

namespace {

// A hostile host lists names that are paths; the chosen folder lies deep so
// that a climb out of it would land in a folder that exists.
TEST_F(Runs, AGetListWritesOnlyInsideTheChosenFolder) {
    writeFile(hostPath("/dn/x.txt"), "xray");
    // On the server's file system a backslash is an ordinary character, so this is one file inside
    // /dn. It really exists: a request for it would succeed, and its absence afterwards shows that
    // it was turned down.
    writeFile(hostPath("/dn/..\\..\\..\\bs-escape2.txt"), "bs");
    writeFile(hostPath("/escape.txt"), "up");
    writeFile(hostPath("/dn/.listing"),
              "drwxr-xr-x 2 o g 4096 Jan 01 12:00 .\r\n"
              "drwxr-xr-x 2 o g 4096 Jan 01 12:00 ..\r\n"
              "-rw-r--r-- 1 o g 4 Jan 01 12:00 x.txt\r\n"
              "-rw-r--r-- 1 o g 2 Jan 01 12:00 ../../../escape.txt\r\n"
              "-rw-r--r-- 1 o g 2 Jan 01 12:00 ..\\..\\..\\bs-escape2.txt\r\n"
              "drwxr-xr-x 2 o g 4096 Jan 01 12:00 ..\\..\r\n");
    // Three steps up from zdots lead through b and a to C:\dl, a folder that exists, so a stray
    // write would not fail merely for want of its folder.
    fs::create_directories(local("C:\\dl\\a\\b\\zdots"));
    _DlgFtpItemTransfer folder = item(host_, FTPITEM_FOLDER, "/dn", FTPITEM_FOLDER, "C:\\dl\\a\\b\\zdots");
    // Needed so that the listed folder ..\.. is considered at all; without the flag sub-folders
    // are not entered.
    folder.bSubDirs = 1;
    dlg->dlgftpitemAddGet(&folder);
    d.click(kRunGet);

    std::vector<std::string> written;
    // Walks the whole drive instead of the chosen folder, so a file that landed anywhere else on
    // it would appear in the comparison. The run's own log is the one other file expected.
    for (const auto& e : fs::recursive_directory_iterator(local("C:\\")))
        if (e.is_regular_file()) written.push_back(fs::relative(e.path(), local("C:\\")).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"dl/a/b/zdots/x.txt", "run.flg"}));
    auto records = log();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].to, "C:\\dl\\a\\b\\zdots\\x.txt");
    EXPECT_EQ(records[0].comment, "Transfer OK");
    // The backslashed names are refused here, the slashed one by the listing.
    const std::string logged = plat::diag::text();
    for (const char* name : {"..\\..\\..\\bs-escape2.txt is refused", "..\\.. is refused", "../../../escape.txt"})
        EXPECT_NE(logged.find(name), std::string::npos) << name << "\n" << logged;
}

TEST(HostNames, OnlyOneNameOfAFolderIsPlainAndAPathMustStayBelowItsFolder) {
    for (const char* plain : {"x.txt", "...", "a b", ".hidden", "name."})
        EXPECT_TRUE(brastow::ftp::plainName(plain)) << plain;
    // The last name is given with its length of 3 to keep the zero byte inside it; as a C string
    // it would shrink to "a" and pass as plain.
    for (const std::string& refused : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                                       std::string("..\\x"), std::string("a\0b", 3)})
        EXPECT_FALSE(brastow::ftp::plainName(refused)) << refused;
    const std::string folder = "C:\\dl\\a";
    // Case is ignored, a slash counts as a backslash, and dots are resolved before comparing:
    // C:\dl\a\.\b\..\x becomes C:\dl\a\x.
    for (const char* inside : {"C:\\dl\\a\\x.txt", "c:\\DL\\A\\sub\\x", "C:\\dl\\a\\.\\b\\..\\x", "C:/dl/a/x"})
        EXPECT_TRUE(brastow::ftp::liesInside(inside, folder)) << inside;
    // The folder itself does not count as inside. C:\dl\ab\x begins with the same letters but is
    // another folder, so the comparison must end at a separator; C:\dl\a\x/../../y resolves to
    // C:\dl\y.
    for (const char* outside : {"C:\\dl\\a", "C:\\dl\\a\\", "C:\\dl\\a\\..\\x", "C:\\dl\\a\\b\\..\\..\\x",
                                "C:\\dl\\ab\\x", "C:\\dl\\a\\x/../../y", "D:\\dl\\a\\x", "..\\..\\x"})
        EXPECT_FALSE(brastow::ftp::liesInside(outside, folder)) << outside;
}

}  // namespace
