// kestraneListWaterMeterReadings: the list twin of table WaterMeterReadings, made for one call at a time.
#pragma once
#include "quillard/tablesorders.h"

class kestraneListWaterMeterReadings : public quillard::TableSet<quillard::WaterMeterReadingsTable> {
public:
    explicit kestraneListWaterMeterReadings(CDatabase* db = nullptr);
};
