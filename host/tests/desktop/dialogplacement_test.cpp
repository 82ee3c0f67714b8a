// Where dialogs open: centred over the window that opened them and wholly on
// the screen, their boxes over them. The reading-date dialog opens from the
// Meter page's book with its box; Billing Print opens from the Assessments/Billing
// page, which names no window for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "district.h"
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
    EXPECT_TRUE(d.left >= 0 && d.top >= 0 && d.right <= GetSystemMetrics(SM_CXSCREEN) &&
                d.bottom <= GetSystemMetrics(SM_CYSCREEN));
    EXPECT_TRUE(d.left >= m.left && d.top >= m.top && d.right <= m.right && d.bottom <= m.bottom);
    EXPECT_LE(std::abs((d.left + d.right) - (o.left + o.right)), 2);
    EXPECT_LE(std::abs((d.top + d.bottom) - (o.top + o.bottom)), 2);
    // Where the model puts it is where it is seen.
    QWidget* shown = QApplication::topLevelAt(QPoint((d.left + d.right) / 2, (d.top + d.bottom) / 2));
    EXPECT_TRUE(shown && shown->isVisible());
}

// The window of the page on view (its dialog, below the book's tab row).
HWND pageWindowOnView(HostOnScreen& host) {
    for (HWND c = GetWindow(host.bookOnView(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassName(c, cls, sizeof cls);
        if (IsWindowVisible(c) && std::string(cls) == "#32770") return c;
    }
    ADD_FAILURE() << "no page on view";
    return nullptr;
}

// A window as the screen shows it.
QRect onScreen(HostOnScreen& host, HWND hwnd) {
    QWidget* w = host.screen.widget(hwnd);
    return w ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : QRect();
}

// As the program places them, the dialog with its caption lies below the top
// of the page that opened it; as the screen shows them, it lies over the page
// and below the tab row (so never over the tabs or the menu bar), wholly on
// the screen. (What the screen shows is the dialog's client area: a window
// manager draws a frame of its own size around it, none is drawn offscreen.)
void expectOverPage(HostOnScreen& host, HWND dialog, HWND page) {
    EXPECT_GE(placeOf(dialog).top, placeOf(page).top) << "placed over the tab row";
    const QRect d = host.screen.widget(dialog)->geometry(), p = onScreen(host, page);
    SCOPED_TRACE(testing::Message() << "dialog " << d.x() << "," << d.y() << " " << d.width() << "x" << d.height()
                                    << "; page " << p.x() << "," << p.y() << " " << p.width() << "x" << p.height());
    EXPECT_GE(d.top(), p.top()) << "over the tab row (from " << onScreen(host, host.bookOnView()).top()
                                << ") or the menu";
    EXPECT_TRUE(QApplication::primaryScreen()->geometry().contains(d));
    EXPECT_TRUE(p.contains(d.center())) << "not over its page";
}

void addHoldersWithAMeter() {
    const auto db = hosttest::programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    const LONG holt = d.user("Holt", "Ann", std::nullopt), lamb = d.user("Lamb", "Bo", std::nullopt);
    const LONG northIrrigation = d.sourceType(d.source("North Canal"), d.type("Irrigation", 0.5), 0.5);
    d.holding(holt, northIrrigation, {.shares = 80, .units = 40});
    d.holding(lamb, northIrrigation, {.shares = 10, .units = 5});
    d.gateUser(d.gate("Gate 7"), holt);
    db.exec(
        "insert into WaterMeterReadings (watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt, flags, "
        "updt_dt) values (1, 500, 40, '2025-12-01 00:00:00', '2025-12-31 15:00:00', 0, '2026-01-01 08:00:00')");
}

}  // namespace

// Transfer Inventory Management (from Inventory Transfer), the Select User
// finder (Find of the User page, modal) and Meter Volume Disbursements (from
// the Meter page), each opened with the mouse at the window's first size and
// in the smallest window a clerk is given.
TEST(DialogPlacementOnScreen, TheNamedDialogsOpenOverTheirPageAndNeverOverTheTabRow) {
    hosttest::makeProgramDatabase();
    addHoldersWithAMeter();
    for (const bool small : {false, true}) {
        SCOPED_TRACE(small ? "a 1024 x 749 window" : "the first size");
        HostOnScreen host;
        // Moved (and made smaller) as a window manager or the clerk moves
        // it, still wholly on the screen (that of an X server may be smaller
        // than the offscreen one).
        QWidget* window = host.screen.widget(*host.frame);
        if (small) window->resize(1024, 720);
        const QRect screen = QApplication::primaryScreen()->availableGeometry();
        const QSize frame = window->frameGeometry().size();
        const QPoint movedTo(std::min(small ? 500 : 260, screen.right() + 1 - frame.width()),
                             std::min(small ? 300 : 180, screen.bottom() + 1 - frame.height()));
        window->move(movedTo);
        host.screen.settle();
        // It stays where it was put, and the program knows it is there.
        auto expectWhereMoved = [&] {
            POINT client{0, 0};
            ClientToScreen(*host.frame, &client);
            EXPECT_EQ(window->pos(), movedTo);
            EXPECT_EQ(QPoint(client.x, client.y), window->geometry().topLeft());
        };
        expectWhereMoved();

        host.chooseMenu("Books", "Contracts");
        expectWhereMoved();
        host.clickTab("Inventory Transfer");
        host.screen.type(host.control(1000), "Holt,");
        host.pick(host.control(1000), "Holt, Ann");
        HWND page = pageWindowOnView(host);
        host.screen.click(host.control(1135));  // Trans.Mgmt.
        HWND mgmt = FindWindow(nullptr, "Transfer Inventory Management");
        ASSERT_NE(mgmt, nullptr);
        {
            SCOPED_TRACE("Transfer Inventory Management");
            expectOverPage(host, mgmt, page);
        }
        host.screen.click(GetDlgItem(mgmt, IDOK));  // Done

        host.chooseMenu("Books", "Data");
        host.clickTab("User");
        page = pageWindowOnView(host);
        bool seen = false;
        hosttest::once(
            "Select User",
            [] {
                HWND select = FindWindow(nullptr, "Select User");
                return select && IsWindowVisible(select);
            },
            [&] {
                HWND select = FindWindow(nullptr, "Select User");
                SCOPED_TRACE("Select User");
                expectOverPage(host, select, page);
                seen = true;
                host.screen.click(GetDlgItem(select, IDCANCEL));
            });
        host.screen.click(host.control(1025));  // Find: until the finder is closed
        EXPECT_TRUE(seen);

        host.clickTab("Meter");
        host.lookUp(host.control(1320), "Ga", "Gate 7");
        host.clickRow(host.control(1641), 0);
        page = pageWindowOnView(host);
        host.screen.click(host.control(1331));  // Disburse
        HWND disburse = FindWindow(nullptr, "Meter Volume Disbursements");
        ASSERT_NE(disburse, nullptr);
        {
            SCOPED_TRACE("Meter Volume Disbursements");
            expectOverPage(host, disburse, page);
        }
        host.screen.click(GetDlgItem(disburse, IDOK));  // Done
    }
}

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
