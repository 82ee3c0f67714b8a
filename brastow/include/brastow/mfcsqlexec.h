// MfcSQLExec: the query engine as the base of the query classes (SQLQuery,
// SQLQueryCommon): the engine's operations, a display loop without titles and
// the date forms of cells.
#pragma once
#include "brastow/mfcsql.h"

class MfcSQLExec : public MfcSQL {
public:
    MfcSQLExec() = default;
    explicit MfcSQLExec(LONG* phr) : MfcSQL(phr) {}
    MfcSQLExec(const char* connectStr, LONG* phr) : MfcSQL(connectStr, phr) {}

    virtual LONG Connect() { return S_OK; }
    // The fetch loop without the title pass: every field to MfcSQLOutput.
    virtual LONG MfcSQLDisplayResults(void* hstmt, short columns);

    // "May 17,2009" from a date-time field; out is left alone when the text
    // has no date (no blank after the day). Month 13 gives "??".
    LONG MfcSQLFormatDate(const char* text, CString* out);
    // "05/17/09": month, day and the last two characters of the year.
    LONG MfcSQLFormatDateShort(const char* text, CString* out);
};
