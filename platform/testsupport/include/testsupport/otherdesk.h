// A second desk in another process: the test program runs itself again to do
// a registered job on the same database while the test does its own work, as
// two workstations of one office would.
//
//   testsupport::DeskJob payments("pay ten times", [](const std::string& db, const testsupport::Go& go) {
//       ... open the page on `db` ...
//       go();                     // says it is ready, waits for the start
//       ... pay ten times ...
//       return acknowledged;      // what the other side counts
//   });
//
//   testsupport::OtherDesk other("pay ten times", db.connectStr());
//   other.start();                // once it is ready
//   ... the test's own payments ...
//   EXPECT_EQ(other.result(), 10);
#pragma once
#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <string>

namespace testsupport {

// Called by a job once it is set up: it waits until the test starts it.
using Go = std::function<void()>;
// The job: its argument (a connect string) and the start; its result.
using DeskJobFn = std::function<int(const std::string& argument, const Go& go)>;

// Registers a job under its name (a static object in the test file).
struct DeskJob {
    DeskJob(const std::string& name, DeskJobFn job);
};

// The job named in KESTRANE_DESK_JOB, when the test main runs as another
// desk: its exit status. nullptr-free: false when the process is no desk.
bool runAsOtherDesk(int* status);

// Another desk writes one row (state 'Other desk') in a unit of work of its
// own: true when it was stored, false when the write lock stayed held past
// its busy timeout.
bool anotherDeskWrites(const std::string& connectStr);

class OtherDesk {
public:
    // Runs the program again as the job's desk; it sets itself up meanwhile.
    OtherDesk(const std::string& job, const std::string& argument);
    ~OtherDesk();
    OtherDesk(const OtherDesk&) = delete;
    OtherDesk& operator=(const OtherDesk&) = delete;

    // Waits until it is set up, then lets it go: false when it never got ready.
    bool start();
    // Waits until it has ended: the job's result, or -1 when it failed.
    int result();
    // Its process id, until its result is taken.
    pid_t pid() const { return pid_; }

private:
    std::string line();
    pid_t pid_ = -1;
    int input_ = -1;
    std::FILE* output_ = nullptr;
};

}  // namespace testsupport
