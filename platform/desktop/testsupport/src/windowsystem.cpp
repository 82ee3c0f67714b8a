#include "desktoptest/windowsystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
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
}  // namespace
#endif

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
