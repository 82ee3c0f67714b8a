// Remote order definition files: any bytes read as a definition without a
// fault; what is read holds its texts inside their fields, no more source
// types than the file holds, and written out reads back the same.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzzcheck.h"
#include "platform/paths.h"
#include "quillard/remotedef.h"

namespace rd = quillard::remote;

// libFuzzer calls this once before the first input, so the temporary home is set up before any run
// touches a path.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::useTempHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    _RemoteDef header;
    // Set up before decoding because the result of decode is ignored: the checks below run on
    // whatever the header then holds, even for empty input.
    rd::defInit(&header);
    rd::decode(bytes, &header);
    _RemoteDef decoded;
    rd::defInit(&decoded);
    rd::decode(rd::encode(header), &decoded);
    // Compares encoded forms, not the input, so the first decode may normalise what it reads, but
    // a second round must change nothing.
    FUZZ_CHECK(rd::encode(decoded) == rd::encode(header), bytes);
    (void)rd::usedFieldCount(&header);
    (void)rd::isUoMOrder(header);
    (void)rd::exportFileName(header);

    const std::string file = plat::paths::toLinux("C:\\fuzz.rmt");
    std::filesystem::create_directories(plat::paths::toLinux("C:\\"));
    // The stream is a temporary, so the bytes are flushed and the file closed before
    // readDefinition opens it; truncating drops the tail of a longer earlier input.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    rd::Definition read;
    if (rd::readDefinition("C:\\fuzz.rmt", &read) != rd::ReadResult::Read) return 0;
    FUZZ_CHECK(std::memchr(read.header.exportFile, 0, sizeof read.header.exportFile) != nullptr, bytes);
    // The division rounds down, so a partial record at the end cannot count as a source type.
    FUZZ_CHECK(read.sourceTypes.size() <= size / rd::kSourceTypeSize, bytes);
    FUZZ_CHECK(read.header.sourceTypeCount == static_cast<int32_t>(read.sourceTypes.size()), bytes);
    if (!rd::writeDefinition("C:\\fuzz-again.rmt", read)) return 0;
    rd::Definition again;
    FUZZ_CHECK(rd::readDefinition("C:\\fuzz-again.rmt", &again) == rd::ReadResult::Read, bytes);
    FUZZ_CHECK(rd::encode(again.header) == rd::encode(read.header), bytes);
    // Must hold before the loop, which indexes both vectors up to the size of the first.
    FUZZ_CHECK(again.sourceTypes.size() == read.sourceTypes.size(), bytes);
    for (size_t i = 0; i < read.sourceTypes.size(); ++i)
        FUZZ_CHECK(rd::encode(again.sourceTypes[i]) == rd::encode(read.sourceTypes[i]), bytes);
    return 0;
}
