// Views of the tab control, with its arrows when the tabs overflow, and of
// the up-down control.
#include <QChildEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "platform/commoncontrols.h"
#include "controlparts.h"
#include "controlviews.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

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
            // The row with the focus marks the chosen tab's label, as Windows does.
            if (tab.state & QStyle::State_HasFocus) {
                QStyleOptionFocusRect mark;
                mark.initFrom(this);
                mark.rect = p.boundingRect(tab.rect, Qt::AlignCenter | Qt::TextSingleLine, text)
                                .adjusted(-3, -1, 3, 1)
                                .intersected(tab.rect.adjusted(2, 2, -2, -2));
                p.drawPrimitive(QStyle::PE_FrameFocusRect, mark);
            }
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
    // The row of tabs takes the focus, and marks the chosen one.
    QWidget* focusWidget() const override { return tabs_->bar; }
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

}  // namespace

std::unique_ptr<View> makeTabView(HWND hwnd, QWidget* parent) { return std::make_unique<TabView>(hwnd, parent); }

std::unique_ptr<View> makeUpDownView(HWND hwnd, QWidget* parent) { return std::make_unique<UpDownView>(hwnd, parent); }

}  // namespace plat::desktop
