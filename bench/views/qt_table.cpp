// The reference for bench_list_view: a plain Qt program that fetches the
// same rows straight through unixODBC into a QStandardItemModel and shows
// them in a QTableView, scrolled to the last row. Ends once painted there.
//   bench_qt_table <database file> <sql>
#include <sql.h>
#include <sqlext.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QWindow>
#include <cstdio>
#include <string>

// Reads the whole result set into the model before any window exists, so the database is closed by
// the time the view paints. Bad usage returns 2, a failed connect or statement 1. No event loop is
// entered: events are pumped by hand until the window is exposed, and returning from main ends the
// program.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database file> <sql>\n", argv[0]);
        return 2;
    }
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // ODBC wants the version declared before a connection handle is allocated from the
    // environment.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    std::string connect = std::string("Driver=SQLite3;Database=") + argv[1] + ";NoCreat=1;";
    if (!SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(connect.data()), SQL_NTS, nullptr, 0,
                                        nullptr, SQL_DRIVER_NOPROMPT))) {
        std::fprintf(stderr, "connect failed\n");
        return 1;
    }
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st);
    if (!SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(argv[2]), SQL_NTS))) {
        std::fprintf(stderr, "statement failed\n");
        return 1;
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(st, &columns);
    QStandardItemModel model(0, columns);
    // ODBC numbers columns from 1, the model's sections from 0, hence c - 1.
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        char name[256] = {};
        SQLSMALLINT len = 0;
        SQLColAttribute(st, c, SQL_DESC_NAME, name, sizeof name, &len, nullptr);
        model.setHeaderData(c - 1, Qt::Horizontal, QString::fromLatin1(name));
    }
    char buf[512];
    int rows = 0;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        QList<QStandardItem*> row;
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            SQLLEN ind = 0;
            QString text;
            // ind is the value's full length even when buf cut it short: for 600 bytes buf holds
            // 511 and a terminator, so 511 are taken. NULL leaves the text empty.
            if (SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_CHAR, buf, sizeof buf, &ind)) && ind != SQL_NULL_DATA)
                text = QString::fromLatin1(
                    buf, static_cast<qsizetype>(ind < static_cast<SQLLEN>(sizeof buf) ? ind : sizeof buf - 1));
            row << new QStandardItem(text);
        }
        // The model takes ownership of the row's items.
        model.appendRow(row);
        ++rows;
    }
    // Handles go child first: statement, connection once disconnected, then environment.
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);

    QTableView view;
    // The view doesn't own the model, which is declared earlier and so outlives it.
    view.setModel(&model);
    view.resize(992, 741);
    view.show();
    view.scrollToBottom();
    QElapsedTimer t;
    t.start();
    // windowHandle() is null until the native window exists; the 10 s limit keeps a never exposed
    // window from hanging the run.
    while (!(view.windowHandle() && view.windowHandle()->isExposed()) && t.elapsed() < 10000)
        QApplication::processEvents();
    view.repaint();
    QApplication::processEvents();
    std::fprintf(stderr, "%d rows\n", rows);
    return 0;
}
