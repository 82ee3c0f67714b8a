// kestraneListWaterLease: the list twin of table WaterLease, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListWaterLease : public quillard::TableSet<quillard::WaterLeaseTable> {
public:
    explicit kestraneListWaterLease(CDatabase* db = nullptr);
};
