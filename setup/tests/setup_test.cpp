// Fendlow40 on the headless desktop: the start with its warnings, the
// settings dialog and the keys it writes, the drives, the connect strings
// with Set Database, and the letterhead font.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "brastow/brastowapp.h"
#include "brastow/connectstr.h"
#include "platform/commondialogs.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "setup/setup.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"
#include "testsupport/testhome.h"
#include "support/setuptest.h"

namespace fs = std::filesystem;
using testsupport::Dialog;
using testsupport::TestDesktop;
namespace ctl = setup::ctl;

namespace {

using namespace setuptest;

// Writes one file into each of the three media folders. The marker is kestraneShip/Setup.txt: a
// drive without it is still offered as a setup drive, but choosing it brings up the "Not System
// Install CD" box.
void makeMedia(const std::string& root, bool marker) {
    writeFile(root + "/kestraneSetup/Fendlow40");
    writeFile(root + "/kestraneShip/kestrane40");
    writeFile(root + "/kestraneDatabase/Corlith40.db");
    if (marker) writeFile(root + "/kestraneShip/Setup.txt");
}

// Shared ground for the tests: no drives written beyond C:, and 500 MB free there, far above the
// 30 MB limit, so a plain start shows no boxes. Tests that need other drives, profile keys or free
// space must set them before start(), because the program reads and saves its settings as it comes
// up.
struct Setup : ::testing::Test {
    TestDesktop desk;
    setup::CMainFrame* frame = nullptr;
    HWND window = nullptr;  // the frame's; a closed frame has deleted itself
    void SetUp() override {
        writeDrives("");
        plat::drives::setFreeBytes('C', 500 * kMB);
    }
    // Copes with tests that have already closed the frame, and with a handle that is still null,
    // by asking IsWindow first. It goes by the handle and not by the frame pointer, which may
    // point to a deleted object. The pump lets the closing messages run before the desktop goes
    // away.
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
        desk.pump();
    }
    // Brings the program up from a folder that is not a setup media and keeps the window's handle
    // apart from the frame. A second call overwrites both, so a test that starts several times
    // must first destroy the window and pump.
    void start() {
        frame = setup::start("/opt/kestrane/bin/Fendlow40");
        ASSERT_NE(frame, nullptr);
        window = frame->m_hWnd;
        desk.pump();
    }
    // Reads the dialog's handle through the frame, so it may be called only after start() and
    // while the frame is still open.
    Dialog settings() const { return desk.dialog(frame->m_hDlgSettings); }
    // The captions in the order in which the boxes came up, for tests that count one kind of box
    // among others.
    std::vector<std::string> captions() const {
        std::vector<std::string> c;
        for (const auto& b : desk.boxes()) c.push_back(b.caption);
        return c;
    }
};

}  // namespace

TEST_F(Setup, TheFrameComesUpWithItsMenuAndTheSettingsDialog) {
    start();
    RECT rc{};
    GetWindowRect(frame->m_hWnd, &rc);
    EXPECT_EQ(rc.right - rc.left, 800);
    EXPECT_EQ(rc.bottom - rc.top, 600);
    EXPECT_EQ(frame->GetTitle(), "Vantorel Setup");
    HMENU menu = ::GetMenu(frame->m_hWnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    // Update and Settings are greyed from the start, while Quick Help can be chosen.
    EXPECT_TRUE(GetMenuState(menu, setup::kCmdUpdate, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(GetMenuState(menu, setup::kCmdSettings, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(menu, setup::kCmdQuickHelp, MF_BYCOMMAND) & MF_GRAYED);
    Dialog d = settings();
    EXPECT_TRUE(d.shown());
    EXPECT_EQ(d.caption(), "Vantorel Settings");
    EXPECT_FALSE(d.visible(ctl::UseHeaders));
    // Setup stays disabled until a setup drive has been accepted, and here there is no media drive
    // to choose.
    EXPECT_FALSE(d.enabled(ctl::Setup));
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(Setup, TheStatusBarShowsReadyAndALightForEachLockThatIsOn) {
    start();
    ASSERT_NE(frame->m_hStatusBar, nullptr);
    EXPECT_EQ(GetDlgCtrlID(frame->m_hStatusBar), setup::kStatusBar);
    const Dialog bar = desk.dialog(frame->m_hStatusBar);
    EXPECT_EQ(bar.text(setup::kPaneMessage), "Ready");

    // Along the frame's bottom: the message pane, then CAP, NUM and SCRL to the end.
    const auto place = [&](HWND w) {
        // Gives a window's rectangle in the frame's client coordinates. A null source window means
        // screen coordinates, which is what GetWindowRect returns, and the 2 has the RECT
        // converted as its two corner points. The results can then be compared with GetClientRect,
        // whose left and top are zero.
        RECT r{};
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, frame->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    RECT client{};
    GetClientRect(frame->m_hWnd, &client);
    const RECT whole = place(frame->m_hStatusBar);
    EXPECT_EQ(whole.bottom, client.bottom);
    EXPECT_EQ(whole.right - whole.left, client.right);
    // Walks along the bar: each pane must begin exactly where the one before it ended, and the
    // last must end at the bar's right edge, so neither a gap nor an overlap gets through.
    LONG left = whole.left;
    for (int id : {setup::kPaneMessage, setup::kPaneCaps, setup::kPaneNum, setup::kPaneScrl}) {
        const RECT pane = place(bar.control(id));
        EXPECT_EQ(pane.left, left) << id;
        EXPECT_GT(pane.right - pane.left, 20) << id;
        EXPECT_EQ(pane.bottom, whole.bottom) << id;
        left = pane.right;
    }
    EXPECT_EQ(left, whole.right);

    // Each lock key turns its light over, whichever order they come in.
    struct Press {
        // Zero means that no key is pressed, so the first row checks the lights as they are after
        // the start.
        UINT key;
        const char *caps, *num, *scroll;
    } presses[] = {
        {0, "", "", ""},
        {VK_CAPITAL, "CAP", "", ""},
        {'A', "CAP", "", ""},
        {VK_SCROLL, "CAP", "", "SCRL"},
        {VK_NUMLOCK, "CAP", "NUM", "SCRL"},
        {VK_CAPITAL, "", "NUM", "SCRL"},
        {VK_SCROLL, "", "NUM", ""},
        {VK_NUMLOCK, "", "", ""},
    };
    Dialog d = settings();
    // The rows build on each other, as each press flips one light and leaves the others alone. CAP
    // comes on in the second row, stays through 'A', SCROLL and NUMLOCK, and goes out at the
    // second VK_CAPITAL; changing the order of the rows changes the texts to expect.
    for (const Press& p : presses) {
        SCOPED_TRACE(p.key);
        // The key goes to an edit field of the settings dialog, so the lights on the frame's bar
        // must follow keys typed there too.
        if (p.key) d.key(ctl::Company, p.key);
        EXPECT_EQ(bar.text(setup::kPaneCaps), p.caps);
        EXPECT_EQ(bar.text(setup::kPaneNum), p.num);
        EXPECT_EQ(bar.text(setup::kPaneScrl), p.scroll);
        EXPECT_EQ(bar.text(setup::kPaneMessage), "Ready");
    }
}

TEST_F(Setup, StartsInTheSetupMediasRootWhenRunFromIt) {
    std::string media = driveFolder("cd");
    writeDrives("E=cdrom," + media + "\n");
    // The folder is made in one spelling only; the upper-case path below must still be recognised,
    // so the folder's name is compared without regard to case.
    fs::create_directories(media + "/kestraneSetup");
    EXPECT_EQ(setup::startFolder(media + "/kestraneSetup/Fendlow40"), "E:\\");
    EXPECT_EQ(setup::startFolder(media + "/KESTRANESETUP/Fendlow40"), "E:\\");
    EXPECT_EQ(setup::startFolder("/usr/bin/Fendlow40"), "C:\\");
}

TEST_F(Setup, WarnsOfLowDiskSpaceBelowThirtyMegabytes) {
    struct Case {
        uint64_t free;
        bool warned;
    };
    // The limit itself is enough: exactly 30 MB gives no warning, one byte less does.
    for (Case c : {Case{29 * kMB, true}, Case{30 * kMB, false}, Case{30 * kMB - 1, true}}) {
        SCOPED_TRACE(c.free);
        plat::drives::setFreeBytes('C', c.free);
        // Set again on each pass, because a start that refuses the drive saves its settings with
        // the install drive emptied, and the next case would then begin without one.
        BrastowApp.writeProfileString("InstallDrive", "C:\\");
        desk.clearBoxes();
        start();
        auto caps = captions();
        // Counts this caption alone, since a start with too little room shows the "Not Enough
        // Space" box as well.
        EXPECT_EQ(std::count(caps.begin(), caps.end(), "DISK SPACE IS LOW !"), c.warned ? 1 : 0);
        if (c.warned) {
            // The install drive is refused as well: the connect string is emptied.
            EXPECT_EQ(std::count(caps.begin(), caps.end(), "Not Enough Space"), 1);
            EXPECT_EQ(settings().text(ctl::ConnectStr), "");
            EXPECT_TRUE(IsWindow(window));  // the program goes on
        }
        DestroyWindow(window);
        desk.pump();
    }
}

TEST_F(Setup, AnInstalledProgramAsksBeforeGoingOn) {
    writeFile(plat::paths::toLinux("C:\\") + "/Kestrane40/Kestrane40");
    struct Case {
        bool client;            // started with the client read-me beside it
        const char* installed;  // mfcLabelShippedRO
        int answer;
        // True when the kind being set up differs from the kind installed, where "1" stands for an
        // installed client. A primary setup over "1" and a client setup over "0" get the lines
        // saying that the two cannot share a workstation; the two matching pairs get the lines
        // about an expected update.
        bool clientLines;
    };
    const Case cases[] = {
        {false, "0", IDYES, false},
        {false, "1", IDNO, true},
        {true, "0", IDYES, true},
        {true, "1", IDNO, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.client ? "client" : "primary") + " over " + c.installed);
        BrastowApp.writeProfileString("InstallDrive", "C:");
        BrastowApp.writeProfileString("mfcLabelShippedRO", c.installed);
        // The read-me goes into the root of C:, the start folder of a program that does not run
        // from a media. Its presence alone makes this a client start, so the primary cases must
        // remove what an earlier pass may have left.
        std::string readme = plat::paths::toLinux("C:\\") + "/SetupReadMeClient.txt";
        if (c.client)
            writeFile(readme);
        else
            fs::remove(readme);
        desk.clearBoxes();
        BrastowApp.writeProfileString("Company Name", "");
        // The answer must be waiting before the start, because the question comes up while the
        // start is still running.
        desk.answer(c.answer);
        frame = setup::start("/opt/kestrane/bin/Fendlow40");
        ASSERT_NE(frame, nullptr);
        // Taken before the pump: after a No the frame has closed and deleted itself by the time
        // the pump is done, and its members can no longer be read.
        HWND hwnd = window = frame->m_hWnd;
        desk.pump();
        ASSERT_EQ(desk.boxes().size(), 1u);
        const auto& box = desk.boxes()[0];
        EXPECT_EQ(box.caption, "WARNING");
        EXPECT_EQ(box.text.starts_with(c.client ? "Vantorel Client Setup has detected" : "Vantorel Setup has detected"),
                  true);
        EXPECT_EQ(box.text.find("cannot exist on the same workstation") != std::string::npos, c.clientLines);
        EXPECT_EQ(box.text.find("If this is an expected update") != std::string::npos, !c.clientLines);
        if (c.answer == IDNO) {
            EXPECT_FALSE(IsWindow(hwnd)) << "No ends the program";
            frame = nullptr;
        } else {
            EXPECT_TRUE(IsWindow(hwnd));
            EXPECT_EQ(profile("Title"), "");  // the settings were saved
            DestroyWindow(window);
            desk.pump();
        }
    }
}

TEST_F(Setup, TheFirstStartWritesEveryKeyOfTheSettings) {
    // Keys that a Save writes only when absent keep what they hold, even empty.
    BrastowApp.writeProfileString("PagesPerMinute", "25");
    // An empty value counts as present, so it must come out of the start still empty, while the
    // absent CalUsingMonth and CalUsingYear are filled with "0".
    BrastowApp.writeProfileString("CalUsingWeek", "");
    start();
    // The start alone writes these, without a click on Save. The value of logfilesizeMB is in
    // bytes in spite of its name, and SetupDrive is empty because no media drive is there to be
    // chosen.
    const std::pair<const char*, const char*> expected[] = {
        {"InstallDrive", "C:\\"},
        {"SetupDrive", ""},
        {"ConnectStr", "Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;"},
        {"ConnectStrInstalled", "Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;"},
        {"ConnectStrType", "0"},
        {"ReplaceConnectStr", "0"},
        {"Company Name", ""},
        {"Title", ""},
        {"LetterHead", "Vantorel40"},
        {"UseLetterHead", "0"},
        {"UseHeaders", "0"},
        {"UseFooters", "0"},
        {"UsePageNumbers", "1"},
        {"UseFieldWrapping", "1"},
        {"DecimalPlaces", "2"},
        {"TitleTotalChar", "-"},
        {"AlignHeader", "1"},
        {"UseTitles", "1"},
        {"UseTotals", "1"},
        {"UseDate", "1"},
        {"logfilesizeMB", "1048576"},
        {"UIM", "Acre Ft"},
        {"UIMAbbrv", "AcrFt"},
        {"LetterHeadFont", "Font"},
        {"WaterWeekDay", "1"},
        {"PagesPerMinute", "25"},
        {"WaterTypeFlow", "1"},
        {"Flow", "1"},
        {"CalUsingWeek", ""},
        {"CalUsingMonth", "0"},
        {"CalUsingYear", "0"},
        {"WaterWeekMenu", "1"},
        {"WaterMonthMenu", "1"},
        {"WaterYearMenu", "1"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(profile(key), value) << key;
    // The default letterhead font: Courier New 10, its pitch the LOGFONT's height.
    LOGFONT lf{};
    ASSERT_TRUE(BrastowApp.getPrivateProfileStruct("LetterHeadFontLog", &lf, sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    // In a LOGFONT a negative height asks for a character height, a positive one for a cell
    // height.
    EXPECT_LT(lf.lfHeight, 0);
    // For the default font the pitch key holds this negative height; after a font has been chosen
    // by hand it holds the point size instead.
    EXPECT_EQ(profile("LetterHeadFontLogPitch"), std::to_string(lf.lfHeight));
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_F(Setup, TheWriteWhenAbsentRule) {
    // A separate application object, yet it works on the same profile: what BrastowApp wrote is
    // what this one finds present.
    setup::CSetupApp app;
    BrastowApp.writeProfileString("Held", "old");
    BrastowApp.writeProfileString("Empty", "");
    // The last argument decides: FALSE writes only when the key is absent, TRUE writes over
    // whatever is there. "Held" therefore keeps "old" here and takes "new" only at the later call
    // with TRUE.
    app.writeProfileString("Held", "new", FALSE);
    app.writeProfileString("Empty", "new", FALSE);
    app.writeProfileString("Absent", "new", FALSE);
    EXPECT_EQ(profile("Held"), "old");
    EXPECT_EQ(profile("Empty"), "");
    EXPECT_EQ(profile("Absent"), "new");
    app.writeProfileString("Held", "new", TRUE);
    EXPECT_EQ(profile("Held"), "new");
    int v = 7, w = 9;
    EXPECT_TRUE(app.writePrivateProfileStruct("S", &v, sizeof v, FALSE));
    // The result tells whether anything was written. The key already holds the 7, so the 9 is
    // turned down with FALSE and the 7 is read back below.
    EXPECT_FALSE(app.writePrivateProfileStruct("S", &w, sizeof w, FALSE));
    int r = 0;
    ASSERT_TRUE(app.getPrivateProfileStruct("S", &r, sizeof r));
    EXPECT_EQ(r, 7);
}

TEST_F(Setup, SaveStoresWhatTheDialogShows) {
    start();
    Dialog d = settings();
    // A two-line letterhead, used.
    d.setChecked(ctl::UseLetterHead, true).type(ctl::LetterHead, "Kestrane Irrigation\r\nBox 12");
    d.type(ctl::Company, "Kestrane Irrigation Co").type(ctl::DecimalPlaces, "3").type(ctl::LogSize, "4");
    d.click(ctl::AlignRight).click(ctl::Save);
    // A line break in the letterhead is stored as the two bytes FF FE, and Refresh turns them back
    // into CR LF. The literal is split because B is a hexadecimal digit: written in one piece, the
    // escape would run on into "Box".
    EXPECT_EQ(profile("LetterHead"),
              "Kestrane Irrigation\xFF\xFE"
              "Box 12");
    EXPECT_EQ(profile("UseLetterHead"), "1");
    EXPECT_EQ(profile("Company Name"), "Kestrane Irrigation Co");
    // Nothing was typed for Title; the save copies the company name into it.
    EXPECT_EQ(profile("Title"), "Kestrane Irrigation Co");
    EXPECT_EQ(profile("DecimalPlaces"), "3");
    // The field takes megabytes and the profile gets bytes, so the typed 4 is stored as 4 * kMB.
    EXPECT_EQ(profile("logfilesizeMB"), std::to_string(4 * kMB));
    EXPECT_EQ(profile("AlignHeader"), "2");
    // Refresh loads the dialog from the profile again, so text that was typed but not saved is
    // dropped.
    d.type(ctl::LetterHead, "changed").click(ctl::Refresh);
    EXPECT_EQ(d.text(ctl::LetterHead), "Kestrane Irrigation\r\nBox 12");

    // Empty decimals become 2; a letterhead without text is not used.
    d.type(ctl::DecimalPlaces, "").type(ctl::LetterHead, "").click(ctl::Save);
    EXPECT_EQ(profile("DecimalPlaces"), "2");
    EXPECT_EQ(d.text(ctl::DecimalPlaces), "2");
    EXPECT_EQ(profile("UseLetterHead"), "0");
    // The save corrects the dialog along with the profile: the tick set earlier is taken away once
    // the letterhead has no text.
    EXPECT_FALSE(d.checked(ctl::UseLetterHead));

    // No alignment chosen: stored empty, read back with none checked.
    BrastowApp.writeProfileString("AlignHeader", "");
    d.click(ctl::Refresh).click(ctl::Save);
    EXPECT_EQ(profile("AlignHeader"), "");
    EXPECT_FALSE(d.checked(ctl::AlignLeft) || d.checked(ctl::AlignCenter) || d.checked(ctl::AlignRight));
}

TEST_F(Setup, TheLogSizeStaysBetweenOneMegabyteAndTheDefault) {
    start();
    Dialog d = settings();
    struct Case {
        const char* typed;
        const char* shown;
        uint64_t bytes;
    };
    // A typed 0 is raised to 1, an emptied field becomes 5, and a number such as 7 stays as typed.
    for (Case c : {Case{"0", "1", kMB}, Case{"", "5", 5 * kMB}, Case{"7", "7", 7 * kMB}}) {
        SCOPED_TRACE(c.typed);
        // Puts a single digit into the field first, so that in the empty case one backspace clears
        // it completely.
        d.type(ctl::LogSize, "9");
        if (*c.typed)
            d.type(ctl::LogSize, c.typed);
        else
            d.key(ctl::LogSize, VK_BACK);
        // Both fields are checked before Save is clicked, so the correction and the byte count
        // must follow the typing itself.
        EXPECT_EQ(d.text(ctl::LogSize), c.shown);
        EXPECT_EQ(d.text(ctl::LogBytes), std::to_string(c.bytes));
        d.click(ctl::Save);
        EXPECT_EQ(profile("logfilesizeMB"), std::to_string(c.bytes));
    }
}

TEST_F(Setup, ChoosingAConnectTypeWritesItAtOnce) {
    start();
    Dialog d = settings();
    // With no mfcConnectStrings.txt in reach the list holds the six built-in templates, each led
    // by its type number.
    ASSERT_EQ(d.items(ctl::ConnectTypes).size(), 6u);
    EXPECT_EQ(d.items(ctl::ConnectTypes)[1], "1 - " + brastow::connectstr::builtInTemplate(1));
    d.choose(ctl::ConnectTypes, d.items(ctl::ConnectTypes)[2]);
    // Save has not been clicked: the choice itself writes the key, as the number that leads the
    // chosen item.
    EXPECT_EQ(profile("ConnectStrType"), "2");
}

TEST_F(Setup, TheDrivesOfferedForSetupAndInstall) {
    std::string media = driveFolder("media"), plain = driveFolder("plain"), small = driveFolder("small");
    makeMedia(media, true);
    makeMedia(plain, false);  // the files, but not this system's setup media
    writeDrives("E=cdrom," + media + "\nF=cdrom," + plain + "\nG=fixed," + small + "\nH=cdrom," + small + "\n");
    plat::drives::setFreeBytes('G', 20 * kMB);
    start();
    Dialog d = settings();
    // H: is a CD drive as well, but has none of the setup files and is left out. F: is listed
    // although it lacks Setup.txt, which is looked at only when the drive is chosen.
    EXPECT_EQ(d.items(ctl::SetupDrive), (testsupport::Items{"E:\\", "F:\\"}));
    // G: is offered in spite of its 20 MB, as the room is checked on choosing the drive and not
    // while the list is filled.
    EXPECT_EQ(d.items(ctl::InstallDrive), (testsupport::Items{"C:\\", "G:\\"}));
    EXPECT_EQ(d.text(ctl::ConnectStr), "Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;");
    EXPECT_EQ(d.text(ctl::ProgramFolder), "C:\\Kestrane40");
    EXPECT_EQ(d.text(ctl::FreeMB), "500");
    // The install drive cannot be chosen until a setup drive has been accepted.
    EXPECT_FALSE(d.enabled(ctl::InstallDrive));

    d.choose(ctl::SetupDrive, "F:\\");
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Not System Install CD");
    // A refused drive does not stay selected, so the install drive and Setup remain locked as
    // before.
    EXPECT_EQ(d.selected(ctl::SetupDrive), "");
    EXPECT_FALSE(d.enabled(ctl::InstallDrive));

    d.choose(ctl::SetupDrive, "E:\\");
    // Still the one box from F:, so E: was accepted without a message.
    EXPECT_EQ(desk.boxes().size(), 1u);
    EXPECT_TRUE(d.enabled(ctl::InstallDrive));
    EXPECT_TRUE(d.enabled(ctl::Setup));

    d.choose(ctl::InstallDrive, "G:\\");
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Not Enough Space");
    EXPECT_NE(desk.boxes()[1].text.find("G:\\ free space is : 20 MegaBytes."), std::string::npos);
    // 20 MB is below the 30 MB limit, so everything that hangs on the install drive is cleared:
    // the connect string, the selection, the free space, shown as 0 and not as 20, and with them
    // the Setup button.
    EXPECT_EQ(d.text(ctl::ConnectStr), "");
    EXPECT_EQ(d.text(ctl::FreeMB), "0");
    EXPECT_EQ(d.selected(ctl::InstallDrive), "");
    EXPECT_FALSE(d.enabled(ctl::Setup));

    d.click(ctl::Save);
    EXPECT_EQ(profile("SetupDrive"), "E:\\");
    // The refusal reaches the profile too: the install drive is saved empty while the accepted
    // setup drive is kept.
    EXPECT_EQ(profile("InstallDrive"), "");
}

// The rule behind the cases: a connect string is replaced only when it is the placeholder "Set
// Database" or names the install drive's own database. Any other string, be it a server, a DSN,
// another folder or the same folder on another drive, is kept exactly as stored, including its
// upper and lower case.
TEST_F(Setup, AChosenDatabaseStaysAtEveryStartAndDriveChoice) {
    const std::string own = "Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;";
    struct Case {
        std::string stored, kept;
    };
    const Case cases[] = {
        {"Driver=PostgreSQL ANSI;Servername=office;Database=corlith40;Username=clerk;",
         "Driver=PostgreSQL ANSI;Servername=office;Database=corlith40;Username=clerk;"},
        {"Driver=SQLite3;Database=C:\\Data\\Corlith40.db;", "Driver=SQLite3;Database=C:\\Data\\Corlith40.db;"},
        {"DSN=Corlith 4.0;", "DSN=Corlith 4.0;"},
        // The program folder of a drive other than the install drive's.
        {"Driver=SQLite3;Database=D:\\kestrane40\\corlith40.db;",
         "Driver=SQLite3;Database=D:\\kestrane40\\corlith40.db;"},
        {"Driver=SQLite3;Database=S:\\Kestrane40\\Corlith40.db;",
         "Driver=SQLite3;Database=S:\\Kestrane40\\Corlith40.db;"},
        {own, own},
        {"Set Database", own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        BrastowApp.writeProfileString("ConnectStr", c.stored.c_str());
        start();  // every start saves the settings as shown
        EXPECT_EQ(settings().text(ctl::ConnectStr), c.kept);
        EXPECT_EQ(profile("ConnectStr"), c.kept);
        EXPECT_EQ(profile("ConnectStrInstalled"), c.kept);
        DestroyWindow(window);
        desk.pump();
    }

    // Choosing install drives, one without room among them, keeps it too.
    std::string media = driveFolder("media"), small = driveFolder("small"), big = driveFolder("big");
    // A media with its marker is needed here because the install drives stay locked until a setup
    // drive is accepted.
    makeMedia(media, true);
    writeDrives("D=fixed," + big + "\nE=cdrom," + media + "\nG=fixed," + small + "\n");
    plat::drives::setFreeBytes('D', 900 * kMB);
    plat::drives::setFreeBytes('G', 20 * kMB);
    const std::string server = cases[0].stored;
    BrastowApp.writeProfileString("ConnectStr", server.c_str());
    start();
    Dialog d = settings();
    d.choose(ctl::SetupDrive, "E:\\");
    d.choose(ctl::InstallDrive, "G:\\");
    EXPECT_EQ(desk.boxes().back().caption, "Not Enough Space");
    // The same refusal empties the install drive's own connect string, but a server's string does
    // not depend on the drive and stays.
    EXPECT_EQ(d.text(ctl::ConnectStr), server);
    d.choose(ctl::InstallDrive, "D:\\");
    EXPECT_EQ(d.text(ctl::ProgramFolder), "D:\\Kestrane40");
    EXPECT_EQ(d.text(ctl::ConnectStr), server);
    d.click(ctl::Save);
    EXPECT_EQ(profile("ConnectStr"), server);
    EXPECT_EQ(profile("InstallDrive"), "D:\\");
    DestroyWindow(window);
    desk.pump();

    // The install drive's own database follows a change of drive; once on
    // the new drive, the next start keeps it there.
    BrastowApp.writeProfileString("InstallDrive", "C:\\");
    // Install drive and database both name C: now, which is what makes this string follow the
    // drive; the save above had left D: as the install drive.
    BrastowApp.writeProfileString("ConnectStr", own.c_str());
    start();
    Dialog moved = settings();
    moved.choose(ctl::SetupDrive, "E:\\");
    moved.choose(ctl::InstallDrive, "D:\\");
    const std::string onD = "Driver=SQLite3;Database=D:\\Kestrane40\\Corlith40.db;";
    EXPECT_EQ(moved.text(ctl::ConnectStr), onD);
    moved.click(ctl::Save);
    DestroyWindow(window);
    desk.pump();
    // The save stored D: for the drive and for the database alike, so at this start the string is
    // again the install drive's own and is not moved back to C:.
    start();
    EXPECT_EQ(settings().text(ctl::ConnectStr), onD);
    EXPECT_EQ(profile("ConnectStr"), onD);
}

TEST_F(Setup, TemplatesFromTheFileAndBuiltIn) {
    // A frame without a window is enough, as only its template lookups are called.
    setup::CMainFrame f;
    std::string file = plat::paths::toLinux("C:\\") + "/mfcConnectStrings.txt";
    writeFile(file,
              "3 - Driver=SQLite3;Database=x.db;\n"
              "12 - Driver=SQLite3;Database=twelve.db;\r\n"
              "A - Driver=SQLite3;Database=letter.db;\n"
              "4 - Driver=SQLite3;Database=unended.db;");
    // The lookup reads the file from the current folder, so this must come before the first call.
    SetCurrentDirectory("C:\\");
    const std::pair<int, std::string> cases[] = {
        {3, "Driver=SQLite3;Database=x.db;"},
        {1, " Driver=SQLite3;Database=twelve.db;"},  // only the first character is the number
        {0, "Driver=SQLite3;Database=letter.db;"},
        {4, brastow::connectstr::builtInTemplate(4)},  // its line has no line feed
        {9, brastow::connectstr::builtInTemplate(9)},
    };
    // The text is cut at a fixed place, four characters in. "3 - Driver" gives "Driver", while "12
    // - Driver" loses "12 -" and keeps a leading blank, filed under type 1. A letter counts as 0,
    // the carriage return is dropped, and a type without a usable line falls back to the built-in
    // template.
    for (const auto& [type, expected] : cases) EXPECT_EQ(f.GetConnectStrByType(nullptr, type), expected) << type;
    // The lines for 3, 12 and A; the unended line is not listed either.
    EXPECT_EQ(f.ConnectTypeItems(nullptr).size(), 3u);

    // Without the file in the current folder, the setup media's kestraneShip folder holds it.
    std::string media = driveFolder("media");
    writeDrives("E=cdrom," + media + "\n");
    writeFile(media + "/kestraneShip/mfcConnectStrings.txt", "5 - Driver=SQLite3;Database=media.db;\n");
    fs::remove(file);
    EXPECT_EQ(f.GetConnectStrByType("E:", 5), "Driver=SQLite3;Database=media.db;");
    // The media's file has a line for type 5 alone, so type 2 comes from the built-in templates.
    EXPECT_EQ(f.GetConnectStrByType("E:\\", 2), brastow::connectstr::builtInTemplate(2));
}

TEST_F(Setup, SetDatabaseTestsTheChosenFile) {
    writeDrives("", true);  // the test's files are on Z:
    auto db = testsupport::TestDatabase::fresh();
    // The handler below holds this by reference, so setting it before a click decides which file
    // the dialog returns.
    std::string chosen;
    desk.onCommonDialog("file", [&](plat::ui::CommonDialogRequest& r) {
        auto& f = static_cast<plat::dialogs::FileRequest&>(r);
        EXPECT_EQ(f.title, "Select Database Location and Name");
        f.path = chosen;
        return true;
    });
    start();
    Dialog d = settings();
    std::string before = d.text(ctl::ConnectStr);

    chosen = db.path();
    d.click(ctl::SetDatabase);
    std::string windows = plat::paths::toWindows(db.path());
    // The dialog handed over a Linux path; the connect string must hold its Windows form.
    EXPECT_EQ(d.text(ctl::ConnectStr), "Driver=SQLite3;Database=" + windows + ";");
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(plat::db::Pool::idleCount(d.text(ctl::ConnectStr)), 0u);  // the test connection is closed
    d.click(ctl::Save);
    EXPECT_EQ(profile("ConnectStr"), "Driver=SQLite3;Database=" + windows + ";");

    // A file that is no database: its diagnostics, and the connect string stays.
    std::string bad = testsupport::tempDir() + "/bad/notadb.db";
    writeFile(bad, std::string(4096, 'x'));
    chosen = bad;
    d.click(ctl::SetDatabase);
    ASSERT_FALSE(desk.boxes().empty());
    // A failed test may show more than one diagnostic, so their number is left open and each box
    // is checked for the caption and the opening bracket.
    for (const auto& b : desk.boxes()) {
        EXPECT_EQ(b.caption, "Database Error");
        EXPECT_EQ(b.text.front(), '[');
    }
    EXPECT_EQ(d.text(ctl::ConnectStr), "Driver=SQLite3;Database=" + windows + ";");

    // A database on a network drive is refused before any connect.
    std::string remote = driveFolder("net");
    // A copy of the database that has just passed, so the refusal can come only from the kind of
    // drive and not from the file.
    fs::copy_file(db.path(), remote + "/Corlith40.db");
    writeDrives("R=remote," + remote + "\n", true);
    // The boxes of the bad file are still listed and would spoil the count of one below.
    desk.clearBoxes();
    chosen = "R:\\Corlith40.db";
    d.click(ctl::SetDatabase);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Invalid Vantorel Setup database location");
    EXPECT_EQ(d.text(ctl::ConnectStr), "Driver=SQLite3;Database=" + windows + ";");
    (void)before;
}

TEST_F(Setup, ACancelledDataSourceRequestRetestsTheLastConnection) {
    auto db = testsupport::TestDatabase::fresh();
    start();
    // Written after the start, so the dialog still shows the string it came up with while the
    // profile already holds another.
    BrastowApp.writeProfileString("ConnectStr", db.connectStr().c_str());
    Dialog d = settings();
    // With this ticked, Set Database brings up the data source chooser instead of the file dialog.
    d.setChecked(ctl::ConnectRequest, true);
    // Must be in place before the click, because the chooser runs modally inside it.
    desk.onModal(131, [](Dialog& chooser) { chooser.click(IDCANCEL); });
    desk.clearBoxes();
    std::string shown = d.text(ctl::ConnectStr);
    d.click(ctl::SetDatabase);
    // One box in all: it reports the cancelled request, and the retest adds none of its own.
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "New Connection Failed.");
    EXPECT_NE(desk.boxes()[0].text.find("Re-Testing Last Connection."), std::string::npos);
    EXPECT_EQ(d.text(ctl::ConnectStr), shown);
}

TEST_F(Setup, ChangeFontStoresTheLetterheadFont) {
    desk.onCommonDialog("font", [](plat::ui::CommonDialogRequest& r) {
        auto& f = static_cast<plat::dialogs::FontRequest&>(r);
        f.font = LOGFONT{};
        std::strcpy(f.font.lfFaceName, "Arial");
        f.font.lfWeight = FW_BOLD;
        // The dialog counts in tenths of a point, so 120 is the 12 of the caption and the pitch
        // below. The height in the LOGFONT stays zero, so the pitch cannot have come from there.
        f.pointSize = 120;
        return true;
    });
    start();
    settings().click(ctl::ChangeFont);
    EXPECT_EQ(profile("LetterHeadFont"), "12 Point - Arial");
    EXPECT_EQ(profile("LetterHeadFontLogPitch"), "12");
    EXPECT_EQ(settings().text(ctl::FontCaption), "12 Point - Arial");
    LOGFONT lf{};
    // 60 is the size of a LOGFONT: five 4-byte numbers, eight single bytes and a face name of 32.
    // The stored size has to match it.
    ASSERT_TRUE(BrastowApp.getPrivateProfileStruct("LetterHeadFontLog", &lf, 60));
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    // Asks the letterhead field itself for its font, which shows that the choice reached the
    // screen and not just the profile.
    HFONT shown = reinterpret_cast<HFONT>(SendMessage(settings().control(ctl::LetterHead), WM_GETFONT, 0, 0));
    LOGFONT onEdit{};
    ASSERT_EQ(GetObject(shown, sizeof onEdit, &onEdit), static_cast<int>(sizeof onEdit));
    EXPECT_STREQ(onEdit.lfFaceName, "Arial");

    // A stored font of another size counts as absent: the default comes back.
    char odd[12] = {};
    // 12 bytes instead of 60, so the entry exists but cannot be read as a font.
    BrastowApp.writePrivateProfileStruct("LetterHeadFontLog", odd, sizeof odd);
    settings().click(ctl::Refresh);
    // Reading the full size works again, so Refresh has written the default over the odd entry and
    // not merely shown it.
    ASSERT_TRUE(BrastowApp.getPrivateProfileStruct("LetterHeadFontLog", &lf, 60));
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
}
