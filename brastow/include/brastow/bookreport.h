// bookReport: the report runner. A report writer of another library derives
// from it; attached to a query output (bookMfcSQL), the runner is asked for
// the titles of each result, offered every field before the output writes
// it, and called once per column for the closing line. It keeps the layout
// of the report's columns, which the output consults while it writes, and
// the report lines that carry the rest of over-long fields below their row.
#pragma once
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

// One result column of a report; all zero after reportReset.
struct _bookReportColumn {
    LONG bWrap;           // cut a field longer than the width; its rest goes to the report lines
    LONG bTotal;          // the column's numbers are added into the totals
    LONG lWidth;          // print width in characters
    LONG lFirstWidth;     // the width as first set from the binding
    double dShare;        // width / sum of all widths
    LONG lStart;          // character position within a report line
    char* pszRest;        // the part of the current field not printed yet; points into
                          // the output's cell text and lives only while that cell is written
    LONG lRestLength;     // characters in pszRest
    LONG lDateStyle;      // 0: long dates (month name); else short
    LONG lDecimalPlaces;  // places of the column's numbers
    LONG bCurrency;       // a narrowed number gets "$" just before it
};

// One report line; the lines form a list in order of creation.
struct _bookReportLine {
    LONG lNumber;           // from 1
    char* pszText;          // lWidth characters and a NUL
    LONG lWidth;
    _bookReportLine* pNext; // null at the end
    BOOL bWritten;          // put into the rich-text output
    BOOL bUsed;             // some column's rest was copied into it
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

    // ---- virtual operations, in the order the writers rely on
    // Frees lines and statement, detaches the runner, deletes the font.
    virtual void Destroy();
    // The title hook: sets up the column table from the bindings and writes
    // the titles through the output; the number of columns.
    virtual LONG reportSupplyTitle(STR_BINDING* first, void* hstmt);
    // The print hook; nothing here.
    virtual void reportSupplyTitle(CDC* dc, CPrintInfo* info, LONG page) {}
    virtual LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows) { return S_OK; }
    virtual LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr) { return S_OK; }
    // The field hook: non-zero when the writer wrote the field itself. Here:
    // a column that is not text is marked for totals; 0.
    virtual LONG reportOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt);
    // The closing-line hook, once per column after the last row.
    virtual LONG reportOutputLast(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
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
    // Makes sure count lines of width characters exist, then blanks them.
    LONG reportLineCreate(LONG count, LONG width, BOOL renew);
    void reportLineDestroy();
    // Blanks every line; E_FAIL when there are none.
    LONG reportLineClear();
    static BOOL reportLineIsClear(const _bookReportLine* line);
    // Spreads the column's rest over the lines at the column's start.
    LONG reportColumnInsert(LONG column);
    // Appends the used, non-blank lines to the output, each after a line
    // break, keeping the user's selection.
    void reportLineInsert(MfcSQLRichOutput* output);

    // ---- date texts for writers: "April 01,2006" and "04/01/2006";
    // out is left alone when the text has no date.
    LONG reportFormatDate(const char* text, CString* out);
    LONG reportFormatDateShort(const char* text, CString* out);

    // ---- fields, read and written by the writers
    BookSQL* pBookSQL = nullptr;      // borrowed
    bookRichEdit* pRichEdit = nullptr;  // borrowed
    bookMfcSQL* pMfcSQL = nullptr;    // borrowed: the output that calls back
    CFont* pFont = nullptr;           // owned
    char* pszExecStr = nullptr;       // owned (COM task allocator)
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
    _bookReportColumn* reportColumn(LONG column) {
        return column >= 0 && column < BOOKREPORT_COLUMNS ? &reportColumns[column] : nullptr;
    }

private:
    LONG reportRun(const char* text, LONG length, LONG* rows);
};
