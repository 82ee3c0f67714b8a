/*
 * Exercises module lookup by Windows names, critical sections, task memory and the diagnostic log,
 * each test on its own.
 */
#include <gtest/gtest.h>

#include "platform/app.h"
#include "platform/diaglog.h"
#include "platform/memory.h"
#include "platform/sync.h"

TEST(Modules, WindowsNamesFindTheRegisteredLibrary) {
    HMODULE m = plat::registerModule("TestLib40");
    EXPECT_EQ(LoadLibrary("TestLib40.dll"), m);
    // Directory, letter case and the .dll ending are ignored, so this path still finds TestLib40.
    EXPECT_EQ(LoadLibrary("C:\\Windows\\testlib40.DLL"), m);
    EXPECT_EQ(GetModuleHandle("testlib40"), m);
    EXPECT_EQ(plat::moduleName(m), "TestLib40");
    EXPECT_EQ(GetModuleHandle("NoSuchLib.dll"), nullptr);
    EXPECT_EQ(LoadLibrary("NoSuchLib.dll"), nullptr);
}

TEST(Base, LocksAreRecursiveAndTaskMemoryIsOneHeap) {
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    // The same thread enters twice, which would hang on a lock that is not recursive; each entry
    // needs its own leave.
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
    EXPECT_EQ(cs.mutex, nullptr);
    char* p = static_cast<char*>(CoTaskMemAlloc(4));
    p = static_cast<char*>(CoTaskMemRealloc(p, 65535));
    p[65534] = 1;
    CoTaskMemFree(p);
}

TEST(DiagLog, WritesStampedLinesUnderTheStateHome) {
    plat::diag::log("refused figure: %s", "allocation 0");
    EXPECT_NE(plat::diag::path().find("XDG_STATE_HOME"), std::string::npos);
    // Compares the whole log, so the clock must stand at this time and no earlier line may be in
    // it.
    EXPECT_EQ(plat::diag::text(), "2026-01-07 09:00:00 refused figure: allocation 0\n");
}
