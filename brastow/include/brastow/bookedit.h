// bookEdit: the plain-text output view. The query engine writes result text
// into it (MfcSQLEditOutput); it prints that text page by page with an
// optional header line, a title block on the pages after the first, a page
// number and a footer line. Whoever makes the view creates its window and
// deletes it after the window is gone.
#pragma once
#include "brastow/bookprintsettings.h"
#include "brastow/mfcsqleditoutput.h"
#include "platform/commondialogs.h"
#include "platform/views.h"

class bookEdit : public CEditView, public MfcSQLEditOutput, public bookPrintSettings {
public:
    bookEdit();
    // `page` supplies the letterhead while printing (may be null).
    bookEdit(CWnd* parent, bookLetterHeadSource* page);
    ~bookEdit() override;

    // Printing
    virtual LONG bookpagePrint();
    virtual LONG bookpagePrintTitle(CDC* dc, CPrintInfo* info);
    virtual LONG bookpagePrintHeader(CDC* dc, CPrintInfo* info);
    virtual LONG bookpagePrintFooter(CDC* dc, CPrintInfo* info);
    virtual LONG bookpagePrintPageNumber(CDC* dc, CPrintInfo* info);
    virtual LONG bookpagePrintPreview();

    // The view font: made here, given to the window by bookEditSetFont().
    virtual LONG bookEditCreateFont(int points, const char* face);
    // The choice of a font dialog that ended with OK becomes the view font.
    virtual LONG bookEditSetFont(CFontDialog* dialog);
    // E_UNEXPECTED without a view font.
    virtual LONG bookEditSetFont();
    // The printer font: `font` scaled from the screen to `printer`; E_FAIL
    // without a font or for the system font.
    virtual LONG bookEditSetPrinterFont(CFont* font, CDC* printer);
    // "Header n" and "Footer n"; derived views supply their own.
    virtual void bookEditSupplyHeaderLine(CString* line, CPrintInfo* info) { pageLine("Header", line, info); }
    virtual void bookEditSupplyFooterLine(CString* line, CPrintInfo* info) { pageLine("Footer", line, info); }
    // Asked of the owner page; left alone without one.
    void bookEditSupplyLetterHead(CString* text, CPrintInfo*) override { supplyLetterHead(text); }
    virtual void bookEditSupplyLetterHeadFont(LOGFONT* font, LONG* size) { supplyLetterHeadFont(font, size); }
    virtual void bookEditSupplyAlignment(UINT* alignment) { supplyAlignment(alignment); }

    // Settings (the page decorations are bookPrintSettings')
    // Top, bottom, left and right, taken off the page's drawing rectangle.
    void bookEditSetMargins(UINT top, UINT bottom, UINT left, UINT right);
    void bookEditSetTitleTotalChar(char c) { m_cTitleTotal = c; }
    char bookEditGetTitleTotalChar() const { return m_cTitleTotal; }
    LONG bookEditGetFontSize() const { return m_nFontSize; }
    CFont* bookEditGetFont() const { return m_pFont; }

    // The engine's text output
    void outputAppend(const CString& text, BOOL caretAfter) override;
    void outputClear() override;
    void bookEditOutputTitleString(CString title) override { m_strTitle = title; }
    CString outputTitle() override { return m_strTitle; }

    // The view
    void OnDraw(CDC*) override {}
    void PostNcDestroy() override {}  // its maker deletes it
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;

protected:
    void OnChange() {}
    DECLARE_MESSAGE_MAP()

    int m_nPrinterLineHeight = 0;
    CFont m_printerFont;
    UINT m_nTotalLines = 0;
    UINT m_nLinesPerPage = 0;
    char m_cTitleTotal = '-';
    UINT m_margins[4] = {0, 0, 0, 0};
    CWnd* m_pParent = nullptr;
    CFont* m_pFont = nullptr;
    LONG m_nFontSize = 8;
};
