// A run that changes many rows, ended each way a clerk meets, with what the
// windows show held against the database after each: cancelled at the
// second look its Running window offers Cancel (nothing changed), then failed
// at its 1st, 2nd, 4th, 8th... statement in turn until a try meets no
// failure, or fails only once its rows are stored: that try ran whole.
// Header only: the programs that use it link the run watch.
#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dbconnection.h"
#include "runwatch.h"
#include "testsupport/desktop.h"
#include "testsupport/faults.h"
#include "testsupport/testdatabase.h"

namespace quillardtest {

struct RunEndings {
    std::function<void()> ready;  // the windows ready for the press
    std::function<void()> press;  // starts the run; returns once it is over, its boxes answered
    // What the windows show that the database does not hold ("" when they agree).
    std::function<std::string()> agrees;
};

// What the pool asks each connection it opens (whether the Access functions are there).
constexpr char kOpeningProbe[] = "select CDate('1/1/2000')";

inline void endEachWay(const testsupport::TestDatabase& db, testsupport::TestDesktop& desk, const RunEndings& run) {
    {
        SCOPED_TRACE("cancelled part way");
        run.ready();
        const auto changed = testsupport::rowsSince(db);
        testsupport::RunWatch watch(run.press, &desk);
        const testsupport::RunSeen seen = watch.run(1);
        EXPECT_TRUE(seen.clicked) << "Running offered Cancel at " << seen.shown() << " looks";
        EXPECT_EQ(changed(), "");
        EXPECT_EQ(run.agrees(), "");
    }
    for (long point = 1;; point *= 2) {
        SCOPED_TRACE("statement " + std::to_string(point) + " failing");
        run.ready();
        const auto changed = testsupport::rowsSince(db);
        plat::db::faults::failStatement(point);
        run.press();
        const bool fired = plat::db::faults::fired();
        const std::string sql = plat::db::faults::firedSql();
        plat::db::faults::off();
        desk.pump();
        if (sql == kOpeningProbe) {
            // The failure fell on a connection the pool opened meanwhile (when
            // it opens one is not the run's to say): that connection is kept
            // without its Access functions, so none of it is held against
            // the run; the next point goes on new connections.
            plat::db::Pool::closeAllIdle();
            if (changed().empty()) continue;
            break;
        }
        EXPECT_EQ(run.agrees(), "") << (fired ? "failed: " + sql : std::string("the run went through"));
        if (!fired || !changed().empty()) break;
    }
}

}  // namespace quillardtest
