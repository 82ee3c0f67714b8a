// The window layer's fonts come from the drawing layer: dialog fonts are made
// with it, and a window's font is described by it for measuring text.
#include "platform/gdi.h"
#include "platform/ui.h"

namespace {
HFONT createFont(const LOGFONT& lf) { return CreateFontIndirect(&lf); }
bool describeFont(HFONT font, LOGFONT* out) {
    return GetObject(font, static_cast<int>(sizeof(LOGFONT)), out) == static_cast<int>(sizeof(LOGFONT));
}
const bool g_installed = (plat::ui::setFontServices({createFont, describeFont}), true);
}  // namespace
