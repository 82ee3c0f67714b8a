// kestraneWaterAssessment: a record set of the company assessments per share (table WaterAssessment).
#pragma once
#include "quillard/tablesmoney.h"

class kestraneWaterAssessment : public quillard::TableSet<quillard::WaterAssessmentTable> {
public:
    explicit kestraneWaterAssessment(CDatabase* db = nullptr);
};
