/*
 * Supplies font measurements through a replaceable provider, falling back to a built-in one that
 * computes from the font height alone. Installing null restores the fallback; an installed
 * provider is not owned and must outlive its use.
 */
#include "platform/textmetrics.h"

#include <cmath>
#include <cstdlib>

namespace plat::text {

namespace {
class Deterministic final : public Provider {
public:
    Metrics metrics(const LOGFONT& font, int) override {
        double em = em_of(font);
        Metrics m;
        m.height = static_cast<LONG>(std::lround(em));
        m.ascent = static_cast<LONG>(std::lround(em * 0.8));
        m.descent = m.height - m.ascent;
        m.aveCharWidth = static_cast<LONG>(std::lround(em * 0.6));
        m.maxCharWidth = m.aveCharWidth;
        return m;
    }
    LONG textWidth(const LOGFONT& font, int, std::string_view text) override {
        // Rounds once over the whole text: at height 13, five bytes give 39, not five times the
        // rounded average width of 8.
        return static_cast<LONG>(std::lround(em_of(font) * 0.6 * static_cast<double>(text.size())));
    }

private:
    static double em_of(const LOGFONT& f) {
        LONG h = f.lfHeight ? std::abs(f.lfHeight) : 16;
        return static_cast<double>(h);
    }
};

Deterministic g_deterministic;
Provider* g_current = nullptr;
}  // namespace

Provider& deterministic() { return g_deterministic; }
Provider& current() { return g_current ? *g_current : g_deterministic; }
void install(Provider* provider) { g_current = provider; }

}  // namespace plat::text
