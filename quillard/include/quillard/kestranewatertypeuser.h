// kestraneWaterTypeUser: a record set of the share holdings (table WaterTypeUser).
#pragma once
#include "quillard/tableswater.h"

class kestraneWaterTypeUser : public quillard::TableSet<quillard::WaterTypeUserTable> {
public:
    explicit kestraneWaterTypeUser(CDatabase* db = nullptr);
};
