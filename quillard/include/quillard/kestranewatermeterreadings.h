// kestraneWaterMeterReadings: a record set of the meter readings and meter resets (table WaterMeterReadings).
#pragma once
#include "quillard/tablesorders.h"

class kestraneWaterMeterReadings : public quillard::TableSet<quillard::WaterMeterReadingsTable> {
public:
    explicit kestraneWaterMeterReadings(CDatabase* db = nullptr);
};
