// Views: one widget per window of the model, placed from the model's rects
// and refreshed from its change notices. A view never changes the model by
// itself; what the user does reaches the model through the input filter.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"

class QMenuBar;

namespace plat::desktop {

// A window's style bits.
inline DWORD styleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }

enum class Kind {
    TopLevel,
    Panel,  // child dialogs and windows of other classes
    Static,
    GroupBox,
    PushButton,
    CheckBox,
    RadioButton,
    Edit,
    MultiLineEdit,
    ListBox,
    ComboBox,
    Tab,
    UpDown,
    ScrollBar,
    ListView,
    TreeView,
    MonthCalendar,
    DatePicker,
    Progress,
    RichEdit,
    Hidden,  // windows a parent view draws itself (a list view's header)
};
Kind kindOf(HWND hwnd);

class View {
public:
    View(HWND hwnd, Kind kind) : hwnd_(hwnd), kind_(kind) {}
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    HWND hwnd() const { return hwnd_; }
    Kind kind() const { return kind_; }
    QWidget* widget() const { return widget_; }
    // Where the window's client area starts inside widget() (borders, a menu bar).
    virtual QPoint clientOrigin() const;
    // The widget that takes the keyboard focus for this window.
    virtual QWidget* focusWidget() const { return widget_; }
    // Shows what the model holds; `changes` are plat::ui::Change bits.
    virtual void refresh(unsigned changes) {}
    // The changes this view leaves for later while a long run has the
    // desktop painted between its steps (Views::setBusy): a view that would
    // lay out all its rows again at each step is brought up to date once,
    // when the run is over.
    virtual unsigned heldWhileBusy() const { return 0; }
    // Still taking what the model holds a part at a time, from Qt's loop (a
    // long text): the view shows only the first part yet.
    virtual bool catchingUp() const { return false; }
    // The window and client point of a mouse event at `pos` of `child` (a
    // widget inside this view); false to leave the event to Qt (scroll bars).
    virtual bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press);
    // Where the widget goes, given the window's rect in its parent's widget.
    virtual QRect placement(QRect rect) const { return rect; }
    // Leaf controls look disabled; containers never do (Windows does not grey
    // the children of a disabled window).
    virtual bool showsDisabled() const { return true; }

protected:
    HWND hwnd_;
    Kind kind_;
    QPointer<QWidget> widget_;
};

// A window's client point for a position inside the view's widget.
POINT clientPoint(const View& view, QWidget* child, QPoint pos);

// Makes the view of a window as a child of `parent` (null for a top-level window).
std::unique_ptr<View> makeView(HWND hwnd, Kind kind, QWidget* parent);

// The registry of views, fed by the model's observer.
class Views : public plat::ui::Observer {
public:
    Views();
    ~Views() override;

    void windowCreated(HWND hwnd) override;
    void windowDestroyed(HWND hwnd) override;
    void windowChanged(HWND hwnd, unsigned changes) override;

    // Makes the views of new windows and applies pending changes.
    void flush();
    bool pending() const { return !created_.empty() || !dirty_.empty(); }
    // While busy (a long run pumping), flushes keep back the changes views
    // hold (View::heldWhileBusy); the first flush after applies them.
    void setBusy(bool busy) { busy_ = busy; }
    bool busy() const { return busy_; }
    // A view is still taking its contents a part at a time (View::catchingUp).
    bool catchingUp() const;
    // Views of the windows that exist now (the desktop view starting late).
    void adoptExisting();
    void clear();

    View* find(HWND hwnd) const;
    // The view whose widget holds `w` (the nearest one walking up).
    View* owning(QWidget* w) const;
    QWidget* topWidget(HWND hwnd) const;  // the Qt window of the window's top-level ancestor
    // Qt's focus goes where the model's is again, with its mark, and that
    // window comes to the front: after a window of Qt's own (a message box,
    // a common dialog, a popup menu) closed and Qt activated what it chose.
    // The window system's idea of the active window may lag Qt's (a box
    // closed before its own activation came): the window is asked to be
    // active again even where Qt takes it for active.
    void refocus() {
        focusPending_ = true;
        reactivate_ = true;
        flush();
    }
    // A top-level window comes to the front with the windows it owns, the
    // model's topmost windows still in front of it.
    void raise(HWND top);
    // The model's topmost windows that are shown go in front of all others.
    void keepTopmostInFront();
    // The topmost window and the windows it lies over, minimised by the
    // window system, shown again.
    void unminimise(HWND top);
    // The window system made a top-level window active: the model's focus in
    // it shows its mark again (Qt's styles forget it at an activation).
    void activated(HWND top);
    // Called when changes arrive outside a flush, so that Qt's loop flushes soon.
    void setWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }

private:
    void create(HWND hwnd);
    void apply(View& view, unsigned changes);
    void place(View& view);
    void restack(HWND parent);
    void recreate(HWND hwnd);
    QWidget* parentWidget(HWND hwnd) const;
    void syncFocus();
    void raiseWithOwned(HWND top);

    std::map<HWND, std::unique_ptr<View>> views_;
    std::vector<HWND> created_;
    std::vector<std::pair<HWND, unsigned>> dirty_;
    std::map<HWND, unsigned> held_;  // changes kept back while busy
    bool busy_ = false;
    std::function<void()> wakeUp_;
    bool flushing_ = false;
    bool reactivate_ = false;    // asked again to be active at the next focus sync
    bool focusPending_ = false;  // the model's focus moved and Qt's has not followed yet
    HWND lastFocus_ = nullptr;   // the focus at the last sync
};

Views& views();

// Fonts: the QFont of a window's font (the dialog font when it has none).
QFont fontOf(HWND hwnd);
QFont dialogFont();

}  // namespace plat::desktop
