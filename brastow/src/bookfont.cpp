/*
 * Builds screen fonts through CFont, reporting failure as false or null.
 */
#include "bookfont.h"

namespace brastow::bookfont {
bool pointLogFont(int tenths, const char* face, LOGFONT* out) {
    if (!face) return false;
    CFont font;
    *out = LOGFONT{};
    return font.CreatePointFont(tenths, face) && font.GetLogFont(out);
}

// The caller owns the returned font and must delete it.
CFont* create(const LOGFONT& lf) {
    auto* font = new CFont;
    if (font->CreateFontIndirect(&lf)) return font;
    delete font;
    return nullptr;
}
}  // namespace brastow::bookfont
