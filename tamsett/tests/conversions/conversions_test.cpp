// The share and acre-foot conversions that the books offer their pages: the
// same figures from every book, and no infinity from a share allocation of 0
// or below.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ondrick/ondrickbook.h"
#include "platform/diaglog.h"
#include "tamsett/tamsettbook.h"

namespace {

// Checks the share and acre-foot conversions of two books against one set of expectations. Each
// book is a row of plain function pointers, so no book object has to be built, and the tests loop
// over the rows with the book's name in the failure trace. The first test covers ordinary
// allocations and the second those that must yield zero.
struct Conversions {
    const char* book;
    double (*sharesPerAcreFt)(double);
    double (*acreFtPerShare)(double);
    double (*sharesToAcreFt)(double, double);
    double (*acreFtToShares)(double, double);
    CString (*textSharesPerAcreFt)(double);
    CString (*textAcreFtPerShare)(double);
};

// The entries are matched to the fields by position. Several fields share a signature, so two
// swapped functions would still compile; the 0.8 case, with 1.25 one way and 0.8 the other, tells
// the first pair apart.
const Conversions kBooks[] = {
    {"contract book", &tamsettbook::dbShareAllocationSharesPerAcreFt, &tamsettbook::dbShareAllocationAcreFtPerShare,
     &tamsettbook::dbSharesToAcreFt, &tamsettbook::dbAcreFtToShares, &tamsettbook::cstrShareAllocationSharesPerAcreFt,
     &tamsettbook::cstrShareAllocationAcreFtPerShare},
    {"tree book", &ondrickbook::dbShareAllocationSharesPerAcreFt, &ondrickbook::dbShareAllocationAcreFtPerShare,
     &ondrickbook::dbSharesToAcreFt, &ondrickbook::dbAcreFtToShares, &ondrickbook::cstrShareAllocationSharesPerAcreFt,
     &ondrickbook::cstrShareAllocationAcreFtPerShare},
};

}  // namespace

TEST(Conversions, EveryBookConvertsSharesAndAcreFeetByTheShareAllocation) {
    for (const Conversions& c : kBooks) {
        SCOPED_TRACE(c.book);
        EXPECT_EQ(c.sharesToAcreFt(10, 0.5), 5.0);
        EXPECT_EQ(c.acreFtToShares(5, 0.5), 10.0);
        EXPECT_EQ(c.sharesPerAcreFt(0.8), 1.25);
        EXPECT_EQ(c.sharesPerAcreFt(1.0), 1.0);
        EXPECT_EQ(c.acreFtPerShare(0.8), 0.8);
        EXPECT_DOUBLE_EQ(c.sharesToAcreFt(4, 2.5), 10.0);

        // The table sits inside the loop because its rows hold the current book's functions.
        struct Text {
            CString (*convert)(double);
            double allocation;
            const char* expected;
        } texts[] = {
            {c.textSharesPerAcreFt, 0.5, "2.000"},
            {c.textAcreFtPerShare, 0.5, "0.500"},
            {c.textSharesPerAcreFt, 2.0, "0.500"},
            {c.textSharesPerAcreFt, 0.3, "3.333"},
            {c.textAcreFtPerShare, 0.0625, "0.063"},             // an exact half rounds away from zero
            {c.textAcreFtPerShare, 1234567.891, "1234567.891"},  // wider than the field: not cut
        };
        for (const Text& t : texts) EXPECT_EQ(t.convert(t.allocation), t.expected) << t.allocation;

        // There and back within double precision.
        for (double a : {0.3, 0.8, 1.7, 2.5, 1e-3})
            for (double v : {0.1, 7.3, 1234.567, 1e6 / 3}) {
                // Multiplying and dividing each round, so the way back may miss the start by a
                // last bit; EXPECT_DOUBLE_EQ allows for that.
                EXPECT_DOUBLE_EQ(c.sharesToAcreFt(c.acreFtToShares(v, a), a), v) << v << " at " << a;
                EXPECT_DOUBLE_EQ(c.acreFtToShares(c.sharesToAcreFt(v, a), a), v) << v << " at " << a;
            }
    }
}

TEST(Conversions, AnAllocationOfZeroOrBelowGivesZeroFromEveryConversionAndALogLine) {
    // NaN fails every ordered comparison, so a test for "zero or below" alone would let it
    // through. 1e-320 is positive, but its reciprocal overflows to infinity.
    const double allocations[] = {0.0, -0.0, -0.5, -2.0, std::numeric_limits<double>::quiet_NaN(), 1e-320};
    for (const Conversions& c : kBooks)
        for (double a : allocations) {
            SCOPED_TRACE(std::string(c.book) + " at " + std::to_string(a));
            EXPECT_EQ(c.sharesPerAcreFt(a), 0.0);
            EXPECT_EQ(c.acreFtPerShare(a), 0.0);
            EXPECT_EQ(c.sharesToAcreFt(10, a), 0.0);
            EXPECT_EQ(c.acreFtToShares(5, a), 0.0);
            // Negative zero compares equal to 0.0, so the sign is checked apart: 10 * -0.0 would
            // pass the line above and still carry a minus.
            EXPECT_FALSE(std::signbit(c.sharesToAcreFt(10, a)));
            EXPECT_EQ(c.textSharesPerAcreFt(a), "0.000");
            EXPECT_EQ(c.textAcreFtPerShare(a), "0.000");
        }
    EXPECT_NE(plat::diag::text().find("share allocation of -0.5"), std::string::npos) << plat::diag::text();
}
