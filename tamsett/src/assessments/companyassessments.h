// The company assessment run: the WaterAssessment rows made again from the
// assessment entities (WaterTax) and their allocations (WaterTaxEntity).
#pragma once
#include "bookpageassessmentctrctindruns.h"
#include "platform/types.h"
#include "shownfigures.h"

class kestraneCDatabase;

namespace tamsett {

// Replaces every WaterAssessment row, as one unit of work:
// - one row per allocation: the shares of its source type and category and
//   (percent of the entity amount plus the 0.05 allowance) / shares per share
//   (0 when the pair holds no shares);
// - for an entity without allocations, one global row (bIsGlobal TRUE, the
//   entity's id in watertaxentityID) over all shares held, none when no
//   shares are held.
// 0; E_FAIL when the run could not complete, E_ABORT when its progress
// (heard before each entity) stopped it; either way the previous rows stay.
// Given `asShown`, that check comes first inside the unit and, when it
// fails, the run writes nothing.
LONG CompanyAssessmentsCreate(kestraneCDatabase& database, const AsShown& asShown = {}, const Progress& progress = {});

}  // namespace tamsett
