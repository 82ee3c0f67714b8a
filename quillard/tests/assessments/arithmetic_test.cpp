// The district's assessment arithmetic: thresholds, the amount of a tax with
// its amount per share, and the rounding of a holding's amount.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/diaglog.h"
#include "quillard/kestranecdatabase.h"

namespace {

using D = kestraneCDatabase;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(AssessmentArithmetic, ThresholdIsFiveUnitsOfTheLastKeptPlace) {
    const struct {
        int places;
        double threshold;
    } cases[] = {{0, 0.5},
                 {1, 0.5},
                 {-3, 0.5},
                 {2, 0.05},
                 {3, 0.005},
                 {4, 0.0005},
                 // asked in turn: nothing carried over from the call before
                 {2, 0.05},
                 {0, 0.5},
                 {2, 0.05}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(D::WaterAssessmentCalcThreshold(c.places), c.threshold) << c.places;
}

TEST(AssessmentArithmetic, TaxAmountAddsTheThresholdBeforeRounding) {
    const struct {
        double base, percent;
        int places;
        double amount;
    } cases[] = {
        {1000, 12.5, 2, 125.05},
        {100, 100, 2, 100.05},
        {1, 7.5, 2, 0.13},    // 0.075 + 0.05 is exactly 0.125: half away
                              // from zero
        {10, 250, 2, 25.05},  // no cap at 100 %
        {10, 33, 0, 4},       // 3.3 + 0.5 printed without decimals
        {0, 12.5, 2, 0},
        {1000, 0, 2, 0},
        {-5, 10, 2, 0},
        {1000, -1, 2, 0},
        {kNaN, 10, 2, 0},
        {1000, kNaN, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(D::WaterTaxCalcAmountAssessment(c.base, c.percent, c.places), c.amount)
            << c.base << " at " << c.percent << " %, " << c.places << " places";
}

TEST(AssessmentArithmetic, AmountPerShareIsUnroundedAndNeverInfinite) {
    double perShare = -1;
    EXPECT_DOUBLE_EQ(D::WaterTaxCalcAmountAssessment(1000, 12.5, 40, &perShare, 2), 125.05);
    EXPECT_DOUBLE_EQ(perShare, 125.05 / 40);
    EXPECT_DOUBLE_EQ(D::WaterTaxCalcAmountAssessment(1000, 12.5, 40, nullptr, 2), 125.05);

    // No amount: the caller's value stays.
    perShare = 7;
    EXPECT_EQ(D::WaterTaxCalcAmountAssessment(0, 12.5, 40, &perShare, 2), 0.0);
    EXPECT_EQ(D::WaterTaxCalcAmountAssessment(1000, 0, 40, &perShare, 2), 0.0);
    EXPECT_EQ(perShare, 7);

    // An entity no holding uses: nothing to spread over, 0 per share, said in the log.
    for (double shares : {0.0, -2.0, kNaN}) {
        perShare = 7;
        EXPECT_DOUBLE_EQ(D::WaterTaxCalcAmountAssessment(1000, 12.5, shares, &perShare, 2), 125.05);
        EXPECT_EQ(perShare, 0.0) << shares;
    }
    EXPECT_NE(plat::diag::text().find("amount per share is 0"), std::string::npos);
}

TEST(AssessmentArithmetic, HoldingAmountRoundsUpAndAddsPartOfTheThreshold) {
    const struct {
        double shares, rate;
        int places;
        double amount;
    } cases[] = {
        {1, 12.3456, 2, 12.375},  // half a unit or more below: up, plus half the threshold
        {1, 12.345, 2, 12.375},
        {1, 12.343, 2, 12.35},    // between: up only
        {1, 12.341, 2, 12.3625},  // an eighth of a unit or less: up, plus a quarter
        {1, 12.34, 2, 12.34},     // nothing below the last place
        {1, 1.1, 2, 1.1},         // the decimal 1.10, though 1.1 x 100 is not 110 in binary
        {3, 4, 0, 12},            // no places: as multiplied
        {3, 1.005, 0, 3.015},
        {-1, 12.3456, 2, -12.34},  // a negative amount is only rounded up
        // 10 x 1.2345 is 12.344999999999999 in binary: its part below the
        // last place falls just short of half a unit, and the step decides.
        {10, 1.2345, 2, 12.35},
        {kNaN, 2, 2, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(D::WaterAssessmentCalc(c.shares, c.rate, c.places), c.amount)
            << c.shares << " x " << c.rate << ", " << c.places << " places";
}

TEST(AssessmentArithmetic, MakeRoundShowsTheAmountAndKeepsIt) {
    CString text;
    EXPECT_EQ(D::WaterAssessmentCalcMakeRound(12.375, 2, &text), 12.375);
    EXPECT_EQ(text, "12.38");
    EXPECT_EQ(D::WaterAssessmentCalcMakeRound(7, 3, &text), 7);
    EXPECT_EQ(text, "7.000");
    EXPECT_EQ(D::WaterAssessmentCalcMakeRound(2.5, 0, nullptr), 2.5);
}

}  // namespace
