// kestraneCity: a record set of the cities of addresses (table city).
#pragma once
#include "quillard/tablespeople.h"

class kestraneCity : public quillard::TableSet<quillard::CityTable> {
public:
    explicit kestraneCity(CDatabase* db = nullptr);
};
