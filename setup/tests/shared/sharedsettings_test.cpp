// The settings Fendlow40 saves are the ones the main program reads: saved in
// Fendlow40's settings dialog, they come back the same on kestrane40's SQL
// console "Settings" page, in the same home.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "brastow/brastowapp.h"
#include "brastow/bookpagesqlset.h"
#include "brastow/booksql.h"
#include "host/mainframe.h"
#include "host/startup.h"
#include "kdb/schema.h"
#include "platform/commondialogs.h"
#include "platform/menus.h"
#include "platform/paths.h"
#include "setup/setup.h"
#include "testsupport/desktop.h"
#include "testsupport/testhome.h"

namespace fs = std::filesystem;
using testsupport::Dialog;
namespace ctl = setup::ctl;

namespace {

// The console's Settings page.
namespace console {
constexpr int ConnectStr = 1003, LetterHead = 1004, AlignLeft = 1007, AlignCenter = 1008, AlignRight = 1009,
              UseLetterHead = 1010, FontCaption = 1014, DecimalPlaces = 1015, TitleTotalChar = 1016,
              FieldWrapping = 1022, LogSize = 1030, LogBytes = 1031;
}

}  // namespace

// Runs both programs one after the other in one process and one home. Fendlow40 is filled in,
// saved and closed first, then the main program starts and its console page is read, so whatever
// matches at the end has passed through the stored settings.
TEST(SharedSettings, WhatFendlow40SavesTheConsoleShows) {
    testsupport::TestDesktop desk;
    std::ofstream(std::string(getenv("XDG_CONFIG_HOME")) + "/kestrane40/drives.ini") << "[drives]\nZ=-\n";
    plat::drives::setFreeBytes('C', 500ull * 1048576);
    // The database the settings name, as an install leaves it.
    std::string file = plat::paths::toLinux("C:\\Kestrane40\\Corlith40.db");
    fs::create_directories(fs::path(file).parent_path());
    ASSERT_TRUE(kdb::createFreshSqlite(file));

    // The handler stands in for the user and must be in place before the ChangeFont click below.
    // The point size is in tenths: 120 comes back as "12 Point" in the caption checked at the end.
    desk.onCommonDialog("font", [](plat::ui::CommonDialogRequest& r) {
        auto& f = static_cast<plat::dialogs::FontRequest&>(r);
        f.font = LOGFONT{};
        std::strcpy(f.font.lfFaceName, "Arial");
        f.font.lfWeight = FW_BOLD;
        f.pointSize = 120;
        return true;
    });
    setup::CMainFrame* setupFrame = setup::start("/opt/kestrane/bin/Fendlow40");
    ASSERT_NE(setupFrame, nullptr);
    const HWND setupWindow = setupFrame->m_hWnd;  // a closed frame has deleted itself
    desk.pump();
    Dialog s = desk.dialog(setupFrame->m_hDlgSettings);
    s.setChecked(ctl::UseLetterHead, true).type(ctl::LetterHead, "Kestrane Irrigation\r\nBox 12, Moab");
    s.setChecked(ctl::FieldWrapping, false).type(ctl::DecimalPlaces, "3").type(ctl::TitleTotalChar, "=");
    // Save is clicked last so that the values typed and picked before it are part of what is
    // stored.
    s.type(ctl::LogSize, "4").click(ctl::AlignCenter).click(ctl::ChangeFont).click(ctl::Save);
    // Kept as a string because the dialog is gone by the time the console's text is compared with
    // it.
    std::string connect = s.text(ctl::ConnectStr);
    EXPECT_EQ(connect, "Driver=SQLite3;Database=C:\\Kestrane40\\Corlith40.db;");
    // The setup window is closed and its messages are pumped before the main program starts, so
    // the two frames do not overlap.
    DestroyWindow(setupWindow);
    desk.pump();

    char program[] = "kestrane40";
    char* argv[] = {program};
    host::MainFrame* main = host::start(host::parseOptions(1, argv), host::libraryBooks());
    ASSERT_NE(main, nullptr);
    const HWND mainWindow = *main;  // a closed frame has deleted itself
    desk.pump();
    // Books > SQL Console, wherever its line is in the menu.
    UINT line = 0;
    while (line < host::libraryBooks().size() && host::libraryBooks()[line].caption != "&SQL Console") ++line;
    // The search stops at the size of the list when no caption matches, so this check must come
    // before line is used as an offset.
    ASSERT_LT(line, host::libraryBooks().size());
    // The same offset serves twice: added to kFirstBook it is the menu command, and added to
    // kFirstBookWindow it finds the book's tab window further down.
    ASSERT_TRUE(plat::menus::choose(*main, host::kFirstBook + line));
    desk.pump();
    // The cast gives null if the book now on view is another one, which ends the test before its
    // pages are touched.
    auto* hosted = dynamic_cast<host::BookOf<BookSQL>*>(main->current());
    ASSERT_NE(hosted, nullptr);
    BookSQL* sqlConsole = hosted->book();
    desk.dialog(*main).select(static_cast<int>(host::kFirstBookWindow + line), "Settings");
    Dialog c = desk.dialog(sqlConsole->pPageSet->hDialog);
    ASSERT_TRUE(c.shown());

    EXPECT_EQ(c.text(console::ConnectStr), connect);
    EXPECT_EQ(c.text(console::LetterHead), "Kestrane Irrigation\r\nBox 12, Moab");
    EXPECT_TRUE(c.checked(console::UseLetterHead));
    EXPECT_FALSE(c.checked(console::FieldWrapping));
    EXPECT_EQ(c.text(console::DecimalPlaces), "3");
    EXPECT_EQ(c.text(console::TitleTotalChar), "=");
    EXPECT_FALSE(c.checked(console::AlignLeft));
    EXPECT_TRUE(c.checked(console::AlignCenter));
    EXPECT_FALSE(c.checked(console::AlignRight));
    EXPECT_EQ(c.text(console::LogSize), "4");
    // The size typed as 4 is in megabytes, and the console also shows it in bytes: 4 * 1048576 =
    // 4194304.
    EXPECT_EQ(c.text(console::LogBytes), std::to_string(4ull * 1048576));
    EXPECT_EQ(c.text(console::FontCaption), "12 Point - Arial");
    // Covers both programs, since the same desktop served them: neither may have raised a box on
    // the way.
    EXPECT_TRUE(desk.boxes().empty());
    DestroyWindow(mainWindow);
    desk.pump();
}
