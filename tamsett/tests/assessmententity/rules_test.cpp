// The Assessment Entity(s) page's rules without a window: its texts, the
// payments question, the allocation checks and Auto-Calc.
#include <gtest/gtest.h>

#include <vector>

#include "assessmententityrules.h"

namespace {

namespace rules = tamsett::assessmententity;

TEST(AssessmentEntityTexts, TotalPercentShowsPercentAmountAndWhatIsLeft) {
    const struct {
        double percent;
        const char* amount;
        const char* text;
    } cases[] = {
        {40.0, "", "40.00% of $  Adjust to 100% :60.00%"},
        {40.0, "1000", "40.00% of $1000.00  Adjust to 100% :60.00%"},
        // rounded down, not to the nearest
        {33.339, "12.349", "33.33% of $12.34  Adjust to 100% :66.66%"},
        {100.5, "10", "100.50% of $10.00  Adjust to 100% :-0.50%"},
        {0.0, "0", "0.00% of $0.00  Adjust to 100% :100.00%"},
    };
    for (const auto& c : cases) EXPECT_EQ(rules::totalPercentText(c.percent, c.amount), CString(c.text)) << c.amount;
}

TEST(AssessmentEntityTexts, DueDateCountsOnlyAfterTheFirstOfJanuary1990) {
    EXPECT_EQ(rules::dueDateText(CTime(1990, 1, 1, 0, 0, 0)), CString(""));
    EXPECT_EQ(rules::dueDateText(CTime(1989, 6, 30, 12, 0, 0)), CString(""));
    EXPECT_EQ(rules::dueDateText(CTime(-1)), CString(""));
    EXPECT_EQ(rules::dueDateText(CTime(1990, 1, 2, 0, 0, 0)), CString("01-02-90"));
    EXPECT_EQ(rules::dueDateText(CTime(1990, 1, 1, 0, 0, 1)), CString("01-01-90"));
    EXPECT_EQ(rules::pickedDueDateText(CTime(2026, 3, 15, 0, 0, 0)), CString("03-15-2026"));
}

TEST(AssessmentEntityPayments, AnUnknownTotalIsLookedUpBeforeTheQuestion) {
    int lookUps = 0;
    auto none = [&] {
        ++lookUps;
        return 0.0;
    };
    auto some = [&] {
        ++lookUps;
        return 12.349;
    };

    // unknown: looked up, and a recorded payment asks
    const double found = rules::paymentsKnown(0.0, some);
    EXPECT_EQ(lookUps, 1);
    EXPECT_DOUBLE_EQ(found, 12.349);
    EXPECT_TRUE(rules::paymentsAsk(found));
    EXPECT_EQ(rules::paymentsLine(found), CString("Payments : $12.34"));

    // unknown and nothing recorded: known as none, no question
    const double nothing = rules::paymentsKnown(0.0, none);
    EXPECT_EQ(lookUps, 2);
    EXPECT_EQ(nothing, rules::kNoPayments);
    EXPECT_FALSE(rules::paymentsAsk(nothing));

    // known totals are not looked up again
    EXPECT_EQ(rules::paymentsKnown(rules::kNoPayments, some), rules::kNoPayments);
    EXPECT_DOUBLE_EQ(rules::paymentsKnown(5.0, none), 5.0);
    EXPECT_EQ(lookUps, 2);
    EXPECT_FALSE(rules::paymentsAsk(-1e-08));

    // A payment is a total of a cent or more once rounded to cents: a sum
    // of amounts and balances that are the same figures written otherwise
    // (0.3 less 0.1 + 0.2) is none, though two places rounded down show it
    // as -0.01.
    const double hair = 0.3 - (0.1 + 0.2);
    ASSERT_LT(hair, 0.0);
    EXPECT_EQ(rules::amountText(hair), CString("-0.01"));
    const struct {
        double sum;
        bool asked;
    } cases[] = {{hair, false}, {-hair, false}, {0.0049, false}, {-0.0049, false},
                 {0.005, true}, {-0.01, true},  {12.349, true}};
    for (const auto& c : cases) {
        const double known = rules::paymentsKnown(0.0, [&] { return c.sum; });
        EXPECT_EQ(rules::paymentsAsk(known), c.asked) << c.sum;
        EXPECT_EQ(known == rules::kNoPayments, !c.asked) << c.sum;
        EXPECT_EQ(rules::paymentsAsk(c.sum), c.asked) << c.sum;
        EXPECT_EQ(rules::paymentsFigure(known).IsEmpty(), !c.asked) << c.sum;
    }
}

TEST(AssessmentEntityAllocations, PercentIsADecimalFromZeroToAHundred) {
    const struct {
        const char* text;
        bool accepted;
        double value;
    } cases[] = {
        {"0", true, 0.0},       {"100", true, 100.0},  {"12.5", true, 12.5}, {" 40 ", true, 40.0}, {"-0.5", false, 0.0},
        {"100.01", false, 0.0}, {"1.2.3", false, 0.0}, {"4a", false, 0.0},   {"", false, 0.0},     {"1,5", false, 0.0},
    };
    for (const auto& c : cases) {
        const auto percent = rules::allocationPercent(c.text);
        EXPECT_EQ(percent.has_value(), c.accepted) << c.text;
        if (percent) {
            EXPECT_DOUBLE_EQ(*percent, c.value) << c.text;
        }
    }
}

TEST(AssessmentEntityAllocations, StoredTotalMayExceedAHundredByTheDistrictsOnePercent) {
    EXPECT_FALSE(rules::allocationsExceed(100.0));
    EXPECT_FALSE(rules::allocationsExceed(100.5));
    EXPECT_FALSE(rules::allocationsExceed(101.0));
    EXPECT_TRUE(rules::allocationsExceed(101.01));
    // 60 changed to 70 beside 40: the stored 60 is replaced, not added
    EXPECT_TRUE(rules::allocationsExceed(100.0 - 60.0 + 70.0));
}

TEST(AssessmentEntityAutoCalc, PercentsFollowTheSharesOfThePairs) {
    EXPECT_DOUBLE_EQ(rules::autoCalcItemPercent({}, 10.0), 100.0);
    EXPECT_DOUBLE_EQ(rules::autoCalcItemPercent({}, 0.0), 100.0);
    EXPECT_DOUBLE_EQ(rules::autoCalcItemPercent({10.0}, 30.0), 75.0);
    EXPECT_DOUBLE_EQ(rules::autoCalcItemPercent({10.0, -4.0}, 30.0), 75.0);

    const std::vector<double> spread = rules::autoCalcPercents({10.0, 30.0}, {100.0, 75.0});
    EXPECT_DOUBLE_EQ(spread[0], 25.0);
    EXPECT_DOUBLE_EQ(spread[1], 75.0);

    // a pair without shares keeps its percent; the others share the whole
    const std::vector<double> kept = rules::autoCalcPercents({10.0, 0.0, 30.0}, {1.0, 12.0, 2.0});
    EXPECT_DOUBLE_EQ(kept[0], 25.0);
    EXPECT_DOUBLE_EQ(kept[1], 12.0);
    EXPECT_DOUBLE_EQ(kept[2], 75.0);

    // no pair holds shares: every percent stays
    const std::vector<double> none = rules::autoCalcPercents({0.0, 0.0}, {40.0, 60.0});
    EXPECT_DOUBLE_EQ(none[0], 40.0);
    EXPECT_DOUBLE_EQ(none[1], 60.0);
}

}  // namespace
