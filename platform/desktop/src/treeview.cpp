// The tree view: the model's items as a QTreeWidget, rebuilt from
// TVM_GETNEXTITEM and TVM_GETITEM. A click on an item goes to the middle of
// that item's text in the model; a click on its button (drawn with
// TVS_HASBUTTONS on an item that can open) is the model's expanding gesture,
// so the owner hears TVN_ITEMEXPANDING as from Windows.
#include <QHeaderView>
#include <cstring>
#include <QScrollBar>
#include <QTreeWidget>

#include "controlviews.h"
#include "icons.h"
#include "platform/commoncontrols.h"
#include "text.h"

namespace plat::desktop {

namespace {

constexpr int kItemRole = Qt::UserRole + 1;

HTREEITEM next(HWND tree, UINT how, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

class TreeViewView : public View {
public:
    TreeViewView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::TreeView), tree_(new QTreeWidget(parent)) {
        widget_ = tree_;
        tree_->setHeaderHidden(true);
        tree_->setColumnCount(1);
        tree_->setUniformRowHeights(true);
        tree_->setExpandsOnDoubleClick(false);
        tree_->setSelectionMode(QAbstractItemView::SingleSelection);
        tree_->header()->setStretchLastSection(true);
    }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (child != tree_->viewport()) {
            if (child != tree_) return false;  // scroll bars stay Qt's
            return View::mapMouse(child, pos, target, point, press);
        }
        *target = hwnd_;
        QTreeWidgetItem* item = tree_->itemAt(pos);
        if (!item) {
            *point = clientPoint(*this, child, pos);
            point->y = 0x3FFF;  // below the model's rows: on no item
            return true;
        }
        auto h = reinterpret_cast<HTREEITEM>(item->data(0, kItemRole).value<quintptr>());
        if (pos.x() < tree_->visualItemRect(item).left() &&
            (item->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || item->childCount() > 0)) {
            if (press) plat::ui::input::toggleExpand(hwnd_, h);
            *target = nullptr;  // the gesture is the whole click: no press or release reaches the model
            return true;
        }
        if (press) SendMessage(hwnd_, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(h));
        RECT r{};
        std::memcpy(&r, &h, sizeof h);
        if (!SendMessage(hwnd_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r))) {
            *point = clientPoint(*this, child, pos);
            return true;
        }
        *point = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        return true;
    }
    void refresh(unsigned changes) override {
        if (changes & (plat::ui::Contents | plat::ui::Style | plat::ui::Font | plat::ui::Text)) rebuild();
        if (changes & (plat::ui::Contents | plat::ui::Selection)) select();
    }

private:
    void rebuild() {
        DWORD style = static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE));
        tree_->setRootIsDecorated((style & TVS_LINESATROOT) && (style & TVS_HASBUTTONS));
        tree_->setIndentation(static_cast<int>(SendMessage(hwnd_, TVM_GETINDENT, 0, 0)));
        int scroll = tree_->verticalScrollBar()->value();
        tree_->clear();
        images_ = reinterpret_cast<HIMAGELIST>(SendMessage(hwnd_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
        if (QSize size = imageSize(images_); size.isValid()) tree_->setIconSize(size);
        add(nullptr, next(hwnd_, TVGN_ROOT, nullptr));
        tree_->verticalScrollBar()->setValue(scroll);
    }
    void add(QTreeWidgetItem* parent, HTREEITEM first) {
        const bool buttons = (GetWindowLong(hwnd_, GWL_STYLE) & TVS_HASBUTTONS) != 0;
        for (HTREEITEM h = first; h; h = next(hwnd_, TVGN_NEXT, h)) {
            char buf[260] = {};
            TVITEM tv{};
            tv.mask = TVIF_TEXT | TVIF_STATE | TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
            tv.hItem = h;
            tv.stateMask = TVIS_EXPANDED | TVIS_BOLD | TVIS_SELECTED;
            tv.pszText = buf;
            tv.cchTextMax = sizeof buf;
            SendMessage(hwnd_, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
            item->setText(0, toQt(buf));
            item->setData(0, kItemRole, QVariant::fromValue(reinterpret_cast<quintptr>(h)));
            if (images_) {
                // The selected item shows its selected image, as in Windows.
                QIcon icon = imageIcon(images_, tv.iImage);
                if (tv.iSelectedImage != tv.iImage)
                    if (QIcon selected = imageIcon(images_, tv.iSelectedImage); !selected.isNull())
                        icon.addPixmap(selected.pixmap(tree_->iconSize()), QIcon::Selected);
                item->setIcon(0, icon);
            }
            if (tv.state & TVIS_BOLD) {
                QFont f = tree_->font();
                f.setBold(true);
                item->setFont(0, f);
            }
            // The sign shows where the model would open the item: buttons
            // asked for and items below it, or the owner's children flag.
            // Without buttons the items below still show (Qt hides the
            // children of an item that shows no indicator at all).
            item->setChildIndicatorPolicy(buttons && tv.cChildren != 0
                                              ? QTreeWidgetItem::ShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
            add(item, next(hwnd_, TVGN_CHILD, h));
            item->setExpanded((tv.state & TVIS_EXPANDED) != 0);
        }
    }
    void select() {
        auto caret = next(hwnd_, TVGN_CARET, nullptr);
        tree_->clearSelection();
        for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
            if (reinterpret_cast<HTREEITEM>((*it)->data(0, kItemRole).value<quintptr>()) == caret) {
                (*it)->setSelected(true);
                tree_->scrollToItem(*it);
            }
        }
    }

    QTreeWidget* tree_;
    HIMAGELIST images_ = nullptr;
};

}  // namespace

std::unique_ptr<View> makeTreeView(HWND hwnd, QWidget* parent) { return std::make_unique<TreeViewView>(hwnd, parent); }

}  // namespace plat::desktop
