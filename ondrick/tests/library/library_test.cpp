// Loading the library builds and starts its application object.
#include <gtest/gtest.h>

#include "ondrick/ondrick.h"

TEST(Library, LoadingBuildsTheApplicationObjectOnceWithTheLibrarysOwnHandle) {
    HMODULE module = ondrick::moduleHandle();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, GetModuleHandle("Ondrick40.dll"));
    EXPECT_EQ(OndrickApp.m_hInstance, module);
    EXPECT_EQ(OndrickApp.m_strAppName, "Ondrick40");
    EXPECT_EQ(OndrickApp.m_strRegistryKey, "Vantorel 40");
    const int owners = brastow::stateOwners();
    EXPECT_EQ(LoadLibrary("Ondrick40.dll"), module);
    EXPECT_EQ(brastow::stateOwners(), owners);
    {
        // A second object keeps the handle of the first.
        COndrickApp second;
        EXPECT_EQ(ondrick::moduleHandle(), module);
        EXPECT_EQ(brastow::stateOwners(), owners + 1);
        EXPECT_TRUE(second.InitInstance());
        EXPECT_EQ(second.m_strRegistryKey, "Vantorel 40");
    }
    EXPECT_EQ(brastow::stateOwners(), owners);
}
