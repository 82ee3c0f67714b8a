// Dialogs: made from templates, the dialog class procedure and DefDlgProc,
// the dialog manager (default button, Enter, Escape, Tab), modal loops
// through the backend, and the dialog-item helpers.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "model.h"
#include "platform/cstring.h"
#include "platform/resources.h"

namespace plat::win {

namespace {

// Builds dialogs from templates, runs them and gives them their keyboard behaviour. createDialog
// makes the frame and its controls, then sends WM_INITDIALOG; a modal dialog stays hidden until
// runModalDialog disables the owner, shows it and hands it to the backend. Messages reach the
// dialog procedure first and DefDlgProc when it declines them, while IsDialogMessage turns keys
// into focus moves and commands. The window's DialogInfo carries the default id, font, last focus,
// ended flag and result between these steps. Sent messages can run code that destroys the window,
// hence the held pointers and repeated alive checks.
bool isSpecialResult(UINT msg) {
    switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case 0x0039:  // WM_COMPAREITEM
        case 0x002E:  // WM_VKEYTOITEM
        case 0x002F:  // WM_CHARTOITEM
        case 0x0037:  // WM_QUERYDRAGICON
            return true;
        default:
            return false;
    }
}

// Looks at the window's own flags, not at those of its parents; collect deals with hidden or
// disabled pages.
bool canTakeFocus(const Window& w) { return (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED) && !w.destroying; }

// The controls of a dialog in tab order, including those of child dialogs
// that act as controls (WS_EX_CONTROLPARENT).
void collect(HWND parent, std::vector<HWND>& out) {
    Window* p = find(parent);
    if (!p) return;
    for (HWND c : p->children) {
        Window* w = find(c);
        if (!w || w->destroying) continue;
        // A hidden or disabled page is listed itself instead of its controls. It then fails
        // canTakeFocus, so Tab passes over everything inside it.
        if ((w->exStyle & WS_EX_CONTROLPARENT) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED))
            collect(c, out);
        else
            out.push_back(c);
    }
}

// Focus by the dialog manager (Tab, WM_NEXTDLGCTL): the text is selected
// also when the control had the focus already.
void focusControl(HWND control) {
    if (GetFocus() == control)
        selectWholeText(control);
    else
        SetFocus(control);
}

// Without a default id the result is null and idOut keeps the caller's value. With an id that
// matches no control the result is also null, but idOut is set; the Enter handling relies on that
// difference.
HWND defaultButtonOf(HWND dialog, int* idOut) {
    LRESULT dw = SendMessage(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<uintptr_t>(dw)) != DC_HASDEFID) return nullptr;
    int id = LOWORD(static_cast<uintptr_t>(dw));
    if (idOut) *idOut = id;
    return GetDlgItem(dialog, id);
}

// Enter and Escape press only a button the user could press: shown and enabled.
bool canBePressed(HWND button) { return (GetWindowLong(button, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(button); }

// Nonzero for push buttons, default or not, and zero for other controls, so it serves both as a
// test and as the button's current state.
LRESULT pushButtonCode(HWND hwnd) {
    return SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
}

}  // namespace

void selectWholeText(HWND control) {
    if (!(SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)) return;
    char cls[16] = {};
    GetClassName(control, cls, sizeof cls);
    // A combo box takes the range packed into lParam, an edit takes start and end as separate
    // parameters; 0 to -1 means the whole text in both.
    if (plat::equalsNoCase(cls, "ComboBox"))
        SendMessage(control, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    else
        SendMessage(control, EM_SETSEL, 0, -1);
}

// As the dialog manager does for a control that answers DLGC_HASSETSEL: an
// edit entered by Tab, or to which the program moves on (after a pick), has
// its whole text selected, so typing replaces it. A press on the control
// itself places the caret where it falls instead.
void focusTaken(HWND control) {
    Window* w = find(control);
    Window* parent = w && (w->style & WS_CHILD) ? find(w->parent) : nullptr;
    // Limits the selection to direct children of a dialog and leaves out a control that was just
    // pressed.
    if (!parent || !isDialog(*parent) || pressedOn(control)) return;
    selectWholeText(control);
}

// The window procedure of the dialog class: the dialog procedure first, then
// the default dialog processing.
LRESULT dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    if (!w) return 0;
    if (w->dialog && w->dialog->proc) {
        // Cleared before the call, so a procedure that sets no result does not return the one from
        // an earlier message.
        w->dialog->msgResult = 0;
        INT_PTR r = w->dialog->proc(hwnd, msg, wParam, lParam);
        if (r) {
            // For these messages the procedure's return value is itself the answer, such as a
            // brush. For others it just says "handled", and the answer is in msgResult.
            if (isSpecialResult(msg)) return r;
            return alive(*w) ? w->dialog->msgResult : 0;
        }
        // A procedure may destroy the dialog and still return FALSE; default processing must not
        // run on the dead window.
        if (!alive(*w)) return 0;
    }
    return DefDlgProc(hwnd, msg, wParam, lParam);
}

// Returns null for a missing template, a child without a live parent, a control that cannot be
// made, or a dialog destroyed on the way. The caller gets a dialog whose WM_INITDIALOG has already
// run.
HWND createDialog(HINSTANCE instance, const DLGTEMPLATE* tmpl, HWND parent, DLGPROC proc, LPARAM param, bool modal,
                  CWnd* attach) {
    if (!tmpl) return nullptr;
    if (parent == GetDesktopWindow()) parent = nullptr;
    DWORD style = tmpl->style;
    DWORD exStyle = tmpl->exStyle;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
    // A child made to sit inside another window (a page) has no caption of
    // its own, whatever its template says.
    if ((style & DS_CONTROL) && (style & WS_CHILD)) style &= ~(WS_CAPTION | WS_SYSMENU);
    if ((style & WS_CHILD) && !find(parent)) return nullptr;

    HFONT font = nullptr;
    if (style & DS_SETFONT) font = dialogFontHandle(tmpl->fontFace, tmpl->fontSize);

    // The template's size is that of the client area in dialog units, so the frame and caption are
    // added to get the window size.
    RECT nc = nonClientInsets(style, exStyle);
    int cw = plat::ui::dluToPixelsX(tmpl->cx), ch = plat::ui::dluToPixelsY(tmpl->cy);
    int width = cw + nc.left + nc.right, height = ch + nc.top + nc.bottom;
    int x = plat::ui::dluToPixelsX(tmpl->x), y = plat::ui::dluToPixelsY(tmpl->y);
    // A control or page given as parent cannot own a top-level window, so its root window becomes
    // the owner.
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    if (!(style & WS_CHILD) && !(style & DS_ABSALIGN)) {
        // A dialog opens centred over the window that opened it (the active
        // one when none is named), wholly in the screen's work area; with no
        // window at all, where its template puts it.
        const RECT screen = plat::ui::workArea();
        if (Window* o = find(parent ? parent : GetActiveWindow())) {
            const RECT around = screenRect(*o);
            // An owner from 100 to 900 and a dialog 300 wide give x = 100 + (800 - 300) / 2 = 350.
            x = around.left + ((around.right - around.left) - width) / 2;
            y = around.top + ((around.bottom - around.top) - height) / 2;
        }
        // The left and top limits are applied last and win. With a work area from 0 to 1000 and a
        // dialog 1200 wide, the inner minimum is at most -200 and the result 0, which keeps the
        // caption's start on screen.
        x = std::max<int>(screen.left, std::min<int>(x, screen.right - width));
        y = std::max<int>(screen.top, std::min<int>(y, screen.bottom - height));
    }

    const char* className = tmpl->className.empty() ? "#32770" : tmpl->className.c_str();
    if (attach) setCreationAttach(attach);
    // Created without WS_VISIBLE, so the controls and WM_INITDIALOG are done before the dialog is
    // first shown.
    HWND h = CreateWindowEx(exStyle, className, tmpl->caption.c_str(), style & ~WS_VISIBLE, x, y, width, height,
                            (style & WS_CHILD) ? parent : owner, nullptr, instance, nullptr);
    // Withdraws the pending attachment as soon as the frame has been made, before the controls
    // below are created.
    if (attach) takeCreationAttach();
    WindowPtr w = hold(h);
    if (!w) return nullptr;
    if (!w->dialog) w->dialog = std::make_unique<DialogInfo>();
    DialogInfo& info = *w->dialog;
    // Set after the frame exists, so messages sent during its creation do not reach the dialog
    // procedure.
    info.proc = proc;
    info.modal = modal;
    info.font = font;
    info.templateId = tmpl->id;
    info.module = tmpl->module;

    if (font) SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const auto& item : tmpl->items) {
        // Creating the previous control may have run code that destroyed the dialog.
        if (!alive(*w)) return nullptr;
        std::string cls = item.className;
        if (!findClass(cls)) {
            // A class nobody registered (yet): a plain window of that name
            // keeps the template loadable.
            WNDCLASS wc{};
            wc.lpfnWndProc = ::DefWindowProc;
            wc.lpszClassName = cls.c_str();
            RegisterClass(&wc);
        }
        // The id goes through WORD first, so -1 is stored as 0xFFFF instead of being widened to a
        // full-size handle value; GetDlgItem compares accordingly.
        HWND c = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, cls.c_str(), item.text.c_str(),
                                item.style | WS_CHILD, plat::ui::dluToPixelsX(item.x), plat::ui::dluToPixelsY(item.y),
                                plat::ui::dluToPixelsX(item.cx), plat::ui::dluToPixelsY(item.cy), h,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(static_cast<WORD>(item.id))), instance,
                                nullptr);
        if (!c) {
            // With DS_NOFAILCREATE a control that fails is left out; otherwise the half-built
            // dialog is destroyed as a whole.
            if (style & DS_NOFAILCREATE) continue;
            DestroyWindow(h);
            return nullptr;
        }
        if (font) SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    if (!alive(*w)) return nullptr;

    HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
    LRESULT focusDefault = SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!alive(*w)) return nullptr;
    // A nonzero answer leaves the focus to the dialog manager; zero means the procedure has placed
    // it itself.
    if (focusDefault) {
        // Looked up again, since WM_INITDIALOG may have hidden, disabled or destroyed the control
        // found before.
        HWND target = GetNextDlgTabItem(h, nullptr, FALSE);
        if (target) focusControl(target);
    }
    if (!alive(*w)) return nullptr;
    // A modal dialog is shown by runModalDialog instead, after its owner has been disabled.
    if ((style & WS_VISIBLE) && !modal) ShowWindow(h, SW_SHOWNORMAL);
    return alive(*w) ? h : nullptr;
}

// A group runs from the nearest WS_GROUP control at or before this one up to, but not including,
// the next. With A and D marked among A, B, C, D, asking for B gives A, B, C.
std::vector<HWND> groupOf(HWND control) {
    Window* w = find(control);
    Window* parent = w ? find(w->parent) : nullptr;
    if (!parent) return {};
    const auto& kids = parent->children;
    auto pos = std::find(kids.begin(), kids.end(), control);
    auto start = pos;
    while (start != kids.begin()) {
        Window* s = find(*start);
        if (s && (s->style & WS_GROUP)) break;
        --start;
    }
    auto end = pos + 1;
    while (end != kids.end()) {
        Window* s = find(*end);
        if (s && (s->style & WS_GROUP)) break;
        ++end;
    }
    return std::vector<HWND>(start, end);
}

INT_PTR runModalDialog(HWND dialog) {
    WindowPtr w = hold(dialog);
    if (!w || !w->dialog) return -1;
    const plat::ui::ModalComing modal;
    HWND owner = w->owner;
    // Remembers whether the owner was enabled. In nested dialogs an owner already disabled by an
    // outer one must stay disabled when the inner one ends.
    bool reenable = owner && IsWindowEnabled(owner);
    if (reenable) EnableWindow(owner, FALSE);
    // A dialog ended during WM_INITDIALOG is neither shown here nor passed to the backend; its
    // result is returned directly.
    if (!w->dialog->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    plat::ui::ModalInfo info{dialog, w->dialog->module, w->dialog->templateId};
    if (!w->dialog->ended) plat::ui::backend().runModal(info);
    // A backend that returns with the dialog still open counts as a cancel, so the result below is
    // defined.
    if (alive(*w) && !w->dialog->ended) EndDialog(dialog, IDCANCEL);
    // The owner may have been destroyed while the dialog ran.
    if (reenable && find(owner)) EnableWindow(owner, TRUE);
    // Ended while its owner was still disabled, the dialog could give the
    // focus back to nobody: the window in use before takes it now.
    if (!GetFocus())
        if (HWND back = focusBefore(dialog)) SetFocus(back);
    // The held pointer keeps the record readable even if the window was destroyed during the loop.
    return w->dialog->result;
}

}  // namespace plat::win

using namespace plat::win;

// ---------------------------------------------------------------------------
LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    if (!w) return 0;
    DialogInfo* info = w->dialog.get();
    // A window that uses this procedure before its dialog data exists gets plain window handling.
    if (!info) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
        case DM_GETDEFID: {
            // An id set through DM_SETDEFID takes precedence over button styles. Failing that, the
            // first child button styled as default supplies it, and 0 means there is none. The id
            // is in the low word, the DC_HASDEFID mark in the high one.
            if (info->defId) return MAKELONG(static_cast<WORD>(info->defId), DC_HASDEFID);
            for (HWND c : w->children) {
                Window* cw = find(c);
                if (cw && plat::equalsNoCase(cw->cls->name, "Button") && (cw->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                    return MAKELONG(static_cast<WORD>(cw->id), DC_HASDEFID);
            }
            return 0;
        }
        case DM_SETDEFID: {
            int oldId = 0;
            // Must come before defId is overwritten, because defaultButtonOf asks through
            // DM_GETDEFID and would otherwise return the new button as the old one.
            HWND old = defaultButtonOf(hwnd, &oldId);
            info->defId = static_cast<int>(wParam);
            // Restyles the old button if it differs from the new one and is drawn as default; the
            // test below likewise skips a control that is no plain push button.
            if (old && static_cast<int>(wParam) != oldId && (pushButtonCode(old) & DLGC_DEFPUSHBUTTON))
                SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            HWND now = GetDlgItem(hwnd, static_cast<int>(wParam));
            if (now && (pushButtonCode(now) & DLGC_UNDEFPUSHBUTTON))
                SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            return TRUE;
        }
        case WM_NEXTDLGCTL: {
            // A nonzero low word in lParam makes wParam the control to focus. Otherwise wParam is
            // a direction: nonzero for the previous stop, zero for the next.
            HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                         : GetNextDlgTabItem(hwnd, GetFocus(), wParam ? TRUE : FALSE);
            if (target) focusControl(target);
            return 0;
        }
        case WM_SETFOCUS: {
            HWND target = info->lastFocus;
            Window* t = find(target);
            // The remembered control may since have been destroyed, moved elsewhere, hidden or
            // disabled; the first tab stop then takes the focus.
            if (!t || !IsChild(hwnd, target) || !canTakeFocus(*t)) target = GetNextDlgTabItem(hwnd, nullptr, FALSE);
            if (target) SetFocus(target);
            return 0;
        }
        case WM_CLOSE: {
            HWND cancel = GetDlgItem(hwnd, IDCANCEL);
            // Closing acts like pressing Cancel and does not end the dialog by itself. The command
            // is posted, so it runs after WM_CLOSE has returned, and it is posted without a Cancel
            // button too, with a null handle. A disabled Cancel refuses the close with a beep.
            if (!cancel || IsWindowEnabled(cancel))
                PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            else
                MessageBeep(0);
            return 0;
        }
        case WM_SETFONT:
            info->font = reinterpret_cast<HFONT>(wParam);
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(info->font);
        case WM_GETDLGCODE:
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    return createDialog(instance, tmpl, parent, proc, param, false, nullptr);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    HRSRC res = FindResource(instance, templateName, RT_DIALOG);
    if (!res) return nullptr;
    auto* tmpl = static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(instance, res)));
    return CreateDialogIndirectParam(instance, tmpl, parent, proc, param);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM param) {
    HWND h = createDialog(instance, tmpl, parent, proc, param, true, nullptr);
    if (!h) return -1;
    // The result is taken before the window is destroyed, since EndDialog has just hidden it. A
    // dialog that could not be made gives -1.
    INT_PTR r = runModalDialog(h);
    DestroyWindow(h);
    return r;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    HRSRC res = FindResource(instance, templateName, RT_DIALOG);
    if (!res) return -1;
    auto* tmpl = static_cast<LPCDLGTEMPLATE>(LockResource(LoadResource(instance, res)));
    return DialogBoxIndirectParam(instance, tmpl, parent, proc, param);
}

// Ending a dialog hides it; a modal loop then returns, a modeless dialog
// stays as a hidden window until someone destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    WindowPtr w = hold(dialog);
    if (!w || !w->dialog) return FALSE;
    // Recorded before hiding, so code run by the hide already finds the dialog ended and its
    // result in place.
    w->dialog->ended = true;
    w->dialog->result = result;
    if (w->style & WS_VISIBLE)
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    return TRUE;
}

// TRUE means the message was dealt with, either consumed as a dialog key or dispatched here, so
// the caller must not dispatch it again. FALSE means it belongs to neither the dialog nor its
// descendants.
BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !find(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    HWND target = msg->hwnd;
    if (msg->message == WM_KEYDOWN) {
        // Asks the control which keys it wants. A break in the cases below leaves the switch and
        // lets the message be dispatched to the control as usual.
        LRESULT code = SendMessage(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        switch (msg->wParam) {
            case VK_TAB:
                if (code & (DLGC_WANTTAB | DLGC_WANTMESSAGE)) break;
                // Shift+Tab goes back.
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) focusControl(next);
                return TRUE;
            case VK_RETURN: {
                if (code & DLGC_WANTMESSAGE) break;
                HWND focus = GetFocus();
                // A push button with the focus takes Enter ahead of the default button.
                if (focus && IsChild(dialog, focus) && pushButtonCode(focus) && canBePressed(focus)) {
                    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(focus)), BN_CLICKED),
                                reinterpret_cast<LPARAM>(focus));
                    return TRUE;
                }
                // Stays IDOK if the dialog names no default, so Enter then sends IDOK even with no
                // such button, with a null handle.
                int id = IDOK;
                HWND button = defaultButtonOf(dialog, &id);
                if (id == IDOK && !button) button = GetDlgItem(dialog, IDOK);
                // A hidden or disabled button blocks Enter with a beep; the key is still consumed
                // and no command is sent.
                if (button && !canBePressed(button)) {
                    MessageBeep(0);
                    return TRUE;
                }
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
                return TRUE;
            }
            case VK_ESCAPE: {
                if (code & DLGC_WANTMESSAGE) break;
                // Escape sends IDCANCEL even if the dialog has no Cancel button; one that is
                // hidden or disabled blocks it.
                HWND cancel = GetDlgItem(dialog, IDCANCEL);
                if (cancel && !canBePressed(cancel)) {
                    MessageBeep(0);
                    return TRUE;
                }
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
                return TRUE;
            }
            default:
                break;
        }
    } else if (msg->message == WM_CHAR) {
        LRESULT code = SendMessage(target, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        bool wanted = (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) || (msg->wParam == '\t' && (code & DLGC_WANTTAB));
        // Swallows the characters of Enter, Escape and Tab unless the control asked for them,
        // since they act here as dialog keys. Other characters are dispatched.
        if (!wanted && (msg->wParam == '\r' || msg->wParam == 0x1B || msg->wParam == '\t')) return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// Searches direct children in their stored order and returns the first match, so with duplicate
// ids the earlier control is found.
HWND GetDlgItem(HWND dialog, int id) {
    Window* w = find(dialog);
    if (!w) return nullptr;
    // Template ids are 16-bit: -1 is stored as 0xFFFF.
    for (HWND c : w->children) {
        Window* cw = find(c);
        if (cw && (cw->id == static_cast<UINT>(id) || cw->id == static_cast<WORD>(id))) return c;
    }
    return nullptr;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR buf, int max) {
    // Emptied first, so a missing control leaves an empty string rather than the buffer's old
    // content.
    if (buf && max > 0) buf[0] = '\0';
    HWND c = GetDlgItem(dialog, id);
    return c ? static_cast<UINT>(GetWindowText(c, buf, max)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND c = GetDlgItem(dialog, id);
    return c ? SetWindowText(c, text) : FALSE;
}

// Leading blanks, an optional minus sign for signed reads, digits, and
// nothing after them but blanks; anything else fails.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Stays FALSE on each failing path, which is how a caller tells a failure from a real 0.
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dialog, id);
    if (!c) return 0;
    // One extra character makes room for the terminator; the resize below cuts the string to the
    // length actually copied.
    std::string text(static_cast<size_t>(GetWindowTextLength(c)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowText(c, text.data(), static_cast<int>(text.size()))));
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (isSigned && text[i] == '-') {
        negative = true;
        ++i;
    }
    size_t digits = i;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Rejects text without digits, such as a lone minus sign; the next check rejects "12a" but
    // accepts "12 ".
    if (digits == i) return 0;
    if (text.find_first_not_of(' ', digits) != std::string::npos) return 0;
    errno = 0;
    unsigned long long v = std::strtoull(text.substr(i, digits - i).c_str(), nullptr, 10);
    // Catches numbers too large even for 64 bits; the narrower 32-bit limits are checked below.
    if (errno == ERANGE) return 0;
    if (isSigned) {
        // The negative side reaches one further: -2147483648 is accepted while 2147483648 is not.
        if (negative ? v > 2147483648ull : v > 2147483647ull) return 0;
        if (translated) *translated = TRUE;
        // Negated in 64 bits, where 2147483648 fits. A signed -5 comes back as 4294967291, which
        // the caller casts to int.
        return static_cast<UINT>(negative ? -static_cast<long long>(v) : static_cast<long long>(v));
    }
    if (v > UINT_MAX) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // The same bits print differently: 4294967295 becomes "-1" when signed.
    std::string text = isSigned ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND c = GetDlgItem(dialog, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND c = GetDlgItem(dialog, id);
    // A missing control gives 0, the same answer as an unchecked button.
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    // Ids in the range without a control are skipped. If checkId lies outside the range, every
    // button found in it ends up unchecked.
    for (int id = firstId; id <= lastId; ++id)
        if (HWND c = GetDlgItem(dialog, id))
            SendMessage(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

// Finds the neighbouring tab stop and wraps at both ends: with stops A, B, C, next after C is A
// and previous before A is C. A null control asks for the first stop, or the last when going back.
// Null is returned when there is no usable stop.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all;
    collect(dialog, all);
    std::vector<HWND> stops;
    for (HWND c : all) {
        Window* w = find(c);
        if (w && (w->style & WS_TABSTOP) && canTakeFocus(*w)) stops.push_back(c);
    }
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end()) {
        if (control) {
            // A control without a tab stop: the next stop after it in z-order.
            auto pos = std::find(all.begin(), all.end(), control);
            if (pos != all.end()) {
                if (!previous) {
                    for (auto a = pos + 1; a != all.end(); ++a)
                        if (std::find(stops.begin(), stops.end(), *a) != stops.end()) return *a;
                } else {
                    // Decrements before reading, so the search starts just before the control and
                    // still tests the first entry.
                    for (auto a = pos; a != all.begin();)
                        if (std::find(stops.begin(), stops.end(), *--a) != stops.end()) return *a;
                }
            }
        }
        // Reached for a null or unknown control, or when no stop lies beyond it in that direction,
        // which wraps to the other end.
        return previous ? stops.back() : stops.front();
    }
    if (previous) return it == stops.begin() ? stops.back() : *(it - 1);
    return it + 1 == stops.end() ? stops.front() : *(it + 1);
}

// Walks the control's group in a circle past members that cannot take the focus, and returns the
// control itself if no other can.
HWND GetNextDlgGroupItem(HWND, HWND control, BOOL previous) {
    std::vector<HWND> group = groupOf(control);
    auto it = std::find(group.begin(), group.end(), control);
    if (it == group.end()) return nullptr;
    size_t n = group.size();
    size_t i = static_cast<size_t>(it - group.begin());
    for (size_t step = 1; step < n; ++step) {
        // Adding n before subtracting keeps the unsigned value from going below zero: with n = 3,
        // i = 0 and step 1, previous gives (0 + 3 - 1) % 3 = 2.
        size_t j = previous ? (i + n - step) % n : (i + step) % n;
        Window* w = find(group[j]);
        if (w && canTakeFocus(*w)) return group[j];
    }
    return control;
}

// Converts dialog units to pixels in place, using the same fixed units for each dialog whatever
// its font.
BOOL MapDialogRect(HWND, LPRECT rect) {
    if (!rect) return FALSE;
    rect->left = plat::ui::dluToPixelsX(rect->left);
    rect->right = plat::ui::dluToPixelsX(rect->right);
    rect->top = plat::ui::dluToPixelsY(rect->top);
    rect->bottom = plat::ui::dluToPixelsY(rect->bottom);
    return TRUE;
}

// Packs the horizontal unit into the low word and the vertical one into the high word.
LONG GetDialogBaseUnits() { return MAKELONG(plat::ui::kBaseUnitX, plat::ui::kBaseUnitY); }
