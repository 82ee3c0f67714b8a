#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "kdb/register.h"
#include "platform/clock.h"
#include "testsupport/printers.h"
#include "testsupport/testhome.h"

namespace testsupport {

namespace {
std::string g_tempDir;
}

const std::string& tempDir() { return g_tempDir; }

void setNow(int year, int month, int day, int hour, int minute, int second) {
    plat::clock::setFixed(plat::clock::localMillis(year, month, day, hour, minute, second));
}

}  // namespace testsupport

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    if (!std::getenv("TZ")) setenv("TZ", "America/Denver", 1);
    tzset();
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrane-test-XXXXXX";
    char* dir = mkdtemp(tmpl.data());
    if (!dir) return 2;
    testsupport::g_tempDir = dir;
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        std::string sub = testsupport::g_tempDir + "/" + v;
        std::filesystem::create_directories(sub);
        setenv(v, sub.c_str(), 1);
    }
    testsupport::setNow(2026, 1, 7, 9, 0, 0);
    plat::sleeps::setRecording(true);
    testsupport::isolatePrinters();
    kdb::registerSchema();

    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (!std::getenv("KESTRANE_KEEP_TMP")) {
        std::error_code ec;
        std::filesystem::remove_all(testsupport::g_tempDir, ec);
    }
    return rc;
}
