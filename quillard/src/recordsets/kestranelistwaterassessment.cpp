/*
 * Constructs kestraneListWaterAssessment, handing its database pointer on to TableSet.
 */
#include "quillard/kestranelistwaterassessment.h"

kestraneListWaterAssessment::kestraneListWaterAssessment(CDatabase* db) : TableSet(db) {}
