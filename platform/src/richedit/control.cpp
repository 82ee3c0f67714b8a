// The RichEdit20A window class: the window around a rich-text model. The
// model answers the control's messages (handleMessage); the window adds what
// needs the window layer: notifications to the parent, the font, the styles
// that are options, the user's keys and clicks, and EM_FORMATRANGE on device
// contexts.
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>

#include "window/mfchooks.h"
#include "window/private.h"
#include "platform/gdi.h"
#include "platform/richedit.h"
#include "platform/ui.h"

namespace plat::rich {

namespace {

// Styles that are also options, with the same bits (ES_READONLY is ECO_READONLY).
constexpr DWORD kStyleOptions =
    ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY | ECO_WANTRETURN | ECO_SAVESEL;

// The pages laid out since the text last changed, by range, rectangle and
// resolution: a print lays each page out to count the pages, then again to
// draw it.
struct LaidOutPages {
    uint64_t revision = 0;
    plat::text::Provider* metrics = nullptr;
    std::map<std::array<LONG, 7>, Page> pages;
};

struct ControlState : plat::ui::ControlState {
    Document doc;
    LaidOutPages laidOut;
};

ControlState* stateOf(HWND hwnd) { return plat::ui::controlStateAs<ControlState>(hwnd); }

void wire(HWND hwnd, Document& doc) {
    doc.onProtected = [hwnd](const ProtectedChange& change) {
        ENPROTECTED enp{};
        enp.msg = change.msg;
        enp.wParam = change.wParam;
        enp.lParam = change.lParam;
        enp.chrg = change.chrg;
        return plat::ui::notifyParent(hwnd, EN_PROTECTED, &enp.nmhdr);
    };
    doc.onChange = [hwnd] { plat::ui::commandParent(hwnd, EN_CHANGE); };
    doc.onMaxText = [hwnd] { plat::ui::commandParent(hwnd, EN_MAXTEXT); };
}

// Keeps the option bits of the style and of the model the same, whichever moved.
void styleFromOptions(HWND hwnd, const Document& doc) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if ((style & kStyleOptions) != (doc.options() & kStyleOptions))
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>((style & ~kStyleOptions) | (doc.options() & kStyleOptions)));
}
void optionsFromStyle(HWND hwnd, Document& doc) {
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if ((style & kStyleOptions) != (doc.options() & kStyleOptions))
        doc.setOptions(ECOOP_SET, (doc.options() & ~kStyleOptions) | (style & kStyleOptions));
}

// WM_SETFONT: the font becomes the format of all the text and the default
// format, in whole points. Protected text asks first, as any format change
// does. A null font (a dialog before fonts exist) leaves the format as it is:
// the control starts in the dialog font.
bool takeFont(Document& doc, WPARAM wParam, LPARAM lParam) {
    LOGFONT lf{};
    if (GetObject(reinterpret_cast<HGDIOBJ>(wParam), sizeof lf, &lf) != sizeof lf) return wParam == 0;
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    std::memcpy(cf.szFaceName, lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE - 1));
    cf.bCharSet = lf.lfCharSet;
    cf.bPitchAndFamily = lf.lfPitchAndFamily;
    if (lf.lfWeight >= FW_SEMIBOLD) cf.dwEffects |= CFE_BOLD;
    if (lf.lfItalic) cf.dwEffects |= CFE_ITALIC;
    if (lf.lfUnderline) cf.dwEffects |= CFE_UNDERLINE;
    if (lf.lfStrikeOut) cf.dwEffects |= CFE_STRIKEOUT;
    // Window fonts are screen fonts; a positive height is the cell, leading included.
    LONG em = lf.lfHeight < 0 ? -lf.lfHeight
                              : lf.lfHeight - plat::text::current().metrics(lf, plat::ui::kScreenDpi).internalLeading;
    // Whole points, a half going down: 10 and 10.5 points (13 and 14 pixels) both give 10.
    LONG points = (em * 72 + plat::ui::kScreenDpi / 2 - 1) / plat::ui::kScreenDpi;
    if (lf.lfHeight != 0 && points > 0) {
        cf.dwMask |= CFM_SIZE;
        cf.yHeight = points * 20;
    }
    if (!doc.setCharFormat(SCF_ALL, cf, Request{WM_SETFONT, wParam, lParam})) return false;
    doc.setCharFormat(SCF_DEFAULT, cf);
    return true;
}

LRESULT dialogCode(HWND hwnd, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!(style & ES_MULTILINE)) return code;
    code |= DLGC_WANTALLKEYS;
    // Without ES_WANTRETURN, Enter presses the default button; Escape is the dialog's.
    auto* m = reinterpret_cast<const MSG*>(lParam);
    if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR) &&
        ((m->wParam == VK_RETURN && !(style & ES_WANTRETURN)) || m->wParam == VK_ESCAPE))
        code &= ~DLGC_WANTALLKEYS;
    return code;
}

// A typed character the control takes: printable ones, Backspace, and on a
// multi-line control Enter and Tab.
bool takesChar(HWND hwnd, unsigned char c) {
    if (c >= 0x20 && c != 0x7F) return true;
    if (c == '\b') return true;
    return (c == '\r' || c == '\t') && (GetWindowLong(hwnd, GWL_STYLE) & ES_MULTILINE);
}

void moveCaret(Document& doc, WPARAM vk) {
    CHARRANGE r = doc.selection();
    bool caret = r.cpMin == r.cpMax;
    switch (vk) {
        case VK_HOME:
            doc.select(0, 0);
            break;
        case VK_END:
            doc.select(doc.length(), doc.length());
            break;
        case VK_LEFT:
            doc.select(r.cpMin - (caret && r.cpMin > 0), r.cpMin - (caret && r.cpMin > 0));
            break;
        case VK_RIGHT: {
            LONG to = std::min(doc.length(), r.cpMax + (caret ? 1 : 0));
            doc.select(to, to);
            break;
        }
        default:
            break;
    }
}

LONG formatRangeOf(HWND hwnd, const Document& doc, const FORMATRANGE& fr, bool render);

LRESULT control(HWND hwnd, Document& doc, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SETFONT:
            if (!takeFont(doc, wParam, lParam)) return 0;
            return DefWindowProc(hwnd, msg, wParam, lParam);  // keeps the handle for WM_GETFONT
        case WM_GETDLGCODE:
            return dialogCode(hwnd, lParam);
        case WM_CHAR:
            if (!takesChar(hwnd, static_cast<unsigned char>(wParam))) return 0;
            break;
        case WM_KEYDOWN:
            if (wParam == VK_HOME || wParam == VK_END || wParam == VK_LEFT || wParam == VK_RIGHT) {
                moveCaret(doc, wParam);
                return 0;
            }
            break;
        case plat::win::UIM_SELECTALL:
            doc.select(0, -1);
            return 0;
        case WM_LBUTTONDOWN:
            if (GetFocus() != hwnd) SetFocus(hwnd);
            if (IsWindow(hwnd))
                doc.select(doc.length(), doc.length());  // the caret goes where the click falls: the end
            return 0;
        case WM_SETFOCUS:
            plat::ui::commandParent(hwnd, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            plat::ui::commandParent(hwnd, EN_KILLFOCUS);
            return 0;
        case WM_STYLECHANGED:
            optionsFromStyle(hwnd, doc);
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case EM_FORMATRANGE:
            return lParam ? formatRangeOf(hwnd, doc, *reinterpret_cast<const FORMATRANGE*>(lParam), wParam != 0) : 0;
        case EM_DISPLAYBAND:
            return FALSE;
        default:
            break;
    }
    Answer a = handleMessage(doc, msg, wParam, lParam);
    if (!a.handled) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == EM_SETOPTIONS || msg == EM_SETREADONLY) styleFromOptions(hwnd, doc);
    return a.result;
}

LRESULT richEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto state = std::make_unique<ControlState>();
        wire(hwnd, state->doc);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs) {
            state->doc.setOptions(ECOOP_SET, cs->style & kStyleOptions);
            if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) state->doc.setText(cs->lpszName);
        }
        plat::ui::setControlState(hwnd, std::move(state));
        return TRUE;
    }
    // The window layer keeps the state alive while a call on the window runs,
    // even when a parent's handler destroys the control meanwhile.
    ControlState* s = stateOf(hwnd);
    if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
    uint64_t before = s->doc.revision();
    LRESULT r = control(hwnd, s->doc, msg, wParam, lParam);
    if (s->doc.revision() != before)
        plat::ui::notifyChanged(hwnd, plat::ui::Text | plat::ui::Selection | plat::ui::Contents);
    return r;
}

// Draws on a device context with fonts made for each format, all released at the end.
class DcCanvas : public Canvas {
public:
    explicit DcCanvas(HDC dc) : dc_(dc) {
        oldFont_ = GetCurrentObject(dc, OBJ_FONT);
        oldColor_ = GetTextColor(dc);
        oldMode_ = SetBkMode(dc, TRANSPARENT);
        oldAlign_ = SetTextAlign(dc, TA_LEFT | TA_TOP);
    }
    ~DcCanvas() override {
        SelectObject(dc_, oldFont_);
        SetTextColor(dc_, oldColor_);
        SetBkMode(dc_, oldMode_);
        SetTextAlign(dc_, oldAlign_);
        for (auto& [key, font] : fonts_) DeleteObject(font);
    }
    DcCanvas(const DcCanvas&) = delete;
    DcCanvas& operator=(const DcCanvas&) = delete;

    int dpi() const override { return GetDeviceCaps(dc_, LOGPIXELSY); }
    void text(LONG x, LONG y, const LOGFONT& lf, COLORREF color, std::string_view text) override {
        std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
        auto it = fonts_.find(key);
        if (it == fonts_.end()) it = fonts_.emplace(key, CreateFontIndirect(&lf)).first;
        SelectObject(dc_, it->second);
        SetTextColor(dc_, color);
        TextOut(dc_, x, y, text.data(), static_cast<int>(text.size()));
    }

private:
    HDC dc_;
    HGDIOBJ oldFont_;
    COLORREF oldColor_;
    int oldMode_;
    UINT oldAlign_;
    std::map<std::string, HFONT> fonts_;
};

// Registered when the library loads, so templates that name the class make rich edits.
const bool registered = [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = richEditProc;
    wc.lpszClassName = RICHEDIT_CLASS;
    plat::win::mfcWrapperFor<CRichEditCtrl>(RICHEDIT_CLASS);
    return RegisterClass(&wc) != 0;
}();

}  // namespace

Document* documentOf(HWND hwnd) {
    ControlState* s = stateOf(hwnd);
    return s ? &s->doc : nullptr;
}

namespace {
PageRequest requestOf(const FORMATRANGE& fr) {
    HDC target = fr.hdcTarget ? fr.hdcTarget : fr.hdc;
    PageRequest rq;
    rq.chrg = fr.chrg;
    rq.rc = fr.rc;
    rq.dpi = target ? GetDeviceCaps(target, LOGPIXELSY) : 0;
    if (rq.dpi <= 0) rq.dpi = 1440;  // no device: lay out in twips
    return rq;
}

LONG rendered(const FORMATRANGE& fr, const Page& page, const PageRequest& rq, bool render) {
    if (render && fr.hdc) {
        DcCanvas canvas(fr.hdc);
        drawPage(page, rq, canvas);
    }
    return page.next;
}

// A page once per text: laid out again only when the text or its formats changed.
LONG formatRangeOf(HWND hwnd, const Document& doc, const FORMATRANGE& fr, bool render) {
    ControlState* s = stateOf(hwnd);
    if (!s) return formatRange(doc, fr, render);
    LaidOutPages& cache = s->laidOut;
    PageRequest rq = requestOf(fr);
    if (cache.revision != doc.revision() || cache.metrics != &plat::text::current() || cache.pages.size() >= 256) {
        cache.pages.clear();
        cache.revision = doc.revision();
        cache.metrics = &plat::text::current();
    }
    std::array<LONG, 7> key{rq.chrg.cpMin, rq.chrg.cpMax, rq.rc.left, rq.rc.top, rq.rc.right, rq.rc.bottom, rq.dpi};
    auto it = cache.pages.find(key);
    if (it == cache.pages.end()) it = cache.pages.emplace(key, doc.layoutPage(rq)).first;
    return rendered(fr, it->second, rq, render);
}
}  // namespace

LONG formatRange(const Document& doc, const FORMATRANGE& fr, bool render) {
    PageRequest rq = requestOf(fr);
    return rendered(fr, doc.layoutPage(rq), rq, render);
}

}  // namespace plat::rich

BOOL AfxInitRichEdit2() { return plat::rich::registered ? TRUE : FALSE; }
BOOL AfxInitRichEdit() { return AfxInitRichEdit2(); }

// ---------------------------------------------------------------------------
// CRichEditCtrl

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(RICHEDIT_CLASS, nullptr, style, rect, parent, id);
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
    CHARRANGE r{0, 0};
    GetSel(r);
    start = r.cpMin;
    end = r.cpMax;
}

void CRichEditCtrl::SetSel(long start, long end) {
    CHARRANGE r{static_cast<LONG>(start), static_cast<LONG>(end)};
    SetSel(r);
}

CString CRichEditCtrl::GetSelText() const {
    CHARRANGE r{0, 0};
    GetSel(r);
    CString text;
    LONG n = r.cpMax - r.cpMin;
    if (n <= 0) return text;
    long got = GetSelText(text.GetBufferSetLength(static_cast<int>(n)));
    text.ReleaseBuffer(static_cast<int>(got));
    return text;
}

int CRichEditCtrl::GetTextRange(int first, int last, CString& text) const {
    LONG length = GetTextLength();
    if (last < 0 || last > length) last = static_cast<int>(length);
    if (first < 0) first = 0;
    if (first >= last) {
        text.Empty();
        return 0;
    }
    TEXTRANGE tr{{first, last}, text.GetBufferSetLength(last - first)};
    int got = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
    text.ReleaseBuffer(got);
    return got;
}

int CRichEditCtrl::GetLine(int line, LPSTR buffer, int max) const {
    if (!buffer || max <= 0) return 0;
    WORD room = static_cast<WORD>(std::min(max, 0xFFFF));
    std::memcpy(buffer, &room, std::min<size_t>(sizeof room, static_cast<size_t>(max)));
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer)));
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) {
    pf.cbSize = sizeof(PARAFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT2& pf) {
    pf.cbSize = sizeof(PARAFORMAT2);
    return static_cast<BOOL>(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

DWORD CRichEditCtrl::charFormat(UINT scope, void* cf, UINT size) const {
    static_cast<CHARFORMAT*>(cf)->cbSize = size;
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, scope, reinterpret_cast<LPARAM>(cf)));
}

BOOL CRichEditCtrl::setCharFormat(UINT scope, void* cf, UINT size) {
    static_cast<CHARFORMAT*>(cf)->cbSize = size;
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, scope, reinterpret_cast<LPARAM>(cf)));
}

DWORD CRichEditCtrl::paraFormat(void* pf, UINT size) const {
    static_cast<PARAFORMAT*>(pf)->cbSize = size;
    return static_cast<DWORD>(SendMessage(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(pf)));
}
