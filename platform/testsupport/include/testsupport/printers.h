// Printers for tests. Every test process starts with a spooler that has no
// printers (so the built-in PDF printer, writing into the temporary home, is
// the default and nothing reaches a real printer). TestPrinters puts named
// spooler printers in its place; PrintedJobs records the jobs that end.
#pragma once
#include <string>
#include <vector>

#include "platform/printing.h"

namespace testsupport {

// Installs the empty spooler; the test main does this for every process.
void isolatePrinters();

class TestPrinters : public plat::print::Spooler {
public:
    struct Job {
        std::string printer;
        std::string file;  // a copy of the PDF handed over, in the temp folder
        std::string title;
        int copies = 1;
    };

    // The first printer is the spooler's default unless `defaultPrinter` names
    // another; an empty default name means none.
    explicit TestPrinters(std::vector<std::string> names, std::string defaultPrinter = "\x01");
    ~TestPrinters() override;

    const std::vector<Job>& jobs() const { return jobs_; }
    // The next submit fails with this error.
    void failNext(std::string error) { failNext_ = std::move(error); }

    std::vector<plat::print::SpoolerPrinter> list() override;
    int submit(const std::string& printer, const std::string& pdfFile, const std::string& title, int copies,
               std::string& error) override;

private:
    std::vector<std::string> names_;
    std::string default_;
    std::vector<Job> jobs_;
    std::string failNext_;
};

// The jobs that ended (printed, failed or cancelled) while it lives.
class PrintedJobs {
public:
    PrintedJobs();
    ~PrintedJobs();
    PrintedJobs(const PrintedJobs&) = delete;
    PrintedJobs& operator=(const PrintedJobs&) = delete;
    const std::vector<plat::print::JobRecord>& all() const { return jobs_; }
    const plat::print::JobRecord& last() const { return jobs_.back(); }

private:
    std::vector<plat::print::JobRecord> jobs_;
    int observer_;
};

// The text of a PDF as `pdftotext -layout -fixed 6` reads it, one string per
// page (a 6-point column grid: 10-point Courier has a character per column).
std::vector<std::string> pdfPages(const std::string& pdfFile);
// "Page size:" of `pdfinfo`, e.g. "612 x 792 pts (letter)".
std::string pdfPageSize(const std::string& pdfFile);

}  // namespace testsupport
