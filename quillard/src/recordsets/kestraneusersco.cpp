#include "quillard/kestraneusersco.h"

kestraneUsersCO::kestraneUsersCO(CDatabase* db) : UsersCOTable(db) {}
