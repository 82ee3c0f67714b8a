// The "Schedule Management" dialog: its window, the loading of a user's
// sources or of an order, the figures of a window, the list, the overlap
// checks and Add, Save and Delete.
#include "ordersheduling.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "bookpageorder.h"
#include "brastow/book.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranelistinventory.h"
#include "quillard/kestranelistschedule.h"
#include "quillard/kestranelistwaterlease.h"
#include "quillard/kestranelistwatertypeuser.h"
#include "quillard/quillard.h"

using namespace orderpage;
using brastow::controls::chosenData;
using brastow::controls::chosenListRecord;
using brastow::controls::chosenRecord;

namespace {

using S = kestraneOrderSheduling;

using brastow::setCursor;

// Windows are times of day, so all of them are put on the same fixed date and can be compared
// directly. A time of 06:30 read from any date becomes 06:30 on 1 January 2004.
CTime onScheduleDay(int hour, int minute, int second) { return CTime(2004, 1, 1, hour, minute, second); }
CTime onScheduleDay(const CTime& t) { return onScheduleDay(t.GetHour(), t.GetMinute(), t.GetSecond()); }

SYSTEMTIME systemTime(const CTime& t) {
    SYSTEMTIME st{};
    t.GetAsSystemTime(st);
    return st;
}

// A figure with `places` decimals, without leading blanks.
CString fixed(double value, int places) {
    CString text;
    double v = value;
    book::FormatDecimalPlace(&text, 10, 0, places, 10, &v);
    return text.TrimLeft();
}

// Whole calendar days from one date to another.
LONG daysBetween(const CTime& first, const CTime& last) {
    // Both dates are taken at noon and the difference is rounded to the nearest day, because a
    // daylight saving change makes a day 23 or 25 hours long. A 23-hour day is 82800 seconds; plus
    // 43200 that is 126000, which divided by 86400 gives 1. A negative difference is rounded the
    // same way, away from zero.
    const CTime a(first.GetYear(), first.GetMonth(), first.GetDay(), 12, 0, 0);
    const CTime b(last.GetYear(), last.GetMonth(), last.GetDay(), 12, 0, 0);
    const int64_t seconds = b.GetTime() - a.GetTime();
    return static_cast<LONG>((seconds + (seconds >= 0 ? 43200 : -43200)) / 86400);
}

// SQL text of a time, with a four-digit year.
CString sqlTime(const CTime& t) { return "CDate( '" + t.Format("%m/%d/%Y %H:%M:%S") + "' )"; }

// True when the first window starts inside the second, ends inside it or encloses it. The ends
// belong to the windows, so 06:00 to 08:00 overlaps 08:00 to 10:00, but not 08:00:01 to 10:00.
bool overlaps(const CTime& s, const CTime& e, const CTime& rs, const CTime& re) {
    return (s >= rs && s <= re) || (e >= rs && e <= re) || (s <= rs && e >= re);
}

constexpr const char* kOverlapText = "The following Schedules overlap the current Schedule.\n\n";
constexpr const char* kOverlapCaption = "Overlapping Schedules";

}  // namespace

BEGIN_MESSAGE_MAP(kestraneOrderSheduling, CDialog)
ON_BN_CLICKED(S::kDelete, &kestraneOrderSheduling::OnButtonDelete)
ON_BN_CLICKED(S::kDone, &kestraneOrderSheduling::OnButtonDone)
ON_BN_CLICKED(S::kSave, &kestraneOrderSheduling::OnButtonSave)
ON_BN_CLICKED(S::kTurn, &kestraneOrderSheduling::OnCheckIsturn)
ON_CBN_SELCHANGE(S::kCategory, &kestraneOrderSheduling::OnSelchangeComboCategory)
ON_CBN_SELCHANGE(S::kSource, &kestraneOrderSheduling::OnSelchangeComboSource)
ON_CBN_DROPDOWN(S::kUser, &kestraneOrderSheduling::OnDropdownComboUsers)
ON_CBN_SELCHANGE(S::kUser, &kestraneOrderSheduling::OnSelchangeComboUsers)
ON_LBN_SELCHANGE(S::kList, &kestraneOrderSheduling::OnSelchangeListSchedule)
ON_NOTIFY(DTN_DATETIMECHANGE, S::kEnd, &kestraneOrderSheduling::OnDatetimechangeDatetimepickerEnd)
ON_NOTIFY(DTN_DATETIMECHANGE, S::kStart, &kestraneOrderSheduling::OnDatetimechangeDatetimepickerStart)
ON_WM_DESTROY()
END_MESSAGE_MAP()

// ---- construction

kestraneOrderSheduling::kestraneOrderSheduling(CWnd* parent)
    : CDialog(kTemplate, parent, quillard::moduleHandle()),
      m_start(CTime::GetCurrentTime()),
      m_end(CTime::GetCurrentTime()) {}

kestraneOrderSheduling::kestraneOrderSheduling(CWnd* parent, bookpageOrder* page, LONG orderID, LONG userID)
    : kestraneOrderSheduling(parent) {
    // These members must be set before CreateIndirect, because OnInitDialog runs inside that call
    // and reads the page and the order id through the field clearing.
    m_pPage = page;
    m_lOrderID = orderID;
    m_lUserID = userID;
    HMODULE module = quillard::moduleHandle();
    HRSRC found = FindResource(module, MAKEINTRESOURCE(kTemplate), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    // Without the template the object exists but has no window, which is why the destructor and
    // DestroyWindow test m_hWnd.
    if (!loaded) return;
    if (CreateIndirect(loaded, parent)) ShowWindow(SW_SHOWNORMAL);
    FreeResource(loaded);
}

kestraneOrderSheduling::~kestraneOrderSheduling() {
    if (m_hWnd) DestroyWindow();
}

// Null when the dialog was made without a page; the methods that read the database test for this
// first.
kestraneCDatabase* kestraneOrderSheduling::db() const { return m_pPage ? m_pPage->database() : nullptr; }

BOOL kestraneOrderSheduling::DestroyWindow() {
    // The records hang on the entries of the controls, so they are freed while the window still
    // exists. In order mode the source box holds plain ids instead of records, so only the
    // schedule list is freed.
    if (m_hWnd) {
        if (!orderMode()) freeItemData(true);
        freeItemData(false);
    }
    return CDialog::DestroyWindow();
}

void kestraneOrderSheduling::OnDestroy() {
    CDialog::OnDestroy();
    if (!orderMode()) {
        freeItemData(true);
        freeItemData(false);
    }
}

// True frees the records of the source box, false those of the schedule list. The control's
// entries themselves are left to the caller.
void kestraneOrderSheduling::freeItemData(bool sources) {
    kestraneCDatabase* d = db();
    if (!d || !m_hWnd) return;
    if (sources)
        d->bookpageShowSourcesItemDataFree(m_hWnd, kSource);
    else
        d->bookpageShowSchedulesItemDataFree(m_hWnd, kList);
}

void kestraneOrderSheduling::DoDataExchange(CDataExchange* dx) { CDialog::DoDataExchange(dx); }

// In order mode the field clearing also loads the order, so the dialog is complete when it
// appears; in user mode the sources and schedules wait for Init. FALSE tells Windows not to set
// the focus itself.
BOOL kestraneOrderSheduling::OnInitDialog() {
    CDialog::OnInitDialog();
    bookpageFieldsClear();
    SetDefID(kAdd);
    brastow::controls::hideWhenReadOnly(m_hWnd, m_pPage && m_pPage->bookpageGetReadOnly(), {kAdd, kSave, kDelete});
    return FALSE;
}

// ---- fields

// Enables and shows a control (only what is not so already: an open list
// stays open).
void kestraneOrderSheduling::reveal(int id) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) return;
    if (!::IsWindowEnabled(control)) ::EnableWindow(control, TRUE);
    // The style bit is read instead of calling IsWindowVisible, which also answers false for a
    // visible control as long as the dialog itself is hidden.
    if (!(::GetWindowLong(control, GWL_STYLE) & WS_VISIBLE)) ::ShowWindow(control, SW_SHOW);
}

// Three settings are used: Add alone for a new window, Save and Delete for a chosen schedule, and
// all off while no source is chosen.
void kestraneOrderSheduling::buttons(bool add, bool save, bool remove) {
    ::EnableWindow(::GetDlgItem(m_hWnd, kAdd), add);
    ::EnableWindow(::GetDlgItem(m_hWnd, kSave), save);
    ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), remove);
}

void kestraneOrderSheduling::finish() {
    SetDefID(kAdd);
    ::SetFocus(::GetDlgItem(m_hWnd, kSource));
    setCursor(IDC_ARROW);
}

// Puts the dialog back to a state with no schedule chosen. In user mode the chosen source is
// dropped and Add waits for another; in order mode the source is fixed by the order, so Add is
// available at once and the order is read again at the end.
void kestraneOrderSheduling::bookpageFieldsClear() {
    if (!orderMode()) {
        for (int id : {kTurn, kTurnNote}) reveal(id);
        buttons(false, false, false);
        m_lSourceType = m_lCategory = m_lSelected = -1;
        m_dOrderTotal = m_dPerDay = 0.0;
        // Only the selection goes: the source entries and their records stay for the next choice.
        // The category box is emptied because each choice of source fills it anew.
        SendDlgItemMessage(kSource, CB_SETCURSEL, static_cast<WPARAM>(-1));
        SendDlgItemMessage(kCategory, CB_SETCURSEL, static_cast<WPARAM>(-1));
        SendDlgItemMessage(kCategory, CB_RESETCONTENT);
        SendDlgItemMessage(kList, LB_SETCURSEL, static_cast<WPARAM>(-1));
        SetDlgItemText(kState, "");
    } else {
        buttons(true, false, false);
        SendDlgItemMessage(kList, LB_SETCURSEL, static_cast<WPARAM>(-1));
        // This has to happen before the order is loaded below, because ShowCalcs writes the flow
        // only for a chosen schedule and would otherwise replace the 0.0.
        m_lSelected = -1;
    }
    m_current = _Schedule{};
    m_bTurn = 0;
    CheckDlgButton(kTurn, BST_UNCHECKED);
    SetDlgItemText(kHours, "0.0");
    // The pickers must be set before the order is loaded, since ShowCalcs takes the window's hours
    // from them.
    SetTimeDefault();
    if (!orderMode()) return;
    SetDlgItemText(kState, m_pPage ? m_pPage->selectedOrderText() : CString());
    SetDlgItemText(kFlow, "0.0");
    for (int id : {kDaysLabel, kDays, kPerDayLabel, kPerDay, kRangeLabel, kRange, kAverageLabel, kAverage, kHoursLabel,
                   kHours, kFlowLabel, kFlow})
        reveal(id);
    // The returned allocation is not needed here; the call is made for the fields, boxes and list
    // it fills.
    WaterOrderShowOrderSel();
}

void kestraneOrderSheduling::setPicker(int id, const CTime& time) {
    SYSTEMTIME st = systemTime(time);
    SendDlgItemMessage(id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

// Only the time of day is taken from the control, and its date is replaced by the fixed one, so
// the result can be compared with m_start and m_end.
CTime kestraneOrderSheduling::pickerTime(int id) const {
    SYSTEMTIME st{};
    SendDlgItemMessage(id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
    return onScheduleDay(st.wHour, st.wMinute, st.wSecond);
}

void kestraneOrderSheduling::SetTimeDefault() {
    m_start = onScheduleDay(0, 0, 0);
    // The day ends at 23:59:59 because midnight would already belong to the next date. The default
    // window therefore covers the whole day.
    m_end = onScheduleDay(23, 59, 59);
    // GDTR_MAX makes the control read only the second element, so the empty first one sets no
    // lower limit.
    SYSTEMTIME range[2] = {{}, systemTime(m_end)};
    for (int id : {kStart, kEnd}) SendDlgItemMessage(id, DTM_SETRANGE, GDTR_MAX, reinterpret_cast<LPARAM>(range));
    setPicker(kStart, m_start);
    setPicker(kEnd, m_end);
}

// Shows the one category of the chosen source, with its id as item data. An id below 1 means no
// category and leaves the box empty.
void kestraneOrderSheduling::InitCategory(LONG watersharecategoryID) {
    SendDlgItemMessage(kCategory, CB_SETCURSEL, static_cast<WPARAM>(-1));
    SendDlgItemMessage(kCategory, CB_RESETCONTENT);
    kestraneCDatabase* d = db();
    if (watersharecategoryID < 1 || !d) return;
    const CString name = d->GetWaterShareCategoryName(watersharecategoryID, nullptr);
    const LRESULT at = SendDlgItemMessage(kCategory, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    if (at < 0) return;
    SendDlgItemMessage(kCategory, CB_SETITEMDATA, static_cast<WPARAM>(at), watersharecategoryID);
    SendDlgItemMessage(kCategory, CB_SETCURSEL, static_cast<WPARAM>(at));
}

// Carries m_current into the controls and into m_start, m_end and m_bTurn, which Save writes. The
// caller must have filled m_current beforehand.
void kestraneOrderSheduling::InitSchedule() {
    kestraneCDatabase* d = db();
    if (!orderMode() && d) {
        // The source box is searched by source type and category, as its entries carry records and
        // not ids. When no entry matches, the source and category fields stay as they were.
        _ScheduleSources key{m_current.watersourcetypeID, m_current.watersharecategoryID, 0.0, 0};
        LONG index = -1;
        if (d->bookpageShowSourcesItemDataFind(m_hWnd, kSource, &key, &index) == 0) {
            SendDlgItemMessage(kSource, CB_SETCURSEL, static_cast<WPARAM>(index));
            m_lSourceType = m_current.watersourcetypeID;
            SendDlgItemMessage(kCategory, CB_RESETCONTENT);
            // A schedule without a category gets an entry with empty text, whose item data is
            // still the stored id, so the box has a selection either way.
            const CString name = m_current.watersharecategoryID >= 1
                                     ? d->GetWaterShareCategoryName(m_current.watersharecategoryID, nullptr)
                                     : CString();
            const LRESULT at =
                SendDlgItemMessage(kCategory, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
            if (at >= 0) {
                SendDlgItemMessage(kCategory, CB_SETITEMDATA, static_cast<WPARAM>(at), m_current.watersharecategoryID);
                SendDlgItemMessage(kCategory, CB_SETCURSEL, static_cast<WPARAM>(at));
            }
            m_lCategory = m_current.watersharecategoryID;
        }
    }
    // The stored times are moved to the fixed day, so that they compare with times taken from the
    // pickers.
    m_start = onScheduleDay(m_current.strt_time);
    m_end = onScheduleDay(m_current.end_time);
    setPicker(kStart, m_start);
    setPicker(kEnd, m_end);
    CheckDlgButton(kTurn, m_current.bIsTurn ? BST_CHECKED : BST_UNCHECKED);
    m_bTurn = m_current.bIsTurn ? 1 : 0;
    // From here on the window is that of an existing schedule: it can be saved or deleted, but not
    // added again.
    buttons(false, true, true);
}

// ---- loading

LONG kestraneOrderSheduling::Init() {
    kestraneCDatabase* d = db();
    if (!d) return E_FAIL;
    // Stays 0 only when each of the three queries gave at least one row and was read to its end.
    // Otherwise it becomes E_UNEXPECTED, but loading goes on and the entries of the other queries
    // remain, so a user with holdings and no lease still gets a filled box.
    LONG result = 0;
    // The records must be freed before the box is emptied, because the entries hold the only
    // pointers to them.
    freeItemData(true);
    SendDlgItemMessage(kSource, CB_RESETCONTENT);
    // Every holding is an entry of its own; a lease or an extra inventory
    // only when no entry has its source type and category yet.
    auto addSource = [&](const CString& text, const _ScheduleSources& source) {
        _ScheduleSources key = source;
        // Kind 0 marks a holding and 1 a lease or an extra inventory. With a holding of source
        // type 3 and category 2 already listed, a lease of the same pair adds nothing, while a
        // second holding of that pair gets an entry of its own. This is why the holdings are read
        // first.
        if (source.kind != 0 && d->bookpageShowSourcesItemDataFind(m_hWnd, kSource, &key, nullptr) == 0) return;
        const LRESULT at = SendDlgItemMessage(kSource, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        // The record is attached at the index the box returned, which need not be the last one if
        // the box sorts its entries.
        if (at >= 0) d->bookpageShowSourcesItemDataAlloc(m_hWnd, kSource, static_cast<LONG>(at), &key);
    };
    auto sourceText = [&](LONG sourceType, LONG category) {
        CString text = d->GetWaterSourceType(sourceType, nullptr, nullptr);
        if (category >= 1) text += "   " + d->GetWaterShareCategoryName(category, nullptr);
        return text;
    };
    const CString user = number(m_lUserID);
    bool rows = false;
    if (!eachRow<kestraneListWaterTypeUser>(
            d->m_pDatabase, "select * from WaterTypeUser where userID = " + user,
            [&](const kestraneListWaterTypeUser& holding) {
                rows = true;
                addSource(sourceText(holding.watersourcetypeID, holding.watersharecategoryID),
                          {holding.watersourcetypeID, holding.watersharecategoryID, holding.waterAcreFt, 0});
            }))
        rows = false;  // not read whole
    if (!rows) result = E_UNEXPECTED;
    rows = false;
    if (!eachRow<kestraneListWaterLease>(
            d->m_pDatabase, "select * from WaterLease where userID = " + user,
            [&](const kestraneListWaterLease& lease) {
                rows = true;
                LONG sourceType = -1, category = -1;
                // The lease row names only the holding it was taken from, so source type and
                // category are looked up there. Both stay -1 when the holding cannot be read.
                d->GetWaterTypeUser(lease.watertypeuserID, nullptr, &sourceType, /*waterShares=*/nullptr,
                                    /*waterAcreFt=*/nullptr, /*shareAllocation=*/nullptr, /*certificate=*/nullptr,
                                    /*categoryName=*/nullptr, /*categoryAbbreviation=*/nullptr, &category);
                addSource(sourceText(sourceType, category), {sourceType, category, lease.waterAcreFt, 1});
            }))
        rows = false;  // not read whole
    if (!rows) result = E_UNEXPECTED;
    rows = false;
    if (!eachRow<kestraneListInventory>(
            d->m_pDatabase,
            "select * from Inventory where watertypeuserID in ( select watertypeuserID from WaterTypeUser where userID "
            "= " +
                user + " )",
            [&](const kestraneListInventory& row) {
                rows = true;
                LONG sourceType = -1;
                d->GetInventory(row.inventoryID, nullptr, nullptr, nullptr, &sourceType, /*strt_dt=*/nullptr,
                                /*end_dt=*/nullptr, /*shareAllocation=*/nullptr, /*Reason=*/nullptr,
                                /*inventory=*/nullptr, /*waterShares=*/nullptr, /*bIncludeLeases=*/nullptr,
                                /*userID=*/nullptr);
                // An extra inventory is entered without a category, so it is left out only when an
                // entry with the same source type and category -1 is there already.
                addSource(d->GetWaterSourceType(sourceType, nullptr, nullptr), {sourceType, -1, row.inventory, 1});
            }))
        rows = false;  // not read whole
    if (!rows) result = E_UNEXPECTED;
    // The schedules are listed whatever became of the sources.
    kestraneUserScheduleList();
    return result;
}

double kestraneOrderSheduling::WaterOrderShowOrderSel() {
    // A negative id answers the missing-row code as a number.
    if (m_lOrderID < 0) return static_cast<double>(static_cast<LONG>(E_UNEXPECTED));
    kestraneCDatabase* d = db();
    if (!d) return 0.0;
    setCursor(IDC_WAIT);
    LONG holding = -1, sourceType = -1, lease = -1, category = -1, inventory = -1, user = -1;
    double total = 0.0, allocation = 0.0, amount = 0.0;
    CTime start, end;
    const bool read = d->OrderGet(m_lOrderID, &holding, &sourceType, &total, &start, &end, &allocation, nullptr, &lease,
                                  &category, &inventory) == 0;
    if (read) {
        // The lease is tested before the extra inventory, and an order with neither draws on its
        // holding directly. Each branch also finds the holding, from which the category is read
        // further down.
        if (lease >= 1) {
            sourceType = d->GetLeaseWaterSourceType(lease, &holding, &amount);
            user = d->GetTableID("select userID from waterLease where waterleaseID = " + number(lease));
        } else if (inventory >= 1) {
            d->GetInventory(inventory, nullptr, &holding, nullptr, &sourceType, nullptr, nullptr, &allocation, nullptr,
                            &amount, nullptr, nullptr, nullptr);
            lease = -1;
            if (holding >= 1)
                user = d->GetTableID("select userID from watertypeuser where watertypeuserID = " + number(holding));
        }
        if (holding >= 1) {
            double left = 0.0;
            d->GetWaterTypeUser(holding, &user, nullptr, nullptr, &left, nullptr, nullptr, nullptr, nullptr, &category);
            if (lease < 1 && inventory < 1) amount = left;
        }
        m_lUserID = user;
        m_lSourceType = sourceType;
        m_lCategory = category;
        m_orderStart = start;
        m_orderEnd = end;
        // The days and the range are shown first; the flow is left alone here unless a schedule is
        // chosen.
        ShowCalcs(start, end, total);
        m_dOrderTotal = total;
        // Both end dates count, hence the added 1: an order of 50 from the 1st to the 10th has 9
        // days between its dates, so it is divided by 10 and gives 5.00 a day.
        m_dPerDay = total / (daysBetween(start, end) + 1);
        SetDlgItemText(kPerDay, fixed(m_dPerDay, 2));

        // The user box is cut down to the order's user and the entry is then found by its id. In
        // order mode the selection handlers put index 0 back, which relies on this single entry.
        SendDlgItemMessage(kUser, CB_RESETCONTENT);
        d->bookpageShowUsers(m_hWnd, kUser, "select * from users where userID = " + number(user));
        SendDlgItemMessage(kUser, CB_SETCURSEL,
                           static_cast<WPARAM>(d->bookpageFindItemDataCombo(::GetDlgItem(m_hWnd, kUser), user)));
        CString none;
        d->bookpageShowWaterSourceType(m_hWnd, kSource,
                                       "select * from WaterSourceType where watersourcetypeID = " + number(sourceType),
                                       1, &none, -1, -1);
        SendDlgItemMessage(
            kSource, CB_SETCURSEL,
            static_cast<WPARAM>(d->bookpageFindItemDataCombo(::GetDlgItem(m_hWnd, kSource), sourceType)));
        d->bookpageShowWaterShareCategory(
            m_hWnd, kCategory, "select * from WaterShareCategory where watersharecategoryID = " + number(category), 1);
        // The entry for no category is taken out so that the order's own category is the only
        // choice. This must come before the selection is set, because deleting an entry shifts the
        // indexes behind it.
        const LRESULT none_ =
            SendDlgItemMessage(kCategory, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("<<None>>"));
        if (none_ >= 0) SendDlgItemMessage(kCategory, CB_DELETESTRING, static_cast<WPARAM>(none_));
        SendDlgItemMessage(
            kCategory, CB_SETCURSEL,
            static_cast<WPARAM>(d->bookpageFindItemDataCombo(::GetDlgItem(m_hWnd, kCategory), category)));
        // The list comes last because it works out the average from m_dPerDay, which was set
        // above.
        kestraneOrderScheduleList();
    } else {
        // An order that cannot be read keeps no figures of an earlier one.
        m_dOrderTotal = 0.0;
        m_dPerDay = 0.0;
    }
    setCursor(IDC_ARROW);
    return read ? allocation : 0.0;
}

// Shows the days from first to last, both counted, and the hours of the window in the pickers. The
// hours come from the controls and not from the arguments, so a caller that changed a time must
// have set its picker already.
void kestraneOrderSheduling::ShowCalcs(const CTime& first, const CTime& last, double) {
    kestraneCDatabase* d = db();
    SetDlgItemText(kDays, number(daysBetween(first, last) + 1));
    if (!d) return;
    double hours = 0.0;
    CString range;
    d->ScheduleCalcHours(systemTime(pickerTime(kStart)), systemTime(pickerTime(kEnd)), &hours, &range);
    SetDlgItemText(kRange, range);
    // The flow is the chosen schedule's share of the day: an average of 0.83333 an hour over a
    // window of 6 hours gives 4.99998, shown as 5.00. The average is read back from its field, so
    // it must have been written before, and it carries five decimals.
    if (m_lSelected >= 1) {
        CString average;
        GetDlgItemText(kAverage, average);
        SetDlgItemText(kFlow, fixed(std::atof(average) * hours, 2));
    }
}

LONG kestraneOrderSheduling::kestraneOrderScheduleList() {
    kestraneCDatabase* d = db();
    if (!d) return 0;
    // Starting from 0 means that a fill which reports no hours gives an average of 0.0 and not one
    // from an earlier order.
    m_dTotalHours = 0.0;
    const LONG lines = d->kestraneOrderScheduleList(m_hWnd, kList, m_lOrderID, nullptr, 1, &m_dTotalHours);
    // The average is the daily amount spread over all scheduled hours: 5.00 a day over 6 hours
    // gives 0.83333. Without hours or without a daily amount it is 0.0, which also avoids a
    // division by zero.
    SetDlgItemText(kAverage,
                   m_dTotalHours != 0.0 && m_dPerDay != 0.0 ? fixed(m_dPerDay / m_dTotalHours, 5) : CString("0.0"));
    SetDlgItemText(kHours, fixed(m_dTotalHours, 2));
    return lines;
}

// A user's schedules belong to no single order, so only the hours are totalled and no average is
// shown.
LONG kestraneOrderSheduling::kestraneUserScheduleList() {
    kestraneCDatabase* d = db();
    if (!d) return 0;
    const LONG lines = d->kestraneUserScheduleList(m_hWnd, kList, m_lUserID, nullptr, 1, &m_dTotalHours);
    SetDlgItemText(kHours, fixed(m_dTotalHours, 2));
    return lines;
}

void kestraneOrderSheduling::refill() {
    if (orderMode())
        kestraneOrderScheduleList();
    else
        kestraneUserScheduleList();
}

// ---- overlaps

int kestraneOrderSheduling::overlapReport(const CString& lines) {
    // The arrow has to be back before the message box opens, because the callers set the wait
    // cursor and the box waits for the user.
    setCursor(IDC_ARROW);
    if (lines.IsEmpty()) return 0;
    MessageBox(CString(kOverlapText) + lines, kOverlapCaption, MB_OK);
    return 1;
}

// Returns 0 when the window is free among the order's schedules. It returns 1 for an overlap, and
// also when the check could not be carried out, so that the callers write nothing they could not
// verify.
int kestraneOrderSheduling::ScheduleOverlapCheckOrder(LONG scheduleID, LONG waterorderID, CTime start, CTime end,
                                                      BOOL) {
    kestraneCDatabase* d = db();
    if (!d) return 1;
    CString lines;
    const bool ran = eachRow<kestraneListSchedule>(
        d->m_pDatabase, "select * from Schedule where waterorderID = " + number(waterorderID),
        [&](const kestraneListSchedule& row) {
            // A schedule being saved would always overlap its own stored row, so that row is left
            // out. For a new one the id is -1 and no row is skipped.
            if (scheduleID != -1 && scheduleID == row.scheduleID) return;
            // The stored times are compared with their dates, so this relies on the rows lying on
            // the fixed day, where Add and Save put them.
            if (!overlaps(start, end, row.strt_time, row.end_time)) return;
            lines += row.strt_time.Format("%H:%M:%S") + " - " + row.end_time.Format("%H:%M:%S") + "   " +
                     d->GetWaterSourceType(row.watersourcetypeID, nullptr, nullptr);
            if (row.watersharecategoryID > 0) {
                CString abbreviation;
                d->GetWaterShareCategoryName(row.watersharecategoryID, &abbreviation);
                lines += " " + abbreviation;
            }
            lines += " ";
            if (row.bIsTurn) lines += "Turn";
            if (row.waterorderID > 0) lines += " Order ID :" + number(row.waterorderID);
            lines += "\r\n";
        });
    if (!ran) {
        setCursor(IDC_ARROW);
        return 1;
    }
    return overlapReport(lines);
}

// Compares the window with the user's schedules for the same source type and category, and for a
// turn with those of other users too. Schedules of orders are left out, as they are checked within
// their order. As in the order's check, 1 also stands for a check that could not be completed.
int kestraneOrderSheduling::ScheduleOverlapCheckUser(LONG scheduleID, LONG userID, LONG watersourcetypeID,
                                                     LONG watersharecategoryID, CTime start, CTime end, BOOL turn) {
    kestraneCDatabase* d = db();
    if (!d) return 1;
    auto windowText = [&](const kestraneListSchedule& row) {
        CString text = row.strt_time.Format("%H:%M:%S") + " - " + row.end_time.Format("%H:%M:%S") + "   " +
                       d->GetWaterSourceType(row.watersourcetypeID, nullptr, nullptr);
        if (row.watersharecategoryID >= 1)
            text += " " + d->GetWaterShareCategoryName(row.watersharecategoryID, nullptr);
        text += " ";
        if (row.bIsTurn) text += "Turn";
        return text + "\r\n";
    };
    // Both queries share this condition. Add stores -1 as the order id of a user's own schedule,
    // which is what the last part selects.
    const CString pair = " and watersourcetypeID = " + number(watersourcetypeID) +
                         " and watersharecategoryID = " + number(watersharecategoryID) + " and waterorderID <= 0";
    CString lines;
    bool ran =
        eachRow<kestraneListSchedule>(d->m_pDatabase, "select * from Schedule where userID = " + number(userID) + pair,
                                      [&](const kestraneListSchedule& row) {
                                          if (scheduleID != -1 && scheduleID == row.scheduleID) return;
                                          if (overlaps(start, end, row.strt_time, row.end_time))
                                              lines += windowText(row);
                                      });
    // A turn also meets every other user's turns of the pair; the user's own
    // were reported above.
    if (ran && turn)
        ran = eachRow<kestraneListSchedule>(
            d->m_pDatabase, "select * from Schedule where bIsTurn = 1" + pair, [&](const kestraneListSchedule& row) {
                if (row.userID == userID || (scheduleID != -1 && scheduleID == row.scheduleID)) return;
                if (overlaps(start, end, row.strt_time, row.end_time))
                    lines += d->GetName(row.userID, nullptr, nullptr, nullptr, nullptr) + "   " + windowText(row);
            });
    // A query that broke off counts as an overlap without a list, since the lines gathered so far
    // may not be complete.
    if (!ran) {
        setCursor(IDC_ARROW);
        return 1;
    }
    return overlapReport(lines);
}

// ---- Add, Save, Delete, Reset, Done

void kestraneOrderSheduling::store(const CString& sql, const char* refused) {
    // There is no test for null here: Add, Save and Delete test the database and its connection
    // string before they call this.
    kestraneCDatabase* d = db();
    if (d->ExecSQLNoQuery(sql) == S_OK) {
        buttons(false, false, false);
        // Clearing also sets m_lSelected back to -1, so a later Save or Delete cannot act on the
        // schedule just handled. In order mode it enables Add again after the line above has
        // switched it off.
        bookpageFieldsClear();
    } else {
        // What was entered stays for another try.
        MessageBox(refused, "Update failed", MB_OK);
    }
    // The list is read again after a refusal too, so it shows what is really stored.
    refill();
}

// Adds the window as a new schedule. The base handler is not called, because it would end the
// dialog, and this one stays open for the next entry. Add is enabled only where m_lSelected is -1,
// so the overlap checks leave out no row.
void kestraneOrderSheduling::OnOK() {
    kestraneCDatabase* d = db();
    setCursor(IDC_WAIT);
    const int overlap = orderMode() ? ScheduleOverlapCheckOrder(m_lSelected, m_lOrderID, m_start, m_end, m_bTurn)
                                    : ScheduleOverlapCheckUser(m_lSelected, m_lUserID, m_lSourceType, m_lCategory,
                                                               m_start, m_end, m_bTurn);
    if (overlap == 0 && d && !d->m_strConnect.IsEmpty()) {
        // An order id of -1 marks the user's own schedule. The times go in on the fixed day, and
        // the overlap checks depend on that when they compare them later.
        const CString sql =
            "insert into Schedule ( waterorderID, userID, watersourcetypeID, watersharecategoryID, strt_time, "
            "end_time, bIsTurn, updt_dt ) values ( " +
            number(orderMode() ? m_lOrderID : -1) + ", " + number(m_lUserID) + ", " + number(m_lSourceType) + ", " +
            number(m_lCategory) + ", " + sqlTime(m_start) + ", " + sqlTime(m_end) + ", " + (m_bTurn ? "1" : "0") +
            ", " + sqlTime(CTime::GetCurrentTime()) + " )";
        store(sql, "Unable to add the Schedule.");
    }
    finish();
}

void kestraneOrderSheduling::OnButtonSave() {
    kestraneCDatabase* d = db();
    setCursor(IDC_WAIT);
    int overlap = 0;
    // The rows to compare with follow the schedule and not just the dialog's mode: a user's list
    // can also hold schedules of orders, and such a one is checked against the other windows of
    // its own order.
    if (orderMode())
        overlap = ScheduleOverlapCheckOrder(m_lSelected, m_lOrderID, m_start, m_end, m_bTurn);
    else if (m_current.waterorderID < 1)
        overlap = ScheduleOverlapCheckUser(m_lSelected, m_lUserID, m_lSourceType, m_lCategory, m_start, m_end, m_bTurn);
    else
        overlap = ScheduleOverlapCheckOrder(m_lSelected, m_current.waterorderID, m_start, m_end, m_bTurn);
    // Only the times and the turn are written. User, source, category and order keep their stored
    // values even when the boxes show something else.
    if (overlap == 0 && d && !d->m_strConnect.IsEmpty() && m_lSelected >= 1)
        store("update Schedule set strt_time = " + sqlTime(m_start) + ", end_time = " + sqlTime(m_end) +
                  ", bIsTurn = " + (m_bTurn ? "1" : "0") + " where scheduleID = " + number(m_lSelected),
              "Unable to save the Schedule.");
    finish();
}

void kestraneOrderSheduling::OnButtonDelete() {
    kestraneCDatabase* d = db();
    setCursor(IDC_WAIT);
    // No overlap check is needed, as taking a window away cannot create one. Without a chosen
    // schedule nothing is deleted.
    if (d && !d->m_strConnect.IsEmpty() && m_lSelected >= 1)
        store("delete from Schedule where scheduleID = " + number(m_lSelected), "Unable to delete the Schedule.");
    finish();
}

// Resets the entries and leaves the dialog open, so the base handler is not called. In order mode
// the clearing has already read the order again; in user mode Init reloads the sources and
// schedules.
void kestraneOrderSheduling::OnCancel() {
    bookpageFieldsClear();
    if (!orderMode()) Init();
    SetDefID(kAdd);
    ::SetFocus(::GetDlgItem(m_hWnd, kSource));
}

void kestraneOrderSheduling::OnButtonDone() {
    if (!orderMode()) {
        freeItemData(true);
        freeItemData(false);
    }
    bookpageFieldsClear();
    // The window is only hidden. The object stays with the order page until scheduleClose destroys
    // it.
    ShowWindow(SW_HIDE);
}

// ---- choices

void kestraneOrderSheduling::OnCheckIsturn() { m_bTurn = IsDlgButtonChecked(kTurn) == BST_CHECKED ? 1 : 0; }

void kestraneOrderSheduling::OnDropdownComboUsers() {
    kestraneCDatabase* d = db();
    if (orderMode() || !d) return;
    // The user box is not among the cleared controls, so the typed text is still there to be read
    // below.
    bookpageFieldsClear();
    m_dOrderTotal = 0.0;
    CString typed = fieldText(m_hWnd, kUser, 253);
    // Only the part before the comma is searched for: "abc, def" looks for "abc". When nothing is
    // left after trimming, the box keeps its present entries.
    const int comma = typed.Find(',');
    if (comma >= 0) typed = typed.Left(comma);
    typed.TrimRight();
    if (!typed.IsEmpty()) d->bookpageShowUsers(m_hWnd, kUser, d->bookpageUsersQueryFormat(typed));
}

void kestraneOrderSheduling::OnSelchangeComboUsers() {
    if (!orderMode()) {
        if (const LRESULT user = chosenData(m_hWnd, kUser); user != CB_ERR) {
            // The user id has to be set before Init, whose queries and schedule list are built
            // from it.
            m_lUserID = static_cast<LONG>(user);
            bookpageFieldsClear();
            Init();
        }
    } else {
        // The order decides the user, so its single entry is selected again.
        SendDlgItemMessage(kUser, CB_SETCURSEL, 0);
    }
    finish();
}

void kestraneOrderSheduling::OnSelchangeComboSource() {
    if (!orderMode()) {
        // Choosing a source starts a new window: the list selection goes, the times return to the
        // whole day and Add becomes available. Clearing m_lSelected matters because the overlap
        // checks would otherwise leave out the schedule chosen before.
        if (const auto* source = chosenRecord<const _ScheduleSources>(m_hWnd, kSource)) {
            SendDlgItemMessage(kList, LB_SETCURSEL, static_cast<WPARAM>(-1));
            SetTimeDefault();
            m_lSelected = -1;
            m_lSourceType = source->watersourcetypeID;
            m_lCategory = source->watersharecategoryID;
            InitCategory(m_lCategory);
            buttons(true, false, false);
        }
    } else {
        SendDlgItemMessage(kSource, CB_SETCURSEL, 0);
    }
    finish();
}

void kestraneOrderSheduling::OnSelchangeComboCategory() {
    if (orderMode()) {
        SendDlgItemMessage(kCategory, CB_SETCURSEL, 0);
        return;
    }
    // The id comes from the entry's item data, which InitCategory and InitSchedule set.
    if (const LRESULT category = chosenData(m_hWnd, kCategory); category != CB_ERR)
        m_lCategory = static_cast<LONG>(category);
}

void kestraneOrderSheduling::OnSelchangeListSchedule() {
    kestraneCDatabase* d = db();
    const auto* schedule = chosenListRecord<const _ScheduleList>(m_hWnd, kList);
    if (d && schedule) {
        m_lSelected = schedule->scheduleID;
        // The list record only supplies the id; the schedule is read again from the database, so
        // the fields show its stored state.
        d->GetSchedule(m_lSelected, &m_current);
        if (!orderMode()) {
            for (int id : {kTurn, kTurnNote}) reveal(id);
            SetDlgItemText(kState, "Editing selected Schedule");
        }
    }
    InitSchedule();
    // This must follow InitSchedule, which puts the schedule's times into the pickers that the
    // hours are taken from.
    ShowCalcs(pickerTime(kStart), pickerTime(kEnd), m_dOrderTotal);
    SetDefID(kSave);
    ::SetFocus(::GetDlgItem(m_hWnd, kSource));
    setCursor(IDC_ARROW);
}

void kestraneOrderSheduling::OnDatetimechangeDatetimepickerStart(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(header);
    m_start = onScheduleDay(change->st.wHour, change->st.wMinute, change->st.wSecond);
    // The time goes back into the control on the fixed day. That has to happen before ShowCalcs,
    // which reads the pickers and not its arguments for the hours.
    setPicker(kStart, m_start);
    if (orderMode()) ShowCalcs(m_start, m_end, m_dOrderTotal);
    *result = 0;
}

void kestraneOrderSheduling::OnDatetimechangeDatetimepickerEnd(NMHDR* header, LRESULT* result) {
    const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(header);
    m_end = onScheduleDay(change->st.wHour, change->st.wMinute, change->st.wSecond);
    setPicker(kEnd, m_end);
    // The figures follow the time only in order mode, where the daily amount and the average
    // belong to an order.
    if (orderMode()) ShowCalcs(m_start, m_end, m_dOrderTotal);
    *result = 0;
}

// ---- the order page's side

LONG bookpageOrder::scheduleCreateDlg(CWnd* parent, LONG orderID, LONG userID) {
    // An earlier dialog is closed first, so the page owns one at most. Without a parent the new
    // object gets no window and no page.
    scheduleClose();
    m_pSchedule = parent ? new kestraneOrderSheduling(parent, this, orderID, userID)
                         : new kestraneOrderSheduling(static_cast<CWnd*>(nullptr));
    return 0;
}

void bookpageOrder::scheduleClose() {
    if (!m_pSchedule) return;
    kestraneOrderSheduling* dialog = m_pSchedule;
    // The member is cleared before the window goes, so code that runs during the destruction no
    // longer finds a dialog that is being taken down.
    m_pSchedule = nullptr;
    if (dialog->GetSafeHwnd() && IsWindow(dialog->GetSafeHwnd())) dialog->DestroyWindow();
    delete dialog;
}

CString bookpageOrder::selectedOrderText() const {
    if (!m_hDlg) return CString();
    const LRESULT at = SendDlgItemMessage(m_hDlg, kList, LB_GETCURSEL, 0, 0);
    if (at < 0) return CString();
    const LRESULT length = SendDlgItemMessage(m_hDlg, kList, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0);
    // LB_GETTEXTLEN does not count the terminator, hence one more byte: a text of 20 characters
    // gets a buffer of 21. A negative answer gives a single zero byte and so an empty text.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    SendDlgItemMessage(m_hDlg, kList, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
    return CString(text.data()).Left(255);
}
