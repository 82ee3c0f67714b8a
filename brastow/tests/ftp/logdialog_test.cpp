// The FTP log dialog and its record view on real log files: the rows with
// their icons, the filters, the view, the copy and the emptying.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <string>

#include "brastow/dlgftplog.h"
#include "ftpfixture.h"
#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "platform/ui.h"
#include "testsupport/commondialogs.h"

namespace fs = std::filesystem;
using ftptest::readFile;
using testsupport::Dialog;

namespace {

constexpr int kList = 3099;
constexpr int kGetOnly = 3096, kPutOnly = 3097, kAll = 3095;
constexpr int kView = 3098, kSave = 3101, kClear = 3094;

std::string local(const std::string& windowsPath) { return plat::paths::toLinux(windowsPath); }

void append(const std::string& log, const char* action, const std::string& from, const char* password = "",
            uint32_t fromType = FTPITEM_FILE) {
    _DlgFtpLogItem r;
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.szAction, action);
    std::strcpy(r.Transfer.szHost, "127.0.0.1");
    std::strcpy(r.Transfer.szUserId, "tester");
    r.Transfer.From.dwType = fromType;
    r.Transfer.To.dwType = FTPITEM_FILE;
    r.Transfer.From.dwSize = 12;
    std::strcpy(r.Transfer.From.szPath, from.c_str());
    std::strcpy(r.Transfer.To.szPath, "/to");
    std::strcpy(r.szComment, "Transfer OK");
    brastow::ftp::LogWrite(CString(log), &r);
    if (*password) {
        // An older log: its password bytes written as they were.
        std::string bytes = readFile(local(log));
        bytes.replace(bytes.size() - sizeof r + 556, std::strlen(password), password);
        ftptest::writeFile(local(log), bytes);
    }
}

LPARAM itemData(HWND list, int row) {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = row;
    SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return it.lParam;
}

// The picture a row shows beside its action: the name of the icon its image
// is in the list's small images; "" for none.
std::string pictureOf(HWND list, int row) {
    LVITEM it{};
    it.mask = LVIF_IMAGE;
    it.iItem = row;
    SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    return plat::ui::imagePicture(images, it.iImage);
}

class LogDialog : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(local("C:\\logs"));
        plat::clock::setFixed(1767828600000);  // 2026-01-07 23:30:00 UTC
    }
    std::unique_ptr<CDlgFtpLog> open(const char* log) {
        auto dlg = std::make_unique<CDlgFtpLog>(nullptr, log);
        dlg->ShowWindow(SW_SHOWNORMAL);
        desk.pump();  // the posted reload
        return dlg;
    }
    testsupport::TestDesktop desk;
};

TEST_F(LogDialog, ThePutFilterShowsThePutRecordsByTheirPositions) {
    const char* log = "C:\\logs\\a.flg";
    append(log, "Get", "/g1");
    append(log, "Put", "C:\\p1");
    append(log, "Get", "/g2");
    append(log, "Put", "C:\\p2", "s3cret");
    auto dlg = open(log);
    Dialog d(dlg->m_hWnd);
    EXPECT_EQ(d.caption(), log);
    EXPECT_EQ(d.items(kList).size(), 4u);
    d.click(kPutOnly);
    ASSERT_EQ(d.rows(kList).size(), 2u);
    EXPECT_EQ(itemData(d.control(kList), 0), 1620);
    EXPECT_EQ(itemData(d.control(kList), 1), 4860);
    EXPECT_EQ(d.rows(kList)[1],
              (std::vector<std::string>{"Put", "01/07/2026 23:30:00", "C:\\p2", "/to", "Transfer OK"}));
    d.click(kGetOnly);
    EXPECT_EQ(d.items(kList), (testsupport::Items{"Get", "Get"}));

    // The view shows the record clicked, with its password masked.
    d.click(kPutOnly);
    d.click(kView);  // no row clicked yet: nothing
    EXPECT_EQ(dlg->m_pLogView, nullptr);
    d.selectAt(kList, 1);
    d.click(kView);
    ASSERT_NE(dlg->m_pLogView, nullptr);
    Dialog v(dlg->m_pLogView->m_hWnd);
    EXPECT_TRUE(v.shown());
    EXPECT_EQ(v.text(3102), "Put");
    EXPECT_EQ(v.text(3110), "C:\\p2 -> /to");
    EXPECT_EQ(v.text(3108), "File -> File");
    EXPECT_EQ(v.text(3109), "12 -> 0");
    EXPECT_EQ(v.text(3106), "tester");
    EXPECT_EQ(v.text(3107), "********");

    // A click beside every row forgets the row: the view button does nothing.
    d.selectAt(kList, 0);
    RECT client{};
    GetClientRect(d.control(kList), &client);
    plat::ui::input::click(d.control(kList), POINT{5, client.bottom - 3});
    desk.pump();
    EXPECT_LT(dlg->m_itemClicked.position, 0);
    d.click(kAll);
}

// Each row shows the icon of its From item's type, under every filter; a
// type other than folder, file and drive shows none, and the view's type
// text then starts with the To part.
TEST_F(LogDialog, EachRowShowsItsFromItemsIcon) {
    const char* log = "C:\\logs\\icons.flg";
    struct Case {
        uint32_t type;
        const char* picture;
    };
    const Case cases[] = {
        {FTPITEM_FOLDER, "folder"}, {FTPITEM_FILE, "file"}, {FTPITEM_DRIVE, "drive"}, {3, ""}, {0, ""}, {8, ""}};
    for (const Case& c : cases) append(log, "Put", "C:\\" + std::to_string(c.type), "", c.type);
    auto dlg = open(log);
    Dialog d(dlg->m_hWnd);
    for (int filter : {kAll, kPutOnly}) {
        d.click(filter);
        ASSERT_EQ(d.rows(kList).size(), std::size(cases));
        for (size_t row = 0; row < std::size(cases); ++row)
            EXPECT_EQ(pictureOf(d.control(kList), static_cast<int>(row)), cases[row].picture) << cases[row].type;
    }
    d.selectAt(kList, 3);
    d.click(kView);
    ASSERT_NE(dlg->m_pLogView, nullptr);
    EXPECT_EQ(Dialog(dlg->m_pLogView->m_hWnd).text(3108), " -> File");
}

TEST_F(LogDialog, TheDateIsUtcWhateverTheZone) {
    const char* saved = std::getenv("TZ");
    std::string before = saved ? saved : "";
    setenv("TZ", "Pacific/Auckland", 1);
    tzset();
    append("C:\\logs\\tz.flg", "Put", "C:\\x");
    auto dlg = open("C:\\logs\\tz.flg");
    std::string date = Dialog(dlg->m_hWnd).rows(kList)[0][1];
    if (saved)
        setenv("TZ", before.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(date, "01/07/2026 23:30:00");
}

TEST_F(LogDialog, ACopyGetsItsExtensionAndACopyOntoTheLogKeepsIt) {
    const char* log = "C:\\logs\\run.flg";
    append(log, "Put", "C:\\a");
    append(log, "Get", "/b");
    {
        auto bytes = readFile(local(log));
        ftptest::writeFile(local(log), bytes + std::string(100, 'z'));  // a short tail
    }
    auto dlg = open(log);
    Dialog d(dlg->m_hWnd);
    EXPECT_EQ(d.items(kList).size(), 2u);
    testsupport::CommonDialogs files;
    files.chooseFile("C:\\logs\\copy");
    d.click(kSave);
    EXPECT_EQ(fs::file_size(local("C:\\logs\\copy.flg")), 3240u);  // the tail stays behind

    files.chooseFile("C:\\logs\\run.flg");
    d.click(kSave);
    EXPECT_EQ(fs::file_size(local(log)), 3340u);

    d.click(kClear);
    EXPECT_EQ(fs::file_size(local(log)), 0u);
    EXPECT_EQ(d.items(kList).size(), 2u);  // until the next load
}

}  // namespace
