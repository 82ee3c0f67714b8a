// The registered schema and the lookups the database layer makes in it.
#include "platform/dbschema.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>

#include "platform/cstring.h"

namespace plat::db {

namespace {

// Names compare without case.
struct NoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return plat::compareNoCase(a, b) < 0; }
};

struct Registered {
    Schema schema;
    std::map<std::string, const SchemaTable*, NoCase> tables;
    std::map<std::string, SchemaColumn, NoCase> columns;
    std::map<std::string, std::string, NoCase> postgresCalls;

    explicit Registered(Schema s) : schema(std::move(s)) {
        std::map<std::string, std::optional<SchemaColumn>, NoCase> seen;
        for (const auto& table : schema.tables) {
            tables.emplace(table.name, &table);
            for (const auto& c : table.columns) {
                // A name that two tables use with different kinds is left out,
                // so the driver's answer stands for it.
                SchemaColumn sc = c;
                if (sc.kind != ColumnKind::Text) sc.size = 0;
                auto [it, fresh] = seen.emplace(c.name, sc);
                if (fresh || !it->second) continue;
                if (it->second->kind != sc.kind || it->second->size != sc.size)
                    it->second.reset();
                else if (it->second->name != sc.name)
                    it->second->name.clear();
            }
        }
        for (auto& [k, v] : seen)
            if (v) columns.emplace(k, *v);
        for (const auto& [access, called] : schema.postgresCalls) postgresCalls.emplace(access, called);
    }
};

// Every schema registered stays, so what a lookup gave stays valid when
// another is registered.
std::mutex g_schemaMutex;
std::deque<Registered>& kept() {
    static auto* all = new std::deque<Registered>();
    return *all;
}
std::atomic<const Registered*> g_current{nullptr};

}  // namespace

void registerSchema(Schema schema) {
    std::lock_guard lock(g_schemaMutex);
    g_current = &kept().emplace_back(std::move(schema));
}

const Schema* registeredSchema() {
    const Registered* r = g_current;
    return r ? &r->schema : nullptr;
}

const SchemaTable* schemaTable(std::string_view name) {
    const Registered* r = g_current;
    if (!r) return nullptr;
    auto it = r->tables.find(name);
    return it == r->tables.end() ? nullptr : it->second;
}

const SchemaColumn* schemaColumn(std::string_view name) {
    const Registered* r = g_current;
    if (!r) return nullptr;
    auto it = r->columns.find(name);
    return it == r->columns.end() ? nullptr : &it->second;
}

std::string postgresCallName(std::string_view accessName) {
    const Registered* r = g_current;
    if (r) {
        auto it = r->postgresCalls.find(accessName);
        if (it != r->postgresCalls.end()) return it->second;
    }
    return std::string(accessName);
}

}  // namespace plat::db
