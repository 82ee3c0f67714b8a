// Remote order export files: any bytes as the file a definition names are
// read line by line without a fault; every field of every line reads as an
// id in range or as none, and an import pass without a database counts no
// more records than the file has lines.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzzcheck.h"
#include "platform/paths.h"
#include "quillard/remoteimportpass.h"

namespace rd = quillard::remote;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::useTempHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    _RemoteDef definition;
    rd::defInit(&definition);
    for (int i = 0; i < rd::kFieldCount; ++i) definition.fields[rd::kListOrder[i]] = {1, i};
    definition.kind = 1;
    std::strcpy(definition.exportFile, "C:\\out\\orders.csv");

    size_t lines = 0, at = 0;
    CString line;
    for (rd::LineEnd e = rd::nextLine(bytes, &at, &line); e != rd::LineEnd::End; e = rd::nextLine(bytes, &at, &line)) {
        FUZZ_CHECK(at <= size, bytes);
        ++lines;
        if (lines == 1) (void)rd::firstLineMatches(definition, line);
        for (int n = 0; n <= rd::kFieldCount; ++n) {
            const CString field = rd::lineField(line, n);
            for (const rd::IdField id : {rd::readId(field), rd::readGateId(field)})
                FUZZ_CHECK(id.outOfRange ? id.value == -1 : true, bytes);
        }
    }

    std::filesystem::create_directories(plat::paths::toLinux("C:\\out"));
    std::filesystem::remove(plat::paths::toLinux("C:\\out\\orders.csv.log"));  // a pass appends to it
    std::ofstream(plat::paths::toLinux("C:\\out\\orders.csv"), std::ios::binary | std::ios::trunc) << bytes;
    rd::ImportPass pass(nullptr, definition, nullptr);
    (void)pass.run(CTime(2026, 1, 4, 0, 0, 0), CTime(2026, 1, 10, 0, 0, 0));
    FUZZ_CHECK(static_cast<size_t>(pass.counts().processed()) <= lines, bytes);
    return 0;
}
