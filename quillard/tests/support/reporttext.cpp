/*
 * Reduces report text to comparable words or bare characters, whether it comes as a string or from
 * the pages of a print job. reportWords does the splitting and filtering that the other functions
 * build on.
 */
#include "reporttext.h"

#include <gtest/gtest.h>

#include <sstream>

#include "brastow/bookrichedit.h"
#include "testsupport/printers.h"

namespace quillardtest {

std::vector<std::string> reportWords(const std::string& text, char lineEnd) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, lineEnd);) {
        std::istringstream parts(line);
        std::string joined, word;
        while (parts >> word) joined += (joined.empty() ? "" : " ") + word;
        // The test runs on the joined words, so "  Page   3" is dropped as "Page 3", and so is a
        // longer line starting with "Page ", while a lone "Page" stays.
        if (!joined.empty() && joined.rfind("Page ", 0) != 0) out.push_back(joined);
    }
    return out;
}

std::string reportInk(const std::string& text, char lineEnd) {
    std::string out;
    for (const std::string& line : reportWords(text, lineEnd))
        for (char c : line)
            if (c != ' ') out += c;
    return out;
}

std::string printedInk(bookRichEdit& view) {
    testsupport::PrintedJobs printed;
    view.bookEditDirectPrint(TRUE);
    EXPECT_EQ(view.bookpagePrint(), S_OK);
    // A failed print is only recorded above, so last() must not be reached without a job.
    if (printed.all().empty()) return std::string();
    std::string out;
    for (const std::string& page : testsupport::pdfPages(printed.last().file)) out += reportInk(page, '\n');
    return out;
}

std::string lineWith(const std::string& text, const std::string& start) {
    for (const std::string& line : reportWords(text, '\r'))
        if (line.rfind(start, 0) == 0) return line;
    return std::string();
}

}  // namespace quillardtest
