// kestraneListWaterAssessmentInd: the list twin of table WaterAssessmentInd, made for one call at a time.
#pragma once
#include "quillard/tablesmoney.h"

class kestraneListWaterAssessmentInd : public quillard::TableSet<quillard::WaterAssessmentIndTable> {
public:
    explicit kestraneListWaterAssessmentInd(CDatabase* db = nullptr);
};
