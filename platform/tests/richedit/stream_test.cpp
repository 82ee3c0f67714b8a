// Streams of the rich-text model through EDITSTREAM callbacks: our RTF round
// trip, plain text, streams into the selection, errors, and other writers' RTF.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/richtext.h"

using plat::rich::Content;
using plat::rich::Document;

namespace {

// A byte sink or source that moves at most `step` bytes a call.
struct Stream {
    std::string bytes;
    // Used by the source only: how much of `bytes` has been handed over.
    size_t pos = 0;
    LONG step = 4096;
    int calls = 0;
    // Calls are counted before the comparison, so the default of 0 matches no call and the stream
    // does not fail.
    DWORD failAt = 0;  // 1-based call that answers an error
};

// Reporting fewer bytes than offered tells the writer to offer the remainder again. On the failing
// call nothing is taken, so `bytes` holds just what earlier calls accepted.
DWORD CALLBACK_out(DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* pcb) {
    auto* s = reinterpret_cast<Stream*>(cookie);
    if (++s->calls == static_cast<int>(s->failAt)) return 0xE0001234;
    LONG n = std::min(cb, s->step);
    s->bytes.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
    *pcb = n;
    return 0;
}

// Once all bytes are handed over the count is 0 with no error, which is how the reader learns that
// the stream has ended.
DWORD CALLBACK_in(DWORD_PTR cookie, BYTE* buf, LONG cb, LONG* pcb) {
    auto* s = reinterpret_cast<Stream*>(cookie);
    if (++s->calls == static_cast<int>(s->failAt)) return 0xE0001234;
    LONG n = static_cast<LONG>(
        std::min<size_t>({static_cast<size_t>(cb), static_cast<size_t>(s->step), s->bytes.size() - s->pos}));
    std::memcpy(buf, s->bytes.data() + s->pos, static_cast<size_t>(n));
    s->pos += static_cast<size_t>(n);
    *pcb = n;
    return 0;
}

std::string out(const Document& d, UINT format, LONG step = 4096) {
    Stream s;
    s.step = step;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, CALLBACK_out};
    LONG n = d.streamOut(format, es);
    EXPECT_EQ(es.dwError, 0u);
    // streamOut counts the bytes the sink accepted, so the total must match even when each call
    // takes only a few.
    EXPECT_EQ(static_cast<size_t>(n), s.bytes.size());
    return s.bytes;
}

// The return value counts characters stored, not bytes read, so it is smaller than the input when
// line ends are converted or RTF is parsed.
LONG in(Document& d, UINT format, const std::string& bytes, DWORD* error = nullptr, LONG step = 4096) {
    Stream s;
    s.bytes = bytes;
    s.step = step;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, CALLBACK_in};
    LONG n = d.streamIn(format, es);
    if (error) *error = es.dwError;
    return n;
}

// Only attributes named in the mask take effect, so the zero defaults for size, colour and the
// rest do no harm. The selection is left on [a, b).
void apply(Document& d, LONG a, LONG b, DWORD mask, DWORD effects, const char* face = nullptr, LONG twips = 0,
           COLORREF color = 0, BYTE charset = 0, BYTE pitchAndFamily = 0) {
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = mask;
    cf.dwEffects = effects;
    if (face) std::strcpy(cf.szFaceName, face);
    cf.yHeight = twips;
    cf.crTextColor = color;
    cf.bCharSet = charset;
    cf.bPitchAndFamily = pitchAndFamily;
    d.select(a, b);
    ASSERT_TRUE(d.setCharFormat(SCF_SELECTION, cf));
}

// An empty selection is enough to align the whole paragraph around it. The caret stays at cp.
void alignAt(Document& d, LONG cp, WORD a) {
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = a;
    d.select(cp, cp);
    ASSERT_TRUE(d.setParaFormat(pf));
}

// A report as the system writes one: letterhead, marker, titles, rows, page breaks.
Document report() {
    Document d;
    d.setTextLimit(0x100000);
    d.setText(
        "Acme Irrigation Co.\r\n"
        "[-[12]-]\r\nUser        Shares\r\n"
        "Brown {A}    12.50\tnote \\ back\r\n"
        "caf\xE9 \x80 5 \x01 done\r\n"
        "[-[PAGE-BREAK]-]\f\r\n"
        "\r\n"
        "after the break\r\n"
        "last line, centred");
    // Offsets are looked up in the stored text, where each CR LF has become one CR, so counting
    // them in the literal above would give wrong positions. The later calls change formats only,
    // so they stay valid.
    const std::string& t = d.text();
    LONG marker = static_cast<LONG>(t.find("[-[12]"));
    LONG titles = static_cast<LONG>(t.find("User"));
    LONG brk = static_cast<LONG>(t.find("[-[PAGE"));
    apply(d, 0, 19, CFM_FACE | CFM_SIZE | CFM_CHARSET | CFM_BOLD, CFE_BOLD, "Times New Roman", 320, 0, 0, 0x12);
    apply(d, marker, marker + 8, CFM_BOLD | CFM_ITALIC, CFE_BOLD | CFE_ITALIC);
    apply(d, titles, titles + 18, CFM_BOLD | CFM_UNDERLINE, CFE_BOLD | CFE_UNDERLINE);
    // Runs from the marker across the CR to the end of the titles. Only protection is in the mask,
    // so the bold, italic and underline just set remain.
    apply(d, marker, titles + 18, CFM_PROTECTED, CFE_PROTECTED);
    apply(d, titles + 19, titles + 24, CFM_STRIKEOUT | CFM_COLOR, CFE_STRIKEOUT, nullptr, 0, RGB(200, 30, 7));
    apply(d, titles + 25, titles + 30, CFM_COLOR, 0, nullptr, 0, RGB(0, 0, 0));  // explicit black, not automatic
    // 170 twips is 8.5 pt. RTF gives sizes in half points, so this is written as 17 and must come
    // back without rounding to a whole point.
    apply(d, titles + 31, titles + 40, CFM_FACE | CFM_SIZE | CFM_CHARSET, 0, "Courier New", 170, 0, 2, 0x31);
    // The marker is 16 characters, so 18 takes in the form feed and the CR after it.
    apply(d, brk, brk + 18, CFM_BOLD | CFM_ITALIC | CFM_PROTECTED, CFE_BOLD | CFE_ITALIC | CFE_PROTECTED);
    alignAt(d, 0, PFA_CENTER);
    alignAt(d, titles + 20, PFA_RIGHT);
    alignAt(d, static_cast<LONG>(t.find("after")), PFA_JUSTIFY);
    // The last paragraph has no CR, so its alignment has to survive the stream without a paragraph
    // end to carry it.
    alignAt(d, d.length(), PFA_CENTER);
    d.select(0, 0);
    return d;
}

}  // namespace

TEST(RichStream, RtfRoundTripKeepsTextAndEveryFormat) {
    Document d = report();
    const Content original = d.content(0, -1);
    ASSERT_EQ(original.paras.size(), 9u);

    for (LONG step : {4096, 7}) {  // whole chunks, and a sink that takes a few bytes a call
        std::string rtf = out(d, SF_RTF, step);
        ASSERT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
        EXPECT_NE(rtf.find("\\page"), std::string::npos);
        EXPECT_NE(rtf.find("\\protect"), std::string::npos);
        EXPECT_NE(rtf.find("Times New Roman;"), std::string::npos);

        Document back;
        back.setTextLimit(0x100000);
        // Starts nonzero, so reading 0 afterwards shows that streamIn really wrote its result.
        DWORD error = 1;
        // Five bytes a call cuts control words and escapes in two, so the reader has to carry its
        // state from one call to the next.
        LONG n = in(back, SF_RTF, rtf, &error, 5);
        EXPECT_EQ(error, 0u);
        EXPECT_EQ(n, d.length());
        EXPECT_EQ(back.text(), d.text());
        EXPECT_EQ(back.content(0, -1), original);
        EXPECT_EQ(out(back, SF_RTF), rtf);  // and it writes the same bytes again
    }
}

TEST(RichStream, EmptyAndEdgeContentRoundTrips) {
    // Blanks next to control words, characters that RTF must escape, and texts that are empty or
    // end in a CR, where a paragraph too many or too few would show.
    const char* texts[] = {"", "\r", "\r\r", "trailing blank ", " leading", "{}\\", "\f", "a\f\rb", "\t\t"};
    for (const char* t : texts) {
        Document d;
        d.setText(t);
        alignAt(d, d.length(), PFA_RIGHT);
        Document back;
        DWORD error = 1;
        in(back, SF_RTF, out(d, SF_RTF), &error);
        EXPECT_EQ(error, 0u) << t;
        EXPECT_EQ(back.text(), d.text()) << t;
        EXPECT_EQ(back.content(0, -1), d.content(0, -1)) << t;
    }
}

TEST(RichStream, PlainTextStreamsWithCrLfOutsideAndCrInside) {
    Document d;
    DWORD error = 1;
    // 23 bytes come in and 21 characters are stored: each of the two CR LF pairs shrinks to one
    // CR, and the lone LF becomes a CR.
    EXPECT_EQ(in(d, SF_TEXT, "Line 1\r\nLine 2\nLine 3\r\n", &error, 3), 21);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(d.text(), "Line 1\rLine 2\rLine 3\r");
    EXPECT_EQ(d.formatAt(0), d.defaultFormat());
    EXPECT_EQ(out(d, SF_TEXT), "Line 1\r\nLine 2\r\nLine 3\r\n");

    // SF_RTF given bytes that are not RTF takes them as text.
    Document e;
    in(e, SF_RTF, "no rtf here\n");
    EXPECT_EQ(e.text(), "no rtf here\r");

    // The selection only, out and in.
    d.select(7, 13);
    EXPECT_EQ(out(d, SF_TEXT | SFF_SELECTION), "Line 2");
    // The eight bytes become seven characters in place of the six selected, and the caret ends up
    // behind them at 7 + 7 = 14.
    EXPECT_EQ(in(d, SF_TEXT | SFF_SELECTION, "Row\r\ntwo"), 7);
    EXPECT_EQ(d.text(), "Line 1\rRow\rtwo\rLine 3\r");
    EXPECT_EQ(d.selection().cpMin, 14);
}

TEST(RichStream, RtfIntoTheSelectionKeepsTheRestAndAsksProtection) {
    Document src = report();
    src.select(0, 19);  // the bold letterhead
    std::string head = out(src, SF_RTF | SFF_SELECTION);

    Document d;
    d.setText("[x] tail");
    apply(d, 0, 3, CFM_PROTECTED, CFE_PROTECTED);
    d.setEventMask(ENM_PROTECTED);
    int asked = 0;
    d.onProtected = [&](const plat::rich::ProtectedChange& c) {
        ++asked;
        EXPECT_EQ(c.msg, EM_STREAMIN);
        return LRESULT{1};
    };
    // Position 4 lies behind the plain blank that follows the protected "[x]", so this first
    // stream goes in without a question.
    d.select(4, 4);
    EXPECT_EQ(in(d, SF_RTF | SFF_SELECTION, head), 19);
    EXPECT_EQ(d.text(), "[x] Acme Irrigation Co.tail");
    EXPECT_TRUE(d.formatAt(4).effects & CFE_BOLD);
    EXPECT_EQ(d.formatAt(4).face, "Times New Roman");
    // The 19 inserted characters fill 4 to 22, so 23 is the "t" of "tail", which keeps its own
    // format.
    EXPECT_FALSE(d.formatAt(23).effects & CFE_BOLD);

    d.select(1, 2);
    DWORD error = 0;
    // A refused stream stores nothing and reports its own error code. The handler is asked once
    // for the stream, not for each piece of it.
    EXPECT_EQ(in(d, SF_RTF | SFF_SELECTION, head, &error), 0);
    EXPECT_EQ(error, plat::rich::kStreamRefused);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(d.text(), "[x] Acme Irrigation Co.tail");
}

TEST(RichStream, CallbackErrorsStopTheStreamAndLoseNothing) {
    Document d = report();
    const std::string before = d.text();
    Stream s;
    s.bytes = out(report(), SF_RTF);
    s.step = 100;
    // Two calls deliver 200 bytes before the third fails. The document must still hold its old
    // text, so streamed content may replace it only after the whole stream has been read.
    s.failAt = 3;
    EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&s), 0, CALLBACK_in};
    EXPECT_EQ(d.streamIn(SF_RTF, es), 0);
    EXPECT_EQ(es.dwError, 0xE0001234u);
    EXPECT_EQ(d.text(), before);

    Stream o;
    o.step = 100;
    o.failAt = 2;
    EDITSTREAM eo{reinterpret_cast<DWORD_PTR>(&o), 0, CALLBACK_out};
    // Going out, bytes already accepted cannot be taken back, so the count reports the 100 from
    // the first call along with the callback's error.
    EXPECT_EQ(d.streamOut(SF_RTF, eo), 100);
    EXPECT_EQ(eo.dwError, 0xE0001234u);

    // Without a callback the stream fails before it starts, and dwError says so in place of a
    // callback's own code.
    EDITSTREAM none{0, 0, nullptr};
    EXPECT_EQ(d.streamOut(SF_RTF, none), 0);
    EXPECT_EQ(none.dwError, plat::rich::kStreamFailed);
    EDITSTREAM badFormat{reinterpret_cast<DWORD_PTR>(&o), 0, CALLBACK_out};
    EXPECT_EQ(d.streamOut(7, badFormat), 0);
    EXPECT_EQ(badFormat.dwError, plat::rich::kStreamBadFormat);
}

TEST(RichStream, StreamInBeyondTheLimitIsCutAndSaysSo) {
    Document d;
    d.setTextLimit(10);
    DWORD error = 0;
    // Unlike a callback error, reaching the limit keeps what fitted. The error code is the
    // caller's only sign that the rest was dropped.
    EXPECT_EQ(in(d, SF_TEXT, "0123456789abcdef", &error), 10);
    EXPECT_EQ(d.text(), "0123456789");
    EXPECT_EQ(error, plat::rich::kStreamTooLong);
}

TEST(RichStream, ReadsOtherWritersRtf) {
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\f0\\fs20 Title\\par\r\n"
        "\\pard\\cf0\\b0\\f1\\fs24 caf\\'e9 \\u8364?{\\i  it}\\ul  under\\ulnone\\par\r\n"
        "{\\pict\\wmetafile8 0102abcdef}\\lquote q\\rquote\\tab x\\line y}";
    Document d;
    DWORD error = 1;
    in(d, SF_RTF, rtf, &error);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(d.text(), "Title\rcaf\xE9 \x80 it under\r\x91q\x92\tx\ry");
    const auto& title = d.formatAt(0);
    EXPECT_EQ(title.face, "Arial");
    // \fs counts half points, so 20 is 10 pt or 200 twips.
    EXPECT_EQ(title.height, 200);
    EXPECT_TRUE(title.effects & CFE_BOLD);
    EXPECT_FALSE(title.effects & CFE_AUTOCOLOR);
    // The colour table opens with an empty entry for automatic colour, so \cf1 is the red one and
    // \cf0 returns to automatic.
    EXPECT_EQ(title.color, RGB(255, 0, 0));
    EXPECT_EQ(d.paraFormatAt(0).alignment, PFA_CENTER);
    const auto& body = d.formatAt(6);
    EXPECT_EQ(body.face, "Courier New");
    // Fixed pitch from \fprq1 combined with the modern family from \fmodern.
    EXPECT_EQ(body.pitchAndFamily, 0x31);
    EXPECT_TRUE(body.effects & CFE_AUTOCOLOR);
    EXPECT_FALSE(body.effects & CFE_BOLD);
    EXPECT_TRUE(d.formatAt(13).effects & CFE_ITALIC);   // " it"
    EXPECT_FALSE(d.formatAt(16).effects & CFE_ITALIC);  // group closed
    EXPECT_TRUE(d.formatAt(17).effects & CFE_UNDERLINE);
    // \pard resets the paragraph, so the centring of the title does not carry over.
    EXPECT_EQ(d.paraFormatAt(6).alignment, PFA_LEFT);
}

TEST(RichStream, MalformedRtfReadsWhatItCanAndNeverFails) {
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        {"{\\rtf1 unclosed {\\b group", "unclosed group"},
        {"{\\rtf1 extra}} closing}", "extra"},
        {"{\\rtf1 bad \\'zz hex\\'4", "bad zz hex4"},
        {"{\\rtf1\\fs999999999999 huge\\cf99 colour\\f77 font}", "hugecolourfont"},
        {"{\\rtf1\\uc999\\u65 A then text}", "Aext"},  // \uc is held to 8
        {"{\\rtf1 \\", ""},
    };
    for (const Case& c : cases) {
        Document d;
        DWORD error = 1;
        in(d, SF_RTF, c.rtf, &error);
        EXPECT_EQ(error, 0u) << c.rtf;
        EXPECT_EQ(d.text(), c.text) << c.rtf;
        // The oversized \fs must be held to a bound rather than overflow. The last case leaves the
        // document empty, so formatAt(0) has to answer without any text.
        EXPECT_LE(d.formatAt(0).height, 32760) << c.rtf;
    }
}
