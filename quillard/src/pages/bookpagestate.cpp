// The "States" page: what it differs in from the reference page frame.
#include "bookpagestate.h"

#include "brastow/pagecontrols.h"
#include "quillard/kestranestate.h"

using brastow::controls::fieldText;

namespace {

// Fits the table state into the reference page frame: ids, limits, select text and messages as
// data, and small overrides that clear, fill, read and store. Messages pass through
// dlgbookpageState straight to bookpageProc, whose commands call back into these overrides. The
// record being stored is the row of the database object's State record set, so StateUpdate relies
// on that set being open.
const ReferencePageTable kStates{
    .templateId = bookpageState::kTemplate,
    .list = bookpageState::kList,
    .firstField = bookpageState::kName,
    .limits = {{bookpageState::kName, 20}, {bookpageState::kAbbreviation, 2}},
    .family = KESTRANE_PAGE_FAMILY(State),
    .keySelect = "select * from state where stateID = ",
    .addOpenFailed = {"Unable to open and Add State table.", "Add New State"},
    .addRefused = {"Unable to Add State.", "Add New State"},
    .saveOpenFailed = {"Unable to open and update State table.", "Update failed"},
    .deleteOpenFailed = {"Unable to open and delete State.", "Update failed"},
    .deleteFailed = {"Unable to delete State.", "Update failed"},
    .idleSave = IdleSave::ChangesPage,
    .entries = kestraneCDatabase::FindList::State,
};

}  // namespace

bookpageState::bookpageState(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kStates, &dlgbookpageState) {}

INT_PTR bookpageState::dlgbookpageState(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return bookpageProc(dialog, message, wParam, lParam);
}

LONG bookpageState::bookpageFieldsClear(HWND dialog) {
    SetDlgItemText(dialog, kName, "");
    SetDlgItemText(dialog, kAbbreviation, "");
    return S_OK;
}

void bookpageState::bookpageFill(HWND dialog) { bookpageListRefill(dialog); }

void bookpageState::bookpageListRefill(HWND dialog) { m_pDatabase->bookpageShowStateFind(dialog, kList, nullptr, 1); }

// The list shows "UT  Utah": the abbreviation before the first blank, the
// name after the blanks that follow it.
void bookpageState::bookpageSelect(HWND dialog, const CString& text) {
    // For "UT  Utah" the first blank is at 2: the abbreviation is "UT", the rest " Utah" is
    // trimmed to "Utah". Later blanks stay, so "NM  New Mexico" gives "New Mexico". A text without
    // a blank leaves both strings empty, which clears both fields.
    CString name, abbreviation;
    const int blank = text.Find(' ');
    if (blank >= 0) {
        abbreviation = text.Left(blank).Left(4);
        name = text.Mid(blank + 1);
        name.TrimLeft(' ');
        name = name.Left(24);
    }
    SetDlgItemText(dialog, kName, name);
    SetDlgItemText(dialog, kAbbreviation, abbreviation);
}

LONG bookpageState::StateInit(HWND dialog, LONG) {
    bookpageButtons(dialog, false);
    return S_OK;
}

LONG bookpageState::StateInitNew(HWND) { return m_pDatabase->StateAdd(); }

LONG bookpageState::StateUpdate(HWND dialog) {
    const CString name = fieldText(dialog, kName, 23);
    const CString abbreviation = fieldText(dialog, kAbbreviation, 3);
    // Checked before the record set is touched, so a refusal leaves the row's members as they
    // were.
    if (name.IsEmpty() || abbreviation.IsEmpty()) {
        MessageBox(dialog, "Must select State name and Abbreviation.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    kestraneState* state = m_pDatabase->m_pState;
    state->name = name;
    state->abbrv = abbreviation;
    // bookpageStoreRow has already shown its own box when it fails, so no second message is given
    // here.
    if (FAILED(bookpageStoreRow(state))) return E_FAIL;
    return bookpageStored(dialog);
}
