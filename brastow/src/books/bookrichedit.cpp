/*
 * Collects report output in a rich edit control, guards its protected text against typing, and
 * notes when the control's text limit has cut something off. The append calls insert at the end
 * through replaceNotingCut, and a caller that leaves rows out reports them to outputCut; both
 * raise m_bCut, which bookEditRefuseCut turns into a message and outputClear lowers. The view
 * wraps its own changes to possibly protected text in ProtectedChange so that OnProtected lets
 * them pass. New text takes the format set at the caret, so moving the caret, setting the format
 * and inserting must keep that order.
 */
#include "brastow/bookrichedit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "bookfont.h"
#include "brastow/richeditstream.h"

// The _EX form makes the handler's return value count: TRUE ends the notification here, FALSE
// would pass it on to the parent window.
BEGIN_MESSAGE_MAP(bookRichEdit, CRichEditView)
ON_NOTIFY_REFLECT_EX(EN_PROTECTED, &bookRichEdit::OnProtected)
END_MESSAGE_MAP()

bookRichEdit::bookRichEdit() : bookRichEdit(nullptr, nullptr) {}

bookRichEdit::bookRichEdit(CWnd* owner, bookLetterHeadSource* page)
    : bookPrintSettings(page, TRUE, 0xFFFFFFFFu), m_pOwner(owner) {
    // No window exists yet, so this only makes the font object; the text takes it when
    // bookEditSetFont runs.
    bookEditCreateFont(8, "Courier New", 1, nullptr);
    m_strPageBreak = "[-[PAGE-BREAK]-]";
    // With the three characters added here the marker is 19 long: 16 of text, then form feed, CR
    // and LF.
    m_strPageBreak += '\f';
    m_strPageBreak += '\r';
    m_strPageBreak += '\n';
    m_strReportIDMarker = "[-[REPORTID]-]";
}

bookRichEdit::~bookRichEdit() {
    // A fed print still open is ended before the font objects are deleted.
    if (m_fedJob) printFedEnd(FALSE);
    // Called for its first step, which deletes m_pFont and sets it to null.
    bookEditCreateFont(0, nullptr, 0, nullptr);
    delete m_pPrinterFont;
}

BOOL bookRichEdit::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                          void* context) {
    if (!CRichEditView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
    CRichEditCtrl& edit = GetRichEditCtrl();
    // The control sends EN_PROTECTED only when its event mask asks for it. The mask can be set
    // only now that the control exists, and the events already asked for are kept.
    edit.SetEventMask(edit.GetEventMask() | ENM_PROTECTED);
    return TRUE;
}

// ---- Protection --------------------------------------------------------------------------

BOOL bookRichEdit::OnProtected(NMHDR*, LRESULT* result) {
    *result = m_bProtectedChange ? 0 : 1;
    // The control goes by *result, not by this return value: 0 lets the change to protected text
    // through, 1 refuses it.
    return TRUE;  // answered here; the host need not know
}

// Removes the text from position `length` to the end, which -1 stands for in SetSel. The tail may
// hold protected text, hence the guard.
void bookRichEdit::bookEditCutAfter(LONG length) {
    if (!GetSafeHwnd()) return;
    ProtectedChange change(*this);
    CRichEditCtrl& control = GetRichEditCtrl();
    control.SetSel(length, -1);
    control.ReplaceSel("", FALSE);
}

// EN_PROTECTED gets the same answer here as through the message map. Other codes come back as
// FALSE without reaching the base class; a null header is left to it.
BOOL bookRichEdit::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header) return CRichEditView::OnNotify(wParam, lParam, result);
    if (header->code == EN_PROTECTED) return OnProtected(header, result);
    return FALSE;
}

// ---- Settings ----------------------------------------------------------------------------

void bookRichEdit::bookEditSetMargins(double top, double bottom, double left, double right) {
    // Inches become twips, 1440 to the inch, with the fraction cut off: 0.75 gives 1080, and 0.33
    // gives 475 rather than 475.2.
    auto twips = [](double inches) { return static_cast<double>(static_cast<LONG>(inches * 1440.0)); };
    m_dMarginTop = twips(top);
    m_dMarginBottom = twips(bottom);
    m_dMarginLeft = twips(left);
    m_dMarginRight = twips(right);
    // The rect carries four margin widths, not the corners of an area.
    m_rectMargins = CRect(static_cast<LONG>(m_dMarginLeft), static_cast<LONG>(m_dMarginTop),
                          static_cast<LONG>(m_dMarginRight), static_cast<LONG>(m_dMarginBottom));
    SetMargins(m_rectMargins);
}

// Takes over the settings and font of `shown`, but not its text. The font is made anew from its
// LOGFONT, since each view deletes its own m_pFont and a shared pointer would be deleted twice.
// `shown` must be another view, because m_pFont is deleted before shown.m_pFont is read.
void bookRichEdit::bookEditPrintLike(bookRichEdit& shown) {
    static_cast<bookPrintSettings&>(*this) = shown;
    m_bDirectPrint = shown.m_bDirectPrint;
    m_strPrintName = shown.m_strPrintName;
    m_dMarginTop = shown.m_dMarginTop;
    m_dMarginBottom = shown.m_dMarginBottom;
    m_dMarginLeft = shown.m_dMarginLeft;
    m_dMarginRight = shown.m_dMarginRight;
    m_rectMargins = shown.m_rectMargins;
    SetMargins(shown.GetMargins());
    SetPaperSize(shown.GetPaperSize());
    LOGFONT lf{};
    delete m_pFont;
    m_pFont = shown.m_pFont && shown.m_pFont->GetLogFont(&lf) ? brastow::bookfont::create(lf) : nullptr;
    m_nFontSize = shown.m_nFontSize;
    if (GetSafeHwnd() && m_pFont) bookEditSetFont();
}

// The values are twips, not the inches bookEditSetMargins takes: 0.5 set there comes back as 720.
// A null pointer skips that margin.
void bookRichEdit::bookEditGetMargins(double* top, double* bottom, double* left, double* right) const {
    if (top) *top = m_dMarginTop;
    if (bottom) *bottom = m_dMarginBottom;
    if (left) *left = m_dMarginLeft;
    if (right) *right = m_dMarginRight;
}

// ---- Fonts ---------------------------------------------------------------------------------

LONG bookRichEdit::bookEditCreateFont(int points, const char* face, int, LOGFONT* logFont) {
    // The old font goes first, so a failure below leaves m_pFont null. The return is S_OK even
    // then; bookEditSetFont reports the lack with E_UNEXPECTED.
    delete m_pFont;
    m_pFont = nullptr;
    LOGFONT lf;
    // pointLogFont counts in tenths of a point, so 8 points go in as 80.
    if (!brastow::bookfont::pointLogFont(points * 10, face, &lf)) return S_OK;
    m_pFont = brastow::bookfont::create(lf);
    if (!m_pFont) return S_OK;
    m_nFontSize = points;
    if (logFont) *logFont = lf;
    return S_OK;
}

LONG bookRichEdit::bookEditSetFont() {
    if (!m_pFont) return E_UNEXPECTED;
    // The font becomes the format of all the text, markers included: the
    // view's own change.
    ProtectedChange own(*this);
    SetRedraw(FALSE);
    SetFont(m_pFont, TRUE);
    SetRedraw(TRUE);
    return S_OK;
}

// With text selected, the choice formats just that selection and m_pFont stays. With only a caret
// it replaces m_pFont and, through bookEditSetFont, the font of the whole text.
LONG bookRichEdit::bookEditSetFont(CFontDialog* dialog) {
    if (!dialog || !dialog->m_cf.lpLogFont) return E_UNEXPECTED;
    CRichEditCtrl& edit = GetRichEditCtrl();
    CHARRANGE kept{};
    edit.GetSel(kept);
    const bool caretOnly = kept.cpMin == kept.cpMax;
    if (caretOnly) edit.SetSel(0, -1);

    LOGFONT lf;
    if (brastow::bookfont::pointLogFont(dialog->GetSize(), dialog->GetFaceName(), &lf)) {
        CHARFORMAT2 cf = GetCharFormatSelection();
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_PROTECTED | CFM_BOLD | CFM_ITALIC |
                    CFM_STRIKEOUT | CFM_UNDERLINE;
        cf.dwEffects = (dialog->IsBold() ? CFE_BOLD : 0) | (dialog->IsItalic() ? CFE_ITALIC : 0) |
                       (dialog->IsStrikeOut() ? CFE_STRIKEOUT : 0) | (dialog->IsUnderline() ? CFE_UNDERLINE : 0);
        cf.crTextColor = dialog->GetColor();
        // GetSize is in tenths of a point and yHeight in twips, 20 to the point: 120 gives 240.
        // The division comes first and drops part points, so 105 gives 200.
        cf.yHeight = dialog->GetSize() / 10 * 20;
        cf.bCharSet = lf.lfCharSet;
        cf.bPitchAndFamily = lf.lfPitchAndFamily;
        std::memcpy(cf.szFaceName, lf.lfFaceName, sizeof cf.szFaceName);
        if (!caretOnly) {
            ProtectedChange own(*this);
            edit.SetSelectionCharFormat(cf);
        } else if (m_pFont) {
            // A caret only: the choice becomes the font of the whole view.
            lf.lfWeight = dialog->GetWeight();
            // pointLogFont was given only a size and a face, so the styles are carried over from
            // the dialog one by one.
            lf.lfItalic = static_cast<BYTE>(dialog->IsItalic());
            lf.lfUnderline = static_cast<BYTE>(dialog->IsUnderline());
            lf.lfStrikeOut = static_cast<BYTE>(dialog->IsStrikeOut());
            delete m_pFont;
            m_pFont = brastow::bookfont::create(lf);
            if (m_pFont) {
                m_nFontSize = dialog->GetSize() / 10;
                bookEditSetFont();
            }
        }
    }
    if (caretOnly) edit.SetSel(kept);
    return S_OK;
}

// ---- The engine's output ----------------------------------------------------------------------

// A caret already at the end stays, so the format set for what follows
// (after emphasised or bold text) is the one the next text takes.
void bookRichEdit::atEnd() {
    CRichEditCtrl& edit = GetRichEditCtrl();
    long length = edit.GetTextLength();
    CHARRANGE sel{};
    edit.GetSel(sel);
    if (sel.cpMin != length || sel.cpMax != length) edit.SetSel(length, length);
}

// The format that the next typed text takes at the caret.
void bookRichEdit::setInsertionFormat(DWORD mask, DWORD effects) {
    CHARFORMAT2 cf{};
    cf.cbSize = sizeof cf;
    // Only attributes named in the mask change; one that is in the mask but not in the effects is
    // switched off.
    cf.dwMask = mask;
    cf.dwEffects = effects;
    GetRichEditCtrl().SetSelectionCharFormat(cf);
}

// Length and selection must be read before the insert, as the check sets them against the length
// after it. A caller that already knows both uses the other overload.
void bookRichEdit::replaceNotingCut(CRichEditCtrl& edit, const CString& text) {
    const LONG before = edit.GetTextLength();
    CHARRANGE sel{};
    edit.GetSel(sel);
    replaceNotingCut(edit, text, before, sel);
}

void bookRichEdit::replaceNotingCut(CRichEditCtrl& edit, const CString& text, LONG before, CHARRANGE sel) {
    const LONG limit = static_cast<LONG>(edit.GetLimitText());
    edit.ReplaceSel(text, FALSE);
    // Only near the limit can the control have cut; there count what it
    // should have taken (CR LF is held as one CR).
    if (before + text.GetLength() - (sel.cpMax - sel.cpMin) <= limit) return;
    LONG held = text.GetLength();
    for (int i = 0; i + 1 < text.GetLength(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n') --held;
    // With a limit of 100, 95 characters held, nothing selected and 8 to add, 103 are expected; a
    // length of 100 afterwards means the end was lost.
    if (edit.GetTextLength() < before - (sel.cpMax - sel.cpMin) + held) m_bCut = TRUE;
}

// For a caller that knows how many rows it left out. The numbers add up until outputClear: 500 of
// 800 and then 0 of 200 are reported as 500 of 1000.
void bookRichEdit::outputCut(LONG held, LONG rows) {
    m_bCut = TRUE;
    m_nCutHeld += held;
    m_nCutRows += rows;
}

// TRUE means something was cut and the user has been told, so the caller can drop the action;
// FALSE means nothing was cut.
BOOL bookRichEdit::bookEditRefuseCut(const char* action) {
    if (!m_bCut) return FALSE;
    const LONG limit = outputLimit();
    const std::string size = outputLimitText(limit);
    // Row numbers come from outputCut. A cut found by replaceNotingCut raises the flag alone, and
    // the message then names no rows.
    const std::string held =
        m_nCutRows > 0
            ? plat::format("The view holds %ld of the result's %ld rows (it holds %s at most), ",
                           static_cast<long>(m_nCutHeld), static_cast<long>(m_nCutRows), size.c_str())
            : plat::format("The view holds only part of what was written to it (it holds %s at most), ", size.c_str());
    const std::string text = held + plat::format(
                                        "so a %s would leave rows out.\r\n\r\n"
                                        "To get every row, run it in parts that each fit the view: a shorter date "
                                        "range, fewer sources or types, or a narrower where clause.",
                                        action);
    ::MessageBox(GetSafeHwnd(), text.c_str(), "Output cut", MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

void bookRichEdit::outputAppend(const CString& text, BOOL caretAfter) {
    CRichEditCtrl& edit = GetRichEditCtrl();
    CHARRANGE kept{};
    edit.GetSel(kept);
    // A row's cells come one after another: the caret is mostly at the end already.
    const LONG length = edit.GetTextLength();
    if (kept.cpMin != length || kept.cpMax != length) edit.SetSel(length, length);
    // The caret now stands at the end with nothing selected, so both facts are passed on and the
    // control is not asked for them again.
    replaceNotingCut(edit, text, length, CHARRANGE{length, length});
    if (!caretAfter) edit.SetSel(kept);
}

BOOL bookRichEdit::getStreamOut(_richEditStreamOut* out) { return brastow::richstream::streamOut(GetSafeHwnd(), out); }

BOOL bookRichEdit::getStreamIn(_richEditStreamIn* in) {
    if (!in) return FALSE;
    // The block replaces the markers too.
    ProtectedChange own(*this);
    DWORD error = 0;
    // A zero result and a reported error both count as failure.
    return brastow::richstream::streamIn(GetSafeHwnd(), in, &error) != 0 && error == 0 ? TRUE : FALSE;
}

LONG bookRichEdit::outputLimit() { return static_cast<LONG>(GetRichEditCtrl().GetLimitText()); }

LONG bookRichEdit::outputRoom() {
    // A fed print makes room by printing the pages that have filled.
    if (m_fedJob) printFedPages(false);
    // The length is read after the fed pages were printed, so the room they freed is counted. Text
    // longer than the limit gives 0, not a negative number.
    return std::max<LONG>(0, outputLimit() - GetRichEditCtrl().GetTextLength());
}

// Emptying the name lets the next report title name the print, and the cut notes belong to the
// text that goes. The font and margins stay.
void bookRichEdit::outputClear() {
    ProtectedChange own(*this);
    SetWindowText("");
    m_strPrintName.Empty();
    m_bCut = FALSE;
    m_nCutHeld = m_nCutRows = 0;
}

void bookRichEdit::bookEditNamePrint(const CString& reportTitle) {
    if (!m_strPrintName.IsEmpty()) return;
    std::string_view title(reportTitle.GetString(), static_cast<size_t>(reportTitle.GetLength()));
    const size_t start = title.find_first_not_of(" \r\n");
    if (start == std::string_view::npos) return;
    // Keeps the first line that is not blank: in "\r\n  Sales \r\nJune" the start is 4 and the
    // break at 10, so "Sales " is taken and then trimmed. With no break the count is huge and
    // substr stops at the end.
    title = title.substr(start, title.find_first_of("\r\n", start) - start);
    m_strPrintName = CString(std::string(title).c_str());
    m_strPrintName.TrimRight();
}

CString bookRichEdit::printTitle() const {
    return m_strPrintName.IsEmpty() ? CRichEditView::printTitle() : m_strPrintName;
}

void bookRichEdit::outputAppendEmphasised(const CString& text) {
    CRichEditCtrl& edit = GetRichEditCtrl();
    atEnd();
    const LONG start = edit.GetTextLength();
    CHARFORMAT2 before{};
    before.cbSize = sizeof before;
    // Read after atEnd, because the format belongs to the caret's place; it is put back once the
    // text is in.
    edit.GetSelectionCharFormat(before);
    setInsertionFormat(CFM_BOLD | CFM_UNDERLINE, CFE_BOLD | CFE_UNDERLINE);
    replaceNotingCut(edit, text);
    atEnd();
    edit.SetSelectionCharFormat(before);
    // The titles written again head the rows after them.
    bookEditHeadingMark(start);
}

void bookRichEdit::outputAppendBold(const CString& text, BOOL staysBold) {
    CRichEditCtrl& edit = GetRichEditCtrl();
    atEnd();
    // Underline is in the mask but not in the effects, so underlining left on at the caret ends
    // here.
    setInsertionFormat(CFM_BOLD | CFM_UNDERLINE, CFE_BOLD);
    replaceNotingCut(edit, text);
    atEnd();
    if (!staysBold) setInsertionFormat(CFM_BOLD | CFM_UNDERLINE, 0);
}

void bookRichEdit::outputAppendLetterHead(const CString& text, WORD alignment, const CHARFORMAT& format) {
    CRichEditCtrl& edit = GetRichEditCtrl();
    atEnd();
    PARAFORMAT before{};
    before.cbSize = sizeof before;
    edit.GetParaFormat(before);
    long start = edit.GetTextLength();
    // The text after the letterhead goes on in the format it had before.
    CHARFORMAT2 kept{};
    kept.cbSize = sizeof kept;
    edit.GetSelectionCharFormat(kept);
    CHARFORMAT cf = format;
    cf.cbSize = sizeof cf;
    edit.SetSelectionCharFormat(cf);
    replaceNotingCut(edit, text);
    long end = edit.GetTextLength();
    // A paragraph format applies to the paragraphs the selection touches, so the new text is
    // selected for it.
    edit.SetSel(start, end);
    PARAFORMAT aligned{};
    aligned.cbSize = sizeof aligned;
    aligned.dwMask = PFM_ALIGNMENT;
    aligned.wAlignment = alignment;
    edit.SetParaFormat(aligned);
    // The paragraph after the letterhead keeps the alignment it had.
    edit.SetSel(end, end);
    // Only after a closing line break is the caret in a new paragraph. Without one it is still in
    // the letterhead's last paragraph, and restoring the alignment would undo the one just set.
    if (end > start && text.GetLength() && (text[text.GetLength() - 1] == '\n' || text[text.GetLength() - 1] == '\r')) {
        before.dwMask = PFM_ALIGNMENT;
        edit.SetParaFormat(before);
    }
    // The text that follows starts without bold or underline even if the format before had them.
    // The mask bits are needed for the cleared effects to count.
    kept.dwMask |= CFM_BOLD | CFM_UNDERLINE;
    kept.dwEffects &= ~static_cast<DWORD>(CFE_BOLD | CFE_UNDERLINE);
    edit.SetSelectionCharFormat(kept);
}

CString bookRichEdit::outputText() {
    CString text;
    GetWindowText(text);
    return text;
}
