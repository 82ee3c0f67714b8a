// Where a job's pages go: a PDF file (kept for the built-in printer or a
// print to file, handed to the spooler otherwise) or a preview document.
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "gdi/gdi_internal.h"
#include "pdfsink.h"
#include "platform/ctime.h"
#include "platform/diaglog.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

struct plat::print::PreviewDocument::Page {
    double widthPt = 0;
    double heightPt = 0;
    cairo_surface_t* surface = nullptr;
    PageText text;
    ~Page() {
        if (surface) cairo_surface_destroy(surface);
    }
};

namespace plat::print {

namespace {
std::mutex g_observerMutex;
std::vector<std::pair<int, JobObserver>> g_observers;
std::vector<int> g_textObservers;  // those that read the pages' texts
int g_nextObserver = 1;
thread_local std::string g_jobError;

void notify(const JobRecord& rec) {
    std::vector<std::pair<int, JobObserver>> observers;
    {
        std::lock_guard lock(g_observerMutex);
        observers = g_observers;
    }
    for (auto& [id, observer] : observers) observer(rec);
}

std::string cacheFolder() { return plat::gdi::userFolder("XDG_CACHE_HOME", ".cache") + "/spool"; }

// A file name from a document name: letters, digits and a few marks.
std::string safeName(const std::string& doc) {
    std::string out;
    for (unsigned char c : doc) {
        if (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c == '.')
            out += static_cast<char>(c);
        else
            out += '_';
        if (out.size() >= 60) break;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    while (!out.empty() && (out.front() == ' ' || out.front() == '.')) out.erase(out.begin());
    return out.empty() ? "Document" : out;
}

// "<document>-<yyyymmdd>-<hhmmss>.pdf" in the folder, numbered when taken.
std::string freeName(const std::string& folder, const std::string& doc) {
    std::string stem = folder + "/" + safeName(doc) + "-" + CTime::GetCurrentTime().Format("%Y%m%d-%H%M%S").str();
    std::string path = stem + ".pdf";
    for (int n = 2; fs::exists(path); ++n) path = stem + "-" + std::to_string(n) + ".pdf";
    return path;
}

class PreviewSink final : public plat::gdi::PageSink {
public:
    explicit PreviewSink(std::shared_ptr<PreviewDocument> doc) : doc_(std::move(doc)) {}
    ~PreviewSink() override {
        if (cr_) cairo_destroy(cr_);
    }
    bool beginPage(double widthPt, double heightPt, const plat::gdi::Geometry& g) override {
        PreviewDocument::Page& page = doc_->addPage(widthPt, heightPt);
        cr_ = cairo_create(page.surface);
        cairo_scale(cr_, 72.0 / g.dpiX, 72.0 / g.dpiY);
        cairo_translate(cr_, g.offsetX, g.offsetY);
        return true;
    }
    void text(const plat::gdi::TextDraw& t) override {
        if (cr_) plat::gdi::drawText(cr_, t);
    }
    bool endPage(const PageText& text) override {
        if (!cr_) return false;
        cairo_destroy(cr_);
        cr_ = nullptr;
        doc_->page(doc_->pageCount() - 1).text = text;
        return true;
    }
    bool finish() override { return true; }
    void abort() override {}

private:
    std::shared_ptr<PreviewDocument> doc_;
    cairo_t* cr_ = nullptr;
};

int copiesOf(const DEVMODE& dm) { return (dm.dmFields & DM_COPIES) && dm.dmCopies > 1 ? dm.dmCopies : 1; }

bool isBuiltIn(const std::string& printer) { return plat::equalsNoCase(printer, kBuiltInPrinter); }

// DOCINFO's output file is a Windows path, as everything the system stores.
std::string linuxPathOf(const std::string& output) { return plat::paths::toLinux(output); }

}  // namespace

// ---- Preview document ------------------------------------------------------------------

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() = default;

int PreviewDocument::pageCount() const { return static_cast<int>(pages_.size()); }
double PreviewDocument::pageWidthPt(int page) const {
    return page >= 0 && page < pageCount() ? pages_[static_cast<size_t>(page)]->widthPt : 0;
}
double PreviewDocument::pageHeightPt(int page) const {
    return page >= 0 && page < pageCount() ? pages_[static_cast<size_t>(page)]->heightPt : 0;
}
const PageText& PreviewDocument::text(int page) const {
    static const PageText empty;
    return page >= 0 && page < pageCount() ? pages_[static_cast<size_t>(page)]->text : empty;
}

PreviewDocument::Page& PreviewDocument::addPage(double widthPt, double heightPt) {
    auto page = std::make_unique<Page>();
    page->widthPt = widthPt;
    page->heightPt = heightPt;
    cairo_rectangle_t extents{0, 0, widthPt, heightPt};
    page->surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    pages_.push_back(std::move(page));
    return *pages_.back();
}

PreviewDocument::Page& PreviewDocument::page(int index) { return *pages_.at(static_cast<size_t>(index)); }
void PreviewDocument::clear() { pages_.clear(); }

Image PreviewDocument::render(int index, double dpi) const {
    Image img;
    if (index < 0 || index >= pageCount() || dpi <= 0) return img;
    const Page& p = *pages_[static_cast<size_t>(index)];
    img.width = static_cast<int>(std::ceil(p.widthPt * dpi / 72.0));
    img.height = static_cast<int>(std::ceil(p.heightPt * dpi / 72.0));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.width, img.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, dpi / 72.0, dpi / 72.0);
    cairo_set_source_surface(cr, p.surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    img.pixels.resize(static_cast<size_t>(img.width) * img.height);
    for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.pixels[static_cast<size_t>(y) * img.width], data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(img.width) * 4);
    cairo_surface_destroy(surface);
    return img;
}

bool Image::savePng(const std::string& path) const {
    if (width <= 0 || height <= 0) return false;
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    std::vector<unsigned char> data(static_cast<size_t>(stride) * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(&data[static_cast<size_t>(y) * stride], &pixels[static_cast<size_t>(y) * width],
                    static_cast<size_t>(width) * 4);
    cairo_surface_t* s = cairo_image_surface_create_for_data(data.data(), CAIRO_FORMAT_ARGB32, width, height, stride);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

std::vector<std::string> PageText::lines(int columnWidth) const {
    std::map<int, std::vector<const TextRun*>> byTop;
    for (const TextRun& r : runs) byTop[r.y].push_back(&r);
    std::vector<std::string> out;
    for (auto& [top, line] : byTop) {
        std::string text;
        for (const TextRun* r : line) {
            size_t col = columnWidth > 0 && r->x > 0 ? static_cast<size_t>(r->x / columnWidth) : 0;
            if (text.size() < col + r->text.size()) text.resize(col + r->text.size(), ' ');
            text.replace(col, r->text.size(), r->text);
        }
        out.push_back(std::move(text));
    }
    return out;
}

std::string lastJobError() { return g_jobError; }

int addJobObserver(JobObserver observer, bool texts) {
    std::lock_guard lock(g_observerMutex);
    g_observers.emplace_back(g_nextObserver, std::move(observer));
    if (texts) g_textObservers.push_back(g_nextObserver);
    return g_nextObserver++;
}

void removeJobObserver(int id) {
    std::lock_guard lock(g_observerMutex);
    std::erase_if(g_observers, [id](const auto& o) { return o.first == id; });
    std::erase(g_textObservers, id);
}

void clearJobObservers() {
    std::lock_guard lock(g_observerMutex);
    g_observers.clear();
    g_textObservers.clear();
}

bool jobTextsObserved() {
    std::lock_guard lock(g_observerMutex);
    return !g_textObservers.empty();
}

HDC createPreviewDC(HDC printer) {
    DeviceContextRecord* p = plat::gdi::dcOf(printer);
    if (!p || p->printer.empty()) return nullptr;
    auto rec = std::make_unique<DeviceContextRecord>();
    rec->kind = plat::gdi::DcKind::Preview;
    rec->geo = p->geo;
    rec->printer = p->printer;
    rec->devMode = p->devMode;
    rec->preview = std::make_shared<PreviewDocument>();
    return plat::gdi::registerDc(std::move(rec));
}

std::shared_ptr<PreviewDocument> previewDocument(HDC preview) {
    DeviceContextRecord* rec = plat::gdi::dcOf(preview);
    return rec ? rec->preview : nullptr;
}

}  // namespace plat::print

namespace plat::gdi {

using namespace plat::print;

std::unique_ptr<PageSink> openSink(DeviceContextRecord& dc, Job& job, std::string& error) {
    if (dc.kind == DcKind::Preview) {
        dc.preview->clear();
        return std::make_unique<PreviewSink>(dc.preview);
    }
    static std::atomic<int> counter{0};
    std::string folder = isBuiltIn(dc.printer) ? pdfFolder() : cacheFolder();
    if (!job.output.empty()) {
        std::string file = linuxPathOf(job.output);
        if (file.empty()) {
            error = job.output + ": no such drive";
            return nullptr;
        }
        folder = fs::path(file).parent_path().string();
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = folder + ": " + ec.message();
        return nullptr;
    }
    // Written under a passing name, moved into place when the job ends well.
    std::string temp = folder + "/.job-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf.part";
    return std::make_unique<PdfSink>(temp, job.docName);
}

bool finishJob(DeviceContextRecord& dc, Job& job, bool ok) {
    JobRecord rec;
    rec.printer = dc.printer;
    rec.document = job.docName;
    rec.pages = job.pages;
    rec.copies = copiesOf(dc.devMode);
    rec.texts = std::move(job.texts);
    auto* pdf = dynamic_cast<PdfSink*>(job.sink.get());
    if (!pdf) return ok;  // preview: the pages stay in the document
    std::error_code ec;
    if (!ok) {
        rec.error = pdf->error().empty() ? "the pages could not be written" : pdf->error();
    } else if (pdf->written() && !job.output.empty()) {
        rec.file = linuxPathOf(job.output);
        fs::rename(pdf->path(), rec.file, ec);
    } else if (pdf->written() && isBuiltIn(dc.printer)) {
        rec.file = freeName(pdfFolder(), job.docName);
        fs::rename(pdf->path(), rec.file, ec);
    } else if (pdf->written()) {
        rec.spoolerJob = spooler().submit(dc.printer, pdf->path(), job.docName, rec.copies, rec.error);
        ok = rec.spoolerJob > 0;
    }
    if (ec) {
        rec.error = rec.file + ": " + ec.message();
        rec.file.clear();
        ok = false;
    }
    fs::remove(pdf->path(), ec);
    rec.ok = ok;
    setJobError(ok ? std::string() : rec.error);
    if (!ok)
        plat::diag::log("print: \"%s\" on \"%s\" failed: %s", rec.document.c_str(), rec.printer.c_str(),
                        rec.error.c_str());
    notify(rec);
    return ok;
}

void setJobError(std::string error) { g_jobError = std::move(error); }

void abortJob(DeviceContextRecord& dc, Job& job) {
    if (!dynamic_cast<PdfSink*>(job.sink.get())) return;
    JobRecord rec;
    rec.printer = dc.printer;
    rec.document = job.docName;
    rec.pages = job.pages;
    rec.copies = copiesOf(dc.devMode);
    rec.cancelled = true;
    rec.error = "cancelled";
    rec.texts = std::move(job.texts);
    notify(rec);
}

}  // namespace plat::gdi
