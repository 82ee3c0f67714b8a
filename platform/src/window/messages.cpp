// Messages: sending (synchronous, nestable, with MFC reflection and the
// exception guard), the queue of posted and input messages, the pump, timers
// driven by the platform clock, mouse hooks and mouse tracking.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "mfchooks.h"
#include "model.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "platform/keyboardinput.h"
#include "private.h"

struct HookRecord {
    int type = 0;
    HOOKPROC proc = nullptr;
    bool removed = false;
};

namespace plat::win {

bool isPrivateInput(UINT msg) { return msg >= UIM_SELECTALL && msg < UIM_FIRST_FREE; }

namespace {

struct Timer {
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC proc;
    int64_t due;
};

struct Tracking {
    DWORD flags = 0;
    DWORD hoverTime = 400;
    int64_t hoverStart = 0;
};

struct HookCall {
    std::vector<HookRecord*> chain;
    size_t index = 0;
};

struct Queue {
    std::mutex mutex;
    std::deque<MSG> posted;
    std::deque<MSG> input;
    std::deque<UINT> inputKeys;  // MK_CONTROL, MK_SHIFT, MK_ALT held with each input message
    UINT keys = 0;               // those of the input message taken last (GetKeyState)
    UINT locks = 0;              // Caps Lock, Num Lock and Scroll Lock toggled on (lockBit)
    bool quit = false;
    int quitCode = 0;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimer = 1;
    std::map<HWND, Tracking> tracking;
    HWND mouseWindow = nullptr;
    POINT cursor{0, 0};
    std::vector<std::unique_ptr<HookRecord>> hooks;  // newest first; removed ones stay as tombstones
    std::vector<HookCall> hookCalls;
    plat::ui::MessageFilter filter;
    MSG current{};
    UINT nextRegistered = UIM_FIRST_FREE;
    std::map<std::string, UINT> registered;
};

// The bit of a lock key in Queue::locks; 0 for any other key.
UINT lockBit(WPARAM vk) {
    switch (vk) {
        case VK_CAPITAL:
            return 1;
        case VK_NUMLOCK:
            return 2;
        case VK_SCROLL:
            return 4;
        default:
            return 0;
    }
}

Queue& q() {
    static Queue* queue = new Queue;
    return *queue;
}

// While a long run's pump looks for messages, the time it started: what was
// due then is handled, and a timer it fires falls due again after that pump
// however the clock moved within it (a test's clock moves at each read).
thread_local int64_t t_pumpStarted = -1;

// A run's typed keys wait for its end (plat::ui::KeysWait); while its pump
// looks, keys for other windows than `t_keysLeftBut` stay queued.
thread_local bool t_keysWait = false;
thread_local bool t_leaveKeys = false;
thread_local HWND t_keysLeftBut = nullptr;

int64_t now() { return t_pumpStarted >= 0 ? t_pumpStarted : plat::clock::nowMillis(); }

bool isMouse(UINT msg) {
    return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCRBUTTONUP);
}

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd == reinterpret_cast<HWND>(-1)) {
        if (m.hwnd) return false;
    } else if (hwnd && m.hwnd != hwnd) {
        return false;
    }
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

LRESULT runHookChain(int type, int code, WPARAM wParam, LPARAM lParam) {
    Queue& qq = q();
    HookCall call;
    for (auto& h : qq.hooks)
        if (h->type == type && !h->removed) call.chain.push_back(h.get());
    if (call.chain.empty()) return 0;
    qq.hookCalls.push_back(call);
    HookRecord* first = call.chain.front();
    LRESULT r = 0;
    try {
        r = first->proc(code, wParam, lParam);
    } catch (const std::exception& e) {
        reportException(nullptr, e.what());
    } catch (...) {
        reportException(nullptr, nullptr);
    }
    qq.hookCalls.pop_back();
    return r;
}

// Mouse messages pass the thread's WH_MOUSE hooks as they are taken from the
// queue; a hook that answers non-zero swallows the message.
bool swallowedByHooks(const MSG& m) {
    MOUSEHOOKSTRUCT mh{m.pt, m.hwnd, HTCLIENT, 0};
    if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCRBUTTONUP) mh.wHitTestCode = static_cast<UINT>(m.wParam);
    return runHookChain(WH_MOUSE, HC_ACTION, m.message, reinterpret_cast<LPARAM>(&mh)) != 0;
}

bool inputStillDeliverable(const MSG& m) {
    Window* w = find(m.hwnd);
    if (!w) return false;
    // The disabled get no mouse input, nor the gestures made through a
    // control's own list or picker (a day picked in a calendar, a combo box's
    // pick, a tree's button): a window a run holds, or one under a modal
    // dialog, takes none of them, whatever the control.
    if ((isMouse(m.message) || isPrivateInput(m.message)) && !enabledUpToTop(*w)) return false;
    return true;
}

void postHoverIfDue() {
    Queue& qq = q();
    int64_t t = now();
    for (auto& [hwnd, tr] : qq.tracking) {
        if (!(tr.flags & TME_HOVER) || hwnd != qq.mouseWindow) continue;
        if (t - tr.hoverStart < static_cast<int64_t>(tr.hoverTime)) continue;
        tr.flags &= ~TME_HOVER;  // hover tracking ends once it has been reported
        POINT pt = qq.cursor;
        ScreenToClient(hwnd, &pt);
        MSG m{hwnd,
              WM_MOUSEHOVER,
              0,
              MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)),
              static_cast<DWORD>(t),
              qq.cursor};
        std::lock_guard<std::mutex> lock(qq.mutex);
        qq.posted.push_back(m);
    }
}

bool takeTimer(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
    Queue& qq = q();
    if (!(lo == 0 && hi == 0) && !(WM_TIMER >= lo && WM_TIMER <= hi)) return false;
    int64_t t = now();
    Timer* best = nullptr;
    for (auto& tm : qq.timers) {
        if (tm.due > t) continue;
        if (hwnd == reinterpret_cast<HWND>(-1) ? tm.hwnd != nullptr : (hwnd && tm.hwnd != hwnd)) continue;
        if (!best || tm.due < best->due) best = &tm;
    }
    if (!best) return false;
    *out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(t), qq.cursor};
    if (remove) best->due = t + best->elapse;  // one message however many intervals passed
    return true;
}

// Keyboard input given to whatever has the focus (keyToFocus, typeToFocus)
// goes to the focus as it is taken, as a window system's queue binds it: a
// Tab taken before it has moved it on. The focus gone to another top-level
// window meanwhile (a box, a dialog), it is dropped; with no focus at all it
// goes where it was given.
constexpr UINT kToFocus = 0x10000;

bool toFocusNow(MSG& m) {
    const HWND focus = GetFocus();
    if (!focus) return true;  // to the window it was given to, as without a focus then
    if (GetAncestor(focus, GA_ROOT) != GetAncestor(m.hwnd, GA_ROOT)) return false;
    m.hwnd = focus;
    return true;
}

bool isKey(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

// A key a busy run's pump does not take: one not meant for its dialog.
bool keyNotFor(HWND dialog, const MSG& m) {
    return isKey(m.message) && !(dialog && (m.hwnd == dialog || IsChild(dialog, m.hwnd)));
}

bool leftWaiting(const MSG& m) { return t_leaveKeys && keyNotFor(t_keysLeftBut, m); }

bool peek(MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags, bool allowQuit) {
    Queue& qq = q();
    bool remove = flags & PM_REMOVE;
    for (;;) {
        bool found = false;
        bool fromInput = false;
        bool toFocus = false;
        {
            std::lock_guard<std::mutex> lock(qq.mutex);
            for (auto* dq : {&qq.posted, &qq.input}) {
                for (auto it = dq->begin(); it != dq->end(); ++it) {
                    if (!matches(*it, hwnd, lo, hi)) continue;
                    if (dq == &qq.input && leftWaiting(*it)) continue;
                    *out = *it;
                    found = true;
                    fromInput = dq == &qq.input;
                    if (remove && fromInput) {
                        auto keys = qq.inputKeys.begin() + (it - dq->begin());
                        toFocus = (*keys & kToFocus) != 0;
                        qq.keys = *keys & ~kToFocus;
                        qq.inputKeys.erase(keys);
                        // A lock key turns its lock over as its press is taken (not its repeats).
                        const bool press = out->message == WM_KEYDOWN || out->message == WM_SYSKEYDOWN;
                        if (press && !(out->lParam & 0x40000000)) qq.locks ^= lockBit(out->wParam);
                    }
                    if (remove) dq->erase(it);
                    break;
                }
                if (found) break;
            }
        }
        if (found) {
            if (fromInput && remove) {
                if (toFocus && !toFocusNow(*out)) continue;
                if (!inputStillDeliverable(*out)) continue;
                if (isMouse(out->message) && swallowedByHooks(*out)) continue;
            }
            return true;
        }
        size_t before = qq.posted.size();
        postHoverIfDue();
        if (qq.posted.size() != before) continue;
        if (allowQuit && qq.quit) {
            *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(qq.quitCode), 0, static_cast<DWORD>(now()), qq.cursor};
            if (remove) qq.quit = false;
            return true;
        }
        return takeTimer(out, hwnd, lo, hi, remove);
    }
}

void postInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT keys = 0) {
    Queue& qq = q();
    const plat::clock::ScopedTurn stamp;  // the input's arrival, not the program's work
    MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(now()), qq.cursor};
    {
        std::lock_guard<std::mutex> lock(qq.mutex);
        qq.input.push_back(m);
        qq.inputKeys.push_back(keys & (MK_CONTROL | MK_SHIFT | MK_ALT | kToFocus));
    }
    plat::ui::backend().messagePosted();
}

bool reflect(const Window& target, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    HWND from = nullptr;
    if (msg == WM_NOTIFY) {
        if (!lParam) return false;
        from = reinterpret_cast<const NMHDR*>(lParam)->hwndFrom;
    } else if (msg == WM_COMMAND) {
        from = reinterpret_cast<HWND>(lParam);
    }
    Window* child = find(from);
    // Only the parent reflects a notification to the child that sent it; a
    // window that passes the notification on to another does not.
    if (!child || !child->cwnd || child->parent != target.handle) return false;
    try {
        return mfcReflect(child->cwnd, msg, wParam, lParam, result);
    } catch (const std::exception& e) {
        reportException(target.handle, e.what());
    } catch (...) {
        reportException(target.handle, nullptr);
    }
    *result = 0;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
void reportException(HWND hwnd, const char* what) {
    std::string text = what && *what ? what : "An unexpected error occurred.";
    plat::diag::log("window procedure: %s", text.c_str());
    HWND owner = find(hwnd) ? hwnd : nullptr;
    MessageBox(owner, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

LRESULT callProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    try {
        return proc(hwnd, msg, wParam, lParam);
    } catch (const std::exception& e) {
        reportException(hwnd, e.what());
    } catch (...) {
        reportException(hwnd, nullptr);
    }
    return 0;
}

LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    if (!w) return 0;
    if (msg == WM_NOTIFY || msg == WM_COMMAND) {
        LRESULT r = 0;
        if (reflect(*w, msg, wParam, lParam, &r)) return r;
    }
    return callProc(w->proc, hwnd, msg, wParam, lParam);
}

void setCurrentMessage(const MSG* msg) { q().current = msg ? *msg : MSG{}; }

bool pressedOn(HWND hwnd) {
    const MSG& m = q().current;
    switch (m.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return hwnd && (m.hwnd == hwnd || IsChild(hwnd, m.hwnd));
        default:
            return false;
    }
}

void mouseEntered(HWND hwnd, POINT screen) {
    Queue& qq = q();
    qq.cursor = screen;
    if (qq.mouseWindow != hwnd) {
        HWND left = qq.mouseWindow;
        auto it = qq.tracking.find(left);
        if (left && it != qq.tracking.end()) {
            bool leave = it->second.flags & TME_LEAVE;
            qq.tracking.erase(it);  // all tracking ends when the mouse leaves
            if (leave && find(left)) {
                std::lock_guard<std::mutex> lock(qq.mutex);
                qq.posted.push_back(MSG{left, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(now()), screen});
            }
        }
        qq.mouseWindow = hwnd;
    }
    auto it = qq.tracking.find(hwnd);
    if (it != qq.tracking.end()) it->second.hoverStart = now();
}

void forgetWindow(HWND hwnd) {
    Queue& qq = q();
    qq.timers.erase(std::remove_if(qq.timers.begin(), qq.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                    qq.timers.end());
    qq.tracking.erase(hwnd);
    if (qq.mouseWindow == hwnd) qq.mouseWindow = nullptr;
}

}  // namespace plat::win

using namespace plat::win;

// Control, Shift and Alt as they were held when the input message taken last
// was made; for Caps Lock, Num Lock and Scroll Lock the low bit tells the lock on.
SHORT GetKeyState(int vk) {
    if (const UINT lock = lockBit(static_cast<WPARAM>(vk))) return (q().locks & lock) ? 1 : 0;
    UINT mask = vk == static_cast<int>(VK_CONTROL) ? MK_CONTROL
                : vk == static_cast<int>(VK_SHIFT) ? MK_SHIFT
                : vk == static_cast<int>(VK_MENU)  ? MK_ALT
                                                   : 0;
    return (q().keys & mask) ? static_cast<SHORT>(0x8000) : 0;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) { return send(hwnd, msg, wParam, lParam); }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// Other threads may post (the model is not theirs to read: the message is
// dropped at dispatch when its window has gone).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd && onUiThread() && !find(hwnd)) return FALSE;
    Queue& qq = q();
    const int64_t stamp = [] {
        const plat::clock::ScopedTurn turn;  // stamping a message is no work of the program's
        return plat::clock::nowMillis();
    }();
    MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(stamp), POINT{0, 0}};
    {
        std::lock_guard<std::mutex> lock(qq.mutex);
        m.pt = qq.cursor;
        qq.posted.push_back(m);
    }
    plat::ui::backend().messagePosted();
    return TRUE;
}

BOOL PostThreadMessage(DWORD, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessage(nullptr, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    Queue& qq = q();
    {
        std::lock_guard<std::mutex> lock(qq.mutex);
        qq.quit = true;
        qq.quitCode = exitCode;
    }
    plat::ui::backend().messagePosted();
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    MSG m{};
    if (!peek(&m, hwnd, filterMin, filterMax, removeFlags, true)) return FALSE;
    if (msg) *msg = m;
    return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    MSG m{};
    for (;;) {
        if (peek(&m, hwnd, filterMin, filterMax, PM_REMOVE, true)) break;
        if (!plat::ui::backend().waitForMessage()) {
            m = MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}};
            break;
        }
    }
    if (msg) *msg = m;
    return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WaitMessage() { return plat::ui::backend().waitForMessage() ? TRUE : FALSE; }

namespace {
char charOfKey(WPARAM vk) {
    switch (vk) {
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 0x1B;
        case VK_TAB:
            return '\t';
        case VK_BACK:
            return 0x08;
        case VK_SPACE:
            return ' ';
        default:
            break;
    }
    if (vk >= '0' && vk <= '9') return static_cast<char>(vk);
    if (vk >= 'A' && vk <= 'Z') return static_cast<char>(vk - 'A' + 'a');
    return 0;
}
}  // namespace

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN) return FALSE;
    char c = charOfKey(msg->wParam);
    if (!c) return FALSE;
    // The character goes ahead of later input, as the key that made it did.
    Queue& qq = q();
    std::lock_guard<std::mutex> lock(qq.mutex);
    qq.posted.push_front(
        MSG{msg->hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), msg->lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    MSG saved = q().current;
    setCurrentMessage(msg);
    LRESULT r = 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        try {
            proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        } catch (const std::exception& e) {
            reportException(msg->hwnd, e.what());
        } catch (...) {
            reportException(msg->hwnd, nullptr);
        }
    } else if (msg->hwnd) {
        r = send(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    q().current = saved;
    return r;
}

UINT RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    Queue& qq = q();
    std::string key(name);
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = qq.registered.find(key);
    if (it != qq.registered.end()) return it->second;
    return qq.registered[key] = qq.nextRegistered++;
}

DWORD GetMessageTime() { return q().current.time; }
DWORD GetMessagePos() {
    POINT p = q().current.pt;
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

BOOL GetCursorPos(LPPOINT pt) {
    if (!pt) return FALSE;
    *pt = q().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    q().cursor = POINT{x, y};
    return TRUE;
}

// ---------------------------------------------------------------------------
// Timers: due times come from the platform clock, so a test moves the clock
// and pumps instead of waiting.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (hwnd && !find(hwnd)) return 0;
    Queue& qq = q();
    elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
    if (!hwnd && id == 0) id = qq.nextThreadTimer++;
    for (auto& t : qq.timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = now() + elapse;
            return id ? id : 1;
        }
    }
    qq.timers.push_back(Timer{hwnd, id, elapse, proc, now() + elapse});
    return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    Queue& qq = q();
    auto it =
        std::find_if(qq.timers.begin(), qq.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == qq.timers.end()) return FALSE;
    qq.timers.erase(it);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Hooks: one thread, so the thread id only has to name it.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
    if (!proc || idHook != WH_MOUSE) return nullptr;
    auto h = std::make_unique<HookRecord>();
    h->type = idHook;
    h->proc = proc;
    HHOOK handle = h.get();
    q().hooks.insert(q().hooks.begin(), std::move(h));
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    for (auto& h : q().hooks) {
        if (h.get() == hook && !h->removed) {
            h->removed = true;
            return TRUE;
        }
    }
    return FALSE;
}

// The next hook is the one after the hook now running, whatever handle the
// caller passes (procedures keep the handle in a variable that may be stale).
LRESULT CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    Queue& qq = q();
    if (qq.hookCalls.empty()) return 0;
    size_t depth = qq.hookCalls.size() - 1;
    for (;;) {
        HookCall& call = qq.hookCalls[depth];
        if (++call.index >= call.chain.size()) return 0;
        HookRecord* next = call.chain[call.index];
        if (next->removed) continue;
        return next->proc(code, wParam, lParam);
    }
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (!track) return FALSE;
    Queue& qq = q();
    if (track->dwFlags & TME_QUERY) {
        auto it = qq.tracking.find(track->hwndTrack);
        if (it == qq.tracking.end()) {
            track->dwFlags = 0;
        } else {
            track->dwFlags = it->second.flags;
            track->dwHoverTime = it->second.hoverTime;
        }
        return TRUE;
    }
    if (!find(track->hwndTrack)) return FALSE;
    if (track->dwFlags & TME_CANCEL) {
        auto it = qq.tracking.find(track->hwndTrack);
        if (it != qq.tracking.end()) {
            it->second.flags &= ~(track->dwFlags & (TME_HOVER | TME_LEAVE));
            if (!it->second.flags) qq.tracking.erase(it);
        }
        return TRUE;
    }
    Tracking& tr = qq.tracking[track->hwndTrack];
    tr.flags |= track->dwFlags & (TME_HOVER | TME_LEAVE);
    if (track->dwFlags & TME_HOVER) {
        tr.hoverTime = track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime;
        tr.hoverStart = now();
    }
    if ((track->dwFlags & TME_LEAVE) && qq.mouseWindow != track->hwndTrack) {
        // The mouse is not over the window: it has left already.
        qq.tracking.erase(track->hwndTrack);
        PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
namespace plat::ui {

void setMessageFilter(MessageFilter filter) { q().filter = std::move(filter); }

bool defaultPreTranslate(MSG& msg) { return plat::win::mfcPreTranslate(msg); }

bool preTranslate(MSG& msg) {
    if (q().filter) return q().filter(msg);
    return defaultPreTranslate(msg);
}

bool pumpOne() {
    MSG m{};
    if (!peek(&m, nullptr, 0, 0, PM_REMOVE, false)) return false;
    if (!preTranslate(m)) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

int runQueueDry() {
    int count = 0;
    while (pumpOne()) {
        if (++count >= 1000000) {
            plat::diag::log("message queue never ran dry: stopped after %d messages", count);
            break;
        }
    }
    return count;
}

bool modalEnded(HWND dialog) {
    Window* w = find(dialog);
    return !w || w->destroying || !w->dialog || w->dialog->ended;
}

void runModalLoop(HWND dialog) {
    while (!modalEnded(dialog)) {
        MSG m{};
        if (peek(&m, nullptr, 0, 0, PM_REMOVE, false)) {
            if (IsDialogMessage(dialog, &m)) continue;
            if (!preTranslate(m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
            continue;
        }
        if (q().quit) break;  // WM_QUIT ends every modal loop and stays for the main one
        if (!backend().waitForMessage()) break;
    }
}

int pumpWhileBusy(HWND dialog) {
    const plat::clock::ScopedTurn turn;
    backend().poll();
    int count = 0;
    MSG m{};
    const int64_t started = plat::clock::nowMillis();
    auto next = [&] {
        const int64_t before = t_pumpStarted;
        const bool leftBefore = t_leaveKeys;
        const HWND butBefore = t_keysLeftBut;
        t_pumpStarted = started;
        t_leaveKeys = t_keysWait;
        t_keysLeftBut = dialog;
        const bool found = peek(&m, nullptr, 0, 0, PM_REMOVE, false);
        t_pumpStarted = before;
        t_leaveKeys = leftBefore;
        t_keysLeftBut = butBefore;
        return found;
    };
    // Bounded: a timer that falls due again at once must not hold the run.
    while (count < 1000 && next()) {
        ++count;
        if (keyNotFor(dialog, m)) continue;
        if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return count;
}

KeysWait::KeysWait(bool wait) : before_(t_keysWait) { t_keysWait = wait; }

void KeysWait::set(bool wait) {
    if (!ended_) t_keysWait = wait;
}

void KeysWait::end() {
    if (std::exchange(ended_, true)) return;
    t_keysWait = before_;
}

bool keysWait() { return t_keysWait; }

namespace {
thread_local std::vector<const ScopedBeforeModal*> t_beforeModal;  // innermost last
}  // namespace

ScopedBeforeModal::ScopedBeforeModal(std::function<void()> end, std::function<void()> again)
    : end_(std::move(end)), again_(std::move(again)) {
    t_beforeModal.push_back(this);
}

ScopedBeforeModal::~ScopedBeforeModal() { std::erase(t_beforeModal, this); }

namespace {
// Each of those set now still set, the innermost first (`inner`) or last.
void eachSet(bool inner, const std::function<void(const ScopedBeforeModal*)>& each) {
    std::vector<const ScopedBeforeModal*> now = t_beforeModal;
    if (inner) std::reverse(now.begin(), now.end());
    for (const ScopedBeforeModal* s : now)
        if (std::find(t_beforeModal.begin(), t_beforeModal.end(), s) != t_beforeModal.end()) each(s);
}
}  // namespace

ModalComing::ModalComing() {
    eachSet(true, [](const ScopedBeforeModal* s) {
        if (s->end_) s->end_();
    });
}

ModalComing::~ModalComing() {
    eachSet(false, [](const ScopedBeforeModal* s) {
        if (s->again_) s->again_();
    });
}

int64_t nextDueMillis() {
    Queue& qq = q();
    int64_t due = -1;
    for (auto& t : qq.timers)
        if (due < 0 || t.due < due) due = t.due;
    for (auto& [hwnd, tr] : qq.tracking) {
        if (!(tr.flags & TME_HOVER) || hwnd != qq.mouseWindow) continue;
        int64_t d = tr.hoverStart + tr.hoverTime;
        if (due < 0 || d < due) due = d;
    }
    return due;
}

namespace input {
namespace {
POINT toScreen(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
}
LPARAM pack(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
bool wantsDoubleClicks(HWND hwnd) {
    Window* w = find(hwnd);
    return w && (w->cls->style & CS_DBLCLKS);
}
}  // namespace

void mouseMove(HWND hwnd, POINT client) {
    if (!find(hwnd)) return;
    mouseEntered(hwnd, toScreen(hwnd, client));
    postInput(hwnd, WM_MOUSEMOVE, 0, pack(client));
}

void wheel(HWND hwnd, POINT client, int delta) {
    if (!find(hwnd)) return;
    mouseMove(hwnd, client);
    const POINT screen = toScreen(hwnd, client);
    postInput(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<SHORT>(delta))), pack(screen));
}

void click(HWND hwnd, POINT client, Button button, UINT keys) {
    if (!find(hwnd)) return;
    mouseMove(hwnd, client);
    bool left = button == Button::Left;
    postInput(hwnd, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, keys | (left ? MK_LBUTTON : MK_RBUTTON), pack(client),
              keys);
    postInput(hwnd, left ? WM_LBUTTONUP : WM_RBUTTONUP, keys, pack(client), keys);
}

void doubleClick(HWND hwnd, POINT client) {
    if (!find(hwnd)) return;
    click(hwnd, client);
    if (wantsDoubleClicks(hwnd)) {
        postInput(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, pack(client));
        postInput(hwnd, WM_LBUTTONUP, 0, pack(client));
    } else {
        click(hwnd, client);
    }
}

void mouseButton(HWND hwnd, POINT client, Button button, Press what, UINT keys) {
    if (!find(hwnd)) return;
    mouseMove(hwnd, client);
    bool left = button == Button::Left;
    UINT msg = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
    if (what == Press::Up) msg = left ? WM_LBUTTONUP : WM_RBUTTONUP;
    if (what == Press::Second && wantsDoubleClicks(hwnd)) msg = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    UINT held = keys;
    if (what != Press::Up) keys |= left ? MK_LBUTTON : MK_RBUTTON;
    postInput(hwnd, msg, keys, pack(client), held);
}

void nonClientRightClick(HWND hwnd, POINT screen) {
    if (!find(hwnd)) return;
    mouseEntered(hwnd, screen);
    postInput(hwnd, WM_NCRBUTTONDOWN, HTCAPTION, pack(screen));
    postInput(hwnd, WM_NCRBUTTONUP, HTCAPTION, pack(screen));
}

namespace {
// A key's press and release; with Alt held a system key, its context bit set.
void postKey(HWND hwnd, UINT vk, UINT keys) {
    const bool alt = keys & MK_ALT;
    const LPARAM context = alt ? 0x20000000 : 0;
    postInput(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 1 | context, keys);
    postInput(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u) | context, keys);
}

void postTyped(HWND hwnd, std::string_view text, UINT keys) {
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n')
            postKey(hwnd, VK_RETURN, keys);
        else
            postInput(hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1, keys);
    }
}
}  // namespace

void key(HWND hwnd, UINT vk, UINT keys) {
    if (!find(hwnd)) return;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    postKey(hwnd, vk, keys);
}

void type(HWND hwnd, std::string_view text) {
    if (!find(hwnd)) return;
    if (GetFocus() != hwnd) SetFocus(hwnd);
    postTyped(hwnd, text, 0);
}

void keyToFocus(HWND hwnd, UINT vk, UINT keys) {
    if (find(hwnd)) postKey(hwnd, vk, keys | kToFocus);
}

void typeToFocus(HWND hwnd, std::string_view text) {
    if (find(hwnd)) postTyped(hwnd, text, kToFocus);
}

void selectAll(HWND hwnd) {
    if (find(hwnd)) postInput(hwnd, UIM_SELECTALL, 0, 0);
}

void pickComboItem(HWND combo, int index) {
    if (find(combo)) postInput(combo, UIM_COMBOPICK, static_cast<WPARAM>(index), 0);
}

void pickDate(HWND control, const SYSTEMTIME& day) {
    if (find(control)) postInput(control, UIM_PICKDATE, MAKEWPARAM(day.wYear, day.wMonth), day.wDay);
}

void pickTime(HWND picker, int hour, int minute, int second) {
    if (find(picker))
        postInput(picker, UIM_PICKTIME, MAKEWPARAM(static_cast<WORD>(hour), static_cast<WORD>(minute)),
                  static_cast<LPARAM>(second));
}

void beginLabelEdit(HWND listView, int item) {
    if (find(listView)) postInput(listView, UIM_EDITLABEL, static_cast<WPARAM>(item), 0);
}

void toggleExpand(HWND treeView, HTREEITEM item) {
    if (find(treeView)) postInput(treeView, UIM_EXPAND, 0, reinterpret_cast<LPARAM>(item));
}
}  // namespace input

}  // namespace plat::ui

namespace plat::win {
std::vector<std::pair<HWND, UINT_PTR>> timersSet() {
    Queue& qq = q();
    std::lock_guard<std::mutex> lock(qq.mutex);
    std::vector<std::pair<HWND, UINT_PTR>> set;
    for (const Timer& t : qq.timers) set.emplace_back(t.hwnd, t.id);
    return set;
}

void resetQueue() {
    Queue& qq = q();
    std::lock_guard<std::mutex> lock(qq.mutex);
    qq.posted.clear();
    qq.input.clear();
    qq.inputKeys.clear();
    qq.keys = 0;
    qq.locks = 0;
    qq.quit = false;
    qq.timers.clear();
    qq.tracking.clear();
    qq.mouseWindow = nullptr;
    for (auto& h : qq.hooks) h->removed = true;
    qq.filter = nullptr;
}

}  // namespace plat::win
