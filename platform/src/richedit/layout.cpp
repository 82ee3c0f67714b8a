// Page layout of the rich-text model: lines wrapped at blanks to the width of
// the rectangle, measured through the text-metrics interface, stacked until the
// next one would not fit. A pure function of the text and the request.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/richtext.h"

namespace plat::rich {

namespace {
constexpr LONG kTabStopTwips = 720;  // default stops every half inch

// An inch has 1440 twips, so 720 at 96 dpi give 48. At 1440 dpi a value stays as it is, which
// makes twips the unit when a request names no resolution.
LONG toDevice(LONG twips, int dpi) { return static_cast<LONG>(std::lround(static_cast<double>(twips) * dpi / 1440.0)); }

bool isBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }
}  // namespace

// A negative lfHeight asks for the character height rather than the cell height: 240 twips at 96
// dpi give -16. Zeroing first also ends the face name, since strncpy leaves the last character
// alone.
LOGFONT logFontOf(const CharFormat& f, int dpi) {
    LOGFONT lf;
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = -toDevice(f.height, dpi);
    lf.lfWeight = (f.effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (f.effects & CFE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (f.effects & CFE_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (f.effects & CFE_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = f.charset;
    lf.lfPitchAndFamily = f.pitchAndFamily;
    std::strncpy(lf.lfFaceName, f.face.c_str(), LF_FACESIZE - 1);
    return lf;
}

namespace {
// Measures stretches of the text in the formats they carry.
class Measure {
public:
    Measure(const Document& doc, int dpi, plat::text::Provider& metrics) : doc_(doc), dpi_(dpi), m_(metrics) {}

    // Splits the stretch where the format changes. Comparing addresses is enough, because equal
    // formats are interned as one entry.
    LONG width(LONG from, LONG to) {
        LONG w = 0;
        const std::string& t = doc_.text();
        while (from < to) {
            const CharFormat& f = doc_.formatAt(from);
            LONG end = from + 1;
            while (end < to && &doc_.formatAt(end) == &f) ++end;
            w += m_.textWidth(font(f), dpi_,
                              std::string_view(t).substr(static_cast<size_t>(from), static_cast<size_t>(end - from)));
            from = end;
        }
        return w;
    }

    LONG width(const CharFormat& f, std::string_view s) { return m_.textWidth(font(f), dpi_, s); }

    // One character's width, asked of the provider once per format.
    LONG width(LONG cp) {
        const CharFormat& f = doc_.formatAt(cp);
        auto c = static_cast<unsigned char>(doc_.text()[static_cast<size_t>(cp)]);
        auto [it, added] = chars_.try_emplace(&f);
        // -1 marks a width not asked for yet, as 0 is a possible width.
        if (added) it->second.fill(-1);
        LONG& w = it->second[c];
        if (w < 0) w = m_.textWidth(font(f), dpi_, std::string_view(doc_.text()).substr(static_cast<size_t>(cp), 1));
        return w;
    }

    const plat::text::Metrics& metrics(const CharFormat& f) {
        auto it = metrics_.find(&f);
        if (it == metrics_.end()) it = metrics_.emplace(&f, m_.metrics(font(f), dpi_)).first;
        return it->second;
    }

private:
    // References into an unordered_map survive later insertions, so a font handed out stays valid
    // while others are added.
    const LOGFONT& font(const CharFormat& f) {
        auto it = fonts_.find(&f);
        if (it == fonts_.end()) it = fonts_.emplace(&f, logFontOf(f, dpi_)).first;
        return it->second;
    }

    const Document& doc_;
    // Fixed for the object's life, so the caches need no resolution in their keys.
    int dpi_;
    plat::text::Provider& m_;
    // Formats live in the document's table for its lifetime, so their address is a key.
    std::unordered_map<const CharFormat*, LOGFONT> fonts_;
    std::unordered_map<const CharFormat*, plat::text::Metrics> metrics_;
    std::unordered_map<const CharFormat*, std::array<LONG, 256>> chars_;
};
}  // namespace

// Fills one page: finds where a line ends, takes its height, then places its runs, until the
// height, a form feed or the end of the range stops it. Positions are device units at the
// request's dpi, counted from the rectangle's corner, which drawPage adds. The page's next is
// where the following page has to start.
Page Document::layoutPage(const PageRequest& rq) const {
    plat::text::Provider& provider = rq.metrics ? *rq.metrics : plat::text::current();
    int dpi = rq.dpi > 0 ? rq.dpi : 1440;
    Measure measure(*this, dpi, provider);
    CHARRANGE r = clampRange(rq.chrg.cpMin, rq.chrg.cpMax);
    LONG width = std::max(LONG{1}, toDevice(rq.rc.right, dpi) - toDevice(rq.rc.left, dpi));
    LONG height = toDevice(rq.rc.bottom, dpi) - toDevice(rq.rc.top, dpi);
    LONG tabStop = std::max(LONG{1}, toDevice(kTabStopTwips, dpi));

    Page page;
    page.cpMin = r.cpMin;
    LONG cp = r.cpMin;
    LONG y = 0;
    while (cp < r.cpMax) {
        // Find where the line ends.
        LONG start = cp, i = cp, x = 0, lastBreak = -1;
        bool pageBreak = false;
        while (i < r.cpMax) {
            char c = text_[static_cast<size_t>(i)];
            if (c == '\r') {
                ++i;
                break;
            }
            // A CR right after the form feed goes with it; left over, it would open the next page
            // with an empty line.
            if (c == '\f') {
                ++i;
                if (i < r.cpMax && text_[static_cast<size_t>(i)] == '\r') ++i;
                pageBreak = true;
                break;
            }
            if (c == '\t' || c == ' ') {
                // Blanks are not tested against the width, so those at a wrap hang past the edge
                // and the next line starts with the word. A tab moves on even from a stop: with
                // stops every 720, 700 goes to 720 and 720 to 1440.
                x = c == '\t' ? (x / tabStop + 1) * tabStop : x + measure.width(i);
                lastBreak = ++i;
                continue;
            }
            LONG j = i;
            while (j < r.cpMax && !isBreak(text_[static_cast<size_t>(j)])) ++j;
            LONG w = measure.width(i, j);
            if (x + w <= width) {
                x += w;
                i = j;
                continue;
            }
            // The word moves to the next line whole if a blank came before it on this one. Until a
            // blank is met lastBreak is -1, and the word is cut below.
            if (lastBreak > start) {
                i = lastBreak;
                break;
            }
            // A word wider than the line is cut where it overflows (a line holds one character at least).
            while (i < j) {
                LONG cw = measure.width(i);
                // In a width of 10 with characters 4 wide, two fit and the third would reach 12.
                // The test against start lets the first one in at any width, so i moves on.
                if (x + cw > width && i > start) break;
                x += cw;
                ++i;
            }
            break;
        }

        PlacedLine line;
        line.cpMin = start;
        line.cpMax = i;
        LONG ascent = 0, descent = 0;
        // The CR is measured too, which gives an empty line the height of its format.
        for (LONG k = start; k < i; ++k) {
            const plat::text::Metrics& m = measure.metrics(formatAt(k));
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
        }
        line.ascent = ascent;
        line.height = ascent + descent;
        // The first line is placed even when taller than the page; otherwise next would not move
        // and paginate would not end. For a line left out, cp still holds its start, where the
        // next page begins.
        if (!page.lines.empty() && y + line.height > height) break;

        // Runs to draw, with their positions.
        const WORD align = paraFormatAt(start).alignment;
        // Justified text is placed like left-aligned text; the end of the ink is needed just for
        // the other two.
        const bool aligned = align == PFA_CENTER || align == PFA_RIGHT;
        LONG rx = 0, inkEnd = 0;
        for (LONG k = start; k < i;) {
            char c = text_[static_cast<size_t>(k)];
            if (c == '\r' || c == '\f') {
                ++k;
                continue;
            }
            if (c == '\t') {
                // The same tab rule as in the search for the line's end; if they differed, runs
                // would be placed elsewhere than they were measured.
                rx = (rx / tabStop + 1) * tabStop;
                ++k;
                continue;
            }
            const CharFormat& f = formatAt(k);
            LONG end = k;
            while (end < i && &formatAt(end) == &f && text_[static_cast<size_t>(end)] != '\t' &&
                   text_[static_cast<size_t>(end)] != '\r' && text_[static_cast<size_t>(end)] != '\f') {
                ++end;
            }
            PlacedRun run{rx, k, text_.substr(static_cast<size_t>(k), static_cast<size_t>(end - k)), f};
            rx += measure.width(f, run.text);
            // Trailing blanks do not count when a line is centred or set right: ink of 60 in a
            // width of 100 shifts by 20 or 40.
            size_t ink = aligned ? run.text.find_last_not_of(' ') : std::string::npos;
            if (ink != std::string::npos)
                inkEnd = run.x + measure.width(f, std::string_view(run.text).substr(0, ink + 1));
            line.runs.push_back(std::move(run));
            k = end;
        }
        LONG shift = align == PFA_CENTER ? (width - inkEnd) / 2 : align == PFA_RIGHT ? width - inkEnd : 0;
        // A line wider than the rectangle gives a negative shift and stays at the left edge.
        if (shift > 0) {
            for (PlacedRun& run : line.runs) run.x += shift;
        }

        line.y = y;
        y += line.height;
        page.lines.push_back(std::move(line));
        cp = i;
        if (pageBreak) break;
    }
    page.next = cp;
    return page;
}

// Draws a page laid out at one resolution on a canvas of another. The positions are scaled and the
// lines are not broken again, so the canvas shows the breaks layoutPage chose.
void drawPage(const Page& page, const PageRequest& rq, Canvas& canvas) {
    plat::text::Provider& provider = rq.metrics ? *rq.metrics : plat::text::current();
    int from = rq.dpi > 0 ? rq.dpi : 1440;
    int to = canvas.dpi() > 0 ? canvas.dpi() : from;
    auto scale = [&](LONG v) { return static_cast<LONG>(std::lround(static_cast<double>(v) * to / from)); };
    LONG left = toDevice(rq.rc.left, to), top = toDevice(rq.rc.top, to);
    // Runs after the first mostly share its format: its font and ascent once.
    const CharFormat* last = nullptr;
    LONG ascent = 0;
    LOGFONT font{};
    for (const PlacedLine& line : page.lines) {
        for (const PlacedRun& run : line.runs) {
            if (!last || !(run.format == *last)) {
                last = &run.format;
                // Measured at the layout's resolution, like line.ascent, so that the two can be
                // subtracted. The difference puts the runs on one baseline: an ascent of 12 in a
                // line of 20 starts 8 lower.
                ascent = provider.metrics(logFontOf(run.format, from), from).ascent;
                font = logFontOf(run.format, to);
            }
            COLORREF color = (run.format.effects & CFE_AUTOCOLOR) ? RGB(0, 0, 0) : run.format.color;
            canvas.text(left + scale(run.x), top + scale(line.y + line.ascent - ascent), font, color, run.text);
        }
    }
}

// Returns where each page starts; the range's own start is there even if the range is empty. The
// loop ends because layoutPage places at least one line of at least one character while text
// remains, so next moves forward.
std::vector<LONG> Document::paginate(const PageRequest& rq) const {
    CHARRANGE r = clampRange(rq.chrg.cpMin, rq.chrg.cpMax);
    std::vector<LONG> starts{r.cpMin};
    PageRequest page = rq;
    page.chrg = r;
    for (;;) {
        LONG next = layoutPage(page).next;
        if (next >= r.cpMax) break;
        starts.push_back(next);
        page.chrg.cpMin = next;
    }
    return starts;
}

}  // namespace plat::rich
