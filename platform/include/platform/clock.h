// Every read of "now" and every pause goes through here, so tests can fix
// time and record pauses instead of waiting. Production reads the real clock.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/types.h"

namespace plat::clock {
// Milliseconds since 1970-01-01 UTC.
int64_t nowMillis();

// Test seam: a fixed clock that moves only when told to (or by a step per read).
void setFixed(int64_t epochMillis);
// Each read after this advances the fixed clock (work takes time); with
// `inTurns` false not the reads made in a turn of the window's loop (a pump,
// the asking between a pause's slices): answering the window is not the
// work that keeps it waiting, and a pause's time is its slices.
void setStepPerRead(int64_t millis, bool inTurns = true);
// A turn of the window's loop on this thread, for its scope.
class ScopedTurn {
public:
    ScopedTurn();
    ~ScopedTurn();
    ScopedTurn(const ScopedTurn&) = delete;
    ScopedTurn& operator=(const ScopedTurn&) = delete;
};
void advance(int64_t millis);
void useReal();
bool isFixed();

// Local wall-clock fields (DST left to the C library) to epoch milliseconds.
int64_t localMillis(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// The local zone settled once for the process, at its start: without TZ the
// C library looks at /etc/localtime again for every local time it makes
// (each date cell read), so TZ is set to name that file, the same zone. A TZ
// already set is kept.
void settleZone();
}  // namespace plat::clock

namespace plat::sleeps {
// Test seam: while recording, Sleep returns at once, remembers its argument
// and moves a fixed clock on by that much.
void setRecording(bool on);
bool isRecording();
std::vector<DWORD> recorded();
void clear();

// A long run on this thread sets `between` for its length: its pauses are
// waited in slices of kSliceMillis, asking it after each (it keeps the
// windows answered), and a pause ends early once it answers false (the run
// was cancelled). Not asked from inside itself.
constexpr DWORD kSliceMillis = 10;
class ScopedBetween {
public:
    explicit ScopedBetween(std::function<bool()> between);
    ~ScopedBetween();
    ScopedBetween(const ScopedBetween&) = delete;
    ScopedBetween& operator=(const ScopedBetween&) = delete;

private:
    std::function<bool()> before_;
};
}  // namespace plat::sleeps

void Sleep(DWORD millis);
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* st);
void GetSystemTime(SYSTEMTIME* st);
