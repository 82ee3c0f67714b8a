// The FTP page of kestrane40 on the desktop: a clerk opens the SQL console's
// FTP tab, presses "Ftp", connects to a loopback server, puts a file and
// opens the FTP log from the right-click menu, all with the mouse and keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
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

QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& text) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text) return *it;
    ADD_FAILURE() << "no tree item " << text.toStdString();
    return nullptr;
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

            auto* local = screen.widgetAs<QTreeWidget>(GetDlgItem(ftp, 3056));
            ASSERT_NE(local, nullptr);
            for (const char* folder : {"C:", "out"}) {
                QTreeWidgetItem* item = itemNamed(local, folder);
                ASSERT_NE(item, nullptr);
                screen.doubleClickAt(local->viewport(), local->visualItemRect(item).center());
            }
            QTreeWidgetItem* file = itemNamed(local, "up.txt ( 5 )");
            ASSERT_NE(file, nullptr);
            // Each entry shows its kind's icon: the drive, the folder (named by
            // its path once open), the file.
            for (auto [name, picture] :
                 {std::pair{"C:", QStyle::SP_DriveHDIcon}, std::pair{"C:\\out", QStyle::SP_DirIcon}})
                if (QTreeWidgetItem* entry = itemNamed(local, name)) {
                    EXPECT_TRUE(desktoptest::showsPicture(entry->icon(0), picture)) << name;
                }
            EXPECT_TRUE(desktoptest::showsPicture(file->icon(0), QStyle::SP_FileIcon));
            screen.clickAt(local->viewport(), local->visualItemRect(file).center());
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
                [] {
                    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    for (QAction* a : menu->actions())
                        if (a->text().remove(u'&') == "Ftp Log")
                            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                });
            file = itemNamed(local, "up.txt ( 5 )");
            ASSERT_NE(file, nullptr);
            screen.clickAt(local->viewport(), local->visualItemRect(file).center(), true);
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
            auto* local = screen.widgetAs<QTreeWidget>(GetDlgItem(ftp, 3056));
            ASSERT_NE(local, nullptr);
            const char* openings[] = {"made by its button", "shown again by its button", "shown by Add of the menu"};
            for (const char* opening : openings) {
                SCOPED_TRACE(opening);
                if (opening == openings[2]) {
                    // A drive chosen, then Add of the right-click menu puts it on the list and shows it.
                    QTreeWidgetItem* drive = itemNamed(local, "C:");
                    ASSERT_NE(drive, nullptr);
                    screen.clickAt(local->viewport(), local->visualItemRect(drive).center());
                    once(
                        "the right-click menu",
                        [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
                        [] {
                            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                            for (QAction* a : menu->actions())
                                if (a->text().remove(u'&') == "Add to Transfer List")
                                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                                      menu->actionGeometry(a).center());
                            if (QApplication::activePopupWidget() == menu) {
                                ADD_FAILURE() << "no Add to Transfer List";
                                menu->close();
                            }
                        });
                    screen.clickAt(local->viewport(), local->visualItemRect(drive).center(), true);
                } else {
                    screen.click(GetDlgItem(ftp, 3062));  // Transfer List
                }
                HWND list = visibleWindow("Ftp Transfer List");
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(GetActiveWindow(), list);
                EXPECT_TRUE(IsChild(list, GetFocus())) << "the focus stayed in the FTP dialog";
                QWidget* shown = screen.widget(list);
                EXPECT_EQ(QApplication::activeWindow(), shown);
                const QRect both = shown->frameGeometry().intersected(screen.widget(ftp)->frameGeometry());
                ASSERT_FALSE(both.isEmpty());
                EXPECT_EQ(QApplication::topLevelAt(both.center()), shown) << "the list lies behind the FTP dialog";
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
            auto* local = screen.widgetAs<QTreeWidget>(GetDlgItem(ftp, 3056));
            ASSERT_NE(local, nullptr);
            QTreeWidgetItem* drive = itemNamed(local, "C:");
            ASSERT_NE(drive, nullptr);
            screen.clickAt(local->viewport(), local->visualItemRect(drive).center(), true);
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
