// kestraneWaterAssessmentInd: a record set of the assessments of each user (table WaterAssessmentInd).
#pragma once
#include "quillard/tablesmoney.h"

class kestraneWaterAssessmentInd : public quillard::TableSet<quillard::WaterAssessmentIndTable> {
public:
    explicit kestraneWaterAssessmentInd(CDatabase* db = nullptr);
};
