// bookpageWaterSource: the "Sources" page of the data book (table
// WaterSource): the water sources, each with only a name.
#pragma once
#include "bookpagereference.h"

class bookpageWaterSource : public bookpageReference {
public:
    static constexpr int kTemplate = 1008;
    static constexpr int kName = 1063;  // at most 50 characters typed
    static constexpr int kList = 1064;

    bookpageWaterSource(book* owner, const char* caption, UINT index, LONG* result);

    LONG bookpageFieldsClear(HWND dialog) override;
    // The buttons for no source in hand; 0.
    virtual int WaterSourceInit(HWND dialog, LONG watersourceID);
    virtual LONG WaterSourceInitNew(HWND dialog);
    // Stores the name on the row: S_OK, or E_FAIL with its box shown.
    virtual LONG WaterSourceUpdate(HWND dialog);

    static INT_PTR CALLBACK dlgbookpageWaterSource(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override { bookpageListRefill(dialog); }
    void bookpageListRefill(HWND dialog) override;
    void bookpageSelect(HWND dialog, const CString& text) override { SetDlgItemText(dialog, kName, text); }
    LONG bookpageRecordInitNew(HWND dialog) override { return WaterSourceInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override { return WaterSourceUpdate(dialog); }
    void bookpageRecordInit(HWND dialog) override { WaterSourceInit(dialog, m_nRecordID); }
};
