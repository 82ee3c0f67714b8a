// The MFC view classes the system's views derive from: CView (a window with
// the print loop), CCtrlView (a view that is a control), CEditView, CListView
// and CTreeView. There are no documents: a view's print title is the caption
// of its top-level window.
//
// The print commands reach a view as commands (ID_FILE_PRINT,
// ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW) or as calls of OnFilePrint and
// OnFilePrintPreview. As in MFC, a view deletes itself when its window is
// destroyed (PostNcDestroy); a view that its owner deletes overrides that.
#pragma once
#include <functional>
#include <vector>

#include "platform/mfc.h"
#include "platform/mfccommon.h"
#include "platform/printloop.h"

constexpr UINT ID_FILE_PRINT_SETUP = 0xE106;
constexpr UINT ID_FILE_PRINT = 0xE107;
constexpr UINT ID_FILE_PRINT_DIRECT = 0xE108;
constexpr UINT ID_FILE_PRINT_PREVIEW = 0xE109;
constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

namespace plat::mfc {
// The control wrapper of a view that is its control: an object of the
// wrapper's own type on the view's window. The view stays the window's
// object; the wrapper is never attached and never destroys the window.
template <class Ctrl>
class ViewControl {
public:
    ViewControl() { ctrl_.m_temporary = true; }
    Ctrl& of(const CWnd& view) const {
        ctrl_.m_hWnd = view.m_hWnd;
        return ctrl_;
    }

private:
    mutable Ctrl ctrl_;
};
}  // namespace plat::mfc

class CView : public CWnd, public plat::print::PrintSteps {
public:
    CView() = default;
    ~CView() override = default;

    // Draws the view; printing draws each page with it unless OnPrint is overridden.
    virtual void OnDraw(CDC* dc) {}
    void OnPrint(CDC* dc, CPrintInfo* info) override { OnDraw(dc); }

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    void PostNcDestroy() override { delete this; }

    CString printTitle() const override;
    HWND printOwner() const override { return m_hWnd; }

protected:
    // For views that cut their pages as they print them, from OnPrepareDC:
    // the page goes on while it has a start (`laidOut` pages have one); a
    // page further on is first reached by printing the pages before it with
    // nothing drawn.
    void continueWhileLaidOut(CDC* dc, CPrintInfo* info, const std::function<size_t()>& laidOut);
};

// A view that is a control of a window class: created with that class, and
// with its own default style when asked for the default view style.
class CCtrlView : public CView {
public:
    CCtrlView(LPCSTR className, DWORD defaultStyle) : m_strClass(className), m_dwDefaultStyle(defaultStyle) {}

    CString m_strClass;
    DWORD m_dwDefaultStyle;

    // The class name given is ignored: the view's own is used.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    void OnDraw(CDC*) override {}  // the control draws itself
};

// A multi-line edit control as a view; prints its text page by page.
class CEditView : public CCtrlView {
public:
    static constexpr DWORD dwStyleDefault =
        AFX_WS_DEFAULT_VIEW | WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL;
    CEditView() : CCtrlView("Edit", dwStyleDefault) {}
    ~CEditView() override;

    // The view's edit control.
    CEdit& GetEditCtrl() const { return m_edit.of(*this); }
    UINT GetBufferLength() const;
    // The control's whole text (MFC gives a pointer into its buffer).
    CString LockBuffer() const;
    void UnlockBuffer() const {}

    // A font to print in instead of the view's own (null: the view's, scaled
    // to the printer). Not owned.
    void SetPrinterFont(CFont* font);
    CFont* GetPrinterFont() const;

    BOOL OnPreparePrinting(CPrintInfo* info) override { return DoPreparePrinting(info); }
    // Starts the list of page starts at 0 and, without a printer font set,
    // makes one from the view's font scaled from the screen to the printer
    // (none when the view's face is the system font's).
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    // Goes on while the page has a start: pages are laid out as they are
    // printed, and a page further on is reached by laying out (not drawing)
    // the pages before it.
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
    // The page's share of the text in the drawing rectangle, in the printer font.
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // Text from `start` to `stop` into the rectangle (word-wrapped unless the
    // control scrolls sideways); the first character not printed. The
    // rectangle's bottom becomes that of the last line.
    UINT PrintInsideRect(CDC* dc, RECT& rect, UINT start, UINT stop);

protected:
    std::vector<UINT> m_aPageStart;
    HFONT m_hPrinterFont = nullptr;
    HFONT m_hMirrorFont = nullptr;  // made for one print run from the view's font

private:
    plat::mfc::ViewControl<CEdit> m_edit;
};

// A list view control as a view.
class CListView : public CCtrlView {
public:
    CListView() : CCtrlView("SysListView32", AFX_WS_DEFAULT_VIEW) {}
    CListCtrl& GetListCtrl() const { return m_list.of(*this); }

private:
    plat::mfc::ViewControl<CListCtrl> m_list;
};

// A tree view control as a view.
class CTreeView : public CCtrlView {
public:
    CTreeView() : CCtrlView("SysTreeView32", AFX_WS_DEFAULT_VIEW) {}
    CTreeCtrl& GetTreeCtrl() const { return m_tree.of(*this); }

private:
    plat::mfc::ViewControl<CTreeCtrl> m_tree;
};
