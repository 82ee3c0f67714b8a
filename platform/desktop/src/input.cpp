// The user's mouse and keyboard on the views become the model's input: a
// press, release or double click at the model's point of what was hit, keys
// and typed characters to the window with the model's focus. Qt's widgets
// never act on them themselves. Scroll bars, popups and Qt's own dialogs are
// left to Qt.
#include "input.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <utility>
#include <vector>

#include "platform/keyboardinput.h"
#include "platform/ui.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

// A window that lets the mouse through at a point (a tab control away from
// its tabs, a group box, a plain label) passes it to the window beneath it
// there, by the model's z-order, as Windows finds the window under the mouse.
HWND throughTransparent(HWND hwnd, POINT* pt) {
    POINT screen = *pt;
    ClientToScreen(hwnd, &screen);
    LPARAM at = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    if (SendMessage(hwnd, WM_NCHITTEST, 0, at) != HTTRANSPARENT) return hwnd;
    HWND beneath = WindowFromPoint(screen);
    if (!beneath) return hwnd;
    *pt = screen;
    ScreenToClient(beneath, pt);
    return beneath;
}

// The outermost disabled window among a child window and its parents, below
// its top-level window: null when none is (the control is not greyed).
HWND outermostDisabled(HWND hwnd) {
    HWND outermost = nullptr;
    for (HWND h = hwnd; h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD); h = GetParent(h))
        if (!IsWindowEnabled(h)) outermost = h;
    return outermost;
}

// A click on a disabled control reaches the window beneath it: the parent of
// the outermost disabled one, as Windows finds the window under the mouse.
HWND enabledTarget(HWND hwnd, POINT* pt) {
    HWND outermost = outermostDisabled(hwnd);
    if (!outermost) return hwnd;
    HWND parent = GetParent(outermost);
    MapWindowPoints(hwnd, parent, pt, 1);
    return parent;
}

bool held(HWND hwnd) {
    const HWND top = GetAncestor(hwnd, GA_ROOT);
    return top && !IsWindowEnabled(top);
}

// A key pressed in a held window while the run kept it, with its window.
struct KeptKey {
    HWND root;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
};
std::vector<KeptKey>& keptKeys() {
    static std::vector<KeptKey> kept;
    return kept;
}

UINT keysOf(Qt::KeyboardModifiers m) {
    UINT keys = 0;
    if (m & Qt::ShiftModifier) keys |= MK_SHIFT;
    if (m & Qt::ControlModifier) keys |= MK_CONTROL;
    return keys;
}

// A press, release or double click as the model's gesture.
plat::ui::input::Press pressOf(QEvent::Type type) {
    return type == QEvent::MouseButtonPress     ? plat::ui::input::Press::Down
           : type == QEvent::MouseButtonRelease ? plat::ui::input::Press::Up
                                                : plat::ui::input::Press::Second;
}

// A greyed control (disabled, or in a disabled window: a page waiting for
// its parties) takes nothing from the mouse on any part of it, Qt's own
// parts included (its scroll bars, a header, a picker's button, a combo
// box's arrow, a calendar's days and month arrows): the press, release or
// turn of the wheel goes to the enabled window beneath, as Windows finds the
// window under the mouse. Qt never sees it: a disabled widget passes it on
// to its parents, and a control in a disabled window is not disabled in Qt.
bool toEnabledBeneath(View& view, QWidget* w, QEvent* e) {
    const QPoint at = e->type() == QEvent::Wheel ? static_cast<QWheelEvent*>(e)->position().toPoint()
                                                 : static_cast<QMouseEvent*>(e)->position().toPoint();
    POINT pt = clientPoint(view, w, at);
    const HWND target = enabledTarget(view.hwnd(), &pt);
    if (e->type() == QEvent::Wheel) {
        if (const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y()) plat::ui::input::wheel(target, pt, delta);
        return true;
    }
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton && me->button() != Qt::RightButton) return true;
    const auto button = me->button() == Qt::LeftButton ? plat::ui::input::Button::Left : plat::ui::input::Button::Right;
    plat::ui::input::mouseButton(target, pt, button, pressOf(e->type()), keysOf(me->modifiers()));
    return true;
}

// A press Qt passes on from a scroll bar that did not take it (a right
// click, a bar with nothing to scroll) to the container Qt keeps the bar in:
// a scroll bar's click is nothing to the model.
bool passedOnFromScrollBar(QWidget* w) {
    return qobject_cast<QAbstractScrollArea*>(w->parentWidget()) &&
           w != static_cast<QAbstractScrollArea*>(w->parentWidget())->viewport() &&
           w->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
}

UINT virtualKey(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Delete:
            return VK_DELETE;
        case Qt::Key_Insert:
            return VK_INSERT;
        case Qt::Key_Home:
            return VK_HOME;
        case Qt::Key_End:
            return VK_END;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_PageUp:
            return VK_PRIOR;
        case Qt::Key_PageDown:
            return VK_NEXT;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_F1:
            return VK_F1;
        case Qt::Key_F2:
            return VK_F2;
        case Qt::Key_F4:
            return VK_F4;
        case Qt::Key_CapsLock:
            return VK_CAPITAL;
        case Qt::Key_NumLock:
            return VK_NUMLOCK;
        case Qt::Key_ScrollLock:
            return VK_SCROLL;
        default:
            return 0;
    }
}

bool mouse(View& view, QWidget* w, QMouseEvent* me) {
    plat::ui::input::Button button;
    if (me->button() == Qt::LeftButton)
        button = plat::ui::input::Button::Left;
    else if (me->button() == Qt::RightButton)
        button = plat::ui::input::Button::Right;
    else
        return true;  // other buttons mean nothing to the system
    bool press = me->type() != QEvent::MouseButtonRelease;
    HWND target = nullptr;
    POINT pt{};
    if (!view.mapMouse(w, me->position().toPoint(), &target, &pt, press)) return false;
    if (!target) return true;  // a part of the control that is nothing to the model
    target = enabledTarget(throughTransparent(target, &pt), &pt);
    plat::ui::input::mouseButton(target, pt, button, pressOf(me->type()), keysOf(me->modifiers()));
    return true;
}

// The wheel over a window that scrolls nothing itself goes to the model (a
// book scrolls its page); lists and multi-line edits keep Qt's scrolling. A
// closed combo box is the model's too: Qt's would show another entry than
// the one the model holds, and tell nobody. A scroll bar of the model is
// moved by the model only. Over a disabled
// window (a page waiting for its parties) it goes to the enabled window
// beneath, as a click does: a disabled window takes no mouse input.
bool wheeled(View& view, QWidget* w, QWheelEvent* we) {
    if (view.kind() != Kind::ScrollBar) {
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QAbstractSlider*>(p)) return false;
            if (p == view.widget()) break;
        }
    }
    HWND target = nullptr;
    POINT pt{};
    if (!view.mapMouse(w, we->position().toPoint(), &target, &pt, false)) return false;
    if (target && we->angleDelta().y() != 0)
        plat::ui::input::wheel(enabledTarget(throughTransparent(target, &pt), &pt), pt, we->angleDelta().y());
    return true;
}

bool moved(View& view, QWidget* w, QMouseEvent* me) {
    HWND target = nullptr;
    POINT pt{};
    if (!view.mapMouse(w, me->position().toPoint(), &target, &pt, false)) return false;
    if (!target) return true;
    target = enabledTarget(throughTransparent(target, &pt), &pt);
    static HWND lastWindow = nullptr;
    static POINT last{-1, -1};
    if (target != lastWindow || pt.x != last.x || pt.y != last.y) plat::ui::input::mouseMove(target, pt);
    lastWindow = target;
    last = pt;
    return true;
}

// Opens the menu of the window's menu bar whose title has the letter as its
// mnemonic ("&File" for F).
void openMenuOfLetter(HWND top, int qtKey) {
    QWidget* window = views().topWidget(top);
    auto* bar = window ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar || !bar->isEnabled() || !bar->isVisible() || qtKey < Qt::Key_A || qtKey > Qt::Key_Z) return;
    const QChar letter(u'a' + (qtKey - Qt::Key_A));
    for (QAction* a : bar->actions()) {
        const QString text = a->text();
        const qsizetype amp = text.indexOf(u'&');
        if (a->isEnabled() && a->isVisible() && amp >= 0 && amp + 1 < text.size() &&
            text[amp + 1].toLower() == letter) {
            bar->setActiveAction(a);
            return;
        }
    }
}

// F10 alone is the menu bar's, as Alt alone is: the bar takes the keys on
// its first title. Given as the window system gives Alt pressed alone.
void menuBarTakesTheKeys(HWND top, QWidget* focus) {
    QWidget* window = views().topWidget(top);
    auto* bar = window ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!bar || !bar->isEnabled() || !bar->isVisible() || !focus) return;
    // The bar hears its window's question before a key (an Alt key's event
    // reads Alt held), then the release of Alt anywhere.
    QKeyEvent alt(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    alt.ignore();
    QCoreApplication::sendEvent(window, &alt);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &up);
}

bool key(View& view, QWidget* w, QKeyEvent* k) {
    HWND root = GetAncestor(view.hwnd(), GA_ROOT);
    HWND target = GetFocus();
    if (!target || GetAncestor(target, GA_ROOT) != root) target = view.hwnd();
    Qt::KeyboardModifiers mods = k->modifiers();
    if (k->key() == Qt::Key_F10 && !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        menuBarTakesTheKeys(root, w);
        return true;
    }
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        switch (k->key()) {
            case Qt::Key_C:
                PostMessage(target, WM_COPY, 0, 0);
                return true;
            case Qt::Key_X:
                PostMessage(target, WM_CUT, 0, 0);
                return true;
            case Qt::Key_V:
                PostMessage(target, WM_PASTE, 0, 0);
                return true;
            case Qt::Key_Z:
                PostMessage(target, WM_UNDO, 0, 0);
                return true;
            case Qt::Key_A:
                plat::ui::input::selectAll(target);
                return true;
            default:
                break;
        }
    }
    // Named keys go with Control, Shift and Alt held (Ctrl+Tab, Alt+Down...).
    if (UINT vk = virtualKey(k->key())) {
        // A lock key held down turns its lock over once.
        if ((vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL) && k->isAutoRepeat()) return true;
        const UINT keys = keysOf(mods) | ((mods & Qt::AltModifier) ? MK_ALT : 0);
        if (target == GetFocus())
            plat::ui::input::keyToFocus(target, vk, keys);
        else
            plat::ui::input::key(target, vk, keys);
        return true;
    }
    if (mods & Qt::ControlModifier) return false;
    // Alt with a letter is a menu's (Windows sends no character): a letter no
    // menu took is never typed into the field. Qt's menu bar takes it only
    // in the window the window system has made active; in the moment after
    // a box closes, before the window system gives the activation back, the
    // letter reaches the window with the focus: its menu bar opens the menu.
    if (mods & Qt::AltModifier) {
        openMenuOfLetter(root, k->key());
        return true;
    }
    QString text = k->text();
    if (text.isEmpty() || text[0] < u' ' || text[0] == QChar(0x7F)) return false;
    if (target == GetFocus())
        plat::ui::input::typeToFocus(target, fromQt(text));
    else
        plat::ui::input::type(target, fromQt(text));
    return true;
}

}  // namespace

bool InputFilter::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::FocusIn && obj->isWidgetType()) {
        // Qt's focus back on the model's (a menu or a box closed, the window
        // made active again): its mark shows again, as Qt's styles forget it
        // at a click on a menu and at an activation.
        auto* w = static_cast<QWidget*>(obj);
        View* focus = views().find(GetFocus());
        if (focus && focus->focusWidget() == w) {
            w->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            w->update();
        }
        return false;
    }
    switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            break;
        default:
            return false;
    }
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    // A menu bar with Qt's focus (its titles walked by the keys after Alt, or
    // after a menu closed with Escape) takes the keys: Escape gives the focus
    // back to the field, which shows its mark again.
    if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && qobject_cast<QMenuBar*>(w)) return false;
    View* view = views().owning(w);
    if (!view || !view->widget() || w->window() != view->widget()->window()) return false;
    // A window manager raises the window pressed on: the model's topmost
    // windows go in front again.
    if (e->type() == QEvent::MouseButtonPress) views().keepTopmostInFront();
    // A window the program holds (its top-level window disabled: a long run
    // goes on, or a modal dialog lies over it) takes nothing from the mouse
    // or the keys, Qt's own parts of its controls included: a calendar's
    // days and month arrows, a picker's button, a list's scroll bars, a rich
    // edit's selection. Only the pointer's moves still reach the model, which
    // gives them to no disabled window. A run with nothing left to cancel
    // keeps the keys for after it (and those typed after it, until they are
    // given, go behind them).
    const bool isHeld = e->type() != QEvent::MouseMove && held(view->hwnd());
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        HWND root = GetAncestor(view->hwnd(), GA_ROOT);
        // The window system may have made the run's own window (Running,
        // with nothing to press) active while the model's focus stays in
        // the held page: the keys are the page's.
        const HWND focus = GetFocus();
        if (!isHeld && focus && held(focus) && plat::ui::keysWait()) root = GetAncestor(focus, GA_ROOT);
        if (held(root) ? plat::ui::keysWait() : !keptKeys().empty()) {
            if (e->type() == QEvent::KeyPress) {
                auto* k = static_cast<QKeyEvent*>(e);
                keptKeys().push_back({root, k->key(), k->modifiers(), k->text(), k->isAutoRepeat()});
            }
            return true;
        }
    }
    if (isHeld) return true;
    const bool button = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                        e->type() == QEvent::MouseButtonDblClick;
    if ((button || e->type() == QEvent::Wheel) && outermostDisabled(view->hwnd())) return toEnabledBeneath(*view, w, e);
    if (button && passedOnFromScrollBar(w)) return true;
    switch (e->type()) {
        case QEvent::MouseMove:
            return moved(*view, w, static_cast<QMouseEvent*>(e));
        case QEvent::ContextMenu:
            return true;  // the model's right click makes its own
        case QEvent::Wheel:
            return wheeled(*view, w, static_cast<QWheelEvent*>(e));
        case QEvent::KeyPress:
            return key(*view, w, static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease:
            return virtualKey(static_cast<QKeyEvent*>(e)->key()) || !static_cast<QKeyEvent*>(e)->text().isEmpty();
        default:
            return mouse(*view, w, static_cast<QMouseEvent*>(e));
    }
}

void giveKeptKeys() {
    if (keptKeys().empty() || plat::ui::keysWait()) return;
    const std::vector<KeptKey> kept = std::exchange(keptKeys(), {});
    for (const KeptKey& k : kept) {
        const HWND focus = GetFocus();
        if (!focus || GetAncestor(focus, GA_ROOT) != k.root || held(focus)) continue;
        View* view = views().find(focus);
        QWidget* widget = view ? view->focusWidget() : nullptr;
        if (!widget) continue;
        QKeyEvent press(QEvent::KeyPress, k.key, k.modifiers, k.text, k.autoRepeat);
        key(*view, widget, &press);
    }
}

void dropKeptKeys() { keptKeys().clear(); }

}  // namespace plat::desktop
