// The Order Bill Rates Management dialog: ranges that are refused, rates that
// overlap, and rates whose bills keep them.
#include "brastow/brastowapp.h"
#include "orderbillingtest.h"
#include "platform/profile.h"

namespace {

using namespace orderbillingtest;
using Rates = bookpageOrderBillRate;

const char* const kPair = "North Irrigation PR";

// SetUp lays down only the holders and a holding for ann. A test then adds the rates and bills it
// needs, calls openForDialogs and picks the pair through openOnPair, so the dialog finds those
// rows already stored.
class OrderBillRates : public OrderBillingTest {
protected:
    void SetUp() override {
        OrderBillingTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the rows
        // below would still be attempted.
        if (IsSkipped()) return;
        holders();
        district->holding(ann, 2, 2, 100);
    }
    Dialog openOnPair() {
        Dialog dialog = openRates();
        dialog.choose(Rates::kPairs, kPair);
        return dialog;
    }
    // Types a range (and a price) and presses Add.
    void add(Dialog& dialog, const char* from, const char* to, const char* price = "1.50") {
        dialog.type(Rates::kPrice, price).type(Rates::kFrom, from).type(Rates::kTo, to);
        dialog.click(Rates::kAdd);
    }
    // Prices and bounds are read as whole hundredths, so 1.50 compares as "150" and 100 as "10000"
    // however a database prints decimals. Sorting by start fixes the row order, which SQL
    // otherwise leaves open.
    Rows stored() {
        return db().rows(
            "select watersourcetypeID, watersharecategoryID, cast(round(sharebillrate * 100) as integer), "
            "cast(round(UoMRateStart * 100) as integer), cast(round(UoMRateEnd * 100) as integer) "
            "from OrderBillRate order by UoMRateStart");
    }
    std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (const auto& b : desk.boxes()) t.push_back(b.text);
        return t;
    }
};

TEST_P(OrderBillRates, ARangeRunsForwardFromZeroOrIsRefused) {
    const std::string lessThan = "You must specify 'From' less than 'To'.";
    const std::string aboveZero = "You must specify 'From' less than 'To' Greater than Zero ( 0 ).";
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::string> boxes;
        int focus;
    };
    openForDialogs();
    Dialog dialog = openOnPair();
    EXPECT_TRUE(dialog.enabled(Rates::kAdd));
    // The accepted range must come last, because every refused case expects an empty table. The
    // two rules are checked separately: -5 to 10 breaks only the zero rule, while -5 to -10 breaks
    // both and gives two boxes, with the focus left on To. "1O" ends in a letter O, so it is no
    // number. A focus of 0 means the focus is not checked.
    for (const Case& c : {Case{"100", "100", {lessThan}, Rates::kFrom}, Case{"-5", "10", {aboveZero}, Rates::kFrom},
                          Case{"-5", "-10", {lessThan, aboveZero}, Rates::kTo},
                          Case{"1O", "20", {"Invalid From UoM."}, Rates::kFrom}, Case{"0", "100", {}, 0}}) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        desk.clearBoxes();
        add(dialog, c.from, c.to);
        EXPECT_EQ(texts(), c.boxes);
        if (c.focus) {
            EXPECT_EQ(dialog.focus(), c.focus);
        }
        EXPECT_EQ(db().count("OrderBillRate"), c.boxes.empty() ? 1 : 0);
    }
    EXPECT_EQ(stored(), (Rows{{"1", "1", "150", "0", "10000"}}));
    // back at the pair's list, no rate chosen
    EXPECT_EQ(dialog.text(Rates::kFrom), "0.0");
    EXPECT_FALSE(dialog.enabled(Rates::kSave));
    EXPECT_EQ(dialog.items(Rates::kRates).size(), 1u);
    // The loop clears the boxes but not the pauses, so this covers all five presses: one pause in
    // total, although four of them were refused.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500}));
}

TEST_P(OrderBillRates, RangesOfAPairMayTouchButNotOverlap) {
    rate(1, 1, 2.00, 0, 100);
    rate(2, 2, 2.00, 0, 1000);  // another pair's
    openForDialogs();
    Dialog dialog = openOnPair();
    EXPECT_EQ(dialog.text(Rates::kCategory), "Primary");
    add(dialog, "50", "150");
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Overlapping Rates");
    // The other pair's 0 to 1000 also covers 50 to 150, yet only this pair's rate is named.
    EXPECT_EQ(desk.boxes()[0].text,
              "The following Rates overlap the current Rate.\n\n0.00   100.00   North Irrigation "
              "Primary \n");
    EXPECT_EQ(db().count("OrderBillRate"), 2);
    desk.clearBoxes();
    // This range starts exactly where the stored 0 to 100 ends, and a shared bound does not count
    // as overlap.
    add(dialog, "100", "200");
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("OrderBillRate", "watersourcetypeID = 1"), 2);

    // a rate saved with its own range is no overlap of itself
    dialog.select(Rates::kRates, dialog.items(Rates::kRates)[1]);
    // Item 1 is the rate just added, since the list runs by start of range. Choosing it fills the
    // fields and swaps Add for Save.
    EXPECT_EQ(dialog.text(Rates::kFrom), "100.00");
    EXPECT_TRUE(dialog.enabled(Rates::kSave));
    EXPECT_FALSE(dialog.enabled(Rates::kAdd));
    dialog.type(Rates::kPrice, "1.75");
    dialog.click(Rates::kSave);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("OrderBillRate", "sharebillrate = 1.75 and UoMRateStart = 100"), 1);
}

TEST_P(OrderBillRates, ARateWithAnOpenBalanceIsNeitherChangedNorDeleted) {
    const LONG id = rate(1, 1, 2.00, 0, 100);
    // One cent still owing is enough to block both buttons.
    const LONG owing = bill(id, ann, 10, 0.01, "2024-01-01", "2024-03-31");
    openForDialogs();
    Dialog dialog = openOnPair();
    for (int button : {Rates::kSave, Rates::kDelete}) {
        SCOPED_TRACE(button);
        desk.clearBoxes();
        // The rate has to be chosen again on each pass, because the refusal goes back to the list
        // with none chosen.
        dialog.selectAt(Rates::kRates, 0);
        dialog.type(Rates::kTo, "120");
        dialog.click(button);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Order Bill Balances Exist");
        const std::string verb = button == Rates::kSave ? "changed" : "deleted";
        EXPECT_NE(desk.boxes()[0].text.find("amount of :\n\n0.01\n\nThis UoM Order Bill Rate cannot\nbe " + verb),
                  std::string::npos);
        // The 120 typed into To never reaches the table: the end is still 100, read as "10000".
        EXPECT_EQ(stored(), (Rows{{"1", "1", "200", "0", "10000"}}));
        EXPECT_FALSE(dialog.enabled(Rates::kSave));  // back at the list
    }
    // Paid up, the rate can change; a bill still names it, so it stays.
    exec("update OrderBill set balance = 0 where orderbillID = " + n(owing));
    desk.clearBoxes();
    dialog.selectAt(Rates::kRates, 0);
    dialog.click(Rates::kDelete);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_NE(desk.boxes()[0].text.find("* Order Bill"), std::string::npos);
    EXPECT_EQ(db().count("OrderBillRate"), 1);
    EXPECT_NE(logText().find("Rate Delete FAILED for billrateID : " + n(id)), std::string::npos);
    EXPECT_EQ(dialog.text(Rates::kTo), "100.00");  // the fields are kept
    // Unlike the refusal over a balance, this one keeps the rate chosen, which is why Delete can
    // be pressed again below without another selection.
    EXPECT_TRUE(dialog.enabled(Rates::kDelete));

    // Without bills it goes, without a question.
    exec("delete from OrderBill");
    desk.clearBoxes();
    dialog.click(Rates::kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("OrderBillRate"), 0);
    EXPECT_TRUE(dialog.items(Rates::kRates).empty());
}

TEST_P(OrderBillRates, TheListShowsThePairsRatesAndTheDigitsComeFromTheSettings) {
    // The rates go in with the higher range first, so the expected list, 0 to 100 before 100 to
    // 1000, shows that it is sorted and not in order of entry.
    rate(1, 1, 1.5, 100, 1000);
    rate(1, 1, 2, 0, 100);
    WriteProfileString("brastow40", "orderbillratedigitsleft", "0");
    openForDialogs();
    Dialog dialog = openOnPair();
    EXPECT_EQ(dialog.items(Rates::kRates), (Items{"      2.00         0.00       100.00   North Irrigation PR",
                                                  "      1.50       100.00      1000.00   North Irrigation PR"}));
    // The stored setting of 0 is not accepted: the dialog shows 5, and the profile read next shows
    // that 5 has also replaced the 0 there.
    EXPECT_EQ(dialog.text(Rates::kDigitsLeft), "5");
    EXPECT_EQ(std::string(BrastowApp.getProfileString("orderbillratedigitsleft", "").str()), "5");
    dialog.click(Rates::kDone);
    EXPECT_FALSE(dialog.shown());
    // Done only hides the window; the dialog object stays until the next opening.
    EXPECT_NE(dialogs().rates(), nullptr);
    openRates(1);  // the next press replaces it; read-only hides the writes
    // The window is looked up afresh, since `dialog` still stands for the one closed by Done.
    Dialog readOnly(dialogs().rates()->GetSafeHwnd());
    for (int id : {Rates::kAdd, Rates::kSave, Rates::kDelete}) EXPECT_FALSE(readOnly.visible(id));
}

KESTRANE_ON_EACH_DATABASE(OrderBillRates);

}  // namespace
