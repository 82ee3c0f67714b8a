// Fonts made the way the book and its views make them: from a point font of
// the screen, whose LOGFONT each then adjusts.
#pragma once
#include "platform/gdi.h"

namespace brastow::bookfont {
// The LOGFONT of `tenths` of a point in `face` on the screen; false when the
// face is missing or no font can be made.
bool pointLogFont(int tenths, const char* face, LOGFONT* out);
// A new font of that LOGFONT, or null when it cannot be made.
CFont* create(const LOGFONT& lf);
// The book's font: `points` in `face`, one unit taller under 10 points; its
// LOGFONT goes to `logFont` (when given) once made. Null when it cannot be made.
CFont* bookFont(int points, const char* face, LOGFONT* logFont);
}  // namespace brastow::bookfont
