/*
 * Converts between calendar fields in local time and t_, a count of whole seconds since the epoch.
 * Construction goes through mktime and reading back goes through localtime_r, so both follow the
 * process's time zone. Each field getter converts t_ anew and keeps no broken-down copy.
 */
#include "platform/ctime.h"

#include <clocale>
#include <locale.h>

#include "clocale.h"
#include "platform/clock.h"

namespace {
// A negative dst leaves mktime to work out whether summer time applies. mktime also carries fields
// that are out of range, so 30 February 2023 becomes 2 March, and it gives -1 when it can't
// represent the time.
int64_t makeLocal(int year, int month, int day, int hour, int minute, int second, int dst) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = dst < 0 ? -1 : (dst ? 1 : 0);
    return static_cast<int64_t>(std::mktime(&t));
}

}  // namespace

namespace plat {
std::string formatTime(const std::tm& t, const char* fmt) {
    if (!fmt || !*fmt) return std::string();
    char buf[512];
    // strftime_l returns 0 when the text and its terminator don't fit in buf, so an overlong
    // result comes out empty.
    size_t n = strftime_l(buf, sizeof buf, fmt, &t, cLocale());
    return std::string(buf, n);
}
}  // namespace plat

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
    : t_(makeLocal(year, month, day, hour, minute, second, dst)) {}

CTime::CTime(const SYSTEMTIME& st, int dst)
    : t_(makeLocal(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst)) {}

CTime CTime::GetCurrentTime() { return CTime(plat::clock::nowMillis() / 1000); }

bool CTime::GetLocalTm(std::tm* out) const {
    std::time_t s = static_cast<std::time_t>(t_);
    return localtime_r(&s, out) != nullptr;
}

// If the conversion fails, r may still be all zeros, which the getters would show as year 1900,
// month 1, day 0; GetLocalTm reports such a failure instead.
static std::tm localOf(int64_t t) {
    std::tm r{};
    std::time_t s = static_cast<std::time_t>(t);
    localtime_r(&s, &r);
    return r;
}

int CTime::GetYear() const { return localOf(t_).tm_year + 1900; }
int CTime::GetMonth() const { return localOf(t_).tm_mon + 1; }
int CTime::GetDay() const { return localOf(t_).tm_mday; }
int CTime::GetHour() const { return localOf(t_).tm_hour; }
int CTime::GetMinute() const { return localOf(t_).tm_min; }
int CTime::GetSecond() const { return localOf(t_).tm_sec; }
int CTime::GetDayOfWeek() const { return localOf(t_).tm_wday + 1; }

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
    std::tm t{};
    if (!GetLocalTm(&t)) return false;
    st.wYear = static_cast<WORD>(t.tm_year + 1900);
    st.wMonth = static_cast<WORD>(t.tm_mon + 1);
    // Sunday is 0 here, while GetDayOfWeek counts it as 1.
    st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st.wDay = static_cast<WORD>(t.tm_mday);
    st.wHour = static_cast<WORD>(t.tm_hour);
    st.wMinute = static_cast<WORD>(t.tm_min);
    st.wSecond = static_cast<WORD>(t.tm_sec);
    st.wMilliseconds = 0;
    return true;
}

CString CTime::Format(const char* fmt) const { return CString(plat::formatTime(localOf(t_), fmt)); }
