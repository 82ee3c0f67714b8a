/*
 * Replaces the system's print spooler for tests and reads back what was printed. isolatePrinters
 * installs a spooler without printers; a TestPrinters takes its place while it lives and keeps a
 * copy of each PDF submitted to it. PrintedJobs collects job records through an observer instead.
 * The PDF functions run command-line tools and parse their output.
 */
#include "testsupport/printers.h"

#include <cstdio>
#include <filesystem>

#include "testsupport/testhome.h"

namespace testsupport {

namespace {
class NoPrinters final : public plat::print::Spooler {
public:
    std::vector<plat::print::SpoolerPrinter> list() override { return {}; }
    int submit(const std::string&, const std::string&, const std::string&, int, std::string& error) override {
        error = "no such printer";
        return 0;
    }
};

NoPrinters& noPrinters() {
    static NoPrinters s;
    return s;
}

// Collects standard output only and drops the exit status, so a failed command is seen as little
// or no text.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Within single quotes the shell leaves everything but the quote itself alone; that one is closed,
// escaped and reopened, so it's becomes 'it'\''s'.
std::string quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

void isolatePrinters() { plat::print::setSpooler(&noPrinters()); }

// A default of "\x01" selects the first name, or none if the list is empty. It is read from
// names_, as names has been moved from by then.
TestPrinters::TestPrinters(std::vector<std::string> names, std::string defaultPrinter)
    : names_(std::move(names)),
      default_(defaultPrinter == "\x01" ? (names_.empty() ? std::string() : names_.front()) : defaultPrinter) {
    plat::print::setSpooler(this);
}

// The spooler pointer must not outlive this object.
TestPrinters::~TestPrinters() { isolatePrinters(); }

std::vector<plat::print::SpoolerPrinter> TestPrinters::list() {
    std::vector<plat::print::SpoolerPrinter> out;
    for (const std::string& n : names_) {
        plat::print::SpoolerPrinter p;
        p.name = n;
        p.description = "test printer";
        p.isDefault = n == default_;
        out.push_back(p);
    }
    return out;
}

int TestPrinters::submit(const std::string& printer, const std::string& pdfFile, const std::string& title, int copies,
                         std::string& error) {
    if (!failNext_.empty()) {
        error = std::move(failNext_);
        // Makes the failure happen once; a string that was moved from may still hold text.
        failNext_.clear();
        return 0;
    }
    std::string folder = tempDir() + "/spooled";
    std::filesystem::create_directories(folder);
    // Files count from 1 and match the returned job number: the first is job-1.pdf and returns 1,
    // leaving 0 for failure.
    Job job{printer, folder + "/job-" + std::to_string(jobs_.size() + 1) + ".pdf", title, copies};
    // A copy of its own stays readable after the caller removes its file.
    std::filesystem::copy_file(pdfFile, job.file, std::filesystem::copy_options::overwrite_existing);
    jobs_.push_back(job);
    return static_cast<int>(jobs_.size());
}

PrintedJobs::PrintedJobs()
    : observer_(plat::print::addJobObserver([this](const plat::print::JobRecord& r) { jobs_.push_back(r); })) {}

PrintedJobs::~PrintedJobs() { plat::print::removeJobObserver(observer_); }

std::vector<std::string> pdfPages(const std::string& pdfFile) {
    // pdftotext ends each page with a form feed, so "A\fB\f" gives two pages. Text after the last
    // one counts only if it holds more than newlines.
    std::string text = run("pdftotext -layout -fixed 6 " + quoted(pdfFile) + " - 2>/dev/null");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    if (start < text.size() && text.find_first_not_of("\n", start) != std::string::npos)
        pages.push_back(text.substr(start));
    return pages;
}

std::string pdfPageSize(const std::string& pdfFile) {
    std::string info = run("pdfinfo " + quoted(pdfFile) + " 2>/dev/null");
    size_t at = info.find("Page size:");
    if (at == std::string::npos) return {};
    size_t end = info.find('\n', at);
    // The label is ten characters long; the leading blanks are cut next, so "Page size:   612 x
    // 792 pts" gives "612 x 792 pts".
    std::string line = info.substr(at + 10, end - at - 10);
    size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

}  // namespace testsupport
