#include "quillard/kestranelistwatertypeuser.h"

kestraneListWaterTypeUser::kestraneListWaterTypeUser(CDatabase* db) : WaterTypeUserTable(db) {}
