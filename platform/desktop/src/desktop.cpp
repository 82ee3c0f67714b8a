// The desktop view's start and end, and the program's message loop.
#include "desktop/desktop.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <clocale>
#include <cstdlib>
#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

#include "backend.h"
#include "input.h"
#include "platform/printing.h"
#include "views.h"

namespace plat::desktop {

namespace {

struct State {
    QtBackend backend;
    InputFilter filter;
    QTimer flushSoon;
    QTimer focusCheck;  // Qt's active window against the X server's focus
    int focusChecks = 0;
    int printNotes = 0;
};
State* g_state = nullptr;

// After a print the user learns where a file went, or why the print failed
// (a job the user cancelled needs no word).
void tellPrinted(const plat::print::JobRecord& job) {
    std::string text;
    if (job.ok && !job.file.empty())
        text = "\"" + job.document + "\" was printed to\n" + job.file;
    else if (!job.ok && !job.cancelled)
        text = "\"" + job.document + "\" could not be printed on " + job.printer + ":\n" + job.error;
    if (text.empty()) return;
    MessageBox(GetActiveWindow(), text.c_str(), "Print", MB_OK | (job.ok ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
}

// The program's shown top-level window that has the X server's input focus.
QWidget* windowWithXFocus() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return nullptr;
    xcb_connection_t* c = x11->connection();
    xcb_get_input_focus_reply_t* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    if (!reply) return nullptr;
    const xcb_window_t focus = reply->focus;
    std::free(reply);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->internalWinId() == focus && top->windowType() != Qt::Popup) return top;
#endif
    return nullptr;
}

// The window system can give the keyboard back to a window of the program
// without Qt hearing of it (a box closed again before the window manager
// had shown it): Qt then takes no window for active, draws no focus mark and
// takes no Alt shortcut. When Qt's active window goes to none, the X
// server's focus is looked at a few times over the next second; when it is
// on a window of the program, Qt is told.
void checkFocus() {
    if (QGuiApplication::focusWindow() || QApplication::activeWindow() || --g_state->focusChecks <= 0) {
        g_state->focusCheck.stop();
        return;
    }
    if (QWidget* focused = windowWithXFocus()) {
        g_state->focusCheck.stop();
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(focused);
        QT_WARNING_POP
        views().refocus();
    }
}

void makeApplication(int& argc, char** argv) {
    if (QApplication::instance()) return;
    // Qt keeps argc by reference: the application lives for the process.
    static int keptArgc = 0;
    keptArgc = argc;
    new QApplication(keptArgc, argv);
    argc = keptArgc;  // Qt took its own options out of argv
    // Qt set the locale from the environment; the system's figures are "C".
    std::setlocale(LC_NUMERIC, "C");
}

// The model's screen and work area are Qt's primary screen's, so windows
// open where the user can reach them.
void useQtScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    auto rectOf = [](const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; };
    plat::ui::setScreen(rectOf(screen->geometry()), rectOf(screen->availableGeometry()));
}

}  // namespace

Desktop::Desktop(int& argc, char** argv) {
    makeApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(dialogFont());
    useQtScreen();
    g_state = new State;
    g_state->flushSoon.setSingleShot(true);
    QObject::connect(&g_state->flushSoon, &QTimer::timeout, [] { views().flush(); });
    // Changes that arrive while Qt's loop runs (a handler called from a Qt
    // event) are shown as soon as the loop is free.
    views().setWakeUp([] {
        if (g_state && !g_state->flushSoon.isActive()) g_state->flushSoon.start(0);
    });
    // A window the window system made active (a window manager raises it
    // then), a box or a dialog of Qt's own among them, leaves the model's
    // topmost windows in front. An open popup menu stays over them.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &g_state->flushSoon, [](QWindow* now) {
        if (now && now->type() != Qt::Popup) views().keepTopmostInFront();
        if (!now) {
            g_state->focusChecks = 5;
            g_state->focusCheck.start(200);
        }
    });
    QObject::connect(&g_state->focusCheck, &QTimer::timeout, [] { checkFocus(); });
    qApp->installEventFilter(&g_state->filter);
    plat::ui::addObserver(&views());
    plat::ui::setBackend(&g_state->backend);
    g_state->printNotes = plat::print::addJobObserver(tellPrinted, false);
    views().adoptExisting();
}

Desktop::~Desktop() {
    plat::print::removeJobObserver(g_state->printNotes);
    plat::ui::setBackend(nullptr);
    plat::ui::removeObserver(&views());
    views().setWakeUp(nullptr);
    views().clear();
    qApp->removeEventFilter(&g_state->filter);
    delete g_state;
    g_state = nullptr;
    plat::ui::resetScreen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Desktop::sync() {
    views().flush();
    giveKeptKeys();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    views().flush();
}

bool Desktop::catchingUp() const { return views().catchingUp(); }

int Desktop::run() {
    MSG m{};
    while (GetMessage(&m, nullptr, 0, 0)) {
        if (plat::ui::preTranslate(m)) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    views().flush();
    return static_cast<int>(m.wParam);
}

QWidget* Desktop::widget(HWND hwnd) const {
    views().flush();
    View* v = views().find(hwnd);
    return v ? v->widget() : nullptr;
}

HWND Desktop::window(QWidget* widget) const {
    View* v = views().owning(widget);
    return v ? v->hwnd() : nullptr;
}

QPoint Desktop::screenPoint(HWND hwnd, POINT client) const {
    views().flush();
    ClientToScreen(hwnd, &client);
    return toGlobal(hwnd, client);
}

void Desktop::setUnattended(bool on) { g_state->backend.unattended = on; }
int Desktop::questionsAsked() const { return g_state->backend.asked; }

}  // namespace plat::desktop
