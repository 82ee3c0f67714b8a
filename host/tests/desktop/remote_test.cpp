// The remote order dialogs in kestrane40 on the desktop: the Remote File
// Management dialog of the report book opened from the Books menu, a field
// moved with the mouse, an exported definition picked and imported with its
// count shown, and Done closing the import dialog and then the dialog itself
// through the main window.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "quillard/quillardreport.h"
#include "quillard/remotedialogs.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;
namespace rd = quillard::remote;

namespace {

void writeFile(const char* windowsPath, const std::string& bytes) {
    const std::filesystem::path p = plat::paths::toLinux(windowsPath);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

}  // namespace

TEST(RemoteOnScreen, TheRemoteDialogsImportAnExportedDefinitionAndCloseThroughTheMainWindow) {
    HostOnScreen host;
    execute("insert into users (nameL, nameF) values ('Smith', 'Jo')");
    // A UoM-order definition exported once, and its export file with no record yet.
    rd::Definition def;
    rd::defInit(&def.header);
    for (int i = 0; i < rd::kFieldCount; ++i) def.header.fields[rd::kListOrder[i]] = {1, i};
    def.header.kind = 1;
    def.header.exportCount = 1;
    std::strcpy(def.header.exportFile, "C:\\out\\orders.csv");
    writeFile("C:\\kestrane\\Remote\\orders.rmt", "");
    ASSERT_TRUE(rd::writeDefinition("C:\\kestrane\\Remote\\orders.rmt", def));
    writeFile("C:\\out\\orders.csv", std::string(rd::headerLine(def.header).str()) + "\r\n");

    host.chooseMenu("Books", "Remote File Management...");
    auto* hosted = dynamic_cast<host::BookOf<quillardReport>*>(host.frame->current());
    ASSERT_NE(hosted, nullptr);
    quillardReport* report = hosted->book();
    ASSERT_NE(report->m_pRemoteDialog, nullptr);
    const HWND dialog = report->m_pRemoteDialog->m_hWnd;
    auto item = [&](int id) { return GetDlgItem(dialog, id); };
    ASSERT_TRUE(host.screen.shown(dialog));
    EXPECT_EQ(host.screen.text(dialog), "Remote File Management");

    // A field moved to the remote list with the mouse.
    host.screen.clickEntry(item(remoteCreate::kFields), "UserName");
    host.screen.click(item(remoteCreate::kFieldAdd));
    EXPECT_EQ(host.screen.items(item(remoteCreate::kRemoteFields)), QStringList{"UserName"});
    host.screen.grab(dialog, "remotecreate.png");

    // The definition picked from the box, then imported.
    // The box is typed into: its list opens with a click on its arrow.
    const HWND names = item(remoteCreate::kName);
    RECT box{};
    GetClientRect(names, &box);
    host.screen.clickPoint(names, POINT{box.right - 5, 10});
    auto* combo = host.screen.widgetAs<QComboBox>(names);
    ASSERT_TRUE(combo && combo->view()->isVisible());
    EXPECT_EQ(host.screen.items(names), QStringList{"orders"});
    host.screen.clickAt(combo->view()->viewport(),
                        combo->view()->visualRect(combo->model()->index(combo->findText("orders"), 0)).center());
    EXPECT_EQ(host.screen.text(item(remoteCreate::kExportFile)), "C:\\out\\orders.csv");
    host.screen.click(item(remoteCreate::kImport));
    // The book owns the dialogs: looked up again after each gesture.
    const auto importDialog = [&] {
        auto* manager = static_cast<remoteCreate*>(report->m_pRemoteDialog);
        return manager ? manager->importDialog() : nullptr;
    };
    ASSERT_NE(importDialog(), nullptr);
    const HWND importer = importDialog()->m_hWnd;
    ASSERT_TRUE(host.screen.shown(importer));
    const desktoptest::ShownBox told =
        host.screen.answerBox("OK", [&] { host.screen.click(GetDlgItem(importer, IDOK)); });
    EXPECT_EQ(told.title, "Remote Import");
    EXPECT_TRUE(told.text.contains("Remote file Import completed.")) << told.text.toStdString();
    EXPECT_TRUE(host.screen.text(GetDlgItem(importer, remoteImport::kStatus)).contains("Processed 0 records."));
    host.screen.grab(importer, "remoteimport.png");

    // Done: the import dialog goes and the new count shows.
    host.screen.click(GetDlgItem(importer, IDCANCEL));
    ASSERT_NE(report->m_pRemoteDialog, nullptr);
    EXPECT_EQ(importDialog(), nullptr);
    EXPECT_FALSE(IsWindow(importer));
    EXPECT_EQ(host.screen.text(item(remoteCreate::kImports)), "1");

    // Done of the dialog: kestrane40 has the report book destroy it.
    host.screen.click(item(remoteCreate::kDone));
    EXPECT_EQ(report->m_pRemoteDialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
}
