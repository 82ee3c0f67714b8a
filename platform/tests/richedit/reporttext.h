// A report text for the printing tests: numbered lines in Courier New 10 pt,
// 83 dots a line at 600 dpi, so 65 lines fill the 9 inches of a Letter page
// with one-inch margins.
#pragma once
#include <string>

#include "platform/cstring.h"
#include "platform/richedit.h"

namespace richtests {

inline std::string reportLine(int n) { return plat::format("Line %04d of the water report, with a few words", n); }

// Fills a rich edit with `lines` lines of the report in Courier New 10 pt.
inline void fillReport(CRichEditCtrl& edit, CFont& font, int lines) {
    edit.LimitText(0x100000);
    font.CreatePointFont(100, "Courier New");
    edit.SetFont(&font);
    std::string text;
    for (int i = 1; i <= lines; ++i) text += reportLine(i) + "\r\n";
    edit.SetWindowText(text.c_str());
}

}  // namespace richtests
