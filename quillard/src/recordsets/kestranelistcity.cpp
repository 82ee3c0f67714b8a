/*
 * Constructs kestraneListCity, giving TableSet the columns "name, cityID" as well.
 */
#include "quillard/kestranelistcity.h"

kestraneListCity::kestraneListCity(CDatabase* db) : TableSet(db, "name, cityID") {}
