// Removal of a reading's meter orders, and the undo of one run of them.
//
// Each order goes with its link rows and its credit back in one unit of
// work: an order that cannot go (schedules use it, it is linked to another
// reading, or its credit back fails) keeps its link and its debit, and is
// named in the text returned; no box is shown from inside the loop. Every
// order deleted is credited back, re-expressed at today's allocation of its
// source type (its lease's), and never above the acre-feet of the shares.
#include <algorithm>
#include <vector>

#include "meters.h"
#include "platform/dbconnection.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/meterrecords.h"

using namespace quillard::detail;
using namespace quillard::meters;

namespace {

class SQLWaterMeterRunOrders : public MeterQuery {
    using MeterQuery::MeterQuery;
};

// Whether a check found something, or could not tell.
bool anyRow(kestraneCDatabase& d, const CString& sql) {
    HRESULT status = S_OK;
    const LONG count = d.GetTableID(sql, &status);
    return FAILED(status) || count > 0;
}

// Removes one order of the reading with its links and its credit back; false
// when it stays (with its link and its debit).
bool removeOrder(kestraneCDatabase& d, LONG readingID, const _MeterInventoryOrder& reading, LONG orderID,
                 CTime creditTime) {
    // Refusals that OrderDelete would show in a box are found first.
    if (anyRow(d, withNumber("select count(*) from Schedule where waterorderID = ", orderID)) ||
        anyRow(d, withNumber("select count(*) from WaterMeterOrder where waterorderID = ", orderID) +
                      withNumber(" and watermeterreadID <> ", readingID))) {
        plat::diag::log("data: meter order %d kept: schedules or another reading use it", orderID);
        return false;
    }
    const LONG done = plat::db::inUnit(d.m_pDatabase, "removing a meter order", [&]() -> LONG {
        if (d.ExecSQLNoQuery(withNumber("delete from WaterMeterOrder where waterorderID = ", orderID) +
                             withNumber(" and watermeterreadID = ", readingID)) != S_OK)
            return E_FAIL;
        if (d.OrderOpen(withNumber("select * from WaterOrder where waterorderID = ", orderID)) != 0) return E_FAIL;
        if (!onLiveRow(*d.m_pWaterOrder)) {
            d.OrderClose();
            return S_OK;  // the order is gone already: only its link was left
        }
        const quillard::WaterOrderTable order = *d.m_pWaterOrder;
        _MeterInventoryItem item{};
        item.watertypeuserID = order.userID;
        item.watersharecategoryID = order.watersharecategoryID;
        item.waterleaseID = order.waterleaseID;
        item.inventoryID = order.inventoryID;
        item.userID = -1;
        item.shareAllocation = order.shareAllocation;
        item.disbursed = order.waterOrder;
        const bool lease = order.waterleaseID > 0, inventory = order.inventoryID > 0;
        if (!lease && !inventory) {
            item.disbursed =
                d.WaterMeterOrderShareAllocationCheck(order.waterOrder, order.shareAllocation, order.watersourcetypeID);
            double today = 0.0;
            if (d.GetShareAllocation(order.watersourcetypeID, &today) == 0 && today > 0.0) item.shareAllocation = today;
        } else if (lease && !inventory) {
            int valid = 1;
            item.disbursed = d.WaterMeterOrderShareAllocationCheckLease(order.waterOrder, order.shareAllocation,
                                                                        order.waterleaseID, &valid);
        }
        const LONG deleted = d.OrderDelete(orderID);
        d.OrderClose();
        if (deleted != 0) return E_FAIL;
        _MeterInventoryOrder request{};
        request.watermeterreadID = readingID;
        request.watergateID = reading.watergateID;
        request.watersourcetypeID = order.watersourcetypeID;
        request.item = &item;
        LONG credited = E_FAIL;
        if (inventory)
            credited = d.InventoryMeterOrderAddInventory(&request, creditTime);
        else if (lease)
            credited = d.WaterLeaseMeterOrderAddInventory(&request, creditTime);
        else
            credited = d.WaterMeterOrderAddInventory(&request, creditTime);
        if (credited != 0) plat::diag::log("data: meter order %d kept: its credit back failed", orderID);
        return credited == 0 ? S_OK : E_FAIL;
    });
    return done == S_OK;
}

// The text naming the orders kept, ten ids a line; empty when none.
CString keptText(const std::vector<LONG>& kept) {
    if (kept.empty()) return CString();
    CString text;
    for (size_t i = 0; i < kept.size(); ++i) {
        text.AppendFormat("%d", static_cast<int>(kept[i]));
        text += i + 1 == kept.size() ? "\n" : (i + 1) % 10 == 0 ? ",\n" : ", ";
    }
    return text +
           "are the waterorder ID(s) in error.\n"
           "These ID(s) either failed on delete, or inventory\n"
           "may have been left out of balance.\n\n"
           "Please write this information down, or take a screen shot\n"
           "and call support.\n\n";
}

// Removes the given orders of a reading; the text naming those kept.
CString removeOrders(kestraneCDatabase& d, LONG readingID, std::vector<LONG> ids) {
    _MeterInventoryOrder reading{};
    reading.watermeterreadID = readingID;
    LONG gate = -1;
    if (d.bookpageGetMeterReading(readingID, &gate, nullptr, nullptr, nullptr, nullptr, &reading.strt_dt,
                                  &reading.end_dt, nullptr) != 0)
        return CString();
    reading.watergateID = gate;
    // An order linked twice is removed once.
    std::vector<LONG> seen;
    std::vector<LONG> kept;
    const CTime creditTime = CTime::GetCurrentTime();
    for (LONG id : ids) {
        if (id <= 0 || std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        if (!removeOrder(d, readingID, reading, id, creditTime)) kept.push_back(id);
    }
    return keptText(kept);
}

}  // namespace

CString kestraneCDatabase::bookpageWaterMeterDeleteOrders(LONG readingID) {
    if (readingID <= 0) return CString();
    const LONG count = GetWaterMeterOrderCount(readingID);
    if (count <= 0) return CString();
    std::vector<_WaterMeterOrderOrderIDs> entries(static_cast<size_t>(count));
    const LONG read = GetWaterMeterOrderIDs(readingID, entries.data(), count);
    std::vector<LONG> ids;
    for (LONG i = 0; i < read; ++i) ids.push_back(entries[static_cast<size_t>(i)].waterorderID);
    return removeOrders(*this, readingID, ids);
}

CString kestraneCDatabase::bookpageWaterMeterDeleteOrders(LONG readingID, CTime written) {
    if (readingID <= 0) return CString();
    _MeterInventoryOrder reading{};
    LONG gate = -1;
    if (bookpageGetMeterReading(readingID, &gate, nullptr, nullptr, nullptr, nullptr, &reading.strt_dt, &reading.end_dt,
                                nullptr) != 0)
        return CString();
    reading.watermeterreadID = readingID;
    reading.watergateID = gate;
    // The run's orders: linked to the reading, or not yet linked at all.
    std::vector<Cells> rows;
    run<SQLWaterMeterRunOrders>(
        *this,
        "select a.waterorderID from WaterOrder a where a.updt_dt = " + cdate(written) +
            withNumber(" and exists ( select b.waterorderID from WaterMeterOrder b where b.waterorderID = "
                       "a.waterorderID and b.watermeterreadID = ",
                       readingID) +
            " ) union " + runOrdersSelect(reading, written),
        &rows);
    std::vector<LONG> ids;
    for (const Cells& row : rows) ids.push_back(idAt(row, 0));
    std::sort(ids.begin(), ids.end());
    return removeOrders(*this, readingID, ids);
}
