// bookpageLease: the "Leases" page of the contract book (tab 0, template
// 4001). The clerk chooses the two parties of a lease (the leasor, whose
// holding lends its shares, and the leasee), lists the leases whose period
// overlaps the range of two month calendars, finds one lease by its id, opens
// the statistics window of either party (template 4015) and runs the
// activation and deactivation of leases.
//
// The page keeps the current lease record and a saved copy of it; the Lease
// Agreement page reads and edits them through this page. Both, the notices
// and what the dialog procedure keeps between messages belong to the page,
// so two contract books share nothing.
//
// Activating or deactivating one lease is one unit of work: the holding's
// write and the lease's write commit together or not at all.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "brastow/bookpage.h"
#include "contractbookpage.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "contractpages.h"

class book;
class kestraneCDatabase;
class tamsettbook;

// The lease record of the Leases and Lease Agreement pages.
struct _bookpageLease {
    LONG waterleaseID = -1;
    LONG leasorWatertypeuserID = -1;  // the leased holding
    LONG leasorUserID = -1;           // its holder
    CString leasorName;
    double leasorShares = 0.0;
    double leasorShareAllocation = 0.0;
    double leasorAcreFt = 0.0;
    CString leasorCertificate;
    CString leasorCategoryName;
    LONG leasorCategoryID = -1;
    BOOL bValid = FALSE;
    LONG leaseeUserID = -1;
    CString leaseeName;
    double leaseShares = 0.0;
    double leaseAcreFt = 0.0;
    double leaseShareAllocation = 0.0;
    CTime strt_dt{0};
    CTime end_dt{0};
    double orders = 0.0;           // acre-feet ordered on the lease
    double ordersConverted = 0.0;  // the same at today's allocations
    double transfers = 0.0;
    double transfersConverted = 0.0;  // transferred out, at the lease's allocation
    CString certificate;
    CTime firstUse{-1};  // earliest order or transfer; -1: none
    CTime lastUse{-1};
    LONG listIndex = -1;          // the lease's entry in the lease list
    LONG watersourcetypeID = -1;  // the lease's own; below 1: the holding's
    LONG watersharecategoryID = -1;
};

class bookpageLease : public contractbookpage, public tamsett::LeaseChecks {
public:
    static constexpr int kTemplate = 4001, kStatsTemplate = 4015;
    static constexpr int kLeasor = 1000, kFindLeasor = 1001, kLeasee = 1002, kFindLeasee = 1003, kList = 1004,
                         kResetInventory = 1022, kProcess = 1024, kStatus = 1027, kFindLease = 1032, kLeaseID = 1033,
                         kInitPage = 1080, kInitFromContract = 1084, kFreeze = 1085, kCount = 1142, kLeasorStats = 1145,
                         kLeaseeStats = 1146, kReset = 2, kNotice = 2048;
    static constexpr int kStatsList = 1147;
    // The two month calendars the page makes (not in the template).
    static constexpr int kStartCalendar = 1301, kEndCalendar = 1302;
    // Results of the lease processes.
    static constexpr LONG kDeactivated = static_cast<LONG>(0x8000000A);
    static constexpr LONG kMissing = static_cast<LONG>(0x8000FFFF);

    // The page without a window.
    bookpageLease();
    // The contract book's page: the tab, then the window from template 4001.
    bookpageLease(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageLease() override;

    // ---- page interface
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    // Places and shows the page; after the page was left (not while it is
    // made) asks whether leases wait and shows the box when they do.
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;  // hides "Activate/Deactivate Lease(s)"
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    LONG bookpageSetFont(HWND window) override;
    using bookpage::bookpageSetFont;

    HWND window() const { return m_hDlg; }
    // The lease list is made again at the page's next initialisation.
    void listNeedsReload() { m_bListReload = TRUE; }
    HWND startCalendar() const { return m_hCalStart; }
    HWND endCalendar() const { return m_hCalEnd; }

    // ---- the lease records
    _bookpageLease& current() { return m_lease; }
    _bookpageLease& saved() { return m_saved; }
    // Empties the current record and saves the empty copy.
    virtual void InitLease();
    virtual void InitLeaseSetOriginal(const _bookpageLease* record);         // into the saved record
    virtual void InitLeaseSetOriginalRestore(const _bookpageLease* record);  // into the current record

    // ---- the page's fields
    // full: the calendars to the water week (unless frozen) and the record
    // emptied; reload: the lease list again (emptied when nothing overlaps).
    virtual LONG LeaseInit(HWND window, BOOL full, BOOL reload);
    void LeaseShow(HWND window, int);
    void bookpageFieldsClear(HWND window);
    // A calendar's notification: the record's dates follow the calendars; a
    // used lease keeps one day before its first and after its last use, and
    // the calendars are put back with a notice.
    BOOL bookpageDoNotify(UINT, LONG_PTR header, LONG* result, CTime* start, CTime* end);
    // The calendars to the water week (unless frozen), then their days into
    // the record's start and end.
    void ReportWaterWeekSet();

    // ---- leases waiting, activation, deactivation, reset
    BOOL LeasesNeedProcessing(CString* activate, CString* deactivate) override;
    // Activates the leases waiting: each takes its acre-feet (less its
    // orders, less what it holds) from its holding. 0, or the first
    // failure's code; after a failure no later lease is activated.
    LONG LeaseUpdateProcessActivate(HWND window, BOOL logEach);
    // Deactivates the valid leases that ended before today, each giving back
    // what it holds. kDeactivated when some were, 0 when none; E_FAIL when a
    // lease could not be written (no later lease is taken) or given back.
    LONG LeaseUpdateProcessDeactivate(HWND window, BOOL logEach);
    // Takes acre-feet from a holding, or gives them back carried from the
    // lease's allocation to the holding's. 0 (also for no change), kMissing
    // for no holding or a holding that would go below 0, E_FAIL when it could
    // not be read or written or a give-back has no lease allocation.
    virtual LONG LeaseInventoryPrimaryUpdate(HWND window, LONG watertypeuserID, double shares, double allocation,
                                             double amount, int take, int logIt);
    // After Yes, every valid lease back to its shares' acre-feet at its own
    // allocation. E_FAIL for No or when the leases cannot be read, kMissing
    // when a lease could not be written, else 0.
    LONG LeaseResetInventory(HWND window);

    // ---- lease figures and water weeks
    double WaterLeaseGetInventory(LONG waterleaseID);
    double WaterLeaseGetShareAllocation(LONG waterleaseID);
    // The positive orders of a select over WaterOrder; with `convert` each at
    // today's allocation of what it draws on, which also goes to `converted`.
    double WaterLeaseGetOrders(const CString& sql, BOOL convert, double* converted);
    LONG WaterLeaseGetID(LONG watertypeuserID, LONG userID, double shares, CTime start, CTime end, CTime updated,
                         LONG* count);
    LONG WaterLeaseGetCurrentWaterWeek(CTime* start, CTime* end);
    BOOL WaterLeaseIsInCurrentWaterWeek(CTime t);
    BOOL WaterLeaseIsRangeInCurrentWaterWeek(CTime from, CTime to);
    void ReportWaterWeekSetDay(int day) { m_nWeekDay = day; }
    int ReportWaterWeekGetDay() const { return m_nWeekDay; }
    void WaterLeaseCalSet();
    void SyncCalendars(HWND changed);
    void WaterLeaseSetShareAllocation(double allocation);

    // ---- finding and listing leases
    // 0 loaded (or the leases cannot be read: nothing changes); E_FAIL for no such lease.
    LONG LeaseFind(HWND window, LONG waterleaseID);
    // The leases overlapping the calendars' range; 0 with entries, E_FAIL empty.
    LONG LeaseListShow(HWND window, UINT listID);
    // The selected entry's lease loaded and shown; its id, or -1.
    LONG LeaseSelShow(HWND window, UINT listID, int);
    LONG WaterLeaseAddList(HWND window, LONG waterleaseID);
    LONG WaterLeaseUpdateList(HWND window, LONG index);

    // ---- user statistics (a window per request)
    void WaterLeaseUserStatsShowLeasor(HWND window, LONG userID);
    void WaterLeaseUserStatsShowLeasee(HWND window, LONG userID);
    void WaterLeaseUserStatsShowItems(HWND window, LONG listID, LONG userID);

    static INT_PTR CALLBACK dlgbookpageLease(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK dlgbookpageLeaseStats(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    kestraneCDatabase* db() const;

    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onNotify(HWND dialog, LPARAM lParam);
    INT_PTR onCommand(HWND dialog, int id, int code, LPARAM lParam);
    void userChosen(HWND dialog, int combo);
    void userTyped(HWND dialog, int combo);
    void userFind(HWND dialog, int combo);
    void listChosen(HWND dialog);
    void findLease(HWND dialog, int code);
    void process(HWND dialog);
    void resetInventory(HWND dialog);
    void statsShow(HWND window, LONG userID, int combo);
    // A notice shown by the page's window once the current message is done.
    void postNotice(const CString& text);
    CString statusLine() const;
    LONG activateOne(HWND window, LONG waterleaseID, BOOL logEach, LONG* result);
    LONG deactivateOne(HWND window, LONG waterleaseID, BOOL logEach);

    HWND m_hDlg = nullptr;
    HWND m_hCalStart = nullptr;
    HWND m_hCalEnd = nullptr;
    int m_nWeekDay = 1;
    BOOL m_bListReload = TRUE;
    BOOL m_bPendingWarned = FALSE;
    BOOL m_bCreating = TRUE;
    HFONT m_hListFont = nullptr;
    // What the dialog procedure keeps between messages.
    BOOL m_bLeaseShown = FALSE;
    BOOL m_bListSelecting = FALSE;
    _bookpageLease m_lease;
    _bookpageLease m_saved;
    // Notices posted and not yet shown, each owned here until its message comes.
    std::deque<std::unique_ptr<std::string>> m_notices;
};
