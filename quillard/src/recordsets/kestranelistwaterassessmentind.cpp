#include "quillard/kestranelistwaterassessmentind.h"

kestraneListWaterAssessmentInd::kestraneListWaterAssessmentInd(CDatabase* db) : WaterAssessmentIndTable(db) {}
