/*
 * Connects views to the print steps and prints an edit view whose page count is not known
 * beforehand. CEditView keeps the text offset where each known page starts; printing the last
 * known page adds the next start if text remains. Before each page, OnPrepareDC compares the page
 * number with that list, lays out skipped pages unseen, and ends the job once the text has run
 * out. OnBeginPrinting must come first, since it seeds the list and picks the font, and
 * OnEndPrinting drops both.
 */
#include "platform/views.h"

#include <cstring>

// ---- CView ----------------------------------------------------------------------------

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    // Only a plain command is run here; a query for its handler, which passes info, goes on to
    // CWnd. A print command counts as handled even if printing fails or is cancelled.
    if (code == 0 && !info) {
        switch (id) {
            case ID_FILE_PRINT:
                OnFilePrint();
                return TRUE;
            case ID_FILE_PRINT_DIRECT:
                OnFilePrint(true);
                return TRUE;
            case ID_FILE_PRINT_PREVIEW:
                OnFilePrintPreview();
                return TRUE;
            default:
                break;
        }
    }
    return CWnd::OnCmdMsg(id, code, extra, info);
}

CString CView::printTitle() const {
    CString title;
    if (CWnd* top = GetTopLevelParent()) top->GetWindowText(title);
    return title.IsEmpty() ? CString("Document") : title;
}

namespace {
// Prints the pages from the last one laid out up to the asked one, drawing nothing.
bool layOutTo(CView& view, CDC* dc, CPrintInfo* info, const std::function<size_t()>& laidOut) {
    // The steps below overwrite the page number and rectangle the caller is using, so both are put
    // back at the end.
    CRect saveRect = info->m_rectDraw;
    UINT savePage = info->m_nCurPage;
    dc->SaveDC();
    // An empty clip region lets OnPrint measure as usual while nothing reaches the paper;
    // RestoreDC lifts it.
    dc->IntersectClipRect(0, 0, 0, 0);
    info->m_nCurPage = static_cast<UINT>(laidOut());
    while (info->m_nCurPage < savePage) {
        info->m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
        dc->DPtoLP(&info->m_rectDraw);
        // Does not recurse into this function: the current page is never above laidOut() here, so
        // continueWhileLaidOut has nothing to lay out.
        view.OnPrepareDC(dc, info);
        view.OnPrint(dc, info);
        // OnPrint adds a start only when text remains. Asked for page 3 with one start known,
        // pages 1 and 2 raise the count to 3 and the page is reached; if the text ends on page 2
        // the count stays 2 and the loop stops.
        if (info->m_nCurPage == laidOut()) break;  // the text ended on this page
        ++info->m_nCurPage;
    }
    bool reached = info->m_nCurPage == savePage;
    dc->RestoreDC(-1);
    info->m_nCurPage = savePage;
    info->m_rectDraw = saveRect;
    return reached;
}
}  // namespace

void CView::continueWhileLaidOut(CDC* dc, CPrintInfo* info, const std::function<size_t()>& laidOut) {
    UINT page = info->m_nCurPage;
    // After the last of three pages, page 4 is above the count: page 3 is laid out again unseen,
    // adds no start, and the job ends.
    if (page > laidOut() && !layOutTo(*this, dc, info, laidOut)) {
        info->m_bContinuePrinting = FALSE;
        return;
    }
    // The text knows where it ends, whatever the page count says.
    info->m_bContinuePrinting = page >= 1 && page <= laidOut();
}

// ---- CCtrlView ------------------------------------------------------------------------

BOOL CCtrlView::Create(LPCSTR, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void* context) {
    // Asked for the plain view style (border or not), the control's own applies.
    if ((style | WS_BORDER) == AFX_WS_DEFAULT_VIEW) style = m_dwDefaultStyle & (style | ~WS_BORDER);
    // The class name argument is ignored in favour of m_strClass. The default style keeps its
    // border only if the caller asked for one.
    return CWnd::Create(m_strClass, windowName, style, rect, parent, id, context);
}

// ---- CEditView ------------------------------------------------------------------------

CEditView::~CEditView() {
    // Covers a mirror font that OnEndPrinting left because SetPrinterFont had replaced it as the
    // printer font.
    if (m_hMirrorFont) ::DeleteObject(m_hMirrorFont);
}

UINT CEditView::GetBufferLength() const { return static_cast<UINT>(GetWindowTextLength()); }

CString CEditView::LockBuffer() const {
    CString text;
    GetWindowText(text);
    return text;
}

// Only the handle is kept and it is never deleted here, so the caller's font must outlive its use.
void CEditView::SetPrinterFont(CFont* font) { m_hPrinterFont = font ? static_cast<HFONT>(*font) : nullptr; }

CFont* CEditView::GetPrinterFont() const { return m_hPrinterFont ? CFont::FromHandle(m_hPrinterFont) : nullptr; }

void CEditView::OnBeginPrinting(CDC* dc, CPrintInfo*) {
    // Page 1 starts at offset 0, so even an empty text gets one page.
    m_aPageStart.assign(1, 0);
    if (m_hPrinterFont) return;
    LOGFONT lf{}, system{};
    CFont* viewFont = GetFont();
    if (!::GetObject(viewFont ? viewFont->m_hObject : ::GetStockObject(SYSTEM_FONT), sizeof lf, &lf)) return;
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof system, &system);
    // The system font is not mirrored; with no printer font set, OnPrint uses the one already in
    // the context.
    if (plat::equalsNoCase(lf.lfFaceName, system.lfFaceName)) return;
    // From the screen's units to the printer's.
    HDC screen = ::GetDC(nullptr);
    // Scaling keeps the sign, and so the meaning of the height: -13 at 96 dpi becomes -81 at 600.
    lf.lfHeight = MulDiv(lf.lfHeight, dc->GetDeviceCaps(LOGPIXELSY), ::GetDeviceCaps(screen, LOGPIXELSY));
    lf.lfWidth = MulDiv(lf.lfWidth, dc->GetDeviceCaps(LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSX));
    ::ReleaseDC(nullptr, screen);
    if (m_hMirrorFont) ::DeleteObject(m_hMirrorFont);
    m_hMirrorFont = ::CreateFontIndirect(&lf);
    m_hPrinterFont = m_hMirrorFont;
}

void CEditView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CCtrlView::OnPrepareDC(dc, info);
    // The size is read afresh on each call, so the layout loop sees the list grow. This follows
    // the base call to have the last word on continuing.
    if (info) continueWhileLaidOut(dc, info, [this] { return m_aPageStart.size(); });
}

void CEditView::OnPrint(CDC* dc, CPrintInfo* info) {
    UINT page = info->m_nCurPage;
    if (page < 1 || page > m_aPageStart.size()) return;
    CFont* old = m_hPrinterFont ? dc->SelectObject(CFont::FromHandle(m_hPrinterFont)) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    UINT next = PrintInsideRect(dc, info->m_rectDraw, m_aPageStart[page - 1], GetBufferLength());
    if (old) dc->SelectObject(old);
    // Only the last known page may add a start, so printing a page twice adds no duplicate. If
    // page 1 stops at 1800 of 5000 characters, page 2 starts at 1800.
    if (page == m_aPageStart.size() && next < GetBufferLength()) m_aPageStart.push_back(next);
}

void CEditView::OnEndPrinting(CDC*, CPrintInfo*) {
    m_aPageStart.clear();
    // A font given through SetPrinterFont stays for the next job.
    if (m_hMirrorFont && m_hPrinterFont == m_hMirrorFont) {
        ::DeleteObject(m_hMirrorFont);
        m_hMirrorFont = nullptr;
        m_hPrinterFont = nullptr;
    }
}

UINT CEditView::PrintInsideRect(CDC* dc, RECT& rect, UINT start, UINT stop) {
    CString text = LockBuffer();
    std::string_view all(text.GetString(), std::min<size_t>(stop, static_cast<size_t>(text.GetLength())));
    if (start >= all.size()) return static_cast<UINT>(all.size());
    CRect r(rect);
    // An edit control without horizontal scrolling wraps its lines, and so does the print;
    // otherwise long lines are cut at the right edge.
    bool wordWrap = (GetStyle() & ES_AUTOHSCROLL) == 0;
    size_t next = plat::print::printTextInRect(*dc, r, all, start, wordWrap);
    // Tells the caller where the printed text ended.
    rect.bottom = r.bottom;
    return static_cast<UINT>(next);
}
