/*
 * Edits text in a CEditView and prints it with an optional header, title and page number around
 * it. A print job runs through OnBeginPrinting, which measures a line and sets up the printer
 * font, then through OnPrepareDC and OnPrint for the pages. The printing steps share
 * info->m_rectDraw: each one takes its space off that rectangle, so the base class lays the text
 * out in what is left. The screen font m_pFont is owned here and is the source of m_printerFont,
 * its copy scaled to the printer.
 */
#include "brastow/bookedit.h"

#include <algorithm>

#include "bookfont.h"

BEGIN_MESSAGE_MAP(bookEdit, CEditView)
ON_CONTROL_REFLECT(EN_CHANGE, &bookEdit::OnChange)
END_MESSAGE_MAP()

bookEdit::bookEdit() : bookEdit(nullptr, nullptr) {}

bookEdit::bookEdit(CWnd* parent, bookLetterHeadSource* page) : bookPrintSettings(page, FALSE, 0), m_pParent(parent) {
    bookEditCreateFont(8, "Courier New");
}

// A null face makes bookEditCreateFont stop after the delete, so this call frees the font and
// makes no new one.
bookEdit::~bookEdit() { bookEditCreateFont(0, nullptr); }

// ---- Settings ----------------------------------------------------------------------------

void bookEdit::bookEditSetMargins(UINT top, UINT bottom, UINT left, UINT right) {
    m_margins[0] = top;
    m_margins[1] = bottom;
    m_margins[2] = left;
    m_margins[3] = right;
}

// ---- Fonts ---------------------------------------------------------------------------------

LONG bookEdit::bookEditCreateFont(int points, const char* face) {
    // The object owns m_pFont, so the old font goes first. If no new one can be made, the pointer
    // stays null and m_nFontSize keeps its last value.
    delete m_pFont;
    m_pFont = nullptr;
    LOGFONT lf;
    if (!brastow::bookfont::pointLogFont(points * 10, face, &lf)) return S_OK;
    // A font made from a point size has a negative lfHeight, so taking 1 off makes it one unit
    // larger: -12 becomes -13.
    if (points < 10) lf.lfHeight -= 1;
    m_pFont = brastow::bookfont::create(lf);
    if (m_pFont) m_nFontSize = points;
    return S_OK;
}

LONG bookEdit::bookEditSetFont(CFontDialog* dialog) {
    delete m_pFont;
    m_pFont = nullptr;
    if (!dialog) return S_OK;
    // GetSize gives tenths of a point, the unit pointLogFont takes. A size of 95 divides to 9
    // below, so it counts as under 10 points and gets the extra unit.
    int tenths = dialog->GetSize();
    LOGFONT lf;
    CString face = dialog->GetFaceName();
    if (!brastow::bookfont::pointLogFont(tenths, face, &lf)) return S_OK;
    // pointLogFont knows only size and face, so the weight and the style flags are copied from the
    // dialog before the font is made.
    lf.lfWeight = dialog->GetWeight();
    lf.lfItalic = static_cast<BYTE>(dialog->IsItalic());
    lf.lfUnderline = static_cast<BYTE>(dialog->IsUnderline());
    lf.lfStrikeOut = static_cast<BYTE>(dialog->IsStrikeOut());
    if (tenths / 10 < 10) lf.lfHeight -= 1;
    m_pFont = brastow::bookfont::create(lf);
    if (!m_pFont) return S_OK;
    m_nFontSize = tenths / 10;
    // Without a window the font is only stored; bookEditSetFont() without arguments can apply it
    // later.
    if (m_hWnd) SetFont(m_pFont, TRUE);
    return S_OK;
}

LONG bookEdit::bookEditSetFont() {
    if (!m_pFont) return E_UNEXPECTED;
    ShowWindow(SW_HIDE);
    SetFont(m_pFont, TRUE);
    ShowWindow(SW_SHOWNORMAL);
    return S_OK;
}

// Builds m_printerFont from a screen font by scaling it with the ratio of printer to screen dots
// per inch. A height of -13 on a 96 dpi screen becomes MulDiv(-13, 600, 96) = -81 on a 600 dpi
// printer. The system font's face is refused. Up to that point a failure leaves the earlier
// m_printerFont as it was.
LONG bookEdit::bookEditSetPrinterFont(CFont* font, CDC* printer) {
    if (!font || !printer) return E_FAIL;
    LOGFONT lf{}, system{};
    if (!font->GetLogFont(&lf)) return E_FAIL;
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof system, &system);
    if (plat::equalsNoCase(lf.lfFaceName, system.lfFaceName)) return E_FAIL;
    HDC screen = ::GetDC(nullptr);
    lf.lfHeight = MulDiv(lf.lfHeight, printer->GetDeviceCaps(LOGPIXELSY), ::GetDeviceCaps(screen, LOGPIXELSY));
    lf.lfWidth = MulDiv(lf.lfWidth, printer->GetDeviceCaps(LOGPIXELSX), ::GetDeviceCaps(screen, LOGPIXELSX));
    ::ReleaseDC(nullptr, screen);
    // The CFont must let go of its old GDI font before CreateFontIndirect attaches a new one.
    m_printerFont.DeleteObject();
    return m_printerFont.CreateFontIndirect(&lf) ? S_OK : E_FAIL;
}

// ---- The engine's output --------------------------------------------------------------------

void bookEdit::outputAppend(const CString& text, BOOL caretAfter) {
    // The text goes in by selecting the empty range at the end and replacing it, so the user's
    // selection is read first. It is put back unless the caller wants the caret left after the new
    // text.
    CEdit& edit = GetEditCtrl();
    int start = 0, end = 0;
    edit.GetSel(start, end);
    int length = GetWindowTextLength();
    edit.SetSel(length, length, TRUE);
    edit.ReplaceSel(text, FALSE);
    if (!caretAfter) edit.SetSel(start, end, TRUE);
}

void bookEdit::outputClear() { SetWindowText(""); }

// ---- Printing -------------------------------------------------------------------------------

LONG bookEdit::bookpagePrint() {
    OnFilePrint();
    return S_OK;
}

LONG bookEdit::bookpagePrintPreview() {
    OnFilePrintPreview();
    return S_OK;
}

void bookEdit::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    // Lines are counted in 10-point Courier New on the printer.
    CFont measure;
    measure.CreateFont(-(dc->GetDeviceCaps(LOGPIXELSY) * 10 / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                       OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Courier New");
    // The measuring font must be selected out again before it goes out of scope, because GDI does
    // not delete a font that a device context still holds.
    CFont* old = dc->SelectObject(&measure);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    dc->SelectObject(old);
    // At least 1, because the line height is a divisor below.
    m_nPrinterLineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);

    m_nTotalLines = static_cast<UINT>(GetEditCtrl().GetLineCount());
    // The lines a page holds, kept above 0 whatever the headers, footers and
    // fonts ask. The text itself decides where each page ends and which page
    // is the last, so no line is lost when the printer font is taller.
    UINT lineHeight = static_cast<UINT>(m_nPrinterLineHeight);
    // With VERTRES 6600 and a line height of 94 this gives 70 lines, 69 after one is taken off.
    // The next step takes off 69 * 3 / 94 = 2, leaving 67, and three reserved header and footer
    // lines leave 64.
    UINT lines = static_cast<UINT>(dc->GetDeviceCaps(VERTRES)) / lineHeight;
    lines = lines > 1 ? lines - 1 : 1;
    // The values are unsigned, so the min with lines - 1 keeps the subtraction from wrapping and
    // leaves at least one line.
    lines -= std::min(lines - 1, lines * 3 / lineHeight);
    UINT reserved = static_cast<UINT>(std::max<LONG>(0, m_nHeaderLines) + std::max<LONG>(0, m_nFooterLines));
    m_nLinesPerPage = lines > reserved ? lines - reserved : 1;

    // When no new font could be made, one left from an earlier job is still used. The font has to
    // be set before the base class prepares the job.
    if (bookEditSetPrinterFont(m_pFont, dc) == S_OK || m_printerFont.m_hObject) SetPrinterFont(&m_printerFont);
    CEditView::OnBeginPrinting(dc, info);
}

void bookEdit::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    // The info is null when the context is prepared for the screen, and then there is no page
    // rectangle to shrink.
    if (info) {
        CRect& r = info->m_rectDraw;
        r.top += static_cast<LONG>(m_margins[0]);
        r.bottom -= static_cast<LONG>(m_margins[1]);
        r.left += static_cast<LONG>(m_margins[2]);
        r.right -= static_cast<LONG>(m_margins[3]);
        // The footer strip lies below the new r.bottom, which is why the page number is drawn at
        // r.bottom.
        r.bottom -= m_nFooterLines * m_nPrinterLineHeight;
    }
    CEditView::OnPrepareDC(dc, info);
}

void bookEdit::OnPrint(CDC* dc, CPrintInfo* info) {
    CFont* old = m_printerFont.m_hObject ? dc->SelectObject(&m_printerFont) : nullptr;
    // The header and title move m_rectDraw.top down, so they must run before the base class prints
    // the text into the rectangle. The title is left off page 1.
    if (m_bHeaders) bookpagePrintHeader(dc, info);
    if (m_bTitles && info->m_nCurPage > 1) bookpagePrintTitle(dc, info);
    if (m_bPageNumbering) bookpagePrintPageNumber(dc, info);
    CEditView::OnPrint(dc, info);
    if (m_bFooters) bookpagePrintFooter(dc, info);
    if (old) dc->SelectObject(old);
}

LONG bookEdit::bookpagePrintHeader(CDC* dc, CPrintInfo* info) {
    CString line;
    bookEditSupplyHeaderLine(&line, info);
    CRect& r = info->m_rectDraw;
    if (!line.IsEmpty()) dc->TextOut(r.left, r.top, line);
    // The line is taken even when the header is empty, so the text starts at the same height
    // either way.
    r.top += m_nPrinterLineHeight;
    return S_OK;
}

// Splits m_strTitle at line feeds and draws one line per piece. "A\r\n\r\nB" gives A and B on
// adjoining lines and moves the top down by two lines.
LONG bookEdit::bookpagePrintTitle(CDC* dc, CPrintInfo* info) {
    CRect& r = info->m_rectDraw;
    CString line;
    for (int i = 0; i < m_strTitle.GetLength(); ++i) {
        char c = m_strTitle[i];
        if (c == '\r') continue;
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.IsEmpty()) continue;  // empty lines take no room
        dc->TextOut(r.left, r.top, line);
        line.Empty();
        r.top += m_nPrinterLineHeight;
    }
    // A last line without a line feed is still pending here.
    if (!line.IsEmpty()) dc->TextOut(r.left, r.top, line);
    r.top += m_nPrinterLineHeight;
    return S_OK;
}

LONG bookEdit::bookpagePrintPageNumber(CDC* dc, CPrintInfo* info) {
    if (!m_bPageNumbering) return S_OK;
    CString text;
    text.Format("Page %u", info->m_nCurPage);
    dc->TextOut(info->m_rectDraw.left, info->m_rectDraw.bottom, text);
    return S_OK;
}

LONG bookEdit::bookpagePrintFooter(CDC* dc, CPrintInfo* info) {
    if (!m_bPageNumbering) return S_OK;
    CString line;
    bookEditSupplyFooterLine(&line, info);
    if (!line.IsEmpty()) dc->TextOut(info->m_rectDraw.left, info->m_rectDraw.bottom, line);
    return S_OK;
}
