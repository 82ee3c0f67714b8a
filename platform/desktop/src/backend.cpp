// The backend: waiting for the model's messages runs Qt's event loop until a
// message is posted or a timer of the model falls due; modal dialogs run the
// model's modal loop on top of it; message boxes are Qt message boxes.
#include "backend.h"

#include <QApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <climits>
#include <cstdio>
#include <algorithm>
#include <map>

#include "dialogs.h"
#include "input.h"
#include "menubar.h"
#include "platform/clock.h"
#include "platform/diaglog.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

QWidget* ownerWidget(HWND owner) {
    if (!owner) owner = GetActiveWindow();
    QWidget* w = owner ? views().topWidget(owner) : nullptr;
    return w && w->isVisible() ? w : nullptr;
}

QPoint toGlobal(HWND hwnd, POINT screen) {
    HWND root = GetAncestor(hwnd, GA_ROOT);
    View* v = root ? views().find(root) : nullptr;
    if (!v || !v->widget()) return QPoint(screen.x, screen.y);
    POINT o{0, 0};
    ClientToScreen(root, &o);
    return v->widget()->mapToGlobal(QPoint(screen.x - o.x, screen.y - o.y) + v->clientOrigin());
}

namespace {
// The model's wait cursor over the whole application while a long run
// polls; once the program waits for input again, the cursor is the
// widgets' own (Windows puts the class cursor back at the next move).
void syncCursor(bool running) {
    const bool wait = running && plat::ui::currentCursor() == 32514;  // IDC_WAIT
    const bool shown = QApplication::overrideCursor() != nullptr;
    if (wait && !shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wait && shown)
        QApplication::restoreOverrideCursor();
}
}  // namespace

void QtBackend::poll() {
    views().setBusy(true);
    views().flush();
    syncCursor(true);
    QCoreApplication::processEvents();
    views().flush();
    views().setBusy(false);
}

bool QtBackend::waitForMessage() {
    views().flush();
    syncCursor(false);
    giveKeptKeys();  // the program waits for input again: what was typed during its run comes first
    if (posted_.exchange(false)) return true;
    int64_t due = plat::ui::nextDueMillis();
    // A fixed clock (tests) never moves by itself: only what is due now can come.
    bool fixed = plat::clock::isFixed();
    if (due >= 0 && due <= plat::clock::nowMillis()) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    if (due >= 0 && !fixed) {
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(static_cast<int>(std::min<int64_t>(due - plat::clock::nowMillis(), INT_MAX)));
    }
    waiting_.push_back(&loop);
    loop.exec();
    waiting_.pop_back();
    posted_ = false;
    return true;
}

void QtBackend::wake() {
    if (!waiting_.empty()) waiting_.back()->quit();
}

void QtBackend::messagePosted() {
    posted_ = true;
    if (QThread::currentThread() == thread())
        wake();
    else
        QMetaObject::invokeMethod(
            this, [this]() { wake(); }, Qt::QueuedConnection);
}

void QtBackend::runModal(const plat::ui::ModalInfo& info) {
    views().flush();
    if (QWidget* w = views().topWidget(info.dialog)) {
        views().raise(GetAncestor(info.dialog, GA_ROOT));
        w->activateWindow();
    }
    plat::ui::runModalLoop(info.dialog);
}

namespace {
QString buttonText(int answer) {
    switch (answer) {
        case IDOK:
            return QStringLiteral("OK");
        case IDCANCEL:
            return QStringLiteral("Cancel");
        case IDABORT:
            return QStringLiteral("&Abort");
        case IDRETRY:
            return QStringLiteral("&Retry");
        case IDIGNORE:
            return QStringLiteral("&Ignore");
        case IDYES:
            return QStringLiteral("&Yes");
        case IDNO:
            return QStringLiteral("&No");
        default:
            return QString::number(answer);
    }
}

QMessageBox::ButtonRole buttonRole(int answer) {
    switch (answer) {
        case IDOK:
            return QMessageBox::AcceptRole;
        case IDCANCEL:
        case IDABORT:
            return QMessageBox::RejectRole;
        case IDYES:
            return QMessageBox::YesRole;
        case IDNO:
            return QMessageBox::NoRole;
        default:
            return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon iconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND:
            return QMessageBox::Critical;
        case MB_ICONQUESTION:
            return QMessageBox::Question;
        case MB_ICONEXCLAMATION:
            return QMessageBox::Warning;
        case MB_ICONASTERISK:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}
// A box with several buttons and no Cancel cannot be escaped or closed: the
// user must answer (an OK box answers OK to Escape, as in Windows).
class MustAnswer : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
        if (e->type() == QEvent::Close) {
            e->ignore();
            return true;
        }
        return false;
    }
};

// A text taller than the screen's work area leaves would push the buttons off
// the screen: it scrolls within the box instead, which stays on the screen.
// The box's own label stays hidden in its place (its text is the box's).
void boundToScreen(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen) return;
    const QRect work = screen->availableGeometry();
    const int width = std::clamp(work.width() / 2, 200, 600);
    const int room = std::max(120, work.height() - 240);  // the title, the buttons and the margins keep the rest
    const QRect needs = label->fontMetrics().boundingRect(QRect(0, 0, width, INT_MAX / 2),
                                                          Qt::TextWordWrap | Qt::TextExpandTabs, label->text());
    if (needs.height() <= room) return;
    int row = 0, column = 0, rows = 1, columns = 1;
    grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
    label->hide();
    auto* text = new QLabel(label->text());
    text->setObjectName(QStringLiteral("boxText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(label->textInteractionFlags());
    auto* area = new QScrollArea(&box);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(text);
    area->setWidgetResizable(true);
    area->setFixedSize(width + area->verticalScrollBar()->sizeHint().width(), room);
    grid->addWidget(area, row, column, rows, columns);
}
}  // namespace

int QtBackend::messageBox(const plat::ui::MessageBoxRequest& request) {
    views().flush();
    ++asked;
    if (unattended) {
        plat::diag::log("message box \"%s\" not shown (unattended): %s", request.caption.c_str(), request.text.c_str());
        std::fprintf(stderr, "message box \"%s\": %s\n", request.caption.c_str(), request.text.c_str());
        return request.defaultAnswer();
    }
    dropKeptKeys();  // typed for the window behind the box
    QMessageBox box(ownerWidget(request.owner));
    box.setIcon(iconOf(request.type));
    box.setWindowTitle(toQt(request.caption));
    box.setText(toQt(request.text));
    box.setTextFormat(Qt::PlainText);
    boundToScreen(box);
    std::map<QAbstractButton*, int> answers;
    for (int answer : request.buttons()) {
        QPushButton* b = box.addButton(buttonText(answer), buttonRole(answer));
        answers[b] = answer;
        if (answer == request.defaultAnswer()) box.setDefaultButton(b);
        if (answer == IDCANCEL || request.buttons().size() == 1) box.setEscapeButton(b);
    }
    auto buttons = request.buttons();
    MustAnswer mustAnswer;
    bool cancel = std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end();
    if (!cancel && buttons.size() > 1) box.installEventFilter(&mustAnswer);
    box.exec();
    views().refocus();
    auto it = answers.find(box.clickedButton());
    if (it != answers.end()) return it->second;
    return cancel ? IDCANCEL : buttons.front();
}

bool QtBackend::commonDialog(plat::ui::CommonDialogRequest& request) {
    views().flush();
    if (auto* popup = dynamic_cast<plat::menus::PopupRequest*>(&request)) {
        popup->chosen = runPopup(popup->menu, popup->owner, toGlobal(popup->owner, popup->screen));
        views().refocus();
        return popup->chosen != 0;
    }
    const bool answered = askCommonDialog(request);
    views().refocus();
    return answered;
}

}  // namespace plat::desktop
