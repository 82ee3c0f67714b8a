// A long run on the window's thread without a window of its own (a billing
// run, a reset): every 10 ms of the platform's clock the windows are painted
// and the programs' timers answered, while the windows it holds take no input;
// once the run has lasted a second it says how far it is through `show`
// ("Holder 1,234 of 5,000") and in a "Running" window with Cancel. It is the
// thread's database run beat for its length, so the run's reads and writes
// ask it too (before the first step it says "Reading..."), and a Cancel
// ends a statement under way as a failure. The held windows are given back at
// the end. The run's pauses (Sleep) ask it too, every 10 ms of theirs.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/cstring.h"
#include "platform/dbconnection.h"
#include "platform/ui.h"
#include "platform/winapi.h"

// "12,345" for 12345.
std::string groupedNumber(LONG n);

// A run's window over the middle of its owner (none: left where it is).
void centreOver(HWND window, HWND owner);

// Whether a message to a run's window asks to cancel: its `button`, Cancel,
// Enter (IDOK), Escape (IDCANCEL) or the close box.
bool asksToCancel(UINT msg, WPARAM wParam, int button = IDCANCEL);

// Windows that take no input while a run on the window's thread goes on
// (null ones skipped), with every shown window they own: hold() disables
// those enabled then, once; giveBack() enables again the ones it disabled,
// as the object's end does.
class HeldWindows {
public:
    explicit HeldWindows(std::initializer_list<HWND> windows);
    ~HeldWindows() { giveBack(); }
    HeldWindows(const HeldWindows&) = delete;
    HeldWindows& operator=(const HeldWindows&) = delete;

    void hold();
    bool holding() const { return m_holding; }
    // True when it gave any back (the desktop is then to be shown anew).
    bool giveBack();
    HWND first() const { return m_windows.empty() ? nullptr : m_windows.front(); }

private:
    std::vector<HWND> m_windows;
    std::vector<HWND> m_held;  // the ones hold() disabled
    bool m_holding = false;
};

// The small "Running" window of a long run on the window's thread: a line
// saying how far the run is, and Cancel, over the middle of its owner. Cancel
// (the button, Enter, Escape or the close box) marks it cancelled and says
// "Cancelling...". Gone with the object. It takes the focus (to its Cancel)
// unless told not to. It is topmost (WS_EX_TOPMOST): no other window of the
// program comes in front of it, in the model or on the screen.
class RunningWindow {
public:
    static constexpr UINT kTemplate = 1030;
    static constexpr int kText = 1031;

    explicit RunningWindow(HWND owner, bool takeFocus = true);
    ~RunningWindow();
    RunningWindow(const RunningWindow&) = delete;
    RunningWindow& operator=(const RunningWindow&) = delete;

    HWND window() const { return m_dialog; }
    // The window or one of its children has the focus.
    bool hasFocus() const;
    void say(const std::string& text);
    bool cancelled() const { return m_cancelled; }
    // The run is past its commit: Cancel is no longer offered (nor taken by
    // a key or the close box) and one not yet honoured is dropped.
    void settle(const std::string& text);

private:
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
    bool m_takeFocus;
    HWND m_dialog = nullptr;
    bool m_cancelled = false;
    bool m_settled = false;
};

class RunProgress {
public:
    static constexpr int64_t kEveryMillis = 10;
    static constexpr int64_t kShowAfterMillis = 1000;
    // What a run's page says after a cancel.
    static constexpr char kCancelled[] = "Cancelled: nothing was changed.";
    // What the Running window says once the run is committed.
    static constexpr char kFinishing[] = "Done: showing the result...";
    // What it says of a press that stores, before its store (StoredPress).
    static constexpr char kStoring[] = "Storing...";
    using Show = std::function<void(const CString& text)>;

    // `hold`: windows (null ones skipped) that take no input during the run;
    // `pressed`: when the press began, by the platform clock (now when not
    // given), so that what its page read before the run counts towards the
    // second before Running comes.
    RunProgress(std::initializer_list<HWND> hold, Show show, const char* noun, int64_t pressed = -1);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // `done` of `total` are through; a `noun` given names them from now on
    // (a run of several kinds of rows). False once the run was cancelled:
    // the run stops and writes nothing.
    bool at(LONG done, LONG total, const char* noun = nullptr);
    bool cancelled() const { return m_running && m_running->cancelled(); }
    // A run is going on on this thread.
    static bool going();
    // The run's result as its page is to take it: E_ABORT for a run that
    // failed once cancelled (a statement the Cancel ended), else `hr`.
    LONG result(LONG hr) const { return hr != 0 && cancelled() ? E_ABORT : hr; }
    // The run's work is committed: what its page does next before any box
    // (its pause, its lists filled again) goes on under the Running window,
    // which says kFinishing and offers no Cancel, as nothing is left to undo.
    // The beat calls it itself at the last look of a unit about to commit
    // (plat::db::beatDeciding), in the step that found no Cancel.
    // The focus is the press's again then, and where the page puts it from
    // now on stays at the end. Keys typed from then on wait for the run's
    // end (plat::ui::KeysWait) and go to the focus in order then.
    // `say`: what Running says from now on (a press's run before its store
    // says kStoring; committed again at its pause, kFinishing).
    void committed(const char* say = kFinishing);
    // Inside one of its steps (a box of the page then comes from its pumps).
    bool stepping() const { return m_stepping; }

private:
    bool step(bool whenever = false);
    HeldWindows m_held;
    Show m_show;
    std::string m_noun;
    LONG m_done = 0, m_total = 0;  // as the run last said
    int64_t m_started = 0;
    int64_t m_last = 0;
    bool m_stepping = false;
    bool m_committed = false;
    const char* m_settled = kFinishing;        // what Running says once committed
    HWND m_focus = nullptr;                    // at the press
    std::unique_ptr<RunningWindow> m_running;  // from a second on
    plat::sleeps::ScopedBetween m_pauses;
    // Keys typed during the run act on nothing while it offers Cancel; once
    // committed they wait for its end and go to the focus then.
    plat::ui::KeysWait m_keys{false};
    plat::db::ScopedRunBeat m_beat;  // last: gone first
};

// A press that stores, changes or deletes rows and then lists them again.
// From the press on it goes on as a run over its window's root with no
// Cancel (its checks and store are short and are not undone half way): the
// windows take no input but answer between its statements, and from a
// second after the press Running says RunProgress::kStoring, then from its
// pause after the store (storedPause) RunProgress::kFinishing, until end()
// (the lists filled again) or the object's end. A box or a modal dialog of
// the page ends the run as it comes up; once answered the run goes on anew,
// counted from then. Inside another run it is that run's.
class StoredPress {
public:
    explicit StoredPress(HWND window);
    ~StoredPress();
    StoredPress(const StoredPress&) = delete;
    StoredPress& operator=(const StoredPress&) = delete;
    void end() {
        m_ended = true;
        m_run.reset();
    }

private:
    friend void storedPause(DWORD millis, HWND window);
    HWND m_window;
    int64_t m_pressed;
    StoredPress* m_outer;  // a press whose store came through this one's
    std::unique_ptr<RunProgress> m_run;
    bool m_ended = false;                 // end() was called
    bool m_stored = false;                // its pause after the store came
    bool m_stoodDown = false;             // its run ended for a box
    plat::ui::ScopedBeforeModal m_boxes;  // last: gone first
};

// The pause after a store: waited under the press's committed run (started
// now, counted from the press), under a run already going on this thread,
// or else under a committed run of its own over `window`'s root (the active
// window when null), so that Running shows a second into a long pause.
void storedPause(DWORD millis, HWND window = nullptr);
