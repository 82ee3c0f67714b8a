// Views of the edits: a one-line edit and a multi-line one, each showing
// the model's text and selection.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

#include "platform/commoncontrols.h"
#include "controlparts.h"
#include "controlviews.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

// A read-only edit is drawn on the dialog's colour, as Windows draws it, not
// on a field's white: it is seen to take no typing.
void showReadOnly(QWidget* edit, bool readOnly) {
    // The application's palette is read, not the edit's own, whose Base an earlier call may have
    // changed: an edit that stops being read-only gets its field colour back.
    const QPalette plain = QApplication::palette(edit);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, plain.color(readOnly ? QPalette::Window : QPalette::Base));
    edit->setPalette(p);
}

class LineEditView : public View {
public:
    LineEditView(HWND hwnd, QWidget* parent) : View(hwnd, Kind::Edit), edit_(new QLineEdit(parent)) {
        widget_ = edit_;
        // Qt's own menu would work on the widget's text rather than the model's, so it is turned
        // off.
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
    }
    // The changes are bits, and each block rereads its part from the model. The order matters:
    // setText moves the cursor and drops the selection, so the selection is restored after it,
    // also when only the text changed.
    void refresh(unsigned changes) override {
        if (changes & plat::ui::Style) {
            DWORD style = styleOf(hwnd_);
            edit_->setReadOnly(style & ES_READONLY);
            showReadOnly(edit_, style & ES_READONLY);
            edit_->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
            edit_->setAlignment((style & ES_RIGHT)    ? Qt::AlignRight
                                : (style & ES_CENTER) ? Qt::AlignHCenter
                                                      : Qt::AlignLeft);
            edit_->setFrame((style & WS_BORDER) || (exStyleOf(hwnd_) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
        }
        if (changes & plat::ui::Text) {
            QString text = toQt(windowText(hwnd_));
            // Setting an equal text again would disturb the cursor for nothing.
            if (edit_->text() != text) edit_->setText(text);
        }
        if (changes & (plat::ui::Text | plat::ui::Selection)) {
            int start = 0, end = 0;
            selection(hwnd_, EM_GETSEL, &start, &end);
            // Equal offsets are a bare caret. Otherwise Qt wants a start and a length: 2 to 5
            // becomes setSelection(2, 3).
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
    // A press on the edit's scroll bars is no point in its text, so it returns false and leaves
    // target and point untouched.
    bool mapMouse(QWidget* child, QPoint pos, HWND* target, POINT* point, bool press) override {
        if (insideScrollBar(child, edit_)) return false;
        return View::mapMouse(child, pos, target, point, press);
    }
    void refresh(unsigned changes) override {
        if (changes & plat::ui::Style) {
            DWORD style = styleOf(hwnd_);
            edit_->setReadOnly(style & ES_READONLY);
            showReadOnly(edit_, style & ES_READONLY);
            // A control that scrolls sideways keeps its long lines whole; without either style
            // they wrap at the widget's width.
            edit_->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                           : QPlainTextEdit::WidgetWidth);
            edit_->setFrameStyle((style & WS_BORDER) || (exStyleOf(hwnd_) & WS_EX_CLIENTEDGE)
                                     ? QFrame::StyledPanel | QFrame::Sunken
                                     : QFrame::NoFrame);
            edit_->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        }
        if (changes & plat::ui::Text) {
            // Kept with the model's line ends, because qtOffset counts the CR LF pairs in it, also
            // on a later refresh where only the selection changed.
            text_ = windowText(hwnd_);
            QString qt = linesToQt(text_);
            if (edit_->toPlainText() != qt) edit_->setPlainText(qt);
        }
        if (changes & (plat::ui::Text | plat::ui::Selection)) {
            int start = 0, end = 0;
            selection(hwnd_, EM_GETSEL, &start, &end);
            QTextCursor c = edit_->textCursor();
            // The model counts CR LF as two characters, Qt as one: in "ab\r\ncd" the model's
            // offset 5, before the "d", is 4 in Qt. The first call sets the anchor, the second
            // moves the caret and keeps the anchor, which selects what lies between.
            c.setPosition(qtOffset(text_, start));
            c.setPosition(qtOffset(text_, end), QTextCursor::KeepAnchor);
            // textCursor() gave a copy, so the selection shows only once it is set back.
            edit_->setTextCursor(c);
        }
    }

private:
    QPlainTextEdit* edit_;
    std::string text_;
};

}  // namespace

std::unique_ptr<View> makeEditView(HWND hwnd, Kind kind, QWidget* parent) {
    if (kind == Kind::MultiLineEdit) return std::make_unique<TextView>(hwnd, parent);
    return std::make_unique<LineEditView>(hwnd, parent);
}

}  // namespace plat::desktop
