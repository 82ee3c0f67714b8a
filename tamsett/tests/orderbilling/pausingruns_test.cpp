// The order-billing runs pause between their writes (Create Billing's bills
// and its minimums, Generate Past Due's charges): the window answers within
// 40 ms all through each from the click, and Running is up from a second
// until the run is over.
#include <functional>
#include <string>
#include <vector>

#include "orderbillingtest.h"
#include "runwatch.h"

namespace {

using namespace orderbillingtest;
using Billing = bookpageCreateOrderBilling;
using PausingRuns = RatedTest;

TEST_P(PausingRuns, EachRunAnswersTheWindowThroughItsPausesAndShowsRunningFromASecond) {
    order(annHolding, 80, "2024-02-01", "2024-02-01");
    order(bobHolding, 120, "2024-02-02", "2024-02-02");
    openForDialogs();
    Dialog dialog = openCreateBilling();
    struct Case {
        const char* name;
        std::function<void()> before;  // the clerk's choosing, before the press
        int button;
        std::function<bool()> done;  // what the run wrote
        const char* asked;           // the question answered before the run ("": none)
    };
    const Case cases[] = {
        {"Create Billing",
         [&] {
             pick(dialog, Billing::kDueDate, 2024, 3, 15);
             period(dialog, 2024, 2, 1, 2024, 2, 29);
             dialog.type(Billing::kMinimum, "100").type(Billing::kPercent, "1.5");
         },
         Billing::kCreateBilling, [&] { return db().count("OrderBill", "orderbillrateID = -2") == 1; }, ""},
        // The bills just made are due 15 March 2024, before today.
        {"Generate Past Due", [&] { desk.answer(IDYES); }, Billing::kGeneratePastDue,
         [&] { return db().count("OrderBill", "orderbillrateID = -3") > 0; }, "Generate Past Due Bills"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        desk.clearBoxes();
        const testsupport::RunSeen seen = testsupport::watchPause([&] { dialog.click(c.button); }, &desk);
        EXPECT_EQ(seen.pauseFaults(), std::vector<std::string>{});
        EXPECT_TRUE(c.done());
        for (const testsupport::RunBox& box : seen.boxes)
            if (box.caption != c.asked) ADD_FAILURE() << box.caption << ": " << box.text;
        EXPECT_TRUE(IsWindowEnabled(dialog.hwnd())) << "the run gave the dialog back";
    }
}

KESTRANE_ON_EACH_DATABASE(PausingRuns);

}  // namespace
