// bookpageState: the "States" page of the data book (table state): each
// state's name and abbreviation, listed as "UT  Utah".
#pragma once
#include "bookpagereference.h"

class bookpageState : public bookpageReference {
public:
    static constexpr int kTemplate = 1006;
    static constexpr int kName = 1053;          // at most 20 characters typed
    static constexpr int kAbbreviation = 1054;  // at most 2 characters typed
    static constexpr int kList = 1058;

    bookpageState(book* owner, const char* caption, UINT index, LONG* result);

    LONG bookpageFieldsClear(HWND dialog) override;
    virtual LONG StateInit(HWND dialog, LONG stateID);
    virtual LONG StateInitNew(HWND dialog);
    // Stores the name (at most 23 characters) and abbreviation (at most 3)
    // on the State record set's row: S_OK, or E_FAIL with its message shown.
    virtual LONG StateUpdate(HWND dialog);

    static INT_PTR CALLBACK dlgbookpageState(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND dialog) override;
    void bookpageSelect(HWND dialog, const CString& text) override;
    LONG bookpageRecordInitNew(HWND dialog) override { return StateInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override { return StateUpdate(dialog); }
    void bookpageRecordInit(HWND dialog) override { StateInit(dialog, m_nRecordID); }
};
