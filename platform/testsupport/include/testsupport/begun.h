// What a test begins that must end before the test does: a look at the
// screen that answers a dialog, a wait, a scripted answer. Each is entered
// here while it runs and leaves when it ends. When a test ends (the test
// main's per-test listener), whatever it left still running fails that test,
// named, and is stopped there: it never answers, waits or fails in a later one.
//
//   testsupport::Begun look("the look for the print dialog", [&] { timer.stop(); });
//   ...
//   look.end();  // done (the destructor ends it too)
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class Begun {
public:
    // `stop` ends it from outside when the test left it running.
    Begun(std::string what, std::function<void()> stop);
    ~Begun();
    Begun(const Begun&) = delete;
    Begun& operator=(const Begun&) = delete;

    void end();
    bool running() const { return id_ != 0; }

private:
    int id_ = 0;
};

// What is still running, by name (oldest first).
std::vector<std::string> stillBegun();
// Fails the running test for each one still running, naming it, and stops
// them all; likewise for each timer of the window layer still set (the
// desktop is then emptied). The test main calls it when each test ends.
void stopWhatOutlivesTheTest();

}  // namespace testsupport
