// The profile file: any bytes as a profile are read without a fault; every
// value read stays the same when another key is written and the file written
// is read again, the new key reads back, and the integer and struct reads
// take any value. Checked on the text in memory with the functions the
// profile calls run between reading a file and writing it, so a run costs no
// file, lock or rename (the profile tests cover those).
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/internal.h"
#include "fuzzcheck.h"

using namespace plat::filesimpl;

namespace {

std::optional<std::string_view> valueOf(const IniFile& ini, std::string_view section, std::string_view key) {
    if (const std::string* v = iniValue(ini, section, key)) return *v;
    return std::nullopt;
}

struct Value {
    std::string_view section, key;
    std::optional<std::string_view> value;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IniFile before = parseIni(text);
    std::vector<Value> values;
    for (const auto& s : before.sections)
        for (const auto& l : s.lines) {
            if (l.key.empty()) continue;
            // As a read by these names finds it: a section named twice is
            // found at its first place.
            values.push_back({s.name, l.key, valueOf(before, s.name, l.key)});
            if (const auto& v = values.back().value) {
                (void)profileInt(*v, 7);
                unsigned char raw[64];
                (void)profileStruct(*v, raw, sizeof raw);
            }
        }

    const std::string_view section =
        before.sections.empty() ? std::string_view("fuzz") : std::string_view(before.sections.front().name);
    if (iniStorable(section, "FuzzWritten", "a value")) {
        IniFile changed = before;
        iniSet(changed, section, "FuzzWritten", "a value");
        const IniFile after = parseIni(formatIni(changed));
        FUZZ_CHECK(valueOf(after, section, "FuzzWritten") == "a value", text);
        for (const auto& v : values)
            if (!(v.key.size() == 11 && strncasecmp(v.key.data(), "FuzzWritten", 11) == 0))
                FUZZ_CHECK(valueOf(after, v.section, v.key) == v.value, text);
    }
    return 0;
}
