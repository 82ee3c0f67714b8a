// What the views of the standard controls share: reading the model with a
// control's messages (item texts, selections), mapping Qt's scroll bars and
// line ends, a cell's text kept in the part of it in sight, and showing a
// cut-short row whole on hover.
#pragma once
#include <QAbstractScrollArea>
#include <QHelpEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <optional>
#include <string>

#include "platform/commoncontrols.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

inline DWORD exStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)); }
inline LRESULT send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessage(hwnd, msg, wp, lp); }

// An item's text read with a length message and a text message (list and combo boxes).
inline QString itemText(HWND hwnd, UINT lengthMsg, UINT textMsg, int index) {
    LRESULT n = send(hwnd, lengthMsg, static_cast<WPARAM>(index));
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    send(hwnd, textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return toQt(s);
}

inline bool insideScrollBar(QWidget* w, QWidget* stop) {
    for (QWidget* p = w; p && p != stop; p = p->parentWidget())
        if (qobject_cast<QScrollBar*>(p)) return true;
    return false;
}

// A point of one widget in another's coordinates, wherever the two stand in
// the window: a press Qt passes on from a scroll bar reaches the list from
// the bar's container, which is no parent of the list's viewport.
inline QPoint mappedTo(const QWidget* to, const QWidget* from, QPoint pos) {
    return from == to ? pos : to->mapFromGlobal(from->mapToGlobal(pos));
}

// A press on a list's rows: its point in the viewport; none on the list's
// frame or scroll bars, which are no rows of the model's.
inline std::optional<QPoint> onRows(const QAbstractScrollArea* list, const QWidget* child, QPoint pos) {
    const QPoint at = mappedTo(list->viewport(), child, pos);
    if (!list->viewport()->rect().contains(at)) return std::nullopt;
    return at;
}

inline POINT centerOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The part of a row or cell in sight: a list scrolled sideways shows only
// part of a cell at either edge.
inline QRect partInSight(const QAbstractItemView* view, QRect cell) {
    return cell.intersected(QRect(0, cell.top(), view->viewport()->width(), cell.height()));
}

// The room an item leaves its text: its margins on either side.
inline int textMargins(const QAbstractItemView* view) {
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
}

// Blanks that pad a text to a width take room and show nothing: a cell too
// narrow for its padded text shows it without them, so a figure that fits
// is never cut to "…" ("22.00" padded to 22 characters in a narrower column).
inline QString unpadded(const QString& text) {
    qsizetype first = 0, end = text.size();
    while (first < end && text[first] == u' ') ++first;
    while (end > first && text[end - 1] == u' ') --end;
    return text.mid(first, end - first);
}

// A cell partly scrolled out of sight shows its text in the part in sight:
// aligned there when it fits, cut short with "…" when it does not, and
// blank when not even "…" fits (Qt would draw the text over its
// neighbour). A figure is never cut by the list's edge without a sign
// ("10.2" for "10.23").
class InSightDelegate : public QStyledItemDelegate {
public:
    explicit InSightDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), view_(view) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem inSight(option);
        inSight.rect = partInSight(view_, option.rect);
        if (!inSight.rect.isEmpty()) QStyledItemDelegate::paint(painter, inSight, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const int room = option->rect.width() - textMargins(view_);
        if (option->fontMetrics.horizontalAdvance(option->text) > room) option->text = unpadded(option->text);
        if (option->fontMetrics.horizontalAdvance(option->text) > room &&
            option->fontMetrics.horizontalAdvance(QChar(0x2026)) > room)
            option->text.clear();
    }

private:
    QAbstractItemView* view_;
};

// A row or cell too narrow for its text (or for the part of it in sight)
// shows it elided; hovering over it shows the whole text.
class ElidedTextTips : public QObject {
public:
    explicit ElidedTextTips(QAbstractItemView* view) : QObject(view), view_(view) {
        view->setItemDelegate(new InSightDelegate(view));
        view->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex index = view_->indexAt(help->pos());
        const QString text = index.isValid() ? unpadded(index.data(Qt::DisplayRole).toString()) : QString();
        const QRect cell = partInSight(view_, view_->visualRect(index));
        if (!text.isEmpty() && view_->fontMetrics().horizontalAdvance(text) + textMargins(view_) > cell.width())
            QToolTip::showText(help->globalPos(), text, view_->viewport(), cell);
        else
            QToolTip::hideText();
        return true;
    }

private:
    QAbstractItemView* view_;
};

// A list widget's rows brought to these texts (left as they are when they
// are the same), each row as high as the model's.
// A list (a list box, a list view) that shows its focus mark also with no
// row to put it on (an empty list): where its first row goes, as Windows
// draws it.
template <class List>
class FocusMarkedList : public List {
public:
    using List::List;

protected:
    void paintEvent(QPaintEvent* e) override {
        List::paintEvent(e);
        if (!this->hasFocus() || this->currentIndex().isValid()) return;
        QPainter p(this->viewport());
        QStyleOptionFocusRect mark;
        mark.initFrom(this);
        mark.rect = QRect(0, 0, this->viewport()->width(), this->fontMetrics().height() + 2);
        mark.backgroundColor = this->palette().color(QPalette::Base);
        this->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &p, this);
    }
};

inline void showRows(QListWidget* list, const QStringList& texts, int height) {
    bool same = list->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i) same = list->item(i)->text() == texts[i];
    if (!same) {
        list->clear();
        list->addItems(texts);
    }
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSizeHint(QSize(0, height > 0 ? height : 13));
}

// Multi-line text ends lines in CR LF (edits) or CR (rich edits); Qt in LF.
// Offsets differ by the CRs before them.
inline QString linesToQt(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            out += s[i];
        }
    }
    return toQt(out);
}
inline int qtOffset(const std::string& s, int modelOffset) {
    int crlf = 0;
    for (int i = 0; i + 1 < modelOffset && i + 1 < static_cast<int>(s.size()); ++i)
        if (s[static_cast<size_t>(i)] == '\r' && s[static_cast<size_t>(i) + 1] == '\n') ++crlf;
    return modelOffset - crlf;
}

inline void selection(HWND hwnd, UINT msg, int* start, int* end) {
    DWORD a = 0, b = 0;
    send(hwnd, msg, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    *start = static_cast<int>(a);
    *end = static_cast<int>(b);
}

}  // namespace plat::desktop
