// The "Share Categories" page: what it differs in from the reference page frame.
#include "bookpagewatersharecategory.h"

#include "brastow/pagecontrols.h"
#include "quillard/kestranewatersharecategory.h"

using brastow::controls::fieldText;

namespace {

// Supplies the reference page frame with what is particular to rows of a name and an abbreviation.
// The table gives the frame its control ids, typing limits, key query and message texts, while the
// methods handle the two fields. Showing a category opens its row, copies it to the fields and
// closes it again. Storing works on m_pWaterShareCategory, which must already be open on the row
// to be written; for a new row WaterShareCategoryInitNew prepares it.
const ReferencePageTable kShareCategories{
    .templateId = bookpageWaterShareCategory::kTemplate,
    .list = bookpageWaterShareCategory::kList,
    .firstField = bookpageWaterShareCategory::kName,
    .limits = {{bookpageWaterShareCategory::kName, 30}, {bookpageWaterShareCategory::kAbbreviation, 3}},
    .family = KESTRANE_PAGE_FAMILY(WaterShareCategory),
    .keySelect = "select * from WaterShareCategory where WaterShareCategoryID = ",
    .addOpenFailed = {"Unable to Add Water Share Category.", "Add Water Share Category"},
    .addRefused = {"Unable to Add Water Share Category.", "Add Water Share Category"},
    .saveOpenFailed = {"Unable to open and update Water Share Category.", "Update failed"},
    .deleteOpenFailed = {"Unable to open and delete Water Share Category.", "Delete Water Share Category"},
    .deleteFailed = {"Unable to delete Water Share Category.", "Delete Water Share Category"},
    .bookShown = BookShown::Kept,
    .entries = kestraneCDatabase::FindList::WaterShareCategory,
};

// Fields are read whole: a longer name written elsewhere saves as it shows.
constexpr int kNameSize = 256;

}  // namespace

bookpageWaterShareCategory::bookpageWaterShareCategory(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kShareCategories, &dlgbookpageWaterShareCategory) {}

INT_PTR bookpageWaterShareCategory::dlgbookpageWaterShareCategory(HWND dialog, UINT message, WPARAM wParam,
                                                                  LPARAM lParam) {
    return bookpageProc(dialog, message, wParam, lParam);
}

LONG bookpageWaterShareCategory::bookpageFieldsClear(HWND dialog) {
    SetDlgItemText(dialog, kName, "");
    SetDlgItemText(dialog, kAbbreviation, "");
    return S_OK;
}

void bookpageWaterShareCategory::bookpageListRefill(HWND dialog) {
    m_pDatabase->bookpageShowWaterShareCategoryFind(dialog, kList, nullptr, 1);
}

// The fields are emptied first, so an id below 1, a failed open or a missing row leaves them
// blank. bookpageRecordInit relies on this and passes -1 just to clear them.
int bookpageWaterShareCategory::WaterShareCategoryInit(HWND dialog, LONG watersharecategoryID) {
    bookpageFieldsClear(dialog);
    if (watersharecategoryID < 1 || !m_pDatabase) return FALSE;
    CString sql;
    sql.Format("select * from WaterShareCategory where WaterShareCategoryID = %d", watersharecategoryID);
    if (FAILED(m_pDatabase->WaterShareCategoryOpen(sql))) return FALSE;
    const kestraneWaterShareCategory* category = m_pDatabase->m_pWaterShareCategory;
    int found = FALSE;
    // A row marked deleted counts as not found, like an empty result.
    if (!category->IsEOF() && !category->IsDeleted()) {
        SetDlgItemText(dialog, kName, category->name);
        SetDlgItemText(dialog, kAbbreviation, category->abbrv);
        found = TRUE;
    }
    // Closed whether or not a row was found; category is not used past this point, and the texts
    // are already in the fields.
    m_pDatabase->WaterShareCategoryClose();
    return found;
}

LONG bookpageWaterShareCategory::WaterShareCategoryInitNew(HWND) { return m_pDatabase->WaterShareCategoryAdd(); }

// The id and the new-row flag are not needed: the open recordset already stands on the new or the
// existing row, so both cases take the same path.
LONG bookpageWaterShareCategory::WaterShareCategoryUpdate(HWND dialog, LONG, int) {
    kestraneWaterShareCategory* category = m_pDatabase->m_pWaterShareCategory;
    category->updt_dt = CTime::GetCurrentTime();
    const CString name = fieldText(dialog, kName, kNameSize - 1);
    const CString abbreviation = fieldText(dialog, kAbbreviation, kNameSize - 1);
    // Both texts are checked before either goes into the row, so a refused entry changes neither
    // the stored name nor the abbreviation.
    if (name.IsEmpty() || abbreviation.IsEmpty()) {
        MessageBox(dialog, "Must specify a Water Share Category Name\nand Abbreviation.", "Missing entries", MB_OK);
        return E_FAIL;
    }
    category->name = name;
    category->abbrv = abbreviation;
    // bookpageStored follows only a successful store; after a failure the method stops here with
    // E_FAIL.
    if (FAILED(bookpageStoreRow(category))) return E_FAIL;
    return bookpageStored(dialog);
}
