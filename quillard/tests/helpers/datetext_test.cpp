// Year-first date texts made into dates and SYSTEMTIME records.
#include <gtest/gtest.h>

#include "quillard/datetext.h"

using namespace quillard;

namespace {
struct Parsed {
    CTime ymd, ymdhms;
    SYSTEMTIME rec;
    LONG result;
};
Parsed parse(const char* text) {
    Parsed p{};
    p.ymd = ctCreateYMD(text);
    p.ymdhms = ctCreateYMDhms(text);
    p.rec = SYSTEMTIME{111, 111, 7, 111, 111, 111, 111, 999};
    p.result = ConvertCStringToSYSTEMTIMEDate(text, &p.rec);
    return p;
}
std::vector<int> fields(const SYSTEMTIME& s) { return {s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute, s.wSecond}; }
}  // namespace

TEST(DateText, YearFirstTextsGiveTheirDatesFromAllThreeParsers) {
    const CTime zero(0);
    struct Case {
        const char* text;
        CTime ymd, ymdhms;
        std::vector<int> record;
    };
    const Case cases[] = {
        {"2007-05-31 14:30:15",
         CTime(2007, 5, 31, 14, 30, 15),
         CTime(2007, 5, 31, 14, 30, 15),
         {2007, 5, 31, 14, 30, 15}},
        {"2007/05/31 14:30:15",
         CTime(2007, 5, 31, 14, 30, 15),
         CTime(2007, 5, 31, 14, 30, 15),
         {2007, 5, 31, 14, 30, 15}},
        {"2007-05-31", CTime(2007, 5, 31, 0, 0, 0), CTime(2007, 5, 31, 0, 0, 0), {2007, 5, 31, 0, 0, 0}},
        // Hours and minutes only: ctCreateYMD reads minutes only before a second ':'.
        {"2007-05-31 14:30", CTime(2007, 5, 31, 14, 0, 0), CTime(2007, 5, 31, 14, 30, 0), {2007, 5, 31, 14, 30, 0}},
        {"2007-05-31 14:30:15.000",
         CTime(2007, 5, 31, 14, 30, 15),
         CTime(2007, 5, 31, 14, 30, 15),
         {2007, 5, 31, 14, 30, 15}},
        // The separator is '-' (it occurs somewhere) and occurs only once.
        {"2007/05-31", zero, zero, {2007, 5, 31, 0, 0, 0}},
        // A 'T' ends neither the day nor starts the time.
        {"2007-05-31T14:30:15", CTime(2007, 5, 31, 0, 0, 0), CTime(2007, 5, 31, 0, 0, 0), {2007, 5, 31, 0, 0, 0}},
        // Month first cannot be a local time: the zero time, not an error.
        {"05/31/2007", zero, zero, {5, 31, 2007, 0, 0, 0}},
        {"2007-06-31 08:00:00", CTime(2007, 7, 1, 8, 0, 0), CTime(2007, 7, 1, 8, 0, 0), {2007, 6, 31, 8, 0, 0}},
        {"2007-05-31 25:00:00", zero, zero, {2007, 5, 31, 25, 0, 0}},
        {"1969-12-31 23:00:00", zero, zero, {1969, 12, 31, 23, 0, 0}},
        {"no date", zero, zero, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Parsed p = parse(c.text);
        EXPECT_EQ(p.ymd, c.ymd);
        EXPECT_EQ(p.ymdhms, c.ymdhms);
        EXPECT_EQ(p.result, 0);
        EXPECT_EQ(fields(p.rec), c.record);
        EXPECT_EQ(p.rec.wDayOfWeek, 7);  // left alone
        EXPECT_EQ(p.rec.wMilliseconds, 999);
    }
}

TEST(DateText, AnEmptyTextGivesTheZeroTimeAndLeavesTheRecordAlone) {
    Parsed p = parse("");
    EXPECT_EQ(p.ymd, CTime(0));
    EXPECT_EQ(p.ymdhms, CTime(0));
    EXPECT_EQ(p.result, E_UNEXPECTED);
    EXPECT_EQ(fields(p.rec), (std::vector<int>{111, 111, 111, 111, 111, 111}));
    EXPECT_EQ(ConvertCStringToSYSTEMTIMEDate("2007-05-31", nullptr), 0);
}
