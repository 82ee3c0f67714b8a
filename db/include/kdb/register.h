// The schema handed to the platform's database layer, which holds none of its
// own (platform/dbschema.h).
#pragma once
#include <vector>

#include "kdb/schema.h"
#include "platform/dbschema.h"

namespace kdb {

// The schema of these steps as the database layer takes it: the latest
// version, every table with its columns' kinds, the statements of the steps
// above a version, and the Access functions PostgreSQL calls by other names.
plat::db::Schema platformSchema(const std::vector<Step>& steps);

// Registers the schema with the database layer. Every program that opens the
// system's database calls it at start, before its first connection (the
// database layer refuses to connect without one); calling it again does no
// harm.
void registerSchema();

}  // namespace kdb
