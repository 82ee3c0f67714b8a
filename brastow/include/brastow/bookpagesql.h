// BookPageSQL: the "Query" page of the SQL console (and of every book derived
// from it): a large entry for SQL text, "Execute", "Reset" and "All Output".
// Execute runs the entry's whole text through the console's engine; the
// output goes to the "Result" page, which this page prepares before each run
// (a rich-text view with "All Output" checked, a list of rows otherwise) and
// brings into view after it. The report runner runs its reports the same way.
// The page is no dialog: its controls are children of the window that owns
// the book.
#pragma once
#include "brastow/bookedit.h"
#include "brastow/bookpage.h"
#include "platform/mfc.h"

class BookSQL;
class CFont;
class CFontDialog;
class bookMfcSQLBookSQL;

class BookPageSQL : public bookpage {
public:
    static constexpr UINT kEntry = 2026;
    static constexpr UINT kPage = 2025;
    static constexpr UINT kExecute = 2028;
    static constexpr UINT kReset = 2029;
    static constexpr UINT kAllOutput = 2030;
    static constexpr int kEntryLimit = 0xFFFF;

    BookPageSQL();
    // *result: bookpageInit's answer (the controls are made there).
    BookPageSQL(book* owner, const char* caption, UINT index, LONG* result);
    ~BookPageSQL() override;

    LONG bookpageCreate() override;
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    // Read-only: Execute, Reset and All Output are hidden, the entry stays.
    void bookpageButtonProcessReadOnly() override;
    LONG bookpageSize(UINT type, int cx, int cy) override;
    BOOL bookpageCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override { return FALSE; }
    LONG bookpageEditCopy() override;
    LONG bookpageEditCut() override;
    LONG bookpageEditPaste() override;
    // The SQL text printed; with none, a box says there is nothing to print.
    LONG bookpagePrint() override;
    LONG bookpagePrintPreview() override;
    bool nothingToPrint() const;
    LONG bookpageSetFont(CFontDialog* dialog) override;
    LONG bookpageSetFont(int points, const char* face) override;
    using bookpage::bookpageSetFont;
    // Load the entry from a file, save it to one ("All Files"). The book
    // ignores their result, which is E_FAIL.
    LONG bookpageFileOpen() override;
    LONG bookpageFileSave() override;
    // The entry's window; its font through `font` when given.
    virtual HWND bookpageGetFontWindow(CFont** font);
    using bookpage::bookpageGetFontWindow;

    // The run of the entry's text (Execute, and the report runner with code
    // 0). rows takes the rows of the last statement, never a result code.
    // The run's result: S_OK, E_FAIL when the database refused a statement
    // (its diagnostics are on the "Result" page), E_UNEXPECTED without an
    // engine or with an empty entry.
    LONG PageQueryOk(int code, LONG* rows);
    // Gives the "Result" page a fresh output view for a run. S_OK.
    LONG PageQueryOKSet();
    // After a run: the "Result" page in view when the run has output to
    // show (S_OK, or statements the database refused), else the "Query"
    // page; the output view enabled. Returns hr.
    LONG PageQueryOKSetDone(LONG hr);
    // Reset: empties the entry and the engine's output. S_OK.
    LONG PageQueryCancel(int code);
    // Command 2025: nothing. S_OK.
    LONG PageQueryPage(int code, LONG* rows) { return S_OK; }

    bookEdit m_edit;      // the SQL text, id 2026
    CButton m_execute;    // 2028, the default button
    CButton m_reset;      // 2029
    CButton m_allOutput;  // 2030, checked when made

    // The console that owns the page, and its engine (null without one).
    BookSQL* console() const;
    bookMfcSQLBookSQL* engine() const;

private:
    CRect entryRect() const;
};
