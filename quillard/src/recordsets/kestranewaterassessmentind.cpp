/*
 * Constructs kestraneWaterAssessmentInd, handing its database pointer on to TableSet.
 */
#include "quillard/kestranewaterassessmentind.h"

kestraneWaterAssessmentInd::kestraneWaterAssessmentInd(CDatabase* db) : TableSet(db) {}
