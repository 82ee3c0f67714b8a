// The planner's statistics inside the database layer (statistics.cpp; the
// public call is platform/dbstatistics.h).
#pragma once
#include <string>

namespace plat::db {

class Connection;

// Runs ANALYZE (`sql`, with its table when it names one) on the connection,
// as none of the system's statements: the statistics change no row, so the
// statement is neither counted (statementsRun) nor a test's failure point.
// False, logged, when the database refused it.
bool analyse(Connection& connection, const std::string& sql);

// On the process's first connection to a file that may write: a database of
// some size whose planner has no statistics yet (one made or filled before
// they were kept) is analysed once.
void sqliteFirstStatistics(Connection& connection, const std::string& file);

}  // namespace plat::db
