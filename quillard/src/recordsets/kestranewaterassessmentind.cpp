#include "quillard/kestranewaterassessmentind.h"

kestraneWaterAssessmentInd::kestraneWaterAssessmentInd(CDatabase* db) : WaterAssessmentIndTable(db) {}
