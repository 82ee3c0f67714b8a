#include "quillard/kestranewaterassessment.h"

kestraneWaterAssessment::kestraneWaterAssessment(CDatabase* db) : WaterAssessmentTable(db) {}
