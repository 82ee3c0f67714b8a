/*
 * Gives the time and makes pauses, either for real or on a fixed clock that moves only when told
 * to. nowMillis is the one source for the tick counts and the system times, so fixing the clock
 * fixes them all. Sleep can record pauses instead of waiting, and then moves the fixed clock by
 * their length. A thread may also install a function to be asked between the slices of its pauses.
 * The clock and recording settings are shared by the process, while that function and the count of
 * turns belong to each thread.
 */
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <utility>

namespace {
std::atomic<bool> g_fixed{false};
std::atomic<int64_t> g_fixedNow{0};
std::atomic<int64_t> g_step{0};
std::atomic<bool> g_stepInTurns{true};
std::atomic<bool> g_recordSleeps{false};
std::mutex g_sleepMutex;
std::vector<DWORD> g_sleeps;

// This thread's run between the slices of a pause (ScopedBetween).
thread_local std::function<bool()> t_between;
thread_local bool t_inBetween = false;
// A count and not a flag, so that the end of an inner turn doesn't end the outer one.
thread_local int t_turns = 0;  // turns of the window's loop under way (ScopedTurn)

int64_t realMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const int64_t g_processStart = realMillis();
}  // namespace

namespace plat::clock {

int64_t nowMillis() {
    if (!g_fixed.load(std::memory_order_relaxed)) return realMillis();
    // Inside a turn the step is held back when setStepPerRead was told so; the read then leaves
    // the clock where it is.
    const int64_t step = t_turns > 0 && !g_stepInTurns.load(std::memory_order_relaxed) ? 0 : g_step.load();
    // fetch_add returns the value before the step: fixed at 1000 with a step of 5, the reads give
    // 1000, 1005, 1010. The addition is atomic, so two threads don't get the same step.
    return step ? g_fixedNow.fetch_add(step) : g_fixedNow.load();
}

void setFixed(int64_t epochMillis) {
    g_fixedNow = epochMillis;
    g_fixed = true;
}

void setStepPerRead(int64_t millis, bool inTurns) {
    g_step = millis;
    g_stepInTurns = inTurns;
}

ScopedTurn::ScopedTurn() { ++t_turns; }
ScopedTurn::~ScopedTurn() { --t_turns; }
// Shows only while the clock is fixed; a later setFixed overwrites it.
void advance(int64_t millis) { g_fixedNow += millis; }

void useReal() {
    g_fixed = false;
    g_step = 0;
    g_stepInTurns = true;
}

bool isFixed() { return g_fixed; }

int64_t localMillis(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Lets mktime find out whether daylight saving time holds on that date.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t)) * 1000;
}

void settleZone() {
    const char* tz = std::getenv("TZ");
    // The last argument keeps a TZ that is already set.
    if (!tz) setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

}  // namespace plat::clock

namespace plat::sleeps {
void setRecording(bool on) { g_recordSleeps = on; }
bool isRecording() { return g_recordSleeps; }
std::vector<DWORD> recorded() {
    std::lock_guard<std::mutex> lock(g_sleepMutex);
    return g_sleeps;
}
void clear() {
    std::lock_guard<std::mutex> lock(g_sleepMutex);
    g_sleeps.clear();
}
// Keeps the function installed before, and the destructor puts it back. Nested scopes must
// therefore end in reverse order, on the thread that made them.
ScopedBetween::ScopedBetween(std::function<bool()> between) : before_(std::move(t_between)) {
    t_between = std::move(between);
}
ScopedBetween::~ScopedBetween() { t_between = std::move(before_); }
}  // namespace plat::sleeps

namespace {
void wait(DWORD millis, bool recorded) {
    if (recorded) {
        // A recorded pause takes no real time; on a fixed clock it still appears to have passed.
        if (g_fixed) g_fixedNow += millis;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
}

// The clock a pause with slices keeps to: the fixed one while its pauses are
// recorded (they move it; read without its step), else a steady one.
int64_t pauseClock(bool recorded) {
    if (recorded && g_fixed.load(std::memory_order_relaxed)) return g_fixedNow.load();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// A pause with slices ends when its length has passed on the clock: the time
// the asking between them takes is part of it, not added to it.
void Sleep(DWORD millis) {
    const bool recorded = g_recordSleeps.load(std::memory_order_relaxed);
    if (recorded) {
        std::lock_guard<std::mutex> lock(g_sleepMutex);
        // Recorded once at full length, even when the pause is cut into slices or ended early.
        g_sleeps.push_back(millis);
    }
    // Pauses made by the asked function itself are plain, so it is not entered again. A recorded
    // pause on the real clock is plain too: its waits take no time, and the loop would keep asking
    // until the length had really passed.
    if (!t_between || t_inBetween || (recorded && !g_fixed)) return wait(millis, recorded);
    const int64_t end = pauseClock(recorded) + millis;
    // What is left is worked out anew from the clock. If a slice were 100, a pause of 250 would
    // wait 100, 100 and 50; if the first asking took 30, the second round would start with 120
    // left. A length of 0 asks nothing.
    for (int64_t left = millis; left > 0; left = end - pauseClock(recorded)) {
        wait(static_cast<DWORD>(std::min<int64_t>(left, plat::sleeps::kSliceMillis)), recorded);
        // Marks the asking for as long as it lasts, also when the function throws, and counts it
        // as a turn for nowMillis.
        struct Asking {
            Asking() { t_inBetween = true; }
            ~Asking() { t_inBetween = false; }
            plat::clock::ScopedTurn turn;
        } asking;
        // False from the function ends the pause before its time.
        if (!t_between()) return;
    }
}

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(plat::clock::nowMillis() - g_processStart); }

// Cut to 32 bits, so it starts again from 0 after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

// std::tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
static void fill(SYSTEMTIME* st, const std::tm& t, int64_t ms) {
    st->wYear = static_cast<WORD>(t.tm_year + 1900);
    st->wMonth = static_cast<WORD>(t.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(t.tm_wday);
    st->wDay = static_cast<WORD>(t.tm_mday);
    st->wHour = static_cast<WORD>(t.tm_hour);
    st->wMinute = static_cast<WORD>(t.tm_min);
    st->wSecond = static_cast<WORD>(t.tm_sec);
    st->wMilliseconds = static_cast<WORD>(((ms % 1000) + 1000) % 1000);
}

void GetLocalTime(SYSTEMTIME* st) {
    // Read once for both seconds and milliseconds, so they belong to the same moment and a
    // stepping clock moves by one step per call.
    int64_t ms = plat::clock::nowMillis();
    std::time_t s = static_cast<std::time_t>(ms / 1000);
    std::tm t{};
    localtime_r(&s, &t);
    fill(st, t, ms);
}

void GetSystemTime(SYSTEMTIME* st) {
    int64_t ms = plat::clock::nowMillis();
    std::time_t s = static_cast<std::time_t>(ms / 1000);
    std::tm t{};
    gmtime_r(&s, &t);
    fill(st, t, ms);
}
