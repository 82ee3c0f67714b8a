// Every part of every control a pointer can reach, clicked on every page of
// every book and in the meter disbursement dialog showing an existing order
// (its lists greyed), on a writing and on a read-only desk: each greyed
// control (the page's own greying, and the whole book greyed as a page
// waiting for its parties) on every part, the others on Qt's parts of them
// (scroll bars, their arrows, track and handle, headers, a combo box's arrow,
// a picker's button, a tab control's scroller). The program lives, what the
// pages show of the greyed controls is as it was, and the database file is
// the same byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "desktoptest/parts.h"
#include "support/hostscreen.h"
#include "support/sweep.h"
#include "testsupport/faults.h"

using hosttest::HostOnScreen;

namespace {

// North Gate's reading of 120 already disbursed into an order, and holders
// enough on the gate for the dialog's lists to scroll both ways.
void addDisbursedReading() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    for (int i = 0; i < 14; ++i) {
        const LONG holder = d.user("Holder with a long name " + std::to_string(i), "Ann");
        d.holding(holder, 1, 1, 5 + i);
        d.gateUser(1, holder);
    }
    const LONG reading = d.reading(1, {.reading = 900,
                                       .volume = 120,
                                       .start = "2026-04-01 00:00:00",
                                       .end = "2026-04-30 00:00:00",
                                       .flags = 0,
                                       .updated = "2026-05-01 08:00:00"});
    d.meterOrder(1, reading, "2026-05-01 09:00:00");
    plat::db::Pool::closeIdle(host::kDefaultConnect);
}

// The greyed list views on view under the window.
int greyedListsUnder(HWND parent) {
    int greyed = 0;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[64] = {};
        GetClassName(c, cls, sizeof cls);
        if (IsWindowVisible(c) && plat::equalsNoCase(cls, WC_LISTVIEW) && desktoptest::greyed(c)) ++greyed;
        greyed += greyedListsUnder(c);
    }
    return greyed;
}

void sweepEveryPart(const std::vector<std::string>& args) {
    hosttest::makeSweepDistrict();
    addDisbursedReading();
    const std::string file = plat::paths::toLinux(host::kDefaultDatabase);
    const auto rowsBefore = testsupport::everyRow(hosttest::programDatabase());
    plat::db::Pool::closeIdle(host::kDefaultConnect);
    const std::string bytesBefore = hosttest::fileBytes(file);
    desktoptest::Clicked clicked;
    {
        HostOnScreen host(host::libraryBooks(), args);
        host.screen.desktop().setUnattended(true);  // no company assessments yet: a page warns
        const int asked = host.screen.desktop().questionsAsked();

        host.chooseMenu("Books", "Data");
        host.clickTab("Meter");
        host.lookUp(host.control(1320), "No", "North Gate");
        host.clickRow(host.control(1641), 0);
        host.screen.click(host.control(1331));  // Disburse
        const HWND dialog = FindWindow(nullptr, "Meter Volume Disbursements");
        ASSERT_NE(dialog, nullptr);
        host.screen.settle();
        EXPECT_EQ(IsDlgButtonChecked(dialog, 1356), BST_CHECKED);  // Show Existing Orders
        EXPECT_GE(greyedListsUnder(dialog), 2);                    // its lists of holders and inventories
        clicked += desktoptest::clickEveryPartGreyedAndNot(host.screen, dialog, dialog);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(host.screen.desktop().questionsAsked(), asked);
        host.screen.click(GetDlgItem(dialog, 1));  // Done

        // Then every page of every book.
        hosttest::eachPage(host, [&](const QString&) {
            const std::multiset<std::string> windows = hosttest::shownWindows();
            clicked += desktoptest::clickEveryPartGreyedAndNot(host.screen, host.window, host.bookOnView());
            EXPECT_EQ(hosttest::shownWindows(), windows) << "a click opened (or closed) a window";
        });
    }
    std::printf("clicked %d parts of %d controls\n", clicked.parts, clicked.controls);
    EXPECT_GT(clicked.controls, 100);
    plat::db::setReadOnly(false);
    EXPECT_EQ(testsupport::everyRow(hosttest::programDatabase()), rowsBefore);
    plat::db::Pool::closeAllIdle();
    EXPECT_TRUE(hosttest::fileBytes(file) == bytesBefore) << "the database file changed";
}

}  // namespace

// Two suites, each a ctest group of its own ("Apart"), so they run side by
// side and beside the other groups: under a window manager each takes
// minutes, every click waiting for it.
TEST(EveryPartOnAWritingDeskApart, NoClickOnAnyPartOfAnyControlActsOrChangesTheDatabase) { sweepEveryPart({}); }

TEST(EveryPartOnAReadOnlyDeskApart, NoClickOnAnyPartOfAnyControlActsOrChangesTheDatabase) { sweepEveryPart({"-RO1"}); }
