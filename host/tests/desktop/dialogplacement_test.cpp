// Where dialogs open: centred over the window that opened them and wholly on
// the screen, their boxes over them. The reading-date dialog opens from the
// Meter page's book with its box; Billing Print opens from the Assessments/Billing
// page, which names no window for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>

#include "platform/ui.h"
#include "support/hostscreen.h"

using hosttest::HostOnScreen;

namespace {

RECT placeOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

// The dialog lies inside the main window and inside the screen, its centre
// within a few pixels of the centre of the window it opened over.
void expectCentredOver(HWND dialog, HWND over, HWND main) {
    const RECT d = placeOf(dialog), o = placeOf(over), m = placeOf(main);
    SCOPED_TRACE(testing::Message() << "dialog " << d.left << "," << d.top << " to " << d.right << "," << d.bottom
                                    << "; over " << o.left << "," << o.top << " to " << o.right << "," << o.bottom);
    EXPECT_TRUE(d.left >= 0 && d.top >= 0 && d.right <= plat::ui::kScreenWidth && d.bottom <= plat::ui::kScreenHeight);
    EXPECT_TRUE(d.left >= m.left && d.top >= m.top && d.right <= m.right && d.bottom <= m.bottom);
    EXPECT_LE(std::abs((d.left + d.right) - (o.left + o.right)), 2);
    EXPECT_LE(std::abs((d.top + d.bottom) - (o.top + o.bottom)), 2);
    // Where the model puts it is where it is seen.
    QWidget* shown = QApplication::topLevelAt(QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2));
    EXPECT_TRUE(shown && shown->isVisible());
}

}  // namespace

TEST(DialogPlacementOnScreen, TheReadingDateDialogAndItsBoxOpenOverTheMeterPage) {
    HostOnScreen host;
    hosttest::execute("insert into WaterGate (name) values ('Gate 7')");
    host.clickTab("Meter");
    host.lookUp(host.control(1320), "Ga", "Gate 7");
    host.retype(host.control(1322), "500");
    // No reading yet: Add Reading asks for the first reading's date.
    const auto box = host.screen.answerBox("OK", [&] { host.screen.click(host.control(1324)); });
    EXPECT_EQ(box.title, "Need Meter Reading Starting Date");
    HWND dialog = FindWindow(nullptr, "Set Meter Vitals");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(host.screen.shown(dialog));
    expectCentredOver(dialog, host.bookOnView(), *host.frame);  // the book opened it
    const QRect main = host.screen.widget(*host.frame)->frameGeometry();
    EXPECT_TRUE(main.contains(box.place)) << box.place.x() << "," << box.place.y();
}

TEST(DialogPlacementOnScreen, BillingPrintOpensOverTheMainWindow) {
    HostOnScreen host;
    host.chooseMenu("Books", "Reports");
    host.clickTab("Assessments/Billing");
    host.screen.click(host.control(1192));  // Billing Print, no holder chosen
    HWND dialog = FindWindow(nullptr, "Billing Print");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(host.screen.shown(dialog));
    expectCentredOver(dialog, *host.frame, *host.frame);
}
