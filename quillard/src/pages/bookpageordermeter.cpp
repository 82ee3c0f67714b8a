// The "Meter" page: its window, calendars and lists, the meter box, and the
// dialog procedure that turns the page's buttons into its operations.
#include "bookpageordermeter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bookpageorder.h"
#include "brastow/book.h"
#include "brastow/cursor.h"
#include "brastow/pagecontrols.h"
#include "brastow/runprogress.h"
#include "meterdisbursement.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/quillard.h"
#include "quillard/quillardbook.h"
#include "quillard/rounding.h"

using brastow::controls::itemData;

namespace {

using brastow::setCursor;

using orderpage::fieldText;

// The calendars and lists, in pixels of the page's client area.
constexpr RECT kHolderArea{11, 355, 336, 496};
// RECT holds left, top, right and bottom. This area starts 4 pixels right of the holder list's
// edge at 336 and has the same top and bottom, so the two lists stand side by side.
constexpr RECT kInventoryArea{340, 355, 690, 496};
// 322 pixels wide and 150 high, ending at 272 and so clear of the two lists that begin at 355.
constexpr RECT kReadingArea{438, 122, 760, 272};

}  // namespace

// ---- construction

bookpageOrderMeter::bookpageOrderMeter() : m_presetStart(CTime::GetCurrentTime()) {}

// The object's address travels as the dialog's creation parameter, so onInitDialog runs on it
// before CreateDialogParam returns and has already set m_hDlg and built the lists. Success is
// reported through result as 0; no window is created if bookpageInit fails.
bookpageOrderMeter::bookpageOrderMeter(book* owner, const char* caption, UINT index, LONG* result)
    : bookpage(owner, caption, index, result), m_presetStart(CTime::GetCurrentTime()) {
    LONG hr = bookpageInit(caption, index);
    if (hr == 0) {
        m_hDlg = CreateDialogParam(quillard::moduleHandle(), MAKEINTRESOURCE(kTemplate),
                                   owner ? owner->GetSafeHwnd() : nullptr, &dlgbookpageOrderMeter,
                                   reinterpret_cast<LPARAM>(this));
        if (!m_hDlg)
            hr = E_FAIL;
        else
            SetWindowText(m_hDlg, caption);
    }
    if (result) *result = hr;
}

// The page's parts go first and its window last. DWLP_USER is cleared before DestroyWindow, so the
// messages sent during destruction find no page in the dialog procedure and can't reach a
// half-destroyed object.
bookpageOrderMeter::~bookpageOrderMeter() {
    bookpageOrderMeter::bookpageDestroy();
    if (m_hDlg) {
        SetWindowLongPtr(m_hDlg, DWLP_USER, 0);
        DestroyWindow(m_hDlg);
        m_hDlg = nullptr;
    }
}

// The database belongs to the book and is not freed here. The result is null without a book, so
// callers test it before use.
kestraneCDatabase* bookpageOrderMeter::db() const {
    quillardbook* b = dataBook();
    return b ? b->m_pDatabase : nullptr;
}

quillardbook* bookpageOrderMeter::dataBook() const { return ownerAs<quillardbook>(); }

int bookpageOrderMeter::places() const {
    kestraneCDatabase* d = db();
    return d ? d->DecimalPlaces() : 2;
}

double bookpageOrderMeter::round(double value) const { return quillard::dbRoundDouble(value, places(), nullptr); }

// FormatDecimalPlace takes the number by pointer, so it gets a copy. Trimming removes the padding,
// so that the text can go straight into a field.
CString bookpageOrderMeter::figure(double value) const {
    CString text;
    double v = value;
    book::FormatDecimalPlace(&text, 0, 0, places(), 20, &v);
    text.Trim();
    return text;
}

LONG bookpageOrderMeter::chosenMeter() const { return brastow::controls::chosenId(m_hDlg, kMeter); }

// Gives -1 when the list has no window, no row is selected, the row lies beyond the last one, or
// its ID isn't positive. The button handlers rely on that and test for a result above 0.
LONG bookpageOrderMeter::selectedReading() const {
    if (!m_pReadings || !m_pReadings->GetSafeHwnd()) return -1;
    const LONG row = m_pReadings->GetCurSel();
    if (row < 0 || row >= m_pReadings->GetListCtrl().GetItemCount()) return -1;
    const auto id = static_cast<LONG>(m_pReadings->GetListCtrl().GetItemData(row));
    return id > 0 ? id : -1;
}

LONG bookpageOrderMeter::selectedHolder() const {
    if (!m_pHolders) return -1;
    const LONG id = m_pHolders->userID();
    return id > 0 ? id : -1;
}

void bookpageOrderMeter::enableButtons(std::initializer_list<int> ids, bool on) {
    if (!m_hDlg) return;
    for (int id : ids)
        if (HWND control = GetDlgItem(m_hDlg, id)) EnableWindow(control, on ? TRUE : FALSE);
}

// The time of day is cut off before the date is set: 14 May 15:20 goes in as 14 May 00:00. Callers
// can therefore pass the current time as it is.
void bookpageOrderMeter::calendarSet(HWND calendar, CTime day) {
    if (!calendar) return;
    SYSTEMTIME st{};
    CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).GetAsSystemTime(st);
    st.wMilliseconds = 0;
    SendMessage(calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

// A date read from the control comes back as midnight. Without a calendar, or when the message
// fails, the result is the current moment with its time of day.
CTime bookpageOrderMeter::calendarGet(HWND calendar) const {
    SYSTEMTIME st{};
    if (!calendar || !SendMessage(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)))
        return CTime::GetCurrentTime();
    return CTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
}

// ---- page interface

LONG bookpageOrderMeter::bookpageDestroy() {
    // The dialogs opened from the page go before its lists, and the readings list goes before the
    // other two, whose pointers it was given. Each pointer is set to null after deletion, so a
    // second call, such as the one from the destructor, finds nothing left to delete.
    closeDateDialog();
    delete m_pDisbursement;
    m_pDisbursement = nullptr;
    delete m_pReset;
    m_pReset = nullptr;
    delete m_pResetDelete;
    m_pResetDelete = nullptr;
    delete m_pReadings;
    m_pReadings = nullptr;
    if (m_pInventories) {
        // The rows are freed while the list still has its window; ShareHolderInventoryListFree
        // does nothing once that window is gone.
        ShareHolderInventoryListFree();
        delete m_pInventories;
        m_pInventories = nullptr;
    }
    delete m_pHolders;
    m_pHolders = nullptr;
    // The calendars may have gone with the page window already.
    for (HWND* calendar : {&m_hCalStart, &m_hCalReading}) {
        if (*calendar && IsWindow(*calendar)) DestroyWindow(*calendar);
        *calendar = nullptr;
    }
    return bookpage::bookpageDestroy();
}

// Hides the page's windows and destroys none, so the rows and the chosen meter are still there
// when bookpageChange shows the page again.
LONG bookpageOrderMeter::bookpageChanging() {
    if (!m_hDlg) return 0;
    m_bChanging = 1;
    for (CWnd* list : std::initializer_list<CWnd*>{m_pReadings, m_pHolders, m_pInventories})
        if (list && list->GetSafeHwnd()) list->ShowWindow(SW_HIDE);
    ShowWindow(m_hDlg, SW_HIDE);
    for (HWND calendar : {m_hCalStart, m_hCalReading})
        if (calendar) ShowWindow(calendar, SW_HIDE);
    m_bChanging = 0;
    return 0;
}

LONG bookpageOrderMeter::bookpageChange() {
    setCursor(IDC_WAIT);
    // A date dialog left open from before would still answer for an earlier Add or Save, so it is
    // closed before the page is shown.
    closeDateDialog();
    if (m_hDlg) {
        SetWindowPos(m_hDlg, nullptr, 2, 27, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(m_hDlg, SW_SHOW);
        if (m_hCalStart) {
            // The calendars are created with no size at all and get their place here. The first
            // covers 7 to 214 across and the second starts at 216, which leaves a gap of 2 pixels.
            MoveWindow(m_hCalStart, 7, 87, 207, 175, TRUE);
            ShowWindow(m_hCalStart, SW_SHOW);
        }
        if (m_hCalReading) {
            MoveWindow(m_hCalReading, 216, 87, 207, 175, TRUE);
            ShowWindow(m_hCalReading, SW_SHOW);
        }
        for (CWnd* list : std::initializer_list<CWnd*>{m_pReadings, m_pHolders, m_pInventories})
            if (list && list->GetSafeHwnd()) list->ShowWindow(SW_SHOW);
        // What was done elsewhere meanwhile shows: the lists are read again.
        showMeterAgain();
        SetFocus(GetDlgItem(m_hDlg, kMeter));
    }
    setCursor(IDC_ARROW);
    return bookpage::bookpageChange();
}

// The buttons are hidden, not disabled, because later enableButtons calls would turn disabled ones
// on again. The disbursement button stays, since its window is told about read-only mode when it
// is opened.
void bookpageOrderMeter::bookpageButtonProcessReadOnly() {
    if (!m_hDlg) return;
    for (int id : {kMeterReset, kMeterResetDelete, kAdd, kSave, kDelete, kDeleteOrders, kResetOnEntry})
        ShowWindow(GetDlgItem(m_hDlg, id), SW_HIDE);
}

// The page is a modeless dialog, so Tab, the arrow keys and Enter work in it only if its messages
// pass through IsDialogMessage. TRUE means the message has been dealt with.
BOOL bookpageOrderMeter::bookpagePreTranslateMessage(MSG* msg) { return m_hDlg ? IsDialogMessage(m_hDlg, msg) : FALSE; }

BOOL bookpageOrderMeter::bookpageDoNotify(WPARAM, LPARAM lParam, LRESULT*) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    return header && header->code == MCN_GETDAYSTATE ? FALSE : TRUE;
}

// ---- meters

LONG bookpageOrderMeter::bookpageShowMeterList(HWND dialog, UINT id, CString nameStart) {
    kestraneCDatabase* d = db();
    setCursor(IDC_WAIT);
    // The box is emptied even when there is no database, so that no meters from an earlier fill
    // stay behind a count of 0.
    SendDlgItemMessage(dialog, kMeter, CB_RESETCONTENT, 0, 0);
    const LONG count = d ? d->bookpageShowMetersCombo(dialog, id, nameStart) : 0;
    setCursor(IDC_ARROW);
    return count;
}

// Selects a meter by ID even if the box doesn't list it yet. Its name is put in the box, the box
// is refilled through the CBN_DROPDOWN handler, and the entry is then found by its ID, not its
// text. It returns the entry's index, or -1 if there is none.
LONG bookpageOrderMeter::bookpageGateSelect(LONG meterID) {
    kestraneCDatabase* d = db();
    if (meterID <= 0 || !d || !m_hDlg) return -1;
    const CString name = d->GetGateName(meterID);
    if (name.IsEmpty()) return -1;
    setCursor(IDC_WAIT);
    SetDlgItemText(m_hDlg, kMeter, name);
    // SendMessage waits for the handler, so the refilled entries can be counted right after it.
    // The handler filters by m_strFilter and takes the name just set as the filter only if that is
    // empty.
    SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kMeter, CBN_DROPDOWN),
                reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, kMeter)));
    LONG found = -1;
    const auto count = static_cast<LONG>(SendDlgItemMessage(m_hDlg, kMeter, CB_GETCOUNT, 0, 0));
    for (LONG i = 0; i < count; ++i) {
        const auto data = static_cast<LONG>(itemData(m_hDlg, kMeter, i));
        if (data > 0 && data == meterID) {
            SendDlgItemMessage(m_hDlg, kMeter, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            found = i;
            break;
        }
    }
    setCursor(IDC_ARROW);
    return found;
}

// Shows a meter from scratch: clears the three lists, lists its readings, proposes the dates for
// the next reading and selects the meter in its box. Buttons and the calendar's enabled state are
// left to the callers.
LONG bookpageOrderMeter::bookpageMeterInit(HWND dialog, LONG meterID) {
    kestraneCDatabase* d = db();
    setCursor(IDC_WAIT);
    if (m_pReadings) m_pReadings->ListFree();
    if (m_pHolders) {
        // The selection is dropped before the rows are freed, and with FALSE, so that this does
        // not count as a click that would load another holder's inventories.
        m_pHolders->SetCurSelection(-1, FALSE);
        m_pHolders->ListFree();
    }
    if (m_pInventories) ShareHolderInventoryListFree();
    SetDlgItemText(dialog, kReading, "0.000");
    SetDlgItemText(dialog, kVolume, "0.000");
    if (d && m_pReadings) d->bookpageShowMeterReadingsList(m_pReadings, meterID);
    double reading = 0, volume = 0;
    CTime start, end;
    LONG flags = 0;
    const LONG last =
        d ? d->bookpageShowMeterReadingsLastRec(-1, meterID, &reading, &volume, &start, &end, &flags) : -1;
    const CTime now = CTime::GetCurrentTime();
    const CTime today(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    CTime startDay = today;
    if (last > 0) {
        // The new period starts the day after the last one ended. A last reading that ended on 10
        // May gives 11 May when today is the 14th. If it ended today, or its flags mark a reset
        // row, the period starts on the end date itself.
        const int64_t days = (today - end).GetDays();
        const bool resetRow = (flags & 0x8) || (flags & 0x1);
        startDay = days > 0 && !resetRow ? end + CTimeSpan(1, 0, 0, 0) : end;
    }
    calendarSet(m_hCalStart, startDay);
    // The reading date may not lie before the start date. With a last period ending on 20 May and
    // today the 14th, both calendars show the 20th.
    CTime readingDay = now;
    if (readingDay < CTime(startDay.GetYear(), startDay.GetMonth(), startDay.GetDay(), 0, 0, 0))
        readingDay = startDay + CTimeSpan(0, 0, 1, 0);
    calendarSet(m_hCalReading, readingDay);
    if (meterID > 0) bookpageGateSelect(meterID);
    setCursor(IDC_ARROW);
    return 0;
}

// Inventories belong to a selected holder, so they are cleared together with the holders before
// the new ones are listed. E_FAIL means an ID that isn't positive; a missing list or database
// gives 0.
LONG bookpageOrderMeter::bookpageMeterUsersShowList(LONG meterID) {
    kestraneCDatabase* d = db();
    if (meterID <= 0) return E_FAIL;
    if (!m_pHolders || !d) return 0;
    m_pHolders->SetCurSelection(-1, FALSE);
    m_pHolders->ListFree();
    if (m_pInventories) ShareHolderInventoryListFree();
    return d->bookpageShowMetersList(m_pHolders, meterID);
}

LONG bookpageOrderMeter::bookpageWaterTypeUserShowList(LONG userID) {
    kestraneCDatabase* d = db();
    if (userID <= 0) return E_FAIL;
    if (!m_pInventories || !d) return 0;
    ShareHolderInventoryListFree();
    // The reading selected at this moment goes along with the holder, or -1 if there is none, so
    // the inventories have to be listed again when the reading changes.
    return d->bookpageShowWaterTypeMeterUserList(m_pInventories, selectedReading(), userID, 0, 0);
}

void bookpageOrderMeter::ShareHolderInventoryListFree() {
    if (m_pInventories && m_pInventories->GetSafeHwnd()) m_pInventories->ListFree();
}

void bookpageOrderMeter::bookpageDeleteMeterOrders(LONG readingID) {
    kestraneCDatabase* d = db();
    if (readingID <= 0 || !d) return;
    setCursor(IDC_WAIT);
    CString kept;
    {
        // Each order's credit back pauses after its write; the page shows
        // its meter again under the same run.
        const StoredPress stored(m_hDlg);
        kept = d->bookpageWaterMeterDeleteOrders(readingID);
        // Sent as if the meter list had just been closed. chooseMeter then reads the meter and its
        // readings again, and the buttons that need a reading go off.
        SendMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kMeter, CBN_CLOSEUP),
                    reinterpret_cast<LPARAM>(GetDlgItem(m_hDlg, kMeter)));
    }
    setCursor(IDC_ARROW);
    // The box opens after the block above has ended, so the stored-press guard is not held while
    // the user reads the message.
    if (!kept.IsEmpty()) MessageBox(m_hDlg, kept, "Delete Anomaly", MB_OK);
}

// ---- due dates and resets

void bookpageOrderMeter::closeDateDialog() {
    // The window is destroyed before its object is deleted, so the messages of its closing still
    // reach a live object. Calling this with no dialog open does nothing.
    if (!m_pDateDialog) return;
    if (m_pDateDialog->GetSafeHwnd()) m_pDateDialog->DestroyWindow();
    delete m_pDateDialog;
    m_pDateDialog = nullptr;
}

// A volume of -1.0 marks that no date dialog has supplied one. m_presetStart and
// m_strPresetReading keep their old values.
void bookpageOrderMeter::clearPresets() {
    m_bDueDateAsked = 0;
    m_dPresetVolume = -1.0;
    m_strPresetStartReading = "0.0";
    m_strPresetVolume = "0.0";
}

// Asks for the start date and starting reading on behalf of Add. The dialog is modeless, so this
// returns while it is still open, and the answer arrives later as the kDueDateHide command, which
// takeStartDate handles.
void bookpageOrderMeter::bookpageDueDate() {
    kestraneCDatabase* d = db();
    m_presetStart = CTime::GetCurrentTime();
    m_dPresetVolume = -1.0;
    closeDateDialog();
    const LONG meter = chosenMeter();
    if (meter <= 0 || !d) return;
    const CTime start = calendarGet(m_hCalStart);
    m_pDateDialog = new bookpageOrderMeterDate(dataBook(), m_hDlg, start, d, meter);
    m_pDateDialog->mfcMeterReadingSet(bookpageMeterReadingGet());
    double reading = 0, volume = 0;
    CTime first, last;
    LONG flags = 0;
    const LONG latest = d->bookpageShowMeterReadingsLastRec(-1, meter, &reading, &volume, &first, &last, &flags);
    if (latest > 0) m_pDateDialog->mfcMeterReadingLastSet(figure(round(reading)));
    // The call is made for its calculation and its result is dropped. It has to follow the typed
    // and the last reading, which are the figures set on the dialog before it.
    m_pDateDialog->mfcMeterReadingCalcVolumeGet();
    // With reset on entry, a date already asked for and a last reading above zero, the date is
    // fixed and just the starting reading is open to change, so the message below is left out.
    if (m_bResetOnEntry && m_bDueDateAsked && latest > 0 && round(reading) > 0) {
        if (CWnd* calendar = m_pDateDialog->GetDlgItem(1032)) calendar->EnableWindow(FALSE);
        m_pDateDialog->mfcMeterEnableLastMeterReading(TRUE);
        return;
    }
    m_pDateDialog->mfcMeterEnableLastMeterReading(FALSE);
    MessageBox(m_pDateDialog->GetSafeHwnd(),
               "Please select a beginning meter reading date\n"
               "as there are currently no meter readings in\n"
               "the Vantorel system, for the current meter.\n\n"
               "You may also adjust the Starting Meter reading.\n"
               "Starting Meter reading should be the current reading\n"
               "on the meter before adding this new Reading.\n\n"
               "UoM Volumes will auto-calculate.\n\n",
               "Need Meter Reading Starting Date", MB_OK);
}

// The counterpart of bookpageDueDate for Save. The date can't be changed here, so the calendar is
// disabled at once and the dialog serves to correct the starting reading.
void bookpageOrderMeter::bookpageDueDate2(LONG) {
    kestraneCDatabase* d = db();
    m_presetStart = CTime::GetCurrentTime();
    m_dPresetVolume = -1.0;
    closeDateDialog();
    const LONG meter = chosenMeter();
    if (meter <= 0 || !d) return;
    m_pDateDialog = new bookpageOrderMeterDate(dataBook(), m_hDlg, CTime::GetCurrentTime(), d, meter);
    if (CWnd* calendar = m_pDateDialog->GetDlgItem(1032)) calendar->EnableWindow(FALSE);
    m_pDateDialog->mfcMeterReadingSet(bookpageMeterReadingGet());
    double reading = 0, volume = 0;
    CTime first, last;
    LONG flags = 0;
    // The reading being changed is itself the last one, so its starting figure is found by taking
    // its volume off again: a reading of 1500 with a volume of 200 started at 1300.
    if (d->bookpageShowMeterReadingsLastRec(-1, meter, &reading, &volume, &first, &last, &flags) > 0)
        m_pDateDialog->mfcMeterReadingLastSet(figure(round(reading) - round(volume)));
    m_pDateDialog->mfcMeterReadingCalcVolumeGet();
    if (m_bResetOnEntry || (m_lSavedFlags & 0x10)) {
        m_pDateDialog->mfcMeterEnableLastMeterReading(TRUE);
        return;
    }
    MessageBox(m_pDateDialog->GetSafeHwnd(),
               "You may adjust the starting meter reading\n"
               "as there are currently no other beginning meter readings in\n"
               "the Vantorel, for the current meter.\n\n"
               "Starting Meter reading should be the current reading\n"
               "on the meter before changing this new Reading.\n\n"
               "The UoM Volume will auto-adjust.\n\n",
               "Need Meter Starting Reading", MB_OK);
}

// One reset dialog exists at a time, so an earlier one is deleted first. An object whose window
// could not be made is dropped again, which keeps a non-null m_pReset tied to a dialog that was
// really created.
LONG bookpageOrderMeter::bookpageMeterReset() {
    delete m_pReset;
    m_pReset = new bookpageOrderMeterReset(CWnd::FromHandle(m_hDlg), db());
    if (!m_pReset->GetSafeHwnd()) {
        delete m_pReset;
        m_pReset = nullptr;
        return E_FAIL;
    }
    return 0;
}

LONG bookpageOrderMeter::bookpageMeterResetDelete(LONG readingID) {
    delete m_pResetDelete;
    m_pResetDelete = nullptr;
    // An ID that isn't positive just closes the earlier dialog, and the result is then E_FAIL.
    if (readingID > 0) {
        m_pResetDelete = new bookpageOrderMeterResetDelete(CWnd::FromHandle(m_hDlg), db(), readingID);
        if (m_pResetDelete->GetSafeHwnd()) {
            m_pResetDelete->SetFocus();
        } else {
            delete m_pResetDelete;
            m_pResetDelete = nullptr;
        }
    }
    return m_pResetDelete ? 0 : E_FAIL;
}

// ---- the dialog procedure

INT_PTR CALLBACK bookpageOrderMeter::dlgbookpageOrderMeter(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* page = reinterpret_cast<bookpageOrderMeter*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        return page ? page->onInitDialog(dialog) : FALSE;
    }
    // The page is stored at WM_INITDIALOG. Messages that arrive before that, or after the
    // destructor has cleared the value, find null and go to the default handling.
    auto* page = reinterpret_cast<bookpageOrderMeter*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (!page) return FALSE;
    switch (message) {
        case WM_NOTIFY:
            return page->onNotify(dialog, reinterpret_cast<NMHDR*>(lParam));
        case WM_COMMAND:
            return page->onCommand(dialog, LOWORD(wParam), HIWORD(wParam), lParam);
        case WM_DESTROY:
        case WM_CLOSE:
            // A parent gets WM_DESTROY before its children are destroyed, so the list control
            // still exists and its rows can be freed. Setting the pointer to null keeps
            // bookpageDestroy from deleting the list a second time.
            if (page->m_pInventories) {
                page->ShareHolderInventoryListFree();
                delete page->m_pInventories;
                page->m_pInventories = nullptr;
            }
            return TRUE;
        default:
            return FALSE;
    }
}

INT_PTR bookpageOrderMeter::onInitDialog(HWND dialog) {
    m_hDlg = dialog;
    m_lMeter = m_lReading = -1;
    m_bAddAsk = m_bSaveAsk = 1;
    kestraneCDatabase* d = db();
    quillardbook* b = dataBook();
    CWnd* parent = CWnd::FromHandle(dialog);
    // The lists are built from the most dependent one upwards: the holder list needs the inventory
    // list, and the reading list needs both.
    m_pInventories = new ReadShareHolderInventoryList(parent, this, b, d, &kInventoryArea);
    m_pInventories->Init();
    m_pHolders = new ReadShareHolderList(parent, this, b, d, m_pInventories, &kHolderArea);
    m_pHolders->Init();
    m_pReadings = new MeterReadingList(parent, this, b, d, m_pHolders, m_pInventories, &kReadingArea);
    // Holders and readings refer to each other, so one link can't be passed to a constructor and
    // is set here, before the readings list is initialised.
    m_pHolders->setReadingList(m_pReadings);
    m_pReadings->Init();
    for (CWnd* list : std::initializer_list<CWnd*>{m_pInventories, m_pHolders, m_pReadings})
        if (list->GetSafeHwnd()) list->ShowWindow(SW_SHOW);
    // MCS_DAYSTATE makes the calendars ask for their bold days through MCN_GETDAYSTATE, which
    // onNotify answers.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | MCS_DAYSTATE;
    const DWORD exStyle = WS_EX_CONTROLPARENT | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME;
    for (auto [calendar, id] : {std::pair{&m_hCalStart, kStartCalendar}, std::pair{&m_hCalReading, kReadingCalendar}}) {
        if (!*calendar)
            *calendar =
                CreateWindowEx(exStyle, "SysMonthCal32", "", style, 0, 0, 0, 0, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), quillard::moduleHandle(), this);
        // The calendars start disabled because no meter is chosen yet. chooseMeter enables the one
        // for the reading date.
        if (*calendar) EnableWindow(*calendar, FALSE);
    }
    enableButtons({kAdd, kSave, kDelete, kDisburse, kDeleteOrders, kMeterResetDelete}, false);
    bookpageChange();
    // Made ready but out of view: the book shows the page when its tab is chosen.
    bookpageChanging();
    // FALSE tells the dialog manager not to place the focus itself; bookpageChange has already
    // dealt with it.
    return FALSE;
}

INT_PTR bookpageOrderMeter::onNotify(HWND, NMHDR* header) {
    if (!header) return FALSE;
    if (header->code == MCN_GETDAYSTATE) {
        auto* state = reinterpret_cast<NMDAYSTATE*>(header);
        // The control reads this array after the handler has returned, so it can't be an ordinary
        // local. All entries are zero, which means no day is shown in bold.
        static thread_local MONTHDAYSTATE none[15] = {};
        for (auto& s : none) s = 0;
        state->prgDayState = none;
        return TRUE;
    }
    return header->code == MCN_SELECT ? TRUE : FALSE;
}

// Returns the page to the state with no meter chosen. It also empties m_strFilter and m_lMeter, so
// a caller that wants to keep them must save them first, as refresh does.
void bookpageOrderMeter::reset(HWND dialog) {
    clearPresets();
    m_lMeter = m_lReading = -1;
    m_bAddAsk = m_bSaveAsk = 1;
    m_strFilter.Empty();
    SendDlgItemMessage(dialog, kMeter, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetDlgItemText(dialog, kMeter, "");
    if (m_pReadings) {
        m_pReadings->SetCurSelection(-1, FALSE);
        m_pReadings->ListFree();
    }
    if (m_pHolders) {
        m_pHolders->SetCurSelection(-1, FALSE);
        m_pHolders->ListFree();
    }
    if (m_pInventories) ShareHolderInventoryListFree();
    SetDlgItemText(dialog, kReading, "0.0");
    const CTime today = CTime::GetCurrentTime();
    calendarSet(m_hCalStart, today);
    calendarSet(m_hCalReading, today);
    SetDlgItemText(dialog, kVolume, "0.0");
    if (m_hCalReading) EnableWindow(m_hCalReading, FALSE);
    enableButtons({kAdd, kSave, kDelete, kDisburse, kDeleteOrders, kMeterResetDelete}, false);
}

void bookpageOrderMeter::chooseMeter(HWND dialog) {
    const LRESULT index = SendDlgItemMessage(dialog, kMeter, CB_GETCURSEL, 0, 0);
    // The list was closed without a choice, so the whole page is reset, just as the Reset button
    // would do it.
    if (index < 0) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), 0);
        return;
    }
    m_lMeter = static_cast<LONG>(itemData(dialog, kMeter, index));
    if (m_lMeter > 0) {
        m_bAddAsk = m_bSaveAsk = 1;
        bookpageMeterInit(dialog, m_lMeter);
        SetFocus(GetDlgItem(dialog, kReading));
        if (m_hCalReading) EnableWindow(m_hCalReading, TRUE);
        // Add needs a meter and nothing more. The other buttons work on a selected reading, and no
        // reading is selected right after the lists were filled.
        enableButtons({kAdd}, true);
        enableButtons({kSave, kDelete, kDisburse, kDeleteOrders, kMeterResetDelete}, false);
        return;
    }
    m_lMeter = -1;
    if (m_pReadings) m_pReadings->ListFree();
    if (m_hCalReading) EnableWindow(m_hCalReading, FALSE);
    enableButtons({kAdd, kSave, kDelete, kDisburse, kDeleteOrders, kMeterResetDelete}, false);
}

// Reads the chosen meter again and restores what the user was looking at: the scroll position, the
// selected reading and the selected holder. It does nothing until a meter is chosen and the
// readings list has a window.
void bookpageOrderMeter::showMeterAgain() {
    if (!m_hDlg || m_lMeter <= 0 || !m_pReadings || !m_pReadings->GetSafeHwnd()) return;
    // Reading, holder and scroll position are noted before bookpageMeterInit, which empties the
    // lists and with them the selections.
    const LONG reading = selectedReading();
    LONG holder = -1;
    if (reading > 0 && m_pHolders && m_pHolders->GetSafeHwnd()) {
        const LONG row = m_pHolders->GetCurSel();
        if (row >= 0 && row < m_pHolders->GetListCtrl().GetItemCount())
            holder = static_cast<LONG>(m_pHolders->GetListCtrl().GetItemData(row));
    }
    CListCtrl& readings = m_pReadings->GetListCtrl();
    const int top = readings.GetTopIndex();
    bookpageMeterInit(m_hDlg, m_lMeter);
    if (m_hCalReading) EnableWindow(m_hCalReading, TRUE);
    enableButtons({kAdd}, true);
    enableButtons({kSave, kDelete, kDisburse, kDeleteOrders, kMeterResetDelete}, false);
    // The rows scrolled as they were: the page's last row in view, then its first.
    if (const int count = readings.GetItemCount(); count > 0 && top > 0) {
        // With the top row at 20 and 10 rows to a page, row 29 is brought into view first, which
        // leaves 20 at the top, and the second call confirms it. std::min keeps both rows valid
        // when the list has become shorter.
        readings.EnsureVisible(std::min(count - 1, top + std::max(readings.GetCountPerPage(), 1) - 1), FALSE);
        readings.EnsureVisible(std::min(count - 1, top), FALSE);
    }
    const LONG row = reading > 0 ? m_pReadings->ReadingExists(reading) : -1;
    // The reading may have been deleted in the meantime. The page then stays as for a newly chosen
    // meter, without a selection.
    if (row < 0) return;
    // As a click on it: its figures, its holders and the buttons of its kind.
    m_pReadings->SetCurSelection(row, TRUE);
    readings.EnsureVisible(static_cast<int>(row), FALSE);
    if (holder <= 0 || !m_pHolders) return;
    // The holder is looked for by ID in the rows that selecting the reading has just listed, since
    // his row number may have changed.
    for (int i = 0, n = m_pHolders->GetListCtrl().GetItemCount(); i < n; ++i)
        if (static_cast<LONG>(m_pHolders->GetListCtrl().GetItemData(i)) == holder) {
            m_pHolders->SetCurSelection(i, TRUE);  // his inventories, as a click on him
            break;
        }
}

void bookpageOrderMeter::refresh(HWND dialog) {
    // The reset below clears meter and filter, so both are saved and put back. The filter must be
    // in place before bookpageMeterInit, whose refill of the meter box goes by it.
    const LONG meter = m_lMeter;
    const CString filter = m_strFilter;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), 0);
    m_strFilter = filter;
    m_lMeter = meter;
    bookpageMeterInit(dialog, meter);
    if (meter > 0) {
        if (m_hCalReading) EnableWindow(m_hCalReading, TRUE);
        enableButtons({kAdd}, true);
        enableButtons({kSave, kDelete}, false);
    }
}

void bookpageOrderMeter::takeStartDate(HWND dialog, LPARAM lParam) {
    if (!m_pDateDialog) return;
    // Zero means the dialog was left without an answer: the presets are dropped and nothing is
    // repeated. Any other value means its figures are to be used.
    if (lParam == 0) {
        clearPresets();
        return;
    }
    // All answers are copied into the page while the dialog still exists, because closeDateDialog
    // deletes it further down.
    m_presetStart = mfcDateGetMeterReading();
    m_strPresetReading = mfcMeterReadingGet();
    m_dPresetVolume = m_pDateDialog->mfcMeterReadingCalcVolumeGet();
    m_strPresetStartReading = mfcMeterReadingLastGet();
    m_strPresetVolume = mfcMeterReadingVolumeGet();
    calendarSet(m_hCalStart, m_presetStart);
    enableButtons({kAdd}, false);
    // The dialog goes before the repeated command, whose own request may open a new one.
    closeDateDialog();
    // Carries on with the command that had to ask. Save clears m_bAddAsk before it starts, so a
    // set flag points to Add. Each flag is cleared before its command is repeated, so that the
    // command goes by the presets and doesn't ask again.
    if (m_bAddAsk) {
        m_bAddAsk = 0;
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kAdd, BN_CLICKED), 0);
    } else if (m_bSaveAsk) {
        m_bSaveAsk = 0;
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kSave, BN_CLICKED), 0);
    } else {
        clearPresets();
    }
}

INT_PTR bookpageOrderMeter::onCommand(HWND dialog, int id, int code, LPARAM lParam) {
    switch (id) {
        case kReset:
            reset(dialog);
            return TRUE;
        case kMeter:
            // Emptying the box by hand resets the page, so no readings remain on view without a
            // meter.
            if (code == CBN_EDITCHANGE) {
                if (fieldText(dialog, kMeter, 253).IsEmpty()) {
                    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kReset, BN_CLICKED), 0);
                    m_strFilter.Empty();
                }
            } else if (code == CBN_DROPDOWN) {
                // The text is read first because refilling the box clears it.
                const CString typed = fieldText(dialog, kMeter, 253);
                // The first text opened with stays the filter. After typing "No" and choosing
                // "North 3", opening the list again still offers everything found for "No", until
                // a reset empties the filter.
                if (m_strFilter.IsEmpty()) m_strFilter = typed;
                const LONG n = bookpageShowMeterList(dialog, kMeter, m_strFilter);
                if (n > 0) SetDlgItemText(dialog, kCount, std::to_string(n).c_str());
                // The box keeps what was typed after it was refilled.
                SetDlgItemText(dialog, kMeter, typed);
            } else if (code == CBN_CLOSEUP) {
                chooseMeter(dialog);
            } else {
                return FALSE;
            }
            return TRUE;
        case kReading:
            if (code == EN_SETFOCUS) SendDlgItemMessage(dialog, kReading, EM_SETSEL, 0, -1);
            return TRUE;
        case kAdd: {
            // From the pause after the store until the readings are listed again.
            const StoredPress stored(dialog);
            // A result of 0 means the reading was stored, and the page is then read again. With
            // any other result Add is enabled again, since takeStartDate may have disabled it.
            const LONG r = bookpageAddMeterReading(dialog, m_bAddAsk);
            if (r == 0)
                refresh(dialog);
            else
                enableButtons({kAdd}, true);
            SetFocus(GetDlgItem(dialog, kReading));
            // The next Add may ask again; the flag is off just for the command that takeStartDate
            // repeats.
            m_bAddAsk = 1;
            return TRUE;
        }
        case kSave: {
            const LONG reading = selectedReading();
            if (reading > 0) {
                // Marks Save as the command in progress. If a start date has to be asked for,
                // kDueDate then opens the dialog meant for Save, and takeStartDate repeats Save
                // instead of Add.
                m_bAddAsk = 0;
                m_lReading = reading;
                const StoredPress stored(dialog);
                if (bookpageSaveMeterReading(dialog, m_lReading, m_bSaveAsk) == 0) refresh(dialog);
            }
            SetFocus(GetDlgItem(dialog, kReading));
            m_bSaveAsk = 1;
            return TRUE;
        }
        case kDelete: {
            const LONG reading = selectedReading();
            if (reading > 0 && MessageBox(dialog, "You are requesting to delete a Meter Reading.\n\nAre you sure ?",
                                          "Are you sure ?", MB_YESNO) == IDYES) {
                m_lReading = reading;
                if (bookpageDeleteMeterReading(dialog, m_lReading) == 0) refresh(dialog);
            }
            SetFocus(GetDlgItem(dialog, kReading));
            return TRUE;
        }
        case kDisburse: {
            if (code != BN_CLICKED) return FALSE;
            const LONG reading = selectedReading();
            if (reading > 0) {
                m_lReading = reading;
                // The earlier window is deleted and its pointer cleared before the new one is
                // built, so the page doesn't hold a dead address during the construction.
                delete m_pDisbursement;
                m_pDisbursement = nullptr;
                m_pDisbursement = new OrderMeterVolumeDisbursement(CWnd::FromHandle(dialog), dialog, dataBook(), db(),
                                                                   m_lReading, m_bReadOnly);
                // The callback keeps a pointer to this page. That holds because the page owns the
                // disbursement window and deletes it in bookpageDestroy, before the page itself is
                // gone.
                m_pDisbursement->onOrdersChanged([this] { showMeterAgain(); });
            } else if (m_pDisbursement && m_pDisbursement->GetSafeHwnd()) {
                m_pDisbursement->SetFocus();
            }
            return TRUE;
        }
        case kDueDate:
            // The flags tell who is asking: m_bAddAsk is set during an Add and cleared by Save, so
            // it is tested first.
            if (m_bAddAsk)
                bookpageDueDate();
            else if (m_bSaveAsk)
                bookpageDueDate2(m_lReading);
            return TRUE;
        case kDueDateHide:
            takeStartDate(dialog, lParam);
            return TRUE;
        case kDeleteOrders: {
            const LONG reading = selectedReading();
            // The button was still on although no reading is selected, so it is turned off and
            // nothing is asked or deleted.
            if (reading <= 0) {
                enableButtons({kDeleteOrders}, false);
                return TRUE;
            }
            if (MessageBox(dialog, "You are requesting to delete Meter Reading Order(s).\n\nAre you sure ?",
                           "Are you sure ?", MB_YESNO) == IDYES) {
                bookpageDeleteMeterOrders(reading);
            }
            return TRUE;
        }
        case kResetOnEntry:
            m_bResetOnEntry = IsDlgButtonChecked(dialog, kResetOnEntry) == BST_CHECKED ? 1 : 0;
            // A change of the reset option alters which questions apply, so the start date counts
            // as not yet asked for.
            m_bDueDateAsked = 0;
            SetFocus(GetDlgItem(dialog, kReading));
            SendDlgItemMessage(dialog, kReading, EM_SETSEL, 0, -1);
            return TRUE;
        case kMeterReset:
            // Resetting a meter and deleting a reset exclude each other, so opening either dialog
            // closes the other.
            delete m_pResetDelete;
            m_pResetDelete = nullptr;
            bookpageMeterReset();
            return TRUE;
        case kMeterResetDelete:
            delete m_pReset;
            m_pReset = nullptr;
            // Turned off before the dialog opens, so the same reading can't be sent to it twice in
            // a row.
            enableButtons({kMeterResetDelete}, false);
            bookpageMeterResetDelete(selectedReading());
            return TRUE;
        case kUserStats:
            if (selectedHolder() > 0) bookpageOrder::WaterOrderUserStatsShowFrom(dataBook(), dialog, selectedHolder());
            return TRUE;
        default:
            return FALSE;
    }
}
