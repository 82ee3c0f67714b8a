// Font objects: creation, stock fonts, GetObject, DeleteObject and the MFC
// wrappers CGdiObject and CFont.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "gdi_internal.h"

namespace plat::gdi {

namespace {
// Keeps font records in a process-wide map and hands out each record's address as its HFONT. Two
// more maps tie handles to CGdiObject wrappers: attached ones, and temporary ones that FromHandle
// makes. Selecting a font into a device context raises the record's selection count, and deleting
// a selected font only marks it, so that releaseFont frees it later. The mutex guards the maps and
// is recursive because DeleteObject and releaseFont hold it while they call fontOf and freeFont,
// which lock it again.
std::recursive_mutex g_fontMutex;

std::unordered_map<const void*, std::unique_ptr<FontRecord>>& fonts() {
    static std::unordered_map<const void*, std::unique_ptr<FontRecord>> m;
    return m;
}

// CGdiObject wrappers: the ones attached to a handle, and the temporary ones
// FromHandle made for handles nobody wrapped.
std::unordered_map<const void*, CGdiObject*>& attached() {
    static std::unordered_map<const void*, CGdiObject*> m;
    return m;
}
// Kept for the whole process: destroying a temporary wrapper at exit would
// delete its font and come back into this map while it is being destroyed.
std::unordered_map<const void*, std::unique_ptr<CGdiObject>>& temporaries() {
    static auto* m = new std::unordered_map<const void*, std::unique_ptr<CGdiObject>>;
    return *m;
}

// The handle is the record's own address. Moving the unique_ptr into the map leaves the record
// where it is, so key and handle stay equal.
HFONT addFont(const LOGFONT& lf, bool stock) {
    auto rec = std::make_unique<FontRecord>();
    rec->lf = lf;
    // A caller's LOGFONT may fill the whole name array; this keeps the stored name terminated.
    rec->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    rec->stock = stock;
    HFONT h = rec.get();
    std::lock_guard lock(g_fontMutex);
    fonts().emplace(h, std::move(rec));
    return h;
}

// Erases the record and its wrapper entries under one lock, so that no map keeps an address a
// later font may be given again.
void freeFont(HGDIOBJ obj) {
    // Declared outside the lock block: the wrapper is destroyed at the end of the function, once
    // its handle is cleared.
    std::unique_ptr<CGdiObject> temp;
    {
        std::lock_guard lock(g_fontMutex);
        fonts().erase(obj);
        attached().erase(obj);
        if (auto it = temporaries().find(obj); it != temporaries().end()) {
            temp = std::move(it->second);
            temporaries().erase(it);
        }
    }
    if (temp) temp->m_hObject = nullptr;  // the wrapper must not delete it again
}

LOGFONT makeLogFont(LONG height, LONG weight, const char* face, BYTE pitch = DEFAULT_PITCH) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = pitch;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// One font per stock index, made on first request and returned again afterwards. SYSTEM_FONT and
// DEVICE_DEFAULT_FONT look alike but get separate handles.
HFONT stockFont(int which) {
    static std::unordered_map<int, HFONT> made;
    std::lock_guard lock(g_fontMutex);
    if (auto it = made.find(which); it != made.end()) return it->second;
    LOGFONT lf;
    switch (which) {
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            // A positive height is the cell's; the negative ones below are the characters' height.
            lf = makeLogFont(16, FW_BOLD, "System", VARIABLE_PITCH | FF_SWISS);
            break;
        case DEFAULT_GUI_FONT:
        case ANSI_VAR_FONT:
            lf = makeLogFont(-11, FW_NORMAL, "MS Sans Serif", VARIABLE_PITCH | FF_SWISS);
            break;
        case ANSI_FIXED_FONT:
        case OEM_FIXED_FONT:
        case SYSTEM_FIXED_FONT:
            lf = makeLogFont(-13, FW_NORMAL, "Courier New", FIXED_PITCH | FF_MODERN);
            break;
        default:
            return nullptr;
    }
    HFONT h = addFont(lf, true);
    made.emplace(which, h);
    return h;
}
}  // namespace

// Looks the address up before using it, so a stale or foreign handle gives null and is not
// dereferenced. Callers that change the record hold the mutex around this call.
FontRecord* fontOf(HGDIOBJ obj) {
    if (!obj) return nullptr;
    std::lock_guard lock(g_fontMutex);
    auto it = fonts().find(obj);
    return it == fonts().end() ? nullptr : it->second.get();
}

HFONT defaultFont(const DeviceContextRecord& dc) {
    if (dc.kind != DcKind::Printer && dc.kind != DcKind::Preview) return stockFont(SYSTEM_FONT);
    // A printer starts with its own 10-point fixed face, as printer drivers do.
    static std::unordered_map<int, HFONT> byDpi;
    std::lock_guard lock(g_fontMutex);
    if (auto it = byDpi.find(dc.geo.dpiY); it != byDpi.end()) return it->second;
    // Cached per vertical resolution. At 600 dpi the height is MulDiv(600, 100, 720) = 83, stored
    // as -83. Marked stock, so DeleteObject leaves it alone.
    HFONT h = addFont(pointFont(100, "Courier New", dc.geo.dpiY), true);
    byDpi.emplace(dc.geo.dpiY, h);
    return h;
}

void holdFont(HFONT font) {
    std::lock_guard lock(g_fontMutex);
    if (FontRecord* f = fontOf(font)) f->selections++;
}

void releaseFont(HFONT font) {
    std::lock_guard lock(g_fontMutex);
    if (FontRecord* f = fontOf(font)) {
        f->selections--;
        // The last release of a font already deleted frees it here; a font not deleted just stays
        // with a count of zero.
        if (f->selections <= 0 && f->deletePending) freeFont(font);
    }
}

void selectFont(DeviceContextRecord& dc, HFONT font) {
    // Hold the new font before releasing the old one: when both are the same font with a delete
    // pending, the other order would free it.
    holdFont(font);
    releaseFont(std::exchange(dc.font, font));
}

LOGFONT pointFont(int tenths, const char* face, int dpiY) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Tenths of a point to pixels: 120 tenths at 96 dpi is 96 * 120 / 720 = 16, stored as -16 to
    // mean character height.
    lf.lfHeight = -std::abs(MulDiv(dpiY, tenths, 720));
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

}  // namespace plat::gdi

using namespace plat::gdi;

// Computes a * b / c through 64 bits, rounding halves away from zero: MulDiv(-3, 1, 2) is -2. It
// works on magnitudes and puts the sign back last. A zero divisor or a quotient above 0x7FFFFFFF
// gives -1, which a real quotient can also be.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    bool negative = (p < 0) != (c < 0);
    uint64_t ap = static_cast<uint64_t>(p < 0 ? -p : p);
    uint64_t ac = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
    uint64_t q = (ap + ac / 2) / ac;
    if (q > 0x7FFFFFFFu) return -1;
    return negative ? -static_cast<int>(q) : static_cast<int>(q);
}

HFONT CreateFontIndirect(const LOGFONT* lf) { return lf ? addFont(*lf, false) : nullptr; }

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return addFont(lf, false);
}

HGDIOBJ GetStockObject(int which) { return stockFont(which); }

// A null buffer asks for the size needed. Otherwise at most sizeof(LOGFONT) bytes are copied,
// fewer when the buffer is smaller, and the count is returned; 0 means no such font.
int GetObject(HGDIOBJ obj, int size, LPVOID buffer) {
    FontRecord* f = fontOf(obj);
    if (!f) return 0;
    if (!buffer) return static_cast<int>(sizeof(LOGFONT));
    int n = std::min(size, static_cast<int>(sizeof(LOGFONT)));
    if (n <= 0) return 0;
    std::memcpy(buffer, &f->lf, static_cast<size_t>(n));
    return n;
}

DWORD GetObjectType(HGDIOBJ obj) {
    if (fontOf(obj)) return OBJ_FONT;
    if (dcOf(static_cast<HDC>(obj))) return OBJ_DC;
    return 0;
}

BOOL DeleteObject(HGDIOBJ obj) {
    std::lock_guard lock(g_fontMutex);
    FontRecord* f = fontOf(obj);
    if (!f) return FALSE;
    // Stock fonts are shared, so deleting one reports success and changes nothing.
    if (f->stock) return TRUE;
    if (f->selections > 0) {
        f->deletePending = true;  // freed when the last context lets go of it
        // The wrapper entry goes at once although the record lives on, since the wrapper may be
        // destroyed before the last context releases the font.
        attached().erase(obj);
        return TRUE;
    }
    freeFont(obj);
    return TRUE;
}

// ---- CGdiObject / CFont ------------------------------------------------------------

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ obj) {
    if (!obj || m_hObject) return FALSE;
    m_hObject = obj;
    std::lock_guard lock(g_fontMutex);
    // A later Attach of the same handle takes the entry over, which is why Detach erases it only
    // when it still names this object.
    attached()[obj] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) {
        std::lock_guard lock(g_fontMutex);
        if (auto it = attached().find(h); it != attached().end() && it->second == this) attached().erase(it);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    // Detach clears m_hObject first, so a second call, or the destructor after it, finds nothing
    // to delete.
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int size, LPVOID buffer) const { return ::GetObject(m_hObject, size, buffer); }

// Prefers the attached wrapper, then an earlier temporary, and makes a new temporary only for a
// live font. A temporary lasts until freeFont, so repeated calls give the same pointer.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ obj) {
    if (!obj) return nullptr;
    std::lock_guard lock(g_fontMutex);
    if (auto it = attached().find(obj); it != attached().end()) return it->second;
    if (auto it = temporaries().find(obj); it != temporaries().end()) return it->second.get();
    if (!fontOf(obj)) return nullptr;
    auto wrapper = std::make_unique<CFont>();
    wrapper->m_hObject = obj;  // not attached: the handle's owner deletes it
    CGdiObject* raw = wrapper.get();
    temporaries().emplace(obj, std::move(wrapper));
    return raw;
}

CFont* CFont::FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirect(lf)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                               outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCSTR faceName, CDC* dc) {
    if (!faceName) return FALSE;
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    // Still in tenths of a point here; CreatePointFontIndirect converts it.
    lf.lfHeight = pointSize;
    std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc) {
    if (!lf) return FALSE;
    HDC h = dc && dc->m_hAttribDC ? dc->m_hAttribDC : nullptr;
    HDC screen = h ? nullptr : ::GetDC(nullptr);
    int dpiY = ::GetDeviceCaps(h ? h : screen, LOGPIXELSY);
    LOGFONT copy = *lf;
    // Points to device units, then to logical units of that context.
    POINT pt{0, MulDiv(dpiY, copy.lfHeight, 720)};
    POINT org{0, 0};
    ::DPtoLP(h ? h : screen, &pt, 1);
    ::DPtoLP(h ? h : screen, &org, 1);
    // Subtracting the converted origin cancels the window and viewport offsets and leaves only the
    // scaled height.
    copy.lfHeight = -std::abs(pt.y - org.y);
    if (screen) ::ReleaseDC(nullptr, screen);
    return CreateFontIndirect(&copy);
}

int CFont::GetLogFont(LOGFONT* lf) const { return ::GetObject(m_hObject, sizeof(LOGFONT), lf); }
