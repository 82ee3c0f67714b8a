// bookpageUsersCO: the "In Care Of" page of the data book (table usersCO): a
// primary user is linked to the co-user in whose care he stands. One primary
// user is shown at a time with his co-user; a link is added or deleted, never
// changed, so the page has no Save.
#pragma once
#include "bookpagereference.h"

class bookpageUsersCO : public bookpageReference {
public:
    static constexpr int kTemplate = 1001;
    static constexpr int kPrimary = 1020;  // typed start of a last name; the list opens on it
    static constexpr int kCoUser = 1035;

    bookpageUsersCO(book* owner, const char* caption, UINT index, LONG* result);

    // Unselects both users.
    LONG bookpageFieldsClear(HWND dialog) override;
    // Called by the "User" page after users changed; the lists are filled on demand.
    virtual void bookpageUsersRefresh() {}
    // Shows the co-user of the primary user's first link: TRUE when one was
    // shown ("Delete" on, "Add" off); without one "Add" on, "Delete" off.
    // *coUserID (when given) receives the linked co-user, -1 for none.
    virtual int UsersCOInit(HWND dialog, LONG userID, LONG* coUserID);
    virtual LONG UsersCOInitNew(HWND dialog);
    // The new link of the two users: S_OK, or E_FAIL with its box shown.
    virtual LONG UsersCOUpdate(HWND dialog, LONG userID, LONG coUserID);

    static INT_PTR CALLBACK dlgbookpageUsersCO(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND) override {}
    void bookpageSelect(HWND, const CString&) override {}
    LONG bookpageRecordInitNew(HWND dialog) override { return UsersCOInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override { return UsersCOUpdate(dialog, m_nPrimary, m_nCoUser); }
    void bookpageRecordInit(HWND) override {}
    bool bookpageHasSave() const override { return false; }
    bool bookpageDeleteTarget(HWND dialog, LONG* id) override;

private:
    BOOL userCommand(HWND dialog, int id, int code);
    LONG m_nPrimary = -1;  // the chosen primary user
    LONG m_nCoUser = -1;   // the chosen co-user
};
