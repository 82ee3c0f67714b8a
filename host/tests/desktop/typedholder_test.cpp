// Holder and meter boxes as a clerk uses them: one holder chosen, the box
// cleared with Ctrl+A and Backspace, another holder's name typed and the list
// opened with Alt+Down (as a combo box's key opens it). The box keeps what was
// typed, the list opens on it, and the holder clicked there is the one taken,
// never the one chosen before.
#include <gtest/gtest.h>

#include <QComboBox>
#include <memory>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

using hosttest::windowText;

TEST(TypedHolderOnScreen, AltDownOpensTheListOnTheTypedHolderOnEveryPage) {
    auto host = std::make_unique<HostOnScreen>();
    for (const char* sql :
         {"insert into users (nameL, nameF, nameM) values ('Baker', 'Ann', 'Q')",
          "insert into users (nameL, nameF) values ('Carter', 'Bo')",
          "insert into WaterSource (name) values ('North Canal')",
          "insert into WaterType (name, shareAllocation) values ('Irrigation', 2.5)",
          "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.5)",
          "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 40, 100)",
          "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (2, 1, 20, 50)",
          "insert into WaterGate (name) values ('Baker Gate')", "insert into WaterGate (name) values ('Carter Gate')",
          "insert into WaterGateUser (watergateID, userID) values (1, 1)",
          "insert into WaterGateUser (watergateID, userID) values (2, 2)"})
        hosttest::execute(sql);

    const struct {
        const char* book;
        const char* tab;
        int box;
        const char* first;   // chosen first
        const char* typed;   // then typed over it
        const char* second;  // and clicked in the list Alt+Down opens
        int find;            // the button that fills the box's list from what is typed
    } boxes[] = {
        {"Data", "Order", 1020, "Baker, Ann Q", "Carter", "Carter, Bo", 0},
        {"Data", "User Shares", 1020, "Baker, Ann Q", "Carter", "Carter, Bo", 0},
        {"Data", "Certificates", 1020, "Baker, Ann Q", "Carter", "Carter, Bo", 0},
        {"Data", "User Gates/Meters", 1020, "Baker, Ann Q", "Carter", "Carter, Bo", 0},
        {"Data", "Meter", 1320, "Baker Gate", "Carter", "Carter Gate", 0},
        {"Contracts", "User Billing", 1000, "Baker, Ann Q", "Carter", "Carter, Bo", 0},
        {"Contracts", "Leases", 1000, "Baker, Ann Q", "Carter", "Carter, Bo", 1001},
        {"Contracts", "Leases", 1002, "Baker, Ann Q", "Carter", "Carter, Bo", 1003},
        {"Contracts", "Inventory Transfer", 1000, "Baker, Ann Q", "Carter", "Carter, Bo", 1001},
        {"Contracts", "Inventory Transfer", 1002, "Baker, Ann Q", "Carter", "Carter, Bo", 1003},
        {"Reports", "User Reports", 1020, "Baker, Ann Q", "Carter", "Carter, Bo", 1025},
        {"Reports", "Meter Reports", 1320, "Baker Gate", "Carter", "Carter Gate", 1025},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(std::string(b.tab) + " " + std::to_string(b.box));
        // Each page as the program starts: its book opened, its tab clicked.
        host.reset();
        host = std::make_unique<HostOnScreen>();
        host->chooseMenu("Books", b.book);
        host->clickTab(b.tab);
        HWND box = host->control(b.box);
        ASSERT_NE(box, nullptr);
        const bool simple = (GetWindowLong(box, GWL_STYLE) & 0x3) == CBS_SIMPLE;
        if (b.find) {
            host->screen.type(box, QString(b.first).left(3));
            host->screen.click(host->control(b.find));
            host->pick(box, b.first);
        } else if (simple) {
            host->pick(box, b.first);
        } else
            host->lookUp(box, QString(b.first).left(3), b.first);
        EXPECT_EQ(windowText(box), b.first);

        host->screen.click(box);
        host->screen.key(Qt::Key_A, Qt::ControlModifier);
        host->screen.key(Qt::Key_Backspace);
        host->screen.type(box, b.typed);
        host->screen.key(Qt::Key_Down, Qt::AltModifier);
        // A page that looks the typed name up as its list opens fills the
        // list anew (which empties the box, as a combo box's refill does).
        EXPECT_NE(windowText(box), b.first);
        EXPECT_NE(host->screen.text(box), b.first);
        const auto first =
            SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(b.first));
        EXPECT_TRUE(first == CB_ERR || SendMessage(box, CB_GETCURSEL, 0, 0) != first);
        if (b.find || simple) {
            if (b.find) host->screen.click(host->control(b.find));
            host->pick(box, b.second);
        } else {
            // The list is open: the holder typed is clicked in it.
            auto* combo = host->screen.widgetAs<QComboBox>(box);
            ASSERT_TRUE(combo && combo->view()->isVisible());
            const int row = combo->findText(b.second);
            ASSERT_GE(row, 0) << host->screen.items(box).join(" | ").toStdString();
            host->screen.clickAt(combo->view()->viewport(),
                                 combo->view()->visualRect(combo->model()->index(row, 0)).center());
        }
        EXPECT_EQ(windowText(box), b.second);
        EXPECT_EQ(host->screen.text(box), b.second);
    }
    EXPECT_EQ(host->screen.desktop().questionsAsked(), 0);
}

// On the Order page the holding listed is the holder's typed, not the one
// chosen before: an order could otherwise go on the wrong holder.
TEST(TypedHolderOnScreen, TheOrderPageLoadsTheHoldingOfTheHolderTyped) {
    HostOnScreen host;
    for (const char* sql :
         {"insert into users (nameL, nameF, nameM) values ('Baker', 'Ann', 'Q')",
          "insert into users (nameL, nameF) values ('Carter', 'Bo')",
          "insert into WaterSource (name) values ('North Canal')",
          "insert into WaterSource (name) values ('South Canal')",
          "insert into WaterType (name, shareAllocation) values ('Irrigation', 2.5)",
          "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2.5)",
          "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (2, 1, 2.5)",
          "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (1, 1, 40, 100)",
          "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) values (2, 2, 20, 50)"})
        hosttest::execute(sql);
    host.clickTab("Order");
    HWND users = host.control(1020);
    host.lookUp(users, "Baker", "Baker, Ann Q");
    const QStringList baker = host.screen.items(host.control(1074));
    ASSERT_EQ(baker.size(), 1);
    EXPECT_TRUE(baker[0].contains("North")) << baker[0].toStdString();

    host.screen.click(users);
    host.screen.key(Qt::Key_A, Qt::ControlModifier);
    host.screen.key(Qt::Key_Backspace);
    host.screen.type(users, "Carter");
    host.screen.key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_NE(windowText(users), "Baker, Ann Q");
    EXPECT_EQ(host.screen.items(users), QStringList{"Carter, Bo"});
    EXPECT_EQ(host.screen.items(host.control(1074)), QStringList{}) << "Baker's holding was loaded again";
    auto* combo = host.screen.widgetAs<QComboBox>(users);
    ASSERT_TRUE(combo && combo->view()->isVisible());
    host.screen.clickAt(combo->view()->viewport(),
                        combo->view()->visualRect(combo->model()->index(combo->findText("Carter, Bo"), 0)).center());
    EXPECT_EQ(windowText(users), "Carter, Bo");
    const QStringList carter = host.screen.items(host.control(1074));
    ASSERT_EQ(carter.size(), 1);
    EXPECT_TRUE(carter[0].contains("South")) << carter[0].toStdString();
}

// A last name with a quote, typed with the comma a clerk types after it,
// finds its holder in every holder box.
TEST(TypedHolderOnScreen, AQuotedLastNameTypedWithItsCommaFindsTheHolderOnEveryPage) {
    auto host = std::make_unique<HostOnScreen>();  // the database made as the program starts
    hosttest::execute("insert into users (nameL, nameF) values ('O''Brien', 'Pat')");
    hosttest::execute("insert into users (nameL, nameF) values ('O''Neil', 'Ann')");
    const struct {
        const char* book;
        const char* tab;
        int box;
        int find;  // the button that fills the box's list from what is typed
    } boxes[] = {
        {"Data", "Order", 1020, 0},
        {"Data", "User Shares", 1020, 0},
        {"Data", "Certificates", 1020, 0},
        {"Data", "User Gates/Meters", 1020, 0},
        {"Contracts", "User Billing", 1000, 0},
        {"Contracts", "Leases", 1000, 1001},
        {"Contracts", "Leases", 1002, 1003},
        {"Contracts", "Inventory Transfer", 1000, 1001},
        {"Contracts", "Inventory Transfer", 1002, 1003},
        {"Data", "In Care Of", 1020, 0},
        {"Data", "In Care Of", 1035, 0},
        {"Reports", "User Reports", 1020, 1025},
        {"Reports", "Assessments/Billing", 1020, 0},
    };
    for (const auto& b : boxes) {
        for (const char* typed : {"O'Brien", "O'Brien,", "O'Brien, P"}) {
            SCOPED_TRACE(std::string(b.tab) + " " + std::to_string(b.box) + " typed " + typed);
            host.reset();
            host = std::make_unique<HostOnScreen>();
            host->chooseMenu("Books", b.book);
            host->clickTab(b.tab);
            HWND box = host->control(b.box);
            ASSERT_NE(box, nullptr);
            if (b.find) {
                host->screen.type(box, typed);
                host->screen.click(host->control(b.find));
                host->pick(box, "O'Brien, Pat");
            } else {
                host->lookUp(box, typed, "O'Brien, Pat");
            }
            EXPECT_EQ(windowText(box), "O'Brien, Pat");
        }
    }
}
