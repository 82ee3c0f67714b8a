// Plain text laid into a page rectangle, line by line, as the edit view prints.
#include "platform/printloop.h"

namespace plat::print {

namespace {
constexpr int kTabChars = 8;

// One source line as drawn: tabs expanded to blanks up to the next stop.
struct Shown {
    std::string text;
    std::vector<int> x;       // left edge of each character; one more for the end
    std::vector<size_t> src;  // source offset of each character
};

Shown expand(std::string_view line, const INT* widths, int tabStop) {
    Shown s;
    int x = 0;
    int blank = std::max(1, widths[static_cast<unsigned char>(' ')]);
    for (size_t k = 0; k < line.size(); ++k) {
        char c = line[k];
        int next = c == '\t' ? (tabStop > 0 ? (x / tabStop + 1) * tabStop : x + blank)
                             : x + widths[static_cast<unsigned char>(c)];
        do {
            s.text += c == '\t' ? ' ' : c;
            s.x.push_back(x);
            s.src.push_back(k);
            x = c == '\t' ? std::min(next, x + blank) : next;
        } while (x < next);
    }
    s.x.push_back(x);
    s.src.push_back(line.size());
    return s;
}
}  // namespace

size_t printTextInRect(CDC& dc, CRect& rect, std::string_view text, size_t start, bool wordWrap, bool draw) {
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    int lineHeight = std::max<LONG>(1, tm.tmHeight + tm.tmExternalLeading);
    INT widths[256];
    dc.GetCharWidth(0, 255, widths);
    int tabStop = kTabChars * tm.tmAveCharWidth;
    int width = rect.Width();
    int y = rect.top;
    size_t i = start;
    while (i < text.size() && y + lineHeight <= rect.bottom) {
        size_t end = text.find_first_of("\r\n", i);
        if (end == std::string_view::npos) end = text.size();
        Shown line = expand(text.substr(i, end - i), widths, tabStop);
        size_t fit = line.text.size();
        size_t next = end;
        if (line.x.back() > width) {
            fit = 0;
            while (fit < line.text.size() && line.x[fit + 1] <= width) ++fit;
            if (wordWrap) {
                // After the last blank that fits; inside the word when there is none.
                size_t blank = fit ? line.text.rfind(' ', fit - 1) : std::string::npos;
                if (blank != std::string::npos && blank > 0) fit = blank + 1;
                fit = std::max<size_t>(fit, 1);  // a character wider than the page still moves on
                next = i + line.src[fit];
            }
        }
        std::string shown = line.text.substr(0, fit);
        if (next != end)
            while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        if (draw && !shown.empty()) dc.TextOut(rect.left, y, CString(shown));
        y += lineHeight;
        i = next;
        if (i == end && i < text.size()) i += text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
    }
    rect.bottom = y;
    return i;
}

}  // namespace plat::print
