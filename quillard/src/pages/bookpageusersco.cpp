// The "In Care Of" page: what it differs in from the reference page frame,
// and the two user choices.
#include "bookpageusersco.h"

#include "brastow/pagecontrols.h"
#include "quillard/kestraneusersco.h"

using brastow::controls::fieldText;

namespace {

// One table drives the frame's shared add and delete handling. keySelect stops at the equals sign,
// so it becomes a whole statement only once a userCOID is appended.
const ReferencePageTable kUsersCO{
    .templateId = bookpageUsersCO::kTemplate,
    .list = 0,  // one link at a time, no list of them
    .firstField = bookpageUsersCO::kPrimary,
    .family = KESTRANE_PAGE_FAMILY(UsersCO),
    .keySelect = "select * from usersCO where userCOID = ",
    .addOpenFailed = {"Unable to open and Add New User CO.", "Add New User"},
    .addRefused = {"Unable to Add New User CO.", "Add New User"},
    .deleteOpenFailed = {"Unable to open and delete User CO.", "Add New User"},
    .deleteFailed = {"Unable to open and delete User CO.", "Add New User"},
};

}  // namespace

bookpageUsersCO::bookpageUsersCO(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kUsersCO, &dlgbookpageUsersCO) {}

// Commands of the two user boxes are taken out before the frame's procedure sees them. Codes that
// userCommand does not know return FALSE and are not passed on to bookpageProc.
INT_PTR bookpageUsersCO::dlgbookpageUsersCO(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && (LOWORD(wParam) == kPrimary || LOWORD(wParam) == kCoUser)) {
        auto* page = static_cast<bookpageUsersCO*>(fromDialog(dialog));
        return page ? page->userCommand(dialog, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    }
    return bookpageProc(dialog, message, wParam, lParam);
}

BOOL bookpageUsersCO::userCommand(HWND dialog, int id, int code) {
    switch (code) {
        case CBN_SELCHANGE:
            if (id == kPrimary) {
                // UsersCOInit writes through the pointer, so both ids move together: a new primary
                // user replaces m_nCoUser with his linked co-user, or with -1 when he has none.
                m_nPrimary = bookpageChosenId(dialog, kPrimary);
                UsersCOInit(dialog, m_nPrimary, &m_nCoUser);
            } else {
                // Only the id changes here; Add and Delete stay as the last UsersCOInit left them,
                // and bookpageDeleteTarget looks the pair up afresh.
                m_nCoUser = bookpageChosenId(dialog, kCoUser);
            }
            return TRUE;
        case CBN_EDITCHANGE:
            if (id != kPrimary) return FALSE;
            // Emptying the primary text resets the page. Other typing has no effect until the list
            // is opened.
            if (fieldText(dialog, kPrimary, 255).IsEmpty()) SendMessage(dialog, WM_COMMAND, kReset, 0);
            return TRUE;
        case CBN_DROPDOWN:
            bookpageLookUpUsers(dialog, id);
            return TRUE;
        default:
            return FALSE;
    }
}

LONG bookpageUsersCO::bookpageFieldsClear(HWND dialog) {
    SendDlgItemMessage(dialog, kPrimary, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(dialog, kCoUser, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return S_OK;
}

// No primary user chosen: both ids -1, "Add" offered.
void bookpageUsersCO::bookpageFill(HWND dialog) {
    // Sent, not posted: the message passes through userCommand like a choice made by hand, and the
    // ids and buttons are settled when the call returns.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kPrimary, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, kPrimary)));
}

// With no coUserID pointer or no database the lookup is skipped and the page goes to its Add
// state.
int bookpageUsersCO::UsersCOInit(HWND dialog, LONG userID, LONG* coUserID) {
    LONG coUser = -1;
    if (coUserID && m_pDatabase) {
        *coUserID = -1;
        CString sql;
        // A single-value read keeps the last row's value: the first link by a select of its own.
        sql.Format(
            "select userIDCO from usersCO where userCOID = ( select min(userCOID) from usersCO "
            "where userID = %d )",
            userID);
        HRESULT status = S_OK;
        // Example: a user with links 7 (co-user 12) and 9 (co-user 15) gets min(userCOID) = 7, so
        // 12 is read.
        const LONG linked = m_pDatabase->GetTableID(sql, &status);
        if (status == S_OK) coUser = *coUserID = linked;
    }
    if (coUser < 1) {
        EnableWindow(GetDlgItem(dialog, kDelete), FALSE);
        EnableWindow(GetDlgItem(dialog, kAdd), TRUE);
        return FALSE;
    }
    SendDlgItemMessage(dialog, kCoUser, CB_RESETCONTENT, 0, 0);
    char last[256] = {}, first[256] = {}, middle[256] = {};
    // The three names are not used; the call only proves that the co-user still exists before he
    // is put in the list.
    if (FAILED(m_pDatabase->GetUserNames(coUser, last, first, middle))) return FALSE;  // the co-user is gone
    const CString name = m_pDatabase->GetName(coUser, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr);
    // The index CB_ADDSTRING returns is used for the item data and the selection, because a sorted
    // box may place the entry anywhere.
    const LRESULT index =
        SendDlgItemMessage(dialog, kCoUser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    SendDlgItemMessage(dialog, kCoUser, CB_SETITEMDATA, index, coUser);
    SendDlgItemMessage(dialog, kCoUser, CB_SETCURSEL, index, 0);
    EnableWindow(GetDlgItem(dialog, kDelete), TRUE);
    EnableWindow(GetDlgItem(dialog, kAdd), FALSE);
    bookpageSetDefault(dialog, kDelete);
    bookpageFocus(dialog, kCoUser);
    return TRUE;
}

LONG bookpageUsersCO::UsersCOInitNew(HWND) { return m_pDatabase->UsersCOAdd(); }

LONG bookpageUsersCO::UsersCOUpdate(HWND dialog, LONG userID, LONG coUserID) {
    kestraneUsersCO& link = *m_pDatabase->m_pUsersCO;
    link.userID = userID;
    link.userIDCO = coUserID;
    link.updt_dt = CTime::GetCurrentTime();
    // The shared row already holds the ids by now, but nothing is stored until both are 1 or more.
    if (userID < 1 || coUserID < 1) {
        MessageBox(dialog, "Must select Primary and CO User(s)", "Missing entries", MB_OK);
        return E_FAIL;
    }
    if (FAILED(bookpageStoreRow(&link))) return E_FAIL;
    return bookpageStored(dialog);
}

// The link of the two users chosen. A pair that no link joins (the co-user
// was changed after the link was shown) removes nothing and says so.
bool bookpageUsersCO::bookpageDeleteTarget(HWND, LONG* id) {
    *id = -1;
    // The result is true on each path; only *id tells whether a link was found, with -1 for none.
    if (m_nPrimary <= 0 || !m_pDatabase) return true;
    CString sql;
    // If the same pair is linked more than once, min picks the lowest userCOID, so one delete
    // concerns one link.
    sql.Format("select min(userCOID) from usersCO where userID = %d AND userIDCO = %d", m_nPrimary, m_nCoUser);
    HRESULT status = S_OK;
    const LONG link = m_pDatabase->GetTableID(sql, &status);
    if (status == S_OK && link > 0)
        *id = link;
    else
        MessageBox(nullptr, "Unable to open and delete User CO.", "Add New User", MB_OK);
    return true;
}
