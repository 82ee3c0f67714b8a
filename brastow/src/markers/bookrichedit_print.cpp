// Printing and preview of the report view. The pages are laid out once when
// a run begins, each with the titles that head it, so a preview may show them
// in any order and a page range prints the same pages as the whole run.
// The text is never changed: a page ends before a page-break marker and the
// next one begins after it.
#include <algorithm>
#include <strings.h>
#include <utility>

#include "brastow/bookrichedit.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"

namespace {

// The height of a line of the context's font, in twips.
int lineStep(CDC* dc) {
    TEXTMETRIC tm{};
    if (!dc->GetTextMetrics(&tm)) return 0;
    return MulDiv(tm.tmHeight + tm.tmExternalLeading, 1440, std::max(1, dc->GetDeviceCaps(LOGPIXELSY)));
}

int toDots(LONG twips, int dpi) { return MulDiv(twips, dpi, 1440); }
LONG toTwips(int dots, int dpi) { return MulDiv(dots, 1440, std::max(1, dpi)); }

}  // namespace

// ---- The commands ---------------------------------------------------------------------------

LONG bookRichEdit::bookpagePrint() {
    if (bookEditRefuseCut("print")) return E_FAIL;
    if (!OnFilePrint(m_bDirectPrint != FALSE)) {
        m_bPrintCancelled = TRUE;  // cancelled, or the printer would not take it
        return E_FAIL;
    }
    storedPause(1500, GetSafeHwnd());  // lets the spooler take the job before a next run starts
    return S_OK;
}

LONG bookRichEdit::bookpagePrintPreview() {
    if (bookEditRefuseCut("print preview")) return E_FAIL;
    return OnFilePrintPreview() ? S_OK : E_FAIL;
}

// ---- The print loop -------------------------------------------------------------------------

BOOL bookRichEdit::OnPreparePrinting(CPrintInfo* info) {
    m_bPrintCancelled = FALSE;
    BOOL wasDirect = info->m_bDirect;
    if (!info->m_bPreview && m_bDirectPrint) info->m_bDirect = TRUE;
    BOOL prepared = CRichEditView::OnPreparePrinting(info);
    info->m_bDirect = wasDirect;
    if (!prepared) m_bPrintCancelled = TRUE;
    return prepared;
}

void bookRichEdit::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    CRichEditView::OnBeginPrinting(dc, info);
    const DEVMODE* mode = info->m_pPD ? info->m_pPD->GetDevMode() : nullptr;
    m_bLandscape = mode && (mode->dmFields & DM_ORIENTATION) && mode->dmOrientation == DMORIENT_LANDSCAPE;
    if (m_bLandscape) {
        std::swap(m_sizePaper.cx, m_sizePaper.cy);
        WrapChanged();
    }
    m_pFontBeforePrinting = bookEditSetPrinterFont(m_pFont, dc);
    // Without a printer font of its own the page's lines step by the
    // printer's font.
    if (!m_pPrinterFont || m_nPrinterLineHeight <= 0) m_nPrinterLineHeight = std::max(1, lineStep(dc));
    bookEditSetMargins(dc);
    m_nReportIDSaved = m_nReportID;
    m_strTitleSaved = m_strTitle;
    m_nReportID = -1;
    m_strTitle.Empty();
    m_pages.clear();
    m_nPagesGone = 0;
    layOutPages(dc, info);
}

// Every page laid out now, nothing drawn: the page count is known and each
// page knows its start and its titles.
void bookRichEdit::layOutPages(CDC* dc, CPrintInfo* info) {
    PageBreaksReplaceInit();
    m_printedText = textRange(0, -1).str();
    PrintedPage first = m_pages.empty() ? PrintedPage{0, -1, CString()} : m_pages.front();
    first.start = 0;
    first.end = -1;
    m_pages.assign(1, first);
    UINT page = info->m_nCurPage;
    CRect draw = info->m_rectDraw;
    m_bLayingOut = TRUE;
    for (size_t n = 1; n <= m_pages.size(); ++n) {
        info->m_nCurPage = static_cast<UINT>(m_nPagesGone + n);
        OnPrint(dc, info);
    }
    m_bLayingOut = FALSE;
    info->m_nCurPage = page;
    info->m_rectDraw = draw;
    // The page numbers go on from the pages printed and gone.
    m_aPageStart.assign(m_nPagesGone, 0);
    for (const PrintedPage& p : m_pages) m_aPageStart.push_back(p.start);
    info->SetMaxPage(static_cast<UINT>(std::min<size_t>(m_aPageStart.size(), 0xFFFE)));
}

void bookRichEdit::bookEditSetMargins(CDC* printer) {
    m_nPhysicalOffsetX = printer->GetDeviceCaps(PHYSICALOFFSETX);
    m_nPhysicalOffsetY = printer->GetDeviceCaps(PHYSICALOFFSETY);
    m_rectMargins = GetMargins();
    m_dMarginTop = m_rectMargins.top;
    m_dMarginBottom = m_rectMargins.bottom;
    m_dMarginLeft = m_rectMargins.left;
    m_dMarginRight = m_rectMargins.right;
}

// The paper less its margins, within what the printer can print; twips from
// the sheet's edge.
void bookRichEdit::textArea(CDC* dc) {
    int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    CRect paper = GetPrintRect();
    CRect printable(toTwips(m_nPhysicalOffsetX, dpiX), toTwips(m_nPhysicalOffsetY, dpiY),
                    toTwips(m_nPhysicalOffsetX + dc->GetDeviceCaps(HORZRES), dpiX),
                    toTwips(m_nPhysicalOffsetY + dc->GetDeviceCaps(VERTRES), dpiY));
    m_rectText = CRect(std::max(paper.left, printable.left), std::max(paper.top, printable.top),
                       std::min(paper.right, printable.right), std::min(paper.bottom, printable.bottom));
}

void bookRichEdit::OnPrint(CDC* dc, CPrintInfo* info) {
    const UINT n = info->m_nCurPage;  // the page's number; its record is m_pages[i - 1]
    const size_t i = n > m_nPagesGone ? n - m_nPagesGone : 0;
    if (i < 1 || i > m_pages.size()) return;
    const PrintedPage page = m_pages[i - 1];
    m_nReportID = page.reportID;
    m_strTitle = page.title;
    dc->SetViewportOrg(-m_nPhysicalOffsetX, -m_nPhysicalOffsetY);
    textArea(dc);
    // A page that begins with a heading shows it once: no title line above it.
    if (m_bTitles && n >= 2 && !beginsWithHeading(page.start)) bookpagePrintTitle(dc, info);
    if (m_bPageNumbering) bookpagePrintPageNumber(dc, info);

    LONG length = GetRichEditCtrl().GetTextLength();
    auto mark = std::lower_bound(m_pageBreaks.begin(), m_pageBreaks.end(), page.start);
    LONG pageBreak = mark == m_pageBreaks.end() ? -1 : *mark;
    LONG next = PrintPage(dc, info, page.start, page.end >= 0 ? page.end : pageBreak);
    if (page.end >= 0) {
        next = page.end;
    } else if (pageBreak >= 0 && next >= pageBreak) {
        // The page reached its page break: the marker is not printed, and the
        // next page begins after it.
        next = pageBreak + heldText(m_strPageBreak).GetLength();
    } else if (m_bLayingOut && next < length) {
        // A heading at the page's foot goes over with its first line; a
        // wrapped line, a row's wrapped lines, a sub-total or a total go over
        // with the line they belong to. Each move is looked at again.
        LONG kept = next;
        for (LONG was = -1; was != kept;) {
            was = kept;
            kept = headingKeptFrom(page.start, keptFrom(page.start, kept));
        }
        if (kept < next) next = m_pages[i - 1].end = kept;
    }

    if (i == m_pages.size() && next < length && next > page.start) {
        LONG id = ReportIDFindLast(page.start, next, nullptr);
        m_pages.push_back(PrintedPage{next, id, id < 0 ? CString() : m_strTitle});
    }
}

void bookRichEdit::OnEndPrinting(CDC* dc, CPrintInfo* info) {
    if (m_pFontBeforePrinting) dc->SelectObject(m_pFontBeforePrinting);
    m_pFontBeforePrinting = nullptr;
    CRichEditView::OnEndPrinting(dc, info);
    m_nReportID = m_nReportIDSaved;
    m_strTitle = m_strTitleSaved;
    delete m_pPrinterFont;
    m_pPrinterFont = nullptr;
    m_pPrinterLineFont.reset();
    m_pages.clear();
    m_printedText.clear();
    if (m_bLandscape) {
        std::swap(m_sizePaper.cx, m_sizePaper.cy);
        WrapChanged();
        m_bLandscape = FALSE;
    }
}

// ---- A print fed while it is written ------------------------------------------------------

namespace {
// The text a fed view gathers before it prints the pages that have filled:
// a few pages, so a page is laid out again only now and then and a print
// holds the window up briefly each time.
constexpr LONG kFedPrintChunk = 32768;
}  // namespace

BOOL bookRichEdit::printFedBegin() {
    m_fedJob = std::make_unique<plat::print::PrintJob>(*this);
    m_bFedFailed = false;
    if (!m_fedJob->begin(m_bDirectPrint != FALSE)) {
        m_fedJob.reset();
        m_bPrintCancelled = TRUE;
        return FALSE;
    }
    return TRUE;
}

BOOL bookRichEdit::printFedEnd(BOOL complete) {
    if (!m_fedJob) return FALSE;
    if (complete) printFedPages(true);
    const bool printed = m_fedJob->end(complete && !m_bFedFailed);
    m_fedJob.reset();
    m_nPagesGone = 0;
    m_bPrintCancelled = printed ? FALSE : TRUE;
    if (printed) storedPause(1500, GetSafeHwnd());  // as after every print of the view
    return printed ? TRUE : FALSE;
}

// The pages laid out from the text so far: all of them, or, once the text
// has gathered a few pages, all but the last, which may take more text;
// those printed leave the text.
void bookRichEdit::printFedPages(bool all) {
    if (!m_fedJob || m_bFedFailed) return;
    if (!all && GetRichEditCtrl().GetTextLength() < kFedPrintChunk) return;
    CDC& dc = m_fedJob->dc();
    CPrintInfo& info = m_fedJob->info();
    layOutPages(&dc, &info);
    const size_t full = all ? m_pages.size() : m_pages.size() - 1;
    for (size_t n = 1; n <= full; ++n) {
        if (m_fedJob->page(static_cast<UINT>(m_nPagesGone + n)) != plat::print::PrintJob::Page::Printed) {
            m_bFedFailed = true;
            return;
        }
    }
    if (all || full == 0) return;
    const PrintedPage last = m_pages.back();
    printedTextLeaves(last.start);
    m_nPagesGone += static_cast<UINT>(full);
    m_pages.assign(1, last);
}

// The text before `upTo` goes, with what the view recorded in it; what it
// recorded after it moves up. The report records stay for their titles.
void bookRichEdit::printedTextLeaves(LONG upTo) {
    CRichEditCtrl& edit = GetRichEditCtrl();
    CHARFORMAT2 next{};
    next.cbSize = sizeof next;
    edit.GetSelectionCharFormat(next);  // what the text written next takes
    {
        ProtectedChange own(*this);
        applyFormat(0, upTo, CFM_PROTECTED, 0);
        edit.SetSel(0, upTo);
        edit.ReplaceSel("", FALSE);
    }
    const LONG end = edit.GetTextLength();
    edit.SetSel(end, end);
    edit.SetSelectionCharFormat(next);
    auto gone = [upTo](const auto& record) { return record.start < upTo; };
    std::erase_if(m_headings, gone);
    std::erase_if(m_reportEnds, gone);
    std::erase_if(m_kept, gone);
    for (Heading& h : m_headings) h.start -= upTo, h.end -= upTo;
    for (Heading& h : m_kept) h.start -= upTo, h.end -= upTo;
    for (ReportEnd& e : m_reportEnds) e.start -= upTo, e.end -= upTo;
    for (_ReportID& r : m_reports) {
        r.start = r.end <= upTo ? -1 : std::max<LONG>(r.start - upTo, 0);
        r.end = r.end <= upTo ? -1 : r.end - upTo;
    }
}

// ---- A page -----------------------------------------------------------------------------------

long bookRichEdit::PrintPage(CDC* dc, CPrintInfo*, long start, long end) {
    FORMATRANGE fr{dc->m_hDC,
                   dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC,
                   m_rectText,
                   GetPageRect(),
                   {static_cast<LONG>(start), static_cast<LONG>(end)}};
    return GetRichEditCtrl().FormatRange(&fr, !m_bLayingOut);
}

LONG bookRichEdit::bookpagePrintTitle(CDC* dc, CPrintInfo* info) {
    if (m_nReportID >= 0) {
        CString titles = ReportIDSupplyTitles(m_nReportID);
        if (!titles.IsEmpty()) m_strTitle = titles;
    }
    if (m_strTitle.IsEmpty()) return S_OK;
    CFont* before = bookEditSetPrinterFontBoldUnderline(m_pFont, dc);
    PrintLine(dc, info, m_strTitle, 1);
    m_rectText.top += m_nPrinterLineHeight;  // and a line's space below it
    if (before) dc->SelectObject(before);
    return S_OK;
}

LONG bookRichEdit::bookpagePrintPageNumber(CDC* dc, CPrintInfo* info) {
    CFont* before = bookEditSetPrinterFontBold(m_pFont, dc);
    CString number;
    number.Format("Page %u", info->m_nCurPage);
    PrintLine(dc, info, number, 2);
    if (before) dc->SelectObject(before);
    return S_OK;
}

// Top: the first line half a line below the top of the text area, each line
// taking a line step off its top. Bottom: lines stack upwards from its
// bottom, each taking a line step off it.
long bookRichEdit::PrintLine(CDC* dc, CPrintInfo*, CString text, int position) {
    const LONG step = m_nPrinterLineHeight;
    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX), dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    LONG y = position == 1 ? m_rectText.top + step / 2 : m_rectText.bottom - step;
    long drawn = 0;
    auto draw = [&](CString& line) {
        if (line.IsEmpty()) return;
        if (!m_bLayingOut) dc->TextOut(toDots(m_rectText.left, dpiX), toDots(y, dpiY), line);
        if (position == 1) {
            m_rectText.top += step;
            y += step;
        } else {
            m_rectText.bottom -= step;
            y -= step;
        }
        line.Empty();
        ++drawn;
    };
    CString line;
    for (int i = 0; i < text.GetLength(); ++i) {
        char c = text[i];
        if (c == '\r') continue;
        if (c == '\n')
            draw(line);
        else
            line += c;
    }
    draw(line);
    return drawn;
}

// ---- Printer fonts ----------------------------------------------------------------------------

CFont* bookRichEdit::setPrinterFont(CFont* font, CDC* dc, LONG weight, BOOL underline) {
    if (!font || !dc) return nullptr;
    LOGFONT lf{}, system{};
    if (!font->GetLogFont(&lf)) return nullptr;
    ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof system, &system);
    // The system font's face means the printer's own font is used.
    if (strcasecmp(lf.lfFaceName, system.lfFaceName) == 0) return nullptr;
    HDC screen = ::GetDC(nullptr);
    int screenX = ::GetDeviceCaps(screen, LOGPIXELSX), screenY = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    lf.lfHeight = MulDiv(lf.lfHeight, dc->GetDeviceCaps(LOGPIXELSY), std::max(1, screenY));
    lf.lfWidth = MulDiv(lf.lfWidth, dc->GetDeviceCaps(LOGPIXELSX), std::max(1, screenX));
    // The text's lines are drawn at the view's size in points on the printer;
    // a title or page-number line at that size stands over their columns
    // (the screen's pixels scaled up would be a few per cent larger).
    CHARFORMAT2 text{};
    text.cbSize = sizeof text;
    if (GetSafeHwnd() && (GetRichEditCtrl().GetDefaultCharFormat(text) & CFM_SIZE) && text.yHeight > 0)
        lf.lfHeight = -MulDiv(text.yHeight, dc->GetDeviceCaps(LOGPIXELSY), 1440);
    if (weight) lf.lfWeight = weight;
    if (underline) lf.lfUnderline = TRUE;
    auto made = std::make_unique<CFont>();
    if (!made->CreateFontIndirect(&lf)) return nullptr;
    CFont* before = dc->SelectObject(made.get());
    m_nPrinterLineHeight = std::max(1, lineStep(dc));
    if (weight) {
        m_pPrinterLineFont = std::move(made);
    } else {
        delete m_pPrinterFont;
        m_pPrinterFont = made.release();
    }
    return before;
}

CFont* bookRichEdit::bookEditSetPrinterFont(CFont* font, CDC* printer) {
    return setPrinterFont(font, printer, 0, FALSE);
}

CFont* bookRichEdit::bookEditSetPrinterFontBold(CFont* font, CDC* printer) {
    return setPrinterFont(font, printer, FW_BOLD, FALSE);
}

CFont* bookRichEdit::bookEditSetPrinterFontBoldUnderline(CFont* font, CDC* printer) {
    return setPrinterFont(font, printer, FW_BOLD, TRUE);
}
