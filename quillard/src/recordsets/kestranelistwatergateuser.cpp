#include "quillard/kestranelistwatergateuser.h"

kestraneListWaterGateUser::kestraneListWaterGateUser(CDatabase* db) : WaterGateUserTable(db) {}
