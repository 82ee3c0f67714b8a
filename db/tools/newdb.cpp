// kestrane-newdb <file>: makes a fresh, empty database with the whole schema.
// kestrane-newdb --postgres <name> ["host=... port=... user=..."]: the same on
// a PostgreSQL server (the password from ~/.pgpass or PGPASSFILE).
// kestrane-newdb --reader <role> <name> ["host=..."]: makes <role> the login
// of read-only workstations on that database, with read rights only.
// It never overwrites: an existing file or database is refused.
#include <cstdio>
#include <cstring>
#include <string>

#include "kdb/postgres.h"
#include "kdb/schema.h"

int main(int argc, char** argv) {
    const bool postgres = argc >= 2 && std::strcmp(argv[1], "--postgres") == 0;
    const bool reader = argc >= 2 && std::strcmp(argv[1], "--reader") == 0;
    const bool fits = postgres ? argc == 3 || argc == 4 : reader ? argc == 4 || argc == 5 : argc == 2;
    if (!fits) {
        std::fprintf(stderr,
                     "usage: kestrane-newdb <file>\n"
                     "       kestrane-newdb --postgres <database> [\"host=... port=... user=...\"]\n"
                     "       kestrane-newdb --reader <role> <database> [\"host=... port=... user=...\"]\n");
        return 2;
    }
    std::string error;
    if (reader) {
        if (!kdb::grantReader({argc == 5 ? argv[4] : ""}, argv[3], argv[2], &error)) {
            std::fprintf(stderr, "kestrane-newdb: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s reads %s and may change nothing\n", argv[2], argv[3]);
        return 0;
    }
    const bool made = postgres ? kdb::createFreshPostgres({argc == 4 ? argv[3] : ""}, argv[2], &error)
                               : kdb::createFreshSqlite(argv[1], &error);
    if (!made) {
        std::fprintf(stderr, "kestrane-newdb: %s\n", error.c_str());
        return 1;
    }
    std::printf("Created %s (schema version %d)\n", postgres ? argv[2] : argv[1], kdb::latestVersion());
    return 0;
}
