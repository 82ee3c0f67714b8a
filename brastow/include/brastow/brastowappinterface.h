// CBrastowAppInterface: the shared query connection of the process and the
// single-value queries on it. The database object makes one, calls
// InitDB(connect string it opened) once, the queries for its whole life and
// DeinitDB at its end. Every operation holds the shared-query lock for its
// whole run, so single-value queries are serialised across the process. The
// connection comes from the platform's pool: inside an open unit of work the
// queries run on the unit's connection and roll back with it.
//
// "No row" and "failed" are told apart through the status argument, the one
// channel for every check that acts on a single value (reference checks
// before a delete, ids, counts):
//   S_OK                a value came back (for a count: at least one cell);
//   S_FALSE             the statement ran and gave no row, or only NULLs: the
//                       result is the operation's no-value;
//   FAILED(status)      nothing is known: no shared connection or an empty
//                       text (E_UNEXPECTED), or the database refused the
//                       statement (E_FAIL); the result is the no-value.
//
//   HRESULT status;
//   LONG users = db.GetTableCountDistinct1Field(sql, &status);
//   if (FAILED(status)) refuse the delete: the check could not be made
//
// ExecSQLNoQuery needs no status: its result is the run's code itself.
#pragma once
#include "brastow/sqlquerycommon.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/types.h"

class CBrastowAppInterface {
public:
    // One owner of the framework's process-wide state for its life.
    CBrastowAppInterface();
    ~CBrastowAppInterface();
    CBrastowAppInterface(const CBrastowAppInterface&) = delete;
    CBrastowAppInterface& operator=(const CBrastowAppInterface&) = delete;

    // Makes the shared object connected with the profile's database; FALSE
    // when one exists already or the connection failed.
    BOOL InitDB();
    // Makes the shared object on the connect string the database object
    // opened. FALSE when one exists on that database already or the string
    // is empty (nothing changes), or when the connection failed; one on
    // another database goes, so the two never reach different databases.
    BOOL InitDB(const char* connectStr);
    // Deletes the shared object; FALSE when there was none.
    BOOL DeinitDB();
    SQLQueryCommon* GetDB();

    // A value is the last non-NULL cell of the first row that has one: with
    // several rows, the first in the statement's ORDER BY.
    // The value (atol); -1 for no value.
    LONG GetTableID(CString sql, HRESULT* status = nullptr);
    // The value (atof); 0.0 for no value.
    double GetTableDouble(CString sql, HRESULT* status = nullptr);
    // The value, whole; "" for no value.
    CString GetTableCString(CString sql, HRESULT* status = nullptr);
    // The value as a local date-time; CTime(-1) for no value.
    CTime GetTableCTime(CString sql, HRESULT* status = nullptr);
    // The number of non-NULL cells the statement gives; 0 for none.
    LONG GetTableCountDistinct1Field(CString sql, HRESULT* status = nullptr);
    LONG SQLSQL(CString sql, HRESULT* status = nullptr);
    // Runs the text: S_OK, or the first failure of its statements
    // (E_UNEXPECTED without a shared object or for an empty text).
    LONG ExecSQLNoQuery(CString sql);
};
