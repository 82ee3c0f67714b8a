// bookRichEdit: the rich-text report view in which every report and query
// result meant to be read, printed or saved is shown. It keeps a view font the
// user can change through the font dialog, the print switches, the page
// margins, the title line printed on later pages, and the permission its own
// operations take to change protected text: the user cannot touch protected
// characters (report markers), whichever window hosts the view.
//
// The engine writes into it as a text output: plain, emphasised (bold and
// underlined), bold, and letterhead text at the end. Whoever makes the view
// creates its window and deletes it after the window is gone.
#pragma once
#include "brastow/bookprintsettings.h"
#include "brastow/mfcsqleditoutput.h"
#include "platform/commondialogs.h"
#include "platform/richeditview.h"

class CEdit;
class MfcSQL;

class bookRichEdit : public CRichEditView, public MfcSQLEditOutput, public bookPrintSettings {
public:
    bookRichEdit();
    // `page` supplies the letterhead while printing (may be null).
    bookRichEdit(CWnd* owner, bookLetterHeadSource* page);
    ~bookRichEdit() override;

    // The window, with protected text guarded by the view itself.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;

    // Around a run of an edit control's text by the engine.
    virtual LONG MfcSQLExecStrPre(CEdit* edit, LONG* rows, MfcSQL* engine) { return S_OK; }
    virtual LONG MfcSQLExecStrPost(CEdit* edit, LONG* rows, MfcSQL* engine, LONG hr) { return hr; }

    // The view font: made here (S_OK always; none without a face), given to
    // the window by bookEditSetFont().
    virtual LONG bookEditCreateFont(int points, const char* face, int unused, LOGFONT* logFont);
    // The choice of a font dialog that ended with OK: with text selected it
    // formats those characters; with a caret only it becomes the view font.
    virtual LONG bookEditSetFont(CFontDialog* dialog);
    // E_UNEXPECTED without a view font.
    virtual LONG bookEditSetFont();
    // "Header n" and "Footer n"; derived views supply their own.
    virtual void bookEditSupplyHeaderLine(CString* line, CPrintInfo* info) { pageLine("Header", line, info); }
    virtual void bookEditSupplyFooterLine(CString* line, CPrintInfo* info) { pageLine("Footer", line, info); }
    // Asked of the result page; left alone without one.
    void bookEditSupplyLetterHead(CString* text, CPrintInfo*) override { supplyLetterHead(text); }
    virtual void bookEditSupplyLetterHeadFont(LOGFONT* font, LONG* pitch) { supplyLetterHeadFont(font, pitch); }
    virtual void bookEditSupplyAlignment(UINT* alignment) { supplyAlignment(alignment); }

    // Settings (the page decorations, stored for the view's users, are
    // bookPrintSettings'; its own printing reads the titles and page numbering)
    void bookEditDirectPrint(BOOL on) { m_bDirectPrint = on; }
    void bookEditPrintCancelled(BOOL cancelled) { m_bPrintCancelled = cancelled; }
    BOOL bookEditPrintIsCancelled() const { return m_bPrintCancelled; }
    LONG bookEditGetFontSize() const { return m_nFontSize; }
    CFont* bookEditGetFont() const { return m_pFont; }
    // Margins in inches, kept in twips (truncated) and handed to the view as
    // its margin rectangle.
    void bookEditSetMargins(double top, double bottom, double left, double right);
    void bookEditGetMargins(double* top, double* bottom, double* left, double* right) const;

    BOOL bookEditGetDirectPrint() const { return m_bDirectPrint; }
    LONG bookEditGetReportID() const { return m_nReportID; }
    // Set while the view's own operations change protected text.
    BOOL bookEditGetProtectedChange() const { return m_bProtectedChange; }

    // The engine's text output
    void outputAppend(const CString& text, BOOL caretAfter) override;
    void outputClear() override;
    void bookEditOutputTitleString(CString title) override { m_strTitle = title; }
    CString outputTitle() override { return m_strTitle; }
    // Bold and underlined; the text after it goes on in the format before.
    virtual void outputAppendEmphasised(const CString& text);
    // Bold, not underlined; staysBold keeps bold for the text after it.
    virtual void outputAppendBold(const CString& text, BOOL staysBold);
    // The letterhead: its paragraphs aligned (PFA_LEFT, PFA_CENTER,
    // PFA_RIGHT), its characters in `format`; the text after it plain.
    virtual void outputAppendLetterHead(const CString& text, WORD alignment, const CHARFORMAT& format);
    // The whole text (line ends as the control keeps them: CR).
    virtual CString outputText();

    // The view
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override {}  // its maker deletes it
    void OnDraw(CDC*) override {}

protected:
    // Refuses a change of protected text unless the view makes it itself.
    BOOL OnProtected(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // Lets the view's own change through the protection for its scope.
    class ProtectedChange {
    public:
        explicit ProtectedChange(bookRichEdit& view) : view_(view), was_(view.m_bProtectedChange) {
            view.m_bProtectedChange = TRUE;
        }
        ~ProtectedChange() { view_.m_bProtectedChange = was_; }

    private:
        bookRichEdit& view_;
        BOOL was_;
    };

    CWnd* m_pOwner = nullptr;
    CFont* m_pFont = nullptr;
    CFont* m_pPrinterFont = nullptr;      // made while printing
    CFont* m_pFontBeforePrinting = nullptr;
    int m_nFontSize = 8;
    CString m_strTitleSaved;
    int m_nPrinterLineHeight = 0;
    double m_dMarginTop = 0, m_dMarginBottom = 0, m_dMarginLeft = 0, m_dMarginRight = 0;  // twips
    int m_nPhysicalOffsetY = 0;
    int m_nPhysicalOffsetX = 0;
    BOOL m_bDirectPrint = FALSE;
    BOOL m_bPrintCancelled = FALSE;
    BOOL m_bLandscape = FALSE;
    CRect m_rectMargins;
    BOOL m_bProtectedChange = FALSE;
    CString m_strPageBreak;
    CString m_strReportIDMarker;
    LONG m_nReportID = -1;
    LONG m_nReportIDSaved = -1;

private:
    void atEnd();
    void setInsertionFormat(DWORD mask, DWORD effects);
};
