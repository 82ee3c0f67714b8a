// Menus: each QMenu and QMenuBar mirrors one HMENU. Opening a popup lets the
// program set its items first (WM_INITMENUPOPUP); choosing an action chooses
// the command in the model, which checks that it is enabled.
#include "menubar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionMenuItem>

#include "text.h"

namespace plat::desktop {

namespace {

constexpr const char* kMenuProperty = "kestraneMenu";

HMENU menuOf(QWidget* w) { return reinterpret_cast<HMENU>(w->property(kMenuProperty).value<quintptr>()); }

bool sameShape(const QList<QAction*>& actions, const std::vector<plat::menus::Item>& items) {
    if (actions.size() != static_cast<qsizetype>(items.size())) return false;
    for (size_t i = 0; i < items.size(); ++i) {
        QAction* a = actions[static_cast<qsizetype>(i)];
        const auto& it = items[i];
        if (a->isSeparator() != it.separator()) return false;
        if (it.popup ? (!a->menu() || menuOf(a->menu()) != it.popup) : a->menu() != nullptr) return false;
        if (!it.popup && !it.separator() && a->data().toUInt() != it.id) return false;
    }
    return true;
}

void setState(QAction* a, const plat::menus::Item& it) {
    QString text = toQt(it.text);
    if (a->text() != text) a->setText(text);
    a->setEnabled(it.enabled());
    if (it.checked() && !a->isCheckable()) a->setCheckable(true);
    if (a->isCheckable()) a->setChecked(it.checked());
}

void fill(QWidget* widget, HWND hwnd, HMENU menu, bool tracked);

// The popup's items are the program's to set just before it opens.
QMenu* makePopup(QWidget* parent, HWND hwnd, HMENU popup, bool tracked) {
    auto* m = new QMenu(parent);
    m->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(popup)));
    QPointer<QMenu> guard(m);
    QObject::connect(m, &QMenu::aboutToShow, m, [guard, hwnd, popup, tracked]() {
        if (!guard) return;
        plat::menus::openPopup(hwnd, popup);
        if (guard && IsMenu(popup)) fill(guard, hwnd, popup, tracked);
    });
    fill(m, hwnd, popup, tracked);
    return m;
}

void fill(QWidget* widget, HWND hwnd, HMENU menu, bool tracked) {
    auto items = plat::menus::items(menu);
    QList<QAction*> actions = widget->actions();
    if (sameShape(actions, items)) {
        for (size_t i = 0; i < items.size(); ++i) {
            QAction* a = actions[static_cast<qsizetype>(i)];
            if (items[i].separator()) continue;
            setState(a, items[i]);
            if (a->menu()) fill(a->menu(), hwnd, items[i].popup, tracked);
        }
        return;
    }
    for (QAction* a : actions) {
        if (QMenu* sub = a->menu()) sub->deleteLater();
        widget->removeAction(a);
        if (a->parent() == widget) a->deleteLater();
    }
    for (const auto& it : items) {
        if (it.separator()) {
            auto* sep = new QAction(widget);
            sep->setSeparator(true);
            widget->addAction(sep);
            continue;
        }
        QAction* a = nullptr;
        if (it.popup) {
            QMenu* sub = makePopup(widget, hwnd, it.popup, tracked);
            a = sub->menuAction();
        } else {
            a = new QAction(widget);
            a->setData(it.id);
            UINT id = it.id;
            // A tracked popup answers through exec(); a menu bar's choice goes to the model.
            if (!tracked) QObject::connect(a, &QAction::triggered, a, [hwnd, id]() { plat::menus::choose(hwnd, id); });
        }
        setState(a, it);
        widget->addAction(a);
    }
}

// While the bar holds the keys (after Alt or F10, after a menu closed with
// Escape) the title they are on shows chosen, as a person expects: Qt's
// styles draw a title chosen only while its menu is open.
class MenuBar : public QMenuBar {
public:
    using QMenuBar::QMenuBar;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override {
        QMenuBar::initStyleOption(option, action);
        if ((option->state & QStyle::State_Selected) && hasFocus()) option->state |= QStyle::State_Sunken;
    }
};

}  // namespace

QMenuBar* makeMenuBar(QWidget* window) { return new MenuBar(window); }

void syncMenuBar(QMenuBar* bar, HWND hwnd, HMENU menu) {
    bar->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
    if (!menu) {
        for (QAction* a : bar->actions())
            if (QMenu* sub = a->menu()) sub->deleteLater();
        bar->clear();
        return;
    }
    fill(bar, hwnd, menu, false);
}

UINT runPopup(HMENU menu, HWND owner, QPoint global) {
    QMenu m;
    m.setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(menu)));
    fill(&m, owner, menu, true);
    QAction* chosen = m.exec(global);
    return chosen && !chosen->menu() ? chosen->data().toUInt() : 0;
}

}  // namespace plat::desktop
