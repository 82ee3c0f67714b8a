#include "quillard/kestranewaterbill.h"

kestraneWaterBill::kestraneWaterBill(CDatabase* db) : WaterBillTable(db) {}
