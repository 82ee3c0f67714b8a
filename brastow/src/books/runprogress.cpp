#include "brastow/runprogress.h"

#include "platform/clock.h"
#include "platform/ui.h"

std::string groupedNumber(LONG n) {
    std::string digits = std::to_string(n < 0 ? -static_cast<long long>(n) : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

void centreOver(HWND window, HWND owner) {
    if (!window || !owner) return;
    RECT o{}, d{};
    GetWindowRect(owner, &o);
    GetWindowRect(window, &d);
    const int w = d.right - d.left, h = d.bottom - d.top;
    SetWindowPos(window, nullptr, o.left + ((o.right - o.left) - w) / 2, o.top + ((o.bottom - o.top) - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RunProgress::RunProgress(std::initializer_list<HWND> hold, Show show, const char* noun)
    : m_show(std::move(show)), m_noun(noun ? noun : "") {
    for (HWND w : hold)
        if (w) m_hold.push_back(w);
    m_started = m_last = plat::clock::nowMillis();
}

RunProgress::~RunProgress() {
    for (HWND w : m_held)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    if (!m_held.empty()) plat::ui::backend().poll();
}

bool RunProgress::at(LONG done, LONG total, const char* noun) {
    if (noun) m_noun = noun;
    const int64_t now = plat::clock::nowMillis();
    if (now - m_last < kEveryMillis) return !m_cancelled;
    m_last = now;
    if (m_held.empty()) {
        for (HWND w : m_hold)
            if (IsWindow(w) && IsWindowEnabled(w)) {
                EnableWindow(w, FALSE);
                m_held.push_back(w);
            }
    }
    if (m_show && now - m_started >= kShowAfterMillis)
        m_show(CString(m_noun + " " + groupedNumber(done) + " of " + groupedNumber(total)));
    plat::ui::pumpWhileBusy(nullptr);
    return !m_cancelled;
}
