// The share and acre-foot conversions (quillard/rounding.h) as static members,
// for the books that offer them to their pages: a book derives from this
// besides `book`.
#pragma once
#include "quillard/rounding.h"

namespace quillard {

struct ShareConversions {
    // `a` is the share allocation in acre-feet per share; 0 or below gives 0.
    static double dbShareAllocationSharesPerAcreFt(double a) { return quillard::dbShareAllocationSharesPerAcreFt(a); }
    static double dbShareAllocationAcreFtPerShare(double a) { return quillard::dbShareAllocationAcreFtPerShare(a); }
    static double dbSharesToAcreFt(double shares, double a) { return quillard::dbSharesToAcreFt(shares, a); }
    static double dbAcreFtToShares(double acreFt, double a) { return quillard::dbAcreFtToShares(acreFt, a); }
    // Three decimals, without blanks ("0.000" for an allocation of 0 or below).
    static CString cstrShareAllocationSharesPerAcreFt(double a) {
        return quillard::cstrShareAllocationSharesPerAcreFt(a);
    }
    static CString cstrShareAllocationAcreFtPerShare(double a) {
        return quillard::cstrShareAllocationAcreFtPerShare(a);
    }
};

}  // namespace quillard
