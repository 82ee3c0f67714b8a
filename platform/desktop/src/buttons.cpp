// Views of the static controls, group boxes and buttons: each shows the
// model's text and states; a click goes to the model, which decides what it does.
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <qdrawutil.h>
#include <memory>

#include "platform/commoncontrols.h"
#include "controlparts.h"
#include "controlviews.h"
#include "text.h"
#include "views.h"

namespace plat::desktop {

namespace {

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

// A push button's focus mark is a dotted rectangle inside it, as Windows
// draws it: unlike the frame of the default button (Qt's styles draw the two
// alike), so the one the keyboard is on is never taken for the one Enter
// presses, nor two buttons for focused.
class PushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override {
        QPushButton::paintEvent(e);
        if (!hasFocus()) return;
        QPainter p(this);
        QPen pen(palette().color(QPalette::ButtonText), 1, Qt::DotLine);
        p.setPen(pen);
        p.drawRect(rect().adjusted(4, 4, -5, -5));
    }
};

// As in Windows, the push button Enter presses wears the default frame: the
// push button with the focus, else the dialog's default (DM_GETDEFID), while
// the focus is in the dialog; only the template's default otherwise.
bool pressedByEnter(HWND button) {
    const HWND dialog = GetParent(button), focus = GetFocus();
    const bool focusIn = focus && dialog && IsChild(dialog, focus);
    if (focusIn && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        return focus == button;
    if (!focusIn) return (styleOf(button) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    const LRESULT id = SendMessage(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(id) == DC_HASDEFID && static_cast<int>(LOWORD(id)) == GetDlgCtrlID(button);
}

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
            button_->setDefault(pressedByEnter(hwnd_));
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

}  // namespace

std::unique_ptr<View> makeStaticView(HWND hwnd, QWidget* parent) { return std::make_unique<StaticView>(hwnd, parent); }

std::unique_ptr<View> makeGroupBoxView(HWND hwnd, QWidget* parent) {
    return std::make_unique<GroupBoxView>(hwnd, parent);
}

std::unique_ptr<View> makeButtonView(HWND hwnd, Kind kind, QWidget* parent) {
    switch (kind) {
        case Kind::CheckBox:
            return std::make_unique<ButtonView<QCheckBox, Kind::CheckBox>>(hwnd, parent);
        case Kind::RadioButton:
            return std::make_unique<ButtonView<QRadioButton, Kind::RadioButton>>(hwnd, parent);
        default:
            return std::make_unique<ButtonView<PushButton, Kind::PushButton>>(hwnd, parent);
    }
}

}  // namespace plat::desktop
