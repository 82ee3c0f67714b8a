// BookSQL: the SQL console, a book with a query engine of its own and three
// pages: "Query" (statements typed and run), "Result" (their output) and
// "Settings" (the output and database settings). It is also the base of the
// report book of the data-access library, which adds pages of its own (a
// fourth page slot is kept for it) and runs its reports through the console's
// "Query" and "Result" pages. The pages reach the engine and each other
// through the book's fields.
//
// The main program makes the console with BookSQL(owner, id, &result), which
// connects, makes the three pages and shows "Query".
#pragma once
#include "brastow/book.h"
#include "platform/cstring.h"
#include "platform/types.h"

class BookPageSQL;
class BookPageSQLRslt;
class BookPageSQLSet;
class bookMfcSQLBookSQL;
class bookpage;
class CEdit;
class CWnd;

class BookSQL : public book {
public:
    // No tab window, no pages, no engine; the page numbers 0 to 3. The
    // connect-string type comes from "ConnectStrType" (absent 0, a number
    // that number, stored empty 1).
    explicit BookSQL(CWnd* owner);
    // The tab window, the connection, the three pages, "Query" in view.
    // *result: the failure of the tab window, of the connection or of the
    // page made last; S_OK otherwise.
    BookSQL(CWnd* owner, UINT id, LONG* result);
    // The tab window and the connection with the page numbers given; no
    // pages: a derived book makes them (bookSQLSetBookPages).
    BookSQL(CWnd* owner, UINT id, LONG* result, int query, int resultPage, int settings, int fourth);
    ~BookSQL() override;

    // What the main program's table of books calls: a console with its
    // pages, or null (the cause in *result) when it cannot be made.
    static book* bookCreate(CWnd* owner, UINT id, LONG* result);

    // Shows the log file on the "Result" page, scrolled to its end.
    void bookViewLog() override;

    // ---- the console's own operations
    // Deletes the pages and the engine (which disconnects). S_OK.
    virtual LONG MfcSQLDeInit();
    using book::bookInit;
    // Connects and, when that works, sets the page numbers; Connect's result.
    virtual LONG bookInit(UINT id, int query, int result, int settings, int fourth);
    // Around each run from the "Query" page; the console's do nothing.
    virtual LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows);
    virtual LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, LONG hr);
    // Makes the engine when there is none: with the stored connect string,
    // else from the profile (storing the string it connected with). E_FAIL,
    // and no engine, when it does not connect.
    virtual LONG Connect();
    // The application base's connect string of our database, or "".
    virtual CString ConnectGetConnectStr();
    virtual void bookShow(BOOL show);
    // Makes the "Query", "Result" and "Settings" pages at their numbers, in
    // the order of the numbers; *result: the outcome of the page made last.
    virtual void bookSQLSetBookPages(LONG* result);
    // Each number is taken only while its page does not exist; the page
    // count becomes 4.
    virtual void bookSQLSetPageNumbers(int query, int result, int settings, int fourth);
    // The engine's connect string (without secrets); "" without an engine.
    virtual CString GetODBCConnectStr();
    // The database's folder and name without its extension, from "DBQ=" or,
    // for our drivers, "Database="; "" without an engine.
    virtual CString GetODBCDatabaseName();

    // Lets the user pick a database file: an existing one (FileGetDB) or a
    // new name (FileGetDBPath). path is a 260-byte buffer holding the name
    // proposed; folder (256 bytes, may be null) takes the chosen file's
    // folder. S_OK when confirmed, E_FAIL otherwise.
    LONG FileGetDB(char* path, char* folder);
    LONG FileGetDBPath(char* path, char* folder);

    // ---- fields, read by the pages and by derived books
    int nPageQuery = 0;
    BookPageSQL* pPageQuery = nullptr;  // owned
    int nPageRslt = 1;
    BookPageSQLRslt* pPageRslt = nullptr;  // owned
    int nPageSet = 2;
    BookPageSQLSet* pPageSet = nullptr;    // owned
    bookMfcSQLBookSQL* pMfcSQL = nullptr;  // owned; null when not connected
    int nPage4 = 3;
    bookpage* pPage4 = nullptr;  // owned; set by a derived book
    UINT nPages = 4;             // page indexes that page creation and tear-down walk
    int nConnectStrType = 1;
    BOOL bNoStoredConnection = FALSE;  // Connect ignores the stored connect string

private:
    void clearConsole();
    LONG fileGetDB(char* path, char* folder, DWORD flags);
};
