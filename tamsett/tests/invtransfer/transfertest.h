// The Inventory Transfer page in a contract book on a fresh database of each
// kind: Ames holds 5 shares at 2.0 units per share with 10.00 units, Bell
// holds 5 shares of the same source type with 5.00 units; Cole leases 2 of
// Ames's shares (4.00 units, valid all year). The book shows 2 decimals.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "leasetest.h"
#include "platform/commoncontrols.h"
#include "quillard/meterrecords.h"
#include "bookpageinvtransfer.h"
#include "invtransfer.h"

namespace transfertest {

using quillardtest::District;
using testsupport::Dialog;

class TransferTest : public leasetest::LeaseTest {
protected:
    void SetUp() override {
        LeaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        page_ = dynamic_cast<bookpageInvTransfer*>(book->book().m_pPageInvTransfer);
        ASSERT_NE(page_, nullptr);
        ASSERT_NE(page_->engine(), nullptr);
        source_ = sourceType(2.0);
        ames_ = user("Ames");
        bell_ = user("Bell");
        cole_ = user("Cole");
        amesHolding_ = holding(ames_, source_, 5, 10.0);
        bellHolding_ = holding(bell_, source_, 5, 5.0);
        coleLease_ = lease(amesHolding_, cole_, 2, 4.0, 2.0, "2026-01-01 00:00:00", "2026-12-31 23:59:59", 1);
    }

    bookpageInvTransfer& transferPage() { return *page_; }
    InvTransferCTRCT& engine() { return *page_->engine(); }
    HWND bookWindow() { return book->book().GetSafeHwnd(); }
    Dialog bookDialog() { return Dialog(bookWindow()); }

    static _MeterShareHolderInventoryList item(LONG user, LONG holding, LONG lease) {
        return _MeterShareHolderInventoryList{static_cast<int32_t>(user), static_cast<int32_t>(holding),
                                              static_cast<int32_t>(lease), -1, 0};
    }
    // The engine's row prepared as the page prepares it.
    _InventoryTransfer* prepare(_MeterShareHolderInventoryList from, _MeterShareHolderInventoryList to,
                                const char* amount, const char* allocation = "2.0") {
        engine().SetValShareAllocation(allocation);
        engine().SetFrom(&from, "10.00");
        engine().SetTo(&to, "5.00");
        engine().SetValUoM(amount);
        return engine().record();
    }
    // A stored transfer made through the engine; its id.
    LONG transferStored(LONG fromHolding, LONG fromLease, LONG toHolding, const char* amount) {
        _InventoryTransfer* r =
            prepare(item(fromLease > 0 ? cole_ : ames_, fromHolding, fromLease), item(bell_, toHolding, -1), amount);
        EXPECT_TRUE(engine().Transfer(r));
        return r->waterinventorytransferID;
    }

    LONG transferRows() { return db().count("waterInventoryTransfer"); }
    LONG receivingRows() { return db().count("Inventory", "Reason = 'ZVP(IT)'"); }
    double leaseAcreFt(LONG id) {
        return db().scalarDouble("select waterAcreFt from WaterLease where waterleaseID = " + n(id));
    }
    // While the first "Transfer Vitals" question is up another desk renames
    // Ames, whom it names.
    void renameAmesWhileAsked() {
        desk.clearBoxes();
        desk.whileShown([this](const testsupport::Box& box) {
            if (box.caption == "Transfer Vitals" && desk.boxes().empty())
                exec("update users set nameL = 'Amesbury' where userID = " + n(ames_));
        });
    }
    static constexpr const char* kHoldersChanged =
        "The holders of this transfer changed at another workstation\nwhile this run waited to start.\n\n"
        "Nothing was changed. Please try this operation again.\n\n";
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& box : desk.boxes()) out.push_back(box.caption);
        return out;
    }

    LONG source_ = -1, ames_ = -1, bell_ = -1, cole_ = -1, amesHolding_ = -1, bellHolding_ = -1, coleLease_ = -1;

private:
    bookpageInvTransfer* page_ = nullptr;
};

}  // namespace transfertest
