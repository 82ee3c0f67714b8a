// Connect strings: any text is read without a fault, and what is read,
// written and read again has the same keys and values (so no value can bring
// a key of its own); the stored form is stable and the pool's key is made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzcheck.h"
#include "platform/dbconnection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::useTempHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const plat::db::ConnectString cs(text);
    const std::string written = cs.str();
    FUZZ_CHECK(plat::db::ConnectString(written).items() == cs.items(), written);
    const std::string stored = plat::db::storedForm(text);
    FUZZ_CHECK(plat::db::storedForm(stored) == stored, stored);
    (void)cs.redacted();
    (void)plat::db::normalise(text);
    return 0;
}
