// The rich-text model alone: text and line ends, selection, character and
// paragraph formats, lines, limits, options and the protection rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/richtext.h"
#include "platform/winapi.h"

using plat::rich::Document;
using plat::rich::ProtectedChange;

namespace {

// cbSize is filled in because setCharFormat checks it before it takes anything. A bit named in the
// mask but absent from `on` switches that effect off, so effects(CFM_BOLD, 0) means "not bold"
// rather than "leave bold alone".
CHARFORMAT2 effects(DWORD mask, DWORD on) {
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = mask;
    cf.dwEffects = on;
    return cf;
}

// The height is in twips, twenty to the point, so 240 is 12 pt. The name is copied without a
// length check and must fit szFaceName with its terminator.
CHARFORMAT2 face(const char* name, LONG twips) {
    CHARFORMAT2 cf = effects(CFM_FACE | CFM_SIZE, 0);
    std::strcpy(cf.szFaceName, name);
    cf.yHeight = twips;
    return cf;
}

// Uses the short PARAFORMAT, which the model takes as well as PARAFORMAT2. Only the alignment is
// in the mask, so the paragraph's other settings are not part of the change.
PARAFORMAT align(WORD a) {
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = a;
    return pf;
}

// Moves the selection to the end first, so nothing is overwritten and the text takes the format of
// the caret there. The caller's own selection is lost.
void append(Document& d, const char* text) {
    d.select(d.length(), d.length());
    d.replaceSelection(text);
}

}  // namespace

// The line count is one more than the number of stored CRs: "a\r\rb\r" has three and so four
// lines, the last one empty. A form feed stays in the text and starts no line of its own.
TEST(RichModel, LineEndsBecomeCarriageReturns) {
    struct Case {
        const char* in;
        const char* stored;
        LONG lines;
    };
    const Case cases[] = {
        {"a\r\nb", "a\rb", 2},
        {"a\nb", "a\rb", 2},
        {"a\rb", "a\rb", 2},
        {"a\r\n\r\nb\r\n", "a\r\rb\r", 4},
        {"[-[PAGE-BREAK]-]\f\r\n", "[-[PAGE-BREAK]-]\f\r", 2},
    };
    for (const Case& c : cases) {
        Document d;
        d.replaceSelection(c.in);
        EXPECT_EQ(d.text(), c.stored) << c.in;
        EXPECT_EQ(d.lineCount(), c.lines) << c.in;
        // setText and replaceSelection are separate ways in, and both have to convert line ends
        // alike.
        Document e;
        e.setText(c.in);
        EXPECT_EQ(e.text(), c.stored) << c.in;
    }
}

TEST(RichModel, SelectionFollowsSetSelRules) {
    Document d;
    d.setText("Hello, world");
    struct Case {
        LONG a, b;
        CHARRANGE want;
        const char* text;
    };
    // An end of -1 means the end of the text, a reversed pair is put in order, and an end past the
    // text is cut back to its length, 12 here.
    const Case cases[] = {
        {0, -1, {0, 12}, "Hello, world"}, {7, 12, {7, 12}, "world"}, {5, 0, {0, 5}, "Hello"},
        {3, 100, {3, 12}, "lo, world"},   {-1, 0, {12, 12}, ""},  // drops the selection to its end
        {12, 12, {12, 12}, ""},
    };
    for (const Case& c : cases) {
        d.select(c.a, c.b);
        EXPECT_EQ(d.selection().cpMin, c.want.cpMin) << c.a << "," << c.b;
        EXPECT_EQ(d.selection().cpMax, c.want.cpMax) << c.a << "," << c.b;
        EXPECT_EQ(d.selectedText(), c.text);
    }
    EXPECT_EQ(d.textRange(0, 5), "Hello");
    // textRange reads -1 as the end of the text too, and works without regard to the selection
    // left by the loop.
    EXPECT_EQ(d.textRange(7, -1), "world");
}

TEST(RichModel, ReplacingKeepsTheInsertionFormatAndMovesTheCaret) {
    Document d;
    d.setText("plain ");
    // The date-line idiom: select the end, make the caret bold, insert.
    d.select(d.length(), d.length());
    // Starts zeroed, without cbSize, because charFormat fills in the whole structure, size
    // included. That is what lets the same structure go straight back into setCharFormat below.
    CHARFORMAT2 cf{};
    d.charFormat(SCF_SELECTION, cf);
    cf.dwMask |= CFM_BOLD | CFM_UNDERLINE;
    // Only the bold and underline bits are altered. The other values go back as they were read, so
    // the caret keeps its face, size and colour.
    cf.dwEffects = (cf.dwEffects & ~CFE_UNDERLINE) | CFE_BOLD;
    ASSERT_TRUE(d.setCharFormat(SCF_SELECTION, cf));
    ASSERT_TRUE(d.replaceSelection("April 1,2006\r\n\r\n"));
    EXPECT_EQ(d.selection().cpMin, d.length());
    // "plain " fills positions 0 to 5, so 6 is the first inserted character and 5 the last old
    // one. Formatting an empty selection must not reach back to the text before it.
    EXPECT_TRUE(d.formatAt(6).effects & CFE_BOLD);
    EXPECT_FALSE(d.formatAt(5).effects & CFE_BOLD);
    // Selecting the end again keeps the caret bold for the text that follows.
    d.select(d.length(), d.length());
    d.replaceSelection("rows");
    EXPECT_TRUE(d.formatAt(d.length() - 1).effects & CFE_BOLD);
    // Replacing a selection takes the format of its first character.
    d.select(0, 5);
    d.replaceSelection("PLAIN");
    EXPECT_FALSE(d.formatAt(0).effects & CFE_BOLD);
    EXPECT_EQ(d.text(), "PLAIN April 1,2006\r\rrows");
}

// The mask returned by charFormat marks the attributes that are uniform over the selection. Bold
// and italic cover only 0 to 4, while the face and size set afterwards cover all ten characters.
TEST(RichModel, CharFormatMaskTellsWhatTheSelectionShares) {
    Document d;
    d.setText("bold plain");
    d.select(0, 4);
    d.setCharFormat(SCF_SELECTION, effects(CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC));
    d.select(0, 10);
    d.setCharFormat(SCF_SELECTION, face("Courier New", 240));

    CHARFORMAT2 cf{};
    DWORD mask = d.charFormat(SCF_SELECTION, cf);
    EXPECT_EQ(cf.cbSize, sizeof(CHARFORMAT2));
    EXPECT_EQ(mask & (CFM_BOLD | CFM_ITALIC), 0u);  // mixed
    // Underline and protection were never switched on, yet they are in the mask: an effect that is
    // off on every character is shared just as one that is on.
    EXPECT_EQ(mask & (CFM_FACE | CFM_SIZE | CFM_UNDERLINE | CFM_PROTECTED),
              CFM_FACE | CFM_SIZE | CFM_UNDERLINE | CFM_PROTECTED);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);  // values are the first character's
    EXPECT_EQ(cf.wWeight, FW_BOLD);

    // Colour: explicit black differs from automatic colour.
    d.select(5, 10);
    // CFM_COLOR is in the mask while CFE_AUTOCOLOR is left out of the effects, and this makes the
    // colour explicit. Positions 0 to 4 stay automatic, so the whole selection then no longer
    // shares a colour.
    CHARFORMAT2 black = effects(CFM_COLOR, 0);
    black.crTextColor = RGB(0, 0, 0);
    d.setCharFormat(SCF_SELECTION, black);
    EXPECT_FALSE(d.formatAt(6).effects & CFE_AUTOCOLOR);
    d.select(0, 10);
    EXPECT_EQ(d.charFormat(SCF_SELECTION, cf) & CFM_COLOR, 0u);

    // A CHARFORMAT of the wrong size is refused; the short CHARFORMAT is taken.
    CHARFORMAT2 bad = effects(CFM_BOLD, CFE_BOLD);
    bad.cbSize = 10;
    EXPECT_FALSE(d.setCharFormat(SCF_SELECTION, bad));
    // The selection is still 0 to 10 from the colour check, so the underline reaches position 9.
    CHARFORMAT2 small = effects(CFM_UNDERLINE, CFE_UNDERLINE);
    small.cbSize = sizeof(CHARFORMAT);
    EXPECT_TRUE(d.setCharFormat(SCF_SELECTION, small));
    EXPECT_TRUE(d.formatAt(9).effects & CFE_UNDERLINE);
}

TEST(RichModel, DefaultAndWholeTextFormats) {
    Document d;
    // The default is set while the document is empty, and setText then gives its text that format.
    d.setCharFormat(SCF_DEFAULT, face("Courier New", 160));
    d.setText("abc");
    EXPECT_EQ(d.formatAt(1).face, "Courier New");
    // SCF_ALL reaches the whole text whatever is selected. The "d" written at the end afterwards
    // is italic as well, so the caret there follows the change.
    d.setCharFormat(SCF_ALL, effects(CFM_ITALIC, CFE_ITALIC));
    for (LONG i = 0; i < 3; ++i) EXPECT_TRUE(d.formatAt(i).effects & CFE_ITALIC);
    d.select(3, 3);
    d.replaceSelection("d");
    EXPECT_TRUE(d.formatAt(3).effects & CFE_ITALIC);
}

// "body\r" puts start at 5. "Acme Irrigation\r" is 16 characters, so start + 16 is the first
// character of "Main St", and the text ends in an empty paragraph at 29.
TEST(RichModel, ParagraphAlignmentAppliesToTouchedParagraphs) {
    Document d;
    d.setText("body\r");
    LONG start = d.length();
    append(d, "Acme Irrigation\r\nMain St\r\n");
    // The letterhead idiom: align the letterhead, keep the following paragraph as it was.
    d.select(d.length(), d.length());
    PARAFORMAT2 before{};
    // Has to be read before the letterhead is centred. Read afterwards, it could hold the new
    // alignment, and writing it back would restore nothing.
    d.paraFormat(before);
    d.select(start, d.length());
    ASSERT_TRUE(d.setParaFormat(align(PFA_CENTER)));
    d.select(d.length(), d.length());
    ASSERT_TRUE(d.setParaFormat(before));

    EXPECT_EQ(d.paraFormatAt(0).alignment, PFA_LEFT);
    EXPECT_EQ(d.paraFormatAt(start).alignment, PFA_CENTER);
    EXPECT_EQ(d.paraFormatAt(start + 16).alignment, PFA_CENTER);
    // The last paragraph is empty and has no CR, but it still has an alignment of its own, which
    // text appended later will take.
    EXPECT_EQ(d.paraFormatAt(d.length()).alignment, PFA_LEFT);

    PARAFORMAT2 pf{};
    d.select(0, d.length());
    EXPECT_EQ(d.paraFormat(pf) & PFM_ALIGNMENT, 0u);  // mixed
    d.select(start, start + 3);
    EXPECT_EQ(d.paraFormat(pf) & PFM_ALIGNMENT, PFM_ALIGNMENT);
    EXPECT_EQ(pf.wAlignment, PFA_CENTER);
    EXPECT_EQ(pf.cbSize, sizeof(PARAFORMAT2));

    // A paragraph split by a new line end keeps its alignment on both halves.
    d.select(start + 4, start + 4);
    d.replaceSelection("\r");
    EXPECT_EQ(d.paraFormatAt(start).alignment, PFA_CENTER);
    EXPECT_EQ(d.paraFormatAt(start + 5).alignment, PFA_CENTER);

    // Alignment 0 (none chosen) reads as left; values past justify are refused.
    d.select(start, start);
    EXPECT_TRUE(d.setParaFormat(align(0)));
    EXPECT_EQ(d.paraFormatAt(start).alignment, PFA_LEFT);
    EXPECT_FALSE(d.setParaFormat(align(9)));
}

// The lines start at 0, 4, 8 and 9, and the third is empty. lineIndex takes a line number and
// answers -1 past the last one, while lineFromChar and lineLength take a character position.
TEST(RichModel, LinesAndScrolling) {
    Document d;
    d.setText("one\rtwo\r\rfour");
    EXPECT_EQ(d.lineCount(), 4);
    EXPECT_EQ(d.lineIndex(1), 4);
    EXPECT_EQ(d.lineIndex(3), 9);
    EXPECT_EQ(d.lineIndex(4), -1);
    EXPECT_EQ(d.lineFromChar(5), 1);
    EXPECT_EQ(d.lineFromChar(d.length()), 3);
    // Position 5 lies in "two", whose length of 3 leaves out the CR. Position 8 is the CR of the
    // empty line, hence 0.
    EXPECT_EQ(d.lineLength(5), 3);
    EXPECT_EQ(d.lineLength(8), 0);
    d.select(9, 9);
    // -1 asks for the line that holds the caret, which was just put at 9.
    EXPECT_EQ(d.lineIndex(-1), 9);

    EXPECT_EQ(d.firstVisibleLine(), 0);
    // lineScroll moves relative to the present first line, and the result is held between 0 and
    // the last line, 3, however large the step.
    d.lineScroll(2);
    EXPECT_EQ(d.firstVisibleLine(), 2);
    d.lineScroll(100);
    EXPECT_EQ(d.firstVisibleLine(), 3);
    d.lineScroll(-100);
    EXPECT_EQ(d.firstVisibleLine(), 0);
    // Scrolled down on purpose before the text is replaced: "short" has one line, so a first
    // visible line of 3 would lie outside it.
    d.lineScroll(3);
    d.setText("short");
    EXPECT_EQ(d.firstVisibleLine(), 0);
}

// Too much text is cut to what fits rather than refused, and onMaxText tells of the cut. Of the 13
// characters the first 10 stay.
TEST(RichModel, TextLimitCutsWhatComesIn) {
    Document d;
    EXPECT_EQ(d.textLimit(), 32767);
    int maxText = 0;
    d.onMaxText = [&] { ++maxText; };
    d.setTextLimit(10);
    d.replaceSelection("0123456789ABC");
    EXPECT_EQ(d.text(), "0123456789");
    EXPECT_EQ(maxText, 1);
    // The document is full at 10. Replacing 4 leaves 6, so 4 of the 8 new characters fit and
    // "abcd" goes in front of "456789".
    d.select(0, 4);
    d.replaceSelection("abcdefgh");  // room for the 4 replaced only
    EXPECT_EQ(d.text(), "abcd456789");
    // Zero does not mean "no text": it selects a limit of 65536.
    d.setTextLimit(0);
    EXPECT_EQ(d.textLimit(), 65536);
    d.setTextLimit(0x100000);
    EXPECT_EQ(d.textLimit(), 0x100000);
}

TEST(RichModel, OptionsCombineAndReadOnlyStopsTheUserOnly) {
    Document d;
    // setOptions returns the options after the operation, so each expectation also shows the state
    // the next call starts from.
    EXPECT_EQ(d.setOptions(ECOOP_SET, 0x90C1), 0x90C1u);
    EXPECT_EQ(d.setOptions(ECOOP_OR, ECO_READONLY), 0x90C1u | ECO_READONLY);
    // type and deleteKey act for the user and are refused when read-only. replaceSelection acts
    // for the program and still writes.
    EXPECT_FALSE(d.type("x"));
    EXPECT_FALSE(d.deleteKey(true));
    EXPECT_TRUE(d.replaceSelection("program"));
    EXPECT_EQ(d.setOptions(ECOOP_AND, ~ECO_READONLY), 0x90C1u);
    // XOR toggles: ECO_SAVESEL is 0x8000 and was set in 0x90C1, so it goes out and 0x10C1 remains.
    EXPECT_EQ(d.setOptions(ECOOP_XOR, ECO_SAVESEL), 0x10C1u);
    EXPECT_TRUE(d.type("!"));
    EXPECT_EQ(d.text(), "program!");
}

TEST(RichModel, ChangeIsReportedOnlyUnderTheEventMask) {
    Document d;
    int changes = 0;
    d.onChange = [&] { ++changes; };
    d.replaceSelection("a");
    EXPECT_EQ(changes, 0);
    // The return value is the mask that was in force before, here none, which is why the "a" above
    // was not counted.
    EXPECT_EQ(d.setEventMask(ENM_CHANGE), ENM_NONE);
    d.replaceSelection("b");
    d.type("c");
    d.deleteKey(true);
    d.select(0, 0);
    d.replaceSelection("");  // nothing changed
    // The three are "b", the typed "c" and the Backspace. Replacing an empty selection with
    // nothing reports no change.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(d.eventMask(), ENM_CHANGE);
}

// A marker protected as the report view writes it: "[-[12]-]" and its titles.
class Protection : public ::testing::Test {
protected:
    // Protection is laid on before the event mask and handler are set, so building the text asks
    // nobody and each test starts with an empty `asked`.
    void SetUp() override {
        d.setText("before ");
        append(d, "[-[12]-]\r\nTitles");
        d.select(7, d.length());
        d.setCharFormat(SCF_SELECTION, effects(CFM_PROTECTED, CFE_PROTECTED));
        d.select(d.length(), d.length());
        // Clears protection at the caret only. Without it " after" would take the protected format
        // of the titles in front of it, and the protected stretch would not end at 22.
        d.setCharFormat(SCF_SELECTION, effects(CFM_PROTECTED | CFM_BOLD, 0));
        d.replaceSelection(" after");  // typed at the plain caret
        d.setEventMask(ENM_PROTECTED);
        d.onProtected = [this](const ProtectedChange& c) {
            asked.push_back(c);
            // Zero lets the change through and anything else refuses it. Each request is recorded
            // either way, so tests can count questions apart from outcomes.
            return permit ? LRESULT{0} : LRESULT{1};
        };
    }
    Document d;  // "before [-[12]-]\rTitles after", protected 7..22
    std::vector<ProtectedChange> asked;
    bool permit = false;
};

TEST_F(Protection, RefusesChangesThatTouchProtectedText) {
    const std::string original = d.text();
    struct Case {
        LONG a, b;
        bool asks;
    };
    const Case cases[] = {
        {8, 8, true},     // inside the marker
        {5, 9, true},     // overlapping its start
        {20, 25, true},   // overlapping its end
        {0, 7, false},    // just before
        {7, 7, false},    // at its start: between plain and protected
        {22, 22, false},  // at its end
    };
    for (const Case& c : cases) {
        asked.clear();
        // Each case works on its own copy, so a change let through does not shift the positions of
        // the next. The handler captures the fixture, so requests made by the copy arrive in the
        // same `asked`.
        Document copy = d;
        copy.onProtected = d.onProtected;
        copy.select(c.a, c.b);
        bool done = copy.replaceSelection("X");
        EXPECT_EQ(done, !c.asks) << c.a << "," << c.b;
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u) << c.a << "," << c.b;
        if (c.asks) {
            EXPECT_EQ(copy.text(), original);
            EXPECT_EQ(asked[0].msg, EM_REPLACESEL);
            // The handler is told the whole range of the change, not just its protected part: 5 to
            // 9 for the case that overlaps the start at 7.
            EXPECT_EQ(asked[0].chrg.cpMin, c.a);
            EXPECT_EQ(asked[0].chrg.cpMax, c.b);
        }
    }
}

TEST_F(Protection, UserKeysAndFormatChangesAskToo) {
    // No handler answer but a refusal is given in this test, so the calls that fail are the ones
    // that asked. They are recorded in order: typing, Backspace, Delete, format.
    d.select(10, 10);
    EXPECT_FALSE(d.type("x"));
    d.select(22, 22);
    EXPECT_FALSE(d.deleteKey(true));  // Backspace into the titles
    EXPECT_EQ(d.selection().cpMin, 22);
    d.select(7, 7);
    EXPECT_FALSE(d.deleteKey(false));  // Delete of the marker's first character
    // The range is plain up to 7 and protected after it. The change is refused as a whole, so
    // position 0 does not turn italic either.
    d.select(0, 10);
    EXPECT_FALSE(d.setCharFormat(SCF_SELECTION, effects(CFM_ITALIC, CFE_ITALIC)));
    EXPECT_FALSE(d.formatAt(0).effects & CFE_ITALIC);
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].msg, WM_CHAR);
    EXPECT_EQ(asked[1].msg, WM_KEYDOWN);
    EXPECT_EQ(asked[3].msg, EM_SETCHARFORMAT);
    EXPECT_EQ(d.text(), "before [-[12]-]\rTitles after");
    // Typing at the end gives plain text.
    d.select(d.length(), d.length());
    EXPECT_TRUE(d.type("!"));
    EXPECT_FALSE(d.formatAt(d.length() - 1).effects & CFE_PROTECTED);
}

TEST_F(Protection, ParentPermissionLetsTheChangeThrough) {
    permit = true;
    // The selection survives the format change, so the replacement acts on the same 7 to 22. The
    // spaces on either side both remain, giving two in a row.
    d.select(7, 22);
    EXPECT_TRUE(d.setCharFormat(SCF_SELECTION, effects(CFM_PROTECTED, 0)));
    EXPECT_TRUE(d.replaceSelection(""));
    EXPECT_EQ(d.text(), "before  after");
    EXPECT_EQ(asked.size(), 1u);  // the format change; the text was no longer protected
}

TEST_F(Protection, OnlyAskedUnderTheEventMask) {
    // ENM_PROTECTED is no longer in the mask, so the handler is not called and the change goes
    // ahead, even though `permit` is false.
    d.setEventMask(ENM_CHANGE);
    d.select(8, 8);
    EXPECT_TRUE(d.replaceSelection("X"));
    EXPECT_TRUE(asked.empty());
}

// Formats are held as runs over the text; a model that keeps a format for
// every character, driven by the same edits, must read the same everywhere.
namespace {

struct Held {
    char c;
    DWORD effects;  // bold, italic, underline (the rest of the format is the default's)
    WORD align;     // meaningful on CRs
};
struct PerCharacter {
    std::vector<Held> cells;
    // The last paragraph has no CR to carry its alignment, so it is kept here.
    WORD endAlign = PFA_LEFT;

    // A paragraph's alignment sits on the CR that ends it, so the search runs forward from the
    // position and falls back to the last paragraph's value.
    WORD alignAt(size_t at) const {
        for (size_t i = at; i < cells.size(); ++i)
            if (cells[i].c == '\r') return cells[i].align;
        return endAlign;
    }
    void replace(LONG from, LONG to, std::string_view text, DWORD effects) {
        cells.erase(cells.begin() + from, cells.begin() + to);
        // Read after the erase: when the erased range held a CR, the joined paragraph takes the
        // alignment of the CR that follows. New CRs get the same value, so both halves of a split
        // paragraph agree.
        const WORD align = alignAt(static_cast<size_t>(from));
        std::vector<Held> in;
        for (size_t i = 0; i < text.size(); ++i) {
            // Skips the CR of a CR LF pair, and the LF is then stored as CR. A lone CR or LF also
            // ends up as one CR.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            in.push_back({text[i] == '\n' ? '\r' : text[i], effects, align});
        }
        cells.insert(cells.begin() + from, in.begin(), in.end());
    }
    void format(LONG from, LONG to, DWORD mask, DWORD effects) {
        for (LONG i = from; i < to; ++i) cells[i].effects = (cells[i].effects & ~mask) | (effects & mask);
    }
    void setAlign(LONG from, LONG to, WORD align) {
        // A range that ends just after a CR does not touch the next paragraph. In
        // "p1\rp2\rp3\rp4", 3 to 7 has last = 6: the CR at 5 is set, the one at 8 is set, and the
        // loop stops.
        const LONG last = from == to ? from : to - 1;
        for (size_t i = static_cast<size_t>(from);; ++i) {
            if (i >= cells.size()) {
                endAlign = align;
                return;
            }
            if (cells[i].c != '\r') continue;
            cells[i].align = align;
            if (static_cast<LONG>(i) >= last) return;
        }
    }
    // Neighbours with equal formats are merged into one run. Comparing with this therefore also
    // demands that Document joins equal runs and keeps no empty ones.
    plat::rich::Content content(LONG from, LONG to) const {
        plat::rich::Content c;
        for (LONG i = from; i < to; ++i) {
            plat::rich::CharFormat f;
            // Added to the default effects, not put in their place, so automatic colour stays on
            // as it does in the document.
            f.effects |= cells[i].effects;
            if (c.runs.empty() || c.runs.back().format != f) c.runs.push_back({f, ""});
            c.runs.back().text += cells[i].c;
            if (cells[i].c == '\r') c.paras.push_back({cells[i].align});
        }
        // Added even when the range ends on a CR, so there is one more paragraph entry than there
        // are CRs, and an empty range still has one.
        c.paras.push_back({alignAt(static_cast<size_t>(to))});
        return c;
    }
};

constexpr DWORD kEffects = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;

// One edit: text written over [from, to) (-1: the end) in `effects`; with
// `mask`, those effects set on [from, to) instead; with `align`, that
// alignment on the paragraphs [from, to) touches.
struct Edit {
    LONG from;
    LONG to;
    const char* text = "";
    DWORD effects = 0;
    DWORD mask = 0;
    WORD align = 0;
};

void apply(Document& d, PerCharacter& m, const Edit& e) {
    // -1 is resolved once, before anything changes, so both models are given the same positions.
    const LONG from = e.from < 0 ? d.length() : e.from;
    const LONG to = e.to < 0 ? d.length() : e.to;
    d.select(from, to);
    if (e.align) {
        d.setParaFormat(align(e.align));
        m.setAlign(from, to, e.align);
    } else if (e.mask) {
        d.setCharFormat(SCF_SELECTION, effects(e.mask, e.effects));
        m.format(from, to, e.mask, e.effects);
    } else {
        // Set before the text is written, because replaceSelection takes its format from the caret
        // or from the first character it replaces. The text then has exactly these effects
        // whatever surrounds it.
        d.setCharFormat(SCF_SELECTION, effects(kEffects, e.effects));
        d.replaceSelection(e.text);
        m.replace(from, to, e.text, e.effects);
    }
}

void expectSame(const Document& d, const PerCharacter& m, const std::string& where) {
    const LONG n = static_cast<LONG>(m.cells.size());
    // Stops here when the lengths differ, since the loops below index both models by the same
    // positions.
    ASSERT_EQ(d.length(), n) << where;
    EXPECT_EQ(d.content(0, -1), m.content(0, n)) << where;
    for (LONG cp = 0; cp < n; ++cp)
        ASSERT_EQ(d.formatAt(cp).effects, CFE_AUTOCOLOR | m.cells[cp].effects) << where << " at " << cp;
    // Ranges that begin and end inside runs and paragraphs. On short texts some of these pairs are
    // reversed or out of bounds, and the check below passes over them.
    for (LONG from : {LONG{1}, n / 3, n / 2})
        for (LONG to : {from, n / 2 + 1, n - 1}) {
            if (from >= 0 && from <= to && to <= n) {
                EXPECT_EQ(d.content(from, to), m.content(from, to)) << where;
            }
        }
}

}  // namespace

TEST(RichModel, EditsReadTheSameAsAFormatPerCharacter) {
    constexpr DWORD B = CFE_BOLD, U = CFE_UNDERLINE, I = CFE_ITALIC;
    struct Case {
        const char* name;
        std::vector<Edit> edits;
    };
    // In the case of formats set on ranges, bold on 2 to 5 and then on 5 to 8 must become one run,
    // and clearing 3 to 4 must split it into 2 to 3 and 4 to 8.
    const Case cases[] = {
        {"appends in turn",
         {{-1, -1, "Title\r\n", B | U},
          {-1, -1, "a b ", 0},
          {-1, -1, "c\r\n", 0},
          {-1, -1, "Sub", B},
          {-1, -1, "-Totals\r\n", B},
          {-1, -1, "", I},
          {-1, -1, "x\ry\nz", I}}},
        {"inserted inside a run and at its edges",
         {{-1, -1, "aaaa", 0},
          {-1, -1, "bbbb", B},
          {2, 2, "XX", U},
          {6, 6, "YY", B},
          {0, 0, "Z", 0},
          {-1, -1, "W", B},
          {11, 11, "\r\n", I}}},
        {"replaced and erased across runs",
         {{-1, -1, "one\r", 0},
          {-1, -1, "two\r", B},
          {-1, -1, "three", U},
          {2, 6, "", 0},
          {1, 5, "Q", U},
          {0, 3, "", 0},
          {0, -1, "", 0},
          {-1, -1, "again", B}}},
        {"formats set on ranges join and split runs",
         {{-1, -1, "abcdefghij", 0},
          {2, 5, "", B, CFM_BOLD},
          {5, 8, "", B, CFM_BOLD},
          {3, 4, "", 0, CFM_BOLD},
          {0, 10, "", U, CFM_UNDERLINE},
          {0, 10, "", 0, CFM_BOLD | CFM_UNDERLINE}}},
        {"paragraph alignments with text written among them",
         {{-1, -1, "p1\rp2\rp3\rp4", 0},
          {3, 7, "", 0, 0, PFA_CENTER},
          {-1, -1, "", 0, 0, PFA_RIGHT},
          {4, 4, "new\r", B},
          {0, 0, "\r", 0},
          {5, 9, "", 0},
          {0, -1, "", 0, 0, PFA_CENTER},
          {2, 2, "x", 0}}},
    };
    for (const Case& c : cases) {
        Document d;
        d.setTextLimit(1 << 20);
        PerCharacter m;
        for (size_t i = 0; i < c.edits.size(); ++i) {
            apply(d, m, c.edits[i]);
            // Compared after each edit, so a failure names the first edit at which the two models
            // part.
            expectSame(d, m, std::string(c.name) + ", edit " + std::to_string(i));
        }
    }
}

TEST(RichModel, AReportWrittenRowByRowReadsTheSameAsAFormatPerCharacter) {
    Document d;
    // The rows come to about 65,000 characters, well past the default limit of 32767, which would
    // cut the document but not the per-character model.
    d.setTextLimit(1 << 20);
    PerCharacter m;
    for (int row = 0; row < 3000; ++row) {
        const std::string cells[] = {"Holder " + std::to_string(row) + "   ", "12.50 ", "\r\n"};
        if (row % 40 == 0) apply(d, m, {-1, -1, "Category  Last  First\r\n", CFE_BOLD | CFE_UNDERLINE});
        // The three cells are written separately in one format and have to join into a single run,
        // along with the rows around them, up to the next heading or sub-total.
        for (const std::string& cell : cells) apply(d, m, {-1, -1, cell.c_str(), 0});
        if (row % 40 == 39) apply(d, m, {-1, -1, "Sub-Totals 500.00\r\n", CFE_BOLD});
    }
    // Compared once at the end, since the check walks the whole text and would be slow after each
    // of some nine thousand edits.
    expectSame(d, m, "3000 rows");
}
