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

QStringList allowedActions(QWidget* window) {
    QStringList out;
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection()) return out;
    xcb_connection_t* c = x11->connection();
    const char* name = "_NET_WM_ALLOWED_ACTIONS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom) return out;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window->winId()), atom->atom, XCB_ATOM_ATOM, 0, 64),
        nullptr);
    std::free(atom);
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
    const char* name = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!atom) return said;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr)) {
        if (xcb_get_property_value_length(reply) >= static_cast<int>(sizeof(xcb_window_t)))
            said += ", the window manager's active window " +
                    named(*static_cast<const xcb_window_t*>(xcb_get_property_value(reply)));
        std::free(reply);
    }
    std::free(atom);
    return said;
#else
    return {};
#endif
}

}  // namespace desktoptest
