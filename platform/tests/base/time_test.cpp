#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/clock.h"
#include "platform/ctime.h"
#include "testsupport/testhome.h"

TEST(CTime, FormatsTheFixedClockAsLogStamps) {
    testsupport::setNow(2026, 1, 7, 9, 5, 3);
    CTime now = CTime::GetCurrentTime();
    EXPECT_EQ(now.Format("%m/%d/%y %H:%M:%S"), "01/07/26 09:05:03");
    EXPECT_EQ(now.Format("%B %d,%Y"), "January 07,2026");
    EXPECT_EQ(now.GetDayOfWeek(), 4);  // Wednesday
    SYSTEMTIME st{};
    GetLocalTime(&st);
    EXPECT_EQ(st.wYear, 2026);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 7);
    EXPECT_EQ(st.wDayOfWeek, 3);
    EXPECT_EQ(st.wHour, 9);
}

TEST(CTime, RoundTripsASystemTime) {
    SYSTEMTIME in{2026, 8, 0, 1, 23, 59, 59, 0};
    CTime t(in);
    SYSTEMTIME out{};
    ASSERT_TRUE(t.GetAsSystemTime(out));
    EXPECT_EQ(out.wYear, 2026);
    EXPECT_EQ(out.wMonth, 8);
    EXPECT_EQ(out.wDay, 1);
    EXPECT_EQ(out.wHour, 23);
    EXPECT_EQ(out.wMinute, 59);
    EXPECT_EQ(out.wSecond, 59);
    EXPECT_EQ(out.wDayOfWeek, 6);  // Saturday
    EXPECT_EQ(CTime(out).GetTime(), t.GetTime());
}

TEST(CTime, DaylightSavingDaysKeepWallClockMidnights) {
    // 2026-03-08 is the spring-forward day in Denver: 23 hours long.
    CTime day(2026, 3, 8, 0, 0, 0);
    CTime next(2026, 3, 9, 0, 0, 0);
    EXPECT_EQ((next - day).GetTotalHours(), 23);
    EXPECT_EQ(day.Format("%m/%d/%Y %H:%M:%S"), "03/08/2026 00:00:00");
    // A day's end stays 23:59:59 whatever the offset.
    CTime end(2026, 3, 8, 23, 59, 59);
    EXPECT_EQ(end.Format("%H:%M:%S"), "23:59:59");
    // Fall back: 25 hours.
    EXPECT_EQ((CTime(2026, 11, 2, 0, 0, 0) - CTime(2026, 11, 1, 0, 0, 0)).GetTotalHours(), 25);
    // Months roll over as mktime does.
    EXPECT_EQ(CTime(2026, 1, 32, 0, 0, 0).Format("%m/%d/%Y"), "02/01/2026");
}

TEST(CTimeSpan, SplitsIntoParts) {
    CTimeSpan s(2, 3, 4, 5);
    EXPECT_EQ(s.GetDays(), 2);
    EXPECT_EQ(s.GetHours(), 3);
    EXPECT_EQ(s.GetMinutes(), 4);
    EXPECT_EQ(s.GetSeconds(), 5);
    EXPECT_EQ((CTime(100) + CTimeSpan(1, 0, 0, 0)).GetTime(), 100 + 86400);
}

TEST(Sleep, RecordsInOrderAndMovesTheFixedClockOnly) {
    plat::sleeps::clear();
    int64_t before = plat::clock::nowMillis();
    DWORD tick = GetTickCount();
    Sleep(1500);
    Sleep(100);
    Sleep(1500);
    EXPECT_EQ(plat::sleeps::recorded(), (std::vector<DWORD>{1500, 100, 1500}));
    EXPECT_EQ(plat::clock::nowMillis() - before, 3100);
    EXPECT_EQ(GetTickCount() - tick, 3100u);
}

// A run asks between the slices of its pauses (it pumps its windows, which
// takes time): a pause still lasts its length, the asking inside it, and a
// "no" from it ends the pause there.
TEST(Sleep, APauseAskedBetweenItsSlicesLastsItsLengthWhateverTheAskingTakes) {
    struct Case {
        int64_t asking;  // what each asking takes on the clock
        int stopAfter;   // the asking that says the run was cancelled (0: none)
        int64_t lasts, asked;
    };
    for (const Case& c : {Case{0, 0, 500, 50}, Case{5, 0, 505, 34}, Case{10, 0, 500, 25}, Case{40, 0, 500, 10},
                          Case{700, 0, 710, 1}, Case{5, 3, 45, 3}}) {
        SCOPED_TRACE(testing::Message() << "asking takes " << c.asking << " ms, stops at " << c.stopAfter);
        testsupport::setNow(2026, 1, 7);
        int asked = 0;
        {
            plat::sleeps::ScopedBetween between([&] {
                plat::clock::advance(c.asking);
                return ++asked != c.stopAfter;
            });
            const int64_t before = plat::clock::nowMillis();
            Sleep(500);
            EXPECT_EQ(plat::clock::nowMillis() - before, c.lasts);
        }
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(Clock, StepsOnEachReadWhenAsked) {
    testsupport::setNow(2026, 1, 7);
    plat::clock::setStepPerRead(1000);
    int64_t a = plat::clock::nowMillis();
    int64_t b = plat::clock::nowMillis();
    plat::clock::setStepPerRead(0);
    EXPECT_EQ(b - a, 1000);
}

// Settled at start, the zone is read once: a zone given is kept, and without
// one the system's zone file is named, giving the same local times.
TEST(Clock, TheZoneSettledAtStartIsTheZoneGivenOrTheSystems) {
    const char* set = std::getenv("TZ");
    const std::string given = set ? set : "";
    plat::clock::settleZone();
    EXPECT_EQ(std::string(std::getenv("TZ") ? std::getenv("TZ") : ""), given);
    unsetenv("TZ");
    tzset();
    const int64_t summer = CTime(2026, 7, 1, 12, 0, 0).GetTime(), winter = CTime(2026, 1, 5, 8, 30, 0).GetTime();
    plat::clock::settleZone();
    EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    EXPECT_EQ(CTime(2026, 7, 1, 12, 0, 0).GetTime(), summer);
    EXPECT_EQ(CTime(2026, 1, 5, 8, 30, 0).GetTime(), winter);
    if (set)
        setenv("TZ", given.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}
