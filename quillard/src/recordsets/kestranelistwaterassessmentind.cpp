/*
 * Constructs kestraneListWaterAssessmentInd; the database pointer is all TableSet receives.
 */
#include "quillard/kestranelistwaterassessmentind.h"

kestraneListWaterAssessmentInd::kestraneListWaterAssessmentInd(CDatabase* db) : TableSet(db) {}
