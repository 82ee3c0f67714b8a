// bookpageWaterShareCategory: the "Share Categories" page of the data book
// (table WaterShareCategory): each category's name and its abbreviation of up
// to three characters. Leaving the page, or hiding the whole book, keeps the
// category in hand.
#pragma once
#include "bookpagereference.h"

class bookpageWaterShareCategory : public bookpageReference {
public:
    static constexpr int kTemplate = 1019;
    static constexpr int kName = 1176;          // at most 30 characters typed
    static constexpr int kAbbreviation = 1180;  // at most 3 characters typed
    static constexpr int kList = 1177;

    bookpageWaterShareCategory(book* owner, const char* caption, UINT index, LONG* result);

    // Empties the name and the abbreviation.
    LONG bookpageFieldsClear(HWND dialog) override;
    // The category's row into the fields: TRUE when there is one.
    int WaterShareCategoryInit(HWND dialog, LONG watersharecategoryID);
    LONG WaterShareCategoryInitNew(HWND dialog);
    // Stores both fields on the row: S_OK, or E_FAIL with its box shown.
    LONG WaterShareCategoryUpdate(HWND dialog, LONG watersharecategoryID, int isNew);

    static INT_PTR CALLBACK dlgbookpageWaterShareCategory(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override { bookpageListRefill(dialog); }
    void bookpageListRefill(HWND dialog) override;
    void bookpageSelect(HWND dialog, const CString&) override { WaterShareCategoryInit(dialog, m_nRecordID); }
    LONG bookpageRecordInitNew(HWND dialog) override { return WaterShareCategoryInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override {
        return WaterShareCategoryUpdate(dialog, m_nRecordID, m_bLoaded ? 0 : 1);
    }
    void bookpageRecordInit(HWND dialog) override { WaterShareCategoryInit(dialog, -1); }
    void bookpageLeave(HWND) override {}
};
