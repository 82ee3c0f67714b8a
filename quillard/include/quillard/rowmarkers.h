// The rows that stand in for a tax or a rate: in watertaxID of
// WaterAssessmentInd and WaterBill, and in orderbillrateID of OrderBill, -2
// marks a minimum row (what a total is raised by to its minimum) and -3 a
// past-due row (a charge on what was owed past its due date).
#pragma once
#include <string>

#include "platform/cstring.h"
#include "platform/types.h"

namespace quillard {

inline constexpr LONG kMinimumRow = -2;
inline constexpr LONG kPastDueRow = -3;

// A marker as SQL text says it: "-2", "-3".
inline CString markerText(LONG marker) { return CString(std::to_string(marker)); }

}  // namespace quillard
