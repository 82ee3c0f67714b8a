// The FTP page of kestrane40 on the desktop: a clerk opens the SQL console's
// FTP tab, presses "Ftp", connects to a loopback server, puts a file and
// opens the FTP log from the right-click menu, all with the mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QModelIndex>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "brastow/brastowapp.h"
#include "brastow/dlgftplistedit.h"
#include "platform/paths.h"
#include "servers.h"
#include "support/hostscreen.h"
#include "testsupport/testhome.h"

using hosttest::HostOnScreen;
using hosttest::once;

namespace {

constexpr const char* kFtpCaption = "Vantorel Ftp - Double-click each desired selection ( on both sides )";

// A shown window whose caption is `caption`, or starts with it when `prefix`.
HWND visibleWindow(const std::string& caption, bool prefix = false) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        char text[300] = {};
        GetWindowText(w, text, sizeof text);
        std::string shown = text;
        if (IsWindowVisible(w) && (prefix ? shown.rfind(caption, 0) == 0 : shown == caption)) return w;
    }
    return nullptr;
}

// The open right-click menu's item of this text, clicked; the menu closes.
void chooseFromMenu(const QString& text) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    for (QAction* a : menu->actions()) {
        if (a->text().remove(u'&') == text) {
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
            return;
        }
    }
    ADD_FAILURE() << "no menu item " << text.toStdString();
    menu->close();
}

// Done of the FTP dialog at the end of a test's steps, also when one failed,
// so the program goes on; a transfer list left open would cover Done.
struct DoneAtEnd {
    desktoptest::Screen& screen;
    HWND ftp;
    ~DoneAtEnd() {
        if (HWND list = visibleWindow("Ftp Transfer List")) ShowWindow(list, SW_HIDE);
        if (IsWindowVisible(ftp)) screen.click(GetDlgItem(ftp, IDCANCEL));
    }
};

}  // namespace

TEST(FtpPageOnScreen, AClerkConnectsPutsAFileAndFindsItsRecordInTheLog) {
    const std::string root = testsupport::tempDir() + "/ftproot";
    std::filesystem::create_directories(root);
    auto server = ftptest::startFtp(root, "tester", "s3cret");
    const std::string address = "127.0.0.1:" + std::to_string(server->port());
    std::filesystem::create_directories(plat::paths::toLinux("C:\\out"));
    std::ofstream(plat::paths::toLinux("C:\\out\\up.txt")) << "hello";
    BrastowApp.WriteProfileString("", "FtpId", "tester");
    brastow::ftp::storePassword(&BrastowApp, "s3cret");
    BrastowApp.WriteProfileString("", "FtpLog", "C:\\ftp.flg");

    HostOnScreen host;
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("FTP");

    std::vector<QStringList> logged;
    bool finished = false;
    once(
        "the FTP dialog", [] { return visibleWindow(kFtpCaption) != nullptr; },
        [&] {
            HWND ftp = visibleWindow(kFtpCaption);
            auto& screen = host.screen;
            DoneAtEnd done{screen, ftp};
            screen.type(GetDlgItem(ftp, 3070), QString::fromStdString(address));
            screen.click(GetDlgItem(ftp, 3058));  // Connect
            EXPECT_EQ(screen.items(GetDlgItem(ftp, 3057)), QStringList{QString::fromStdString("/" + address)});

            // The tree builds its items anew whenever the model's tree changes
            // (a press on an item scrolls it into view): each entry is looked
            // up by its text at each use.
            const HWND local = GetDlgItem(ftp, 3056);
            for (const char* folder : {"C:", "out"}) screen.doubleClickEntry(local, folder);
            // Each entry shows its kind's icon: the drive, the folder (named by
            // its path once open), the file.
            for (auto [name, picture] :
                 {std::pair{"C:", QStyle::SP_DriveHDIcon}, std::pair{"C:\\out", QStyle::SP_DirIcon},
                  std::pair{"up.txt ( 5 )", QStyle::SP_FileIcon}})
                if (const QModelIndex entry = screen.entry(local, name); entry.isValid()) {
                    EXPECT_TRUE(desktoptest::showsPicture(entry.data(Qt::DecorationRole).value<QIcon>(), picture))
                        << name;
                }
            screen.clickEntry(local, "up.txt ( 5 )");
            EXPECT_EQ(screen.text(GetDlgItem(ftp, 3063)), "C:\\out\\up.txt");

            // Put opens the progress dialog ("Ftp : " and the file); its Transfer starts the copy.
            once(
                "the progress dialog", [] { return visibleWindow("Ftp : ", true) != nullptr; },
                [&] { screen.click(GetDlgItem(visibleWindow("Ftp : ", true), 3051)); });
            screen.click(GetDlgItem(ftp, 3049));

            // The right-click menu's "Ftp Log".
            once(
                "the right-click menu",
                [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                [] { chooseFromMenu("Ftp Log"); });
            screen.clickEntry(local, "up.txt ( 5 )", true);
            HWND log = visibleWindow("C:\\ftp.flg");  // the log dialog shows its file
            ASSERT_NE(log, nullptr);
            logged = screen.rows(GetDlgItem(log, 3099));
            screen.grab(ftp, "ftpdialog.png");
            finished = true;
        });
    host.screen.click(host.control(3117));  // Ftp: runs until Done

    EXPECT_TRUE(finished);
    EXPECT_EQ(visibleWindow(kFtpCaption), nullptr);
    std::ifstream put(root + "/up.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(put), {}), "hello");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0][0], "Put");
    EXPECT_EQ(logged[0][2], "C:\\out\\up.txt");
    EXPECT_EQ(logged[0][3], "/up.txt");
    EXPECT_EQ(logged[0][4], "Transfer OK");
}

// Transfer List opens in front of the FTP dialog it is opened from: active,
// with the focus, over the dialog where the two meet, and it takes the keys.
TEST(FtpPageOnScreen, TheTransferListOpensInFrontOfTheFtpDialog) {
    HostOnScreen host;
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("FTP");
    bool looked = false;
    once(
        "the FTP dialog", [] { return visibleWindow(kFtpCaption) != nullptr; },
        [&] {
            HWND ftp = visibleWindow(kFtpCaption);
            auto& screen = host.screen;
            DoneAtEnd done{screen, ftp};
            const HWND local = GetDlgItem(ftp, 3056);
            const char* openings[] = {"made by its button", "shown again by its button", "shown by Add of the menu"};
            for (const char* opening : openings) {
                SCOPED_TRACE(opening);
                if (opening == openings[2]) {
                    // A drive chosen, then Add of the right-click menu puts it on the list and shows it.
                    screen.clickEntry(local, "C:");
                    once(
                        "the right-click menu",
                        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                        [] { chooseFromMenu("Add to Transfer List"); });
                    screen.clickEntry(local, "C:", true);
                } else {
                    screen.click(GetDlgItem(ftp, 3062));  // Transfer List
                }
                HWND list = visibleWindow("Ftp Transfer List");
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(GetActiveWindow(), list);
                EXPECT_TRUE(IsChild(list, GetFocus())) << "the focus stayed in the FTP dialog";
                QWidget* shown = screen.widget(list);
                // An X server makes a window active in its own time (offscreen: at once).
                (void)desktoptest::waitUntilActive(shown);
                EXPECT_EQ(QApplication::activeWindow(), shown);
                const QRect both = shown->frameGeometry().intersected(screen.widget(ftp)->frameGeometry());
                ASSERT_FALSE(both.isEmpty());
                QWidget* front = desktoptest::shownAt(both.center());
                EXPECT_EQ(front ? front->window() : nullptr, shown) << "the list lies behind the FTP dialog";
                screen.click(GetDlgItem(list, IDOK));  // Done: the list goes out of the way
                EXPECT_FALSE(IsWindowVisible(list));
            }
            looked = true;
        });
    host.screen.click(host.control(3117));  // Ftp: runs until Done
    EXPECT_TRUE(looked);
}

// Read-only (-RO1): the FTP dialog has no Put and its right-click menu no
// transfer-list changes; its transfer list is loaded and got, never changed,
// saved or put.
TEST(FtpPageOnScreen, ReadOnlyShowsNoPutAndNoTransferListChanges) {
    hosttest::makeProgramDatabase();
    HostOnScreen host(host::libraryBooks(), {"-RO1"});
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("FTP");
    bool looked = false;
    once(
        "the FTP dialog", [] { return visibleWindow(kFtpCaption) != nullptr; },
        [&] {
            HWND ftp = visibleWindow(kFtpCaption);
            auto& screen = host.screen;
            DoneAtEnd done{screen, ftp};
            EXPECT_FALSE(screen.shown(GetDlgItem(ftp, 3049)));  // Put
            EXPECT_TRUE(screen.shown(GetDlgItem(ftp, 3050)));   // Get
            // The right-click menu offers the log only.
            QStringList offered;
            once(
                "the right-click menu",
                [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                [&] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    for (QAction* a : menu->actions())
                        if (!a->isSeparator()) offered << a->text().remove(u'&');
                    menu->close();
                });
            screen.clickEntry(GetDlgItem(ftp, 3056), "C:", true);
            EXPECT_EQ(offered, QStringList{"Ftp Log"});

            screen.click(GetDlgItem(ftp, 3062));  // Transfer List
            HWND list = visibleWindow("Ftp Transfer List");
            ASSERT_NE(list, nullptr);
            // Save, Add, Delete, Edit and Put of the put list; Save, Add, Delete and Edit of the get list.
            for (int id : {3077, 3085, 3074, 3081, 3049, 3079, 3086, 3073, 3084})
                EXPECT_FALSE(screen.shown(GetDlgItem(list, id))) << id;
            for (int id : {3078, 3080, 3050}) EXPECT_TRUE(screen.shown(GetDlgItem(list, id))) << id;  // Load, Load, Get
            screen.click(GetDlgItem(list, IDOK));  // Done: the list goes out of the way
            looked = true;
        });
    host.screen.click(host.control(3117));  // Ftp: runs until Done
    EXPECT_TRUE(looked);
}
