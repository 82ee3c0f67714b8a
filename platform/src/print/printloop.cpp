/*
 * Runs a print job or a preview through the overridable steps of a PrintSteps object. A job goes
 * from begin, which prepares the printer and starts the document, through the pages to end, which
 * closes or aborts it. The CPrintInfo handed to the steps carries the page number, the drawing
 * rectangle and the continue flag between them. A preview walks the same pages on a device context
 * of its own and may then start a real print. In a job the CDC only borrows the handle that
 * CPrintInfo deletes, so it has to be detached first.
 */
#include "platform/printloop.h"

#include <algorithm>

#include "platform/diaglog.h"
#include "platform/mfc.h"

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    // DoPreparePrinting replaces both with the page limits.
    m_pPD->m_pd.nFromPage = 0xFFFF;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
    if (m_pPD && m_pPD->m_pd.hDC) {
        ::DeleteDC(m_pPD->m_pd.hDC);
        m_pPD->m_pd.hDC = nullptr;
    }
    delete m_pPD;
}

namespace plat::print {

namespace {

// One page through the steps.
PrintJob::Page printPage(PrintSteps& steps, CDC& dc, CPrintInfo& info, UINT number) {
    info.m_nCurPage = number;
    // Runs before StartPage so that the job can end without an empty page, and before the
    // rectangle is made so that DPtoLP converts through the mapping set here.
    steps.OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting) return PrintJob::Page::Ended;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    if (dc.StartPage() < 0) return PrintJob::Page::Failed;
    // Applied again now that the page is open, as StartPage may reset the context; the continue
    // flag is not looked at this time.
    steps.OnPrepareDC(&dc, &info);
    steps.OnPrint(&dc, &info);
    return dc.EndPage() < 0 ? PrintJob::Page::Failed : PrintJob::Page::Printed;
}

// The pages from the first asked for to the last, as MFC walks them.
bool printPages(PrintSteps& steps, CDC& dc, CPrintInfo& info) {
    UINT last = info.GetToPage();
    UINT first = info.GetFromPage();
    // std::clamp needs its upper bound not below the lower, hence the max. With limits 1 to 5, a
    // last page of 0xFFFF becomes 5.
    last = std::clamp(last, info.GetMinPage(), std::max(info.GetMinPage(), info.GetMaxPage()));
    first = std::clamp(first, info.GetMinPage(), std::max(info.GetMinPage(), info.GetMaxPage()));
    int step = last >= first ? 1 : -1;
    // One step past the last page: from 5 to 2 the step is -1 and end is 1, so 5, 4, 3 and 2
    // print. A last page of 0xFFFF means the length is not known, and the walk relies on a step
    // clearing m_bContinuePrinting.
    UINT end = last == 0xFFFF ? 0xFFFF : last + step;
    for (UINT page = first; page != end; page += step) {
        const PrintJob::Page done = printPage(steps, dc, info, page);
        if (done == PrintJob::Page::Ended) break;
        if (done == PrintJob::Page::Failed) return false;
    }
    return true;
}
}  // namespace

PrintJob::~PrintJob() {
    // A job dropped before end is aborted.
    if (started_) end(false);
}

bool PrintJob::begin(bool direct) {
    info_.m_bDirect = direct ? TRUE : FALSE;
    if (!steps_.OnPreparePrinting(&info_) || !info_.m_pPD->m_pd.hDC) return false;
    dc_.Attach(info_.m_pPD->m_pd.hDC);
    dc_.m_bPrinting = TRUE;
    steps_.OnBeginPrinting(&dc_, &info_);
    title_ = steps_.printTitle();
    DOCINFO doc{sizeof(DOCINFO), title_.GetString(), nullptr, nullptr, 0};
    info_.m_nJobNumber = dc_.StartDoc(&doc);
    if (info_.m_nJobNumber == SP_ERROR) {
        // OnBeginPrinting has already run, so its counterpart runs too, while the CDC still holds
        // the handle.
        steps_.OnEndPrinting(&dc_, &info_);
        dc_.Detach();  // the print information deletes it
        AfxMessageBox("Failed to start print job.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    started_ = true;
    return true;
}

PrintJob::Page PrintJob::page(UINT number) { return printPage(steps_, dc_, info_, number); }

bool PrintJob::end(bool pagesWentWell) {
    if (!started_) return false;
    // Cleared first, so that the destructor does not close the job a second time.
    started_ = false;
    bool ended = (pagesWentWell ? dc_.EndDoc() : dc_.AbortDoc()) > 0;
    steps_.OnEndPrinting(&dc_, &info_);
    dc_.Detach();
    // A job the printer would not take must not pass for printed.
    if (pagesWentWell && !ended)
        AfxMessageBox(("\"" + title_.str() + "\" was not printed.\n" + lastJobError()).c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
    return pagesWentWell && ended;
}

BOOL PrintSteps::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void PrintSteps::OnPrepareDC(CDC*, CPrintInfo* info) {
    // With no page limit set the default is a single page: page 1 goes on, page 2 ends the job.
    // Views that find their length while printing override this.
    if (info) info->m_bContinuePrinting = info->GetMaxPage() != 0xFFFF || info->m_nCurPage == 1;
}

void PrintSteps::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView*) { OnEndPrinting(dc, info); }

BOOL PrintSteps::DoPreparePrinting(CPrintInfo* info) {
    if (!info || !info->m_pPD) return FALSE;
    CPrintDialog& pd = *info->m_pPD;
    pd.m_pd.nFromPage = static_cast<WORD>(info->GetMinPage());
    pd.m_pd.nToPage = static_cast<WORD>(info->GetMaxPage());
    if (info->m_bPreview || info->m_bDirect) {
        // Preview and direct printing show no dialog; a context already present is kept.
        if (!pd.m_pd.hDC) {
            plat::dialogs::usePrinter(pd.m_pd, applicationPrinter());
            if (!pd.CreatePrinterDC()) return FALSE;
        }
    } else {
        plat::dialogs::usePrinter(pd.m_pd, applicationPrinter());
        pd.m_pd.hwndOwner = printOwner();
        if (pd.DoModal() != IDOK) return FALSE;
        if (pd.GetDevMode()) setApplicationPrinter(Selection{pd.GetDeviceName().str(), *pd.GetDevMode()});
    }
    return pd.m_pd.hDC != nullptr;
}

bool PrintSteps::OnFilePrint(bool direct) {
    PrintJob job(*this);
    if (!job.begin(direct)) return false;
    return job.end(printPages(*this, job.dc(), job.info()));
}

bool PrintSteps::OnFilePrintPreview() {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    if (!OnPreparePrinting(&info) || !info.m_pPD->m_pd.hDC) return false;
    HDC preview = createPreviewDC(info.m_pPD->m_pd.hDC);
    CDC dc;
    dc.Attach(preview);
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);
    CString title = printTitle();
    DOCINFO doc{sizeof(DOCINFO), title.GetString(), nullptr, nullptr, 0};
    info.m_nJobNumber = dc.StartDoc(&doc);
    bool ok = info.m_nJobNumber > 0 && printPages(*this, dc, info);
    // Closed even when a page failed; only the dialog depends on ok.
    if (info.m_nJobNumber > 0) dc.EndDoc();
    plat::dialogs::PreviewRequest request;
    request.owner = printOwner();
    request.document = previewDocument(preview);
    request.title = title.str();
    if (ok) plat::dialogs::ask(request);
    // Cleans up before any real print, because OnFilePrint runs OnBeginPrinting again on this same
    // object.
    OnEndPrintPreview(&dc, &info, POINT{0, 0}, nullptr);
    dc.DeleteDC();
    // The preview's Print button prints the document as shown.
    if (ok && request.print) return OnFilePrint();
    return ok;
}

bool printSetup(HWND owner) {
    CPrintDialog dlg(TRUE);
    plat::dialogs::usePrinter(dlg.m_pd, applicationPrinter());
    dlg.m_pd.hwndOwner = owner;
    if (dlg.DoModal() != IDOK || !dlg.GetDevMode()) return false;
    // A cancelled dialog never gets here, so the application's printer stays as it was.
    setApplicationPrinter(Selection{dlg.GetDeviceName().str(), *dlg.GetDevMode()});
    return true;
}

}  // namespace plat::print
