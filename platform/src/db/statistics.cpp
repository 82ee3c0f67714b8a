#include "platform/dbstatistics.h"

#include <sys/stat.h>

#include "platform/afterunit.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/exception.h"
#include "sqlitefile.h"

namespace plat::db {

namespace {

// A smaller database is read quickly by any plan; its first start stays as
// quick as it was.
constexpr off_t kAnalysedFrom = 8 * 1024 * 1024;

}  // namespace

void refreshStatistics(std::string_view connectStr, const std::vector<std::string>& tables) {
    const std::string connect(connectStr);
    afterUnit(connect, [connect, tables] {
        if (readOnly()) return;
        try {
            Lease lease = Pool::checkout(connect);
            Connection& c = lease.connection();
            if (tables.empty()) c.execute("ANALYZE");
            for (const std::string& table : tables) c.execute("ANALYZE " + table);
        } catch (const CException& e) {
            plat::diag::log("database: the planner's statistics were not refreshed: %s", e.what());
        }
    });
}

void sqliteFirstStatistics(Connection& connection, const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || st.st_size < kAnalysedFrom) return;
    Statement kept(connection);
    if (!kept.execute("select count(*) from sqlite_master where name = 'sqlite_stat1'")) return;
    std::string n;
    const bool read = kept.fetch() && kept.text(1, n);
    kept.closeResult();
    if (!read || n != "0") return;
    plat::diag::log("database: \"%s\" has no planner statistics: analysing it once", file.c_str());
    if (!Statement(connection).execute("ANALYZE"))
        plat::diag::log("database: the planner's statistics were not refreshed");
}

}  // namespace plat::db
