// bookpageUsers: the "User" page of the data book (table users): the share
// holders with their names, company, address and telephones. A holder is
// brought in through the modal "Select User" dialog (Find), changed and saved
// or deleted; typed fields with no holder in hand are added as a new one.
#pragma once
#include "bookpagereference.h"

class bookpageUsers : public bookpageReference {
public:
    static constexpr int kTemplate = 1000;
    static constexpr int kSelectTemplate = 1002;  // "Select User"
    static constexpr int kFirst = 1000, kMiddle = 1001, kLast = 1002, kEmail = 1021, kCompany = 1268;
    static constexpr int kUserId = 1014, kPassword = 1015, kAddress = 1004, kState = 1010, kCity = 1009;
    static constexpr int kZip = 1016, kPhoneArea = 1011, kPhone = 1012, kPhoneExt = 1013;
    static constexpr int kAltArea = 1017, kAltPhone = 1018, kAltExt = 1019;
    static constexpr int kIdentification = 1432, kFind = 1025, kStats = 1133;
    static constexpr int kSelectUsers = 1020;  // the "Select User" dialog's names

    bookpageUsers(book* owner, const char* caption, UINT index, LONG* result);

    // Empties every field; the state and city lists keep their entries.
    LONG bookpageFieldsClear(HWND dialog) override;
    // Tells the pages that list users that users changed.
    virtual void bookpageUsersRefresh();
    // The member record set's row into the fields.
    virtual void UsersInit(HWND dialog);
    virtual LONG UsersInitNew(HWND dialog);
    // Checks the fields (first and last name, address, city and state
    // required) and stores them on the row: S_OK, or E_FAIL with its box shown.
    virtual LONG UsersUpdate(HWND dialog);

    // The name of a city or state into a buffer of 256: S_OK (empty text
    // without a row), E_UNEXPECTED for no buffer.
    LONG UsersGetCity(LONG cityID, char* name);
    LONG UsersGetState(LONG stateID, char* name);
    // "last, first middle" into a zeroed buffer of 256 (left as it is when
    // there is no such user): S_OK, E_UNEXPECTED for a negative id or no buffer.
    LONG UsersGetName(LONG userID, char* name);

    static INT_PTR CALLBACK dlgbookpageUsers(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK dlgbookpageUsersSelect(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND dialog) override;
    void bookpageSelect(HWND, const CString&) override {}
    LONG bookpageRecordInitNew(HWND dialog) override { return UsersInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override;
    void bookpageRecordInit(HWND) override { bookpageUsersRefresh(); }
    bool bookpageDeleteTarget(HWND, LONG* id) override { return bookpageLoadedRecord(id); }
    void bookpageDeleted(HWND) override { bookpageUsersRefresh(); }

private:
    void find(HWND dialog);
    void stateChosen(HWND dialog);
    // The "Select User" dialog's commands.
    BOOL selectCommand(HWND dialog, int id, int code);
    void selectFind(HWND dialog);
    void showStats(HWND owner, LONG userID);
    LONG m_nSelectedUser = 0;  // the user chosen in "Select User"; 0 for none
};
