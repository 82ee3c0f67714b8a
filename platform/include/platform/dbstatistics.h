// The query planner's statistics: how many rows each table holds and how
// many an index's key finds. Without them SQLite takes every equality as
// equally selective, and may read a large table by a value most of its rows
// hold (an order's inventoryID = -1) instead of by the key that finds a few.
// A step that changes the data's shape refreshes them:
//
//   plat::db::refreshStatistics(d.m_strConnect, {"WaterAssessment", "WaterBill"});
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat::db {

// ANALYZE of the tables named (none: the whole database), on either database,
// once no unit of work holds the database's write lock (right away when none
// is open; after it ends otherwise). Nothing on a read-only desk. A failure
// is logged, not thrown: the statistics only steer plans.
void refreshStatistics(std::string_view connectStr, const std::vector<std::string>& tables = {});

}  // namespace plat::db
