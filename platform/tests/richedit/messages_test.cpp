// The control's messages as callers send them: records filled in place,
// buffers with their terminating zero, and no write past a short record.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/richtext.h"
#include "platform/winapi.h"

using plat::rich::Document;
using plat::rich::handleMessage;

namespace {
// Sends one message to the document and gives back its result. A message the document does not
// handle fails the test, with its number in hex, but the test goes on.
LRESULT send(Document& d, UINT msg, WPARAM w = 0, LPARAM l = 0) {
    plat::rich::Answer a = handleMessage(d, msg, w, l);
    EXPECT_TRUE(a.handled) << std::hex << msg;
    return a.result;
}
// Message parameters carry addresses as integers; this turns the address of any record or text
// into one.
template <class T>
LPARAM ptr(T* p) {
    return reinterpret_cast<LPARAM>(p);
}
}  // namespace

TEST(RichMessages, EveryLineEndBecomesOneCarriageReturn) {
    struct Case {
        const char* in;
        const char* stored;
    };
    // A CR LF pair counts as one line end, and a CR or LF alone as one each. So "\r\r\n" is a lone
    // CR and a pair, while "\n\r" is no pair; both give two.
    const Case cases[] = {
        {"a\r\nb", "a\rb"},   {"a\nb", "a\rb"},     {"a\rb", "a\rb"},     {"a\r\r\nb", "a\r\rb"}, {"\n\n", "\r\r"},
        {"\r\n\r\n", "\r\r"}, {"a\n\rb", "a\r\rb"}, {"no end", "no end"}, {"end\r\n", "end\r"},
    };
    for (const Case& c : cases) {
        Document d;
        EXPECT_EQ(send(d, WM_SETTEXT, 0, ptr(c.in)), TRUE);
        // 0 to -1 selects the whole text.
        CHARRANGE all{0, -1};
        send(d, EM_EXSETSEL, 0, ptr(&all));
        char buf[64] = {};
        send(d, EM_GETSELTEXT, 0, ptr(buf));
        EXPECT_STREQ(buf, c.stored) << c.in;
    }
}

TEST(RichMessages, SelectionAndTextReadBackWithCarriageReturns) {
    Document d;
    EXPECT_EQ(send(d, WM_SETTEXT, 0, ptr("Totals\r\n 12.50\r\n")), TRUE);
    // "Totals" is 6, " 12.50" is 6, and each of the two line ends is 1.
    EXPECT_EQ(send(d, WM_GETTEXTLENGTH), 14);
    // The text ends in a line end, so an empty third line follows it.
    EXPECT_EQ(send(d, EM_GETLINECOUNT), 3);

    CHARRANGE all{0, -1};
    EXPECT_EQ(send(d, EM_EXSETSEL, 0, ptr(&all)), 14);
    char buf[64];
    // Filled with a letter, so a missing terminating zero would show up in the string comparison.
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(send(d, EM_GETSELTEXT, 0, ptr(buf)), 14);
    EXPECT_STREQ(buf, "Totals\r 12.50\r");

    // Position 7 is just behind "Totals" and its CR; 13 is the second CR, which is left out.
    TEXTRANGE tr{{7, 13}, buf};
    EXPECT_EQ(send(d, EM_GETTEXTRANGE, 0, ptr(&tr)), 6);
    EXPECT_STREQ(buf, " 12.50");

    send(d, EM_SETSEL, static_cast<WPARAM>(-1), 0);  // drop to a caret at the end
    DWORD a = 0, b = 0;
    // The start comes back through wParam and the end through lParam, both as pointers.
    send(d, EM_GETSEL, reinterpret_cast<WPARAM>(&a), ptr(&b));
    EXPECT_EQ(a, 14u);
    EXPECT_EQ(b, 14u);
    send(d, EM_REPLACESEL, FALSE, ptr("end"));
    EXPECT_EQ(send(d, WM_GETTEXT, 5, ptr(buf)), 4);  // room for 4 and the zero
    EXPECT_STREQ(buf, "Tota");
}

TEST(RichMessages, FormatRecordsAreFilledToTheirOwnSize) {
    Document d;
    send(d, WM_SETTEXT, 0, ptr("abc"));
    send(d, EM_SETSEL, 0, 3);
    CHARFORMAT2 set{};
    set.cbSize = sizeof set;
    set.dwMask = CFM_BOLD | CFM_FACE;
    set.dwEffects = CFE_BOLD;
    std::strcpy(set.szFaceName, "Arial");
    EXPECT_EQ(send(d, EM_SETCHARFORMAT, SCF_SELECTION, ptr(&set)), TRUE);

    // A caller with the shorter record: filling in a whole CHARFORMAT2 would run over the end of
    // cf into the guard bytes.
    struct {
        CHARFORMAT cf;
        unsigned char guard[24];
    } small;
    std::memset(&small, 0xAB, sizeof small);
    small.cf.cbSize = sizeof(CHARFORMAT);
    DWORD mask = static_cast<DWORD>(send(d, EM_GETCHARFORMAT, SCF_SELECTION, ptr(&small.cf)));
    EXPECT_TRUE(mask & CFM_BOLD);
    EXPECT_EQ(small.cf.cbSize, sizeof(CHARFORMAT));
    EXPECT_STREQ(small.cf.szFaceName, "Arial");
    for (unsigned char g : small.guard) EXPECT_EQ(g, 0xAB);

    CHARFORMAT2 wrong{};
    // A size that fits neither record gets 0 back.
    wrong.cbSize = 12;
    EXPECT_EQ(send(d, EM_GETCHARFORMAT, SCF_SELECTION, ptr(&wrong)), 0);

    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_RIGHT;
    EXPECT_EQ(send(d, EM_SETPARAFORMAT, 0, ptr(&pf)), TRUE);
    PARAFORMAT2 back{};
    back.cbSize = sizeof back;
    // The longer record also works for reading, and its mask names only the alignment.
    EXPECT_EQ(send(d, EM_GETPARAFORMAT, 0, ptr(&back)), static_cast<LRESULT>(PFM_ALIGNMENT));
    EXPECT_EQ(back.wAlignment, PFA_RIGHT);
}

TEST(RichMessages, LimitsOptionsAndEventMask) {
    Document d;
    send(d, EM_EXLIMITTEXT, 0, 0x100000);
    EXPECT_EQ(send(d, EM_GETLIMITTEXT), 0x100000);
    EXPECT_EQ(send(d, EM_SETOPTIONS, ECOOP_SET, 0x90C1), 0x90C1);
    EXPECT_EQ(send(d, EM_GETOPTIONS), 0x90C1);
    // The result is the mask that was set before, here none.
    EXPECT_EQ(send(d, EM_SETEVENTMASK, 0, ENM_PROTECTED), 0);
    EXPECT_EQ(send(d, EM_GETEVENTMASK), static_cast<LRESULT>(ENM_PROTECTED));
    send(d, WM_SETTEXT, 0, ptr("1\r2\r3\r4"));
    EXPECT_EQ(send(d, EM_LINESCROLL, 0, 2), TRUE);
    EXPECT_EQ(send(d, EM_GETFIRSTVISIBLELINE), 2);
    EXPECT_EQ(send(d, EM_SETREADONLY, TRUE), TRUE);
    EXPECT_TRUE(d.options() & ECO_READONLY);
    EXPECT_FALSE(handleMessage(d, WM_SETFOCUS, 0, 0).handled);  // the window's own
}

TEST(RichMessages, CopyCutAndPasteCarryFormats) {
    Document d;
    send(d, WM_SETTEXT, 0, ptr("[-[7]-] bold plain"));
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    // Both attributes are in the mask but only one in the effects, so each call sets one and
    // clears the other: bold for characters 8 to 11, protected for the marker in 0 to 6.
    cf.dwMask = CFM_BOLD | CFM_PROTECTED;
    cf.dwEffects = CFE_BOLD;
    send(d, EM_SETSEL, 8, 12);
    send(d, EM_SETCHARFORMAT, SCF_SELECTION, ptr(&cf));
    cf.dwEffects = CFE_PROTECTED;
    send(d, EM_SETSEL, 0, 7);
    send(d, EM_SETCHARFORMAT, SCF_SELECTION, ptr(&cf));
    // Turned on after the formatting, so that the refusing handler below meets only the edits.
    send(d, EM_SETEVENTMASK, 0, ENM_PROTECTED);
    d.onProtected = [](const plat::rich::ProtectedChange&) { return LRESULT{1}; };

    send(d, EM_SETSEL, 8, 12);
    send(d, WM_COPY);
    EXPECT_EQ(send(d, EM_CANPASTE), TRUE);
    // The end of the text is unprotected, so the paste goes in although the handler refuses every
    // question.
    send(d, EM_SETSEL, d.length(), d.length());
    send(d, WM_PASTE);
    EXPECT_EQ(d.text(), "[-[7]-] bold plainbold");
    EXPECT_TRUE(d.formatAt(d.length() - 1).effects & CFE_BOLD);

    send(d, EM_SETSEL, 0, 9);  // takes in the protected marker: nothing is cut or taken
    send(d, WM_CUT);
    EXPECT_EQ(d.text(), "[-[7]-] bold plainbold");
    // Still the earlier copy: a refused cut leaves the clipboard as it was.
    EXPECT_EQ(plat::rich::clipboard().text(), "bold");

    // 13 to 18 is "plain", clear of the marker. The blank before it stays and now parts the two
    // words.
    send(d, EM_SETSEL, 13, 18);
    send(d, WM_CUT);
    EXPECT_EQ(d.text(), "[-[7]-] bold bold");
    EXPECT_EQ(plat::rich::clipboard().text(), "plain");
}
