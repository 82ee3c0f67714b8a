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
}  // namespace brastow::bookfont
