// kestraneListOrderBillRate: the list twin of table OrderBillRate, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListOrderBillRate : public quillard::TableSet<quillard::OrderBillRateTable> {
public:
    explicit kestraneListOrderBillRate(CDatabase* db = nullptr);
};
