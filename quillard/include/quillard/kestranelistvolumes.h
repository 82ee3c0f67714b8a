// kestraneListVolumes: the list twin of table Volumes, made for one call at a time.
#pragma once
#include "quillard/tablesorders.h"

class kestraneListVolumes : public quillard::TableSet<quillard::VolumesTable> {
public:
    explicit kestraneListVolumes(CDatabase* db = nullptr);
};
