// Loading the library builds and starts its application object.
#include <gtest/gtest.h>

#include "tamsett/tamsett.h"

TEST(Library, LoadingBuildsTheApplicationObjectOnceWithTheLibrarysOwnHandle) {
    HMODULE module = tamsett::moduleHandle();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, GetModuleHandle("Tamsett40.dll"));
    EXPECT_NE(module, brastow::moduleHandle());
    EXPECT_EQ(TamsettApp.m_hInstance, module);
    EXPECT_EQ(TamsettApp.m_strAppName, "Tamsett40");
    EXPECT_EQ(TamsettApp.m_strRegistryKey, "Vantorel 40");
    // The framework's, the data library's and this one's share the framework's state.
    const int owners = brastow::stateOwners();
    EXPECT_EQ(owners, 3);
    // A second load finds the same library and makes no second object.
    EXPECT_EQ(LoadLibrary("Tamsett40.dll"), module);
    EXPECT_EQ(brastow::stateOwners(), owners);
    {
        // A second object keeps the handle of the first.
        CTamsettApp second;
        EXPECT_EQ(tamsett::moduleHandle(), module);
        EXPECT_EQ(brastow::stateOwners(), owners + 1);
        EXPECT_TRUE(second.InitInstance());
        EXPECT_EQ(second.m_strRegistryKey, "Vantorel 40");
    }
    EXPECT_EQ(brastow::stateOwners(), owners);
}
