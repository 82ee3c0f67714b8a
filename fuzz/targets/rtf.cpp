// The RTF reader: any bytes are read without a fault, and what is read,
// written as our RTF and read again, is the same content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzzcheck.h"
#include "platform/richtext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    const plat::rich::CharFormat base;
    const plat::rich::Content content = plat::rich::readRtf(rtf, base);
    const std::string written = plat::rich::writeRtf(content);
    FUZZ_CHECK(plat::rich::readRtf(written, base) == content, written);
    return 0;
}
