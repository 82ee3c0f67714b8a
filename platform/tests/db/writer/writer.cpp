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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <connect string> units <n> | hold\n", argv[0]);
        return 2;
    }
    kdb::registerSchema();
    try {
        if (std::strcmp(argv[2], "units") == 0 && argc == 4) return units(argv[1], std::atoi(argv[3]));
        if (std::strcmp(argv[2], "hold") == 0) return hold(argv[1]);
    } catch (const std::exception& e) {
        say(std::string("failed: ") + e.what());
        return 1;
    }
    return 2;
}
