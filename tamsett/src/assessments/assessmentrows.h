// What the assessment pages and their runs share: the columns of their
// lists, amounts kept from going below zero, amounts rounded down as text,
// opening a set of rows and the walk over the live rows of an open set.
#pragma once
#include <utility>

#include "platform/cstring.h"
#include "platform/types.h"
#include "quillard/rounding.h"

namespace tamsett::assessmentrows {

struct Column {
    const char* title;
    BOOL right;
    int width;  // in capital X characters
};

inline double positive(double value) { return value > 0.0 ? value : 0.0; }

inline CString floorText(double value, int places) {
    CString text;
    quillard::dbRoundDoubleRoundFloor(value, places, &text, 1);
    return text;
}

// Opens a snapshot of the rows `sql` selects, on its first row when it has
// any. false when the set did not open.
template <class Set>
bool openRows(Set& set, const CString& sql) {
    if (!set.Open(Set::snapshot, sql, Set::skipDeletedRecords)) return false;
    if (set.GetRecordCount() > 0 && (set.IsBOF() || set.IsEOF())) set.MoveFirst();
    return true;
}

// Each live row of an open set.
template <class Set, class Visit>
void eachRow(Set& set, Visit visit) {
    for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext())
        if (!set.IsDeleted()) visit(std::as_const(set));
}

}  // namespace tamsett::assessmentrows
