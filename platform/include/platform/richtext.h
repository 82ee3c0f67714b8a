// The rich-text model behind the rich edit control: 8-bit text with a format
// per character and a format per paragraph, a selection, the protection rule,
// RTF and plain-text streams, and page layout for printing. It knows nothing of
// windows: the control wraps it, and tests use it alone.
//
// Line ends inside are a single CR; CR LF and lone LF coming in become CR. A
// form feed is a page break.
#pragma once
#include <compare>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/richformat.h"
#include "platform/textmetrics.h"

namespace plat::rich {

// What the model holds of a character's format.
struct CharFormat {
    std::string face = "MS Sans Serif";
    LONG height = 160;              // twips
    DWORD effects = CFE_AUTOCOLOR;  // held bits only (kHeldEffects)
    COLORREF color = 0;             // 0 while CFE_AUTOCOLOR is on
    BYTE charset = 0;
    BYTE pitchAndFamily = 0x22;  // family in the high nibble, pitch in the low two bits
    auto operator<=>(const CharFormat&) const = default;
};

struct ParaFormat {
    WORD alignment = PFA_LEFT;
    auto operator<=>(const ParaFormat&) const = default;
};

constexpr DWORD kHeldEffects = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED | CFE_AUTOCOLOR;
constexpr DWORD kHeldMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_PROTECTED | CFM_COLOR |
                            CFM_SIZE | CFM_FACE | CFM_CHARSET;

// Formatted text as streams carry it: runs of one format, and one paragraph
// format per paragraph (the number of CRs in the text, plus one for the last).
struct Run {
    CharFormat format;
    std::string text;
    bool operator==(const Run&) const = default;
};
struct Content {
    std::vector<Run> runs;
    std::vector<ParaFormat> paras;
    std::string text() const;
    bool operator==(const Content&) const = default;
};

// RTF of our own: written for everything the model holds and read back exactly;
// other writers' RTF is read for text, fonts, colours, the held effects and
// alignment, and the rest is skipped. `base` is the format of text that no
// group sets (the control's default).
std::string writeRtf(const Content& content);
Content readRtf(std::string_view rtf, const CharFormat& base);

// A change that asks before it touches protected text: the record of the
// parent's EN_PROTECTED.
struct ProtectedChange {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    CHARRANGE chrg{0, 0};
};

// The message behind a change, passed on to the protection question. msg 0:
// the operation's own message (EM_REPLACESEL, EM_SETCHARFORMAT, ...).
struct Request {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// One laid-out line of a page, in device units of the measuring device, from
// the top left of the formatting rectangle.
struct PlacedRun {
    LONG x = 0;
    LONG cpMin = 0;
    std::string text;  // what is drawn: no CR, form feed or tab
    CharFormat format;
};
struct PlacedLine {
    LONG cpMin = 0;
    LONG cpMax = 0;  // past its last character (CR or form feed included)
    LONG y = 0;
    LONG height = 0;
    LONG ascent = 0;
    std::vector<PlacedRun> runs;
};
struct Page {
    LONG cpMin = 0;
    LONG next = 0;  // the first character that did not fit (or the range's end)
    std::vector<PlacedLine> lines;
};
struct PageRequest {
    CHARRANGE chrg{0, -1};
    RECT rc{0, 0, 0, 0};                      // twips
    int dpi = 1440;                           // of the measuring device
    plat::text::Provider* metrics = nullptr;  // nullptr: plat::text::current()
};

// dwError values that the model sets itself.
constexpr DWORD kStreamFailed = 0x80004005;     // E_FAIL: no callback, or it took nothing
constexpr DWORD kStreamRefused = 0x80070005;    // E_ACCESSDENIED: protection refused the stream-in
constexpr DWORD kStreamTooLong = 0x8007006F;    // the text limit cut what came in
constexpr DWORD kStreamBadFormat = 0x80070057;  // E_INVALIDARG: neither SF_TEXT nor SF_RTF

// The LOGFONT that draws a format on a device of `dpi`.
LOGFONT logFontOf(const CharFormat& format, int dpi);

// Where a laid-out page is drawn: a device context, or a test's recorder.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual int dpi() const = 0;
    // (x, y) is the top left of the text's cell, in the canvas's device units.
    virtual void text(LONG x, LONG y, const LOGFONT& font, COLORREF color, std::string_view text) = 0;
};
// Draws a page laid out by `request` (its rectangle and resolution) on the
// canvas: runs keep their place at the canvas's resolution and stand on their
// line's common baseline; automatic colour is black.
void drawPage(const Page& page, const PageRequest& request, Canvas& canvas);

class Document {
public:
    Document();

    // Text -----------------------------------------------------------------------
    LONG length() const { return static_cast<LONG>(text_.size()); }
    const std::string& text() const { return text_; }
    // cpMax -1 or past the end: to the end.
    std::string textRange(LONG cpMin, LONG cpMax) const;
    // Replaces everything, in the default format; protection is not asked (a reset).
    void setText(std::string_view text);

    // Selection ------------------------------------------------------------------
    CHARRANGE selection() const { return sel_; }
    // EM_SETSEL rules: (0, -1) all; cpMin -1 drops the selection to a caret at
    // its end; a negative cpMax is the end; the pair may come in either order.
    void select(LONG cpMin, LONG cpMax);
    std::string selectedText() const { return textRange(sel_.cpMin, sel_.cpMax); }
    // Replaces the selection by `text` in the insertion format; the caret ends
    // after it. False when protection refused; the text limit cuts what goes in.
    bool replaceSelection(std::string_view text, const Request& why = {});
    // The same with formatted text (paste, stream-in of a selection): its own
    // formats, and its paragraph formats on the line ends it brings.
    bool replaceSelection(const Content& content, const Request& why = {});
    // The user's own keys: refused while read-only as well.
    bool type(std::string_view text);
    bool deleteKey(bool backward);

    // Character formats ------------------------------------------------------
    // scope is SCF_DEFAULT, SCF_SELECTION (the insertion format on a caret),
    // SCF_SELECTION | SCF_WORD or SCF_ALL. Accepts CHARFORMAT and CHARFORMAT2 by
    // cbSize. False on a bad size or when protection refused.
    bool setCharFormat(UINT scope, const CHARFORMAT2& cf, const Request& why = {});
    // Fills a CHARFORMAT2 (cbSize 84) and returns its mask: on a selection, the
    // bits of what is the same over all of it; the values are its first character's.
    DWORD charFormat(UINT scope, CHARFORMAT2& out) const;
    const CharFormat& formatAt(LONG cp) const;
    const CharFormat& defaultFormat() const;
    const CharFormat& insertionFormat() const;

    // Paragraph formats --------------------------------------------------------
    // Applies to every paragraph the selection touches.
    bool setParaFormat(const PARAFORMAT& pf);
    DWORD paraFormat(PARAFORMAT2& out) const;
    ParaFormat paraFormatAt(LONG cp) const;

    // Lines (one per CR) and scrolling ---------------------------------------------
    LONG lineCount() const;
    LONG lineIndex(LONG line) const;   // -1: the caret's line; -1 back past the last
    LONG lineFromChar(LONG cp) const;  // -1: the caret's
    LONG lineLength(LONG cp) const;
    LONG firstVisibleLine() const { return firstVisible_; }
    bool lineScroll(LONG lines);

    // Limits, options, events ------------------------------------------------------
    LONG textLimit() const { return limit_; }
    void setTextLimit(LONG limit);  // 0 or less: 64K
    DWORD options() const { return options_; }
    DWORD setOptions(WORD op, DWORD options);
    DWORD eventMask() const { return eventMask_; }
    DWORD setEventMask(DWORD mask);  // returns the previous mask

    // Streams ------------------------------------------------------------------------
    // format SF_TEXT or SF_RTF, with SFF_SELECTION for the selection only. Out:
    // bytes written; SF_TEXT writes CR LF line ends. In: characters read; a
    // failed or refused stream-in changes nothing.
    LONG streamOut(UINT format, EDITSTREAM& es) const;
    LONG streamIn(UINT format, EDITSTREAM& es);
    Content content(LONG cpMin, LONG cpMax) const;
    // Replaces everything (paragraph formats from content.paras).
    void setContent(const Content& content);

    // Pagination -----------------------------------------------------------------------
    // Lays out chrg from its start into rc; the page ends where the next line
    // does not fit (a page takes at least one line) or after a form feed (with a
    // CR right after it).
    Page layoutPage(const PageRequest& request) const;
    // Page starts of chrg in pages of rc; the same answer every time.
    std::vector<LONG> paginate(const PageRequest& request) const;

    // Counts every change of text, format or selection, so a view knows when to refresh.
    uint64_t revision() const { return revision_; }

    // Events -------------------------------------------------------------------------
    // Asked (with ENM_PROTECTED in the event mask) before a change touches
    // protected text; non-zero refuses.
    std::function<LRESULT(const ProtectedChange&)> onProtected;
    std::function<void()> onChange;   // after the text changed (ENM_CHANGE)
    std::function<void()> onMaxText;  // text cut at the limit

private:
    // A value per character kept as runs of one value: a run of text in one
    // format costs one entry, however long it is.
    class ValueRuns {
    public:
        struct Span {
            uint32_t start;  // the first character of the run
            uint32_t value;
        };
        uint32_t at(LONG cp) const;  // 0 <= cp < the characters covered
        // Replaces the values of [from, to) by `count` values given as runs
        // (starts from 0, each run to the next one's start, the last to count).
        void replace(LONG from, LONG to, std::span<const Span> with, LONG count);
        void fill(LONG from, LONG to, uint32_t value);
        void clear() { runs_.clear(), size_ = 0, hint_ = 0; }
        // f(from, to, value) for each run over [from, to), clipped to it.
        template <class F>
        void each(LONG from, LONG to, F&& f) const;

    private:
        size_t runAt(LONG cp) const;  // the run holding cp
        std::vector<Span> runs_;      // starts ascending from 0; neighbours differ
        LONG size_ = 0;
        mutable size_t hint_ = 0;  // the run runAt found last (the model is one thread's, as its control is)
    };

    uint32_t intern(const CharFormat& f);
    uint32_t intern(const ParaFormat& f);
    bool allowed(LONG cpMin, LONG cpMax, bool insertion, UINT defaultMsg, const Request& why);
    bool insertContent(const Content& content, const Request& why, bool* truncated);
    bool replaceRange(LONG cpMin, LONG cpMax, std::string_view text, uint32_t cf, const Request& why, UINT defaultMsg);
    // Text with its formats as runs (starts from 0), cut to `room`: true if cut.
    bool gather(const Content& content, LONG room, std::string& text, std::vector<ValueRuns::Span>& formats);
    void insertCells(LONG at, std::string_view text, std::span<const ValueRuns::Span> cfs,
                     const std::vector<uint32_t>* pfs);
    void eraseCells(LONG cpMin, LONG cpMax);
    void applyCharFormat(LONG cpMin, LONG cpMax, DWORD mask, const CHARFORMAT2& cf);
    uint32_t paraIndexAt(LONG cp) const;
    void caretMoved();
    void changed();
    CHARRANGE clampRange(LONG cpMin, LONG cpMax) const;

    std::string text_;
    ValueRuns cf_;      // the character formats
    ValueRuns pf_;      // meaningful on CRs: the format of the paragraph the CR ends
    LONG crCount_ = 0;  // line ends in text_, kept as it changes
    uint32_t endPf_;    // format of the last paragraph (no CR ends it)
    std::vector<CharFormat> charFormats_;
    std::vector<ParaFormat> paraFormats_;
    std::map<CharFormat, uint32_t> charIndex_;
    std::map<ParaFormat, uint32_t> paraIndex_;
    uint32_t defaultCf_;
    uint32_t insertionCf_;
    CHARRANGE sel_{0, 0};
    LONG firstVisible_ = 0;
    LONG limit_ = 32767;
    DWORD options_ = 0;
    DWORD eventMask_ = 0;
    uint64_t revision_ = 0;
};

// What copy and cut put aside and paste brings back: formatted text, shared
// by the rich edit controls of the process.
Content& clipboard();

// The control's answer to one window message on its model (what the
// RichEdit20A window procedure does, apart from the window): handled is false
// for the messages it leaves to the window's default handling.
struct Answer {
    bool handled;
    LRESULT result;
};
Answer handleMessage(Document& doc, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace plat::rich
