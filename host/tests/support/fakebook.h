// A book for the main program's tests: it has the interface of the
// libraries' books, makes a tab window in the main window as they do, and
// writes each call into a shared log.
#pragma once
#include <string>
#include <vector>

#include "brastow/brastowapp.h"
#include "host/books.h"
#include "platform/commoncontrols.h"

namespace hosttest {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

template <int N>
class FakeBook {
public:
    static constexpr const char* name() { return N == 1 ? "data" : N == 2 ? "report" : "broken"; }
    FakeBook(CWnd* owner, UINT id, LONG* result) : owner_(owner) {
        // What a book reads when it is made: the read-only flag of the pages.
        calls().push_back(std::string(name()) + " made, read-only " +
                          BrastowApp.getProfileString("mfcLabelRO", "0").str());
        if (N == 3) {
            *result = E_FAIL;
            return;
        }
        RECT r{};
        ::GetClientRect(*owner, &r);
        tab_ = CreateWindowEx(0, WC_TABCONTROL, "", WS_CHILD | WS_CLIPCHILDREN | WS_TABSTOP, 0, 0, r.right, r.bottom,
                              *owner, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<char*>(name());
        SendMessage(tab_, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        *result = S_OK;
    }
    virtual ~FakeBook() {
        calls().push_back(std::string(name()) + " deleted");
        if (IsWindow(tab_)) DestroyWindow(tab_);
    }
    HWND window() const { return tab_; }

    void bookShow(BOOL show) {
        log(show ? "show" : "hide");
        ShowWindow(tab_, show ? SW_SHOW : SW_HIDE);
    }
    void bookSize(UINT, int cx, int cy) {
        log("size " + std::to_string(cx) + "x" + std::to_string(cy));
        SetWindowPos(tab_, nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOMOVE);
    }
    void bookMove(int, int) {}
    BOOL bookCmdMsg(UINT id, int, void*, AFX_CMDHANDLERINFO*) {
        log("command " + std::to_string(id));
        return TRUE;
    }
    BOOL bookPreTranslateMessage(MSG*) { return FALSE; }
    LONG bookEditCopy() { return log("copy"); }
    LONG bookEditCut() { return log("cut"); }
    LONG bookEditPaste() { return log("paste"); }
    LONG bookPrint() { return log("print"); }
    LONG bookPrintPreview() { return log("preview"); }
    LONG bookSetFont() { return log("font"); }
    LONG bookFileOpen() { return log("open"); }
    LONG bookFileSave() { return log("save"); }
    void remoteDestroy() { log("remote destroyed"); }
    void remoteCreate(CWnd* parent) { log(parent ? "remote shown over the window" : "remote shown"); }

private:
    LONG log(const std::string& what) {
        calls().push_back(std::string(name()) + " " + what);
        return S_OK;
    }
    CWnd* owner_;
    HWND tab_ = nullptr;
};

using DataBook = FakeBook<1>;
using ReportBook = FakeBook<2>;
using BrokenBook = FakeBook<3>;

// A table like the program's: two books, the second with a command and a menu
// item of its own.
inline std::vector<host::BookEntry> table() {
    return {
        host::hostBook<DataBook>("&Data"),
        host::hostBook<ReportBook>("&Reports")
            .on<ReportBook>(32800, [](ReportBook& b) { b.remoteDestroy(); })
            .item<ReportBook>("Remote &File Management...", [](ReportBook& b, CWnd* frame) { b.remoteCreate(frame); }),
        host::hostBook<BrokenBook>("&Broken")};
}

}  // namespace hosttest
