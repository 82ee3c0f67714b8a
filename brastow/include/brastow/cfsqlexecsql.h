// cfSQLExecSQL: the statement runner of the query grids. On top of SQLExec it
// keeps running totals of its own per column, for the grids that other
// libraries derive from it, and after the totals rows it sizes the list's
// columns to their contents. Its totals keep growing from run to run until
// ClearTotals.
#pragma once
#include "brastow/sqlexec.h"

class cfSQLExecSQL : public SQLExec {
public:
    explicit cfSQLExecSQL(LONG* phr);
    // The window, control and flag are not used.
    cfSQLExecSQL(LONG* phr, HWND hDlg, UINT uCtlID, int bResetCtl);
    ~cfSQLExecSQL() override;

    LONG SQLExecute() { return SQLExec::SQLExecute(); }
    // Sets every total and sub-total to 0; the other fields stay.
    void ClearTotals();
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;
    void MfcSQLSupplyTotals(LONG* row) override;

    BOOL bTotalsOn = TRUE;
    // The runner's own tables, apart from the output's of the same names.
    _MfcSQLLongTotals longTotals[MFCSQL_COLUMNS];
    _MfcSQLDoubleTotals doubleTotals[MFCSQL_COLUMNS];
};
