#include "seams.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/dbfaults.h"

namespace plat::db {

namespace {
// Every seam of the database layer. Never destroyed: a worker nobody waits
// for may reach a seam as the process ends.
struct Seams {
    // Read without the lock at every statement or watched call.
    std::atomic<long> failIn{0};  // statements until the armed one; 0: off
    std::atomic<bool> passWordCheck{false};
    std::atomic<bool> rememberFresh{false};
    std::atomic<int> askAfterCall{0};       // watched calls still to ask their watch after the driver
    std::atomic<int> answerAsCancelled{0};  // watched calls still to answer as their cancel comes
    std::atomic<int> holdClose{0};          // the next watched close's `meanwhile` calls to wait for
    // Under `m`; `changed` tells a release and a cancel sent.
    std::mutex m;
    std::condition_variable changed;
    bool failFired = false;
    std::string failSql;
    int holdCalls = 0;           // watched calls still to hold before the driver's call
    int holdFrees = 0;           // statements handed over still to hold before their free
    int holdCancels = 0;         // cancels' workers still to hold before they send
    unsigned long releases = 0;  // releaseCall()s so far
    long cancelsSent = 0;
};
Seams& theSeams() {
    static Seams* const kept = new Seams;
    return *kept;
}
// How many of the turns at `at` are still to hold (under `m`).
int& stillToHold(Seams& s, seams::Hold at) {
    return at == seams::Hold::Call ? s.holdCalls : at == seams::Hold::Free ? s.holdFrees : s.holdCancels;
}
void holdNext(seams::Hold at) {
    Seams& s = theSeams();
    std::lock_guard lock(s.m);
    ++stillToHold(s, at);
}
// Takes one of `count` when there is one.
bool takeOne(std::atomic<int>& count) { return count > 0 && count.fetch_sub(1) > 0; }
}  // namespace

namespace seams {
bool failsNow(const std::string& sql) {
    Seams& s = theSeams();
    if (s.failIn.load(std::memory_order_relaxed) <= 0 || --s.failIn != 0) return false;
    std::lock_guard lock(s.m);
    s.failFired = true;
    s.failSql = sql;
    return true;
}
bool passWordCheck() { return theSeams().passWordCheck; }
bool rememberFresh() { return theSeams().rememberFresh; }
bool asksAfterCall() { return takeOne(theSeams().askAfterCall); }
bool answersAsCancelled() { return takeOne(theSeams().answerAsCancelled); }
int holdCloseFor() { return theSeams().holdClose.exchange(0); }
void holdIfAsked(Hold at) {
    Seams& s = theSeams();
    std::unique_lock lock(s.m);
    int& held = stillToHold(s, at);
    if (held == 0) return;
    --held;
    const unsigned long releases = s.releases;
    s.changed.wait(lock, [&] { return s.releases != releases; });
}
void noteCancelSent() {
    Seams& s = theSeams();
    {
        std::lock_guard lock(s.m);
        ++s.cancelsSent;
    }
    s.changed.notify_all();
}
}  // namespace seams

namespace faults {
void failStatement(long n) {
    Seams& s = theSeams();
    std::lock_guard lock(s.m);
    s.failFired = false;
    s.failSql.clear();
    s.failIn = n > 0 ? n : 0;
}
void off() {
    failStatement(0);
    rememberFreshChecks(false);
    askAfterCall(0);
    theSeams().answerAsCancelled = 0;
    holdClose(0);
    releaseCall();
    passWordCheck(false);
}
bool fired() {
    Seams& s = theSeams();
    std::lock_guard lock(s.m);
    return s.failFired;
}
std::string firedSql() {
    Seams& s = theSeams();
    std::lock_guard lock(s.m);
    return s.failSql;
}
void passWordCheck(bool on) { theSeams().passWordCheck = on; }
void rememberFreshChecks(bool on) { theSeams().rememberFresh = on; }
void askAfterCall(int calls) { theSeams().askAfterCall = calls > 0 ? calls : 0; }
void answerAsCancelled() { ++theSeams().answerAsCancelled; }
void holdClose(int calls) { theSeams().holdClose = calls > 0 ? calls : 0; }
void holdCall() { holdNext(seams::Hold::Call); }
void holdFree() { holdNext(seams::Hold::Free); }
void holdCancel() { holdNext(seams::Hold::Cancel); }
void releaseCall() {
    Seams& s = theSeams();
    {
        std::lock_guard lock(s.m);
        s.holdCalls = s.holdFrees = s.holdCancels = 0;
        ++s.releases;
    }
    s.changed.notify_all();
}
long cancelsSent() {
    Seams& s = theSeams();
    std::lock_guard lock(s.m);
    return s.cancelsSent;
}
bool awaitCancelsSent(long n) {
    Seams& s = theSeams();
    std::unique_lock lock(s.m);
    return s.changed.wait_for(lock, std::chrono::seconds(60), [&] { return s.cancelsSent >= n; });
}
}  // namespace faults

}  // namespace plat::db
