/*
 * Turns point sizes into LOGFONTs and LOGFONTs into heap CFonts, which belong to the caller.
 */
#include "bookfont.h"

namespace brastow::bookfont {
// The CFont is only a probe and dies on return. A null face leaves out untouched; otherwise it is
// cleared first.
bool pointLogFont(int tenths, const char* face, LOGFONT* out) {
    if (!face) return false;
    CFont font;
    *out = LOGFONT{};
    return font.CreatePointFont(tenths, face) && font.GetLogFont(out);
}

CFont* create(const LOGFONT& lf) {
    auto* font = new CFont;
    if (font->CreateFontIndirect(&lf)) return font;
    delete font;
    return nullptr;
}

CFont* bookFont(int points, const char* face, LOGFONT* logFont) {
    LOGFONT lf;
    if (!pointLogFont(points * 10, face, &lf)) return nullptr;
    if (points < 10) lf.lfHeight -= 1;  // the height is negative: one unit larger
    CFont* font = create(lf);
    if (font && logFont) *logFont = lf;
    return font;
}
}  // namespace brastow::bookfont
