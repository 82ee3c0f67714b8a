// kestrane40 on a screen of 1024 x 768, the smallest it is made for: the
// main window opens inside the screen, the assessment page's buttons take a
// click.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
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
    // Nothing assessed yet: Create Billing says so.
    const auto told = host.screen.answerBox("OK", [&] { host.screen.click(host.control(1060)); });
    EXPECT_EQ(told.title, "No Individual Assessments");
}
