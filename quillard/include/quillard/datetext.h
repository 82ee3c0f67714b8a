// Date texts as query cells deliver them, year first ("2007-05-31 14:30:15",
// also with '/'), made into dates. The database object offers these as its
// members; they touch no database.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/cstring.h"
#include "platform/ctime.h"

namespace quillard {

// The six fields of a date-time text, read left to right: year and month
// each close at '/' or '-', the day at a blank, hour and minute at ':', the
// second at ':' or the end; a separator is dropped and the rest after the
// second is ignored. Unchecked: a text without date separators is all year.
std::array<std::string, 6> splitDateTime(std::string_view text);

// Local date-times; the zero time when the text has no complete date part or
// holds a field a local time cannot hold (month first, for example).
// ctCreateYMD reads the time as hours, then minutes only when followed by a
// second ':', then two characters of seconds; ctCreateYMDhms reads each time
// field up to the next ':' or the end.
CTime ctCreateYMD(CString text);
CTime ctCreateYMDhms(CString text);
// Fills year, month, day, hour, minute and second of the record with the
// numbers of the text, unchecked ('/' and '-' may be mixed); wDayOfWeek and
// wMilliseconds are left alone. E_UNEXPECTED for an empty text.
LONG ConvertCStringToSYSTEMTIMEDate(CString text, SYSTEMTIME* out);

}  // namespace quillard
