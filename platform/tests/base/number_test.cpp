/*
 * Pins down how numbers are read from text and written back with a fixed count of decimals.
 * Reading comes in two kinds: parseNumber takes a whole entry or refuses it, while leadingNumber
 * takes whatever number starts the text. Writing goes through formatFixed, roundTo and _fcvt,
 * which round the stored binary value, and decimalPlaces turns the text of a setting into a count
 * of places. The tests share no state, and the table rows name themselves in the failure messages.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/number.h"

TEST(NumberGrammar, AcceptsTypedAmountsAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        double value;
        // Tells whether a decimal point was typed, not whether the value has a fraction: "5." is 5
        // with point set.
        bool point;
    };
    const Case cases[] = {
        {"5", true, 5, false},     {"-5", true, -5, false},       {"+5", true, 5, false},
        {"5.", true, 5, true},     {".5", true, 0.5, true},       {" 5.25 ", true, 5.25, true},
        {"-12", true, -12, false}, {"0012.50", true, 12.5, true}, {"\t7\t", true, 7, false},
        {"5-", false, 0, false},   {"-+1", false, 0, false},      {"++1", false, 0, false},
        {".", false, 0, false},    {"-", false, 0, false},        {"", false, 0, false},
        {"   ", false, 0, false},  {"1.2.3", false, 0, false},    {"1e5", false, 0, false},
        {"12-", false, 0, false},  {"1 2", false, 0, false},      {"0x10", false, 0, false},
        {"- 5", false, 0, false},  {"$5", false, 0, false},
    };
    for (const auto& c : cases) {
        // No accepted row expects -999, so a parse that reports success without storing a value
        // fails.
        double v = -999;
        bool point = false;
        EXPECT_EQ(plat::parseNumber(c.text, &v, &point), c.ok) << '"' << c.text << '"';
        // For refused text just the result is checked; what v and point hold then is left open.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
            EXPECT_EQ(point, c.point) << c.text;
        }
    }
}

TEST(NumberGrammar, LeadingNumberReadsACellAsAtofDoes) {
    // Every form atof takes, and what it makes of the rest, to the bit.
    const char* const texts[] = {"12.50",
                                 "  1362.5",
                                 "-0.125",
                                 "+3",
                                 "0x10",
                                 "-0x1p3",
                                 "1e3",
                                 ".5",
                                 "5.",
                                 "12abc",
                                 "abc",
                                 "",
                                 " ",
                                 "-",
                                 "1e400",
                                 "-1e-400",
                                 "inf",
                                 "-nan",
                                 "\t7",
                                 "0.1",
                                 "2.675",
                                 "9007199254740993",
                                 "123456789012345678901234567890.5"};
    for (const char* text : texts) {
        // Comparing bits tells -0.0 from 0.0, which == does not: "-1e-400" underflows to negative
        // zero and must keep its sign.
        const double want = std::atof(text), got = plat::leadingNumber(text);
        // NaN has many bit patterns and does not equal itself, so here it is enough that both are
        // NaN.
        if (std::isnan(want))
            EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
        else
            EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << '"' << text << '"';
    }
}

TEST(Rounding, RoundsTheExactBinaryValueWithHalvesAwayFromZero) {
    struct Case {
        double v;
        int decimals;
        const char* text;
    };
    // Rounding looks at the stored double, not the digits typed: 1.005 is stored slightly low and
    // gives 1.00, while 0.375 is exact and goes up to 0.38. A result that rounds to zero loses its
    // minus sign, as -0.001 does.
    const Case cases[] = {
        {2.675, 2, "2.67"},  // binary value lies just below the half
        {0.125, 2, "0.13"},  // exact half: away from zero
        {12.5, 0, "13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {1.005, 2, "1.00"},
        {1.015, 2, "1.01"},
        {-0.125, 2, "-0.13"},
        {1234.5, 2, "1234.50"},
        {0, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"},
        {99.5, 0, "100"},
        {1e15 + 0.5, 0, "1000000000000001"},
        {20.5, 4, "20.5000"},
        {1.0 / 3, 6, "0.333333"},
        {2.0 / 3, 3, "0.667"},
        {0.045, 2, "0.04"},
        {0.375, 2, "0.38"},
        {-1.375, 2, "-1.38"},
        // Exact halves and whole numbers far from the point, and the smallest double.
        {1.52587890625e-05, 15, "0.000015258789063"},
        {-1.52587890625e-05, 15, "-0.000015258789063"},
        {4503599627370495.5, 0, "4503599627370496"},
        {250000.0, 2, "250000.00"},
        {5e-324, 15, "0.000000000000000"},
        {-5e-324, 15, "0.000000000000000"},
        // Whole numbers of the last place's units, whatever the binary tail
        // below them, and a half just under 2^50 units.
        {0.1, 2, "0.10"},
        {0.05, 2, "0.05"},
        {12.5, 2, "12.50"},
        {-0.0, 2, "0.00"},
        {-7.25, 13, "-7.2500000000000"},
        {1e14, 0, "100000000000000"},
        {1125899906842623.5, 0, "1125899906842624"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::formatFixed(c.v, c.decimals), c.text) << c.v << " @" << c.decimals;
    }
    // roundTo follows the same rule but returns a double, so these compare as numbers and not as
    // text.
    EXPECT_DOUBLE_EQ(plat::roundTo(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(plat::roundTo(-2.5, 0), -3.0);
}

TEST(Rounding, DecimalPlacesAreBoundedAndNoDigitIsCut) {
    // 1e300 is this integer exactly; every digit is written.
    const std::string big =
        "10000000000000000525047602552044202487044685811081591549158541155118024579889081957863713750804478640437044438"
        "32883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119"
        "038967640880074652742780142494579258788820056842838115669472196386865459400540160";
    EXPECT_EQ(plat::formatFixed(1e300, 15), big + ".000000000000000");
    EXPECT_EQ(plat::formatFixed(-1e300, 200), "-" + big + ".000000000000000");  // 15 places at most
    EXPECT_EQ(plat::formatFixed(0.5, 2147483647), "0.500000000000000");
    EXPECT_EQ(plat::formatFixed(0.1, 15), "0.100000000000000");
    // A negative count acts as 0, and with no places the point is left out too.
    EXPECT_EQ(plat::formatFixed(1.0 / 3, -4), "0");
    // The largest double has 309 digits before the point; the point and two decimals add 3, so a
    // shorter result means lost digits.
    EXPECT_EQ(plat::formatFixed(1.7976931348623157e308, 2).size(), 309u + 3u);

    struct Case {
        const char* setting;
        int places;
    };
    const Case cases[] = {
        {"2", 2},  {"0", 0}, {"15", 15}, {"16", 15}, {"2147483647", 15}, {"99999999999999999999", 15},
        {"-3", 0}, {"", 0},  {"x", 0},   {" 7x", 7},
    };
    // The number at the start of the text is held to 0 through 15: " 7x" gives 7, "-3" gives 0,
    // and a value too large for an int gives 15 instead of wrapping. Text without a number gives
    // 0.
    for (const auto& c : cases) EXPECT_EQ(plat::decimalPlaces(c.setting), c.places) << '"' << c.setting << '"';
}

TEST(Rounding, FixedPointDigitsGiveDigitsPointAndSign) {
    struct Case {
        double value;
        int count;
        const char* digits;
        // Where the decimal point falls, counted from the first digit: "123450" with 4 is 1234.50,
        // "13" with 0 is 0.13, and "5" with -1 is 0.05. A carry moves it: 99.995 gives "10000"
        // with 3, which is 100.00.
        int point;
        // Stays 1 for a negative value even when no digits are left: -0.001 at 2 places gives an
        // empty string with sign 1, where formatFixed drops the minus.
        int sign;
    } cases[] = {
        {1234.5, 2, "123450", 4, 0}, {0.125, 2, "13", 0, 0}, {-2.5, 0, "3", 1, 1},
        {0.05, 2, "5", -1, 0},       {0.0, 2, "", 0, 0},     {-0.001, 2, "", 0, 1},
        {99.995, 2, "10000", 3, 0},  {7.0, 0, "7", 1, 0},    {12.3, -1, "12", 2, 0},
    };
    for (const Case& c : cases) {
        // No row expects 99, so an output that _fcvt leaves unset fails.
        int point = 99, sign = 99;
        // A count of -1 acts as 0: 12.3 gives "12" and is not rounded to tens.
        EXPECT_STREQ(_fcvt(c.value, c.count, &point, &sign), c.digits) << c.value << " at " << c.count;
        EXPECT_EQ(point, c.point) << c.value;
        EXPECT_EQ(sign, c.sign) << c.value;
    }
}
