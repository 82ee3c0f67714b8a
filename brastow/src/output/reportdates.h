// The date texts of report cells, one table of forms over the one split of a
// driver's date-time text.
#pragma once
#include "platform/cstring.h"

namespace brastow::reportdates {

struct Form {
    bool monthName;     // "April" instead of the month as written
    bool twoDigitYear;  // the year cut to its last two characters
    bool always;        // day and year with their separators even when empty
    const char* daySeparator;
    const char* yearSeparator;
    bool time;  // hours, minutes and seconds follow
};

constexpr Form kLong{true, false, false, " ", ",", false};         // April 01,2006
constexpr Form kShort{false, true, false, "/", "/", false};        // 04/01/06
constexpr Form kRawNumeric{false, false, false, "/", "/", true};   // 04/01/2006 13:05:00
constexpr Form kRawNamed{true, false, false, " ", " ", true};      // April 01 2006 13:05:00
constexpr Form kReportLong{true, false, true, " ", ",", false};    // April 01,2006
constexpr Form kReportShort{false, false, true, "/", "/", false};  // 04/01/2006

// Writes *out only when the text has a date (a blank after the day).
void format(const char* text, const Form& form, CString* out);

}  // namespace brastow::reportdates
