// A clerk's hand that types on without waiting for the screen: keys given to
// the window with the focus, each at its point of the program's clock (a
// timer of the program's gives each when its time has come), through the
// program's queue as the window system gives them while it is busy.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/winapi.h"
#include "testsupport/desktop.h"

namespace quillardtest {

// "Idaho{Tab}ID{Enter}" as keys: characters, or keys named in braces
// ({Tab}, {BackTab}, {Enter}, {AltDown}, {Down}, {Space}, {Escape}).
std::vector<std::string> keysOf(const std::string& typed);
// One key to the window with the focus, now.
void pressKey(const std::string& key);

// Gives `typed` from now on, the first `from` ms after now and each `step`
// after the last, while the object lives (its timer on `window`).
class TypingHand {
public:
    TypingHand(HWND window, const std::string& typed, int64_t from, int64_t step);
    ~TypingHand();
    TypingHand(const TypingHand&) = delete;
    TypingHand& operator=(const TypingHand&) = delete;
    bool done() const;

private:
    HWND window_;
};

// When the next record's keys come after the press that stores the one
// before: 0.2 s after it, across the end of the pause, after the pause.
struct TypingGap {
    const char* when;
    int64_t from, step;
};
inline constexpr TypingGap kTypingGaps[] = {
    {"0.2 s after the press", 200, 0}, {"across the pause's end", 1200, 100}, {"after the pause", 2000, 0}};

// Gives `typed` as the hand of `gap` (its timer on `window`) from the moment
// `press` is done (a click or a key that stores); the clock then moves on
// past the pause of what the keys pressed. False when keys were left.
bool typeDuring(testsupport::TestDesktop& desk, HWND window, const std::function<void()>& press,
                const std::string& typed, const TypingGap& gap);
// Types `first` to the focus, its press (the last key) storing it, and
// `second` as the hand of `gap` (its timer on `window`) from that press on;
// the clock then moves on past the second record's own pause. False when
// keys were left untyped.
bool typeTwoRecords(testsupport::TestDesktop& desk, HWND window, const std::string& first, const std::string& second,
                    const TypingGap& gap);

}  // namespace quillardtest
