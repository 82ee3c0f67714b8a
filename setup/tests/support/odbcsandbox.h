// The driver manager's files for a test program: a sandbox folder of the
// process (ODBCSYSINI, ODBCINI) set before main, so the test main keeps it
// in the environment it restores. The installer library keeps the first
// folder it was given, so it must never have seen the machine's own.
#pragma once
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "setup/odbcinstaller.h"

namespace setuptest {

inline std::string makeOdbcSandbox() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrane-odbc-XXXXXX";
    if (!mkdtemp(tmpl.data())) std::abort();
    setenv("ODBCSYSINI", tmpl.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (tmpl + "/odbc.ini").c_str(), 1);
    return tmpl;
}

inline const std::string odbcSandbox = makeOdbcSandbox();

// Removes the sandbox when the process ends.
inline const int odbcSandboxRemoval = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(odbcSandbox, ec);
});

// The platform's SQLite driver, as the machine registers it.
inline constexpr const char kSqliteDriver[] =
    "[SQLite3]\n"
    "Description=SQLite3 ODBC Driver\n"
    "Driver=libsqlite3odbc.so\n"
    "Setup=libsqlite3odbc.so\n"
    "UsageCount=1\n";

// Empties the sandbox and registers the SQLite driver there. The folder the
// installer library names, which must be the sandbox.
inline std::string resetOdbcSandbox() {
    for (const auto& e : std::filesystem::directory_iterator(odbcSandbox)) std::filesystem::remove_all(e.path());
    std::ofstream(odbcSandbox + "/odbcinst.ini") << kSqliteDriver;
    std::string manager;
    if (!setup::odbcInstaller().installDriverManager(&manager)) return {};
    return manager;
}

}  // namespace setuptest
