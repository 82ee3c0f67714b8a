/*
 * Hands result display to displayRows and turns date text into a long or a short form through the
 * celltext helpers. Both formatters return S_OK even without a date, leaving the output as it was.
 */
#include "brastow/mfcsqlexec.h"

#include "brastow/celltext.h"

LONG MfcSQLExec::MfcSQLDisplayResults(void* hstmt, short columns) { return displayRows(hstmt, columns, false); }

LONG MfcSQLExec::MfcSQLFormatDate(const char* text, CString* out) {
    using namespace brastow::celltext;
    const DateTimeParts p = splitDateTime(text ? text : "");
    if (p.hasDate && out) *out = CString(std::string(monthName(partNumber(p.month))) + " " + p.day + "," + p.year);
    return S_OK;
}

LONG MfcSQLExec::MfcSQLFormatDateShort(const char* text, CString* out) {
    using namespace brastow::celltext;
    const DateTimeParts p = splitDateTime(text ? text : "");
    // Year "2024", month "03" and day "05" give "03/05/24"; a year of two characters or fewer
    // stays whole.
    if (p.hasDate && out)
        *out = CString(p.month + "/" + p.day + "/" + (p.year.size() > 2 ? p.year.substr(p.year.size() - 2) : p.year));
    return S_OK;
}
