// The floor for bench_db_fetch: the same fetch straight through unixODBC and
// the SQLite driver, with no layer of ours in between.
//   bench_db_fetch_bare <database file or connect string> <sql>
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database file or connect string> <sql>\n", argv[0]);
        return 2;
    }
    SQLHENV env;
    SQLHDBC dbc;
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    // The ODBC version has to be set on the environment before a connection handle is allocated
    // from it; the driver manager refuses the allocation otherwise.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    const std::string given = argv[1];
    // An "=" in the argument makes it a connect string; without one it is taken as a file path.
    // The string is not const because SQLDriverConnect takes a writable SQLCHAR pointer.
    std::string connect =
        given.find('=') != std::string::npos ? given : "Driver=SQLite3;Database=" + given + ";NoCreat=1;";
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
    std::string line;
    char buf[512];
    while (SQL_SUCCEEDED(SQLFetch(st))) {
        line.clear();
        for (SQLUSMALLINT c = 1; c <= columns; ++c) {
            if (c > 1) line += '|';
            SQLLEN ind = 0;
            // The indicator holds the value's length, not what fitted, so the append is capped at
            // the buffer less its terminator: a 600-byte value adds 511 bytes. A NULL adds
            // nothing, which leaves its column empty between the bars.
            if (SQL_SUCCEEDED(SQLGetData(st, c, SQL_C_CHAR, buf, sizeof buf, &ind)) && ind != SQL_NULL_DATA)
                line.append(buf, static_cast<size_t>(ind < static_cast<SQLLEN>(sizeof buf) ? ind : sizeof buf - 1));
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    // Handles go in the reverse order of their making; a connection must be disconnected before
    // its handle can be freed.
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
