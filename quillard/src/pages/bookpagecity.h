// bookpageCity: the "Cities" page of the data book (table city): the user
// chooses a state, sees its cities, renames or deletes one, or adds a new one
// to the state.
#pragma once
#include "bookpagereference.h"

class bookpageCity : public bookpageReference {
public:
    static constexpr int kTemplate = 1007;
    static constexpr int kState = 1010;  // drop-down list of the states
    static constexpr int kName = 1060;   // at most 20 characters typed
    static constexpr int kList = 1061;

    bookpageCity(book* owner, const char* caption, UINT index, LONG* result);

    // Empties the city list and the name.
    LONG bookpageFieldsClear(HWND dialog) override;
    virtual LONG CityInit(HWND dialog, LONG cityID);
    virtual LONG CityInitNew(HWND dialog);
    // Stores the name (at most 23 characters) and the state on the City
    // record set's row: S_OK, or E_FAIL with its message shown.
    virtual LONG CityUpdate(HWND dialog, LONG stateID);

    static INT_PTR CALLBACK dlgbookpageCity(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND dialog) override;
    void bookpageSelect(HWND dialog, const CString& text) override;
    LONG bookpageRecordInitNew(HWND dialog) override { return CityInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override { return CityUpdate(dialog, m_nStateID); }
    void bookpageRecordInit(HWND dialog) override { CityInit(dialog, m_nRecordID); }

private:
    void stateChosen(HWND dialog);
    LONG m_nStateID = -1;  // the chosen state
};
