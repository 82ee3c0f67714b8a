// Printers and print jobs.
//
// The printers are the spooler's (CUPS; none is fine) plus one built-in
// printer, "Print to PDF", that writes each job as a PDF file into the user's
// folder ($XDG_DATA_HOME/kestrane40/PDF). A job on a printer context is
// drawn with cairo into a PDF; for a spooler printer that file is then handed
// to the spooler. The default printer is the spooler's default, or the
// built-in one when the spooler has none.
//
// Preview draws the same pages into a PreviewDocument, whose pages render to
// images that a window can show.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi.h"

namespace plat::print {

inline constexpr const char* kBuiltInPrinter = "Print to PDF";

struct PrinterInfo {
    std::string name;
    std::string description;
    bool builtIn = false;
    bool isDefault = false;
    DEVMODE settings{};  // the printer's current settings
};

// Every printer, the default first.
std::vector<PrinterInfo> printers();
// By name, ignoring case.
std::optional<PrinterInfo> findPrinter(std::string_view name);
std::string defaultPrinterName();
// Where the built-in printer writes: $XDG_DATA_HOME/kestrane40/PDF.
std::string pdfFolder();

// The printer the application prints on (MFC's application printer): the
// default printer until the print dialog or print setup picks another.
struct Selection {
    std::string printer;
    DEVMODE devMode{};
};
Selection applicationPrinter();
void setApplicationPrinter(const Selection& selection);
void resetApplicationPrinter();  // back to the default printer

// What the spooler knows of one printer.
struct SpoolerPrinter {
    std::string name;
    std::string description;
    bool isDefault = false;
    SHORT paperSize = DMPAPER_LETTER;
    SHORT orientation = DMORIENT_PORTRAIT;
};

// The seam to the print spooler. Production talks to CUPS; tests install
// their own (platform/testsupport: TestPrinters), so no test reaches a real
// printer.
class Spooler {
public:
    virtual ~Spooler() = default;
    virtual std::vector<SpoolerPrinter> list() = 0;
    // Hands a finished PDF to a printer; the spooler's job id (above 0), or
    // 0 with `error` set.
    virtual int submit(const std::string& printer, const std::string& pdfFile, const std::string& title, int copies,
                       std::string& error) = 0;
};
Spooler& cups();
void setSpooler(Spooler* spooler);  // nullptr: CUPS
Spooler& spooler();

// One TextOut as it landed on a page: device units of the page (origin at the
// top left of the printable area), the text as given (Windows-1252).
struct TextRun {
    int x = 0;
    int y = 0;  // top of the character cell
    std::string text;
    LOGFONT font{};
    COLORREF color = 0;
};
struct PageText {
    std::vector<TextRun> runs;
    // The runs as lines: runs of about the same top joined left to right,
    // each placed at its column in a grid of `columnWidth` device units.
    std::vector<std::string> lines(int columnWidth) const;
};

// A finished (or failed) job, as reported to the observer.
struct JobRecord {
    std::string printer;
    std::string document;
    std::string file;  // the PDF written (built-in printer or print to file); empty when spooled
    int pages = 0;
    int copies = 1;
    int spoolerJob = 0;  // the spooler's job id when handed to it
    bool ok = false;
    bool cancelled = false;  // abandoned by the program or the user (AbortDoc, DeleteDC during the job)
    std::string error;
    std::vector<PageText> texts;
};
using JobObserver = std::function<void(const JobRecord&)>;
// Why the last job of this thread could not start or finish; empty when it went well.
std::string lastJobError();
// Observers of every job that ends (tests, the desktop's note of where a job
// went), in the order they were added; the id removes one again. The pages'
// texts (JobRecord::texts) are kept for the whole job only while an observer
// that reads them (`texts`) is there; without one a long job holds no more
// than its page being drawn, and its record has the pages without their runs.
int addJobObserver(JobObserver observer, bool texts = true);
bool jobTextsObserved();
void removeJobObserver(int id);
// Every observer removed (a test's fresh start).
void clearJobObservers();

// An image of a page: 32-bit premultiplied ARGB, native byte order (cairo's
// and QImage::Format_ARGB32_Premultiplied's layout).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // width × height, row by row
    bool savePng(const std::string& path) const;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class PreviewDocument {
public:
    struct Page;
    PreviewDocument();
    ~PreviewDocument();
    PreviewDocument(const PreviewDocument&) = delete;
    PreviewDocument& operator=(const PreviewDocument&) = delete;

    int pageCount() const;
    // The sheet of a page in points (1/72 inch).
    double pageWidthPt(int page) const;
    double pageHeightPt(int page) const;
    const PageText& text(int page) const;
    // The page on white at `dpi` pixels per inch; an empty image for a page
    // that does not exist.
    Image render(int page, double dpi) const;

    // Used by the preview context.
    Page& addPage(double widthPt, double heightPt);
    Page& page(int index);
    void clear();

private:
    std::vector<std::unique_ptr<Page>> pages_;
};

// A context with the metrics of a printer context whose pages go into a
// preview document instead of a printer. Delete it with DeleteDC.
HDC createPreviewDC(HDC printer);
std::shared_ptr<PreviewDocument> previewDocument(HDC preview);

}  // namespace plat::print
