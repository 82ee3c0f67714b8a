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

// Where a printer context's pages go: a PDF file or a preview document.
class PageSink {
public:
    virtual ~PageSink() = default;
    // A cairo context for a new page of this size in points; null on failure.
    virtual cairo_t* beginPage(double widthPt, double heightPt) = 0;
    virtual bool endPage(const plat::print::PageText& text) = 0;
    virtual bool finish() = 0;
    virtual void abort() = 0;
};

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

struct Job {
    std::string docName;
    std::string output;  // DOCINFO output file, Linux form; empty for the printer
    std::unique_ptr<PageSink> sink;
    cairo_t* page = nullptr;  // open page, owned by the sink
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

// Draws Windows-1252 text with its baseline at (x, baseline) in the device
// units of `cr`, each character at the given advance.
void drawText(cairo_t* cr, const LOGFONT& lf, double x, double baseline, std::string_view text,
              const std::vector<int>& advances, COLORREF color, const plat::text::Metrics& m);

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
