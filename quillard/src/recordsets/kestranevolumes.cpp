#include "quillard/kestranevolumes.h"

kestraneVolumes::kestraneVolumes(CDatabase* db) : VolumesTable(db) {}
