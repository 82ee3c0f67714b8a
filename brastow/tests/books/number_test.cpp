/*
 * Pins down how bookNumber rounds, formats and validates amounts, mostly through tables of values
 * and expected results. Two kinds of rounding are kept apart: FormatDecimalPlace and
 * dbEntryValidate take halves away from zero, while dbRoundCeil and dbRoundDoubleRoundCeil go up
 * towards positive infinity. So -1234.5 without decimals gives -1235 from the entry check, but
 * -12.5 gives -12 from the ceiling. Several functions write back through the pointer they get, so
 * the tests pass copies and check these too.
 */
#include <gtest/gtest.h>

#include "brastow/booknumber.h"

namespace {
struct Rounded {
    double value;
    int decimals;
    const char* text;
};
}  // namespace

// Rounding goes by the stored double, not by the decimal digits typed: 2.675 lies just under its
// half and gives 2.67, while 0.125 is exact and gives 0.13. A result of zero has no minus sign, so
// -0.001 becomes "0.00".
TEST(FormatDecimalPlace, RoundsTheExactBinaryValueWithHalvesAwayFromZero) {
    const Rounded cases[] = {
        {2.675, 2, "2.67"},  // stored just below the half
        {0.125, 2, "0.13"},  // an exact binary half
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {12.5, 0, "13"},
        {3.14159, 2, "3.14"},
        {7.126, 2, "7.13"},
        {-0.001, 2, "0.00"},
        {1234567.891, 2, "1234567.89"},
        {2.0, 2, "2.00"},
    };
    for (const auto& c : cases) {
        CString text;
        double x = c.value;
        EXPECT_EQ(bookNumber::FormatDecimalPlace(&text, 1, 0, c.decimals, 1, &x), S_OK);
        EXPECT_EQ(text, c.text) << c.value;
        EXPECT_EQ(x, std::atof(c.text)) << "the value is rounded in place: " << c.value;
    }
}

// Two widths apply in turn: the number is padded to its own width, then that text is right aligned
// in the field. With -7 and 9, "3.14" first becomes "3.14" and three blanks, then gets two more in
// front.
TEST(FormatDecimalPlace, PadsTheNumberAndRightAlignsItInTheField) {
    struct Case {
        int width;
        UINT field;
        double value;
        const char* text;
    } cases[] = {
        {1, 10, 3.14159, "      3.14"},
        {7, 4, 3.14159, "   3.14"},     // the number's own width
        {-7, 9, 3.14159, "  3.14   "},  // a negative width pads on the right
        {1, 4, 1234.5678, "1234.57"},   // wider than the field: whole, not cut
    };
    for (const auto& c : cases) {
        // Old content shows that the result replaces the text instead of being added to it.
        CString text = "old";
        double x = c.value;
        bookNumber::FormatDecimalPlace(&text, c.width, 0, 2, c.field, &x);
        EXPECT_EQ(text, c.text);
    }
}

TEST(FormatDecimalPlace, FieldWidthZeroChangesNothingAndAnEmptyTextBecomesZero) {
    CString text;
    double x = 3.14159;
    bookNumber::FormatDecimalPlace(&text, 1, 0, 2, 0, &x);
    EXPECT_EQ(text, "");
    EXPECT_EQ(x, 3.14159);

    // The text is still empty from the call before; with no value given it becomes "0.0", without
    // padding to the field of 10.
    bookNumber::FormatDecimalPlace(&text, 1, 0, 2, 10, nullptr);
    EXPECT_EQ(text, "0.0");

    x = 2.005;  // a value without a text is still rounded
    bookNumber::FormatDecimalPlace(nullptr, 1, 0, 1, 10, &x);
    EXPECT_EQ(x, 2.0);
}

// Blanks around the number are accepted, and digits may be absent on one side of the point but not
// on both. Exponents and commas are refused, as are empty and null texts.
TEST(IsDecimalValid, AcceptsOneLeadingSignAndOnePoint) {
    const char* valid[] = {"5", "-5", "+4", "12.5", "5.", ".5", " 5.25 ", "-3", "0"};
    const char* invalid[] = {"5-", "-+1", "++1", "+-1", "--1", ".", "-", "1.2.3", "1e5", "1,5", "", "abc"};
    for (const char* t : valid) EXPECT_TRUE(bookNumber::IsDecimalValid(t)) << t;
    for (const char* t : invalid) EXPECT_FALSE(bookNumber::IsDecimalValid(t)) << t;
    EXPECT_FALSE(bookNumber::IsDecimalValid(nullptr));
}

// The dropped part is measured from the value cut towards zero, not from the result, and has the
// value's sign: 2.341 gives 2.35 and drops 0.001, -2.341 gives -2.34 and drops -0.001. Decimals of
// -1 act like 0 here, so 7.5 becomes 8.
TEST(DbRoundCeil, RoundsUpTowardsPositiveInfinity) {
    struct Case {
        double value;
        int decimals;
        double result;
        double dropped;
    } cases[] = {
        {2.341, 2, 2.35, 0.001},
        {2.34, 2, 2.34, 0.0},
        {-2.341, 2, -2.34, -0.001},
        {2.0, 0, 2.0, 0.0},
        {12.5, 0, 13.0, 0.5},
        {1.231, 2, 1.24, 0.001},
        {1.005, 2, 1.01, 0.005},
        {-12.5, 0, -12.0, -0.5},
        {7.5, -1, 8.0, 0.5},
        // Amounts that already have the places stay as they are, though
        // their binary value times the scale lies just above a whole number.
        {1.1, 2, 1.1, 0.0},
        {0.07, 2, 0.07, 0.0},
        {4.35, 2, 4.35, 0.0},
    };
    for (const auto& c : cases) {
        // No case expects 99, so a call that fails to write the dropped part is noticed.
        double dropped = 99;
        EXPECT_DOUBLE_EQ(bookNumber::dbRoundCeil(c.value, c.decimals, &dropped), c.result) << c.value;
        EXPECT_NEAR(dropped, c.dropped, 1e-12) << c.value;
        EXPECT_DOUBLE_EQ(bookNumber::dbRoundCeil(c.value, c.decimals, nullptr), c.result);
    }
}

TEST(DbRoundDoubleRoundCeil, GivesTheRoundedValueAndItsText) {
    CString text = "old";
    EXPECT_DOUBLE_EQ(bookNumber::dbRoundDoubleRoundCeil(2.341, 2, &text, 0), 2.35);
    EXPECT_EQ(text, "2.35");
    EXPECT_DOUBLE_EQ(bookNumber::dbRoundDoubleRoundCeil(2.341, 2, nullptr, 0), 2.35);
    bookNumber::dbRoundDoubleRoundCeil(-0.001, 2, &text, 0);
    EXPECT_EQ(text, "0.00");
}

TEST(DbEntryValidate, RoundsTheEntryInPlaceAndGivesItsTextWithoutBlanks) {
    double x = 7.126;
    EXPECT_EQ(bookNumber::dbEntryValidate(&x, 10, 2, nullptr), "7.13");
    EXPECT_EQ(x, 7.13);
    // Assigned anew because the call before changed x to 7.13.
    x = -1234.5;
    EXPECT_EQ(bookNumber::dbEntryValidate(&x, 10, 0, nullptr), "-1235");
    EXPECT_EQ(bookNumber::dbEntryValidate(nullptr, 10, 2, nullptr), "");
}
