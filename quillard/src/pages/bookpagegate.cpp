// The "Gates/Meters" page: what it differs in from the reference page frame.
#include "bookpagegate.h"

#include "brastow/pagecontrols.h"
#include "quillard/kestranewatergate.h"

using brastow::controls::fieldText;

namespace {

// Lists the named gates, opens the one selected and stores, adds or deletes its row through the
// record set m_pWaterGate. The table below gives the page frame its control ids, texts and key
// query, and the overrides supply the steps that differ. A selection closes the row in hand and
// opens the chosen one, and a later save writes into that same record set, so the row has to be
// positioned by a select or an add first. The ids passed to WaterGateUpdate play no part in which
// row is written.
const ReferencePageTable kGates{
    .templateId = bookpageGate::kTemplate,
    .list = bookpageGate::kList,
    .firstField = bookpageGate::kName,
    .limits = {{bookpageGate::kName, 49}},
    .family = KESTRANE_PAGE_FAMILY(WaterGate),
    .keySelect = "select * from WaterGate where watergateID = ",
    .addOpenFailed = {"Unable to open and Add New Water Gate.", "Add New Water Gate"},
    .addRefused = {"Unable to Add New Water Gate.", "Add New Water Gate"},
    .saveOpenFailed = {"A problem occurred while updating the Gate name.\n\nCall Orvanet Inc. for help.\n\n"
                       "Orvanet Inc. contact information is found\nin the System Information/About Kestrane menu.",
                       "Water Gate Update Anomaly"},
    .deleteOpenFailed = {"Unable to Delete Water Gate.", "Delete Water Gate"},
    .deleteFailed = {"Unable to Delete Water Gate.", "Delete Water Gate"},
    .bookShown = BookShown::Refilled,
    .entries = kestraneCDatabase::FindList::WaterGate,
};

}  // namespace

bookpageGate::bookpageGate(book* owner, const char* caption, UINT index, LONG* result)
    : bookpageReference(owner, caption, index, result, kGates, &dlgbookpageGate) {}

INT_PTR bookpageGate::dlgbookpageGate(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return bookpageProc(dialog, message, wParam, lParam);
}

LONG bookpageGate::bookpageFieldsClear(HWND dialog) {
    SetDlgItemText(dialog, kName, "");
    // Index -1 removes the selection from a list box and leaves its entries, so the names need not
    // be read again after a clear.
    SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    return S_OK;
}

void bookpageGate::bookpageListRefill(HWND dialog) { m_pDatabase->bookpageShowWaterGateFind(dialog, kList, nullptr); }

// The gate in hand before is closed; the selected one's row opened and kept open.
void bookpageGate::bookpageSelect(HWND dialog, const CString& text) {
    // The flag is cleared together with the close. If the open below fails, the method returns
    // with no row marked as in hand, and the name field keeps the text it had.
    if (m_bLoaded) {
        m_pDatabase->WaterGateClose();
        m_bLoaded = FALSE;
    }
    CString sql;
    sql.Format("select * from WaterGate where watergateID = %d", m_nRecordID);
    if (FAILED(m_pDatabase->WaterGateOpen(sql))) return;
    WaterGateInit(dialog);
    SetDlgItemText(dialog, kName, text);
}

LONG bookpageGate::WaterGateInitNew(HWND) { return m_pDatabase->WaterGateAdd(); }

// A Save the database did not take says so over the page.
LONG bookpageGate::bookpageRecordUpdate(HWND dialog) {
    const LONG hr = WaterGateUpdate(dialog, m_nRecordID, !m_bLoaded);
    // An empty name has had its own box in WaterGateUpdate, so it is excluded here to keep the
    // user from getting two. A failed row that was not loaded, as in an add, passes through
    // without this text, which speaks of updating.
    if (FAILED(hr) && m_bLoaded && !fieldText(dialog, kName, 48).IsEmpty())
        MessageBox(dialog, kGates.saveOpenFailed.text, kGates.saveOpenFailed.caption, MB_OK);
    return hr;
}

LONG bookpageGate::WaterGateUpdate(HWND dialog, LONG, int) {
    kestraneWaterGate* gate = m_pDatabase->m_pWaterGate;
    if (!gate) return E_UNEXPECTED;
    gate->updt_dt = CTime::GetCurrentTime();
    const CString name = fieldText(dialog, kName, 48);
    if (name.IsEmpty()) {
        MessageBox(dialog, "Must supply a Gate name.", "Invalid Gate name", MB_OK);
        return E_FAIL;
    }
    gate->name = name;
    // The silent store shows no message of its own, so bookpageRecordUpdate can choose the text
    // from the result.
    if (FAILED(bookpageStoreRowSilently(gate))) return E_FAIL;
    return bookpageStored(dialog);
}
