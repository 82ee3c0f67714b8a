// The "User" page: what it differs in from the reference page frame, the
// state and city choice, and the "Select User" dialog that brings a holder in.
#include "bookpageusers.h"

#include <algorithm>
#include <cstring>

#include "bookpageorder.h"
#include "bookpageusersco.h"
#include "platform/clock.h"
#include "quillard/kestraneusers.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "brastow/pagecontrols.h"

using brastow::controls::chosenData;
using brastow::controls::fieldText;

namespace {

// Edits one user at a time and finds that user through a modal "Select User" dialog instead of a
// list on the page. That dialog leaves its choice in m_nSelectedUser; find then opens the Users
// record set on that id, UsersInit copies the row into the fields, and UsersUpdate copies the
// fields back and stores them. m_bLoaded and m_nRecordID tell the frame which record is in hand.
// The city list depends on the chosen state, so it is filled again whenever the state changes.
const ReferencePageTable kUsers{
    .templateId = bookpageUsers::kTemplate,
    .list = 0,  // holders are found through "Select User"
    .firstField = bookpageUsers::kFirst,
    .limits = {{bookpageUsers::kFirst, 15},
               {bookpageUsers::kMiddle, 1},
               {bookpageUsers::kLast, 20},
               {bookpageUsers::kEmail, 100},
               {bookpageUsers::kUserId, 8},
               {bookpageUsers::kPassword, 25},
               {bookpageUsers::kAddress, 50},
               {bookpageUsers::kZip, 15},
               {bookpageUsers::kPhoneArea, 3},
               {bookpageUsers::kPhone, 8},
               {bookpageUsers::kPhoneExt, 10},
               {bookpageUsers::kAltArea, 3},
               {bookpageUsers::kAltPhone, 8},
               {bookpageUsers::kAltExt, 10}},
    .family = KESTRANE_PAGE_FAMILY(Users),
    .keySelect = "select * from users where userID = ",
    .addOpenFailed = {"Unable to open and Add New User.", "Insert failed"},
    .addRefused = {"Unable to Add New User.", "Insert failed"},
    .saveOpenFailed = {"Unable to update User.", "Insert failed"},
    .deleteOpenFailed = {"Unable to delete User.", "Insert failed"},
    .deleteFailed = {"Unable to delete User.", "Insert failed"},
    .idleSave = IdleSave::ChangesPage,
    .change = ChangeButtons::Kept,
    .refusedUpdate = RefusedUpdate::EntriesKept,
};

// Set separately at WM_INITDIALOG, because the company is a combo box and the table's limits are
// for edit fields.
constexpr int kCompanyChars = 30;
constexpr char kPasswordChar = 25;
constexpr int kFieldSize = 256;  // every field is read as at most 255 characters

// The buffer must hold kFieldSize bytes. A text of 300 characters is cut to 255, with the
// terminator at name[255]; an empty text gives an empty string.
void copyName(const CString& text, char* name) {
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), kFieldSize - 1);
    std::memcpy(name, text.GetString(), n);
    name[n] = '\0';
}

}  // namespace

bookpageUsers::bookpageUsers(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kUsers, &dlgbookpageUsers) {}

INT_PTR bookpageUsers::dlgbookpageUsers(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The frame sets the dialog up first, and its answer about the focus is the one returned
        // once this page's own two settings are made.
        const INT_PTR result = bookpageProc(dialog, message, wParam, lParam);
        SendDlgItemMessage(dialog, kCompany, CB_LIMITTEXT, kCompanyChars, 0);
        SendDlgItemMessage(dialog, kPassword, EM_SETPASSWORDCHAR, static_cast<unsigned char>(kPasswordChar), 0);
        return result;
    }
    // Null until the frame has tied the page to the dialog; earlier messages skip the page's
    // commands and go to bookpageProc.
    auto* page = static_cast<bookpageUsers*>(fromDialog(dialog));
    if (message == WM_COMMAND && page) {
        switch (LOWORD(wParam)) {
            case kFind:
                page->find(dialog);
                return TRUE;
            case kState:
                // Other notifications of the state box end here and do not reach the frame.
                if (HIWORD(wParam) != CBN_SELCHANGE) return FALSE;
                page->stateChosen(dialog);
                return TRUE;
            case kReset:
                // A pending addition or change is dropped with the record set.
                if (page->m_pDatabase) page->m_pDatabase->UsersClose();
                // Without a selected user "kStats" does nothing. The break, unlike the returns
                // around it, lets the frame carry out its own Reset afterwards.
                page->m_nSelectedUser = 0;
                break;
            case kStats:
                page->showStats(dialog, page->m_nSelectedUser);
                return TRUE;
            default:
                break;
        }
    }
    return bookpageProc(dialog, message, wParam, lParam);
}

// Find: "Select User" chooses a holder, whose row the record set then stands on.
void bookpageUsers::find(HWND dialog) {
    if (!m_pDatabase) return;
    // Cleared first so that an id from an earlier search cannot pass for a new choice.
    m_nSelectedUser = 0;
    // The call returns only when the selection dialog has ended, and by then that dialog has
    // written m_nSelectedUser through the page pointer passed here. If it was cancelled, the
    // method returns before the record in hand and its fields are touched.
    if (DialogBoxParam(quillard::moduleHandle(), MAKEINTRESOURCE(kSelectTemplate), dialog, &dlgbookpageUsersSelect,
                       reinterpret_cast<LPARAM>(this)) != IDOK ||
        m_nSelectedUser <= 0)
        return;
    CString sql;
    sql.Format("select * from users where userID = %d", m_nSelectedUser);
    // The set still open on the former record is closed before it is opened on another. The flag
    // goes down with it, so a failed open below does not leave the page claiming a loaded record.
    if (m_bLoaded) {
        m_pDatabase->UsersClose();
        m_bLoaded = FALSE;
    }
    if (FAILED(m_pDatabase->UsersOpen(sql))) return;
    // Reads the row just opened, so it has to follow the successful open. The id and flag are set
    // after it, and from then on Save and Delete have a record to work on.
    UsersInit(dialog);
    m_nRecordID = m_nSelectedUser;
    m_bLoaded = TRUE;
    bookpageButtons(dialog, true);
    bookpageSetDefault(dialog, kSave);
    bookpageFocus(dialog, kFirst);
}

// The order statistics of a user, over `owner`, by the data book's order page.
void bookpageUsers::showStats(HWND owner, LONG userID) {
    // Zero stands for no user chosen, and the request is then dropped without a message.
    if (userID <= 0) return;
    bookpageOrder::WaterOrderUserStatsShowFrom(ownerAs<quillardbook>(), owner, userID);
}

// A state chosen: its cities, the first one chosen.
void bookpageUsers::stateChosen(HWND dialog) {
    // Emptied before the state is looked at, so with no state chosen the cities of the former one
    // do not remain. bookpageFill relies on this.
    SendDlgItemMessage(dialog, kCity, CB_RESETCONTENT, 0, 0);
    const LONG stateID = bookpageChosenId(dialog, kState);
    if (stateID == -1 || !m_pDatabase) return;
    CString sql;
    sql.Format("select * from city where stateID = %d", stateID);
    m_pDatabase->bookpageShowCity(dialog, kCity, sql);
}

// State and city lose only their selection here; their entries are replaced by bookpageFill and
// stateChosen.
LONG bookpageUsers::bookpageFieldsClear(HWND dialog) {
    for (int id : {kFirst, kMiddle, kLast, kEmail, kAddress, kCompany, kZip, kPhoneArea, kPhone, kPhoneExt, kAltArea,
                   kAltPhone, kAltExt, kPassword, kUserId})
        SetDlgItemText(dialog, id, "");
    SendDlgItemMessage(dialog, kState, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(dialog, kCity, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return S_OK;
}

// Every state (none chosen, so no cities) and every company.
void bookpageUsers::bookpageFill(HWND dialog) {
    m_pDatabase->bookpageShowState(dialog, kState, nullptr);
    bookpageListRefill(dialog);
    SendDlgItemMessage(dialog, kState, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // CB_SETCURSEL sends no notification to the dialog, so the change is announced by hand. It
    // reaches stateChosen, which finds no state and empties the city list.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kState, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, kState)));
    // Removes the user number that UsersInit put into this caption for the former record.
    SetDlgItemText(dialog, kIdentification, " Identification ");
}

// The page has no list of records, so what the frame refills after a change is the company box.
void bookpageUsers::bookpageListRefill(HWND dialog) { m_pDatabase->bookpageShowCompany(dialog, kCompany, nullptr, 1); }

// A refused Save says so after the Update's own box; the entries stay.
LONG bookpageUsers::bookpageRecordUpdate(HWND dialog) {
    const LONG hr = UsersUpdate(dialog);
    // m_bLoaded stands for a record in hand, so this box appears when a loaded user could not be
    // changed and not when a new one was refused.
    if (FAILED(hr) && m_bLoaded) MessageBox(nullptr, "Unable to update User.", "Insert failed", MB_OK);
    return hr;
}

// The record set must be open on the wanted row. The table of fields mirrors the one in
// UsersUpdate: a field added there but not here would be stored with whatever its control happened
// to hold. The company is kept in addr_ln_2.
void bookpageUsers::UsersInit(HWND dialog) {
    const kestraneUsers& user = *m_pDatabase->m_pUsers;
    const std::pair<int, const CString*> texts[] = {{kFirst, &user.nameF},
                                                    {kMiddle, &user.nameM},
                                                    {kLast, &user.nameL},
                                                    {kEmail, &user.email},
                                                    {kAddress, &user.addr_ln_1},
                                                    {kCompany, &user.addr_ln_2},
                                                    {kZip, &user.zip},
                                                    {kPhoneArea, &user.phoneArea},
                                                    {kPhone, &user.phone},
                                                    {kPhoneExt, &user.phoneExt},
                                                    {kAltArea, &user.phoneAreaAlt},
                                                    {kAltPhone, &user.phoneAlt},
                                                    {kAltExt, &user.phoneExtAlt},
                                                    {kUserId, &user.id},
                                                    {kPassword, &user.pw}};
    for (const auto& [id, text] : texts) SetDlgItemText(dialog, id, *text);
    CString caption;
    caption.Format(" Identification : %d", user.userID);
    SetDlgItemText(dialog, kIdentification, caption);

    // The state and city by their ids; one that is not listed stays unchosen.
    const LONG state = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kState), user.stateID);
    // An id of 0 or below means no state and is turned into -1, whatever the search returned.
    SendDlgItemMessage(dialog, kState, CB_SETCURSEL, static_cast<WPARAM>(user.stateID > 0 ? state : -1), 0);
    // Setting the state from code does not run stateChosen, so the city list is emptied and filled
    // here. A user without a state ends with an empty list.
    SendDlgItemMessage(dialog, kCity, CB_RESETCONTENT, 0, 0);
    if (user.stateID < 1) return;
    CString sql;
    sql.Format("select * from city where stateID = %d", user.stateID);
    m_pDatabase->bookpageShowCity(dialog, kCity, sql);
    // The lookup goes through the item data of the entries, so it can only succeed after the
    // cities of the user's state have been listed.
    const LONG city = m_pDatabase->bookpageFindItemDataCombo(GetDlgItem(dialog, kCity), user.cityID);
    SendDlgItemMessage(dialog, kCity, CB_SETCURSEL, static_cast<WPARAM>(city), 0);
}

LONG bookpageUsers::UsersInitNew(HWND) { return m_pDatabase->UsersAdd(); }

// Serves new and loaded rows alike: it writes to the row the record set stands on. The members are
// overwritten before the check below, but a refusal returns before anything is stored, and the
// next attempt reads all these controls again.
LONG bookpageUsers::UsersUpdate(HWND dialog) {
    kestraneUsers& user = *m_pDatabase->m_pUsers;
    const std::pair<int, CString*> texts[] = {{kFirst, &user.nameF},
                                              {kMiddle, &user.nameM},
                                              {kLast, &user.nameL},
                                              {kEmail, &user.email},
                                              {kAddress, &user.addr_ln_1},
                                              {kCompany, &user.addr_ln_2},
                                              {kZip, &user.zip},
                                              {kPhoneArea, &user.phoneArea},
                                              {kPhone, &user.phone},
                                              {kPhoneExt, &user.phoneExt},
                                              {kAltArea, &user.phoneAreaAlt},
                                              {kAltPhone, &user.phoneAlt},
                                              {kAltExt, &user.phoneExtAlt},
                                              {kUserId, &user.id},
                                              {kPassword, &user.pw}};
    for (const auto& [id, text] : texts) *text = fieldText(dialog, id, kFieldSize - 1);
    // The entries chosen, by their ids: of two cities of one name, the one chosen.
    user.cityID = bookpageChosenId(dialog, kCity);
    user.stateID = bookpageChosenId(dialog, kState);
    user.updt_dt = CTime::GetCurrentTime();
    // bookpageChosenId gives -1 when nothing is chosen, so the tests for 0 or below catch a
    // missing city or state. Middle name, email, company, zip, phones, user id and password may
    // stay empty.
    if (user.nameF.IsEmpty() || user.nameL.IsEmpty() || user.addr_ln_1.IsEmpty() || user.cityID <= 0 ||
        user.stateID <= 0) {
        MessageBox(dialog, "First, Last Name(s), Address, City, and State, MUST be specified.", "Missing entries",
                   MB_OK);
        return E_FAIL;
    }
    // Only a stored row goes on to bookpageStored, which turns the buttons off and pauses; a
    // failure has been reported already.
    if (FAILED(bookpageStoreRow(&user))) return E_FAIL;
    return bookpageStored(dialog);
}

LONG bookpageUsers::UsersGetCity(LONG cityID, char* name) {
    if (!name) return E_UNEXPECTED;
    copyName(m_pDatabase->GetCity(cityID), name);
    return S_OK;
}

LONG bookpageUsers::UsersGetState(LONG stateID, char* name) {
    if (!name) return E_UNEXPECTED;
    copyName(m_pDatabase->GetState(stateID, 0), name);
    return S_OK;
}

// The buffer needs kFieldSize bytes, as for the city and state names. When no name is found it is
// left as it was and the result is still S_OK, so the caller should set it beforehand.
LONG bookpageUsers::UsersGetName(LONG userID, char* name) {
    if (userID < 0 || !name || !m_pDatabase) return E_UNEXPECTED;
    const CString display = m_pDatabase->GetName(userID, nullptr, static_cast<LONG*>(nullptr), nullptr, nullptr);
    if (!display.IsEmpty()) copyName(display, name);
    return S_OK;
}

void bookpageUsers::bookpageUsersRefresh() {
    auto* data = ownerAs<quillardbook>();
    if (!data) return;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The cast gives null both when that page does not exist and when it is of another class; the
    // refresh is then skipped and the cursor still put back.
    if (auto* careOf = dynamic_cast<bookpageUsersCO*>(data->m_pPageUsersCO)) careOf->bookpageUsersRefresh();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// ---- "Select User"

INT_PTR bookpageUsers::dlgbookpageUsersSelect(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // Keeps the page that find passed in, so later messages can reach it. Messages that arrive
        // before this one find null below and are left to Windows.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SetFocus(GetDlgItem(dialog, kSelectUsers));
        bookpageSetDefault(dialog, kFind);
        return FALSE;  // the focus is set
    }
    auto* page = reinterpret_cast<bookpageUsers*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (message != WM_COMMAND || !page) return FALSE;
    return page->selectCommand(dialog, LOWORD(wParam), HIWORD(wParam));
}

BOOL bookpageUsers::selectCommand(HWND dialog, int id, int code) {
    switch (id) {
        case kSelectUsers: {
            const LRESULT chosen = SendDlgItemMessage(dialog, kSelectUsers, CB_GETCURSEL, 0, 0);
            if (code == CBN_SELCHANGE) {
                // Enter follows the state of the search: it confirms once an entry is chosen and
                // searches until then.
                bookpageSetDefault(dialog, chosen >= 0 ? IDOK : kFind);
            } else if (code == CBN_DBLCLK) {
                // Sent as a command so that a double click ends the dialog by the same path as the
                // OK button.
                SendMessage(dialog, WM_COMMAND, IDOK, 0);
            } else if (code == CBN_EDITCHANGE) {
                // From the fifth character on every change looks the names up
                // again; the text typed stays, the caret after it.
                const CString typed = fieldText(dialog, kSelectUsers, kFieldSize - 1);
                // "Smit" has four characters and starts no search; "Smith" does, and so does each
                // change after it. A text this long is never empty, so typing cannot bring up the
                // question about the full list in selectFind.
                if (typed.GetLength() >= 5) {
                    SendMessage(dialog, WM_COMMAND, kFind, 0);
                    // The search fills the box again, so the text is put back from the copy taken
                    // before it. The caret is set last because setting the text would move it.
                    SetDlgItemText(dialog, kSelectUsers, typed);
                    SendDlgItemMessage(dialog, kSelectUsers, CB_SETEDITSEL, 0,
                                       MAKELPARAM(typed.GetLength(), typed.GetLength()));
                }
                bookpageSetDefault(dialog, chosen >= 0 && !typed.IsEmpty() ? IDOK : kFind);
            } else {
                return FALSE;
            }
            return TRUE;
        }
        case kFind:
            selectFind(dialog);
            return TRUE;
        case kStats: {
            // The id shown is also kept as the selected user, and the dialog stays open for a
            // choice afterwards.
            m_nSelectedUser = brastow::controls::chosenId(dialog, kSelectUsers);
            showStats(dialog, m_nSelectedUser);
            return TRUE;
        }
        case IDOK: {
            // With no entry chosen the earlier value stays: 0 from find, or the id last used for
            // statistics.
            if (const LRESULT user = chosenData(dialog, kSelectUsers); user != CB_ERR)
                m_nSelectedUser = static_cast<LONG>(user);
            // IDOK is returned only with a positive id; otherwise the result is 0 and find treats
            // it like a cancelled dialog.
            EndDialog(dialog, m_nSelectedUser > 0 ? IDOK : 0);
            return TRUE;
        }
        case IDCANCEL:
            // Also drops an id that "kStats" may have stored, so cancelling never selects a user.
            m_nSelectedUser = 0;
            EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

// The typed text is read as every holder box reads it (the start of a last
// name, then after a comma a first name; "%" and "_" match themselves); nothing
// typed lists every user, once the user confirms it.
void bookpageUsers::selectFind(HWND dialog) {
    const CString typed = fieldText(dialog, kSelectUsers, kFieldSize - 1);
    if (!typed.IsEmpty()) {
        m_pDatabase->bookpageShowUsers(dialog, kSelectUsers, m_pDatabase->bookpageUsersQueryFormat(typed));
        return;
    }
    if (MessageBox(dialog,
                   "You are requesting a 'full' User list.\nA 'full' list may take some time.\n\n"
                   "Are you sure you want the full list ?",
                   "User List", MB_YESNO) == IDYES)
        m_pDatabase->bookpageShowUsers(dialog, kSelectUsers, nullptr);
}
