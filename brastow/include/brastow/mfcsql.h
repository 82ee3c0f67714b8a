// MfcSQL: the system's query engine. One object holds one connection to the
// database, lent by the platform's pool (inside an open unit of work, the
// unit's connection). It takes SQL text of one or more statements separated
// by ";" (outside quoted literals), runs them one after the other through the
// platform's rewrite, and hands every field of every result row to its row
// callback MfcSQLOutput. The engine's own callback writes the fields as text
// into the attached list, edit and rich-text outputs; query classes derived
// from it catch them in code (SQLQuery). Diagnostics become text lines
// "[SQLSTATE] message (native code)" in the edit or rich-text output.
//
// Results: a run returns S_OK, or the first failure of its statements
// (E_FAIL for a statement the database refused); every statement still runs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brastow/odbcitembuff.h"
#include "brastow/strbinding.h"
#include "platform/cstring.h"
#include "platform/dbconnection.h"
#include "platform/handles.h"
#include "platform/types.h"

class CEdit;
class MfcSQLListOutput;
class MfcSQLEditOutput;
class MfcSQLRichOutput;
class MfcSQLReportRunner;
class MfcSQLRunWatch;
namespace brastow {
class RowStore;
}

// The per-column tables hold this many columns; later columns of a result
// are delivered and shown with the defaults (shown, totalled).
constexpr LONG MFCSQL_COLUMNS = 50;

struct _MfcSQLColumnSettings {
    BOOL bShown;  // clear: the list column gets width 0
    BOOL bTotal;  // read by the totals output
};

struct _MfcSQLLongTotals {
    BOOL bSummed;
    long long lTotal;  // 64 bits: a column's sum passes 2^31 long before its cells do
    long long lSubTotal;
    LONG lColumn;  // -1 when free
    LONG lWidth;   // characters
    BOOL bNoTotal;
    BOOL bSkip;
};

struct _MfcSQLDoubleTotals {
    BOOL bSummed;
    double dTotal;
    double dSubTotal;
    LONG lColumn;  // -1 when free
    LONG lWidth;
    BOOL bNoTotal;
    BOOL bParens;
    BOOL bSkip;
    LONG lDecimalPlaces;
};

class MfcSQL {
public:
    // Not connected; connect later with MfcSQLInit.
    MfcSQL();
    // Connects with the profile's "ConnectStr" (MfcSQLInit()). On failure
    // *phr takes the code; on success it is left as the caller set it.
    explicit MfcSQL(LONG* phr);
    // Connects with the given connect string.
    MfcSQL(const char* connectStr, LONG* phr);
    virtual ~MfcSQL();
    MfcSQL(const MfcSQL&) = delete;
    MfcSQL& operator=(const MfcSQL&) = delete;

    // ---- virtual operations, in the order derived classes rely on
    virtual LONG MfcSQLSetOutput(MfcSQLRichOutput* view);
    virtual LONG MfcSQLSetOutput(MfcSQLEditOutput* view);
    virtual LONG MfcSQLSetOutput(MfcSQLListOutput* view);
    // Takes a connection to the database of the connect string from the pool:
    // 0, or the failure's ODBC return code (-1) or E_FAIL.
    virtual LONG MfcSQLInit(const char* connectStr);
    // Connects with the profile's "ConnectStr" when it names our database,
    // else with "ConnectStrInstalled" when that does (the framework's one rule,
    // CBrastowApp::ConnectGetConnectStr); E_FAIL without connecting when
    // neither does.
    virtual LONG MfcSQLInit();
    // Gives the connection back and puts the engine back to its state after
    // MfcSQL(): no outputs, no runner, default column settings.
    virtual LONG MfcSQLDeInit();
    // The drive ("C:") of the database a connect string names; the current
    // folder's drive when the name has none; "" when it names no file.
    virtual CString ConnectCDatabaseGetConnectStrGetDrive(CString connectStr);
    // The row callback: one field. text is null from the engine's loops; row
    // points at the loop's row index (the callback may move it); column counts
    // from 0. Returning non-zero makes the next field arrive with the same
    // column index.
    virtual LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt);
    // Writes the stored title line again (bold and underlined in rich text).
    virtual CString MfcSQLOutputTitle(LONG);
    // Writes one column title; the title line so far (empty after the last).
    virtual CString MfcSQLOutputTitle(char* name, STR_BINDING* binding, LONG column);
    // Builds a title line without writing it.
    virtual CString MfcSQLBuildTitle(char* name, STR_BINDING* binding, LONG column, int reset);
    virtual void MfcSQLOutputTitleString(CString title);
    virtual void MfcSQLReportIDInsert(LONG id, CString text);
    virtual void MfcSQLReportIDDelete();
    virtual _ODBCItemBuff* MfcSQLSetSQLBuff(unsigned int size);
    virtual void MfcSQLFreeSQLBuff(_ODBCItemBuff* buffer);
    // Runs SQL text: copies it into the buffer and runs ParceSQL.
    virtual LONG MfcSQLExecStr(const char* sql, LONG* rows, _ODBCItemBuff* buffer);
    virtual LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows);
    virtual LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr);
    // Splits the buffer's text at ";" outside quoted literals and comments
    // and runs each statement; S_OK or the first failure.
    virtual LONG ParceSQL(LONG* rows, _ODBCItemBuff* buffer);
    // Runs one statement (without its ";"); *rows takes the rows delivered by
    // a select or the rows changed by any other statement.
    virtual LONG ProcessSQL(unsigned char* statement, unsigned int length, LONG* rows);
    // Binds, titles and fetches every row; the rows delivered.
    virtual LONG SQLDisplayResults(void* hstmt, short columns);
    virtual LONG SQLDisplayTitles(void* hstmt, unsigned long width, STR_BINDING* first);
    // Every diagnostic record of a handle as one line through MfcSQLOutputErr.
    virtual void SQLHandleError(void* handle, short handleType, short returnCode);
    virtual LONG SQLAllocateBindings(void* hstmt, short columns, STR_BINDING** first, short* width);
    virtual LONG SQLFreeBindings(STR_BINDING* first, short columns, void* hstmt);

    // ---- non-virtual operations
    // Runs the text of an edit control (the console's query page) between
    // MfcSQLExecStrPre and MfcSQLExecStrPost: no ";" is added, so text after
    // the last ";" is not run. E_UNEXPECTED for an empty text.
    LONG MfcSQLExecStr(CEdit* edit, LONG* rows);
    // The same with the control's text given.
    LONG MfcSQLExecEditText(CEdit* edit, const CString& text, LONG* rows);
    void MfcSQLSetBookReport(MfcSQLReportRunner* report);
    MfcSQLReportRunner* MfcSQLGetBookReport() const { return pBookReport; }
    void MfcSQLSetDecimalPlaces(unsigned int places) { uDecimalPlaces = places; }
    void MfcSQLSetTitleSeperatorLineChar(char c) { cTitleSeperator = c; }
    void MfcSQLTotalsClear();
    CString MfcSQLGetTitleString();
    LONG MfcSQLOutputReset();
    void listColAutoWidth();
    LONG reportAdjustBindingSize(STR_BINDING* binding, LONG size, LONG);
    // One diagnostic line to the edit output, else the rich-text output.
    void MfcSQLOutputErr(CString text);
    // The settings of a result column; columns past the tables answer the
    // defaults.
    BOOL MfcSQLColumnShown(LONG column) const;
    BOOL MfcSQLColumnTotal(LONG column) const;
    BOOL MfcSQLIsConnected() const { return static_cast<bool>(m_lease); }

    // For loops of derived classes: reads the next row into the bindings.
    // 1 for a row, 0 at the end, a failure code when the fetch failed (its
    // diagnostics written, the statement's result marked).
    LONG MfcSQLFetch(void* hstmt, STR_BINDING* first);
    // Marks the running statement as failed (the first failure stands).
    void MfcSQLNoteFailure(LONG hr);

    // A long run asks the watch now and then between rows whether it goes
    // on (mfcsqlrunwatch.h); null: nobody watches (the default).
    void MfcSQLSetRunWatch(MfcSQLRunWatch* watch) { m_watch = watch; }
    MfcSQLRunWatch* MfcSQLGetRunWatch() const { return m_watch; }
    // The last run was stopped by its watch.
    BOOL MfcSQLCancelled() const { return m_bCancelled; }
    // A runner that writes the rich output itself says that it has no room
    // for the result's `row` (the first it leaves out) nor any after it: once
    // the result's rows are in, the output is told of the cut and shows its
    // notice, as when the engine's own rows outgrow it. The room it keeps for
    // that notice: kRichCutNoticeRoom.
    void MfcSQLRichNoRoom(LONG row) {
        if (!richLeftRowsOut()) m_lRichCutAt = row;
    }
    static constexpr LONG kRichCutNoticeRoom = 96;

    // Text columns as wide as their widest cell in the result (never below
    // the title, nor 6), not as their declared size: every row is fetched
    // before the titles and rows are written. With a rich-text output alone,
    // only the rows it has room for are held: the first rows, until their
    // text outgrows its room, give the widths it shows, and the rows after
    // them come from the statement as they are fetched (counted, summed and
    // measured for the widths the run keeps, not shown). Off by default; it
    // stays over MfcSQLDeInit, as the decimal places do.
    void MfcSQLSetRealWidths(BOOL on) { m_bRealWidths = on; }
    BOOL MfcSQLRealWidths() const { return m_bRealWidths; }
    // The display widths of the columns the last run's results measured
    // with real widths over all their rows, one list per result in order (a
    // run's first statement starts the lists afresh).
    using MeasuredWidths = std::vector<std::vector<SHORT>>;
    const MeasuredWidths& MfcSQLMeasuredWidths() const { return m_measured; }
    // A run made again for a print, its rows streamed: with widths given, its
    // results take them as measured before (no row is stored to measure
    // them; a result past the list is measured as usual), and its statements
    // run on a connection of their own whose selects read their rows as they
    // are fetched (plat::db::streamingForm), so neither the engine nor the
    // driver holds the whole result. Null: as usual. The caller checks that
    // the text only reads.
    LONG MfcSQLStreamRows(const MeasuredWidths* widths);
    // A run whose statements only read, its rows streamed as above but its
    // widths measured as usual (the SQL console's Execute into a rich-text
    // view alone, which holds the rows it shows and no more). FALSE: as usual.
    LONG MfcSQLStreamReads(BOOL on);
    // A run streams (either of the two above is on).
    bool MfcSQLStreaming() const { return m_bStreaming; }

    // For objects that hold their own SQL text (SQLQuery, SQLExec): adds a
    // closing ";" when it has none and runs it; noBuffer when no statement
    // buffer could be had.
    LONG MfcSQLExecOwnText(CString& sql, LONG* rows, LONG noBuffer);
    // Empties a dialog's list box or combo box when the flag is set and a
    // dialog and control are given; the flag is cleared otherwise.
    static void MfcSQLResetControl(HWND dialog, UINT control, int& reset);

    // ---- text of query cells
    // Rounds *value to `decimals` places (exact halves away from zero) and,
    // when text is given, writes it right-aligned in textWidth characters
    // with "(" "$" before and ")" after as asked. numberWidth -1: no padding.
    LONG MfcSQLFormatDecimalPlace(CString* text, int numberWidth, UINT textWidth, double* value, int decimals,
                                  int dollar, int parens);
    // Puts blanks in front of a text shorter than width.
    LONG MfcSQLFormatNumber(CString* text, UINT width);
    // "yyyy-mm-dd hh:mm:ss[.fff]" ("/" too) into year to second; the day of
    // the week and the milliseconds are left alone. E_UNEXPECTED for "".
    LONG ConvertCStringToSYSTEMTIMEDate(CString text, SYSTEMTIME* time);

    // ---- fields
    CString szConnectStr;  // the stored form of the connect string in use
    char cTitleSeperator = '-';
    MfcSQLListOutput* pOutputList = nullptr;
    LONG lListColumns = 0;
    MfcSQLEditOutput* pOutputEdit = nullptr;
    MfcSQLRichOutput* pOutputRichEdit = nullptr;
    _MfcSQLColumnSettings columnSettings[MFCSQL_COLUMNS];
    _MfcSQLLongTotals longTotals[MFCSQL_COLUMNS];
    _MfcSQLDoubleTotals doubleTotals[MFCSQL_COLUMNS];
    unsigned int uDecimalPlaces = 2;
    MfcSQLReportRunner* pBookReport = nullptr;

protected:
    // The statement running now, when hstmt is its handle; else null.
    plat::db::Statement* statementOf(void* hstmt) const;
    // The fetch loop of SQLDisplayResults and MfcSQLExec::MfcSQLDisplayResults.
    LONG displayRows(void* hstmt, short columns, bool titles);
    // The characters a row takes in the text outputs: a line break, then
    // each cell at its column's width and a blank.
    static size_t rowTextWidth(const STR_BINDING* first);
    LONG richRowRoom(const STR_BINDING* first) const;
    // At the start of a row: false when the rich output has no room for it
    // (nor for any row after it in this result, the lines a runner writes
    // after the result's notice included). A heading written just before
    // a row that finds no room is taken back.
    bool richTakesRow(LONG row, const STR_BINDING* first);
    // Cut, its notice not written yet: the result's totals wait for it.
    bool richIsCut() const { return m_lRichCutAt >= 0; }
    // Whether the rich output left out rows of this result (cut now, or its
    // notice written): no more rows, headings or group sub-totals there.
    bool richLeftRowsOut() const { return m_lRichCutAt >= 0 || m_bRichCutNoted; }
    void richCutReset() {
        m_lRichCutAt = -1;
        m_lListCutAt = -1;
        m_bRichCutNoted = false;
        m_richHeadingAt = m_richHeadingEnd = -1;
    }
    // With real widths on: fetches every row of the result into the engine's
    // store and narrows the text columns to what they hold; the loop then
    // takes its rows with nextRow, from the store. Otherwise nextRow fetches.
    void measureRows(void* hstmt, STR_BINDING* first);
    LONG nextRow(void* hstmt, STR_BINDING* first);
    void endRows();
    void noteRichCut(LONG rows);
    // At a row's first cell: false when the list output shows no more rows
    // of this result (its limit reached at this row or before).
    bool listTakesRow(LONG row, LONG column);
    // Says on the list where its rows stopped, once the result's rows are
    // in; `rows` counted from `firstRow`.
    void noteListCut(LONG firstRow, LONG rows);
    // A failure that has no ODBC handle (refused connect, lost statement).
    void reportError(const std::string& sqlState, const std::string& message, LONG native);
    LONG m_lResultsOfText = 0;  // results the running text has shown so far

private:
    void setDefaults();
    LONG connectOnConstruction(LONG result, LONG* phr);
    CString titlePiece(const char* name, const STR_BINDING* binding, bool rich, LONG& lineWidth);

    plat::db::Lease m_lease;
    plat::db::Statement* m_statement = nullptr;  // the statement running now
    LONG m_hrStatement = S_OK;                   // its first failure
    std::string m_cellText;                      // a field as shown
    CString m_piece;                             // a cell's piece of text output
    // Output state: the row of the last cell written (-1 after the last
    // column of a row) and the title lines being built.
    LONG m_lOutputRow = -1;
    LONG m_lRichCutAt = -1;             // the first row the rich output had no room for, -1 while it has
    bool m_bRichCutNoted = false;       // the result's cut is noted on the rich output
    LONG m_lListCutAt = -1;             // the first row the list output had no room for, -1 while it has
    LONG m_richHeadingAt = -1;          // where the last heading written to the rich output starts
    LONG m_richHeadingEnd = -1;         // and ends (-1: none)
    MfcSQLRunWatch* m_watch = nullptr;  // borrowed
    int64_t m_lastWatch = 0;            // when the watch was asked last (platform clock)
    LONG m_lFetched = 0;                // rows of the running statement fetched so far
    LONG m_runDepth = 0;                // ParceSQL calls under way (a row callback may run more)
    BOOL m_bCancelled = FALSE;
    BOOL m_bRealWidths = FALSE;
    std::shared_ptr<brastow::RowStore> m_store;  // the rows of the result being measured
    MeasuredWidths m_measured;                   // by the last run's results
    MeasuredWidths m_givenWidths;                // while streaming: the widths the results take
    size_t m_lResultsMeasured = 0;               // results of the run that took their widths
    bool m_bStreaming = false;
    bool m_bWidthsGiven = false;  // streaming with the widths of a run before
    // The result being shown holds only its first rows: the rest come from
    // the statement after them. Its columns' declared widths, and its list
    // in m_measured (npos: none), for the widths over all its rows.
    bool m_bStoredPart = false;
    std::vector<SHORT> m_declaredWidths;
    size_t m_measuredAt = static_cast<size_t>(-1);
    // The widths of a result's columns: declared, a text column narrowed to
    // its widest cell (never below its title or 6).
    std::vector<SHORT> realWidths(void* hstmt, const STR_BINDING* first, const std::vector<size_t>& widest) const;
    plat::db::Lease m_streamLease;  // while streaming
    bool m_listShares = false;      // the list output shows the store's rows
    bool runGoesOn();
    bool askWatch(int64_t now);
    CString m_strTitleLine;
    LONG m_lTitleWidth = 0;
    CString m_strBuildLine;
    LONG m_lBuildWidth = 0;
};
