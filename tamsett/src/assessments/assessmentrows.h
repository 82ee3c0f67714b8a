// What the assessment pages and their runs share: the columns of their
// lists, amounts kept from going below zero and amounts rounded down as text.
#pragma once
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

}  // namespace tamsett::assessmentrows
