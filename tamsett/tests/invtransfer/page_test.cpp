// The Inventory Transfer page as the office uses it: users found by typing,
// holdings chosen in the two lists, the amount typed into the transfer row.
#include <string>

#include "brastow/brastowapp.h"
#include "transfertest.h"

using namespace transfertest;
using Page = bookpageInvTransfer;

namespace {

// Takes off leading spaces only. Text that is all spaces becomes empty; without that case substr
// would throw on npos.
std::string trimmed(std::string text) {
    const size_t from = text.find_first_not_of(' ');
    return from == std::string::npos ? std::string() : text.substr(from);
}

}  // namespace

// The user boxes, the amount's buttons and the reason belong to the page's window, while the two
// holding lists and the transfer row belong to the book's. The tests therefore work through page_
// for the former and bookDialog() for the latter.
class TransferPage : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        book->page("Inventory Transfer");  // the tab clicked; the lists lie above the page's window
        page_ = Dialog(transferPage().window());
        ASSERT_TRUE(page_.shown());
    }
    // Finds the user by typing the name and chooses it in the box.
    void chooseUser(int combo, const std::string& typed) {
        // The search starts at the fifth character, so the typed name must be at least that long;
        // "Ames," reaches it with its comma. A failed assertion here leaves only this helper, and
        // the calling test goes on.
        page_.type(combo, typed);
        ASSERT_FALSE(page_.items(combo).empty()) << typed;
        page_.choose(combo, page_.items(combo)[0]);
    }
    std::vector<std::string> row() { return bookDialog().rows(InvTransferCTRCTList::kId).at(0); }
    std::string cell(int column) { return trimmed(row().at(static_cast<size_t>(column))); }
    void chooseBoth() {
        chooseUser(Page::kFrom, "Ames,");
        bookDialog().selectAt(ShareHolderInventoryListFrom::kId, 0);
        chooseUser(Page::kTo, "Bell,");
        bookDialog().selectAt(ShareHolderInventoryListTo::kId, 0);
    }
    // Hides the base's private pointer of the same name, which transferPage() still reaches.
    Dialog page_;
};

TEST_P(TransferPage, TheFifthTypedCharacterSearchesAndKeepsTheText) {
    page_.type(Page::kFrom, "Ames");
    EXPECT_TRUE(page_.items(Page::kFrom).empty());
    page_.type(Page::kFrom, "Ames,");
    ASSERT_EQ(page_.items(Page::kFrom).size(), 1u);
    EXPECT_NE(page_.items(Page::kFrom)[0].find("Ames"), std::string::npos);
    EXPECT_EQ(page_.text(Page::kFrom), "Ames,");
    EXPECT_EQ(page_.text(Page::kCountFrom), "1");
    EXPECT_FALSE(page_.enabled(Page::kMgmtFrom));
    page_.choose(Page::kFrom, page_.items(Page::kFrom)[0]);
    EXPECT_TRUE(page_.enabled(Page::kMgmtFrom));
    const auto rows = bookDialog().rows(ShareHolderInventoryListFrom::kId);
    ASSERT_EQ(rows.size(), 1u);  // Cole's lease is Cole's, not Ames's
    EXPECT_EQ(trimmed(rows[0][1]), "10.00");
}

TEST_P(TransferPage, ATypedAmountShowsWhatEachSideHoldsAfterIt) {
    chooseBoth();
    EXPECT_FALSE(page_.enabled(Page::kTransfer));
    bookDialog().editLabel(InvTransferCTRCTList::kId, "0.0000", "1.5");
    EXPECT_EQ(cell(0), "1.5");
    // 10.00 - 1.5 = 8.50 for Ames and 5.00 + 1.5 = 6.50 for Bell.
    EXPECT_EQ(cell(1), "8.50");
    EXPECT_EQ(cell(2), "6.50");
    EXPECT_TRUE(page_.enabled(Page::kTransfer));

    // The first refusal starts from an accepted 1.5, so it shows that a bad entry sets the amount
    // to zero and does not keep the last good one.
    for (const char* refused : {"abc", "0", "-3", "1,5"}) {
        bookDialog().editLabel(InvTransferCTRCTList::kId, cell(0), refused);
        EXPECT_EQ(cell(0), "0.0000") << refused;
        EXPECT_FALSE(page_.enabled(Page::kTransfer)) << refused;
        // The engine's record is checked as well as the cell, so no earlier amount is left behind
        // for a transfer to use.
        EXPECT_DOUBLE_EQ(engine().record()->watertransferinventory, 0.0) << refused;
    }
    // One hundredth more than Ames holds: the negative balance is still shown, but the transfer
    // can't be started.
    bookDialog().editLabel(InvTransferCTRCTList::kId, cell(0), "10.01");
    EXPECT_EQ(cell(1), "-0.01");
    EXPECT_FALSE(page_.enabled(Page::kTransfer));
}

TEST_P(TransferPage, AnAmountCannotBeTypedBeforeBothSidesAreChosen) {
    chooseUser(Page::kFrom, "Ames,");
    bookDialog().selectAt(ShareHolderInventoryListFrom::kId, 0);
    // Only the first side is chosen, so the typed amount is dropped.
    bookDialog().editLabel(InvTransferCTRCTList::kId, "0.0000", "2.00");
    EXPECT_EQ(cell(0), "0.0000");
    EXPECT_FALSE(page_.enabled(Page::kTransfer));
}

TEST_P(TransferPage, TransferWritesAndStartsOver) {
    chooseBoth();
    page_.type(Page::kReason, "Dry spell");
    bookDialog().editLabel(InvTransferCTRCTList::kId, "0.0000", "2.50");
    desk.answer(IDYES);
    page_.click(Page::kTransfer);
    EXPECT_EQ(captions(), std::vector<std::string>{"Transfer Vitals"});
    EXPECT_DOUBLE_EQ(holdingAcreFt(amesHolding_), 7.50);
    EXPECT_EQ(db().scalarText("select reason from waterInventoryTransfer").value_or(""), "Dry spell");
    EXPECT_FALSE(page_.enabled(Page::kTransfer));
    EXPECT_EQ(cell(0), "0.0000");
    EXPECT_EQ(cell(1), "0.0000");
    EXPECT_EQ(transferPage().selectedFrom(), nullptr);
    // The lists show the holdings as they stand now.
    EXPECT_EQ(trimmed(bookDialog().rows(ShareHolderInventoryListFrom::kId).at(0)[1]), "7.50");
    // Both lists end at 7.50 by different sums: 10.00 - 2.50 for Ames and 5.00 + 2.50 for Bell.
    EXPECT_EQ(trimmed(bookDialog().rows(ShareHolderInventoryListTo::kId).at(0)[1]), "7.50");
}

TEST_P(TransferPage, TheSameHoldingOnBothSidesClearsTheSecondSide) {
    chooseUser(Page::kFrom, "Ames,");
    bookDialog().selectAt(ShareHolderInventoryListFrom::kId, 0);
    chooseUser(Page::kTo, "Ames,");
    bookDialog().selectAt(ShareHolderInventoryListTo::kId, 0);
    const _InventoryTransfer* r = engine().record();
    EXPECT_EQ(r->watertypeuserID, amesHolding_);
    // The second side goes back to its unset values without a box, while the first side stays
    // chosen.
    EXPECT_EQ(r->watertypeuserIDto, -1);
    EXPECT_EQ(r->shareAllocationto, 0.0);
    EXPECT_EQ(transferPage().selectedTo(), nullptr);
    EXPECT_EQ(cell(2), "0.0000");
    EXPECT_TRUE(desk.boxes().empty());
    // With one side left, a typed amount must not enable the transfer.
    bookDialog().editLabel(InvTransferCTRCTList::kId, "0.0000", "1.00");
    EXPECT_FALSE(page_.enabled(Page::kTransfer));
}

TEST_P(TransferPage, TheArrowKeysChooseARowAsAClickDoes) {
    // Ames needs a second row for the Down key to move to, and it must be stored before the user
    // is chosen and the list filled.
    const LONG second = holding(ames_, sourceType(1.0, "South Canal"), 3, 3.0);
    chooseUser(Page::kFrom, "Ames,");
    bookDialog().selectAt(ShareHolderInventoryListFrom::kId, 0);
    const LONG first = engine().record()->watertypeuserID;
    bookDialog().key(ShareHolderInventoryListFrom::kId, VK_DOWN);
    const LONG chosen = engine().record()->watertypeuserID;
    EXPECT_NE(chosen, first);
    // The order of the two rows is not assumed; the test asks only that the choice moved to the
    // other one of Ames's holdings.
    EXPECT_TRUE(chosen == second || chosen == amesHolding_);
    EXPECT_NE(transferPage().selectedFrom(), nullptr);
    EXPECT_EQ(transferPage().selectedFrom()->watertypeuserID, chosen);
}

TEST_P(TransferPage, ResetClearsBothSides) {
    chooseBoth();
    bookDialog().editLabel(InvTransferCTRCTList::kId, "0.0000", "1.00");
    page_.click(Page::kReset);
    EXPECT_FALSE(page_.enabled(Page::kTransfer));
    EXPECT_EQ(transferPage().selectedFrom(), nullptr);
    EXPECT_EQ(transferPage().selectedTo(), nullptr);
    // With 1.00 typed these cells stood at 9.00 and 6.00, so zeros show that the figures were
    // cleared along with the selections.
    EXPECT_EQ(cell(1), "0.0000");
    EXPECT_EQ(cell(2), "0.0000");
}

KESTRANE_ON_EACH_DATABASE(TransferPage);

class ReadOnlyTransferPage : public TransferTest {
protected:
    // The setting is written before the book opens, so the page is already built read-only when
    // the test reaches it.
    void seedBeforeOpening() override { BrastowApp.writeProfileString("mfcLabelRO", "1"); }
};

TEST_P(ReadOnlyTransferPage, HidesTransferAndTheAmountCannotBeEdited) {
    book->page("Inventory Transfer");
    Dialog page(transferPage().window());
    EXPECT_FALSE(page.visible(Page::kTransfer));
    const HWND list = bookDialog().control(InvTransferCTRCTList::kId);
    EXPECT_EQ(GetWindowLong(list, GWL_STYLE) & LVS_EDITLABELS, 0);
}

KESTRANE_ON_EACH_DATABASE(ReadOnlyTransferPage);
