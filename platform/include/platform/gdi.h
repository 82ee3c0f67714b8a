// Drawing: fonts, device contexts (screen and printer) and the text calls the
// system makes on them, in the Win32 shape, plus the MFC wrappers CGdiObject,
// CFont and CDC.
//
// Units are device units (MM_TEXT): pixels on the screen (96 per inch), dots
// on a printer (600 per inch). A printer's device origin is the top left of
// its printable area; PHYSICALOFFSETX/Y say where that lies on the paper.
// Text is Windows-1252. Widths and heights come from plat::text::current(),
// so a test that keeps the deterministic provider measures the same on every
// machine, and a page is drawn where it was measured.
#pragma once
#include <string>

#include "platform/cstring.h"
#include "platform/geometry.h"
#include "platform/handles.h"
#include "platform/textmetrics.h"
#include "platform/types.h"

// ---- Fonts -------------------------------------------------------------------

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_CHARACTER_PRECIS = 2;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_CHARACTER_PRECIS = 1;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;

// Stock objects (GetStockObject). Only the fonts exist here.
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// GetObjectType
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_DC = 3;

HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR faceName);
HGDIOBJ GetStockObject(int which);
// A LOGFONT for a font; with a null buffer, the size it needs.
int GetObject(HGDIOBJ obj, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ obj);
// FALSE for a handle that is not a live object, or one selected into a DC.
// Stock objects are never deleted; deleting one returns TRUE.
BOOL DeleteObject(HGDIOBJ obj);

// ---- Device contexts -----------------------------------------------------------

// GetDeviceCaps
constexpr int DRIVERVERSION = 0;
constexpr int TECHNOLOGY = 2;
constexpr int HORZSIZE = 4;  // millimetres
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;  // printable width in device units
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;
constexpr int PHYSICALOFFSETX = 112;
constexpr int PHYSICALOFFSETY = 113;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

// Text alignment, background modes, map modes.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int MM_TEXT = 1;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;  // TMPF_FIXED_PITCH set means a *variable* pitch font, as in Win32
    BYTE tmCharSet;
};
using LPTEXTMETRIC = TEXTMETRIC*;
constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

// Printer settings. Only the fields below dmFields are read; dmFields says
// which of them a caller has set.
constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;
struct DEVMODE {
    char dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    SHORT dmOrientation;
    SHORT dmPaperSize;
    SHORT dmPaperLength;  // tenths of a millimetre
    SHORT dmPaperWidth;
    SHORT dmScale;
    SHORT dmCopies;
    SHORT dmDefaultSource;
    SHORT dmPrintQuality;  // dots per inch
    SHORT dmColor;
    SHORT dmDuplex;
    SHORT dmYResolution;
    SHORT dmTTOption;
    SHORT dmCollate;
    char dmFormName[CCHFORMNAME];
};
using LPDEVMODE = DEVMODE*;
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;
constexpr SHORT DMORIENT_PORTRAIT = 1;
constexpr SHORT DMORIENT_LANDSCAPE = 2;
constexpr SHORT DMPAPER_LETTER = 1;
constexpr SHORT DMPAPER_LEGAL = 5;
constexpr SHORT DMPAPER_A4 = 9;
constexpr SHORT DMCOLOR_MONOCHROME = 1;
constexpr SHORT DMCOLOR_COLOR = 2;
constexpr WORD DM_SPECVERSION = 0x0401;

// DocumentProperties modes and results.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;
constexpr LONG IDOK_DOCPROPS = 1;

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;  // print to this file (Windows or Linux form) instead of the printer
    LPCSTR lpszDatatype;
    DWORD fwType;
};
constexpr int SP_ERROR = -1;

// Screen: "DISPLAY" as driver or device. Printer: its name (case does not
// matter), with an optional device mode over the printer's own settings.
// Null when no such printer exists ("none", for one).
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
// Like CreateDC, for measuring only: nothing can be printed on it.
HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
// A memory context with the metrics of the given one (the screen for null).
HDC CreateCompatibleDC(HDC like);
// Deleting a context that is printing aborts the job.
BOOL DeleteDC(HDC dc);
// The screen context of a window (headless: any window draws nowhere).
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

int GetDeviceCaps(HDC dc, int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, INT* widths);
BOOL GetCharWidth(HDC dc, UINT first, UINT last, INT* widths);
int GetTextFace(HDC dc, int count, LPSTR face);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetMapMode(HDC dc, int mode);  // MM_TEXT only
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* org);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* org);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);
// The drawing state (font, colours, alignment, origins, clipping) kept and
// given back. SaveDC returns the new level; RestoreDC takes a level, or -n
// for the n-th last one.
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int level);
// Text is drawn only inside the clipping rectangle (logical units); an empty
// one draws nothing, as pagination passes use it.
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, void* region);  // null region: no clipping

// Print jobs: StartDoc returns a job number above 0, or SP_ERROR.
int StartDoc(HDC dc, const DOCINFO* info);
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);

// mode 0: the size of the printer's device mode; DM_OUT_BUFFER: fill `out`
// with the printer's current settings, with DM_IN_BUFFER the fields of `in`
// over them. IDOK_DOCPROPS on success; below 0 for an unknown printer.
LONG DocumentProperties(HWND window, void* printer, LPCSTR deviceName, DEVMODE* out, const DEVMODE* in, DWORD mode);

// a × b ÷ c rounded half away from zero; -1 when c is 0 (Win32 MulDiv).
int MulDiv(int a, int b, int c);

namespace plat::text {
// The fontconfig/cairo provider: real faces, metrics as Windows reports them
// for TrueType faces. The program installs it at start (install(&fontconfig()));
// tests keep the deterministic one unless they install it.
Provider& fontconfig();
}  // namespace plat::text

namespace plat::gdi {
// The face that a Windows face name is drawn with ("Courier New" gives
// "Liberation Mono"), and the font file fontconfig found for it.
std::string resolvedFamily(const LOGFONT& lf);
std::string resolvedFile(const LOGFONT& lf);
// A LOGFONT of `tenths` of a point in `face` for a device of `dpiY`, as
// CreatePointFont makes it.
LOGFONT pointFont(int tenths, const char* face, int dpiY);
}  // namespace plat::gdi

// ---- MFC wrappers ---------------------------------------------------------------

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ obj);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, LPVOID buffer) const;
    // The wrapper of a handle: the object it is attached to, or a temporary
    // one that lives as long as the handle does.
    static CGdiObject* FromHandle(HGDIOBJ obj);
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCSTR faceName);
    // Tenths of a point; the height is reckoned on `dc`, or on the screen.
    BOOL CreatePointFont(int pointSize, LPCSTR faceName, class CDC* dc = nullptr);
    // lfHeight in tenths of a point.
    BOOL CreatePointFontIndirect(const LOGFONT* lf, class CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const;
    static CFont* FromHandle(HFONT font);
};

class CDC {
public:
    CDC() = default;
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    BOOL m_bPrinting = FALSE;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
    BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* devMode);
    BOOL CreateCompatibleDC(CDC* like);
    BOOL DeleteDC();
    static CDC* FromHandle(HDC dc);

    BOOL IsPrinting() const { return m_bPrinting; }
    int GetDeviceCaps(int index) const;
    CFont* SelectObject(CFont* font);
    CGdiObject* SelectObject(CGdiObject* obj);
    HGDIOBJ SelectObject(HGDIOBJ obj);
    CGdiObject* SelectStockObject(int which);
    CFont* GetCurrentFont() const;
    BOOL GetTextMetrics(LPTEXTMETRIC tm) const;
    CSize GetTextExtent(LPCSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL GetCharWidth(UINT first, UINT last, INT* widths) const;
    int GetTextFace(int count, LPSTR face) const;
    BOOL TextOut(int x, int y, LPCSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    int SetBkMode(int mode);
    UINT SetTextAlign(UINT align);
    int SetMapMode(int mode);
    int GetMapMode() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    int SaveDC();
    BOOL RestoreDC(int level);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect);

    int StartDoc(LPCSTR docName);
    int StartDoc(const DOCINFO* info);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();
};
