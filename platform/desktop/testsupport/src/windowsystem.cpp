#include "desktoptest/windowsystem.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace desktoptest {

#if QT_CONFIG(xcb)
namespace {
// The X server's atom of that name (XCB_ATOM_NONE when it has none).
xcb_atom_t atomNamed(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A window's property: its 32-bit values (atoms, windows), at most `most`;
// none where it has no such property.
std::vector<uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                               uint32_t most) {
    std::vector<uint32_t> values;
    if (name == XCB_ATOM_NONE) return values;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, most), nullptr)) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
        values.assign(v, v + xcb_get_property_value_length(r) / static_cast<int>(sizeof(uint32_t)));
        std::free(r);
    }
    return values;
}

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The server has taken every request Qt sent, and Qt's connection holds the
// events that came of them.
void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// Brings Qt the server's time as it is now, at its next turn: a property of
// the root window (whose changes Qt follows) appended nothing to. A person's
// click or key brings Qt the time with it, and Qt asks the window manager to
// activate a window with the last time it had; the tests' input, given
// inside Qt, brings none. The server ignores a focus given with a time
// before its last change of the focus, which on a busy machine the manager
// may have made after the last event Qt had (a window it mapped and focused
// itself): the program's activation would then do nothing.
void bringTheTime(xcb_connection_t* c) {
    static const xcb_atom_t stamp = atomNamed(c, "_KESTRANE_TEST_TIME");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, root, stamp, XCB_ATOM_INTEGER, 32, 0, nullptr);
}

// A connection of its own to the X server, with an unmapped window whose
// frame extents are asked of the window manager.
class ManagerProbe {
public:
    ManagerProbe() {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_)) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = screen->root;
        request_ = atomNamed(c_, "_NET_REQUEST_FRAME_EXTENTS");
        extents_ = atomNamed(c_, "_NET_FRAME_EXTENTS");
        if (!managerOffers(request_)) return;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_flush(c_);
        usable_ = true;
    }
    ~ManagerProbe() {
        if (c_) xcb_disconnect(c_);
    }
    ManagerProbe(const ManagerProbe&) = delete;
    ManagerProbe& operator=(const ManagerProbe&) = delete;

    bool usable() const { return usable_; }

    // Asks for the extents and waits for the manager's answer.
    void ask() {
        xcb_delete_property(c_, window_, extents_);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = request_;
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
        const auto until = std::chrono::steady_clock::now() + kWindowSystemWithin;
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const bool answered =
                    (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                    reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == extents_ &&
                    reinterpret_cast<xcb_property_notify_event_t*>(e)->state == XCB_PROPERTY_NEW_VALUE;
                std::free(e);
                if (answered) return;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || xcb_connection_has_error(c_)) return;
            pollfd fd{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left.count()));
        }
    }

private:
    // A window manager runs (its check window is there) and answers the request.
    bool managerOffers(xcb_atom_t request) {
        if (request == XCB_ATOM_NONE) return false;
        if (property(c_, root_, atomNamed(c_, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1).empty()) return false;
        const std::vector<uint32_t> offered = property(c_, root_, atomNamed(c_, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
        return std::find(offered.begin(), offered.end(), request) != offered.end();
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t request_ = XCB_ATOM_NONE;
    xcb_atom_t extents_ = XCB_ATOM_NONE;
    bool usable_ = false;
};
}  // namespace
#endif

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        QCoreApplication::processEvents();
    }
    return true;
}

bool waitUntilMapped(QWidget* w) {
    QWindow* window = w ? w->window()->windowHandle() : nullptr;
    return window && waitUntil([window] { return window->isExposed(); });
}

bool waitForWindowManager() {
#if QT_CONFIG(xcb)
    xcb_connection_t* qt = qtConnection();
    if (!qt) return false;
    static ManagerProbe probe;
    if (!probe.usable()) return false;
    // What Qt asked is at the server, so at the manager before the question.
    roundTrip(qt);
    probe.ask();
    bringTheTime(qt);
    roundTrip(qt);
    return true;
#else
    return false;
#endif
}

bool catchUpWithWindowSystem() {
#if QT_CONFIG(xcb)
    if (xcb_connection_t* c = qtConnection()) {
        if (!waitForWindowManager()) roundTrip(c);
        QCoreApplication::processEvents();
        return true;
    }
#endif
    return false;
}

QWidget* keyboardWindowAtRest() {
#if QT_CONFIG(xcb)
    if (xcb_connection_t* c = qtConnection()) {
        (void)catchUpWithWindowSystem();
        xcb_window_t focused = XCB_NONE;
        if (xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
            focused = focus->focus;
            std::free(focus);
        }
        if (focused == XCB_NONE || focused == XCB_INPUT_FOCUS_POINTER_ROOT) return nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->internalWinId() == focused && top->isVisible()) return top;
        return nullptr;
    }
#endif
    QCoreApplication::processEvents();
    return QApplication::activeWindow();
}

QStringList allowedActions(QWidget* window) {
    QStringList out;
#if QT_CONFIG(xcb)
    xcb_connection_t* c = qtConnection();
    if (!window || !c) return out;
    for (const uint32_t action : property(c, static_cast<xcb_window_t>(window->winId()),
                                          atomNamed(c, "_NET_WM_ALLOWED_ACTIONS"), XCB_ATOM_ATOM, 64)) {
        xcb_get_atom_name_reply_t* named = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, action), nullptr);
        if (!named) continue;
        QString text = QString::fromLatin1(xcb_get_atom_name_name(named), xcb_get_atom_name_name_length(named));
        std::free(named);
        out << text.remove(QStringLiteral("_NET_WM_ACTION_"));
    }
#else
    (void)window;
#endif
    return out;
}

std::string whereTheKeyboardIs() {
#if QT_CONFIG(xcb)
    xcb_connection_t* c = qtConnection();
    if (!c) return {};
    // The program's top-level window holding an X window, by its title.
    const auto named = [](xcb_window_t w) -> std::string {
        if (w == XCB_NONE) return "none";
        if (w == XCB_INPUT_FOCUS_POINTER_ROOT) return "the pointer's root";
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->internalWinId() == w)
                return "\"" + top->windowTitle().toStdString() + "\"" + (top->isVisible() ? "" : " (hidden)");
        return "X window " + std::to_string(w);
    };
    std::string said;
    if (xcb_get_input_focus_reply_t* focus = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)) {
        said = "the X focus on " + named(focus->focus);
        std::free(focus);
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::vector<uint32_t> active = property(c, root, atomNamed(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    if (!active.empty()) said += ", the window manager's active window " + named(active.front());
    return said;
#else
    return {};
#endif
}

}  // namespace desktoptest
