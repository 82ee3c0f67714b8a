// Transfer lists: their files, the item editor, the Id - Password dialog and
// the list dialog, driven as a user drives them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "brastow/brastowapp.h"
#include "brastow/dlgftplist.h"
#include "brastow/dlgftplistedit.h"
#include "ftpfixture.h"
#include "platform/commoncontrols.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "testsupport/commondialogs.h"

namespace fs = std::filesystem;
using ftptest::item;
using ftptest::readFile;
using ftptest::writeFile;
using testsupport::Dialog;
using testsupport::Items;

namespace {

// Drives one list dialog, built afresh for each test on BrastowApp, by three routes: calls to its
// own methods, clicks and keys sent to control ids, and list files on disk. The item editor and
// the login dialog are modal, so a test registers a handler for the dialog's number first and then
// triggers the opening; the handler plays the user until it clicks a closing button. Results are
// read back from list rows, raw file bytes, file permissions, settings and the message boxes the
// desktop collected.
constexpr int kListPut = 3076, kListGet = 3075;
constexpr int kAddPut = 3085, kEditPut = 3081, kDeletePut = 3074, kRunPut = 3049, kRunGet = 3050;
constexpr int kAddGet = 3086;

// The struct's memory is the file format: a record goes to disk as its plain bytes, whatever
// stands behind string terminators included. Expected files are therefore built by joining these
// images.
std::string image(const _DlgFtpItemTransfer& t) { return std::string(reinterpret_cast<const char*>(&t), sizeof t); }

// Masks off the file type and leaves the permission bits. The buffer starts zeroed, so a path that
// cannot be examined gives 0 and fails a comparison with 0600.
unsigned mode(const std::string& unixPath) {
    struct stat st {};
    ::stat(unixPath.c_str(), &st);
    return st.st_mode & 0777;
}

std::string local(const std::string& windowsPath) { return plat::paths::toLinux(windowsPath); }

class Lists : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog is made but not shown. Tests that send clicks and keys which depend on focus
        // or visibility call ShowWindow themselves.
        dlg = std::make_unique<CDlgFtpList>(nullptr, &BrastowApp);
        d = Dialog(dlg->m_hWnd);
        fs::create_directories(local("C:\\lists"));
    }
    // Declared ahead of the dialog because members are destroyed in reverse order: the dialog goes
    // first, while the desktop it lives on still stands.
    testsupport::TestDesktop desk;
    std::unique_ptr<CDlgFtpList> dlg;
    Dialog d;
};

// ---- List files ---------------------------------------------------------------------------------------

TEST_F(Lists, AFileLoadsItsWholeRecordsAndSkipsWhatCannotBeTransferred) {
    // Seven whole records and a short tail go into the file, with good ones between bad ones, so a
    // loader that stopped at the first bad record would lose C:\c.txt.
    std::string bytes;
    bytes += image(item("h", FTPITEM_FILE, "C:\\b.txt", FTPITEM_FILE, "/b.txt"));
    bytes += image(item("h", FTPITEM_FILE, "C:\\drive.txt", FTPITEM_DRIVE, "/"));  // destination a drive
    bytes += image(item("h", FTPITEM_FOLDER, "C:\\a", FTPITEM_FOLDER, "/a"));
    bytes += image(item("h", FTPITEM_FILE, "", FTPITEM_FILE, "/nosource.txt"));  // no source
    bytes += image(item("h", FTPITEM_FILE, "C:\\none.txt", 0, "/none.txt"));     // no destination type
    bytes += image(item("h", FTPITEM_FILE, "C:\\c.txt", FTPITEM_FILE, "/c.txt"));
    _DlgFtpItemTransfer damaged = item("h", FTPITEM_FILE, "C:\\d.txt", FTPITEM_FILE, "/d.txt");
    // Overwrites every byte of the field, the terminator included. Read as a C string, this host
    // would run on into the fields behind it, so the loader has to turn the record down.
    std::memset(damaged.szHost, 'h', sizeof damaged.szHost);  // no end inside its field
    bytes += image(damaged);
    bytes += std::string(100, 'x');  // a tail shorter than a record
    writeFile(local("C:\\lists\\in.tlp"), bytes);
    dlg->LoadPut("C:\\lists\\in.tlp");
    // The file holds b, a, c in that order and the list shows a, b, c: rows are sorted by source
    // path, not kept in file order.
    EXPECT_EQ(d.items(kListPut), (Items{"C:\\a", "C:\\b.txt", "C:\\c.txt"}));
    EXPECT_EQ(d.rows(kListPut)[0], (std::vector<std::string>{"C:\\a", "/a"}));
    EXPECT_EQ(dlg->countPut(), 3);
    EXPECT_TRUE(d.enabled(kRunPut));

    writeFile(local("C:\\lists\\empty.tlg"), "");
    dlg->LoadGet("C:\\lists\\empty.tlg");
    EXPECT_EQ(d.items(kListGet), Items{});
    // A file that is not there is made, empty and the owner's alone.
    dlg->LoadGet("C:\\lists\\new.tlg");
    EXPECT_EQ(d.items(kListGet), Items{});
    ASSERT_TRUE(fs::exists(local("C:\\lists\\new.tlg")));
    EXPECT_EQ(mode(local("C:\\lists\\new.tlg")), 0600u);
}

TEST_F(Lists, SaveAndLoadGiveTheSameRecordsByteForByteInSortedOrder) {
    // The record that sorts last is added first, so the order in the saved file can only come from
    // sorting.
    _DlgFtpItemTransfer z = item("h", FTPITEM_FILE, "C:\\z.txt", FTPITEM_FILE, "/z.txt");
    _DlgFtpItemTransfer a = item("h", FTPITEM_FILE, "C:\\a.txt", FTPITEM_FILE, "/a.txt");
    // Bytes behind a terminator travel as they are.
    std::memcpy(a.szHost + 2, "\0old", 4);
    a.bSubDirs = 1;
    dlg->dlgftpitemAddPut(&z);
    dlg->dlgftpitemAddPut(&a);
    EXPECT_EQ(dlg->SavePut("C:\\lists\\out.tlp"), 2);
    std::string saved = readFile(local("C:\\lists\\out.tlp"));
    // Comparing whole images also covers a's bytes behind the end of its host name, which a save
    // that copied strings field by field would lose.
    EXPECT_EQ(saved, image(a) + image(z));
    EXPECT_EQ(mode(local("C:\\lists\\out.tlp")), 0600u);
    dlg->LoadPut("C:\\lists\\out.tlp");
    // Still 2 and not 4: loading replaces the rows that were in the list instead of adding to
    // them.
    EXPECT_EQ(dlg->SavePut("C:\\lists\\again.tlp"), 2);
    EXPECT_EQ(readFile(local("C:\\lists\\again.tlp")), saved);

    // An empty list saves an empty file.
    EXPECT_EQ(dlg->SaveGet("C:\\lists\\none.tlg"), 0);
    EXPECT_EQ(fs::file_size(local("C:\\lists\\none.tlg")), 0u);
}

TEST_F(Lists, ListFoldersLieUnderTheConfigurationsFolder) {
    ASSERT_TRUE(SetCurrentDirectory("C:\\"));
    dlg->CreateCfgDir();
    // The member ends in a backslash, ready for a name to be appended, while the stored setting
    // checked next does not.
    EXPECT_EQ(dlg->m_cCfgDir, "C:\\Cfg\\");
    EXPECT_EQ(BrastowApp.GetProfileString("", "Configurations", ""), "C:\\Cfg");  // it had to be made
    EXPECT_EQ(dlg->CreateCfgPutDir(), 0);
    // Until a file is chosen, this member holds only the folder with its closing backslash; after
    // a choice it holds the full path.
    EXPECT_EQ(dlg->m_cPutFile, "C:\\Cfg\\TransListPut\\");
    EXPECT_EQ(dlg->CreateCfgGetDir(), 0);
    EXPECT_EQ(dlg->m_cGetFile, "C:\\Cfg\\TransListGet\\");
    EXPECT_TRUE(fs::is_directory(local("C:\\Cfg\\TransListGet")));

    // A key naming a folder that exists is left as it is.
    BrastowApp.WriteProfileString("", "Configurations", "C:\\lists");
    // Taken after the key was written, so the comparison below shows that CreateCfgDir itself
    // wrote nothing.
    std::string registry = readFile(plat::profile::registryPath());
    dlg->CreateCfgDir();
    EXPECT_EQ(dlg->m_cCfgDir, "C:\\lists\\");
    EXPECT_EQ(readFile(plat::profile::registryPath()), registry);
}

// ---- Item editor and Id - Password ----------------------------------------------------------------

TEST_F(Lists, TheEditorShowsAndStoresTypesByName) {
    _DlgFtpItemTransfer t;
    // Both types start at 0, which has no name. The editor still shows Drive for each, so a plain
    // OK turns the untyped item into one from a drive to a drive.
    std::memset(&t, 0, sizeof t);
    Items fromTypes;
    std::string fromShown, toShown;
    // The combo boxes exist only while the editor is open, so their contents are copied out here
    // and checked after DoModal has returned.
    desk.onModal(1012, [&](Dialog& e) {
        fromTypes = e.items(3090);
        fromShown = e.selected(3090);
        toShown = e.selected(3091);
        e.click(IDOK);
    });
    CDlgFtpListEdit editor(nullptr, &t);
    EXPECT_EQ(editor.DoModal(), IDOK);
    EXPECT_EQ(fromTypes, (Items{"Drive", "Folder", "File"}));
    EXPECT_EQ(fromShown, "Drive");
    EXPECT_EQ(toShown, "Drive");
    EXPECT_EQ(t.From.dwType, FTPITEM_DRIVE);
    EXPECT_EQ(t.To.dwType, FTPITEM_DRIVE);

    // Names match in their exact case: "Folder" gives 4, but "folder" gives 0, the same as an
    // empty text.
    struct {
        const char* text;
        DWORD type;
    } names[] = {{"Drive", 1}, {"Folder", 4}, {"File", 2}, {"folder", 0}, {"", 0}};
    for (auto& n : names) EXPECT_EQ(editor.GetEditTypeFromStr(n.text), n.type) << n.text;
    // 3 is 1 and 2 together, Drive and File. The lookup compares whole values, not bits, so it
    // finds no name.
    EXPECT_EQ(editor.GetEditType(3), "");
    EXPECT_EQ(editor.GetEditType(4), "Folder");
}

TEST_F(Lists, ALoginChangedInTheEditorStaysAfterItsCancel) {
    _DlgFtpItemTransfer t = item("h", FTPITEM_FILE, "C:\\a.txt", FTPITEM_FILE, "/a.txt", "old", "oldpw");
    // This handler serves the dialog nested inside the editor. It has to be in place before the
    // editor's own handler clicks the button that opens it.
    desk.onModal(1010, [](Dialog& idpw) {
        EXPECT_EQ(idpw.text(3054), "old");
        idpw.type(3054, "newid").type(3055, "newpw").click(IDOK);
    });
    desk.onModal(1012, [](Dialog& e) {
        e.type(3092, "changed-host");
        // Returns once the nested login dialog has closed with OK, so the login is already in the
        // item when the editor is cancelled.
        e.click(3089);
        e.click(IDCANCEL);
    });
    CDlgFtpListEdit editor(nullptr, &t);
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_STREQ(t.szUserId, "newid");
    EXPECT_STREQ(t.szPassword, "newpw");
    EXPECT_STREQ(t.szHost, "h");  // the other fields only on OK
    // The editor's login is the item's own: the settings are untouched.
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpId", "none"), "none");
}

TEST_F(Lists, ATooLongPathIsRefusedAndTheItemKeepsItsOwn) {
    _DlgFtpItemTransfer t = item("h", FTPITEM_FILE, "C:\\a.txt", FTPITEM_FILE, "/a.txt");
    // 3 characters of drive and 300 of name make 303, against a limit of 259.
    std::string tooLong = "C:\\" + std::string(300, 'p');
    desk.onModal(1012, [&](Dialog& e) {
        SetWindowText(e.control(3045), tooLong.c_str());  // pasted past the limit
        e.click(IDOK);
        // The refused OK has to leave the editor open. The Cancel that follows is what ends
        // DoModal with IDCANCEL.
        EXPECT_TRUE(e.shown());
        e.click(IDCANCEL);
    });
    CDlgFtpListEdit editor(nullptr, &t);
    EXPECT_EQ(editor.DoModal(), IDCANCEL);
    EXPECT_STREQ(t.From.szPath, "C:\\a.txt");
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(desk.boxes()[0].text.find("longer than 259"), std::string::npos);
}

TEST_F(Lists, IdPasswordWithTheApplicationKeepsThePasswordOutOfTheRegistry) {
    BrastowApp.WriteProfileString("", "FtpId", "stored");
    // One left in the registry file by an older version moves out of it.
    BrastowApp.WriteProfileString("", "FtpPw", "before");
    desk.onModal(1010, [](Dialog& idpw) {
        EXPECT_EQ(idpw.text(3054), "stored");
        // The password found under the old registry key still fills the field, so a user who
        // upgrades does not have to type it again.
        EXPECT_EQ(idpw.text(3055), "before");
        idpw.type(3054, "clerk").type(3055, "pa55word").click(IDOK);
    });
    CDlgIdPw login(&BrastowApp);
    EXPECT_EQ(login.DoModal(), IDOK);
    EXPECT_EQ(login.m_cPw, "pa55word");
    EXPECT_EQ(BrastowApp.GetProfileString("", "FtpId", ""), "clerk");
    EXPECT_EQ(brastow::ftp::storedPassword(&BrastowApp), "pa55word");
    EXPECT_EQ(readFile(plat::profile::registryPath()).find("pa55word"), std::string::npos);
    // Looks for the key's name as well as the value: the entry has to be gone, not just emptied.
    EXPECT_EQ(readFile(plat::profile::registryPath()).find("FtpPw"), std::string::npos);
    EXPECT_EQ(mode(brastow::ftp::secretsPath()), 0600u);

    // Without the application nothing is read or written.
    desk.onModal(1010, [](Dialog& idpw) {
        EXPECT_EQ(idpw.text(3054), "");
        idpw.type(3055, "other").click(IDOK);
    });
    CDlgIdPw bare;
    EXPECT_EQ(bare.DoModal(), IDOK);
    // "other" was confirmed with OK, yet the stored password is the earlier one, because this
    // dialog was given no application to store it with.
    EXPECT_EQ(brastow::ftp::storedPassword(&BrastowApp), "pa55word");
}

// ---- The list dialog ----------------------------------------------------------------------------------

TEST_F(Lists, EscapeClearsBothListsAndEnterHidesTheDialog) {
    dlg->ShowWindow(SW_SHOWNORMAL);
    _DlgFtpItemTransfer p = item("h", FTPITEM_FILE, "C:\\a.txt", FTPITEM_FILE, "/a.txt");
    _DlgFtpItemTransfer g = item("h", FTPITEM_FILE, "/b.txt", FTPITEM_FILE, "C:\\b.txt");
    dlg->dlgftpitemAddPut(&p);
    dlg->dlgftpitemAddGet(&g);
    d.key(kListPut, VK_ESCAPE);
    EXPECT_EQ(d.items(kListPut), Items{});
    // The key went to the Put list alone, but the Get list is emptied too.
    EXPECT_EQ(d.items(kListGet), Items{});
    EXPECT_TRUE(d.shown());
    // Hides the window without destroying it, which is why the same handle can still be asked
    // whether it is shown.
    d.key(kListPut, VK_RETURN);
    EXPECT_FALSE(d.shown());
}

TEST_F(Lists, AddAndEditActOnTheListThatHadTheFocus) {
    dlg->ShowWindow(SW_SHOWNORMAL);
    _DlgFtpItemTransfer p = item("h", FTPITEM_FILE, "C:\\a.txt", FTPITEM_FILE, "/a.txt");
    dlg->dlgftpitemAddPut(&p);
    // Counts how often the editor opens. The one handler answers both openings below, first for an
    // Add and then for an Edit.
    int opened = 0;
    desk.onModal(1012, [&](Dialog& e) {
        ++opened;
        e.type(3045, "C:\\new.txt").choose(3091, "File").type(3046, "/new.txt").click(IDOK);
    });
    // Nothing before a list had the focus: no editor opens.
    d.click(kAddPut).click(kEditPut);
    EXPECT_EQ(opened, 0);
    d.key(kListGet, VK_DOWN);  // no rows there, but the Get list has the focus now
    d.click(kAddPut);
    // Each Add button works only for its own list: with the focus in the Get list, the Put button
    // does nothing.
    EXPECT_EQ(opened, 0);
    d.click(kAddGet);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(d.items(kListGet), Items{"C:\\new.txt"});  // no list file: the row stays as added

    // Selecting the row also gives the Put list the focus, which the Edit button needs.
    d.select(kListPut, "C:\\a.txt");
    d.click(kEditPut);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(d.rows(kListPut)[0], (std::vector<std::string>{"C:\\new.txt", "/new.txt"}));
}

TEST_F(Lists, EditWithTwoSelectedRowsSaysSoAndDeleteTakesThemAll) {
    dlg->ShowWindow(SW_SHOWNORMAL);
    for (const char* name : {"C:\\a.txt", "C:\\b.txt", "C:\\c.txt"}) {
        _DlgFtpItemTransfer t = item("h", FTPITEM_FILE, name, FTPITEM_FILE, "/x");
        dlg->dlgftpitemAddPut(&t);
    }
    HWND list = d.control(kListPut);
    d.select(kListPut, "C:\\a.txt");
    // Adds row 2, C:\c.txt, to the selection. Setting the state by message with this mask touches
    // that row's selected bit only, so C:\a.txt stays selected; a second select call might have
    // moved the selection instead.
    LVITEM state{};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&state));
    d.click(kEditPut);
    // The message takes the editor's place: no handler for dialog 1012 is registered in this test.
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, "You must select only one Put item for editing");
    d.click(kDeletePut);
    EXPECT_EQ(d.items(kListPut), Items{"C:\\b.txt"});
    EXPECT_EQ(dlg->countPut(), 1);
}

TEST_F(Lists, AddWithAListFileChosenSavesAndReloadsIt) {
    ASSERT_TRUE(SetCurrentDirectory("C:\\"));
    dlg->ShowWindow(SW_SHOWNORMAL);
    testsupport::CommonDialogs files;
    files.chooseFile("C:\\Cfg\\TransListPut\\mine.tlp");
    // Although nothing is written, the chosen name stays in m_cPutFile, and it makes the next Add
    // save and reload the file.
    d.click(3077);  // Save: nothing in the list yet, so nothing written
    EXPECT_EQ(dlg->m_cPutFile, "C:\\Cfg\\TransListPut\\mine.tlp");
    desk.onModal(
        1012, [&](Dialog& e) { e.type(3045, "C:\\one.txt").choose(3091, "File").type(3046, "/one.txt").click(IDOK); });
    d.click(kAddPut);
    EXPECT_EQ(d.items(kListPut), Items{"C:\\one.txt"});
    // 1316 bytes are exactly one record.
    EXPECT_EQ(fs::file_size(local("C:\\Cfg\\TransListPut\\mine.tlp")), 1316u);

    // A record the checks refuse leaves the list with the reload.
    desk.onModal(1012, [&](Dialog& e) { e.type(3045, "C:\\two.txt").click(IDOK); });
    // Only a source path was typed, so the destination stays as the editor opened it and the
    // record does not survive the checks on reload. C:\one.txt comes back from the file.
    d.click(kAddPut);
    EXPECT_EQ(d.items(kListPut), Items{"C:\\one.txt"});
}

TEST_F(Lists, DeletesFromOutsideTakeTheFirstMatchAndRefreshTheRunButton) {
    _DlgFtpItemTransfer t = item("h", FTPITEM_FILE, "C:\\same.txt", FTPITEM_FILE, "/1");
    dlg->dlgftpitemAddGet(&t);
    // Gives the second record the same source and another destination, so the two rows differ only
    // in a part the delete does not look at.
    std::strcpy(t.To.szPath, "/2");
    dlg->dlgftpitemAddGet(&t);
    EXPECT_TRUE(d.enabled(kRunGet));
    dlg->dlgftpitemDeleteGet(&t.From);
    // The match is made on the From part alone and both rows fit it, yet one call removes a single
    // row.
    EXPECT_EQ(d.items(kListGet).size(), 1u);
    dlg->dlgftpitemDeleteGet(&t.From);
    EXPECT_EQ(d.items(kListGet), Items{});
    EXPECT_FALSE(d.enabled(kRunGet));
    // The function also accepts a number in place of an item; -1 names no row and gives 0.
    EXPECT_EQ(dlg->dlgftpitemDeleteGet(-1L), 0);
}

}  // namespace
