// Scroll bar controls: a QScrollBar showing the model's range, page and
// position. Qt never moves it: a click goes to its point in the model, whose
// bar tells its parent, which moves the bar.
#include <QScrollBar>
#include <algorithm>

#include "controlviews.h"

namespace plat::desktop {

namespace {

class ScrollBarView : public View {
public:
    ScrollBarView(HWND hwnd, QWidget* parent)
        : View(hwnd, Kind::ScrollBar),
          bar_(new QScrollBar((styleOf(hwnd) & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent)) {
        bar_->setFocusPolicy(Qt::NoFocus);
        widget_ = bar_;
    }
    void refresh(unsigned changes) override {
        if (!(changes & (plat::ui::Contents | plat::ui::Selection))) return;
        SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        SendMessage(hwnd_, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(&info));
        const int page = static_cast<int>(info.nPage);
        bar_->setRange(info.nMin, std::max(info.nMin, info.nMax - std::max(page - 1, 0)));
        bar_->setPageStep(std::max(page, 1));
        bar_->setValue(info.nPos);
    }

private:
    QScrollBar* bar_;
};

}  // namespace

std::unique_ptr<View> makeScrollBarView(HWND hwnd, QWidget* parent) {
    return std::make_unique<ScrollBarView>(hwnd, parent);
}

}  // namespace plat::desktop
