// The "Meter" page on the desktop: a clerk looks the meter up by its first
// letters, types the new reading and adds it, then disburses its volume over
// the holder's two holdings with clicks; the orders are made and the page
// shows the reading disbursed.
#include <gtest/gtest.h>

#include <QAbstractItemView>

#include "district.h"
#include "platform/dbconnection.h"
#include "support/hostscreen.h"

using hosttest::firstCell;
using hosttest::HostOnScreen;

namespace {

// Baker's two holdings of 30 and 50 on Gate 7, and a reading of 40 on it.
void addBakersMeter() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    const LONG baker = d.user("Baker", "Ann", std::nullopt);
    const LONG canal = d.source("North Canal"), irrigation = d.type("Irrigation", 3);
    const LONG northIrrigation = d.sourceType(canal, irrigation, 3);
    d.holding(baker, northIrrigation, {.shares = 10, .units = 30, .category = -1});
    d.holding(baker, northIrrigation, {.shares = 20, .units = 50, .category = -1});
    d.gateUser(d.gate("Gate 7"), baker);
    db.exec(
        "insert into WaterMeterReadings (watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, flags, "
        "updt_dt) values (1, 500, 40, '2025-12-01 00:00:00', '2025-12-31 15:00:00', 0, '2026-01-01 08:00:00')");
}

}  // namespace

TEST(MeterPageOnScreen, AReadingAddedWithClicksIsDisbursedIntoOrders) {
    HostOnScreen host;
    addBakersMeter();
    host.clickTab("Meter");
    host.lookUp(host.control(1320), "Ga", "Gate 7");
    ASSERT_EQ(host.screen.items(host.control(1641)).size(), 1);
    host.screen.click(host.control(1322));
    host.screen.key(Qt::Key_End);
    for (qsizetype i = host.screen.text(host.control(1322)).size(); i > 0; --i) host.screen.key(Qt::Key_Backspace);
    host.screen.type(host.control(1322), "560");
    host.screen.click(host.control(1324));  // Add Reading
    EXPECT_EQ(firstCell("select count(*) from WaterMeterReadings"), "2");
    EXPECT_EQ(firstCell("select waterUoMvolume from WaterMeterReadings where watermeterreading = 560"), "60.0");
    ASSERT_EQ(host.screen.items(host.control(1641)).size(), 2);

    host.clickRow(host.control(1641), 0);
    EXPECT_EQ(host.screen.text(host.control(1322)), "560.00");
    host.screen.click(host.control(1331));  // Disburse
    HWND dialog = FindWindow(nullptr, "Meter Volume Disbursements");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(host.screen.shown(dialog));
    EXPECT_NE(host.screen.text(GetDlgItem(dialog, 1332)).indexOf("  -UoM volume : 60.00"), -1);
    {
        // The holder's inventories at the dialog's first size: each figure is
        // shown whole, and a name its column cuts short shows whole on hover.
        auto* inventories = host.screen.widgetAs<QAbstractItemView>(GetDlgItem(dialog, 1643));
        ASSERT_NE(inventories, nullptr);
        const auto shown = host.screen.rows(GetDlgItem(dialog, 1643));
        ASSERT_EQ(shown.size(), 2u);
        auto hover = [&](int row, int column) {
            const QRect cell = inventories->visualRect(inventories->model()->index(row, column));
            return host.screen.hover(inventories->viewport(), cell.center());
        };
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            EXPECT_FALSE(shown[row][1].startsWith(' ')) << shown[row][1].toStdString();
            EXPECT_EQ(hover(row, 1).toStdString(), "");
            EXPECT_EQ(hover(row, 0).toStdString(), shown[row][0].toStdString());
        }
        EXPECT_EQ(shown[0][1], "30.00");
        EXPECT_TRUE(shown[0][0].startsWith("North Canal Irrigation")) << shown[0][0].toStdString();
    }
    for (int row : {0, 1}) {
        host.clickRow(GetDlgItem(dialog, 1643), row);
        host.screen.click(GetDlgItem(dialog, 1334));  // >>
    }
    host.screen.click(GetDlgItem(dialog, 1347));  // Calculate, by waterfall
    EXPECT_EQ(host.screen.text(GetDlgItem(dialog, 1346)), "Meter(d) UoM(s) : 60.00 out of 60.00 meter reading");
    host.screen.click(GetDlgItem(dialog, 1351));  // Create Orders
    EXPECT_EQ(firstCell("select count(*) from WaterOrder"), "2");
    EXPECT_EQ(firstCell("select count(*) from WaterMeterOrder"), "2");
    EXPECT_EQ(firstCell("select sum(waterAcreFt) from WaterTypeUser"), "20.0");
    host.screen.grab(dialog, "meterdisbursement.png");

    host.screen.click(GetDlgItem(dialog, 1));  // Done
    const auto rows = host.screen.rows(host.control(1641));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][3].trimmed(), "60.00");
    EXPECT_EQ(rows[0][4].trimmed(), "0.00");
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
    host.screen.grab(*host.frame, "meterpage.png");
}

// Manual: the clerk types an amount into a cell and clicks Create Orders
// straight away; that amount is ordered. With no amount the click says why.
TEST(MeterPageOnScreen, CreateOrdersTakesTheAmountStillBeingTyped) {
    HostOnScreen host;
    addBakersMeter();
    host.clickTab("Meter");
    host.lookUp(host.control(1320), "Ga", "Gate 7");
    host.clickRow(host.control(1641), 0);
    host.screen.click(host.control(1331));  // Disburse
    HWND dialog = FindWindow(nullptr, "Meter Volume Disbursements");
    ASSERT_NE(dialog, nullptr);
    for (int row : {0, 1}) {
        host.clickRow(GetDlgItem(dialog, 1643), row);
        host.screen.click(GetDlgItem(dialog, 1334));  // >>
    }
    host.screen.click(GetDlgItem(dialog, 1349));  // Manual
    const HWND cells = GetDlgItem(dialog, 1641);
    host.clickRow(cells, 0);
    host.screen.key(Qt::Key_F2);
    host.screen.key(Qt::Key_0);
    const desktoptest::ShownBox why =
        host.screen.answerBox("OK", [&] { host.screen.click(GetDlgItem(dialog, 1351)); });  // Create Orders
    EXPECT_EQ(why.title, "Nothing to Disburse");
    EXPECT_EQ(firstCell("select count(*) from WaterOrder"), "0");

    host.clickRow(cells, 1);
    host.screen.key(Qt::Key_F2);
    host.screen.key(Qt::Key_2);
    host.screen.key(Qt::Key_5);
    host.screen.click(GetDlgItem(dialog, 1351));  // Create Orders
    EXPECT_EQ(firstCell("select count(*) from WaterOrder"), "1");
    EXPECT_EQ(firstCell("select count(*) from WaterMeterOrder"), "1");
    EXPECT_EQ(firstCell("select waterAcreFt from WaterTypeUser where waterShares = 20"), "25.0");
}
