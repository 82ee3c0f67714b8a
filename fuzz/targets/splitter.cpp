// The statement splitter of the query engine: any text is split at ";"
// outside literals, names and comments without a fault, into statements with
// no blanks at their ends.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzzcheck.h"
#include "brastow/mfcsql.h"

namespace {

// An engine without a database that keeps the statements it is given.
class Splitter : public MfcSQL {
public:
    LONG ProcessSQL(unsigned char* statement, unsigned int length, LONG*) override {
        statements.emplace_back(reinterpret_cast<const char*>(statement), length);
        return S_OK;
    }
    std::vector<std::string> statements;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzcheck::useTempHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Splitter engine;
    _ODBCItemBuff* buffer = engine.MfcSQLSetSQLBuff(static_cast<unsigned int>(size) + 1);
    if (!buffer) return 0;
    std::memcpy(buffer->pText, data, size);
    LONG rows = 0;
    engine.ParceSQL(&rows, buffer);
    engine.MfcSQLFreeSQLBuff(buffer);
    for (const std::string& s : engine.statements) {
        FUZZ_CHECK(!s.empty(), s);
        FUZZ_CHECK(s.front() != ' ' && s.back() != ' ', s);
    }
    return 0;
}
