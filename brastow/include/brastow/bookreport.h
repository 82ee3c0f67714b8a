// bookReport: the report runner. A report writer of another library derives
// from it; attached to a query output (bookMfcSQL), the runner is asked for
// the titles of each result, offered every field before the output writes
// it, and called once per column for the closing line. It keeps the layout
// of the report's columns, which the output consults while it writes, and
// the report lines that carry the rest of over-long fields below their row.
// A writer lays its columns out from a table (reportLayOut), so a report's
// layout is data.
#pragma once
#include <optional>
#include <span>

#include "brastow/mfcsql.h"
#include "brastow/mfcsqlreportrunner.h"
#include "brastow/strbinding.h"
#include "platform/cstring.h"
#include "platform/types.h"

class BookSQL;
class bookMfcSQL;
class bookRichEdit;
class CDC;
class CEdit;
class CFont;
class CPrintInfo;
class MfcSQLRichOutput;

// One column of a report layout, as a report writer's table gives it for the
// result column at its position. What an entry leaves unset stays as the
// title pass left it.
//   {.width = 10, .summed = false, .shortDates = true}   10 wide, not summed, short dates
//   {.width = 0, .summed = false}                        hidden
//   {.narrowest = 20}                                    the binding's width, down to 20 when too wide
struct bookReportLayout {
    const char* title = nullptr;    // the column's title in the report; null: the name the SQL gives it
    std::optional<LONG> width;      // printed width in characters; 0 hides the column
    std::optional<LONG> narrowest;  // the narrowest width when the line is too wide; unset: the width
    std::optional<bool> summed;     // the column's numbers are added into the totals
    bool blankTotal = false;        // summed, but the totals and sub-totals lines leave its total blank
    bool shortDates = false;        // "04/01/06" rather than "April 01,2006"
    std::optional<LONG> decimals;   // places of its numbers and of its total
    bool dollar = false;            // a narrowed number gets "$", when the report shows dollar signs
};

// One report line; the lines form a list in order of creation.
struct _bookReportLine {
    LONG lNumber;   // from 1
    char* pszText;  // lWidth characters and a NUL
    LONG lWidth;
    _bookReportLine* pNext;  // null at the end
    BOOL bWritten;           // put into the rich-text output
    BOOL bUsed;              // some column's rest was copied into it since it was blanked
};

constexpr LONG BOOKREPORT_COLUMNS = MFCSQL_COLUMNS;

class bookReport : public MfcSQLReportRunner {
public:
    // Stores book and output; *phr becomes E_UNEXPECTED when either is
    // missing and is left alone otherwise.
    bookReport(BookSQL* book, bookMfcSQL* output, LONG* phr);
    ~bookReport() override;
    bookReport(const bookReport&) = delete;
    bookReport& operator=(const bookReport&) = delete;

    // ---- the hooks and the writers' virtual operations
    // Frees lines and statement, detaches the runner, deletes the font.
    virtual void Destroy();
    // The title hook: sets up the column table from the bindings and writes
    // the titles through the output; the number of columns.
    LONG reportSupplyTitle(STR_BINDING* first, void* hstmt) override;
    // The print hook; nothing here.
    virtual void reportSupplyTitle(CDC* dc, CPrintInfo* info, LONG page) {}
    virtual LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows) { return S_OK; }
    virtual LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr) { return S_OK; }
    // The field hook: non-zero when the writer wrote the field itself. Here:
    // a column that is not text is marked for totals (bTotal), whatever its
    // layout says; 0. A writer whose table leaves numbers unsummed answers
    // the field hook itself.
    LONG reportOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;
    // The closing-line hook, once per column after the last row: nothing here.
    LONG reportOutputLast(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override {
        return S_OK;
    }
    // Zeroes the column table, clears the file name, frees the statement.
    virtual void reportReset();

    // ---- settings
    void reportSetParm(void* parm) { pReportParm = parm; }
    void* reportGetParm() const { return pReportParm; }
    void reportSetRichEdit(bookRichEdit* view) { pRichEdit = view; }
    // The name of the report SQL file; null clears it. A name that does not
    // fit (259 characters and the NUL) is refused and clears it.
    void reportSetFile(const char* name);
    void reportSetFieldWrapping(BOOL on);
    // Holds a copy of length bytes of text (null: none; E_UNEXPECTED).
    LONG reportSetExecStr(const char* text, LONG length);
    LONG reportAdjustBindingSize(STR_BINDING* binding, LONG size, LONG column);

    // The report font, points and face, given to the rich-text view when one
    // is set; no face: no font. E_FAIL when it cannot be made.
    LONG reportCreateFont(int points, const char* face);

    // ---- running, through the console's "Query" page
    // The page's run of its entry; rows takes the rows of the last
    // statement. E_UNEXPECTED without a console or output to run on.
    LONG reportExec(LONG* rows);
    // Runs the statement text as the "Query" page runs its entry.
    LONG reportExecFromSQL(CString sql, LONG* rows);
    // Runs the report SQL file set by reportSetFile, taken from the Reports
    // folder of the install drive. E_UNEXPECTED without a file name; E_FAIL,
    // told to the user, for a file that cannot be read or lies elsewhere.
    LONG reportExecFromFile(LONG* rows);

    // ---- report lines and columns
    // Lays the first `columns` columns of the result out from a table, entry
    // i for column i (entries past the result, and columns past the table,
    // are left as they are), marking each laid-out column bWrap, so the
    // output narrows, marks and wraps its cells. dollarSigns: whether this
    // report shows the dollar signs its table asks for. A table's decimals
    // and blank totals reach the output's totals of the column too. Then
    // places the result's columns one after the other with a blank between
    // (lStart) and returns the width of a report line.
    LONG reportLayOut(std::span<const bookReportLayout> table, LONG columns, BOOL dollarSigns = TRUE);
    // Makes sure count lines of width characters exist, then blanks them.
    LONG reportLineCreate(LONG count, LONG width, BOOL renew);
    void reportLineDestroy();
    // Blanks the lines a column's rest was copied into since they were last
    // blanked (the used ones) and marks them unused; E_FAIL when there are none.
    LONG reportLineClear() override;
    static BOOL reportLineIsClear(const _bookReportLine* line);
    // Spreads the column's rest over the lines at the column's start.
    LONG reportColumnInsert(LONG column) override;
    // Appends the used, non-blank lines to the output, each after a line
    // break, keeping the user's selection.
    void reportLineInsert(MfcSQLRichOutput* output) override;

private:
    static void blankLine(_bookReportLine& line);

public:
    // ---- date texts for writers: "April 01,2006" and "04/01/2006";
    // out is left alone when the text has no date.
    LONG reportFormatDate(const char* text, CString* out);
    LONG reportFormatDateShort(const char* text, CString* out);

    // ---- fields, read and written by the writers
    BookSQL* pBookSQL = nullptr;        // borrowed
    bookRichEdit* pRichEdit = nullptr;  // borrowed
    bookMfcSQL* pMfcSQL = nullptr;      // borrowed: the output that calls back
    CFont* pFont = nullptr;             // owned
    char* pszExecStr = nullptr;         // owned (COM task allocator)
    LONG lExecStrLength = 0;
    char szReportFile[MAX_PATH] = {};
    _bookReportColumn reportColumns[BOOKREPORT_COLUMNS] = {};
    _bookReportLine* pReportLines = nullptr;  // owned
    LONG lReportLinesMade = 0;
    BOOL bFieldWrapping = FALSE;
    void* pReportParm = nullptr;  // not owned
    CString strConnectStr;        // the output's, for the writer's own queries
    // lReportID (from MfcSQLReportRunner): -1 when none.

    // The column record of a column; null past the table.
    _bookReportColumn* reportColumn(LONG column) override {
        return column >= 0 && column < BOOKREPORT_COLUMNS ? &reportColumns[column] : nullptr;
    }

private:
    LONG reportRun(const char* text, LONG length, LONG* rows);
};
