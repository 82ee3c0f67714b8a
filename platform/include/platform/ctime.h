// CTime (local time, 64-bit seconds) and CTimeSpan, with the members the
// system uses. Times of -1 and 0 are used as "no value" and "cancelled" marks.
#pragma once
#include <cstdint>
#include <ctime>

#include "platform/cstring.h"
#include "platform/types.h"

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(int64_t seconds) : s_(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds)
        : s_(((static_cast<int64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    int64_t GetTotalSeconds() const { return s_; }
    int64_t GetTotalMinutes() const { return s_ / 60; }
    int64_t GetTotalHours() const { return s_ / 3600; }
    int64_t GetDays() const { return s_ / 86400; }
    LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetSeconds() const { return static_cast<LONG>(s_ - GetTotalMinutes() * 60); }

    CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(s_ + o.s_); }
    CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(s_ - o.s_); }
    CTimeSpan& operator+=(CTimeSpan o) {
        s_ += o.s_;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan o) {
        s_ -= o.s_;
        return *this;
    }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    int64_t s_ = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(int64_t t) : t_(t) {}
    // Local time from fields; DST is left to the C library (isdst -1).
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& st, int dst = -1);

    static CTime GetCurrentTime();  // through the platform clock

    int64_t GetTime() const { return t_; }
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
    bool GetLocalTm(std::tm* out) const;
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    // strftime in the "C" locale, e.g. "%m/%d/%y %H:%M:%S".
    CString Format(const char* fmt) const;

    CTime operator+(CTimeSpan s) const { return CTime(t_ + s.GetTotalSeconds()); }
    CTime operator-(CTimeSpan s) const { return CTime(t_ - s.GetTotalSeconds()); }
    CTimeSpan operator-(CTime o) const { return CTimeSpan(t_ - o.t_); }
    CTime& operator+=(CTimeSpan s) {
        t_ += s.GetTotalSeconds();
        return *this;
    }
    CTime& operator-=(CTimeSpan s) {
        t_ -= s.GetTotalSeconds();
        return *this;
    }
    auto operator<=>(const CTime&) const = default;

private:
    int64_t t_ = 0;
};

namespace plat {
// strftime in the "C" locale.
std::string formatTime(const std::tm& t, const char* fmt);
}  // namespace plat
