// SQLExec: a query output (bookMfcSQL) that holds its own SQL text and runs
// it into whatever outputs are set on it, with titles, one row per result
// row and totals rows. The grid controls own one each (as cfSQLExecSQL).
#pragma once
#include "brastow/bookmfcsql.h"
#include "platform/handles.h"

class SQLExec : public bookMfcSQL {
public:
    // Connects from the profile; writes totals rows.
    explicit SQLExec(LONG* phr);
    // Connects from the profile; with a dialog, a control and the flag, the
    // control (a list box or combo box) is emptied first. The totals switch
    // stays as the output sets it.
    SQLExec(LONG* phr, const char* sql, HWND hDlg, UINT uCtlID, int bResetCtl);

    // Runs strSQL, adding a closing ";" when it has none: E_UNEXPECTED when
    // it is empty or no buffer could be had, else the run's result.
    LONG SQLExecute();
    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override {
        return bookMfcSQL::MfcSQLOutput(text, binding, row, column, hstmt);
    }

    CString strSQL;
    HWND hDlg = nullptr;
    UINT uCtlID = static_cast<UINT>(-1);
    int bResetCtl = 1;
    LONG lRows = 0;  // rows of the last statement run
};
