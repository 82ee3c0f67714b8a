// The rich edit: the model's document (plat::rich::documentOf) shown with its
// faces, sizes, effects, colours and paragraph alignment. A model character
// is one Qt character (a paragraph's CR is Qt's block end, a page break's
// form feed a mark), so positions are the same on both sides. Typing goes to
// the model like any key, and the model's protection refuses it; the user's
// mouse selection in Qt becomes the model's selection, and the model's
// selection is shown in Qt.
//
// A long text comes into Qt a slice at a time, each from Qt's loop (a zero
// timer); a short one at once. Qt lays out what each slice adds
// as it is added, so a report of a megabyte is never laid out in one go on
// the window's thread: between two slices the window paints and takes input.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>

#include "controlviews.h"
#include "platform/gdi.h"
#include "platform/richedit.h"
#include "text.h"

namespace plat::desktop {

namespace {

// What one slice of a long text adds to Qt's document: as much as Qt lays out
// in well under the 40 ms a window may stay still.
constexpr size_t kSliceCharacters = 8 * 1024;

QTextCharFormat qtFormat(const plat::rich::CharFormat& f) {
    LOGFONT lf = plat::rich::logFontOf(f, 96);
    QTextCharFormat out;
    QFont font(QString::fromStdString(plat::gdi::resolvedFamily(lf)));
    font.setPixelSize(std::max<LONG>(1, lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight));
    out.setFont(font);
    out.setFontWeight((f.effects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    out.setFontItalic(f.effects & CFE_ITALIC);
    out.setFontUnderline(f.effects & CFE_UNDERLINE);
    out.setFontStrikeOut(f.effects & CFE_STRIKEOUT);
    if (!(f.effects & CFE_AUTOCOLOR))
        out.setForeground(QColor(GetRValue(f.color), GetGValue(f.color), GetBValue(f.color)));
    return out;
}

Qt::Alignment qtAlignment(WORD a) {
    switch (a) {
        case PFA_RIGHT:
            return Qt::AlignRight;
        case PFA_CENTER:
            return Qt::AlignHCenter;
        case PFA_JUSTIFY:
            return Qt::AlignJustify;
        default:
            return Qt::AlignLeft;
    }
}

// Calls back when the watched widget is shown (by itself or with its window).
class OnShow : public QObject {
public:
    explicit OnShow(std::function<void()> shown) : shown_(std::move(shown)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) shown_();
        return false;
    }

private:
    std::function<void()> shown_;
};

class RichView : public View {
public:
    RichView(HWND hwnd, QWidget* parent)
        : View(hwnd, Kind::RichEdit), edit_(new QTextEdit(parent)), next_(new QTimer(edit_)) {
        widget_ = edit_;
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
        edit_->setAcceptDrops(false);
        edit_->setUndoRedoEnabled(false);
        edit_->setAcceptRichText(false);
        edit_->setLineWrapMode(QTextEdit::NoWrap);  // the control does not wrap on screen
        edit_->document()->setDocumentMargin(1);
        next_->setSingleShot(true);
        QObject::connect(next_, &QTimer::timeout, edit_, [this] { fillSlice(); });
        QObject::connect(edit_, &QTextEdit::selectionChanged, edit_, [this] { userSelected(); });
        QObject::connect(edit_, &QTextEdit::cursorPositionChanged, edit_, [this] { userSelected(); });
        // A view out of sight is rebuilt once it is shown, not at every
        // change: a long run writing into it costs no rebuild per row. While
        // a run keeps the desktop painted, the rebuild waits for its end
        // like any change of the text (heldWhileBusy).
        onShow_.reset(new OnShow([this] {
            plat::rich::Document* doc = plat::rich::documentOf(hwnd_);
            if (!doc || doc->revision() == shown_) return;
            if (views().busy())
                views().windowChanged(hwnd_, plat::ui::Contents);
            else
                refresh(plat::ui::Contents);
        }));
        edit_->installEventFilter(onShow_.get());
    }
    // The widget goes later (deleteLater): no slice may come after the view.
    ~RichView() override {
        if (widget_) next_->stop();
    }
    QWidget* focusWidget() const override { return edit_; }
    // Qt makes the selection; keys still go to the model through the input filter.
    bool mapMouse(QWidget*, QPoint, HWND*, POINT*, bool press) override {
        if (press && GetFocus() != hwnd_) SetFocus(hwnd_);
        return false;
    }
    // A run writing into a view in sight would have Qt take its whole text
    // again at every step: the text is taken once, when the run is over.
    unsigned heldWhileBusy() const override { return plat::ui::Text | plat::ui::Contents; }
    bool catchingUp() const override { return fill_ != nullptr; }
    void refresh(unsigned changes) override {
        plat::rich::Document* doc = plat::rich::documentOf(hwnd_);
        if (!doc) return;
        refreshing_ = true;
        if (changes & plat::ui::Style) {
            DWORD style = static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE));
            edit_->setFrameStyle((style & WS_BORDER) || (GetWindowLong(hwnd_, GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
                                     ? QFrame::StyledPanel | QFrame::Sunken
                                     : QFrame::NoFrame);
            edit_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            edit_->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        }
        const bool reformat = changes & (plat::ui::Font | plat::ui::Style);
        const bool stale = reformat || ((changes & (plat::ui::Text | plat::ui::Contents)) && doc->revision() != shown_);
        if (stale && !edit_->isVisible()) {
            fill_.reset();
            shown_ = ~0ull;  // rebuilt when shown
        } else if (stale) {
            rebuild(*doc);
            shown_ = doc->revision();
        }
        if (!fill_) showSelection(*doc);  // else once the text is whole
        refreshing_ = false;
    }

private:
    // The text being taken into Qt: what the model held when it began, and
    // how far it has come.
    struct Fill {
        plat::rich::Content content;
        size_t run = 0, offset = 0, para = 0;
        // The place the view was scrolled to, taken back as soon as the text
        // reaches it, unless the user scrolls meanwhile.
        int scrollTo = 0, scrolled = 0;
        bool keepScroll = true;
    };

    void rebuild(const plat::rich::Document& doc) {
        auto fill = std::make_unique<Fill>();
        fill->content = doc.content(0, doc.length());
        // A rebuild over one still filling keeps the place the first one kept.
        fill->scrollTo = fill_ && fill_->keepScroll ? fill_->scrollTo : edit_->verticalScrollBar()->value();
        fill_ = std::move(fill);
        next_->stop();
        {
            QSignalBlocker block(edit_);
            edit_->document()->clear();
            QTextCursor c(edit_->document());
            alignBlock(c);
        }
        // A text of one slice is shown at once; a longer one starts from Qt's
        // loop, so the window paints what else changed first.
        if (static_cast<size_t>(doc.length()) <= kSliceCharacters)
            fillSlice();
        else
            next_->start(0);
    }
    void alignBlock(QTextCursor& c) {
        QTextBlockFormat bf = c.blockFormat();
        const auto& paras = fill_->content.paras;
        bf.setAlignment(qtAlignment(fill_->para < paras.size() ? paras[fill_->para].alignment : PFA_LEFT));
        c.setBlockFormat(bf);
    }
    // Adds the next kSliceCharacters of the text at the end of Qt's, as one
    // change (so Qt lays them out once); the next slice comes from Qt's loop.
    void fillSlice() {
        if (!fill_) return;
        QSignalBlocker block(edit_);
        QScrollBar* bar = edit_->verticalScrollBar();
        if (fill_->keepScroll && bar->value() != fill_->scrolled) fill_->keepScroll = false;  // the user scrolled
        Fill& f = *fill_;
        QTextCursor c(edit_->document());
        c.movePosition(QTextCursor::End);
        c.beginEditBlock();
        size_t budget = kSliceCharacters;
        while (f.run < f.content.runs.size() && budget > 0) {
            const plat::rich::Run& run = f.content.runs[f.run];
            const QTextCharFormat format = qtFormat(run.format);
            const size_t end = std::min(run.text.size(), f.offset + budget);
            QString piece;
            for (size_t i = f.offset; i < end; ++i) {
                const auto ch = static_cast<unsigned char>(run.text[i]);
                if (ch == '\r') {
                    c.insertText(piece, format);
                    piece.clear();
                    c.insertBlock(QTextBlockFormat(), format);
                    ++f.para;
                    alignBlock(c);
                } else if (ch == '\f') {
                    piece.append(QChar(0x21A1));  // the page break, one character as in the model
                } else {
                    piece.append(QChar(static_cast<char16_t>(plat::cp1252::toUnicode(ch))));
                }
            }
            c.insertText(piece, format);
            budget -= end - f.offset;
            f.offset = end;
            if (f.offset == run.text.size()) {
                ++f.run;
                f.offset = 0;
            }
        }
        c.endEditBlock();
        if (f.keepScroll) {
            bar->setValue(f.scrollTo);
            f.scrolled = bar->value();
        }
        if (f.run < f.content.runs.size()) {
            next_->start(0);
            return;
        }
        fill_.reset();
        if (plat::rich::Document* doc = plat::rich::documentOf(hwnd_)) {
            refreshing_ = true;
            showSelection(*doc);
            refreshing_ = false;
        }
    }
    void showSelection(const plat::rich::Document& doc) {
        CHARRANGE sel = doc.selection();
        QTextCursor c = edit_->textCursor();
        int end = edit_->document()->characterCount() - 1;
        c.setPosition(std::clamp<int>(sel.cpMin, 0, end));
        c.setPosition(std::clamp<int>(sel.cpMax, 0, end), QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
    }
    void userSelected() {
        if (refreshing_ || !IsWindow(hwnd_)) return;
        QTextCursor c = edit_->textCursor();
        CHARRANGE want{c.anchor(), c.position()};
        if (want.cpMin > want.cpMax) std::swap(want.cpMin, want.cpMax);
        plat::rich::Document* doc = plat::rich::documentOf(hwnd_);
        if (!doc) return;
        CHARRANGE now = doc->selection();
        if (now.cpMin != want.cpMin || now.cpMax != want.cpMax)
            SendMessage(hwnd_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&want));
    }

    QTextEdit* edit_;
    QTimer* next_;  // the next slice of a fill
    std::unique_ptr<OnShow> onShow_;
    std::unique_ptr<Fill> fill_;
    uint64_t shown_ = ~0ull;
    bool refreshing_ = false;
};

}  // namespace

std::unique_ptr<View> makeRichView(HWND hwnd, QWidget* parent) { return std::make_unique<RichView>(hwnd, parent); }

}  // namespace plat::desktop
