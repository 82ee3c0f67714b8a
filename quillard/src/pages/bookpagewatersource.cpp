// The "Sources" page: what it differs in from the reference page frame.
#include "bookpagewatersource.h"

#include "brastow/pagecontrols.h"
#include "quillard/kestranewatersource.h"

using brastow::controls::fieldText;

namespace {

// Supplies the reference page frame with what is particular to rows that have just a name.
// Choosing a list entry puts its text straight into the name field, without reading the row.
// Adding and saving both end in WaterSourceUpdate, which writes to m_pWaterSource and so needs
// that recordset open on the right row.
const ReferencePageTable kSources{
    .templateId = bookpageWaterSource::kTemplate,
    .list = bookpageWaterSource::kList,
    .firstField = bookpageWaterSource::kName,
    .limits = {{bookpageWaterSource::kName, 50}},
    .family = KESTRANE_PAGE_FAMILY(WaterSource),
    .keySelect = "select * from waterSource where waterSourceID = ",
    .addOpenFailed = {"Unable to open and Add Water Source.", "Add New Water Source"},
    .addRefused = {"Unable to Add Water Source.", "Add New Water Source"},
    .saveOpenFailed = {"Unable to open and update Water Source table.", "Update failed"},
    .deleteOpenFailed = {"Unable to open and update Water Source table.", "Update failed"},
    .deleteFailed = {"Unable to delete Water Source.", "Update failed"},
    .idleSave = IdleSave::ChangesPage,
    .entries = kestraneCDatabase::FindList::WaterSource,
};

}  // namespace

bookpageWaterSource::bookpageWaterSource(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kSources, &dlgbookpageWaterSource) {}

INT_PTR bookpageWaterSource::dlgbookpageWaterSource(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return bookpageProc(dialog, message, wParam, lParam);
}

LONG bookpageWaterSource::bookpageFieldsClear(HWND dialog) {
    SetDlgItemText(dialog, kName, "");
    return S_OK;
}

void bookpageWaterSource::bookpageListRefill(HWND dialog) {
    m_pDatabase->bookpageShowWaterSourceFind(dialog, kList, nullptr);
}

// The id is ignored: no row is read and the name field is left alone, only the buttons change.
int bookpageWaterSource::WaterSourceInit(HWND dialog, LONG) {
    bookpageButtons(dialog, false);
    return 0;
}

LONG bookpageWaterSource::WaterSourceInitNew(HWND) { return m_pDatabase->WaterSourceAdd(); }

LONG bookpageWaterSource::WaterSourceUpdate(HWND dialog) {
    kestraneWaterSource* source = m_pDatabase->m_pWaterSource;
    // Up to 99 characters are read although typing stops at 50, so a longer name already stored is
    // not cut at the typing limit.
    const CString name = fieldText(dialog, kName, 99);
    source->updt_dt = CTime::GetCurrentTime();
    // An empty name is refused before the row's name is touched or anything is stored.
    if (name.IsEmpty()) {
        MessageBox(dialog, "Must select WaterSource.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    source->name = name;
    if (FAILED(bookpageStoreRow(source))) return E_FAIL;
    return bookpageStored(dialog);
}
