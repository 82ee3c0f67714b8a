#include "brastow/runprogress.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "brastow/brastowapp.h"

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

bool asksToCancel(UINT msg, WPARAM wParam, int button) {
    if (msg == WM_COMMAND) {
        const int id = LOWORD(wParam);
        return id == button || id == IDCANCEL || id == IDOK;
    }
    constexpr WPARAM kCloseBox = 0xF060;  // SC_CLOSE
    return msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == kCloseBox;
}

HeldWindows::HeldWindows(std::initializer_list<HWND> windows) {
    for (HWND w : windows)
        if (w) m_windows.push_back(w);
}

void HeldWindows::hold() {
    if (m_holding) return;
    m_holding = true;
    const auto listed = [](const std::vector<HWND>& in, HWND w) {
        return std::find(in.begin(), in.end(), w) != in.end();
    };
    // With them the windows they own (a modeless dialog over the page, a
    // report's window): an owner taking no input does not stop them, and a
    // press there would start other work inside the run.
    std::vector<HWND> windows = m_windows;
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) {
        if (!IsWindowVisible(t) || listed(windows, t)) continue;
        for (HWND o = GetWindow(t, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
            if (listed(m_windows, o)) {
                windows.push_back(t);
                break;
            }
    }
    for (HWND w : windows)
        if (IsWindow(w) && IsWindowEnabled(w)) {
            EnableWindow(w, FALSE);
            m_held.push_back(w);
        }
}

bool HeldWindows::giveBack() {
    const bool any = !m_held.empty();
    for (HWND w : m_held)
        if (IsWindow(w)) EnableWindow(w, TRUE);
    m_held.clear();
    return any;
}

RunningWindow::RunningWindow(HWND owner, bool takeFocus) : m_takeFocus(takeFocus) {
    m_dialog = CreateDialogParam(brastow::moduleHandle(), MAKEINTRESOURCE(kTemplate), owner, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
    if (!m_dialog) return;
    // Topmost: in front of every other window of the program while it is up,
    // whatever the run's page, its dialogs or a box bring to the front.
    SetWindowPos(m_dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    centreOver(m_dialog, owner);
    ShowWindow(m_dialog, takeFocus ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (takeFocus) SetFocus(GetDlgItem(m_dialog, IDCANCEL));
}

bool RunningWindow::hasFocus() const {
    const HWND focus = GetFocus();
    return m_dialog && focus && (focus == m_dialog || IsChild(m_dialog, focus));
}

RunningWindow::~RunningWindow() {
    if (m_dialog && IsWindow(m_dialog)) DestroyWindow(m_dialog);
}

void RunningWindow::say(const std::string& text) {
    if (m_dialog && !m_cancelled) SetDlgItemText(m_dialog, kText, text.c_str());
}

void RunningWindow::settle(const std::string& text) {
    m_settled = true;
    m_cancelled = false;
    if (!m_dialog) return;
    EnableWindow(GetDlgItem(m_dialog, IDCANCEL), FALSE);
    SetDlgItemText(m_dialog, kText, text.c_str());
}

INT_PTR CALLBACK RunningWindow::DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        // Not taking the focus, it leaves it where the clerk types.
        return reinterpret_cast<RunningWindow*>(lParam)->m_takeFocus ? TRUE : FALSE;
    }
    auto* self = reinterpret_cast<RunningWindow*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!self) return FALSE;
    if (asksToCancel(msg, wParam)) {
        if (self->m_settled) return TRUE;
        self->m_cancelled = true;
        EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
        SetDlgItemText(dialog, kText, "Cancelling...");
        return TRUE;
    }
    return FALSE;
}

namespace {
thread_local int t_runs = 0;                        // RunProgress objects alive on this thread
thread_local StoredPress* t_storedPress = nullptr;  // the innermost press that stores
}  // namespace

bool RunProgress::going() { return t_runs > 0; }

namespace {
// The press's stamp: a turn's read, as the message's own.
int64_t stamp() {
    const plat::clock::ScopedTurn turn;
    return plat::clock::nowMillis();
}
}  // namespace

RunProgress::RunProgress(std::initializer_list<HWND> hold, Show show, const char* noun, int64_t pressed)
    : m_held(hold),
      m_show(std::move(show)),
      m_noun(noun ? noun : ""),
      m_started(pressed >= 0 ? pressed : stamp()),
      m_last(m_started),
      m_focus(GetFocus()),
      m_pauses([this] { return step(); }),
      // The database asks the beat at its own pace (a unit's last look
      // before its commit among them): it always looks at the input.
      m_beat([this] { return step(true); }) {
    ++t_runs;
}

RunProgress::~RunProgress() {
    --t_runs;
    // Keys typed from now on are the page's again; those that waited go to it.
    m_keys.end();
    // Where the page put the focus once the run was committed stays.
    const bool placed = m_committed && GetFocus() && !(m_running && m_running->hasFocus());
    // The held windows first, so that the owner takes the activation back.
    const bool gaveBack = m_held.giveBack();
    m_running.reset();
    // Else it goes back where the press left it (the Running window took it).
    if (!placed && m_focus && IsWindow(m_focus) && GetFocus() != m_focus) SetFocus(m_focus);
    if (gaveBack) plat::ui::backend().poll();
}

void RunProgress::committed(const char* say) {
    m_committed = true;
    m_settled = say ? say : kFinishing;
    m_keys.set(true);
    if (!m_running) return;
    const bool tookFocus = m_running->hasFocus();
    m_running->settle(m_settled);
    if (tookFocus && m_focus && IsWindow(m_focus)) SetFocus(m_focus);
}

bool RunProgress::at(LONG done, LONG total, const char* noun) {
    if (noun) m_noun = noun;
    m_done = done;
    m_total = total;
    return step();
}

// Asked by the run between its rows and by its statements while they work;
// `whenever`: however soon after the last step.
bool RunProgress::step(bool whenever) {
    const plat::clock::ScopedTurn turn;  // answering the windows is not the run's work
    const int64_t now = plat::clock::nowMillis();
    if (m_stepping || (!whenever && now - m_last < kEveryMillis)) return !cancelled();
    m_stepping = true;
    struct Stepped {
        bool& stepping;
        ~Stepped() { stepping = false; }
    } stepped{m_stepping};
    m_last = now;
    m_held.hold();
    if (now - m_started >= kShowAfterMillis) {
        if (!m_running) {
            // Past the commit it offers nothing to press: the focus stays.
            m_running = std::make_unique<RunningWindow>(m_held.first(), !m_committed);
            if (m_committed) m_running->settle(m_settled);
        }
        if (!m_committed) {
            const std::string text = m_total > 0
                                         ? m_noun + " " + groupedNumber(m_done) + " of " + groupedNumber(m_total)
                                         : std::string("Reading...");
            if (m_show) m_show(CString(text));
            m_running->say(text);
        }
    }
    plat::ui::pumpWhileBusy(m_running ? m_running->window() : nullptr);
    // The unit's last look before its commit: a Cancel handled by now stops
    // the run; from this answer on Cancel is not offered (and is shown so
    // before the commit), so no Cancel clicked while it is offered is lost.
    if (!cancelled() && !m_committed && plat::db::beatDeciding()) {
        committed();
        if (m_running) plat::ui::pumpWhileBusy(m_running->window());
    }
    return !cancelled();
}

namespace {
// A committed run over `window`'s root, counted from `pressed`.
std::unique_ptr<RunProgress> committedRun(HWND window, int64_t pressed, const char* say = RunProgress::kFinishing) {
    auto run = std::make_unique<RunProgress>(
        std::initializer_list<HWND>{window ? GetAncestor(window, GA_ROOT) : nullptr}, nullptr, nullptr, pressed);
    run->committed(say);
    return run;
}
}  // namespace

StoredPress::StoredPress(HWND window)
    : m_window(window),
      m_pressed(stamp()),
      m_outer(t_storedPress),
      m_boxes(
          [this] {
              // Not from inside its own step (a box its pumps brought).
              if (!m_run || m_run->stepping()) return;
              m_run.reset();
              m_stoodDown = true;
          },
          [this] {
              if (!std::exchange(m_stoodDown, false) || m_ended || RunProgress::going() || !IsWindow(m_window)) return;
              m_run = committedRun(m_window, stamp(), m_stored ? RunProgress::kFinishing : RunProgress::kStoring);
          }) {
    t_storedPress = this;
    // Its reads and checks before the store answer the windows too.
    if (!RunProgress::going()) m_run = committedRun(m_window, m_pressed, RunProgress::kStoring);
}

StoredPress::~StoredPress() {
    m_run.reset();
    t_storedPress = m_outer;
}

void storedPause(DWORD millis, HWND window) {
    std::unique_ptr<RunProgress> own;
    StoredPress* press = t_storedPress;
    if (press) press->m_stored = true;
    if (press && press->m_run)
        press->m_run->committed();  // the store is made: the result is shown next
    else if (!RunProgress::going() && press)
        press->m_run = committedRun(press->m_window, press->m_pressed);
    else if (!RunProgress::going())
        own = committedRun(window ? window : GetActiveWindow(), stamp());
    Sleep(millis);
}
