#include "reportpage.h"

#include "brastow/book.h"
#include "platform/winapi.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "reportframe.h"

namespace frame = quillard::reportframe;

reportPage::reportPage() = default;

reportPage::reportPage(book* owner, const char* caption, UINT index, kestraneCDatabase* database, LONG* result)
    : bookpage(owner, caption, index, result), m_pDatabase(database) {}

reportPage::~reportPage() = default;

LONG reportPage::openFrame(const char* caption, UINT index, UINT dialogTemplate, DLGPROC procedure) {
    LONG hr = bookpageInit(caption, index);
    if (hr == S_OK && !m_hDlg) {
        HWND made =
            CreateDialogParam(quillard::moduleHandle(), MAKEINTRESOURCE(dialogTemplate),
                              m_pBook ? m_pBook->GetSafeHwnd() : nullptr, procedure, reinterpret_cast<LPARAM>(this));
        if (made)
            m_hDlg = made;
        else
            hr = E_FAIL;
    }
    return hr;
}

LONG reportPage::bookpageDeInit() {
    m_pReport.reset();
    return bookpage::bookpageDeInit();
}

LONG reportPage::bookpageDestroy() {
    frame::destroyCalendars(&m_hCalStart, &m_hCalEnd);
    m_pReport.reset();
    if (m_hDlg) {
        SetWindowLongPtr(m_hDlg, DWLP_USER, 0);
        DestroyWindow(m_hDlg);
        m_hDlg = nullptr;
    }
    return bookpage::bookpageDestroy();
}

bookMfcSQL* reportPage::engine() const { return frame::engineOf(m_pBook); }

_ODBCRslt* reportPage::takeRequest() {
    _ODBCRslt* request = m_pRequest;
    m_pRequest = nullptr;
    return request;
}

void reportPage::bookpageRsltPrep() { frame::rsltPrep(m_pBook, m_rslt); }

void reportPage::bookpageRsltPrep(_ODBCRslt* request) { frame::rsltPrep(m_pBook, m_rslt, request); }

int reportPage::bookpageRsltStream(_ODBCRslt* request) { return frame::rsltStream(request); }

CString reportPage::bookpageRsltGet(_ODBCRslt* request) { return frame::rsltGet(m_pBook, request); }

CString reportPage::bookpageRsltGet() { return frame::rsltGet(m_pBook); }
