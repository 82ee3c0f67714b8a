// SQLQuery: one piece of SQL run on a connection of its own (from the pool),
// its fields caught in code. The database operations declare local classes
// derived from it that override MfcSQLOutput:
//
//   class SQLGateName : public SQLQuery {
//   public:
//       SQLGateName(LONG* phr, const char* connect, const char* sql, CString* name)
//           : SQLQuery(phr, connect, sql, nullptr, (UINT)-1, nullptr, 0), pName(name) {}
//       LONG MfcSQLOutput(char*, STR_BINDING* b, LONG* row, LONG column, void*) override {
//           if (column == 0 && b->lIndicator != STR_BINDING_NULL_DATA) *pName = b->pBuffer;
//           return 0;
//       }
//       CString* pName;
//   };
//   LONG hr = S_OK;
//   auto* q = new SQLGateName(&hr, connect, sql, &name);
//   if (hr == S_OK) hr = q->SQLQueryExec();
//   delete q;
//
// SQLQueryExec returns S_OK or the first failure of the text's statements (a
// refused insert, update or delete included); every statement still runs.
#pragma once
#include "brastow/mfcsqlexec.h"
#include "platform/handles.h"

class kestraneCDatabase;

class SQLQuery : public MfcSQLExec {
public:
    SQLQuery() = default;
    // Connected with the profile's "ConnectStr"; strConnect takes the string
    // the connection was opened with.
    explicit SQLQuery(LONG* phr);
    SQLQuery(const char* connectStr, LONG* phr);
    // The constructor of the local query classes: connects (a failure goes to
    // *phr), keeps the arguments, and with bResetCtl, a dialog and a control
    // empties that list box or combo box.
    SQLQuery(LONG* phr, const char* connectStr, const char* sql, HWND hDlg, UINT uCtlID, kestraneCDatabase* pDatabase,
             int bResetCtl);
    ~SQLQuery() override = default;

    // Runs strSQL (a closing ";" is added when it has none); lRows takes the
    // row count of the last statement. E_UNEXPECTED for an empty text.
    LONG SQLQueryExec();
    // Does nothing: a plain SQLQuery keeps only the row count.
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override { return 0; }

    CString strSQL;
    CString strSpare;
    CString strConnect;
    HWND hDlg = nullptr;
    UINT uCtlID = static_cast<UINT>(-1);
    int bResetCtl = 1;
    kestraneCDatabase* pDatabase = nullptr;
    LONG lRows = 0;
};
