#include "quillard/kestranewatertypeuser.h"

kestraneWaterTypeUser::kestraneWaterTypeUser(CDatabase* db) : WaterTypeUserTable(db) {}
