// BookPageSQLRslt: the "Result" page of the SQL console (and of every book
// derived from it). It makes one output view as a child of the book, a list
// of rows (kind 0), plain text (kind 1) or rich text (kind 2), with control
// id 2035, and attaches it to the console's engine, which writes every title,
// row, total and error into it. The "Query" page remakes the view before each
// run. The page applies the options of the "Settings" page to its view and
// the engine, and carries out the book's edit, print, font and file commands
// on its view.
#pragma once
#include <functional>

#include "brastow/bookletterhead.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookpage.h"
#include "platform/cstring.h"

class BookSQL;
class bookEdit;
class bookListSQL;
class bookMfcSQLBookSQL;
class bookRichEdit;
class CFont;
class CFontDialog;

class BookPageSQLRslt : public bookpage, public bookLetterHeadSource {
public:
    static constexpr UINT kView = 2035;
    static constexpr int kViewLimit = 0x100000;
    // The most rows the list view shows of a result (about what a rich-text
    // view of 1 MB shows, ten times over): a longer result is cut with a
    // notice, and printed whole.
    static constexpr LONG kListLimit = 100000;
    enum Kind { kNone = -1, kList = 0, kText = 1, kRich = 2 };

    BookPageSQLRslt();
    // With an index: the tab and the page's slot in the book, no view yet.
    // With index 0xFFFFFFFF: no tab, a rich-text view at once.
    // *result: E_UNEXPECTED without a book, else the registration's result.
    BookPageSQLRslt(book* owner, const char* caption, UINT index, LONG* result);
    ~BookPageSQLRslt() override;

    // The most characters a text or rich-text view made from now on holds
    // (kViewLimit unless set: tests make a report outgrow a smaller view).
    void bookpageSetViewLimit(int limit) { m_viewLimit = limit; }
    // The most rows a list view made from now on shows (kListLimit unless set).
    void bookpageSetListLimit(LONG rows) { m_listLimit = rows; }
    // Kind 0, 1 or 2 becomes the view kind (others leave it); then the view
    // of that kind is made. Callers destroy the current views first.
    LONG bookpageCreate(int kind);
    LONG bookpageCreate() override;
    // Detaches, destroys and deletes every view. S_OK.
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    LONG bookpageSize(UINT type, int cx, int cy) override;
    BOOL bookpageCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override { return FALSE; }
    LONG bookpageEditCopy() override;
    LONG bookpageEditCut() override;
    LONG bookpageEditPaste() override;
    LONG bookpagePrint() override;
    LONG bookpagePrintPreview() override;
    HWND bookpageGetFontWindow(CFont** font, LOGFONT* logFont) override;
    LONG bookpageSetFont(CFontDialog* dialog) override;
    LONG bookpageSetFont(int points, const char* face) override;
    using bookpage::bookpageSetFont;
    // A rich-text file into a new rich-text view; the rich text to a file.
    // E_FAIL: the book takes no result from them.
    LONG bookpageFileOpen() override;
    LONG bookpageFileSave() override;
    BOOL bookpageDoNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // ---- its own operations
    // The rich-text view's font from a LOGFONT of that pitch; without one,
    // the font goes to the window as the page's font.
    virtual LONG bookpageSetFont(HWND window, LONG pitch, LOGFONT* font);
    // The font-request dialog for a new rich-text view: S_OK, or 2 when
    // cancelled.
    virtual LONG bookpageSetFont();
    // The letterhead text of the "Settings" page, ended by CR LF.
    void bookpageSupplyLetterHead(CString* text) override;
    // The stored letterhead font and its pitch (rich-text view only); a
    // font never stored leaves *font as it was.
    void bookpageSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) override;
    // The rich-text view's letterhead alignment (0 left, 1 center, 2 right,
    // 0xFFFFFFFF none).
    void bookpageSupplyAlignment(UINT* alignment) override;

    // The run that fills the view begins (the "Query" page's Execute, after
    // it prepared the view): the text and the engine's switches are kept, so
    // a print of a result the rich-text view cut runs it again into the
    // printer. Kept only for typed SQL whose every statement reads, run into
    // an empty view (the rich-text view, or the list alone): a report's
    // runner is not run twice, a change of data is never made again, and a
    // view that holds earlier runs is not one run.
    void bookpageRunBegins(const CString& text);
    // The typed SQL that began is kept (it only reads, into one empty
    // view): it may stream its rows.
    bool bookpageRunReads() const { return !m_bReprinting && !m_run.text.IsEmpty(); }
    // The run that began ends: the column widths its results measured are
    // kept with its text, so the print lays the rows out as the screen did.
    // A cancelled run is not kept.
    void bookpageRunEnds();
    // A report page's press filled the rich-text view, from empty, with one
    // or more runs of its report: `again` makes the press again (its records
    // made afresh from what the press read, no question asked) and
    // `switches` are the engine's as the press began. Kept, as typed SQL is,
    // until the view takes other text.
    void bookpageRunIs(std::function<LONG()> again, const bookMfcSQL::Switches& switches);
    // How many rich-text views the page has made and shows (a run taken
    // back takes its views' count back with them): a press that saw the
    // count move filled a view of its own that is still shown.
    unsigned bookpageViewsMade() const { return m_viewsMade; }
    // The view is about to take other text: nothing is kept.
    void bookpageRunForget() {
        m_run.text.Empty();
        m_run.again = nullptr;
    }
    // A run that may be taken back (a report the user can cancel): the views
    // as they stand are kept aside when the run makes new ones, and the text
    // they held is noted, until the run is kept or taken back.
    void bookpageRunHold();
    // The run stands: the views kept aside go.
    void bookpageRunKeep();
    // The run is undone: its views go and the ones kept aside come back
    // (shown when the page is in view), or the text a run appended to the
    // views is cut off again; the engine writes to them as before.
    void bookpageRunTakeBack();
    // A print of a result the rich-text view cut, or of a list's: its run
    // (the typed SQL, or the report's press) again, into a hidden view made
    // like the shown one (a list's: like a new rich-text view)
    // whose pages are printed as they fill and then leave it, so every row is
    // printed and the shown view is left as it is. While it runs, the hidden
    // view is the page's rich-text view (the report writers write where the
    // page's view is) and the runs leave the page's views and its kept run
    // alone (bookpageReprinting). The window answers and Cancel stops it as
    // during any run (nothing is printed then). S_OK, or E_FAIL when
    // cancelled or not printed; a run that cannot be repeated is refused with
    // the view's box.
    LONG bookpagePrintWhole();
    bool bookpageReprinting() const { return m_bReprinting; }
    // A run of a report's press made again into the print begins where the
    // screen's run made a new view (the press's first run, and each that
    // remakes the view): the engine takes the switches of the "Settings"
    // page as that view gave them, so the print runs on the report's own
    // switches whatever the engine's were when the print began.
    void bookpageReprintRunBegins(bool viewRemade);

    // Command 2035: nothing. E_FAIL.
    LONG PageRsltSet(int code) { return E_FAIL; }
    // Reads the "Settings" page's options into the views and the engine.
    LONG bookpageSetSettings();

    // The options, for the views that take them and for the engine.
    void bookpageSetTitles(BOOL on);
    void bookpageSetTotals(BOOL on);
    void bookpageSetDate(BOOL on);
    void bookpageSetDecimalPlaces(UINT places);
    void bookpageSetLetterHead(BOOL on);
    void bookpageSetHeaders(BOOL on);
    void bookpageSetFooters(BOOL on);
    void bookpageSetPageNumbering(BOOL on);
    void bookpageSetLetterHeadAlign(UINT alignment);

    int nViewKind = kNone;
    bookListSQL* pList = nullptr;       // owned, kind 0
    bookEdit* pEdit = nullptr;          // owned, kind 1
    bookRichEdit* pRichEdit = nullptr;  // owned, kind 2
    HFONT hFont = nullptr;              // owned: a font given to a window by bookpageSetFont(HWND, LONG, LOGFONT*)

    BookSQL* console() const;
    bookMfcSQLBookSQL* engine() const;

private:
    CRect viewRect() const;
    void applyFontRequest();

    // The engine's switches that the "Settings" page gives a new text or
    // rich-text view; `read` is false without the page.
    struct ViewSwitches {
        bool read = false;
        BOOL titles = FALSE, totals = FALSE, date = FALSE, letterHead = FALSE;
        UINT places = 2;
        char rule = '-';
    };
    ViewSwitches settingsSwitches() const;
    void takeSwitches(const ViewSwitches& switches);

    // The run kept with the rich-text view, to print it whole.
    struct Run {
        CString text;                 // the typed SQL that filled the view; "" when none
        std::function<LONG()> again;  // the report's press that filled it; empty when none
        bookMfcSQL::Switches switches{};
        ViewSwitches viewSwitches;  // what the press's view gave the engine
        MfcSQL::MeasuredWidths widths;
    };
    Run m_run;
    unsigned m_viewsMade = 0;
    int m_viewLimit = kViewLimit;
    LONG m_listLimit = kListLimit;
    bool m_bReprinting = false;
    unsigned m_reprintRuns = 0;   // the runs a print has made again so far
    ViewSwitches m_viewSwitches;  // what the last rich-text view made gave the engine

    // What a held run found (bookpageRunHold).
    struct Held {
        bool active = false;
        bool aside = false;  // the views were kept aside for the run's own
        int kind = kNone;
        bookListSQL* list = nullptr;
        bookEdit* edit = nullptr;
        bookRichEdit* rich = nullptr;
        LONG listCount = 0, editLength = 0, richLength = 0;
        // What the held run found kept for the print of the views it found.
        Run run;
        unsigned viewsMade = 0;
        ViewSwitches viewSwitches;
    };
    Held m_held;
    void attachViews();
    void dropHeld();
};
