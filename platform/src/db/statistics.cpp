/*
 * Has the database gather its planner's statistics, on request for given tables or once for a
 * SQLite file that has none. Both ways end in analyse, which runs the statement on a driver handle
 * of its own. A failure is at most logged: statistics affect speed, not results, so the caller's
 * work goes on.
 */
#include "platform/dbstatistics.h"

#include <sys/stat.h>

#include "odbc.h"
#include "platform/afterunit.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "statistics.h"

namespace plat::db {

namespace {

// A smaller database is read quickly by any plan; its first start stays as
// quick as it was.
constexpr off_t kAnalysedFrom = 8 * 1024 * 1024;

}  // namespace

// Goes around Statement, so its checks (running_, awaitClosing, the read-only refusal) do not
// apply here; the caller answers for them.
bool analyse(Connection& connection, const std::string& sql) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(connection.handle()), &h))) return false;
    std::string text = sql;
    const SQLRETURN rc = SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    // SQL_NO_DATA is not among the codes SQL_SUCCEEDED accepts, yet it only means that no row was
    // touched.
    const bool done = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    if (!done)
        plat::diag::log("database: the planner's statistics were not refreshed (%s): %s", sql.c_str(),
                        readError(SQL_HANDLE_STMT, h, rc).message.c_str());
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    return done;
}

void refreshStatistics(std::string_view connectStr, const std::vector<std::string>& tables) {
    const std::string connect(connectStr);
    // The lambda holds copies, since it may run after the caller's arguments are gone.
    afterUnit(connect, [connect, tables] {
        if (readOnly()) return;
        try {
            Lease lease = Pool::checkout(connect);
            Connection& c = lease.connection();
            if (tables.empty()) analyse(c, "ANALYZE");
            // A refused table only makes analyse return false, so the tables after it still get
            // their turn.
            for (const std::string& table : tables) analyse(c, "ANALYZE " + table);
        } catch (const CException& e) {
            plat::diag::log("database: the planner's statistics were not refreshed: %s", e.what());
        }
    });
}

void sqliteFirstStatistics(Connection& connection, const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || st.st_size < kAnalysedFrom) return;
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(connection.handle()), &h))) return;
    std::string sql = "select count(*) from sqlite_master where name = 'sqlite_stat1'";
    SQLINTEGER kept = -1;
    SQLLEN indicator = 0;
    const bool read = SQL_SUCCEEDED(SQLExecDirect(h, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)) &&
                      SQL_SUCCEEDED(SQLFetch(h)) &&
                      SQL_SUCCEEDED(SQLGetData(h, 1, SQL_C_SLONG, &kept, sizeof kept, &indicator));
    // Freed before the ANALYZE, so that the select's open cursor is not in its way.
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    // A count of 1 means the statistics table exists, 0 that nothing was ever analysed; a failed
    // read leaves the file alone.
    if (!read || kept != 0) return;
    plat::diag::log("database: \"%s\" has no planner statistics: analysing it once", file.c_str());
    analyse(connection, "ANALYZE");
}

}  // namespace plat::db
