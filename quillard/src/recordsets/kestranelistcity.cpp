#include "quillard/kestranelistcity.h"

kestraneListCity::kestraneListCity(CDatabase* db) : CityTable(db, "name") {}
