#include "desktoptest/screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "desktoptest/look.h"
#include "desktoptest/windowsystem.h"
#include "platform/commoncontrols.h"
#include "platform/menus.h"
#include "platform/ui.h"
#include "testsupport/testhome.h"

namespace desktoptest {

namespace {

char g_arg0[] = "kestrane-test";
char* g_argv[] = {g_arg0, nullptr};
int g_argc = 1;

QString plain(QString s) { return s.remove(u'&'); }

std::string classOf(HWND hwnd) {
    char name[64] = {};
    GetClassName(hwnd, name, sizeof name);
    return name;
}

// A window as a test's message names it: class, id and text.
std::string describe(HWND hwnd) {
    if (!hwnd) return "no window";
    char text[64] = {};
    GetWindowText(hwnd, text, sizeof text);
    std::string out = classOf(hwnd) + " " + std::to_string(GetDlgCtrlID(hwnd));
    if (*text) out += " \"" + std::string(text) + "\"";
    return out;
}

// What a widget is, for a test's message: its window, or its Qt class.
std::string describe(plat::desktop::Desktop& desktop, QWidget* w) {
    if (!w) return "nothing";
    if (HWND h = desktop.window(w)) return describe(h) + " (" + w->metaObject()->className() + ")";
    return std::string("a ") + w->metaObject()->className() + " of no window";
}

bool within(QWidget* w, QWidget* outer) { return w && (w == outer || outer->isAncestorOf(w)); }

// The middle of what a person sees of a window, in its client area: a
// drop-down combo box shows its closed part (its rect in the model holds the
// list), and a click meant for a simple one goes into its edit.
POINT centreOf(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    if (plat::equalsNoCase(classOf(hwnd), "ComboBox"))
        r.bottom = std::min<LONG>(r.bottom,
                                  static_cast<LONG>(SendMessage(hwnd, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0)));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

// The widget at a point of the screen, as the window system finds it. A
// window the program hid leaves an X server's screen only once a window
// manager has done with it (its frame stays a moment after): while Qt shows
// one of the program's windows at the point and the window system finds
// none there (or one the program hid), it is asked again once the window
// system has done what it was asked, as a person's eye waits for the screen
// to change, until its answer stays the same (kWindowSystemWithin at most):
// a point on a window manager's frame finds none of the program's at rest
// too. Offscreen Qt's answer is the window system's.
QWidget* shownAt(QPoint global) {
    const auto behind = [global](QWidget* hit) {
        if (hit && hit->window()->isVisible()) return false;
        const QWidgetList tops = QApplication::topLevelWidgets();
        return std::any_of(tops.begin(), tops.end(),
                           [global](QWidget* w) { return w->isVisible() && w->frameGeometry().contains(global); });
    };
    QWidget* hit = QApplication::widgetAt(global);
    (void)waitUntil([&] {
        if (!behind(hit) || !catchUpWithWindowSystem()) return true;
        QWidget* const before = hit;
        hit = QApplication::widgetAt(global);
        return hit == before;
    });
    return hit;
}

namespace {
QSize g_screenSize(plat::ui::kScreenWidth, plat::ui::kScreenHeight);
}  // namespace

void Screen::useScreenSize(int width, int height) {
    if (QApplication::instance() && g_screenSize != QSize(width, height))
        ADD_FAILURE() << "the screen's size is set before the first Screen is made";
    g_screenSize = QSize(width, height);
}

namespace {
// The platform Qt is to use: the offscreen one unless QT_QPA_PLATFORM names
// another (xcb on an X server). The offscreen one gets one screen as large
// as the model's (unless the tests say otherwise), also when it is named
// without a screen of its own: Qt's default is 800 x 600, where the main
// window is cut to the screen and windows opened over it lie partly off it.
std::string platformToUse(const char* asked) {
    const std::string platform = asked && *asked ? asked : "offscreen";
    if (platform != "offscreen" && !platform.starts_with("offscreen:")) return platform;
    if (platform.find(":configfile=") != std::string::npos) return platform;
    std::string config = (std::filesystem::path(testsupport::tempDir()) / "offscreen.json").string();
    std::ofstream(config) << "{\"screens\": [{\"name\": \"kestrane\", \"x\": 0, \"y\": 0, \"width\": "
                          << g_screenSize.width() << ", \"height\": " << g_screenSize.height()
                          << ", \"logicalDpiX\": 96, \"logicalDpiY\": 96, \"dpr\": 1}]}\n";
    return platform + ":configfile=" + config;
}
}  // namespace

// Stands between the program and the desktop's backend: it knows what the
// program waits on (a message box, a modal dialog, a common dialog or a popup
// menu) and how long, by a steady clock, it waits there while the test does
// nothing. A wait nothing answers would otherwise last until ctest's timeout.
class ModalWatch : public QObject, public plat::ui::Backend {
public:
    explicit ModalWatch(plat::ui::Backend& inner) : inner_(inner) {
        plat::ui::setBackend(this);
        qApp->installEventFilter(this);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { turn(); });
    }
    ~ModalWatch() override {
        qApp->removeEventFilter(this);
        if (&plat::ui::backend() == this) plat::ui::setBackend(&inner_);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    void setLimit(std::chrono::milliseconds quiet) { limit_ = std::max(quiet, std::chrono::milliseconds(1)); }
    // The test acted (settled, gave input): the quiet starts again.
    void rest() { quietSince_ = std::chrono::steady_clock::now(); }

    bool waitForMessage() override { return inner_.waitForMessage(); }
    void messagePosted() override { inner_.messagePosted(); }
    void poll() override {
        rest();  // a long run's turn: the program works, it does not wait
        inner_.poll();
    }
    void runModal(const plat::ui::ModalInfo& info) override {
        char caption[256] = {};
        GetWindowText(info.dialog, caption, sizeof caption);
        Waiting w{"the modal dialog", caption, "template " + std::to_string(info.templateId), info.dialog};
        during(w, [&] { inner_.runModal(info); });
    }
    int messageBox(const plat::ui::MessageBoxRequest& request) override {
        int answer = 0;
        during(Waiting{"the message box", request.caption, request.text, nullptr},
               [&] { answer = inner_.messageBox(request); });
        return answer;
    }
    bool commonDialog(plat::ui::CommonDialogRequest& request) override {
        bool answered = false;
        const bool menu = dynamic_cast<plat::menus::PopupRequest*>(&request) != nullptr;
        during(Waiting{menu ? "the popup menu" : "the common dialog", menu ? "" : request.kind(), {}, nullptr},
               [&] { answered = inner_.commonDialog(request); });
        return answered;
    }

private:
    struct Waiting {
        const char* what;
        std::string caption;
        std::string text;
        HWND dialog;
    };

    template <class F>
    void during(Waiting w, F&& wait) {
        waits_.push_back(std::move(w));
        rest();
        if (!timer_.isActive()) timer_.start(5);
        wait();
        waits_.pop_back();
        rest();
        if (waits_.empty()) timer_.stop();
    }

    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::Wheel:
                rest();
                break;
            default:
                break;
        }
        return false;
    }

    void turn() {
        if (waits_.empty() || std::chrono::steady_clock::now() - quietSince_ < limit_) return;
        const Waiting& w = waits_.back();
        ADD_FAILURE() << "the program waits on " << w.what << (w.caption.empty() ? "" : " \"" + w.caption + "\"")
                      << (w.text.empty() ? "" : ": " + w.text) << ", which nothing answered in " << limit_.count()
                      << " ms; it is closed";
        rest();
        close(w);
    }

    // Closes what the program waits on as Escape would, or by its default
    // button when it cannot be escaped.
    static void close(const Waiting& w) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        } else if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QAbstractButton* button = box->escapeButton();
            if (!button) button = box->defaultButton();
            if (!button && !box->buttons().isEmpty()) button = box->buttons().front();
            if (button) button->click();
        } else if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
        } else if (w.dialog && IsWindow(w.dialog)) {
            EndDialog(w.dialog, IDCANCEL);
            PostMessage(w.dialog, WM_NULL, 0, 0);  // the modal loop looks again
        }
    }

    plat::ui::Backend& inner_;
    std::vector<Waiting> waits_;
    QTimer timer_;
    std::chrono::steady_clock::time_point quietSince_ = std::chrono::steady_clock::now();
    std::chrono::milliseconds limit_ = kUnansweredAfter;
};

Screen::Screen() {
    // Tests never need a display: Qt's offscreen platform, with one screen,
    // so that every window lies on it and a click anywhere on a window finds it.
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    const std::string platform = platformToUse(asked);
    if (!asked || platform != asked) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    desktop_ = std::make_unique<plat::desktop::Desktop>(g_argc, g_argv);
    watch_ = std::make_unique<ModalWatch>(plat::ui::backend());
}

Screen::~Screen() {
    settle();
    watch_.reset();
    desktop_.reset();
}

void Screen::setUnansweredAfter(std::chrono::milliseconds quiet) { watch_->setLimit(quiet); }

void Screen::settle() {
    watch_->rest();
    // A window manager does what the program asked of it (a window shown, made
    // active, raised) in its own time: what it did then comes to the program
    // too, as a person's eye waits for the screen to stop changing.
    if (comeToRest() && waitForWindowManager()) comeToRest();
    watch_->rest();  // however long the settling took
}

bool Screen::comeToRest() {
    // A long text comes into a view a part at each turn of Qt's loop: those
    // turns are rest too, however many, once the program's queue is empty.
    // A program that never rests (it posts to itself without end) fails
    // after as long as a look waits.
    const auto until = std::chrono::steady_clock::now() + kLookWithin;
    do {
        desktop_->sync();
        const int handled = plat::ui::runQueueDry();
        desktop_->sync();
        if (handled == 0 && !desktop_->catchingUp()) return true;
    } while (std::chrono::steady_clock::now() < until);
    ADD_FAILURE() << "the desktop never came to rest in " << kLookWithin.count() << " ms";
    return false;
}

QWidget* Screen::widget(HWND hwnd) {
    QWidget* w = desktop_->widget(hwnd);
    if (!w) ADD_FAILURE() << "window " << hwnd << " has no widget";
    return w;
}

QPoint Screen::centre(HWND hwnd) {
    settle();
    waitUntilMapped(desktop_->widget(hwnd));
    return desktop_->screenPoint(hwnd, centreOf(hwnd));
}

std::string Screen::missedBy(HWND hwnd) {
    QPoint at = centre(hwnd);
    QWidget* hit = shownAt(at);
    QWidget* own = desktop_->widget(hwnd);
    if (!own || !own->isVisible()) return describe(hwnd) + " is not on the screen";
    if (!within(hit, own)) return "Qt gives the click to " + describe(*desktop_, hit);
    // The model's own idea of the window under that point.
    POINT model = centreOf(hwnd);
    ClientToScreen(hwnd, &model);
    HWND under = WindowFromPoint(model);
    if (under != hwnd && !IsChild(hwnd, under)) return "the model gives the click to " + describe(under);
    return {};
}

void Screen::pressAndRelease(QWidget* hit, QPoint global, Qt::MouseButton button) {
    // As a hand clicks: the program takes the press, and what it does then
    // (a list opened, a page filled) is on the screen before the button comes up.
    QPointer<QWidget> pressed(hit);
    QWidget* const popupBefore = QApplication::activePopupWidget();
    QTest::mousePress(hit, button, Qt::NoModifier, hit->mapFromGlobal(global));
    // A press that opened a popup (a combo box's list) is followed by its
    // release at once, as a hand's release waits in the queue while the
    // press is handled: a combo box takes a release that comes more than a
    // double-click's time after its list opened as a choice, which a busy
    // machine's settling would reach.
    const bool popupOpened = QApplication::activePopupWidget() && QApplication::activePopupWidget() != popupBefore;
    if (!popupOpened) settle();
    // The release goes where the press went, as the window system sends it:
    // to a popup the press opened (a combo box's list holds the mouse), else
    // to the pressed widget, or to its successor at the point when it has gone.
    QWidget* up = QApplication::activePopupWidget();
    if (up) {
        if (QWidget* inside = up->childAt(up->mapFromGlobal(global))) up = inside;
    } else {
        up = pressed ? pressed.data() : shownAt(global);
    }
    if (!up) return;
    QTest::mouseRelease(up, button, Qt::NoModifier, up->mapFromGlobal(global));
    settle();
}

void Screen::clickAt(QWidget* w, QPoint at, bool right) {
    if (!w) return;
    waitUntilMapped(w);
    QPoint global = w->mapToGlobal(at);
    QWidget* hit = shownAt(global);
    if (!within(hit, w)) {
        QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
        ADD_FAILURE() << "a click meant for " << describe(*desktop_, w) << " at " << global.x() << "," << global.y()
                      << " (it is shown at " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                      << shown.height() << ") lands on " << describe(*desktop_, hit);
        if (!hit) return;
    }
    pressAndRelease(hit, global, right ? Qt::RightButton : Qt::LeftButton);
}

bool showsPicture(const QIcon& icon, QStyle::StandardPixmap picture) {
    if (icon.isNull()) return false;
    return icon.pixmap(16).toImage() == QApplication::style()->standardIcon(picture).pixmap(16).toImage();
}

QString Screen::hover(QWidget* w, QPoint at) {
    if (!w) return {};
    waitUntilMapped(w);
    const QPoint global = w->mapToGlobal(at);
    QWidget* hit = shownAt(global);
    if (!hit) return {};
    // A tip shown before fades only after a while: it goes at once here.
    auto hideTips = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label")) w->hide();
    };
    hideTips();
    // The move comes as from the window system, in order with what this
    // process sends. QTest's move of a widget moves the pointer of the
    // X server instead, whose motion comes back late under load: Qt's own
    // tip timer then showed the tip of the cell under a point hovered before.
    QWindow* window = hit->window()->windowHandle();
    if (!window) return {};
    QTest::mouseMove(window, window->mapFromGlobal(global));
    // What Qt sends once the mouse has rested there.
    QHelpEvent tip(QEvent::ToolTip, hit->mapFromGlobal(global), global);
    QApplication::sendEvent(hit, &tip);
    settle();
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    hideTips();
    return text;
}

void Screen::clickPoint(HWND hwnd, POINT client, bool right) {
    QWidget* own = widget(hwnd);
    if (!own) return;
    QPoint global = desktop_->screenPoint(hwnd, client);
    clickAt(own, own->mapFromGlobal(global), right);
}

void Screen::click(HWND hwnd, bool right) {
    QPoint at = centre(hwnd);
    std::string missed = missedBy(hwnd);
    if (!missed.empty()) ADD_FAILURE() << "a click on " << describe(hwnd) << " misses it: " << missed;
    QWidget* hit = shownAt(at);
    if (!hit) return;
    pressAndRelease(hit, at, right ? Qt::RightButton : Qt::LeftButton);
}

void Screen::wheelAt(QWidget* w, QPoint at, int notches) {
    if (!w) return;
    waitUntilMapped(w);
    const QPoint global = w->mapToGlobal(at);
    QWidget* hit = shownAt(global);
    if (!within(hit, w)) {
        ADD_FAILURE() << "the wheel meant for " << describe(*desktop_, w) << " turns over " << describe(*desktop_, hit);
        if (!hit) return;
    }
    QWindow* window = hit->window()->windowHandle();
    if (!window) return;
    const QPoint inWindow = window->mapFromGlobal(global);
    QWheelEvent turn(inWindow, global, QPoint(), QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // As from the window system: Qt passes a turn no widget took on to the
    // parents only then (sendEvent would make it the program's own).
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QApplication::instance()->notify(window, &turn);
    settle();
}

void Screen::doubleClickAt(QWidget* w, QPoint at) {
    if (!w) return;
    waitUntilMapped(w);
    QPoint global = w->mapToGlobal(at);
    QWidget* hit = shownAt(global);
    if (!within(hit, w)) {
        ADD_FAILURE() << "a double click meant for " << describe(*desktop_, w) << " lands on "
                      << describe(*desktop_, hit);
        if (!hit) return;
    }
    // As the window system gives it: press, release, the second press, release.
    QPointer<QWidget> first(hit);
    pressAndRelease(hit, global, Qt::LeftButton);
    if (!first) hit = shownAt(global);
    if (!hit) return;
    QTest::mouseDClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFromGlobal(global));
    settle();
}

bool waitUntilActive(QWidget* window) {
    // Not QTest::qWaitForWindowActive: Qt counts a window active as soon as
    // the window it is transient for is (a dialog over the active main window).
    return window && waitUntil([window] { return QApplication::activeWindow() == window; });
}

namespace {
// Where a keyboard's keys go: the widget with Qt's focus, else the active
// window. Offscreen a window is active as soon as the program activates it;
// an X server answers in its own time, so the keys wait (a few seconds at
// most) for the window the program made active to be active on the screen,
// while Qt's active window is none or another of the program's.
//
// A window manager may leave no window active at all: one that gave the
// focus to a dialog the program had closed again a few milliseconds after
// showing it (a sweep's gestures close what they open at once) falls back
// to none. A person then clicks the window before typing, and the window
// manager activates it: so here, when the program's active window is shown
// and none of the program's windows is active on the screen.
QWidget* keyboardTarget(plat::desktop::Desktop& desktop) {
    QWidget* before = QApplication::activeWindow();
    if (!before || desktop.window(before))
        if (HWND active = GetActiveWindow(); active && IsWindowVisible(active))
            if (QWidget* shown = desktop.widget(active); shown && shown != before) {
                // Until Qt has it active, or the window system, done with what
                // it was asked, has the keyboard elsewhere: it stays there.
                QWidget* atRest = shown;
                const auto settled = [&] {
                    return QApplication::activeWindow() == shown || (atRest = keyboardWindowAtRest()) != shown;
                };
                if (waitUntil(settled) && QApplication::activeWindow() != shown && !atRest) {
                    shown->activateWindow();
                    (void)waitUntilActive(shown);
                }
            }
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
}

// Where the program means keys to go, for a test's message when the window
// system gives them elsewhere.
std::string keyboardMeant() {
    return "the program's active window is " + describe(GetActiveWindow()) + ", its focus " + describe(GetFocus());
}
}  // namespace

void Screen::type(HWND control, const QString& text) {
    click(control);
    QWidget* focus = keyboardTarget(*desktop_);
    QWidget* own = desktop_->widget(control);
    if (!focus || !own || !within(focus, own)) {
        ADD_FAILURE() << "typing meant for " << describe(control) << " goes to " << describe(*desktop_, focus) << " ("
                      << keyboardMeant() << ")";
        if (!focus) return;
    }
    // QTest knows key codes for ASCII only; other characters come as text.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(focus, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    settle();
}

void Screen::key(int qtKey, Qt::KeyboardModifiers modifiers) {
    QWidget* target = keyboardTarget(*desktop_);
    if (!target) {
        ADD_FAILURE() << "no window takes the keyboard (" << keyboardMeant() << ")";
        return;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(qtKey), modifiers);
    settle();
}

QString Screen::text(HWND hwnd) {
    QWidget* w = widget(hwnd);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* e = qobject_cast<QTextEdit*>(w)) return e->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return plain(b->text());
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (w && w->property("simpleComboBox").toBool())
        if (auto* e = w->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) return e->text();
    if (w && !w->isWindow() && !w->accessibleName().isEmpty()) return w->accessibleName();  // a group box's title
    return w ? w->windowTitle() : QString();
}

QStringList Screen::items(HWND hwnd) {
    QStringList out;
    QWidget* w = widget(hwnd);
    if (w && w->property("simpleComboBox").toBool())
        w = w->findChild<QListWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    } else if (auto* t = qobject_cast<QAbstractItemView*>(w); t && t->model()) {
        for (int i = 0; i < t->model()->rowCount(); ++i) out << t->model()->index(i, 0).data().toString();
    } else if (w) {
        if (auto* bar = w->findChild<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i) out << bar->tabText(i);
    }
    return out;
}

std::vector<QStringList> Screen::rows(HWND hwnd) {
    std::vector<QStringList> out;
    if (auto* t = qobject_cast<QAbstractItemView*>(widget(hwnd)); t && t->model()) {
        const QAbstractItemModel* m = t->model();
        for (int i = 0; i < m->rowCount(); ++i) {
            QStringList row;
            for (int c = 0; c < m->columnCount(); ++c) row << m->index(i, c).data().toString();
            out.push_back(row);
        }
    }
    return out;
}

QStringList Screen::columns(HWND hwnd) {
    QStringList out;
    if (auto* t = qobject_cast<QAbstractItemView*>(widget(hwnd)); t && t->model())
        for (int c = 0; c < t->model()->columnCount(); ++c) out << t->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

QModelIndex Screen::entry(HWND control, const QString& text) {
    auto* view = qobject_cast<QAbstractItemView*>(widget(control));
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    QModelIndexList found;
    if (model && model->rowCount() > 0)
        found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) {
        ADD_FAILURE() << describe(control) << " shows no entry \"" << text.toStdString() << "\"";
        return {};
    }
    return found.first();
}

bool Screen::entryPoint(HWND control, const QString& text, QWidget** viewport, QPoint* at) {
    const QModelIndex first = entry(control, text);
    auto* view = qobject_cast<QAbstractItemView*>(widget(control));
    if (!first.isValid() || !view) return false;
    view->scrollTo(first);
    settle();  // the model hears of the scroll and may give the view its items anew
    const QModelIndex now = entry(control, text);
    if (!now.isValid()) return false;
    *viewport = view->viewport();
    *at = view->visualRect(now).center();
    return true;
}

void Screen::clickEntry(HWND control, const QString& text, bool right) {
    QWidget* viewport = nullptr;
    QPoint at;
    if (entryPoint(control, text, &viewport, &at)) clickAt(viewport, at, right);
}

void Screen::doubleClickEntry(HWND control, const QString& text) {
    QWidget* viewport = nullptr;
    QPoint at;
    if (entryPoint(control, text, &viewport, &at)) doubleClickAt(viewport, at);
}

bool Screen::checked(HWND hwnd) {
    auto* b = qobject_cast<QAbstractButton*>(widget(hwnd));
    return b && b->isChecked();
}

bool Screen::shown(HWND hwnd) {
    QWidget* w = widget(hwnd);
    return w && w->isVisible();
}

ShownBox Screen::answerBox(const QString& button, const std::function<void()>& action) {
    ShownBox shown;
    bool clicked = false;
    {
        Look answering(
            "a message box with a button " + button.toStdString(),
            [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box) return false;
                QAbstractButton* target = nullptr;
                for (QAbstractButton* b : box->buttons())
                    if (plain(b->text()) == button) target = b;
                QAbstractButton* const clicking = target ? target : box->buttons().value(0);
                if (clicking && !canBeClicked(clicking)) return false;  // not on the screen yet
                shown.title = box->windowTitle();
                shown.text = box->text();
                shown.place = box->frameGeometry();
                for (QAbstractButton* b : box->buttons()) shown.buttons << plain(b->text());
                if (!target) ADD_FAILURE() << "the box has no button " << button.toStdString();
                clicked = true;
                if (clicking) QTest::mouseClick(clicking, Qt::LeftButton);
                return true;
            },
            desktoptest::kUntilEnded);
        action();
        settle();
    }
    if (!clicked) ADD_FAILURE() << "no message box opened";
    return shown;
}

namespace {

// A paint device that keeps the texts drawn on it and where they go.
class TextRecorder : public QPaintEngine {
public:
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<PaintedText> texts;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QRectF place(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.push_back({item.text(), transform_.mapRect(place)});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform transform_;
};

class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(QSize size) : size_(size) {}
    TextRecorder engine;
    QPaintEngine* paintEngine() const override { return const_cast<TextRecorder*>(&engine); }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return size_.width();
            case PdmHeight:
                return size_.height();
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY:
                return 96;
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
            case PdmDepth:
                return 32;
            case PdmNumColors:
                return INT_MAX;
            default:
                return 0;
        }
    }

private:
    QSize size_;
};

}  // namespace

std::vector<PaintedText> Screen::paintedTexts(QWidget* w) {
    settle();
    if (!w) return {};
    TextDevice device(w->size());
    w->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    return device.engine.texts;
}

std::string Screen::grab(HWND hwnd, const std::string& fileName) {
    settle();
    QWidget* w = widget(hwnd);
    if (!w) return {};
    const char* keep = std::getenv("KESTRANE_SCREENS");
    std::filesystem::path dir = keep && *keep ? keep : testsupport::tempDir();
    std::filesystem::create_directories(dir);
    std::string path = (dir / fileName).string();
    if (!w->grab().save(QString::fromStdString(path), "PNG")) ADD_FAILURE() << "could not write " << path;
    return path;
}

}  // namespace desktoptest
