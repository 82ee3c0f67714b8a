/*
 * Checks how a long text is laid out over pages by printTextInRect, which draws what fits from a
 * given offset and returns the offset for the next page. Page keeps a preview document open, and
 * its lay method draws on the open page, closes it, reads back its lines and opens another. The
 * returned offset goes into the next lay call, which is how a text is carried from page to page.
 */
#include <gtest/gtest.h>

#include "platform/printloop.h"

namespace {

// A preview page on the built-in printer, 10-point Courier New (deterministic
// metrics: 50 dots a character, 83 a line), laying text into a rectangle 10
// characters wide and `lines` lines high.
struct Page {
    HDC printer = CreateDC(nullptr, plat::print::kBuiltInPrinter, nullptr, nullptr);
    CDC dc;
    CFont font;
    Page() {
        dc.Attach(plat::print::createPreviewDC(printer));
        font.CreatePointFont(100, "Courier New", &dc);
        dc.SelectObject(&font);
        DOCINFO doc{sizeof(DOCINFO), "t", nullptr, nullptr, 0};
        dc.StartDoc(&doc);
        // A page is left open here because lay draws at once.
        dc.StartPage();
    }
    ~Page() {
        // The stock font replaces the member font, so that it is no longer selected when it is
        // destroyed after this body.
        dc.SelectStockObject(SYSTEM_FONT);
        dc.DeleteDC();
        DeleteDC(printer);
    }
    // Lays the text from `start`; the lines drawn, where the next page starts.
    std::pair<std::vector<std::string>, size_t> lay(std::string_view text, size_t start, int lines, bool wrap,
                                                    CRect* used = nullptr) {
        // Ten characters of 50 dots make the width of 500.
        CRect rect(0, 0, 500, lines * 83);
        size_t next = plat::print::printTextInRect(dc, rect, text, start, wrap);
        // The call has changed the rectangle, whose bottom now shows the height really used.
        if (used) *used = rect;
        // The page is closed before its text is read, and it is then the last one in the document.
        dc.EndPage();
        auto doc = plat::print::previewDocument(dc);
        auto drawn = doc->text(doc->pageCount() - 1).lines(50);
        dc.StartPage();
        return {drawn, next};
    }
};

}  // namespace

TEST(TextPages, LinesFillThePageAndTheRestStartsTheNext) {
    Page page;
    std::string text = "one\r\ntwo\rthree\nfour\r\n\r\nsix\r\nseven";
    CRect used;
    auto [first, next] = page.lay(text, 0, 3, true, &used);
    EXPECT_EQ(first, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(used.bottom, 3 * 83);
    // The offset is past the line break, so the next page does not start with an empty line.
    EXPECT_EQ(text.substr(next), "four\r\n\r\nsix\r\nseven");
    // An empty line takes its room but draws nothing.
    auto [second, after] = page.lay(text, next, 3, true);
    // The empty line between the two used up the third line of the page, which leaves "seven" for
    // the next.
    EXPECT_EQ(second, (std::vector<std::string>{"four", "six"}));
    EXPECT_EQ(text.substr(after), "seven");
    auto [last, end] = page.lay(text, after, 3, true, &used);
    EXPECT_EQ(last, std::vector<std::string>{"seven"});
    EXPECT_EQ(end, text.size());
    EXPECT_EQ(used.bottom, 83);
    // Nothing left: nothing drawn, the end again.
    EXPECT_EQ(page.lay(text, end, 3, true).second, text.size());
}

TEST(TextPages, LongLinesWrapAtBlanksOrAreCut) {
    Page page;
    std::string text = "water shares due\r\nabcdefghijklmnop";
    auto [wrapped, next] = page.lay(text, 0, 5, true);
    // "water shares" would need 12 characters, so the line breaks after "water"; "shares due" fits
    // exactly with 10. A word without blanks is split at the tenth character.
    EXPECT_EQ(wrapped, (std::vector<std::string>{"water", "shares due", "abcdefghij", "klmnop"}));
    EXPECT_EQ(next, text.size());
    auto [cut, after] = page.lay(text, 0, 5, false);
    EXPECT_EQ(cut, (std::vector<std::string>{"water shar", "abcdefghij"}));
    // Without wrapping, the cut-off ends are skipped and not carried over, so the offset still
    // reaches the end.
    EXPECT_EQ(after, text.size());
}

TEST(TextPages, WrappedLineGoesOnOnTheNextPage) {
    Page page;
    std::string text = "aaaa bbbb cccc dddd";
    auto [first, next] = page.lay(text, 0, 1, true);
    EXPECT_EQ(first, std::vector<std::string>{"aaaa bbbb"});
    // The blank at the break is passed over, so the next page starts at offset 10 with "cccc".
    EXPECT_EQ(text.substr(next), "cccc dddd");
}

TEST(TextPages, TabsStopEveryEightCharacters) {
    Page page;
    auto [lines, next] = page.lay("a\tb\r\n\tc", 0, 2, true);
    // After "a" the tab fills columns 1 to 7 and "b" stands in column 8; a tab at the start of a
    // line gives 8 blanks.
    EXPECT_EQ(lines, (std::vector<std::string>{"a       b", "        c"}));
}
