// Views of the controls. Each reads what it shows from the model with the
// control's own messages, and maps a click on one of its items to the point
// of that item in the model, so the model decides what the click does.
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <qdrawutil.h>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QTreeView>
#include <utility>

#include "platform/commoncontrols.h"
#include "controlviews.h"
#include "icons.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

DWORD exStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)); }
LRESULT send(HWND hwnd, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessage(hwnd, msg, wp, lp); }

// An item's text read with a length message and a text message (list and combo boxes).
QString itemText(HWND hwnd, UINT lengthMsg, UINT textMsg, int index) {
    LRESULT n = send(hwnd, lengthMsg, static_cast<WPARAM>(index));
    if (n <= 0) return {};
    std::string s(static_cast<size_t>(n) + 1, '\0');
    send(hwnd, textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return toQt(s);
}

bool insideScrollBar(QWidget* w, QWidget* stop) {
    for (QWidget* p = w; p && p != stop; p = p->parentWidget())
        if (qobject_cast<QScrollBar*>(p)) return true;
    return false;
}

POINT centerOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A row or cell too narrow for its text shows it elided; hovering over it
// shows the whole text.
class ElidedTextTips : public QObject {
public:
    explicit ElidedTextTips(QAbstractItemView* view) : QObject(view), view_(view) {
        view->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(e);
        const QModelIndex index = view_->indexAt(help->pos());
        const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
        QRect cell = view_->visualRect(index);
        cell.setWidth(std::min(cell.width(), view_->viewport()->width() - cell.left()));
        // The item's own margins on either side of its text.
        const int margins = 2 * (view_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view_) + 1);
        if (!text.isEmpty() && view_->fontMetrics().horizontalAdvance(text) + margins > cell.width())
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
void showRows(QListWidget* list, const QStringList& texts, int height) {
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
QString linesToQt(const std::string& s) {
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
int qtOffset(const std::string& s, int modelOffset) {
    int crlf = 0;
    for (int i = 0; i + 1 < modelOffset && i + 1 < static_cast<int>(s.size()); ++i)
        if (s[static_cast<size_t>(i)] == '\r' && s[static_cast<size_t>(i) + 1] == '\n') ++crlf;
    return modelOffset - crlf;
}

void selection(HWND hwnd, UINT msg, int* start, int* end) {
    DWORD a = 0, b = 0;
    send(hwnd, msg, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    *start = static_cast<int>(a);
    *end = static_cast<int>(b);
}

// ---------------------------------------------------------------------------
class StaticView : public View {
public:
    StaticView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::Static), label_(new QLabel(parent)) {
        widget_ = label_;
        label_->setTextFormat(Qt::PlainText);
    }
    void refresh(unsigned changes) override {
        if (!(changes & (plat::ui::Text | plat::ui::Style))) return;
        DWORD style = styleOf(hwnd_);
        DWORD type = style & SS_TYPEMASK;
        int frame = QFrame::NoFrame;
        switch (type) {
            case SS_BLACKFRAME:
            case SS_GRAYFRAME:
            case SS_WHITEFRAME:
                frame = QFrame::Box | QFrame::Plain;
                break;
            case SS_ETCHEDFRAME:
                frame = QFrame::Box | QFrame::Sunken;
                break;
            case SS_ETCHEDHORZ:
                frame = QFrame::HLine | QFrame::Sunken;
                break;
            case SS_ETCHEDVERT:
                frame = QFrame::VLine | QFrame::Sunken;
                break;
            default:
                break;
        }
        if ((style & SS_SUNKEN) || (exStyleOf(hwnd_) & WS_EX_STATICEDGE)) frame = QFrame::Panel | QFrame::Sunken;
        label_->setFrameStyle(frame);
        bool rect = type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT;
        label_->setAutoFillBackground(rect);
        if (rect) {
            QPalette p = label_->palette();
            p.setColor(QPalette::Window, type == SS_BLACKRECT ? Qt::black : type == SS_GRAYRECT ? Qt::gray : Qt::white);
            label_->setPalette(p);
        }
        bool textual = type <= SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
        Qt::Alignment h = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
        label_->setAlignment(h | ((style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
        label_->setWordWrap(type <= SS_RIGHT);
        QString text = textual ? toQt(windowText(hwnd_)) : QString();
        label_->setText((style & SS_NOPREFIX) ? text : withoutMnemonics(text));
    }

private:
    QLabel* label_;
};

// ---------------------------------------------------------------------------
// Group boxes are drawn as Windows draws them: the frame's top line runs
// through the middle of the title, which sits on it near the left, so the
// frame lies where the template's controls expect it.
class GroupFrame : public QWidget {
public:
    explicit GroupFrame(QWidget* parent) : QWidget(parent) {}
    QString title;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFontMetrics fm(font());
        // An etched line, as Windows draws a group box's frame.
        qDrawShadeRect(&p, rect().adjusted(0, fm.height() / 2, 0, 0), palette(), true, 1, 0);
        if (title.isEmpty()) return;
        QRect text(kTitleLeft, 0, fm.horizontalAdvance(title) + 2 * kTitlePad, fm.height());
        p.fillRect(text, palette().brush(backgroundRole()));
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, title);
    }

private:
    static constexpr int kTitleLeft = 6;
    static constexpr int kTitlePad = 2;
};

class GroupBoxView : public View {
public:
    GroupBoxView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::GroupBox), box_(new GroupFrame(parent)) {
        widget_ = box_;
        // The controls inside lie beside it in the model: clicks pass through.
        box_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void refresh(unsigned changes) override {
        if (changes & plat::ui::Text) {
            box_->title = withoutMnemonics(toQt(windowText(hwnd_)));
            box_->setAccessibleName(box_->title);
            box_->update();
        }
    }

private:
    GroupFrame* box_;
};

// Push buttons, check boxes and radio buttons show the model's check and
// push states; Qt never toggles them itself, as every click goes to the model.
template <class Button, Kind K>
class ButtonView : public View {
public:
    ButtonView(HWND hwnd, QWidget* parent) : View(hwnd, K), button_(new Button(parent)) {
        widget_ = button_;
        if constexpr (K == Kind::RadioButton) button_->setAutoExclusive(false);
    }
    void refresh(unsigned changes) override {
        if (changes & plat::ui::Text) button_->setText(withoutMnemonics(toQt(windowText(hwnd_))));
        if (!(changes & (plat::ui::Selection | plat::ui::State | plat::ui::Style))) return;
        auto state = static_cast<UINT>(send(hwnd_, BM_GETSTATE));
        if constexpr (K == Kind::PushButton) {
            button_->setDefault((styleOf(hwnd_) & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            button_->setDown((state & BST_PUSHED) != 0);
        } else if constexpr (K == Kind::CheckBox) {
            DWORD type = styleOf(hwnd_) & BS_TYPEMASK;
            button_->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
            auto check = static_cast<UINT>(send(hwnd_, BM_GETCHECK));
            button_->setCheckState(check == BST_CHECKED         ? Qt::Checked
                                   : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                : Qt::Unchecked);
        } else {
            button_->setChecked(send(hwnd_, BM_GETCHECK) == BST_CHECKED);
        }
    }

private:
    Button* button_;
};

// ---------------------------------------------------------------------------
class LineEditView : public View {
public:
    LineEditView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::Edit), edit_(new QLineEdit(parent)) {
        widget_ = edit_;
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
    }
    void refresh(unsigned changes) override {
        if (changes & plat::ui::Style) {
            DWORD style = styleOf(hwnd_);
            edit_->setReadOnly(style & ES_READONLY);
            edit_->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
            edit_->setAlignment((style & ES_RIGHT)    ? Qt::AlignRight
                                : (style & ES_CENTER) ? Qt::AlignHCenter
                                                      : Qt::AlignLeft);
            edit_->setFrame((style & WS_BORDER) || (exStyleOf(hwnd_) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        }
        if (changes & plat::ui::Text) {
            QString text = toQt(windowText(hwnd_));
            if (edit_->text() != text) edit_->setText(text);
        }
        if (changes & (plat::ui::Text | plat::ui::Selection)) {
            int start = 0, end = 0;
            selection(hwnd_, EM_GETSEL, &start, &end);
            if (start == end)
                edit_->setCursorPosition(end);
            else
                edit_->setSelection(start, end - start);
        }
    }

private:
    QLineEdit* edit_;
};

// Multi-line edits and rich edits (shown as plain text).
class TextView : public View {
public:
    TextView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::MultiLineEdit), edit_(new QPlainTextEdit(parent)) {
        widget_ = edit_;
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
        edit_->setUndoRedoEnabled(false);
    }
    QWidget* focusWidget() const override { return edit_; }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (insideScrollBar(child, edit_)) return false;
        return View::mapMouse(child, pos, target, point, press);
    }
    void refresh(unsigned changes) override {
        if (changes & plat::ui::Style) {
            DWORD style = styleOf(hwnd_);
            edit_->setReadOnly(style & ES_READONLY);
            edit_->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                           : QPlainTextEdit::WidgetWidth);
            edit_->setFrameStyle((style & WS_BORDER) || (exStyleOf(hwnd_) & WS_EX_CLIENTEDGE)
                                     ? QFrame::StyledPanel | QFrame::Sunken
                                     : QFrame::NoFrame);
            edit_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        }
        if (changes & plat::ui::Text) {
            text_ = windowText(hwnd_);
            QString qt = linesToQt(text_);
            if (edit_->toPlainText() != qt) edit_->setPlainText(qt);
        }
        if (changes & (plat::ui::Text | plat::ui::Selection)) {
            int start = 0, end = 0;
            selection(hwnd_, EM_GETSEL, &start, &end);
            QTextCursor c = edit_->textCursor();
            c.setPosition(qtOffset(text_, start));
            c.setPosition(qtOffset(text_, end), QTextCursor::KeepAnchor);
            edit_->setTextCursor(c);
        }
    }

private:
    QPlainTextEdit* edit_;
    std::string text_;
};

// ---------------------------------------------------------------------------
// List boxes: rows as high as the model's, the model's top row kept in step
// with Qt's scrolling, so a click lands on the row it hits in both.
class ListBoxView : public View {
public:
    ListBoxView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::ListBox), list_(new QListWidget(parent)) {
        widget_ = list_;
        new ElidedTextTips(list_);
        list_->setUniformItemSizes(true);
        list_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        QObject::connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, list_, [this](int top) {
            if (!refreshing_ && IsWindow(hwnd_) && send(hwnd_, LB_GETTOPINDEX) != top)
                send(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(top));
        });
    }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (insideScrollBar(child, list_)) return false;
        *target = hwnd_;
        QPoint at = child == list_->viewport() ? pos : list_->viewport()->mapFrom(child, pos);
        QModelIndex index = list_->indexAt(at);
        if (!index.isValid()) {
            *point = clientPoint(*this, child, pos);
            return true;
        }
        int row = index.row();
        if (press && row < send(hwnd_, LB_GETTOPINDEX)) send(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(row));
        RECT r{};
        send(hwnd_, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        *point = centerOf(r);
        return true;
    }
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
                for (int i = 0; i < list_->count(); ++i)
                    list_->item(i)->setSelected(send(hwnd_, LB_GETSEL, static_cast<WPARAM>(i)) > 0);
            } else {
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
    bool refreshing_ = false;
};

// ---------------------------------------------------------------------------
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
        QWidget* list = view()->parentWidget();
        if (!list) return;
        if (!watching_) {
            list->installEventFilter(&keepOpen_);
            watching_ = true;
        }
        keepOpen_.pressed = false;
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (syncing) return;
        // The pick is known once Qt has finished closing the list.
        QTimer::singleShot(0, this, [this]() {
            int pick = picked_;
            picked_ = -1;
            if (IsWindow(hwnd_) && SendMessage(hwnd_, CB_GETDROPPEDSTATE, 0, 0))
                plat::ui::input::pickComboItem(hwnd_, pick);
        });
    }

private:
    // The press that opened the list (on the box, a moment before) comes up
    // outside it: the list stays open, as a hand lets go where it pressed.
    // Only a release of a press made while the list is open closes it there.
    struct KeepOpen : QObject {
        bool pressed = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) pressed = true;
            return e->type() == QEvent::MouseButtonRelease && !std::exchange(pressed, true);
        }
    };
    HWND hwnd_;
    int picked_ = -1;
    KeepOpen keepOpen_;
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
        QPoint at = child == list_->viewport() ? pos : list_->viewport()->mapFrom(child, pos);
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

// ---------------------------------------------------------------------------
// The tab control draws its tabs and the frame of its pages; the pages are
// windows of their own over it. The tabs are as wide as the model's and
// start where they do, those scrolled off to the left are not shown, and the
// model's up-down arrows (a child window) stand at the right end of the row.
// As the model lets clicks through everywhere but on the tabs and arrows, the
// widget takes the mouse only there and on what lies inside it (its mask),
// so a click elsewhere reaches the widget beneath, as in the model.
class TabRow : public QTabBar {
public:
    TabRow(HWND hwnd, QWidget* parent) : QTabBar(parent), hwnd_(hwnd) {
        setDrawBase(false);
        setExpanding(false);
        setUsesScrollButtons(false);  // the model's arrows scroll
        setElideMode(Qt::ElideNone);
    }
    int height_ = 0;

protected:
    QSize tabSizeHint(int index) const override {
        RECT r{};
        SendMessage(hwnd_, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return QSize(r.right - r.left, height_ > 0 ? height_ : r.bottom + 2);
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    // Each label centred on its whole tab, which the model made wide enough
    // for it (the style's own padding would cut it short); the chosen tab last.
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        auto draw = [&](int i) {
            QStyleOptionTab tab;
            initStyleOption(&tab, i);
            QString text = tab.text;
            tab.text.clear();
            p.drawControl(QStyle::CE_TabBarTabShape, tab);
            p.setPen(tab.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
            p.drawText(tab.rect, Qt::AlignCenter | Qt::TextSingleLine, text);
        };
        for (int i = 0; i < count(); ++i)
            if (i != currentIndex() && isTabVisible(i)) draw(i);
        if (currentIndex() >= 0 && isTabVisible(currentIndex())) draw(currentIndex());
    }

private:
    HWND hwnd_;
};

class TabWidget : public QWidget {
public:
    TabWidget(HWND hwnd, QWidget* parent) : QWidget(parent), bar(new TabRow(hwnd, this)), pane(new QFrame(this)) {
        pane->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane->lower();
    }
    TabRow* bar;
    QFrame* pane;
    int barHeight = 0;
    QRect row;  // where the tabs are shown

    void layout() {
        int h = barHeight > 0 ? barHeight : bar->sizeHint().height();
        bar->height_ = h;
        QRect r = row.isValid() ? row : QRect(0, 0, width(), h);
        bar->setGeometry(r.left(), 0, std::max(0, r.width()), h);
        pane->setGeometry(0, h - 1, width(), std::max(0, height() - h + 1));
        pane->lower();
        updateMask();
    }
    // The tabs, the frame's edge and every child shown (pages, arrows).
    void updateMask() {
        QRegion region(bar->geometry());
        QRect p = pane->geometry();
        region += QRegion(p).subtracted(QRegion(p.adjusted(2, 2, -2, -2)));
        for (QObject* o : children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && w != bar && w != pane && !w->isHidden()) region += w->geometry();
        }
        if (region != mask()) setMask(region);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        layout();
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ChildAdded) {
            if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child())) w->installEventFilter(this);
            QTimer::singleShot(0, this, [this] { updateMask(); });
        } else if (e->type() == QEvent::ChildRemoved) {
            QTimer::singleShot(0, this, [this] { updateMask(); });
        }
        return QWidget::event(e);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                if (o->parent() == this) updateMask();
                break;
            default:
                break;
        }
        return false;
    }
};

class TabView : public View {
public:
    TabView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::Tab), tabs_(new TabWidget(hwnd, parent)) { widget_ = tabs_; }
    bool showsDisabled() const override { return false; }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        *target = hwnd_;
        if (child == tabs_->bar) {
            int index = tabs_->bar->tabAt(pos);
            if (index >= 0) {
                RECT r{};
                send(hwnd_, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
                *point = centerOf(r);
                return true;
            }
        }
        *point = clientPoint(*this, child, pos);
        return true;
    }
    void refresh(unsigned changes) override {
        QSignalBlocker block(tabs_->bar);
        if (changes & (plat::ui::Contents | plat::ui::Font | plat::ui::Geometry)) {
            int count = static_cast<int>(send(hwnd_, TCM_GETITEMCOUNT));
            while (tabs_->bar->count() > count) tabs_->bar->removeTab(tabs_->bar->count() - 1);
            RECT first{}, client{};
            GetClientRect(hwnd_, &client);
            int firstShown = -1;
            for (int i = 0; i < count; ++i) {
                char buf[256] = {};
                TCITEM item{};
                item.mask = TCIF_TEXT;
                item.pszText = buf;
                item.cchTextMax = sizeof buf;
                send(hwnd_, TCM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                QString text = withoutMnemonics(toQt(buf));
                if (i < tabs_->bar->count()) {
                    if (tabs_->bar->tabText(i) != text) tabs_->bar->setTabText(i, text);
                } else {
                    tabs_->bar->addTab(text);
                }
                RECT r{};
                send(hwnd_, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
                bool shown = r.left >= 0;  // scrolled off to the left otherwise
                if (shown && firstShown < 0) {
                    firstShown = i;
                    first = r;
                }
                if (tabs_->bar->isTabVisible(i) != shown) tabs_->bar->setTabVisible(i, shown);
            }
            tabs_->barHeight = firstShown >= 0 ? first.bottom + 2 : 0;
            int right = client.right - 2;
            if (HWND arrows = upDownOf(hwnd_)) {
                RECT a{};
                GetWindowRect(arrows, &a);
                POINT at{a.left, a.top};
                ScreenToClient(hwnd_, &at);
                right = at.x;
            }
            tabs_->row = firstShown >= 0 ? QRect(first.left, 0, right - first.left, tabs_->barHeight) : QRect();
            tabs_->layout();
        }
        if (changes & (plat::ui::Contents | plat::ui::Selection))
            tabs_->bar->setCurrentIndex(static_cast<int>(send(hwnd_, TCM_GETCURSEL)));
    }

private:
    // The up-down arrows, when the tabs scroll.
    static HWND upDownOf(HWND tab) {
        for (HWND c = GetWindow(tab, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = {};
            GetClassName(c, cls, sizeof cls);
            if (plat::equalsNoCase(cls, UPDOWN_CLASS) && IsWindowVisible(c)) return c;
        }
        return nullptr;
    }
    TabWidget* tabs_;
};

// The up-down arrows: two arrow buttons side by side (one above the other
// without UDS_HORZ), each disabled at its end of the range. A click on one
// goes to the middle of that half in the model.
class ArrowPair : public QWidget {
public:
    ArrowPair(QWidget* parent, bool horizontal)
        : QWidget(parent), first(new QToolButton(this)), second(new QToolButton(this)), horizontal_(horizontal) {
        first->setArrowType(horizontal ? Qt::LeftArrow : Qt::UpArrow);
        second->setArrowType(horizontal ? Qt::RightArrow : Qt::DownArrow);
        for (QToolButton* b : {first, second}) b->setFocusPolicy(Qt::NoFocus);
    }
    QToolButton* first;   // left, or upper
    QToolButton* second;  // right, or lower

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        int w = width(), h = height();
        if (horizontal_) {
            first->setGeometry(0, 0, w / 2, h);
            second->setGeometry(w / 2, 0, w - w / 2, h);
        } else {
            first->setGeometry(0, 0, w, h / 2);
            second->setGeometry(0, h / 2, w, h - h / 2);
        }
    }

private:
    bool horizontal_;
};

class UpDownView : public View {
public:
    UpDownView(HWND hwnd, QWidget* parent)
        : View(hwnd, Kind::UpDown), arrows_(new ArrowPair(parent, styleOf(hwnd) & UDS_HORZ)) {
        widget_ = arrows_;
    }
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        *target = hwnd_;
        if (child != arrows_->first && child != arrows_->second)
            return View::mapMouse(child, pos, target, point, press);
        RECT c{};
        GetClientRect(hwnd_, &c);
        bool first = child == arrows_->first;
        *point = (styleOf(hwnd_) & UDS_HORZ) ? POINT{first ? c.right / 4 : c.right * 3 / 4, c.bottom / 2}
                                             : POINT{c.right / 2, first ? c.bottom / 4 : c.bottom * 3 / 4};
        return true;
    }
    void refresh(unsigned) override {
        int low = 0, high = 0;
        send(hwnd_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        auto pos = static_cast<int>(send(hwnd_, UDM_GETPOS32));
        // Left goes down the range; the upper arrow goes up it.
        bool horizontal = styleOf(hwnd_) & UDS_HORZ;
        bool canDown = pos > std::min(low, high), canUp = pos < std::max(low, high);
        arrows_->first->setEnabled(horizontal ? canDown : canUp);
        arrows_->second->setEnabled(horizontal ? canUp : canDown);
    }

private:
    ArrowPair* arrows_;
};

// ---------------------------------------------------------------------------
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
        : View(hwnd, Kind::ListView), tree_(new QTreeView(parent)), rows_(new ListViewRows(hwnd)) {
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

std::unique_ptr<View> makeControlView(HWND hwnd, Kind kind, QWidget* parent) {
    switch (kind) {
        case Kind::Static:
            return std::make_unique<StaticView>(hwnd, parent);
        case Kind::GroupBox:
            return std::make_unique<GroupBoxView>(hwnd, parent);
        case Kind::PushButton:
            return std::make_unique<ButtonView<QPushButton, Kind::PushButton>>(hwnd, parent);
        case Kind::CheckBox:
            return std::make_unique<ButtonView<QCheckBox, Kind::CheckBox>>(hwnd, parent);
        case Kind::RadioButton:
            return std::make_unique<ButtonView<QRadioButton, Kind::RadioButton>>(hwnd, parent);
        case Kind::Edit:
            return std::make_unique<LineEditView>(hwnd, parent);
        case Kind::MultiLineEdit:
            return std::make_unique<TextView>(hwnd, parent);
        case Kind::ListBox:
            return std::make_unique<ListBoxView>(hwnd, parent);
        case Kind::ComboBox:
            if ((styleOf(hwnd) & 0x3) == CBS_SIMPLE) return std::make_unique<SimpleComboView>(hwnd, parent);
            return std::make_unique<ComboBoxView>(hwnd, parent);
        case Kind::Tab:
            return std::make_unique<TabView>(hwnd, parent);
        case Kind::UpDown:
            return std::make_unique<UpDownView>(hwnd, parent);
        case Kind::ListView:
            return std::make_unique<ListViewView>(hwnd, parent);
        case Kind::TreeView:
            return makeTreeView(hwnd, parent);
        case Kind::MonthCalendar:
            return makeCalendarView(hwnd, parent);
        case Kind::DatePicker:
            return makePickerView(hwnd, parent);
        case Kind::Progress:
            return makeProgressView(hwnd, parent);
        case Kind::RichEdit:
            return makeRichView(hwnd, parent);
        default:
            return nullptr;
    }
}

}  // namespace plat::desktop
