// The data book's reference pages on the desktop: each tab clicked shows its
// page with its own fields; a gate typed and added with real keys and clicks
// is listed.
#include <gtest/gtest.h>

#include "support/hostscreen.h"

using hosttest::HostOnScreen;

TEST(ReferencePagesOnScreen, EachTabClickedShowsItsPage) {
    struct Tab {
        const char* caption;
        int field;  // a control only that page has
        const char* fieldText;
    };
    HostOnScreen host;
    for (const Tab& tab :
         {Tab{"Share Categories", 1176, ""}, Tab{"User Gates/Meters", 1021, ""}, Tab{"Gates/Meters", 1149, ""},
          Tab{"Sources", 1063, ""}, Tab{"In Care Of", 1035, ""}, Tab{"User", 1432, " Identification "}}) {
        SCOPED_TRACE(tab.caption);
        host.clickTab(tab.caption);
        EXPECT_EQ(host.currentTab(), tab.caption);
        HWND field = host.control(tab.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(host.screen.text(field), tab.fieldText);
    }
    host.screen.grab(*host.frame, "userpage.png");
}

TEST(ReferencePagesOnScreen, AGateTypedAndAddedIsListed) {
    HostOnScreen host;
    host.clickTab("Gates/Meters");
    host.screen.type(host.control(1149), "North Gate");
    host.screen.click(host.control(1024));
    EXPECT_EQ(host.screen.text(host.control(1149)), "");
    EXPECT_EQ(host.screen.items(host.control(1150)), QStringList{"North Gate"});
    EXPECT_EQ(host.screen.desktop().questionsAsked(), 0);
}
