// The edit control, single and multi-line. The limit (EM_LIMITTEXT) bounds
// what is typed or replaced, never what WM_SETTEXT puts in; ES_NUMBER takes
// typed digits only; every change of the text sends EN_UPDATE and EN_CHANGE,
// WM_SETTEXT included. Lines of a multi-line edit end in CR LF.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "controls.h"

namespace plat::win {

namespace {

// Runs a text edit window from one message procedure. The characters live in the window's own
// text, while the state kept per window holds the selection, limit and undo in its EditBuffer, so
// a handler works on both together. Typing, deleting, pasting and undo go through the buffer,
// which reports whether anything changed, and only then does textChanged send the notices. A
// notice runs the parent's code, which may destroy the window, so alive is asked before work that
// follows one.
struct EditState : plat::ui::ControlState {
    EditBuffer buf;
    // Counts only while ES_PASSWORD is set; the style bit, not this value, says whether the text
    // is hidden.
    char passwordChar = '*';
    int firstVisibleLine = 0;
    DWORD margins = 0;
};

// One string shared by all edits in the process. It is allocated and never deleted, so it can
// still be used while other static objects are destroyed at exit.
std::string& clipboard() {
    static std::string* c = new std::string;
    return *c;
}

bool multiline(const Window& w) { return w.style & ES_MULTILINE; }

// Call after the text has been altered. The EN_UPDATE handler may destroy the window, in which
// case EN_CHANGE is not sent.
void textChanged(WindowPtr& w) {
    changed(*w, plat::ui::Text | plat::ui::Selection);
    notifyCommand(*w, EN_UPDATE);
    if (alive(*w)) notifyCommand(*w, EN_CHANGE);
}

// Line starts of a multi-line text (lines end in CR LF).
std::vector<int> lineStarts(const std::string& text) {
    std::vector<int> starts{0};
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') starts.push_back(static_cast<int>(i + 2));
    return starts;
}

int lineOf(const std::string& text, int index) {
    auto starts = lineStarts(text);
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
}

// Leaves out the CR LF: both lines of "ab\r\ncd" have length 2. The last line has no CR LF to find
// and runs to the end of the text.
int lineLength(const std::string& text, int line) {
    auto starts = lineStarts(text);
    if (line < 0 || line >= static_cast<int>(starts.size())) return 0;
    size_t end = text.find("\r\n", static_cast<size_t>(starts[static_cast<size_t>(line)]));
    if (end == std::string::npos) end = text.size();
    return static_cast<int>(end) - starts[static_cast<size_t>(line)];
}

// A typed character: false when the edit refuses it.
bool typeChar(WindowPtr& w, EditState& s, unsigned char c) {
    if (w->style & ES_READONLY) return false;
    std::string& text = w->text;
    bool changedText = false;
    if (c == 0x08) {
        changedText = s.buf.backspace(text);
    } else if (c == '\r') {
        if (!multiline(*w)) return false;
        bool truncated = false;
        changedText = s.buf.replace(text, "\r\n", true, true, &truncated);
        if (truncated) {
            notifyCommand(*w, EN_MAXTEXT);
            return false;
        }
    } else if (c == '\t') {
        if (!multiline(*w)) return false;
        changedText = s.buf.replace(text, "\t", true, true);
    } else if (c < 0x20 || c == 0x7F) {
        // Backspace, Enter and Tab are control characters too, so they have to be tested before
        // this range refuses the rest.
        return false;
    } else {
        // The digit test sits on the typing path alone, so WM_PASTE and EM_REPLACESEL can still
        // bring in other characters.
        if ((w->style & ES_NUMBER) && !std::isdigit(c)) return false;
        char ch = static_cast<char>(c);
        // The case functions need a value in the unsigned char range, hence c and not ch. Both
        // start from c, so with both styles set the lower case wins.
        if (w->style & ES_UPPERCASE) ch = static_cast<char>(std::toupper(c));
        if (w->style & ES_LOWERCASE) ch = static_cast<char>(std::tolower(c));
        bool truncated = false;
        changedText = s.buf.replace(text, std::string_view(&ch, 1), true, true, &truncated);
        if (truncated) {
            notifyCommand(*w, EN_MAXTEXT);
            return false;
        }
    }
    if (changedText) textChanged(w);
    return changedText;
}

LRESULT dlgCode(const Window& w, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // A single-line edit does not ask for all keys, which leaves Enter and Escape to the dialog.
    if (!multiline(w)) return code;
    code |= DLGC_WANTALLKEYS;
    auto* m = reinterpret_cast<const MSG*>(lParam);
    // A null lParam is a general question with no key attached, and the full code stands.
    // VK_RETURN and VK_ESCAPE equal the character codes of those keys, so one test serves both
    // WM_KEYDOWN and WM_CHAR.
    if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR)) {
        // Without ES_WANTRETURN, Enter presses the default button; Escape
        // always goes to the dialog.
        if ((m->wParam == VK_RETURN && !(w.style & ES_WANTRETURN)) || m->wParam == VK_ESCAPE) code &= ~DLGC_WANTALLKEYS;
    }
    return code;
}

}  // namespace

LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowPtr w = hold(hwnd);
    auto* s = controlStateFor<EditState>(w.get(), msg);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    std::string& text = w->text;
    EditBuffer& buf = s->buf;
    switch (msg) {
        case WM_NCCREATE: {
            LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
            // Cleared after the default handling, so a new edit starts out unmodified whatever
            // that handling did.
            buf.modified = false;
            return r;
        }
        case WM_SETTEXT:
            text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // The old positions may lie beyond the new text and the old undo belongs to text that
            // is gone, so both are dropped before the notices go out.
            buf.anchor = buf.caret = 0;
            buf.modified = false;
            buf.canUndo = false;
            textChanged(w);
            return TRUE;
        case WM_GETDLGCODE:
            return dlgCode(*w, lParam);
        case WM_CHAR:
            typeChar(w, *s, static_cast<unsigned char>(wParam));
            return 0;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_DELETE:
                    if (!(w->style & ES_READONLY) && buf.deleteForward(text)) textChanged(w);
                    break;
                case VK_HOME:
                    buf.anchor = buf.caret = 0;
                    break;
                case VK_END:
                    buf.anchor = buf.caret = static_cast<int>(text.size());
                    break;
                case VK_LEFT:
                    // With a selection the key only collapses it: 2..5 puts the caret at 2.
                    // Without one it steps back, from 5 to 4, and stops at 0.
                    buf.anchor = buf.caret = std::max(0, buf.selStart() - (buf.selStart() == buf.selEnd() ? 1 : 0));
                    break;
                case VK_RIGHT:
                    // Mirror of VK_LEFT: 2..5 collapses to 5, and a bare caret stops at the text's
                    // end.
                    buf.anchor = buf.caret = std::min(static_cast<int>(text.size()),
                                                      buf.selEnd() + (buf.selStart() == buf.selEnd() ? 1 : 0));
                    break;
                default:
                    // Keys not handled here leave before the selection notice below.
                    return 0;
            }
            changed(*w, plat::ui::Selection);
            return 0;
        case UIM_SELECTALL:
            buf.setSel(text, 0, -1);
            changed(*w, plat::ui::Selection);
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            // Taking the focus sends EN_SETFOCUS to the parent, which may destroy this window.
            if (!alive(*w)) return 0;
            // The click puts the caret where it falls, after any selection the
            // focus notice made: at the end of the text here.
            buf.anchor = buf.caret = static_cast<int>(text.size());
            changed(*w, plat::ui::Selection);
            return 0;
        case WM_SETFOCUS:
            notifyCommand(*w, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            notifyCommand(*w, EN_KILLFOCUS);
            return 0;
        case EM_GETSEL: {
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(buf.selStart());
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(buf.selEnd());
            // The result packs both ends into 16 bits each, so 3..7 returns 0x00070003. An end
            // above 0xFFFF does not fit; the caller then gets -1 and must read the positions
            // through the pointers.
            if (buf.selEnd() > 0xFFFF) return -1;
            return MAKELONG(static_cast<WORD>(buf.selStart()), static_cast<WORD>(buf.selEnd()));
        }
        case EM_SETSEL:
            // The cast to LONG restores the sign, so a -1 that arrives as 0xFFFFFFFF in a wider
            // wParam is still -1.
            buf.setSel(text, static_cast<long>(static_cast<LONG>(wParam)),
                       static_cast<long>(static_cast<LONG>(lParam)));
            changed(*w, plat::ui::Selection);
            return 0;
        case EM_REPLACESEL: {
            bool truncated = false;
            const char* s2 = lParam ? reinterpret_cast<const char*>(lParam) : "";
            // ES_READONLY is not consulted, so the program can write where the user can't. A
            // nonzero wParam makes the replacement undoable.
            bool did = buf.replace(text, s2, true, wParam != 0, &truncated);
            // Truncation and change are tested separately, since text may be cut short and still
            // alter the content.
            if (truncated) notifyCommand(*w, EN_MAXTEXT);
            if (did && alive(*w)) textChanged(w);
            return 0;
        }
        case EM_LIMITTEXT:
            // Zero asks for the largest limit, which differs by kind of edit. Text already longer
            // than a new limit is not cut.
            buf.limit = wParam ? static_cast<size_t>(wParam) : (multiline(*w) ? 0xFFFFFFFFu : 0x7FFFFFFEu);
            return 0;
        case EM_GETLIMITTEXT:
            return static_cast<LRESULT>(buf.limit);
        case EM_SETREADONLY:
            if (wParam)
                w->style |= ES_READONLY;
            else
                w->style &= ~ES_READONLY;
            changed(*w, plat::ui::Style);
            return TRUE;
        case EM_GETMODIFY:
            return buf.modified ? TRUE : FALSE;
        case EM_SETMODIFY:
            buf.modified = wParam != 0;
            return 0;
        case EM_CANUNDO:
            return buf.canUndo ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            buf.canUndo = false;
            return 0;
        case EM_UNDO:
        case WM_UNDO:
            if (!buf.undo(text)) return FALSE;
            textChanged(w);
            return TRUE;
        case EM_SETPASSWORDCHAR:
            s->passwordChar = static_cast<char>(wParam);
            if (wParam)
                w->style |= ES_PASSWORD;
            else
                w->style &= ~ES_PASSWORD;
            changed(*w, plat::ui::Style);
            return 0;
        case EM_GETPASSWORDCHAR:
            // Testing the style first makes an edit without ES_PASSWORD answer 0 although the
            // field defaults to '*'. The unsigned cast keeps characters above 0x7F from turning
            // negative.
            return (w->style & ES_PASSWORD) ? static_cast<unsigned char>(s->passwordChar) : 0;
        case EM_GETLINECOUNT:
            return static_cast<LRESULT>(lineStarts(text).size());
        case EM_LINEINDEX: {
            auto starts = lineStarts(text);
            long line = static_cast<LONG>(wParam);
            // -1 means the line holding the caret.
            if (line == -1) line = lineOf(text, buf.caret);
            if (line < 0 || line >= static_cast<long>(starts.size())) return -1;
            return starts[static_cast<size_t>(line)];
        }
        case EM_LINELENGTH: {
            long index = static_cast<LONG>(wParam);
            if (index == -1) {
                // Characters on the selected lines that are not selected.
                int l1 = lineOf(text, buf.selStart()), l2 = lineOf(text, buf.selEnd());
                auto starts = lineStarts(text);
                // For "abc\r\ndef" with 1..6 selected, the first line leaves 1 character before
                // the selection and the last leaves 5 + 3 - 6 = 2 after it, so the result is 3.
                return (buf.selStart() - starts[static_cast<size_t>(l1)]) +
                       (starts[static_cast<size_t>(l2)] + lineLength(text, l2) - buf.selEnd());
            }
            // wParam is a character index, not a line number; one past the end counts as the end
            // of the text.
            return lineLength(
                text, lineOf(text, static_cast<int>(std::clamp<long>(index, 0, static_cast<long>(text.size())))));
        }
        case EM_LINEFROMCHAR: {
            long index = static_cast<LONG>(wParam);
            return lineOf(text, index < 0 ? buf.selStart()
                                          : static_cast<int>(std::min<long>(index, static_cast<long>(text.size()))));
        }
        case EM_GETLINE: {
            auto starts = lineStarts(text);
            long line = multiline(*w) ? static_cast<LONG>(wParam) : 0;
            if (line < 0 || line >= static_cast<long>(starts.size()) || !lParam) return 0;
            WORD room = 0;
            // The caller passes the buffer's size in its first WORD, which must be read before the
            // text overwrites it. With room 3, "hello" copies "hel" and returns 3.
            std::memcpy(&room, reinterpret_cast<void*>(lParam), sizeof room);
            int n = std::min<int>(lineLength(text, static_cast<int>(line)), room);
            std::memcpy(reinterpret_cast<char*>(lParam), text.data() + starts[static_cast<size_t>(line)],
                        static_cast<size_t>(n));
            return n;  // no terminator, as the edit control writes it
        }
        case EM_GETFIRSTVISIBLELINE:
            return s->firstVisibleLine;
        case EM_LINESCROLL: {
            int lines = static_cast<int>(lineStarts(text).size());
            s->firstVisibleLine = std::clamp(s->firstVisibleLine + static_cast<int>(static_cast<LONG>(lParam)), 0,
                                             std::max(0, lines - 1));
            return TRUE;
        }
        case EM_SCROLLCARET:
            return TRUE;
        case EM_SETMARGINS:
            s->margins = static_cast<DWORD>(lParam);
            return 0;
        case EM_GETMARGINS:
            return s->margins;
        case EM_GETRECT:
            if (lParam) *reinterpret_cast<RECT*>(lParam) = clientRect(*w);
            return 0;
        case EM_SETRECT:
        case EM_SETRECTNP:
        case EM_SETTABSTOPS:
        case EM_FMTLINES:
            return TRUE;
        case WM_COPY:
            // An empty selection leaves the clipboard as it was, and a password edit gives nothing
            // out.
            if (buf.selEnd() > buf.selStart() && !(w->style & ES_PASSWORD))
                clipboard() = text.substr(static_cast<size_t>(buf.selStart()),
                                          static_cast<size_t>(buf.selEnd() - buf.selStart()));
            return 0;
        case WM_CUT:
        case WM_CLEAR:
            if (w->style & ES_READONLY) return 0;
            if (msg == WM_CUT) SendMessage(hwnd, WM_COPY, 0, 0);
            // The copy went through SendMessage, so other code may have run and the window is
            // checked again before its text is cut.
            if (alive(*w) && buf.selEnd() > buf.selStart() && buf.replace(text, "", false, true)) textChanged(w);
            return 0;
        case WM_PASTE:
            if (w->style & ES_READONLY) return 0;
            if (buf.replace(text, clipboard(), true, true)) textChanged(w);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void clearEditClipboard() { clipboard().clear(); }

}  // namespace plat::win
