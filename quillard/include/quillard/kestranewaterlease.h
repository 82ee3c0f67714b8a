// kestraneWaterLease: a record set of the leases (table WaterLease).
#pragma once
#include "quillard/tablesmoney.h"

class kestraneWaterLease : public quillard::TableSet<quillard::WaterLeaseTable> {
public:
    explicit kestraneWaterLease(CDatabase* db = nullptr);
};
