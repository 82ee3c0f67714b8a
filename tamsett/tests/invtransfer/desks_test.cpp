// Two desks transferring from the same holding at once, each in its own
// process through the transfer engine as the page drives it: every transfer a
// desk was told was made is taken from the holding.
#include <string>

#include "transfertest.h"
#include "testsupport/otherdesk.h"

using namespace transfertest;

namespace {

constexpr int kTransfers = 20;

// Transfers 0.10 from Ames's holding to Bell's, kTransfers times: the
// transfers the engine reported made.
int transferTenths(InvTransferCTRCT& engine, LONG ames, LONG amesHolding, LONG bell, LONG bellHolding,
                   const testsupport::Go& go) {
    go();
    int made = 0;
    for (int i = 0; i < kTransfers; ++i) {
        _MeterShareHolderInventoryList from{static_cast<int32_t>(ames), static_cast<int32_t>(amesHolding), -1, -1, 0};
        _MeterShareHolderInventoryList to{static_cast<int32_t>(bell), static_cast<int32_t>(bellHolding), -1, -1, 0};
        engine.SetValShareAllocation("2.0");
        engine.SetFrom(&from, "10.00");
        engine.SetTo(&to, "5.00");
        engine.SetValUoM("0.10");
        if (engine.Transfer(engine.record())) ++made;
    }
    return made;
}

const testsupport::DeskJob otherDesk("transfer tenths", [](const std::string& connectStr, const testsupport::Go& go) {
    testsupport::TestDesktop desk;
    const testsupport::TestDatabase db = testsupport::TestDatabase::existing(connectStr);
    tamsetttest::ContractBook book(db);
    auto* page = dynamic_cast<bookpageInvTransfer*>(book.book().m_pPageInvTransfer);
    const auto holdingOf = [&](const char* name) {
        return db.scalarLong(
            "select watertypeuserID from WaterTypeUser a, users b where a.userID = b.userID and "
            "b.nameL = '" +
            std::string(name) + "'");
    };
    const auto userOf = [&](const char* name) {
        return db.scalarLong("select userID from users where nameL = '" + std::string(name) + "'");
    };
    if (!page || !page->engine()) return -1;
    return transferTenths(*page->engine(), userOf("Ames"), holdingOf("Ames"), userOf("Bell"), holdingOf("Bell"), go);
});

class TransferDesks : public TransferTest {};

}  // namespace

TEST_P(TransferDesks, TransfersFromOneHoldingAtTwoDesksAreAllTakenFromIt) {
    testsupport::OtherDesk other("transfer tenths", db().connectStr());
    ASSERT_TRUE(other.start());
    const int mine = transferTenths(engine(), ames_, amesHolding_, bell_, bellHolding_, [] {});
    const int theirs = other.result();
    EXPECT_EQ(mine, kTransfers);
    EXPECT_EQ(theirs, kTransfers);
    EXPECT_NEAR(holdingAcreFt(amesHolding_), 10.0 - 0.1 * (mine + theirs), 1e-9);
    EXPECT_EQ(transferRows(), mine + theirs);
    EXPECT_TRUE(desk.boxes().empty());
}

KESTRANE_ON_EACH_DATABASE(TransferDesks);
