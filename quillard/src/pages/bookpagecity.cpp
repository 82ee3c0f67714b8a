// The "Cities" page: what it differs in from the reference page frame, and
// the choice of the state whose cities are listed.
#include "bookpagecity.h"

#include "quillard/kestranecity.h"
#include "brastow/pagecontrols.h"

using brastow::controls::fieldText;

namespace {

const ReferencePageTable kCities{
    .templateId = bookpageCity::kTemplate,
    .list = bookpageCity::kList,
    .firstField = bookpageCity::kName,
    .initFocus = bookpageCity::kState,
    .limits = {{bookpageCity::kName, 20}},
    .family = KESTRANE_PAGE_FAMILY(City),
    .keySelect = "select * from city where cityID = ",
    .addOpenFailed = kNoMessage,
    .addRefused = {"Unable to Add City.\nEnsure State is selected.", "Add New City"},
    .saveOpenFailed = {"Unable to open and update City table.", "Update failed"},
    .deleteOpenFailed = {"Unable to open and update City table.", "Update failed"},
    .deleteFailed = {"Unable to delete City.", "Update failed"},
    .reset = ResetList::Refilled,
};

}  // namespace

bookpageCity::bookpageCity(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kCities, &dlgbookpageCity) {}

INT_PTR bookpageCity::dlgbookpageCity(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == kState) {
        if (HIWORD(wParam) == CBN_SELENDOK) {
            bookpageFocus(dialog, kName);  // picked from the open list: on to the name
            return TRUE;
        }
        if (HIWORD(wParam) != CBN_SELCHANGE) return FALSE;
        if (auto* page = static_cast<bookpageCity*>(fromDialog(dialog))) page->stateChosen(dialog);
        return TRUE;
    }
    return bookpageProc(dialog, message, wParam, lParam);
}

// A state chosen: its cities are listed and the name emptied; a city in hand
// stays in hand, so that Save moves it to this state; on to the name.
void bookpageCity::stateChosen(HWND dialog) {
    m_nStateID = brastow::controls::chosenId(dialog, kState);
    if (m_nStateID > 0) {
        SetDlgItemText(dialog, kName, "");
        bookpageListRefill(dialog);
    }
    bookpageSetDefault(dialog, kAdd);
    bookpageFocusAfterChoice(dialog, kState, kName);
}

LONG bookpageCity::bookpageFieldsClear(HWND dialog) {
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    SetDlgItemText(dialog, kName, "");
    return S_OK;
}

// Every state, the first chosen, and its cities.
void bookpageCity::bookpageFill(HWND dialog) {
    m_pDatabase->bookpageShowState(dialog, kState, nullptr);
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kState, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, kState)));
}

void bookpageCity::bookpageListRefill(HWND dialog) {
    CString sql;
    sql.Format("select * from city where stateID = %d", m_nStateID);
    m_pDatabase->bookpageShowCityFind(dialog, kList, sql);
}

void bookpageCity::bookpageSelect(HWND dialog, const CString& text) { SetDlgItemText(dialog, kName, text); }

LONG bookpageCity::CityInit(HWND dialog, LONG) {
    bookpageButtons(dialog, false);
    return S_OK;
}

LONG bookpageCity::CityInitNew(HWND) { return m_pDatabase->CityAdd(); }

LONG bookpageCity::CityUpdate(HWND dialog, LONG stateID) {
    const CString name = fieldText(dialog, kName, 23);
    if (name.IsEmpty() || stateID <= 0) {
        MessageBox(dialog, "Must enter City name.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    kestraneCity* city = m_pDatabase->m_pCity;
    city->name = name;
    city->stateID = stateID;
    if (FAILED(bookpageStoreRow(city))) return E_FAIL;
    return bookpageStored(dialog);
}
