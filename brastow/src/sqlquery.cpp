/*
 * Keeps a query with its connection and dialog control and runs it through a buffer that lives for
 * one call. The connection text goes both to the base class and into strConnect.
 */
#include "brastow/sqlquery.h"

#include <cstring>

#include "platform/winapi.h"

// The base class is built first, so szConnectStr can be read here.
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
    if (!bResetCtl || !hDlg || uCtlID == static_cast<UINT>(-1)) {
        bResetCtl = 0;
    } else {
        // Both, so that the control is emptied whether it is a list box or a combo box.
        SendDlgItemMessage(hDlg, static_cast<int>(uCtlID), LB_RESETCONTENT, 0, 0);
        SendDlgItemMessage(hDlg, static_cast<int>(uCtlID), CB_RESETCONTENT, 0, 0);
    }
    if (sql) strSQL = sql;
}

LONG SQLQuery::SQLQueryExec() {
    if (strSQL.IsEmpty()) return E_UNEXPECTED;
    // Must come before the buffer is made, as its size is taken from the finished text.
    if (strSQL[strSQL.GetLength() - 1] != ';') strSQL += ';';
    _ODBCItemBuff* buffer = MfcSQLSetSQLBuff(static_cast<unsigned int>(strSQL.GetLength()) + 5);
    if (!buffer || !buffer->pText) {
        // A buffer without text still has to be released.
        MfcSQLFreeSQLBuff(buffer);
        return E_OUTOFMEMORY;
    }
    LONG hr = MfcSQLExecStr(strSQL, &lRows, buffer);
    MfcSQLFreeSQLBuff(buffer);
    return hr;
}
