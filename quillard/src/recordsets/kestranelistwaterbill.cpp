#include "quillard/kestranelistwaterbill.h"

kestraneListWaterBill::kestraneListWaterBill(CDatabase* db) : WaterBillTable(db) {}
