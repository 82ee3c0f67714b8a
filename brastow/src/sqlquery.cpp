#include "brastow/sqlquery.h"

#include <cstring>

SQLQuery::SQLQuery(LONG* phr) : MfcSQLExec(phr), strConnect(szConnectStr) {}

SQLQuery::SQLQuery(const char* connectStr, LONG* phr) : MfcSQLExec(connectStr, phr), strConnect(connectStr) {}

SQLQuery::SQLQuery(LONG* phr, const char* connectStr, const char* sql, HWND dialog, UINT controlID,
                   kestraneCDatabase* database, int resetControl)
    : MfcSQLExec(connectStr, phr),
      strConnect(connectStr),
      hDlg(dialog),
      uCtlID(controlID),
      bResetCtl(resetControl),
      pDatabase(database) {
    if (!bResetCtl || !hDlg || uCtlID == static_cast<UINT>(-1)) bResetCtl = 0;
    // Emptying the dialog's list box or combo box (LB_RESETCONTENT and
    // CB_RESETCONTENT) waits for the window layer; the flag is kept.
    if (sql) strSQL = sql;
}

LONG SQLQuery::SQLQueryExec() {
    if (strSQL.IsEmpty()) return E_UNEXPECTED;
    if (strSQL[strSQL.GetLength() - 1] != ';') strSQL += ';';
    _ODBCItemBuff* buffer = MfcSQLSetSQLBuff(static_cast<unsigned int>(strSQL.GetLength()) + 5);
    if (!buffer || !buffer->pText) {
        MfcSQLFreeSQLBuff(buffer);
        return E_OUTOFMEMORY;
    }
    LONG hr = MfcSQLExecStr(strSQL, &lRows, buffer);
    MfcSQLFreeSQLBuff(buffer);
    return hr;
}
