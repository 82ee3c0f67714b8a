#include "desktoptest/screen.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/ui.h"
#include "testsupport/testhome.h"

namespace desktoptest {

namespace {

char g_arg0[] = "kestrane-test";
char* g_argv[] = {g_arg0, nullptr};
int g_argc = 1;

QPoint middle(QWidget* w) { return w->rect().center(); }

QString plain(QString s) { return s.remove(u'&'); }

}  // namespace

Screen::Screen() {
    // Tests never need a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    desktop_ = std::make_unique<plat::desktop::Desktop>(g_argc, g_argv);
}

Screen::~Screen() {
    settle();
    desktop_.reset();
}

void Screen::settle() {
    for (int round = 0; round < 100; ++round) {
        desktop_->sync();
        int handled = plat::ui::runQueueDry();
        desktop_->sync();
        if (handled == 0) return;
    }
    ADD_FAILURE() << "the desktop never came to rest";
}

QWidget* Screen::widget(HWND hwnd) {
    QWidget* w = desktop_->widget(hwnd);
    if (!w) ADD_FAILURE() << "window " << hwnd << " has no widget";
    return w;
}

void Screen::clickAt(QWidget* w, QPoint at, bool right) {
    if (!w) return;
    QTest::mouseClick(w, right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void Screen::click(HWND hwnd, bool right) {
    QWidget* w = widget(hwnd);
    if (w) clickAt(w, middle(w), right);
}

void Screen::doubleClickAt(QWidget* w, QPoint at) {
    if (!w) return;
    // As the window system gives it: press, release, the second press, release.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    settle();
}

void Screen::type(HWND control, const QString& text) {
    click(control);
    QWidget* focus = QApplication::focusWidget();
    if (!focus) focus = widget(control);
    if (!focus) return;
    // QTest knows key codes for ASCII only; other characters come as text.
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(focus, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    settle();
}

void Screen::key(HWND hwnd, int qtKey) {
    QWidget* w = widget(hwnd);
    if (!w) return;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w->window() ? focus : w, static_cast<Qt::Key>(qtKey));
    settle();
}

QString Screen::text(HWND hwnd) {
    QWidget* w = widget(hwnd);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return plain(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return w ? w->windowTitle() : QString();
}

QStringList Screen::items(HWND hwnd) {
    QStringList out;
    QWidget* w = widget(hwnd);
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    } else if (auto* t = qobject_cast<QTreeWidget*>(w)) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) out << t->topLevelItem(i)->text(0);
    } else if (w) {
        if (auto* bar = w->findChild<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i) out << bar->tabText(i);
    }
    return out;
}

std::vector<QStringList> Screen::rows(HWND hwnd) {
    std::vector<QStringList> out;
    if (auto* t = qobject_cast<QTreeWidget*>(widget(hwnd))) {
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < t->columnCount(); ++c) row << t->topLevelItem(i)->text(c);
            out.push_back(row);
        }
    }
    return out;
}

QStringList Screen::columns(HWND hwnd) {
    QStringList out;
    if (auto* t = qobject_cast<QTreeWidget*>(widget(hwnd)))
        for (int c = 0; c < t->columnCount(); ++c) out << t->headerItem()->text(c);
    return out;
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
    int tries = 0;
    std::function<void()> poll;
    poll = [&]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (++tries < 200) QTimer::singleShot(5, poll);
            return;
        }
        shown.title = box->windowTitle();
        shown.text = box->text();
        QAbstractButton* target = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            shown.buttons << plain(b->text());
            if (plain(b->text()) == button) target = b;
        }
        if (!target) {
            ADD_FAILURE() << "the box has no button " << button.toStdString();
            target = box->buttons().value(0);
        }
        clicked = true;
        QTest::mouseClick(target, Qt::LeftButton);
    };
    QTimer::singleShot(0, poll);
    action();
    settle();
    if (!clicked) ADD_FAILURE() << "no message box opened";
    return shown;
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
