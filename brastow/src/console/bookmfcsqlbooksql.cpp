/*
 * Passes the engine's two calls around the execution of typed SQL on to the BookSQL it was made
 * for, and answers E_UNEXPECTED when it has none.
 */
#include "brastow/bookmfcsqlbooksql.h"

#include "brastow/booksql.h"

// Typed SQL shows its text columns as wide as what they hold.
bookMfcSQLBookSQL::bookMfcSQLBookSQL(LONG* phr) : bookMfcSQL(phr) { MfcSQLSetRealWidths(TRUE); }

bookMfcSQLBookSQL::bookMfcSQLBookSQL(const char* connectStr, BookSQL* book, LONG* phr)
    : bookMfcSQL(connectStr, phr), pBookSQL(book) {
    MfcSQLSetRealWidths(TRUE);
}

bookMfcSQLBookSQL::~bookMfcSQLBookSQL() = default;

LONG bookMfcSQLBookSQL::MfcSQLExecStrPre(CEdit* edit, LONG* rows) {
    return pBookSQL ? pBookSQL->MfcSQLExecStrPre(edit, rows) : E_UNEXPECTED;
}

LONG bookMfcSQLBookSQL::MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr) {
    return pBookSQL ? pBookSQL->MfcSQLExecStrPost(edit, rows, hr) : E_UNEXPECTED;
}
