/*
 * Constructs kestraneWaterAssessment on the given database; TableSet gets nothing else.
 */
#include "quillard/kestranewaterassessment.h"

kestraneWaterAssessment::kestraneWaterAssessment(CDatabase* db) : TableSet(db) {}
