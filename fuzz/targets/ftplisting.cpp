// A host's FTP directory listing, read as LIST (Unix or Windows form) and as
// MLSD: any line is read, passed over or refused without a fault, and an
// entry read is one whole name of its folder with the size its line gave.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzcheck.h"
#include "platform/inet.h"

namespace {

void checkEntry(const std::string& line, const WIN32_FIND_DATA& entry) {
    const size_t length = strnlen(entry.cFileName, MAX_PATH);
    FUZZ_CHECK(length > 0 && length < MAX_PATH, line);
    const std::string name(entry.cFileName, length);
    FUZZ_CHECK(name.find('/') == std::string::npos, line);
    FUZZ_CHECK(line.find(name) != std::string::npos, line);
    // The size's digits stand in the line ("0374" is 374, "1,024" is 1024);
    // a folder's is 0.
    std::string digits;
    for (char c : line)
        if (c != ',' && c != '.') digits += c;
    const ULONGLONG bytes = (static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    FUZZ_CHECK(bytes == 0 || digits.find(std::to_string(bytes)) != std::string::npos, line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        WIN32_FIND_DATA entry;
        if (plat::inet::parseListLine(line, entry) == plat::inet::ListLine::Entry) checkEntry(line, entry);
        if (plat::inet::parseMlsdLine(line, entry) == plat::inet::ListLine::Entry) checkEntry(line, entry);
    }
    return 0;
}
