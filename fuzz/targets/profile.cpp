// The profile file: any bytes as a profile are read without a fault; every
// value read stays the same when another key is written, the new key reads
// back, and the struct and integer reads take any value.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "../fuzzcheck.h"
#include "platform/profile.h"

namespace {

constexpr const char* kFile = "fuzz.ini";
constexpr DWORD kBuffer = 1 << 16;

// Names of a null-separated list.
std::vector<std::string> names(const std::string& list) {
    std::vector<std::string> out;
    for (size_t at = 0; at < list.size();) {
        size_t end = list.find('\0', at);
        if (end == std::string::npos) end = list.size();
        out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// One buffer for every read: a fresh 64 KiB one per value read was most of
// the time of a run.
std::string get(const char* section, const char* key) {
    static std::string buf(kBuffer, '\0');
    const DWORD n = GetPrivateProfileString(section, key, "\x01missing", buf.data(), kBuffer, kFile);
    return buf.substr(0, n);
}

using Values = std::vector<std::pair<std::pair<std::string, std::string>, std::string>>;

Values everyValue() {
    Values out;
    for (const std::string& section : names(get(nullptr, nullptr)))
        for (const std::string& key : names(get(section.c_str(), nullptr)))
            out.push_back({{section, key}, get(section.c_str(), key.c_str())});
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::useTempHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const bool folderMade = WritePrivateProfileString("fuzz", "k", "v", kFile);  // makes the folder
    (void)folderMade;
    std::ofstream(plat::profile::folder() + "/" + kFile, std::ios::binary | std::ios::trunc) << text;

    const Values before = everyValue();
    for (const auto& [where, value] : before) {
        (void)GetPrivateProfileInt(where.first.c_str(), where.second.c_str(), 7, kFile);
        unsigned char raw[64];
        (void)GetPrivateProfileStruct(where.first.c_str(), where.second.c_str(), raw, sizeof raw, kFile);
    }
    const std::string section = before.empty() ? "fuzz" : before.front().first.first;
    if (WritePrivateProfileString(section.c_str(), "FuzzWritten", "a value", kFile)) {
        FUZZ_CHECK(get(section.c_str(), "FuzzWritten") == "a value", text);
        for (const auto& [where, value] : before)
            if (strcasecmp(where.second.c_str(), "FuzzWritten") != 0)
                FUZZ_CHECK(get(where.first.c_str(), where.second.c_str()) == value, text);
    }
    return 0;
}
