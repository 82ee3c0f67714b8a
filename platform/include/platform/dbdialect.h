// The SQL dialects of the databases the system runs on.
#pragma once

namespace plat::db {

enum class Dialect { SQLite, PostgreSQL };

}  // namespace plat::db
