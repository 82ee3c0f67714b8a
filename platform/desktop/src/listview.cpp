// The view of a list view in report form: its columns, rows, icons and
// selection, read from the model as Qt asks for them.
#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

// The rows of a report as Qt shows them. Rows are all as high (the model's
// row height), so a row's place is its number less the top row's times that
// height: the view keeps nothing per row and takes any number of rows in
// time independent of how many. Qt's tree and table views keep an item or a
// header section per row, made again for every row at each reset. It draws
// a row as Qt's tree view draws one of a flat list; the clicks and keys on
// it go to the model (the input filter), never to Qt.
class ReportRowsView : public QAbstractItemView {
public:
    explicit ReportRowsView(QWidget* parent)
        : QAbstractItemView(parent), header_(new QHeaderView(Qt::Horizontal, this)) {
        header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setSelectionBehavior(SelectRows);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(ScrollPerItem);
        auto relayout = [this] {
            updateGeometries();
            viewport()->update();
        };
        QObject::connect(header_, &QHeaderView::sectionResized, this, relayout);
        QObject::connect(header_, &QHeaderView::sectionCountChanged, this, relayout);
        QObject::connect(header_, &QHeaderView::geometriesChanged, this, relayout);
    }
    QHeaderView* header() const { return header_; }
    void setModel(QAbstractItemModel* model) override {
        QAbstractItemView::setModel(model);
        header_->setModel(model);
    }
    void setHeaderShown(bool shown) {
        header_->setHidden(!shown);
        updateGeometries();
    }
    // Rows and columns may be any others after a reset: the scroll bars take
    // their new ranges at once, before the model's top row is set on them.
    void reset() override {
        QAbstractItemView::reset();
        updateGeometries();
        viewport()->update();
    }
    void setRowHeight(int height) {
        height = std::max(1, height);
        if (height == rowHeight_) return;
        rowHeight_ = height;
        updateGeometries();
        viewport()->update();
    }

    QRect visualRect(const QModelIndex& index) const override {
        if (!index.isValid() || index.model() != model() || header_->isSectionHidden(index.column())) return {};
        return QRect(header_->sectionViewportPosition(index.column()), (index.row() - top()) * rowHeight_,
                     header_->sectionSize(index.column()), rowHeight_);
    }
    QModelIndex indexAt(const QPoint& point) const override {
        if (!model()) return {};
        // Rounded down: a point above the rows is in the row above the top one.
        const int y = point.y() < 0 ? point.y() - (rowHeight_ - 1) : point.y();
        const int row = top() + y / rowHeight_;
        const int column = header_->logicalIndexAt(point.x());
        if (row < 0 || row >= rows() || column < 0) return {};
        return model()->index(row, column, rootIndex());
    }
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        if (!index.isValid()) return;
        const int shown = rowsInSight(), row = index.row();
        QScrollBar* bar = verticalScrollBar();
        switch (hint) {
            case PositionAtTop:
                bar->setValue(row);
                break;
            case PositionAtBottom:
                bar->setValue(row - shown + 1);
                break;
            case PositionAtCenter:
                bar->setValue(row - shown / 2);
                break;
            case EnsureVisible:
                if (row < bar->value())
                    bar->setValue(row);
                else if (row >= bar->value() + shown)
                    bar->setValue(row - shown + 1);
                break;
        }
    }

protected:
    // Focus coming in by the keyboard or the program puts Qt's current
    // cell on the first row, as the tree view does; the keys themselves go
    // to the model.
    QModelIndex moveCursor(CursorAction, Qt::KeyboardModifiers) override {
        if (currentIndex().isValid() || rows() == 0) return currentIndex();
        for (int v = 0; v < header_->count(); ++v)
            if (!header_->isSectionHidden(header_->logicalIndex(v)))
                return model()->index(0, header_->logicalIndex(v), rootIndex());
        return {};
    }
    int horizontalOffset() const override { return horizontalScrollBar()->value(); }
    int verticalOffset() const override { return top() * rowHeight_; }
    bool isIndexHidden(const QModelIndex& index) const override { return header_->isSectionHidden(index.column()); }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override {
        const QRect r = rect.normalized();
        const QModelIndex from = indexAt(r.topLeft()), to = indexAt(r.bottomRight());
        if (!from.isValid() || !to.isValid()) return;
        const int last = std::max(0, model()->columnCount(rootIndex()) - 1);
        selectionModel()->select(QItemSelection(model()->index(std::min(from.row(), to.row()), 0, rootIndex()),
                                                model()->index(std::max(from.row(), to.row()), last, rootIndex())),
                                 flags);
    }
    // The rows of the selection in sight.
    QRegion visualRegionForSelection(const QItemSelection& selection) const override {
        QRegion region;
        const int first = top(), last = top() + rowsInSight();
        for (const QItemSelectionRange& range : selection) {
            const int from = std::max(range.top(), first), to = std::min(range.bottom(), last);
            if (from <= to)
                region += QRect(0, (from - first) * rowHeight_, viewport()->width(), (to - from + 1) * rowHeight_);
        }
        return region;
    }
    void updateGeometries() override {
        if (placing_) return;
        placing_ = true;
        const int headerHeight = header_->isHidden() ? 0 : header_->sizeHint().height();
        setViewportMargins(0, headerHeight, 0, 0);
        const QRect place = viewport()->geometry();
        header_->setGeometry(place.left(), place.top() - headerHeight, place.width(), headerHeight);
        QMetaObject::invokeMethod(header_, "updateGeometries");
        // Scrolled by rows: the top row's number, up to the last one that
        // leaves the rows in sight full.
        const int shown = rows() > 0 ? std::max(1, viewport()->height() / rowHeight_) : 0;
        verticalScrollBar()->setRange(0, std::max(0, rows() - shown));
        verticalScrollBar()->setPageStep(std::max(1, shown));
        verticalScrollBar()->setSingleStep(1);
        // Sideways by pixels, a step a fair part of the columns in sight.
        const int width = viewport()->width();
        int columnsInSight = 0;
        for (int v = header_->count() - 1, used = 0; v >= 0; --v) {
            used += header_->sectionSize(header_->logicalIndex(v));
            if (used > width) break;
            ++columnsInSight;
        }
        horizontalScrollBar()->setRange(0, std::max(0, header_->length() - width));
        horizontalScrollBar()->setPageStep(width);
        horizontalScrollBar()->setSingleStep(std::max(width / (columnsInSight + 1), 2));
        placing_ = false;
        QAbstractItemView::updateGeometries();
    }
    void scrollContentsBy(int dx, int) override {
        if (dx) header_->setOffset(horizontalScrollBar()->value());
        viewport()->update();
    }
    bool viewportEvent(QEvent* e) override {
        switch (e->type()) {
            case QEvent::HoverEnter:
            case QEvent::HoverMove:
                hover(indexAt(static_cast<QHoverEvent*>(e)->position().toPoint()).row());
                break;
            case QEvent::HoverLeave:
                hover(-1);
                break;
            default:
                break;
        }
        return QAbstractItemView::viewportEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        if (!model()) return;
        QPainter painter(viewport());
        QStyleOptionViewItem base;
        initViewItemOption(&base);
        base.showDecorationSelected = true;  // whole rows are selected
        const QRect area = e->rect();
        const int first = std::max(0, top() + area.top() / rowHeight_);
        const int last = std::min(rows() - 1, top() + area.bottom() / rowHeight_);
        const QModelIndex current = currentIndex();
        const bool focus = hasFocus() && current.isValid();
        // The columns shown, left to right, with where each stands among them.
        std::vector<std::pair<int, QStyleOptionViewItem::ViewItemPosition>> columns;
        for (int v = 0; v < header_->count(); ++v) {
            const int c = header_->logicalIndex(v);
            if (!header_->isSectionHidden(c)) columns.emplace_back(c, QStyleOptionViewItem::Middle);
        }
        if (columns.size() == 1) columns.front().second = QStyleOptionViewItem::OnlyOne;
        if (columns.size() > 1) {
            columns.front().second = QStyleOptionViewItem::Beginning;
            columns.back().second = QStyleOptionViewItem::End;
        }
        for (int row = first; row <= last; ++row) {
            const int y = (row - top()) * rowHeight_;
            for (const auto& [column, position] : columns) {
                const QRect cell(header_->sectionViewportPosition(column), y, header_->sectionSize(column), rowHeight_);
                if (cell.right() < area.left() || cell.left() > area.right()) continue;
                const QModelIndex index = model()->index(row, column, rootIndex());
                QStyleOptionViewItem option = base;
                option.rect = cell;
                option.viewItemPosition = position;
                if (selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
                if (focus && index == current) option.state |= QStyle::State_HasFocus;
                option.state.setFlag(QStyle::State_MouseOver, row == hoverRow_);
                if (base.state & QStyle::State_Enabled) {
                    QPalette::ColorGroup group = QPalette::Inactive;
                    if (!(index.flags() & Qt::ItemIsEnabled)) {
                        option.state &= ~QStyle::State_Enabled;
                        group = QPalette::Disabled;
                    } else if (option.state & QStyle::State_Active) {
                        group = QPalette::Active;
                    }
                    option.palette.setCurrentColorGroup(group);
                }
                // The row's own background (the style's), then the cell.
                QStyleOptionViewItem panel = option;
                panel.state &= ~QStyle::State_Selected;
                style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &panel, &painter, this);
                itemDelegateForIndex(index)->paint(&painter, option, index);
            }
        }
    }

private:
    int rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }
    int top() const { return verticalScrollBar()->value(); }
    int rowsInSight() const { return std::max(1, viewport()->height() / rowHeight_); }
    void hover(int row) {
        if (row == hoverRow_) return;
        for (int r : {hoverRow_, row})
            if (r >= 0) viewport()->update(0, (r - top()) * rowHeight_, viewport()->width(), rowHeight_);
        hoverRow_ = row;
    }

    QHeaderView* header_;
    int rowHeight_ = 16;
    int hoverRow_ = -1;
    bool placing_ = false;
};

class ListViewView : public View {
public:
    ListViewView(HWND hwnd, QWidget* parent)
        : View(hwnd, Kind::ListView),
          view_(new FocusMarkedList<ReportRowsView>(parent)),
          rows_(new ListViewRows(hwnd)) {
        widget_ = view_;
        rows_->setParent(view_);
        view_->setModel(rows_);
        new ElidedTextTips(view_);
        view_->setSelectionMode(QAbstractItemView::MultiSelection);
        view_->header()->setStretchLastSection(false);
        view_->header()->setSectionsClickable(true);
        view_->header()->setSectionResizeMode(QHeaderView::Fixed);
        QObject::connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, view_, [this](int top) {
            if (refreshing_ || !IsWindow(hwnd_)) return;
            auto modelTop = static_cast<int>(send(hwnd_, LVM_GETTOPINDEX));
            if (modelTop != top) send(hwnd_, LVM_SCROLL, 0, static_cast<LPARAM>((top - modelTop) * rowHeight()));
        });
    }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (insideScrollBar(child, view_)) return false;
        if (child == view_->header() || child == view_->header()->viewport()) {
            auto header = reinterpret_cast<HWND>(send(hwnd_, LVM_GETHEADER));
            int section = view_->header()->logicalIndexAt(pos.x());
            if (!header || section < 0) return false;
            int x = 2;
            for (int c = 0; c < section; ++c)
                x += static_cast<int>(send(hwnd_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c)));
            *target = header;
            *point = POINT{x, 5};
            return true;
        }
        const std::optional<QPoint> at = onRows(view_, child, pos);
        *target = at ? hwnd_ : nullptr;  // its frame is nothing to the model
        if (!at) return true;
        QModelIndex index = view_->indexAt(*at);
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
    // Rows and selection wait for the end of a long run: at every pause of
    // it, a change of the rows would have the rows in sight painted again,
    // and one of the selection the model asked for each row's state.
    unsigned heldWhileBusy() const override { return plat::ui::Contents | plat::ui::Selection; }
    void refresh(unsigned changes) override {
        refreshing_ = true;
        // The model's selection changes only with a notice of it: after a
        // reset, which clears Qt's, it is what Qt showed before.
        bool selection = (changes & plat::ui::Selection) != 0;
        if (changes & (plat::ui::Contents | plat::ui::Style | plat::ui::Font)) {
            selection = selection || selectedCount_ > 0;
            rebuild();
        }
        if (selection) followSelection();
        if (changes & (plat::ui::Contents | plat::ui::Geometry)) {
            auto top = static_cast<int>(send(hwnd_, LVM_GETTOPINDEX));
            if (view_->verticalScrollBar()->value() != top) view_->verticalScrollBar()->setValue(top);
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
        view_->setHeaderShown((styleOf(hwnd_) & LVS_NOCOLUMNHEADER) == 0);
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
        if (QSize size = imageSize(layout.images); size.isValid()) view_->setIconSize(size);
        view_->setRowHeight(layout.rowHeight);
        rows_->reset(std::move(layout));
        for (size_t c = 0; c < widths.size(); ++c) view_->header()->resizeSection(static_cast<int>(c), widths[c]);
        selected_.clear();  // a reset clears Qt's selection
        selectedCount_ = 0;
    }
    // Qt's selection follows the model's, row by row where they differ; a
    // list with nothing selected on either side costs nothing to follow.
    void followSelection() {
        if (send(hwnd_, LVM_GETSELECTEDCOUNT) == 0 && selectedCount_ == 0) return;
        const int rows = rows_->rowCount({});
        selected_.resize(static_cast<size_t>(rows), 0);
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
        if (!off.isEmpty()) view_->selectionModel()->select(off, QItemSelectionModel::Deselect);
        if (!on.isEmpty()) view_->selectionModel()->select(on, QItemSelectionModel::Select);
    }

    ReportRowsView* view_;
    ListViewRows* rows_;
    std::vector<char> selected_;  // by row, as Qt shows it; empty until a row is selected
    long selectedCount_ = 0;
    bool refreshing_ = false;
};

}  // namespace

std::unique_ptr<View> makeListViewView(HWND hwnd, QWidget* parent) {
    return std::make_unique<ListViewView>(hwnd, parent);
}

}  // namespace plat::desktop
