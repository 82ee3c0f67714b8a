// The reference page frame: construction, entering and leaving, read-only
// mode and the shared commands of every reference page.
#include "bookpagereference.h"

#include <vector>

#include "brastow/book.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/cstring.h"
#include "platform/diaglog.h"
#include "platform/recordset.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"

using brastow::controls::chosenListData;
using brastow::controls::fieldText;
using brastow::controls::listData;
using brastow::controls::listDataAt;
using brastow::controls::listTextAt;

namespace {

// A message without text is not shown, so a page's table can leave one out to stay silent in that
// case.
void show(const PageMessage& message, HWND owner = nullptr) {
    if (message.text) MessageBox(owner, message.text, message.caption, MB_OK);
}

using brastow::setCursor;

// Pages differ in their buttons; an id the dialog doesn't have is passed over.
void hide(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) ShowWindow(control, SW_HIDE);
}

}  // namespace

bookpageReference::bookpageReference(book* owner, const char* caption, UINT index, LONG* result,
                                     const ReferencePageTable& table, DLGPROC proc)
    : bookpageReference(owner, caption, index, result, table, proc, quillard::moduleHandle()) {}

// The outcome comes back through `result`, because the object exists even when it fails. m_hDlg is
// then null, which the other methods test for.
bookpageReference::bookpageReference(book* owner, const char* caption, UINT index, LONG* result,
                                     const ReferencePageTable& table, DLGPROC proc, HINSTANCE module)
    : bookpage(owner, caption, index, result), m_table(table) {
    // The data book's database object; pages reach the data only through it.
    if (auto* data = ownerAs<quillardbook>()) m_pDatabase = data->m_pDatabase;
    *result = bookpageInit(caption, index);
    // A base page that did not initialise gets no window.
    if (*result != S_OK) return;
    // WM_INITDIALOG runs inside the call, before the handle is kept here: the
    // page stays hidden and empty until its book first changes to it.
    m_hDlg = CreateDialogParam(module, MAKEINTRESOURCE(table.templateId), owner ? owner->GetSafeHwnd() : nullptr, proc,
                               reinterpret_cast<LPARAM>(this));
    if (!m_hDlg) *result = E_FAIL;
}

// The call is qualified because a destructor can't dispatch to a derived class, whose part is
// already gone.
bookpageReference::~bookpageReference() { bookpageReference::bookpageDestroy(); }

LONG bookpageReference::bookpageDestroy() {
    // bookpageRelease runs while the window and its controls still exist. Clearing DWLP_USER next
    // makes fromDialog return null for the messages DestroyWindow sends, so bookpageProc ignores
    // them. IsWindow covers a dialog that was already destroyed along with its parent.
    if (m_hDlg && IsWindow(m_hDlg)) {
        bookpageRelease(m_hDlg);
        SetWindowLongPtr(m_hDlg, DWLP_USER, 0);
        DestroyWindow(m_hDlg);
    }
    // Makes a second call harmless, such as the destructor's after an explicit destroy.
    m_hDlg = nullptr;
    return bookpage::bookpageDestroy();
}

// Null until WM_INITDIALOG has stored the page and again once bookpageDestroy has cleared it, so
// callers must test the result.
bookpageReference* bookpageReference::fromDialog(HWND dialog) {
    return reinterpret_cast<bookpageReference*>(GetWindowLongPtr(dialog, DWLP_USER));
}

LONG bookpageReference::bookpageChanging() {
    if (!m_hDlg) return S_OK;
    // Leaving comes before hiding: the kReset it sends ends in bookpageChange, which shows the
    // window again.
    bookpageLeave(m_hDlg);
    ShowWindow(m_hDlg, SW_HIDE);
    return S_OK;
}

void bookpageReference::bookpageLeave(HWND dialog) {
    if (m_pDatabase) close();
    // Sent as messages rather than called, so that the dialog procedure the page was created with
    // sees both commands.
    SendMessage(dialog, WM_COMMAND, kReset, 0);
    SendMessage(dialog, WM_COMMAND, kOK, 0);
}

// Puts the page in its starting state: empty fields, a full list, Add as the default button and
// the focus in the first field. Without a window it does nothing but set the cursor, which is what
// happens during WM_INITDIALOG.
LONG bookpageReference::bookpageChange() {
    setCursor(IDC_WAIT);
    if (m_hDlg) {
        bookpageFieldsClear(m_hDlg);
        // m_listKept is raised by changeAfterStore when the list has already been put right entry
        // by entry; filling it again would only repeat the read.
        if (m_pDatabase && !m_listKept) bookpageFill(m_hDlg);
        if (m_table.change == ChangeButtons::Set) bookpageButtons(m_hDlg, false);
        // SWP_NOSIZE makes the two zeros meaningless: the page is moved to 2, 27 inside its parent
        // and keeps its size.
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(m_hDlg, SW_SHOW);
        bookpageSetDefault(m_hDlg, kAdd);
        bookpageFocus(m_hDlg, m_table.firstField);
    }
    setCursor(IDC_ARROW);
    return S_OK;
}

void bookpageReference::bookpageShow(BOOL show) {
    // Refilled goes through this class's own change and so reloads the list, while Kept names the
    // base versions and leaves the fields and the list as they were.
    switch (m_table.bookShown) {
        case BookShown::Changed:
            bookpage::bookpageShow(show);
            break;
        case BookShown::Refilled:
            if (show)
                bookpageChange();
            else
                bookpageChanging();
            break;
        case BookShown::Kept:
            if (show)
                bookpage::bookpageChange();
            else
                bookpage::bookpageChanging();
            break;
    }
}

void bookpageReference::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    for (int id : bookpageReadOnlyButtons()) hide(m_hDlg, id);
}

std::vector<int> bookpageReference::bookpageReadOnlyButtons() const {
    // Starts with the first list's buttons. A page with a second list adds that list's three, so
    // both become read-only together.
    std::vector<int> ids{kAdd, kDelete, kSave};
    if (const RecordList* second = bookpageSecondList())
        ids.insert(ids.end(), {second->add, second->remove, second->save});
    return ids;
}

// A modeless dialog gets its Tab, arrow and Enter handling only if the message loop offers it each
// message this way.
BOOL bookpageReference::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

// ---- the dialog procedure's shared part

INT_PTR bookpageReference::bookpageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam is the page that the constructor gave to CreateDialogParam. It is stored before
    // initDialog so that commands sent during set-up find it. FALSE tells Windows not to set the
    // focus itself.
    if (message == WM_INITDIALOG) {
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        if (auto* page = reinterpret_cast<bookpageReference*>(lParam)) page->initDialog(dialog);
        return FALSE;
    }
    bookpageReference* page = fromDialog(dialog);
    // Some messages arrive before WM_INITDIALOG, when no page is stored yet; they get the default
    // handling.
    if (!page || message != WM_COMMAND) return FALSE;
    return page->command(dialog, LOWORD(wParam), HIWORD(wParam));
}

// Works on the `dialog` argument throughout, because m_hDlg is not assigned until
// CreateDialogParam returns.
void bookpageReference::initDialog(HWND dialog) {
    for (const auto& limit : m_table.limits) SendDlgItemMessage(dialog, limit.id, EM_LIMITTEXT, limit.chars, 0);
    SendDlgItemMessage(dialog, m_table.list, LB_SETHORIZONTALEXTENT, 500, 0);
    bookpageChange();  // no window kept yet: nothing to fill
    ShowWindow(dialog, SW_HIDE);
    // An initFocus of 0 means the page asks for no focus when it is created.
    if (m_table.initFocus) {
        bookpageSetDefault(dialog, kAdd);
        bookpageFocus(dialog, m_table.initFocus);
    }
}

// TRUE means the command was handled here; FALSE leaves it to the caller. A page without Save
// reports kSave as unhandled, while kOK is swallowed so that Enter doesn't close anything.
BOOL bookpageReference::command(HWND dialog, int id, int code) {
    if (id == m_table.list) {
        if (code != LBN_SELCHANGE) return FALSE;
        // Sent back through the dialog as kSelect, so that a click in the list and the command
        // itself take the same path.
        SendMessage(dialog, WM_COMMAND, kSelect, 0);
        return TRUE;
    }
    if (const RecordList* second = bookpageSecondList())
        if (id == second->list || id == second->add || id == second->save || id == second->remove)
            return secondCommand(dialog, *second, id, code);
    switch (id) {
        case kSelect:
            select(dialog);
            return TRUE;
        case kAdd:
            add(dialog);
            return TRUE;
        case kSave:
            if (!bookpageHasSave()) return FALSE;
            save(dialog);
            return TRUE;
        case kDelete:
            remove(dialog);
            return TRUE;
        case kReset:
            reset(dialog);
            return TRUE;
        case kOK:
            return TRUE;
        default:
            return FALSE;
    }
}

// command has already matched the id to one of the second list's four controls, so the last branch
// can only be its remove button.
BOOL bookpageReference::secondCommand(HWND dialog, const RecordList& second, int id, int code) {
    if (id == second.list) {
        if (code != LBN_SELCHANGE) return FALSE;
        // The buttons switch to changing an entry only if the page took the selection; otherwise
        // they stay ready for an add.
        if (bookpageSecondSelect(dialog)) {
            EnableWindow(GetDlgItem(dialog, second.add), FALSE);
            EnableWindow(GetDlgItem(dialog, second.save), TRUE);
            EnableWindow(GetDlgItem(dialog, second.remove), TRUE);
            bookpageSetDefault(dialog, second.save);
        }
    } else if (id == second.add) {
        bookpageSecondAdd(dialog);
    } else if (id == second.save) {
        bookpageSecondSave(dialog);
    } else {
        bookpageSecondDelete(dialog);
    }
    return TRUE;
}

void bookpageReference::select(HWND dialog) {
    const LRESULT index = SendDlgItemMessage(dialog, m_table.list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL answers LB_ERR, which is negative, when nothing is chosen.
    if (index < 0) return;
    const CString text = listTextAt(GetDlgItem(dialog, m_table.list), index);
    m_nRecordID = static_cast<LONG>(listData(dialog, m_table.list, index));
    // An entry with -1 as its data stands for no record, so nothing is loaded.
    if (m_nRecordID == -1) return;
    bookpageSelect(dialog, text);
    m_bLoaded = TRUE;
    bookpageButtons(dialog, true);
    bookpageSetDefault(dialog, bookpageHasSave() ? kSave : kDelete);
    bookpageFocus(dialog, m_table.firstField);
}

// Add, Save and Delete: from the click until the list is put right and the
// page changed, a run with no Cancel (StoredPress); a box of the page (a
// refusal, a reminder) stands it down while it is up.
void bookpageReference::add(HWND dialog) {
    if (!m_pDatabase) return;
    StoredPress stored(dialog);
    LONG added = -1;
    // Opened to add one row: no row of the table is read.
    if (FAILED(openToAdd())) {
        // With no message set for this failure the page is left exactly as it is, entries
        // included; otherwise the user is told and the page starts afresh.
        if (!m_table.addOpenFailed.text) return;
        show(m_table.addOpenFailed);
        bookpageChange();
        return;
    }
    if (FAILED(bookpageRecordInitNew(dialog))) {
        show(m_table.addRefused);
    } else if (SUCCEEDED(bookpageRecordUpdate(dialog))) {
        // The new row's key is taken before close() and kept in `added`, so that listStored can
        // read back just that row.
        if (m_table.entries) added = m_pDatabase->bookpageFindMemberKey(*m_table.entries);
        bookpageRecordInit(dialog);
        bookpageFieldsClear(dialog);
        forgetRecord();
        bookpageButtons(dialog, false);
    } else if (m_table.refusedUpdate == RefusedUpdate::EntriesKept) {
        close();  // drops the row that was not stored; the entries stay to be mended
        return;
    }
    // Closing drops a row that was not stored.
    close();
    // kNotListed says the row had no entry before, so listStored has none to remove.
    const bool kept = listStored(dialog, added, kNotListed);
    changeAfterStore(kept);
}

void bookpageReference::save(HWND dialog) {
    if (!m_pDatabase) return;
    StoredPress stored(dialog);
    // Both are noted before anything changes: forgetRecord sets the id to -1, and the entry's old
    // position is needed to replace it afterwards.
    const LONG saved = m_nRecordID;
    const LRESULT at = SendDlgItemMessage(dialog, m_table.list, LB_GETCURSEL, 0, 0);
    if (!m_bLoaded) {
        if (m_table.idleSave == IdleSave::ChangesPage) bookpageChange();
        return;
    }
    if (FAILED(open(keySelect(m_nRecordID)))) {
        show(m_table.saveOpenFailed);
        bookpageChange();
        return;
    }
    // The record may have gone since it was listed: no row to edit, nothing stored.
    if (FAILED((m_pDatabase->*m_table.family.edit)())) {
        // The table names the database object's member function for its kind of record, so one
        // save serves all pages built on this class.
        show(m_table.saveOpenFailed);
    } else if (SUCCEEDED(bookpageRecordSave(dialog))) {
        bookpageFieldsClear(dialog);
        forgetRecord();
        bookpageButtons(dialog, false);
    } else if (m_table.refusedUpdate == RefusedUpdate::EntriesKept) {
        close();  // drops the change; the record stays in hand with the entries
        return;
    }
    close();
    // Needed for the refused paths, which come here without forgetRecord: the next Save must not
    // take the old record as loaded.
    m_bLoaded = FALSE;
    const bool kept = listStored(dialog, saved, at);
    changeAfterStore(kept);
}

// The row deleted is the one whose id the target gives and the delete checks.
void bookpageReference::remove(HWND dialog) {
    if (!m_pDatabase) return;
    LONG target = -1;
    if (!bookpageDeleteTarget(dialog, &target)) return;
    m_nRecordID = target;
    const LRESULT at = SendDlgItemMessage(dialog, m_table.list, LB_GETCURSEL, 0, 0);
    StoredPress stored(dialog);
    bool kept = false;
    // An id not above 0 deletes nothing, but the page is still changed, and its list filled again.
    if (m_nRecordID > 0) {
        if (FAILED(open(keySelect(m_nRecordID)))) {
            show(m_table.deleteOpenFailed);
        } else {
            // A refusal is the database object's own box (0, or E_ABORT where
            // the caller acts on it); only a failure is reported here.
            const LONG result = (m_pDatabase->*m_table.family.remove)(m_nRecordID);
            if (result == 0)
                bookpageDeleted(dialog);
            else if (result != E_ABORT)
                show(m_table.deleteFailed);
            close();
            forgetRecord();
            bookpageFieldsClear(dialog);
            // This runs after a refused delete too. listStored reads the row again: if it is still
            // there its entry is put back, and if it is gone the entry just disappears.
            kept = listStored(dialog, target, at);
            bookpageButtons(dialog, false);
        }
    }
    changeAfterStore(kept);
}

bool bookpageReference::bookpageDeleteTarget(HWND dialog, LONG* id) {
    // The target is the list's chosen entry, whether or not it was loaded into the fields. Without
    // a choice `id` is left untouched.
    const LRESULT data = chosenListData(dialog, m_table.list);
    if (data == LB_ERR) return false;
    *id = static_cast<LONG>(data);
    return true;
}

bool bookpageReference::bookpageLoadedRecord(LONG* id) const {
    // Gives the record loaded into the fields, which need not be the entry now chosen in the list.
    if (!m_bLoaded) return false;
    *id = m_nRecordID;
    return true;
}

void bookpageReference::reset(HWND dialog) {
    bookpageFieldsClear(dialog);
    forgetRecord();
    if (m_table.reset == ResetList::Refilled && m_pDatabase) bookpageListRefill(dialog);
    bookpageButtons(dialog, false);
    bookpageChange();
}

// Brings the list in line with one added, changed or deleted row without reading the whole table.
// False means it fell back to a full refill, because the page has no entry query or the read
// failed, and the next change then fills the list as usual.
bool bookpageReference::listStored(HWND dialog, LONG id, LRESULT at) {
    CString text;
    const LONG read = m_table.entries ? m_pDatabase->bookpageFindEntry(*m_table.entries, id, &text) : E_FAIL;
    if (FAILED(read)) {
        bookpageListRefill(dialog);
        return false;
    }
    HWND list = GetDlgItem(dialog, m_table.list);
    if (id > 0 && at != kNotListed) {
        // Where the entry stood; else looked for (a list changed meanwhile).
        if (at < 0 || listDataAt(list, at) != id) {
            at = -1;
            const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count && at < 0; ++i)
                if (listDataAt(list, i) == id) at = i;
        }
        if (at >= 0) SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(at), 0);
    }
    if (read == S_OK) {
        // The box puts it after the names equal to it; a fill adds the rows
        // in key order, so it goes before those of higher keys.
        LRESULT placed = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        // Say the list holds two equal names with ids 3 and 9 and the new row has id 5. The box
        // places it after both; the loop steps back past 9 and stops at 3, so the entry goes
        // between them. Names are compared without regard to case.
        LRESULT before = placed;
        while (before > 0 && listDataAt(list, before - 1) > id &&
               plat::equalsNoCase(listTextAt(list, before - 1).GetString(), text.GetString()))
            --before;
        if (placed >= 0 && before != placed) {
            // LB_INSERTSTRING puts the text exactly where it is told, without sorting, so the
            // first entry is removed and inserted again.
            SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(placed), 0);
            placed = SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(before),
                                 reinterpret_cast<LPARAM>(text.GetString()));
        }
        // The id is attached last, since deleting the first entry would have dropped it. A
        // negative `placed` means the box took no entry.
        if (placed >= 0) SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(placed), id);
    }
    // As a fill leaves it: nothing chosen, its first entry at the top.
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    return true;
}

void bookpageReference::changeAfterStore(bool listKept) {
    // The flag covers this one change; left raised, later changes would show an old list.
    m_listKept = listKept;
    bookpageChange();
    m_listKept = false;
}

void bookpageReference::forgetRecord() {
    // Id and flag are cleared together: save and bookpageLoadedRecord go by the flag, so an id of
    // -1 must not count as loaded.
    m_nRecordID = -1;
    m_bLoaded = FALSE;
}

CString bookpageReference::keySelect(LONG id) const {
    CString sql;
    // The table's text must end just where the number belongs, as the id is appended with nothing
    // between.
    sql.Format("%s%d", m_table.keySelect, id);
    return sql;
}

// ---- shared steps of the pages' own operations

void bookpageReference::bookpageButtons(HWND dialog, bool recordInHand) {
    // Add and the pair of Delete and Save exclude each other: a loaded record can be changed or
    // removed, an empty page can only add.
    EnableWindow(GetDlgItem(dialog, kDelete), recordInHand);
    EnableWindow(GetDlgItem(dialog, kAdd), !recordInHand);
    EnableWindow(GetDlgItem(dialog, kSave), recordInHand);
}

LONG bookpageReference::bookpageStoreRow(CRecordset* set) {
    try {
        // The set must already be in add or edit mode. A null set and an Update that stored
        // nothing share one message, while an exception shows its own text.
        if (set && set->Update()) return S_OK;
        MessageBox(nullptr, "Unable to update, no data affected.", "Update failed.", MB_OK);
    } catch (const CException& e) {
        MessageBox(nullptr, e.what(), "Update failed.", MB_OK);
    }
    return E_FAIL;
}

LONG bookpageReference::bookpageStoreRowSilently(CRecordset* set) {
    try {
        // For callers that report a failure themselves: no box appears, and only an exception is
        // logged.
        if (set && set->Update()) return S_OK;
    } catch (const CException& e) {
        plat::diag::log("pages: a row was not stored: %s", e.what());
    }
    return E_FAIL;
}

LONG bookpageReference::bookpageStored(HWND dialog) {
    // The buttons are off so that nothing can be pressed during the pause, and they are not turned
    // on again here; add and save do that through bookpageButtons when the update has succeeded.
    for (int id : {kDelete, kAdd, kSave}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    setCursor(IDC_WAIT);
    storedPause(1500, dialog);
    setCursor(IDC_ARROW);
    return S_OK;
}

void bookpageReference::bookpageSetDefault(HWND dialog, int id) { SendMessage(dialog, DM_SETDEFID, id, 0); }

LONG bookpageReference::bookpageChosenId(HWND dialog, int combo) { return brastow::controls::chosenId(dialog, combo); }

void bookpageReference::bookpageLookUpUsers(HWND dialog, int combo) {
    // A last name, then after a comma a first name, as every holder box reads it.
    const CString typed = fieldText(dialog, combo, 255);
    // With nothing typed or no database object the box keeps its present entries.
    if (!typed.IsEmpty() && m_pDatabase)
        m_pDatabase->bookpageShowUsers(dialog, combo, m_pDatabase->bookpageUsersQueryFormat(typed));
}

void bookpageReference::bookpageFocus(HWND dialog, int id) {
    if (HWND control = GetDlgItem(dialog, id)) SetFocus(control);
}

void bookpageReference::bookpageFocusAfterChoice(HWND dialog, int combo, int next) {
    brastow::controls::focusAfterChoice(dialog, combo, next);
}
