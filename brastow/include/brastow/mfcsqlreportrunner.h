// What the query output asks of an attached report runner (bookReport derives
// from it and answers each call): the id of the report being written, the
// title hook, the field hook, the closing-line hook, each column's layout and
// the report lines that carry the rest of wrapped fields. The answers here
// leave everything to the output: no titles of its own, no field taken, no
// layout, no lines.
#pragma once
#include "brastow/strbinding.h"
#include "platform/types.h"

class MfcSQLRichOutput;

// One result column of a report; all zero after bookReport::reportReset.
struct _bookReportColumn {
    LONG bWrap;            // laid out: a field longer than the width is cut; its rest goes to the report lines
    LONG bTotal;           // the column's numbers are added into the totals
    LONG lWidth;           // print width in characters
    LONG lFirstWidth;      // the narrowest width the column may be shrunk to; first the binding's width
    double dShare;         // width / sum of all widths
    LONG lStart;           // character position within a report line
    char* pszRest;         // the part of the current field not printed yet; points into
                           // the output's cell text and lives only while that cell is written
    LONG lRestLength;      // characters in pszRest
    LONG lDateStyle;       // 0: long dates (month name); else short
    LONG lDecimalPlaces;   // places of the column's numbers
    LONG bCurrency;        // a narrowed number gets "$" just before it
    const char* pszTitle;  // the layout's title for the column; null: the name the SQL gives it
};

class MfcSQLReportRunner {
public:
    virtual ~MfcSQLReportRunner() = default;

    // The title hook, once per result before its rows: non-zero when the
    // runner wrote the titles.
    virtual LONG reportSupplyTitle(STR_BINDING* first, void* hstmt) { return 0; }
    // The field hook, for every field before the output writes it: non-zero
    // when the runner wrote the field (or chose to write nothing).
    virtual LONG reportOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) { return 0; }
    // Whether the field hook may write lines of its own to the output at
    // this column (sub-totals, titles): where it may not, the output gathers
    // the row's cells and writes them at once.
    virtual BOOL reportWritesAt(LONG column) { return TRUE; }
    // The closing-line hook, once per column after the last row, with a copy
    // of the row counter.
    virtual LONG reportOutputLast(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) {
        return S_OK;
    }
    // The layout of a column, which the output follows while it writes the
    // column's cells; null: the column is written as without a runner.
    virtual _bookReportColumn* reportColumn(LONG column) { return nullptr; }
    // Spreads the rest of the column's current field over the report lines.
    virtual LONG reportColumnInsert(LONG column) { return E_FAIL; }
    // Appends the report lines used by the row just written to the output.
    virtual void reportLineInsert(MfcSQLRichOutput* output) {}
    // Blanks the report lines for the next row.
    virtual LONG reportLineClear() { return E_FAIL; }

    // The report being written; -1 when none. While it is 0 or more the
    // engine takes the titles of that report from the rich-text output.
    LONG lReportID = -1;
};
