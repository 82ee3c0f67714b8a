// kestrane-newdb <file>: makes a fresh, empty database with the whole schema.
// It never overwrites: an existing file is refused.
#include <cstdio>

#include "kdb/schema.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrane-newdb <file>\n");
        return 2;
    }
    std::string error;
    if (!kdb::createFreshSqlite(argv[1], &error)) {
        std::fprintf(stderr, "kestrane-newdb: %s\n", error.c_str());
        return 1;
    }
    std::printf("Created %s (schema version %d)\n", argv[1], kdb::latestVersion());
    return 0;
}
