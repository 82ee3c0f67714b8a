/*
 * Keeps a statement and its dialog control, and leaves resetting and running to the base class;
 * rows go to lRows.
 */
#include "brastow/sqlexec.h"

SQLExec::SQLExec(LONG* phr) : bookMfcSQL(phr) { MfcSQLWantTotals(TRUE); }

SQLExec::SQLExec(LONG* phr, const char* sql, HWND dialog, UINT control, int reset)
    : bookMfcSQL(phr), hDlg(dialog), uCtlID(control), bResetCtl(reset) {
    MfcSQLResetControl(hDlg, uCtlID, bResetCtl);
    if (sql) strSQL = sql;
}

LONG SQLExec::SQLExecute() { return MfcSQLExecOwnText(strSQL, &lRows, E_UNEXPECTED); }
