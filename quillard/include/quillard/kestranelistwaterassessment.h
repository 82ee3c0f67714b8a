// kestraneListWaterAssessment: the list twin of table WaterAssessment, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListWaterAssessment : public quillard::TableSet<quillard::WaterAssessmentTable> {
public:
    explicit kestraneListWaterAssessment(CDatabase* db = nullptr);
};
