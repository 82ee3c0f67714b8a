// The registry of views, their placement and stacking, the top-level and
// panel views, and fonts.
#include "views.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "controlviews.h"
#include "menubar.h"
#include "platform/commoncontrols.h"
#include "platform/gdi.h"
#include "text.h"

namespace plat::desktop {

namespace {

std::string classOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

bool isClass(const std::string& name, const char* cls) { return plat::equalsNoCase(name, cls); }

bool isTopmost(HWND hwnd) { return (GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// A topmost window of the program (a long run's "Running") offers no
// minimise: under a window manager, minimising a window that lies over
// another hides that one with it, the program gone from the screen while
// its run goes on, and a manager without a task bar has nothing to bring
// it back. Qt's hints say so to a manager that reads them; openbox offers
// every dialog a minimise whatever the hints say, and none to a tool bar,
// so on X the window's type says tool bar first and dialog after.
void offerNoMinimise(QWidget* window) {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    const xcb_atom_t types[] = {atom("_NET_WM_WINDOW_TYPE_TOOLBAR"), atom("_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()),
                        atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 2, types);
    xcb_flush(c);
#else
    (void)window;
#endif
}

// The client area's corner inside the window rect (frames, caption).
QPoint nonClientOffset(HWND hwnd) {
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    return QPoint(o.x - wr.left, o.y - wr.top);
}

// ---------------------------------------------------------------------------
// Top-level windows: a Qt window showing the client area, with the menu bar
// above it. Closing it asks the model (WM_SYSCOMMAND SC_CLOSE); a resize by
// the user resizes the model's window.
class TopWindow : public QWidget {
public:
    TopWindow(HWND hwnd, Qt::WindowFlags flags) : QWidget(nullptr, flags), hwnd_(hwnd) {}
    QMenuBar* bar = nullptr;
    bool applying = false;

    int barHeight() const { return bar && !bar->isHidden() ? bar->sizeHint().height() : 0; }

protected:
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::ActivationChange && isActiveWindow()) views().activated(hwnd_);
        // A topmost window minimised all the same (a manager's key, a pager)
        // comes back at once, with the windows it lies over that the manager
        // minimised with it: it never hides the program.
        if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && IsWindow(hwnd_) &&
            isTopmost(hwnd_))
            QTimer::singleShot(0, this, [hwnd = hwnd_] { views().unminimise(hwnd); });
    }
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (IsWindow(hwnd_) && IsWindowEnabled(hwnd_)) PostMessage(hwnd_, WM_SYSCOMMAND, 0xF060, 0);
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        if (bar) bar->setGeometry(0, 0, width(), bar->sizeHint().height());
        if (applying || !IsWindow(hwnd_)) return;
        RECT wr{}, cr{};
        GetWindowRect(hwnd_, &wr);
        GetClientRect(hwnd_, &cr);
        int cw = width(), ch = height() - barHeight();
        if (cw == cr.right && ch == cr.bottom) return;
        int frameW = (wr.right - wr.left) - cr.right, frameH = (wr.bottom - wr.top) - cr.bottom;
        SetWindowPos(hwnd_, nullptr, 0, 0, cw + frameW, ch + frameH, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A window the user or the window manager moved is there in the model
    // too, so what opens over it (a dialog centred over its owner) opens
    // where it is seen.
    void moveEvent(QMoveEvent* e) override {
        QWidget::moveEvent(e);
        if (applying || !IsWindow(hwnd_)) return;
        POINT client{0, 0};
        ClientToScreen(hwnd_, &client);
        const QPoint at = geometry().topLeft();
        if (at.x() == client.x && at.y() == client.y) return;
        const QPoint frame = nonClientOffset(hwnd_);
        SetWindowPos(hwnd_, nullptr, at.x() - frame.x(), at.y() - frame.y(), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    HWND hwnd_;
};

class TopView : public View {
public:
    TopView(HWND hwnd) : View(hwnd, Kind::TopLevel) {
        DWORD style = styleOf(hwnd);
        bool dialog = isClass(classOf(hwnd), "#32770") || GetWindow(hwnd, GW_OWNER);
        Qt::WindowFlags flags = dialog ? Qt::Dialog : Qt::Window;
        if ((style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
        const bool topmost = isTopmost(hwnd);
        if (topmost) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        window_ = new TopWindow(hwnd, flags);
        widget_ = window_;
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        if (topmost) {
            window_->winId();
            offerNoMinimise(window_);
        }
        if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
            if (QWidget* o = views().topWidget(owner)) {
                window_->winId();
                o->winId();
                if (window_->windowHandle() && o->windowHandle())
                    window_->windowHandle()->setTransientParent(o->windowHandle());
            }
        }
    }
    QPoint clientOrigin() const override { return QPoint(0, window_->barHeight()); }
    bool showsDisabled() const override { return false; }
    // The menu bar is Qt's to run; its choices reach the model as commands.
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (window_->bar && (child == window_->bar || window_->bar->isAncestorOf(child))) return false;
        return View::mapMouse(child, pos, target, point, press);
    }
    void refresh(unsigned changes) override {
        if (changes & plat::ui::Text) window_->setWindowTitle(toQt(windowText(hwnd_)));
        // A disabled window's menu bar takes no choice (a modal dialog or a long run over it).
        if ((changes & plat::ui::Enabled) && window_->bar) window_->bar->setEnabled(IsWindowEnabled(hwnd_) != FALSE);
        if (changes & plat::ui::State) {
            HMENU menu = GetMenu(hwnd_);
            if (menu && !window_->bar) {
                window_->bar = makeMenuBar(window_);
                window_->bar->setEnabled(IsWindowEnabled(hwnd_) != FALSE);
                window_->bar->show();
            }
            if (window_->bar) {
                window_->bar->setVisible(menu != nullptr);
                syncMenuBar(window_->bar, hwnd_, menu);
                window_->bar->setGeometry(0, 0, window_->width(), window_->bar->sizeHint().height());
            }
        }
    }
    TopWindow* window() const { return window_; }

private:
    TopWindow* window_;
};

// Child dialogs and windows of classes without a view of their own: a panel
// with the window's frame, and the caption bar of a child with WS_CAPTION
// drawn between the frame and the client area, where the model puts it.
class Panel : public QFrame {
public:
    explicit Panel(QWidget* parent) : QFrame(parent) {}
    QRect caption;
    QString title;

protected:
    void paintEvent(QPaintEvent* e) override {
        QFrame::paintEvent(e);
        if (caption.isEmpty()) return;
        QPainter p(this);
        p.fillRect(caption, palette().color(QPalette::Inactive, QPalette::Highlight));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(palette().color(QPalette::Inactive, QPalette::HighlightedText));
        p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    }
};

class PanelView : public View {
public:
    PanelView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::Panel), panel_(new Panel(parent)) {
        widget_ = panel_;
        DWORD style = styleOf(hwnd), ex = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
        if (ex & WS_EX_CLIENTEDGE)
            panel_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        else if (ex & WS_EX_STATICEDGE)
            panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        else if (style & WS_DLGFRAME)
            panel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
        else if (style & WS_BORDER)
            panel_->setFrameStyle(QFrame::Box | QFrame::Plain);
        // Dialogs paint their own background over what lies beneath them.
        if (isClass(classOf(hwnd), "#32770")) panel_->setAutoFillBackground(true);
    }
    bool showsDisabled() const override { return false; }
    void refresh(unsigned changes) override {
        if (!(changes & (plat::ui::Text | plat::ui::Style | plat::ui::Geometry))) return;
        DWORD style = styleOf(hwnd_);
        panel_->caption = QRect();
        if ((style & WS_CAPTION) == WS_CAPTION) {
            // The caption bar lies inside the window's frame, above the client
            // area and its edges: the model's frame is as wide at the top as
            // at the sides, and the caption takes the rest of the top.
            DWORD ex = static_cast<DWORD>(GetWindowLong(hwnd_, GWL_EXSTYLE));
            int edges = ((ex & WS_EX_CLIENTEDGE) ? 2 : 0) + ((ex & WS_EX_STATICEDGE) ? 1 : 0);
            QPoint client = clientOrigin();
            int side = client.x() - edges;
            RECT wr{};
            GetWindowRect(hwnd_, &wr);
            panel_->caption = QRect(side, side, (wr.right - wr.left) - 2 * side, client.y() - client.x());
            panel_->title = toQt(windowText(hwnd_));
        }
        panel_->update();
    }

private:
    Panel* panel_;
};

class HiddenView : public View {
public:
    HiddenView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::Hidden) {
        widget_ = new QWidget(parent);
        widget_->hide();
    }
};

}  // namespace

// ---------------------------------------------------------------------------
Kind kindOf(HWND hwnd) {
    DWORD style = styleOf(hwnd);
    if (!(style & WS_CHILD)) return Kind::TopLevel;
    std::string cls = classOf(hwnd);
    if (isClass(cls, WC_HEADER)) return Kind::Hidden;  // the list view draws its titles
    if (isClass(cls, "Static")) return Kind::Static;
    if (isClass(cls, "Button")) {
        switch (style & BS_TYPEMASK) {
            case BS_GROUPBOX:
                return Kind::GroupBox;
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_3STATE:
            case BS_AUTO3STATE:
                return Kind::CheckBox;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return Kind::RadioButton;
            default:
                return Kind::PushButton;
        }
    }
    if (isClass(cls, "Edit")) return (style & ES_MULTILINE) ? Kind::MultiLineEdit : Kind::Edit;
    if (cls.rfind("RichEdit", 0) == 0 || cls.rfind("RICHEDIT", 0) == 0) return Kind::RichEdit;
    if (isClass(cls, "ListBox")) return Kind::ListBox;
    if (isClass(cls, "ComboBox")) return Kind::ComboBox;
    if (isClass(cls, WC_TABCONTROL)) return Kind::Tab;
    if (isClass(cls, UPDOWN_CLASS)) return Kind::UpDown;
    if (isClass(cls, "ScrollBar")) return Kind::ScrollBar;
    if (isClass(cls, WC_LISTVIEW)) return Kind::ListView;
    if (isClass(cls, WC_TREEVIEW)) return Kind::TreeView;
    if (isClass(cls, MONTHCAL_CLASS)) return Kind::MonthCalendar;
    if (isClass(cls, DATETIMEPICK_CLASS)) return Kind::DatePicker;
    if (isClass(cls, PROGRESS_CLASS)) return Kind::Progress;
    return Kind::Panel;
}

View::~View() {
    if (widget_) {
        widget_->hide();
        widget_->deleteLater();
    }
}

QPoint View::clientOrigin() const { return nonClientOffset(hwnd_); }

bool View::mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool) {
    *target = hwnd_;
    *point = clientPoint(*this, child, pos);
    return true;
}

POINT clientPoint(const View& view, QWidget* child, QPoint pos) {
    QPoint p = child == view.widget() ? pos : child->mapTo(view.widget(), pos);
    p -= view.clientOrigin();
    return POINT{p.x(), p.y()};
}

std::unique_ptr<View> makeView(HWND hwnd, Kind kind, QWidget* parent) {
    switch (kind) {
        case Kind::TopLevel:
            return std::make_unique<TopView>(hwnd);
        case Kind::Panel:
            return std::make_unique<PanelView>(hwnd, parent);
        case Kind::Hidden:
            return std::make_unique<HiddenView>(hwnd, parent);
        default:
            return makeControlView(hwnd, kind, parent);
    }
}

// ---------------------------------------------------------------------------
// Fonts
namespace {
QFont toQFont(const LOGFONT& lf) {
    QFont f(QString::fromStdString(plat::gdi::resolvedFamily(lf)));
    int px = lf.lfHeight < 0 ? -lf.lfHeight : (lf.lfHeight > 0 ? lf.lfHeight * 4 / 5 : 11);
    f.setPixelSize(std::max(1, px));
    f.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(lf.lfWeight ? lf.lfWeight : FW_NORMAL, 100, 900)));
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}
}  // namespace

QFont dialogFont() {
    static const QFont f = toQFont(plat::ui::dialogLogFont());
    return f;
}

QFont fontOf(HWND hwnd) {
    auto font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    LOGFONT lf{};
    if (!font || GetObject(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) {
        lf = plat::ui::windowLogFont(hwnd);
        if (std::strcmp(lf.lfFaceName, "MS Sans Serif") == 0 && lf.lfHeight == -11 && lf.lfWeight == FW_NORMAL)
            return dialogFont();
    }
    return toQFont(lf);
}

// ---------------------------------------------------------------------------
// The registry
Views& views() {
    static Views* v = new Views;
    return *v;
}

Views::Views() = default;
Views::~Views() = default;

void Views::windowCreated(HWND hwnd) {
    created_.push_back(hwnd);
    if (!flushing_ && wakeUp_) wakeUp_();
}

void Views::windowDestroyed(HWND hwnd) {
    created_.erase(std::remove(created_.begin(), created_.end(), hwnd), created_.end());
    dirty_.erase(std::remove_if(dirty_.begin(), dirty_.end(), [&](const auto& d) { return d.first == hwnd; }),
                 dirty_.end());
    held_.erase(hwnd);
    views_.erase(hwnd);
}

void Views::windowChanged(HWND hwnd, unsigned changes) {
    for (auto& d : dirty_) {
        if (d.first == hwnd) {
            d.second |= changes;
            return;
        }
    }
    dirty_.emplace_back(hwnd, changes);
    if (!flushing_ && wakeUp_) wakeUp_();
}

View* Views::find(HWND hwnd) const {
    auto it = views_.find(hwnd);
    return it == views_.end() ? nullptr : it->second.get();
}

View* Views::owning(QWidget* w) const {
    // Widgets know their window through a property set when the view is made.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        QVariant v = p->property("kestraneHwnd");
        if (v.isValid()) {
            View* view = find(reinterpret_cast<HWND>(v.value<quintptr>()));
            if (view && view->widget() == p) return view;
        }
        if (p->isWindow()) break;
    }
    return nullptr;
}

QWidget* Views::topWidget(HWND hwnd) const {
    View* v = find(GetAncestor(hwnd, GA_ROOT));
    return v ? v->widget() : nullptr;
}

QWidget* Views::parentWidget(HWND hwnd) const {
    if (!(styleOf(hwnd) & WS_CHILD)) return nullptr;
    View* p = find(GetParent(hwnd));
    return p ? p->widget() : nullptr;
}

void Views::create(HWND hwnd) {
    if (!IsWindow(hwnd) || find(hwnd)) return;
    Kind kind = kindOf(hwnd);
    QWidget* parent = parentWidget(hwnd);
    if (kind != Kind::TopLevel && !parent) return;  // its parent has no view (or is going)
    auto view = makeView(hwnd, kind, parent);
    if (!view || !view->widget()) return;
    QWidget* w = view->widget();
    w->setProperty("kestraneHwnd", QVariant::fromValue(reinterpret_cast<quintptr>(hwnd)));
    w->setMouseTracking(true);       // moves without a button, for hover tracking
    w->setFocusPolicy(Qt::NoFocus);  // the model moves the focus
    View& v = *view;
    views_[hwnd] = std::move(view);
    apply(v, ~0u);
}

void Views::place(View& view) {
    HWND hwnd = view.hwnd();
    QWidget* w = view.widget();
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    if (view.kind() == Kind::TopLevel) {
        auto* top = static_cast<TopWindow*>(w);
        RECT cr{};
        GetClientRect(hwnd, &cr);
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        top->applying = true;
        top->setGeometry(o.x, o.y, cr.right, cr.bottom + top->barHeight());
        top->applying = false;
        return;
    }
    View* parent = find(GetParent(hwnd));
    POINT o{wr.left, wr.top};
    ScreenToClient(GetParent(hwnd), &o);
    QPoint at = QPoint(o.x, o.y) + (parent ? parent->clientOrigin() : QPoint());
    w->setGeometry(view.placement(QRect(at.x(), at.y(), wr.right - wr.left, wr.bottom - wr.top)));
}

// Windows' z-order, top first, becomes Qt's stacking; group boxes stay at
// the bottom, as their frames are drawn behind the controls they hold.
void Views::restack(HWND parent) {
    std::vector<View*> order;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (View* v = find(c)) order.push_back(v);
    for (auto it = order.rbegin(); it != order.rend(); ++it) (*it)->widget()->raise();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->kind() == Kind::GroupBox) (*it)->widget()->lower();
}

void Views::recreate(HWND hwnd) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
    views_.erase(hwnd);
    create(hwnd);
    View* v = find(hwnd);
    for (HWND c : children) {
        View* cv = find(c);
        if (!cv || !v) continue;
        cv->widget()->setParent(v->widget());
        place(*cv);
        cv->widget()->setVisible((styleOf(c) & WS_VISIBLE) != 0);
    }
    if (v) restack(hwnd);
}

void Views::apply(View& view, unsigned changes) {
    HWND hwnd = view.hwnd();
    QWidget* w = view.widget();
    if (!w) return;
    if ((changes & plat::ui::Style) && changes != ~0u && kindOf(hwnd) != view.kind()) {
        recreate(hwnd);
        return;
    }
    if (changes & plat::ui::Parent) {
        QWidget* parent = parentWidget(hwnd);
        if (view.kind() != Kind::TopLevel && parent && w->parentWidget() != parent) w->setParent(parent);
    }
    if (changes & plat::ui::Font) w->setFont(fontOf(hwnd));
    view.refresh(changes);
    if (changes & (plat::ui::Geometry | plat::ui::State | plat::ui::Parent)) {
        place(view);
        if (view.kind() != Kind::TopLevel) restack(GetParent(hwnd));
    }
    if (changes & (plat::ui::Enabled | plat::ui::Style)) {
        if (view.showsDisabled()) w->setEnabled(IsWindowEnabled(hwnd));
    }
    if (changes & (plat::ui::Visibility | plat::ui::Parent)) {
        w->setVisible((styleOf(hwnd) & WS_VISIBLE) != 0 && view.kind() != Kind::Hidden);
        // A window shown as the active one (ShowWindow activates) comes in
        // front of the others, as in Windows; a window system puts a window
        // shown again, or made before, where it was among the others.
        if (view.kind() == Kind::TopLevel && w->isVisible() && GetActiveWindow() == hwnd) {
            raise(hwnd);
            w->activateWindow();
        }
    }
    // A window shown, or moved in the model's z-order, may come in front of
    // a topmost one on the screen: the topmost ones go in front again.
    if (view.kind() == Kind::TopLevel && (changes & (plat::ui::Visibility | plat::ui::Geometry)) && w->isVisible())
        keepTopmostInFront();
    if ((changes & plat::ui::Focus) && GetFocus() == hwnd) focusPending_ = true;
}

// A top-level window comes to the front with the windows it owns still in
// front of it, as Windows keeps them (a modeless dialog over the main
// window): a window system without a manager stacks only what it is told.
// The owned ones are raised in the model's z-order, the lowest first, so the
// one the model keeps in front ends in front.
void Views::raiseWithOwned(HWND top) {
    View* v = find(top);
    if (!v || !v->widget() || !v->widget()->isVisible()) return;
    v->widget()->raise();
    std::vector<HWND> owned;
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT))
        if (t != top && GetWindow(t, GW_OWNER) == top) owned.push_back(t);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) raiseWithOwned(*it);
}

void Views::raise(HWND top) {
    raiseWithOwned(top);
    keepTopmostInFront();
}

void Views::unminimise(HWND top) {
    for (HWND h = top; h; h = GetWindow(h, GW_OWNER)) {
        View* v = find(h);
        QWidget* w = v ? v->widget() : nullptr;
        if (w && (w->windowState() & Qt::WindowMinimized)) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    }
    keepTopmostInFront();
}

// The model's topmost windows (WS_EX_TOPMOST: a long run's "Running") stay
// in front of every other window of the program on the screen, whatever
// came to the front: a window the program or the window system raised or
// activated, a box, a dialog, the window a click went to.
void Views::keepTopmostInFront() {
    std::vector<HWND> topmost;
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT))
        if ((GetWindowLong(t, GWL_EXSTYLE) & WS_EX_TOPMOST) && IsWindowVisible(t)) topmost.push_back(t);
    for (auto it = topmost.rbegin(); it != topmost.rend(); ++it) raiseWithOwned(*it);
}

void Views::activated(HWND top) {
    const HWND focus = GetFocus();
    if (!focus || GetAncestor(focus, GA_ROOT) != top) return;
    focusPending_ = true;
    if (!flushing_ && wakeUp_) wakeUp_();
}

// Qt's focus goes where the model's is, once the widget there is shown (a
// field may get the focus before the page it is on is shown).
void Views::syncFocus() {
    HWND focus = GetFocus();
    if (focus != lastFocus_) {
        // The default frame goes with the focus among a dialog's push buttons.
        for (HWND dialog : {GetParent(lastFocus_), GetParent(focus)})
            for (HWND c = dialog ? GetWindow(dialog, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
                if (View* v = find(c); v && v->kind() == Kind::PushButton) v->refresh(plat::ui::Style);
        lastFocus_ = focus;
    }
    View* view = focus ? find(focus) : nullptr;
    QWidget* f = view ? view->focusWidget() : nullptr;
    if (!f || !f->isVisible()) return;
    focusPending_ = false;
    const bool reactivate = std::exchange(reactivate_, false);
    if (reactivate || !f->window()->isActiveWindow()) {
        // The window the program moved the focus into comes to the front.
        raise(GetAncestor(focus, GA_ROOT));
        f->window()->activateWindow();
    }
    // The control shows its focus mark however the focus came there: Qt's
    // styles draw it only in a window whose focus the keyboard moved (and
    // Qt forgets that at a click), while here the model moves the focus.
    f->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (QApplication::focusWidget() != f)
        f->setFocus(Qt::OtherFocusReason);
    else
        f->update();
}

void Views::flush() {
    if (flushing_) return;
    flushing_ = true;
    if (!busy_) {
        for (auto& [h, bits] : held_) windowChanged(h, bits);
        held_.clear();
    }
    // Views read the model through messages, which may change it again:
    // go on until nothing is left.
    for (int round = 0; round < 8 && pending(); ++round) {
        std::vector<HWND> created;
        created.swap(created_);
        for (HWND h : created) create(h);
        auto dirty = std::move(dirty_);
        dirty_.clear();
        for (auto& [h, bits] : dirty) {
            View* v = find(h);
            if (!v) continue;
            if (const unsigned held = busy_ ? bits & v->heldWhileBusy() : 0) {
                held_[h] |= held;
                bits &= ~held;
            }
            if (bits) apply(*v, bits);
        }
    }
    if (focusPending_) syncFocus();
    flushing_ = false;
}

bool Views::catchingUp() const {
    return std::any_of(views_.begin(), views_.end(), [](const auto& v) { return v.second->catchingUp(); });
}

void Views::adoptExisting() {
    std::vector<HWND> order;
    for (HWND t = GetTopWindow(nullptr); t; t = GetWindow(t, GW_HWNDNEXT)) order.push_back(t);
    std::reverse(order.begin(), order.end());  // bottom first: later ones end up on top
    for (size_t i = 0; i < order.size(); ++i) {
        created_.push_back(order[i]);
        std::vector<HWND> kids;
        for (HWND c = GetWindow(order[i], GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
        order.insert(order.end(), kids.begin(), kids.end());
    }
    flush();
}

void Views::clear() {
    created_.clear();
    dirty_.clear();
    held_.clear();
    // A view that goes hides its widget, which may move Qt's focus and so
    // ask the registry (the input filter): it finds it empty, not half gone.
    auto going = std::move(views_);
    views_.clear();
    going.clear();
}

}  // namespace plat::desktop
