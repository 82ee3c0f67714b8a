// The rich-text report view: defaults, margins, fonts, protection and the
// engine's text output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "brastow/bookrichedit.h"
#include "brastow/mfcsql.h"
#include "platform/gdi.h"
#include "testsupport/desktop.h"
#include "testsupport/testdatabase.h"
#include "letterheadsource.h"

namespace {
// The view as the console's "Result" page makes it, in a plain frame.
struct ReportView {
    // The view is given the addresses of the frame and the page, so both are declared before it
    // and are destroyed after it.
    CWnd frame;
    TestLetterHead page{2};
    bookRichEdit view{&frame, &page};
    ReportView() {
        frame.CreateEx(0, "#32770", "Reports", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
        // The frame's window is created in the line above, because the view needs it as parent.
        // The font is set last, when there is a control to take it.
        view.Create(nullptr, "", 0x50B10004, CRect(10, 52, 780, 495), &frame, 2035);
        view.bookEditSetFont();
    }
    CRichEditCtrl& edit() { return view.GetRichEditCtrl(); }
    std::string text() { return view.outputText().str(); }
    // Reads the format of the one character at cp by selecting it, so the caller's selection is
    // lost. Effects other than these four are masked out, so that comparisons are not upset by
    // them.
    DWORD effectsAt(long cp) {
        edit().SetSel(cp, cp + 1);
        CHARFORMAT2 cf{};
        cf.cbSize = sizeof cf;
        edit().GetSelectionCharFormat(cf);
        return cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_PROTECTED);
    }
    // The height is in twips, 20 to a point. This moves the selection too.
    LONG heightAt(long cp) {
        edit().SetSel(cp, cp + 1);
        CHARFORMAT2 cf{};
        cf.cbSize = sizeof cf;
        edit().GetSelectionCharFormat(cf);
        return cf.yHeight;
    }
};

// Sets the answer that the next font dialog gives, with the size in tenths of a point. The handler
// runs later, inside DoModal, and keeps only the pointer to the face name, so the name has to stay
// valid until then.
void chooseFont(testsupport::TestDesktop& desk, const char* face, int tenths) {
    desk.onCommonDialog("font", [face, tenths](plat::ui::CommonDialogRequest& request) {
        auto& font = static_cast<plat::dialogs::FontRequest&>(request);
        std::strcpy(font.font.lfFaceName, face);
        font.font.lfWeight = FW_NORMAL;
        font.pointSize = tenths;
        return true;
    });
}
}  // namespace

TEST(RichView, ANewViewHasItsDefaults) {
    testsupport::TestDesktop desk;
    // There is no window here, so these values come from the object itself.
    bookRichEdit view;
    EXPECT_EQ(view.bookEditGetFontSize(), 8);
    LOGFONT lf{};
    ASSERT_NE(view.bookEditGetFont(), nullptr);
    view.bookEditGetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");
    EXPECT_EQ(view.bookEditGetDecimalPlaces(), 2u);
    EXPECT_TRUE(view.bookEditGetTitles());
    EXPECT_FALSE(view.bookEditGetHeaders() || view.bookEditGetFooters() || view.bookEditGetLetterHead() ||
                 view.bookEditGetPageNumbering() || view.bookEditGetDirectPrint() || view.bookEditPrintIsCancelled());
    EXPECT_EQ(view.bookEditGetLetterHeadAlign(), 0xFFFFFFFFu);
    EXPECT_EQ(view.bookEditGetReportID(), -1);
    EXPECT_EQ(view.MfcSQLExecStrPre(nullptr, nullptr, nullptr), S_OK);
    // The result passed in comes out again, so a failed run stays a failure after this hook.
    EXPECT_EQ(view.MfcSQLExecStrPost(nullptr, nullptr, nullptr, E_FAIL), E_FAIL);

    CPrintInfo info;
    CString line;
    info.m_nCurPage = 3;
    view.bookEditSupplyHeaderLine(&line, &info);
    EXPECT_EQ(line, "Header 3");
    info.m_nCurPage = 12;
    view.bookEditSupplyFooterLine(&line, &info);
    EXPECT_EQ(line, "Footer 12");
    // The 9 only marks the variable: it would be overwritten if the view supplied an alignment
    // without a page.
    UINT align = 9;
    view.bookEditSupplyAlignment(&align);  // no page: left alone
    EXPECT_EQ(align, 9u);
}

TEST(RichView, MarginsAreKeptInWholeTwipsAndHandedToTheView) {
    testsupport::TestDesktop desk;
    bookRichEdit view;
    // Margins go in as inches and are kept at 1440 twips to the inch: 0.5 gives 720 and 0.25 gives
    // 360.
    view.bookEditSetMargins(0.5, 0.5, 0.25, 0.25);
    double top, bottom, left, right;
    view.bookEditGetMargins(&top, &bottom, &left, &right);
    EXPECT_EQ(top, 720);
    EXPECT_EQ(bottom, 720);
    EXPECT_EQ(left, 360);
    EXPECT_EQ(right, 360);
    // The setter takes top, bottom, left and right, while a CRect is ordered left, top, right,
    // bottom.
    EXPECT_EQ(view.GetMargins(), CRect(360, 720, 360, 720));
    view.bookEditSetMargins(0.3333, 0, 0, 0);
    // A caller may pass null for the margins it does not want.
    view.bookEditGetMargins(&top, nullptr, nullptr, nullptr);
    // 0.3333 inches are 479.952 twips, of which 479 remain.
    EXPECT_EQ(top, 479);  // cut, not rounded

    view.bookEditSetPageNumbering(FALSE);
    // Switching off what is already off does not take the count below zero.
    EXPECT_EQ(view.bookEditGetFooterLines(), 0);
    view.bookEditSetPageNumbering(TRUE);
    view.bookEditSetPageNumbering(TRUE);
    view.bookEditSetPageNumbering(FALSE);
    // One FALSE after two TRUEs leaves a footer line, so a repeated TRUE is not undone by a single
    // FALSE.
    EXPECT_EQ(view.bookEditGetFooterLines(), 1);
}

TEST(RichView, AFontForTheSelectionOrForTheWholeView) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.outputAppend("abcdefgh", TRUE);
    LONG before = r.heightAt(0);
    // 8 points at 20 twips each give 160.
    EXPECT_EQ(before, 8 * 20);

    chooseFont(desk, "Arial", 140);
    CFontDialog dialog;
    // DoModal has to run first, as it puts the chosen font into the dialog object that the view
    // reads.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The end of a selection is exclusive, so this covers characters 2, 3 and 4. Character 5 is
    // the first that must keep its old height.
    r.edit().SetSel(2, 5);
    EXPECT_EQ(r.view.bookEditSetFont(&dialog), S_OK);
    EXPECT_EQ(r.heightAt(2), 14 * 20);
    EXPECT_EQ(r.heightAt(4), 14 * 20);
    EXPECT_EQ(r.heightAt(5), before);
    EXPECT_EQ(r.heightAt(0), before);
    EXPECT_EQ(r.view.bookEditGetFontSize(), 8) << "the view font stays";

    // A caret only: the whole view takes the font, in whole points.
    chooseFont(desk, "Arial", 105);
    CFontDialog whole;
    ASSERT_EQ(whole.DoModal(), IDOK);
    r.edit().SetSel(6, 6);
    EXPECT_EQ(r.view.bookEditSetFont(&whole), S_OK);
    // 105 tenths are 10.5 points and are cut to 10, so the text below measures 200 twips.
    EXPECT_EQ(r.view.bookEditGetFontSize(), 10);
    EXPECT_EQ(r.heightAt(0), 10 * 20);
    EXPECT_EQ(r.heightAt(3), 10 * 20);
    long start = 0, end = 0;
    // heightAt has moved the selection, so the caret is put back first. The font change must then
    // leave it where it was.
    r.edit().SetSel(6, 6);
    r.view.bookEditSetFont(&whole);
    r.edit().GetSel(start, end);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(end, 6);

    EXPECT_EQ(r.view.bookEditSetFont(static_cast<CFontDialog*>(nullptr)), E_UNEXPECTED);
    // A null face leaves the view without a font, so setting the view's font fails afterwards.
    r.view.bookEditCreateFont(10, nullptr, 0, nullptr);
    EXPECT_EQ(r.view.bookEditSetFont(), E_UNEXPECTED);
}

TEST(RichView, ProtectedTextIsTheViewsToChangeWhereverItIsShown) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.outputAppend("[-[12]-]\rName  Shares\r", TRUE);
    // The marker "[-[12]-]" is eight characters long, at positions 0 to 7. The text after it stays
    // unprotected.
    r.edit().SetSel(0, 8);
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_PROTECTED | CFM_BOLD;
    cf.dwEffects = CFE_PROTECTED | CFE_BOLD;
    r.edit().SetSelectionCharFormat(cf);

    // The user cannot type into or delete the marker...
    r.edit().SetSel(2, 4);
    // The typing goes through the input queue as a user's would, aimed at two characters inside
    // the marker, and takes effect when the queue is pumped.
    plat::ui::input::type(r.view.m_hWnd, "xy");
    desk.pump();
    r.edit().SetSel(0, 8);
    r.edit().Clear();
    EXPECT_EQ(r.text().substr(0, 8), "[-[12]-]");
    // ...but the view's own font change reaches it, and text after it is free.
    chooseFont(desk, "Arial", 120);
    CFontDialog dialog;
    dialog.DoModal();
    // A caret without a selection makes the change apply to the whole view, marker included.
    r.edit().SetSel(20, 20);
    r.view.bookEditSetFont(&dialog);
    EXPECT_EQ(r.heightAt(1), 12 * 20);
    EXPECT_EQ(r.effectsAt(1) & CFE_PROTECTED, DWORD(CFE_PROTECTED)) << "the marker stays protected";
    // The permission to change protected text is off again after the font change, so later edits
    // by the user are refused as before.
    EXPECT_FALSE(r.view.bookEditGetProtectedChange());

    // A host that forwards the notification gets the same answer.
    ENPROTECTED ask{};
    ask.nmhdr.code = EN_PROTECTED;
    LRESULT refused = 0;
    // The return value says that the notification was handled, and the result says what to do: for
    // EN_PROTECTED any value but zero refuses the change.
    EXPECT_TRUE(r.view.OnNotify(0, reinterpret_cast<LPARAM>(&ask), &refused));
    EXPECT_NE(refused, 0);
    NMHDR other{nullptr, 0, NM_CLICK};
    // Other notifications are left for the host to handle.
    EXPECT_FALSE(r.view.OnNotify(0, reinterpret_cast<LPARAM>(&other), &refused));
}

TEST(RichView, TheEngineWritesPlainEmphasisedBoldAndLetterHeadText) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.view.outputAppend("one\r\n", TRUE);
    // The second append goes to the end of the text even though something is selected, and with
    // FALSE it leaves the user's selection alone.
    r.edit().SetSel(0, 2);
    r.view.outputAppend("two\r\n", FALSE);
    long start = 0, end = 0;
    r.edit().GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(r.text(), "one\rtwo\r");  // the control keeps CR line ends

    r.view.outputAppendEmphasised("Name");
    r.view.outputAppend(" plain", TRUE);
    // The two lines above take up positions 0 to 7, as a line end counts as one character. "Name"
    // therefore starts at 8, and 13 is the "p" of "plain".
    EXPECT_EQ(r.effectsAt(8), DWORD(CFE_BOLD | CFE_UNDERLINE));
    EXPECT_EQ(r.effectsAt(13), 0u);

    r.view.outputClear();
    // TRUE leaves bold switched on for what follows, so the "12" at position 6 is bold although it
    // was written with the plain call.
    r.view.outputAppendBold("Totals", TRUE);
    r.view.outputAppend("12", TRUE);
    EXPECT_EQ(r.effectsAt(6), DWORD(CFE_BOLD));
    // FALSE ends the bold after this text: the 3 at position 9 is still bold, and the "e" of "
    // end" at 11 is not.
    r.view.outputAppendBold(" 3", FALSE);
    r.view.outputAppend(" end", TRUE);
    EXPECT_EQ(r.effectsAt(9), DWORD(CFE_BOLD));
    EXPECT_EQ(r.effectsAt(11), 0u);

    r.view.outputClear();
    CHARFORMAT head{};
    head.cbSize = sizeof head;
    head.dwMask = CFM_BOLD | CFM_SIZE;
    head.dwEffects = CFE_BOLD;
    // 16 points in twips, which is 320.
    head.yHeight = 16 * 20;
    r.view.outputAppendLetterHead("Kestrane\r\n", PFA_CENTER, head);
    r.view.outputAppend("April 1,2006", TRUE);
    EXPECT_EQ(r.effectsAt(0), DWORD(CFE_BOLD));
    EXPECT_EQ(r.heightAt(0), 16 * 20);
    // "Kestrane" and its line end fill positions 0 to 8, so 10 lies in the date line. The
    // letterhead's format must not run on into it.
    EXPECT_EQ(r.effectsAt(10), 0u);
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    r.edit().SetSel(0, 0);
    r.edit().GetParaFormat(pf);
    EXPECT_EQ(pf.wAlignment, PFA_CENTER);
    r.edit().SetSel(12, 12);
    r.edit().GetParaFormat(pf);
    // The centring ends with the letterhead's paragraph, and the next one is back at the left.
    EXPECT_EQ(pf.wAlignment, PFA_LEFT);

    // The title line and the letterhead the page keeps.
    r.view.bookEditOutputTitleString("Name  Shares");
    EXPECT_EQ(r.view.outputTitle(), "Name  Shares");
    CString text;
    LOGFONT lf{};
    LONG pitch = 0;
    UINT align = 0;
    r.view.bookEditSupplyLetterHead(&text, nullptr);
    r.view.bookEditSupplyLetterHeadFont(&lf, &pitch);
    r.view.bookEditSupplyAlignment(&align);
    EXPECT_EQ(text, "Kestrane Irrigation\r\n");
    EXPECT_EQ(pitch, 16);
    // With a page attached the alignment is filled in, and it equals the 2 that the page was built
    // with.
    EXPECT_EQ(align, 2u);
}

// A view that fills up takes no further rows: the engine stops writing them,
// counts the rest and says on the view where they stopped.
TEST(RichView, AFullViewStopsTheRunsRowsAndSaysWhereTheyWereCut) {
    testsupport::TestDesktop desk;
    testsupport::TestDatabase db = testsupport::TestDatabase::fresh();
    db.exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 300) select 'State ' || i, 'S' from n");
    ReportView r;
    // 300 rows of two columns need more than 4000 characters, so this run has to be cut.
    r.edit().LimitText(4000);
    LONG hr = S_OK;
    MfcSQL engine(db.connectStr().c_str(), &hr);
    ASSERT_EQ(hr, S_OK);
    // The engine writes to the view through this interface. It keeps the setting, so the runs
    // below share it.
    engine.MfcSQLSetOutput(static_cast<MfcSQLRichOutput*>(&r.view));
    // Runs one statement with a buffer of its own and returns the number of rows the engine
    // reports, which need not be the number shown.
    auto run = [&](const char* sql) {
        _ODBCItemBuff* buffer = engine.MfcSQLSetSQLBuff(static_cast<unsigned int>(std::strlen(sql)));
        LONG rows = 0;
        EXPECT_EQ(engine.MfcSQLExecStr(sql, &rows, buffer), S_OK);
        engine.MfcSQLFreeSQLBuff(buffer);
        return rows;
    };

    // The engine goes on counting after the view is full, so the caller still learns the full 300.
    EXPECT_EQ(run("select stateID, abbrv from state order by stateID;"), 300);
    const std::string text = r.text();
    const size_t notice = text.find("Output cut at ");
    ASSERT_NE(notice, std::string::npos) << text;
    // "Output cut at " is 14 characters long, so the number starts right after it, and atol stops
    // at the blank that follows.
    const long shown = std::atol(text.c_str() + notice + 14);
    // The comparison runs to the end of the text, so nothing may be written after the notice.
    EXPECT_EQ(text.substr(notice),
              "Output cut at " + std::to_string(shown) + " of 300 rows: the view holds 4000 characters\r");
    EXPECT_GT(shown, 5);
    // Every row before the cut is there whole, none after it.
    EXPECT_NE(text.find(std::to_string(shown) + " S"), std::string::npos);
    EXPECT_EQ(text.find(std::to_string(shown + 1) + " S"), std::string::npos);
    // The notice itself counts towards the limit, so room for it has to be left when the rows are
    // cut.
    EXPECT_LE(r.edit().GetTextLength(), 4000);

    // The next run starts with the view emptied: a result that fits has no notice.
    EXPECT_EQ(run("select abbrv from state where stateID <= 5;"), 5);
    EXPECT_EQ(r.text().find("Output cut"), std::string::npos);
    // 0x100000 is 1048576 characters, and the same 300 rows now fit with three columns.
    r.edit().LimitText(0x100000);
    EXPECT_EQ(run("select stateID, name, abbrv from state;"), 300);
    EXPECT_EQ(r.text().find("Output cut"), std::string::npos);
    EXPECT_NE(r.text().find("300 State 300"), std::string::npos);

    // The view's usual limit is named in megabytes.
    r.edit().LimitText(0x100000);
    db.exec(
        "insert into state (name, abbrv) with recursive n(i) as (select 1 union all select i + 1 from n where "
        "i < 5000) select 'More ' || i, 'M' from n");
    // The table now holds 300 + 5000 rows, and the join with a two-row query doubles them to
    // 10600.
    EXPECT_EQ(run("select * from state, (select 1 union all select 2);"), 10600);
    // This limit is exactly 1024 * 1024, so the notice says 1 MB, where the limit of 4000 was
    // given in characters.
    EXPECT_NE(r.text().find(" of 10600 rows: the view holds 1 MB\r"), std::string::npos);
}

// Text that the view's limit cut, whoever wrote it, is not printed short.
TEST(RichView, TextCutAtTheLimitIsNotPrintedShort) {
    testsupport::TestDesktop desk;
    ReportView r;
    r.edit().LimitText(4000);
    // 3000 characters fit under the limit of 4000, so the text does not count as cut yet.
    r.view.outputAppend(CString('x', 3000), TRUE);
    EXPECT_FALSE(r.view.bookEditIsCut());
    // Another 2000 would make 5000, which is 1000 too many. The view remembers the loss even
    // though the text was written directly and not by an engine run.
    r.view.outputAppendBold(CString('y', 2000), FALSE);
    EXPECT_TRUE(r.view.bookEditIsCut());
    // The print is refused with an error and a box that gives the reason.
    EXPECT_EQ(r.view.bookpagePrint(), E_FAIL);
    ASSERT_EQ(desk.boxes().size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this checks how the
    // message begins and leaves open what follows.
    EXPECT_EQ(desk.boxes()[0].text.rfind("The view holds only part of what was written to it (it holds 4000 characters "
                                         "at most), so a print would leave rows out.",
                                         0),
              0u);
    // Emptying the view also clears the mark, so whatever is written next can be printed again if
    // it fits.
    r.view.outputClear();
    EXPECT_FALSE(r.view.bookEditIsCut());
}
