// The "User Gates/Meters" page: what it differs in from the reference page
// frame, the user look-up and the gate choice.
#include "bookpagegateuser.h"

#include "brastow/pagecontrols.h"
#include "quillard/kestranewatergateuser.h"

using brastow::controls::fieldText;

namespace {

// Assigns gates to users: a user is looked up, the gates assigned to that user fill the list, and
// a gate picked from the combo is either offered for Add or put in hand for Delete. The state is
// three ids, m_nUser, m_nGate and m_nAssignment, with -1 for none, together with the frame's
// m_bLoaded. The list carries gate ids, while a delete needs the id of the assignment row, so
// bookpageSelect turns the user and gate pair into that row's id. The user has to be chosen before
// a gate, as the queries for both the list and the assignment depend on m_nUser.
const ReferencePageTable kGateUsers{
    .templateId = bookpageGateUser::kTemplate,
    .list = bookpageGateUser::kList,
    .firstField = bookpageGateUser::kUser,
    .family = KESTRANE_PAGE_FAMILY(WaterGateUser),
    .keySelect = "select * from WaterGateUser where watergateuserID = ",
    .addOpenFailed = {"Unable to open and Add New Water Gate User.", "Add New Water Gate User"},
    .addRefused = {"Unable to Add New Water Gate.", "Add New Water Gate"},
    .deleteOpenFailed = {"Unable to Delete Water Gate User.", "Delete Water Gate User"},
    .deleteFailed = {"Unable to Delete Water Gate User.", "Delete Water Gate User"},
    .bookShown = BookShown::Refilled,
};

}  // namespace

bookpageGateUser::bookpageGateUser(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kGateUsers, &dlgbookpageGateUser) {}

INT_PTR bookpageGateUser::dlgbookpageGateUser(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* page = static_cast<bookpageGateUser*>(fromDialog(dialog));
    if (message == WM_COMMAND && page) {
        // Notifications of the user combo end here with the result of userCommand. The codes it
        // does not handle return FALSE and are not passed on to bookpageProc.
        if (LOWORD(wParam) == kUser) return page->userCommand(dialog, HIWORD(wParam));
        if (LOWORD(wParam) == kGate) {
            if (HIWORD(wParam) != CBN_SELCHANGE) return FALSE;
            page->gateChosen(dialog);
            return TRUE;
        }
    }
    return bookpageProc(dialog, message, wParam, lParam);
}

BOOL bookpageGateUser::userCommand(HWND dialog, int code) {
    switch (code) {
        case CBN_SELCHANGE: {
            // The ids are reset before the new user is read, so an assignment of the previous user
            // cannot stay in hand. With no user chosen all three are -1: bookpageFieldsClear
            // empties both lists and WaterGateUserInit then returns without filling them.
            // bookpageFill relies on this to show a blank page.
            m_nAssignment = m_nGate = -1;
            m_nUser = bookpageChosenId(dialog, kUser);
            if (m_nUser != -1) bookpageFocusAfterChoice(dialog, kUser, kGate);
            bookpageFieldsClear(dialog);
            m_bLoaded = FALSE;
            WaterGateUserInit(dialog, m_nAssignment, m_nGate, m_nUser);
            return TRUE;
        }
        case CBN_SELENDOK:
            // A user picked from the open list: on to his gates.
            if (m_nUser != -1) bookpageFocus(dialog, kGate);
            return TRUE;
        case CBN_EDITCHANGE:
            if (fieldText(dialog, kUser, 254).IsEmpty()) SendMessage(dialog, WM_COMMAND, kReset, 0);
            return TRUE;
        // The chosen id is read before the look-up refills the combo, because an index from the
        // old contents means nothing in the new ones. If user 42 was chosen and is found again at
        // index 3, index 3 is selected and m_nUser becomes 42; if not found, the negative index
        // clears the selection and m_nUser stays -1.
        case CBN_DROPDOWN: {
            // The user chosen before stays chosen.
            const LONG before = bookpageChosenId(dialog, kUser);
            SendDlgItemMessage(dialog, kGate, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
            m_nAssignment = m_nGate = m_nUser = -1;
            bookpageLookUpUsers(dialog, kUser);
            if (before != -1 && m_pDatabase) {
                const LONG again = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kUser), before);
                SendDlgItemMessage(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(again), 0);
                if (again >= 0) m_nUser = before;
            }
            // With the gate selection cleared above there is nothing to add or delete; gateChosen
            // sets the buttons again once a gate is picked.
            EnableWindow(GetDlgItem(dialog, kAdd), FALSE);
            EnableWindow(GetDlgItem(dialog, kDelete), FALSE);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// A gate chosen: one the user has already is put in hand for Delete; another
// is offered for Add.
void bookpageGateUser::gateChosen(HWND dialog) {
    const LONG gate = bookpageChosenId(dialog, kGate);
    if (gate != -1 && m_pDatabase) {
        m_nGate = gate;
        // The user's list is searched by gate id. A negative index means the gate is not assigned
        // yet, so the page is marked as having no row loaded and the gate can be added.
        const LONG assigned = m_pDatabase->bookpageFindItemDataList(GetDlgItem(dialog, kList), m_nGate);
        if (assigned < 0) {
            m_bLoaded = FALSE;
        } else {
            SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(assigned), 0);
            // SendMessage returns after the selection has been processed, so m_bLoaded already
            // shows its outcome when the buttons are set below.
            SendMessage(dialog, WM_COMMAND, kSelect, 0);
        }
    }
    bookpageButtons(dialog, m_bLoaded);
    if (m_bLoaded) bookpageSetDefault(dialog, kDelete);
}

LONG bookpageGateUser::bookpageFieldsClear(HWND dialog) {
    SendDlgItemMessage(dialog, kGate, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    return S_OK;
}

// No user chosen: the ids -1, the lists empty.
void bookpageGateUser::bookpageFill(HWND dialog) {
    SendDlgItemMessage(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kUser, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, kUser)));
}

// The assignment of the chosen user and the selected gate, its row kept open.
void bookpageGateUser::bookpageSelect(HWND dialog, const CString&) {
    // The entries of this list carry gate ids, so the frame's m_nRecordID is a gate here and not
    // an assignment.
    m_nGate = m_nRecordID;
    m_nAssignment = -1;
    if (m_bLoaded) {
        m_pDatabase->WaterGateUserClose();
        m_bLoaded = FALSE;
    }
    CString sql;
    sql.Format("select * from WaterGateUser where userID = %d AND watergateID = %d", m_nUser, m_nGate);
    const kestraneWaterGateUser* row = m_pDatabase->m_pWaterGateUser;
    // When no row is found m_nAssignment is still -1, and bookpageDeleteTarget then refuses a
    // delete.
    if (FAILED(m_pDatabase->WaterGateUserOpen(sql)) || !row || row->IsEOF()) return;
    m_nAssignment = row->watergateuserID;
    WaterGateUserInitGate(dialog, m_nAssignment, m_nGate, m_nUser);
    bookpageFocus(dialog, kGate);
}

bool bookpageGateUser::bookpageDeleteTarget(HWND, LONG* id) {
    // The delete needs the assignment's own id. Handing over the frame's record id would name a
    // gate instead, since that is what the list holds.
    if (!m_bLoaded || m_nAssignment <= 0) return false;
    *id = m_nAssignment;
    return true;
}

LONG bookpageGateUser::WaterGateUserInit(HWND dialog, LONG watergateuserID, LONG watergateID, LONG userID) {
    if (watergateuserID < 0 && watergateID < 0 && userID < 0) return E_UNEXPECTED;
    if (!m_pDatabase) return E_UNEXPECTED;
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    // Without a user the assigned list stays empty, but the gate combo below is still filled with
    // the query left null.
    if (userID > 0) {
        CString sql;
        sql.Format(
            "select * from WaterGate where watergateID in ( select watergateID from WaterGateUser "
            "where userID = %d )",
            userID);
        m_pDatabase->bookpageShowWaterGateFind(dialog, kList, sql);
    }
    m_pDatabase->bookpageShowWaterGate(dialog, kGate, nullptr);
    return S_OK;
}

LONG bookpageGateUser::WaterGateUserInitGate(HWND dialog, LONG watergateuserID, LONG watergateID, LONG userID) {
    if (watergateuserID < 0 && watergateID < 0 && userID < 0) return E_UNEXPECTED;
    const LONG index = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kGate), watergateID);
    // FALSE is 0, the same value as S_OK, so a caller has to compare with TRUE to learn whether
    // the gate was found; FAILED() does not tell the two apart.
    if (index < 0) return FALSE;
    SendDlgItemMessage(dialog, kGate, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return TRUE;
}

LONG bookpageGateUser::WaterGateUserInitNew(HWND) { return m_pDatabase->WaterGateUserAdd(); }

LONG bookpageGateUser::WaterGateUserUpdate(HWND dialog, LONG, LONG watergateID, LONG userID, int) {
    kestraneWaterGateUser* assignment = m_pDatabase->m_pWaterGateUser;
    if (!assignment) return E_UNEXPECTED;
    assignment->updt_dt = CTime::GetCurrentTime();
    // Both ids start at -1 and are valid from 1 up, so this stops an assignment with either side
    // missing before the row's ids are set.
    if (userID < 1 || watergateID < 1) {
        MessageBox(dialog, "Must supply a User and Gate name.", "Invalid Gate name", MB_OK);
        return E_FAIL;
    }
    assignment->watergateID = watergateID;
    assignment->userID = userID;
    if (FAILED(bookpageStoreRowSilently(assignment))) return E_FAIL;
    return bookpageStored(dialog);
}
