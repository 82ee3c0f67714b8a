// kestraneVolumes: a record set of the volumes the sources delivered (table Volumes).
#pragma once
#include "quillard/tablesorders.h"

class kestraneVolumes : public quillard::TableSet<quillard::VolumesTable> {
public:
    explicit kestraneVolumes(CDatabase* db = nullptr);
};
