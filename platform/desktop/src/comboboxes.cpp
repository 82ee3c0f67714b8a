// Views of the combo boxes: a drop-down box whose list opens when the
// model's drops down, and a simple box with its list always shown.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <memory>
#include <utility>

#include "platform/commoncontrols.h"
#include "controlparts.h"
#include "controlviews.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

// Combo boxes: the list opens when the model's box drops down; the user's pick
// (or closing the list without one) goes back as the model's pick.
class Combo : public QComboBox {
public:
    Combo(HWND hwnd, QWidget* parent) : QComboBox(parent), hwnd_(hwnd) {
        QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { picked_ = index; });
    }
    bool syncing = false;
    void showPopup() override {
        QComboBox::showPopup();
        // With nothing chosen nothing is highlighted, and Down goes to the
        // first entry (Qt's list kept its first row as its current one).
        if (currentIndex() < 0) {
            view()->selectionModel()->clear();
            view()->setCurrentIndex(QModelIndex());
        }
        QWidget* list = view()->parentWidget();
        if (!list) return;
        if (!watching_) {
            // Over the list's frame and over its rows (a list opened over
            // the box takes the release there).
            list->installEventFilter(&listWatch_);
            view()->viewport()->installEventFilter(&listWatch_);
            watching_ = true;
        }
        listWatch_.pressed = false;
        listWatch_.from = QCursor::pos();
    }

private:
    // However the list closed (a pick, Escape, a click beside it, or Qt
    // closing every popup as the program stops being the active one), the
    // model's list closes with it. The pick is known once Qt has finished.
    void listHidden() {
        if (syncing) return;
        QTimer::singleShot(0, this, [this]() {
            int pick = std::exchange(picked_, -1);
            if (IsWindow(hwnd_) && SendMessage(hwnd_, CB_GETDROPPEDSTATE, 0, 0))
                plat::ui::input::pickComboItem(hwnd_, pick);
        });
    }

    // The press that opened the list (on the box, a moment before) comes up
    // where it was made, over the list or beside it: the list stays open, as
    // a hand lets go where it pressed, however long the program took over
    // the press (Qt takes such a release for a pick once a double-click's
    // time has gone). A release of a press made while the list is open, or
    // of one dragged from the box into the list, picks there. The list's
    // hiding goes to the model.
    struct ListWatch : QObject {
        explicit ListWatch(Combo* box) : box(box) {}
        Combo* box;
        bool pressed = false;
        QPoint from;  // the pointer when the list opened
        bool eventFilter(QObject* o, QEvent* e) override {
            switch (e->type()) {
                case QEvent::Hide:
                    if (o == box->view()->parentWidget()) box->listHidden();
                    break;
                case QEvent::MouseButtonPress:
                case QEvent::MouseButtonDblClick:
                    pressed = true;
                    break;
                case QEvent::MouseMove: {
                    const auto* m = static_cast<QMouseEvent*>(e);
                    if (m->buttons() != Qt::NoButton &&
                        (m->globalPosition().toPoint() - from).manhattanLength() > QApplication::startDragDistance())
                        pressed = true;
                    break;
                }
                case QEvent::MouseButtonRelease:
                    return !std::exchange(pressed, true);
                default:
                    break;
            }
            return false;
        }
    };
    HWND hwnd_;
    int picked_ = -1;
    ListWatch listWatch_{this};
    bool watching_ = false;
};

class ComboBoxView : public View {
public:
    ComboBoxView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::ComboBox), combo_(new Combo(hwnd, parent)) {
        widget_ = combo_;
        combo_->setInsertPolicy(QComboBox::NoInsert);
    }
    QWidget* focusWidget() const override {
        return combo_->lineEdit() ? static_cast<QWidget*>(combo_->lineEdit()) : combo_;
    }
    // The template's height holds the open list; the box shows its closed part.
    QRect placement(QRect rect) const override {
        auto closed = static_cast<int>(send(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)));
        rect.setHeight(std::min(rect.height(), closed > 0 ? closed : rect.height()));
        return rect;
    }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool) override {
        *target = hwnd_;
        // The model decides by where the click falls: on the button or on the edit part.
        QStyleOptionComboBox opt;
        opt.initFrom(combo_);
        opt.editable = combo_->isEditable();
        QRect arrow = combo_->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, combo_);
        QPoint at = child == combo_ ? pos : child->mapTo(combo_, pos);
        RECT c{};
        GetClientRect(hwnd_, &c);
        int middle = placement(QRect(0, 0, c.right, c.bottom)).height() / 2;  // of the closed box
        *point = arrow.contains(at) || !combo_->isEditable() ? POINT{c.right - 2, middle} : POINT{2, middle};
        return true;
    }
    void refresh(unsigned changes) override {
        DWORD type = styleOf(hwnd_) & 0x3;
        bool editable = type == CBS_DROPDOWN || type == CBS_SIMPLE;
        combo_->syncing = true;
        QSignalBlocker block(combo_);
        if (combo_->isEditable() != editable) {
            combo_->setEditable(editable);
            if (combo_->lineEdit()) combo_->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
        }
        if (changes & plat::ui::Contents) {
            int count = static_cast<int>(send(hwnd_, CB_GETCOUNT));
            QStringList texts;
            for (int i = 0; i < count; ++i) texts << itemText(hwnd_, CB_GETLBTEXTLEN, CB_GETLBTEXT, i);
            bool same = combo_->count() == count;
            for (int i = 0; same && i < count; ++i) same = combo_->itemText(i) == texts[i];
            if (!same) {
                combo_->clear();
                combo_->addItems(texts);
            }
        }
        if (changes & (plat::ui::Contents | plat::ui::Selection | plat::ui::Text)) {
            auto cur = static_cast<int>(send(hwnd_, CB_GETCURSEL));
            combo_->setCurrentIndex(cur >= 0 && cur < combo_->count() ? cur : -1);
            if (editable) {
                QString text = toQt(windowText(hwnd_));
                if (combo_->currentText() != text) combo_->setEditText(text);
                int start = 0, end = 0;
                selection(hwnd_, CB_GETEDITSEL, &start, &end);
                if (start == end)
                    combo_->lineEdit()->setCursorPosition(end);
                else
                    combo_->lineEdit()->setSelection(start, end - start);
            }
        }
        bool dropped = send(hwnd_, CB_GETDROPPEDSTATE) != 0;
        bool shown = combo_->view()->isVisible();
        if (dropped && !shown && combo_->isVisible()) combo_->showPopup();
        if (!dropped && shown) combo_->hidePopup();
        combo_->syncing = false;
    }

private:
    Combo* combo_;
};

// A simple combo box: its edit on top and its list always open beneath it,
// as the model lays them out. A click on a row goes to that row's point in
// the model, so the model picks it; keys go to the edit.
class SimpleComboView : public View {
public:
    SimpleComboView(HWND hwnd, QWidget* parent)
        : View(hwnd, Kind::ComboBox),
          box_(new QWidget(parent)),
          edit_(new QLineEdit(box_)),
          list_(new QListWidget(box_)) {
        widget_ = box_;
        box_->setProperty("simpleComboBox", true);
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
        list_->setUniformItemSizes(true);
        list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        list_->setFocusPolicy(Qt::NoFocus);
        QObject::connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, list_, [this](int top) {
            if (!refreshing_ && IsWindow(hwnd_) && send(hwnd_, CB_GETTOPINDEX) != top)
                send(hwnd_, CB_SETTOPINDEX, static_cast<WPARAM>(top));
        });
        box_->installEventFilter(&layout_);
        layout_.view = this;
    }
    QWidget* focusWidget() const override { return edit_; }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (insideScrollBar(child, list_)) return false;
        *target = hwnd_;
        if (child != list_->viewport() && !list_->viewport()->isAncestorOf(child)) {
            *point = clientPoint(*this, child, pos);
            return true;
        }
        const std::optional<QPoint> on = onRows(list_, child, pos);
        if (!on) {
            *target = nullptr;  // the list's frame is nothing to the model
            return true;
        }
        const QPoint at = *on;
        QModelIndex index = list_->indexAt(at);
        if (!index.isValid()) {
            *point = clientPoint(*this, child, pos);
            return true;
        }
        int row = index.row();
        auto top = static_cast<int>(send(hwnd_, CB_GETTOPINDEX));
        if (press && row < top) {
            send(hwnd_, CB_SETTOPINDEX, static_cast<WPARAM>(row));
            top = row;
        }
        auto editHeight = static_cast<int>(send(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)));
        auto rowHeight = static_cast<int>(send(hwnd_, CB_GETITEMHEIGHT, 0));
        *point = POINT{at.x(), editHeight + (row - top) * rowHeight + rowHeight / 2};
        return true;
    }
    void refresh(unsigned changes) override {
        refreshing_ = true;
        if (changes & (plat::ui::Contents | plat::ui::Font)) {
            int count = static_cast<int>(send(hwnd_, CB_GETCOUNT));
            int height = static_cast<int>(send(hwnd_, CB_GETITEMHEIGHT, 0));
            QStringList texts;
            for (int i = 0; i < count; ++i) texts << itemText(hwnd_, CB_GETLBTEXTLEN, CB_GETLBTEXT, i);
            showRows(list_, texts, height);
        }
        if (changes & (plat::ui::Contents | plat::ui::Selection | plat::ui::Text)) {
            auto cur = static_cast<int>(send(hwnd_, CB_GETCURSEL));
            if (cur >= 0 && cur < list_->count())
                list_->setCurrentRow(cur);
            else
                list_->clearSelection();
            QString text = toQt(windowText(hwnd_));
            if (edit_->text() != text) edit_->setText(text);
            int start = 0, end = 0;
            selection(hwnd_, CB_GETEDITSEL, &start, &end);
            if (start == end)
                edit_->setCursorPosition(end);
            else
                edit_->setSelection(start, end - start);
        }
        auto top = static_cast<int>(send(hwnd_, CB_GETTOPINDEX));
        if (top >= 0 && top < list_->count() && list_->verticalScrollBar()->value() != top)
            list_->verticalScrollBar()->setValue(top);
        refreshing_ = false;
    }
    void arrange() {
        auto editHeight = static_cast<int>(send(hwnd_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1)));
        int h = std::min(box_->height(), editHeight);
        edit_->setGeometry(0, 0, box_->width(), h);
        list_->setGeometry(0, h, box_->width(), std::max(0, box_->height() - h));
    }

private:
    // Keeps the edit and the list where the model has them when the box is resized.
    struct Layout : QObject {
        SimpleComboView* view = nullptr;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Resize && view && IsWindow(view->hwnd_)) view->arrange();
            return false;
        }
    };
    QWidget* box_;
    QLineEdit* edit_;
    QListWidget* list_;
    Layout layout_;
    bool refreshing_ = false;
};

}  // namespace

std::unique_ptr<View> makeComboBoxView(HWND hwnd, QWidget* parent) {
    if ((styleOf(hwnd) & 0x3) == CBS_SIMPLE) return std::make_unique<SimpleComboView>(hwnd, parent);
    return std::make_unique<ComboBoxView>(hwnd, parent);
}

}  // namespace plat::desktop
