// What the query engine reads and writes of an attached report runner
// (bookReport derives from it): the id of the report being written.
#pragma once
#include "platform/types.h"

class MfcSQLReportRunner {
public:
    virtual ~MfcSQLReportRunner() = default;
    // The report being written; -1 when none. While it is 0 or more the
    // engine takes the titles of that report from the rich-text output.
    LONG lReportID = -1;
};
