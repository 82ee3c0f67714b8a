// A person at the desk through a long run on the window's thread: a timer of
// the program looks at the desk at every step the run pumps, on a clock that
// moves kStepMillis at each read (no real waits), or with turnsTakeNoTime()
// only at the reads of the program's work, and by its pauses. It notes whether the "Running"
// window is up and what it says, and clicks its Cancel at a chosen look. Each
// watched statement asks the run's beat once as it ends, so the looks of a
// run fall the same way every time it runs on the same rows.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "brastow/runprogress.h"
#include "platform/winapi.h"
#include "testsupport/desktop.h"

namespace testsupport {

struct RunLook {
    int64_t at = 0;  // platform clock millis since the press
    bool running = false;
    bool cancellable = false;  // its Cancel offered
    std::string said;          // the Running window's line
    std::string inFront;       // a window of the program in front of Running (its caption), if any
};

// A message box of the press, from when it came up until it was answered.
struct RunBox {
    int64_t at = 0, closed = 0;
    bool underRunning = false;  // the Running window was up
    std::string caption, text;
};

struct RunSeen {
    std::vector<RunLook> looks;
    std::vector<RunBox> boxes;
    int64_t lasted = 0;  // from the press until it returned
    int64_t gone = -1;   // when Running went (-1: never up)
    bool clicked = false;
    std::string clickedAt;  // what Running said then
    // Looks where Running was up.
    int shown() const;
    // The stretches of the clock with no look (the time in a box not
    // counted), from the press to its end; what came before and after each
    // (after the last: "").
    struct Still {
        int64_t from = 0, to = 0;
        std::string after, before;
    };
    std::vector<Still> stills() const;
    int64_t longestStill() const;
    // The still stretches longer than `millis` from the click on: what the
    // press does before its first turn of the window's loop (its reads,
    // checks and store) counts as much as its pause.
    std::vector<std::string> stillsFromTheClick(int64_t millis) const;
    // What is wrong with a press that pauses: faults(), a still stretch of
    // more than RunWatch::kAnswerMillis from the click on, no Running in a
    // press of more than a second and a quarter.
    std::vector<std::string> pauseFaults() const;
    // What a person would have seen wrong: Running not up at a look a second
    // into the run (its time counted from the last box answered), up sooner,
    // up under a box, another window in front of it, the window still for
    // more than `stillMillis` (RunWatch::kStillMillis) of the clock (no look;
    // the time in a box not counted), also once Running is gone until the
    // press is over, Cancel offered again once taken away.
    std::vector<std::string> faults(int64_t stillMillis = 250) const;
};

class RunWatch {
public:
    static constexpr int64_t kStepMillis = 10;
    static constexpr int64_t kStillMillis = 250;
    // How soon the window answers all through a press that pauses.
    static constexpr int64_t kAnswerMillis = 40;
    static constexpr int kNever = -1;
    static constexpr int kLast = -2;  // the last look of a run seen before

    // `press` starts the run and returns when it is over (its boxes answered
    // on `desk`, each after `boxMillis` of the clock: a clerk reading it;
    // the desk's whileShown is the watch's then).
    explicit RunWatch(std::function<void()> press, TestDesktop* desk = nullptr, int64_t boxMillis = 0)
        : press_(std::move(press)), desk_(desk), boxMillis_(boxMillis) {}

    // The reads made in a turn of the window's loop (a pump, a pause's
    // slice, the run's beat, a message's stamp) take no time: the still
    // moments measured are the program's work and its unanswered pauses
    // alone. Without it every read moves the clock (the timing the long runs'
    // tables were written against).
    RunWatch& turnsTakeNoTime() {
        turnsTakeNoTime_ = true;
        return *this;
    }

    // A run with a click on Cancel at look `cancelAt` counted from the first
    // where Running offers it (kLast: the last such look of the run before).
    RunSeen run(int cancelAt = kNever);

private:
    std::function<void()> press_;
    TestDesktop* desk_ = nullptr;
    int64_t boxMillis_ = 0;
    int lastShown_ = -1;
    bool turnsTakeNoTime_ = false;
};

// A press that pauses, from its click until it returns, its boxes answered on
// `desk` at once, on the clock where the window's turns take no time.
RunSeen watchPause(std::function<void()> press, TestDesktop* desk);

// Another way to a page's run, a row of expectLongRun's table: `before`
// brings the page to the press (a refusal box first, another page and back
// by its tab or Ctrl+Tab...), then the run goes by `press` (the run's own
// when empty).
struct RunPath {
    std::string name;
    std::function<void()> before;
    std::function<void()> press;
    std::function<HWND()> pressFocus;  // where its press puts the focus (none: as the run's)
};

// A page's long run as the office meets it, for expectLongRun.
struct LongRun {
    std::function<void()> press;
    // The run's prefixes of what Running says in each phase after the
    // first ("Reading..."), like "Entity ": a Cancel is clicked in each.
    std::vector<std::string> phases;
    // Keeps the rows now; the function it gives says what changed since.
    std::function<std::function<std::string()>()> rowsSince;
    std::vector<HWND> windows;                        // their children's states are kept by a cancel
    std::function<std::string()> said;                // what the page said last (its box)
    std::string cancelled = RunProgress::kCancelled;  // what it says of a cancelled run
    std::function<void()> again;                      // after a whole run: the page ready for the next press
    TestDesktop* desk = nullptr;                      // where its boxes are answered
    int64_t boxMillis = 0;                            // how long each box of the press is read
    std::string completed;                            // what it says of a whole run ("": not looked at)
    std::function<HWND()> pressFocus;                 // where the press puts the focus (none: it stays)
    std::vector<RunPath> paths;
};

// Runs it whole twice (the second from the rows it writes, as the cancelled
// runs then start), then with a click on Cancel at the first and the last
// look Running offers it in each phase ("Reading..." and the given ones):
// Running is up from a second on until the press is over, with no still
// stretch, and a cancelled run changes no row, says so and leaves the page's
// windows (enabled, shown) as before the press and the focus where the
// press put it. Then along each path:
// a Cancel at the first look, as above, and the run again to its end.
void expectLongRun(const LongRun& run);

// The enabled and shown state of each child of the windows, and which has the focus.
std::string windowStates(const std::vector<HWND>& windows, bool withFocus = true);

}  // namespace testsupport
