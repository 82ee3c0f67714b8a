// Page layout of the rich-text model with the deterministic metrics: Courier
// New 10 pt at 600 dpi is 83 units a line and about 50 a character.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/cstring.h"
#include "platform/richtext.h"

using plat::rich::Document;
using plat::rich::Page;
using plat::rich::PageRequest;

namespace {

// Letter paper with one-inch margins: 3900 x 5400 units at 600 dpi, 65 lines.
PageRequest letter(LONG cpMin = 0, LONG cpMax = -1) {
    PageRequest rq;
    rq.chrg = {cpMin, cpMax};
    rq.rc = {1440, 1440, 12240 - 1440, 15840 - 1440};
    rq.dpi = 600;
    rq.metrics = &plat::text::deterministic();
    return rq;
}

void courier(Document& d) {
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE;
    std::strcpy(cf.szFaceName, "Courier New");
    cf.yHeight = 200;
    d.setCharFormat(SCF_DEFAULT, cf);
}

Document lines(int count) {
    Document d;
    d.setTextLimit(0x100000);
    courier(d);
    std::string t;
    for (int i = 1; i <= count; ++i) t += plat::format("Line %04d of the water report, with a few words\r\n", i);
    d.setText(t);
    return d;
}

}  // namespace

TEST(RichLayout, TenPagesPaginateTheSameTwice) {
    Document d = lines(650);
    std::vector<LONG> expected;
    for (int p = 0; p < 10; ++p) expected.push_back(d.lineIndex(65 * p));

    EXPECT_EQ(d.paginate(letter()), expected);
    EXPECT_EQ(d.paginate(letter()), expected);

    Page first = d.layoutPage(letter());
    ASSERT_EQ(first.lines.size(), 65u);
    EXPECT_EQ(first.next, d.lineIndex(65));
    EXPECT_EQ(first.lines[1].y, 83);
    EXPECT_EQ(first.lines[0].runs[0].text, "Line 0001 of the water report, with a few words");
    Page last = d.layoutPage(letter(expected.back()));
    EXPECT_EQ(last.next, d.length());
}

TEST(RichLayout, FormFeedEndsThePage) {
    Document d = lines(100);
    LONG at = d.lineIndex(10);
    d.select(at, at);
    d.replaceSelection("[-[PAGE-BREAK]-]\f\r\n");
    LONG afterMarker = at + 18;

    std::vector<LONG> starts = d.paginate(letter());
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[1], afterMarker);           // the CR after the form feed goes with it
    EXPECT_EQ(starts[2], d.lineIndex(11 + 65));  // then full pages again
    Page first = d.layoutPage(letter());
    EXPECT_EQ(first.lines.size(), 11u);
    EXPECT_EQ(first.lines.back().runs[0].text, "[-[PAGE-BREAK]-]");

    // A page stops at the range's end even before a full page.
    Page part = d.layoutPage(letter(0, d.lineIndex(3)));
    EXPECT_EQ(part.next, d.lineIndex(3));
    EXPECT_EQ(part.lines.size(), 3u);
}

TEST(RichLayout, LongParagraphsWrapAtBlanksAndLoseNothing) {
    Document d;
    courier(d);
    std::string para;
    for (int i = 0; i < 60; ++i) para += plat::format("word%02d ", i);
    para += std::string(200, 'X');  // wider than a line: cut where it overflows
    para += " end";
    d.setText(para);

    Page page = d.layoutPage(letter());
    EXPECT_EQ(page.next, d.length());
    LONG cp = 0;
    for (const auto& line : page.lines) {
        EXPECT_EQ(line.cpMin, cp);
        cp = line.cpMax;
        std::string drawn;
        for (const auto& run : line.runs) drawn += run.text;
        EXPECT_LE(plat::text::deterministic().textWidth(plat::rich::logFontOf(d.formatAt(line.cpMin), 600), 600,
                                                        drawn.substr(0, drawn.find_last_not_of(' ') + 1)),
                  3900);
        // Lines break after a blank, or inside the over-wide word.
        char before = d.text()[static_cast<size_t>(line.cpMax - 1)];
        EXPECT_TRUE(line.cpMax == d.length() || before == ' ' || before == 'X') << line.cpMax;
    }
    EXPECT_EQ(cp, d.length());
    EXPECT_GE(page.lines.size(), 8u);
}

TEST(RichLayout, AlignmentPlacesTheLine) {
    Document d;
    courier(d);
    d.setText("left\rcentre\rright   ");
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    d.select(5, 5);
    pf.wAlignment = PFA_CENTER;
    d.setParaFormat(pf);
    d.select(12, 12);
    pf.wAlignment = PFA_RIGHT;
    d.setParaFormat(pf);

    Page page = d.layoutPage(letter());
    ASSERT_EQ(page.lines.size(), 3u);
    auto& m = plat::text::deterministic();
    LOGFONT lf = plat::rich::logFontOf(d.formatAt(0), 600);
    EXPECT_EQ(page.lines[0].runs[0].x, 0);
    EXPECT_EQ(page.lines[1].runs[0].x, (3900 - m.textWidth(lf, 600, "centre")) / 2);
    EXPECT_EQ(page.lines[2].runs[0].x, 3900 - m.textWidth(lf, 600, "right"));  // trailing blanks do not count
}

TEST(RichLayout, LineHeightFollowsTheLargestFontAndEveryPageTakesALine) {
    Document d;
    courier(d);
    d.setText("small BIG small\rnext");
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_SIZE;
    cf.yHeight = 480;  // 24 pt
    d.select(6, 9);
    d.setCharFormat(SCF_SELECTION, cf);
    Page page = d.layoutPage(letter());
    ASSERT_EQ(page.lines.size(), 2u);
    EXPECT_EQ(page.lines[0].height, 200);
    EXPECT_EQ(page.lines[1].y, 200);
    EXPECT_EQ(page.lines[0].runs.size(), 3u);

    // A page lower than one line still takes one, so printing always moves on.
    PageRequest tiny = letter();
    tiny.rc.bottom = tiny.rc.top + 50;
    EXPECT_EQ(d.paginate(tiny), (std::vector<LONG>{0, 16}));
}

namespace {
struct Recorder : plat::rich::Canvas {
    struct Text {
        LONG x, y;
        LOGFONT font;
        COLORREF color;
        std::string text;
    };
    int resolution = 600;
    std::vector<Text> texts;
    int dpi() const override { return resolution; }
    void text(LONG x, LONG y, const LOGFONT& font, COLORREF color, std::string_view t) override {
        texts.push_back({x, y, font, color, std::string(t)});
    }
};
}  // namespace

TEST(RichLayout, DrawsRunsOnTheBaselineAtTheCanvasResolution) {
    Document d;
    courier(d);
    d.setText("small BIG\rnext");
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_BOLD;
    cf.dwEffects = CFE_BOLD;
    cf.yHeight = 480;
    cf.crTextColor = RGB(200, 0, 0);
    d.select(6, 9);
    d.setCharFormat(SCF_SELECTION, cf);

    PageRequest rq = letter();
    Page page = d.layoutPage(rq);
    Recorder same;
    plat::rich::drawPage(page, rq, same);
    ASSERT_EQ(same.texts.size(), 3u);
    // Margins of one inch: 600 units. The 24-point run sets the baseline at 160.
    EXPECT_EQ(same.texts[0].x, 600);
    EXPECT_EQ(same.texts[0].y, 600 + 160 - 66);
    EXPECT_EQ(same.texts[0].color, RGB(0, 0, 0));
    EXPECT_EQ(same.texts[1].text, "BIG");
    EXPECT_EQ(same.texts[1].y, 600);
    EXPECT_EQ(same.texts[1].color, RGB(200, 0, 0));
    EXPECT_EQ(same.texts[1].font.lfWeight, FW_BOLD);
    EXPECT_EQ(same.texts[1].font.lfHeight, -200);
    EXPECT_EQ(same.texts[2].y, 600 + 200);

    // A preview at 300 dpi draws the same page at half the scale.
    Recorder half;
    half.resolution = 300;
    plat::rich::drawPage(page, rq, half);
    EXPECT_EQ(same.texts[1].x, 600 + 299);  // "small " is 299 units wide
    EXPECT_EQ(half.texts[1].x, 300 + 150);
    EXPECT_EQ(half.texts[2].y, 300 + 100);
    EXPECT_EQ(half.texts[1].font.lfHeight, -100);
}
