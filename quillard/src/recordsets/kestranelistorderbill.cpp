#include "quillard/kestranelistorderbill.h"

kestraneListOrderBill::kestraneListOrderBill(CDatabase* db) : OrderBillTable(db) {}
