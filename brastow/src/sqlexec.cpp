/*
 * Runs one statement through a buffer made for the call, after emptying the dialog control its
 * rows are meant for, if asked.
 */
#include "brastow/sqlexec.h"

#include "platform/winapi.h"

SQLExec::SQLExec(LONG* phr) : bookMfcSQL(phr) { MfcSQLWantTotals(TRUE); }

SQLExec::SQLExec(LONG* phr, const char* sql, HWND dialog, UINT control, int reset)
    : bookMfcSQL(phr), hDlg(dialog), uCtlID(control), bResetCtl(reset) {
    // Without a dialog or a control there is nothing to empty, so the flag is dropped.
    if (!bResetCtl || !hDlg || uCtlID == static_cast<UINT>(-1)) {
        bResetCtl = 0;
    } else {
        SendDlgItemMessage(hDlg, static_cast<int>(uCtlID), LB_RESETCONTENT, 0, 0);
        SendDlgItemMessage(hDlg, static_cast<int>(uCtlID), CB_RESETCONTENT, 0, 0);
    }
    if (sql) strSQL = sql;
}

LONG SQLExec::SQLExecute() {
    if (strSQL.IsEmpty()) return E_UNEXPECTED;
    // Changes the member itself; a second run finds the semicolon and adds none.
    if (strSQL[strSQL.GetLength() - 1] != ';') strSQL += ";";
    _ODBCItemBuff* buffer = MfcSQLSetSQLBuff(static_cast<unsigned int>(strSQL.GetLength()) + 5);
    if (!buffer || !buffer->pText) {
        MfcSQLFreeSQLBuff(buffer);
        return E_UNEXPECTED;
    }
    const LONG hr = MfcSQLExecStr(strSQL, &lRows, buffer);
    // Freed whatever the result was.
    MfcSQLFreeSQLBuff(buffer);
    return hr;
}
