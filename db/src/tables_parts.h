// Shorthands for writing the tables, and the groups of tables by area that
// tables.cpp puts together into steps.
#pragma once
#include <initializer_list>

#include "kdb/schema.h"

namespace kdb::parts {

inline Column key(const char* n) { return {n, Kind::Key, 0}; }
inline Column lng(const char* n) { return {n, Kind::Long, 0}; }
inline Column dbl(const char* n) { return {n, Kind::Double, 0}; }
inline Column txt(const char* n, int size = 255) { return {n, Kind::Text, size}; }
inline Column dt(const char* n) { return {n, Kind::DateTime, 0}; }
inline Column bln(const char* n) { return {n, Kind::Bool, 0}; }

struct Group {
    std::vector<Table> tables;
    std::vector<Index> indexes;

    // Indexes on the given columns of the table named.
    void index(const char* table, std::initializer_list<const char*> columns) {
        for (const char* c : columns) indexes.push_back({table, c});
    }
    const Table& table(const std::string& name) const;
};

Group peopleTables();              // users, co-users, states, cities, gates
Group waterTables();               // sources, types, holdings, certificate names, extra inventories
Group orderTables();               // orders, schedules, meter readings, volumes
Group moneyTables();               // leases, assessments, bills and their payment histories
Group certificateTables();         // share certificates, their inventories, inventory transfers
Group certificateCommentTables();  // the dated comments of a certificate (step 2)
// The history tables, made from the tables they copy (in `sources`).
Group historyTables(const Group& sources);

}  // namespace kdb::parts
