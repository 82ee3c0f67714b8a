// The "Water Certificate Comments" dialog: a certificate's comments listed by
// date, one added, changed or deleted at a time.
#include "bookpagewatercertificatecomments.h"

#include "brastow/pagecontrols.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"

// Keeps one comment in hand, m_comment, and moves it between the edit field, the list and the
// database. A click on a row reads that comment into m_comment and the field; typing copies the
// field back into it. The button handlers pass m_comment to the add, save, delete or reset method
// and then call bookpageIsValid, which sets the buttons from the result. The database calls work
// on a copy, and the list is refreshed after a successful change. Without a list or a database the
// methods skip the steps that need them.
BEGIN_MESSAGE_MAP(bookpageWaterCertificateComments, CDialog)
ON_WM_SIZE()
ON_BN_CLICKED(bookpageWaterCertificateComments::kDelete, &bookpageWaterCertificateComments::OnButtonDelete)
ON_BN_CLICKED(bookpageWaterCertificateComments::kSave, &bookpageWaterCertificateComments::OnButtonSave)
ON_EN_CHANGE(bookpageWaterCertificateComments::kComment, &bookpageWaterCertificateComments::OnChangeEditComment)
ON_BN_CLICKED(bookpageWaterCertificateComments::kReset, &bookpageWaterCertificateComments::OnButtonReset)
END_MESSAGE_MAP()

namespace {}  // namespace

bookpageWaterCertificateComments::bookpageWaterCertificateComments(CWnd* parent, HWND pageWindow,
                                                                   bookpageWaterCertificate* page, quillardbook* book,
                                                                   kestraneCDatabase* db, LONG certificateID,
                                                                   RECT* rect, BOOL readOnly)
    : CDialog(kTemplate, parent, quillard::moduleHandle()),
      m_hPage(pageWindow),
      m_pPage(page),
      m_pBook(book),
      m_pDatabase(db),
      m_lCertificate(certificateID),
      m_bReadOnly(readOnly) {
    // Create runs OnInitDialog before it returns, and that already lists through m_comment, so the
    // record has to be blanked first.
    if (m_pDatabase) m_pDatabase->wccReset(&m_comment);
    if (!Create(kTemplate, parent)) return;
    // Only the corner of the rectangle counts: SWP_NOSIZE makes the two zero sizes ignored.
    if (rect) SetWindowPos(nullptr, rect->left, rect->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
}

bookpageWaterCertificateComments::~bookpageWaterCertificateComments() {
    // The list window goes before the dialog it sits in. Once m_pList is empty, a size message
    // during the teardown makes OnSize return without laying out.
    if (m_pList) {
        m_pList->DestroyWindow();
        m_pList.reset();
    }
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL bookpageWaterCertificateComments::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND dialog = GetSafeHwnd();
    if (m_pDatabase) {
        const CString name =
            m_pDatabase->GetTableCString("select certificateName from watercertificate where watercertificateID = " +
                                         CString(std::to_string(m_lCertificate)));
        if (!name.IsEmpty()) {
            CString caption;
            GetWindowText(caption);
            SetWindowText(caption + " - " + name);
        }
    }
    // The limit holds for what the user types or pastes; text set by the program may be longer.
    SendDlgItemMessage(kComment, EM_LIMITTEXT, 250, 0);
    // At the start there is neither a stored comment nor a text, so these three have nothing to
    // act on.
    for (int id : {kAdd, kDelete, kSave}) ::EnableWindow(::GetDlgItem(dialog, id), FALSE);
    ::EnableWindow(::GetDlgItem(dialog, kReset), TRUE);
    bookpageButtonProcessReadOnly();
    RECT client{};
    ::GetClientRect(dialog, &client);
    // The list takes about the upper two thirds. A client area of 400 by 300 gives left 15, top
    // 25, right 385 and bottom 300 - (100 + 25) = 175.
    const RECT area{client.left + 15, client.top + 25, client.right - 15, client.bottom - (client.bottom / 3 + 25)};
    m_pList = std::make_unique<CertificateCommentsList>(this, m_pPage, m_pDatabase, &area, this);
    // Without its list the dialog still opens; the other methods test m_pList before using it.
    if (m_pList->Init() != TRUE) {
        m_pList.reset();
        return TRUE;
    }
    m_pList->ShowWindow(SW_SHOW);
    // The certificate must be in the record before wccShowFind, which is given this record to list
    // by.
    m_comment.watercertificateID = m_lCertificate;
    m_pList->ListFree();
    if (m_pDatabase) m_pDatabase->wccShowFind(&m_comment, m_pList.get());
    return TRUE;
}

void bookpageWaterCertificateComments::bookpageButtonProcessReadOnly() {
    brastow::controls::hideWhenReadOnly(GetSafeHwnd(), m_bReadOnly != 0, {kAdd, kSave, kDelete});
}

// Overwrites the certificate, text, type and both dates but leaves the comment's key and seq
// alone, so a copy of a stored comment still names the same row afterwards. The return value is
// FALSE in each case and tells nothing.
BOOL bookpageWaterCertificateComments::bookpageFieldsGet(_WaterCertificateComment* c) {
    if (!c) return FALSE;
    c->watercertificateID = m_lCertificate;
    c->certificatecomment = brastow::controls::fieldText(GetSafeHwnd(), kComment);
    c->type = "db";
    c->dt = c->updt_dt = CTime::GetCurrentTime();
    return FALSE;
}

BOOL bookpageWaterCertificateComments::bookpageFieldsPut(_WaterCertificateComment* c) {
    if (c) SetDlgItemText(kComment, c->certificatecomment);
    return FALSE;
}

// A key of 1 or more means the comment is stored. New with text enables Add; stored with text
// enables Save and Delete; stored with the text emptied leaves Delete alone; new and empty enables
// none of them.
BOOL bookpageWaterCertificateComments::bookpageIsValid(_WaterCertificateComment* c) {
    if (!c || !GetSafeHwnd()) return FALSE;
    HWND dialog = GetSafeHwnd();
    const bool stored = c->watercertificatecomment >= 1;
    const bool text = !c->certificatecomment.IsEmpty();
    ::EnableWindow(::GetDlgItem(dialog, kAdd), !stored && text);
    ::EnableWindow(::GetDlgItem(dialog, kSave), stored && text);
    ::EnableWindow(::GetDlgItem(dialog, kDelete), stored);
    bookpageButtonProcessReadOnly();
    return FALSE;
}

// Inserts from a blank record filled from the field, so that nothing of a comment shown earlier
// goes into the new row. The caller's record is replaced only when the insert succeeds.
LONG bookpageWaterCertificateComments::bookpageAdd(_WaterCertificateComment* c) {
    if (!c || !m_pDatabase) return E_FAIL;
    _WaterCertificateComment fresh;
    m_pDatabase->wccReset(&fresh);
    bookpageFieldsGet(&fresh);
    // Its number within the certificate comes from the insert.
    const LONG hr = m_pDatabase->wccAdd(&fresh);
    if (hr == S_OK) {
        if (m_pList) m_pDatabase->wccShowFindOne(&fresh, m_pList.get());
        m_pDatabase->wccCopy(&fresh, c);
        if (m_pList) {
            // Each row carries the comment's key as item data, the same value bookpageCListOnClick
            // reads, so the new row is found wherever the list placed it.
            const LONG row = m_pList->itemDataFind(static_cast<DWORD_PTR>(fresh.watercertificatecomment));
            m_pList->SetCurSelection(row, TRUE);
            m_pList->GetListCtrl().EnsureVisible(row, FALSE);
        }
        GetDlgItem(kComment)->SetFocus();
    }
    return hr;
}

LONG bookpageWaterCertificateComments::bookpageSave(_WaterCertificateComment* c) {
    if (!c || !m_pDatabase) return E_FAIL;
    // Starting from a copy keeps the key and seq, which bookpageFieldsGet does not fill; on
    // failure the caller's record stays as it was.
    _WaterCertificateComment fresh = *c;
    bookpageFieldsGet(&fresh);
    const LONG hr = m_pDatabase->wccSave(&fresh);
    if (hr == S_OK) {
        if (m_pList) m_pDatabase->wccShowFindOne(&fresh, m_pList.get());
        m_pDatabase->wccCopy(&fresh, c);
        GetDlgItem(kComment)->SetFocus();
    }
    return hr;
}

LONG bookpageWaterCertificateComments::bookpageDelete(_WaterCertificateComment* c) {
    if (!c || !m_pDatabase) return E_FAIL;
    _WaterCertificateComment fresh = *c;
    bookpageFieldsGet(&fresh);
    // Copied before the delete as well, so the caller's record holds the field's present text even
    // when the delete fails.
    m_pDatabase->wccCopy(&fresh, c);
    const LONG hr = m_pDatabase->wccDelete(&fresh);
    if (hr == S_OK) {
        m_pDatabase->wccCopy(&fresh, c);
        if (m_pList) {
            // The list is emptied and read again for the certificate in c, instead of taking out
            // the one row.
            m_pList->ListFree();
            m_pList->SetCurSel(-1);
            m_pDatabase->wccShowFind(c, m_pList.get());
        }
        GetDlgItem(kComment)->SetFocus();
    }
    return hr;
}

void bookpageWaterCertificateComments::bookpageReset(_WaterCertificateComment* c) {
    SetDlgItemText(kComment, "");
    if (c && m_pDatabase) {
        m_pDatabase->wccReset(c);
        // The blank record must name this certificate again, since later listing goes by it.
        c->watercertificateID = m_lCertificate;
    }
    if (m_pList) m_pList->SetCurSelection(-1, FALSE);
    GetDlgItem(kComment)->SetFocus();
}

// Reads the row afresh into a copy, so a comment that can't be read leaves both the field and the
// caller's record unchanged. A key below 1 is not stored and is ignored.
void bookpageWaterCertificateComments::bookpageCertificateCommentShow(_WaterCertificateComment* c) {
    if (!c || !m_pDatabase || c->watercertificatecomment < 1) return;
    _WaterCertificateComment fresh = *c;
    if (m_pDatabase->wccGet(&fresh) != 0) return;
    SetDlgItemText(kComment, fresh.certificatecomment);
    m_pDatabase->wccCopy(&fresh, c);
    bookpageIsValid(c);
}

// Rebuilds the comment's identity from the row: the key from the item data, seq from the text of
// column 2. The comment in hand changes only after the read succeeds; text typed but not saved is
// then replaced.
void bookpageWaterCertificateComments::bookpageCListOnClick(LONG row) {
    if (row < 0 || !m_pList || !m_pDatabase) return;
    _WaterCertificateComment c;
    m_pDatabase->wccReset(&c);
    c.watercertificatecomment = static_cast<LONG>(m_pList->GetListCtrl().GetItemData(row));
    c.seq = std::atol(m_pList->listGetItemText(row, 2).GetString());
    if (m_pDatabase->wccGet(&c) != 0) return;
    m_comment = c;
    bookpageCertificateCommentShow(&m_comment);
}

// kAdd is 1, the standard OK id, so the Add button arrives here. The base method isn't called,
// because it would end the dialog and each add should leave it open.
void bookpageWaterCertificateComments::OnOK() {
    bookpageFieldsGet(&m_comment);
    bookpageAdd(&m_comment);
    bookpageIsValid(&m_comment);
}

// kDone is 2, the standard Cancel id, so Done and Escape both come here. The focus goes back to
// the page before the dialog ends.
void bookpageWaterCertificateComments::OnCancel() {
    if (m_hPage) ::SetFocus(::GetDlgItem(m_hPage, bookpageWaterCertificate::kFind));
    CDialog::OnCancel();
}

void bookpageWaterCertificateComments::OnButtonSave() {
    bookpageSave(&m_comment);
    bookpageIsValid(&m_comment);
}

void bookpageWaterCertificateComments::OnButtonDelete() {
    bookpageDelete(&m_comment);
    bookpageIsValid(&m_comment);
}

void bookpageWaterCertificateComments::OnChangeEditComment() {
    // Kept up with each edit, so the buttons follow whether the field holds text.
    m_comment.certificatecomment = brastow::controls::fieldText(GetSafeHwnd(), kComment);
    bookpageIsValid(&m_comment);
}

void bookpageWaterCertificateComments::OnButtonReset() {
    bookpageReset(&m_comment);
    bookpageIsValid(&m_comment);
}

void bookpageWaterCertificateComments::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    HWND dialog = GetSafeHwnd();
    HWND add = ::GetDlgItem(dialog, kAdd);
    // Before its controls exist there is nothing to lay out.
    if (!dialog || !add || !m_pList) return;
    RECT button{};
    ::GetWindowRect(add, &button);
    // The bottom third is for the text and buttons. At 500 by 300, t is 100: the list gets 478 by
    // 155 at (10, 20), the text 290 by 105 at (40, 190).
    const int bw = button.right - button.left, bh = button.bottom - button.top, t = cy / 3;
    auto place = [&](HWND w, int x, int y, int width, int height) {
        if (!w) return;
        // A negative width means the control keeps its present size and is only moved.
        if (width < 0) {
            RECT r{};
            ::GetWindowRect(w, &r);
            width = r.right - r.left;
            height = r.bottom - r.top;
        }
        ::MoveWindow(w, x, y, width, height, TRUE);
        ::ShowWindow(w, SW_SHOW);
    };
    place(::GetDlgItem(dialog, 1400), 5, 5, cx - 10, cy - (t + 20));
    place(m_pList->GetSafeHwnd(), 10, 20, cx - 22, cy - (t + 45));
    place(::GetDlgItem(dialog, 1404), 5, cy - t - 10, -1, -1);
    place(::GetDlgItem(dialog, kComment), 40, cy - t - 10, cx - 210, t + 5);
    // place() also shows what it moves, so in read-only mode these three must be passed over or
    // they would reappear.
    if (!m_bReadOnly) {
        place(add, cx - 163, cy - 2 * bh - 8, -1, -1);
        place(::GetDlgItem(dialog, kSave), cx - 160 + bw, cy - 2 * bh - 8, -1, -1);
        place(::GetDlgItem(dialog, kDelete), cx - 163, cy - bh - 5, -1, -1);
    }
    place(::GetDlgItem(dialog, kReset), cx - 160 + bw, cy - bh - 5, -1, -1);
    place(::GetDlgItem(dialog, kDone), cx - 160 + bw, cy - 3 * bh - 10, -1, -1);
    ::InvalidateRect(dialog, nullptr, TRUE);
    bookpageButtonProcessReadOnly();
}
