// A clerk's hand that types on without waiting for the screen: keys given to
// the window with the focus, each at its point of the program's clock (a
// timer of the program's gives each when its time has come), through the
// program's queue as the window system gives them while it is busy.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winapi.h"

namespace quillardtest {

// "Idaho{Tab}ID{Enter}" as keys: characters, or keys named in braces
// ({Tab}, {BackTab}, {Enter}, {AltDown}, {Down}, {Space}).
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

}  // namespace quillardtest
