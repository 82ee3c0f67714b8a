// Transfers from the FTP dialog's selections: Get and Put with their targets,
// the replace question and the log record; Add and Delete of transfer list
// rows from the right-click menu.
#include <gtest/gtest.h>

#include "brastow/dlgftplist.h"
#include "brastow/dlgftplog.h"
#include "ftpdialog.h"
#include "platform/menus.h"

namespace fs = std::filesystem;
using ftptest::readFile;
using ftptest::writeFile;
using testsupport::Dialog;
using testsupport::Rows;
using namespace ftptest;

namespace {

constexpr UINT kMenuAdd = 3060, kMenuDelete = 3061, kMenuLog = 3053;
constexpr int kListPut = 3076, kListGet = 3075;

class FtpGetPut : public FtpDialogTest {};

class FtpLists : public FtpDialogTest {
protected:
    // A right click on the tree and the menu's command chosen.
    void menu(Dialog& d, int tree, UINT command) {
        // Set before the right click, so the handler is in place when the menu comes up. The cast
        // to a reference throws if the request is not a popup menu, rather than reading a wrong
        // type.
        desk.onCommonDialog("menu", [command](plat::ui::CommonDialogRequest& r) {
            auto& popup = dynamic_cast<plat::menus::PopupRequest&>(r);
            bool offered = false;
            // The command counts as offered only when it is both in the menu and enabled; a greyed
            // one fails the test, though it is still chosen.
            for (auto& item : plat::menus::items(popup.menu)) offered |= item.id == command && item.enabled();
            EXPECT_TRUE(offered) << command;
            popup.chosen = command;
            return true;
        });
        d.rightClick(tree);
    }
    // Dereferences m_pTransferList, so it is for use once the list dialog exists; the tests here
    // call it after a first Add.
    Dialog lists() const { return Dialog(dlg->m_pTransferList->m_hWnd); }
    _DlgFtpItemTransfer row(int list, int index) const {
        LVITEM it{};
        // Each row's lParam points to its transfer item, and the item is returned as a copy. An
        // index with no row would leave lParam at 0 and the dereference would fail, so callers
        // assert the row count first.
        it.mask = LVIF_PARAM;
        it.iItem = index;
        SendMessage(GetDlgItem(dlg->m_pTransferList->m_hWnd, list), LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
        return *reinterpret_cast<_DlgFtpItemTransfer*>(it.lParam);
    }
};

TEST_F(FtpGetPut, GetTargetsTheFolderOfTheLocalSelection) {
    // The log's target is the record chosen, of its own type.
    struct {
        // Null means no local selection, and the file then goes to the root of c:. With the folder
        // C:\Data chosen the target lies in it; with the file b.doc chosen it lies beside that
        // file, in the same folder.
        const char* localChoice;
        const char* target;
        uint32_t type;
    } cases[] = {
        {"C:\\Data", "C:\\Data\\a.txt", FTPITEM_FOLDER},
        {"b.doc ( 0 )", "C:\\Data\\a.txt", FTPITEM_FILE},
        {nullptr, "c:\\a.txt", 0},
    };
    transfersStart();
    for (auto& c : cases) {
        // The first two cases share a target. Without this the second would meet the first one's
        // file, which brings up the replace question, and an old copy could pass for a new one.
        fs::remove(local(c.target));
        run([&](Dialog& d) {
            if (c.localChoice) {
                openData(d);
                d.select(kTreeLocal, c.localChoice);
            }
            connect(d, host_);
            openPub(d);
            d.select(kTreeHost, "a.txt ( 13 )");
            d.click(kGet);
        });
        EXPECT_EQ(readFile(local(c.target)), "from the host") << c.target;
        // back() on an empty log is undefined, so the test has to stop here if nothing was logged.
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().back(), (LogLine{"Get", host_, "/pub/a.txt", c.target, "Transfer OK"}));
        EXPECT_EQ(lastTargetType(), c.type) << c.target;
    }
    // The log grows over the runs of the dialog: three cases leave three records.
    EXPECT_EQ(log().size(), 3u);
}

TEST_F(FtpGetPut, PutTargetsTheFolderOfTheHostSelection) {
    struct {
        // Null means no host selection, which sends the file to the host's root. The folder pub
        // and the file x.txt inside it both lead to /pub.
        const char* hostChoice;
        const char* target;
        uint32_t type;
    } cases[] = {
        {"pub", "/pub/a.txt", FTPITEM_FOLDER},
        {"x.txt ( 1 )", "/pub/a.txt", FTPITEM_FILE},
        {nullptr, "/a.txt", 0},
    };
    transfersStart();
    for (auto& c : cases) {
        fs::remove(hostPath(c.target));
        run([&](Dialog& d) {
            // The scheme is typed here but not in the Get test above, and each test expects its
            // own form back in the record.
            connect(d, "ftp://" + host_);
            if (c.hostChoice) {
                openPub(d);
                d.select(kTreeHost, c.hostChoice);
            }
            openData(d);
            d.select(kTreeLocal, "a.txt ( 5 )");
            d.click(kPut);
        });
        EXPECT_EQ(readFile(hostPath(c.target)), "alpha") << c.target;
        // The log names the host as the box held it.
        EXPECT_EQ(log().back(), (LogLine{"Put", "ftp://" + host_, "C:\\Data\\a.txt", c.target, "Transfer OK"}));
        EXPECT_EQ(lastTargetType(), c.type) << c.target;
    }
}

TEST_F(FtpGetPut, AnExistingTargetIsReplacedOnlyWhenTheUserSaysYes) {
    writeFile(local("C:\\Data\\a.txt"), "local copy");
    transfersStart();
    // No comes first because it must leave "local copy" in place: the Yes pass then meets the same
    // file, and its effect shows in the read after the loop.
    for (int answer : {IDNO, IDYES}) {
        desk.answer(answer);
        run([&](Dialog& d) {
            openData(d);
            d.select(kTreeLocal, "C:\\Data");
            connect(d, host_);
            openPub(d);
            d.select(kTreeHost, "a.txt ( 13 )");
            d.click(kGet);
        });
        // Exactly one box in either pass: the question itself, and nothing more from the copy that
        // follows a Yes.
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "FileExists");
        EXPECT_EQ(desk.boxes()[0].text, "C:\\Data\\a.txt\nexists on the local disk.\n\nDo you want to replace it ?\n");
        EXPECT_EQ(desk.boxes()[0].buttons, (std::vector<int>{IDYES, IDNO}));
        // The desktop keeps its boxes from run to run, so without this the count of one would fail
        // in the second pass.
        desk.clearBoxes();
        if (answer == IDNO) {
            EXPECT_EQ(readFile(local("C:\\Data\\a.txt")), "local copy");
            EXPECT_TRUE(log().empty());
        }
    }
    EXPECT_EQ(readFile(local("C:\\Data\\a.txt")), "from the host");
    // One record from two passes: a refused replacement isn't logged at all, not even as aborted.
    EXPECT_EQ(log().size(), 1u);

    // Put asks the same of the host's file, also when nothing is chosen on
    // the host and the file is at the host's root.
    writeFile(hostPath("/a.txt"), "at the root");
    for (bool choosePub : {true, false}) {
        desk.answer(IDNO);
        run([&](Dialog& d) {
            connect(d, host_);
            if (choosePub) {
                openPub(d);
                d.select(kTreeHost, "pub");
            }
            openData(d);
            // The label carries the size, and the Get above left "from the host" in this file, so
            // it now reads 13 and no longer the 5 of the other tests.
            d.select(kTreeLocal, "a.txt ( 13 )");
            d.click(kPut);
        });
        ASSERT_EQ(desk.boxes().size(), 1u) << choosePub;
        EXPECT_EQ(desk.boxes()[0].text, std::string(choosePub ? "/pub/a.txt" : "/a.txt") +
                                            "\nexists on the remote host.\n\nDo you want to replace it ?\n");
        desk.clearBoxes();
    }
    EXPECT_EQ(readFile(hostPath("/a.txt")), "at the root");
    // Still the one record of the Get answered with Yes; neither refused Put added to it.
    EXPECT_EQ(log().size(), 1u);
}

TEST_F(FtpGetPut, AFailedOrAbortedCopyIsLoggedWithItsOutcome) {
    transfersStart();
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        d.select(kTreeHost, "x.txt ( 1 )");
        // Done after the selection, so the tree still shows the file and Get stays usable; the
        // failure then comes from the copy and not from the dialog.
        fs::remove(hostPath("/pub/x.txt"));  // gone since it was listed
        d.click(kGet);
    });
    ASSERT_EQ(log().size(), 1u);
    const std::string comment = log()[0].comment;
    // rfind from position 0 can match only at the start, so this tests for a prefix. The next two
    // checks want a reason after it and the whole within 255 characters.
    EXPECT_EQ(comment.rfind(" : Transfer Anomaly\n", 0), 0u) << comment;
    EXPECT_GT(comment.size(), std::string(" : Transfer Anomaly\n").size());
    EXPECT_LE(comment.size(), 255u);
    EXPECT_FALSE(desk.boxes().empty());  // the progress dialog told the user

    // Closing the progress dialog without starting the copy.
    desk.clearBoxes();
    transfersStart(false);
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        d.select(kTreeHost, "a.txt ( 13 )");
        d.click(kGet);
    });
    ASSERT_EQ(log().size(), 2u);
    EXPECT_EQ(log()[1].comment, "Transfer Aborted");
    // Nothing was selected on the local side, so this is where the file would have gone.
    EXPECT_FALSE(fs::exists(local("c:\\a.txt")));
}

TEST_F(FtpGetPut, AHostThatDropsTheFileHalfWayIsNamedInTheBoxAndTheLogAndTheOlderFileStays) {
    writeFile(hostPath("/pub/big.drop"), pattern(300000));
    // No local selection is made below, so the Get aims at this very file, and its presence brings
    // up the replace question.
    writeFile(local("c:\\big.drop"), "older");
    desk.answer(IDYES);  // replace it
    transfersStart();
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        d.select(kTreeHost, "big.drop ( 300000 )");
        d.click(kGet);
    });
    ASSERT_EQ(log().size(), 1u);
    const std::string comment = log()[0].comment;
    EXPECT_EQ(comment.rfind(" : Transfer Anomaly\n", 0), 0u) << comment;
    ASSERT_FALSE(desk.boxes().empty());
    // The log and the last box must both give the reason: 150000 is half of the 300000 bytes
    // written above. The replace question is a box too, hence back().
    for (const std::string& told : {comment, desk.boxes().back().text}) {
        EXPECT_NE(told.find("The host ended the transfer after 150000 of 300000 bytes."), std::string::npos) << told;
        EXPECT_EQ(told.find("inet_ntop"), std::string::npos) << told;
    }
    // No half file under the name: the older one as it was, no part beside it.
    EXPECT_EQ(readFile(local("c:\\big.drop")), "older");
    // The older file alone would not prove a clean end; a partial copy could still lie beside it
    // under the .part name.
    EXPECT_FALSE(fs::exists(local("c:\\big.drop") + ".part"));
}

// A host that refuses renames keeps its file under the name, whether one was
// there or not; the box and the log say that nothing was stored.
TEST_F(FtpGetPut, APutToAHostThatRefusesRenamesKeepsTheHostsFileAndSaysNothingWasStored) {
    // Only kept.fixed is on the host beforehand, so only that pass has a file to replace;
    // new.fixed shows that a failed rename doesn't leave a new name behind either.
    writeFile(hostPath("/pub/kept.fixed"), "older");
    writeFile(local("C:\\Data\\kept.fixed"), "the new one");
    writeFile(local("C:\\Data\\new.fixed"), "the new one");
    desk.answer(IDYES);  // replace it
    transfersStart();
    for (const char* name : {"kept.fixed", "new.fixed"}) {
        SCOPED_TRACE(name);
        desk.clearBoxes();
        run([&](Dialog& d) {
            connect(d, host_);
            openPub(d);
            d.select(kTreeHost, "pub");
            openData(d);
            // Both local files hold "the new one", which is 11 bytes, so one label form fits both
            // names.
            d.select(kTreeLocal, std::string(name) + " ( 11 )");
            d.click(kPut);
        });
        const std::string target = std::string("/pub/") + name;
        ASSERT_FALSE(desk.boxes().empty());
        const auto& box = desk.boxes().back();
        EXPECT_EQ(box.caption, "Can't transfer");
        EXPECT_EQ(box.text, "\n\nNothing was stored under " + target + ":\nthe host refused to rename " + target +
                                ".part to it (550 Renaming is not allowed.).\n\nWhat the host holds under that name "
                                "is as it was, and the copy sent was removed.\n\n");
        ASSERT_FALSE(log().empty());
        // The record is the prefix plus the box's text, cut at 255 characters. For kept.fixed that
        // makes 20 + 213 = 233, so nothing is lost; each further character in the target's name
        // would add two.
        EXPECT_EQ(log().back().comment, (" : Transfer Anomaly\n" + box.text).substr(0, 255));
        EXPECT_FALSE(fs::exists(hostPath(target + ".part")));
    }
    EXPECT_EQ(readFile(hostPath("/pub/kept.fixed")), "older");
    EXPECT_FALSE(fs::exists(hostPath("/pub/new.fixed")));
}

TEST_F(FtpGetPut, GetAndPutNeedAConnection) {
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        openData(d);
        d.select(kTreeHost, "x.txt ( 1 )");
        d.select(kTreeLocal, "a.txt ( 5 )");
        // Both buttons must be enabled first, or finding them disabled below would prove nothing
        // about the lost connection.
        ASSERT_TRUE(d.enabled(kGet));
        ASSERT_TRUE(d.enabled(kPut));
        // Only the dialog's flag changes while the server keeps running, so the refusal has to
        // come from the dialog's own check on the click.
        dlg->m_bConnected = FALSE;  // the connection was lost
        d.click(kGet);
        EXPECT_FALSE(d.enabled(kGet));
        d.click(kPut);
        EXPECT_FALSE(d.enabled(kPut));
    });
    EXPECT_TRUE(log().empty());
}

TEST_F(FtpGetPut, AFailedConnectLeavesGetAndPutDisabledUntilAConnectionStands) {
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        openData(d);
        d.select(kTreeHost, "x.txt ( 1 )");
        d.select(kTreeLocal, "a.txt ( 5 )");
        ASSERT_TRUE(d.enabled(kGet));
        ASSERT_TRUE(d.enabled(kPut));
        // Destroying the server frees its port, so the second connect to the same address finds
        // nobody there.
        server_.reset();  // the host is gone
        connect(d, host_);
        EXPECT_FALSE(d.enabled(kGet));
        EXPECT_FALSE(d.enabled(kPut));
        // A new selection on the local side must not bring Put back while there is no connection.
        d.select(kTreeLocal, "b.doc ( 0 )");
        EXPECT_FALSE(d.enabled(kPut));
    });
    EXPECT_TRUE(log().empty());
}

TEST_F(FtpLists, AddPutsTheSelectionIntoTheListOfItsTree) {
    run([&](Dialog& d) {
        connect(d, "ftp://" + host_);
        openPub(d);
        d.select(kTreeHost, "x.txt ( 1 )");
        openData(d);
        d.select(kTreeLocal, "a.txt ( 5 )");
        menu(d, kTreeLocal, kMenuAdd);
        EXPECT_TRUE(lists().shown());
        // The target is /a.txt at the host's root although x.txt in /pub is selected there; the
        // Get list further down does follow the folder chosen on the local side.
        ASSERT_EQ(lists().rows(kListPut), (Rows{{"C:\\Data\\a.txt", "/a.txt"}}));
        _DlgFtpItemTransfer put = row(kListPut, 0);
        EXPECT_STREQ(put.szHost, ("ftp://" + host_).c_str());  // as typed
        EXPECT_STREQ(put.szUserId, "tester");
        EXPECT_STREQ(put.szPassword, "s3cret");
        EXPECT_EQ(put.To.dwType, FTPITEM_FILE);
        EXPECT_EQ(put.bSubDirs, 1);

        // A folder: a Folder item named after it, sub-folders included.
        d.select(kTreeLocal, "Empty");
        menu(d, kTreeLocal, kMenuAdd);
        ASSERT_EQ(lists().rows(kListPut).size(), 2u);
        // The new row comes second, and the assert on the size before it keeps this index valid.
        _DlgFtpItemTransfer folder = row(kListPut, 1);
        EXPECT_STREQ(folder.From.szPath, "C:\\Data\\Empty");
        EXPECT_STREQ(folder.To.szPath, "/Empty");
        EXPECT_EQ(folder.To.dwType, FTPITEM_FOLDER);
        EXPECT_EQ(folder.bSubDirs, 1);

        // From the host tree into the Get list, into the local folder chosen;
        // a drive is never added.
        d.select(kTreeHost, "x.txt ( 1 )");
        menu(d, kTreeHost, kMenuAdd);
        EXPECT_EQ(lists().rows(kListGet), (Rows{{"/pub/x.txt", "C:\\Data\\Empty\\x.txt"}}));
        d.select(kTreeLocal, "C:");
        // menu() also expects Add to be enabled here, so the command can be chosen on a drive and
        // simply adds nothing: the count stays at 2.
        menu(d, kTreeLocal, kMenuAdd);
        EXPECT_EQ(lists().rows(kListPut).size(), 2u);
    });
}

TEST_F(FtpLists, DeleteRemovesTheRowOfTheCurrentSelectionOnly) {
    run([&](Dialog& d) {
        connect(d, host_);
        openPub(d);
        d.select(kTreeHost, "x.txt ( 1 )");
        menu(d, kTreeHost, kMenuAdd);
        d.select(kTreeHost, "a.txt ( 13 )");
        menu(d, kTreeHost, kMenuAdd);
        ASSERT_EQ(lists().rows(kListGet).size(), 2u);
        // The selection is still a.txt, added last, so its row goes and that of x.txt stays.
        menu(d, kTreeHost, kMenuDelete);
        EXPECT_EQ(lists().rows(kListGet), (Rows{{"/pub/x.txt", "c:\\x.txt"}}));

        // After a new connect nothing is selected on the host: the item
        // fetched before names no row.
        d.select(kTreeHost, "x.txt ( 1 )");
        // x.txt is the row left in the list, so a Delete that still went by the item selected
        // before the connect would empty it.
        d.click(kConnect);
        d.click(kTreeHost);
        menu(d, kTreeHost, kMenuDelete);
        EXPECT_EQ(lists().rows(kListGet), (Rows{{"/pub/x.txt", "c:\\x.txt"}}));
    });
}

TEST_F(FtpLists, TheLogCommandShowsTheLogWithTheRecordsOfTheTransfers) {
    transfersStart();
    run([&](Dialog& d) {
        connect(d, host_);
        openData(d);
        d.select(kTreeLocal, "a.txt ( 5 )");
        d.click(kPut);
        menu(d, kTreeLocal, kMenuLog);
        // An assert, because the next line dereferences the pointer.
        ASSERT_NE(dlg->m_pLogDlg, nullptr);
        Dialog logDialog(dlg->m_pLogDlg->m_hWnd);
        EXPECT_TRUE(logDialog.shown());
        auto rows = logDialog.rows(3099);
        ASSERT_EQ(rows.size(), 1u);
        // The columns follow the order of a log record: command, host, source, target, comment.
        // Column 3 is thus the target, at the root since nothing was selected on the host.
        EXPECT_EQ(rows[0][0], "Put");
        EXPECT_EQ(rows[0][3], "/a.txt");
    });
}

}  // namespace
