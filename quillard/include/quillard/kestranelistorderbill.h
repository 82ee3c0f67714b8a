// kestraneListOrderBill: the list twin of table OrderBill, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListOrderBill : public quillard::TableSet<quillard::OrderBillTable> {
public:
    explicit kestraneListOrderBill(CDatabase* db = nullptr);
};
