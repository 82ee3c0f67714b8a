// One text-metrics interface for screen, printer and tests. Fonts are given as
// a LOGFONT whose lfHeight is in device units at `dpi` (negative: character
// height; positive: cell height). Widths and heights come back in device units.
#pragma once
#include <string_view>

#include "platform/types.h"

namespace plat::text {

struct Metrics {
    LONG height = 0;  // ascent + descent
    LONG ascent = 0;
    LONG descent = 0;
    LONG internalLeading = 0;
    LONG externalLeading = 0;
    LONG aveCharWidth = 0;
    LONG maxCharWidth = 0;
};

class Provider {
public:
    virtual ~Provider() = default;
    virtual Metrics metrics(const LOGFONT& font, int dpi) = 0;
    virtual LONG textWidth(const LOGFONT& font, int dpi, std::string_view text) = 0;
};

// The provider in use: the fontconfig/cairo one when the printing layer has
// installed it, otherwise the deterministic one.
Provider& current();
void install(Provider* provider);  // nullptr restores the deterministic one

// Tests: every face is fixed-pitch, 0.6 em per character; ascent 0.8 em;
// no leading. "Courier New" 10 pt at 600 dpi: 50 units a character.
Provider& deterministic();

}  // namespace plat::text
