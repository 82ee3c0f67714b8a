// What the query engine needs of a rich-text output: the report view
// (bookRichEdit implements it over its rich-text model). Beside the text
// output it marks each result block with its report id and titles.
#pragma once
#include "brastow/mfcsqleditoutput.h"
#include "platform/cstring.h"
#include "platform/richformat.h"

class CEdit;
class MfcSQL;

// A view's text limit as its notices name it: "1 MB", "64 KB", "4000 characters".
inline std::string outputLimitText(LONG limit) {
    return limit % 1048576 == 0 ? plat::format("%ld MB", static_cast<long>(limit / 1048576))
           : limit % 1024 == 0  ? plat::format("%ld KB", static_cast<long>(limit / 1024))
                                : plat::format("%ld characters", static_cast<long>(limit));
}

class MfcSQLRichOutput : public MfcSQLEditOutput {
public:
    // Adds text at the end in bold and underlined, then goes on in the format
    // that stood at the end before; the selection ends up empty at the end.
    virtual void outputAppendEmphasised(const CString& text) = 0;
    // Adds text at the end in bold, not underlined, and leaves the caret at
    // the end; staysBold TRUE: the text that follows is bold too, FALSE: it
    // is neither bold nor underlined.
    virtual void outputAppendBold(const CString& text, BOOL staysBold) { outputAppend(text, TRUE); }
    // Adds a totals block as outputAppendBold(text, FALSE) does. reportEnd
    // TRUE: the block closes the report being written, so the report's titles
    // end here (a page after it carries none).
    virtual void outputAppendTotals(const CString& text, BOOL reportEnd) { outputAppendBold(text, FALSE); }
    // Adds text as outputAppend does that belongs to the line before it (a
    // row's wrapped lines): a printed page keeps them together.
    virtual void outputAppendKept(const CString& text, BOOL caretAfter) { outputAppend(text, caretAfter); }
    // Adds the letterhead at the end: its paragraphs get the alignment
    // (PFA_LEFT, PFA_CENTER, PFA_RIGHT), its characters the format; the
    // paragraphs after it keep the alignment they had and the text after it
    // is neither bold nor underlined.
    virtual void outputAppendLetterHead(const CString& text, WORD alignment, const CHARFORMAT& format) {
        outputAppend(text, TRUE);
    }
    // The whole text.
    virtual CString outputText() { return CString(); }
    // How many more characters the view takes, and how many it holds in all
    // (the engine stops writing rows that would not fit, and says so).
    virtual LONG outputRoom() { return 0x7FFFFFFF; }
    virtual LONG outputLimit() { return 0x7FFFFFFF; }
    // The engine stopped writing a result's rows at `held` of its `rows`
    // because the view was full.
    virtual void outputCut(LONG held, LONG rows) {}
    // Where the text ends now (-1: the output cannot take back), and taking
    // back what was written since, with the blocks and headings in it.
    virtual LONG outputMark() { return -1; }
    virtual void outputBackTo(LONG mark) {}
    // The letterhead's alignment (0 left, 1 centre, 2 right) and font with
    // its size in points, as the view's owner keeps them; left alone when
    // none is chosen.
    virtual void bookEditSupplyAlignment(UINT* alignment) {}
    virtual void bookEditSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) {}

    // Writes the marker of a block and its title line; the marker written.
    virtual CString ReportIDInsert(LONG id, CString titles) = 0;
    // Deletes the block marker at the caret.
    virtual void ReportIDDelete() = 0;
    // Forgets every block.
    virtual void ReportIDFree() = 0;
    // The title line of the first block of that id; "" when none.
    virtual CString ReportIDSupplyTitles(LONG id) = 0;

    // Around a run of the text of an edit control by the engine.
    virtual LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows, MfcSQL* engine) { return S_OK; }
    virtual LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, MfcSQL* engine, LONG hr) { return hr; }
};
