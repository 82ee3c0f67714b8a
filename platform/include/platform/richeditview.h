// CRichEditView: a view that is a rich edit control, with MFC's print loop
// over EM_FORMATRANGE. The paper and its margins are in twips; pages are cut
// as they are printed, each from where the last one ended, and a page
// further on is reached by laying out (not drawing) the pages before it.
#pragma once
#include <vector>

#include "platform/richedit.h"
#include "platform/views.h"

class CRichEditView : public CCtrlView {
public:
    static constexpr DWORD dwStyleDefault = AFX_WS_DEFAULT_VIEW | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL |
                                            ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL | ECO_SAVESEL;
    // Word wrap on screen (the control does not wrap on screen; kept for callers).
    enum WordWrapType { WrapNone = 0, WrapToWindow = 1, WrapToTargetDevice = 2 };

    CRichEditView() : CCtrlView(RICHEDIT_CLASS, dwStyleDefault) {}

    // The view's rich edit control.
    CRichEditCtrl& GetRichEditCtrl() const { return m_richEdit.of(*this); }

    // Paper and margins, twips.
    CSize GetPaperSize() const { return m_sizePaper; }
    void SetPaperSize(CSize size) { m_sizePaper = size; }
    CRect GetMargins() const { return m_rectMargin; }
    void SetMargins(const CRect& margins) { m_rectMargin = margins; }
    // The sheet, and the sheet less the margins.
    CRect GetPageRect() const { return CRect(0, 0, m_sizePaper.cx, m_sizePaper.cy); }
    CRect GetPrintRect() const;
    int GetPrintWidth() const { return m_sizePaper.cx - m_rectMargin.left - m_rectMargin.right; }
    // The paper or the wrap changed. Pages are laid out on the paper as it
    // stands when each is printed, so there is nothing to redo here.
    virtual void WrapChanged() {}

    // Formats of the selection, and setting them on it.
    CHARFORMAT2& GetCharFormatSelection();
    PARAFORMAT2& GetParaFormatSelection();
    void SetCharFormat(CHARFORMAT2 cf);
    BOOL SetParaFormat(PARAFORMAT2& pf);

    // Print loop
    BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); }
    // The page starts begin with 0.
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    // Goes on while the page has a start.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    // The page from its start, as far as it goes; the next page starts where it stopped.
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // Formats start to stop (-1: the end) into the print rectangle of the page,
    // measured on the attribute context and drawn on the context, with the
    // margins counted from the sheet's edge. The first character not printed.
    long PrintPage(CDC* dc, long start, long stop);

    CSize m_sizePaper{12240, 15840};  // Letter
    CRect m_rectMargin{1800, 1440, 1800, 1440};
    std::vector<LONG> m_aPageStart;
    int m_nWordWrap = WrapToWindow;

protected:
    CHARFORMAT2 m_charformat{};
    PARAFORMAT2 m_paraformat{};

private:
    plat::mfc::ViewControl<CRichEditCtrl> m_richEdit;
};
