// A dialog procedure for tests of the platform that records what reaches it,
// in order, and lets a test answer messages of its choice.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/commoncontrols.h"
#include "testsupport/desktop.h"
#include "testsupport/testhome.h"

namespace testsupport::spy {

using Handler = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
}
inline Handler& handler() {
    static Handler h;
    return h;
}
inline void reset() {
    log().clear();
    handler() = nullptr;
}
// Each test starts with an empty log and no handler.
inline const bool kResetForEachTest = (onFreshStart(reset), true);

inline std::string command(int id, int code) { return "command " + std::to_string(id) + "/" + std::to_string(code); }
inline std::string notify(int id, int code) { return "notify " + std::to_string(id) + "/" + std::to_string(code); }

// Commands and notifications, as "command <id>/<code>" and "notify <id>/<code>".
inline INT_PTR proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) log().push_back("init");
    if (msg == WM_COMMAND) log().push_back(command(LOWORD(wp), static_cast<SHORT>(HIWORD(wp))));
    if (msg == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lp);
        log().push_back(notify(static_cast<int>(hdr->idFrom), static_cast<int>(hdr->code)));
    }
    if (handler()) return handler()(h, msg, wp, lp);
    return msg == WM_COMMAND ? TRUE : FALSE;
}

// A dialog from a module's template with this procedure; the log starts empty.
inline HWND open(const char* module, int id, HWND parent = nullptr) {
    HWND h = CreateDialogParam(GetModuleHandle(module), MAKEINTRESOURCE(id), parent, proc, 0);
    log().clear();
    return h;
}

// The entries of the log that start with `prefix`.
inline std::vector<std::string> only(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& s : log())
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

// Test fixture: a fresh desktop and an empty log.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    testsupport::TestDesktop desk;
};

}  // namespace testsupport::spy
