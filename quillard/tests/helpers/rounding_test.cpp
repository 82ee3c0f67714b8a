// Rounding of amounts and the share / acre-foot conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/diaglog.h"
#include "quillard/rounding.h"

using namespace quillard;

TEST(Rounding, RoundDoubleRoundsTheExactBinaryValueWithHalvesAwayFromZero) {
    // Text and number are both expected, because the function returns the rounded value and also
    // writes it out with its decimals.
    struct Case {
        double value;
        int digits;
        const char* text;
        double result;
    };
    const Case cases[] = {
        {3.14159, 2, "3.14", 3.14},
        {2.0, 2, "2.00", 2.0},
        {1234567.891, 2, "1234567.89", 1234567.89},  // wider than the field of 10: not cut
        {2.675, 2, "2.67", 2.67},                    // stored just below the half
        {0.125, 2, "0.13", 0.13},                    // an exact binary half
        {12.5, 0, "13", 13.0},
        {-2.5, 0, "-3", -3.0},
        {-0.001, 2, "0.00", 0.0},  // no "-0.00"
        {5.0, -1, "5", 5.0},       // no negative number of decimals
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting text would show up in the comparison if a row left the string unwritten.
        CString text = "untouched";
        EXPECT_EQ(dbRoundDouble(c.value, c.digits, &text), c.result);
        EXPECT_EQ(text, c.text);
        // The text is optional, and leaving it out must not change the number.
        EXPECT_EQ(dbRoundDouble(c.value, c.digits, nullptr), c.result);
    }
}

TEST(Rounding, CeilAndFloorWithTheDroppedPartAndTheirTexts) {
    double dropped = -1;
    EXPECT_DOUBLE_EQ(dbRoundCeil(1.231, 2, &dropped), 1.24);
    EXPECT_NEAR(dropped, 0.001, 1e-12);
    EXPECT_DOUBLE_EQ(dbRoundCeil(1.23, 2, &dropped), 1.23);
    EXPECT_EQ(dropped, 0.0);
    EXPECT_EQ(dbRoundCeil(12.5, 0, &dropped), 13.0);
    EXPECT_EQ(dropped, 0.5);
    EXPECT_EQ(dbRoundFloor(12.5, 0), 12.0);
    // Ceil goes towards plus infinity and floor towards minus infinity, so for negative figures
    // ceil makes the size smaller and floor makes it larger.
    EXPECT_DOUBLE_EQ(dbRoundCeil(-1.234, 2, nullptr), -1.23);  // towards zero
    EXPECT_DOUBLE_EQ(dbRoundFloor(-1.234, 2), -1.24);
    EXPECT_EQ(dbRoundCeil(2.1, -3, nullptr), 3.0);      // no decimals: scale 1
    // Scaling by 100 would overflow a double to infinity, so the figure comes back unchanged with
    // nothing dropped.
    EXPECT_EQ(dbRoundCeil(1e308, 2, &dropped), 1e308);  // too large for decimals: as it is
    EXPECT_EQ(dropped, 0.0);

    CString text;
    // The last argument chooses the layout: 0 pads with spaces on the left to ten characters, 1
    // gives the bare figure.
    EXPECT_EQ(dbRoundDoubleRoundFloor(7.0, 2, &text, 0), 7.0);
    EXPECT_EQ(text, "      7.00");
    dbRoundDoubleRoundFloor(7.0, 2, &text, 1);
    EXPECT_EQ(text, "7.00");
    EXPECT_DOUBLE_EQ(dbRoundDoubleRoundCeil(1.231, 2, &text, 0), 1.24);
    EXPECT_EQ(text, "      1.24");
    EXPECT_DOUBLE_EQ(dbRoundDoubleRoundCeil(1234567.891, 2, &text, 0), 1234567.9);
    EXPECT_EQ(text, "1234567.90");
}

// Plain scaling would turn 1.1 into 1.11 by ceil and 0.29 into 0.28 by floor, although both
// already have two decimals.
TEST(Rounding, CeilAndFloorRoundTheDecimalAFigureStandsFor) {
    // Their binary products (110.00000000000001, 28.999999999999996) would
    // move them a whole place.
    double dropped = -1;
    EXPECT_EQ(dbRoundCeil(1.1, 2, &dropped), 1.1);
    EXPECT_EQ(dropped, 0.0);
    EXPECT_EQ(dbRoundFloor(0.29, 2), 0.29);
    EXPECT_EQ(dbRoundFloor(-1.1, 2), -1.1);
    CString text;
    dbRoundDoubleRoundFloor(0.29, 2, &text, 1);
    EXPECT_EQ(text, "0.29");
    dbRoundDoubleRoundFloor(-0.001, 2, &text, 1);
    EXPECT_EQ(text, "-0.01");
    dbRoundDoubleRoundCeil(-0.001, 2, &text, 1);
    EXPECT_EQ(text, "0.00");  // never "-0.00"
}

// The allocation is the acre-feet one share stands for, so shares are multiplied by it and
// acre-feet divided: 10 * 0.5 = 5 and 5 / 0.5 = 10. The texts have three decimals, as in 1 / 0.3 =
// 3.333.
TEST(Rounding, SharesAndAcreFeetConvertByTheShareAllocation) {
    EXPECT_EQ(dbShareAllocationSharesPerAcreFt(0.5), 2.0);
    EXPECT_DOUBLE_EQ(dbShareAllocationAcreFtPerShare(0.5), 0.5);
    EXPECT_EQ(dbSharesToAcreFt(10, 0.5), 5.0);
    EXPECT_EQ(dbAcreFtToShares(5, 0.5), 10.0);
    EXPECT_DOUBLE_EQ(dbSharesToAcreFt(4, 2.5), 10.0);
    EXPECT_EQ(cstrShareAllocationSharesPerAcreFt(0.3), "3.333");
    EXPECT_EQ(cstrShareAllocationAcreFtPerShare(0.5), "0.500");
    EXPECT_EQ(cstrShareAllocationAcreFtPerShare(2.0), "2.000");
}

// Zero cannot be a divisor, so each conversion answers 0 and the log tells that apart from a true
// zero.
TEST(Rounding, AnAllocationOfZeroOrAFigureThatIsNoNumberGivesZeroAndALogLine) {
    EXPECT_EQ(dbShareAllocationSharesPerAcreFt(0.0), 0.0);
    EXPECT_EQ(dbShareAllocationAcreFtPerShare(0.0), 0.0);
    EXPECT_EQ(dbSharesToAcreFt(10, 0.0), 0.0);
    EXPECT_EQ(dbAcreFtToShares(5, 0.0), 0.0);
    EXPECT_EQ(cstrShareAllocationSharesPerAcreFt(0.0), "0.000");
    EXPECT_NE(plat::diag::text().find("share allocation of 0"), std::string::npos);

    // An infinite input becomes 0.0, unlike the huge but finite 1e308, which ceil returns as it
    // is. The text is still written, so it never keeps an older figure.
    CString text;
    EXPECT_EQ(dbRoundDouble(std::numeric_limits<double>::quiet_NaN(), 2, &text), 0.0);
    EXPECT_EQ(text, "0.00");
    EXPECT_EQ(dbRoundDouble(std::numeric_limits<double>::infinity(), 2, &text), 0.0);
    EXPECT_EQ(text, "0.00");
    EXPECT_EQ(dbRoundDoubleRoundCeil(-std::numeric_limits<double>::infinity(), 2, &text, 1), 0.0);
    EXPECT_EQ(text, "0.00");
    EXPECT_NE(plat::diag::text().find("is not a number"), std::string::npos);
}
