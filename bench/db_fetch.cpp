// Fetches every row of a statement as text through the platform's connection
// and prints them as the sqlite3 shell does ("|" between columns).
//   bench_db_fetch <database file> <sql>
#include <cstdio>
#include <string>

#include "kdb/register.h"
#include "platform/dbconnection.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database file> <sql>\n", argv[0]);
        return 2;
    }
    kdb::registerSchema();
    try {
        plat::db::Lease lease = plat::db::Pool::checkout(std::string("Driver=SQLite3;Database=") + argv[1] + ";");
        plat::db::Statement st(lease);
        st.executeOrThrow(argv[2]);
        const int columns = st.columnCount();
        std::string line, cell;
        while (st.fetch()) {
            line.clear();
            for (int c = 1; c <= columns; ++c) {
                if (c > 1) line += '|';
                if (st.text(c, cell)) line += cell;
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
        if (!st.error().message.empty()) throw st.error().exception();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
