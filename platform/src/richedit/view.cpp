// CRichEditView: the rich edit control as a view, printed page by page
// through EM_FORMATRANGE.
#include "platform/richeditview.h"

// Prints the control's text page by page, keeping the start offset of each page reached so far.
// OnBeginPrinting seeds the list with offset 0, OnPrint formats one page from its start and
// appends where the next begins, and OnEndPrinting empties the list. A page can be printed once
// the page before it has been, since its start comes from that page's result. The format getters
// refill a member and return a reference to it, so a later call changes what an earlier caller
// holds.
CRect CRichEditView::GetPrintRect() const {
    return CRect(m_rectMargin.left, m_rectMargin.top, m_sizePaper.cx - m_rectMargin.right,
                 m_sizePaper.cy - m_rectMargin.bottom);
}

CHARFORMAT2& CRichEditView::GetCharFormatSelection() {
    GetRichEditCtrl().GetSelectionCharFormat(m_charformat);
    return m_charformat;
}

PARAFORMAT2& CRichEditView::GetParaFormatSelection() {
    GetRichEditCtrl().GetParaFormat(m_paraformat);
    return m_paraformat;
}

void CRichEditView::SetCharFormat(CHARFORMAT2 cf) {
    CWaitCursor wait;
    GetRichEditCtrl().SetSelectionCharFormat(cf);
}

BOOL CRichEditView::SetParaFormat(PARAFORMAT2& pf) {
    CWaitCursor wait;
    return GetRichEditCtrl().SetParaFormat(pf);
}

void CRichEditView::OnBeginPrinting(CDC*, CPrintInfo*) { m_aPageStart.assign(1, 0); }

void CRichEditView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
    CCtrlView::OnPrepareDC(dc, info);
    if (info) continueWhileLaidOut(dc, info, [this] { return m_aPageStart.size(); });
}

void CRichEditView::OnPrint(CDC* dc, CPrintInfo* info) {
    UINT page = info->m_nCurPage;
    if (page < 1 || page > m_aPageStart.size()) return;
    long next = PrintPage(dc, m_aPageStart[page - 1], -1);
    // The last known page alone may add a start, so printing page 1 again adds no duplicate. If
    // page 1 of 5000 characters ends at 2000, the list becomes {0, 2000}.
    if (page == m_aPageStart.size() && next < GetRichEditCtrl().GetTextLength()) m_aPageStart.push_back(next);
}

void CRichEditView::OnEndPrinting(CDC*, CPrintInfo*) { m_aPageStart.clear(); }

long CRichEditView::PrintPage(CDC* dc, long start, long stop) {
    // Moves the origin from the corner of the printable area to the corner of the paper, from
    // which the margins are measured.
    dc->SetViewportOrg(-dc->GetDeviceCaps(PHYSICALOFFSETX), -dc->GetDeviceCaps(PHYSICALOFFSETY));
    FORMATRANGE fr{dc->m_hDC,
                   dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC,
                   GetPrintRect(),
                   GetPageRect(),
                   {static_cast<LONG>(start), static_cast<LONG>(stop)}};
    return GetRichEditCtrl().FormatRange(&fr, TRUE);
}
