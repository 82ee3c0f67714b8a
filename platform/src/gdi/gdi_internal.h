// What the drawing and printing sources share: the records behind the
// handles, the page sinks a printer context draws into, and text rendering.
#pragma once
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/printing.h"

struct FontRecord {
    LOGFONT lf{};
    bool stock = false;
    int selections = 0;          // device contexts that have it selected
    bool deletePending = false;  // deleted while selected: freed when deselected
};

namespace plat::gdi {

enum class DcKind { Screen, Printer, Info, Memory, Preview };

struct Geometry {
    int dpiX = 96;
    int dpiY = 96;
    int physWidth = 0;  // the whole sheet, device units
    int physHeight = 0;
    int offsetX = 0;  // printable area on the sheet
    int offsetY = 0;
    int horzRes = 0;  // printable area
    int vertRes = 0;
};

// A run of text on a page, in device units from the printable area's corner.
struct TextDraw {
    int x = 0;  // the first character's left
    int baseline = 0;
    int top = 0;                                 // the baseline less the font's ascent
    int width = 0;                               // the advances' sum
    std::string_view text;                       // Windows-1252
    const std::vector<int>* advances = nullptr;  // each character's
    LOGFONT font{};
    COLORREF color = 0;
    plat::text::Metrics metrics;
    const RECT* clip = nullptr;            // drawn inside it, when set
    const COLORREF* background = nullptr;  // filled behind the text, when set
};

// Where a printer context's pages go: a PDF file or a preview document.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Opens a page of this size in points, drawn on in the device units of `g`.
    virtual bool beginPage(double widthPt, double heightPt, const Geometry& g) = 0;
    virtual void text(const TextDraw& t) = 0;
    virtual bool endPage(const plat::print::PageText& text) = 0;
    virtual bool finish() = 0;
    virtual void abort() = 0;
};

struct Job {
    std::string docName;
    std::string output;  // DOCINFO output file, Linux form; empty for the printer
    std::unique_ptr<PageSink> sink;
    bool pageOpen = false;
    int pages = 0;
    int number = 0;
    std::vector<plat::print::PageText> texts;
};

}  // namespace plat::gdi

namespace plat::gdi {
// What SaveDC keeps.
struct DrawingState {
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewportOrg{0, 0};
    POINT windowOrg{0, 0};
    bool clipped = false;
    RECT clip{0, 0, 0, 0};  // device units, when clipped
};
}  // namespace plat::gdi

struct DeviceContextRecord : plat::gdi::DrawingState {
    plat::gdi::DcKind kind = plat::gdi::DcKind::Screen;
    plat::gdi::Geometry geo;
    std::string printer;    // printer contexts: the printer's name
    DEVMODE devMode{};      // printer contexts: the settings in use
    HWND window = nullptr;  // from GetDC
    std::vector<plat::gdi::DrawingState> saved;
    std::unique_ptr<plat::gdi::Job> job;
    std::shared_ptr<plat::print::PreviewDocument> preview;  // preview contexts
};

namespace plat::gdi {

// Live objects; null for a handle that is not one.
FontRecord* fontOf(HGDIOBJ obj);
DeviceContextRecord* dcOf(HDC dc);
HDC registerDc(std::unique_ptr<DeviceContextRecord> rec);
// The font a fresh context of this kind starts with.
HFONT defaultFont(const DeviceContextRecord& dc);
void selectFont(DeviceContextRecord& dc, HFONT font);
// A reference to a font that keeps a deleted one alive (a saved drawing state).
void holdFont(HFONT font);
void releaseFont(HFONT font);

Geometry screenGeometry();
// A printer's sheet from its settings (paper, orientation, resolution).
Geometry printerGeometry(const DEVMODE& dm);

// Per-byte advances of a font on a device, from the provider in use.
std::vector<int> advances(const LOGFONT& lf, int dpi, std::string_view text);

// Draws a run of text on `cr`, whose units are the run's device units.
void drawText(cairo_t* cr, const TextDraw& t);
// The underline and strike-out bars of a run (of a font `em` device units high).
struct Rule {
    double x, y, width, height;
};
std::vector<Rule> rulesOf(const TextDraw& t, double em);

// The face a font draws with, at one em: what a PDF needs to embed it.
struct FontFace {
    cairo_font_face_t* face = nullptr;
    std::string family;
    std::string file;   // empty when fontconfig found none
    int fileIndex = 0;  // the face within the file
    std::string postscriptName;
    bool bold = false;
    bool italic = false;
    double ascent = 0.8;
    double descent = 0.2;
    double lineGap = 0;
    double maxAdvance = 0.6;
    double xAdvance = 0.6;
    double advance[256] = {};  // each Windows-1252 byte's
    bool fixedPitch = false;
};
const FontFace& faceFor(const LOGFONT& lf);
// The em of a font in device units, and the stretch its width asks for.
double emOf(const LOGFONT& lf, const FontFace& f);
double xScaleOf(const LOGFONT& lf, const FontFace& f, double em);

// $<xdgVariable>/kestrane40, else ~/<underHome>/kestrane40.
std::string userFolder(const char* xdgVariable, const char* underHome);

// The printer's settings with the fields `over` sets (dmFields) on top.
DEVMODE mergeDevMode(const DEVMODE& base, const DEVMODE* over);

// The printing side: a sink for a new job, and the end of a job (the file
// moved into place or handed to the spooler; the observer told).
std::unique_ptr<PageSink> openSink(DeviceContextRecord& dc, Job& job, std::string& error);
bool finishJob(DeviceContextRecord& dc, Job& job, bool ok);
void setJobError(std::string error);
void abortJob(DeviceContextRecord& dc, Job& job);

}  // namespace plat::gdi
