// The Assessment Entity(s) page's texts, payments question, allocation checks
// and Auto-Calc (see the header).
#include "assessmententityrules.h"

#include <cstdlib>

#include "brastow/booknumber.h"
#include "platform/number.h"
#include "quillard/rounding.h"

namespace tamsett::assessmententity {

CString amountText(double value) {
    CString text;
    quillard::dbRoundDoubleRoundFloor(value, 2, &text, 1);
    return text;
}

CString totalPercentText(double totalPercent, const CString& typedAmount) {
    // The cut comes before both the empty test and the conversion, so characters past the 23rd
    // never change the figure.
    const CString amount = typedAmount.Left(23);
    // The empty text is told apart before atof, which would turn it into 0 and show an amount
    // nobody typed.
    const CString shown = amount.IsEmpty() ? CString() : amountText(std::atof(amount));
    // The remainder is not held at zero: a total of 120 percent gives an adjustment of -20.
    return amountText(totalPercent) + "%" + " of $" + shown + "  Adjust to 100% :" + amountText(100.0 - totalPercent) +
           "%";
}

CString dueDateText(CTime due) {
    if (due.GetTime() <= CTime(1990, 1, 1, 0, 0, 0).GetTime()) return CString();
    return due.Format("%m-%d-%y");
}

CString pickedDueDateText(CTime picked) { return picked.Format("%m-%d-%Y"); }

namespace {
// Whether a payments total is a payment: not zero in whole cents.
bool inCents(double total) { return plat::roundTo(total, 2) != 0.0; }
}  // namespace

double paymentsKnown(double total, const std::function<double()>& lookUp) {
    if (total != 0.0) return total;
    const double sum = lookUp ? lookUp() : 0.0;
    return inCents(sum) ? sum : kNoPayments;
}

// An unknown total of 0.0 gives false as well, so a caller settles it with paymentsKnown before
// asking.
bool paymentsAsk(double total) { return total != kNoPayments && inCents(total); }

CString paymentsLine(double total) { return "Payments : $" + amountText(total); }

CString paymentsFigure(double total) {
    if (!paymentsAsk(total)) return CString();
    CString text;
    text.Format("%.6f", total);
    return text;
}

std::optional<double> allocationPercent(const CString& text) {
    const CString typed = text.Left(49);
    if (!bookNumber::IsDecimalValid(typed)) return std::nullopt;
    const double value = std::atof(typed);
    if (value < 0.0 || value > 100.0) return std::nullopt;
    return value;
}

// The tolerance itself still passes: 101.0 is accepted and 101.01 is refused.
bool allocationsExceed(double storedTotal) { return storedTotal > kAllocationTolerance; }

// With 30 and 50 shares listed and 20 for the item, the sum is 100 and the item gets 20 percent.
// Listed pairs without positive shares add nothing.
double autoCalcItemPercent(const std::vector<double>& listedShares, double itemShares) {
    if (listedShares.empty()) return 100.0;
    double sum = itemShares > 0.0 ? itemShares : 0.0;
    for (double shares : listedShares)
        if (shares > 0.0) sum += shares;
    return sum > 0.0 ? itemShares / sum * 100.0 : 0.0;
}

// Shares of 30, 0 and 10 with percents of 5, 7 and 9 give 75, 7 and 25: the sum is 40 and the
// middle pair keeps its 7.
std::vector<double> autoCalcPercents(const std::vector<double>& shares, const std::vector<double>& percents) {
    std::vector<double> result = percents;
    double sum = 0.0;
    for (double held : shares)
        if (held > 0.0) sum += held;
    if (sum <= 0.0) return result;
    for (size_t i = 0; i < shares.size() && i < result.size(); ++i)
        if (shares[i] > 0.0) result[i] = shares[i] / sum * 100.0;
    return result;
}

}  // namespace tamsett::assessmententity
