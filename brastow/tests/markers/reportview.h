// A report view as the console's result page makes it, in a plain frame, with
// helpers to read its text and formats back.
#pragma once
#include <string>

#include "brastow/bookrichedit.h"
#include "testsupport/desktop.h"

namespace markerstest {

struct ReportView {
    CWnd frame;
    bookRichEdit view{&frame, nullptr};
    explicit ReportView(const char* caption = "Water Report") {
        frame.CreateEx(0, "#32770", caption, WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        view.Create(nullptr, "", 0x50B10004, CRect(10, 52, 780, 495), &frame, 2035);
        view.GetRichEditCtrl().LimitText(0x100000);
        view.bookEditSetFont();
        view.bookEditSetMargins(0.5, 0.5, 0.5, 0.5);
    }
    CRichEditCtrl& edit() { return view.GetRichEditCtrl(); }
    std::string text() { return view.outputText().str(); }
    DWORD effectsAt(long cp) {
        edit().SetSel(cp, cp + 1);
        CHARFORMAT2 cf{};
        cf.cbSize = sizeof cf;
        edit().GetSelectionCharFormat(cf);
        return cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_PROTECTED);
    }
    // The whole content as RTF: text and every character's format.
    std::string rtf() {
        std::string out;
        EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&out), 0,
                      [](DWORD_PTR cookie, BYTE* buffer, LONG count, LONG* done) -> DWORD {
                          reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buffer), count);
                          *done = count;
                          return 0;
                      }};
        edit().StreamOut(SF_RTF, es);
        return out;
    }
    // Types as the user does, at the caret.
    void type(const char* keys, testsupport::TestDesktop& desk) {
        plat::ui::input::type(view.m_hWnd, keys);
        desk.pump();
    }
};

}  // namespace markerstest
