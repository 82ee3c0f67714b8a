// kestraneListWaterTypeUser: the list twin of table WaterTypeUser, made for one call at a time.
#pragma once
#include "quillard/tableswater.h"

class kestraneListWaterTypeUser : public quillard::TableSet<quillard::WaterTypeUserTable> {
public:
    explicit kestraneListWaterTypeUser(CDatabase* db = nullptr);
};
