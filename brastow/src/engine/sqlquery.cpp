/*
 * Sets up a query from a connect string, optionally with its SQL text and the dialog control it
 * fills, and runs the text held in strSQL.
 */
#include "brastow/sqlquery.h"

#include <cstring>

#include "platform/winapi.h"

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
    // The control is reset on construction, before the query has run.
    MfcSQLResetControl(hDlg, uCtlID, bResetCtl);
    if (sql) strSQL = sql;
}

LONG SQLQuery::SQLQueryExec() { return MfcSQLExecOwnText(strSQL, &lRows, E_OUTOFMEMORY); }
