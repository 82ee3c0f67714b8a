// Every book of the Books menu and every page of each, opened as a clerk
// opens them: each button and field on view and enabled takes a click at
// its centre, in Qt (the widget there is its own) and in the model (it is
// the window under that point). In read-only mode, every editing gesture on
// every page and in every dialog and menu they open leaves the database as
// it was, byte for byte.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/commoncontrols.h"
#include "platform/diaglog.h"
#include "platform/paths.h"
#include "support/hostscreen.h"
#include "support/sweep.h"
#include "testsupport/faults.h"

using hosttest::eachPage;
using hosttest::HostOnScreen;
using hosttest::makeSweepDistrict;

namespace {

std::string classOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// Buttons (push, check, radio) and the fields a clerk types into or picks from.
bool takesClicks(HWND hwnd) {
    std::string cls = classOf(hwnd);
    auto is = [&](std::string_view name) { return plat::equalsNoCase(cls, name); };
    if (is("Button")) return (GetWindowLong(hwnd, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
    return is("Edit") || is("ComboBox") || is("ListBox") || is(WC_LISTVIEW) || is(WC_TREEVIEW) ||
           is(DATETIMEPICK_CLASS) || is(MONTHCAL_CLASS) || cls.rfind("RichEdit", 0) == 0;
}

void collect(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A disabled window (a page waiting for its parties) takes no click, nor do its controls.
        if (!IsWindowVisible(c) || !IsWindowEnabled(c)) continue;
        if (takesClicks(c)) out.push_back(c);
        collect(c, out);
    }
}

std::string describe(HWND hwnd) {
    char text[64] = {};
    GetWindowText(hwnd, text, sizeof text);
    return classOf(hwnd) + " " + std::to_string(GetDlgCtrlID(hwnd)) + " \"" + text + "\"";
}

// Each book in turn, each of its pages in turn, in the mode given.
void sweep(HostOnScreen& host) {
    int checked = 0;
    host.screen.desktop().setUnattended(true);  // no company assessments yet: a page warns
    eachPage(host, [&](const QString&) {
        std::vector<HWND> controls;
        collect(*host.frame, controls);
        for (HWND c : controls) {
            EXPECT_EQ(host.screen.missedBy(c), "") << describe(c);
            ++checked;
        }
    });
    EXPECT_GT(checked, 0);
}

std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Columns of a list view tried, at most.
constexpr int SQLColumns = 12;

// What a clerk does to a control on view, trying to change something:
// buttons are clicked; fields are typed into; lists and boxes have their
// first entry picked, opened with a double click and their menu asked for;
// each cell of a list view's first row, scrolled into view, is clicked twice
// (where cells are edited, that opens the editor), then clicked and given F2,
// then double-clicked, each time typed into and confirmed with Enter, and the
// window's OK clicked; then F2, a letter, Enter and Delete go to whatever has
// the focus.
void everyGestureOn(HostOnScreen& host, HWND c) {
    auto& screen = host.screen;
    const auto stillThere = [&] {
        return IsWindow(c) && IsWindowVisible(c) && IsWindowEnabled(c) && screen.missedBy(c).empty();
    };
    if (!stillThere()) return;  // gone, or covered by what a gesture opened
    const std::string cls = classOf(c);
    auto is = [&](std::string_view name) { return plat::equalsNoCase(cls, name); };
    if (is("Button")) {
        screen.click(c);
        return;
    }
    if (is(WC_LISTVIEW) || is("ListBox")) {
        // The view is asked for again after each gesture: a refill may make
        // it anew. A cell out of view is scrolled to, as a clerk scrolls a
        // wide grid; a column without width (an id) shows no cell.
        auto cellOfFirstRow = [&](int column, QAbstractItemView** view) {
            *view = stillThere() ? screen.widgetAs<QAbstractItemView>(c) : nullptr;
            if (!*view || !(*view)->model() || (*view)->model()->rowCount() == 0 ||
                column >= (*view)->model()->columnCount())
                return std::optional<QPoint>();
            const QModelIndex cell = (*view)->model()->index(0, column);
            if ((*view)->visualRect(cell).width() <= 0) return std::optional<QPoint>();
            (*view)->scrollTo(cell);
            const QPoint at = (*view)->visualRect(cell).center();
            return (*view)->viewport()->rect().contains(at) ? std::optional<QPoint>(at) : std::nullopt;
        };
        // A letter typed into what a gesture opened; a cell editor (an edit
        // field in the grid or its frame) is confirmed as a clerk confirms
        // it, with the OK of the window around the grid, else with Enter.
        auto typeAndConfirm = [&] {
            const HWND focus = GetFocus();
            const HWND frame = GetParent(c);
            const bool editing = focus && focus != c && plat::equalsNoCase(classOf(focus), "Edit") &&
                                 (IsChild(c, focus) || (frame && IsChild(frame, focus)));
            screen.key(Qt::Key_Z);
            if (!editing) return;  // Enter would take the window's default (a grid's frame hides)
            for (HWND around = frame; around && around != host.window; around = GetParent(around)) {
                HWND ok = GetDlgItem(around, IDOK);
                if (!ok || !IsWindowVisible(ok) || !IsWindowEnabled(ok) || !screen.missedBy(ok).empty()) continue;
                screen.click(ok);
                return;
            }
            screen.key(Qt::Key_Return);
        };
        QAbstractItemView* view = nullptr;
        if (auto at = cellOfFirstRow(0, &view)) screen.clickAt(view->viewport(), *at, true);  // its menu, if any
        for (int column = 0; column < (is(WC_LISTVIEW) ? SQLColumns : 1); ++column) {
            if (!cellOfFirstRow(column, &view)) {
                if (!stillThere()) return;
                continue;  // no cell to click in this column
            }
            for (int click = 0; click < 2; ++click)
                if (auto at = cellOfFirstRow(column, &view)) screen.clickAt(view->viewport(), *at);
            if (!stillThere()) return;
            typeAndConfirm();
            if (auto at = cellOfFirstRow(column, &view)) {
                screen.clickAt(view->viewport(), *at);
                if (!stillThere()) return;
                screen.key(Qt::Key_F2);
                typeAndConfirm();
            }
            if (auto at = cellOfFirstRow(column, &view)) {
                screen.doubleClickAt(view->viewport(), *at);
                if (!stillThere()) return;
                typeAndConfirm();
            }
        }
        // ... and its window's OK, as a clerk confirms what was typed (after
        // every column: OK puts a grid's frame away).
        HWND top = c;
        while (IsWindow(top) && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
        if (HWND ok = stillThere() ? GetDlgItem(top, IDOK) : nullptr;
            ok && top != host.window && IsWindowVisible(ok) && IsWindowEnabled(ok) && screen.missedBy(ok).empty())
            screen.click(ok);
    } else if (is("Edit") || cls.rfind("RichEdit", 0) == 0) {
        screen.type(c, "9");
    } else if (auto* combo = is("ComboBox") ? screen.widgetAs<QComboBox>(c) : nullptr) {
        // Its first entry picked; a holder box lists the holders whose name
        // starts with what is typed.
        if (combo->isEditable()) {
            screen.type(c, "Smith");
            QStyleOptionComboBox opt;
            opt.initFrom(combo);
            opt.editable = true;
            screen.clickAt(
                combo,
                combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo).center());
        } else {
            screen.click(c);
        }
        // Asked for again, as the views are: the gesture may have taken the box away.
        combo = IsWindow(c) ? qobject_cast<QComboBox*>(screen.desktop().widget(c)) : nullptr;
        if (!combo) return;
        if (combo->view()->isVisible() && combo->count() > 0)
            screen.clickAt(combo->view()->viewport(), combo->view()->visualRect(combo->model()->index(0, 0)).center());
        else if (combo->view()->isVisible())
            screen.key(Qt::Key_Escape);
    } else {
        screen.click(c);
    }
    for (int key : {Qt::Key_F2, Qt::Key_Z, Qt::Key_Return, Qt::Key_Delete}) {
        if (!stillThere()) return;
        screen.key(key);
    }
}

// While it is on, whatever a gesture opens modally gets gestures too and is
// closed: a dialog gets Enter and Delete, then Escape, then Cancel and
// close (a window that leaves the main window enabled is swept as the
// pages are); a popup menu has each of its items chosen in turn; Qt's own
// dialogs (print, files, fonts) are cancelled. Message boxes are not shown
// (unattended) and take their default button.
class Closer {
public:
    explicit Closer(HostOnScreen& host) : host_(host) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    bool on = false;  // off while the test itself opens menus and turns pages

private:
    void tick() {
        if (busy_ || !on) return;
        busy_ = true;
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QAction* next = nullptr;
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->isEnabled() && !chosen_.count(a->text().toStdString())) next = a;
            if (next) {
                chosen_.insert(next->text().toStdString());
                next->trigger();
            }
            menu->close();
        } else if (QWidget* modal = QApplication::activeModalWidget();
                   modal && !host_.screen.desktop().window(modal) && qobject_cast<QDialog*>(modal)) {
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
        } else if (HWND active = GetActiveWindow();
                   active && active != host_.window && IsWindow(active) && !IsWindowEnabled(host_.window)) {
            int& step = steps_[active];
            QWidget* own = host_.screen.desktop().widget(active);
            QWidget* focus = QApplication::focusWidget();
            QWidget* target = focus && own && own->isAncestorOf(focus) ? focus : own;
            const int at = step++;
            if (target && at < 3)
                QTest::keyClick(target, at == 0 ? Qt::Key_Return : at == 1 ? Qt::Key_Delete : Qt::Key_Escape);
            else if (at < 6)
                PostMessage(active, WM_COMMAND, IDCANCEL, 0);
            else if (at < 9)
                PostMessage(active, WM_CLOSE, 0, 0);
            else
                DestroyWindow(active);
        }
        busy_ = false;
    }

    HostOnScreen& host_;
    QTimer timer_;
    bool busy_ = false;
    std::map<HWND, int> steps_;
    std::set<std::string> chosen_;
};

}  // namespace

TEST(SweepOnScreen, EveryButtonAndFieldOnViewTakesAClickAtItsCentre) {
    HostOnScreen host;
    sweep(host);
}

TEST(SweepOnScreen, InReadOnlyModeEveryButtonAndFieldOnViewTakesAClickAtItsCentre) {
    hosttest::makeProgramDatabase();
    HostOnScreen host(host::libraryBooks(), {"-RO1"});
    sweep(host);
}

TEST(SweepOnScreen, InReadOnlyModeNoGestureOnAnyPageOrWhatItOpensChangesTheDatabase) {
    makeSweepDistrict();
    const std::string file = plat::paths::toLinux(host::kDefaultDatabase);
    const auto rowsBefore = testsupport::everyRow(hosttest::programDatabase());
    plat::db::Pool::closeIdle(host::kDefaultConnect);
    const std::string bytesBefore = fileBytes(file);
    const size_t logBefore = plat::diag::text().size();
    {
        HostOnScreen host(host::libraryBooks(), {"-RO1"});
        host.screen.desktop().setUnattended(true);
        Closer closer(host);
        int gestures = 0;
        eachPage(host, [&](const QString&) {
            // What a gesture brings on view or fills (a holder's lists, a grid
            // under a list) gets the gestures too.
            std::set<std::pair<HWND, int>> done;
            closer.on = true;
            for (bool more = true; more;) {
                more = false;
                std::vector<HWND> controls;
                for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT))
                    if (w == host.window || (IsWindowVisible(w) && IsWindowEnabled(w))) collect(w, controls);
                for (HWND c : controls) {
                    if (!IsWindow(c)) continue;
                    auto* view = host.screen.widgetAs<QAbstractItemView>(c);
                    const int rows = view && view->model() ? view->model()->rowCount() : 0;
                    if (!done.insert({c, rows}).second) continue;
                    everyGestureOn(host, c);
                    ++gestures;
                    more = true;
                }
            }
            closer.on = false;
        });
        for (const host::BookEntry& entry : host::libraryBooks())
            for (const auto& item : entry.items) {
                host.chooseMenu("Books", hosttest::detail::plain(QString::fromStdString(item.first)));
                closer.on = true;
                host.screen.settle();
                closer.on = false;
            }
        EXPECT_GT(gestures, 0);
    }
    plat::db::setReadOnly(false);
    // The database refuses a read-only desk's writes whatever the window
    // does; no gesture may get as far as trying one (a grid's cell editor
    // that writes, a button left on).
    std::string tried;
    std::istringstream lines(plat::diag::text().substr(logBefore));
    for (std::string line; std::getline(lines, line);)
        if (line.find("refused on a read-only workstation") != std::string::npos) tried += line + "\n";
    EXPECT_EQ(tried, "");
    EXPECT_EQ(testsupport::everyRow(hosttest::programDatabase()), rowsBefore);
    plat::db::Pool::closeAllIdle();
    EXPECT_TRUE(fileBytes(file) == bytesBefore) << "the database file changed";
}
