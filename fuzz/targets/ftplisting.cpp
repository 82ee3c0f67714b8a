// A host's FTP directory listing: any line is read, passed over or refused
// without a fault, and an entry read is one whole name of its folder with the
// size its line gave.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzzcheck.h"
#include "platform/inet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        WIN32_FIND_DATA entry;
        if (plat::inet::parseListLine(line, entry) != plat::inet::ListLine::Entry) continue;
        const size_t length = strnlen(entry.cFileName, MAX_PATH);
        FUZZ_CHECK(length > 0 && length < MAX_PATH, line);
        const std::string name(entry.cFileName, length);
        FUZZ_CHECK(name.find('/') == std::string::npos, line);
        FUZZ_CHECK(line.find(name) != std::string::npos, line);
        const ULONGLONG bytes = (static_cast<ULONGLONG>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        FUZZ_CHECK(line.find(std::to_string(bytes)) != std::string::npos, line);  // "0374" is 374
    }
    return 0;
}
