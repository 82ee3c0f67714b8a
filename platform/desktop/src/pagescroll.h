// A page (a child dialog, as a book shows its pages) larger than the part of
// its parent in sight scrolls: Qt's scroll bars along the parent's right and
// bottom edges move the page in the model, so every control of it can be
// brought into sight and a click on it reaches the same window in Qt and in
// the model.
#pragma once
#include <QPoint>
#include <QPointer>
#include <QScrollBar>
#include <map>

#include "platform/ui.h"

namespace plat::desktop {

class PageScroll {
public:
    explicit PageScroll(QWidget* host);
    ~PageScroll();
    PageScroll(const PageScroll&) = delete;
    PageScroll& operator=(const PageScroll&) = delete;

    // Brings the bars and the page's place up to date with the model: the
    // parent's client area starts at `clientOrigin` inside the host widget.
    void update(HWND parent, QPoint clientOrigin);
    // The page shown in the parent that is larger than its client area, if any.
    static HWND overflowingPage(HWND parent);
    // A widget that is (inside) one of these scroll bars: Qt's alone.
    static bool isScrollBar(QWidget* widget);

private:
    void scrolled();

    struct Place {
        POINT origin{};  // where the page lies unscrolled
        POINT placed{};  // where the bars put it last
    };
    QPointer<QScrollBar> horizontal_, vertical_;
    HWND page_ = nullptr;
    std::map<HWND, Place> places_;
};

}  // namespace plat::desktop
