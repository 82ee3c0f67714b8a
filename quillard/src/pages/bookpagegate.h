// bookpageGate: the "Gates/Meters" page of the data book (table WaterGate):
// the named gates and meters water is delivered through. A selected gate's
// row stays open in the record set until it is saved, deleted or another gate
// is selected, also while the user is on another page.
#pragma once
#include "bookpagereference.h"

class bookpageGate : public bookpageReference {
public:
    static constexpr int kTemplate = 1014;
    static constexpr int kName = 1149;  // at most 49 characters typed
    static constexpr int kList = 1150;

    bookpageGate(book* owner, const char* caption, UINT index, LONG* result);

    // Empties the name and unselects the list (its entries stay).
    LONG bookpageFieldsClear(HWND dialog) override;
    int WaterGateInit(HWND) { return TRUE; }
    LONG WaterGateInitNew(HWND dialog);
    // Stores the name (at most 48 characters) on the row: S_OK, or E_FAIL
    // (an empty name with its box; a row the database did not take, silently).
    LONG WaterGateUpdate(HWND dialog, LONG watergateID, int isNew);

    static INT_PTR CALLBACK dlgbookpageGate(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override { bookpageListRefill(dialog); }
    void bookpageListRefill(HWND dialog) override;
    void bookpageSelect(HWND dialog, const CString& text) override;
    LONG bookpageRecordInitNew(HWND dialog) override { return WaterGateInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override;
    void bookpageRecordInit(HWND) override {}
    bool bookpageDeleteTarget(HWND, LONG* id) override { return bookpageLoadedRecord(id); }
    void bookpageLeave(HWND) override {}
};
