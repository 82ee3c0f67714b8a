// What the sweeps of every page share: a district with a bit of everything
// the pages show and change, and each page of each book put on view.
#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include "hostscreen.h"

namespace hosttest {

// Each book in turn, each of its pages in turn: `visit` with the page's
// caption once it is on view.
inline void eachPage(HostOnScreen& host, const std::function<void(const QString& page)>& visit) {
    for (const host::BookEntry& entry : host::libraryBooks()) {
        QString book = detail::plain(QString::fromStdString(entry.caption));
        SCOPED_TRACE("book " + book.toStdString());
        host.chooseMenu("Books", book);
        ASSERT_NE(host.bookOnView(), nullptr);
        for (const QString& page : host.tabs()) {
            SCOPED_TRACE("page " + page.toStdString());
            host.clickTab(page);
            visit(page);
        }
    }
}

// A district with a bit of everything the pages show and change: places,
// holders with holdings, certificates, leases, extra inventories, orders and
// schedules, gates and volumes, entities with assessments and bills, order
// bill rates with bills and their payment history.
inline void makeSweepDistrict() {
    makeProgramDatabase();
    const auto db = programDatabase();
    quillardtest::District d(db);
    const LONG utah = d.state("Utah", "UT"), moab = d.city("Moab", utah);
    const LONG smith = d.user("Smith", "Ann", "B", {.line1 = "1 Main", .zip = "84532", .city = moab, .state = utah});
    const LONG jones = d.user("Jones", "Bob");
    const LONG holding = d.holding(smith, 1, 1, 20), other = d.holding(jones, 2, 2, 8);
    d.certificateInventory(holding, true);
    const LONG lease = d.lease(holding, jones, 1, 1);
    d.inventory(holding, 0, {});
    d.order(holding, 2.5, "2026-05-01 06:00:00", "2026-05-02 06:00:00");
    d.order(other, 1.5, "2026-06-01 06:00:00", "2026-06-01 18:00:00", 0, 0);
    d.order(holding, 1.0, "2026-06-03 06:00:00", "2026-06-03 18:00:00", lease);
    const LONG gate = d.gate("North Gate");
    d.gateUser(gate, smith);
    d.volume(1, 1, 120, "2026-05-01 00:00:00", "spring run");
    const LONG canal = d.entity("Canal", 100);
    d.allocation(canal, 1, 1, 2.5);
    const LONG bill = d.assessed(smith, canal, 20, 50, 40, 10);
    db.exec(
        "insert into WaterBillHist (waterbillID, waterbillPayment, waterbillBalance, paymentMethod, updt_dt) "
        "values (" +
        std::to_string(bill) + ", 10, 40, 'Cash', '2026-01-05 10:00:00')");
    const LONG orderBill = d.orderBill(smith, d.rate(1, 1), 30, 20, 10);
    d.billHistory(orderBill);
    plat::db::Pool::closeIdle(host::kDefaultConnect);  // the file whole, its WAL folded back
}

// The captions of the shown top-level windows.
inline std::multiset<std::string> shownWindows() {
    std::multiset<std::string> shown;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w)) shown.insert(windowText(w));
    return shown;
}

// A file's bytes, as they are on the disk now.
inline std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace hosttest
