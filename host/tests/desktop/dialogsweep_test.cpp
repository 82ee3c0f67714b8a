// Every part of every control of each dialog a clerk opens from the books, in
// its states, clicked as shown and with the dialog greyed whole, on a writing
// and on a read-only desk: the program lives, the greyed fields show what
// they showed, and the database and the files the dialogs read are the same
// byte for byte. The buttons that act are never pressed in a live dialog
// (clickEveryPart presses only Qt's own parts of a control that is not
// greyed); each dialog is closed with its Done or Cancel.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bookpagecreateorderbilling.h"
#include "bookpageorderbillrate.h"
#include "brastow/brastowapp.h"
#include "brastow/dlgftpitem.h"
#include "brastow/dlgftplist.h"
#include "brastow/dlgftplistedit.h"
#include "desktoptest/look.h"
#include "desktoptest/parts.h"
#include "platform/paths.h"
#include "quillard/quillardreport.h"
#include "quillard/remotedialogs.h"
#include "servers.h"
#include "support/hostscreen.h"
#include "support/sweep.h"
#include "testsupport/faults.h"
#include "testsupport/testhome.h"

using hosttest::HostOnScreen;
using hosttest::shownWindow;
namespace rd = quillard::remote;

// Named: the build joins test files into one unit.
namespace dialogsweep {

constexpr const char* kFtpCaption = "Vantorel Ftp - Double-click each desired selection ( on both sides )";
constexpr const char* kDefinition = "C:\\kestrane\\Remote\\orders.rmt";
constexpr const char* kExported = "C:\\out\\orders.csv";
constexpr const char* kFtpLog = "C:\\ftp\\sweep.flg";

// What the dialogs list beyond the sweep's district: a certificate of
// Smith's with an inventory, an order of his this week, a transfer of his, a reading of North Gate not yet
// disbursed, East Gate's meter reset, a gate without readings, and a remote
// definition exported once, and an FTP log of thirty records.
void addDialogRows() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    const LONG smith = std::stol(hosttest::firstCell("select min(userID) from users where nameL = 'Smith'"));
    const LONG holding = std::stol(hosttest::firstCell(
        ("select min(watertypeuserID) from WaterTypeUser where userID = " + std::to_string(smith)).c_str()));
    const LONG jones = std::stol(hosttest::firstCell("select min(userID) from users where nameL = 'Jones'"));
    d.transfer(holding,
               std::stol(hosttest::firstCell(
                   ("select min(watertypeuserID) from WaterTypeUser where userID = " + std::to_string(jones)).c_str())),
               1.0);
    const LONG certificate = d.certificate({.holding = holding,
                                            .to = smith,
                                            .fromDate = "2025-04-01 00:00:00",
                                            .toDate = "2025-04-01 00:00:00",
                                            .type = 1,
                                            .source = 1,
                                            .category = 1,
                                            .name = "S-100",
                                            .kind = "Primary",
                                            .shares = 10,
                                            .value = 500,
                                            .active = 1,
                                            .splitFrom = -1,
                                            .combineTo = -1});
    d.reading(1, {.reading = 900,
                  .volume = 120,
                  .start = "2026-04-01 00:00:00",
                  .end = "2026-04-30 00:00:00",
                  .flags = 0,
                  .updated = "2026-05-01 08:00:00"});
    d.certificateInventory({.certificate = certificate, .holding = holding, .valid = 1});
    d.gate("South Gate");
    d.reading(d.gate("East Gate"), {.reading = 0,
                                    .volume = 0,
                                    .start = "2026-04-01 00:00:00",
                                    .end = "2026-04-01 00:00:00",
                                    .flags = 1,
                                    .updated = "2026-04-01 08:00:00"});
    d.order(holding, 1.0, "2026-01-07 06:00:00", "2026-01-07 18:00:00");  // in the week on view
    plat::db::Pool::closeIdle(host::kDefaultConnect);

    rd::Definition def;
    rd::defInit(&def.header);
    for (int i = 0; i < rd::kFieldCount; ++i) def.header.fields[rd::kListOrder[i]] = {1, i};
    def.header.kind = 1;
    def.header.exportCount = 1;
    std::strcpy(def.header.exportFile, kExported);
    for (const char* file : {kDefinition, kExported})
        std::filesystem::create_directories(std::filesystem::path(plat::paths::toLinux(file)).parent_path());
    ASSERT_TRUE(rd::writeDefinition(kDefinition, def));
    std::ofstream(plat::paths::toLinux(kExported), std::ios::binary)
        << std::string(rd::headerLine(def.header).str()) << "\r\n";
    BrastowApp.WriteProfileString("", "FtpLog", kFtpLog);
    std::filesystem::create_directories(std::filesystem::path(plat::paths::toLinux(kFtpLog)).parent_path());
    for (int i = 0; i < 30; ++i) {  // a log that scrolls
        _DlgFtpLogItem put{};
        std::strcpy(put.szAction, i % 2 ? "Put" : "Get");
        std::snprintf(put.Transfer.From.szPath, sizeof put.Transfer.From.szPath, "C:\\out\\file%d.txt", i);
        std::snprintf(put.Transfer.To.szPath, sizeof put.Transfer.To.szPath, "/file%d.txt", i);
        std::strcpy(put.szComment, "Transfer OK");
        brastow::ftp::LogWrite(kFtpLog, &put);
    }
}

// The shown top-level window of this caption (or whose caption starts with
// it), or null.
HWND shownCaptioned(const std::string& caption, bool prefix) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        const std::string text = hosttest::windowText(w);
        if (IsWindowVisible(w) && (prefix ? text.rfind(caption, 0) == 0 : text == caption)) return w;
    }
    return nullptr;
}

// The sweep of the dialogs on one desk, and what it clicked.
struct Sweep {
    HostOnScreen& host;
    bool readOnly;
    // The files the dialogs read, with the bytes they must still have at the end.
    std::map<std::string, std::string>& files;
    desktoptest::Clicked clicked;
    int dialogs = 0;

    // Every part of every control of the dialog on view, as shown and greyed whole.
    void parts(HWND dialog, const std::string& state) {
        SCOPED_TRACE(state);
        ASSERT_NE(dialog, nullptr) << "not open";
        ASSERT_TRUE(host.screen.shown(dialog));
        const int asked = host.screen.desktop().questionsAsked();
        const std::multiset<std::string> windows = hosttest::shownWindows();
        clicked += desktoptest::clickEveryPartGreyedAndNot(host.screen, dialog, dialog);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(host.screen.desktop().questionsAsked(), asked) << "a click raised a message box";
        EXPECT_EQ(hosttest::shownWindows(), windows) << "a click opened (or closed) a window";
        ++dialogs;
    }
    // The shown dialog of this caption (or whose caption starts with it)
    // swept, then closed with its button `close`.
    void partsThenClose(const char* caption, int close, bool prefix = false) {
        const HWND dialog = shownCaptioned(caption, prefix);
        parts(dialog, caption);
        if (dialog && IsWindow(dialog)) host.screen.click(GetDlgItem(dialog, close));
        EXPECT_FALSE(IsWindow(dialog) && IsWindowVisible(dialog)) << caption << " is still open";
    }
    // A dialog of Qt's own (D: a file or print dialog) `open` runs: swept,
    // then closed with its Cancel.
    template <class D>
    void qtDialog(const std::string& what, const std::function<void()>& open) {
        auto swept = std::make_shared<bool>(false);
        Sweep* self = this;
        desktoptest::whenOpen<D>(what, [self, swept, what](D* d) {
            SCOPED_TRACE(what);
            self->clicked += desktoptest::clickEveryPartOfQtDialog(self->host.screen, d);
            ++self->dialogs;
            *swept = true;
            auto* buttons = d->template findChild<QDialogButtonBox*>();
            QPushButton* cancel = buttons ? buttons->button(QDialogButtonBox::Cancel) : nullptr;
            ASSERT_TRUE(desktoptest::canBeClicked(cancel)) << what << " has no Cancel to click";
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        open();
        EXPECT_TRUE(*swept) << what << " never came";
    }
    // A dialog `open` runs in a loop of its own: `inside` acts on it once it
    // is shown, and closes it.
    // With `prefix`, the dialog's caption starts with `caption`.
    void modal(const std::string& caption, const std::function<void()>& open, const std::function<void(HWND)>& inside,
               bool prefix = false) {
        auto reached = std::make_shared<bool>(false);
        HostOnScreen* on = &host;
        hosttest::once(
            caption.c_str(),
            [caption, prefix, on] {
                const HWND d = shownCaptioned(caption, prefix);
                return d && desktoptest::canBeClicked(on->screen.desktop().widget(d));
            },
            [caption, prefix, reached, inside] {
                *reached = true;
                inside(shownCaptioned(caption, prefix));
            });
        open();
        EXPECT_TRUE(*reached) << caption << " never came";
    }
};

using Opening = std::function<void(Sweep&)>;

// ---- the data book

void userFinder(Sweep& s) {
    auto& host = s.host;
    host.clickTab("User");
    s.modal(
        "Select User", [&] { host.screen.click(host.control(1025)); },  // Find
        [&](HWND d) {
            s.parts(d, "Select User");
            host.screen.click(GetDlgItem(d, IDCANCEL));
        });
}

void orderDialogs(Sweep& s) {
    auto& host = s.host;
    host.clickTab("Order");
    host.lookUp(host.control(1020), "Smith", "Smith, Ann B");
    host.screen.click(host.control(1133));  // User Stats
    s.partsThenClose("Stats for : Smith, Ann B", IDOK);
    host.screen.click(host.control(1269));  // Schedule(s), no order on view: his daily schedules
    s.partsThenClose("Schedule Management", 1205);
    host.screen.click(host.control(1081), true);  // a right click on his orders: the list of them all
    s.partsThenClose("UoM Order List", IDCANCEL);
    host.clickEntry(host.control(1081), 0);
    host.screen.click(host.control(1269));  // Schedule(s) of the order on view
    s.partsThenClose("Schedule Management", 1205);
}

void certificateDialogs(Sweep& s) {
    auto& host = s.host;
    host.clickTab("Certificates");
    host.screen.type(host.control(1394), "Smith");
    host.clickRow(host.control(1641), 0);
    host.screen.click(host.control(1399));  // Comments
    s.partsThenClose("Water Certificate Comments - ", 2, true);
    host.screen.click(host.control(1407));  // Inventory(s)
    const HWND inventories = shownWindow("Inventory Management");
    s.parts(inventories, "Inventory Management");
    if (!inventories) return;
    host.clickRow(GetDlgItem(inventories, 1641), 0);
    s.parts(inventories, "Inventory Management, an inventory chosen");
    if (!s.readOnly) {
        // The holdings to attach: the read-only desk has no Import.
        s.modal(
            "Select User Inventory", [&] { host.screen.click(GetDlgItem(inventories, 1427)); },  // Import
            [&](HWND d) {
                s.parts(d, "Select User Inventory");
                host.screen.click(GetDlgItem(d, 2));  // Done
            });
    }
    host.screen.click(GetDlgItem(inventories, 1205));  // Done
}

void meterDialogs(Sweep& s) {
    auto& host = s.host;
    host.clickTab("Meter");
    host.lookUp(host.control(1320), "No", "North Gate");
    host.clickRow(host.control(1641), 0);   // the reading not yet disbursed
    host.screen.click(host.control(1331));  // Disburse
    s.partsThenClose("Meter Volume Disbursements", IDOK);
    if (s.readOnly) return;                 // no meter resets, no readings added
    host.screen.click(host.control(1372));  // Meter Reset
    s.partsThenClose("Meter Reset", IDCANCEL);
    host.retype(host.control(1320), "");
    host.lookUp(host.control(1320), "Ea", "East Gate");
    host.clickRow(host.control(1641), 0);   // its reset
    host.screen.click(host.control(1374));  // Meter Reset Delete
    s.partsThenClose("Meter Reset Delete", IDCANCEL);
    // A gate without readings asks the first reading's date.
    host.retype(host.control(1320), "");
    host.lookUp(host.control(1320), "So", "South Gate");
    host.retype(host.control(1322), "500");
    host.screen.click(host.control(1324));  // Add Reading: the box asking gets its OK (unattended)
    const HWND vitals = shownWindow("Set Meter Vitals");
    s.parts(vitals, "Set Meter Vitals, the starting reading open");
    if (!vitals) return;
    host.screen.click(GetDlgItem(vitals, 1043));  // Edit Start Meter Reading: its field greyed
    s.partsThenClose("Set Meter Vitals", IDCANCEL);
}

// ---- the contract book

void assessmentDialogs(Sweep& s) {
    auto& host = s.host;
    host.clickTab("User Assessments/Billing");
    if (s.readOnly) return;              // the read-only desk creates neither
    host.screen.click(host.control(1));  // Create Assessments
    s.partsThenClose("Create Assessments", 2);
    host.screen.click(host.control(1060));  // Create Billing
    s.partsThenClose("Create Billing", 2);
}

void orderBillingDialogs(Sweep& s) {
    auto& host = s.host;
    host.clickTab("User Billing");
    host.screen.click(host.control(1097));  // Create UoM Order Bill Rate(s)
    s.partsThenClose("Order Bill Rates Management", bookpageOrderBillRate::kDone);
    host.screen.click(host.control(1100));  // Generate UoM Order Billing
    const HWND billing = shownWindow("Create Billing");
    s.parts(billing, "Create Billing of orders");
    if (!billing) return;
    host.screen.click(GetDlgItem(billing, bookpageCreateOrderBilling::kPickStart));
    s.partsThenClose("Select a Date", IDCANCEL);
    host.screen.click(GetDlgItem(billing, bookpageCreateOrderBilling::kBillingPeriods));
    s.partsThenClose("UoM Order Billings", IDCANCEL);
    host.screen.click(GetDlgItem(billing, bookpageCreateOrderBilling::kDone));
}

void transferDialog(Sweep& s) {
    auto& host = s.host;
    host.clickTab("Inventory Transfer");
    host.screen.type(host.control(1000), "Smith");
    host.pick(host.control(1000), "Smith, Ann B");
    host.screen.click(host.control(1135));  // Trans.Mgmt.
    s.partsThenClose("Transfer Inventory Management", IDOK);
}

// ---- the report book and the console

void reportDialogs(Sweep& s) {
    auto& host = s.host;
    host.chooseMenu("Books", "Reports");
    host.clickTab("Reports");
    s.modal(
        "Inventory Threshold %", [&] { host.screen.click(host.control(1377)); },  // Primary Threshold
        [&](HWND d) {
            s.parts(d, "Inventory Threshold %");
            host.screen.click(GetDlgItem(d, IDCANCEL));  // no report
        });
    host.clickTab("Assessments/Billing");
    host.screen.click(host.control(1192));  // Billing Print, no holder chosen
    const HWND print = shownWindow("Billing Print");
    s.parts(print, "Billing Print, no holder chosen");
    if (!print) return;
    host.screen.type(GetDlgItem(print, 1020), "Smith");
    host.screen.click(GetDlgItem(print, 1195));  // Find User(s)
    ASSERT_FALSE(host.screen.items(GetDlgItem(print, 1020)).isEmpty());
    s.parts(print, "Billing Print, holders found");
    host.pick(GetDlgItem(print, 1020), "Smith, Ann B");
    s.partsThenClose("Billing Print", 1205);
}

void remoteDialogs(Sweep& s) {
    auto& host = s.host;
    host.chooseMenu("Books", "Remote File Management...");
    const HWND dialog = shownWindow("Remote File Management");
    s.parts(dialog, "Remote File Management, nothing chosen");
    if (!dialog) return;
    host.pick(GetDlgItem(dialog, remoteCreate::kName), "orders");
    s.parts(dialog, "Remote File Management, a definition chosen");
    if (!s.readOnly) {  // the read-only desk has no Import
        host.screen.click(GetDlgItem(dialog, remoteCreate::kImport));
        s.partsThenClose("Importing for : ", IDCANCEL, true);
    }
    host.screen.click(GetDlgItem(dialog, remoteCreate::kDone));
}

// The editor of a transfer list's item, and the id and password it asks.
void itemEditor(Sweep& s, HWND list) {
    auto& host = s.host;
    host.screen.click(GetDlgItem(list, 3076));  // the put list, for Add
    s.modal(
        "Add Put Item", [&] { host.screen.click(GetDlgItem(list, 3085)); },  // Add
        [&](HWND item) {
            s.parts(item, "Add Put Item");
            s.modal(
                "Id - Password", [&] { host.screen.click(GetDlgItem(item, 3089)); },
                [&](HWND login) {
                    s.parts(login, "Id - Password of an item");
                    host.screen.click(GetDlgItem(login, IDCANCEL));
                });
            host.screen.click(GetDlgItem(item, IDCANCEL));
        });
}

// The FTP log's one record added since it was last read: its action and
// comment.
void expectLogged(Sweep& s, const char* action, const char* comment) {
    const std::string log = plat::paths::toLinux(kFtpLog), bytes = hosttest::fileBytes(log);
    ASSERT_EQ(bytes.size(), s.files[log].size() + FLG_RECORD_SIZE);
    ASSERT_EQ(bytes.compare(0, s.files[log].size(), s.files[log]), 0);
    _DlgFtpLogItem added{};
    std::memcpy(&added, bytes.data() + s.files[log].size(), sizeof added);
    EXPECT_STREQ(added.szAction, action);
    EXPECT_STREQ(added.szComment, comment);
    s.files[log] = bytes;
}

// A loopback FTP server and its login.
struct FtpHost {
    std::string root = testsupport::tempDir() + "/ftproot";
    std::unique_ptr<ftptest::Server> server;

    FtpHost() {
        std::filesystem::create_directories(root);
        server = ftptest::startFtp(root, "tester", "s3cret");
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(server->port()); }
};

// Connected, a file chosen and Put: the progress dialog, before its
// Transfer.
void ftpProgress(Sweep& s, HWND ftp, const FtpHost& ftpHost) {
    auto& host = s.host;
    BrastowApp.WriteProfileString("", "FtpId", "tester");
    brastow::ftp::storePassword(&BrastowApp, "s3cret");
    std::filesystem::create_directories(plat::paths::toLinux("C:\\out"));
    std::ofstream(plat::paths::toLinux("C:\\out\\up.txt")) << "hello";
    host.screen.type(GetDlgItem(ftp, 3070), QString::fromStdString(ftpHost.address()));
    host.screen.click(GetDlgItem(ftp, 3058));  // Connect
    const HWND local = GetDlgItem(ftp, 3056);
    for (const char* folder : {"C:", "out"}) host.screen.doubleClickEntry(local, folder);
    host.screen.clickEntry(local, "up.txt ( 5 )");
    s.parts(ftp, "Ftp, connected, a file chosen");
    s.modal(
        "Ftp : ", [&] { host.screen.click(GetDlgItem(ftp, 3049)); },  // Put
        [&](HWND progress) {
            s.parts(progress, "Ftp Progress");
            host.screen.click(GetDlgItem(progress, IDCANCEL));  // Done, nothing sent
        },
        true);
    EXPECT_FALSE(std::filesystem::exists(ftpHost.root + "/up.txt")) << "the file was sent";
    expectLogged(s, "Put", "Transfer Aborted");
}

// A Get run of a transfer list of one file with its dialogs shown (the
// list's own setting: no control turns it on): the check of the folders the
// file goes to, closed with its Done before its Validate, so no folder is
// made, nothing is fetched and the run logs an anomaly. The read-only desk
// runs Gets too.
void folderCheck(Sweep& s, HWND list, const FtpHost& ftpHost) {
    auto& host = s.host;
    auto* transfers = dynamic_cast<CDlgFtpList*>(CWnd::FromHandlePermanent(list));
    ASSERT_NE(transfers, nullptr);
    std::ofstream(ftpHost.root + "/down.txt") << "hello";
    const std::string folder = plat::paths::toLinux("C:\\fetched");
    ASSERT_FALSE(std::filesystem::exists(folder));
    _DlgFtpItemTransfer item{};
    std::snprintf(item.szHost, sizeof item.szHost, "%s", ftpHost.address().c_str());
    std::strcpy(item.szUserId, "tester");
    std::strcpy(item.szPassword, "s3cret");
    item.From = {FTPITEM_FILE, 5, "/down.txt"};
    item.To = {FTPITEM_FILE, 5, "C:\\fetched\\down.txt"};
    transfers->m_bShowDialogs = TRUE;
    transfers->dlgftpitemAddGet(&item);
    s.modal(
        "Directory Structure(s)", [&] { host.screen.click(GetDlgItem(list, 3050)); },  // Get
        [&](HWND check) {
            s.parts(check, "Directory Structure(s) of a Get");
            host.screen.click(GetDlgItem(check, IDCANCEL));  // Done
        });
    EXPECT_FALSE(std::filesystem::exists(folder)) << "a folder was made";
    expectLogged(s, "Get", "Transfer Anomaly");
}

void ftpDialogs(Sweep& s) {
    auto& host = s.host;
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("FTP");
    const FtpHost ftpHost;
    s.modal(
        kFtpCaption, [&] { host.screen.click(host.control(3117)); },  // Ftp: runs until Done
        [&](HWND ftp) {
            s.parts(ftp, "Ftp, not connected");
            if (!s.readOnly) ftpProgress(s, ftp, ftpHost);  // the read-only desk has no Put
            s.modal(
                "Id - Password", [&] { host.screen.click(GetDlgItem(ftp, 3059)); },  // Properties
                [&](HWND login) {
                    s.parts(login, "Id - Password");
                    host.screen.click(GetDlgItem(login, IDCANCEL));
                });
            host.screen.click(GetDlgItem(ftp, 3062));  // Transfer List
            const HWND list = shownWindow("Ftp Transfer List");
            s.parts(list, "Ftp Transfer List");
            if (!list) return;
            if (!s.readOnly) itemEditor(s, list);  // the read-only desk has no Add
            folderCheck(s, list, ftpHost);
            s.qtDialog<QFileDialog>("the file dialog of Load", [&] { host.screen.click(GetDlgItem(list, 3078)); });
            host.screen.click(GetDlgItem(list, 3083));  // Ftp Log
            const HWND log = shownWindow(kFtpLog);      // it shows its file
            s.parts(log, "Ftp Log");
            if (!log) return;
            host.clickRow(GetDlgItem(log, 3099), 0);
            host.screen.click(GetDlgItem(log, 3098));  // View
            s.partsThenClose("Ftp Log Record", IDOK);
            s.qtDialog<QFileDialog>("the file dialog of Save As",
                                    [&] { host.screen.click(GetDlgItem(log, 3101)); });  // Save As...
            host.screen.click(GetDlgItem(log, IDOK));                                    // Done
            host.screen.click(GetDlgItem(list, IDOK));                                   // Done
            host.screen.click(GetDlgItem(ftp, IDCANCEL));
        });
}

void printDialog(Sweep& s) {
    auto& host = s.host;
    host.chooseMenu("Books", "SQL Console");
    host.clickTab("Query");
    host.retype(host.control(2026), "select name, abbrv from state;");
    // The read-only desk has no Execute: it prints the statement.
    if (!s.readOnly) host.screen.click(host.control(2028));  // Execute: a report on the Result page
    s.qtDialog<QDialog>("the print dialog", [&] { host.chooseMenu("File", "Print..."); });
}

struct Visit {
    const char* name;
    Opening open;
};

void sweepDialogs(const char* book, const std::vector<Visit>& visits, bool readOnly) {
    hosttest::makeSweepDistrict();
    addDialogRows();
    if (::testing::Test::HasFatalFailure()) return;
    std::map<std::string, std::string> files;
    for (const std::string& file : {plat::paths::toLinux(host::kDefaultDatabase), plat::paths::toLinux(kDefinition),
                                    plat::paths::toLinux(kExported), plat::paths::toLinux(kFtpLog)})
        files[file] = hosttest::fileBytes(file);
    const auto rowsBefore = testsupport::everyRow(hosttest::programDatabase());
    plat::db::Pool::closeIdle(host::kDefaultConnect);
    desktoptest::Clicked clicked;
    int dialogs = 0;
    {
        HostOnScreen host(host::libraryBooks(),
                          readOnly ? std::vector<std::string>{"-RO1"} : std::vector<std::string>{});
        host.screen.desktop().setUnattended(true);  // no company assessments yet: a page warns
        if (book) host.chooseMenu("Books", book);
        Sweep s{host, readOnly, files};
        for (const Visit& v : visits) {
            SCOPED_TRACE(v.name);
            v.open(s);
            EXPECT_TRUE(IsWindow(host.window));
        }
        clicked = s.clicked;
        dialogs = s.dialogs;
    }
    std::printf("clicked %d parts of %d controls in %d dialogs\n", clicked.parts, clicked.controls, dialogs);
    EXPECT_GT(clicked.controls, 20);
    plat::db::setReadOnly(false);
    EXPECT_EQ(testsupport::everyRow(hosttest::programDatabase()), rowsBefore);
    plat::db::Pool::closeAllIdle();
    for (const auto& [file, bytes] : files) EXPECT_TRUE(hosttest::fileBytes(file) == bytes) << file << " changed";
}

const std::vector<Visit> kDataBook = {{"the user finder", userFinder},
                                      {"the order page's dialogs", orderDialogs},
                                      {"the certificate dialogs", certificateDialogs},
                                      {"the meter dialogs", meterDialogs}};
const std::vector<Visit> kContractBook = {{"the assessment dialogs", assessmentDialogs},
                                          {"the order billing dialogs", orderBillingDialogs},
                                          {"the transfer dialog", transferDialog}};
const std::vector<Visit> kReportsAndConsole = {{"the report dialogs", reportDialogs},
                                               {"the remote dialogs", remoteDialogs},
                                               {"the FTP dialogs", ftpDialogs},
                                               {"the print dialog", printDialog}};

}  // namespace dialogsweep

// Each book's dialogs a ctest group of their own ("Apart"), on each desk:
// under a window manager every click waits for it.
TEST(EveryDialogPartOfTheDataBookApart, NoClickActsOrChangesTheDatabase) {
    dialogsweep::sweepDialogs("Data", dialogsweep::kDataBook, false);
}
TEST(EveryDialogPartOfTheDataBookReadOnlyApart, NoClickActsOrChangesTheDatabase) {
    dialogsweep::sweepDialogs("Data", dialogsweep::kDataBook, true);
}
TEST(EveryDialogPartOfTheContractBookApart, NoClickActsOrChangesTheDatabase) {
    dialogsweep::sweepDialogs("Contracts", dialogsweep::kContractBook, false);
}
TEST(EveryDialogPartOfTheContractBookReadOnlyApart, NoClickActsOrChangesTheDatabase) {
    dialogsweep::sweepDialogs("Contracts", dialogsweep::kContractBook, true);
}
TEST(EveryDialogPartOfTheReportsAndConsoleApart, NoClickActsOrChangesTheDatabaseOrItsFiles) {
    dialogsweep::sweepDialogs(nullptr, dialogsweep::kReportsAndConsole, false);
}
TEST(EveryDialogPartOfTheReportsAndConsoleReadOnlyApart, NoClickActsOrChangesTheDatabaseOrItsFiles) {
    dialogsweep::sweepDialogs(nullptr, dialogsweep::kReportsAndConsole, true);
}
