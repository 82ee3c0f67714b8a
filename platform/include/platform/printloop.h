// The print loop of the views: CPrintInfo and the steps a view overrides
// (prepare, begin, prepare the DC, print a page, end), run for printing on a
// printer or for a preview whose pages the backend shows.
//
// The loop is MFC's: OnPreparePrinting (which calls DoPreparePrinting: the
// print dialog, or the application's printer without it for a direct print
// or a preview), OnBeginPrinting, StartDoc, then for each page from the first
// to the last asked for: OnPrepareDC (which may end the run), the drawing
// rectangle set to the printable area, StartPage, OnPrepareDC again,
// OnPrint, EndPage; then EndDoc (AbortDoc after a failure) and OnEndPrinting.
// A document whose length is unknown (maximum page 0xFFFF) prints one page
// unless OnPrepareDC says to go on.
#pragma once
#include <string_view>

#include "platform/commondialogs.h"
#include "platform/geometry.h"

class CPreviewView;

class CPrintInfo {
public:
    CPrintInfo();
    // Deletes the printer DC the preparation made.
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    CPrintDialog* m_pPD;
    BOOL m_bDocObject = FALSE;
    DWORD m_dwFlags = 0;
    UINT m_nOffsetPage = 0;
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;  // print on the application's printer without the dialog
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 0;
    CString m_strPageDesc;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;  // the page's printable area, logical units
    int m_nJobNumber = 0;

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
    UINT GetOffsetPage() const { return m_nOffsetPage; }
};

namespace plat::print {

// The print steps of a view. CView derives from it; so can anything that
// prints pages.
class PrintSteps {
public:
    virtual ~PrintSteps() = default;

    // Default: DoPreparePrinting.
    virtual BOOL OnPreparePrinting(CPrintInfo* info);
    virtual void OnBeginPrinting(CDC* dc, CPrintInfo* info) {}
    // Default: go on while the length is known, else only for page 1.
    virtual void OnPrepareDC(CDC* dc, CPrintInfo* info);
    virtual void OnPrint(CDC* dc, CPrintInfo* info) {}
    virtual void OnEndPrinting(CDC* dc, CPrintInfo* info) {}
    // Default: OnEndPrinting.
    virtual void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view);

    // The print dialog (starting on the application's printer, which it
    // changes), or with m_bDirect or m_bPreview the application's printer
    // without a dialog. FALSE when cancelled or no DC can be made.
    BOOL DoPreparePrinting(CPrintInfo* info);

    // The document's name in the print queue and in PDF file names.
    virtual CString printTitle() const { return "Document"; }
    // The window that owns the print dialog and the preview.
    virtual HWND printOwner() const { return nullptr; }

    // The print commands: print (with the dialog; `direct` without it) and
    // print preview. False when nothing was printed (cancelled or failed).
    bool OnFilePrint(bool direct = false);
    bool OnFilePrintPreview();
};

// A print job taken a step at a time, for a document whose pages are made
// while it prints (OnFilePrint is begin, every page asked for, end):
// begin prepares as OnFilePrint does (the print dialog, or the application's
// printer for a direct print), begins printing and starts the document; page
// prints one page through the steps; end finishes the document, or abandons
// it when the pages did not go well, ends printing and tells a job the
// printer would not take. A job not ended is abandoned when it goes.
class PrintJob {
public:
    explicit PrintJob(PrintSteps& steps) : steps_(steps) {}
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // False when cancelled or the document could not start (said in a box).
    bool begin(bool direct);
    enum class Page { Printed, Ended, Failed };
    // Ended: the steps say the document ends before this page.
    Page page(UINT number);
    // True when the document was printed whole.
    bool end(bool pagesWentWell);

    CDC& dc() { return dc_; }
    CPrintInfo& info() { return info_; }

private:
    PrintSteps& steps_;
    CPrintInfo info_;
    CDC dc_;
    CString title_;  // the document's name, as the job started
    bool started_ = false;
};

// Plain text into a rectangle, as an edit view prints it: line by line from
// `start` (CR, LF or CR LF end a line; tabs stop every 8 average characters),
// one line height (height + external leading) apart, while a whole line still
// fits. With `wordWrap` a line too wide breaks after its last blank that fits
// (inside a word when none does); without it the rest is cut off. Returns
// where the next page starts; rect.bottom becomes the bottom of the last line.
// With `draw` false nothing is drawn (pagination only).
size_t printTextInRect(CDC& dc, CRect& rect, std::string_view text, size_t start, bool wordWrap, bool draw = true);

// File > Print Setup: the setup form of the print dialog on the application's
// printer; OK makes the choice the application's printer.
bool printSetup(HWND owner);

}  // namespace plat::print
