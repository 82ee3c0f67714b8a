// The database object with two holders for inventory transfers: Ames and
// Bell each hold shares of one source type at 0.8 units per share, Cole
// leases some of Ames's. Transfers are made as the transfer procedure makes
// them: date, receiving row, transfer row, transferor, in one unit of work.
#pragma once
#include <cstring>
#include <string>

#include "inventoryfixture.h"
#include "platform/dbconnection.h"
#include "quillard/inventorytransfer.h"

namespace transfertest {

class TransferTest : public inventorytest::InventoryTest {
protected:
    void SetUp() override {
        InventoryTest::SetUp();
        if (IsSkipped()) return;
        sourceType_ = sourceType("River", "Primary");
        exec("update WaterType set shareAllocation = 0.8");
        exec("update WaterSourceType set shareAllocation = 0.8");
        upper_ = category("Upper", "UP");
        ames_ = user("Ames");
        bell_ = user("Bell");
        cole_ = user("Cole");
        amesHolding_ = holding(ames_, sourceType_, 100, 80, upper_);
        bellHolding_ = holding(bell_, sourceType_, 10, 8, upper_);
        coleLease_ = lease(amesHolding_, cole_, 20, 30);  // at 1.5 a share
    }

    // A record as the transfer page fills it: every id -1, then the sides.
    _InventoryTransfer record(LONG fromHolding, LONG fromLease, LONG toHolding, LONG toLease, double amount,
                              double allocation = 0.8) {
        _InventoryTransfer t;
        std::memset(static_cast<void*>(&t), 0xff, sizeof t);
        t.watertypeuserID = fromHolding;
        t.waterleaseID = fromLease;
        t.shareAllocation = allocation;
        t.watertypeuserIDto = toHolding;
        t.waterleaseIDto = toLease;
        t.shareAllocationto = 0.8;
        t.watertransferinventory = amount;
        t.transfer_dt = CTime(2031, 3, 2, 14, 5, 9);
        std::strcpy(t.certificate, "O'Brien; lot 7");
        std::strcpy(t.reason, "Dry spell");
        return t;
    }

    // The transferor's acre-feet as they stand.
    double acreFt(const _InventoryTransfer& t) {
        double value = 0.0;
        if (t.waterleaseID > 0)
            d().WaterLeaseGetLease(t.waterleaseID, /*watertypeuserID=*/nullptr, /*userID=*/nullptr, /*strt_dt=*/nullptr,
                                   /*end_dt=*/nullptr, /*waterShares=*/nullptr, &value, /*shareAllocation=*/nullptr,
                                   /*certificate=*/nullptr, /*watersourcetypeID=*/nullptr,
                                   /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr);
        else
            d().GetWaterTypeUser(t.watertypeuserID, nullptr, nullptr, nullptr, &value, /*shareAllocation=*/nullptr,
                                 /*certificate=*/nullptr, /*categoryName=*/nullptr,
                                 /*categoryAbbreviation=*/nullptr, /*watersharecategoryID=*/nullptr);
        return value;
    }

    // The transfer procedure's calling order in one unit of work; the new
    // transfer id, or -1 with nothing kept.
    LONG make(_InventoryTransfer& t, CString* whereInventory = nullptr, CString* whereTransfer = nullptr) {
        try {
            plat::db::UnitOfWork unit(*d().m_pDatabase);
            t.inventoryID = d().CreateInventoryTransferInventory(&t, whereInventory);
            if (t.inventoryID > 0) t.waterinventorytransferID = d().CreateInventoryTransfer(&t, whereTransfer);
            if (t.inventoryID <= 0 || t.waterinventorytransferID <= 0 ||
                d().AdjustInventoryTransferUser(&t, acreFt(t) - t.watertransferinventory) != 0) {
                unit.rollback();
                return -1;
            }
            return unit.commit() ? t.waterinventorytransferID : -1;
        } catch (const CException&) {
            return -1;  // the unit could not begin or end
        }
    }

    LONG sourceType_ = -1, upper_ = -1, ames_ = -1, bell_ = -1, cole_ = -1;
    LONG amesHolding_ = -1, bellHolding_ = -1, coleLease_ = -1;
};

}  // namespace transfertest
