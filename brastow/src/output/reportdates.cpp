/*
 * Builds a report's date text from the parts of a driver's date-time text, in the order month,
 * day, year and time, as the form asks.
 */
#include "reportdates.h"

#include <string>

#include "brastow/celltext.h"

namespace brastow::reportdates {

void format(const char* text, const Form& form, CString* out) {
    using namespace brastow::celltext;
    const DateTimeParts p = splitDateTime(text ? text : "");
    // Without a date, out keeps its old content.
    if (!p.hasDate || !out) return;
    std::string s = form.monthName ? monthName(partNumber(p.month)) : p.month;
    const std::string year = form.twoDigitYear && p.year.size() > 2 ? p.year.substr(p.year.size() - 2) : p.year;
    // With always set, separators appear even around empty parts: April alone becomes "April ," in
    // the long report form.
    if (form.always || !p.day.empty()) s += form.daySeparator + p.day;
    if (form.always || !year.empty()) s += form.yearSeparator + year;
    if (form.time) {
        if (!p.hour.empty()) s += " " + p.hour;
        if (!p.minute.empty()) s += (p.hour.empty() ? "00:" : ":") + p.minute;
        if (!p.second.empty())
            s += std::string(p.hour.empty() ? "00" : "") + (p.minute.empty() ? ":00" : "") + ":" + p.second;
    }
    *out = CString(s);
}

}  // namespace brastow::reportdates
