// What a long run of the query engine asks of the window that started it:
// now and then between rows (at most every MfcSQLRunWatch::kEveryMillis of
// the platform's clock), and while the database works on a statement before
// its first row (every 10 ms of real time), the engine tells the rows
// fetched so far, and the
// watch keeps its windows answering (painting, a Cancel) and says whether
// the run goes on. A run that is stopped keeps the rows it has written; the
// statements after it do not run and the run answers E_ABORT.
#pragma once
#include "platform/types.h"

class MfcSQLRunWatch {
public:
    static constexpr LONG kEveryMillis = 10;
    virtual ~MfcSQLRunWatch() = default;
    // rows: the rows of the running statement fetched so far. False stops the run.
    virtual bool runGoesOn(LONG rows) = 0;
};
