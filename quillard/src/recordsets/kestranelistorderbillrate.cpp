#include "quillard/kestranelistorderbillrate.h"

kestraneListOrderBillRate::kestraneListOrderBillRate(CDatabase* db) : OrderBillRateTable(db) {}
