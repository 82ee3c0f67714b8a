// bookpageContract: the "Lease Agreement" page of the contract book (tab 1,
// template 4000). It shows the lease of the Leases page's current record: the
// leasor's holding it draws on, the leasee's source, the leased shares and
// the period chosen on the Leases page; it adds, saves and deletes that lease.
//
// The holding's inventory is never taken from what the page shows: Add, Save
// and Delete work the holding's new figure out from the stored holding and
// lease rows (tamsett::agreement), check the balances on it and write it;
// the Leasor Inventory field only shows it. The lease row, its history copy
// and the holding's change are one unit of work, and a new lease's id is the
// key its insert gave.
#pragma once
#include "brastow/bookpage.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "contractbookpage.h"

class bookpageLease;
class kestraneCDatabase;
class tamsettbook;
struct _bookpageLease;

namespace tamsett::agreement {

// What a lease's shares make of its holding and of itself. `storedShares`
// is what the lease holds now (0 for a new one); the holding gives the new
// shares' acre-feet and takes the stored ones back, both at the lease's
// allocation, only for a period in the current water week. The lease's
// inventory is the new shares' acre-feet less its orders (at today's
// allocations) and less what it transferred, rounded to `places`.
struct Figures {
    double holding;
    double lease;
};
Figures shareFigures(double holdingAcreFt, double storedShares, double newShares, double allocation, double orders,
                     double transfers, bool inWeek, int places);

}  // namespace tamsett::agreement

class bookpageContract : public contractbookpage {
public:
    static constexpr UINT kTemplate = 4000;
    enum Control : int {
        kOK = 1,
        kReset = 2,
        kLeasorName = 1007,
        kHoldings = 1008,
        kLeasorShares = 1009,
        kLeasorInventory = 1010,
        kLeaseeName = 1011,
        kSource = 1012,
        kShares = 1013,
        kLeaseInventory = 1014,
        kAdd = 1015,
        kDelete = 1016,
        kSave = 1017,
        kCategory = 1018,
        kDates = 1020,
        kLeasorAllocation = 1021,
        kLeaseAllocation = 1022,
        kTotalOrder = 1023,
        kLeaseID = 1026,
        kCertificate = 1029,
        kLeasorCertificate = 1030,
        kCertificates = 1031,
    };
    // Results.
    static constexpr LONG kRefused = static_cast<LONG>(0x8000FFFF);

    // An inert page: no window.
    bookpageContract();
    // Registers the tab and makes the window, hidden. *result: the tab's
    // failure, or E_FAIL when the window cannot be made.
    bookpageContract(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageContract() override;

    // ---- page interface
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    // Places and shows the page, sets the buttons by the lease shown and
    // fills every field.
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;  // hides Add, Delete and Save
    BOOL bookpagePreTranslateMessage(MSG* msg) override;

    HWND window() const { return m_hDlg; }

    // Chooses the lease of that row of the Leases list (below 0: its
    // selection) on the Leases page and writes the list's count there.
    virtual void bookpageInitSel(LONG row);
    virtual void bookpageUsersRefresh() {}
    // Fills the page from the current lease record; always FALSE.
    virtual BOOL ContractInit(HWND window);
    void bookpageFieldsClear(HWND window) { ContractInit(window); }

    // ---- the lease's writes
    // Adds the lease of the record's holding and leasee: 0 with the new id in
    // *id; kRefused for a balance refusal; the refusal of the fields or
    // E_FAIL when nothing was written.
    virtual LONG ContractAdd(HWND window, LONG* id);
    // Saves the lease shown: 0 saved; E_FAIL for an invalid lease or
    // certificate inventory; kRefused for a balance refusal or a bad call;
    // else the refusal of the fields or E_FAIL when nothing was written.
    virtual LONG ContractSave(HWND window, LONG waterleaseID, int isNew);
    // Deletes the lease shown and gives its inventory back to the holding:
    // 0 deleted; E_FAIL for an invalid lease, certificate inventory, the
    // database object's refusal or a failed write; kRefused for orders or
    // transfers on the lease or an id not above 0.
    virtual LONG ContractDelete(HWND window, LONG waterleaseID);
    // Checks the fields and writes them into the member lease set's row in
    // add or edit mode (history copy first for a stored lease). *id: the new
    // lease's key.
    virtual LONG ContractUpdate(HWND window, LONG watertypeuserID, LONG leaseeUserID, int isNew, LONG* id);
    // Changes the stored holding's inventory by `change` ("Lse"), logging
    // the new figure; with `quiet` 0 also the one before. kRefused without
    // the holding's row or for a figure below 0, E_FAIL when it could not be
    // written.
    virtual LONG ContractInventoryUpdate(HWND window, int quiet, double change);
    virtual LONG ContractInitNew(HWND window);
    virtual LONG ContractInitEdit(HWND window);
    // Loads a holding onto the page and into the record; the lookup's
    // failure leaves both as they were.
    virtual LONG ContractGetWaterTypeUser(HWND window, LONG watertypeuserID);
    // Shows the lease inventory and the holding's inventory the typed shares
    // make; puts the stored shares back for shares worth less than 0.
    virtual CString ContractSharesCalc(HWND window, double*);
    // Whether the Leases page's period touches the current water week.
    BOOL ContractLeaseDatesValid();

    static INT_PTR CALLBACK dlgbookpageContract(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bookpageLease* leases();
    _bookpageLease* record();
    void period(CTime* start, CTime* end);
    void fillSources(HWND window, LONG watersourcetypeID);
    BOOL certificateInventoryValid(HWND window, LONG waterleaseID);
    INT_PTR onCommand(HWND dialog, int id, int code);
    void holdingChosen(HWND dialog);
    void onAdd(HWND dialog);
    void onSave(HWND dialog);
    void onDelete(HWND dialog);

    HWND m_hDlg = nullptr;
    kestraneCDatabase* m_pDatabase = nullptr;  // the contract book's; borrowed
    bookpageLease* m_pLeases = nullptr;        // borrowed
    BOOL m_bFilling = FALSE;
    BOOL m_bInWeek = FALSE;
    BOOL m_bCalculating = FALSE;
    // What the lease's write changes with it: the holding by this much, and
    // a lease leaving the current water week stops holding its inventory.
    BOOL m_bHoldingChanges = FALSE;
    double m_dHoldingChange = 0.0;
    BOOL m_bReleasing = FALSE;
};
