#include "desktoptest/windowsystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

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

xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The server has taken every request Qt sent, and Qt's connection holds the
// events that came of them.
void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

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
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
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
        const xcb_atom_t check = atomNamed(c_, "_NET_SUPPORTING_WM_CHECK");
        const xcb_atom_t supported = atomNamed(c_, "_NET_SUPPORTED");
        if (request == XCB_ATOM_NONE || check == XCB_ATOM_NONE || supported == XCB_ATOM_NONE) return false;
        bool managed = false;
        if (auto* r =
                xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, check, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
            managed = xcb_get_property_value_length(r) >= static_cast<int>(sizeof(xcb_window_t));
            std::free(r);
        }
        bool offered = false;
        if (auto* r = xcb_get_property_reply(c_, xcb_get_property(c_, 0, root_, supported, XCB_ATOM_ATOM, 0, 1024),
                                             nullptr)) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            const int count = xcb_get_property_value_length(r) / static_cast<int>(sizeof(xcb_atom_t));
            for (int i = 0; i < count && !offered; ++i) offered = atoms[i] == request;
            std::free(r);
        }
        return managed && offered;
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

bool waitForWindowManager() {
#if QT_CONFIG(xcb)
    xcb_connection_t* qt = qtConnection();
    if (!qt) return false;
    static ManagerProbe probe;
    if (!probe.usable()) return false;
    // What Qt asked is at the server, so at the manager before the question.
    roundTrip(qt);
    probe.ask();
    roundTrip(qt);
    return true;
#else
    return false;
#endif
}

QStringList allowedActions(QWidget* window) {
    QStringList out;
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection()) return out;
    xcb_connection_t* c = x11->connection();
    const xcb_atom_t allowed = atomNamed(c, "_NET_WM_ALLOWED_ACTIONS");
    if (allowed == XCB_ATOM_NONE) return out;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), allowed, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!reply) return out;
    const auto* actions = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / static_cast<int>(sizeof(xcb_atom_t));
    for (int i = 0; i < count; ++i) {
        xcb_get_atom_name_reply_t* named = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, actions[i]), nullptr);
        if (!named) continue;
        QString text = QString::fromLatin1(xcb_get_atom_name_name(named), xcb_get_atom_name_name_length(named));
        std::free(named);
        out << text.remove(QStringLiteral("_NET_WM_ACTION_"));
    }
    std::free(reply);
#else
    (void)window;
#endif
    return out;
}

std::string whereTheKeyboardIs() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return {};
    xcb_connection_t* c = x11->connection();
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
    const xcb_atom_t active = atomNamed(c, "_NET_ACTIVE_WINDOW");
    if (active == XCB_ATOM_NONE) return said;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
        if (xcb_get_property_value_length(reply) >= static_cast<int>(sizeof(xcb_window_t)))
            said += ", the window manager's active window " +
                    named(*static_cast<const xcb_window_t*>(xcb_get_property_value(reply)));
        std::free(reply);
    }
    return said;
#else
    return {};
#endif
}

}  // namespace desktoptest
