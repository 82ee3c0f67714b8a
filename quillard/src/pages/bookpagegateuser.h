// bookpageGateUser: the "User Gates/Meters" page of the data book (table
// WaterGateUser): which gates and meters each user takes water through. The
// clerk looks a user up by the start of the last name, sees the gates
// assigned to him, and picks a gate to assign it (Add) or, when it is
// assigned already, to remove the assignment (Delete). No Save.
#pragma once
#include "bookpagereference.h"

class bookpageGateUser : public bookpageReference {
public:
    static constexpr int kTemplate = 1015;
    static constexpr int kUser = 1020;  // typed start of a last name; the list opens on it
    static constexpr int kGate = 1021;  // every gate once a user is chosen
    static constexpr int kList = 1150;  // the chosen user's gates

    bookpageGateUser(book* owner, const char* caption, UINT index, LONG* result);

    // Empties the gate choice and the assigned gates.
    LONG bookpageFieldsClear(HWND dialog) override;
    // The user's gates and every gate: S_OK, E_UNEXPECTED when all three ids
    // are negative (nothing changes).
    LONG WaterGateUserInit(HWND dialog, LONG watergateuserID, LONG watergateID, LONG userID);
    // Chooses the gate in the gate list: TRUE, FALSE when it is not listed,
    // E_UNEXPECTED when all three ids are negative.
    LONG WaterGateUserInitGate(HWND dialog, LONG watergateuserID, LONG watergateID, LONG userID);
    LONG WaterGateUserInitNew(HWND dialog);
    // The new assignment: S_OK, or E_FAIL (no user or gate, with its box; a
    // row the database did not take, silently).
    LONG WaterGateUserUpdate(HWND dialog, LONG watergateuserID, LONG watergateID, LONG userID, int isNew);

    static INT_PTR CALLBACK dlgbookpageGateUser(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

protected:
    void bookpageFill(HWND dialog) override;
    void bookpageListRefill(HWND dialog) override { WaterGateUserInit(dialog, m_nAssignment, m_nGate, m_nUser); }
    void bookpageSelect(HWND dialog, const CString& text) override;
    LONG bookpageRecordInitNew(HWND dialog) override { return WaterGateUserInitNew(dialog); }
    LONG bookpageRecordUpdate(HWND dialog) override {
        return WaterGateUserUpdate(dialog, m_nAssignment, m_nGate, m_nUser, TRUE);
    }
    void bookpageRecordInit(HWND) override { m_nAssignment = m_nGate = -1; }
    bool bookpageHasSave() const override { return false; }
    bool bookpageDeleteTarget(HWND dialog, LONG* id) override;
    void bookpageLeave(HWND) override {}

private:
    BOOL userCommand(HWND dialog, int code);
    void gateChosen(HWND dialog);
    LONG m_nAssignment = -1;  // the assignment in hand (watergateuserID)
    LONG m_nUser = -1;        // the chosen user
    LONG m_nGate = -1;        // the chosen gate
};
