#include "quillard/kestranelistvolumes.h"

kestraneListVolumes::kestraneListVolumes(CDatabase* db) : VolumesTable(db) {}
