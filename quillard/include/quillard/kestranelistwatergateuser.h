// kestraneListWaterGateUser: the list twin of table WaterGateUser, made for one call at a time.
#pragma once
#include "quillard/tablespeople.h"

class kestraneListWaterGateUser : public quillard::TableSet<quillard::WaterGateUserTable> {
public:
    explicit kestraneListWaterGateUser(CDatabase* db = nullptr);
};
