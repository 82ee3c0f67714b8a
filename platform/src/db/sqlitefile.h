// What keeps a SQLite database file from being opened, read from the file
// and its folder before the driver touches them (so nothing is written to a
// damaged file).
#pragma once
#include <cstdint>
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

// Once the last connection of the process to the file has closed, when the
// first of them found it clean (sqliteDamage) and nothing but the process's
// own statements wrote to it since: the file is remembered as clean as it
// now is, when it is still the device and inode they opened and its
// journals hold nothing (they do while another process has it open with
// pages in its WAL, or after one was killed with them there).
void sqliteClosedClean(const std::string& file, uint64_t device, uint64_t inode);

// What any write to the file or its journals changes (their inodes, sizes
// and times), read without opening them.
std::string sqliteWrittenState(const std::string& file);

}  // namespace plat::db
