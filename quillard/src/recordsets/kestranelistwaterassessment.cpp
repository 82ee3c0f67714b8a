#include "quillard/kestranelistwaterassessment.h"

kestraneListWaterAssessment::kestraneListWaterAssessment(CDatabase* db) : WaterAssessmentTable(db) {}
