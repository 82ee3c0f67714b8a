// Rounding of amounts and conversions between shares and acre-feet. The data
// book offers these as its members; they are plain functions here so that
// the database object and the tests reach the same code.
//
// Rounding is the system's one rounding (plat::formatFixed): the exact binary
// value, exact halves away from zero. A figure that is not a number, and any
// conversion by a share allocation of 0 or below (or one whose inverse is too
// large for a double), gives 0 and a line in the diagnostic log, so that
// neither reaches the database nor a report.
#pragma once
#include "platform/cstring.h"

namespace quillard {

// The value rounded to `digits` decimals; its text (no blanks) through `text`.
double dbRoundDouble(double value, int digits, CString* text);
// A number with exactly two decimals, no blanks ("12.35", "-0.50").
CString twoDecimals(double value);
// The value rounded up / down to `digits` decimals (dbRoundCeil, dbRoundFloor);
// its text through `text`, right-aligned in 10 characters, or without blanks
// when `trim` is nonzero.
double dbRoundDoubleRoundCeil(double value, int digits, CString* text, int trim);
double dbRoundDoubleRoundFloor(double value, int digits, CString* text, int trim);
// Up (towards zero for negative values) to `digits` decimals; the part below
// the last decimal through `dropped`.
double dbRoundCeil(double value, int digits, double* dropped);
double dbRoundFloor(double value, int digits);

// `allocation` is acre-feet per share.
double dbShareAllocationSharesPerAcreFt(double allocation);
double dbShareAllocationAcreFtPerShare(double allocation);
double dbAcreFtToShares(double acreFt, double allocation);
double dbSharesToAcreFt(double shares, double allocation);
// The conversions as text with 3 decimals.
CString cstrShareAllocationSharesPerAcreFt(double allocation);
CString cstrShareAllocationAcreFtPerShare(double allocation);

}  // namespace quillard
