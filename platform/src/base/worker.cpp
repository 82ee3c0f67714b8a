/*
 * Runs work on background threads: detached ones, or a Worker that keeps one thread and takes one
 * job at a time. A start hands the job over in work_ and sets busy_; the loop clears busy_ when
 * the job has ended, which releases the waiters. The mutex guards this state, and one condition
 * variable serves both directions, hence notify_all.
 */
#include "platform/worker.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace plat {

namespace {
std::atomic<bool> g_refuseThreads{false};

// A thread for `body`, or the system's refusal (also the tests' fault).
std::thread makeThread(std::function<void()> body) {
    if (g_refuseThreads) throw std::system_error(EAGAIN, std::generic_category(), "no thread (test fault)");
    return std::thread(std::move(body));
}
}  // namespace

bool startDetached(std::function<void()> work) {
    try {
        makeThread(std::move(work)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

namespace faults {
void refuseThreads(bool on) { g_refuseThreads = on; }
}  // namespace faults

Worker::~Worker() {
    if (!thread_.joinable()) return;
    {
        // Setting quit_ under the lock keeps the loop from missing it between its test and its
        // sleep.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool Worker::start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    return startHeld(work);
}

bool Worker::tryStart(std::function<void()> work) {
    std::unique_lock lock(mutex_, std::try_to_lock);
    return lock.owns_lock() && startHeld(work);
}

// The caller must hold mutex_. A new thread therefore blocks in loop() until the job is in place.
bool Worker::startHeld(std::function<void()>& work) {
    if (busy_) return false;
    if (!thread_.joinable()) {
        try {
            thread_ = makeThread([this] { loop(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    work_ = std::move(work);
    busy_ = true;
    wake_.notify_all();
    return true;
}

bool Worker::waitFor(int millis) {
    std::unique_lock lock(mutex_);
    return wake_.wait_for(lock, std::chrono::milliseconds(millis), [this] { return !busy_; });
}

void Worker::wait() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !busy_; });
}

void Worker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return quit_ || work_; });
        // Quitting counts only when no job is pending, so a job already accepted still runs before
        // the destructor's join returns.
        if (!work_) return;
        std::function<void()> work = std::move(work_);
        work_ = nullptr;
        lock.unlock();
        work();
        work = nullptr;  // what it holds let go before it counts as ended
        lock.lock();
        busy_ = false;
        wake_.notify_all();
    }
}

}  // namespace plat
