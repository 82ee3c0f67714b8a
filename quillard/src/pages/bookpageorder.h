// bookpageOrder: the "Order" page of the data book (tab 1, template 1010). A
// clerk chooses a user, one of the user's sources of water (an own holding,
// a lease or an extra inventory), a gate and an amount per day over the days
// of two month calendars, and adds the order; a listed order is loaded for
// Save or Delete. An order takes its water from its source at once and
// deleting it gives the water back; both are one unit of work with the order.
//
// What the dialog procedure keeps between messages (the user, the source and
// the order in hand) belongs to each page, found from its dialog.
#pragma once
#include "brastow/bookpage.h"
#include "brastow/pagecontrols.h"
#include "platform/cstring.h"
#include "platform/ctime.h"
#include "platform/diaglog.h"
#include "platform/recordset.h"
#include "quillard/rows.h"

#include <functional>
#include <string>
#include <vector>

class kestraneCDatabase;
class quillardbook;
class MfcControlSQLOrderList;
class kestraneOrderSheduling;
class CWnd;
struct _InventoryListItem;
struct _OrderListItem;

// What the page's sources share.
namespace orderpage {
inline CString number(LONG id) { return CString(std::to_string(id)); }
// The day of a time, at 00:00:00.
inline CTime dayOf(const CTime& t) { return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0); }
using brastow::controls::checked;
using brastow::controls::fieldText;
using quillard::rows::eachRow;
// The sixteen lease columns the lease fill takes, up to its where clause.
inline constexpr const char* kLeaseSelect =
    "select a.waterleaseID, a.watersourcetypeID, a.watersharecategoryID, a.watertypeuserID, a.userID, "
    "a.waterShares, a.waterAcreFt, a.shareAllocation, a.strt_dt, a.end_dt, a.updt_dt, a.bValid, a.certificate, "
    "a.ActionCD, a.watersourcetypeID, a.watersharecategoryID from WaterLease a ";
}  // namespace orderpage

class bookpageOrder : public bookpage {
public:
    static constexpr int kTemplate = 1010;
    static constexpr int kUser = 1020, kHolding = 1074, kLease = 1076, kInventory = 1265, kCategory = 1179,
                         kGate = 1077, kPerDay = 1075, kTotal = 1117, kLeft = 1126, kUserStats = 1133, kList = 1081,
                         kCount = 1428, kRangeTotal = 1118, kCurrentWeek = 1235, kNextWeek = 1236, kPreviousWeek = 1238,
                         kFreeze = 1237, kAllUser = 1091, kDateRange = 1093, kGatesOnly = 1311, kMetersOnly = 1358,
                         kStartDay = 1104, kAdd = 1024, kSave = 1029, kDelete = 1028, kReset = 2, kRefresh = 1092,
                         kSelectOrder = 1050, kSchedule = 1269;
    // The order statistics window (orderstats.cpp).
    static constexpr int kStatsTemplate = 1012, kStatsList = 1134;

    bookpageOrder();
    bookpageOrder(book* owner, const char* caption, UINT index, LONG* result);
    ~bookpageOrder() override;

    // ---- page interface
    LONG bookpageDestroy() override;
    LONG bookpageChanging() override;
    LONG bookpageChange() override;
    void bookpageButtonProcessReadOnly() override;
    BOOL bookpagePreTranslateMessage(MSG* msg) override;
    LONG bookpageSetFont(HWND control) override;
    void MouseRButtonDown(UINT hitTest, CPoint point) override;
    using bookpage::bookpageSetFont;

    HWND window() const { return m_hDlg; }
    HWND startCalendar() const { return m_hCalStart; }
    HWND endCalendar() const { return m_hCalEnd; }

    // ---- set-up and fields
    LONG bookpageInitDialog();
    // A calendar notification other than a day-state request recomputes the
    // order total (TRUE); a day-state request does not (FALSE).
    BOOL bookpageDoNotify(UINT wParam, LONG_PTR lParam, LONG* result, LONG user, LONG sourceType);
    void bookpageFieldsClear(HWND page);
    void bookpageFieldsClearSelectOnly(HWND page);
    void bookpageInitMeter(HWND page);
    void bookpageDeInitMeter(HWND page);
    // Fills the holdings, leases, extra inventories and gates of a user.
    LONG WaterOrderInit(HWND dialog, LONG userID, int readListOptions);
    LONG WaterOrderInitNew(HWND dialog);
    void SyncCalendars(HWND changed);

    // ---- water weeks
    void WaterOrderWaterWeekSetDay(int day);
    int WaterOrderWaterWeekGetDay() const { return m_nWeekDay; }
    LONG WaterOrderGetCurrentWaterWeek(CTime* start, CTime* end);
    LONG WaterOrderGetNextWaterWeek(CTime* start, CTime* end);
    LONG WaterOrderGetPreviousWaterWeek(CTime* start, CTime* end);
    // Called after a week box was chosen (the report book's "Reports" page
    // follows the week); empty: nobody follows.
    std::function<void()> onWeekChosen;
    int WaterOrderIsCurrentWaterWeek(CTime start, CTime end);
    // TRUE when the start lies before the current water week's first moment.
    int WaterOrderDateHasFlow(CTime start, CTime end);
    void WaterOrderWeekCalSet();
    void WaterOrderWaterWeekSet(HWND page, LONG holdingID, LONG userID, LONG sourceTypeID, LONG leaseID,
                                LONG categoryID, LONG inventoryID, double* inventoryLeft);

    // ---- save and checks
    // The order total of an amount per day over the calendars' days, rounded.
    double WaterOrderAcreFtToSharesOrder(double perDay, CString* text);
    // Writes the order on view (Add: isNew 1 on a new row; Save: 0 on the row
    // in edit) with its source's debit and history as one unit of work.
    LONG WaterOrderUpdate(HWND page, LONG holdingID, LONG userID, LONG sourceTypeID, LONG leaseID, LONG categoryID,
                          LONG inventoryID, int isNew, LONG* newOrderID);
    // Deletes an order with its "D" history row and gives its water back,
    // re-expressed at today's allocation, as one unit of work; asks first for
    // an order that may have had flow or whose lease is no longer valid. 0
    // deleted, S_FALSE declined, a failure after its message. `begun` tells
    // whether it got past reading the order and the water-week question.
    LONG WaterOrderDelete(HWND page, LONG waterorderID, bool* begun = nullptr);
    // Checks that the source carries the order and takes its water (for a
    // saved order, the difference); 0, or a failure after its own message.
    LONG WaterOrderQuantityCheck(HWND page, LONG holdingID, LONG userID, LONG sourceTypeID, LONG categoryID,
                                 LONG leaseID, LONG inventoryID, CTime start, CTime end, double total, int isNew,
                                 LONG orderID, _InventoryListItem* item);
    double WaterOrderShareAllocationCheck(double amount, double allocation, LONG sourceTypeID);
    double WaterOrderShareAllocationCheckLease(double amount, double allocation, LONG leaseID, int* leaseValid);
    double WaterOrderShareAllocationUnCheck(double amount, double allocation, LONG sourceTypeID);
    double WaterOrderShareAllocationUnCheckLease(double amount, double allocation, LONG leaseID);
    double WaterOrderAcreFtToShares(double amount, LONG sourceTypeID);
    double WaterOrderSharesToAcreFt(double shares, LONG sourceTypeID);

    // ---- credits: the water of an order given back to its source
    LONG WaterOrderAddInventory(double amount, LONG holdingID);
    LONG WaterLeaseOrderAddInventory(double amount, LONG leaseID);
    LONG InventoryOrderAddInventory(double amount, LONG inventoryID);

    // ---- order lists
    double WaterOrderShowOrderList(HWND dialog, LONG userID, int userFilter, int dateFilter, int gatesOnly,
                                   int metersOnly, int showEndDate);
    double WaterOrderShowOrderSel(HWND dialog, _OrderListItem* item, LONG* userID, LONG* orderID, LONG* holdingID,
                                  LONG* sourceTypeID, LONG* leaseID, LONG* categoryID, LONG* inventoryID,
                                  double* remaining, double* orderTotal);
    LONG WaterOrderUpdateList(HWND page, LONG holdingID, LONG userID, LONG sourceTypeID, LONG leaseID, LONG categoryID,
                              LONG inventoryID, int isNew, int isDelete, LONG orderID);
    double WaterOrderTotal(HWND page, LONG userID, CTime start, CTime end);
    // The UoM Order List: its statement (empty without the window), a run.
    CString MfcControlSQLBuildSQL();
    LONG MfcControlSQLExecute();
    MfcControlSQLOrderList* uomOrderList() const { return m_pUoMOrderList; }
    // Closes the UoM Order List window (the book being hidden, Reset).
    void uomOrderListClose();

    static INT_PTR CALLBACK dlgbookpageOrder(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // ---- the order statistics of a user (orderstats.cpp)
    // Opens a further statistics window over `owner`, captioned with the
    // text of the owner's user choice (1020), else the user's name. A user
    // below 1 only disables the owner's "User Stats" (1133).
    void WaterOrderUserStatsShow(HWND owner, LONG userID);
    // The same through the order page of `data` (for the other pages of the
    // data book); nothing without one.
    static void WaterOrderUserStatsShowFrom(quillardbook* data, HWND owner, LONG userID);
    // Appends the statistics lines of the user to list box `listID`.
    void WaterOrderUserStatsShowItems(HWND dialog, LONG listID, LONG userID);
    static INT_PTR CALLBACK dlgbookpageOrderStats(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    // ---- the "Schedule Management" dialog (ordersheduling*.cpp)
    // Replaces the page's schedule dialog: the windows of order `orderID`,
    // or with an order below 1 the daily schedules of `userID`. Without a
    // parent the dialog object is made without a window. 0.
    LONG scheduleCreateDlg(CWnd* parent, LONG orderID, LONG userID);
    kestraneOrderSheduling* scheduleDialog() const { return m_pSchedule; }
    // Destroys the schedule dialog, when there is one.
    void scheduleClose();
    // The text of the order list's selected line (at most 255 characters).
    CString selectedOrderText() const;
    kestraneCDatabase* database() const { return db(); }

private:
    // A right click at this point of the screen is the order list's own.
    bool rightClickOnList(POINT point) const;
    // What the dialog procedure keeps: the choices and the order in hand.
    struct InHand {
        LONG user = -1, order = -1, holding = -1, sourceType = -1, lease = -1, category = -1, inventory = -1;
        double inventoryLeft = 0.0, total = 0.0, totalOld = 0.0, selection = 0.0;
        bool orderSelected = false, listChanged = false, resetting = false;
        // The selection cleared; the user stays.
        void clearSelection() {
            order = holding = sourceType = lease = category = inventory = -1;
            inventoryLeft = total = totalOld = selection = 0.0;
        }
    };

    kestraneCDatabase* db() const;
    quillardbook* dataBook() const;
    int places() const;
    double round(double value) const;
    CString figure(double value, bool trimBoth = false) const;
    void calendarsGet(CTime* start, CTime* end) const;

    INT_PTR onInitDialog(HWND dialog);
    INT_PTR onNotify(HWND dialog, NMHDR* header, LPARAM lParam);
    INT_PTR onCommand(HWND dialog, int id, int code);
    void userChosen(HWND dialog);
    void userSearch(HWND dialog);
    void sourceChosen(HWND dialog, int combo);
    void amountChanged(HWND dialog);
    void orderChosen(HWND dialog);
    void listFilter(HWND dialog, int id);
    void weekChosen(HWND dialog, int id);
    void reset(HWND dialog);
    void addOrder(HWND dialog);
    void saveOrder(HWND dialog);
    void deleteOrder(HWND dialog);
    kestraneCDatabase* orderInHand();
    void buttons(HWND dialog, bool add, bool save, bool remove);
    void showOnTab(bool newUser);
    template <class Set>
    bool storeCredit(Set& set, double fresh, double allocation, const CString& what);
    // The message asked before changing or deleting an order that may have
    // had flow: IDYES when it is not needed.
    int askFlow(HWND dialog, const char* verb, CTime start, CTime end);
    // Checks and takes the order's water. Its refusals are kept, not shown: it
    // runs inside the order's unit, and no box may wait for the user while a
    // unit holds the write lock; showRefusals shows them once it has ended.
    LONG quantityCheck(HWND page, LONG holdingID, LONG sourceTypeID, LONG leaseID, LONG inventoryID, CTime start,
                       CTime end, double total, int isNew, _InventoryListItem* item);
    void showRefusals(HWND page);
    struct Refusal {
        CString text;
        CString caption;
    };
    std::vector<Refusal> m_refusals;
    LONG creditBack(double amount, double allocation, LONG holding, LONG sourceType, LONG lease, LONG inventory,
                    HWND owner);
    void showOrderList(HWND dialog);
    // The first list, filled once the window it opened with is up; the page
    // takes input again once a list is filled.
    void firstFill(HWND dialog);
    void listFilled(HWND dialog);
    static constexpr UINT kFirstFillMessage = WM_APP + 76;

    HWND m_hDlg = nullptr;
    HWND m_hCalStart = nullptr;
    HWND m_hCalEnd = nullptr;
    int m_nWeekDay = 1;
    int m_bChanging = 0;
    int m_bFrozen = 0;
    MfcControlSQLOrderList* m_pUoMOrderList = nullptr;
    HFONT m_hListFont = nullptr;
    int m_bMeterMode = 0;
    LONG m_lListedUser = -1;
    unsigned m_uState = 1;
    bool m_firstFillDue = false;  // the page stays disabled until its first list is filled
    bool m_bRightClickBusy = false;
    InHand m_in;
    kestraneOrderSheduling* m_pSchedule = nullptr;
};
