// Start options of every program of the sanitizer build. The environment
// (ASAN_OPTIONS, UBSAN_OPTIONS, LSAN_OPTIONS) still adds to them.

extern "C" {

// Stop at the first error; leaks are checked at exit. (Not
// strict_string_checks: it takes strndup of a string without a terminator,
// as the X keyboard library makes, for an overflow.) Freed memory waits in a
// quarantine of 32 MB before it is used again (the default 256 MB made every
// test process map and fault in fresh memory for nearly every allocation,
// about a third of the suite's processor time, for use-after-free reports
// that come within the first few megabytes of frees).
const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:check_initialization_order=1:"
           "detect_stack_use_after_return=1:print_suppressions=0:quarantine_size_mb=32";
}

const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Leaks inside libraries of the system, each with the reason. Never a leak
// of this code.
const char* __lsan_default_suppressions() {
    return
        // fontconfig keeps the configuration it loads on first use until
        // exit (FcInitLoadConfigAndFonts); its frames have no frame
        // pointers, so the stack ends inside it.
        "leak:libfontconfig.so\n"
        // The PostgreSQL ODBC driver loses a few bytes in each
        // SQLDriverConnect, whatever the caller frees.
        "leak:psqlodbca.so\n"
        "leak:psqlodbcw.so\n"
        // The desktop's D-Bus connection (Qt's platform services) keeps a
        // buffer libdbus never frees before exit.
        "leak:libdbus-1.so\n";
}
}
