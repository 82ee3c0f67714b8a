// The state table that the database tests write and read through: its
// record set (id, name and abbreviation), 200 rows of it, and the stepped
// clock the run-beat tests read, and the end of a test's armed driver faults.
#pragma once
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/cstring.h"
#include "platform/dbconnection.h"
#include "platform/recordset.h"
#include "platform/types.h"
#include "testsupport/testdatabase.h"

namespace dbtest {

class StateSet : public CRecordset {
public:
    LONG stateID = 0;
    CString name, abbrv;
    explicit StateSet(CDatabase* db) : CRecordset(db) { m_nFields = 3; }
    CString GetDefaultSQL() override { return "[state]"; }
    void DoFieldExchange(CFieldExchange* fx) override {
        fx->SetFieldType(CFieldExchange::outputColumn);
        RFX_Long(fx, "[stateID]", stateID);
        RFX_Text(fx, "[name]", name);
        RFX_Text(fx, "[abbrv]", abbrv);
    }
};

// States S1 to S200.
inline void fillStates(testsupport::TestDatabase& db) {
    std::string values;
    for (int i = 1; i <= 200; ++i) values += (i > 1 ? ", ('S" : "('S") + std::to_string(i) + "', 'XX')";
    db.exec("insert into state (name, abbrv) values " + values);
}

// For the scope, the clock fixed at 1 May 2026 and moving 10 ms at each read.
struct SteppedClock {
    SteppedClock() {
        plat::clock::setFixed(plat::clock::localMillis(2026, 5, 1));
        plat::clock::setStepPerRead(10);
    }
    ~SteppedClock() {
        plat::clock::setStepPerRead(0);
        plat::clock::useReal();
    }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;
};

// Whatever driver fault a test armed ends with the test, passed or not.
struct FaultsOffAtEnd {
    FaultsOffAtEnd() = default;
    ~FaultsOffAtEnd() { plat::db::faults::off(); }
    FaultsOffAtEnd(const FaultsOffAtEnd&) = delete;
    FaultsOffAtEnd& operator=(const FaultsOffAtEnd&) = delete;
};

}  // namespace dbtest
