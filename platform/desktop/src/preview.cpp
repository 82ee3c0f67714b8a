// The print-preview window: one page at a time, rendered by the printing
// layer at the zoom chosen, with Print, Next Page, Prev Page, Zoom In, Zoom
// Out and Close as in MFC's preview bar.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "backend.h"
#include "dialogs.h"
#include "platform/printing.h"
#include "text.h"

namespace plat::desktop {

namespace {

// Resolutions of the zoom steps: a whole page on the screen, then closer.
constexpr std::array<double, 3> kZoomDpi{60.0, 96.0, 144.0};

// The buttons only ask for a page and a zoom step; show() limits both, renders, and sets which
// buttons can be pressed next. The request is held by reference and must outlive the window.
class PreviewWindow : public QDialog {
public:
    PreviewWindow(plat::dialogs::PreviewRequest& req, QWidget* owner) : QDialog(owner), req_(req) {
        setObjectName(QStringLiteral("kestranePreview"));
        setWindowTitle(toQt(req.title.empty() ? "Print Preview" : req.title));
        auto* bar = new QHBoxLayout;
        auto button = [&](const char* name, const char* text) {
            auto* b = new QPushButton(QString::fromLatin1(text));
            b->setObjectName(QString::fromLatin1(name));
            // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would
            // then press one of them.
            b->setAutoDefault(false);
            bar->addWidget(b);
            return b;
        };
        QPushButton* print = button("print", "&Print...");
        next_ = button("next", "&Next Page");
        prev_ = button("prev", "Pre&v Page");
        zoomIn_ = button("zoomIn", "Zoom &In");
        zoomOut_ = button("zoomOut", "Zoom &Out");
        QPushButton* close = button("close", "&Close");
        pageLabel_ = new QLabel;
        pageLabel_->setObjectName(QStringLiteral("pageNumber"));
        bar->addStretch();
        bar->addWidget(pageLabel_);
        page_ = new QLabel;
        page_->setObjectName(QStringLiteral("page"));
        page_->setFrameStyle(QFrame::Box | QFrame::Plain);
        page_->setAlignment(Qt::AlignCenter);
        auto* scroll = new QScrollArea;
        scroll->setWidget(page_);
        scroll->setAlignment(Qt::AlignCenter);
        scroll->setBackgroundRole(QPalette::Dark);
        auto* layout = new QVBoxLayout(this);
        // The buttons and the page label were made without a parent; adding their row to the
        // dialog's layout gives them to the dialog, which deletes them.
        layout->addLayout(bar);
        layout->addWidget(scroll, 1);
        connect(print, &QPushButton::clicked, this, [this] {
            // Set before accept() ends the dialog's loop, so the caller finds the choice in the
            // request.
            req_.print = true;
            accept();
        });
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        connect(next_, &QPushButton::clicked, this, [this] { show(index_ + 1, zoom_); });
        connect(prev_, &QPushButton::clicked, this, [this] { show(index_ - 1, zoom_); });
        connect(zoomIn_, &QPushButton::clicked, this, [this] { show(index_, zoom_ + 1); });
        connect(zoomOut_, &QPushButton::clicked, this, [this] { show(index_, zoom_ - 1); });
        resize(720, 860);
        // Comes last because it uses the labels and buttons made above. This is the two-argument
        // show() below, which draws the first page; exec() is what opens the window.
        show(0, 0);
    }

private:
    int pages() const { return req_.document->pageCount(); }
    void show(int index, int zoom) {
        // The inner max keeps the upper limit from falling to -1 when the document has no pages,
        // as clamp needs its limits in order.
        index_ = std::clamp(index, 0, std::max(0, pages() - 1));
        zoom_ = std::clamp(zoom, 0, static_cast<int>(kZoomDpi.size()) - 1);
        if (pages() > 0) {
            plat::print::Image img = req_.document->render(index_, kZoomDpi[static_cast<size_t>(zoom_)]);
            // The QImage only borrows the pixels of img, which go at the end of this block; copy()
            // gives the pixmap an image with its own memory.
            QImage image(reinterpret_cast<const uchar*>(img.pixels.data()), img.width, img.height,
                         QImage::Format_ARGB32_Premultiplied);
            page_->setPixmap(QPixmap::fromImage(image.copy()));
            // The scroll area does not resize its widget, so the label must take the new pixmap's
            // size for the scroll ranges to follow the zoom.
            page_->resize(page_->sizeHint());
        }
        // Shown counting from one; an empty document reads "Page 0 of 0".
        pageLabel_->setText(QStringLiteral("Page %1 of %2").arg(pages() ? index_ + 1 : 0).arg(pages()));
        next_->setEnabled(index_ + 1 < pages());
        prev_->setEnabled(index_ > 0);
        zoomIn_->setEnabled(zoom_ + 1 < static_cast<int>(kZoomDpi.size()));
        zoomOut_->setEnabled(zoom_ > 0);
    }

    plat::dialogs::PreviewRequest& req_;
    QLabel* page_;
    QLabel* pageLabel_;
    QPushButton *next_, *prev_, *zoomIn_, *zoomOut_;
    // Counts from zero, while zoom_ is an index into kZoomDpi: step 0 is 60 dpi, where 11 inches
    // come to 660 pixels.
    int index_ = 0;
    int zoom_ = 0;
};

}  // namespace

bool showPreviewWindow(plat::dialogs::PreviewRequest& req) {
    // The window uses the document without checking it, so a request without one must stop here.
    if (!req.document) return false;
    // Clears the answer of an earlier showing, since closing the window leaves the flag as it is.
    req.print = false;
    PreviewWindow window(req, ownerWidget(req.owner));
    window.exec();
    return true;
}

}  // namespace plat::desktop
