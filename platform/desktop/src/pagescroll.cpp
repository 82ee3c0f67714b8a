/*
 * Keeps up to two scroll bars on a host widget and turns their values into positions of a child
 * dialog in the model. An update finds the page on view, works out which bars are needed and sets
 * them from where the page now lies; it then ends in the same step that a user's drag of a bar
 * runs, which moves the page. For each page a record of its unscrolled place and its last scrolled
 * place lets the next update tell the bars' own moves from the program's.
 */
#include "pagescroll.h"

#include <QSignalBlocker>
#include <algorithm>

#include "views.h"

namespace plat::desktop {

namespace {

constexpr int kBar = 16;  // a scroll bar's thickness, as SM_CXVSCROLL

// The buffer holds 15 characters, so a longer class name is cut short but still cannot equal the
// six-character dialog class.
bool isPage(HWND hwnd) {
    char cls[16] = {};
    GetClassName(hwnd, cls, sizeof cls);
    return (styleOf(hwnd) & WS_CHILD) && IsWindowVisible(hwnd) && std::string_view(cls) == "#32770";
}

// The top page shown in the parent: pages lie over one another, the one on view on top.
HWND shownPage(HWND parent) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (isPage(c)) return c;
    return nullptr;
}

// In the parent's client coordinates, so a page scrolled to the right or down has negative values.
POINT placeOf(HWND page) {
    RECT r{};
    GetWindowRect(page, &r);
    POINT at{r.left, r.top};
    ScreenToClient(GetParent(page), &at);
    return at;
}

SIZE sizeOf(HWND page) {
    RECT r{};
    GetWindowRect(page, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

QScrollBar* makeBar(Qt::Orientation orientation, QWidget* host) {
    auto* bar = new QScrollBar(orientation, host);
    bar->setProperty("kestranePageScroll", true);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setSingleStep(20);
    bar->hide();
    return bar;
}

}  // namespace

// The connections capture this object but live as long as the bars, so the bars must not outlive
// it.
PageScroll::PageScroll(QWidget* host)
    : horizontal_(makeBar(Qt::Horizontal, host)), vertical_(makeBar(Qt::Vertical, host)) {
    for (QScrollBar* bar : {horizontal_.data(), vertical_.data()})
        QObject::connect(bar, &QScrollBar::valueChanged, bar, [this] { scrolled(); });
}

// The host owns the bars too; if it went first, the QPointers are null and these deletes do
// nothing.
PageScroll::~PageScroll() {
    delete horizontal_.data();
    delete vertical_.data();
}

bool PageScroll::isScrollBar(QWidget* widget) {
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (w->property("kestranePageScroll").toBool()) return true;
    return false;
}

HWND PageScroll::overflowingPage(HWND parent) {
    HWND page = shownPage(parent);
    if (!page) return nullptr;
    RECT client{};
    GetClientRect(parent, &client);
    const POINT at = placeOf(page);
    const SIZE size = sizeOf(page);
    // The tests below zero catch a page already scrolled: one 300 wide in a client of 200,
    // scrolled to its end, lies at -100 and ends exactly at 200.
    return at.x < 0 || at.y < 0 || at.x + size.cx > client.right || at.y + size.cy > client.bottom ? page : nullptr;
}

void PageScroll::update(HWND parent, QPoint clientOrigin) {
    // Forgets destroyed windows, so a new window given the same handle does not inherit an old
    // place.
    for (auto it = places_.begin(); it != places_.end();)
        it = IsWindow(it->first) ? std::next(it) : places_.erase(it);
    page_ = shownPage(parent);
    if (!page_) {
        horizontal_->hide();
        vertical_->hide();
        return;
    }
    // A page the program put somewhere else itself starts unscrolled there.
    const POINT now = placeOf(page_);
    auto known = places_.find(page_);
    if (known == places_.end() || known->second.placed.x != now.x || known->second.placed.y != now.y)
        known = places_.insert_or_assign(page_, Place{now, now}).first;
    Place& place = known->second;
    const SIZE size = sizeOf(page_);
    RECT client{};
    GetClientRect(parent, &client);
    // Each bar takes room from the other direction.
    int right = client.right, bottom = client.bottom;
    bool across = false, down = false;
    // Two passes, as one bar can call for the other: a page of 200 by 150 in a client of 200 by
    // 100 first needs only the vertical bar, which leaves 184 across, so the second pass adds the
    // horizontal one. The ranges are then 16 and 66.
    for (int pass = 0; pass < 2; ++pass) {
        across = place.origin.x + size.cx > right;
        down = place.origin.y + size.cy > bottom;
        right = client.right - (down ? kBar : 0);
        bottom = client.bottom - (across ? kBar : 0);
    }
    const int maxX = std::max<int>(0, place.origin.x + size.cx - right);
    const int maxY = std::max<int>(0, place.origin.y + size.cy - bottom);
    {
        // Without the blockers, setting the first bar would move the page while the second still
        // held its old value.
        const QSignalBlocker blockH(horizontal_.data()), blockV(vertical_.data());
        horizontal_->setRange(0, maxX);
        horizontal_->setPageStep(std::max(1, right));
        horizontal_->setValue(std::clamp<int>(place.origin.x - now.x, 0, maxX));
        vertical_->setRange(0, maxY);
        vertical_->setPageStep(std::max(1, bottom));
        vertical_->setValue(std::clamp<int>(place.origin.y - now.y, 0, maxY));
    }
    horizontal_->setGeometry(clientOrigin.x(), clientOrigin.y() + bottom, std::max(0, right), kBar);
    vertical_->setGeometry(clientOrigin.x() + right, clientOrigin.y(), kBar, std::max(0, bottom));
    horizontal_->setVisible(maxX > 0);
    vertical_->setVisible(maxY > 0);
    horizontal_->raise();
    vertical_->raise();
    scrolled();  // a window made larger may leave the page scrolled too far
}

// The page goes where the bars say, in the model.
void PageScroll::scrolled() {
    auto known = places_.find(page_);
    if (!page_ || !IsWindow(page_) || known == places_.end()) return;
    Place& place = known->second;
    const POINT want{place.origin.x - horizontal_->value(), place.origin.y - vertical_->value()};
    const POINT now = placeOf(page_);
    // Recorded before the move, so that an update run during SetWindowPos does not take the new
    // place for the program's own.
    place.placed = want;
    if (want.x != now.x || want.y != now.y)
        SetWindowPos(page_, nullptr, want.x, want.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace plat::desktop
