// kestrane40's main window on the offscreen desktop, driven as a person does:
// menus chosen and tabs clicked with the mouse, fields typed into with keys.
//
//   hosttest::HostOnScreen host;                 // the program's own books
//   host.chooseMenu("Books", "SQL Console");
//   host.clickTab("Query");
//   host.screen.type(host.control(1300), "select name from state");
//   host.screen.click(host.control(1301));
#pragma once
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QComboBox>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QString>
#include <QTabBar>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktoptest/look.h"
#include "desktoptest/screen.h"
#include "desktoptest/windowsystem.h"
#include "host/books.h"
#include "host/mainframe.h"
#include "host/startup.h"
#include "kdb/schema.h"
#include "platform/clock.h"
#include "platform/commoncontrols.h"
#include "district.h"
#include "platform/dbconnection.h"
#include "platform/paths.h"
#include "testsupport/testdatabase.h"

namespace hosttest {

class HostOnScreen {
public:
    // How far the start is taken: until the program waits for input (its
    // posted work done), or only until the window system shows the window.
    enum class Start { Settled, Shown };
    explicit HostOnScreen(std::vector<host::BookEntry> books = host::libraryBooks(), std::vector<std::string> args = {},
                          Start until = Start::Settled);
    ~HostOnScreen();

    desktoptest::Screen screen;
    host::MainFrame* frame = nullptr;
    HWND window = nullptr;  // the frame's; a closed frame has deleted itself

    // A click on the menu's title in the menu bar, then on the item (texts without "&").
    void chooseMenu(const QString& title, const QString& item);
    // A click on the tab with this caption among the tabs on view, at the
    // middle of the tab as the model places it (the test fails when the tab is
    // scrolled out of view or covered).
    void clickTab(const QString& caption);
    // The tab window on view (the book shown), or null.
    HWND bookOnView();
    // The captions of the tabs on view, and the one chosen.
    QStringList tabs();
    QString currentTab();
    // Opens the combo box with a click and clicks the entry in its list (a
    // simple box's list is open already).
    void pick(HWND comboBox, const QString& entry);
    // A click on a row of a list view, where the view shows it.
    void clickRow(HWND list, int row);
    // Types the start of a last name into a users box (drop-down with an
    // edit field), opens its list with a click on the arrow and clicks the entry.
    void lookUp(HWND users, const QString& typed, const QString& entry);
    // The visible window with this control id inside the main window (the test fails when none).
    HWND control(int id);
    // On the Leases page, the parties addLeaseHolders adds: each typed into
    // its box, found and clicked in the box's list.
    void chooseLeaseParties();
    // Clears the field with keys, then types the text.
    void retype(HWND field, const QString& text);
    // A click on an entry of a list box.
    void clickEntry(HWND list, int row, bool right = false);
};

// Runs a statement on the program's database as a desk that may write (the
// test fails when it is refused).
inline void execute(const char* sql) {
    testsupport::AsWritingDesk office;  // the office's hand beside a read-only desk
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    EXPECT_TRUE(st.execute(sql)) << sql;
}

// The default database, empty, as the office makes it before a read-only
// desk starts (which makes none); one that is there is kept.
inline void makeProgramDatabase() {
    const std::string file = plat::paths::toLinux(host::kDefaultDatabase);
    if (std::filesystem::exists(file)) return;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::string why;
    ASSERT_TRUE(kdb::createFreshSqlite(file, &why)) << why;
}

// The program's database, for the district builder (district.h):
//   const auto db = hosttest::programDatabase();
//   quillardtest::District d(db, quillardtest::District::kEmpty);
inline testsupport::TestDatabase programDatabase() {
    return testsupport::TestDatabase::existing(host::kDefaultConnect);
}

// Smith with a holding of 10 shares (3.25 acre-feet) of North Canal
// Irrigation (a share allocation of 0.5): the holding's id.
inline LONG addSmith(quillardtest::District& d) {
    const LONG smith = d.user("Smith", "Ann", std::nullopt);
    const LONG canal = d.source("North Canal"), irrigation = d.type("Irrigation", 0.5);
    return d.holding(smith, d.sourceType(canal, irrigation, 0.5), {.shares = 10, .units = 3.25});
}

// The first cell of a select on the program's database, as text ("" for none).
inline std::string firstCell(const char* sql) {
    auto lease = plat::db::Pool::checkout(host::kDefaultConnect);
    plat::db::Statement st(lease.connection());
    std::string value;
    if (st.execute(sql) && st.fetch()) st.text(1, value);
    return value;
}

// The model's text of a window (what the program reads back).
inline std::string windowText(HWND hwnd) {
    char text[256] = {};
    GetWindowText(hwnd, text, sizeof text);
    return text;
}

// Ann Avery holds 80 shares; an entity without allocations asks 1.00 a
// share, assessed on 2 January 2026.
inline void addAnAssessment() {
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

// The parties of a lease: Holt and Lamb, a source type at 0.5 and Holt's
// holding of 80 shares (40 acre-feet); with a lease, Lamb's lease of it.
inline void addLeaseHolders(const std::optional<quillardtest::District::Lease>& lease = std::nullopt) {
    const auto db = programDatabase();
    quillardtest::District d(db, quillardtest::District::kEmpty);
    const LONG holt = d.user("Holt", "Ann", std::nullopt), lamb = d.user("Lamb", "Bo", std::nullopt);
    const LONG canal = d.source("North Canal"), irrigation = d.type("Irrigation", 0.5);
    const LONG holding = d.holding(holt, d.sourceType(canal, irrigation, 0.5), {.shares = 80, .units = 40});
    if (lease) d.lease(holding, lamb, *lease);
}

// Clicks OK of the print dialog once it is open: call it just before the
// gesture that opens the dialog. A dialog that never opens fails the test
// (desktoptest/look.h: the look ends with the test at the latest, so it
// cannot answer a later test's dialog).
inline void okThePrintDialogWhenOpen() {
    desktoptest::lookUntil("the print dialog", [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<QDialog*>(w);
            auto* buttons = dlg && dlg->isVisible() ? dlg->findChild<QDialogButtonBox*>() : nullptr;
            if (buttons && desktoptest::canBeClicked(buttons->button(QDialogButtonBox::Ok))) {
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
                return true;
            }
        }
        return false;
    });
}

// Does `act` (a press that starts a long run) with the program's timer
// calling `tick` every 20 ms and time moving on 1 ms as the run reads the
// clock, so the run lasts past its Running window's second.
inline void withTicks(HWND window, TIMERPROC tick, const std::function<void()>& act) {
    constexpr UINT_PTR kTimer = 77;
    SetTimer(window, kTimer, 20, tick);
    plat::clock::setStepPerRead(1);
    act();
    plat::clock::setStepPerRead(0);
    KillTimer(window, kTimer);
}

// Runs `act` once `ready` holds, looking every few milliseconds while the
// program waits in a dialog of its own (a modal dialog's loop).
inline void once(const char* what, std::function<bool()> ready, std::function<void()> act) {
    desktoptest::lookUntil(what, [ready = std::move(ready), act = std::move(act)] {
        if (!ready()) return false;
        act();
        return true;
    });
}

// Answers each box that comes while `action` runs with a click on its
// button named in turn (OK once they are used up). A box without that
// button fails the test and is closed with its Escape button. The boxes'
// titles, in turn.
inline QStringList answeringBoxes(const QStringList& buttons, const std::function<void()>& action) {
    int next = 0;
    QStringList titles;
    desktoptest::Look answering(
        "the look answering each box",
        [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible() && !box->property("answered").toBool()) {
                const QString wanted = buttons.value(next, "OK");
                QAbstractButton* target = nullptr;
                for (QAbstractButton* b : box->buttons())
                    if (b->text().remove(u'&') == wanted) target = b;
                if (!desktoptest::canBeClicked(target ? target : box->escapeButton())) return false;
                box->setProperty("answered", true);
                titles << box->windowTitle();
                ++next;
                if (!target) {
                    ADD_FAILURE() << "the box \"" << box->windowTitle().toStdString() << "\" has no button "
                                  << wanted.toStdString() << ": " << box->text().toStdString();
                    target = box->escapeButton();
                }
                if (target) QTest::mouseClick(target, Qt::LeftButton);
            }
            return false;
        },
        desktoptest::kUntilEnded);
    action();
    return titles;
}

// The shown top-level window with this caption, or null.
inline HWND shownWindow(const char* caption) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
        if (IsWindowVisible(w) && hosttest::windowText(w) == caption) return w;
    return nullptr;
}

namespace detail {

// Clicks to open a popup (a combo box's list, a menu) and answers whether it
// is open after. Qt closes every popup when the program is left inactive:
// a window manager slow to give the focus back on a busy machine leaves it
// without a focused window for Qt's 400 ms. A person whose list closed so
// clicks again, and so does this, once; what happened during each click
// goes into `trail` for the test's message.
inline bool clickOpening(const std::function<void()>& click, const std::function<bool()>& isOpen, const QWidget* popup,
                         std::string* trail) {
    struct Trail : QObject {
        const QObject* popup = nullptr;
        int shown = 0, hidden = 0, left = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::ApplicationDeactivate) ++left;
            if (o == popup && e->type() == QEvent::Show) ++shown;
            if (o == popup && e->type() == QEvent::Hide) ++hidden;
            return false;
        }
    };
    for (int attempt = 1;; ++attempt) {
        Trail t;
        t.popup = popup;
        qApp->installEventFilter(&t);
        click();
        qApp->removeEventFilter(&t);
        if (isOpen()) return true;
        *trail += "; during click " + std::to_string(attempt) + " the program was left inactive " +
                  std::to_string(t.left) + " times";
        if (popup)
            *trail +=
                ", the popup shown " + std::to_string(t.shown) + " and hidden " + std::to_string(t.hidden) + " times";
        if (t.left == 0 || attempt == 2) return false;
        std::fprintf(stderr, "a popup closed as the program was left inactive during the click: clicked again\n");
    }
}
inline QString plain(QString s) { return s.remove(u'&'); }
inline QAction* actionNamed(QWidget* w, const QString& text) {
    for (QAction* a : w->actions())
        if (plain(a->text()) == text) return a;
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}
inline HWND withId(HWND parent, int id, bool visibleOnly) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (visibleOnly && !IsWindowVisible(c)) continue;
        if (GetDlgCtrlID(c) == id) return c;
        if (HWND found = withId(c, id, visibleOnly)) return found;
    }
    return nullptr;
}
}  // namespace detail

// The window with this control id inside `parent`, shown or not (a page out
// of view), or null.
inline HWND anyControl(HWND parent, int id) { return detail::withId(parent, id, false); }

inline HostOnScreen::HostOnScreen(std::vector<host::BookEntry> books, std::vector<std::string> args, Start until) {
    std::vector<char*> argv{const_cast<char*>("kestrane40")};
    for (auto& a : args) argv.push_back(a.data());
    frame = host::start(host::parseOptions(static_cast<int>(argv.size()), argv.data()), std::move(books));
    if (!frame) {
        ADD_FAILURE() << "the main window could not be made";
        return;
    }
    window = *frame;
    if (until == Start::Settled) {
        screen.settle();
        return;
    }
    // The window system's events only: nothing the program posted runs. A
    // window manager maps the window in its own time (seconds on a busy
    // machine, by a steady clock).
    const auto deadline = std::chrono::steady_clock::now() + desktoptest::kWindowSystemWithin;
    while (std::chrono::steady_clock::now() < deadline) {
        desktoptest::waitForWindowManager();
        screen.desktop().sync();
        QWidget* w = screen.desktop().widget(window);
        if (w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) return;
    }
    ADD_FAILURE() << "the main window was not shown";
}

inline HostOnScreen::~HostOnScreen() {
    if (IsWindow(window)) DestroyWindow(window);
    screen.settle();
}

inline void HostOnScreen::chooseLeaseParties() {
    screen.type(control(1000), "Holt");
    screen.click(control(1001));
    pick(control(1000), "Holt, Ann");
    screen.type(control(1002), "Lamb");
    screen.click(control(1003));
    pick(control(1002), "Lamb, Bo");
}

inline void HostOnScreen::chooseMenu(const QString& title, const QString& item) {
    auto* bar = screen.widget(*frame)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* top = detail::actionNamed(bar, title);
    ASSERT_NE(top, nullptr);
    // The bar makes its items anew when the program's menu changes shape:
    // the title is found again after the click.
    QMenu* menu = nullptr;
    std::string trail;
    const bool open = detail::clickOpening(
        [&] {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
            screen.settle();
        },
        [&] {
            top = detail::actionNamed(bar, title);
            menu = top ? top->menu() : nullptr;
            return menu && menu->isVisible();
        },
        nullptr, &trail);
    ASSERT_TRUE(open) << "the menu " << title.toStdString() << " is not open after the click" << trail;
    QAction* chosen = detail::actionNamed(menu, item);
    ASSERT_NE(chosen, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
    screen.settle();
}

inline HWND HostOnScreen::bookOnView() {
    for (HWND c = GetWindow(*frame, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = {};
        GetClassName(c, cls, sizeof cls);
        if (IsWindowVisible(c) && std::string_view(cls) == WC_TABCONTROL) return c;
    }
    return nullptr;
}

inline QStringList HostOnScreen::tabs() {
    QStringList out;
    HWND book = bookOnView();
    int count = book ? static_cast<int>(SendMessage(book, TCM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(book, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        out << detail::plain(text);
    }
    return out;
}

inline QString HostOnScreen::currentTab() {
    HWND book = bookOnView();
    return book ? tabs().value(static_cast<int>(SendMessage(book, TCM_GETCURSEL, 0, 0))) : QString();
}

inline void HostOnScreen::clickTab(const QString& caption) {
    HWND book = bookOnView();
    ASSERT_NE(book, nullptr) << "no book on view";
    int i = static_cast<int>(tabs().indexOf(caption));
    ASSERT_GE(i, 0) << "no tab " << caption.toStdString() << " on view";
    RECT r{};
    SendMessage(book, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    screen.clickPoint(book, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    EXPECT_EQ(currentTab(), caption) << "the click did not reach the tab";
}

inline void HostOnScreen::clickRow(HWND list, int row) {
    auto* view = screen.widgetAs<QAbstractItemView>(list);
    ASSERT_NE(view, nullptr);
    screen.clickAt(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
}

inline void HostOnScreen::pick(HWND comboBox, const QString& entry) {
    if (QWidget* box = screen.widget(comboBox); box && box->property("simpleComboBox").toBool()) {
        // A simple box's list is always open: scrolled to the entry, which is clicked.
        // The entry is found again after the scroll has settled: the model
        // hears of the scroll and may give the list its rows anew.
        auto* list = box->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        const auto entryNow = [&] {
            const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
            return found.isEmpty() ? nullptr : found.first();
        };
        ASSERT_NE(entryNow(), nullptr) << entry.toStdString();
        list->scrollToItem(entryNow());
        screen.settle();
        QListWidgetItem* shown = entryNow();
        ASSERT_NE(shown, nullptr) << entry.toStdString();
        screen.clickAt(list->viewport(), list->visualItemRect(shown).center());
        return;
    }
    auto* combo = screen.widgetAs<QComboBox>(comboBox);
    ASSERT_NE(combo, nullptr);
    std::string trail;
    const bool open = detail::clickOpening(
        [&] {
            if (combo->isEditable()) {
                // A person opens an editable box by its arrow; its text part only takes typing.
                QStyleOptionComboBox opt;
                opt.initFrom(combo);
                opt.editable = true;
                screen.clickAt(combo, combo->style()
                                          ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo)
                                          .center());
            } else {
                screen.click(comboBox);
            }
        },
        [&] { return combo->view()->isVisible(); }, combo->view()->parentWidget(), &trail);
    const auto enabled = [](bool on) { return on ? "enabled" : "disabled"; };
    ASSERT_TRUE(open) << "the list of the combo box is not open after the click; the open popup: "
                      << (QApplication::activePopupWidget()
                              ? QApplication::activePopupWidget()->metaObject()->className()
                              : "none")
                      << "; " << desktoptest::whereTheKeyboardIs() << "; the model's box "
                      << enabled(IsWindowEnabled(comboBox)) << ", "
                      << (SendMessage(comboBox, CB_GETDROPPEDSTATE, 0, 0) ? "" : "not ") << "dropped, its window "
                      << enabled(IsWindowEnabled(GetAncestor(comboBox, GA_ROOT))) << "; Qt's box "
                      << enabled(combo->isEnabled()) << trail;
    int row = combo->findText(entry);
    ASSERT_GE(row, 0) << entry.toStdString();
    screen.clickAt(combo->view()->viewport(), combo->view()->visualRect(combo->model()->index(row, 0)).center());
}

inline void HostOnScreen::lookUp(HWND users, const QString& typed, const QString& entry) {
    screen.type(users, typed);
    RECT box{};
    GetClientRect(users, &box);
    screen.clickPoint(users, POINT{box.right - 5, 10});  // the model's rect holds the list too
    auto* combo = screen.widgetAs<QComboBox>(users);
    ASSERT_TRUE(combo && combo->view()->isVisible());
    const int row = combo->findText(entry);
    ASSERT_GE(row, 0) << entry.toStdString();
    screen.clickAt(combo->view()->viewport(), combo->view()->visualRect(combo->model()->index(row, 0)).center());
}

inline void HostOnScreen::retype(HWND field, const QString& text) {
    screen.click(field);
    screen.key(Qt::Key_End);
    for (qsizetype i = screen.text(field).size(); i > 0; --i) screen.key(Qt::Key_Backspace);
    screen.type(field, text);
}

inline void HostOnScreen::clickEntry(HWND list, int row, bool right) {
    auto* box = screen.widgetAs<QListWidget>(list);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->count(), row);
    screen.clickAt(box->viewport(), box->visualItemRect(box->item(row)).center(), right);
}

inline HWND HostOnScreen::control(int id) {
    HWND found = detail::withId(*frame, id, true);
    if (!found) ADD_FAILURE() << "no visible control " << id << " in the main window";
    return found;
}

}  // namespace hosttest
