// kestrane40 as the view benches start it: unattended (message boxes go to
// stderr with their default answer), on the real fonts, connected to the
// database given (a file or a connect string, written to the settings), with
// the book of that caption open and what its opening posted handled. Null
// when it did not start or the book did not open.
#pragma once
#include <string>
#include <vector>

#include "brastow/brastowapp.h"
#include "desktop/desktop.h"
#include "host/books.h"
#include "host/mainframe.h"
#include "host/startup.h"

namespace benchviews {

// The shown window of that id among the window's children, at any depth.
inline HWND childWithId(HWND parent, int id) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(c) == id && IsWindowVisible(c)) return c;
        if (HWND found = childWithId(c, id)) return found;
    }
    return nullptr;
}

inline host::MainFrame* startOnBook(plat::desktop::Desktop& desktop, const std::string& given, const char* caption) {
    desktop.setUnattended(true);
    host::useScreenFonts();
    BrastowApp.writeProfileString(
        "ConnectStr",
        (given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";").c_str());
    host::MainFrame* frame = host::start(host::Options{}, host::libraryBooks());
    if (!frame) return nullptr;
    desktop.sync();
    const std::vector<host::BookEntry>& books = host::libraryBooks();
    size_t at = 0;
    while (at < books.size() && books[at].caption != caption) ++at;
    if (at == books.size() || !frame->openBook(at)) return nullptr;
    desktop.sync();
    // What the book posted while opening (a page's first list) is done
    // before the click, as it is before anyone clicks.
    for (MSG m; PeekMessage(&m, nullptr, 0, 0, PM_REMOVE);) {
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    desktop.sync();
    return frame;
}

}  // namespace benchviews
