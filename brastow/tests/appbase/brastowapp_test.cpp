/*
 * Tests how application objects share one set of locks through a count of owners. Loading a
 * library or building an object adds an owner, unloading or destroying one removes it, and the
 * locks exist while the count is above 0. The test libraries report their events into g_events,
 * which the tests compare in order.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "brastow/brastowapp.h"
#include "platform/profile.h"
#include "platform/sync.h"

namespace {
std::vector<std::string> g_events;

// The mutex addresses, so that comparing two results shows whether the locks were made anew.
std::vector<std::recursive_mutex*> locks() {
    return {brastow::sharedQueryLock()->mutex, brastow::connectTemplateLock()->mutex,
            brastow::currentFolderLock()->mutex};
}

// The attempt needs a thread of its own: a recursive mutex would let its owner in again, and the
// answer would always be free.
bool lockedByAnotherThread(CRITICAL_SECTION* cs) {
    bool free = false;
    std::thread([&] {
        free = cs->mutex->try_lock();
        if (free) cs->mutex->unlock();
    }).join();
    return !free;
}
}  // namespace

// The test libraries report what happens to their application objects.
extern "C" void appbaseFixtureEvent(const char* library, const char* event) {
    g_events.push_back(std::string(library) + " " + event);
}

TEST(ApplicationBase, FrameworkObjectIsStartedWhenTheLibraryLoads) {
    HMODULE module = brastow::moduleHandle();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, GetModuleHandle("Brastow40.dll"));
    EXPECT_EQ(BrastowApp.m_hInstance, module);
    EXPECT_EQ(BrastowApp.m_strAppName, "Brastow40");
    EXPECT_EQ(BrastowApp.m_strRegistryKey, "Vantorel 40");
    EXPECT_EQ(BrastowApp.InitInstance(), CWinApp().InitInstance());
    // so the application profile lives in the registry under the key
    EXPECT_TRUE(BrastowApp.WriteProfileString("windows", "device", "PDF"));
    EXPECT_EQ(plat::registry::readString("Software\\Vantorel 40\\Brastow40\\windows", "device"), "PDF");
    EXPECT_EQ(brastow::stateOwners(), 1);
    for (auto* m : locks()) EXPECT_NE(m, nullptr);
}

TEST(ApplicationBase, DerivedLibrariesShareTheLocksAndUnloadingOneKeepsThem) {
    HMODULE module = brastow::moduleHandle();
    const auto before = locks();

    ASSERT_NE(LoadLibrary("AppTestA40.dll"), nullptr);
    ASSERT_NE(LoadLibrary("AppTestB40.dll"), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"AppTestA40 built", "AppTestA40 InitInstance", "AppTestB40 built",
                                                  "AppTestB40 InitInstance"}));
    // The library's own object and one for each of the two test libraries.
    EXPECT_EQ(brastow::stateOwners(), 3);
    EXPECT_EQ(brastow::moduleHandle(), module);  // not loaded again
    EXPECT_EQ(locks(), before);                  // not made again

    // Leaves only the unloading events for the next comparison.
    g_events.clear();
    // RTLD_NOLOAD finds the library already loaded but still adds a reference, so two closes are
    // needed before it unloads.
    void* a = dlopen(APPTEST_A40, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(a, nullptr);
    dlclose(a);  // our reference
    dlclose(a);  // LoadLibrary's
    EXPECT_EQ(g_events, (std::vector<std::string>{"AppTestA40 ExitInstance", "AppTestA40 destroyed"}));
    EXPECT_EQ(brastow::stateOwners(), 2);
    EXPECT_EQ(brastow::moduleHandle(), module);
    ASSERT_EQ(locks(), before);
    for (CRITICAL_SECTION* cs :
         {brastow::sharedQueryLock(), brastow::connectTemplateLock(), brastow::currentFolderLock()}) {
        EnterCriticalSection(cs);
        EnterCriticalSection(cs);  // recursive
        EXPECT_TRUE(lockedByAnotherThread(cs));
        LeaveCriticalSection(cs);
        // Entered twice, so only the second leave frees it for other threads.
        LeaveCriticalSection(cs);
        EXPECT_FALSE(lockedByAnotherThread(cs));
    }

    void* b = dlopen(APPTEST_B40, RTLD_NOW | RTLD_NOLOAD);
    dlclose(b);
    dlclose(b);
    EXPECT_EQ(brastow::stateOwners(), 1);
}

TEST(ApplicationBase, LastOwnerDeletesTheLocks) {
    // Whichever owner comes last deletes them; a local object is one more.
    const int owners = brastow::stateOwners();
    {
        CBrastowApp local;
        EXPECT_EQ(brastow::stateOwners(), owners + 1);
        EXPECT_EQ(local.m_hInstance, nullptr);  // only a library's own object is started
    }
    EXPECT_EQ(brastow::stateOwners(), owners);
    EXPECT_NE(brastow::sharedQueryLock()->mutex, nullptr);
    // Brings the count to 0 without destroying the objects, which is the moment the locks are
    // deleted.
    for (int i = 0; i < owners; ++i) brastow::releaseStateOwner();  // as their destruction does
    for (auto* m : locks()) EXPECT_EQ(m, nullptr);
    // Puts the owners back, so that the objects' real destruction later finds the count it
    // expects.
    for (int i = 0; i < owners; ++i) brastow::addStateOwner();
    for (auto* m : locks()) EXPECT_NE(m, nullptr);
}
