// A second process on a test's database, for the tests of writers in other
// processes (platform/tests/db/writers_test.cpp). It speaks in lines on its
// standard input and output:
//
//   platform_db_writer <connect string> units <n>
//       "ready", then after a line on its input, n units of work that each read
//       the stateID of the city "Counter" and write it back one higher; then
//       "committed <how many units committed>".
//   platform_db_writer <connect string> hold
//       opens a unit, adds the state "Killed" and raises the counter, says
//       "in unit" and waits inside the unit until it is killed.
//   platform_db_writer <connect string> cancels <n> <seed>
//       n reads of a select slow to make each row, on a connection that
//       reads the result at its execute and on a streaming one, each stopped
//       by its watch after a few asks (seeded by <seed>): each ends whole or
//       cancelled, and the connection answers its next statement. Then
//       "extension <1 when the Access functions answered, else 0> whole <reads>
//       cancelled <reads>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

#include "kdb/register.h"
#include "platform/dbconnection.h"

using namespace plat::db;

namespace {

constexpr const char* kRead = "select stateID from city where name = 'Counter'";

long readCounter(Lease& lease) {
    Statement st(lease);
    std::string text;
    st.executeOrThrow(kRead);
    if (!st.fetch() || !st.text(1, text)) throw st.error().exception();
    return std::strtol(text.c_str(), nullptr, 10);
}

void writeCounter(Lease& lease, long value) {
    Statement st(lease);
    st.executeOrThrow("update city set stateID = " + std::to_string(value) + " where name = 'Counter'");
}

void say(const std::string& line) { std::cout << line << std::endl; }

int units(const std::string& connectStr, int n) {
    Pool::closeIdle(connectStr);
    { Lease warm = Pool::checkout(connectStr); }  // connected before the start
    say("ready");
    std::string go;
    std::getline(std::cin, go);
    int committed = 0;
    for (int i = 0; i < n; ++i) {
        UnitOfWork unit(connectStr);
        Lease lease = Pool::checkout(connectStr);  // answers the unit's connection
        writeCounter(lease, readCounter(lease) + 1);
        if (unit.commit()) ++committed;
    }
    say("committed " + std::to_string(committed));
    return 0;
}

int hold(const std::string& connectStr) {
    UnitOfWork unit(connectStr);
    Lease lease = Pool::checkout(connectStr);
    Statement(lease).executeOrThrow("insert into state (name, abbrv) values ('Killed', 'KD')");
    writeCounter(lease, readCounter(lease) + 1);
    say("in unit");
    std::string never;
    std::getline(std::cin, never);
    return 3;  // the test kills this process before
}

// Every row made by a count of its own, so a block of rows read ahead keeps
// the worker in the driver's fetch for a while.
constexpr long kSlowRows = 3000;
constexpr const char* kSlowSelect =
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000) "
    "select i, (with recursive m(j) as (select 1 union all select j + 1 from m where j < 150 + n.i % 7) "
    "select count(*) from m) from n";

int cancels(const std::string& connectStr, int reads, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> asks(1, 8);
    int whole = 0, cancelled = 0;
    bool extension = true;
    for (const std::string& form : {connectStr, streamingForm(connectStr)}) {
        Lease lease = Pool::checkout(form);
        extension = extension && lease.connection().hasAccessFunctions();
        for (int i = 0; i < reads; ++i) {
            const int stopAt = asks(random);
            int asked = 0;
            Statement st(lease);
            long rows = 0;
            if (st.execute(kSlowSelect, [&] { return ++asked < stopAt; }))
                while (st.fetch()) ++rows;
            if (rows == kSlowRows && st.error().message.empty()) {
                ++whole;
            } else if (st.cancelled()) {
                ++cancelled;
            } else {
                say("failed: read " + std::to_string(i) + " ended after " + std::to_string(rows) +
                    " rows: " + st.error().message);
                return 1;
            }
            Statement next(lease);
            std::string n;
            if (!next.execute("select count(*) from state") || !next.fetch() || !next.text(1, n)) {
                say("failed: the next statement after read " + std::to_string(i) + " (" +
                    (form == connectStr ? "read at its execute" : "streaming") + ", " + std::to_string(rows) +
                    " rows, stopped at ask " + std::to_string(stopAt) + "): " + next.error().message);
                return 1;
            }
        }
    }
    say("extension " + std::to_string(extension ? 1 : 0) + " whole " + std::to_string(whole) + " cancelled " +
        std::to_string(cancelled));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <connect string> units <n> | hold | cancels <n> <seed>\n", argv[0]);
        return 2;
    }
    kdb::registerSchema();
    try {
        if (std::strcmp(argv[2], "units") == 0 && argc == 4) return units(argv[1], std::atoi(argv[3]));
        if (std::strcmp(argv[2], "hold") == 0) return hold(argv[1]);
        if (std::strcmp(argv[2], "cancels") == 0 && argc == 5)
            return cancels(argv[1], std::atoi(argv[3]), static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)));
    } catch (const std::exception& e) {
        say(std::string("failed: ") + e.what());
        return 1;
    }
    return 2;
}
