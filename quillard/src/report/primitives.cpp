// quillardbookReport: text put into the report outside the engine's cells:
// plain or bold text, the column title line again, empty leading cells.
#include "brastow/bookmfcsql.h"
#include "brastow/bookrichedit.h"
#include "quillard/quillardbookreport.h"
#include "reportview.h"

// Appends at the end of the view and leaves what is already there alone. A zero bold doesn't clear
// bold: the text takes the format found at the end, which plainAtEnd has left plain after the
// previous call.
void quillardbookReport::reportPutText(bookRichEdit* view, const char* text, int bold) {
    if (!view || !view->GetSafeHwnd()) return;
    CRichEditCtrl& edit = view->GetRichEditCtrl();
    long end = edit.GetTextLength();
    edit.SetSel(end, end);
    CHARFORMAT2 format{};
    format.cbSize = sizeof format;
    edit.GetSelectionCharFormat(format);
    if (bold && !(format.dwEffects & CFE_BOLD)) {
        format.dwMask |= CFM_BOLD;
        format.dwEffects |= CFE_BOLD;
    }
    edit.SetSelectionCharFormat(format);
    edit.ReplaceSel(text ? text : "", FALSE);
    quillard::reportview::plainAtEnd(view);
}

namespace quillard::reportview {

// Effects stay zero under a mask of bold and underline, so just those two are switched off for
// text added next; font, size and colour carry on. The view must not be null.
void plainAtEnd(bookRichEdit* view) {
    CRichEditCtrl& edit = view->GetRichEditCtrl();
    const long end = edit.GetTextLength();
    edit.SetSel(end, end);
    CHARFORMAT2 plain{};
    plain.cbSize = sizeof plain;
    plain.dwMask = CFM_BOLD | CFM_UNDERLINE;
    edit.SetSelectionCharFormat(plain);
}

}  // namespace quillard::reportview

// Returns the text behind a minus sign and writes nothing to the view: "12.50" gives "-12.50",
// null gives "-".
CString quillardbookReport::reportPutFieldRight(bookRichEdit*, const char* text, int) {
    CString out;
    out.Format("-%s", text ? text : "");
    return out;
}

CString quillardbookReport::reportBuildTitle(STR_BINDING* first, void* hstmt) {
    LONG extraLines = 0, position = 0;
    return walkTitle(first, hstmt, TitleWalk::Build, &extraLines, &position);
}

// The binding is only tested for null; the line comes from the engine's own state.
CString quillardbookReport::reportShowTitle(STR_BINDING* first, void*) {
    if (!first || !pMfcSQL) return CString();
    return pMfcSQL->MfcSQLOutputTitle(0);
}

void quillardbookReport::reportTitlesInsert() {
    bookRichEdit* view = reportView();
    if (!view || !view->GetSafeHwnd() || !pMfcSQL || !pMfcSQL->pOutputRichEdit) return;
    CRichEditCtrl& edit = view->GetRichEditCtrl();
    long end = edit.GetTextLength();
    edit.SetSel(end, end);
    CHARFORMAT2 kept{};
    kept.cbSize = sizeof kept;
    edit.GetSelectionCharFormat(kept);
    CHARFORMAT2 bold = kept;
    bold.dwMask |= CFM_BOLD;
    bold.dwEffects |= CFE_BOLD;
    edit.SetSelectionCharFormat(bold);
    // One separator for each character of the title line, so a 40-character title gets a rule of
    // 40.
    const CString rule(pMfcSQL->cTitleSeperator, strTitleLine.GetLength());
    edit.ReplaceSel("\r\n" + strTitleLine + "\r\n" + rule, FALSE);
    // The end has moved with the insert; restoring the format at the old position would miss the
    // new insertion point.
    end = edit.GetTextLength();
    edit.SetSel(end, end);
    edit.SetSelectionCharFormat(kept);
}

void quillardbookReport::reportPadLineTo(LONG columns, STR_BINDING* first, LONG row, void* hstmt) {
    if (!first || !pMfcSQL) return;
    STR_BINDING* b = first;
    for (LONG c = 0; c < columns; ++c) {
        // Widths are zeroed even when the bindings run out before the columns do.
        if (_bookReportColumn* column = reportColumn(c)) {
            column->lFirstWidth = 0;
            column->lWidth = 0;
            column->bTotal = 0;
        }
        if (!b) continue;
        b->lIndicator = STR_BINDING_NULL_DATA;
        // A fresh copy for each cell, so a row changed by the engine doesn't reach the next one.
        LONG copy = row;
        pMfcSQL->MfcSQLOutput(nullptr, b, &copy, c, hstmt);
        b = b->pNext;
    }
}
