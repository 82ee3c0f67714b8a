#include "testsupport/testdatabase.h"

#include <filesystem>
#include <stdexcept>

#include "kdb/schema.h"
#include "platform/dbconnection.h"
#include "testsupport/testhome.h"

namespace testsupport {

TestDatabase TestDatabase::fresh() {
    static int made = 0;
    std::filesystem::path dir = std::filesystem::path(tempDir()) / ("db-" + std::to_string(++made));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "Corlith40.db").string();
    std::string error;
    if (!kdb::createFreshSqlite(path, &error)) throw std::runtime_error("fresh test database: " + error);
    return TestDatabase(path);
}

TestDatabase::TestDatabase(std::string path)
    : path_(std::move(path)), connectStr_("Driver=SQLite3;Database=" + path_ + ";") {}

TestDatabase::TestDatabase(TestDatabase&& other) noexcept
    : path_(std::move(other.path_)), connectStr_(std::move(other.connectStr_)) {
    other.connectStr_.clear();
}

TestDatabase::~TestDatabase() {
    if (!connectStr_.empty()) plat::db::Pool::closeIdle(connectStr_);
}

void TestDatabase::exec(const std::string& sql) const {
    plat::db::Lease lease = plat::db::Pool::checkout(connectStr_);
    lease.connection().execute(sql);
}

LONG TestDatabase::count(const std::string& table, const std::string& where) const {
    return scalarLong("select count(*) from " + table + (where.empty() ? "" : " where " + where));
}

std::optional<std::string> TestDatabase::scalarText(const std::string& sql) const {
    plat::db::Lease lease = plat::db::Pool::checkout(connectStr_);
    plat::db::Statement st(lease);
    st.executeOrThrow(sql);
    std::string text;
    if (!st.fetch()) {
        if (!st.error().message.empty()) throw st.error().exception();
        return std::nullopt;
    }
    if (!st.text(1, text)) return std::nullopt;
    return text;
}

LONG TestDatabase::scalarLong(const std::string& sql) const {
    auto t = scalarText(sql);
    return t ? static_cast<LONG>(std::strtoll(t->c_str(), nullptr, 10)) : 0;
}

double TestDatabase::scalarDouble(const std::string& sql) const {
    auto t = scalarText(sql);
    return t ? std::strtod(t->c_str(), nullptr) : 0.0;
}

Rows TestDatabase::rows(const std::string& sql) const {
    plat::db::Lease lease = plat::db::Pool::checkout(connectStr_);
    plat::db::Statement st(lease);
    st.executeOrThrow(sql);
    Rows out;
    const int n = st.columnCount();
    std::string text;
    while (st.fetch()) {
        auto& row = out.emplace_back();
        for (int c = 1; c <= n; ++c) row.push_back(st.text(c, text) ? text : "NULL");
    }
    if (!st.error().message.empty()) throw st.error().exception();
    return out;
}

}  // namespace testsupport
