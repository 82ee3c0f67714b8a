// Buttons: push and default push buttons, check boxes, radio buttons, group
// boxes. Check states change by click before BN_CLICKED reaches the parent;
// BM_SETCHECK changes them silently.
#include "controls.h"

namespace plat::win {

namespace {

// pushed is the look that BM_GETSTATE reports and BM_SETSTATE can set; down records a real press,
// and only that lets a release count as a click.
struct ButtonState : plat::ui::ControlState {
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
    bool down = false;
};

DWORD buttonKind(const Window& w) { return w.style & BS_TYPEMASK; }
bool isPush(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_PUSHBOX || k == BS_OWNERDRAW; }
bool isRadio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool isCheck(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }

// Does nothing for buttons that are neither check boxes nor radio buttons, and announces a change
// only when the value differs.
void setCheck(Window& w, UINT value) {
    auto* s = stateOf<ButtonState>(w);
    DWORD k = buttonKind(w);
    if (!isRadio(k) && !isCheck(k)) return;
    // Brings the value into the range this kind can show: 2 (indeterminate) becomes checked on a
    // two-state button, and anything above 2 keeps only its lowest bit, so 3 is checked and 4 is
    // unchecked.
    if (value > BST_INDETERMINATE || (value == BST_INDETERMINATE && k != BS_3STATE && k != BS_AUTO3STATE))
        value = value == BST_INDETERMINATE ? BST_CHECKED : value & BST_CHECKED;
    if (s->check == value) return;
    s->check = value;
    changed(w, plat::ui::Selection);
    // A checked radio button takes the tab stop of its group.
    if (isRadio(k)) {
        if (value == BST_CHECKED)
            w.style |= WS_TABSTOP;
        else
            w.style &= ~WS_TABSTOP;
    }
}

// The auto radio buttons of the group.
std::vector<HWND> radioGroup(const Window& w) {
    std::vector<HWND> out;
    for (HWND h : groupOf(w.handle)) {
        Window* s = find(h);
        if (s && plat::equalsNoCase(s->cls->name, "Button") && buttonKind(*s) == BS_AUTORADIOBUTTON) out.push_back(h);
    }
    return out;
}

// Auto kinds change their own check first, so a parent that asks for it while handling BN_CLICKED
// gets the new value. The other kinds only notify, leaving the check to the parent.
void clicked(WindowPtr& w) {
    auto* s = stateOf<ButtonState>(*w);
    switch (buttonKind(*w)) {
        case BS_AUTOCHECKBOX:
            setCheck(*w, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
            break;
        case BS_AUTO3STATE:
            // Steps through unchecked, checked, indeterminate and back: 0, 1, 2, 0.
            setCheck(*w, (s->check + 1) % 3);
            break;
        case BS_AUTORADIOBUTTON:
            // The others are cleared by message, so each goes through its own window procedure,
            // and before this one is set, so two are not checked at once.
            for (HWND other : radioGroup(*w))
                if (other != w->handle) SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
            setCheck(*w, BST_CHECKED);
            break;
        default:
            break;
    }
    notifyCommand(*w, BN_CLICKED);
}

void setPushed(Window& w, bool pushed) {
    auto* s = stateOf<ButtonState>(w);
    if (s->pushed == pushed) return;
    s->pushed = pushed;
    changed(w, plat::ui::State);
}

}  // namespace

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<ButtonState>(w.get(), msg);
    // Without a state the default procedure answers; the cases below rely on s being present.
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    DWORD k = buttonKind(*w);
    switch (msg) {
        case WM_GETDLGCODE:
            if (k == BS_GROUPBOX) return DLGC_STATIC;
            if (isRadio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (isPush(k)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            return DLGC_BUTTON;
        case BM_GETCHECK:
            return s->check;
        case BM_SETCHECK:
            setCheck(*w, static_cast<UINT>(wParam));
            return 0;
        case BM_GETSTATE:
            return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
        case BM_SETSTATE:
            setPushed(*w, wParam != 0);
            return 0;
        case BM_SETSTYLE:
            // Only the low 16 bits hold button styles; the window styles above them, such as
            // visibility and tab stop, must survive.
            w->style = (w->style & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFF);
            changed(*w, plat::ui::Style);
            return 0;
        case BM_CLICK:
            // As a mouse click: pressed and released over the button.
            SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
            // Handlers run by the press may destroy the window, so the release is sent only if it
            // still exists.
            if (alive(*w)) SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (k == BS_GROUPBOX) return 0;
            // These buttons report a double click and don't become down, so the release that
            // follows is no second click. The rest treat it as an ordinary press, so quick clicks
            // on a check box each count.
            if (msg == WM_LBUTTONDBLCLK && (isRadio(k) || k == BS_OWNERDRAW || (w->style & BS_NOTIFY))) {
                notifyCommand(*w, BN_DOUBLECLICKED);
                return 0;
            }
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Moving the focus runs other handlers, which may have destroyed this button.
            if (!alive(*w)) return 0;
            s->down = true;
            setPushed(*w, true);
            return 0;
        case WM_LBUTTONUP:
            // A release without a press here is ignored, including after the focus was lost in
            // between.
            if (!s->down) return 0;
            s->down = false;
            // The button is let go before clicked() notifies, so the parent's handler finds it
            // released.
            setPushed(*w, false);
            clicked(w);
            return 0;
        case WM_CHAR:
            // A space clicks at once, without passing through the pushed state; other characters
            // are swallowed.
            if (wParam == ' ' && k != BS_GROUPBOX) clicked(w);
            return 0;
        case WM_SETFOCUS:
            s->focused = true;
            if (w->style & BS_NOTIFY) notifyCommand(*w, BN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            s->focused = false;
            // Losing the focus cancels a press in progress, so its release won't click.
            s->down = false;
            setPushed(*w, false);
            if (w->style & BS_NOTIFY) notifyCommand(*w, BN_KILLFOCUS);
            return 0;
        case WM_NCHITTEST:
            // A group box is transparent to the mouse, so the controls it surrounds can get the
            // clicks.
            return k == BS_GROUPBOX ? HTTRANSPARENT : HTCLIENT;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Keeps no state of its own. Only with SS_NOTIFY does a static control catch the mouse and tell
// its parent of clicks and enabling; otherwise hit tests pass through it.
LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        case WM_LBUTTONDOWN:
            if (w->style & SS_NOTIFY) notifyCommand(*w, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (w->style & SS_NOTIFY) notifyCommand(*w, STN_DBLCLK);
            return 0;
        case WM_ENABLE:
            if (w->style & SS_NOTIFY) notifyCommand(*w, wParam ? STN_ENABLE : STN_DISABLE);
            return 0;
        case WM_NCHITTEST:
            return (w->style & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::win
