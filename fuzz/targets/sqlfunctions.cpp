// The Access functions of the SQLite extension, loaded as the ODBC driver
// loads it: any function of the table called with any texts, numbers and
// NULLs runs without a fault; dates come back in the stored form, in years
// 100 to 9999.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzcheck.h"

namespace {

struct Function {
    // Pasted into the SQL as spelled here, so names that are SQLite keywords, Left and Right,
    // carry their own double quotes.
    const char* name;
    int args;
    bool givesDate;
};
// A function taking optional arguments has one entry per argument count. The first input byte
// picks the entry modulo the table's 26, so 9 and 35 both give DateAdd; inserting or reordering
// entries changes what saved inputs call.
const Function kFunctions[] = {
    {"CDate", 1, true},     {"Year", 1, false},      {"Month", 1, false},   {"Day", 1, false},     {"Hour", 1, false},
    {"Minute", 1, false},   {"Second", 1, false},    {"Weekday", 1, false}, {"Weekday", 2, false}, {"DateAdd", 3, true},
    {"DateDiff", 3, false}, {"DatePart", 2, false},  {"Int", 1, false},     {"Fix", 1, false},     {"Val", 1, false},
    {"Nz", 1, false},       {"Nz", 2, false},        {"UCase", 1, false},   {"LCase", 1, false},   {"Len", 1, false},
    {"\"Left\"", 2, false}, {"\"Right\"", 2, false}, {"Mid", 2, false},     {"Mid", 3, false},     {"Format", 1, false},
    {"Format", 2, false},
};

// One in-memory connection is opened on first use and shared by later runs, so the extension loads
// once. A setup failure aborts, since no input could cause it.
sqlite3* database() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        if (sqlite3_open(":memory:", &d) != SQLITE_OK) std::abort();
        // SQLite has extension loading off by default; without this the load below fails.
        sqlite3_db_config(d, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
        char* err = nullptr;
        if (sqlite3_load_extension(d, KESTRANE_SQLEXT, nullptr, &err) != SQLITE_OK) {
            std::fprintf(stderr, "cannot load %s: %s\n", KESTRANE_SQLEXT, err ? err : "");
            std::abort();
        }
        return d;
    }();
    return db;
}

// One argument: "i<digits>" an integer, "f<text>" a double read by strtod,
// "b<8 bytes>" a double's bits (infinities, NaN, the largest), "n" NULL, any
// other text as it is.
void bind(sqlite3_stmt* st, int index, std::string_view arg) {
    // strtoll and strtod need a terminated string, which a view into the input is not. The empty
    // case is split off because substr(1) would throw on it.
    const std::string rest(arg.empty() ? std::string_view() : arg.substr(1));
    switch (arg.empty() ? 't' : arg[0]) {
        case 'i':
            sqlite3_bind_int64(st, index, std::strtoll(rest.c_str(), nullptr, 10));
            return;
        case 'f':
            sqlite3_bind_double(st, index, std::strtod(rest.c_str(), nullptr));
            return;
        case 'b': {
            double v = 0;
            // Fewer than 8 bytes leave the rest of v zero, and bytes past the eighth are ignored.
            std::memcpy(&v, rest.data(), std::min(rest.size(), sizeof v));
            sqlite3_bind_double(st, index, v);
            return;
        }
        case 'n':
            sqlite3_bind_null(st, index);
            return;
        default:
            // The explicit length keeps embedded NULs in the text. A view with a null pointer, as
            // left for arguments the input lacks, binds as NULL, while an empty piece between two
            // separators binds as empty text.
            sqlite3_bind_text(st, index, arg.data(), static_cast<int>(arg.size()), SQLITE_TRANSIENT);
    }
}

// In the pattern a 0 stands for any digit and other characters must match exactly. Beyond that
// just the year's range is checked: "0099-12-31 00:00:00" fails because 99 is below 100.
bool storedForm(std::string_view s) {
    if (s.size() != 19) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char want = "0000-00-00 00:00:00"[i];
        if (want == '0' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != want) return false;
    }
    const int year = std::atoi(std::string(s.substr(0, 4)).c_str());
    return year >= 100 && year <= 9999;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Function& fn = kFunctions[data[0] % (sizeof kFunctions / sizeof kFunctions[0])];
    // The arguments, separated by 0x1F.
    std::vector<std::string_view> args;
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    for (int i = 0; i < fn.args; ++i) {
        const size_t cut = rest.find('\x1F');
        args.push_back(rest.substr(0, cut));
        // Once the separators run out, the remaining arguments are empty; text after the last
        // needed argument is dropped.
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    std::string sql = std::string("select ") + fn.name + "(";
    for (int i = 0; i < fn.args; ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* st = nullptr;
    // The SQL depends on the table entry alone, as arguments are bound, so a failure here means
    // the extension has no such function with that argument count.
    if (sqlite3_prepare_v2(database(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
    for (int i = 0; i < fn.args; ++i) bind(st, i + 1, args[static_cast<size_t>(i)]);
    // An error from the step or a NULL result is accepted; a date function is held to the stored
    // form when it returns a value.
    if (sqlite3_step(st) == SQLITE_ROW && fn.givesDate && sqlite3_column_type(st, 0) != SQLITE_NULL) {
        const std::string_view result(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                      static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        // Runs before sqlite3_finalize, which frees the text that result points into.
        FUZZ_CHECK(storedForm(result), result);
    }
    sqlite3_finalize(st);
    return 0;
}
