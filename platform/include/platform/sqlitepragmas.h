// The SQLite pragmas a read-only desk may run, named once for the word check
// (sqlrewrite.cpp) and the engine's own authorizer (the SQLite extension).
#pragma once

namespace plat::db::sqlitepragmas {

// Those that take an argument and only read what it names.
inline constexpr const char* kReadWhatTheyName[] = {
    "table_info", "table_xinfo",      "table_list",        "index_info",      "index_xinfo",
    "index_list", "foreign_key_list", "foreign_key_check", "integrity_check", "quick_check"};

// Those that write without a value: a checkpoint writes the file from the
// WAL (the writing desks keep that up), and the others write pages.
inline constexpr const char* kWriteWithoutValue[] = {"wal_checkpoint", "incremental_vacuum", "optimize"};

}  // namespace plat::db::sqlitepragmas
