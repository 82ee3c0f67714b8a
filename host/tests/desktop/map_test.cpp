// The tree book on the desktop, opened from the Books menu with the mouse on
// the program's own database: its tree in the main window while the book is
// on view, gone from view with another book.
#include <gtest/gtest.h>

#include "ondrick/ondricktree.h"
#include "support/hostscreen.h"
#include "testsupport/desktop.h"

using hosttest::HostOnScreen;

TEST(TreeBookOnScreen, BooksMapShowsTheMapTreeUntilAnotherBookIsChosen) {
    HostOnScreen host;
    host.chooseMenu("Books", "Map");
    EXPECT_EQ(host.tabs(), QStringList{"Vantorel Map"});
    EXPECT_EQ(host.currentTab(), "Vantorel Map");
    HWND tree = host.control(ondrickTree::kId);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(host.screen.shown(tree));
    EXPECT_EQ(host.screen.missedBy(tree), "");
    EXPECT_EQ(testsupport::Dialog(host.window).items(ondrickTree::kId),
              (testsupport::Items{"System Map", "Water Source and Types"}));
    // Its place in the main window: 10 in, 52 down.
    RECT at{};
    GetWindowRect(tree, &at);
    MapWindowPoints(nullptr, host.window, reinterpret_cast<POINT*>(&at), 2);
    EXPECT_EQ(at.left, 10);
    EXPECT_EQ(at.top, 52);
    host.screen.grab(*host.frame, "map.png");

    host.chooseMenu("Books", "Contracts");
    EXPECT_FALSE(host.screen.shown(tree));
    host.chooseMenu("Books", "Map");
    EXPECT_TRUE(host.screen.shown(tree));
    EXPECT_TRUE(host.screen.desk().boxes().empty());
}
