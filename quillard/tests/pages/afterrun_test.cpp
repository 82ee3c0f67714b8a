// What the windows show once a run that changes many rows is over, however
// it ended: cancelled part way through its Running window, failed by a
// statement made to fail, or done. Each list of the run's page, of its
// dialog and of the page the clerk goes back to shows the rows the database
// holds, no row of the old state left and none of the new missing, and what
// the clerk had chosen stays chosen while it is still there.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bookpagewatertypeuser.h"
#include "meterpagefixture.h"
#include "runendings.h"

using namespace metertest;

namespace {

using Dlg = OrderMeterVolumeDisbursement;
using Shares = bookpageWaterTypeUser;

// A figure as a list shows it ("1,234.50", "  30.00"), as a number.
double figureOf(std::string text) {
    std::erase(text, ',');
    return std::strtod(text.c_str(), nullptr);
}

bool sameFigure(double shown, double held) { return std::fabs(shown - held) < 0.0101; }

std::string joined(const std::vector<std::string>& cells) {
    std::string out;
    for (const std::string& cell : cells) out += (out.empty() ? "" : " | ") + cell;
    return out;
}

// "07-15-26" for a stored "2026-07-15 15:00:00", as the readings list dates a row.
std::string listedDay(const std::string& stored) {
    return stored.substr(5, 2) + "-" + stored.substr(8, 2) + "-" + stored.substr(2, 2);
}

class AfterRun : public MeterPageTest {
protected:
    // Baker's holdings of 30, 50 and 20 UoM on Gate 7, with its June and
    // July readings; 150 readings on Gate 8, so that a System Reset lasts
    // past the second after which its Running window offers Cancel.
    void SetUp() override {
        MeterPageTest::SetUp();
        if (IsSkipped()) return;
        first = holding(30);
        for (const double acreFt : {50.0, 20.0}) holding(acreFt);
        reading(gate7, 1000, 40, "2026-06-01 00:00:00", "2026-06-30 23:59:59");
        july = reading(gate7, 1060, 60, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
        for (int day = 0; day < 150; ++day) {
            const std::string at = "2026-0" + std::to_string(4 + day / 28) + "-" + (day % 28 < 9 ? "0" : "") +
                                   std::to_string(day % 28 + 1) + " 12:00:00";
            reading(gate8, 100 + day, 1, at, at);
        }
    }

    // The clerk's choice on the Meter page: Gate 7, its July reading, Baker.
    Dialog chooseOnMeterPage() {
        Dialog p = meterPage();
        chooseMeter(p, "Gate 7");
        p.select(Page::kReadings, "07-15-26");
        p.select(Page::kHolders, "Baker, Ann");
        return p;
    }

    double ordered(LONG readingID) {
        return value("select sum(b.waterOrder) from WaterMeterOrder a, WaterOrder b where a.watermeterreadID = " +
                     n(readingID) + " and b.waterorderID = a.waterorderID");
    }

    // A list of Baker's inventories (caption, inventory, shares...) against
    // his holdings as stored, and after them his extra inventories.
    void holdingsAgree(const Rows& shown, const std::string& list, std::ostringstream& out, bool extras = true) {
        Rows held = db().rows("select waterAcreFt, waterShares from WaterTypeUser where userID = " + n(baker) +
                              " order by watertypeuserID");
        if (extras)
            for (auto& row : db().rows("select a.inventory, a.waterShares from Inventory a, WaterTypeUser b where "
                                       "b.watertypeuserID = a.watertypeuserID and b.userID = " +
                                       n(baker) + " order by a.inventoryID"))
                held.push_back(row);
        if (shown.size() != held.size()) out << list << ": " << shown.size() << " rows, " << held.size() << " held\n";
        for (size_t i = 0; i < std::min(shown.size(), held.size()); ++i)
            if (shown[i].size() < 3 || !sameFigure(figureOf(shown[i][1]), std::atof(held[i][0].c_str())) ||
                !sameFigure(figureOf(shown[i][2]), std::atof(held[i][1].c_str())))
                out << list << " row " << i << ": " << joined(shown[i]) << ", held " << held[i][0] << " UoM of "
                    << held[i][1] << " shares\n";
    }

    // The Meter page against the database: its readings of Gate 7 with what
    // each has disbursed, the July reading still chosen and with it Baker
    // and his inventories. "" when all agree.
    std::string meterPageAgrees() {
        std::ostringstream out;
        Dialog p = meterPage();
        const Rows held = db().rows(
            "select watermeterreadID, end_dt, waterUoMvolume from WaterMeterReadings where watergateID = " + n(gate7) +
            " order by end_dt desc, strt_dt desc");
        const Rows shown = p.rows(Page::kReadings);
        if (shown.size() != held.size()) out << "readings: " << shown.size() << " shown, " << held.size() << " held\n";
        int chosen = -1;
        for (size_t i = 0; i < std::min(shown.size(), held.size()); ++i) {
            const LONG id = std::atol(held[i][0].c_str());
            if (id == july) chosen = static_cast<int>(i);
            const double volume = std::atof(held[i][2].c_str()), disbursed = ordered(id);
            if (shown[i].size() < 5 || shown[i][0].substr(0, 8) != listedDay(held[i][1]) ||
                !sameFigure(figureOf(shown[i][2]), volume) || !sameFigure(figureOf(shown[i][3]), disbursed) ||
                !sameFigure(figureOf(shown[i][4]), volume - disbursed))
                out << "reading row " << i << ": " << joined(shown[i]) << ", held " << held[i][1] << " volume "
                    << volume << " disbursed " << disbursed << "\n";
        }
        if (p.selectedIndex(Page::kReadings) != chosen)
            out << "the July reading: row " << p.selectedIndex(Page::kReadings) << " selected, at row " << chosen
                << "\n";
        if (chosen >= 0) {
            if (p.selected(Page::kHolders) != "Baker, Ann")
                out << "holder selected: \"" << p.selected(Page::kHolders) << "\"\n";
            holdingsAgree(p.rows(Page::kInventories), "the page's inventories", out);
        }
        return out.str();
    }

    // The disbursement dialog against the database: Baker's inventories, the
    // reading's balance in its title and, once the reading has orders, those
    // orders in its list; before, the rows being disbursed with their
    // inventories as stored.
    std::string disbursementAgrees(const Dialog& dlg) {
        std::ostringstream out;
        holdingsAgree(dlg.rows(MeterShareHolderInventoryList::kId), "the dialog's inventories", out);
        const double balance =
            value("select waterUoMvolume from WaterMeterReadings where watermeterreadID = " + n(july)) - ordered(july);
        std::ostringstream figure;
        figure.precision(2);
        figure << std::fixed << balance;
        if (dlg.text(Dlg::kTitle).find("-UoM volume : " + figure.str() + " ") == std::string::npos)
            out << "title: " << dlg.text(Dlg::kTitle) << ", balance held " << figure.str() << "\n";
        const Rows rows = dlg.rows(MeterWaterTypeUserList::kId);
        const Rows orders = db().rows(
            "select b.waterOrder, c.waterAcreFt from WaterMeterOrder a, WaterOrder b, WaterTypeUser c where "
            "a.watermeterreadID = " +
            n(july) +
            " and b.waterorderID = a.waterorderID and c.watertypeuserID = b.userID order by "
            "a.watermeeterorderID");
        if (!orders.empty()) {
            if (rows.size() != orders.size())
                out << "orders: " << rows.size() << " shown, " << orders.size() << " held\n";
            for (size_t i = 0; i < std::min(rows.size(), orders.size()); ++i)
                if (rows[i].size() < 4 || !sameFigure(figureOf(rows[i][0]), std::atof(orders[i][0].c_str())) ||
                    !sameFigure(figureOf(rows[i][3]), std::atof(orders[i][1].c_str())))
                    out << "order row " << i << ": " << joined(rows[i]) << ", held " << orders[i][0] << " from "
                        << orders[i][1] << "\n";
        } else {
            holdingsAgree(
                [&] {
                    Rows inventories;  // the Inventory and Shares columns, as the holder lists place them
                    for (const auto& row : rows)
                        if (row.size() >= 6) inventories.push_back({row[2], row[3], row[5]});
                    return inventories;
                }(),
                "the disbursement", out, false);
        }
        return out.str();
    }

    LONG first = 0, july = 0;
};

TEST_P(AfterRun, CreateOrdersLeavesTheDialogAndTheMeterPageShowingWhatIsStored) {
    Dialog p = chooseOnMeterPage();
    p.click(Page::kDisburse);
    desk.pump();
    Dialog dlg = desk.find("Meter Volume Disbursements");
    endEachWay(db(), desk,
               {.ready =
                    [&] {
                        if (dlg.items(MeterWaterTypeUserList::kId).empty()) {
                            dlg.selectAt(MeterShareHolderList::kId, 0);
                            const size_t n = dlg.items(MeterShareHolderInventoryList::kId).size();
                            for (size_t i = 0; i < n; ++i)
                                dlg.selectAt(MeterShareHolderInventoryList::kId, static_cast<int>(i)).click(Dlg::kAdd);
                        }
                        dlg.click(Dlg::kWaterfall).click(Dlg::kCalculate);
                        desk.clearBoxes();
                    },
                .press =
                    [&] {
                        dlg.click(Dlg::kCreateOrders);
                        desk.pump();
                    },
                .agrees =
                    [&] {
                        // In this order: the Meter page is chosen by the second.
                        const std::string shown = disbursementAgrees(dlg);
                        return shown + meterPageAgrees();
                    }});
    EXPECT_EQ(count("select count(*) from WaterMeterOrder where watermeterreadID = " + n(july)), 2);
}

TEST_P(AfterRun, SystemResetLeavesThePagesShowingWhatIsStored) {
    meterOrder(july, first, 25);
    exec("update WaterTypeUser set waterAcreFt = 5 where watertypeuserID = " + n(first));
    // An extra inventory of the season, which the reset deletes.
    exec(
        "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
        "updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares, grpID) values (" +
        n(first) + ", -1, 6, '2026-07-01 00:00:00', '2026-07-31 23:59:59', 3, '2026-07-01 08:00:00', 0, 'Drought', " +
        n(north) + ", 2, 1)");
    chooseOnMeterPage();
    // The page the reset ran on: the holder still chosen with his holdings,
    // and the season's extra inventories.
    const auto sharesAgree = [&] {
        std::ostringstream out;
        Dialog shares = dialog();
        if (shares.selected(Shares::kUser) != "Baker, Ann")
            out << "holder chosen: \"" << shares.selected(Shares::kUser) << "\"\n";
        const auto holdings = static_cast<size_t>(count("select count(*) from WaterTypeUser"));
        if (shares.items(Shares::kList).size() != holdings)
            out << "holdings: " << shares.items(Shares::kList).size() << " listed, " << holdings << " held\n";
        const auto extras = static_cast<size_t>(count("select count(distinct grpID) from Inventory"));
        if (shares.items(Shares::kExtraList).size() != extras)
            out << "extra inventories: " << shares.items(Shares::kExtraList).size() << " listed, " << extras
                << " held\n";
        return out.str();
    };
    endEachWay(db(), desk,
               {.ready =
                    [&] {
                        Dialog shares = page("User Shares");
                        lookUpUser(shares, Shares::kUser, "Bak", "Baker, Ann");
                        desk.clearBoxes();
                    },
                .press =
                    [&] {
                        desk.answers({IDYES, IDYES, IDYES});
                        dialog().click(Shares::kSystemReset);
                        desk.pump();
                    },
                .agrees =
                    [&] {
                        // The page the reset ran on first: the second chooses the Meter page.
                        const std::string shares = sharesAgree();
                        return shares + meterPageAgrees();
                    }});
    EXPECT_EQ(count("select count(*) from WaterMeterOrder"), 0);
    EXPECT_EQ(count("select count(*) from Inventory"), 0);
    EXPECT_EQ(value("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(first)), 30);
}

// Back on the Meter page after another page, a long list of readings is read
// again where the clerk left it: the reading chosen far down still chosen,
// the rows scrolled as they were.
TEST_P(AfterRun, TheMeterPageReadAgainKeepsTheReadingChosenWhereItWasScrolled) {
    for (int day = 1; day <= 28; ++day) {
        const std::string at = std::string("2026-05-") + (day < 10 ? "0" : "") + std::to_string(day) + " 12:00:00";
        reading(gate7, 900 + day, 1, at, at);
    }
    Dialog p = meterPage();
    chooseMeter(p, "Gate 7");
    p.select(Page::kReadings, "05-03-26");
    CListCtrl& list = meter().readingList()->GetListCtrl();
    const int chosen = p.selectedIndex(Page::kReadings), top = list.GetTopIndex();
    ASSERT_GT(top, 0) << "the list was not scrolled to the reading";
    page("User Shares");
    p = meterPage();
    EXPECT_EQ(p.selectedIndex(Page::kReadings), chosen);
    EXPECT_EQ(meter().readingList()->GetListCtrl().GetTopIndex(), top);
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(AfterRun);
