// The RichEdit20A control in a dialog, driven as a person and as the program
// drive it: protection asked of the parent, notifications, the font, the
// styles that are options, and the CRichEditCtrl wrapper.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi.h"
#include "platform/richedit.h"
#include "testsupport/spy.h"

namespace spy = testsupport::spy;
using testsupport::Dialog;
using Log = std::vector<std::string>;

namespace {

// Control ids from the dialog template that the fixture opens.
constexpr int kReport = 1100;
constexpr int kReadOnly = 1101;

// The cast checks nothing, so h has to be a rich edit control.
CRichEditCtrl& ctrl(HWND h) { return *static_cast<CRichEditCtrl*>(CWnd::FromHandle(h)); }

// Protects the characters from `from` up to but not including `to`, and leaves them selected. Only
// CFM_PROTECTED is in the mask, so the rest of the format stays. Callers turn on ENM_PROTECTED
// afterwards, so this step itself asks nobody.
void protect(CRichEditCtrl& c, long from, long to) {
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_PROTECTED;
    cf.dwEffects = CFE_PROTECTED;
    c.SetSel(from, to);
    ASSERT_TRUE(c.SetSelectionCharFormat(cf));
}

Log changeNotices() { return spy::only(spy::command(kReport, EN_CHANGE)); }

std::string text(HWND h) {
    CString t;
    ctrl(h).GetWindowText(t);
    return std::string(t);
}

// Opens the test dialog with a parent that answers EN_PROTECTED according to `allow` and keeps
// each question in `asked`. The handler is set before the dialog opens, so it is already there for
// messages sent during creation.
class RichControl : public spy::Fixture {
protected:
    void SetUp() override {
        spy::Fixture::SetUp();
        spy::handler() = [this](HWND h, UINT msg, WPARAM, LPARAM lp) -> INT_PTR {
            // lp is read as a notification header only when the message is WM_NOTIFY. Of the other
            // messages, just WM_COMMAND is reported as handled.
            if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lp)->code != EN_PROTECTED) return msg == WM_COMMAND;
            // The record is copied because the pointer is good only while the message is being
            // handled.
            asked.push_back(*reinterpret_cast<ENPROTECTED*>(lp));
            // A dialog procedure's return value only says that it handled the message; the answer
            // itself goes through DWLP_MSGRESULT. Zero lets the change happen, 1 refuses it.
            SetWindowLongPtr(h, DWLP_MSGRESULT, allow ? 0 : 1);
            return TRUE;
        };
        dialog = Dialog(spy::open("richtests", 2100));
        report = dialog.control(kReport);
    }
    Dialog dialog;
    HWND report = nullptr;
    bool allow = false;
    std::vector<ENPROTECTED> asked;
};

}  // namespace

TEST_F(RichControl, AProtectedRunRefusesATypedReplacementUnlessTheParentAllows) {
    CRichEditCtrl& c = ctrl(report);
    c.SetWindowText("[-[REPORTID]-]7 Water orders\r\nline");
    // The marker "[-[REPORTID]-]" is 14 characters long.
    protect(c, 0, 14);
    c.SetEventMask(ENM_PROTECTED | ENM_CHANGE);
    // Drops what the setup logged, so that only typing can produce the EN_CHANGE looked for below.
    spy::log().clear();

    dialog.type(kReport, "new\nlines");  // click, select all, type
    EXPECT_EQ(text(report), "[-[REPORTID]-]7 Water orders\rline");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0].nmhdr.hwndFrom, report);
    EXPECT_EQ(asked[0].nmhdr.idFrom, static_cast<UINT_PTR>(kReport));
    EXPECT_EQ(asked[0].msg, WM_CHAR);
    EXPECT_EQ(asked[0].wParam, static_cast<WPARAM>('n'));
    EXPECT_EQ(asked[0].chrg.cpMin, 0);
    // The question covers the whole selection, not just the protected run: 14 for the marker, 14
    // for "7 Water orders", 1 for the line end stored as a CR and 4 for "line".
    EXPECT_EQ(asked[0].chrg.cpMax, 33);
    EXPECT_TRUE(changeNotices().empty());

    allow = true;
    asked.clear();
    dialog.type(kReport, "new\nlines");
    EXPECT_EQ(text(report), "new\rlines");  // Enter is a CR inside the control
    // Later keys insert behind text already typed and replace nothing protected, so they do not
    // ask.
    EXPECT_EQ(asked.size(), 1u);            // the first key takes the protected run away
    // Three letters, Enter and five letters make nine.
    EXPECT_EQ(changeNotices().size(), 9u);  // one for each key

    // Text the program puts in asks too; a reset of the whole text does not.
    allow = false;
    c.SetSel(0, 1);  // typed text took the format of what it replaced: protected
    c.ReplaceSel("N");
    EXPECT_EQ(text(report), "new\rlines");
    EXPECT_EQ(asked.back().msg, EM_REPLACESEL);
    // This goes through although the parent still refuses.
    c.SetWindowText("fresh");
    EXPECT_EQ(text(report), "fresh");
}

TEST_F(RichControl, ReadOnlyStyleStopsTheUsersKeysNotTheProgram) {
    CRichEditCtrl& ro = ctrl(dialog.control(kReadOnly));
    EXPECT_EQ(text(ro), "read only");  // the template's text
    EXPECT_TRUE(ro.GetOptions() & ECO_READONLY);
    dialog.type(kReadOnly, "typed");
    EXPECT_EQ(text(ro), "read only");
    ro.SetSel(0, -1);
    ro.ReplaceSel("by the program");
    EXPECT_EQ(text(ro), "by the program");

    // The option and the style follow each other.
    ro.SetReadOnly(FALSE);
    EXPECT_FALSE(ro.GetStyle() & ES_READONLY);
    dialog.type(kReadOnly, "typed");
    EXPECT_EQ(text(ro), "typed");
    ro.ModifyStyle(0, ES_READONLY);
    EXPECT_TRUE(ro.GetOptions() & ECO_READONLY);
    // ECOOP_AND keeps the options present in the mask, so this clears ECO_READONLY and leaves the
    // others.
    ro.SetOptions(ECOOP_AND, ~ECO_READONLY);
    EXPECT_FALSE(ro.GetStyle() & ES_READONLY);
}

TEST_F(RichControl, SetFontFormatsAllTheTextInWholePointsAndAsksForProtectedText) {
    CRichEditCtrl& c = ctrl(report);
    c.SetWindowText("[-[REPORTID]-] title");
    CHARFORMAT2 cf{};
    c.GetDefaultCharFormat(cf);  // the dialog's font came first
    EXPECT_STREQ(cf.szFaceName, "MS Sans Serif");
    // Heights are in twips, 20 to a point, so 160 is 8 points.
    EXPECT_EQ(cf.yHeight, 160);
    // Screen fonts in whole points: 8 points is 11 pixels, 10 is 13 and 10.5 is 14.
    for (auto [tenths, twips] : {std::pair{80, 160}, {100, 200}, {105, 200}, {120, 240}}) {
        CFont size;
        size.CreatePointFont(tenths, "Arial");
        c.SetFont(&size);
        c.GetDefaultCharFormat(cf);
        // 13 pixels are 9.75 points and go up to 10, or 200 twips; 14 pixels are exactly 10.5 and
        // go down to 10, so 105 gives 200 as well.
        EXPECT_EQ(cf.yHeight, twips) << tenths;
        // Takes the font back before `size` is destroyed at the end of the turn.
        c.SetFont(static_cast<HFONT>(nullptr));
    }

    CFont courier;
    courier.CreatePointFont(105, "Courier New");
    c.SetFont(&courier);
    EXPECT_EQ(c.GetFont(), &courier);
    c.SetSel(0, -1);
    // A bit in the returned mask means that the attribute is the same across the whole selection.
    DWORD mask = c.GetSelectionCharFormat(cf);
    EXPECT_TRUE(mask & CFM_FACE);
    EXPECT_TRUE(mask & CFM_SIZE);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    EXPECT_EQ(cf.yHeight, 200);
    c.GetDefaultCharFormat(cf);
    EXPECT_EQ(cf.yHeight, 200);

    // With protected text and a parent that refuses, the font is not taken.
    protect(c, 0, 14);
    c.SetEventMask(ENM_PROTECTED);
    CFont bold;
    LOGFONT lf{};
    lf.lfHeight = -16;  // 12 points on the screen
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "Arial");
    bold.CreateFontIndirect(&lf);
    c.SetFont(&bold);
    EXPECT_EQ(c.GetFont(), &courier);
    // 14 + 1 + 5 = 20 is the end of the text, in the unprotected title. Its font has not changed
    // either: a refusal holds for all the text.
    c.SetSel(20, 20);
    c.GetSelectionCharFormat(cf);
    EXPECT_STREQ(cf.szFaceName, "Courier New");
    // One question for the whole change, however many runs it touches.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].msg, WM_SETFONT);

    allow = true;
    c.SetFont(&bold);
    c.SetSel(0, -1);
    mask = c.GetSelectionCharFormat(cf);
    EXPECT_STREQ(cf.szFaceName, "Arial");
    EXPECT_EQ(cf.yHeight, 240);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_TRUE(cf.dwEffects & CFE_PROTECTED) << "the font leaves protection alone";
    // Only 14 of the 20 characters are protected, so the attribute is mixed and its bit is missing
    // from the mask.
    EXPECT_FALSE(mask & CFM_PROTECTED);
}

namespace {
// Keeps the change bits reported for one window, in order, and ignores those of other windows.
struct Changes : plat::ui::Observer {
    HWND watched = nullptr;
    std::vector<unsigned> seen;
    void windowChanged(HWND h, unsigned changes) override {
        if (h == watched) seen.push_back(changes);
    }
};
}  // namespace

TEST_F(RichControl, TheTextLimitCutsAndSaysSoAndViewsHearOfEveryChange) {
    Changes changes;
    changes.watched = report;
    // The observer is a local, so it is removed again at the end of the test.
    plat::ui::addObserver(&changes);
    CRichEditCtrl& c = ctrl(report);
    c.LimitText(5);
    EXPECT_EQ(c.GetLimitText(), 5);
    EXPECT_TRUE(changes.seen.empty()) << "a limit changes nothing a view shows";

    c.ReplaceSel("abcdefg");
    EXPECT_EQ(text(report), "abcde");
    EXPECT_EQ(spy::only("command"), Log{spy::command(kReport, EN_MAXTEXT)}) << "EN_CHANGE only under ENM_CHANGE";
    // The cut insertion counts as one change, not one for each character.
    ASSERT_EQ(changes.seen.size(), 1u);
    EXPECT_TRUE(changes.seen[0] & plat::ui::Text);

    c.SetSel(1, 2);
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_ITALIC;
    cf.dwEffects = CFE_ITALIC;
    c.SetSelectionCharFormat(cf);
    EXPECT_EQ(changes.seen.size(), 3u);  // the selection, then the format
    plat::ui::removeObserver(&changes);
}

TEST_F(RichControl, TheWrapperReachesEveryPartOfTheControl) {
    CRichEditCtrl own;
    ASSERT_TRUE(own.Create(WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 200, 100), CWnd::FromHandle(dialog.hwnd()), 1200));
    EXPECT_EQ(plat::rich::documentOf(own)->length(), 0);
    // Control 1 is not a rich edit, so it has no document.
    EXPECT_EQ(plat::rich::documentOf(dialog.control(1)), nullptr);
    own.SetOptions(ECOOP_SET, 0x90C1);
    EXPECT_EQ(own.GetOptions(), 0x90C1u);
    own.LimitText(0x100000);

    // The append idiom of the output views.
    own.ReplaceSel("Line 1\r\n");
    // The selection is saved, the caret moved to the end for the insertion, and the selection put
    // back, so appending does not disturb it.
    long start = 0, end = 0;
    own.GetSel(start, end);
    own.SetSel(own.GetTextLength(), own.GetTextLength());
    own.ReplaceSel("Line 2\r\nLine 3");
    own.SetSel(start, end);
    // Each CR LF is stored as one character: 6 + 1 + 6 + 1 + 6. The lines therefore start at 0, 7
    // and 14.
    EXPECT_EQ(own.GetTextLength(), 20);
    EXPECT_EQ(own.GetLineCount(), 3);
    CString range;
    EXPECT_EQ(own.GetTextRange(7, 13, range), 6);
    EXPECT_EQ(std::string(range), "Line 2");
    own.SetSel(14, -1);
    EXPECT_EQ(std::string(own.GetSelText()), "Line 3");
    char line[16];
    EXPECT_EQ(own.GetLine(1, line, sizeof line), 6);
    // The text is taken by its length, since the line is copied without a terminating zero.
    EXPECT_EQ(std::string(line, 6), "Line 2");
    EXPECT_EQ(own.LineIndex(2), 14);
    EXPECT_EQ(own.LineFromChar(15), 2);
    own.LineScroll(5);
    // Five lines down were asked for, but scrolling stops at the last of the three, index 2.
    EXPECT_EQ(own.GetFirstVisibleLine(), 2);

    // cbSize is left to the wrapper, which fills it in; callers of the raw messages must set it
    // themselves.
    PARAFORMAT pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    EXPECT_TRUE(own.SetParaFormat(pf));
    PARAFORMAT2 back{};
    EXPECT_EQ(own.GetParaFormat(back), PFM_ALIGNMENT);
    EXPECT_EQ(back.wAlignment, PFA_CENTER);

    // A stream out of one control into another keeps text and formats.
    CHARFORMAT cf{};
    cf.dwMask = CFM_BOLD;
    cf.dwEffects = CFE_BOLD;
    own.SetSel(7, 13);
    own.SetSelectionCharFormat(cf);
    std::string rtf;
    EDITSTREAM out{reinterpret_cast<DWORD_PTR>(&rtf), 0, [](DWORD_PTR cookie, BYTE* buf, LONG n, LONG* done) -> DWORD {
                       // The cookie is the address of the string. Each call appends the n bytes
                       // given and reports them all as taken.
                       reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<char*>(buf),
                                                                      static_cast<size_t>(n));
                       *done = n;
                       return 0;
                   }};
    long written = own.StreamOut(SF_RTF, out);
    EXPECT_EQ(written, static_cast<long>(rtf.size()));
    CRichEditCtrl& other = ctrl(report);
    size_t at = 0;
    // The text and the read position; the callback gets both through the one cookie and moves the
    // position on.
    std::pair<std::string*, size_t*> source{&rtf, &at};
    EDITSTREAM in{reinterpret_cast<DWORD_PTR>(&source), 0,
                  [](DWORD_PTR cookie, BYTE* buf, LONG n, LONG* done) -> DWORD {
                      auto* s = reinterpret_cast<std::pair<std::string*, size_t*>*>(cookie);
                      // The smaller of the room offered and what is left. Once all is read this is
                      // 0, which ends the stream.
                      size_t take = std::min(static_cast<size_t>(n), s->first->size() - *s->second);
                      std::memcpy(buf, s->first->data() + *s->second, take);
                      *s->second += take;
                      *done = static_cast<LONG>(take);
                      return 0;
                  }};
    // The result counts characters of text, not bytes of RTF.
    EXPECT_EQ(other.StreamIn(SF_RTF, in), 20);
    EXPECT_EQ(in.dwError, 0u);
    EXPECT_EQ(text(report), "Line 1\rLine 2\rLine 3");
    other.SetSel(7, 13);
    CHARFORMAT2 got{};
    EXPECT_TRUE(other.GetSelectionCharFormat(got) & CFM_BOLD);
    EXPECT_TRUE(got.dwEffects & CFE_BOLD);

    // Clipboard: copy from one, paste into the other.
    own.SetSel(0, 6);
    own.Copy();
    EXPECT_TRUE(other.CanPaste());
    // -1 stands for the end of the text, so this is a caret behind the last character and the
    // paste replaces nothing.
    other.SetSel(other.GetTextLength(), -1);
    other.Paste();
    EXPECT_EQ(text(report), "Line 1\rLine 2\rLine 3Line 1");
    // No undo is offered, even right after a paste.
    EXPECT_FALSE(other.CanUndo());
}
