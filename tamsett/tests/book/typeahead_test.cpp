// The next record typed while a contract page (or a dialog of it) stores the
// one before is stored whole: its keys wait through the pause after the
// store and go to where the page puts the focus, the next record's first
// field, also when they come across the pause's end or after it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brastow/brastowapp.h"
#include "contractbooktest.h"
#include "district.h"
#include "typedahead.h"
#include "bookpagebillingctrct.h"
#include "bookpageorderbillrate.h"
#include "orderbillingdialogs.h"

using quillardtest::District;
using testsupport::Dialog;
using testsupport::Rows;

namespace {

// A page that stores, the rows its choices offer, its records as a clerk
// types them from where the page puts the focus (the press that stores
// last), where the next record starts and what the page stored.
struct StoringPage {
    const char* caption;
    std::function<void(District&)> rows;
    const char* first;
    const char* second;
    int focus;
    const char* stored;
    Rows expected;
    // The dialog of the page the records are typed in, opened; none: the page.
    std::function<Dialog(tamsettbook&)> open = nullptr;
};

std::vector<StoringPage> storingPages() {
    // Smith owes two water bills; a payment goes to what he owes, oldest first.
    const auto owing = [](District& d) {
        BrastowApp.writeProfileString("billpayApplyToAll", "1");
        const LONG smith = d.user("Smith", "John");
        d.assessed(smith, d.entity("Canal", 1000), 40, 30, 30);
        d.assessed(smith, d.entity("Ditch", 500), 10, 20, 20);
    };
    const auto holding = [](District& d) { d.holding(d.user("Avery", "Ann"), 1, 1, 100); };
    const auto rates = [](tamsettbook& book) {
        tamsett::OrderBillingDialogs& dialogs = tamsett::OrderBillingDialogs::of(book);
        dialogs.billrateCreateDlg(book.m_pDatabase, 0);
        return Dialog(dialogs.rates()->GetSafeHwnd());
    };
    return {
        // The holder looked up; Apply-to-All pays what he owes with the
        // payment and its method. He stays chosen, the next payment typed
        // where the first was.
        {"User Billing", owing, "Smi{AltDown}{Down}{Enter}30{Tab}Check 7{Enter}", "20{Tab}Check 8{Enter}",
         bookpageBillingCTRCT::kPayment,
         "select cast(waterbillBalance as integer), paymentMethod from WaterBill order by waterbillID",
         Rows{{"0", "Check 7"}, {"0", "Check 8"}}},
        // The pair by its letter, a rate of it over a range; the pair stays
        // chosen, the next rate typed from its price.
        {"User Billing", holding, "N{Tab}1.5{Tab}0{Tab}100{Enter}", "2{Tab}100{Tab}200{Enter}",
         bookpageOrderBillRate::kPrice,
         "select cast(round(sharebillrate * 100) as integer), cast(round(UoMRateStart) as integer), "
         "cast(round(UoMRateEnd) as integer) from OrderBillRate order by UoMRateStart",
         Rows{{"150", "0", "100"}, {"200", "100", "200"}}, rates},
    };
}

class TypeAhead : public tamsetttest::ContractBookTest {};

}  // namespace

TEST_P(TypeAhead, TheNextRecordTypedDuringThePauseAfterAStoreIsStoredWhole) {
    for (const quillardtest::TypingGap& gap : quillardtest::kTypingGaps) {
        for (const StoringPage& p : storingPages()) {
            SCOPED_TRACE(std::string(gap.when) + ", " + p.caption);
            book.reset();
            SetUp();  // a fresh database for each
            District district(db());
            p.rows(district);
            Dialog typedIn = openOn(p.caption);
            if (p.open) typedIn = p.open(book->book());
            SCOPED_TRACE(typedIn.caption());
            EXPECT_TRUE(quillardtest::typeTwoRecords(desk, typedIn.hwnd(), p.first, p.second, gap));
            EXPECT_EQ(db().rows(p.stored), p.expected);
            EXPECT_EQ(typedIn.focus(), p.focus);
            for (const testsupport::Box& box : desk.boxes()) ADD_FAILURE() << box.caption << ": " << box.text;
            desk.clearBoxes();
        }
    }
}

KESTRANE_ON_EACH_DATABASE(TypeAhead);
