// "Meter Volume Disbursements" opened from the "Meter" page: a reading's
// balance divided over Baker's holdings by weight, in order or by typed
// amounts, the orders made from it as one run, shown, and deleted again.
#include <algorithm>

#include <string>
#include <utility>

#include "brastow/runprogress.h"
#include "meterpagefixture.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "runwatch.h"
#include "testsupport/faults.h"

using namespace metertest;

namespace {

using Dlg = OrderMeterVolumeDisbursement;

class MeterDisbursement : public MeterPageTest {
protected:
    // Baker's holdings of 30, 50 and 20 UoM, and a reading of `volume` on Gate 7.
    void SetUp() override {
        MeterPageTest::SetUp();
        if (IsSkipped()) return;
        first = holding(30);
        second = holding(50);
        third = holding(20);
    }
    Dialog open(double volume) {
        readingID = reading(gate7, 1000 + volume, volume, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
        return openReading("07-15-26");
    }
    Dialog openReading(const std::string& row) {
        pageDialog = meterPage();
        chooseMeter(pageDialog, "Gate 7");
        pageDialog.select(Page::kReadings, row).click(Page::kDisburse);
        desk.pump();
        return desk.find("Meter Volume Disbursements");
    }
    // Every inventory of the selected holder moved into the disbursement list.
    void addAll(Dialog& dlg) {
        const size_t n = dlg.items(MeterShareHolderInventoryList::kId).size();
        for (size_t i = 0; i < n; ++i)
            dlg.selectAt(MeterShareHolderInventoryList::kId, static_cast<int>(i)).click(Dlg::kAdd);
    }
    std::vector<std::string> column(const Dialog& dlg, size_t c) {
        std::vector<std::string> out;
        for (const auto& row : dlg.rows(MeterWaterTypeUserList::kId)) {
            const std::string& cell = row.at(c);
            out.push_back(cell.substr(std::min(cell.size(), cell.find_first_not_of(' '))));
        }
        return out;
    }
    double acreFt(LONG holdingID) {
        return value("select waterAcreFt from WaterTypeUser where watertypeuserID = " + n(holdingID));
    }
    long orders() { return count("select count(*) from WaterOrder"); }
    long links() { return count("select count(*) from WaterMeterOrder where watermeterreadID = " + n(readingID)); }

    LONG first = 0, second = 0, third = 0, readingID = 0;
    Dialog pageDialog;
};

}  // namespace

TEST_P(MeterDisbursement, WeightAndWaterfallDivideTheBalanceOverTheRows) {
    struct Case {
        const char* name;
        double volume;
        int method;
        std::vector<std::string> disbursed, remaining;
        const char* line;
    };
    const Case cases[] = {
        {"weight",
         60,
         Dlg::kWeight,
         {"18.00", "30.00", "12.00"},
         {"12.00", "20.00", "8.00"},
         "Meter(d) UoM(s) : 60.00 out of 60.00 meter reading"},
        {"weight beyond the inventories",
         150,
         Dlg::kWeight,
         {"30.00", "50.00", "20.00"},
         {"0.00", "0.00", "0.00"},
         "Meter(d) UoM(s) : 100.00 out of 150.00 meter reading"},
        {"waterfall",
         60,
         Dlg::kWaterfall,
         {"30.00", "30.00", "0.000"},
         {"0.00", "20.00", "0.000"},
         "Meter(d) UoM(s) : 60.00 out of 60.00 meter reading"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from WaterMeterReadings");
        Dialog dlg = open(c.volume);
        EXPECT_EQ(dlg.selectedIndex(MeterShareHolderList::kId), 0);
        addAll(dlg);
        EXPECT_EQ(column(dlg, 3), (std::vector<std::string>{"30.00", "50.00", "20.00"}));
        EXPECT_FALSE(dlg.enabled(Dlg::kCreateOrders));
        dlg.click(c.method).click(Dlg::kCalculate);
        EXPECT_EQ(column(dlg, 0), c.disbursed);
        EXPECT_EQ(column(dlg, 1), c.remaining);
        EXPECT_EQ(dlg.text(Dlg::kCalc), c.line);
        EXPECT_TRUE(dlg.enabled(Dlg::kCreateOrders));
        // The same inventory again only selects its row.
        dlg.selectAt(MeterShareHolderInventoryList::kId, 1).click(Dlg::kAdd);
        EXPECT_EQ(dlg.items(MeterWaterTypeUserList::kId).size(), 3u);
        EXPECT_EQ(dlg.selectedIndex(MeterWaterTypeUserList::kId), 1);
        dlg.escape();
        pageDialog.click(Page::kReset);
    }
}

TEST_P(MeterDisbursement, ManualTakesTypedAmountsAndAsksBeforeOrderingBeyondTheBalance) {
    Dialog dlg = open(60);
    addAll(dlg);
    dlg.click(Dlg::kManual);
    // Only digits and a point: the refused text leaves the cell as it was.
    for (const char* typed : {"12,5", "-3", " 4", "1.2.3"}) {
        SCOPED_TRACE(typed);
        dlg.editLabel(MeterWaterTypeUserList::kId, "0.000", typed);
        EXPECT_EQ(column(dlg, 0)[0], "0.000");
    }
    dlg.editLabel(MeterWaterTypeUserList::kId, "0.000", "12.5");
    EXPECT_EQ(column(dlg, 0)[0], "12.50");
    // Enter moves the editing on to the next row.
    auto editor = [&] {
        return reinterpret_cast<HWND>(SendMessage(dlg.control(MeterWaterTypeUserList::kId), LVM_GETEDITCONTROL, 0, 0));
    };
    ASSERT_NE(editor(), nullptr);
    plat::ui::input::key(editor(), VK_ESCAPE);
    desk.pump();

    dlg.editLabel(MeterWaterTypeUserList::kId, "12.50", "10");
    ASSERT_NE(editor(), nullptr);
    plat::ui::input::selectAll(editor());
    plat::ui::input::type(editor(), "70");
    plat::ui::input::key(editor(), VK_RETURN);
    desk.pump();
    plat::ui::input::key(editor(), VK_ESCAPE);
    desk.pump();
    EXPECT_EQ(column(dlg, 0), (std::vector<std::string>{"10.00", "70.00", "0.000"}));
    EXPECT_EQ(column(dlg, 1)[1], "-20.00");
    EXPECT_EQ(dlg.text(Dlg::kCalc), "NEGATIVE METER BALANCE : -20.00");
    // A cell being edited leaves "Create Orders" to be clicked; a negative balance keeps it.
    EXPECT_TRUE(dlg.enabled(Dlg::kCreateOrders));
    dlg.click(Dlg::kCalculate);
    EXPECT_EQ(dlg.text(Dlg::kCalc), "NEGATIVE METER BALANCE : -20.00");
    EXPECT_TRUE(dlg.enabled(Dlg::kCreateOrders));

    // Beyond the balance: asked first; No makes nothing.
    desk.clearBoxes();
    desk.answer(IDNO);
    dlg.click(Dlg::kCreateOrders);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(desk.boxes()[0].text.find("NEGATIVE METER BALANCE : -20.00"), std::string::npos);
    EXPECT_EQ(orders(), 0);
    // Yes makes both orders.
    desk.answer(IDYES);
    dlg.click(Dlg::kCalculate).click(Dlg::kCreateOrders);
    desk.pump();
    EXPECT_EQ(orders(), 2);
    EXPECT_EQ(links(), 2);
}

// A clerk types an amount into a cell and clicks Create Orders at once: the
// amount is taken and its order made. Without an amount the click says why.
TEST_P(MeterDisbursement, CreateOrdersTakesTheAmountBeingTypedOrSaysWhyNothingIsMade) {
    Dialog dlg = open(60);
    addAll(dlg);
    dlg.click(Dlg::kManual);
    auto typeInto = [&](int row, const char* amount) {
        dlg.selectAt(MeterWaterTypeUserList::kId, row).key(MeterWaterTypeUserList::kId, VK_F2);
        plat::ui::input::type(GetFocus(), amount);
        desk.pump();
    };
    typeInto(0, "0");
    desk.clearBoxes();
    dlg.click(Dlg::kCreateOrders);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Nothing to Disburse");
    EXPECT_EQ(orders(), 0);
    EXPECT_FALSE(dlg.checked(Dlg::kShowExisting));

    typeInto(1, "25");
    desk.clearBoxes();
    dlg.click(Dlg::kCreateOrders);
    desk.pump();
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(links(), 1);
    EXPECT_EQ(acreFt(first), 30);
    EXPECT_EQ(acreFt(second), 25);
    EXPECT_TRUE(dlg.checked(Dlg::kShowExisting));
    EXPECT_EQ(column(dlg, 0), (std::vector<std::string>{"25.00"}));
}

TEST_P(MeterDisbursement, CreateOrdersMakesLinkedOrdersDoneReloadsThePageAndDeleteOrdersGivesTheWaterBack) {
    Dialog dlg = open(60);
    addAll(dlg);
    dlg.click(Dlg::kWaterfall).click(Dlg::kCalculate).click(Dlg::kCreateOrders);
    desk.pump();
    EXPECT_EQ(orders(), 2);
    EXPECT_EQ(links(), 2);
    EXPECT_EQ(acreFt(first), 0);
    EXPECT_EQ(acreFt(second), 20);
    EXPECT_EQ(acreFt(third), 20);
    // The dialog turns to the reading's orders.
    EXPECT_TRUE(dlg.checked(Dlg::kShowExisting));
    EXPECT_TRUE(dlg.enabled(Dlg::kDeleteOrders));
    EXPECT_FALSE(dlg.enabled(MeterShareHolderList::kId));
    EXPECT_EQ(column(dlg, 0), (std::vector<std::string>{"30.00", "30.00"}));
    EXPECT_EQ(dlg.text(Dlg::kCalc), "Meter(d) UoM(s) : 60.00");
    EXPECT_NE(dlg.text(Dlg::kTitle).find("  -UoM volume : 0.00  -Date range : 07-01-2026 to 07-15-2026"),
              std::string::npos);

    dlg.click(Dlg::kDone);
    desk.pump();
    EXPECT_FALSE(dlg.shown());
    Rows::value_type line = pageDialog.rows(Page::kReadings).at(0);
    EXPECT_EQ(line[3], "60.00");
    EXPECT_EQ(line[4].substr(line[4].find_first_not_of(' ')), "0.00");

    desk.answer(IDYES);
    pageDialog.select(Page::kReadings, "07-15-26").click(Page::kDeleteOrders);
    desk.pump();
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(links(), 0);
    EXPECT_EQ(acreFt(first), 30);
    EXPECT_EQ(acreFt(second), 50);
}

TEST_P(MeterDisbursement, AReadingWithOrdersOpensOnThemAndItsTitleShowsTheBalance) {
    readingID = reading(gate7, 1100, 100, "2026-07-01 00:00:00", "2026-07-15 15:00:00");
    meterOrder(readingID, first, 40);
    Dialog dlg = openReading("07-15-26");
    desk.pump();
    EXPECT_NE(dlg.text(Dlg::kTitle).find("-Meter : Gate 7  -Reading : 1100.00  -UoM volume : 60.00"),
              std::string::npos);
    EXPECT_TRUE(dlg.checked(Dlg::kShowExisting));
    EXPECT_TRUE(dlg.enabled(Dlg::kDeleteOrders));
    EXPECT_FALSE(dlg.enabled(MeterShareHolderInventoryList::kId));
    EXPECT_EQ(column(dlg, 0), (std::vector<std::string>{"40.00"}));

    // Escape is Reset: the holders again, none selected, nothing else listed.
    dlg.setChecked(Dlg::kShowExisting, false);
    addAll(dlg);
    dlg.escape();
    EXPECT_EQ(dlg.items(MeterShareHolderList::kId).size(), 1u);
    EXPECT_EQ(dlg.selectedIndex(MeterShareHolderList::kId), -1);
    EXPECT_TRUE(dlg.items(MeterShareHolderInventoryList::kId).empty());
    EXPECT_TRUE(dlg.items(MeterWaterTypeUserList::kId).empty());
    EXPECT_TRUE(dlg.shown());
}

TEST_P(MeterDisbursement, ARowRefusedByItsChecksIsReportedWhileTheOthersAreOrdered) {
    // A holding whose source type has no share allocation cannot be ordered.
    const LONG source = insert("WaterSource", "watersourceID", "name", "'South Ditch'");
    const LONG type = insert("WaterType", "waterTypeID", "name, shareAllocation", "'Stock', 0");
    const LONG south = insert("WaterSourceType", "watersourcetypeID", "watersourceID, watertypeID, shareAllocation",
                              n(source) + ", " + n(type) + ", 0");
    exec("delete from WaterTypeUser where watertypeuserID = " + n(third));
    const LONG stock = insert("WaterTypeUser", "watertypeuserID",
                              "userID, watersourcetypeID, waterShares, waterAcreFt, ActionCD, watersharecategoryID",
                              n(baker) + ", " + n(south) + ", 2, 20, 'C', -1");
    Dialog dlg = open(100);
    addAll(dlg);
    ASSERT_EQ(dlg.items(MeterWaterTypeUserList::kId).size(), 3u);
    dlg.click(Dlg::kWeight).click(Dlg::kCalculate);
    desk.clearBoxes();
    dlg.click(Dlg::kCreateOrders);
    desk.pump();
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Meter Processing Errors");
    EXPECT_EQ(orders(), 2);
    EXPECT_EQ(links(), 2);
    EXPECT_EQ(acreFt(stock), 20);
    EXPECT_EQ(acreFt(first), 0);
}

TEST_P(MeterDisbursement, EachStatementOfTheRunFailingInTurnLeavesNothingChanged) {
    Dialog dlg = open(60);
    long whole = 0;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        if (dlg.items(MeterWaterTypeUserList::kId).empty()) {
            dlg.selectAt(MeterShareHolderList::kId, 0);
            addAll(dlg);
            dlg.click(Dlg::kWaterfall);
        }
        dlg.click(Dlg::kCalculate);
        desk.clearBoxes();
        plat::db::faults::failStatement(step);
        dlg.click(Dlg::kCreateOrders);
        const bool fired = plat::db::faults::fired();
        plat::db::faults::off();
        desk.pump();
        if (orders() > 0) {
            // The run went through whole (a failing statement outside it, or none).
            ++whole;
            EXPECT_EQ(orders(), 2);
            EXPECT_EQ(links(), 2);
            EXPECT_EQ(acreFt(first), 0);
            EXPECT_EQ(acreFt(second), 20);
            exec("delete from WaterMeterOrder");
            exec("delete from WaterOrder");
            exec("update WaterTypeUser set waterAcreFt = 30 where watertypeuserID = " + n(first));
            exec("update WaterTypeUser set waterAcreFt = 50 where watertypeuserID = " + n(second));
            dlg.setChecked(Dlg::kShowExisting, false);
        } else {
            EXPECT_EQ(links(), 0);
            EXPECT_EQ(acreFt(first), 30);
            EXPECT_EQ(acreFt(second), 50);
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].caption, "Meter Reading Orders Out-of-Synch");
        }
        if (!fired) break;
    }
    // Most of the run's statements were failed, and the last try ran whole.
    EXPECT_GT(whole, 0);
}

namespace {

// A person who clicks Cancel in the "Running" window once it names a row.
struct CancelAt {
    std::string row;  // "Order 2 of 3"; empty: never
    bool clicked = false;
};
CancelAt* g_cancelAt = nullptr;
void CALLBACK cancelAtRow(HWND, UINT, UINT_PTR, DWORD) {
    HWND running = FindWindow(nullptr, "Running");
    if (!g_cancelAt || g_cancelAt->clicked || !running || !IsWindowVisible(running)) return;
    char text[64] = {};
    GetDlgItemText(running, RunningWindow::kText, text, sizeof text);
    if (g_cancelAt->row.empty() || g_cancelAt->row != text) return;
    HWND cancel = GetDlgItem(running, IDCANCEL);
    plat::ui::input::click(cancel, testsupport::itemCenter(cancel, -1));
    g_cancelAt->clicked = true;
}

}  // namespace

// A run lasting past a second (each look at the clock moves it a second on)
// shows the "Running" window; Cancel clicked at its first, a middle or its
// last row makes no order and takes no water, says so and offers Create
// Orders again; left alone, the run makes its three orders.
TEST_P(MeterDisbursement, CreateOrdersCancelledAtAnyRowChangesNothing) {
    Dialog dlg = open(60);
    addAll(dlg);
    dlg.click(Dlg::kWeight).click(Dlg::kCalculate);
    for (const char* row : {"Order 1 of 3", "Order 2 of 3", "Order 3 of 3", ""}) {
        SCOPED_TRACE(row);
        desk.clearBoxes();
        const auto before = testsupport::everyRow(db());
        CancelAt cancelAt{row};
        g_cancelAt = &cancelAt;
        const UINT_PTR timer = SetTimer(nullptr, 0, 100, cancelAtRow);
        plat::clock::setStepPerRead(1000);
        dlg.click(Dlg::kCreateOrders);
        plat::clock::setStepPerRead(0);
        KillTimer(nullptr, timer);
        g_cancelAt = nullptr;
        desk.pump();
        EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
        if (*row == 0) break;
        EXPECT_TRUE(cancelAt.clicked);
        EXPECT_EQ(testsupport::everyRow(db()), before);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Create Orders");
        EXPECT_EQ(desk.boxes()[0].text, RunProgress::kCancelled);
        EXPECT_TRUE(dlg.enabled(Dlg::kCreateOrders));
    }
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(orders(), 3);
    EXPECT_EQ(links(), 3);
    EXPECT_EQ(acreFt(first) + acreFt(second) + acreFt(third), 40);
}

// Create Orders pauses after each write of its rows: Running is up from a
// second on until the press is over (the orders shown again after the
// commit too), the window answering through the pauses,
// and a Cancel clicked at any moment of it makes no order and takes no
// water, says so and offers Create Orders again.
TEST_P(MeterDisbursement, ALongCreateOrdersShowsRunningThroughoutAndACancelAtAnyMomentChangesNothing) {
    Dialog dlg = open(60);
    const auto ready = [&] {
        if (dlg.items(MeterWaterTypeUserList::kId).empty()) {
            dlg.selectAt(MeterShareHolderList::kId, 0);
            addAll(dlg);
        }
        dlg.click(Dlg::kWeight).click(Dlg::kCalculate);
        SetFocus(GetDlgItem(dlg.hwnd(), Dlg::kCreateOrders));  // where the press leaves it
        desk.clearBoxes();
    };
    ready();
    testsupport::expectLongRun({
        .press =
            [&] {
                dlg.click(Dlg::kCreateOrders);
                desk.pump();
            },
        .phases = {"Order 2 of 3", "Order 3 of 3"},
        .rowsSince = [&] { return testsupport::rowsSince(db()); },
        .windows = {dlg.hwnd(), GetAncestor(pageDialog.hwnd(), GA_ROOT)},
        .said = [&] { return desk.boxes().empty() ? std::string() : desk.boxes().back().text; },
        .again =
            [&] {
                exec("delete from WaterMeterOrder");
                exec("delete from WaterOrder");
                for (const auto& [holding, acreFt] : {std::pair{first, 30}, {second, 50}, {third, 20}})
                    exec("update WaterTypeUser set waterAcreFt = " + n(acreFt) +
                         " where watertypeuserID = " + n(holding));
                dlg.setChecked(Dlg::kShowExisting, false);
                ready();
            },
        .desk = &desk,
        .paths = {{"Space on Create Orders with the focus", nullptr,
                   [&] {
                       plat::ui::input::key(GetFocus(), VK_SPACE);
                       desk.pump();
                   }}},
    });
    EXPECT_EQ(orders(), 0);
}

TEST_P(MeterDisbursement, ACloseRequestEndsTheDialogAndItsListsStayUntilItGoes) {
    Dialog dlg = open(60);
    addAll(dlg);
    ASSERT_NE(meter().disbursement(), nullptr);
    SendMessage(dlg.hwnd(), WM_CLOSE, 0, 0);
    desk.pump();
    EXPECT_FALSE(dlg.shown());
    // The page keeps the dialog until it goes: looked up again after each change.
    ASSERT_NE(meter().disbursement(), nullptr);
    ASSERT_NE(meter().disbursement()->holderList(), nullptr);
    ASSERT_NE(meter().disbursement()->inventoryList(), nullptr);
    // Reset after the close still finds every list whole.
    SendMessage(dlg.hwnd(), WM_COMMAND, MAKEWPARAM(Dlg::kReset, BN_CLICKED), 0);
    ASSERT_NE(meter().disbursement(), nullptr);
    ASSERT_NE(meter().disbursement()->holderList(), nullptr);
    EXPECT_EQ(meter().disbursement()->holderList()->GetListCtrl().GetItemCount(), 1);
    // Disburse again makes a new dialog in its place.
    pageDialog.select(Page::kReadings, "07-15-26").click(Page::kDisburse);
    EXPECT_NE(meter().disbursement(), nullptr);
    EXPECT_TRUE(desk.find("Meter Volume Disbursements").shown());
}

TEST_P(MeterDisbursement, TheRunWithAnyStatementFailingLeavesEveryTableAsItWas) {
    Dialog dlg = open(60);
    addAll(dlg);
    dlg.click(Dlg::kWeight).click(Dlg::kCalculate);
    Dlg* run = meter().disbursement();
    ASSERT_NE(run, nullptr);
    const int points = testsupport::atEachFailurePoint(db(), [&] { run->InventoryCalcDisbursementsCreateOrders(); });
    EXPECT_GT(points, 10);
    EXPECT_EQ(orders(), 3);
    EXPECT_EQ(links(), 3);
    EXPECT_EQ(acreFt(first) + acreFt(second) + acreFt(third), 40);
}

class MeterDisbursementReadOnly : public MeterDisbursement {
protected:
    MeterDisbursementReadOnly() { readOnly_ = true; }
};

TEST_P(MeterDisbursementReadOnly, ReadOnlyHidesEveryButtonThatWrites) {
    Dialog dlg = open(60);
    for (int id : {Dlg::kDeleteOrders, Dlg::kCalculate, Dlg::kKeepForManual, Dlg::kUp, Dlg::kDown, Dlg::kAdd,
                   Dlg::kRemove, Dlg::kWaterfall, Dlg::kWeight, Dlg::kManual, Dlg::kCreateOrders})
        EXPECT_FALSE(dlg.visible(id)) << id;
    for (int id : {Dlg::kShowExisting, Dlg::kUserStats, Dlg::kDone, Dlg::kReset}) EXPECT_TRUE(dlg.visible(id)) << id;
}

KESTRANE_ON_EACH_DATABASE(MeterDisbursement);
KESTRANE_ON_EACH_DATABASE(MeterDisbursementReadOnly);
