// A thread kept for work handed to it one piece at a time, while the thread
// that hands it over goes on (beats a wait hook, asks a statement's watch).
// A thread that cannot be made (the process is at its limit of threads or
// memory) ends nothing: start() says so, and the caller runs the work itself
// or reports a failure. The program's threads: docs/ARCHITECTURE.md, "Threads".
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace plat {

class Worker {
public:
    Worker() = default;
    // After the work under way has ended; never throws.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Starts `work` (which must not throw) on the thread, made at the first
    // start; false when work is under way or no thread could be made, and
    // `work` was not started.
    bool start(std::function<void()> work);
    // The same, answering false at once also while the thread holds the
    // worker's own lock for a moment (between two pieces of work): the
    // caller never waits for a thread that may itself be waiting for a
    // processor.
    bool tryStart(std::function<void()> work);
    // True once the work under way has ended (at once when there is none);
    // waits `millis` at most.
    bool waitFor(int millis);
    void wait();

private:
    void loop();
    bool startHeld(std::function<void()>& work);  // with mutex_ held
    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> work_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

// Starts `work` (which must not throw) on a thread of its own that nobody
// waits for, ending with it; false when no thread could be made, and `work`
// was not started.
bool startDetached(std::function<void()> work);

namespace faults {
// While on, no Worker (nor startDetached) can make its thread (as when the process is at its
// limit): start() answers false. The test's fresh start turns it off.
void refuseThreads(bool on);
}  // namespace faults

}  // namespace plat
