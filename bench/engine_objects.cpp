// Many query objects in a row, each a one-row select, as the database
// operations make them: with the pool ("pooled"), or connecting afresh for
// each object as an engine that owns its connection would ("fresh": the idle
// connections are closed after each object).
//   bench_engine_objects <database file> pooled|fresh <count>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brastow/sqlquery.h"
#include "kdb/register.h"
#include "platform/dbconnection.h"

namespace {
class SQLStateName : public SQLQuery {
public:
    SQLStateName(LONG* phr, const char* connect, std::string* name)
        : SQLQuery(phr, connect, "select name from state where stateID = 1", nullptr, static_cast<UINT>(-1), nullptr,
                   0),
          pName(name) {}
    LONG MfcSQLOutput(char*, STR_BINDING* b, LONG*, LONG column, void*) override {
        if (column == 0 && b->lIndicator != STR_BINDING_NULL_DATA) *pName = b->pBuffer;
        return 0;
    }
    std::string* pName;
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[2], "pooled") != 0 && std::strcmp(argv[2], "fresh") != 0)) {
        std::fprintf(stderr, "usage: %s <database file> pooled|fresh <count>\n", argv[0]);
        return 2;
    }
    kdb::registerSchema();
    const std::string connect = std::string("Driver=SQLite3;Database=") + argv[1] + ";";
    const bool fresh = std::strcmp(argv[2], "fresh") == 0;
    const long count = std::atol(argv[3]);
    long found = 0;
    for (long i = 0; i < count; ++i) {
        std::string name;
        LONG hr = S_OK;
        auto* q = new SQLStateName(&hr, connect.c_str(), &name);
        if (hr == S_OK) hr = q->SQLQueryExec();
        delete q;
        if (hr != S_OK) {
            std::fprintf(stderr, "query %ld failed: %d\n", i, static_cast<int>(hr));
            return 1;
        }
        found += !name.empty();
        if (fresh) plat::db::Pool::closeIdle(connect);
    }
    std::fprintf(stderr, "%ld of %ld found\n", found, count);
    return 0;
}
