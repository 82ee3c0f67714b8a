// kestrane40 on a screen of 1024 x 768, the smallest it is made for: the
// main window opens inside the screen, the assessment page's buttons take a
// click, and a page larger than a window made smaller scrolls, by its bars,
// the wheel and the Tab key, so that every button can be reached.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commoncontrols.h"
#include "platform/cstring.h"
#include "support/hostscreen.h"

using hosttest::execute;
using hosttest::HostOnScreen;

namespace {

class SmallScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { desktoptest::Screen::useScreenSize(1024, 768); }
};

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

// A notch of the mouse wheel (away from the user when `up`) over the middle
// of the window's widget.
void turnWheel(HostOnScreen& host, HWND over, bool up) {
    QWidget* widget = host.screen.widget(over);
    host.screen.wheelAt(widget, QPoint(widget->width() / 2, widget->height() / 2), up ? 1 : -1);
}

// The dialog of the page on view.
HWND pageOnView(HWND book) {
    for (HWND c = GetWindow(book, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[16] = {};
        GetClassName(c, cls, sizeof cls);
        if (IsWindowVisible(c) && std::string_view(cls) == "#32770") return c;
    }
    return nullptr;
}

// The control of the page on view with this id (the tabs' arrows, shown in a
// narrow window, have an id of their own).
HWND onPage(HWND book, int id) {
    const HWND page = pageOnView(book);
    return page ? GetDlgItem(page, id) : nullptr;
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

std::string describe(HWND hwnd) {
    char cls[64] = {}, text[64] = {};
    GetClassName(hwnd, cls, sizeof cls);
    GetWindowText(hwnd, text, sizeof text);
    return std::string(cls) + " " + std::to_string(GetDlgCtrlID(hwnd)) + " \"" + text + "\"";
}

// The buttons (but group boxes) and fields shown inside the window.
void collectControls(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) continue;
        char cls[64] = {};
        GetClassName(c, cls, sizeof cls);
        const std::string_view name(cls);
        const bool button = plat::equalsNoCase(name, "Button");
        if ((button && (GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX) ||
            plat::equalsNoCase(name, "Edit") || plat::equalsNoCase(name, "ComboBox") ||
            plat::equalsNoCase(name, "ListBox") || name == WC_LISTVIEW || name == WC_TREEVIEW ||
            name == DATETIMEPICK_CLASS || name == MONTHCAL_CLASS || name.starts_with("RichEdit"))
            out.push_back(c);
        else if (!button)
            collectControls(c, out);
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

    hosttest::addAnAssessment();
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

    // The wheel over the middle of the page takes it back to its top, where
    // the user box is.
    const HWND users = host.control(1000);
    EXPECT_NE(host.screen.missedBy(users), "");
    for (int notch = 0; notch < 10 && down->value() > 0; ++notch) turnWheel(host, host.bookOnView(), true);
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

// Lease Agreement in a window smaller than it, disabled while it waits for
// the lease's parties and enabled once both are chosen: the wheel turned with
// the pointer over any point of the page in sight scrolls the page, over its
// empty parts and its labels as over a list that has nothing to scroll; a
// list or box that scrolls itself keeps the turn.
TEST_F(SmallScreen, TheWheelScrollsAPageLargerThanTheWindowFromAnywhereOverIt) {
    for (const bool parties : {false, true}) {
        SCOPED_TRACE(parties ? "both parties chosen" : "waiting for its parties");
        HostOnScreen host;
        host.screen.desktop().setUnattended(true);
        host.chooseMenu("Books", "Contracts");
        if (parties) {
            hosttest::addLeaseHolders();
            host.chooseLeaseParties();
        }
        host.clickTab("Lease Agreement");
        ASSERT_EQ(IsWindowEnabled(pageOnView(host.bookOnView())) != FALSE, parties);
        resizeWindow(host, QSize(640, 480));
        QScrollBar* down = pageBar(host, Qt::Vertical);
        ASSERT_NE(down, nullptr) << "the page should not fit the window";
        QWidget* page = host.screen.widget(pageOnView(host.bookOnView()));
        QWidget* book = host.screen.widget(host.bookOnView());
        // The part of the page in sight, as points of the page.
        const QRect inSight = QRect(page->mapFrom(book, QPoint(0, 0)), book->size()).intersected(page->rect());
        int turned = 0;
        for (int row = 1; row < 8; ++row) {
            for (int column = 1; column < 8; ++column) {
                const QPoint at(inSight.left() + inSight.width() * column / 8,
                                inSight.top() + inSight.height() * row / 8);
                QWidget* under = QApplication::widgetAt(page->mapToGlobal(at));
                if (!under || (under != page && !page->isAncestorOf(under))) continue;  // a bar, the tabs
                bool scrollsItself = false;
                for (QWidget* w = under; w && w != page; w = w->parentWidget()) {
                    auto* area = qobject_cast<QAbstractScrollArea*>(w);
                    scrollsItself = scrollsItself || (w->isEnabled() && qobject_cast<QComboBox*>(w)) ||
                                    (area && area->isEnabled() && area->verticalScrollBar()->maximum() > 0);
                }
                if (scrollsItself) continue;
                ++turned;
                SCOPED_TRACE(std::string("over ") + under->metaObject()->className() + " at " + std::to_string(at.x()) +
                             "," + std::to_string(at.y()));
                ASSERT_EQ(down->value(), 0);
                host.screen.wheelAt(page, at, -1);
                EXPECT_GT(down->value(), 0) << "a turn towards the user left the page where it was";
                // Back to the top by the bar's first arrow.
                for (int clicks = 0; clicks < 20 && down->value() > 0; ++clicks)
                    host.screen.clickAt(down, QPoint(8, 8));
            }
        }
        EXPECT_GT(turned, 30);
    }
}

TEST_F(SmallScreen, AWindowLargeEnoughShowsNoBarsAndEveryControlWhereThePagePutsIt) {
    HostOnScreen host;
    hosttest::addAnAssessment();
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

    // The assessment page fills a large window and scrolls in a small one:
    // its buttons are reached by the bars.
    host.clickTab("User Assessments/Billing");
    for (QSize size : {QSize(800, 600), QSize(640, 480)}) {
        resizeWindow(host, size);
        for (int id : {1064, 1, 1060}) {
            for (Qt::Orientation o : {Qt::Vertical, Qt::Horizontal})
                if (QScrollBar* bar = pageBar(host, o)) pageUntilInSight(host, bar, onPage(host, id));
            EXPECT_EQ(host.screen.missedBy(onPage(host, id)), "") << id << " at " << size.width();
        }
    }
    // Nothing assessed yet: Create Billing, in sight, says so.
    const auto told = host.screen.answerBox("OK", [&] { host.screen.click(onPage(host, 1060)); });
    EXPECT_EQ(told.title, "No Individual Assessments");
}

// Each book's pages turned by Ctrl+Tab, in a window of the first size and in
// one 640 pixels wide: a page too large for the small window scrolls rather
// than laying its buttons and fields over each other (the two that overlap
// in the small window overlap in the large one too, as their page puts them).
TEST_F(SmallScreen, EveryPageScrollsRatherThanLayingItsControlsOverEachOther) {
    HostOnScreen host;
    host.screen.desktop().setUnattended(true);  // no company assessments yet: a page warns
    using Overlaps = std::set<std::string>;
    auto overlapping = [&] {
        std::vector<HWND> controls;
        collectControls(*host.frame, controls);
        Overlaps out;
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                RECT a{}, b{};
                GetWindowRect(controls[i], &a);
                GetWindowRect(controls[j], &b);
                if (std::max(a.left, b.left) < std::min(a.right, b.right) &&
                    std::max(a.top, b.top) < std::min(a.bottom, b.bottom))
                    out.insert(describe(controls[i]) + " and " + describe(controls[j]));
            }
        return out;
    };
    std::map<std::string, Overlaps> large;
    for (const bool small : {false, true}) {
        if (small) resizeWindow(host, QSize(640, 480));
        for (const host::BookEntry& entry : host::libraryBooks()) {
            const QString book = hosttest::detail::plain(QString::fromStdString(entry.caption));
            host.chooseMenu("Books", book);
            for (qsizetype turn = 0; turn < host.tabs().size(); ++turn) {
                const std::string page = book.toStdString() + " / " + host.currentTab().toStdString();
                if (!small) {
                    large[page] = overlapping();
                } else {
                    for (const std::string& pair : overlapping())
                        EXPECT_TRUE(large[page].count(pair)) << page << ": " << pair << " overlap";
                }
                host.screen.key(Qt::Key_Tab, Qt::ControlModifier);
            }
        }
    }
    EXPECT_FALSE(large.empty());
}
