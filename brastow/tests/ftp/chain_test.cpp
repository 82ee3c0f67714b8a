// The folder chain of a transfer's destination, on the local disk and on a
// loopback FTP host.
#include <gtest/gtest.h>

#include "brastow/dlgdirstruct.h"
#include "ftpfixture.h"

namespace fs = std::filesystem;
using ftptest::item;
using testsupport::Items;

namespace {

// Checks how CDlgDirStruct splits a destination path into its folders and then finds or makes
// them, on the local disk or on an FTP host. CreateDirStructArray fills m_szDirs with the deepest
// folder at index 0, while the checking goes from the root down so that a parent is there before
// its child; the lines shown are therefore in the opposite order to the array. After a run
// m_szDirs holds full paths and m_bResult the outcome.
constexpr int kLines = 3115;

class FolderChain : public ftptest::FtpFixture {
protected:
    // Runs the dialog shown: Validate, read the lines, Done.
    Items validate(CDlgDirStruct& dlg) {
        Items lines;
        // DoModal returns only when the dialog is closed, so the responder has to be registered
        // before it. The lines are read before the closing click, while the control still exists.
        desk.onModal(1013, [&](testsupport::Dialog& d) {
            d.click(IDOK);
            lines = d.items(kLines);
            d.click(IDCANCEL);
        });
        dlg.DoModal();
        return lines;
    }
};

TEST_F(FolderChain, TheChainNamesTheFoldersBelowTheRootDeepestFirst) {
    struct {
        DWORD type;
        const char* path;
        Items chain;
    } cases[] = {
        {FTPITEM_FILE, "C:\\data\\in\\file.txt", {"in", "data"}},
        {FTPITEM_FOLDER, "C:\\data\\in", {"in", "data"}},
        {FTPITEM_FOLDER, "C:\\data\\in\\", {}},
        {FTPITEM_DRIVE, "C:\\", {}},
        {FTPITEM_FILE, "/pub/data.old/x.dat", {"data.old", "pub"}},
        {FTPITEM_FILE, "a/b/x.dat", {"b", "a"}},
        {FTPITEM_FILE, "x.dat", {}},
    };
    for (auto& c : cases) {
        _DlgFtpItemTransfer t = item("", FTPITEM_FILE, "C:\\x", c.type, c.path);
        CDlgDirStruct dlg(nullptr, &t, 0, 1, nullptr);
        Items chain;
        // The count is taken once, when the loop starts, by the same call that fills m_szDirs.
        for (long i = 0, n = dlg.CreateDirStructArray(&t); i < n; ++i) chain.push_back(dlg.m_szDirs[i]);
        EXPECT_EQ(chain, c.chain) << c.path;
    }
}

TEST_F(FolderChain, ALocalChainFindsWhatExistsAndMakesTheRest) {
    fs::create_directories(local("C:\\data"));
    _DlgFtpItemTransfer t = item("", FTPITEM_FILE, "/f", FTPITEM_FILE, "C:\\data\\in\\file.txt");
    // Here the third argument is 1 for a dialog that is shown and 0 for a hidden one; the fourth
    // is 1 for the local disk and 0 for the host.
    CDlgDirStruct dlg(nullptr, &t, 1, 1, nullptr);
    EXPECT_EQ(validate(dlg), (Items{"data - Status : Exists", "in - Status : Created"}));
    EXPECT_TRUE(dlg.m_bResult);
    EXPECT_STREQ(dlg.m_szDirs[0], "C:\\data\\in");
    EXPECT_STREQ(dlg.m_szDirs[1], "C:\\data");
    EXPECT_TRUE(fs::is_directory(local("C:\\data\\in")));

    // Hidden, as a run uses it: no responder, it closes itself.
    _DlgFtpItemTransfer deeper = item("", FTPITEM_FILE, "/f", FTPITEM_FILE, "C:\\data\\in\\x\\y\\f.txt");
    CDlgDirStruct hidden(nullptr, &deeper, 0, 1, nullptr);
    // IDCANCEL comes back even though the folders were made, so only m_bResult tells success from
    // failure.
    EXPECT_EQ(hidden.DoModal(), IDCANCEL);
    EXPECT_TRUE(hidden.m_bResult);
    EXPECT_TRUE(fs::is_directory(local("C:\\data\\in\\x\\y")));
}

TEST_F(FolderChain, AFolderThatCannotBeMadeFailsEveryFolderBelowIt) {
    // A file takes the name of the first folder, so that folder can be neither found nor made.
    ftptest::writeFile(local("C:\\blocker"), "a file where a folder should be");
    _DlgFtpItemTransfer t = item("", FTPITEM_FILE, "/f", FTPITEM_FILE, "C:\\blocker\\x\\f.txt");
    CDlgDirStruct dlg(nullptr, &t, 1, 1, nullptr);
    Items lines = validate(dlg);
    EXPECT_FALSE(dlg.m_bResult);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "blocker - Status : Cannot create a file when that file already exists.");
    // The walk goes on after the first failure and reports x as well, which fails because its
    // parent is not a folder.
    EXPECT_EQ(lines[1], "x - Status : The system cannot find the path specified.");
    EXPECT_EQ(dlg.m_cError,
              "Cannot create a file when that file already exists.\n"
              "The system cannot find the path specified.\n");
}

TEST_F(FolderChain, OnTheHostAnExistingEmptyFolderCountsAndTheDottedOneIsMade) {
    // The folder is left empty, so a check that looked for entries in its listing would take it
    // for missing.
    fs::create_directories(hostPath("/pub"));
    auto ftp = connect();
    _DlgFtpItemTransfer t = item(host_, FTPITEM_FILE, "C:\\x.dat", FTPITEM_FILE, "/pub/data.old/x.dat");
    CDlgDirStruct dlg(nullptr, &t, 1, 0, ftp.get());
    // The dot in data.old does not make it a file name; only the last part of the path is dropped.
    EXPECT_EQ(validate(dlg), (Items{"pub - Status : Exists", "data.old - Status : Created"}));
    EXPECT_TRUE(dlg.m_bResult);
    EXPECT_STREQ(dlg.m_szDirs[1], "/pub");
    EXPECT_STREQ(dlg.m_szDirs[0], "/pub/data.old");
    EXPECT_TRUE(fs::is_directory(hostPath("/pub/data.old")));

    // A path without its leading slash is taken from the root.
    _DlgFtpItemTransfer rel = item(host_, FTPITEM_FILE, "C:\\x.dat", FTPITEM_FILE, "a/b/x.dat");
    CDlgDirStruct hidden(nullptr, &rel, 0, 0, ftp.get());
    hidden.DoModal();
    EXPECT_TRUE(hidden.m_bResult);
    EXPECT_STREQ(hidden.m_szDirs[1], "/a");
    EXPECT_STREQ(hidden.m_szDirs[0], "/a/b");
    EXPECT_TRUE(fs::is_directory(hostPath("/a/b")));
}

TEST_F(FolderChain, OnTheHostWithoutAConnectionNothingIsChecked) {
    _DlgFtpItemTransfer t = item(host_, FTPITEM_FILE, "C:\\x.dat", FTPITEM_FILE, "/pub/x.dat");
    CCorvaneFtp unconnected;
    // Covers both ways of having no connection: no object at all, and an object that was never
    // connected.
    for (CCorvaneFtp* ftp : {static_cast<CCorvaneFtp*>(nullptr), &unconnected}) {
        CDlgDirStruct dlg(nullptr, &t, 1, 0, ftp);
        // The path has one folder to check, /pub, yet not even a failure line is written for it.
        EXPECT_EQ(validate(dlg), Items{});
        EXPECT_FALSE(dlg.m_bResult);
    }
    EXPECT_FALSE(fs::exists(hostPath("/pub")));
}

}  // namespace
