// The reference page frame: construction, entering and leaving, read-only
// mode and the shared commands of every reference page.
#include "quillard/bookpagereference.h"

#include "brastow/book.h"
#include "platform/clock.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"

namespace {

void show(const PageMessage& message, HWND owner = nullptr) {
    if (message.text) MessageBox(owner, message.text, message.caption, MB_OK);
}

void setCursor(LPCSTR cursor) { SetCursor(LoadCursor(nullptr, cursor)); }

// The data book's database object; pages reach the data only through it.
kestraneCDatabase* databaseOf(book* owner) {
    auto* data = dynamic_cast<quillardbook*>(owner);
    return data ? data->m_pDatabase : nullptr;
}

}  // namespace

bookpageReference::bookpageReference(book* owner, const char* caption, UINT index, LONG* result,
                                     const ReferencePageTable& table, DLGPROC proc)
    : bookpage(owner, caption, index, result), m_table(table), m_pDatabase(databaseOf(owner)) {
    *result = bookpageInit(caption, index);
    if (*result != S_OK) return;
    // WM_INITDIALOG runs inside the call, before the handle is kept here: the
    // page stays hidden and empty until its book first changes to it.
    m_hDlg = CreateDialogParam(quillard::moduleHandle(), MAKEINTRESOURCE(table.templateId),
                               owner ? owner->GetSafeHwnd() : nullptr, proc, reinterpret_cast<LPARAM>(this));
    if (!m_hDlg) *result = E_FAIL;
}

// The dialog goes with its page, so that no window is left that names it.
bookpageReference::~bookpageReference() {
    if (m_hDlg && IsWindow(m_hDlg)) {
        SetWindowLongPtr(m_hDlg, DWLP_USER, 0);
        DestroyWindow(m_hDlg);
    }
    m_hDlg = nullptr;
}

bookpageReference* bookpageReference::fromDialog(HWND dialog) {
    return reinterpret_cast<bookpageReference*>(GetWindowLongPtr(dialog, DWLP_USER));
}

LONG bookpageReference::bookpageChanging() {
    if (!m_hDlg) return S_OK;
    if (m_pDatabase) (m_pDatabase->*m_table.close)();
    SendMessage(m_hDlg, WM_COMMAND, kReset, 0);
    SendMessage(m_hDlg, WM_COMMAND, kOK, 0);
    ShowWindow(m_hDlg, SW_HIDE);
    return S_OK;
}

LONG bookpageReference::bookpageChange() {
    setCursor(IDC_WAIT);
    if (m_hDlg) {
        bookpageFieldsClear(m_hDlg);
        if (m_pDatabase) bookpageFill(m_hDlg);
        bookpageButtons(m_hDlg, false);
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(m_hDlg, SW_SHOW);
        bookpageSetDefault(m_hDlg, kAdd);
        bookpageFocus(m_hDlg, m_table.firstField);
    }
    setCursor(IDC_ARROW);
    return S_OK;
}

void bookpageReference::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    for (int id : {kAdd, kDelete, kSave})
        if (HWND button = GetDlgItem(m_hDlg, id)) ShowWindow(button, SW_HIDE);
}

BOOL bookpageReference::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

// ---- the dialog procedure's shared part

INT_PTR bookpageReference::bookpageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (auto* page = reinterpret_cast<bookpageReference*>(lParam)) page->initDialog(dialog);
        return FALSE;
    }
    bookpageReference* page = fromDialog(dialog);
    if (!page || message != WM_COMMAND) return FALSE;
    return page->command(dialog, LOWORD(wParam), HIWORD(wParam));
}

void bookpageReference::initDialog(HWND dialog) {
    for (const auto& limit : m_table.limits) SendDlgItemMessage(dialog, limit.id, EM_LIMITTEXT, limit.chars, 0);
    SendDlgItemMessage(dialog, m_table.list, LB_SETHORIZONTALEXTENT, 500, 0);
    bookpageChange();  // no window kept yet: nothing to fill
    ShowWindow(dialog, SW_HIDE);
    if (m_table.initFocus) {
        bookpageSetDefault(dialog, kAdd);
        bookpageFocus(dialog, m_table.initFocus);
    }
}

BOOL bookpageReference::command(HWND dialog, int id, int code) {
    if (id == m_table.list) {
        if (code != LBN_SELCHANGE) return FALSE;
        SendMessage(dialog, WM_COMMAND, kSelect, 0);
        return TRUE;
    }
    switch (id) {
        case kSelect: select(dialog); return TRUE;
        case kAdd: add(dialog); return TRUE;
        case kSave: save(dialog); return TRUE;
        case kDelete: remove(dialog); return TRUE;
        case kReset: reset(dialog); return TRUE;
        case kOK: return TRUE;
        default: return FALSE;
    }
}

void bookpageReference::select(HWND dialog) {
    const LRESULT index = SendDlgItemMessage(dialog, m_table.list, LB_GETCURSEL, 0, 0);
    if (index < 0) return;
    CString text;
    const LRESULT length = SendDlgItemMessage(dialog, m_table.list, LB_GETTEXTLEN, index, 0);
    if (length > 0) {
        SendDlgItemMessage(dialog, m_table.list, LB_GETTEXT, index,
                           reinterpret_cast<LPARAM>(text.GetBufferSetLength(static_cast<int>(length))));
        text.ReleaseBuffer();
    }
    m_nRecordID = static_cast<LONG>(SendDlgItemMessage(dialog, m_table.list, LB_GETITEMDATA, index, 0));
    if (m_nRecordID == -1) return;
    bookpageSelect(dialog, text);
    m_bLoaded = TRUE;
    bookpageButtons(dialog, true);
    bookpageSetDefault(dialog, kSave);
    bookpageFocus(dialog, m_table.firstField);
}

void bookpageReference::add(HWND dialog) {
    if (!m_pDatabase) return;
    if (FAILED((m_pDatabase->*m_table.open)(nullptr))) {
        if (!m_table.addOpenFailed.text) return;
        show(m_table.addOpenFailed);
        bookpageChange();
        return;
    }
    if (FAILED(bookpageRecordInitNew(dialog))) {
        show(m_table.addRefused);
    } else if (SUCCEEDED(bookpageRecordUpdate(dialog))) {
        bookpageRecordInit(dialog);
        bookpageFieldsClear(dialog);
        forgetRecord();
        bookpageButtons(dialog, false);
    }
    // Closing drops a row that was not stored.
    (m_pDatabase->*m_table.close)();
    bookpageListRefill(dialog);
    bookpageChange();
}

void bookpageReference::save(HWND dialog) {
    if (!m_pDatabase) return;
    if (!m_bLoaded) {
        if (m_table.idleSaveChanges) bookpageChange();
        return;
    }
    if (FAILED((m_pDatabase->*m_table.open)(keySelect(m_nRecordID)))) {
        show(m_table.saveOpenFailed);
        bookpageChange();
        return;
    }
    // The record may have gone since it was listed: no row to edit, nothing stored.
    if (FAILED((m_pDatabase->*m_table.edit)())) {
        show(m_table.saveOpenFailed);
    } else if (SUCCEEDED(bookpageRecordUpdate(dialog))) {
        bookpageFieldsClear(dialog);
        forgetRecord();
        bookpageButtons(dialog, false);
    }
    (m_pDatabase->*m_table.close)();
    m_bLoaded = FALSE;
    bookpageListRefill(dialog);
    bookpageChange();
}

// The row deleted is the one whose id the list gives and the delete checks.
void bookpageReference::remove(HWND dialog) {
    if (!m_pDatabase) return;
    const LRESULT index = SendDlgItemMessage(dialog, m_table.list, LB_GETCURSEL, 0, 0);
    if (index < 0) return;
    m_nRecordID = static_cast<LONG>(SendDlgItemMessage(dialog, m_table.list, LB_GETITEMDATA, index, 0));
    if (m_nRecordID > 0) {
        if (FAILED((m_pDatabase->*m_table.open)(keySelect(m_nRecordID)))) {
            show(m_table.deleteOpenFailed);
        } else {
            // A refusal is the database object's own box; only a failure is reported here.
            if ((m_pDatabase->*m_table.remove)(m_nRecordID) != 0) show(m_table.deleteFailed);
            (m_pDatabase->*m_table.close)();
            forgetRecord();
            bookpageFieldsClear(dialog);
            bookpageListRefill(dialog);
            bookpageButtons(dialog, false);
        }
    }
    bookpageChange();
}

void bookpageReference::reset(HWND dialog) {
    bookpageFieldsClear(dialog);
    forgetRecord();
    if (m_table.resetRefills && m_pDatabase) bookpageListRefill(dialog);
    bookpageButtons(dialog, false);
    bookpageChange();
}

void bookpageReference::forgetRecord() {
    m_nRecordID = -1;
    m_bLoaded = FALSE;
}

CString bookpageReference::keySelect(LONG id) const {
    CString sql;
    sql.Format("%s%d", m_table.keySelect, id);
    return sql;
}

// ---- shared steps of the pages' own operations

void bookpageReference::bookpageButtons(HWND dialog, bool recordInHand) {
    EnableWindow(GetDlgItem(dialog, kDelete), recordInHand);
    EnableWindow(GetDlgItem(dialog, kAdd), !recordInHand);
    EnableWindow(GetDlgItem(dialog, kSave), recordInHand);
}

LONG bookpageReference::bookpageStoreRow(CRecordset* set) {
    try {
        if (set && set->Update()) return S_OK;
        MessageBox(nullptr, "Unable to update, no data affected.", "Update failed.", MB_OK);
    } catch (const CException& e) {
        MessageBox(nullptr, e.what(), "Update failed.", MB_OK);
    }
    return E_FAIL;
}

LONG bookpageReference::bookpageStored(HWND dialog) {
    for (int id : {kDelete, kAdd, kSave}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    setCursor(IDC_WAIT);
    Sleep(1500);
    setCursor(IDC_ARROW);
    return S_OK;
}

CString bookpageReference::bookpageFieldText(HWND dialog, int id, int size) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    GetDlgItemText(dialog, id, buffer.data(), size);
    return CString(buffer.data());
}

void bookpageReference::bookpageSetDefault(HWND dialog, int id) { SendMessage(dialog, DM_SETDEFID, id, 0); }

void bookpageReference::bookpageFocus(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) SetFocus(control);
}
