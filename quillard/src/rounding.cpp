#include "quillard/rounding.h"

#include <cmath>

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

double scaleOf(int digits) {
    double scale = 1.0;
    for (int i = 0; i < digits; ++i) scale *= 10.0;
    return scale;
}

// The rounded value's text with `digits` decimals, right-aligned or trimmed.
CString fieldText(double value, int digits, bool trim) {
    std::string s = plat::formatFixed(value, digits);
    if (!trim && s.size() < kWidth) s.insert(0, kWidth - s.size(), ' ');
    return CString(s);
}

double roundedWithText(double value, int digits, CString* text, int trim) {
    if (text) *text = fieldText(value, digits, trim != 0);
    return plat::roundTo(value, digits);
}

}  // namespace

double dbRoundDouble(double value, int digits, CString* text) {
    value = finiteOrZero(value, "an amount");
    return roundedWithText(value, digits, text, 1);
}

double dbRoundCeil(double value, int digits, double* dropped) {
    value = finiteOrZero(value, "an amount");
    const double scale = scaleOf(digits);
    const double y = value * scale;
    if (!std::isfinite(y)) {  // too large to carry decimals at all
        if (dropped) *dropped = 0.0;
        return value;
    }
    if (dropped) {
        double whole;
        *dropped = std::modf(y, &whole) / scale;
    }
    return std::ceil(y) / scale;
}

double dbRoundFloor(double value, int digits) {
    value = finiteOrZero(value, "an amount");
    const double scale = scaleOf(digits);
    const double y = value * scale;
    return std::isfinite(y) ? std::floor(y) / scale : value;
}

double dbRoundDoubleRoundCeil(double value, int digits, CString* text, int trim) {
    return roundedWithText(dbRoundCeil(value, digits, nullptr), digits, text, trim);
}

double dbRoundDoubleRoundFloor(double value, int digits, CString* text, int trim) {
    return roundedWithText(dbRoundFloor(value, digits), digits, text, trim);
}

double dbShareAllocationSharesPerAcreFt(double allocation) {
    const double shares = 100.0 / (allocation * 100.0);
    if (std::isfinite(shares)) return shares;
    plat::diag::log("rounding: a share allocation of %g gives no shares per acre-foot; 0 is used", allocation);
    return 0.0;
}

double dbShareAllocationAcreFtPerShare(double allocation) {
    const double shares = dbShareAllocationSharesPerAcreFt(allocation);
    return shares == 0.0 ? 0.0 : 1.0 / shares;
}

double dbAcreFtToShares(double acreFt, double allocation) {
    const double perShare = dbShareAllocationAcreFtPerShare(allocation);
    return perShare == 0.0 ? 0.0 : acreFt / perShare;
}

double dbSharesToAcreFt(double shares, double allocation) {
    return shares * dbShareAllocationAcreFtPerShare(allocation);
}

CString cstrShareAllocationSharesPerAcreFt(double allocation) {
    CString text;
    dbRoundDouble(dbShareAllocationSharesPerAcreFt(allocation), 3, &text);
    return text;
}

CString cstrShareAllocationAcreFtPerShare(double allocation) {
    CString text;
    dbRoundDouble(dbShareAllocationAcreFtPerShare(allocation), 3, &text);
    return text;
}

}  // namespace quillard
