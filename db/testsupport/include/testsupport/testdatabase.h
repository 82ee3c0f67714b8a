// A fresh database for a test: an empty "Corlith40.db" made from the schema in
// a folder of its own under the test's temporary folder, reached through the
// platform's connections (so the SQL runs as the system's does).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace testsupport {

using Rows = std::vector<std::vector<std::string>>;

class TestDatabase {
public:
    static TestDatabase fresh();
    TestDatabase(TestDatabase&& other) noexcept;
    TestDatabase& operator=(TestDatabase&&) = delete;
    ~TestDatabase();

    const std::string& path() const { return path_; }
    // "Driver=SQLite3;Database=<path>;", as a profile would store it.
    const std::string& connectStr() const { return connectStr_; }

    // Each throws CDBException when the statement fails.
    void exec(const std::string& sql) const;
    LONG count(const std::string& table, const std::string& where = {}) const;
    // The first column of the first row; nullopt when no row came back or it is NULL.
    std::optional<std::string> scalarText(const std::string& sql) const;
    LONG scalarLong(const std::string& sql) const;      // 0 for none
    double scalarDouble(const std::string& sql) const;  // 0.0 for none
    // Every row as texts, NULL as "NULL".
    Rows rows(const std::string& sql) const;

private:
    TestDatabase(std::string path);
    std::string path_;
    std::string connectStr_;
};

}  // namespace testsupport
