// The "Certificates" page of the data book on the desktop: a clerk looks the
// holder up, types the certificate's Id, picks its source, type and category
// and adds it with a click; typing the holder's name into Holder Find lists
// it again.
#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {
std::string one(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    std::string value;
    if (st.execute(sql) && st.fetch()) st.text(1, value);
    return value;
}
}  // namespace

TEST(CertificatesPageOnScreen, ACertificateAddedWithClicksAndKeysIsFoundAgainByItsHolder) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql : {"insert into users (nameL, nameF) values ('Smith', 'Ann')",
                                "insert into users (nameL, nameF) values ('Jones', 'Mary')",
                                "insert into WaterSource (name) values ('North Canal')",
                                "insert into WaterType (name) values ('Irrigation')",
                                "insert into WaterSourceType (watersourceID, watertypeID) values (1, 1)",
                                "insert into WaterShareCategory (name, abbrv) values ('Upper', 'UP')"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.clickTab("Certificates");
    // The holder box is typed into: its list opens with a click on its arrow.
    HWND holders = host.control(1020);
    host.screen.type(holders, "Smith");
    RECT box{};
    GetClientRect(holders, &box);
    host.screen.clickPoint(holders, POINT{box.right - 5, 10});
    auto* combo = host.screen.widgetAs<QComboBox>(holders);
    ASSERT_TRUE(combo && combo->view()->isVisible());
    const int row = combo->findText("Smith, Ann");
    ASSERT_GE(row, 0);
    host.screen.clickAt(combo->view()->viewport(), combo->view()->visualRect(combo->model()->index(row, 0)).center());
    host.screen.type(host.control(1388), "S-100 O'Neill");
    host.pick(host.control(1069), "North Canal");
    host.pick(host.control(1048), "Irrigation");
    host.pick(host.control(1175), "Upper");
    host.screen.click(host.control(1024));  // Add
    EXPECT_EQ(one("select certificateName from watercertificate"), "S-100 O'Neill");
    EXPECT_EQ(one("select userIDTo from watercertificate"), "1");

    // Five letters search at once.
    host.screen.type(host.control(1394), "Smith");
    EXPECT_EQ(host.screen.items(host.control(1641)), QStringList{"Smith, Ann"});
    EXPECT_EQ(host.screen.rows(host.control(1641))[0][1], "S-100 O'Neill");
    EXPECT_EQ(host.screen.text(host.control(1430)), "1");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "certificatespage.png");
}
