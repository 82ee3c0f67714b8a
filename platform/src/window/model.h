// The window model's records, shared by the window layer and the controls.
// Every window lives here; HWNDs are numbers that are never reused, so a
// stale handle finds nothing instead of another window.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"

class CWnd;

namespace plat::win {

struct WindowClass {
    std::string name;
    WNDPROC proc = nullptr;
    UINT style = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
};

// What a dialog window keeps beside the common record.
struct DialogInfo {
    DLGPROC proc = nullptr;
    LRESULT msgResult = 0;  // DWLP_MSGRESULT
    LONG_PTR user = 0;      // DWLP_USER
    int defId = 0;          // 0: the template's default push button
    HWND lastFocus = nullptr;
    HFONT font = nullptr;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    int templateId = 0;
    HMODULE module = nullptr;
};

struct Window {
    uintptr_t number = 0;
    HWND handle = nullptr;
    const WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;      // current procedure (subclassing replaces it)
    HWND parent = nullptr;       // child windows
    HWND owner = nullptr;        // top-level windows
    std::vector<HWND> children;  // z-order, top first
    std::string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    RECT rect{};  // in the parent's client coordinates; screen for top-level windows
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    HFONT font = nullptr;
    bool redraw = true;
    bool destroying = false;
    bool destroyed = false;
    std::unique_ptr<plat::ui::ControlState> state;
    std::unique_ptr<DialogInfo> dialog;
    std::vector<char> extra;  // cbWndExtra bytes
    std::map<std::string, void*> props;
    CWnd* cwnd = nullptr;  // the permanent MFC object attached to it
};

using WindowPtr = std::shared_ptr<Window>;

// The thread that made the first window: the model lives on it.
bool onUiThread();

// Look-ups: nullptr for a handle that names no window (never was or destroyed).
Window* find(HWND hwnd);
WindowPtr hold(HWND hwnd);  // keeps the record alive across calls that may destroy it
bool alive(const Window& w);
std::vector<HWND> topLevelWindows();

// Classes
const WindowClass* findClass(std::string_view name);
void registerBuiltinClass(const char* name, WNDPROC proc);

// Procedures: calls into window and dialog procedures go through here, so
// that reflection to MFC objects and the exception guard apply to all.
LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT callProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void reportException(HWND hwnd, const char* what);

// Change notices to observers.
void changed(const Window& w, unsigned changes);
void notifyCreated(HWND hwnd);
void notifyDestroyed(HWND hwnd);

// Geometry
RECT nonClientInsets(DWORD style, DWORD exStyle);
RECT clientRect(const Window& w);     // (0, 0, width, height)
POINT clientOrigin(const Window& w);  // client (0, 0) in screen coordinates
RECT screenRect(const Window& w);
bool visibleUpToTop(const Window& w);
bool enabledUpToTop(const Window& w);

// Dialogs
HWND createDialog(HINSTANCE instance, const DLGTEMPLATE* tmpl, HWND parent, DLGPROC proc, LPARAM param, bool modal,
                  CWnd* attach);
INT_PTR runModalDialog(HWND dialog);
LRESULT dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
HWND nearestDialog(HWND hwnd);
// The siblings of a control's group: from the one with WS_GROUP at or before
// it up to the next one with WS_GROUP.
std::vector<HWND> groupOf(HWND control);
bool isDialog(const Window& w);

// Focus bookkeeping for dialogs
void focusChanged(HWND from, HWND to);
// The window to give the focus back to when the top-level window `leaving`
// goes: the control that had it in the window in use before (null for none).
HWND focusBefore(HWND leaving);
// A control of a dialog that took the focus other than by a press on itself
// (Tab, the program moving on after a pick) has its text selected.
void focusTaken(HWND control);
void selectWholeText(HWND control);

// Attach an MFC object before the first message reaches the window.
void setCreationAttach(CWnd* cwnd);
CWnd* takeCreationAttach();

// Input bookkeeping
void mouseEntered(HWND hwnd, POINT screen);
void forgetWindow(HWND hwnd);  // timers, hover, capture of a destroyed window

// Font service state
const plat::ui::FontServices& fontServices();
HFONT dialogFontHandle(const std::string& face, int points);

// Tests: empty the queue, timers, hooks and tracking.
void resetQueue();
// Tests: the timers set now, by window (null for a thread's) and id.
std::vector<std::pair<HWND, UINT_PTR>> timersSet();

// Cursor of the pump: the message that is being dispatched (for GetMessagePos).
void setCurrentMessage(const MSG* msg);
// A mouse button is being pressed on the window or one of its children (the
// message being dispatched).
bool pressedOn(HWND hwnd);

}  // namespace plat::win
