// The payment history grids of the User Billing page: a right click on a
// bill list opens the holder's history of that kind under the list, oldest
// first; a row leads back to its bill; the method of a row can be corrected.
#include "billingtest.h"
#include "brastow/sqllist.h"
#include "platform/clock.h"
#include "runwatch.h"

using namespace userbillingtest;

namespace {

constexpr int kGrid = MfcControlSQL::kControlID;
constexpr int kEditor = 257;

class History : public UserBilling {
protected:
    void SetUp() override {
        UserBilling::SetUp();
        if (IsSkipped()) return;
        applyToAll(false);
        canalBill = district->assessed(smith, canal, 40, 100, 100);
        pastDueBill = district->assessed(smith, -3, 0, 15, 15);
        rate = district->rate(1, 1);
        orderBill = district->orderBill(smith, rate, 40, 40);
        minimumBill = district->orderBill(smith, -2, 6, 6);
        jones = district->user("Jones", "Bob");
        district->assessed(jones, ditch, 10, 50, 50);
    }
    // Pays through the page, a minute apart.
    void payWater(Dialog& p, const std::string& line, const std::string& amount, const std::string& method) {
        plat::clock::advance(60000);
        p.select(Page::kWaterBills, line);
        pay(p, amount, method);
    }
    void payOrder(Dialog& p, int line, const std::string& amount, const std::string& method) {
        plat::clock::advance(60000);
        p.selectAt(Page::kOrderBills, line);
        pay(p, amount, method);
    }
    Dialog opened() {
        Dialog p = openPage();
        book->book().bookShow(TRUE);  // as the program shows it: the book takes the right clicks
        pickSmith(p);
        return p;
    }
    Dialog grid(MfcControlSQL* frame) { return Dialog(frame->GetSafeHwnd()); }
    // The texts of the shown columns of every row.
    Rows shown(MfcControlSQL* frame) {
        Rows all = grid(frame).rows(kGrid), out;
        SQLList* list = frame->GetList();
        for (const auto& row : all) {
            std::vector<std::string> cells;
            for (size_t c = 0; c < row.size(); ++c)
                if (list->GetColumnWidth(static_cast<int>(c)) > 0) cells.push_back(row[c]);
            out.push_back(cells);
        }
        return out;
    }
    void clickCell(MfcControlSQL* frame, int row, int column) {
        SQLList* list = frame->GetList();
        CRect cell;
        ASSERT_TRUE(list->GetItemRect(row, &cell, LVIR_BOUNDS));
        int left = cell.left;
        for (int c = 0; c < column; ++c) left += list->GetColumnWidth(c);
        POINT pt{left + list->GetColumnWidth(column) / 2, (cell.top + cell.bottom) / 2};
        plat::ui::input::click(list->m_hWnd, pt, plat::ui::input::Button::Left);
        desk.pump();
    }

    // The water bills' history opened, the editor on the method of its first row.
    Dialog editingFirstMethod(Dialog& p) {
        p.rightClick(Page::kWaterBills);
        MfcControlSQLWB* frame = page().waterBillHistory();
        if (!frame) {
            ADD_FAILURE() << "no history";
            return Dialog(nullptr);
        }
        clickCell(frame, 0, 7);
        clickCell(frame, 0, 7);
        EXPECT_TRUE(grid(frame).exists(kEditor));
        return grid(frame);
    }
    LONG canalBill = -1, pastDueBill = -1, rate = -1, orderBill = -1, minimumBill = -1, jones = -1;
};

}  // namespace

TEST_P(History, ARightClickOnTheWaterBillsOpensTheirHistoryUnderTheList) {
    Dialog p = opened();
    payWater(p, "Canal", "10", "Check 1");
    payWater(p, "Past Due Adjust", "15", "");
    payWater(p, "Canal", "20", "Cash");
    p.rightClick(Page::kWaterBills);
    MfcControlSQLWB* frame = page().waterBillHistory();
    ASSERT_NE(frame, nullptr);
    Dialog g = grid(frame);
    EXPECT_EQ(g.caption(), "Assessments Billing Payment History");
    EXPECT_TRUE(g.shown());
    CRect area, list, pageArea;
    frame->GetWindowRect(&area);
    GetWindowRect(p.control(Page::kWaterBills), &list);
    GetWindowRect(p.hwnd(), &pageArea);
    EXPECT_EQ(area.top, list.bottom);
    EXPECT_EQ(area.left, pageArea.left);
    EXPECT_EQ(area.right, pageArea.right);
    EXPECT_EQ(g.columns(kGrid).at(4), "AssessEntity");
    const Rows rows = shown(frame);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Canal", "10.00", "90.00", "Check 1", "01/07/26"}));
    EXPECT_EQ(rows[1][0], "Past Due");
    EXPECT_EQ(rows[1][3], "None");
    EXPECT_EQ(rows[2][0], "Canal");
    EXPECT_EQ(rows[2][1], "20.00");

    // Picking another holder closes it.
    pick(p, "Jones", "Jones, Bob");
    EXPECT_EQ(page().waterBillHistory(), nullptr);
}

TEST_P(History, TheOrderBillHistoryLeadsBackToItsBill) {
    Dialog p = opened();
    payOrder(p, 0, "5", "Card");
    payOrder(p, 1, "6", "Card");
    p.rightClick(Page::kOrderBills);
    MfcControlSQLOB* frame = page().orderBillHistory();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(grid(frame).caption(), "UoM Order Billing Payment History");
    const Rows rows = shown(frame);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "North Irrigation Primary");
    EXPECT_EQ(rows[1][0], "AdjustToMinimum");
    // A click on the minimum bill's row selects its line, not for payment.
    p.select(Page::kOrderBills, p.items(Page::kOrderBills).at(0));
    clickCell(frame, 1, 4);
    EXPECT_EQ(p.selectedIndex(Page::kOrderBills), 1);
    EXPECT_EQ(p.text(Page::kBalance), "35.00") << "the first bill stays the one to pay";
    // Picking a bill clears the grid's highlighted row (the page owns the
    // grid: looked up again after the gesture).
    p.selectAt(Page::kOrderBills, 0);
    ASSERT_NE(page().orderBillHistory(), nullptr);
    EXPECT_EQ(page().orderBillHistory()->GetPendingRow(), -1);
}

TEST_P(History, AnEditedMethodIsWrittenIntoThatHistoryRowOnly) {
    Dialog p = opened();
    payWater(p, "Canal", "10", "Check 1");
    payWater(p, "Canal", "20", "Check 2");
    Dialog g = editingFirstMethod(p);
    MfcControlSQLWB* frame = page().waterBillHistory();
    ASSERT_NE(frame, nullptr);
    g.type(kEditor, "O'Hara x';");
    g.click(IDOK);
    EXPECT_TRUE(g.shown());
    EXPECT_EQ(db().rows("select paymentMethod from WaterBillHist order by waterbillhistID"),
              (Rows{{"O'Hara x';"}, {"Check 2"}}));
    EXPECT_EQ(db().scalarText("select paymentMethod from WaterBill where waterbillID = " + std::to_string(canalBill)),
              "Check 2")
        << "the bill keeps its own";
    EXPECT_EQ(desk.sleeps(), (testsupport::Sleeps{50}));
    // Unchanged text writes nothing; OK without an editor hides the grid.
    clickCell(frame, 1, 7);
    clickCell(frame, 1, 7);
    g.click(IDOK);
    EXPECT_EQ(desk.sleeps(), (testsupport::Sleeps{50}));
    g.click(IDOK);
    EXPECT_FALSE(g.shown());
    // The next right click shows it again, refreshed.
    p.rightClick(Page::kWaterBills);
    EXPECT_TRUE(g.shown());
    ASSERT_NE(page().waterBillHistory(), nullptr);
    EXPECT_EQ(shown(page().waterBillHistory()).at(0).at(3), "O'Hara x';");
}

// Its OK stores the method and pauses: the window answers within 40 ms all
// through it from the click.
TEST_P(History, AnEditedMethodsStoreAnswersTheWindowAllThrough) {
    Dialog p = opened();
    payWater(p, "Canal", "10", "Check 1");
    Dialog g = editingFirstMethod(p);
    ASSERT_TRUE(g.exists(kEditor));
    g.type(kEditor, "Cash");
    const testsupport::RunSeen seen = testsupport::watchPause([&] { g.click(IDOK); }, &desk);
    EXPECT_EQ(seen.pauseFaults(), std::vector<std::string>{});
    EXPECT_EQ(db().rows("select paymentMethod from WaterBillHist"), (Rows{{"Cash"}}));
}

// Read-only: the grid shows the history, but no gesture opens an editor on
// the method or writes it.
TEST_P(History, OnAReadOnlyPageTheMethodIsNotEditedByAnyGesture) {
    db().exec(
        "insert into WaterBillHist (waterbillID, waterbillPayment, waterbillBalance, paymentMethod, updt_dt) "
        "values (" +
        std::to_string(canalBill) + ", 10, 90, 'Cash', '2026-01-07 09:00:00')");
    BrastowApp.writeProfileString("mfcLabelRO", "1");
    Dialog p = opened();
    p.rightClick(Page::kWaterBills);
    MfcControlSQLWB* frame = page().waterBillHistory();
    ASSERT_NE(frame, nullptr);
    Dialog g = grid(frame);
    ASSERT_EQ(shown(frame).at(0).at(3), "Cash");
    clickCell(frame, 0, 7);
    clickCell(frame, 0, 7);
    EXPECT_FALSE(g.exists(kEditor)) << "a second click opens no editor";
    g.key(kGrid, VK_F2);
    g.key(kGrid, 'Z');
    EXPECT_FALSE(g.exists(kEditor)) << "nor do F2 and typing";
    g.click(IDOK);
    EXPECT_EQ(db().rows("select paymentMethod from WaterBillHist"), (Rows{{"Cash"}}));
    EXPECT_EQ(desk.sleeps(), testsupport::Sleeps{});
}

// A history that cannot be read says so and shows no grid, rather than an
// empty one that would read as "no payments"; a holder without payments gets
// the empty grid and no word.
TEST_P(History, AHistoryThatCannotBeReadIsToldApartFromNoPayments) {
    struct Case {
        int list;
        const char* table;
        const char* caption;
    };
    const Case cases[] = {{Page::kWaterBills, "WaterBillHist", "Assessments Billing Payment History"},
                          {Page::kOrderBills, "OrderBillHist", "UoM Order Billing Payment History"}};
    Dialog p = opened();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        auto frame = [&]() -> MfcControlSQL* {
            if (c.list == Page::kWaterBills) return page().waterBillHistory();
            return page().orderBillHistory();
        };
        // No payments yet: the grid is there, empty, and nothing is said.
        p.rightClick(c.list);
        ASSERT_NE(frame(), nullptr);
        EXPECT_TRUE(grid(frame()).shown());
        EXPECT_TRUE(shown(frame()).empty());
        EXPECT_TRUE(desk.boxes().empty());
        grid(frame()).click(IDOK);

        db().exec(std::string("alter table ") + c.table + " rename to HistGone");
        p.rightClick(c.list);
        db().exec(std::string("alter table HistGone rename to ") + c.table);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, c.caption);
        EXPECT_EQ(desk.boxes()[0].text, "The payment history could not be read.\nNothing was changed.");
        EXPECT_TRUE(!frame() || !grid(frame()).shown()) << "no empty grid that reads as no payments";
        desk.clearBoxes();

        // Read again once the table is back.
        p.rightClick(c.list);
        ASSERT_NE(frame(), nullptr);
        EXPECT_TRUE(grid(frame()).shown());
        EXPECT_TRUE(desk.boxes().empty());
        grid(frame()).click(IDOK);
    }
    EXPECT_EQ(db().count("WaterBillHist") + db().count("OrderBillHist"), 0);
}

TEST_P(History, NoHolderOrAnotherPlaceOpensNothing) {
    Dialog p = openPage();
    book->book().bookShow(TRUE);
    p.rightClick(Page::kWaterBills);
    EXPECT_EQ(page().waterBillHistory(), nullptr);
    pickSmith(p);
    p.rightClick(Page::kUserStats);
    EXPECT_EQ(page().waterBillHistory(), nullptr);
    EXPECT_EQ(page().orderBillHistory(), nullptr);
}

KESTRANE_ON_EACH_DATABASE(History);
