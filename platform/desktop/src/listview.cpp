// The view of a list view in report form: its columns, rows, icons and
// selection, read from the model as Qt asks for them.
#include <QHeaderView>
#include <QScrollBar>
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTreeView>
#include <memory>
#include <utility>

#include "platform/commoncontrols.h"
#include "controlparts.h"
#include "controlviews.h"
#include "icons.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

// Report list views: columns as wide and rows as high as the model's. Qt reads
// the rows through a table model that asks the list view for the cells it
// shows, so a long list is neither copied nor walked to be shown.
class ListViewRows : public QAbstractTableModel {
public:
    explicit ListViewRows(HWND hwnd) : hwnd_(hwnd) {}

    struct Layout {
        int rows = 0;
        int rowHeight = 16;
        QStringList titles;
        std::vector<Qt::Alignment> align;
        HIMAGELIST images = nullptr;  // the small icons beside the first column
    };
    void reset(Layout layout) {
        beginResetModel();
        layout_ = std::move(layout);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : layout_.rows; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : std::max(1, static_cast<int>(layout_.titles.size()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        switch (role) {
            case Qt::DisplayRole:
                return shown(text(index.row(), index.column()), index.column());
            case Qt::TextAlignmentRole:
                if (static_cast<size_t>(index.column()) < layout_.align.size())
                    return QVariant::fromValue(layout_.align[static_cast<size_t>(index.column())] | Qt::AlignVCenter);
                return {};
            case Qt::SizeHintRole:
                return QSize(0, layout_.rowHeight);
            case Qt::DecorationRole: {
                if (index.column() != 0 || !layout_.images || !IsWindow(hwnd_)) return {};
                LVITEM li{};
                li.mask = LVIF_IMAGE;
                li.iItem = index.row();
                if (!send(hwnd_, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&li))) return {};
                QIcon icon = imageIcon(layout_.images, li.iImage);
                return icon.isNull() ? QVariant() : QVariant(icon);
            }
            default:
                return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        return section < layout_.titles.size() ? layout_.titles[section] : QString();
    }

private:
    // Blanks that pad a cell towards its column's alignment take room and
    // show nothing: a narrow column would show them elided and no figure.
    QVariant shown(const std::string& text, int column) const {
        const Qt::Alignment align = static_cast<size_t>(column) < layout_.align.size()
                                        ? layout_.align[static_cast<size_t>(column)]
                                        : Qt::AlignLeft;
        size_t first = 0, end = text.size();
        if (align & (Qt::AlignRight | Qt::AlignHCenter))
            while (first < end && text[first] == ' ') ++first;
        if (align & (Qt::AlignLeft | Qt::AlignHCenter))
            while (end > first && text[end - 1] == ' ') --end;
        return toQt(std::string_view(text).substr(first, end - first));
    }
    // A cell's text from the model, however long.
    std::string text(int row, int column) const {
        if (!IsWindow(hwnd_)) return {};
        buf_.resize(std::max<size_t>(buf_.size(), 512));
        for (;;) {
            LVITEM li{};
            li.iSubItem = column;
            li.pszText = buf_.data();
            li.cchTextMax = static_cast<int>(buf_.size());
            buf_[0] = '\0';
            auto n = static_cast<size_t>(
                send(hwnd_, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&li)));
            if (n + 1 < buf_.size()) return std::string(buf_.data(), n);
            buf_.resize(buf_.size() * 2);
        }
    }
    HWND hwnd_;
    Layout layout_;
    mutable std::vector<char> buf_;
};

class ListViewView : public View {
public:
    ListViewView(HWND hwnd, QWidget* parent)
        : View(hwnd, Kind::ListView), tree_(new FocusMarkedList<QTreeView>(parent)), rows_(new ListViewRows(hwnd)) {
        widget_ = tree_;
        rows_->setParent(tree_);
        tree_->setModel(rows_);
        new ElidedTextTips(tree_);
        tree_->setRootIsDecorated(false);
        tree_->setUniformRowHeights(true);
        tree_->setItemsExpandable(false);
        tree_->setSelectionMode(QAbstractItemView::MultiSelection);
        tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        tree_->header()->setStretchLastSection(false);
        tree_->header()->setSectionsClickable(true);
        tree_->header()->setSectionResizeMode(QHeaderView::Fixed);
        QObject::connect(tree_->verticalScrollBar(), &QScrollBar::valueChanged, tree_, [this](int top) {
            if (refreshing_ || !IsWindow(hwnd_)) return;
            auto modelTop = static_cast<int>(send(hwnd_, LVM_GETTOPINDEX));
            if (modelTop != top) send(hwnd_, LVM_SCROLL, 0, static_cast<LPARAM>((top - modelTop) * rowHeight()));
        });
    }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (insideScrollBar(child, tree_)) return false;
        if (child == tree_->header() || child == tree_->header()->viewport()) {
            auto header = reinterpret_cast<HWND>(send(hwnd_, LVM_GETHEADER));
            int section = tree_->header()->logicalIndexAt(pos.x());
            if (!header || section < 0) return false;
            int x = 2;
            for (int c = 0; c < section; ++c)
                x += static_cast<int>(send(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c)));
            *target = header;
            *point = POINT{x, 5};
            return true;
        }
        *target = hwnd_;
        QPoint at = child == tree_->viewport() ? pos : tree_->viewport()->mapFrom(child, pos);
        QModelIndex index = tree_->indexAt(at);
        if (!index.isValid()) {
            // Below the rows in Qt: below them in the model too.
            *point = clientPoint(*this, child, pos);
            auto count = static_cast<int>(send(hwnd_, LVM_GETITEMCOUNT));
            RECT last{};
            last.left = LVIR_BOUNDS;
            if (count > 0 &&
                send(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last)))
                point->y = std::max<LONG>(point->y, last.bottom + 1);
            return true;
        }
        int row = index.row();
        if (press) send(hwnd_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
        RECT r{};
        r.left = LVIR_BOUNDS;
        send(hwnd_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        int x = 2;
        for (int c = 0; c < index.column(); ++c)
            x += static_cast<int>(send(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c)));
        *point = POINT{x, (r.top + r.bottom) / 2};
        return true;
    }
    // Rows and selection wait for the end of a long run: each change of the
    // rows has Qt lay every row out again.
    unsigned heldWhileBusy() const override { return plat::ui::Contents | plat::ui::Selection; }
    void refresh(unsigned changes) override {
        refreshing_ = true;
        if (changes & (plat::ui::Contents | plat::ui::Style | plat::ui::Font)) rebuild();
        if (changes & (plat::ui::Contents | plat::ui::Selection)) followSelection();
        if (changes & (plat::ui::Contents | plat::ui::Geometry)) {
            auto top = static_cast<int>(send(hwnd_, LVM_GETTOPINDEX));
            if (tree_->verticalScrollBar()->value() != top) tree_->verticalScrollBar()->setValue(top);
        }
        refreshing_ = false;
    }

private:
    int rowHeight() const {
        RECT r{};
        r.left = LVIR_BOUNDS;
        if (send(hwnd_, LVM_GETITEMCOUNT) > 0 && send(hwnd_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)))
            return std::max<int>(1, r.bottom - r.top);
        return 16;
    }
    void rebuild() {
        auto header = reinterpret_cast<HWND>(send(hwnd_, LVM_GETHEADER));
        int columns = header ? static_cast<int>(send(header, HDM_GETITEMCOUNT)) : 0;
        tree_->setHeaderHidden((styleOf(hwnd_) & LVS_NOCOLUMNHEADER) != 0);
        ListViewRows::Layout layout;
        std::vector<int> widths;
        for (int c = 0; c < columns; ++c) {
            char buf[260] = {};
            LVCOLUMN col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            col.pszText = buf;
            col.cchTextMax = sizeof buf;
            send(hwnd_, LVM_GETCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
            layout.titles << toQt(buf);
            widths.push_back(col.cx);
            layout.align.push_back((col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? Qt::AlignRight
                                   : (col.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                                     : Qt::AlignLeft);
        }
        layout.rows = static_cast<int>(send(hwnd_, LVM_GETITEMCOUNT));
        layout.rowHeight = rowHeight();
        layout.images = reinterpret_cast<HIMAGELIST>(send(hwnd_, LVM_GETIMAGELIST, LVSIL_SMALL));
        if (QSize size = imageSize(layout.images); size.isValid()) tree_->setIconSize(size);
        rows_->reset(std::move(layout));
        for (size_t c = 0; c < widths.size(); ++c) tree_->setColumnWidth(static_cast<int>(c), widths[c]);
        selected_.assign(static_cast<size_t>(rows_->rowCount({})), 0);  // a reset clears Qt's selection
        selectedCount_ = 0;
    }
    // Qt's selection follows the model's, row by row where they differ; a
    // list with nothing selected on either side costs nothing to follow.
    void followSelection() {
        auto rows = static_cast<int>(selected_.size());
        if (send(hwnd_, LVM_GETSELECTEDCOUNT) == 0 && selectedCount_ == 0) return;
        QItemSelection on, off;
        const int last = std::max(0, rows_->columnCount({}) - 1);
        // Runs of rows that changed the same way go to Qt as one range each.
        int runStart = -1;
        char runOn = 0;
        auto endRun = [&](int end) {
            if (runStart >= 0) (runOn ? on : off).select(rows_->index(runStart, 0), rows_->index(end - 1, last));
            runStart = -1;
        };
        for (int i = 0; i < rows; ++i) {
            auto state = static_cast<UINT>(send(hwnd_, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_SELECTED));
            char now = (state & LVIS_SELECTED) != 0;
            if (now == selected_[static_cast<size_t>(i)]) {
                endRun(i);
                continue;
            }
            if (runStart >= 0 && runOn != now) endRun(i);
            if (runStart < 0) {
                runStart = i;
                runOn = now;
            }
            selected_[static_cast<size_t>(i)] = now;
            selectedCount_ += now ? 1 : -1;
        }
        endRun(rows);
        if (!off.isEmpty()) tree_->selectionModel()->select(off, QItemSelectionModel::Deselect);
        if (!on.isEmpty()) tree_->selectionModel()->select(on, QItemSelectionModel::Select);
    }

    QTreeView* tree_;
    ListViewRows* rows_;
    std::vector<char> selected_;  // by row, as Qt shows it
    long selectedCount_ = 0;
    bool refreshing_ = false;
};

}  // namespace

std::unique_ptr<View> makeListViewView(HWND hwnd, QWidget* parent) {
    return std::make_unique<ListViewView>(hwnd, parent);
}

}  // namespace plat::desktop
