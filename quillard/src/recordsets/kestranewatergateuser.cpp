#include "quillard/kestranewatergateuser.h"

kestraneWaterGateUser::kestraneWaterGateUser(CDatabase* db) : WaterGateUserTable(db) {}
