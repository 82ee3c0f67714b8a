// Device contexts: the screen, printers, measuring and memory contexts, the
// text calls on them, and print jobs (StartDoc to EndDoc). A printer context
// hands each run of text to the page sink its job opened.
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "gdi_internal.h"
#include "platform/diaglog.h"

namespace plat::gdi {

namespace {
// Guards the three maps below and the job counter. It has to be recursive: CDC::FromHandle calls
// dcOf while it already holds the lock.
std::recursive_mutex g_dcMutex;

// Owns every registered context. The key is the address of the record itself, which is also the
// handle given to callers.
std::unordered_map<const void*, std::unique_ptr<DeviceContextRecord>>& dcs() {
    static std::unordered_map<const void*, std::unique_ptr<DeviceContextRecord>> m;
    return m;
}
// CDC objects that own their handle, entered by CDC::Attach. The pointers are borrowed; Detach or
// forgetDc takes them out.
std::unordered_map<const void*, CDC*>& attachedDcs() {
    static std::unordered_map<const void*, CDC*> m;
    return m;
}
// Wrappers made by CDC::FromHandle for handles no CDC is attached to. They live until forgetDc
// drops the context.
std::unordered_map<const void*, std::unique_ptr<CDC>>& temporaryDcs() {
    static std::unordered_map<const void*, std::unique_ptr<CDC>> m;
    return m;
}

// Portrait sizes in tenths of a millimetre, the unit DEVMODE uses for its own paper width and
// length, so either source can fill the same fields.
struct Paper {
    SHORT code;
    int widthTenthMm;
    int lengthTenthMm;
};
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794},
    {DMPAPER_LEGAL, 2159, 3556},
    {DMPAPER_A4, 2100, 2970},
};

// There are 254 tenths of a millimetre to the inch: a width of 2159 at 600 dpi gives 5100 device
// units.
int toDevice(int tenthMm, int dpi) { return static_cast<int>(std::lround(tenthMm * dpi / 254.0)); }

// Falls back to the context's default font when the selected handle no longer names a font, and to
// a zeroed LOGFONT when that fails too, so measuring has something to work with in each case.
LOGFONT fontOfDc(const DeviceContextRecord& dc) {
    if (FontRecord* f = fontOf(dc.font)) return f->lf;
    if (FontRecord* f = fontOf(defaultFont(dc))) return f->lf;
    return LOGFONT{};
}

// Only these kinds may start a job and have text sent to a page sink; the others can still be
// measured on.
bool drawable(const DeviceContextRecord& dc) { return dc.kind == DcKind::Printer || dc.kind == DcKind::Preview; }

// Numbers start at 1, so a started job cannot be mistaken for SP_ERROR or zero.
int nextJobNumber() {
    static int n = 0;
    std::lock_guard lock(g_dcMutex);
    return ++n;
}
}  // namespace

// Looks the handle up instead of casting it, so an unknown or already deleted handle gives null.
// The lock covers the lookup only: the returned pointer is good until forgetDc runs for that
// handle.
DeviceContextRecord* dcOf(HDC dc) {
    if (!dc) return nullptr;
    std::lock_guard lock(g_dcMutex);
    auto it = dcs().find(dc);
    return it == dcs().end() ? nullptr : it->second.get();
}

// Takes ownership of the record and returns its handle. The font is selected before the record
// enters the map, so no lookup finds a context without one.
HDC registerDc(std::unique_ptr<DeviceContextRecord> rec) {
    // Read before the move below empties rec.
    HDC h = rec.get();
    selectFont(*rec, defaultFont(*rec));
    std::lock_guard lock(g_dcMutex);
    dcs().emplace(h, std::move(rec));
    return h;
}

Geometry screenGeometry() {
    Geometry g;
    g.dpiX = g.dpiY = 96;
    g.physWidth = g.horzRes = 1280;
    g.physHeight = g.vertRes = 1024;
    return g;
}

// Works out the page in device units from the fields that dmFields marks as set; anything unset or
// out of range keeps its default of 600 dpi and Letter.
Geometry printerGeometry(const DEVMODE& dm) {
    Geometry g;
    g.dpiX = 600;
    // The lower bound also turns away the negative DMRES quality codes, which are not resolutions.
    if ((dm.dmFields & DM_PRINTQUALITY) && dm.dmPrintQuality >= 72 && dm.dmPrintQuality <= 2400)
        g.dpiX = dm.dmPrintQuality;
    // The vertical resolution follows the horizontal one unless it is given separately.
    g.dpiY = g.dpiX;
    if ((dm.dmFields & DM_YRESOLUTION) && dm.dmYResolution >= 72 && dm.dmYResolution <= 2400) g.dpiY = dm.dmYResolution;
    Paper paper = kPapers[0];
    // An unlisted paper code leaves Letter in place. An explicit width or length below then
    // overrides the listed size, each on its own.
    if (dm.dmFields & DM_PAPERSIZE)
        for (const Paper& p : kPapers)
            if (p.code == dm.dmPaperSize) paper = p;
    if ((dm.dmFields & DM_PAPERWIDTH) && dm.dmPaperWidth > 0) paper.widthTenthMm = dm.dmPaperWidth;
    if ((dm.dmFields & DM_PAPERLENGTH) && dm.dmPaperLength > 0) paper.lengthTenthMm = dm.dmPaperLength;
    g.physWidth = toDevice(paper.widthTenthMm, g.dpiX);
    g.physHeight = toDevice(paper.lengthTenthMm, g.dpiY);
    // Both sides are converted again rather than swapped, because the two resolutions can differ.
    // Letter at 600 by 300 dpi is 5100 by 3300 upright and 6600 by 2550 in landscape; a swap would
    // give 3300 by 5100.
    if ((dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE) {
        g.physWidth = toDevice(paper.lengthTenthMm, g.dpiX);
        g.physHeight = toDevice(paper.widthTenthMm, g.dpiY);
    }
    // A quarter inch all round cannot be printed, as on most office printers.
    g.offsetX = g.dpiX / 4;
    g.offsetY = g.dpiY / 4;
    // The margin comes off both sides: 5100 units at 600 dpi lose 150 twice and leave 4800
    // printable.
    g.horzRes = g.physWidth - 2 * g.offsetX;
    g.vertRes = g.physHeight - 2 * g.offsetY;
    return g;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {
// Shared by CreateDC and CreateIC. "DISPLAY" as either name gives the fixed screen geometry;
// otherwise the device must be a printer that findPrinter knows, or the result is null.
HDC createDc(LPCSTR driver, LPCSTR device, const DEVMODE* devMode, bool info) {
    auto rec = std::make_unique<DeviceContextRecord>();
    bool display =
        (driver && plat::equalsNoCase(driver, "DISPLAY")) || (device && plat::equalsNoCase(device, "DISPLAY"));
    if (display) {
        rec->kind = info ? DcKind::Info : DcKind::Screen;
        rec->geo = screenGeometry();
        return registerDc(std::move(rec));
    }
    if (!device || !*device) return nullptr;
    auto printer = plat::print::findPrinter(device);
    if (!printer) return nullptr;
    rec->kind = info ? DcKind::Info : DcKind::Printer;
    // Kept for information contexts too: GetDeviceCaps tells a printer's from the screen's by this
    // name being filled.
    rec->printer = printer->name;
    rec->devMode = mergeDevMode(printer->settings, devMode);
    rec->geo = printerGeometry(rec->devMode);
    return registerDc(std::move(rec));
}

// Removes a context and its wrappers from the maps, then gives back its fonts. A handle that is
// not registered is ignored, and a running job must be ended or aborted before this.
void forgetDc(HDC h) {
    // Declared outside the locked block, so the record and the wrapper are destroyed after the
    // mutex is released.
    std::unique_ptr<DeviceContextRecord> rec;
    std::unique_ptr<CDC> temp;
    {
        std::lock_guard lock(g_dcMutex);
        auto it = dcs().find(h);
        if (it == dcs().end()) return;
        rec = std::move(it->second);
        dcs().erase(it);
        // A later record may be allocated at the same address, so an entry left here would tie the
        // old CDC to the new context.
        attachedDcs().erase(h);
        if (auto t = temporaryDcs().find(h); t != temporaryDcs().end()) {
            temp = std::move(t->second);
            temporaryDcs().erase(t);
        }
    }
    // With its handles cleared, the wrapper's destructor does not try to delete the context again.
    if (temp) temp->m_hDC = temp->m_hAttribDC = nullptr;
    // Each SaveDC level holds its own reference to a font, so levels never restored are released
    // here, apart from the font currently selected.
    for (const DrawingState& state : rec->saved) releaseFont(state.font);
    selectFont(*rec, nullptr);
}

// Measures at the vertical resolution, the same one the width calls pass to the provider.
plat::text::Metrics metricsOf(const DeviceContextRecord& dc) {
    return plat::text::current().metrics(fontOfDc(dc), dc.geo.dpiY);
}
}  // namespace

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODE* devMode) {
    return createDc(driver, device, devMode, false);
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODE* devMode) {
    return createDc(driver, device, devMode, true);
}

// Copies the geometry of the given context, or the screen's if there is none. Text is thus
// measured at a printer's resolution, but the kind stays Memory: TextOut draws nothing and
// GetDeviceCaps answers as for a display.
HDC CreateCompatibleDC(HDC like) {
    auto rec = std::make_unique<DeviceContextRecord>();
    rec->kind = DcKind::Memory;
    DeviceContextRecord* other = dcOf(like);
    rec->geo = other ? other->geo : screenGeometry();
    return registerDc(std::move(rec));
}

BOOL DeleteDC(HDC dc) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec) return FALSE;
    // Must come before forgetDc, since AbortDoc finds the job through the handle.
    if (rec->job) AbortDoc(dc);
    forgetDc(dc);
    return TRUE;
}

HDC GetDC(HWND window) {
    auto rec = std::make_unique<DeviceContextRecord>();
    rec->kind = DcKind::Screen;
    rec->geo = screenGeometry();
    rec->window = window;
    return registerDc(std::move(rec));
}

// The window is not compared with the one given to GetDC. Contexts of another kind are refused
// with 0 and stay registered.
int ReleaseDC(HWND, HDC dc) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || rec->kind != DcKind::Screen) return 0;
    forgetDc(dc);
    return 1;
}

int GetDeviceCaps(HDC dc, int index) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec) return 0;
    const Geometry& g = rec->geo;
    // Memory contexts count as displays even when their geometry came from a printer.
    bool printer = rec->kind == DcKind::Printer || rec->kind == DcKind::Preview ||
                   (rec->kind == DcKind::Info && !rec->printer.empty());
    switch (index) {
        case DRIVERVERSION:
            return 0x400;
        case TECHNOLOGY:
            return printer ? DT_RASPRINTER : DT_RASDISPLAY;
        case HORZSIZE:
            // Millimetres of the printable width, not of the sheet: 4800 units at 600 dpi are
            // 203.2 and give 203.
            return static_cast<int>(std::lround(g.horzRes * 25.4 / g.dpiX));
        case VERTSIZE:
            return static_cast<int>(std::lround(g.vertRes * 25.4 / g.dpiY));
        case HORZRES:
            return g.horzRes;
        case VERTRES:
            return g.vertRes;
        case BITSPIXEL:
            return printer ? 1 : 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case RASTERCAPS:
            return 0;
        case LOGPIXELSX:
            return g.dpiX;
        case LOGPIXELSY:
            return g.dpiY;
        case PHYSICALWIDTH:
            // The physical sheet and its offsets have a meaning on paper only, so displays report
            // 0.
            return printer ? g.physWidth : 0;
        case PHYSICALHEIGHT:
            return printer ? g.physHeight : 0;
        case PHYSICALOFFSETX:
            return printer ? g.offsetX : 0;
        case PHYSICALOFFSETY:
            return printer ? g.offsetY : 0;
        default:
            return 0;
    }
}

// Accepts fonts only; any other object gives null and changes nothing. The previous font is
// returned so that the caller can select it again.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !fontOf(obj)) return nullptr;
    HFONT old = rec->font;
    selectFont(*rec, static_cast<HFONT>(obj));
    return old;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    DeviceContextRecord* rec = dcOf(dc);
    return rec && type == OBJ_FONT ? rec->font : nullptr;
}

// Combines what the provider measured with what the LOGFONT asked for: weight, italic, underline,
// strikeout and character set are copied from the request, not read from the face found.
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !tm) return FALSE;
    LOGFONT lf = fontOfDc(*rec);
    plat::text::Metrics m = metricsOf(*rec);
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmExternalLeading = m.externalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    tm->tmDigitizedAspectX = rec->geo.dpiX;
    tm->tmDigitizedAspectY = rec->geo.dpiY;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    // Win32 sets this bit for variable pitch.
    bool fixed = m.aveCharWidth == m.maxCharWidth;
    tm->tmPitchAndFamily =
        static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

// Sums the same per-character advances that TextOut places glyphs by, so the measured width
// matches the drawn one. An empty string has width 0 but still the full line height.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !size || count < 0 || (!text && count > 0)) return FALSE;
    std::string_view s(text ? text : "", static_cast<size_t>(count));
    // Whole characters, as they are placed when drawn.
    LONG width = 0;
    for (int a : advances(fontOfDc(*rec), rec->geo.dpiY, s)) width += a;
    size->cx = width;
    size->cy = metricsOf(*rec).height;
    return TRUE;
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, INT* widths) {
    DeviceContextRecord* rec = dcOf(dc);
    // Characters are single bytes, so the range ends at 0xFF. The caller's array needs last -
    // first + 1 entries.
    if (!rec || !widths || first > last || last > 0xFF) return FALSE;
    LOGFONT lf = fontOfDc(*rec);
    for (UINT c = first; c <= last; ++c) {
        char ch = static_cast<char>(c);
        widths[c - first] = plat::text::current().textWidth(lf, rec->geo.dpiY, std::string_view(&ch, 1));
    }
    return TRUE;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, INT* widths) { return GetCharWidth32(dc, first, last, widths); }

int GetTextFace(HDC dc, int count, LPSTR face) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec) return 0;
    LOGFONT lf = fontOfDc(*rec);
    int len = static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE));
    // Without a buffer the answer is the size needed, terminator included.
    if (!face) return len + 1;
    if (count <= 0) return 0;
    // One place is kept for the terminator: "Arial" with a count of 5 is copied as "Aria" and
    // returns 5.
    int n = std::min(len, count - 1);
    std::memcpy(face, lf.lfFaceName, static_cast<size_t>(n));
    face[n] = '\0';
    return n + 1;
}

// Places one run in device units, drops it if it is wholly clipped away, and otherwise hands it to
// the job's sink and records it in the page's text. On a drawable context it works only between
// StartPage and EndPage.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || count < 0 || (!text && count > 0)) return FALSE;
    // Screen and memory contexts report success without drawing; an information context reports
    // failure.
    if (!drawable(*rec)) return rec->kind != DcKind::Info;  // the screen draws from the window model
    if (!rec->job || !rec->job->pageOpen) return FALSE;
    if (count == 0) return TRUE;
    std::string_view s(text, static_cast<size_t>(count));
    LOGFONT lf = fontOfDc(*rec);
    std::vector<int> adv = advances(lf, rec->geo.dpiY, s);
    int width = 0;
    for (int a : adv) width += a;
    plat::text::Metrics m = metricsOf(*rec);
    // The same shift that LPtoDP applies; from here on all positions are device units.
    int dx = x - rec->windowOrg.x + rec->viewportOrg.x;
    int dy = y - rec->windowOrg.y + rec->viewportOrg.y;
    // TA_CENTER contains the bit of TA_RIGHT, so the masked value is compared whole instead of
    // testing single bits.
    UINT h = rec->textAlign & TA_CENTER;
    if (h == TA_RIGHT)
        dx -= width;
    else if (h == TA_CENTER)
        dx -= width / 2;
    // TA_BASELINE likewise contains TA_BOTTOM. With y 100, ascent 20 and descent 5, the baseline
    // is at 100 for baseline alignment, 95 for bottom and 120 for top.
    UINT v = rec->textAlign & TA_BASELINE;
    int baseline = v == TA_BASELINE ? dy : v == TA_BOTTOM ? dy - m.descent : dy + m.ascent;
    int top = baseline - m.ascent;
    if (rec->clipped) {
        const RECT& c = rec->clip;
        bool outside = dx >= c.right || dx + width <= c.left || top >= c.bottom || top + m.height <= c.top;
        // An empty clip rectangle hides everything, even a run that spans its position. Hidden
        // runs are not recorded in the page's text either.
        if (c.right <= c.left || c.bottom <= c.top || outside) return TRUE;  // nothing of it shows
    }
    // The text, advances, clip and background are borrowed from the caller, this function and the
    // context, so a sink that needs them after the call has to copy them.
    TextDraw draw;
    draw.x = dx;
    draw.baseline = baseline;
    draw.top = top;
    draw.width = width;
    draw.text = s;
    draw.advances = &adv;
    draw.font = lf;
    draw.color = rec->textColor;
    draw.metrics = m;
    if (rec->clipped) draw.clip = &rec->clip;
    // Paper is white: an opaque white background changes nothing.
    if (rec->bkMode == OPAQUE && (rec->bkColor & 0xFFFFFF) != 0xFFFFFF) draw.background = &rec->bkColor;
    rec->job->sink->text(draw);
    // Recorded with its top edge rather than its baseline, in device units and with its own copy
    // of the text.
    rec->job->texts.back().runs.push_back(plat::print::TextRun{dx, top, std::string(s), lf, rec->textColor});
    return TRUE;
}

namespace {
// One attribute of a context: set (giving the old value) or read.
template <class T>
T setAttribute(HDC dc, T DrawingState::*field, T value, T failed) {
    DeviceContextRecord* rec = dcOf(dc);
    return rec ? std::exchange(rec->*field, value) : failed;
}
template <class T>
T getAttribute(HDC dc, T DrawingState::*field, T failed) {
    DeviceContextRecord* rec = dcOf(dc);
    return rec ? rec->*field : failed;
}
// Writes the old origin through the pointer only if the caller gave one, and only on success.
BOOL setOrigin(HDC dc, POINT DrawingState::*field, int x, int y, POINT* old) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec) return FALSE;
    POINT was = std::exchange(rec->*field, POINT{x, y});
    if (old) *old = was;
    return TRUE;
}
BOOL getOrigin(HDC dc, POINT DrawingState::*field, POINT* org) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !org) return FALSE;
    *org = rec->*field;
    return TRUE;
}
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return setAttribute(dc, &DeviceContextRecord::textColor, color, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return getAttribute(dc, &DeviceContextRecord::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) {
    return setAttribute(dc, &DeviceContextRecord::bkColor, color, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return getAttribute(dc, &DeviceContextRecord::bkColor, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return setAttribute(dc, &DeviceContextRecord::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return getAttribute(dc, &DeviceContextRecord::bkMode, 0); }
UINT SetTextAlign(HDC dc, UINT align) { return setAttribute(dc, &DeviceContextRecord::textAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC dc) { return getAttribute(dc, &DeviceContextRecord::textAlign, GDI_ERROR); }
// MM_TEXT is the one mapping mode there is, so one logical unit is always one device unit and only
// the origins move coordinates.
int SetMapMode(HDC dc, int mode) { return dcOf(dc) && mode == MM_TEXT ? MM_TEXT : 0; }
int GetMapMode(HDC dc) { return dcOf(dc) ? MM_TEXT : 0; }
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
    return setOrigin(dc, &DeviceContextRecord::viewportOrg, x, y, old);
}
BOOL GetViewportOrgEx(HDC dc, POINT* org) { return getOrigin(dc, &DeviceContextRecord::viewportOrg, org); }
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
    return setOrigin(dc, &DeviceContextRecord::windowOrg, x, y, old);
}
BOOL GetWindowOrgEx(HDC dc, POINT* org) { return getOrigin(dc, &DeviceContextRecord::windowOrg, org); }
namespace {
// Logical to device units moves by (viewport - window origin); back the other way.
BOOL shift(HDC dc, POINT* points, int count, int sign) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) {
        points[i].x += sign * (rec->viewportOrg.x - rec->windowOrg.x);
        points[i].y += sign * (rec->viewportOrg.y - rec->windowOrg.y);
    }
    return TRUE;
}
}  // namespace

BOOL LPtoDP(HDC dc, POINT* points, int count) { return shift(dc, points, count, 1); }
BOOL DPtoLP(HDC dc, POINT* points, int count) { return shift(dc, points, count, -1); }

// Pushes a copy of the drawing state and returns the new depth, which is the level RestoreDC takes
// to come back to it.
int SaveDC(HDC dc) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec) return 0;
    // The saved copy needs its own hold on the font, because the context may select another one
    // and let go of this.
    holdFont(rec->font);
    rec->saved.push_back(static_cast<const DrawingState&>(*rec));
    return static_cast<int>(rec->saved.size());
}

// Goes back to a saved level and discards it along with those above. A level of 0, or one beyond
// the depth, fails and changes nothing.
BOOL RestoreDC(HDC dc, int level) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec) return FALSE;
    int depth = static_cast<int>(rec->saved.size());
    // Negative levels count back from the newest: at depth 3, -1 means level 3 and -2 means level
    // 2.
    int target = level < 0 ? depth + level + 1 : level;
    if (target < 1 || target > depth) return FALSE;
    // A copy, because the loop below pops the entry it comes from.
    DrawingState state = rec->saved[static_cast<size_t>(target - 1)];
    // Done before the state is overwritten, while the context still names the font being replaced,
    // and before the saved levels give up their hold on the new one.
    selectFont(*rec, state.font);
    static_cast<DrawingState&>(*rec) = state;
    while (static_cast<int>(rec->saved.size()) >= target) {
        releaseFont(rec->saved.back().font);
        rec->saved.pop_back();
    }
    return TRUE;
}

// Narrows the clip to the overlap with the given logical rectangle. The result is kept in device
// units, so moving an origin later does not move the clip.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec) return 0;
    POINT corners[2] = {{left, top}, {right, bottom}};
    LPtoDP(dc, corners, 2);
    RECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    if (rec->clipped) {
        r.left = std::max(r.left, rec->clip.left);
        r.top = std::max(r.top, rec->clip.top);
        r.right = std::min(r.right, rec->clip.right);
        r.bottom = std::min(r.bottom, rec->clip.bottom);
    }
    // Set even if nothing is left of the rectangle: an empty clip hides all text, whereas no clip
    // hides none.
    rec->clipped = true;
    rec->clip = r;
    return r.right <= r.left || r.bottom <= r.top ? NULLREGION : SIMPLEREGION;
}

// Only a null region is supported, and it removes the clip; a real region is refused with 0.
int SelectClipRgn(HDC dc, void* region) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || region) return 0;
    rec->clipped = false;
    return SIMPLEREGION;
}

// ---- Print jobs ----------------------------------------------------------------------

int StartDoc(HDC dc, const DOCINFO* info) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !drawable(*rec) || rec->job) return SP_ERROR;
    auto job = std::make_unique<Job>();
    job->docName = info && info->lpszDocName && *info->lpszDocName ? info->lpszDocName : "Document";
    if (info && info->lpszOutput && *info->lpszOutput) job->output = info->lpszOutput;
    std::string error;
    job->sink = openSink(*rec, *job, error);
    // Called after a successful opening as well, so the stored error belongs to the latest
    // attempt.
    setJobError(error);
    if (!job->sink) {
        plat::diag::log("print: cannot start \"%s\" on \"%s\": %s", job->docName.c_str(), rec->printer.c_str(),
                        error.c_str());
        return SP_ERROR;
    }
    job->number = nextJobNumber();
    // Taken now, as the move on the next line leaves job empty.
    int number = job->number;
    rec->job = std::move(job);
    return number;
}

int StartPage(HDC dc) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !rec->job || rec->job->pageOpen) return SP_ERROR;
    const Geometry& g = rec->geo;
    // The sink gets the whole sheet in points, 1/72 inch: 5100 by 6600 units at 600 dpi are 612 by
    // 792.
    if (!rec->job->sink->beginPage(g.physWidth * 72.0 / g.dpiX, g.physHeight * 72.0 / g.dpiY, g)) return SP_ERROR;
    rec->job->pageOpen = true;
    // TextOut adds to the last entry, so one is made for each page once the sink has accepted it.
    rec->job->texts.emplace_back();
    return 1;
}

int EndPage(HDC dc) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !rec->job || !rec->job->pageOpen) return SP_ERROR;
    // Cleared before the sink is asked, so a page that fails to end is not ended a second time by
    // EndDoc.
    rec->job->pageOpen = false;
    if (!rec->job->sink->endPage(rec->job->texts.back())) return SP_ERROR;
    // Nobody reads a page's text once it is drawn: a long job holds none.
    if (!plat::print::jobTextsObserved()) rec->job->texts.back() = plat::print::PageText{};
    rec->job->pages++;
    return 1;
}

// Ends a page left open, finishes the sink and hands the job to finishJob. A failure in any step
// gives SP_ERROR, but the later steps still run.
int EndDoc(HDC dc) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !rec->job) return SP_ERROR;
    bool ok = !rec->job->pageOpen || EndPage(dc) > 0;
    // finish() stands on the left of && so that it runs even when the last page failed.
    ok = rec->job->sink->finish() && ok;
    std::unique_ptr<Job> job = std::move(rec->job);
    ok = finishJob(*rec, *job, ok);
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC dc) {
    DeviceContextRecord* rec = dcOf(dc);
    if (!rec || !rec->job) return SP_ERROR;
    // The context gives up the job at once, whatever the sink does with the abort; the job itself
    // is destroyed on return.
    std::unique_ptr<Job> job = std::move(rec->job);
    job->pageOpen = false;
    job->sink->abort();
    abortJob(*rec, *job);
    return 1;
}

// ---- CDC ------------------------------------------------------------------------------

CDC::~CDC() {
    if (m_hDC) DeleteDC();
}

// Takes over the handle and makes FromHandle return this object for it. Fails on a null handle or
// if one is already held.
BOOL CDC::Attach(HDC dc) {
    if (!dc || m_hDC) return FALSE;
    m_hDC = m_hAttribDC = dc;
    std::lock_guard lock(g_dcMutex);
    attachedDcs()[dc] = this;
    return TRUE;
}

// Gives the handle back without deleting it. The map entry is erased only if it is this object's,
// since another CDC may have attached the same handle later.
HDC CDC::Detach() {
    HDC h = m_hDC;
    if (h) {
        std::lock_guard lock(g_dcMutex);
        if (auto it = attachedDcs().find(h); it != attachedDcs().end() && it->second == this) attachedDcs().erase(it);
    }
    m_hDC = m_hAttribDC = nullptr;
    return h;
}

// A failed creation arrives at Attach as a null handle and so comes back as FALSE.
BOOL CDC::CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode) {
    return Attach(::CreateDC(driver, device, output, devMode));
}
BOOL CDC::CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode) {
    return Attach(::CreateIC(driver, device, output, devMode));
}
BOOL CDC::CreateCompatibleDC(CDC* like) { return Attach(::CreateCompatibleDC(like ? like->m_hDC : nullptr)); }
BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    // Detaching first clears the members, so neither the destructor nor a second call deletes the
    // handle again.
    return ::DeleteDC(Detach());
}

// Returns the CDC attached to the handle or else a temporary one, the same on each call until the
// context is deleted. Callers must not delete the result.
CDC* CDC::FromHandle(HDC dc) {
    if (!dcOf(dc)) return nullptr;
    std::lock_guard lock(g_dcMutex);
    if (auto it = attachedDcs().find(dc); it != attachedDcs().end()) return it->second;
    auto& temp = temporaryDcs()[dc];
    if (!temp) {
        temp = std::make_unique<CDC>();
        temp->m_hDC = temp->m_hAttribDC = dc;  // not attached: the handle's owner deletes it
        DeviceContextRecord* rec = dcOf(dc);
        // A wrapper made here has seen no CDC set-up, so the printing flag is derived from the
        // kind of context.
        temp->m_bPrinting = rec->kind == DcKind::Printer || rec->kind == DcKind::Preview;
    }
    return temp.get();
}

// Queries go to m_hAttribDC and output to m_hDC in most wrappers; here both are always set to the
// same handle.
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }

// Returns the CFont for the font that was selected before, which callers use to put it back.
CFont* CDC::SelectObject(CFont* font) {
    if (!font) return nullptr;
    return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}
CGdiObject* CDC::SelectObject(CGdiObject* obj) {
    if (!obj) return nullptr;
    return CGdiObject::FromHandle(::SelectObject(m_hDC, obj->m_hObject));
}
HGDIOBJ CDC::SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
CGdiObject* CDC::SelectStockObject(int which) {
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(which)));
}
CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}
BOOL CDC::GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hAttribDC, tm); }
CSize CDC::GetTextExtent(LPCSTR text, int count) const {
    // Stays zero if the call fails, so the caller sees an empty size instead of an error.
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hAttribDC, text, count, &s);
    return CSize(s);
}
CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
BOOL CDC::GetCharWidth(UINT first, UINT last, INT* widths) const {
    return ::GetCharWidth32(m_hAttribDC, first, last, widths);
}
int CDC::GetTextFace(int count, LPSTR face) const { return ::GetTextFace(m_hDC, count, face); }
BOOL CDC::TextOut(int x, int y, LPCSTR text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
BOOL CDC::TextOut(int x, int y, const CString& text) {
    return ::TextOut(m_hDC, x, y, text.GetString(), text.GetLength());
}
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
UINT CDC::SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
int CDC::SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
int CDC::GetMapMode() const { return ::GetMapMode(m_hDC); }
CPoint CDC::SetViewportOrg(int x, int y) {
    POINT old{0, 0};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::GetViewportOrg() const {
    POINT p{0, 0};
    ::GetViewportOrgEx(m_hDC, &p);
    return CPoint(p);
}
CPoint CDC::SetWindowOrg(int x, int y) {
    POINT old{0, 0};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return CPoint(old);
}
CPoint CDC::GetWindowOrg() const {
    POINT p{0, 0};
    ::GetWindowOrgEx(m_hDC, &p);
    return CPoint(p);
}
void CDC::LPtoDP(LPPOINT points, int count) const { ::LPtoDP(m_hAttribDC, points, count); }
// A RECT is laid out as two points, top left then bottom right, so it is converted as an array of
// two.
void CDC::LPtoDP(LPRECT rect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<POINT*>(rect), 2); }
void CDC::DPtoLP(LPPOINT points, int count) const { ::DPtoLP(m_hAttribDC, points, count); }
void CDC::DPtoLP(LPRECT rect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<POINT*>(rect), 2); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
int CDC::IntersectClipRect(LPCRECT rect) {
    return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::StartDoc(LPCSTR docName) {
    DOCINFO info{};
    info.cbSize = sizeof(DOCINFO);
    info.lpszDocName = docName;
    return ::StartDoc(m_hDC, &info);
}
int CDC::StartDoc(const DOCINFO* info) { return ::StartDoc(m_hDC, info); }
int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }
