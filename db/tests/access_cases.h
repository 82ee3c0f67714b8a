// The Access functions' answers, one table for both databases. Expressions
// are written as the system's SQL writes them; forDialect() gives the call
// names each database takes (kdb::callName).
#pragma once
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kdb/postgres.h"

namespace access_cases {

// Pairs SQL expressions with the answers expected of them, so that one list can test either
// database. A test passes expr through forDialect, runs the result and compares the value by
// sameAnswer, or expects NULL where expected is nullptr. Both members only point at text, which
// must outlive the tables. The cases in kConditions are whole statements and need the rows of
// kLeaseRows inserted first.
struct Case {
    const char* expr;
    const char* expected;  // nullptr: NULL
};

// Each name called as a function gets the name the database calls it by;
// quoted literals are left alone.
inline std::string forDialect(kdb::Dialect dialect, std::string_view sql) {
    std::string out;
    for (size_t i = 0; i < sql.size();) {
        char c = sql[i];
        if (c == '\'') {
            size_t end = i + 1;
            // Stops at the closing quote and steps over a doubled one as a pair: in 'a''b' it goes
            // from index 2 to 4 and ends at 5, so the literal stays whole.
            while (end < sql.size() && !(sql[end] == '\'' && (end + 1 >= sql.size() || sql[end + 1] != '\'')))
                end += sql[end] == '\'' ? 2 : 1;
            // The closing quote is included. If it is missing, end equals the size, substr cuts
            // the count short and i lands past the end, which ends the loop.
            out.append(sql.substr(i, end + 1 - i));
            i = end + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t end = i;
            while (end < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_')) ++end;
            std::string_view word = sql.substr(i, end - i);
            size_t next = sql.find_first_not_of(' ', end);
            // Only a word followed by a parenthesis, with or without spaces between, is renamed,
            // so a column of the same name stays. This takes in SQL's own functions, such as count
            // in count(*), so callName must give a usable name for those too.
            out +=
                next != std::string_view::npos && sql[next] == '(' ? kdb::callName(dialect, word) : std::string(word);
            i = end;
        } else {
            // Digits come through here one by one; in 1e300 the rest, e300, is then read as a word
            // and copied unchanged.
            out += c;
            ++i;
        }
    }
    return out;
}

// The same answer: the same text, or the same number however written (SQLite
// writes a double 0 as "0.0", PostgreSQL as "0").
inline bool sameAnswer(const std::string& a, const std::string& b) {
    if (a == b) return true;
    char *ea = nullptr, *eb = nullptr;
    double x = std::strtod(a.c_str(), &ea), y = std::strtod(b.c_str(), &eb);
    // Both texts must be numbers to their last character: 5/3/2007 stops at the slash and can
    // match only as text. The checks for empty are needed because strtod leaves an empty text at
    // its end with 0, which would make it equal to "0".
    return !a.empty() && !b.empty() && *ea == '\0' && *eb == '\0' && x == y;
}

// Numbers are days from 1899-12-30 with the time as the fraction: 39205.5 is noon on 2007-05-03.
// The fraction runs forward from midnight even below zero, so -1.25 is the day before at 06:00.
// Slashed dates put the month first, and parts of a second are dropped.
inline const std::vector<Case> kCDate = {
    {"CDate( '05/03/07 14:05:09' )", "2007-05-03 14:05:09"},
    {"CDate( '5/3/2007' )", "2007-05-03 00:00:00"},
    {"CDate( '12/31/2036 23:59:59' )", "2036-12-31 23:59:59"},
    {"CDate( '01/01/2000 00:00:00' )", "2000-01-01 00:00:00"},
    {"CDate( '03/14/08 00:00:00' )", "2008-03-14 00:00:00"},
    {"CDate( '2/29/2008 9:05' )", "2008-02-29 09:05:00"},
    {"CDate( '05-03-07' )", "2007-05-03 00:00:00"},
    {"CDate( '5/3/07 2:05:09 PM' )", "2007-05-03 14:05:09"},
    {"CDate( '5/3/07 12:00:00 AM' )", "2007-05-03 00:00:00"},
    {"CDate( '2007-05-03' )", "2007-05-03 00:00:00"},
    {"CDate( '2007-05-03 14:05:09' )", "2007-05-03 14:05:09"},
    {"CDate( '2007-05-03T14:05:09.250' )", "2007-05-03 14:05:09"},
    {"CDate( '  5/3/07  ' )", "2007-05-03 00:00:00"},
    {"CDate( '14:05:09' )", "1899-12-30 14:05:09"},
    {"CDate( 39205.5 )", "2007-05-03 12:00:00"},
    {"CDate( 0 )", "1899-12-30 00:00:00"},
    {"CDate( -1.25 )", "1899-12-29 06:00:00"},
    {"CDate( '39205' )", "2007-05-03 00:00:00"},
    // Two-digit years as Access reads them: 00-29 in this century, 30-99 in the last.
    {"CDate( '1/1/00' )", "2000-01-01 00:00:00"},
    {"CDate( '12/31/29 23:59:59' )", "2029-12-31 23:59:59"},
    {"CDate( '1/1/30' )", "1930-01-01 00:00:00"},
    {"CDate( '1/1/99' )", "1999-01-01 00:00:00"},
    {"CDate( '1/1/5' )", "2005-01-01 00:00:00"},
};

// A date or time out of range gives NULL and is not carried over: February 30 does not become
// March 1. A function given such a value passes the NULL on.
inline const std::vector<Case> kInvalid = {
    {"CDate( '2/30/2008' )", nullptr},
    {"CDate( '2/29/2007' )", nullptr},
    {"CDate( '13/1/2008' )", nullptr},
    {"CDate( '0/1/2008' )", nullptr},
    {"CDate( '1/1/2008 24:00:00' )", nullptr},
    {"CDate( '1/1/2008 10:60' )", nullptr},
    {"CDate( '1/1/2008 13:00 PM' )", nullptr},
    {"CDate( '1/1/2008 junk' )", nullptr},
    {"CDate( 'D' )", nullptr},
    {"CDate( '' )", nullptr},
    {"CDate( NULL )", nullptr},
    {"CDate( '100/1/2008' )", nullptr},
    {"CDate( 1e300 )", nullptr},
    {"Year( 'not a date' )", nullptr},
    {"Month( NULL )", nullptr},
    {"Int( 'abc' )", nullptr},
};

// DateAdd keeps to the end of a shorter month, so January 31 plus one month is February 29 in
// 2008. DateDiff counts boundaries crossed, not time passed: two hours across midnight are 1 day.
// Int rounds down and Fix towards zero, which differs only for negatives. Mid counts from 1; a
// start past the end gives an empty text, a start of 0 NULL.
inline const std::vector<Case> kPartsNumbersTexts = {
    {"Year( '2007-05-03 14:05:09' )", "2007"},
    {"Month( '2007-05-03 14:05:09' )", "5"},
    {"Day( '5/3/07' )", "3"},
    {"Hour( '2007-05-03 14:05:09' )", "14"},
    {"Minute( '2007-05-03 14:05:09' )", "5"},
    {"Second( '2007-05-03 14:05:09' )", "9"},
    {"Year( CDate( '1/1/30' ) )", "1930"},
    {"Weekday( '2026-01-07' )", "4"},     // a Wednesday; 1 = Sunday
    {"Weekday( '2026-01-07', 2 )", "3"},  // weeks starting on Monday
    {"DatePart( 'q', '2007-05-03' )", "2"},
    {"DatePart( 'y', '2008-03-01' )", "61"},
    {"DatePart( 'ww', '2026-01-04' )", "2"},
    {"DateAdd( 'm', 1, '2008-01-31' )", "2008-02-29 00:00:00"},
    {"DateAdd( 'yyyy', -1, '2008-02-29' )", "2007-02-28 00:00:00"},
    {"DateAdd( 'd', 1, '12/31/07 23:00:00' )", "2008-01-01 23:00:00"},
    {"DateAdd( 'n', 90, '2008-01-01 23:00:00' )", "2008-01-02 00:30:00"},
    {"DateAdd( 'x', 1, '2008-01-01' )", nullptr},
    {"DateDiff( 'yyyy', '12/31/07', '1/1/08' )", "1"},
    {"DateDiff( 'd', '2008-01-01 23:00:00', '2008-01-02 01:00:00' )", "1"},
    {"DateDiff( 'm', '2008-03-01', '2008-01-31' )", "-2"},
    {"DateDiff( 'ww', '2026-01-03', '2026-01-04' )", "1"},
    {"DateDiff( 's', '2008-01-01 00:00:00', '2008-01-01 00:01:05' )", "65"},
    {"Int( -2.5 )", "-3"},
    {"Int( 2.5 )", "2"},
    {"Int( -3 )", "-3"},
    {"Int( '7.9' )", "7"},
    {"Int( NULL )", nullptr},
    {"Fix( -2.5 )", "-2"},
    {"Val( ' 1 2.5x' )", "12.5"},
    {"Val( 'abc' )", "0.0"},
    {"Val( '-3e2' )", "-300.0"},
    {"Nz( NULL )", "0"},
    {"Nz( NULL, 'none' )", "none"},
    {"Nz( 5, 7 )", "5"},
    // Windows-1252 letters: e acute to E acute; the multiplication sign stays.
    {"UCase( 'abc\xE9' )", "ABC\xC9"},
    {"LCase( '\xC9\xD7' )", "\xE9\xD7"},
    {"LCase( 'ABC' )", "abc"},
    {"Len( 'North' )", "5"},
    {"Left( 'North Canal', 5 )", "North"},
    {"Right( 'North Canal', 5 )", "Canal"},
    {"Left( 'ab', 9 )", "ab"},
    {"Mid( 'North Canal', 7 )", "Canal"},
    {"Mid( 'North Canal', 7, 3 )", "Can"},
    {"Mid( 'ab', 5 )", ""},
    {"Mid( 'ab', 0 )", nullptr},
};

// In a pattern, mm after hours means minutes, otherwise the month. Halves round away from zero on
// the stored double: 0.125 is exact and gives 0.13, but 2.675 is stored slightly lower and gives
// 2.67. A value rounded to zero loses its minus sign.
inline const std::vector<Case> kFormat = {
    {"Format( '2007-05-03 14:05:09', 'mm/dd/yyyy' )", "05/03/2007"},
    {"Format( '2007-05-03 14:05:09', 'm/d/yy h:nn' )", "5/3/07 14:05"},
    {"Format( '2007-05-03 14:05:09', 'hh:mm:ss' )", "14:05:09"},
    {"Format( '2007-05-03 14:05:09', 'h:nn AM/PM' )", "2:05 PM"},
    {"Format( '2007-05-03 00:30:00', 'h:nn am/pm' )", "12:30 am"},
    {"Format( '2007-05-03', 'yyyy-mm-dd' )", "2007-05-03"},
    {"Format( '2007-05-03', 'mmm d, yyyy' )", "May 3, 2007"},
    {"Format( '2007-05-03', 'dddd mmmm' )", "Thursday May"},
    {"Format( '2007-05-03', 'ddd' )", "Thu"},
    {"Format( '2007-05-03', 'yyyy\"Q\"q' )", "2007Q2"},
    {"Format( '2007-05-03 14:05:09', 'Short Date' )", "5/3/2007"},
    {"Format( '2007-05-03 14:05:09', 'General Date' )", "5/3/2007 2:05:09 PM"},
    {"Format( '2007-05-03', 'General Date' )", "5/3/2007"},
    {"Format( '2007-05-03 14:05:09', 'Short Time' )", "14:05"},
    {"Format( '2007-05-03 14:05:09', 'Medium Date' )", "03-May-07"},
    {"Format( '2007-05-03 14:05:09' )", "5/3/2007 2:05:09 PM"},
    {"Format( 1234.5, '#,##0.00' )", "1,234.50"},
    {"Format( 0.125, '0.00' )", "0.13"},
    {"Format( 2.675, '0.00' )", "2.67"},
    {"Format( 12.5, '0' )", "13"},
    {"Format( -2.5, '0' )", "-3"},
    {"Format( -0.001, '0.00' )", "0.00"},
    {"Format( 0.5, '#.##' )", ".5"},
    {"Format( 1, '#.##' )", "1."},
    {"Format( 7, '000' )", "007"},
    {"Format( 1234567, 'Standard' )", "1,234,567.00"},
    {"Format( 3.14159, 'Fixed' )", "3.14"},
    {"Format( 0.256, 'Percent' )", "25.60%"},
    {"Format( -1234.5, 'Currency' )", "($1,234.50)"},
    {"Format( 1234.5, 'Currency' )", "$1,234.50"},
    {"Format( 0, '0.0;(0.0);\"zero\"' )", "zero"},
    {"Format( 42 )", "42"},
    {"Format( 'text', '0.00' )", "text"},
    {"Format( NULL, '0.00' )", nullptr},
};

// Counts, places and values beyond what the functions hold give NULL or the
// whole answer, never a wrapped number or a cut text.
inline const std::string kManyPlaces(1200, '0');
// Must be a named string defined above kOutOfRange, which keeps a pointer to its characters; a
// temporary would leave that pointer dangling.
inline const std::string kFormatManyPlaces = "Format( 1.5, '0." + kManyPlaces + "' )";
// The 5 takes one place, so 1199 zeros follow to make 1200.
inline const std::string kManyPlacesAnswer = "1.5" + kManyPlaces.substr(1);

// Years 100 to 9999 are held: 2008 plus 7991 is the last, while 40000 quarters would reach 12008.
// A percent sign multiplies by 100 first, which takes 1e308 beyond a double.
inline const std::vector<Case> kOutOfRange = {
    {"DateAdd( 'yyyy', -3000, '2008-03-15' )", nullptr},
    {"DateAdd( 'q', 40000, '2008-03-15' )", nullptr},
    {"DateAdd( 'yyyy', 7991, '2008-03-15' )", "9999-03-15 00:00:00"},   // the last year held
    {"DateAdd( 'yyyy', -1908, '2008-03-15' )", "0100-03-15 00:00:00"},  // and the first
    {"DateAdd( 'd', 213503982334602, '2008-01-01' )", nullptr},         // times 86400 wraps 2^64 to 17 hours
    {"DateAdd( 'yyyy', 1e300, '2008-01-01' )", nullptr},
    {"DateAdd( 's', -1e18, '2008-01-01' )", nullptr},
    {kFormatManyPlaces.c_str(), kManyPlacesAnswer.c_str()},
    {"Format( 1e308, '0.00%' )", nullptr},
    // 1e306 times 100 as a double, every digit of it
    {"Format( 1e306, '0%' )",
     "10000000000000000109790636294404554174049230967731184633681068290315758540491149"
     "15371633289784946888990612496697211725156115902837431400883283070091981460460312"
     "71664502933027185697489699588559043338384466165001178426897626212945177628091195"
     "786707458122783970171784415105291802893207873272974885715430223118336%"},
    {"Format( -1e308, '0.00;(0.00%)' )", nullptr},
};

// The comparisons the system's SQL makes: a TIMESTAMP column holding the
// stored form against CDate of an Access date text, on rows of WaterLease.
inline const char* const kLeaseRows =
    "insert into WaterLease (end_dt, updt_dt) values "
    "('2026-07-31 23:59:59', '2007-05-03 14:05:09'), "
    "('2026-08-01 00:00:00', '2007-05-03 14:05:10'), "
    "('2030-01-01 00:00:00', '2007-05-03 14:05:09')";

// The counts hold only if the three rows of kLeaseRows are alone in the table. Two of them end one
// second apart, on either side of August 1, so >= finds 2 and < finds 1.
inline const std::vector<Case> kConditions = {
    {"select count(*) from WaterLease where end_dt >= CDate( '08/01/26 00:00:00' )", "2"},
    {"select count(*) from WaterLease where end_dt < CDate( '08/01/26 00:00:00' )", "1"},
    {"select count(*) from WaterLease where updt_dt = CDate( '05/03/07 14:05:09' )", "2"},
    {"select count(*) from WaterLease where Year( end_dt ) = 2026", "2"},
    {"select count(*) from WaterLease where end_dt between CDate( '1/1/2026' ) and CDate( '12/31/29 23:59:59' )", "2"},
    // A condition on an invalid date selects nothing instead of stopping the statement.
    {"select count(*) from WaterLease where end_dt >= CDate( '02/30/26' )", "0"},
};

}  // namespace access_cases
