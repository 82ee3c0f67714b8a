// The view of a list box: the model's rows, selection and top row.
#include <QListWidget>
#include <QScrollBar>
#include <memory>

#include "platform/commoncontrols.h"
#include "controlparts.h"
#include "controlviews.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

// List boxes: rows as high as the model's, the model's top row kept in step
// with Qt's scrolling, so a click lands on the row it hits in both.
class ListBoxView : public View {
public:
    ListBoxView(HWND hwnd, QWidget* parent)
        : View(hwnd, Kind::ListBox), list_(new FocusMarkedList<QListWidget>(parent)) {
        widget_ = list_;
        new ElidedTextTips(list_);
        list_->setUniformItemSizes(true);
        // Scrolling by item makes the scroll bar's value a row number, so it can be compared
        // directly with LB_GETTOPINDEX here and in refresh.
        list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        // Passes the user's scrolling to the model. Changes made by refresh are skipped, as they
        // come from the model already.
        QObject::connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, list_, [this](int top) {
            if (!refreshing_ && IsWindow(hwnd_) && send(hwnd_, LB_GETTOPINDEX) != top)
                send(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(top));
        });
    }
    // False leaves the event to Qt, as for the scroll bar; true with a null target makes the input
    // filter swallow it.
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (insideScrollBar(child, list_)) return false;
        const std::optional<QPoint> at = onRows(list_, child, pos);
        *target = at ? hwnd_ : nullptr;  // its frame is nothing to the model
        if (!at) return true;
        QModelIndex index = list_->indexAt(*at);
        if (!index.isValid()) {
            *point = clientPoint(*this, child, pos);
            return true;
        }
        int row = index.row();
        // Only a press or double click may scroll the model; moves, releases and the wheel come
        // with press false. A press on row 3 while the model's top row is 5 makes 3 the top row
        // before its rectangle is asked for.
        if (press && row < send(hwnd_, LB_GETTOPINDEX)) send(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(row));
        RECT r{};
        send(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        *point = centerOf(r);
        return true;
    }
    // Contents come first, since selection and top row need the rows to exist; the top row comes
    // last, because setCurrentRow can scroll Qt's list.
    void refresh(unsigned changes) override {
        refreshing_ = true;
        DWORD style = styleOf(hwnd_);
        bool multi = style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
        list_->setSelectionMode(multi ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        if (changes & (plat::ui::Contents | plat::ui::Font)) {
            int count = static_cast<int>(send(hwnd_, LB_GETCOUNT));
            int height = static_cast<int>(send(hwnd_, LB_GETITEMHEIGHT));
            QStringList texts;
            for (int i = 0; i < count; ++i)
                texts << itemText(hwnd_, LB_GETTEXTLEN, LB_GETTEXT, i).replace(QChar(u'\t'), QStringLiteral("    "));
            showRows(list_, texts, height);
        }
        if (changes & (plat::ui::Contents | plat::ui::Selection)) {
            if (multi) {
                // LB_GETSEL gives LB_ERR, a negative number, on failure, so only a result above
                // zero counts as selected.
                for (int i = 0; i < list_->count(); ++i)
                    list_->item(i)->setSelected(send(hwnd_, LB_GETSEL, static_cast<WPARAM>(i)) > 0);
            } else {
                // With no selection this is LB_ERR (-1), which falls to clearSelection.
                auto cur = static_cast<int>(send(hwnd_, LB_GETCURSEL));
                if (cur >= 0 && cur < list_->count())
                    list_->setCurrentRow(cur);
                else
                    list_->clearSelection();
            }
        }
        if (changes & (plat::ui::Contents | plat::ui::Geometry | plat::ui::Selection)) {
            auto top = static_cast<int>(send(hwnd_, LB_GETTOPINDEX));
            if (top >= 0 && top < list_->count() && list_->verticalScrollBar()->value() != top)
                list_->verticalScrollBar()->setValue(top);
        }
        refreshing_ = false;
    }

private:
    QListWidget* list_;
    // True while refresh runs, so that the scroll bar's valueChanged doesn't send a passing
    // position back as the model's top row.
    bool refreshing_ = false;
};

}  // namespace

std::unique_ptr<View> makeListBoxView(HWND hwnd, QWidget* parent) {
    return std::make_unique<ListBoxView>(hwnd, parent);
}

}  // namespace plat::desktop
