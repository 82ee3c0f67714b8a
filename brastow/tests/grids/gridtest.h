// Helpers of the query grids' tests: a fresh database with three water
// orders, the profile naming it (the grids' runners connect from the
// profile), a page with a sorted list box of those orders keyed by their
// ids, and a grid frame opened beside it.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "brastow/brastowapp.h"
#include "brastow/cfsqlexecsql.h"
#include "brastow/mfccontrolframe.h"
#include "brastow/sqleditcell.h"
#include "brastow/sqllist.h"
#include "platform/mfc.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"

namespace gridtest {

constexpr int kListBox = 1081;
constexpr int kGrid = MfcControlSQL::kControlID;
constexpr int kEditor = SQLEditCell::kID;
inline const char* const kOrders =
    "select waterorderID as OrderID, ActionCD as Note, waterOrder as Amount from WaterOrder order by waterorderID";

// A runner that gives each row its order id as item data, as the order
// pages' runners do.
class KeyedRunner : public cfSQLExecSQL {
public:
    explicit KeyedRunner(LONG* hr) : cfSQLExecSQL(hr) {}
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override {
        const LONG r = cfSQLExecSQL::MfcSQLOutput(text, binding, row, column, hstmt);
        if (r == 0 && column == 0 && binding->lIndicator != -1 && pOutputList)
            pOutputList->listSetItemData(*row, std::atol(binding->pBuffer));
        return r;
    }
};

// A frame whose hooks count their calls; CoordCoord answers as told.
class CountingFrame : public MfcControlSQL {
public:
    using MfcControlSQL::MfcControlSQL;
    LONG Coord() override {
        ++coords;
        return S_OK;
    }
    LONG CoordCoord() override {
        ++coordCoords;
        return coordCoordAnswer;
    }
    int coords = 0;
    int coordCoords = 0;
    LONG coordCoordAnswer = S_OK;
};

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.emplace(testsupport::TestDatabase::fresh());
        db->exec("insert into WaterOrder (userID, waterOrder, ActionCD) values (5, 100, 'North ditch')");
        db->exec("insert into WaterOrder (userID, waterOrder, ActionCD) values (6, 250.5, 'South ditch')");
        db->exec("insert into WaterOrder (userID, waterOrder, ActionCD) values (7, 12, 'Alpha gate')");
        BrastowApp.writeProfileString("ConnectStr", db->connectStr().c_str());
        page.CreateEx(0, "Static", "Orders", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 300), nullptr, 0);
        // Sorted by text: entry i is not row i of the grid.
        listBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, CRect(10, 10, 300, 200), &page,
                       kListBox);
        for (auto [text, key] : {std::pair{"North ditch", 1}, {"South ditch", 2}, {"Alpha gate", 3}})
            listBox.SetItemData(listBox.AddString(text), static_cast<DWORD_PTR>(key));
    }
    void TearDown() override {
        frame.reset();
        BrastowApp.writeProfileString("ConnectStr", "");
    }

    // A grid frame of that kind beside the page, reset on.
    template <class Frame = CountingFrame>
    Frame* open(LONG kind = MfcControlSQL::kList, BOOL reset = TRUE) {
        RECT at{100, 350, 900, 650};
        auto* made = new Frame(&page, kind, "UoM Order List", &at, reset, nullptr);
        frame.reset(made);
        return made;
    }
    // The frame as the order page prepares it: keyed rows, following the list box.
    CountingFrame* openOrders() {
        CountingFrame* f = open();
        LONG hr = S_OK;
        f->SetSQLExec(new KeyedRunner(&hr));
        EXPECT_EQ(hr, S_OK);
        f->SetCoordinateWindow(listBox.m_hWnd, SQLList::kCoordListBox);
        return f;
    }
    SQLList* list() const { return frame->GetList(); }
    testsupport::Dialog grid() const { return testsupport::Dialog(frame->m_hWnd); }
    testsupport::Dialog pageDialog() const { return testsupport::Dialog(page.m_hWnd); }
    // A click on the middle of a cell of the grid, as the user gives it.
    void clickCell(int row, int column, plat::ui::input::Button button = plat::ui::input::Button::Left) {
        CRect cell;
        ASSERT_TRUE(list()->GetItemRect(row, &cell, LVIR_BOUNDS));
        int left = cell.left;
        for (int c = 0; c < column; ++c) left += list()->GetColumnWidth(c);
        POINT pt{left + list()->GetColumnWidth(column) / 2, (cell.top + cell.bottom) / 2};
        plat::ui::input::click(list()->m_hWnd, pt, button);
        desk.pump();
    }
    // The texts of a row's cells.
    std::vector<std::string> row(int r) const { return grid().rows(kGrid).at(static_cast<size_t>(r)); }

    testsupport::TestDesktop desk;
    std::optional<testsupport::TestDatabase> db;
    CWnd page;
    CListBox listBox;
    std::unique_ptr<MfcControlSQL> frame;
};

}  // namespace gridtest
