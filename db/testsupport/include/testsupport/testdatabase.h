// A fresh database for a test, made from the schema and reached through the
// platform's connections (so the SQL runs as the system's does): an empty
// "Corlith40.db" in a folder of its own under the test's temporary folder, or
// a database of its own on the throw-away PostgreSQL cluster that
// KESTRANE_PG_PORT names (scripts/pg-cluster), dropped at the end.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kdb/schema.h"
#include "platform/dbconnection.h"
#include "platform/types.h"

namespace testsupport {

using Rows = std::vector<std::vector<std::string>>;

// The test's own hand beside a read-only desk of the same process: while it
// lives, new checkouts are writable, as the office's desk would write; the
// mode before comes back at its end. exec() writes under one.
class AsWritingDesk {
public:
    AsWritingDesk() : was_(plat::db::readOnly()) { plat::db::setReadOnly(false); }
    ~AsWritingDesk() { plat::db::setReadOnly(was_); }
    AsWritingDesk(const AsWritingDesk&) = delete;
    AsWritingDesk& operator=(const AsWritingDesk&) = delete;

private:
    bool was_;
};

class TestDatabase {
public:
    // Throws std::runtime_error when the database cannot be made.
    static TestDatabase fresh(kdb::Dialect dialect = kdb::Dialect::SQLite);
    // A database another process made (a desk of testsupport/otherdesk.h), by
    // the connect string it gave: left as it is at the end.
    static TestDatabase existing(const std::string& connectStr);
    // Whether the tests are given a PostgreSQL cluster (KESTRANE_PG_PORT).
    static bool postgresAvailable();
    // Whether it names a login with read rights only (KESTRANE_PG_READER).
    static bool postgresReaderAvailable();
    TestDatabase(TestDatabase&& other) noexcept;
    TestDatabase& operator=(TestDatabase&&) = delete;
    ~TestDatabase();

    kdb::Dialect dialect() const { return dialect_; }
    const std::string& path() const { return path_; }  // SQLite: the file
    // As a profile would store it: "Driver=SQLite3;Database=<path>;", or
    // "Driver=PostgreSQL ANSI;Servername=...;Port=...;Database=...;Username=...;".
    const std::string& connectStr() const { return connectStr_; }
    // What a read-only workstation's profile stores: on PostgreSQL the same
    // database with the cluster's login that has read rights only
    // (KESTRANE_PG_READER, scripts/pg-cluster); on SQLite, or a cluster
    // given without one, connectStr().
    std::string readOnlyConnectStr() const;

    // Each throws CDBException when the statement fails. exec writes also
    // beside a read-only desk (AsWritingDesk).
    void exec(const std::string& sql) const;
    LONG count(const std::string& table, const std::string& where = {}) const;
    // The first column of the first row; nullopt when no row came back or it is NULL.
    std::optional<std::string> scalarText(const std::string& sql) const;
    LONG scalarLong(const std::string& sql) const;      // 0 for none
    double scalarDouble(const std::string& sql) const;  // 0.0 for none
    // Every row as texts, NULL as "NULL".
    Rows rows(const std::string& sql) const;

private:
    TestDatabase(kdb::Dialect dialect, std::string path, std::string name, std::string connectStr);
    kdb::Dialect dialect_;
    std::string path_;
    std::string name_;  // PostgreSQL: the database to drop
    std::string connectStr_;
};

}  // namespace testsupport
