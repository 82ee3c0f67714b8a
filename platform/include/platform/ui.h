// The window layer's own surface, beside the Win32 one: the backend seam for
// blocking calls, observers of the window model, the message pump helpers,
// user input as model operations, dialog units and fonts, and the hooks that
// other areas use to plug in controls of their own.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commoncontrols.h"
#include "platform/textmetrics.h"
#include "platform/winapi.h"

namespace plat::ui {

// ---------------------------------------------------------------------------
// Observers: a view of the model (the desktop view) refreshes from these.
enum Change : unsigned {
    Text = 1u << 0,      // window text
    Style = 1u << 1,     // style or extended style
    Geometry = 1u << 2,  // position, size or z-order
    Visibility = 1u << 3,
    Enabled = 1u << 4,
    Contents = 1u << 5,   // items, columns, tabs, tree items, ranges
    Selection = 1u << 6,  // current item, check state, edit selection, date
    Focus = 1u << 7,      // gained or lost the keyboard focus
    Font = 1u << 8,
    State = 1u << 9,  // anything else a view may draw (pushed, default button)
    Parent = 1u << 10,
};

class Observer {
public:
    virtual ~Observer() = default;
    virtual void windowCreated(HWND) {}
    virtual void windowDestroyed(HWND) {}
    virtual void windowChanged(HWND, unsigned /*Change bits*/) {}
};
void addObserver(Observer* observer);
void removeObserver(Observer* observer);

// ---------------------------------------------------------------------------
// The backend: every call that blocks goes through it.
struct ModalInfo {
    HWND dialog = nullptr;
    HMODULE module = nullptr;  // module of the template, when it came from resources
    int templateId = 0;        // 0 when unknown
};

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = MB_OK;
    // The buttons the type offers, in order, as their answers (IDOK, IDYES...).
    std::vector<int> buttons() const;
    int defaultAnswer() const;  // the MB_DEFBUTTONn one
};

// Base of the common dialogs (file, font, print): the printing layer derives
// its requests from this and the backends answer them by kind.
class CommonDialogRequest {
public:
    virtual ~CommonDialogRequest() = default;
    virtual const char* kind() const = 0;
    HWND owner = nullptr;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Block until a message may be waiting. False when none can ever come.
    virtual bool waitForMessage() = 0;
    // Run a modal dialog until it ends (EndDialog, destroyed or WM_QUIT).
    virtual void runModal(const ModalInfo& info) = 0;
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    // True when the user confirmed; false when cancelled or not handled.
    virtual bool commonDialog(CommonDialogRequest& request) = 0;
    // Called (from any thread) when a message is posted, so a real event loop can wake.
    virtual void messagePosted() {}
    // Runs what the real event loop has waiting, without waiting: windows
    // are brought up to date and painted, and the user's input reaches the
    // model's queue. Called by a long run on the window's thread.
    virtual void poll() {}
};

// The headless backend: nothing ever waits; modal dialogs, message boxes and
// common dialogs are answered by responders.
class HeadlessBackend : public Backend {
public:
    using BoxResponder = std::function<int(const MessageBoxRequest&)>;
    using ModalResponder = std::function<void(const ModalInfo&)>;
    using CommonResponder = std::function<bool(CommonDialogRequest&)>;

    bool waitForMessage() override;
    void runModal(const ModalInfo& info) override;
    int messageBox(const MessageBoxRequest& request) override;
    bool commonDialog(CommonDialogRequest& request) override;

    // Without a responder a box gets its default button, a modal dialog is
    // cancelled (IDCANCEL) and a common dialog is cancelled; each is logged.
    void setBoxResponder(BoxResponder r) { box_ = std::move(r); }
    void setModalResponder(ModalResponder r) { modal_ = std::move(r); }
    void setCommonResponder(const std::string& kind, CommonResponder r);
    void clearResponders();

private:
    BoxResponder box_;
    ModalResponder modal_;
    std::vector<std::pair<std::string, CommonResponder>> common_;
};

Backend& backend();
void setBackend(Backend* backend);  // nullptr restores the headless one
HeadlessBackend& headless();

// ---------------------------------------------------------------------------
// Message loop helpers
// The application's message filter (MFC's PreTranslateMessage walk, a page's
// IsDialogMessage); the default walks the CWnd objects from the target up.
using MessageFilter = std::function<bool(MSG&)>;
void setMessageFilter(MessageFilter filter);  // empty restores the default
bool preTranslate(MSG& msg);
bool defaultPreTranslate(MSG& msg);
// Take one message, filter, translate and dispatch it. False when none is waiting.
bool pumpOne();
// Pump until nothing is waiting (posted messages, due timers, hover). Returns the count.
int runQueueDry();
// Pump until the modal dialog has ended or nothing more can come.
void runModalLoop(HWND dialog);
// For a long run on the window's thread that keeps `dialog` (its Cancel)
// answering: lets the backend paint and take input, then handles what is
// waiting without waiting, as a modal loop of the dialog would (keys meant
// for other windows are dropped, or left waiting while KeysWait says so; the
// disabled get no mouse input). Returns the count of messages handled.
int pumpWhileBusy(HWND dialog);
// While a run holds the windows with nothing left to cancel (the pause after
// a store, a run past its commit), the keys typed meanwhile wait for its end:
// its pumps leave them queued and the desktop keeps those given to a held
// window, so that they then go, in the order typed, to the focus (keys of a
// window no longer in front dropped). Without it a held window's keys act on
// nothing. Set for this thread by a run for its length; `end` (or the
// object's end) puts back what was said before it.
class KeysWait {
public:
    explicit KeysWait(bool wait);
    ~KeysWait() { end(); }
    KeysWait(const KeysWait&) = delete;
    KeysWait& operator=(const KeysWait&) = delete;
    void set(bool wait);
    void end();

private:
    bool before_;
    bool ended_ = false;
};
bool keysWait();
// A press's own run that must not stand over a box or a modal dialog of its
// page: `end` is called on this thread as one comes up (MessageBox, a modal
// dialog, a common dialog) and `again` once it is answered, for the
// object's length, with those set before it (the innermost first).
class ScopedBeforeModal {
public:
    ScopedBeforeModal(std::function<void()> end, std::function<void()> again);
    ~ScopedBeforeModal();
    ScopedBeforeModal(const ScopedBeforeModal&) = delete;
    ScopedBeforeModal& operator=(const ScopedBeforeModal&) = delete;

private:
    friend struct ModalComing;
    std::function<void()> end_, again_;
};
// Held by the window layer while a box or a modal dialog is up.
struct ModalComing {
    ModalComing();
    ~ModalComing();
    ModalComing(const ModalComing&) = delete;
    ModalComing& operator=(const ModalComing&) = delete;
};
bool modalEnded(HWND dialog);
// When the next timer or hover notice falls due (platform clock millis); -1 for none.
int64_t nextDueMillis();

// ---------------------------------------------------------------------------
// User input, as a person gives it. Each posts what Windows would post (mouse
// and keyboard messages go through the hooks and the message filter when
// pumped) or, where a control's drop-down or picker is involved, asks the
// control to do what the user's gesture does. None of these pump.
namespace input {
enum class Button { Left, Right };
// A click at a point of the window's client area (down and up).
void click(HWND hwnd, POINT client, Button button = Button::Left, UINT keys = 0);  // MK_CONTROL, MK_SHIFT
void doubleClick(HWND hwnd, POINT client);
// One press or release of a real mouse, for views that see them apart. A
// second press within the double-click time is WM_xBUTTONDBLCLK for windows
// whose class asks for double clicks, else a plain press.
enum class Press { Down, Up, Second };
void mouseButton(HWND hwnd, POINT client, Button button, Press what, UINT keys = 0);
// A right click in the non-client area (WM_NCRBUTTONDOWN) at a screen point.
void nonClientRightClick(HWND hwnd, POINT screen);
void mouseMove(HWND hwnd, POINT client);
// A turn of the mouse wheel over a point of the window: WM_MOUSEWHEEL with
// `delta` (WHEEL_DELTA a notch away from the user) and the screen point.
void wheel(HWND hwnd, POINT client, int delta);
// A key pressed and released while `hwnd` has the focus (the focus moves there
// first), with MK_CONTROL and MK_SHIFT held as `keys` says (GetKeyState tells
// them while the key's messages are handled).
void key(HWND hwnd, UINT vk, UINT keys = 0);
// Characters typed into the focus window.
void type(HWND hwnd, std::string_view text);
// The user selects all text of an edit (or a combo box's edit) with the mouse.
void selectAll(HWND hwnd);
// The open list of a combo box: the user picks the item (-1: clicks outside
// it); a drop-down list closes. Open it first with a click on its button.
void pickComboItem(HWND combo, int index);
// A month calendar or date-time picker: the user picks a day (the time of day stays).
void pickDate(HWND control, const SYSTEMTIME& day);
// A date-time picker: the user sets the time of day (the date stays).
void pickTime(HWND picker, int hour, int minute, int second);
// A list view: the user starts editing the label of an item (a slow second
// click); the label editor (LVM_GETEDITCONTROL) then takes typing, Enter or Escape.
void beginLabelEdit(HWND listView, int item);
// A tree view: the user clicks the button of an item to expand or collapse it.
void toggleExpand(HWND treeView, HTREEITEM item);
}  // namespace input

// ---------------------------------------------------------------------------
// Geometry: dialog units to pixels for the dialog font "MS Sans Serif" 8.
// One horizontal base unit is 6 pixels per 4 units, one vertical 13 per 8.
constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
constexpr int dluToPixelsX(int dlu) { return (dlu * kBaseUnitX + (dlu >= 0 ? 2 : -2)) / 4; }
constexpr int dluToPixelsY(int dlu) { return (dlu * kBaseUnitY + (dlu >= 0 ? 4 : -4)) / 8; }
// The screen windows are on: 1920 x 1080, all of it work area, unless the
// desktop view gives the real one (setScreen). The work area is the part
// no task bar or panel covers (SystemParametersInfo SPI_GETWORKAREA).
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kScreenDpi = 96;
void setScreen(const RECT& screen, const RECT& workArea);
void resetScreen();  // back to 1920 x 1080
RECT screenRect();
RECT workArea();

// ---------------------------------------------------------------------------
// Fonts: the drawing layer makes fonts (it is installed when the library
// loads); the window layer keeps them as opaque values and asks the drawing
// layer for their LOGFONT to measure text.
struct FontServices {
    HFONT (*create)(const LOGFONT& font) = nullptr;
    bool (*describe)(HFONT font, LOGFONT* out) = nullptr;
};
void setFontServices(const FontServices& services);
FontServices fontServices();  // those in use (the drawing layer's unless replaced)
// The LOGFONT of a window's font (WM_GETFONT), or of the dialog font when it has none.
LOGFONT windowLogFont(HWND hwnd);
LOGFONT dialogLogFont();  // "MS Sans Serif" 8 at the screen's 96 dpi
// Text measured in a window's font with the current text-metrics provider.
SIZE textExtent(HWND hwnd, std::string_view text);
LONG lineHeight(HWND hwnd);
plat::text::Metrics textMetrics(HWND hwnd);

// ---------------------------------------------------------------------------
// For controls made by other areas (rich edit): per-window state that the
// window owns and frees when it is destroyed, and the notifications.
class ControlState {
public:
    virtual ~ControlState() = default;
};
void setControlState(HWND hwnd, std::unique_ptr<ControlState> state);
ControlState* controlState(HWND hwnd);
template <class T>
T* controlStateAs(HWND hwnd) {
    return dynamic_cast<T*>(controlState(hwnd));
}
void notifyChanged(HWND hwnd, unsigned changes);
// WM_COMMAND to the parent with the control's id and the code.
LRESULT commandParent(HWND control, WORD code);
// WM_NOTIFY to the parent; fills hwndFrom, idFrom and code of `header`.
LRESULT notifyParent(HWND control, UINT code, NMHDR* header);

// ---------------------------------------------------------------------------
// Cursors set by the program, in order, as IDC_ numbers (32514 wait, 32512 arrow).
int currentCursor();
std::vector<int> cursorHistory();
void clearCursorHistory();

// The dialog-template id a dialog was created from (0 when not from a template).
int dialogTemplateId(HWND dialog);
HMODULE dialogModule(HWND dialog);

// The application's name, as MFC's message boxes use it for their caption.
void setAppName(const std::string& name);
std::string appName();

// Tests: destroy every window and clear the queue, timers, hooks, focus,
// capture, cursors, the message filter and the clipboards.
void resetDesktop();
// Tests: each timer set now, named by its id and its window's class and
// caption ("a thread's" for one set without a window).
std::vector<std::string> timersSet();

}  // namespace plat::ui
