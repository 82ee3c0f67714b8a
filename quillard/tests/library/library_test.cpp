// Loading the library builds and starts its application object.
#include <gtest/gtest.h>

#include "platform/profile.h"
#include "quillard/quillard.h"

TEST(Library, LoadingBuildsTheApplicationObjectWithTheLibrarysOwnHandle) {
    HMODULE module = quillard::moduleHandle();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module, GetModuleHandle("Quillard40.dll"));
    EXPECT_NE(module, brastow::moduleHandle());
    EXPECT_EQ(QuillardApp.m_hInstance, module);
    EXPECT_EQ(QuillardApp.m_strAppName, "Quillard40");
    EXPECT_EQ(QuillardApp.m_strRegistryKey, "Vantorel 40");
    // It shares the framework's process-wide state with the framework's own object.
    EXPECT_EQ(brastow::stateOwners(), 2);
    // A second load finds the same library and makes no second object.
    EXPECT_EQ(LoadLibrary("Quillard40.dll"), module);
    EXPECT_EQ(brastow::stateOwners(), 2);
}

TEST(Library, SettingsGoThroughTheFrameworksProfileSection) {
    EXPECT_TRUE(QuillardApp.writeProfileString("WaterWeekDay", "4"));
    EXPECT_EQ(BrastowApp.getProfileString("WaterWeekDay", "1"), "4");
    EXPECT_EQ(plat::profile::read(plat::profile::winIniPath(), "brastow40", "WaterWeekDay"), "4");
    EXPECT_EQ(QuillardApp.getProfileString("UseFieldWrapping", "1"), "1");
}
