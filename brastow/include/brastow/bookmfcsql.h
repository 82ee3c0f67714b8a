// bookMfcSQL: the query engine as the page views use it. Every result it
// runs is laid out as a small report in its outputs: a date line and a
// letterhead before the first result after they were switched on, the
// column titles, the rows with numbers to their decimal places and dates as
// readable text, and totals and sub-totals blocks at the end. With a report
// runner (bookReport) attached, the runner gives the titles, sees every
// field first, and its column layout narrows, marks and wraps the cells.
//
// The switches are public fields: report pages of other libraries set them
// around a report and put the earlier values back afterwards (SwitchesKept).
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brastow/mfcsql.h"

struct _bookReportColumn;

class bookMfcSQL : public MfcSQL {
public:
    // Connects with the profile's connect string; *phr carries a failure.
    explicit bookMfcSQL(LONG* phr);
    bookMfcSQL(const char* connectStr, LONG* phr);
    ~bookMfcSQL() override;

    void MfcSQLWantTitles(BOOL on) { bWantTitles = on; }
    void MfcSQLWantTotals(BOOL on) { bWantTotals = on; }
    void MfcSQLWantLetterHead(BOOL on) { bWantLetterHead = on; }
    void MfcSQLWantDate(BOOL on) { bWantDate = on; }
    void MfcSQLWantFieldWrapping(BOOL on) { bWantFieldWrapping = on; }

    // ---- operations of the engine it replaces
    // One field into the outputs; always 0. text only goes to the runner.
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;
    void MfcSQLOutputTitleString(CString title) override { MfcSQL::MfcSQLOutputTitleString(title); }
    // Date line, letterhead, titles, rows, closing line, end blocks; the row
    // counter after the last line written.
    LONG SQLDisplayResults(void* hstmt, short columns) override;
    LONG SQLDisplayTitles(void* hstmt, unsigned long width, STR_BINDING* first) override;

    // ---- its own virtual operations
    // The title of a column; an empty title leaves the column without one.
    virtual void MfcSQLSupplyTitle(CString* title, LONG column, char* name) { *title = name ? name : ""; }
    // "January 7,2026" and an empty line, bold in rich text.
    virtual void MfcSQLSupplyDate();
    // The letterhead each text output's view supplies.
    virtual void MfcSQLSupplyLetterHead();
    // " Totals " over the totals, columns with bNoTotal left out.
    virtual void MfcSQLSupplyTotals(LONG* row);
    // " Sub-Totals " over the same totals, columns with bNoTotal left out.
    virtual void MfcSQLSupplySubTotals(LONG* row);
    // " Sub-Totals " over the sub-totals; for report writers' group changes.
    virtual void MfcSQLSupplySubTotalsSubTotals(LONG* row);
    // The closing line: the runner's reportOutputLast for each column.
    virtual LONG SQLDisplayResultsLastRow(STR_BINDING* first, LONG* row, void* hstmt);

    // ---- totals and text
    // The name of a result column of the running statement, counted from
    // 0; "" when it cannot be had.
    CString MfcSQLColumnName(void* hstmt, LONG column);
    // Columns 1 to 49 with a summed long or double total.
    LONG MfcODBCTotals(void* item = nullptr);
    // The whole text of the rich-text output; "" without one.
    CString MfcSQLOutputGetText();

    // Date texts of a driver's "2006-04-01 13:05:00"; out is left alone
    // when the text has no date (no blank after the day). Always S_OK.
    // "April 01,2006"
    LONG MfcSQLFormatDate(const char* text, CString* out);
    // "04/01/06"
    LONG MfcSQLFormatDateShort(const char* text, CString* out);
    // "04/01/2006 13:05:00" (numeric) or "April 01 2006 13:05:00".
    LONG MfcSQLFormatDateRaw(const char* text, CString* out, BOOL numeric);

    // ---- switches
    // The switches that shape a run's output, taken and put back as one (a
    // result run again for its print runs as it first ran).
    struct Switches {
        BOOL titles, outputTitles, totals, subTotals, totalsAtEnd, totalsClear, letterHead, date, fieldWrapping,
            dateShort;
        LONG rowStart;
        unsigned int decimalPlaces;
        char rule;
    };
    Switches MfcSQLSwitches() const;
    void MfcSQLSetSwitches(const Switches& s);
    class SwitchesKept;
    BOOL bWantTitles = TRUE;
    BOOL bOutputTitles = TRUE;
    BOOL bWantTotals = FALSE;
    BOOL bWantSubTotals = FALSE;
    BOOL bTotalsAtEnd = TRUE;
    BOOL bTotalsClear = TRUE;
    BOOL bWantLetterHead = FALSE;
    BOOL bWantDate = TRUE;
    BOOL bWantFieldWrapping = FALSE;
    BOOL bResultRecreate = TRUE;
    BOOL bResultShow = TRUE;
    BOOL bDateShort = TRUE;
    LONG lRowStart = -1;
    BOOL bInLastRow = FALSE;

protected:
    // Items of the list output that hold the rows of the last result (the
    // totals rows come after them).
    LONG lListDataRows = 0;

private:
    // The steps of one cell, in order: its text (blanks for NULL, else the
    // field fitted to its width), its totals, its text by type (dates, the
    // decimal places of floating numbers), the runner's layout (with a
    // rich-text output), the outputs.
    void cellText(const STR_BINDING& binding, size_t size, bool isNull);
    void cellTotals(const STR_BINDING& binding, LONG column, size_t size, bool isNull, const _bookReportColumn* layout);
    void cellByType(const STR_BINDING& binding, LONG column, size_t size, const _bookReportColumn* layout);
    void cellLayout(STR_BINDING& binding, LONG column, size_t size, _bookReportColumn& layout);
    void cellWrite(STR_BINDING& binding, LONG* row, LONG column, SHORT displaySize, const _bookReportColumn* laidOut);
    // The row's gathered pieces to the rich view, if any.
    void richRowOut();

    enum class Block { Totals, SubTotals, SubTotalsOfSubTotals };
    void writeTotals(LONG* row, Block block);
    // A column's total as the blocks write it; "" when it has none.
    CString columnTotal(LONG column, bool sub, bool honourNoTotal, bool* isLong, bool* isDouble);
    void setDefaults();

    // The row of the last cell written; -1 after the last column of a row.
    LONG m_lRowMarker = -1;
    std::string m_cell;                      // the cell being written, grown as needed
    std::string m_piece;                     // its piece of text output
    std::string m_richRow;                   // the row's pieces for the rich view so far
    size_t m_cellShown = std::string::npos;  // a wrapped cell's first piece, shown in its column
    std::string m_cellRest;                  // and the rest, for the report lines
};

// The engine's switches put back, whatever happened, when the scope ends.
// Kept whole: every switch of Switches, those of `set` meanwhile when given.
// Kept by name: only those (a report's run, whose new view may take the
// decimal places and rule of the "Settings" page; a run inside it, whose
// date line and letterhead the engine switched off once written stay
// written).
class bookMfcSQL::SwitchesKept {
public:
    using Switch = BOOL bookMfcSQL::*;
    explicit SwitchesKept(bookMfcSQL& engine);
    SwitchesKept(bookMfcSQL& engine, const Switches& set);
    SwitchesKept(bookMfcSQL& engine, std::initializer_list<Switch> only);
    ~SwitchesKept();
    SwitchesKept(const SwitchesKept&) = delete;
    SwitchesKept& operator=(const SwitchesKept&) = delete;
    // The switch stays as the scope leaves it.
    void leave(Switch which);

private:
    bookMfcSQL& engine_;
    std::optional<Switches> whole_;
    std::vector<std::pair<Switch, BOOL>> named_;
};
