// The tables of the system, in steps. Columns are in their stored order
// (select * binds by position); the key is first.
#include "kdb/schema.h"

namespace kdb {

namespace {
Column key(const char* n) { return {n, Kind::Key, 0}; }
Column lng(const char* n) { return {n, Kind::Long, 0}; }
Column txt(const char* n, int size = 255) { return {n, Kind::Text, size}; }
}  // namespace

const std::vector<Step>& steps() {
    static const std::vector<Step> all = {
        {1,
         {
             {"state", {key("stateID"), txt("name"), txt("abbrv")}},
             {"city", {key("cityID"), txt("name"), lng("stateID")}},
         },
         {"create index city_stateID on city (stateID)"}},
    };
    return all;
}

}  // namespace kdb
