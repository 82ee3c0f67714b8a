// kestrane40 on a screen of 1024 x 768, the smallest it is made for: the
// main window opens inside the screen, the assessment page's buttons take a
// click, and a page larger than a window made smaller scrolls, by its bars,
// the wheel and the Tab key, so that every button can be reached.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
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

// The clerk makes the main window this size, as a person drags its corner.
void resizeWindow(HostOnScreen& host, QSize size) {
    host.screen.widget(host.window)->resize(size);
    host.screen.settle();
}

// The book's scroll bar of this direction on the screen, if shown.
QScrollBar* pageBar(HostOnScreen& host, Qt::Orientation orientation) {
    QWidget* book = host.screen.widget(host.bookOnView());
    if (!book) return nullptr;
    for (auto* bar : book->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->orientation() == orientation && bar->isVisible()) return bar;
    return nullptr;
}

// Clicks in the bar's track past its handle, as a person pages on, until the
// window is in sight (or the bar ends).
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

// A notch of the mouse wheel (away from the user when `up`) over a point of
// the window's widget.
void turnWheel(HostOnScreen& host, HWND over, bool up) {
    QWidget* widget = host.screen.widget(over);
    const QPoint at(widget->width() / 2, widget->height() / 2);
    QWheelEvent turn(at, widget->mapToGlobal(at), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &turn);
    host.screen.settle();
}

// The control of the page on view with this id (the tabs' arrows, shown in a
// narrow window, have an id of their own).
HWND onPage(HWND book, int id) {
    for (HWND c = GetWindow(book, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassName(c, cls, sizeof cls);
        if (IsWindowVisible(c) && std::string_view(cls) == "#32770") return GetDlgItem(c, id);
    }
    return nullptr;
}
HWND onPage(HostOnScreen& host, int id) { return onPage(host.bookOnView(), id); }

// The control's place in its page.
POINT placeInPage(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(control), &at);
    return at;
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

// The User Billing page is laid out by its template (template 4005): "Create
// UoM Order Bill Rate(s)" and "Generate UoM Order Billing" (which opens the
// order billing's Create Billing dialog) lie at its lower right.
TEST_F(SmallScreen, APageLargerThanTheWindowScrollsSoEveryButtonCanBeClicked) {
    HostOnScreen host;
    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Billing");
    resizeWindow(host, QSize(640, 480));
    const HWND generate = host.control(1100);
    EXPECT_NE(host.screen.missedBy(generate), "") << "the page should not fit the window";

    // The bars bring the button into sight; a click on it opens its dialog.
    QScrollBar* down = pageBar(host, Qt::Vertical);
    QScrollBar* across = pageBar(host, Qt::Horizontal);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(across, nullptr);
    pageUntilInSight(host, down, generate);
    pageUntilInSight(host, across, generate);
    ASSERT_EQ(host.screen.missedBy(generate), "");
    host.screen.click(generate);
    ASSERT_TRUE(dialogShown("Create Billing"));
    host.screen.click(GetDlgItem(FindWindow(nullptr, "Create Billing"), 2));  // Done

    // The wheel over the page takes it back to its top, where the user box is.
    const HWND users = host.control(1000);
    EXPECT_NE(host.screen.missedBy(users), "");
    for (int notch = 0; notch < 10 && down->value() > 0; ++notch) turnWheel(host, host.control(1017), true);
    EXPECT_EQ(down->value(), 0);
    for (QScrollBar* bar : {down, across})
        if (bar->value() > 0) host.screen.clickAt(bar, QPoint(8, 8));  // its first arrow, until back
    EXPECT_EQ(host.screen.missedBy(users), "");

    // Tab from the first field through the page to the buttons at its foot:
    // each control the focus comes to is in sight.
    host.screen.click(host.control(1074));  // Payment
    for (int presses = 0; presses < 20 && GetDlgCtrlID(GetFocus()) != 1097; ++presses) {
        host.screen.key(Qt::Key_Tab);
        EXPECT_EQ(host.screen.missedBy(GetFocus()), "") << GetDlgCtrlID(GetFocus());
    }
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1097);
}

TEST_F(SmallScreen, AWindowLargeEnoughShowsNoBarsAndEveryControlWhereThePagePutsIt) {
    HostOnScreen host;
    addAnAssessment();
    host.chooseMenu("Books", "Contracts");
    host.clickTab("User Billing");
    const QSize opened = host.screen.widget(host.window)->size();
    const HWND generate = host.control(1100);
    const POINT placed{plat::ui::dluToPixelsX(373), plat::ui::dluToPixelsY(272)};
    auto atTemplatePlace = [&] {
        const POINT at = placeInPage(generate);
        return at.x == placed.x && at.y == placed.y;
    };
    EXPECT_TRUE(atTemplatePlace());
    EXPECT_EQ(pageBar(host, Qt::Vertical), nullptr);
    EXPECT_EQ(pageBar(host, Qt::Horizontal), nullptr);

    // Made small and scrolled, then as large as it opened: the page is back as it was.
    resizeWindow(host, QSize(640, 480));
    QScrollBar* down = pageBar(host, Qt::Vertical);
    ASSERT_NE(down, nullptr);
    pageUntilInSight(host, down, generate);
    EXPECT_FALSE(atTemplatePlace());
    resizeWindow(host, opened);
    EXPECT_EQ(pageBar(host, Qt::Vertical), nullptr);
    EXPECT_EQ(pageBar(host, Qt::Horizontal), nullptr);
    EXPECT_TRUE(atTemplatePlace());
    EXPECT_EQ(host.screen.missedBy(generate), "");

    // The assessment page lays itself out in any window: its buttons stay in sight.
    host.clickTab("User Assessments/Billing");
    for (QSize size : {QSize(800, 600), QSize(640, 480)}) {
        resizeWindow(host, size);
        EXPECT_EQ(pageBar(host, Qt::Vertical), nullptr) << size.width();
        for (int id : {1, 1060}) EXPECT_EQ(host.screen.missedBy(onPage(host, id)), "") << id << " at " << size.width();
    }
    host.screen.click(onPage(host, 1));  // Create Assessments
    EXPECT_TRUE(dialogShown("Create Assessments"));
}
