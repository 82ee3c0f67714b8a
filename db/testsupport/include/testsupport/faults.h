// A change that must happen whole or not at all, tried with each of its
// statements failing in turn, as SQLite's own tests fail the n-th allocation:
// the change runs with its 1st statement failing, then its 2nd, and so on
// until a run meets no failure. After every run that met its failure, each
// table must hold exactly the rows it held before (a failure of the test
// names the failure point, its statement and the table). The change must set
// itself up each time (open its record sets...) and may fail in any way the
// system allows, except by changing rows.
//
//   exec("insert into WaterType (name) values ('Irrigation')");
//   const int points = testsupport::atEachFailurePoint(db(), [&] {
//       if (d().WaterTypeOpen("select * from WaterType") == 0) d().WaterTypeDelete(1);
//   });
//   EXPECT_EQ(db().count("WaterType"), 0);  // the last run, without a failure
#pragma once
#include <functional>
#include <map>
#include <string>

#include "testsupport/testdatabase.h"

namespace testsupport {

// Every table of the database (by the database's own catalogue) with its
// rows as text, in sorted order.
std::map<std::string, Rows> everyRow(const TestDatabase& db);
// Every row kept now; the function returned says which tables' rows differ
// from them then (empty: none).
std::function<std::string()> rowsSince(const TestDatabase& db);

// Runs the change once per failure point and at last whole, as above; gives
// the number of failure points tried (the statements of the whole run).
int atEachFailurePoint(const TestDatabase& db, const std::function<void()>& change);

}  // namespace testsupport
