/*
 * Plays a string of keys into the focused window on a schedule measured by the program's clock.
 * TypingHand fills a queue of due times and starts a timer, whose callback presses what has come
 * due. Queue and start time are shared by the whole file, so only one hand may live at a time.
 */
#include "typedahead.h"

#include <functional>
#include <utility>

#include "platform/clock.h"
#include "platform/keyboardinput.h"

namespace quillardtest {

namespace {

struct Due {
    int64_t at;
    std::string key;
};
int64_t g_began = 0;
std::vector<Due> g_due;
constexpr UINT_PTR kTimer = 121;

void CALLBACK giveDue(HWND, UINT, UINT_PTR, DWORD) {
    while (!g_due.empty() && g_due.front().at <= plat::clock::nowMillis() - g_began) {
        // The key leaves the queue before it is pressed, so a tick that arrives during the press
        // cannot give it twice.
        const std::string key = std::move(g_due.front().key);
        g_due.erase(g_due.begin());
        pressKey(key);
    }
}

}  // namespace

std::vector<std::string> keysOf(const std::string& typed) {
    std::vector<std::string> out;
    for (size_t i = 0; i < typed.size(); ++i) {
        // In "a{Tab}" the brace at 1 closes at 5, giving "{Tab}"; each '{' needs its '}'.
        const size_t end = typed[i] == '{' ? typed.find('}', i) : i;
        out.push_back(typed.substr(i, end - i + 1));
        i = end;
    }
    return out;
}

void pressKey(const std::string& key) {
    static const struct {
        const char* name;
        UINT vk, mods;
    } named[] = {{"{Tab}", VK_TAB, 0},           {"{BackTab}", VK_TAB, MK_SHIFT}, {"{Enter}", VK_RETURN, 0},
                 {"{AltDown}", VK_DOWN, MK_ALT}, {"{Down}", VK_DOWN, 0},          {"{Space}", VK_SPACE, 0},
                 {"{Escape}", VK_ESCAPE, 0}};
    // Focus is read anew for each key, since the one before may have moved it.
    const HWND focus = GetFocus();
    for (const auto& n : named)
        if (key == n.name) return plat::ui::input::keyToFocus(focus, n.vk, n.mods);
    plat::ui::input::typeToFocus(focus, key);
}

TypingHand::TypingHand(HWND window, const std::string& typed, int64_t from, int64_t step) : window_(window) {
    g_began = plat::clock::nowMillis();
    g_due.clear();
    for (std::string& key : keysOf(typed)) {
        // With from 1200 and step 100, three keys fall due at 1200, 1300 and 1400; with step 0
        // they share one time.
        g_due.push_back({from, std::move(key)});
        from += step;
    }
    SetTimer(window_, kTimer, 10, giveDue);
}

TypingHand::~TypingHand() {
    KillTimer(window_, kTimer);
    g_due.clear();
}

bool TypingHand::done() const { return g_due.empty(); }

bool typeDuring(testsupport::TestDesktop& desk, HWND window, const std::function<void()>& press,
                const std::string& typed, const TypingGap& gap) {
    // Made before the press, so the delays count from its start.
    const TypingHand hand(window, typed, gap.from, gap.step);
    press();
    desk.pump();
    for (int i = 0; i < 300 && !hand.done(); ++i) desk.advance(10);
    desk.advance(2000);  // the pause of what the keys pressed
    return hand.done();
}

bool typeTwoRecords(testsupport::TestDesktop& desk, HWND window, const std::string& first, const std::string& second,
                    const TypingGap& gap) {
    std::vector<std::string> keys = keysOf(first);
    // The last key is held back as the storing press; `first` must hold at least one key.
    const std::string pressed = keys.back();
    keys.pop_back();
    for (const std::string& key : keys) pressKey(key);
    desk.pump();
    return typeDuring(
        desk, window, [&] { pressKey(pressed); }, second, gap);
}

}  // namespace quillardtest
