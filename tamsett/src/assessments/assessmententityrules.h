// The rules of the Assessment Entity(s) page that need no window: the texts
// it shows, the payments question, the checks of an allocation and the
// spreading of an entity over its pairs by their shares (Auto-Calc).
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/cstring.h"
#include "platform/ctime.h"

namespace tamsett::assessmententity {

// The payments total meaning "looked up, no payments recorded".
inline constexpr double kNoPayments = -0.00000001;
// The caption of the payments questions of the assessment pages.
inline constexpr const char* kPaymentsCaption = "Payments exist";
// The district's tolerance on the stored total of an entity's allocations.
inline constexpr double kAllocationTolerance = 101.0;

// An amount as the page shows it: rounded down to 2 decimals, no blanks.
CString amountText(double value);

// "P% of $A  Adjust to 100% :R%": P the total percent and R = 100 - P, both
// rounded down to 2 decimals; A the Amount text (first 23 characters) read as
// a number and rounded down to 2 decimals, or nothing when the text is empty.
CString totalPercentText(double totalPercent, const CString& amountText);

// A stored due date counts only when later than 1 January 1990 00:00 local
// time: "%m-%d-%y", else "" (also for no date at all).
CString dueDateText(CTime due);
// A date just picked in the due-date window: "%m-%d-%Y".
CString pickedDueDateText(CTime picked);

// The payments total before a command that deletes or re-creates assessments:
// an unknown total (0.0) is looked up first, and a sum that is 0 in whole
// cents becomes kNoPayments, so the question is never skipped for want of a
// look-up.
double paymentsKnown(double total, const std::function<double()>& lookUp);
// Whether the "Payments exist" question is asked for a known total: only for
// payments, a total that is not 0 in whole cents (a sum a hair below 0 is
// none, where "Payments : $-0.01" would be asked).
bool paymentsAsk(double total);
// "Payments : $" and the total rounded down to 2 decimals.
CString paymentsLine(double total);
// A known total as a question's check compares it: empty for no payments
// recorded, else the sum to a millionth, so that a payment of a cent taken
// meanwhile shows.
CString paymentsFigure(double total);

// A typed allocation: a decimal text of 0 to 100, both ends included (the
// first 49 characters count); nothing otherwise.
std::optional<double> allocationPercent(const CString& text);
// Whether a stored total with the new allocation is refused (Auto-Calc off).
bool allocationsExceed(double storedTotal);

// Auto-Calc of one allocation about to be saved: 100 for an empty list, else
// its shares over the positive shares of the list and its own.
double autoCalcItemPercent(const std::vector<double>& listedShares, double itemShares);
// Auto-Calc of a whole list: each pair with shares gets its share of the
// positive total in percent; a pair without shares (or a list whose pairs
// hold none) keeps the percent it had.
std::vector<double> autoCalcPercents(const std::vector<double>& shares, const std::vector<double>& percents);

}  // namespace tamsett::assessmententity
