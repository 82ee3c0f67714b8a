// The interactive FTP dialog: its settings, the local tree on drives from
// drives.ini, connecting and the host tree on a loopback server, and when
// Get and Put may be pressed.
#include <gtest/gtest.h>

#include "ftpdialog.h"
#include "platform/files.h"

namespace fs = std::filesystem;
using ftptest::pattern;
using ftptest::readFile;
using ftptest::writeFile;
using testsupport::Dialog;
using testsupport::Items;
using namespace ftptest;

namespace {

// Returns the raw text of the whole settings file, so a test can search it for something that must
// not be stored under any name. GetProfileString could only answer for one known entry.
std::string registryText() { return readFile(plat::profile::folder() + "/registry.ini"); }

// These three add nothing to FtpDialogTest; they only group the tests by area. Each test starts
// from the drives, files, login and log path that the shared SetUp lays down.
class FtpSettings : public FtpDialogTest {};
class FtpLocalTree : public FtpDialogTest {};
class FtpHostTree : public FtpDialogTest {};

TEST_F(FtpSettings, OpeningAndClosingWritesTheFourSettingsAndNoPassword) {
    // A null value removes the entry that SetUp stored, so the dialog has to come up with its own
    // default log path.
    BrastowApp.WriteProfileString("", "FtpLog", nullptr);
    BrastowApp.WriteProfileString("", "FtpPathLocal", "C:\\kept by hand");
    // The steps only look. run() then presses Done, and the checks after it read what opening and
    // closing alone have written.
    run([&](Dialog& d) {
        EXPECT_EQ(d.text(kHostBox), "");
        EXPECT_FALSE(d.enabled(kGet));
        EXPECT_FALSE(d.enabled(kPut));
    });
    // The current folder is the drive root "C:\": one "\" before the name.
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpLog", "<absent>"), "C:\\CorvaneFtpLog.flg");
    // The default "<absent>" tells an entry stored as empty from one that was never written; a
    // default of "" would hide the difference.
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpUrlHost", "<absent>"), "");
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpPathLocal", "<absent>"), "C:\\kept by hand");
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpPathHost", "<absent>"), "");

    // This folder has no "\" at its end, unlike the drive root, so one has to be put before the
    // file name. The log entry is removed again because the first run has stored its default
    // there.
    SetCurrentDirectory("C:\\Data");
    BrastowApp.WriteProfileString("", "FtpLog", nullptr);
    run([&](Dialog& d) { connect(d, host_); });
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpLog", "<absent>"), "C:\\Data\\CorvaneFtpLog.flg");
    // The address is kept as typed; the login came from the secrets file.
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpUrlHost", "<absent>"), host_.c_str());
    // Both the password's value and the entry name are searched for: the first finds it in plain
    // text under any name, the second finds it under FtpPw in whatever form.
    EXPECT_EQ(registryText().find("s3cret"), std::string::npos) << registryText();
    EXPECT_EQ(registryText().find("FtpPw"), std::string::npos);
}

TEST_F(FtpSettings, TheStoredAddressFillsTheBoxAtOpening) {
    BrastowApp.WriteProfileString("", "FtpUrlHost", "ftp://kept.example");
    // The address is read in the steps, before anything is typed. No connect follows, so the check
    // below also shows that closing writes the same address back.
    run([&](Dialog& d) { EXPECT_EQ(d.text(kHostBox), "ftp://kept.example"); });
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpUrlHost", ""), "ftp://kept.example");
}

TEST_F(FtpLocalTree, DrivesFoldersAndFilesAreListedWhenExpanded) {
    run([&](Dialog& d) {
        // Z: is switched off in drives.ini and must not appear. The path box starts on the first
        // drive.
        EXPECT_EQ(d.items(kTreeLocal), (Items{"A:", "C:", "D:"}));
        EXPECT_EQ(d.text(kPathLocal), "A:");
        openData(d);
        // The expanded folder shows its full path; files their size.
        EXPECT_EQ(d.items(kTreeLocal), (Items{"A:", "C:", "C:\\Data", "a.txt ( 5 )", "b.doc ( 0 )", "Empty", "D:"}));
        EXPECT_EQ(d.text(kPathLocal), "C:\\Data");
        // The flag is 1 although the folder is empty, since its contents are looked up only on
        // expanding. That finds nothing and drops the flag to 0. The item must then be looked up
        // by its full path, as expanding also changes its label.
        EXPECT_EQ(childrenFlag(d, kTreeLocal, "Empty"), 1);
        d.expand(kTreeLocal, "Empty");
        EXPECT_EQ(childrenFlag(d, kTreeLocal, "C:\\Data\\Empty"), 0);
        d.select(kTreeLocal, "a.txt ( 5 )");
        EXPECT_EQ(d.text(kPathLocal), "C:\\Data\\a.txt");
        // A drive without entries loses its flag too.
        d.expand(kTreeLocal, "A:");
        EXPECT_EQ(childrenFlag(d, kTreeLocal, "A:"), 0);
    });
}

TEST_F(FtpLocalTree, FilesOf4GiBOrMoreStayUnlisted) {
    // The sizes sit around the 32-bit limits: 2147483648 would turn negative as a signed number,
    // and 4294967295 is the largest unsigned one. In 32 bits 4294967296 would wrap to 0 and
    // 5368709120 to 1073741824. A null label marks a file that must not be listed.
    struct {
        const char* name;
        uintmax_t size;
        const char* label;
    } cases[] = {
        {"two", 2147483648ull, "two ( 2147483648 )"},
        {"three", 3221225472ull, "three ( 3221225472 )"},
        {"justunder", 4294967295ull, "justunder ( 4294967295 )"},
        {"four", 4294967296ull, nullptr},
        {"five", 5368709120ull, nullptr},
    };
    fs::create_directories(local("C:\\Big"));
    for (auto& c : cases) {
        // The unnamed stream creates the file and closes it at the end of the statement;
        // resize_file needs it to exist.
        std::ofstream(local("C:\\Big") + "/" + c.name);  // sparse: no room taken
        fs::resize_file(local("C:\\Big") + "/" + c.name, c.size);
    }
    run([&](Dialog& d) {
        d.expand(kTreeLocal, "C:");
        d.expand(kTreeLocal, "Big");
        Items shown = d.items(kTreeLocal);
        for (auto& c : cases) {
            // Only the start of the label is compared, so a file listed with a wrapped size, such
            // as "four ( 0 )", still counts as listed and fails the test.
            bool listed =
                std::any_of(shown.begin(), shown.end(), [&](const std::string& s) { return s.rfind(c.name, 0) == 0; });
            EXPECT_EQ(listed, c.label != nullptr) << c.name;
            if (c.label) {
                EXPECT_NE(std::find(shown.begin(), shown.end(), c.label), shown.end()) << c.name;
            }
        }
    });
}

TEST_F(FtpLocalTree, AnEntryWhosePathDoesNotFitIsLeftOutAndLogged) {
    // "C:\Data\Deep\" has 13 characters, so the full path comes to 263, over the limit of 259,
    // while the name alone is still short enough for the file system.
    const std::string longName(250, 'n');
    fs::create_directories(local("C:\\Data\\Deep"));
    writeFile(local("C:\\Data\\Deep") + "/" + longName, "x");
    writeFile(local("C:\\Data\\Deep\\fits.txt"), "y");
    run([&](Dialog& d) {
        openData(d);
        d.expand(kTreeLocal, "Deep");
        Items shown = d.items(kTreeLocal);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "fits.txt ( 1 )"), shown.end());
        // A short run of the letter is searched for, not the whole name, so an entry cut to fit
        // would be found too.
        EXPECT_EQ(std::find_if(shown.begin(), shown.end(), [](auto& s) { return s.find("nnnn") != std::string::npos; }),
                  shown.end());
    });
    std::string diag = readFile(std::string(std::getenv("XDG_STATE_HOME")) + "/kestrane40/platform.log");
    EXPECT_NE(diag.find("longer than 259 characters"), std::string::npos) << diag;
}

TEST_F(FtpHostTree, ConnectAddsTheHostRootAndExpandingListsFolders) {
    run([&](Dialog& d) {
        connect(d, host_);
        EXPECT_EQ(d.items(kTreeHost), (Items{hostRoot_}));
        EXPECT_EQ(d.text(kPathHost), "/");
        EXPECT_NE(d.text(kStatus).find("Connected"), std::string::npos) << d.text(kStatus);
        EXPECT_FALSE(d.enabled(kGet));
        EXPECT_FALSE(d.enabled(kPut));
        openPub(d);
        // Unlike the local tree, an opened host folder keeps its bare name, so "pub" and "empty"
        // can still be found by it afterwards.
        EXPECT_EQ(d.items(kTreeHost), (Items{hostRoot_, "one", "pub", "a.txt ( 13 )", "empty", "x.txt ( 1 )"}));
        d.expand(kTreeHost, "empty");
        EXPECT_EQ(childrenFlag(d, kTreeHost, "empty"), 0);
        // A folder with exactly one entry shows it.
        d.expand(kTreeHost, "one");
        Items shown = d.items(kTreeHost);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "only.txt ( 1 )"), shown.end());
        d.select(kTreeHost, "x.txt ( 1 )");
        EXPECT_EQ(d.text(kPathHost), "/pub/x.txt");
        EXPECT_TRUE(d.enabled(kGet));
    });
}

TEST_F(FtpHostTree, AFolderWhoseListingFailsStaysClosedAndIsNotShownEmpty) {
    run([&](Dialog& d) {
        connect(d, host_);
        d.expand(kTreeHost, hostRoot_);
        // The folder goes only after the root's listing has shown it, which leaves an item in the
        // tree that the host can no longer list.
        fs::remove_all(hostPath("/pub"));
        d.expand(kTreeHost, "pub");
        EXPECT_FALSE(expanded(d, kTreeHost, "pub"));
        // The flag has to stay 1: with 0 the folder would look empty and offer no expand sign for
        // the second try below.
        EXPECT_EQ(childrenFlag(d, kTreeHost, "pub"), 1);
        EXPECT_EQ(d.text(kStatus), "Listing failed : /pub : 501 No such directory.");
        // Once it is there again it opens.
        writeFile(hostPath("/pub/back.txt"), "b");
        d.expand(kTreeHost, "pub");
        EXPECT_TRUE(expanded(d, kTreeHost, "pub"));
        Items shown = d.items(kTreeHost);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "back.txt ( 1 )"), shown.end());
    });
}

// A host that lists with LIST only answers a listing of a file with the file.
class FtpUnixHost : public FtpDialogTest {
protected:
    std::string listingForm() const override { return "unix"; }
};

TEST_F(FtpUnixHost, AFileNeverOpensAsAFolderWhateverTheGesture) {
    struct {
        const char* gesture;
        std::function<void(Dialog&, int, const std::string&)> act;
    } gestures[] = {
        {"double-click", [](Dialog& d, int tree, const std::string& item) { d.doubleClick(tree, item); }},
        {"right arrow",
         [](Dialog& d, int tree, const std::string& item) {
             // The key acts on the selected item, so the file must be selected first.
             d.select(tree, item);
             d.key(tree, VK_RIGHT);
         }},
        {"expand sign", [](Dialog& d, int tree, const std::string& item) { d.expand(tree, item); }},
    };
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        openData(d);
        // Taken once, after both trees are open. All gestures are compared with this same state,
        // so an item added by one of them also shows up in the rounds after it.
        const Items host = d.items(kTreeHost), local = d.items(kTreeLocal);
        for (auto& g : gestures) {
            g.act(d, kTreeHost, "a.txt ( 13 )");
            g.act(d, kTreeLocal, "a.txt ( 5 )");
            // No copy of the file below itself, on either side.
            EXPECT_EQ(d.items(kTreeHost), host) << g.gesture;
            EXPECT_EQ(d.items(kTreeLocal), local) << g.gesture;
            EXPECT_EQ(childrenFlag(d, kTreeHost, "a.txt ( 13 )"), 0) << g.gesture;
            EXPECT_FALSE(expanded(d, kTreeHost, "a.txt ( 13 )")) << g.gesture;
            EXPECT_FALSE(expanded(d, kTreeLocal, "a.txt ( 5 )")) << g.gesture;
        }
        // The file is still the one Get copies.
        d.select(kTreeHost, "a.txt ( 13 )");
        EXPECT_EQ(d.text(kPathHost), "/pub/a.txt");
        EXPECT_TRUE(d.enabled(kGet));
    });
}

class FtpWindowsHost : public FtpDialogTest {
protected:
    std::string listingForm() const override { return "dos"; }
};

TEST_F(FtpWindowsHost, AHostListingInTheWindowsFormShowsItsFoldersAndFiles) {
    writeFile(hostPath("/pub/big.bin"), pattern(30000));  // listed as "30,000"
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        // The label must read 30000: the comma in the listed size has to be dropped, as a number
        // read only up to it would give 30.
        EXPECT_EQ(d.items(kTreeHost),
                  (Items{hostRoot_, "one", "pub", "a.txt ( 13 )", "big.bin ( 30000 )", "empty", "x.txt ( 1 )"}));
        d.expand(kTreeHost, "one");
        Items shown = d.items(kTreeHost);
        EXPECT_NE(std::find(shown.begin(), shown.end(), "only.txt ( 1 )"), shown.end());
    });
}

TEST_F(FtpHostTree, TheSchemeIsRecognisedInAnyCase) {
    for (std::string typed : {host_, "ftp://" + host_, "FTP://" + host_, "Ftp://" + host_}) {
        run([&](Dialog& d) {
            connect(d, typed);
            // dlg points to the dialog only while run() has it open and is null afterwards, so its
            // members can be checked only inside the steps.
            EXPECT_EQ(dlg->m_cUrl, url_.c_str()) << typed;
            EXPECT_TRUE(dlg->m_bConnected) << typed;
            EXPECT_EQ(d.items(kTreeHost), (Items{hostRoot_})) << typed;
            // Connecting again with the same text gives the same address and one root.
            d.click(kConnect);
            EXPECT_EQ(dlg->m_cUrl, url_.c_str()) << typed;
            EXPECT_EQ(d.items(kTreeHost), (Items{hostRoot_})) << typed;
        });
    }
}

TEST_F(FtpHostTree, AnEmptyBoxKeepsTheConnectionAndARefusedLoginClearsTheHostTree) {
    run([&](Dialog& d) {
        connect(d, host_);
        d.type(kHostBox, "");
        d.click(kConnect);
        // Connect with an empty box is no request for another host: the connection and its tree
        // stay.
        EXPECT_TRUE(dlg->m_bConnected);
        EXPECT_EQ(d.items(kTreeHost), (Items{hostRoot_}));

        // The stored id changes while the dialog is open, and the next Connect must already use
        // it. The host refuses the login with 530, and the tree of the earlier connection must go
        // with it.
        BrastowApp.WriteProfileString("", "FtpId", "nobody");
        connect(d, host_);
        EXPECT_FALSE(dlg->m_bConnected);
        EXPECT_TRUE(d.items(kTreeHost).empty());
        EXPECT_NE(d.text(kStatus).find("530"), std::string::npos) << d.text(kStatus);
    });
}

TEST_F(FtpHostTree, PutIsEnabledOnlyForALocalFileWhileConnected) {
    run([&](Dialog& d) {
        openData(d);
        d.select(kTreeLocal, "a.txt ( 5 )");
        EXPECT_FALSE(d.enabled(kPut));  // not connected
        connect(d, host_);
        EXPECT_FALSE(d.enabled(kPut));  // a connect disables both
        // Another file is selected because connecting has switched Put off even though a.txt was
        // selected; it takes a new selection to enable it.
        d.select(kTreeLocal, "b.doc ( 0 )");
        EXPECT_TRUE(d.enabled(kPut));
        d.select(kTreeLocal, "Empty");
        EXPECT_FALSE(d.enabled(kPut));
        d.select(kTreeHost, hostRoot_);
        EXPECT_FALSE(d.enabled(kGet));
    });
}

TEST_F(FtpHostTree, PropertiesChangeTheLoginUsedByTheNextConnect) {
    // The answer to the login dialog has to be registered before run(), because that dialog opens
    // modally inside the click on Properties.
    desk.onModal(1010, [](Dialog& login) {
        EXPECT_EQ(login.text(3054), "tester");
        login.type(3054, "nobody");
        login.click(IDOK);
    });
    run([&](Dialog& d) {
        d.click(kProperties);
        EXPECT_EQ(dlg->m_cUserId, "nobody");
        connect(d, host_);
        EXPECT_FALSE(dlg->m_bConnected);
    });
    // The new id is also stored, so it outlasts the dialog in which it was typed.
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpId", ""), "nobody");
}

}  // namespace
