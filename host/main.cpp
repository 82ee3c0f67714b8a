// kestrane40: the main program. It shows the main window on the desktop,
// opens the books of the libraries and runs until the window is closed.
//
//   kestrane40 [-RO1 | -RO0] [--smoke]
//
// -RO1 and -RO0 set the books' read-only flag before any book is made (the
// setup program's client shortcuts give -RO1). --smoke starts as usual, checks
// that the main window is on the screen on a working database without a
// question asked and that the start-up is over (the Order page takes input),
// and ends: 0 when all is well.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <filesystem>
#include <string>

#include "brastow/brastowapp.h"
#include "desktop/desktop.h"
#include "host/mainframe.h"
#include "host/startup.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"

namespace {

// The window is on the screen once the window system shows it.
bool waitShown(plat::desktop::Desktop& desktop, HWND hwnd) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        desktop.sync();
        QWidget* w = desktop.widget(hwnd);
        if (w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) return true;
    }
    return false;
}

// A page dialog of the window that takes no input yet (the Order page until
// its first list is read).
BOOL CALLBACK findWaitingPage(HWND child, LPARAM found) {
    char name[16] = {};
    GetClassName(child, name, sizeof name);
    if (std::string(name) != "#32770" || IsWindowEnabled(child)) return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// The start-up is over once what it posted has run and every page takes
// input: the Order page is enabled after the window is up.
bool waitSettled(plat::desktop::Desktop& desktop, HWND hwnd) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        desktop.sync();
        for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        bool waiting = false;
        EnumChildWindows(hwnd, findWaitingPage, reinterpret_cast<LPARAM>(&waiting));
        MSG next;
        if (!waiting && !PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE)) return true;
    }
    return false;
}

int smokeCheck(plat::desktop::Desktop& desktop, host::MainFrame* frame) {
    int failures = 0;
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "kestrane40 --smoke: %s\n", what.c_str());
        ++failures;
    };
    HWND hwnd = frame->m_hWnd;
    if (!waitShown(desktop, hwnd))
        fail("the main window did not come up");
    else if (!waitSettled(desktop, hwnd))
        fail("a page still takes no input a minute after the start");
    std::string connect = BrastowApp.getProfileString("ConnectStr", "").str();
    std::string file = plat::db::databaseFile(connect);
    if (connect.empty())
        fail("no database is configured");
    else if (!file.empty() && !std::filesystem::is_regular_file(file))
        fail("the database file " + file + " is missing");
    if (desktop.questionsAsked() > 0) fail("a question was asked");
    if (failures == 0) std::printf("kestrane40: up on %s\n", plat::db::storedForm(connect).c_str());
    ::DestroyWindow(hwnd);
    desktop.sync();
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    plat::db::useOwnDriverList((std::filesystem::path(plat::diag::path()).parent_path() / "odbc").string());
    plat::desktop::Desktop desktop(argc, argv);  // Qt takes its own options out of argv first
    host::Options options = host::parseOptions(argc, argv);
    host::useScreenFonts();
    if (options.smoke) desktop.setUnattended(true);
    host::MainFrame* frame = host::start(options, host::libraryBooks());
    if (!frame) {
        std::fprintf(stderr, "kestrane40: the main window could not be made\n");
        return 1;
    }
    if (options.smoke) return smokeCheck(desktop, frame);
    return desktop.run();
}
