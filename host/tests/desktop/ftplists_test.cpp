// The FTP transfer list and log dialogs on the desktop view: a saved Put
// list shown as loaded, run with a click, and its records in the log dialog,
// each with its file's icon.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "brastow/brastowapp.h"
#include "brastow/dlgftplist.h"
#include "brastow/dlgftplog.h"
#include "desktoptest/screen.h"
#include "platform/paths.h"
#include "platform/ui.h"

namespace {

_DlgFtpItemTransfer putItem(const char* from, const char* to) {
    _DlgFtpItemTransfer t;
    std::memset(&t, 0, sizeof t);
    t.From.dwType = FTPITEM_FILE;
    t.To.dwType = FTPITEM_FILE;
    std::strcpy(t.From.szPath, from);
    std::strcpy(t.To.szPath, to);
    return t;  // no host: the run cannot connect and says so
}

}  // namespace

TEST(FtpListsOnScreen, ASavedPutListIsShownRunAndItsRecordsLogged) {
    desktoptest::Screen screen;
    std::string folder = plat::paths::toLinux("C:\\ftp");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/a.txt") << "a";
    std::ofstream(folder + "/b.txt") << "b";
    {
        std::ofstream list(folder + "/saved.tlp", std::ios::binary);
        for (auto t : {putItem("C:\\ftp\\b.txt", "/b.txt"), putItem("C:\\ftp\\a.txt", "/a.txt")})
            list.write(reinterpret_cast<const char*>(&t), sizeof t);
    }
    BrastowApp.WriteProfileString("", "FtpLog", "C:\\ftp\\screen.flg");

    CDlgFtpList lists(nullptr, &BrastowApp);
    lists.ShowWindow(SW_SHOWNORMAL);
    lists.LoadPut("C:\\ftp\\saved.tlp");
    screen.settle();
    HWND putList = GetDlgItem(lists.m_hWnd, 3076);
    EXPECT_EQ(screen.rows(putList),
              (std::vector<QStringList>{{"C:\\ftp\\a.txt", "/a.txt"}, {"C:\\ftp\\b.txt", "/b.txt"}}));
    {
        // Each row shows its file's icon.
        auto* shown = screen.widgetAs<QAbstractItemView>(putList);
        ASSERT_NE(shown, nullptr);
        for (int row : {0, 1})
            EXPECT_TRUE(desktoptest::showsPicture(shown->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>(),
                                                  QStyle::SP_FileIcon));
    }
    {
        // The status window: from 200 pixels in, 5 above the client's bottom,
        // 10 pixels wider and higher than its template's client area.
        HWND status = GetDlgItem(lists.m_hWnd, 3088);
        RECT client{}, place{}, inner{};
        GetClientRect(lists.m_hWnd, &client);
        GetWindowRect(status, &place);
        GetClientRect(status, &inner);
        MapWindowPoints(nullptr, lists.m_hWnd, reinterpret_cast<POINT*>(&place), 2);
        const int edgesX = (place.right - place.left) - inner.right, edgesY = (place.bottom - place.top) - inner.bottom;
        EXPECT_EQ(place.left, 200);
        EXPECT_EQ(place.bottom, client.bottom - 5);
        EXPECT_EQ(place.right - place.left, plat::ui::dluToPixelsX(215) - edgesX + 10);
        EXPECT_EQ(place.bottom - place.top, plat::ui::dluToPixelsY(16) - edgesY + 10);
        EXPECT_TRUE(screen.shown(status));
    }

    screen.click(GetDlgItem(lists.m_hWnd, 3049));  // Put
    // Beside the run's records, a folder's and a drive's, as a Get of an
    // interactive copy logs them.
    for (uint32_t type : {FTPITEM_FOLDER, FTPITEM_DRIVE}) {
        _DlgFtpLogItem record;
        std::memset(&record, 0, sizeof record);
        std::strcpy(record.szAction, "Get");
        record.Transfer = putItem("/tree", "C:\\ftp\\tree");
        record.Transfer.From.dwType = type;
        brastow::ftp::LogWrite(CString("C:\\ftp\\screen.flg"), &record);
    }
    screen.click(GetDlgItem(lists.m_hWnd, 3083));  // Ftp Log
    ASSERT_NE(lists.m_pLogDlg, nullptr);
    HWND log = GetDlgItem(lists.m_pLogDlg->m_hWnd, 3099);
    auto rows = screen.rows(log);
    ASSERT_EQ(rows.size(), 4u);
    for (int row : {0, 1}) {
        EXPECT_EQ(rows[row][0], "Put");
        EXPECT_EQ(rows[row][4], "Unable to connect for Put.");
    }
    {
        // Each record shows the icon of what it copied.
        auto* shown = screen.widgetAs<QAbstractItemView>(log);
        ASSERT_NE(shown, nullptr);
        const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileIcon, QStyle::SP_FileIcon, QStyle::SP_DirIcon,
                                                   QStyle::SP_DriveHDIcon};
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(desktoptest::showsPicture(shown->model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>(),
                                                  pictures[row]))
                << row;
    }
    EXPECT_TRUE(screen.shown(lists.m_pLogDlg->m_hWnd));
    screen.grab(lists.m_pLogDlg->m_hWnd, "ftplog.png");
}
