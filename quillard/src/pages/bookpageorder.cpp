// The "Order" page: its window and calendars, the choices of a user and a
// source, the order total as it is typed, and the commands.
#include "bookpageorder.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "brastow/busymark.h"
#include "brastow/book.h"
#include "brastow/brastowapp.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "orderlist.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/gdi.h"
#include "platform/recordset.h"
#include "platform/ui.h"
#include "quillard/inventorylistitem.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewaterlease.h"
#include "quillard/kestranewaterorder.h"
#include "quillard/kestranewatertypeuser.h"
#include "quillard/kestranewatergateuser.h"
#include "quillard/orderlistitem.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/rounding.h"

using namespace orderpage;
using brastow::controls::chosenRecord;
using brastow::controls::itemData;
using brastow::controls::listData;

namespace {

// Takes, changes and deletes water orders for a chosen user, each drawn from one source: a
// holding, a lease or an extra inventory. Commands arrive in dlgbookpageOrder and go through
// onCommand to handlers that share the input state m_in, which holds the user, the order in hand,
// the source ids and the amounts. Choosing a user fills the source combos, choosing a source or a
// listed order sets m_in, and Add, Save and Delete then work from m_in and not from the controls.
// The two calendars carry the order's dates and are snapped to a week once, after which m_bFrozen
// holds them until it is cleared. Many steps are run by sending the page its own commands, so
// handlers may be entered from code as well as by the user.
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

using brastow::setCursor;

using brastow::controls::chosenId;
using brastow::controls::enable;

// The one day at 00:00:00.

}  // namespace

// ---- construction

bookpageOrder::bookpageOrder() { WaterOrderWaterWeekSetDay(1); }

// CreateDialogParam sends WM_INITDIALOG before it returns, so onInitDialog has already run on this
// object, with m_hDlg set, by the time the handle is assigned here. The outcome is reported
// through result, because a constructor has no return value: a failed bookpageInit leaves the page
// without a window.
bookpageOrder::bookpageOrder(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result) {
    WaterOrderWaterWeekSetDay(1);
    LONG hr = bookpageInit(caption, index);
    if (hr == S_OK) {
        m_hDlg = CreateDialogParam(quillard::moduleHandle(), MAKEINTRESOURCE(kTemplate),
                                   owner ? owner->GetSafeHwnd() : nullptr, &dlgbookpageOrder,
                                   reinterpret_cast<LPARAM>(this));
        if (!m_hDlg)
            hr = E_FAIL;
        else
            bookpageSetFont(GetDlgItem(m_hDlg, kList));
    }
    if (result) *result = hr;
}

bookpageOrder::~bookpageOrder() {
    if (m_hListFont) DeleteObject(m_hListFont);
    m_hListFont = nullptr;
    uomOrderListClose();
    scheduleClose();
    // The class name pins the call to this version, as an override in a derived class could not be
    // reached from a destructor. A page already destroyed has no m_hDlg, so the second call does
    // nothing.
    bookpageOrder::bookpageDestroy();
}

LONG bookpageOrder::bookpageDestroy() {
    if (m_hDlg) {
        // The list and the inventory combo hold pointers to records in their item data, so these
        // are freed while the controls still exist to be walked.
        if (kestraneCDatabase* d = db()) d->bookpageShowOrderFindItemDataFree(m_hDlg, kList);
        if (kestraneCDatabase* d = db()) d->bookpageShowInventoryItemDataFree(m_hDlg, kInventory);
        if (m_hCalStart) DestroyWindow(m_hCalStart);
        if (m_hCalEnd) DestroyWindow(m_hCalEnd);
        m_hCalStart = m_hCalEnd = nullptr;
        // The page pointer is taken off the window before it is destroyed. Messages sent during
        // the destruction then find no page and are answered with FALSE instead of reaching an
        // object that is being taken apart.
        SetWindowLongPtr(m_hDlg, DWLP_USER, 0);
        DestroyWindow(m_hDlg);
        m_hDlg = nullptr;
    }
    return S_OK;
}

kestraneCDatabase* bookpageOrder::db() const {
    // Null when the page has no book. Callers test it, which lets the page be built and cleared
    // without a database.
    quillardbook* b = dataBook();
    return b ? b->m_pDatabase : nullptr;
}

quillardbook* bookpageOrder::dataBook() const { return ownerAs<quillardbook>(); }

int bookpageOrder::places() const {
    kestraneCDatabase* d = db();
    // Two decimal places serve while there is no database to ask, so round and figure work in that
    // state too.
    return d ? d->DecimalPlaces() : 2;
}

double bookpageOrder::round(double value) const { return quillard::dbRoundDouble(value, places(), nullptr); }

CString bookpageOrder::figure(double value, bool trimBoth) const {
    CString text;
    double v = value;
    // The formatter works on a copy, as it takes its value by pointer. Leading blanks are removed
    // in either case, trailing ones only when trimBoth is set.
    book::FormatDecimalPlace(&text, 10, 0, places(), 10, &v);
    text.TrimLeft();
    if (trimBoth) text.TrimRight();
    return text;
}

void bookpageOrder::calendarsGet(CTime* start, CTime* end) const {
    book::bookSQLCalendarsGet(m_hCalStart, m_hCalEnd, start, end);
}

// ---- page interface

// What the first set-up and every showing of the tab share: the window at
// its place, the week chosen, the calendars on it, the buttons off.
void bookpageOrder::showOnTab(bool newUser) {
    SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(m_hDlg, SW_SHOW);
    // CB_SETCURSEL sends no notification, so the CBN_SELCHANGE is sent by hand to make userChosen
    // clear the page for "no user". When the tab is merely shown again, newUser is false and the
    // user chosen before remains.
    if (newUser) {
        SendDlgItemMessage(m_hDlg, kUser, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kUser, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, kUser)));
    }
    SetDlgItemText(m_hDlg, kTotal, "0.0");
    // One week has to be checked before the calendars are set, because WaterOrderWeekCalSet reads
    // these three buttons to decide where to put them.
    if (!checked(m_hDlg, kCurrentWeek) && !checked(m_hDlg, kNextWeek) && !checked(m_hDlg, kPreviousWeek))
        CheckDlgButton(m_hDlg, kCurrentWeek, BST_CHECKED);
    // With each id at -1 no source is looked up, so this call does no more than place the
    // calendars, and not even that while m_bFrozen is set.
    WaterOrderWaterWeekSet(m_hDlg, -1, -1, -1, -1, -1, -1, nullptr);
    if (m_hCalStart) {
        MoveWindow(m_hCalStart, 5, 307, 205, 175, TRUE);
        ShowWindow(m_hCalStart, SW_SHOW);
    }
    if (m_hCalEnd) {
        MoveWindow(m_hCalEnd, 212, 307, 205, 175, TRUE);
        ShowWindow(m_hCalEnd, SW_SHOW);
    }
    buttons(m_hDlg, false, false, false);
    if (newUser) enable(m_hDlg, kUserStats, false);
    SendMessage(m_hDlg, DM_SETDEFID, kAdd, 0);
    SetFocus(GetDlgItem(m_hDlg, kUser));
}

LONG bookpageOrder::bookpageInitDialog() {
    setCursor(IDC_WAIT);
    if (m_hDlg) showOnTab(true);
    setCursor(IDC_ARROW);
    m_uState = (m_uState & ~1u) | 2u;
    return 0;
}

LONG bookpageOrder::bookpageChanging() {
    setCursor(IDC_WAIT);
    if (m_hDlg) {
        // While this is set, userChosen and reset leave out WaterOrderInit, so a command that
        // arrives during the hiding does not read the user's sources again.
        m_bChanging = 1;
        if (kestraneCDatabase* d = db()) d->OrderClose();
        if (m_hCalStart) ShowWindow(m_hCalStart, SW_HIDE);
        if (m_hCalEnd) ShowWindow(m_hCalEnd, SW_HIDE);
        ShowWindow(m_hDlg, SW_HIDE);
        m_bChanging = 0;
    }
    setCursor(IDC_ARROW);
    return 0;
}

LONG bookpageOrder::bookpageChange() {
    setCursor(IDC_WAIT);
    if (m_hDlg) showOnTab(false);
    setCursor(IDC_ARROW);
    // The value 4 in m_uState marks that the first showing has read the list, so later visits to
    // the tab keep the list as it was left. The read goes through the same command as a click on
    // kDateRange, and so also through the tests in listFilter.
    if (m_hDlg && !(m_uState & 4u)) {
        // Read again, not the list of the start: another desk may have
        // ordered since.
        SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kDateRange, BN_CLICKED), 0);
        m_uState |= 4u;
    }
    return bookpage::bookpageChange();
}

void bookpageOrder::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    for (int id : {kAdd, kDelete, kSave}) ShowWindow(GetDlgItem(m_hDlg, id), SW_HIDE);
}

BOOL bookpageOrder::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

LONG bookpageOrder::bookpageSetFont(HWND control) {
    // The font is made once, on the first call with a book, and shared by later calls. The page
    // owns it and releases it in the destructor.
    if (m_pBook && !m_hListFont) m_hListFont = book::bookAllocFont(control, 8, "Courier New", 1, nullptr);
    if (m_hListFont && control) {
        ShowWindow(control, SW_HIDE);
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_hListFont), TRUE);
        ShowWindow(control, SW_SHOW);
    }
    return S_OK;
}

BOOL bookpageOrder::bookpageDoNotify(UINT, LONG_PTR lParam, LONG*, LONG, LONG) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code == MCN_GETDAYSTATE) return FALSE;
    // Calendar notifications are turned into a change of the per-day field, so the total and the
    // amount left are worked out again by amountChanged without the user typing. The request for
    // day states is excluded, as onNotify answers it.
    if (m_hDlg)
        SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kPerDay, EN_CHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, kPerDay)));
    return TRUE;
}

// ---- fields

void bookpageOrder::bookpageFieldsClear(HWND page) {
    // The entries of kInventory carry pointers to their records, so that data is freed before
    // CB_RESETCONTENT drops the entries; afterwards the pointers could no longer be found. The
    // other three combos need no such step.
    for (int id : {kHolding, kLease, kInventory, kGate}) {
        SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (id == kInventory)
            if (kestraneCDatabase* d = db()) d->bookpageShowInventoryItemDataFree(page, kInventory);
        SendDlgItemMessage(page, id, CB_RESETCONTENT, 0, 0);
    }
    SetDlgItemText(page, kPerDay, "0.0");
    SetDlgItemText(page, kTotal, "0.0");
    SetDlgItemText(page, kLeft, "0.0");
    SetDlgItemText(page, kCategory, "");
    if (!m_bFrozen) WaterOrderWaterWeekSet(m_hDlg, -1, -1, -1, -1, -1, -1, nullptr);
    if (!checked(page, kAllUser)) m_lListedUser = -1;
}

// Unlike bookpageFieldsClear, this keeps the entries of the combos and drops just the selections.
// It is used after an order has been added, changed or deleted, so that the same user's next order
// can start without his sources being read again.
void bookpageOrder::bookpageFieldsClearSelectOnly(HWND page) {
    for (int id : {kHolding, kLease, kInventory, kGate})
        SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemText(page, kPerDay, "0.0");
    SetDlgItemText(page, kTotal, "0.0");
    SetDlgItemText(page, kLeft, "0.0");
    SetDlgItemText(page, kCategory, "");
    if (!m_bFrozen) WaterOrderWaterWeekSet(m_hDlg, -1, -1, -1, -1, -1, -1, nullptr);
    if (!checked(page, kAllUser)) m_lListedUser = -1;
}

namespace {
constexpr int kMeterControls[] = {bookpageOrder::kAdd,      bookpageOrder::kSave,      bookpageOrder::kDelete,
                                  bookpageOrder::kSchedule, bookpageOrder::kUser,      bookpageOrder::kHolding,
                                  bookpageOrder::kLease,    bookpageOrder::kInventory, bookpageOrder::kGate,
                                  bookpageOrder::kPerDay};
}

// The click on kReset at the end runs reset, whose WaterOrderInit sets m_bMeterMode again from the
// kMetersOnly box. The box therefore has to be in its new state before this is called, or the mode
// set here is overwritten.
void bookpageOrder::bookpageInitMeter(HWND page) {
    m_bMeterMode = 1;
    for (int id : kMeterControls) enable(page, id, false);
    SendDlgItemMessage(page, kUser, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    for (int id : {kHolding, kLease, kInventory, kGate}) {
        SendDlgItemMessage(page, id, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (id == kInventory)
            if (kestraneCDatabase* d = db()) d->bookpageShowInventoryItemDataFree(page, kInventory);
        SendDlgItemMessage(page, id, CB_RESETCONTENT, 0, 0);
    }
    SendDlgItemMessage(page, kReset, BM_CLICK, 0, 0);
}

void bookpageOrder::bookpageDeInitMeter(HWND page) {
    m_bMeterMode = 0;
    // This loop also enables Add, Save and Delete, with no order or source chosen. The click on
    // kReset that follows turns those three off again, so it has to stay after the loop.
    for (int id : kMeterControls) enable(page, id, true);
    SendDlgItemMessage(page, kReset, BM_CLICK, 0, 0);
}

// Loads what the user can order from: holdings, leases, extra inventories and gates. With
// readListOptions set, the list's user and the meter mode are taken from the check boxes first,
// and this happens even when userID is below 1, in which case the method returns 0 without filling
// anything. A read that fails returns E_UNEXPECTED at once, leaving the combos that follow as they
// were.
LONG bookpageOrder::WaterOrderInit(HWND dialog, LONG userID, int readListOptions) {
    kestraneCDatabase* d = db();
    if (userID > 0) enable(dialog, kUserStats, true);
    SetDlgItemText(dialog, kLeft, "0.0");
    if (!m_bFrozen) WaterOrderWaterWeekSet(m_hDlg, -1, -1, -1, -1, -1, -1, nullptr);
    CTime start, end;
    calendarsGet(&start, &end);
    if (readListOptions) {
        m_lListedUser = checked(dialog, kAllUser) ? userID : -1;
        m_bMeterMode = checked(dialog, kMetersOnly) ? 1 : 0;
    }
    if (userID < 1 || !d) return 0;

    // Own holdings with shares whose certificate is valid or absent.
    SendDlgItemMessage(dialog, kHolding, CB_RESETCONTENT, 0, 0);
    SendDlgItemMessage(dialog, kLease, CB_RESETCONTENT, 0, 0);
    // This is cleared after a holding has passed the certificate test, not after the first row
    // read. If the first holding is turned away and the second accepted, the second is still the
    // one shown with 1, and those after it with 0.
    bool first = true;
    if (!eachRow<kestraneWaterTypeUser>(
            d->m_pDatabase, "select * from WaterTypeUser where userID = " + number(userID) + " AND waterShares > 0.0",
            [&](const kestraneWaterTypeUser& holding) {
                const auto state = d->WaterTypeUserCertificate(holding.watertypeuserID);
                if (state != kestraneCDatabase::Certificate::None && state != kestraneCDatabase::Certificate::Valid)
                    return;
                CString abbreviation;
                d->GetWaterShareCategoryName(holding.watersharecategoryID, &abbreviation);
                d->bookpageShowWaterSourceType(
                    dialog, kHolding,
                    "select * from WaterSourceType where watersourcetypeID = " + number(holding.watersourcetypeID),
                    first ? 1 : 0, &abbreviation, holding.watersharecategoryID, holding.watertypeuserID);
                first = false;
            }))
        return E_UNEXPECTED;

    // Valid leases the user holds that end today or later.
    CString kept;
    // The date is put into the query without a time of day, so the comparison is with the start of
    // today and a lease that ends today is still found whatever the hour.
    const CTime today = CTime::GetCurrentTime();
    if (!eachRow<kestraneWaterLease>(
            d->m_pDatabase,
            "select * from WaterLease where userID = " + number(userID) + " AND bValid = TRUE  and end_dt >= CDate( '" +
                today.Format("%m/%d/%Y") + "' ) ",
            [&](const kestraneWaterLease& lease) {
                const auto state = d->WaterTypeUserCertificate(lease.watertypeuserID);
                if (state != kestraneCDatabase::Certificate::None && state != kestraneCDatabase::Certificate::Valid)
                    return;
                // The ids are gathered as text for one query: leases 12 and 15 give "12, 15". When
                // none passes the certificate test the query is skipped, as an empty "in ( )" list
                // would not be valid SQL.
                if (!kept.IsEmpty()) kept += ", ";
                kept += number(lease.waterleaseID);
            }))
        return E_UNEXPECTED;
    if (!kept.IsEmpty())
        d->bookpageShowWaterLease(dialog, kLease, CString(kLeaseSelect) + "where waterleaseID in ( " + kept + " )", 1,
                                  0);

    // Extra inventories valid in the calendars' range.
    d->bookpageShowOrderInventory(dialog, kInventory, userID, start, end, 1, nullptr);

    // Gates.
    SendDlgItemMessage(dialog, kGate, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessage(dialog, kGate, CB_RESETCONTENT, 0, 0);
    // Gathered in the same way as the leases; a user with no gates is left with the combo emptied
    // above.
    CString gates;
    if (!eachRow<kestraneWaterGateUser>(d->m_pDatabase, "select * from WaterGateUser where userID = " + number(userID),
                                        [&](const kestraneWaterGateUser& row) {
                                            if (!gates.IsEmpty()) gates += ", ";
                                            gates += number(row.watergateID);
                                        }))
        return E_UNEXPECTED;
    if (!gates.IsEmpty())
        d->bookpageShowWaterGate(dialog, kGate, "select * from WaterGate where watergateID in ( " + gates + " ) ");
    return 0;
}

LONG bookpageOrder::WaterOrderInitNew(HWND) {
    // The record set has to be open for adding by now; addOrder calls OrderOpenToAdd first.
    kestraneCDatabase* d = db();
    return d ? d->OrderAdd() : E_UNEXPECTED;
}

void bookpageOrder::SyncCalendars(HWND changed) { book::bookCalendarsSyncCalendars(m_hCalStart, m_hCalEnd, changed); }

// ---- water weeks

void bookpageOrder::WaterOrderWaterWeekSetDay(int day) { m_nWeekDay = (day < 1 || day > 7) ? 1 : day; }

LONG bookpageOrder::WaterOrderGetCurrentWaterWeek(CTime* start, CTime* end) {
    book::bookCalendarsGetCurrentWeek(start, end);
    return 0;
}

LONG bookpageOrder::WaterOrderGetNextWaterWeek(CTime* start, CTime* end) {
    book::bookCalendarsGetNextWeek(start, end);
    return 0;
}

LONG bookpageOrder::WaterOrderGetPreviousWaterWeek(CTime* start, CTime* end) {
    book::bookCalendarsGetPreviousWeek(start, end);
    return 0;
}

int bookpageOrder::WaterOrderIsCurrentWaterWeek(CTime start, CTime end) {
    return book::bookCalendarsIsCurrentWeek(start, end);
}

// An order may have flow when it starts before the current water week. If that week begins on June
// 10, a start on June 9 gives TRUE and one on June 10 gives FALSE. The end date is not looked at,
// so an order that began last week and still runs counts as well.
int bookpageOrder::WaterOrderDateHasFlow(CTime start, CTime) {
    CTime first, last;
    if (WaterOrderGetCurrentWaterWeek(&first, &last) != 0) return FALSE;
    return start < dayOf(first) ? TRUE : FALSE;
}

void bookpageOrder::WaterOrderWeekCalSet() {
    // The choice is 1 for the current week, 2 for the next and 3 for the previous. The current
    // week also serves when there is no window or none of the three is checked.
    UINT choice = 1;
    if (m_hDlg && !checked(m_hDlg, kCurrentWeek)) {
        if (checked(m_hDlg, kNextWeek))
            choice = 2;
        else if (checked(m_hDlg, kPreviousWeek))
            choice = 3;
    }
    // The calendars are snapped once and then held: the method sets m_bFrozen itself, so repeated
    // calls leave dates picked by the user alone. A caller that wants the calendars moved, as
    // weekChosen does, has to clear the flag first.
    if (m_bFrozen) return;
    book::bookCalendarsSnapToUoMWeek(m_hCalStart, m_hCalEnd, choice);
    m_bFrozen = 1;
}

// Shows what is left on the source whose ids are given and, through inventoryLeft, hands back the
// figure that amountChanged starts from. The three tests are independent: a holding needs its
// source type as well, a lease or an inventory needs the user. If more than one source were given,
// the last one to match would set the fields. With no match, the fields and inventoryLeft keep
// their values.
void bookpageOrder::WaterOrderWaterWeekSet(HWND page, LONG holdingID, LONG userID, LONG sourceTypeID, LONG leaseID,
                                           LONG, LONG inventoryID, double* inventoryLeft) {
    WaterOrderWeekCalSet();
    kestraneCDatabase* d = db();
    if (!page || !d) return;
    if (holdingID >= 1 && sourceTypeID >= 1) {
        if (!eachRow<kestraneWaterTypeUser>(
                d->m_pDatabase, "select * from WaterTypeUser where watertypeuserID = " + number(holdingID),
                [&, done = false](const kestraneWaterTypeUser& holding) mutable {
                    // eachRow calls this for each row found; done lets the first row count and
                    // passes over the rest.
                    if (done) return;
                    done = true;
                    if (inventoryLeft) *inventoryLeft = holding.waterAcreFt;
                    SetDlgItemText(page, kLeft, figure(holding.waterAcreFt));
                    SetDlgItemText(page, kCategory,
                                   d->GetWaterShareCategoryName(holding.watersharecategoryID, nullptr));
                }))
            return;
    }
    if (userID >= 1 && leaseID >= 1) {
        if (!eachRow<kestraneWaterLease>(
                d->m_pDatabase,
                "select * from WaterLease where userID = " + number(userID) + " AND waterleaseID = " + number(leaseID),
                [&, done = false](const kestraneWaterLease& lease) mutable {
                    if (done) return;
                    done = true;
                    if (inventoryLeft) *inventoryLeft = lease.waterAcreFt;
                    SetDlgItemText(page, kLeft, figure(lease.waterAcreFt));
                    SetDlgItemText(page, kCategory, d->GetLeaseWaterShareCategoryName(leaseID, nullptr, nullptr));
                }))
            return;
    }
    if (userID >= 1 && inventoryID >= 1) {
        {
            // The record behind the chosen combo entry supplies the figure, without a query. This
            // branch therefore depends on the entry still being selected in kInventory, and does
            // nothing when none is.
            if (const auto* item = chosenRecord<const _InventoryListItem>(page, kInventory)) {
                if (inventoryLeft) *inventoryLeft = item->inventory;
                SetDlgItemText(page, kLeft, figure(item->inventory));
                SetDlgItemText(page, kCategory, "");
                SetDlgItemText(page, kPerDay, "0.0");
                SetDlgItemText(page, kTotal, "0.0");
            }
        }
    }
}

// ---- the UoM Order List

void bookpageOrder::uomOrderListClose() {
    if (!m_pUoMOrderList) return;
    // The member is cleared before the window is destroyed, so code that runs during the
    // destruction and tests m_pUoMOrderList finds no list.
    MfcControlSQLOrderList* grid = m_pUoMOrderList;
    m_pUoMOrderList = nullptr;
    grid->DestroyWindow();
    delete grid;
}

// The hook hears every right click of the program: one is the list's only
// when the list itself lies under it (not a window over it) and takes the
// mouse (it, the page and its window enabled).
bool bookpageOrder::rightClickOnList(POINT point) const {
    const HWND list = m_hDlg ? GetDlgItem(m_hDlg, kList) : nullptr;
    const HWND under = list ? WindowFromPoint(point) : nullptr;
    if (!under || (under != list && !IsChild(list, under))) return false;
    for (HWND h = list; h; h = GetParent(h))
        if (!IsWindowEnabled(h)) return false;
    return true;
}

void bookpageOrder::MouseRButtonDown(UINT hitTest, CPoint point) {
    setCursor(IDC_WAIT);
    RECT list{}, page{};
    if (!m_bRightClickBusy && m_hDlg && GetWindowRect(GetDlgItem(m_hDlg, kList), &list) &&
        GetWindowRect(m_hDlg, &page) && point.x >= list.left && point.x <= list.right && point.y >= list.top &&
        point.y <= list.bottom && rightClickOnList(point)) {
        // The mark covers the opening and filling of the list, so another right click handled
        // before this block ends fails the test above instead of starting a second list.
        brastow::BusyMark busy(m_bRightClickBusy);
        // The first right click creates the list in the area from the bottom of the page's list to
        // the bottom of the page. Later ones keep that window and just run the query again.
        if (!m_pUoMOrderList) {
            RECT area{page.left, list.bottom, page.right, page.bottom};
            m_pUoMOrderList = MfcControlSQLOrderList::open(m_pBook, &area, db(), this);
        }
        MfcControlSQLExecute();
    }
    bookpage::MouseRButtonDown(hitTest, point);
    setCursor(IDC_ARROW);
}

LONG bookpageOrder::MfcControlSQLExecute() {
    if (!m_pUoMOrderList) return E_UNEXPECTED;
    setCursor(IDC_WAIT);
    const CString sql = MfcControlSQLBuildSQL();
    LONG hr = E_FAIL;
    // An empty query text is not run and returns E_FAIL; a missing list has returned E_UNEXPECTED
    // before this.
    if (!sql.IsEmpty()) hr = m_pUoMOrderList->run(sql);
    setCursor(IDC_ARROW);
    return hr;
}

// ---- the dialog procedure

INT_PTR CALLBACK bookpageOrder::dlgbookpageOrder(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<bookpageOrder*>(lParam);
        // The pointer passed to CreateDialogParam is stored on the window, which is how later
        // messages find their page. Messages that arrive before WM_INITDIALOG, or after
        // bookpageDestroy has cleared the pointer, are left to the default handling.
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    auto* page = reinterpret_cast<bookpageOrder*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page) return FALSE;
    switch (message) {
        case kFirstFillMessage:
            page->firstFill(dialog);
            return TRUE;
        case WM_NOTIFY:
            return page->onNotify(dialog, reinterpret_cast<NMHDR*>(lParam), lParam);
        case WM_COMMAND:
            return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        default:
            return FALSE;
    }
}

INT_PTR bookpageOrder::onInitDialog(HWND dialog) {
    m_hDlg = dialog;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | MCS_DAYSTATE;
    // The calendars are created without a size and get one from showOnTab. The second is attempted
    // only when the first exists.
    if (!m_hCalStart)
        m_hCalStart = CreateWindowEx(WS_EX_CLIENTEDGE, "SysMonthCal32", "", style, 0, 0, 0, 0, dialog, nullptr,
                                     quillard::moduleHandle(), this);
    if (m_hCalStart && !m_hCalEnd)
        m_hCalEnd = CreateWindowEx(WS_EX_CLIENTEDGE, "SysMonthCal32", "", style, 0, 0, 0, 0, dialog, nullptr,
                                   quillard::moduleHandle(), this);
    SendDlgItemMessage(dialog, kList, LB_SETHORIZONTALEXTENT, 1000, 0);
    int day = std::atoi(QuillardApp.getProfileString("WaterWeekDay", "1"));
    if (day < 1 || day > 7) day = 1;
    // Index and day number differ by one: Wednesday stands at index 3 and carries 4 as its item
    // data. The profile and WaterOrderWaterWeekSetDay use the number 1 to 7, so a choice is read
    // from the item data and not from the index.
    for (int i = 1; i <= 7; ++i) {
        SendDlgItemMessage(dialog, kStartDay, CB_INSERTSTRING, static_cast<WPARAM>(i - 1),
                           reinterpret_cast<LPARAM>(kDays[i - 1]));
        SendDlgItemMessage(dialog, kStartDay, CB_SETITEMDATA, static_cast<WPARAM>(i - 1), i);
    }
    SendDlgItemMessage(dialog, kStartDay, CB_SETCURSEL, static_cast<WPARAM>(day - 1), 0);
    bookpageInitDialog();
    // CheckDlgButton sends no command, so checking the box does not read the list here; that is
    // left to the message posted below.
    CheckDlgButton(dialog, kDateRange, BST_CHECKED);
    // The week's list can take a while on a large district: it is read once
    // the window is up, and the page takes no input until then; a page out
    // of view by then reads it on its first showing instead.
    m_firstFillDue = true;
    EnableWindow(dialog, FALSE);
    PostMessage(dialog, kFirstFillMessage, 0, 0);
    // Made ready but out of view: the book shows the page when its tab is chosen.
    for (HWND w : {m_hCalStart, m_hCalEnd, dialog})
        if (w) ShowWindow(w, SW_HIDE);
    // FALSE tells the dialog manager not to set the focus itself, as showOnTab has already done
    // so.
    return FALSE;
}

void bookpageOrder::firstFill(HWND dialog) {
    if (!m_firstFillDue) return;  // a list was filled meanwhile
    // Out of view, a list read now would only be read again on the tab's
    // first showing (another desk may order meanwhile): it waits for that.
    if (IsWindowVisible(dialog)) {
        plat::ui::backend().poll();  // the window painted before the list is read
        // Sent and not posted, so the list has been read when listFilled opens the page for input
        // below.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kDateRange, BN_CLICKED), 0);
    }
    listFilled(dialog);  // also when no list could be read
}

void bookpageOrder::listFilled(HWND dialog) {
    if (!m_firstFillDue) return;
    // Clearing the flag also turns a kFirstFillMessage still waiting in the queue into a no-op, so
    // a list filled early is not read a second time.
    m_firstFillDue = false;
    EnableWindow(dialog, TRUE);
}

INT_PTR bookpageOrder::onNotify(HWND dialog, NMHDR* header, LPARAM lParam) {
    if (!header) return FALSE;
    if (header->code == MCN_GETDAYSTATE) {
        auto* state = reinterpret_cast<NMDAYSTATE*>(lParam);
        // The calendar reads the array after this handler has returned, so it cannot be a local on
        // the stack. A zero in each slot means that no day of that month is shown in bold.
        static thread_local MONTHDAYSTATE none[15] = {};
        for (auto& s : none) s = 0;
        state->prgDayState = none;
        return TRUE;
    }
    if (header->hwndFrom != m_hCalStart && header->hwndFrom != m_hCalEnd) return FALSE;
    if (header->code == MCN_SELECT) {
        // With an order in hand, a date picked changes that order's dates: the other calendar is
        // not matched to it and the list is not read again. Otherwise both happen, and the refresh
        // is posted so that the calendar finishes its own notification first.
        if (!m_in.orderSelected) {
            SyncCalendars(header->hwndFrom);
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(kRefresh, BN_CLICKED), 0);
        }
        return TRUE;
    }
    LONG result = 0;
    bookpageDoNotify(0, lParam, &result, m_in.user, m_in.sourceType);
    return FALSE;
}

INT_PTR bookpageOrder::onCommand(HWND dialog, int id, int code) {
    switch (id) {
        case 1:
            return FALSE;
        case kReset:
            reset(dialog);
            return TRUE;
        case kUser:
            if (code == CBN_SELCHANGE)
                userChosen(dialog);
            else if (code == CBN_EDITCHANGE) {
                // Emptying the text means no user. The id is cleared before the reset command,
                // because reset loads the sources of whatever user m_in still names.
                if (fieldText(dialog, kUser, 254).IsEmpty()) {
                    m_in.user = -1;
                    enable(dialog, kUserStats, false);
                    SendMessage(dialog, WM_COMMAND, kReset, 0);
                }
            } else if (code == CBN_DROPDOWN)
                userSearch(dialog);
            else
                return FALSE;
            return TRUE;
        case kHolding:
        case kLease:
        case kInventory:
            if (code != CBN_SELCHANGE) return FALSE;
            sourceChosen(dialog, id);
            return TRUE;
        case kGate:
            if (code != CBN_SELCHANGE) return FALSE;
            if (SendDlgItemMessage(dialog, kGate, CB_GETCURSEL, 0, 0) >= 0) SetFocus(GetDlgItem(dialog, kPerDay));
            return TRUE;
        case kPerDay:
            if (code == EN_SETFOCUS)
                SendDlgItemMessage(dialog, kPerDay, EM_SETSEL, 0, -1);
            else if (code == EN_CHANGE)
                amountChanged(dialog);
            return TRUE;
        case kList:
            if (code == LBN_SELCHANGE) {
                // Sent first, so that m_in already describes the newly selected order when the
                // second list follows it.
                SendMessage(dialog, WM_COMMAND, kSelectOrder, 0);
                if (m_pUoMOrderList && IsWindowVisible(m_pUoMOrderList->GetSafeHwnd())) m_pUoMOrderList->follow();
            }
            return FALSE;
        case kSelectOrder:
            orderChosen(dialog);
            return TRUE;
        case kAllUser:
        case kDateRange:
        case kGatesOnly:
        case kMetersOnly:
        case kRefresh:
            listFilter(dialog, id);
            return TRUE;
        case kCurrentWeek:
        case kNextWeek:
        case kPreviousWeek:
            weekChosen(dialog, id);
            return TRUE;
        case kFreeze:
            m_bFrozen = checked(dialog, kFreeze) ? 1 : 0;
            return TRUE;
        case kStartDay:
            if (code == CBN_SELCHANGE) {
                const LONG day = chosenId(dialog, kStartDay);
                if (day >= 1 && day <= 7) {
                    QuillardApp.writeProfileString("WaterWeekDay", number(day));
                    WaterOrderWaterWeekSetDay(static_cast<int>(day));
                }
            }
            return TRUE;
        case kAdd:
            addOrder(dialog);
            return TRUE;
        case kSave:
            saveOrder(dialog);
            return TRUE;
        case kDelete:
            deleteOrder(dialog);
            return TRUE;
        case kUserStats:
            WaterOrderUserStatsShow(dialog, m_in.user);
            return TRUE;
        case kSchedule:
            // The order id counts only while orderSelected is set; -1 tells the schedule that no
            // order is in hand.
            scheduleCreateDlg(m_pBook, m_in.orderSelected ? m_in.order : -1, m_in.user);
            return TRUE;
        default:
            return FALSE;
    }
}

void bookpageOrder::buttons(HWND dialog, bool add, bool save, bool remove) {
    enable(dialog, kAdd, add);
    enable(dialog, kSave, save);
    enable(dialog, kDelete, remove);
}

void bookpageOrder::userChosen(HWND dialog) {
    setCursor(IDC_WAIT);
    m_in.clearSelection();
    m_in.user = chosenId(dialog, kUser);
    bookpageFieldsClear(dialog);
    // The list options are read again when no user is chosen, and also once after an order has
    // been added, changed or deleted, which is what listChanged remembers. The flag is used up
    // here, so the next choice of a user goes back to the plain rule.
    int readOptions = m_in.user < 1;
    if (m_in.listChanged) {
        readOptions = TRUE;
        m_in.listChanged = false;
    }
    m_in.orderSelected = false;
    // During a reset, WaterOrderInit is left to reset itself, so the sources are not read twice;
    // while the page is being hidden they are not needed.
    if (!m_in.resetting && !m_bChanging) WaterOrderInit(dialog, m_in.user, readOptions);
    buttons(dialog, false, false, false);
    if (m_in.user > 0) SetFocus(GetDlgItem(dialog, kHolding));
    setCursor(IDC_ARROW);
}

void bookpageOrder::userSearch(HWND dialog) {
    kestraneCDatabase* d = db();
    const LRESULT index = SendDlgItemMessage(dialog, kUser, CB_GETCURSEL, 0, 0);
    const LONG before = chosenId(dialog, kUser);
    // Opening the list starts a new search, so the user is dropped until the old one is found
    // among the results. Only the text before a comma is searched: "Hill, A" looks for "Hill".
    // With nothing typed the combo keeps its entries.
    m_in.user = -1;
    CString typed = fieldText(dialog, kUser, 254);
    const int comma = typed.Find(',');
    if (comma >= 0) typed = typed.Left(comma);
    typed.TrimRight();
    if (!typed.IsEmpty() && d) d->bookpageShowUsers(dialog, kUser, d->bookpageUsersQueryFormat(typed));
    // The old id was read before the refill. If it is not among the new entries, the negative
    // index clears the selection and m_in.user stays -1.
    if (index >= 0 && d) {
        const LONG again = d->bookpageFindItemDataCombo(GetDlgItem(dialog, kUser), before);
        SendDlgItemMessage(dialog, kUser, CB_SETCURSEL, static_cast<WPARAM>(again), 0);
        if (again >= 0) m_in.user = before;
    }
}

void bookpageOrder::sourceChosen(HWND dialog, int combo) {
    setCursor(IDC_WAIT);
    const LRESULT index = SendDlgItemMessage(dialog, combo, CB_GETCURSEL, 0, 0);
    if (index < 0) {
        setCursor(IDC_ARROW);
        return;
    }
    // An order draws on one source, so choosing in one combo unselects the other two. CB_SETCURSEL
    // sends no notification, and so this does not call the method again.
    for (int other : {kHolding, kLease, kInventory})
        if (other != combo) SendDlgItemMessage(dialog, other, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    const LRESULT data = itemData(dialog, combo, index);
    // The ids of the source chosen before are cleared first; the branches below then set those of
    // one kind.
    m_in.clearSelection();
    kestraneCDatabase* d = db();
    if (combo == kHolding) {
        m_in.holding = static_cast<LONG>(data);
        if (m_in.holding > 0 && d)
            d->GetWaterTypeUser(m_in.holding, nullptr, &m_in.sourceType, /*waterShares=*/nullptr,
                                /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                /*categoryName=*/nullptr,
                                /*categoryAbbreviation=*/nullptr, &m_in.category);
        if (m_in.sourceType <= 0) return;
    } else if (combo == kLease) {
        m_in.lease = static_cast<LONG>(data);
        if (m_in.lease <= 0) return;
    } else {
        // An inventory entry carries a pointer where the other two carry an id. Zero means no
        // record and -1 is the combo's error value, so neither may be dereferenced.
        if (data == 0 || data == -1) return;
        m_in.inventory = reinterpret_cast<const _InventoryListItem*>(data)->inventoryID;
    }
    // The order list loses its selection, so it does not appear that the new source belongs to a
    // listed order.
    SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    WaterOrderWaterWeekSet(dialog, m_in.holding, m_in.user, m_in.sourceType, m_in.lease, m_in.category, m_in.inventory,
                           &m_in.inventoryLeft);
    // Setting the text raises EN_CHANGE, which runs amountChanged. It has to come after the call
    // above has filled inventoryLeft, or the amount left would be worked out from the previous
    // source.
    SetDlgItemText(dialog, kPerDay, "0.0");
    buttons(dialog, true, false, false);
    SendMessage(dialog, DM_SETDEFID, kAdd, 0);
    SetFocus(GetDlgItem(dialog, kGate));
    setCursor(IDC_ARROW);
}

void bookpageOrder::amountChanged(HWND dialog) {
    SetDlgItemText(dialog, kTotal, "0.0");
    const double perDay = std::atof(fieldText(dialog, kPerDay, 254));
    CString text;
    // Text that is not a number reads as 0 through atof.
    m_in.total = WaterOrderAcreFtToSharesOrder(perDay, &text);
    SetDlgItemText(dialog, kTotal, text.IsEmpty() ? CString("0.0") : text);
    if (!fieldText(dialog, kLeft, 254).IsEmpty()) {
        // The order's stored total is already taken off the source, so just the difference counts.
        // With 100 left and a stored total of 30, typing an amount that totals 25 gives 100 - (25
        // - 30) = 105; an unchanged 30 gives 100. For a new order with totalOld at 0, a total of
        // 30 leaves 70. Each figure is rounded before the subtraction, so the result agrees with
        // the rounded values.
        const double left = round(round(m_in.inventoryLeft) - (round(m_in.total) - round(m_in.totalOld)));
        SetDlgItemText(dialog, kLeft, figure(left));
    }
}

void bookpageOrder::orderChosen(HWND dialog) {
    const LRESULT index = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
    if (index < 0) return;
    CheckDlgButton(dialog, kFreeze, BST_UNCHECKED);
    m_bFrozen = 0;
    m_in.clearSelection();
    const LRESULT data = listData(dialog, kList, index);
    if (data == -1 || data == 0) return;
    m_in.inventoryLeft = 0.0;
    // The ids are read into locals and copied to m_in only after the order has been loaded. A
    // negative result therefore leaves m_in cleared and not half filled with the ids of an order
    // that could not be shown.
    LONG user = -1, order = -1, holding = -1, sourceType = -1, lease = -1, category = -1, inventory = -1;
    double left = 0.0, old = 0.0;
    const double selection = WaterOrderShowOrderSel(dialog, reinterpret_cast<_OrderListItem*>(data), &user, &order,
                                                    &holding, &sourceType, &lease, &category, &inventory, &left, &old);
    m_in.selection = selection;
    if (selection < 0.0) return;
    m_in.user = user;
    m_in.order = order;
    m_in.lease = lease;
    m_in.category = category;
    m_in.holding = holding;
    m_in.inventory = inventory;
    m_in.inventoryLeft = left;
    m_in.totalOld = old;
    m_in.orderSelected = true;
    SendDlgItemMessage(dialog, kList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // What is left after the order as it stands: its own total again.
    amountChanged(dialog);
    SetFocus(GetDlgItem(dialog, kList));
    // In meter mode a listed order can be looked at but not saved, deleted or scheduled. Add stays
    // off in both modes, as an order in hand is changed and not added.
    const bool editable = !m_bMeterMode;
    buttons(dialog, false, editable, editable);
    enable(dialog, kSchedule, editable);
}

void bookpageOrder::showOrderList(HWND dialog) {
    WaterOrderShowOrderList(dialog, m_in.user, checked(dialog, kAllUser), checked(dialog, kDateRange),
                            checked(dialog, kGatesOnly), checked(dialog, kMetersOnly), 0);
    // The second list is brought up to date with the first, but only while it is in view.
    if (m_pUoMOrderList && IsWindowVisible(m_pUoMOrderList->GetSafeHwnd())) MfcControlSQLExecute();
}

void bookpageOrder::listFilter(HWND dialog, int id) {
    const bool allUser = checked(dialog, kAllUser);
    m_lListedUser = allUser ? m_in.user : -1;
    const bool dateRange = checked(dialog, kDateRange);
    if (id == kGatesOnly && checked(dialog, kGatesOnly)) {
        // The two filters exclude each other. The meters box is cleared before
        // bookpageDeInitMeter, because the reset inside it reads the box again and would otherwise
        // bring meter mode back.
        CheckDlgButton(dialog, kMetersOnly, BST_UNCHECKED);
        bookpageDeInitMeter(dialog);
    }
    if (id == kMetersOnly) {
        if (checked(dialog, kMetersOnly)) {
            CheckDlgButton(dialog, kGatesOnly, BST_UNCHECKED);
            // The order in hand is dropped before the switch, since meter mode does not let it be
            // edited.
            m_in.orderSelected = false;
            m_in.clearSelection();
            bookpageInitMeter(dialog);
        } else {
            bookpageDeInitMeter(dialog);
        }
    }
    if (!checked(dialog, kMetersOnly)) enable(dialog, kSchedule, true);
    // With the freeze box checked, the all-user and date-range boxes change what is remembered but
    // do not read the list; kRefresh still does.
    if ((id == kAllUser || id == kDateRange) && checked(dialog, kFreeze)) return;
    // With neither restriction set no list is read at all, so the list on the page stays as it is.
    if (allUser || dateRange) showOrderList(dialog);
}

void bookpageOrder::weekChosen(HWND dialog, int id) {
    // The entries point to their records, so these are freed before the list is emptied.
    if (kestraneCDatabase* d = db()) d->bookpageShowOrderFindItemDataFree(dialog, kList);
    SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
    CheckDlgButton(dialog, kFreeze, BST_UNCHECKED);
    // The order of the steps matters: the hold on the calendars is released, the new week is
    // checked, and then the click on kReset runs bookpageFieldsClear, which snaps the calendars to
    // the checked week and holds them again. With the flag still set the snap would be skipped and
    // the old dates would remain.
    m_bFrozen = 0;
    for (int week : {kCurrentWeek, kNextWeek, kPreviousWeek})
        CheckDlgButton(dialog, week, week == id ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessage(dialog, kReset, BM_CLICK, 0, 0);
    if (onWeekChosen) onWeekChosen();
}

void bookpageOrder::reset(HWND dialog) {
    uomOrderListClose();
    m_in.orderSelected = false;
    // While this is set, a user change raised by the clearing does not load the sources; the
    // single load is the one below.
    m_in.resetting = true;
    bookpageFieldsClear(dialog);
    m_in.clearSelection();
    if (!m_bChanging) WaterOrderInit(dialog, m_in.user, TRUE);
    m_in.resetting = false;
    buttons(dialog, false, false, false);
    SetFocus(GetDlgItem(dialog, kUser));
}

// ---- Add, Save and Delete

int bookpageOrder::askFlow(HWND dialog, const char* verb, CTime start, CTime end) {
    // IDYES without a question when the order starts in the current water week or later, so
    // callers treat "not asked" and "agreed" alike.
    if (!WaterOrderDateHasFlow(start, start)) return IDYES;
    CTime first, last;
    WaterOrderGetCurrentWaterWeek(&first, &last);
    const CString text = CString("You are requesting to ") + verb + " an Order\n dated : " + start.Format("%m/%d/%y") +
                         " to " + end.Format("%m/%d/%y") +
                         "\nthat could have Flow on it.\nThe current Water Week is \nfrom " + first.Format("%m/%d/%y") +
                         " to " + last.Format("%m/%d/%y") + ".\n\nAre you SURE you want to " + verb + " this Order ?";
    return MessageBox(dialog, text, "Invalid Order", MB_YESNO);
}

void bookpageOrder::addOrder(HWND dialog) {
    kestraneCDatabase* d = db();
    if (!d) return;
    setCursor(IDC_WAIT);
    if (d->OrderOpenToAdd() != 0) {
        MessageBox(nullptr, "Unable to open and update Water Order table.", "Add New Order", MB_OK);
        setCursor(IDC_ARROW);
        return;
    }
    if (WaterOrderInitNew(dialog) != 0) {
        MessageBox(nullptr, "Unable to open and update Water Order table.", "Add New Order", MB_OK);
    } else {
        LONG created = -1;
        // The update returns 0 when the order has been stored, and created receives the new id. On
        // another result the fields and m_in are left as they were, so the user can correct the
        // entry and try again.
        if (WaterOrderUpdate(dialog, m_in.holding, m_in.user, m_in.sourceType, m_in.lease, m_in.category,
                             m_in.inventory, TRUE, &created) == 0) {
            if (created > 0)
                WaterOrderUpdateList(dialog, m_in.holding, m_in.user, m_in.sourceType, m_in.lease, m_in.category,
                                     m_in.inventory, TRUE, FALSE, created);
            // Makes the next choice of a user read the list options again in userChosen.
            m_in.listChanged = true;
            bookpageFieldsClearSelectOnly(dialog);
            m_in.clearSelection();
            buttons(dialog, false, false, false);
            // The user stays chosen: his next order starts at its source.
            SetFocus(GetDlgItem(dialog, kHolding));
        }
    }
    // Reached both when the order was stored and when it was not, so the record set opened above
    // does not stay open.
    d->OrderClose();
    setCursor(IDC_ARROW);
}

// The database object when an order is in hand (a lease order's holding
// then the lease's), with the wait cursor; null and the arrow otherwise.
kestraneCDatabase* bookpageOrder::orderInHand() {
    kestraneCDatabase* d = db();
    if (!d || m_in.order <= 0) {
        setCursor(IDC_ARROW);
        return nullptr;
    }
    setCursor(IDC_WAIT);
    // An order from a lease is booked against the holding that the lease was made from, so
    // m_in.holding is replaced by that one. The null arguments are values not wanted here.
    if (m_in.lease > 0)
        d->WaterLeaseGetLease(m_in.lease, &m_in.holding, /*userID=*/nullptr, /*strt_dt=*/nullptr, /*end_dt=*/nullptr,
                              /*waterShares=*/nullptr, /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr,
                              /*certificate=*/nullptr,
                              /*watersourcetypeID=*/nullptr, /*watersharecategoryID=*/nullptr, /*bValid=*/nullptr);
    return d;
}

void bookpageOrder::saveOrder(HWND dialog) {
    kestraneCDatabase* d = m_in.orderSelected ? orderInHand() : nullptr;
    if (!d) return;
    // The row is read again by its id and not taken from the list, which may be out of date. A row
    // that is gone shows up as IsEOF and ends the save with the same message as a failed open.
    if (d->OrderOpen("select * from WaterOrder where waterorderID = " + number(m_in.order)) != 0 || !d->m_pWaterOrder ||
        d->m_pWaterOrder->IsEOF()) {
        MessageBox(nullptr, "Unable to open and update Water Order table.", "Update failed", MB_OK);
        d->OrderClose();
        setCursor(IDC_ARROW);
        return;
    }
    // The question is about the dates stored on the row, before the new ones from the page are
    // written. It comes before OrderEdit, so a No leaves the row out of edit mode.
    if (askFlow(dialog, "Change", d->m_pWaterOrder->strt_dt, d->m_pWaterOrder->end_dt) == IDYES &&
        d->OrderEdit() == 0) {
        // The lease identifies the source of such an order; its type and category are passed on as
        // -1, while the holding from orderInHand is kept.
        if (m_in.lease > 0) m_in.sourceType = m_in.category = -1;
        LONG id = -1;
        if (WaterOrderUpdate(dialog, m_in.holding, m_in.user, m_in.sourceType, m_in.lease, m_in.category,
                             m_in.inventory, FALSE, &id) == 0) {
            // The list entry is updated before m_in is cleared, as the call needs the ids still
            // held there.
            WaterOrderUpdateList(dialog, m_in.holding, m_in.user, m_in.sourceType, m_in.lease, m_in.category,
                                 m_in.inventory, FALSE, FALSE, m_in.order);
            m_in.listChanged = true;
            bookpageFieldsClearSelectOnly(dialog);
            m_in.clearSelection();
            m_in.orderSelected = false;
            buttons(dialog, false, false, false);
        }
    }
    d->OrderClose();
    setCursor(IDC_ARROW);
}

// A No to the water-week question (or an order that cannot be read) leaves
// the page as it was, but the order must be chosen again before a Save.
void bookpageOrder::deleteOrder(HWND dialog) {
    kestraneCDatabase* d = orderInHand();
    if (!d) return;
    bool begun = false;
    // The result is 0 only for an order that was deleted. A No gives S_FALSE and a failure an
    // error code, and in both cases the list entry stays.
    if (WaterOrderDelete(dialog, m_in.order, &begun) == 0) {
        m_in.listChanged = true;
        WaterOrderUpdateList(dialog, m_in.holding, m_in.user, m_in.sourceType, m_in.lease, m_in.category,
                             m_in.inventory, FALSE, TRUE, m_in.order);
    }
    // begun is set once the user has agreed to the water-week question. From then on the fields
    // are cleared even if the delete failed or the question about an inactive lease was refused.
    if (begun) {
        bookpageFieldsClearSelectOnly(dialog);
        m_in.clearSelection();
        buttons(dialog, false, false, false);
    }
    m_in.orderSelected = false;
    setCursor(IDC_ARROW);
}

LONG bookpageOrder::WaterOrderDelete(HWND dialog, LONG waterorderID, bool* begun) {
    if (begun) *begun = false;
    kestraneCDatabase* d = db();
    if (!d || waterorderID <= 0) return E_UNEXPECTED;
    const kestraneWaterOrder* row = d->m_pWaterOrder;
    LONG result = S_FALSE;
    if (d->OrderOpen("select * from WaterOrder where waterorderID = " + number(waterorderID)) != 0 || !row ||
        row->IsEOF()) {
        MessageBox(nullptr, "Unable to open and update Water Order table.", "Update failed", MB_OK);
        result = E_FAIL;
    } else if (askFlow(dialog, "Delete", row->strt_dt, row->end_dt) == IDYES) {
        if (begun) *begun = true;
        // The values are copied before the row is deleted, because row points into the shared
        // record set and may not describe this order afterwards.
        const LONG orderID = row->waterorderID, holding = row->userID, sourceType = row->watersourcetypeID,
                   lease = row->waterleaseID, inventory = row->inventoryID;
        const double stored = row->waterOrder;
        const double allocation = row->shareAllocation;
        int answer = IDYES;
        // An order counts as a lease order here only if it has no extra inventory. The amount
        // returned by the check is not used at this point; the call serves to learn whether the
        // lease is still valid, since a credit to an inactive one is lost to the user.
        if (lease >= 1 && inventory < 1) {
            int valid = TRUE;
            WaterOrderShareAllocationCheckLease(stored, allocation, lease, &valid);
            if (!valid) {
                const CString text =
                    "You are requesting to delete an Order\nOrdered, originally, from an Active Lease.\n"
                    "Lease ID : \n\n" +
                    number(lease) +
                    "\n\nis currently InActive.\n\nProceeding to delete this Order will result\n"
                    "in a non-zero Invalid Lease Inventory Amount\non the InActive Lease.\n\n"
                    "Invalid Lease Inventory is NOT retrievable.\nInvalid Lease Inventory is NOT given back\n"
                    "to the Primary Share Holder, it remains unused.\n\n"
                    "Are you sure you want to Delete this Order ?\n\n";
                answer = MessageBox(dialog, text, "Invalid Lease Inventory", MB_YESNO);
            }
        }
        if (answer == IDYES) {
            // The history row, the delete and the credit stand or fall together.
            bool deleted = false;
            try {
                // Nothing counts until commit returns true. An exception leaves the block before
                // the commit, so deleted stays false and the failure box below is shown.
                plat::db::UnitOfWork unit(*d->m_pDatabase);
                // The amount at today's allocation, read inside the unit so
                // that a read that fails stops the delete too.
                double amount = stored;
                // The stored amount is converted for an order from a holding or a lease; one from
                // an extra inventory keeps it unchanged. So lease 7 without an inventory gets a
                // converted amount, while inventory 5 without a lease gets back exactly what was
                // stored.
                if (lease < 1 && inventory < 1)
                    amount = WaterOrderShareAllocationCheck(stored, allocation, sourceType);
                else if (lease >= 1 && inventory < 1)
                    amount = WaterOrderShareAllocationCheckLease(stored, allocation, lease, nullptr);
                // The history row comes first, and because of the short circuit the order is not
                // deleted when it could not be written.
                if (!d->waterOrderHistDelete(orderID) || d->OrderDelete(orderID) != 0) {
                    unit.fail();
                } else if (amount > 0.0) {
                    LONG credited = 0;
                    // The credit goes back to one source: the holding if neither a lease nor an
                    // inventory is named, the lease if there is one, otherwise the inventory. A
                    // credit that fails marks the unit as failed, which takes the delete back with
                    // it.
                    if (lease < 1 && inventory < 1)
                        credited = WaterOrderAddInventory(amount, holding);
                    else if (lease >= 1)
                        credited = WaterLeaseOrderAddInventory(amount, lease);
                    else
                        credited = InventoryOrderAddInventory(amount, inventory);
                    if (FAILED(credited)) unit.fail();
                }
                deleted = unit.commit();
            } catch (const CException& e) {
                plat::diag::log("orders: deleting order %d failed: %s", orderID, e.what());
            }
            if (deleted) {
                result = 0;
            } else {
                setCursor(IDC_ARROW);
                MessageBox(nullptr, "Unable to delete Water Order.", "Update failed", MB_OK);
                result = E_FAIL;
            }
        }
    }
    // Closes the record set after success, refusal and failure alike. A result still at S_FALSE
    // means that one of the two questions was answered with No.
    d->OrderClose();
    return result;
}
