/*
 * Starts the test program and gives each test the same surroundings. main makes a temporary root,
 * records the environment and the current folder, and then either runs a job as another desk or
 * runs the tests. Before each test the FreshStarts listener calls freshStart, which puts
 * process-wide state back and makes a new numbered folder under the root. Other code can add
 * resets of its own through onFreshStart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "kdb/register.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/files.h"
#include "platform/mfc.h"
#include "platform/paths.h"
#include "platform/printing.h"
#include "platform/ui.h"
#include "platform/worker.h"
#include "testsupport/begun.h"
#include "testsupport/otherdesk.h"
#include "testsupport/printers.h"
#include "testsupport/testhome.h"

extern char** environ;

namespace testsupport {

namespace {

std::string g_root;     // the process's temporary folder, removed at exit
std::string g_tempDir;  // the running test's folder under it
std::string g_startDir;
std::map<std::string, std::string> g_startEnv;
int g_starts = 0;

std::vector<std::function<void()>>& resets() {
    // Created on first use, so onFreshStart works even while static objects are being constructed.
    static std::vector<std::function<void()>> r;
    return r;
}

std::map<std::string, std::string> environment() {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // Splits at the first equals sign, so a value may contain more of them: A=b=c gives A and
        // b=c.
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return env;
}

// The environment as the process started, whatever a test set or removed.
void restoreEnvironment() {
    // Walks a copy, since unsetenv changes the environment itself.
    for (const auto& [name, value] : environment())
        if (!g_startEnv.count(name)) unsetenv(name.c_str());
    for (const auto& [name, value] : g_startEnv) setenv(name.c_str(), value.c_str(), 1);
}

// Runs a fresh start before each test, ahead of its fixture; after it, once
// its fixture is gone, fails it for what it left running (testsupport/begun.h).
class FreshStarts : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { freshStart(); }
    void OnTestEnd(const ::testing::TestInfo&) override { stopWhatOutlivesTheTest(); }
};

}  // namespace

const std::string& tempDir() { return g_tempDir; }

void setNow(int year, int month, int day, int hour, int minute, int second) {
    plat::clock::setFixed(plat::clock::localMillis(year, month, day, hour, minute, second));
}

void onFreshStart(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void freshStart() {
    restoreEnvironment();
    std::setlocale(LC_ALL, "C");
    // Makes the C library read the restored TZ, which has to happen before setNow converts a local
    // time.
    tzset();
    if (chdir(g_startDir.c_str()) != 0) ADD_FAILURE() << "cannot return to " << g_startDir;
    // The counter only rises, so no test finds the files of an earlier one.
    g_tempDir = g_root + "/" + std::to_string(++g_starts);
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const std::string sub = g_tempDir + "/" + v;
        std::filesystem::create_directories(sub);
        // Set after the environment was restored, which would otherwise undo it.
        setenv(v, sub.c_str(), 1);
    }
    plat::clock::useReal();
    // A fixed moment keeps results independent of the day on which the tests run.
    setNow(2026, 1, 7, 9, 0, 0);
    plat::sleeps::setRecording(true);
    plat::sleeps::clear();
    plat::drives::forgetOwn();
    SetCurrentDirectory("C:\\");
    plat::ui::resetDesktop();
    plat::ui::setBackend(nullptr);
    plat::ui::headless().clearResponders();
    plat::ui::setMessageFilter({});
    plat::ui::setAppName({});
    AfxSetResourceHandle(nullptr);
    isolatePrinters();
    plat::print::resetApplicationPrinter();
    plat::print::clearJobObservers();
    plat::db::faults::off();
    plat::faults::refuseThreads(false);
    plat::db::setReadOnly(false);
    // Run last, so the added resets find everything above already in place.
    for (const auto& reset : resets()) reset();
}

}  // namespace testsupport

int main(int argc, char** argv) {
    using namespace testsupport;
    // Set before the environment is recorded, so restoreEnvironment keeps it for each test.
    if (!std::getenv("TZ")) setenv("TZ", "America/Denver", 1);
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrane-test-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    char* dir = mkdtemp(tmpl.data());
    if (!dir) return 2;
    g_root = dir;
    g_startDir = std::filesystem::current_path().string();
    plat::db::useOwnDriverList(g_root + "/odbc");
    g_startEnv = environment();
    // The process has a home before the first test too (static objects,
    // test discovery); each test then gets its own.
    freshStart();
    kdb::registerSchema();

    ::testing::InitGoogleTest(&argc, argv);
    int rc = 0;
    // A desk started by a test does its job and leaves without running the tests again.
    if (!runAsOtherDesk(&rc)) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStarts);
        rc = RUN_ALL_TESTS();
    }
    if (!std::getenv("KESTRANE_KEEP_TMP")) {
        std::error_code ec;
        // The error code overload does not throw on a failed removal, so the test result stands.
        std::filesystem::remove_all(g_root, ec);
    }
    return rc;
}
