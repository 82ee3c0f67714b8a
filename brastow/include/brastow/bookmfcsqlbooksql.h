// bookMfcSQLBookSQL: the SQL console's query engine. It is a query output
// (bookMfcSQL) whose statement hooks around a run from the "Query" page are
// those of the console book that owns it, so a book derived from the console
// (the report book) can act before and after each run.
#pragma once
#include "brastow/bookmfcsql.h"

class BookSQL;
class CEdit;

class bookMfcSQLBookSQL : public bookMfcSQL {
public:
    // Connects from the profile; tied to no book until pBookSQL is set.
    explicit bookMfcSQLBookSQL(LONG* phr);
    // Connects with the connect string, for the console book given.
    bookMfcSQLBookSQL(const char* connectStr, BookSQL* book, LONG* phr);
    ~bookMfcSQLBookSQL() override;

    // The owner book's hooks; E_UNEXPECTED without an owner book, so a run
    // from an edit control stops before its first statement.
    LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows) override;
    LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr) override;

    BookSQL* pBookSQL = nullptr;  // borrowed
};
