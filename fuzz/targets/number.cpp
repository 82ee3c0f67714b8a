// The number grammar and the one rounding: any text is parsed without a
// fault; a number it takes, and any double, printed with 0 to 20 places
// (15 at most are written) parses back within half a unit of the last place.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "platform/number.h"

namespace {

void checkPrinted(double v, int asked) {
    if (!std::isfinite(v)) return;
    const int places = plat::boundedDecimalPlaces(asked);
    const std::string text = plat::formatFixed(v, asked);
    double back = 0;
    bool point = false;
    FUZZ_CHECK(plat::parseNumber(text, &back, &point), text);
    const size_t dot = text.find('.');
    FUZZ_CHECK(places == 0 ? dot == std::string::npos
                           : dot != std::string::npos && text.size() - dot - 1 == static_cast<size_t>(places),
               text);
    FUZZ_CHECK(text.find_first_not_of("-0.") != std::string::npos || text[0] != '-', text);  // no "-0"
    // Half a unit of the last place, and the double nearest the text on top.
    const double unit = std::pow(10.0, -places);
    FUZZ_CHECK(std::fabs(back - v) <= unit / 2 + std::fabs(v) * 4e-16, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int places = data[0] % 21;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    double v = 0;
    bool point = false;
    if (plat::parseNumber(text, &v, &point)) checkPrinted(v, places);
    if (size >= 9) {
        double raw;
        std::memcpy(&raw, data + 1, sizeof raw);
        checkPrinted(raw, places);
    }
    return 0;
}
