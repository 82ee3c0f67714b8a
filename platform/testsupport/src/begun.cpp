#include "testsupport/begun.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "platform/ui.h"

namespace testsupport {

namespace {

struct Entry {
    std::string what;
    std::function<void()> stop;
};

// By the order they began in. Kept to the process's very end: a look's
// timer may be let go only as the process ends.
std::map<int, Entry>& begunNow() {
    static auto* r = new std::map<int, Entry>;
    return *r;
}

int g_next = 0;

}  // namespace

Begun::Begun(std::string what, std::function<void()> stop) : id_(++g_next) {
    begunNow().emplace(id_, Entry{std::move(what), std::move(stop)});
}

Begun::~Begun() { end(); }

void Begun::end() {
    if (id_ == 0) return;
    begunNow().erase(id_);
    id_ = 0;
}

std::vector<std::string> stillBegun() {
    std::vector<std::string> out;
    for (const auto& [id, entry] : begunNow()) out.push_back(entry.what);
    return out;
}

void stopWhatOutlivesTheTest() {
    // A stop may end others (a look that owns a wait): take them one at a time.
    while (!begunNow().empty()) {
        auto first = begunNow().begin();
        Entry left = std::move(first->second);
        begunNow().erase(first);
        ADD_FAILURE() << left.what << " was still running when the test ended; it is stopped";
        if (left.stop) left.stop();
    }
    // A timer of the window layer: it would fire in a later test's pump.
    const std::vector<std::string> timers = plat::ui::timersSet();
    for (const std::string& timer : timers)
        ADD_FAILURE() << timer << " was still set when the test ended; it is killed";
    if (!timers.empty()) plat::ui::resetDesktop();
}

}  // namespace testsupport
