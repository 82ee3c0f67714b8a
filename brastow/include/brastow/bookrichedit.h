// bookRichEdit: the rich-text report view in which every report and query
// result meant to be read, printed or saved is shown. It keeps a view font the
// user can change through the font dialog, the print switches, the page
// margins, the title line printed on later pages, and the permission its own
// operations take to change protected text: the user cannot touch protected
// characters (report markers), whichever window hosts the view.
//
// The engine writes into it as a text output: plain, emphasised (bold and
// underlined), bold, and letterhead text at the end. Whoever makes the view
// creates its window and deletes it after the window is gone.
#pragma once
#include <memory>
#include <vector>

#include "brastow/bookprintsettings.h"
#include "brastow/mfcsqlrichoutput.h"
#include "brastow/reportmarkers.h"
#include "platform/commondialogs.h"
#include "platform/richeditview.h"

class CEdit;
class MfcSQL;
struct _richEditStreamOut;
struct _richEditStreamIn;

class bookRichEdit : public CRichEditView, public MfcSQLRichOutput, public bookPrintSettings {
public:
    bookRichEdit();
    // `page` supplies the letterhead while printing (may be null).
    bookRichEdit(CWnd* owner, bookLetterHeadSource* page);
    ~bookRichEdit() override;

    // The window, with protected text guarded by the view itself.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;

    // Around a run of an edit control's text by the engine.
    LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows, MfcSQL* engine) override { return S_OK; }
    LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, MfcSQL* engine, LONG hr) override { return hr; }

    // The view font: made here (S_OK always; none without a face), given to
    // the window by bookEditSetFont().
    virtual LONG bookEditCreateFont(int points, const char* face, int unused, LOGFONT* logFont);
    // The choice of a font dialog that ended with OK: with text selected it
    // formats those characters; with a caret only it becomes the view font.
    virtual LONG bookEditSetFont(CFontDialog* dialog);
    // E_UNEXPECTED without a view font.
    virtual LONG bookEditSetFont();
    // "Header n" and "Footer n"; derived views supply their own.
    virtual void bookEditSupplyHeaderLine(CString* line, CPrintInfo* info) { pageLine("Header", line, info); }
    virtual void bookEditSupplyFooterLine(CString* line, CPrintInfo* info) { pageLine("Footer", line, info); }
    // Asked of the result page; left alone without one.
    void bookEditSupplyLetterHead(CString* text, CPrintInfo*) override { supplyLetterHead(text); }
    void bookEditSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) override { supplyLetterHeadFont(font, pitch); }
    void bookEditSupplyAlignment(UINT* alignment) override { supplyAlignment(alignment); }

    // Settings (the page decorations, stored for the view's users, are
    // bookPrintSettings'; its own printing reads the titles and page numbering)
    void bookEditDirectPrint(BOOL on) { m_bDirectPrint = on; }
    void bookEditPrintCancelled(BOOL cancelled) { m_bPrintCancelled = cancelled; }
    BOOL bookEditPrintIsCancelled() const { return m_bPrintCancelled; }
    LONG bookEditGetFontSize() const { return m_nFontSize; }
    CFont* bookEditGetFont() const { return m_pFont; }
    // Margins in inches, kept in twips (truncated) and handed to the view as
    // its margin rectangle.
    void bookEditSetMargins(double top, double bottom, double left, double right);
    void bookEditGetMargins(double* top, double* bottom, double* left, double* right) const;

    BOOL bookEditGetDirectPrint() const { return m_bDirectPrint; }
    LONG bookEditGetReportID() const { return m_nReportID; }
    // Set while the view's own operations change protected text.
    BOOL bookEditGetProtectedChange() const { return m_bProtectedChange; }

    // The engine's text output
    void outputAppend(const CString& text, BOOL caretAfter) override;
    LONG outputRoom() override;
    LONG outputLimit() override;
    void outputClear() override;
    void outputCut(LONG held, LONG rows) override;
    LONG outputMark() override;
    void outputBackTo(LONG mark) override;
    // Whether the view holds less than was written to it (the engine stopped
    // a result's rows, or the text limit cut an append); a print, preview or
    // save of such a view would leave rows out, so it is refused with a box
    // that says what the view holds and how to get every row (TRUE).
    BOOL bookEditIsCut() const { return m_bCut; }
    BOOL bookEditRefuseCut(const char* action);
    // A print of the view goes by the name of the first report written into
    // it since it was cleared (the first line of that report's title; the PDF
    // printer names its file so), else by the window's caption.
    void bookEditNamePrint(const CString& reportTitle);
    CString printTitle() const override;
    void bookEditOutputTitleString(CString title) override { m_strTitle = title; }
    CString outputTitle() override { return m_strTitle; }
    // Bold and underlined; the text after it goes on in the format before.
    void outputAppendEmphasised(const CString& text) override;
    // Bold, not underlined; staysBold keeps bold for the text after it.
    void outputAppendBold(const CString& text, BOOL staysBold) override;
    // The letterhead: its paragraphs aligned (PFA_LEFT, PFA_CENTER,
    // PFA_RIGHT), its characters in `format`; the text after it plain.
    void outputAppendLetterHead(const CString& text, WORD alignment, const CHARFORMAT& format) override;
    // The whole text (line ends as the control keeps them: CR).
    CString outputText() override;

    // The whole content leaves as RTF (markers included) into the record, or
    // is replaced by the record's block (RTF or plain text, by its head).
    // FALSE, and nothing shown, when the stream failed.
    BOOL getStreamOut(_richEditStreamOut* out);
    BOOL getStreamIn(_richEditStreamIn* in);

    // The view
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override {}  // its maker deletes it
    void OnDraw(CDC*) override {}

protected:
    // Refuses a change of protected text unless the view makes it itself.
    BOOL OnProtected(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // Lets the view's own change through the protection for its scope.
    class ProtectedChange {
    public:
        explicit ProtectedChange(bookRichEdit& view) : view_(view), was_(view.m_bProtectedChange) {
            view.m_bProtectedChange = TRUE;
        }
        ~ProtectedChange() { view_.m_bProtectedChange = was_; }

    private:
        bookRichEdit& view_;
        BOOL was_;
    };

    CWnd* m_pOwner = nullptr;
    CFont* m_pFont = nullptr;
    CFont* m_pPrinterFont = nullptr;  // made while printing
    CFont* m_pFontBeforePrinting = nullptr;
    int m_nFontSize = 8;
    CString m_strTitleSaved;
    CString m_strPrintName;
    int m_nPrinterLineHeight = 0;
    double m_dMarginTop = 0, m_dMarginBottom = 0, m_dMarginLeft = 0, m_dMarginRight = 0;  // twips
    int m_nPhysicalOffsetY = 0;
    int m_nPhysicalOffsetX = 0;
    BOOL m_bDirectPrint = FALSE;
    BOOL m_bPrintCancelled = FALSE;
    BOOL m_bLandscape = FALSE;
    CRect m_rectMargins;
    BOOL m_bProtectedChange = FALSE;
    CString m_strPageBreak;
    CString m_strReportIDMarker;
    LONG m_nReportID = -1;
    LONG m_nReportIDSaved = -1;

    // ==== Report markers and printing (bookrichedit_markers.cpp, bookrichedit_print.cpp) ====
public:
    // Every block of output begins with its report-id marker "[-[id]-]" and
    // its titles; a page-break marker line forces a new page. Both are
    // protected: the user cannot change them, only the operations below.
    // Positions are the control's (its line ends are one CR).
    CString ReportIDCreate(LONG id);
    // The marker and titles of a block at the end of the text; the marker.
    CString ReportIDInsert(LONG id, CString titles) override;
    LONG ReportIDInsert();                               // the marker alone; its start
    LONG ReportIDInsertTitles(LONG id, CString titles);  // the titles line; its start
    LONG ReportIDAlloc(LONG id, CString titles);         // a record; its index, -1 when short of memory
    static void ReportIDAllocInit(_ReportID* records, LONG count);
    void ReportIDFree() override;
    LONG ReportIDCount() const { return static_cast<LONG>(m_reports.size()); }
    // The first record of that id (null, "" when none).
    _ReportID* ReportIDSupplyTitlesStruct(LONG id);
    CString ReportIDSupplyTitles(LONG id) override;
    // Writes the block's titles again as recorded and makes them bold and
    // underlined (titles switch on only).
    void ReportIDApplyFormatTitles(LONG id, BOOL replace);
    // A report-id marker at the caret: its id.
    BOOL IsReportID(LONG* id);
    // Deletes the block whose marker is at the caret.
    void ReportIDDelete() override;
    // The report whose titles head a page after the span: the id of the first
    // (last) marker in it, else the current one; -1 when that report closed
    // in the span. The marker's position goes to `position`.
    LONG ReportIDFind(LONG start, LONG end, LONG* position);
    LONG ReportIDFindLast(LONG start, LONG end, LONG* position);
    // The engine's totals block; one that closes a report ends its titles.
    // Every totals block is kept with the line before it (bookEditKeepWithBefore).
    void outputAppendTotals(const CString& text, BOOL reportEnd) override;
    void outputAppendKept(const CString& text, BOOL caretAfter) override;
    // The text from `start` to the end belongs to the line before it (the
    // last row a sub-total or total sums, the row whose wrapped lines it
    // holds): a printed page does not end between that line and the last of
    // its text, but before the line, unless nothing but blanks stands above
    // the line on the page.
    void bookEditKeepWithBefore(LONG start);
    // The text from `start` to the end heads what follows it (a report's
    // title and dates; a block's marker and titles and the titles written
    // again are marked by the view itself): a printed page does not end
    // between it and the first line after it, and a page that begins with it
    // prints no title line above it.
    void bookEditHeadingMark(LONG start);

    void PageBreakInsert();  // in place of the selection
    void PageBreakDelete();  // the marker at the caret
    BOOL IsPageBreak();
    // The first marker from `start` to *end (-1: the end of the text), or -1.
    // Finding changes nothing.
    LONG PageBreakFind(LONG start, LONG* end);
    LONG PageBreakCount(LONG start, LONG end);
    // The page-break table: every marker's position, for the print run.
    void PageBreaksReplaceInit();
    void PageBreaksReplaceInsert(LONG position);
    const std::vector<LONG>& PageBreakTable() const { return m_pageBreaks; }

    LONG ColsInsert(LONG id, CString name);
    LONG ColsAlloc(LONG id, CString name);
    static void ColsAllocInit(_bookRichEditColumn* records, LONG count);
    _bookRichEditColumn* ColsSupplyStruct(LONG id);
    void ColsFree();
    LONG ColsDelete(LONG id) { return -1; }  // columns are never removed

    // Printing: the print dialog, or the application's printer without it
    // under direct print; then a pause for the spooler. E_FAIL (and the
    // cancelled flag) when nothing was printed.
    virtual LONG bookpagePrint();
    // A print fed while it is written, for a result longer than a view holds:
    // printFedBegin starts the job on this view, which is empty (the print
    // dialog, or the application's printer under direct print; FALSE and the
    // cancelled flag when cancelled); then, at the start of each row the
    // engine writes (its outputRoom), every page that has filled is printed
    // and its text leaves the view, so the view holds about a page whatever
    // the result's length; printFedEnd prints the rest and ends the job, or
    // abandons it when `complete` is FALSE (the run was stopped), then pauses
    // for the spooler as bookpagePrint does. TRUE when the job was printed
    // whole; FALSE and the cancelled flag otherwise.
    BOOL printFedBegin();
    BOOL printFedEnd(BOOL complete);
    BOOL printFedIsRunning() const { return m_fedJob != nullptr; }
    // This view prints as `shown` does: its font, margins, page decorations,
    // letterhead page, direct print and print name.
    void bookEditPrintLike(bookRichEdit& shown);
    virtual LONG bookpagePrintPreview();
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    virtual LONG bookpagePrintTitle(CDC* dc, CPrintInfo* info);
    virtual LONG bookpagePrintPageNumber(CDC* dc, CPrintInfo* info);
    virtual LONG bookpagePrintHeader(CDC* dc, CPrintInfo* info) { return S_OK; }
    virtual LONG bookpagePrintFooter(CDC* dc, CPrintInfo* info) { return S_OK; }
    // The view font scaled to the printer (plain, bold, bold underlined),
    // selected into it; the font it had, or null when none is made (a face
    // of the system font).
    virtual CFont* bookEditSetPrinterFont(CFont* font, CDC* printer);
    virtual CFont* bookEditSetPrinterFontBold(CFont* font, CDC* printer);
    virtual CFont* bookEditSetPrinterFontBoldUnderline(CFont* font, CDC* printer);
    // The printer's offsets and the margins for the run.
    void bookEditSetMargins(CDC* printer);
    // start to end (-1: the end) into the page's text area; the first
    // character not printed.
    long PrintPage(CDC* dc, CPrintInfo* info, long start, long end);
    // A line at the top (1) or the bottom (2) of the text area, which it narrows.
    long PrintLine(CDC* dc, CPrintInfo* info, CString text, int position);
    int bookEditGetPrinterLineHeight() const { return m_nPrinterLineHeight; }  // twips
    BOOL bookEditIsLandscape() const { return m_bLandscape; }

private:
    struct ReportEnd {  // a totals block that closed a report, as written
        LONG start, end;
        CString text;
    };
    struct PrintedPage {  // where a page starts and whose titles head it
        LONG start;
        LONG reportID;
        CString title;
        LONG end = -1;  // before a heading it could not keep with its first line
    };
    struct Heading {  // text that heads what follows it, or is kept with the line before it, as written
        LONG start, end;
        CString text;
    };
    LONG findReport(LONG start, LONG end, LONG* position, bool last);
    bool reportEndsIn(LONG from, LONG to);
    void applyFormat(LONG from, LONG to, DWORD mask, DWORD effects);
    void reportProtectedChanges();
    CString textRange(LONG start, LONG end);
    // Plain (weight 0) or for a title or page-number line.
    CFont* setPrinterFont(CFont* font, CDC* dc, LONG weight, BOOL underline);
    // The text as the control holds it (CR LF and LF become CR).
    static CString heldText(const CString& text);
    void textArea(CDC* dc);
    bool headingStands(const Heading& h) const;
    LONG contentFrom(LONG position) const;
    bool beginsWithHeading(LONG position) const;
    LONG headingKeptFrom(LONG start, LONG next) const;
    LONG lineStartBefore(LONG position) const;
    LONG keptFrom(LONG start, LONG next) const;

    std::vector<_ReportID> m_reports;
    std::vector<_bookRichEditColumn> m_columns;
    std::vector<LONG> m_pageBreaks;
    std::vector<ReportEnd> m_reportEnds;
    std::vector<Heading> m_headings;
    std::vector<Heading> m_kept;                // text kept with the line before it, as written
    std::string m_printedText;                  // the text as the control holds it, for a print run
    std::vector<PrintedPage> m_pages;           // laid out when the run begins
    std::unique_ptr<CFont> m_pPrinterLineFont;  // the title's or the page number's
    CRect m_rectText;                           // the page's text area, twips from the sheet's edge
    BOOL m_bLayingOut = FALSE;                  // laying out pages: nothing is drawn
    // Lays out every page of the text from the first one's record on, with
    // nothing drawn: each page's start and the titles that head it.
    void layOutPages(CDC* dc, CPrintInfo* info);
    // The fed print: pages printed and gone from the text before m_pages[0].
    void printFedPages(bool all);  // all: the last page too, else once a few pages have gathered
    void printedTextLeaves(LONG upTo);
    std::unique_ptr<plat::print::PrintJob> m_fedJob;
    UINT m_nPagesGone = 0;
    bool m_bFedFailed = false;
    // ==== end of report markers and printing ====

private:
    void atEnd();
    // Replaces the selection; notes a cut when the text limit took part of it.
    void replaceNotingCut(CRichEditCtrl& edit, const CString& text);
    // The same, the text's length and the selection known.
    void replaceNotingCut(CRichEditCtrl& edit, const CString& text, LONG before, CHARRANGE sel);
    BOOL m_bCut = FALSE;
    LONG m_nCutHeld = 0;  // rows held and written of the results the engine cut
    LONG m_nCutRows = 0;
    void setInsertionFormat(DWORD mask, DWORD effects);
};
