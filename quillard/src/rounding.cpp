/*
 * Rounds amounts to a given number of decimals, optionally with their text, and converts between
 * shares and acre-feet through a share allocation. Amounts that are not finite become 0 before
 * rounding. The conversions rest on one shares-per-acre-foot figure, where 0 marks an allocation
 * that can't be used, so the functions built on it test for 0 before dividing.
 */
#include "quillard/rounding.h"

#include <cmath>

#include "brastow/booknumber.h"
#include "platform/diaglog.h"
#include "platform/number.h"

namespace quillard {

namespace {

// Every text operation writes into a field of this width (never cut).
constexpr int kWidth = 10;

double finiteOrZero(double value, const char* what) {
    if (std::isfinite(value)) return value;
    plat::diag::log("rounding: %s of %g is not a number; 0 is used", what, value);
    return 0.0;
}

// The rounded value's text with `digits` decimals, right-aligned or trimmed.
CString fieldText(double value, int digits, bool trim) {
    std::string s = plat::formatFixed(value, digits);
    // Pads on the left only: "3.14" gets six spaces, while text of ten or more characters stays
    // whole.
    if (!trim && s.size() < kWidth) s.insert(0, kWidth - s.size(), ' ');
    return CString(s);
}

// The text is formatted from the value as passed, not from the returned double, so formatFixed and
// roundTo must round alike for the two to agree.
double roundedWithText(double value, int digits, CString* text, int trim) {
    if (text) *text = fieldText(value, digits, trim != 0);
    return plat::roundTo(value, digits);
}

}  // namespace

double dbRoundDouble(double value, int digits, CString* text) {
    value = finiteOrZero(value, "an amount");
    return roundedWithText(value, digits, text, 1);
}

// Both round the decimal the value stands for, not a binary product: 1.1
// stays 1.10 (1.1 x 100 is 110.00000000000001 in binary), and 0.29 floors
// to 0.29.
double dbRoundCeil(double value, int digits, double* dropped) {
    value = finiteOrZero(value, "an amount");
    return bookNumber::dbRoundCeil(value, digits, dropped);
}

double dbRoundFloor(double value, int digits) {
    value = finiteOrZero(value, "an amount");
    // Floor is the negated ceiling of the negated value; adding 0.0 turns a -0.0 result into plain
    // 0.0.
    return -bookNumber::dbRoundCeil(-value, digits, nullptr) + 0.0;
}

double dbRoundDoubleRoundCeil(double value, int digits, CString* text, int trim) {
    // The value is already rounded up here, so the second rounding to the same digits mainly
    // supplies the text.
    return roundedWithText(dbRoundCeil(value, digits, nullptr), digits, text, trim);
}

double dbRoundDoubleRoundFloor(double value, int digits, CString* text, int trim) {
    return roundedWithText(dbRoundFloor(value, digits), digits, text, trim);
}

double dbShareAllocationSharesPerAcreFt(double allocation) {
    // An allocation of 0.25 gives 100 / 25 = 4 shares per acre-foot; 0 gives infinity, which the
    // test below turns away.
    const double shares = 100.0 / (allocation * 100.0);
    // A negative allocation would turn every conversion's sign.
    if (allocation > 0.0 && std::isfinite(shares)) return shares;
    plat::diag::log("rounding: a share allocation of %g gives no shares per acre-foot; 0 is used", allocation);
    return 0.0;
}

double dbShareAllocationAcreFtPerShare(double allocation) {
    const double shares = dbShareAllocationSharesPerAcreFt(allocation);
    return shares == 0.0 ? 0.0 : 1.0 / shares;
}

double dbAcreFtToShares(double acreFt, double allocation) {
    const double perShare = dbShareAllocationAcreFtPerShare(allocation);
    // With an allocation of 0.25, 10 acre-feet become 10 / 0.25 = 40 shares.
    return perShare == 0.0 ? 0.0 : acreFt / perShare;
}

double dbSharesToAcreFt(double shares, double allocation) {
    return shares * dbShareAllocationAcreFtPerShare(allocation);
}

CString cstrShareAllocationSharesPerAcreFt(double allocation) {
    CString text;
    // Only the text is wanted, so the returned number is dropped: an allocation of 0.3 gives
    // "3.333".
    dbRoundDouble(dbShareAllocationSharesPerAcreFt(allocation), 3, &text);
    return text;
}

CString cstrShareAllocationAcreFtPerShare(double allocation) {
    CString text;
    dbRoundDouble(dbShareAllocationAcreFtPerShare(allocation), 3, &text);
    return text;
}

CString twoDecimals(double value) {
    CString text;
    dbRoundDouble(value, 2, &text);
    return text;
}

}  // namespace quillard
