#include "brastow/book.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "bookfont.h"
#include "bookprofile.h"
#include "bookscroll.h"
#include "brastow/bookpage.h"
#include "brastow/brastowapp.h"
#include "platform/commoncontrols.h"
#include "platform/commondialogs.h"
#include "platform/number.h"

namespace {
// The books being shown, in the order they were shown: the last receives
// right clicks. One mouse hook serves them all, so a click reaches one page
// once however many books are shown.
std::vector<book*> g_shown;
HHOOK g_mouseHook = nullptr;

// A size given to a hidden book, for its page when the book is shown.
struct PendingSize {
    UINT type;
    int cx, cy;
};
std::map<const book*, PendingSize> g_pendingSizes;
// The control of a book's page that had the focus when the book was hidden:
// it takes the focus back when the book is shown again.
std::map<const book*, HWND> g_focusWhenHidden;

constexpr DWORD kHoverMillis = 100;

// Ctrl+Tab and Ctrl+PageDown turn to the next page, Ctrl+Shift+Tab and
// Ctrl+PageUp to the one before, round the ends, for keys anywhere in the
// book's owner. The tab window asks and tells as for a click on the tab, so
// the pages hear the same changing, change and button processing.
bool turnPageByKey(CTabCtrl& tabs, CWnd* owner, const MSG* msg) {
    if (!msg || msg->message != WM_KEYDOWN || !tabs.m_hWnd || GetKeyState(VK_CONTROL) >= 0) return false;
    int step = 0;
    if (msg->wParam == VK_TAB)
        step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    else if (msg->wParam == VK_NEXT)
        step = 1;
    else if (msg->wParam == VK_PRIOR)
        step = -1;
    HWND area = owner ? owner->GetSafeHwnd() : ::GetParent(tabs.m_hWnd);
    if (!step || !area || (msg->hwnd != area && !::IsChild(area, msg->hwnd))) return false;
    int count = tabs.GetItemCount();
    if (count > 0) tabs.SetCurFocus((std::max(tabs.GetCurSel(), 0) + step + count) % count);
    return true;
}

// A page newly on view keeps the focus where it put it; else its first
// control takes it. Left on the main window, or on nothing once the page
// before went from view, the focus would take no key and show no mark: a
// page with nothing to take it yet (a result before the first run) leaves
// it on the tabs, whose keys turn the pages.
void focusPageOnView(HWND tabs) {
    if (!tabs || !IsWindowVisible(tabs)) return;
    const HWND owner = GetParent(tabs);
    const HWND focus = GetFocus();
    if (focus && focus != tabs && IsWindowVisible(focus) && IsWindowEnabled(focus) &&
        (focus == owner || IsChild(owner, focus)) && (GetWindowLong(focus, GWL_STYLE) & WS_CHILD))
        return;
    // The topmost page shown is the one on view: a dialog gives the focus to
    // its first control (the dialog manager selects a field's text as Tab
    // would); a page that is a view (a report's text, a tree), in the tab
    // window or laid over the book in its owner, takes it itself.
    for (HWND within : {tabs, owner}) {
        for (HWND c = GetWindow(within, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = {};
            GetClassName(c, cls, sizeof cls);
            if (!IsWindowVisible(c) || !IsWindowEnabled(c) || c == tabs || std::strcmp(cls, "ScrollBar") == 0 ||
                std::strcmp(cls, UPDOWN_CLASS) == 0 || std::strcmp(cls, WC_TABCONTROL) == 0)
                continue;
            if (std::strcmp(cls, "#32770") != 0) {
                SetFocus(c);
            } else if (HWND first = GetNextDlgTabItem(c, nullptr, FALSE)) {
                SendMessage(c, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
            }
            return;
        }
    }
    if (focus != tabs) SetFocus(tabs);
}
}  // namespace

BEGIN_MESSAGE_MAP(book, CTabCtrl)
ON_NOTIFY_REFLECT(TCN_SELCHANGE, &book::OnSelchange)
ON_NOTIFY_REFLECT(TCN_SELCHANGING, &book::OnSelchanging)
ON_WM_SIZE()
END_MESSAGE_MAP()

book::book(CWnd* owner) : m_pOwner(owner), m_scroll(std::make_unique<brastow::PageScroll>()) {
    bookCreateFont(this, 8, "Courier New", 1, nullptr);
}

book::book(CWnd* owner, UINT id, LONG* result)
    : m_pOwner(owner), m_nID(id), m_scroll(std::make_unique<brastow::PageScroll>()) {
    LONG hr = bookInit(id);
    if (result) *result = hr;
    bookCreateFont(this, 8, "Courier New", 1, nullptr);
}

book::~book() { Destroy(); }

LONG book::bookInit(UINT id) {
    m_nID = id;
    CRect rect;
    if (m_pOwner) m_pOwner->GetClientRect(&rect);
    if (!Create(kStyle, rect, m_pOwner, id)) return E_FAIL;
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    readDecimalPlaces();
    bookGetReadOnly();
    return S_OK;
}

void book::Destroy() {
    bookMessageBoxDestroy();
    for (UINT i = kPages; i-- > 0;) {
        if (!m_pages[i]) continue;
        bookUnRegisterPage(m_pages[i], i);
        if (m_hWnd) DeleteItem(static_cast<int>(i));
    }
    delete m_pFont;
    m_pFont = nullptr;
    m_nFontSize = -1;
    g_pendingSizes.erase(this);
    g_focusWhenHidden.erase(this);
    stopMouse();
}

void book::readDecimalPlaces() {
    m_nDecimalPlaces = plat::decimalPlaces(brastow::bookprofile::get("DecimalPlaces", "2").str());
}

BOOL book::bookGetReadOnly() {
    bookSetReadOnly(std::atoi(brastow::bookprofile::getKept("mfcLabelRO", "0")));
    return m_bReadOnly;
}

// ---- The page table ----------------------------------------------------------------------

LONG book::bookRegisterPage(bookpage* page, UINT index) {
    if (index >= kPages) return S_OK;
    if (m_pages[index]) return E_UNEXPECTED;
    m_pages[index] = page;
    if (page) page->bookpageSetReadOnly(m_bReadOnly);
    return S_OK;
}

LONG book::bookUnRegisterPage(bookpage* page, UINT index) {
    if (index >= kPages) return S_OK;
    if (!m_pages[index] || m_pages[index] != page) return E_UNEXPECTED;
    m_pages[index] = nullptr;
    return S_OK;
}

bookpage* book::bookGetPage(LONG index) const {
    return index >= 0 && index < static_cast<LONG>(kPages) ? m_pages[static_cast<size_t>(index)] : nullptr;
}

LONG book::bookSetTabSize(LONG cx, LONG cy) {
    SetItemSize(CSize(cx, cy));
    return S_OK;
}

// ---- Pages in view -------------------------------------------------------------------------

void book::bookSelchanging(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    m_scroll->release();
    m_scroll->restart();
    HighlightItem(m_nPageCurrent, FALSE);
    if (bookpage* page = current()) page->bookpageChanging();
}

void book::bookSelchange(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    m_nPageCurrent = GetCurSel();
    HighlightItem(m_nPageCurrent, TRUE);
    if (bookpage* page = current()) {
        readDecimalPlaces();
        page->bookpageChange();
        page->bookpageButtonProcess();
    }
    m_scroll->fit(m_hWnd);
    focusPageOnView(m_hWnd);
}

LONG book::bookToPage(UINT index) {
    LONG old = m_nPageCurrent;
    m_nPageCurrent = static_cast<LONG>(index);
    bookpage* page = current();
    if (!page) return E_FAIL;
    readDecimalPlaces();
    m_scroll->release();
    m_scroll->restart();
    if (bookpage* left = bookGetPage(old)) {
        HighlightItem(old, FALSE);
        left->bookpageChanging();
    }
    SetCurSel(static_cast<int>(index));
    SetCurFocus(static_cast<int>(index));
    HighlightItem(static_cast<int>(index), TRUE);
    page->bookpageChange();
    page->bookpageButtonProcess();
    m_scroll->fit(m_hWnd);
    focusPageOnView(m_hWnd);
    return S_OK;
}

void book::bookShow(BOOL show) {
    m_scroll->release();
    bookpage* page = current();
    if (auto pending = g_pendingSizes.find(this); show && pending != g_pendingSizes.end()) {
        const PendingSize given = pending->second;
        g_pendingSizes.erase(pending);
        if (page) page->bookpageSize(given.type, given.cx, given.cy);
    }
    const HWND owner = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    const HWND focus = ::GetFocus();
    if (!show && focus && focus != m_hWnd && owner && ::IsChild(owner, focus) &&
        (::GetWindowLong(focus, GWL_STYLE) & WS_CHILD))
        g_focusWhenHidden[this] = focus;
    if (page) page->bookpageShow(show);
    if (m_hWnd) ShowWindow(show);
    if (show) {
        m_scroll->fit(m_hWnd);
        // The control that had the focus when the book was hidden takes it
        // back (a field half typed in), when it is still on view.
        if (auto kept = g_focusWhenHidden.find(this); kept != g_focusWhenHidden.end()) {
            const HWND back = kept->second;
            g_focusWhenHidden.erase(kept);
            if (::IsWindow(back) && ::IsWindowVisible(back) && ::IsWindowEnabled(back) && ::IsChild(owner, back))
                ::SetFocus(back);
        }
        focusPageOnView(m_hWnd);
    }
    g_shown.erase(std::remove(g_shown.begin(), g_shown.end(), this), g_shown.end());
    if (show) {
        // Shown last, so it receives the right clicks, also when it was
        // shown before and another book has been shown since.
        g_shown.push_back(this);
        if (!g_mouseHook)
            g_mouseHook = SetWindowsHookEx(WH_MOUSE, bookMouseProc, brastow::moduleHandle(), GetCurrentThreadId());
        setHovering(true);
    } else {
        stopMouse();
    }
}

void book::stopMouse() {
    g_shown.erase(std::remove(g_shown.begin(), g_shown.end(), this), g_shown.end());
    setHovering(false);
    if (g_shown.empty() && g_mouseHook) {
        UnhookWindowsHookEx(g_mouseHook);
        g_mouseHook = nullptr;
    }
}

void book::setHovering(bool on) {
    if (!m_hWnd) return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE | (on ? 0 : TME_CANCEL), m_hWnd, kHoverMillis};
    TrackMouseEvent(&track);
}

book* book::bookGetActive() { return g_shown.empty() ? nullptr : g_shown.back(); }

LRESULT book::bookMouseProc(int code, WPARAM wParam, LPARAM lParam) {
    book* active = bookGetActive();
    if (code == HC_ACTION && active && lParam) {
        const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        active->m_ptMouse = mouse->pt;
        if (wParam == WM_RBUTTONDOWN || wParam == WM_NCRBUTTONDOWN)
            active->MouseRButtonDown(mouse->wHitTestCode, CPoint(mouse->pt));
    }
    return CallNextHookEx(g_mouseHook, code, wParam, lParam);
}

void book::bookMouseGetPos(POINT* point) const {
    if (point) *point = m_ptMouse;
}

// ---- Forwarding to the page on view ------------------------------------------------------------

void book::OnSize(UINT type, int cx, int cy) {
    CTabCtrl::OnSize(type, cx, cy);
    // bookSize sizes this window again; the nested WM_SIZE stops here.
    if (!m_hWnd || m_bSizing) return;
    m_bSizing = true;
    bookSize(type, cx, cy);
    m_bSizing = false;
}

// Sizing follows the owner's client area; it never shows a hidden book nor
// changes its place among the owner's windows (bookShow shows it). The page
// of a hidden book lays itself out only when the book is shown: a page may
// lay windows over itself in the owner, which would show over the book on view.
void book::bookSize(UINT type, int cx, int cy) {
    CRect rect;
    if (m_pOwner) m_pOwner->GetClientRect(&rect);
    m_scroll->release();
    if (m_hWnd) SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!m_hWnd || !(GetStyle() & WS_VISIBLE)) {
        g_pendingSizes[this] = PendingSize{type, cx, cy};
        return;
    }
    g_pendingSizes.erase(this);
    if (bookpage* page = current()) page->bookpageSize(type, cx, cy);
    if (IsWindowVisible()) m_scroll->fit(m_hWnd);
}

void book::bookMove(int x, int y) {
    if (bookpage* page = current()) page->bookpageMove(x, y);
}

BOOL book::bookCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    bookpage* page = current();
    return page ? page->bookpageCmdMsg(id, code, extra, info) : FALSE;
}

BOOL book::bookPreTranslateMessage(MSG* msg) {
    if (turnPageByKey(*this, m_pOwner, msg)) return TRUE;
    // The wheel anywhere over the page scrolls it, as its bar would.
    if (msg && msg->message == WM_MOUSEWHEEL && m_hWnd && (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)) &&
        m_scroll->wheel(static_cast<SHORT>(HIWORD(msg->wParam))))
        return TRUE;
    bookpage* page = current();
    const BOOL done = page ? page->bookpagePreTranslateMessage(msg) : FALSE;
    // A key that moved the focus (Tab) onto a control out of sight scrolls it into sight.
    if (msg && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) m_scroll->showFocus();
    return done;
}

HWND book::bookScrollBar(bool vertical) const { return m_scroll->bar(vertical); }

LRESULT book::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if ((msg == WM_VSCROLL || msg == WM_HSCROLL) && m_scroll->scroll(reinterpret_cast<HWND>(lParam), LOWORD(wParam)))
        return 0;
    return CTabCtrl::WindowProc(msg, wParam, lParam);
}

LONG book::bookEditCopy() {
    if (bookpage* page = current()) page->bookpageEditCopy();
    return S_OK;
}

LONG book::bookEditCut() {
    if (bookpage* page = current()) page->bookpageEditCut();
    return S_OK;
}

LONG book::bookEditPaste() {
    if (bookpage* page = current()) page->bookpageEditPaste();
    return S_OK;
}

LONG book::bookPrint() {
    if (bookpage* page = current()) page->bookpagePrint();
    return S_OK;
}

LONG book::bookPrintPreview() {
    if (bookpage* page = current()) page->bookpagePrintPreview();
    return S_OK;
}

LONG book::bookSetFont(HWND window, LOGFONT* logFont) {
    if (bookpage* page = current()) page->bookpageSetFont(window, logFont);
    return S_OK;
}

LONG book::bookSetFont(HWND window) {
    if (bookpage* page = current()) page->bookpageSetFont(window);
    return S_OK;
}

LONG book::bookFileOpen() {
    if (bookpage* page = current()) page->bookpageFileOpen();
    return S_OK;
}

LONG book::bookFileSave() {
    if (bookpage* page = current()) page->bookpageFileSave();
    return S_OK;
}

void book::bookMessageBoxCatch(_bookMessageBox* record) {
    bookpage* page = current();
    if (page && record) page->bookpageMessageBoxCatch(record);
}

void book::MouseRButtonDown(UINT hitTest, CPoint point) {
    if (bookpage* page = current()) page->MouseRButtonDown(hitTest, point);
}

BOOL book::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    if (bookCmdMsg(id, code, extra, info)) return TRUE;
    return CTabCtrl::OnCmdMsg(id, code, extra, info);
}

BOOL book::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (bookpage* page = current()) return page->bookpageDoNotify(wParam, lParam, result);
    return CTabCtrl::OnNotify(wParam, lParam, result);
}

BOOL book::PreTranslateMessage(MSG* msg) {
    if (msg && msg->message == WM_MOUSEHOVER) bookMouseHoverMsg(msg);
    if (msg && msg->message == WM_MOUSELEAVE) bookMouseLeaveMsg(msg);
    return CTabCtrl::PreTranslateMessage(msg);
}

// ---- Fonts ------------------------------------------------------------------------------------

LONG book::bookCreateFont(CWnd*, int points, const char* face, int, LOGFONT* logFont) {
    delete m_pFont;
    m_pFont = brastow::bookfont::bookFont(points, face, logFont);
    m_nFontSize = m_pFont ? points : -1;
    return S_OK;
}

HFONT book::bookAllocFont(HWND window, int size, const char* face, int, LOGFONT*) {
    if (!window) return nullptr;
    HFONT current = reinterpret_cast<HFONT>(::SendMessage(window, WM_GETFONT, 0, 0));
    if (!current) return nullptr;
    LOGFONT lf{};
    if (!GetObject(current, sizeof lf, &lf)) return nullptr;
    if (face) {
        std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
        lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfHeight = size < 10 ? -(size + 3) : size;
    lf.lfWidth = size - 1 < 10 ? -(size - 1) : size - 1;
    return CreateFontIndirect(&lf);
}

LONG book::bookSetFont() {
    CFontDialog dialog(nullptr, CF_EFFECTS | CF_SCREENFONTS, nullptr, nullptr);
    CFont* font = nullptr;
    LOGFONT lf{};
    HDC printer = nullptr;
    bookpage* page = current();
    if (page) {
        printer = page->bookpageGetFontCfd(&dialog, &font, &lf);
        if (font && (dialog.m_cf.Flags & CF_INITTOLOGFONTSTRUCT)) dialog.m_cf.lpLogFont = &lf;
    }
    bool ok = dialog.DoModal() == IDOK;
    if (printer) DeleteDC(printer);
    if (!ok) return IDCANCEL;
    if (page && page->bookpageSetFont(&dialog) != S_OK)
        page->bookpageSetFont(dialog.GetSize() / 10, dialog.GetFaceName());
    return S_OK;
}
