// SQLQueryCommon: the shared single-value query object of the process (see
// CBrastowAppInterface). Each cell that is not NULL is applied to pResult by
// the kind in lResultKind, in turn: a value kind takes the cells of the first
// row that has one (the last of them), and a counting kind counts every cell
// of every row.
#pragma once
#include "brastow/sqlquery.h"

// Result kinds and the type pResult points at.
constexpr LONG SQLQUERY_KIND_LONG = 0x01;    // LONG: the decimal value at the start of the text
constexpr LONG SQLQUERY_KIND_DOUBLE = 0x02;  // double
constexpr LONG SQLQUERY_KIND_TEXT = 0x04;    // CString: the text, whole
constexpr LONG SQLQUERY_KIND_TIME = 0x08;    // CTime: the date-time text as local time
constexpr LONG SQLQUERY_KIND_COUNT = 0x10;   // LONG, counted up
constexpr LONG SQLQUERY_KIND_SQLSQL = 0x20;  // LONG, counted up
constexpr LONG SQLQUERY_KIND_EXEC = 0x40;    // LONG, counted up

class SQLQueryCommon : public SQLQuery {
public:
    SQLQueryCommon() = default;
    explicit SQLQueryCommon(LONG* phr) : SQLQuery(phr) {}
    SQLQueryCommon(const char* connectStr, LONG* phr) : SQLQuery(connectStr, phr) {}
    SQLQueryCommon(LONG* phr, const char* connectStr, const char* sql, HWND hDlg, UINT uCtlID,
                   kestraneCDatabase* pDatabase, int bResetCtl)
        : SQLQuery(phr, connectStr, sql, hDlg, uCtlID, pDatabase, bResetCtl) {}

    LONG MfcSQLOutput(char* text, STR_BINDING* binding, LONG* row, LONG column, void* hstmt) override;

    LONG lResultKind = 0;
    void* pResult = nullptr;
    // Cells applied to pResult since it was last cleared; 0 after a run says
    // that no value came back.
    LONG lValues = 0;
    // The row the first value came from.
    LONG lValueRow = 0;
};
