// The "Inventory Management" dialog on the desktop: a clerk finds the
// holder's certificate, opens Inventory(s), types an inventory's shares and
// adds it with a click; the certificate's available shares follow, and a
// second inventory larger than what is left cannot be added.
#include <gtest/gtest.h>

#include <QAbstractItemView>

#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::firstCell;
using hosttest::HostOnScreen;

namespace {

// Clears the field with keys, then types the text.
void retype(HostOnScreen& host, HWND field, const QString& text) {
    host.screen.click(field);
    host.screen.key(Qt::Key_End);
    for (qsizetype i = host.screen.text(field).size(); i > 0; --i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(field, text);
}

}  // namespace

TEST(CertificateInventoryOnScreen, AnInventoryAddedWithClicksTakesTheCertificatesShares) {
    HostOnScreen host;
    {
        auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
        plat::db::Statement st(lease.connection());
        for (const char* sql :
             {"insert into users (nameL, nameF) values ('Smith', 'Ann')",
              "insert into WaterSource (name) values ('North Canal')",
              "insert into WaterType (name, shareAllocation) values ('Irrigation', 2)",
              "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 2)",
              "insert into WaterShareCategory (name, abbrv) values ('Upper', 'UP')",
              "insert into watercertificate (userIDTo, userIDFrom, dtTo, dtFrom, certificateName, certificateType, "
              "watersourceID, watertypeID, watersharecategoryID, amtShares, amtVal, active, "
              "watercertificateIDSplitFrom, watercertificateIDCombineTo) values (1, -1, '2025-04-01 00:00:00', "
              "'2025-04-01 00:00:00', 'S-100', 'Primary', 1, 1, 1, 10, 500, 1, -1, -1)"})
            ASSERT_TRUE(st.execute(sql)) << sql;
    }
    host.clickTab("Certificates");
    host.screen.type(host.control(1394), "Smith");  // five letters search at once
    host.clickRow(host.control(1641), 0);
    host.screen.click(host.control(1407));  // Inventory(s)
    HWND dialog = FindWindow(nullptr, "Inventory Management");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(host.screen.shown(dialog));
    EXPECT_EQ(host.screen.text(GetDlgItem(dialog, 1414)), "Smith, Ann");
    EXPECT_EQ(host.screen.text(GetDlgItem(dialog, 1417)), "10.00");

    retype(host, GetDlgItem(dialog, 1070), "4");
    host.screen.click(GetDlgItem(dialog, 1));  // Add
    EXPECT_EQ(firstCell("select count(*) from watercertificateinventory"), "1");
    EXPECT_EQ(firstCell("select ActionCD from WaterTypeUser"), "Cert");
    EXPECT_EQ(firstCell("select cast(waterShares * 100 as integer) from WaterTypeUser"), "400");
    EXPECT_EQ(firstCell("select count(*) from watertypeuseroriginal"), "1");
    const auto rows = host.screen.rows(GetDlgItem(dialog, 1641));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][5], "4.00");
    {
        // The date its column cuts short shows whole under the mouse.
        auto* list = host.screen.widgetAs<QAbstractItemView>(GetDlgItem(dialog, 1641));
        ASSERT_NE(list, nullptr);
        const QRect date = list->visualRect(list->model()->index(0, 0));
        EXPECT_EQ(host.screen.hover(list->viewport(), date.center()).toStdString(), rows[0][0].toStdString());
        EXPECT_EQ(rows[0][0].size(), 10) << rows[0][0].toStdString();  // mm/dd/yyyy
    }
    EXPECT_EQ(host.screen.text(GetDlgItem(dialog, 1417)), "6.00");

    host.screen.click(GetDlgItem(dialog, 2));  // Reset
    retype(host, GetDlgItem(dialog, 1070), "7");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1)));
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(dialog, "certificateinventory.png");
}
