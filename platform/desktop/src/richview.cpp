// The rich edit: the model's document (plat::rich::documentOf) shown with its
// faces, sizes, effects, colours and paragraph alignment. A model character
// is one Qt character (a paragraph's CR is Qt's block end, a page break's
// form feed a mark), so positions are the same on both sides. Typing goes to
// the model like any key, and the model's protection refuses it; the user's
// mouse selection in Qt becomes the model's selection, and the model's
// selection is shown in Qt.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "controlviews.h"
#include "platform/gdi.h"
#include "platform/richedit.h"
#include "text.h"

namespace plat::desktop {

namespace {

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
    RichView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::RichEdit), edit_(new QTextEdit(parent)) {
        widget_ = edit_;
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
        edit_->setAcceptDrops(false);
        edit_->setUndoRedoEnabled(false);
        edit_->setAcceptRichText(false);
        edit_->setLineWrapMode(QTextEdit::NoWrap);  // the control does not wrap on screen
        edit_->document()->setDocumentMargin(1);
        QObject::connect(edit_, &QTextEdit::selectionChanged, edit_, [this] { userSelected(); });
        QObject::connect(edit_, &QTextEdit::cursorPositionChanged, edit_, [this] { userSelected(); });
        // A view out of sight is rebuilt once it is shown, not at every
        // change: a long run writing into it costs no rebuild per row.
        onShow_.reset(new OnShow([this] {
            if (plat::rich::Document* doc = plat::rich::documentOf(hwnd_); doc && doc->revision() != shown_)
                refresh(plat::ui::Contents);
        }));
        edit_->installEventFilter(onShow_.get());
    }
    QWidget* focusWidget() const override { return edit_; }
    // Qt makes the selection; keys still go to the model through the input filter.
    bool mapMouse(QWidget*, QPoint, HWND*, POINT*, bool press) override {
        if (press && GetFocus() != hwnd_) SetFocus(hwnd_);
        return false;
    }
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
        const bool stale = doc->revision() != shown_ || (changes & (plat::ui::Font | plat::ui::Style));
        if (stale && !edit_->isVisible())
            shown_ = ~0ull;  // rebuilt when shown
        else if (stale) {
            rebuild(*doc);
            shown_ = doc->revision();
        }
        CHARRANGE sel = doc->selection();
        QTextCursor c = edit_->textCursor();
        int end = edit_->document()->characterCount() - 1;
        c.setPosition(std::clamp<int>(sel.cpMin, 0, end));
        c.setPosition(std::clamp<int>(sel.cpMax, 0, end), QTextCursor::KeepAnchor);
        edit_->setTextCursor(c);
        refreshing_ = false;
    }

private:
    void rebuild(const plat::rich::Document& doc) {
        int vscroll = edit_->verticalScrollBar()->value();
        QSignalBlocker block(edit_);
        plat::rich::Content content = doc.content(0, doc.length());
        QTextDocument* qdoc = edit_->document();
        qdoc->clear();
        QTextCursor c(qdoc);
        size_t para = 0;
        auto align = [&] {
            QTextBlockFormat bf = c.blockFormat();
            WORD a = para < content.paras.size() ? content.paras[para].alignment : PFA_LEFT;
            bf.setAlignment(qtAlignment(a));
            c.setBlockFormat(bf);
        };
        align();
        for (const auto& run : content.runs) {
            QTextCharFormat f = qtFormat(run.format);
            QString piece;
            for (unsigned char ch : run.text) {
                if (ch == '\r') {
                    c.insertText(piece, f);
                    piece.clear();
                    c.insertBlock(QTextBlockFormat(), f);
                    ++para;
                    align();
                } else if (ch == '\f') {
                    piece.append(QChar(0x21A1));  // the page break, one character as in the model
                } else {
                    piece.append(QChar(static_cast<char16_t>(plat::cp1252::toUnicode(ch))));
                }
            }
            c.insertText(piece, f);
        }
        edit_->verticalScrollBar()->setValue(vscroll);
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
    std::unique_ptr<OnShow> onShow_;
    uint64_t shown_ = ~0ull;
    bool refreshing_ = false;
};

}  // namespace

std::unique_ptr<View> makeRichView(HWND hwnd, QWidget* parent) { return std::make_unique<RichView>(hwnd, parent); }

}  // namespace plat::desktop
