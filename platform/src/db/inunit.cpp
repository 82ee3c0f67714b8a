/*
 * Runs a caller's work inside one unit of work and turns the outcome into a result code. Both
 * inUnit forms lead to run, which commits on success, rolls back on a failing result and answers
 * E_FAIL for a CException or a refused commit.
 */
#include "platform/inunit.h"

#include <optional>

#include "platform/database.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/exception.h"

namespace plat::db {

namespace {

template <class Target>
LONG run(Target&& target, const char* what, const std::function<LONG()>& work) {
    try {
        UnitOfWork unit(target);
        const LONG result = work();
        if (FAILED(result)) {
            unit.fail();
            unit.rollback();
            return result;
        }
        if (unit.commit()) return result;
        plat::diag::log("database: %s was not committed", what);
    } catch (const CException& e) {
        // Unwinding has already destroyed the unit here, and its destructor rolls back what was
        // not finished.
        plat::diag::log("database: %s failed: %s", what, e.what());
    }
    return E_FAIL;
}

}  // namespace

LONG inUnit(CDatabase* database, const char* what, const std::function<LONG()>& work) {
    if (!database) {
        plat::diag::log("database: %s has no database", what);
        return E_FAIL;
    }
    return run(*database, what, work);
}

LONG inUnit(std::string_view connectStr, const char* what, const std::function<LONG()>& work) {
    return run(connectStr, what, work);
}

}  // namespace plat::db
