#include "quillard/kestranecity.h"

kestraneCity::kestraneCity(CDatabase* db) : CityTable(db) {}
