// The database object with a small metered district: Baker holds 10 shares
// of North Canal Irrigation (30 UoM, 3 a share), Cole leases 4 of them; the
// meter "Gate 7" has Baker as its user. Readings, Inventory rows and orders
// are made with plain SQL. The clock stands at 2026-07-20 09:00:00.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "inventoryfixture.h"
#include "brastow/booklistsql.h"
#include "databook.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "quillard/meterrecords.h"

namespace metertest {

class MeterTest : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        if (IsSkipped()) return;
        plat::clock::setFixed(plat::clock::localMillis(2026, 7, 20, 9, 0, 0));
        district();
        exec("update WaterType set shareAllocation = 3");
        exec("update WaterSourceType set shareAllocation = 3");
        leaseId = builder().lease(holdingId, lessee,
                                  quillardtest::District::Lease{.shares = 4,
                                                                .units = 12,
                                                                .allocation = 3,
                                                                .start = "2026-03-15 00:00:00",
                                                                .end = "2026-12-31 23:59:59",
                                                                .sourceType = -1,
                                                                .category = -1});
        gate7 = gate("Gate 7");
        builder().gateUser(gate7, holder);
        ASSERT_TRUE(frame_.CreateEx(0, "#32770", "Meter", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_EQ(list_.bookListSQLCreate(&frame_, 2035, CRect(0, 0, 700, 500)), S_OK);
        for (LONG column = 0; column < 7; ++column) list_.listInsertColumn(column, "c", FALSE, 40);
    }
    void TearDown() override {
        if (list_.GetSafeHwnd()) empty();
        InventoryTest::TearDown();
    }

    LONG gate(const std::string& name) { return builder().gate(name); }
    // A reading; times as stored ("2009-06-30 23:59:59").
    LONG reading(LONG gateID, double value, double volume, const std::string& start, const std::string& end,
                 long flags = 0, const std::string& updated = "2026-07-01 08:00:00") {
        return builder().reading(gateID, quillardtest::District::Reading{.reading = value,
                                                                         .volume = volume,
                                                                         .start = start,
                                                                         .end = end,
                                                                         .flags = static_cast<LONG>(flags),
                                                                         .updated = updated});
    }
    double acreFt(const std::string& table, const std::string& key, LONG id) {
        return db().scalarDouble("select waterAcreFt from " + table + " where " + key + " = " + n(id));
    }
    double holdingAcreFt() { return acreFt("WaterTypeUser", "watertypeuserID", holdingId); }
    double leaseAcreFt() { return acreFt("WaterLease", "waterleaseID", leaseId); }

    // The request and item of one order drawn on a holding, lease or extra
    // inventory, for the reading of 07/01/26 to 07/15/26 on Gate 7.
    struct Request {
        _MeterInventoryItem item{};
        _MeterInventoryOrder order{};
        _WaterMeterOrderOrderIDs entry{};
    };
    std::unique_ptr<Request> request(LONG readingID, double amount, LONG holding, LONG lease, LONG inventory,
                                     double allocation = 3) {
        auto r = std::make_unique<Request>();
        r->item = {holding,
                   holding > 0 ? static_cast<int32_t>(senior) : -1,
                   lease,
                   inventory,
                   static_cast<int32_t>(holder),
                   allocation,
                   10,
                   30,
                   0,
                   amount,
                   0};
        r->order.watermeterreadID = readingID;
        r->order.watergateID = gate7;
        r->order.watersourcetypeID = holding > 0 ? north : -1;
        r->order.strt_dt = CTime(2026, 7, 1, 0, 0, 0);
        r->order.end_dt = CTime(2026, 7, 15, 23, 59, 59);
        r->order.item = &r->item;
        return r;
    }
    LONG july() { return reading(gate7, 500, 40, "2026-07-01 00:00:00", "2026-07-15 23:59:59"); }

    // The list as a person reads it, and its rows' item data.
    std::vector<std::vector<std::string>> lines(LONG columns) {
        std::vector<std::vector<std::string>> out;
        for (LONG i = 0; i < list_.listItemCount(); ++i) {
            out.emplace_back();
            for (LONG column = 0; column < columns; ++column)
                out.back().push_back(list_.listGetItemText(i, column).GetString());
        }
        return out;
    }
    template <class Record>
    const Record& data(LONG line) {
        return *reinterpret_cast<const Record*>(list_.GetListCtrl().GetItemData(line));
    }
    // Frees the rows' item data as the meter lists do (unless it holds plain
    // ids), and empties the list.
    void empty() {
        for (LONG i = 0; itemDataAllocated_ && i < list_.listItemCount(); ++i)
            CoTaskMemFree(reinterpret_cast<void*>(list_.GetListCtrl().GetItemData(i)));
        list_.listDeleteAllItems();
    }
    bool itemDataAllocated_ = true;

    LONG leaseId = 0, gate7 = 0;
    CWnd frame_;
    bookListSQL list_;
};

// The same with the data book around the database object, for its log.
class MeterBookTest : public MeterTest {
protected:
    void open() override {
        MeterTest::open();
        book_ = std::make_unique<quillardtest::DataBook>(db());
        ASSERT_EQ(book_->result(), 0);
        d_ = &book_->database();
    }
    void TearDown() override {
        if (list_.GetSafeHwnd()) empty();
        d_ = nullptr;
        book_.reset();
        MeterTest::TearDown();
    }
    std::unique_ptr<quillardtest::DataBook> book_;
};

}  // namespace metertest
