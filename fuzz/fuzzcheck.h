// What a fuzz target calls a finding: a check that fails prints what it saw
// and aborts, as a sanitizer report does, so libFuzzer keeps the input and a
// corpus test fails on it.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition, what)                                                                   \
    do {                                                                                              \
        if (!(condition)) {                                                                           \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            fuzzcheck::show(what);                                                                    \
            std::abort();                                                                             \
        }                                                                                             \
    } while (0)

namespace fuzzcheck {

// The text in question, with bytes that do not print as \xNN.
inline void show(std::string_view text) {
    std::fputs("  ", stderr);
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f)
            std::fputc(c, stderr);
        else
            std::fprintf(stderr, "\\x%02X", c);
    }
    std::fputc('\n', stderr);
}

// A fuzzing program's own temporary home (the profile, the drives' folders),
// removed at exit; the corpus tests have theirs from the test main. In memory
// (/dev/shm) where there is one: a profile write syncs its file to the disk,
// which would take most of the time of a run.
inline void useTempHome() {
    static std::string home;
    std::string pattern =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm/kestrane-fuzz-XXXXXX" : "/tmp/kestrane-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    home = pattern;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        std::filesystem::create_directories(home + "/" + v);
        setenv(v, (home + "/" + v).c_str(), 1);
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    });
}

}  // namespace fuzzcheck
