// kestrane-district <scale> <database file>: a fresh database holding the
// district at the scale (1: 5,000 holders, 250,000 orders; 0.5, 4, 16 ...); a
// relative file is made in the current folder.
// kestrane-district <scale> --postgres <database>: the same on the PostgreSQL
// server on loopback that KESTRANE_PG_PORT and KESTRANE_PG_USER name (a
// scripts/pg-cluster env). An existing file or database is refused.
// kestrane-district --season-sql [postgres]: prints the season report's SQL as
// the database is sent it (for the shells and the bare driver).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "district.h"
#include "kdb/postgres.h"
#include "kdb/register.h"
#include "kdb/schema.h"
#include "platform/sqlrewrite.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--season-sql") == 0) {
        kdb::registerSchema();
        const bool pg = argc == 3 && std::strcmp(argv[2], "postgres") == 0;
        std::printf("%s\n", plat::db::rewriteSql(district::seasonReportSql(),
                                                 pg ? plat::db::Dialect::PostgreSQL : plat::db::Dialect::SQLite)
                                .c_str());
        return 0;
    }
    const bool postgres = argc >= 3 && std::strcmp(argv[2], "--postgres") == 0;
    const double scale = argc >= 2 ? std::atof(argv[1]) : 0;
    if (argc != (postgres ? 4 : 3) || !(scale > 0)) {
        std::fprintf(stderr,
                     "usage: kestrane-district <scale> <database file>\n"
                     "       kestrane-district <scale> --postgres <database>\n");
        return 2;
    }
    kdb::registerSchema();
    std::string error, connect, file;
    if (postgres) {
        const char* port = std::getenv("KESTRANE_PG_PORT");
        const char* user = std::getenv("KESTRANE_PG_USER");
        const std::string who = user && *user ? user : "kestrane";
        if (!port || !*port) {
            std::fprintf(stderr, "kestrane-district: KESTRANE_PG_PORT names no server\n");
            return 2;
        }
        kdb::PostgresServer server{std::string("host=127.0.0.1 port=") + port + " user=" + who};
        if (!kdb::createFreshPostgres(server, argv[3], &error)) {
            std::fprintf(stderr, "kestrane-district: %s\n", error.c_str());
            return 1;
        }
        connect = std::string("Driver=PostgreSQL ANSI;Servername=127.0.0.1;Port=") + port + ";Database=" + argv[3] +
                  ";Username=" + who + ";";
    } else {
        // The file by its absolute path: a relative one in the connect string
        // would be read on the C: drive, not where the file was made.
        std::error_code ec;
        file = std::filesystem::absolute(argv[2], ec).lexically_normal().string();
        if (ec) {
            std::fprintf(stderr, "kestrane-district: %s: %s\n", argv[2], ec.message().c_str());
            return 1;
        }
        if (!kdb::createFreshSqlite(file, &error)) {
            std::fprintf(stderr, "kestrane-district: %s\n", error.c_str());
            return 1;
        }
        connect = "Driver=SQLite3;Database=" + file + ";";
    }
    try {
        auto t0 = std::chrono::steady_clock::now();
        district::Size n = district::generate(connect, scale);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s: %ld holders, %ld holdings, %ld leases, %ld gates, %ld readings, %ld orders (%.1f s)\n",
                    postgres ? argv[3] : file.c_str(), n.holders, n.holdings, n.leases, n.gates, n.readings, n.orders,
                    s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrane-district: %s\n", e.what());
        return 1;
    }
    return 0;
}
