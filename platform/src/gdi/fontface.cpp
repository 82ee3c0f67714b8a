// Faces through fontconfig and cairo: the Windows face names the system uses
// map to the metric-compatible Liberation faces, so text measured here takes
// the room it took on Windows. Also the fontconfig/cairo metrics provider and
// the drawing of text on a cairo page.
#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "gdi_internal.h"
#include "platform/cp1252.h"

namespace plat::gdi {

namespace {

// Windows faces to the faces drawn in their place.
struct FaceAlias {
    // Compared without regard to case, and only as a whole name, so "Arial Narrow" does not fall
    // under "Arial".
    const char* windows;
    const char* family;
};
constexpr FaceAlias kAliases[] = {
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Consolas", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"MS Shell Dlg", "Liberation Sans"},
    {"MS Shell Dlg 2", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Verdana", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
};

// The alias table comes first, then the requested name as it stands for fontconfig to match. Pitch
// and family bits decide only when no name is given.
std::string familyFor(const LOGFONT& lf) {
    // The name may fill the whole array without a terminator, hence the bounded length.
    std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    for (const auto& a : kAliases)
        if (plat::equalsNoCase(face, a.windows)) return a.family;
    if (!face.empty()) return face;
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "Liberation Mono";
    if (family == FF_ROMAN) return "Liberation Serif";
    return "Liberation Sans";
}

// One set of options for measuring and drawing. Without hinting, advances scale linearly, so
// widths taken at one size hold at any other. The object is shared and never destroyed.
cairo_font_options_t* unhinted() {
    static cairo_font_options_t* opts = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
        return o;
    }();
    return opts;
}

// Fills in the metrics as fractions of the em by measuring at size 1000 and dividing. An advance
// of 556 there is stored as 0.556. If cairo cannot scale the face, the fields keep the values they
// had.
void measure(FontFace& f) {
    constexpr double kScale = 1000.0;
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, kScale, kScale);
    cairo_matrix_init_identity(&ctm);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(f.face, &fm, &ctm, unhinted());
    if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) {
        cairo_font_extents_t fe;
        cairo_scaled_font_extents(sf, &fe);
        f.ascent = fe.ascent / kScale;
        f.descent = fe.descent / kScale;
        // The gap is what the line height has beyond ascent and descent, never below zero.
        f.lineGap = std::max(0.0, (fe.height - fe.ascent - fe.descent) / kScale);
        f.maxAdvance = fe.max_x_advance / kScale;
        // Advances are indexed by Windows-1252 byte, so later lookups need no conversion. A byte
        // that yields no glyphs keeps its initial advance.
        for (int b = 0; b < 256; ++b) {
            char byte = static_cast<char>(b);
            std::string utf8 = plat::cp1252::toUtf8(std::string_view(&byte, 1));
            cairo_glyph_t* glyphs = nullptr;
            int n = 0;
            if (cairo_scaled_font_text_to_glyphs(sf, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &n,
                                                 nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                n > 0) {
                cairo_text_extents_t te;
                cairo_scaled_font_glyph_extents(sf, glyphs, n, &te);
                f.advance[b] = te.x_advance / kScale;
            }
            cairo_glyph_free(glyphs);
        }
        f.xAdvance = f.advance[static_cast<unsigned char>('x')];
        // A narrow and a wide letter with the same advance mark the face as fixed pitch.
        f.fixedPitch =
            std::abs(f.advance[static_cast<unsigned char>('i')] - f.advance[static_cast<unsigned char>('W')]) < 1e-6;
    }
    cairo_scaled_font_destroy(sf);
}

std::mutex g_faceMutex;

}  // namespace

// Finds, loads and measures a face once for each family, bold and italic combination. Size is not
// in the key, because the stored metrics are fractions of the em. Entries are never removed, so
// the returned reference stays valid.
const FontFace& faceFor(const LOGFONT& lf) {
    std::string family = familyFor(lf);
    // Weights are reduced to two: 600 and above is bold, the rest regular.
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
    // Held through matching and measuring, so two threads asking for the same new face do not both
    // load it.
    std::lock_guard lock(g_faceMutex);
    static std::map<std::string, std::unique_ptr<FontFace>> cache;
    auto& slot = cache[key];
    if (slot) return *slot;
    slot = std::make_unique<FontFace>();
    FontFace& f = *slot;
    f.bold = bold;
    f.italic = italic;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Fontconfig expects both substitutions before a match: the first applies the configured
    // rules, the second fills in what is still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (match) {
        FcChar8* s = nullptr;
        // The strings belong to the matched pattern, so they are read before it is destroyed. The
        // family can differ from the one asked for.
        if (FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch) f.family = reinterpret_cast<char*>(s);
        if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch) f.file = reinterpret_cast<char*>(s);
        if (FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &s) == FcResultMatch)
            f.postscriptName = reinterpret_cast<char*>(s);
        FcPatternGetInteger(match, FC_INDEX, 0, &f.fileIndex);
        f.face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
    } else {
        // With no match at all, cairo picks a face by name; the file name and PostScript name are
        // then not set.
        f.face = cairo_toy_font_face_create(family.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        f.family = family;
    }
    measure(f);
    return f;
}

// The em in device units: a negative height is the character height, a
// positive one the cell (ascent + descent), 0 a default.
double emOf(const LOGFONT& lf, const FontFace& f) {
    if (lf.lfHeight < 0) return -static_cast<double>(lf.lfHeight);
    if (lf.lfHeight > 0) return lf.lfHeight / std::max(0.01, f.ascent + f.descent);
    return 16.0;
}

// A width asks for that average character width; the glyphs stretch to it.
double xScaleOf(const LOGFONT& lf, const FontFace& f, double em) {
    if (lf.lfWidth == 0 || f.xAdvance <= 0 || em <= 0) return 1.0;
    return std::abs(lf.lfWidth) / (f.xAdvance * em);
}

namespace {

// Scales the stored em fractions to the requested size. The resolution argument is unused, as the
// LOGFONT height is already in device units.
class FontconfigProvider final : public plat::text::Provider {
public:
    plat::text::Metrics metrics(const LOGFONT& lf, int) override {
        const FontFace& f = faceFor(lf);
        double em = emOf(lf, f);
        double xs = xScaleOf(lf, f, em);
        plat::text::Metrics m;
        m.ascent = std::lround(f.ascent * em);
        m.descent = std::lround(f.descent * em);
        // Summed from the rounded parts, so height is exactly ascent plus descent, which TextOut
        // relies on when it places top and baseline.
        m.height = m.ascent + m.descent;
        m.internalLeading = std::max<LONG>(0, m.height - std::lround(em));
        m.externalLeading = std::lround(f.lineGap * em);
        m.aveCharWidth = std::lround(f.xAdvance * em * xs);
        m.maxCharWidth = std::lround(f.maxAdvance * em * xs);
        return m;
    }
    LONG textWidth(const LOGFONT& lf, int, std::string_view text) override {
        const FontFace& f = faceFor(lf);
        double em = emOf(lf, f);
        double xs = xScaleOf(lf, f, em);
        LONG w = 0;
        // Each character is rounded before adding, so a string is as wide as its characters
        // measured singly. Three advances of 8.4 make 24, not 25.
        for (unsigned char c : text) w += std::lround(f.advance[c] * em * xs);
        return w;
    }
};

}  // namespace

std::string resolvedFamily(const LOGFONT& lf) { return faceFor(lf).family; }
std::string resolvedFile(const LOGFONT& lf) { return faceFor(lf).file; }

// Gives one width per byte of text, in order; TextOut adds them up and drawText steps through
// them.
std::vector<int> advances(const LOGFONT& lf, int dpi, std::string_view text) {
    plat::text::Provider& p = plat::text::current();
    // Each byte once: a page of text uses few distinct characters.
    int known[256];
    // -1 marks a byte not measured yet, so a true width of 0 is remembered too.
    std::fill(std::begin(known), std::end(known), -1);
    std::vector<int> out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (known[c] < 0) {
            char ch = static_cast<char>(c);
            known[c] = p.textWidth(lf, dpi, std::string_view(&ch, 1));
        }
        out.push_back(known[c]);
    }
    return out;
}

// Draws in the order clip, background, glyphs, rules, so the text lies over its background.
// Everything is set between cairo_save and cairo_restore and leaves the caller's state as it was.
void drawText(cairo_t* cr, const TextDraw& t) {
    if (t.text.empty()) return;
    const LOGFONT& lf = t.font;
    const FontFace& f = faceFor(lf);
    double em = emOf(lf, f);
    double xs = xScaleOf(lf, f, em);
    cairo_save(cr);
    if (t.clip) {
        cairo_rectangle(cr, t.clip->left, t.clip->top, t.clip->right - t.clip->left, t.clip->bottom - t.clip->top);
        cairo_clip(cr);
    }
    if (t.background) {
        COLORREF bk = *t.background;
        cairo_set_source_rgb(cr, GetRValue(bk) / 255.0, GetGValue(bk) / 255.0, GetBValue(bk) / 255.0);
        cairo_rectangle(cr, t.x, t.top, t.width, t.metrics.height);
        cairo_fill(cr);
    }
    cairo_set_font_face(cr, f.face);
    cairo_matrix_t fm;
    // Only the horizontal scale carries the stretch, so a requested width does not alter the
    // height.
    cairo_matrix_init(&fm, em * xs, 0, 0, em, 0, 0);
    cairo_set_font_matrix(cr, &fm);
    cairo_set_font_options(cr, unhinted());
    cairo_set_source_rgb(cr, GetRValue(t.color) / 255.0, GetGValue(t.color) / 255.0, GetBValue(t.color) / 255.0);

    std::string utf8 = plat::cp1252::toUtf8(t.text);
    cairo_glyph_t* glyphs = nullptr;
    int nGlyphs = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int nClusters = 0;
    cairo_text_cluster_flags_t flags{};
    // Fetched after face, matrix and options are set, since it reflects all three. It belongs to
    // the cairo context and is not freed here.
    cairo_scaled_font_t* sf = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_text_to_glyphs(sf, t.x, t.baseline, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &nGlyphs, &clusters, &nClusters, &flags) == CAIRO_STATUS_SUCCESS) {
        // One glyph per character: put each where the measurement put it.
        if (static_cast<size_t>(nGlyphs) == t.text.size()) {
            double pos = t.x;
            for (int i = 0; i < nGlyphs; ++i) {
                glyphs[i].x = pos;
                glyphs[i].y = t.baseline;
                pos += (*t.advances)[static_cast<size_t>(i)];
            }
        }
        // Passing the text and clusters with the glyphs lets output such as PDF keep the
        // characters behind them.
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, nGlyphs, clusters, nClusters,
                               flags);
    }
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);

    if (lf.lfUnderline || lf.lfStrikeOut) {
        // Filled with the text colour still set as source, and inside the same clip.
        for (const Rule& r : rulesOf(t, em)) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Gives the bars for underline and strikeout, with y as the top edge. For an em of 32, ascent 20
// and descent 6, they are 2 thick, starting 2 below the baseline for underline and 6 above it for
// strikeout.
std::vector<Rule> rulesOf(const TextDraw& t, double em) {
    std::vector<Rule> out;
    double thickness = std::max(1.0, em / 16.0);
    if (t.font.lfUnderline)
        out.push_back({double(t.x), t.baseline + std::max(1.0, t.metrics.descent / 3.0), double(t.width), thickness});
    if (t.font.lfStrikeOut)
        out.push_back({double(t.x), t.baseline - t.metrics.ascent * 0.3, double(t.width), thickness});
    return out;
}

}  // namespace plat::gdi

namespace plat::text {
// One provider serves all callers; it has no state of its own, as the faces are cached in faceFor.
Provider& fontconfig() {
    static plat::gdi::FontconfigProvider provider;
    return provider;
}
}  // namespace plat::text
