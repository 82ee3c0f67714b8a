// What keeps a SQLite database file from being opened, read from the file
// and its folder before the driver touches them (so nothing is written to a
// damaged file).
#pragma once
#include <string>

namespace plat::db {

// A message naming the file when it is empty, cut short, not a SQLite
// database, or in a folder where its journal cannot be written; empty when
// none of these holds.
std::string sqliteFileProblem(const std::string& file);

class Connection;

// On a new connection to the file, before anything else runs on it: a
// message naming the file when the database finds its pages damaged
// (SQLite's quick check), or when it cannot read them at all; empty when the
// check passes. A file unchanged since its last clean check for this user
// is not checked again.
std::string sqliteDamage(Connection& connection, const std::string& file);

}  // namespace plat::db
