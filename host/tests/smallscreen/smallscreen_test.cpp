// kestrane40 on a screen of 1024 x 768, the smallest it is made for: the
// main window opens inside the screen, the assessment page's buttons take a
// click, and a page larger than a window made smaller scrolls so that its
// buttons can be brought into sight and clicked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

class SmallScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktoptest::Screen::useScreenSize(1024, 768); }
};

// Ann holds 80 shares; an entity without allocations asks 1.00 a share.
void addAnAssessment() {
    execute("insert into users (nameL, nameF) values ('Avery', 'Ann')");
    execute("insert into WaterSource (name) values ('North')");
    execute("insert into WaterType (name, shareAllocation) values ('Irrigation', 1)");
    execute("insert into WaterSourceType (watersourceID, watertypeID) values (1, 1)");
    execute("insert into WaterTypeUser (userID, watersourcetypeID, waterShares) values (1, 1, 80)");
    execute("insert into WaterTax (name, tax, taxMin) values ('Canal', 1000, 0)");
    execute(
        "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal, updt_dt) "
        "values (1, 80, 1, 1, '2026-01-02 08:00:00')");
}

bool dialogShown(const char* caption) {
    HWND w = FindWindow(nullptr, caption);
    return w && IsWindowVisible(w);
}

// The page's scroll bar of this direction inside the book, if shown.
QScrollBar* pageBar(QWidget* book, Qt::Orientation orientation) {
    for (auto* bar : book->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->property("kestranePageScroll").toBool() && bar->orientation() == orientation && bar->isVisible())
            return bar;
    return nullptr;
}

// Clicks in the bar's track past its handle, as a person pages down, until
// the point of the window is in sight within the book (or the bar ends).
void pageUntilInSight(HostOnScreen& host, QScrollBar* bar, HWND control) {
    QWidget* book = host.screen.widget(host.bookOnView());
    for (int clicks = 0; clicks < 20; ++clicks) {
        const QPoint centre = book->mapFromGlobal(host.screen.centre(control));
        const bool inSight = bar->orientation() == Qt::Vertical ? centre.y() < bar->geometry().bottom() - 2
                                                                  : centre.x() < bar->geometry().right() - 2;
        if (inSight || bar->value() == bar->maximum()) return;
        const QPoint track = bar->orientation() == Qt::Vertical ? QPoint(bar->width() / 2, bar->height() - 20)
                                                                : QPoint(bar->width() - 20, bar->height() / 2);
        host.screen.clickAt(bar, track);
    }
}

}  // namespace

TEST_F(SmallScreen, TheMainWindowOpensInsideTheScreenAndTheAssessmentButtonsTakeClicks) {
    HostOnScreen host;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    RECT model{};
    GetWindowRect(host.window, &model);
    EXPECT_TRUE(model.left >= 0 && model.top >= 0 && model.right <= 1024 && model.bottom <= 768)
        << model.left << "," << model.top << " " << model.right << "," << model.bottom;
    const QRect shown = host.screen.widget(host.window)->geometry();
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                        << shown.height();

    addAnAssessment();
    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Assessments/Billing");
    for (int id : {1, 1060}) EXPECT_TRUE(screen.contains(host.screen.centre(host.control(id)))) << id;
    host.screen.click(host.control(1));  // Create Assessments
    EXPECT_TRUE(dialogShown("Create Assessments"));
    host.screen.click(GetDlgItem(FindWindow(nullptr, "Create Assessments"), 2));  // Done
    host.screen.click(host.control(1060));  // Create Billing
    EXPECT_TRUE(dialogShown("Create Billing"));
}

TEST_F(SmallScreen, APageLargerThanTheWindowScrollsToItsButtonsAndBack) {
    HostOnScreen host;
    addAnAssessment();
    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Assessments/Billing");
    // The clerk makes the window smaller than the page, as a person drags its corner.
    host.screen.widget(host.window)->resize(560, 380);
    host.screen.settle();
    const HWND create = host.control(1060);  // Create Billing, at the page's lower right
    EXPECT_NE(host.screen.missedBy(create), "") << "the page should not fit the window";

    QWidget* book = host.screen.widget(host.bookOnView());
    QScrollBar* down = pageBar(book, Qt::Vertical);
    QScrollBar* across = pageBar(book, Qt::Horizontal);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(across, nullptr);
    pageUntilInSight(host, down, create);
    pageUntilInSight(host, across, create);
    EXPECT_EQ(host.screen.missedBy(create), "");
    host.screen.click(create);
    EXPECT_TRUE(dialogShown("Create Billing"));
    host.screen.click(GetDlgItem(FindWindow(nullptr, "Create Billing"), 2));

    // Made large again, the page is back where it was and the bars are gone.
    host.screen.widget(host.window)->resize(1000, 700);
    host.screen.settle();
    EXPECT_EQ(pageBar(book, Qt::Vertical), nullptr);
    EXPECT_EQ(pageBar(book, Qt::Horizontal), nullptr);
    EXPECT_EQ(host.screen.missedBy(host.control(1)), "");
}
