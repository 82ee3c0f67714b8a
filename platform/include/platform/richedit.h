// The rich edit control as a window: the RichEdit20A class over the rich-text
// model, its EN_PROTECTED record, EM_FORMATRANGE through device contexts, and
// the MFC wrapper CRichEditCtrl.
//
// The class is registered when the platform loads, so dialog templates that
// name it make real rich edits. A control keeps its plat::rich::Document as
// the window's state: its text, formats and selection live there and nowhere
// else. The parent hears EN_PROTECTED (WM_NOTIFY, non-zero refuses the change)
// under ENM_PROTECTED, EN_CHANGE under ENM_CHANGE and EN_MAXTEXT (WM_COMMAND);
// observers hear of every change of text, format or selection.
#pragma once
#include "platform/mfc.h"
#include "platform/richtext.h"

constexpr const char* RICHEDIT_CLASS = "RichEdit20A";

// WM_NOTIFY record of EN_PROTECTED: the message behind the change and the
// range it would touch.
struct ENPROTECTED {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};

// The class is there from the start; these only say so, as programs call them.
BOOL AfxInitRichEdit2();
BOOL AfxInitRichEdit();

namespace plat::rich {

// The model of a rich edit window; nullptr for any other window.
Document* documentOf(HWND hwnd);

// EM_FORMATRANGE: lays out fr.chrg into fr.rc (twips) measured at the
// LOGPIXELSY of fr.hdcTarget (of fr.hdc when there is none), draws it on
// fr.hdc when `render` is set, and returns the first character not on the page.
LONG formatRange(const Document& doc, const FORMATRANGE& fr, bool render);

}  // namespace plat::rich

// The MFC wrapper: every member is one message to the control.
class CRichEditCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Text and selection
    long GetTextLength() const { return static_cast<long>(SendMessage(WM_GETTEXTLENGTH)); }
    void GetSel(CHARRANGE& range) const { SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(long& start, long& end) const;
    void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void SetSel(long start, long end);
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
    }
    CString GetSelText() const;
    long GetSelText(LPSTR buffer) const {
        return static_cast<long>(SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer)));
    }
    int GetTextRange(int first, int last, CString& text) const;

    // Formats
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const { return charFormat(SCF_SELECTION, &cf, sizeof cf); }
    DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const { return charFormat(SCF_SELECTION, &cf, sizeof cf); }
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const { return charFormat(SCF_DEFAULT, &cf, sizeof cf); }
    DWORD GetDefaultCharFormat(CHARFORMAT2& cf) const { return charFormat(SCF_DEFAULT, &cf, sizeof cf); }
    BOOL SetSelectionCharFormat(CHARFORMAT& cf) { return setCharFormat(SCF_SELECTION, &cf, sizeof cf); }
    BOOL SetSelectionCharFormat(CHARFORMAT2& cf) { return setCharFormat(SCF_SELECTION, &cf, sizeof cf); }
    BOOL SetWordCharFormat(CHARFORMAT& cf) { return setCharFormat(SCF_SELECTION | SCF_WORD, &cf, sizeof cf); }
    BOOL SetWordCharFormat(CHARFORMAT2& cf) { return setCharFormat(SCF_SELECTION | SCF_WORD, &cf, sizeof cf); }
    BOOL SetDefaultCharFormat(CHARFORMAT& cf) { return setCharFormat(SCF_DEFAULT, &cf, sizeof cf); }
    BOOL SetDefaultCharFormat(CHARFORMAT2& cf) { return setCharFormat(SCF_DEFAULT, &cf, sizeof cf); }
    DWORD GetParaFormat(PARAFORMAT& pf) const { return paraFormat(&pf, sizeof pf); }
    DWORD GetParaFormat(PARAFORMAT2& pf) const { return paraFormat(&pf, sizeof pf); }
    BOOL SetParaFormat(PARAFORMAT& pf);
    BOOL SetParaFormat(PARAFORMAT2& pf);

    // Lines and scrolling
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    int LineIndex(int line = -1) const {
        return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line)));
    }
    int LineLength(int index = -1) const {
        return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(index)));
    }
    long LineFromChar(long index) const {
        return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, static_cast<LPARAM>(index)));
    }
    int GetLine(int line, LPSTR buffer, int max) const;
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    BOOL LineScroll(int lines, int chars = 0) {
        return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(chars), lines));
    }

    // Limits, options, events
    void LimitText(long max = 0) { SendMessage(EM_EXLIMITTEXT, 0, max); }
    long GetLimitText() const { return static_cast<long>(SendMessage(EM_GETLIMITTEXT)); }
    void SetOptions(WORD op, DWORD flags) { SendMessage(EM_SETOPTIONS, op, static_cast<LPARAM>(flags)); }
    UINT GetOptions() const { return static_cast<UINT>(SendMessage(EM_GETOPTIONS)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    DWORD SetEventMask(DWORD mask) {
        return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask)));
    }
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessage(EM_GETEVENTMASK)); }
    void HideSelection(BOOL hide, BOOL permanent) { SendMessage(EM_HIDESELECTION, hide, permanent); }
    COLORREF SetBackgroundColor(BOOL sysColor, COLORREF color) {
        return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, sysColor, static_cast<LPARAM>(color)));
    }

    // Streams
    long StreamIn(int format, EDITSTREAM& es) {
        return static_cast<long>(SendMessage(EM_STREAMIN, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&es)));
    }
    long StreamOut(int format, EDITSTREAM& es) {
        return static_cast<long>(SendMessage(EM_STREAMOUT, static_cast<WPARAM>(format), reinterpret_cast<LPARAM>(&es)));
    }

    // Printing: the first character not on the page; a null range frees nothing
    // (no cache is kept) and answers 0.
    long FormatRange(FORMATRANGE* fr, BOOL display = TRUE) {
        return static_cast<long>(
            SendMessage(EM_FORMATRANGE, static_cast<WPARAM>(display), reinterpret_cast<LPARAM>(fr)));
    }
    BOOL DisplayBand(LPRECT rect) {
        return static_cast<BOOL>(SendMessage(EM_DISPLAYBAND, 0, reinterpret_cast<LPARAM>(rect)));
    }
    BOOL SetTargetDevice(HDC dc, long lineWidth) {
        return static_cast<BOOL>(SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(dc), lineWidth));
    }

    // Clipboard and undo (no undo is kept)
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
    BOOL CanPaste(UINT format = 0) const { return static_cast<BOOL>(SendMessage(EM_CANPASTE, format)); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }

private:
    DWORD charFormat(UINT scope, void* cf, UINT size) const;
    BOOL setCharFormat(UINT scope, void* cf, UINT size);
    DWORD paraFormat(void* pf, UINT size) const;
};
