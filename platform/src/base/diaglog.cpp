/*
 * Appends time-stamped lines to a log file and reads the file back whole. Logging is best effort:
 * if the folder or file can't be opened, the line is dropped and the caller isn't told.
 */
#include "platform/diaglog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/ctime.h"

namespace plat::diag {

// A variable that is set but empty counts as unset, so the choice falls through to the next.
std::string path() {
    std::string base;
    if (const char* s = std::getenv("XDG_STATE_HOME"); s && *s) {
        base = s;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.local/state";
    } else {
        base = "/tmp";
    }
    return base + "/kestrane40/platform.log";
}

void log(const char* fmt, ...) {
    static std::mutex m;
    va_list args;
    va_start(args, fmt);
    std::string line = plat::formatV(fmt, args);
    va_end(args);
    // Formatting is done before the lock; the lock keeps threads of this process from writing at
    // the same time.
    std::lock_guard<std::mutex> lock(m);
    std::string p = path();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(p).parent_path(), ec);
    if (FILE* f = std::fopen(p.c_str(), "ab")) {
        std::string stamp = CTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S").str();
        std::fprintf(f, "%s %s\n", stamp.c_str(), line.c_str());
        std::fclose(f);
    }
}

std::string text() {
    std::ifstream in(path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Escapes bytes outside printable ASCII one by one, so 0x1B becomes \x1B. A backslash passes
// unchanged.
std::string printable(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace plat::diag
