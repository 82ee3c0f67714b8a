// The "Meter" page's readings: add, save, delete and show, the reading as
// typed, and the start-date request of a first reading or of a reading
// entered with a reset of the meter.
#include <cctype>

#include "bookpageordermeter.h"
#include "brastow/book.h"
#include "brastow/cursor.h"
#include "brastow/runprogress.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/diaglog.h"
#include "platform/number.h"
#include "platform/winapi.h"
#include "quillard/kestranecdatabase.h"
#include "quillard/kestranewatermeterreadings.h"
#include "quillard/quillardbook.h"

namespace {

using Cursor = brastow::WaitCursor;

// The count of 255 includes the terminator, so at most 254 characters arrive, and the zeroed
// buffer gives an empty string when nothing is copied.
CString readingField(HWND dialog) {
    char buffer[256] = {};
    GetDlgItemText(dialog, bookpageOrderMeter::kReading, buffer, 255);
    return CString(buffer);
}

// Digits with at most one decimal point, nothing else.
bool wellFormed(const CString& text, double* value) {
    if (text.IsEmpty()) return false;
    // Signs, exponents, commas and inner spaces are refused here, so "-5", "1e3" and "1,200" never
    // reach parseNumber and an accepted value can't be negative. More than one point, as in
    // "1.2.3", gets through this loop and is left to parseNumber.
    for (char c : text.str())
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') return false;
    return plat::parseNumber(text.str(), value);
}

// Drops the time so that differences count calendar days. From 3 March 23:50 to 4 March 00:10 is 0
// whole days as it stands, but 1 day between the two midnights.
CTime midnight(const CTime& t) { return CTime(t.GetYear(), t.GetMonth(), t.GetDay(), 0, 0, 0); }

// Used as a mask: either bit alone makes a row a reset row.
constexpr LONG kFlagResetRow = 0x8 | 0x1;
// Set on a row added while the page's reset on entry is on. Saving that row later reads the bit to
// allow a figure that is not above the previous one.
constexpr LONG kFlagResetOnEntry = 0x10;

}  // namespace

// Returns the typed reading and writes the same text back into the field. Unlike typedReading it
// shows no message: a text that is not a number is replaced by 0.000.
CString bookpageOrderMeter::bookpageMeterReadingGet() {
    if (!m_hDlg) return "0.000";
    CString text = readingField(m_hDlg);
    text.Trim();
    double value = 0;
    if (!wellFormed(text, &value)) text = "0.000";
    SetDlgItemText(m_hDlg, kReading, text);
    return text;
}

// False means the user has already been told that the text is no number. An empty field is
// accepted as 0, so callers must test for a positive value themselves.
bool bookpageOrderMeter::typedReading(HWND dialog, double* value) {
    CString text = readingField(dialog);
    text.Trim();
    *value = 0;
    if (text.IsEmpty()) return true;
    if (wellFormed(text, value)) return true;
    MessageBox(dialog,
               "The Reading \"" + text +
                   "\" is not a number.\n\nType the meter's reading with digits and at most one decimal point.",
               "Invalid meter reading", MB_OK);
    return false;
}

// Adds a reading for the chosen meter. It compares the typed figure with the meter's last reading,
// may first ask for the start date, then works out the period and volume and writes one row.
// E_FAIL does not always mean an error: it is also returned when the date request was posted and
// the user has yet to press again.
LONG bookpageOrderMeter::bookpageAddMeterReading(HWND dialog, int ask) {
    kestraneCDatabase* d = db();
    if (!d) return E_FAIL;
    Cursor cursor;
    const LONG meter = chosenMeter();
    if (meter < 1) return E_FAIL;
    double previous = 0, previousVolume = 0;
    CTime previousStart, previousEnd;
    LONG previousFlags = 0;
    const bool hasPrevious = d->bookpageShowMeterReadingsLastRec(-1, meter, &previous, &previousVolume, &previousStart,
                                                                 &previousEnd, &previousFlags) > 0;
    // The stored and the typed figure go through the same rounding, so that readings which are
    // equal to that precision compare as equal below.
    previous = round(previous);
    double typed = 0;
    if (!typedReading(dialog, &typed)) {
        m_bDueDateAsked = 0;
        return E_FAIL;
    }
    const bool reset = m_bResetOnEntry != 0;
    // A first reading asks for its start date whenever `ask` is set. A reset also asks without
    // `ask`, but once: with 120 typed and `ask` 0, the first call sets m_bDueDateAsked, posts the
    // request and returns; the second finds the mark set, goes on and clears it.
    if ((!hasPrevious || reset) && (ask || (reset && !m_bDueDateAsked)) && typed > 0) {
        if (reset) m_bDueDateAsked = 1;
        // Posted rather than sent, so the date request is handled after this call has returned.
        PostMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kDueDate, BN_CLICKED), 0);
        return E_FAIL;
    }
    m_bDueDateAsked = 0;
    if (typed <= 0) return E_FAIL;
    const double reading = round(typed);
    // After a reset the meter may start again from a low figure, so only an ordinary reading has
    // to exceed the previous one.
    if (!reset && reading <= previous) {
        MessageBox(dialog,
                   "You are requesting to Add a meter reading that is\n"
                   "lower than, or equal to, the last meter reading.\n\n"
                   "The current meter reading 'must' be greater than\n"
                   "the last meter reading so as to calculate a positive\n"
                   "UoM volume.\n\n",
                   "Invalid meter reading", MB_OK);
        return E_FAIL;
    }
    const CTime now = CTime::GetCurrentTime();
    const CTime start = midnight(calendarGet(m_hCalStart));
    // Only the day is taken from the calendar. The current time is added so that readings entered
    // on the same day still have an order.
    const CTime day = calendarGet(m_hCalReading);
    const CTime readingDate(day.GetYear(), day.GetMonth(), day.GetDay(), now.GetHour(), now.GetMinute(),
                            now.GetSecond());
    // The start is at midnight and the reading date carries a time, so a reading on the start day
    // itself passes: 5 March 14:20 is not before 5 March 00:00.
    if (readingDate < start) {
        MessageBox(dialog,
                   "You must specify the Reading date, as a date\n"
                   "later than the Previous Reading date.\n\n",
                   "Invalid Date Range", MB_OK);
        return E_FAIL;
    }
    CTime strt = start;
    // When the last reading ended on an earlier day, the period follows on from it and the
    // calendar's start is not used. With a last end on 3 March and a reading on 10 March the
    // period starts on 4 March, or on 3 March if the last row was a reset. For the same day the
    // calendar's start stays.
    if (hasPrevious && (midnight(readingDate) - midnight(previousEnd)).GetDays() > 0)
        strt = (previousFlags & kFlagResetRow) ? midnight(previousEnd) : midnight(previousEnd) + CTimeSpan(1, 0, 0, 0);
    CTime end = readingDate;
    const CTime latest = d->GetTableCTime("select max( end_dt ) from WaterMeterReadings where watergateID = " +
                                          CString(std::to_string(meter)));
    // Keeps the new row the meter's latest, which the later-reading checks in save and delete
    // depend on. CTimeSpan(1) is one second: with a latest end of 14:20:00 and an entry at
    // 09:05:00 that day, the row ends at 14:20:01.
    if (latest != CTime(-1) && latest >= end) end = latest + CTimeSpan(1);
    // A preset volume of 0 or more replaces the calculated one; -1 means there is none. Without a
    // preset, a reading of 1500 after 1200 gives 300.
    const double volume = round(m_dPresetVolume >= 0 ? m_dPresetVolume : reading - previous);

    LONG result = d->WaterMeterReadingsOpenToAdd();
    if (result == 0) result = d->WaterMeterReadingsAdd();
    if (result != 0) {
        d->WaterMeterReadingsClose();
        return result;
    }
    kestraneWaterMeterReadings& row = *d->m_pWaterMeterReadings;
    row.watergateID = meter;
    row.watermeterreading = reading;
    row.waterUoMvolume = volume;
    row.strt_dt = strt;
    row.end_dt = end;
    row.updt_dt = now;
    row.flags = reset ? kFlagResetOnEntry : 0;
    // Update may return false or throw. Both become E_FAIL here, so the readings are still closed
    // below.
    try {
        result = row.Update() ? 0 : E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("Meter: a reading was not added: %s", e.what());
        result = E_FAIL;
    }
    if (result == 0) storedPause(1500);
    // A preset volume serves one write, whether or not it succeeded. The earlier returns leave it
    // in place, so it survives the round trip through the date request.
    m_dPresetVolume = -1.0;
    d->WaterMeterReadingsClose();
    return result;
}

// Changes the figure of an existing reading. The row is opened and put in edit mode before the
// checks, because they need its meter, end date and flags; each way out after that has to close
// the readings.
LONG bookpageOrderMeter::bookpageSaveMeterReading(HWND dialog, LONG readingID, int ask) {
    kestraneCDatabase* d = db();
    if (readingID <= 0 || !d) return E_FAIL;
    Cursor cursor;
    LONG result = d->WaterMeterReadingsOpen("select * from WaterMeterReadings where watermeterreadID = " +
                                            CString(std::to_string(readingID)));
    if (result == 0) result = d->WaterMeterReadingsEdit();
    if (result != 0) {
        d->WaterMeterReadingsClose();
        return result;
    }
    kestraneWaterMeterReadings& row = *d->m_pWaterMeterReadings;
    m_lSavedFlags = row.flags;
    // Ends a refused save: it closes the readings and returns E_FAIL. A null text closes without a
    // message, for cases where the user has been told already or is about to be asked for the
    // date.
    auto refuse = [&](const char* text, const char* caption) {
        if (text) MessageBox(dialog, text, caption, MB_OK);
        d->WaterMeterReadingsClose();
        return E_FAIL;
    };
    double previous = 0, previousVolume = 0;
    CTime previousStart, previousEnd;
    LONG previousFlags = 0;
    const bool hasPrevious = d->bookpageShowMeterReadingsLastRec(readingID, row.watergateID, &previous, &previousVolume,
                                                                 &previousStart, &previousEnd, &previousFlags) > 0;
    previous = round(previous);
    // The last record found for the meter can lie after the row being changed. A row ending on 5
    // March can't be changed once one ending on 9 March exists, since the later volume was worked
    // out from this figure.
    if (hasPrevious && previousEnd > row.end_dt) {
        m_bDueDateAsked = 0;
        return refuse(
            "You are requesting to change an existing meter reading.\n\n"
            "Meter readings can be changed only when there are no\n"
            "later meter readings for the selected meter.\n\n"
            "Meter reading UoM volumes are calculated from the previous\n"
            "reading date to the current reading date. When readings\n"
            "exist that are later than the reading you are requesting\n"
            "to update, UoM volumes may become scewed.\n\n",
            "Invalid update");
    }
    double typed = 0;
    if (!typedReading(dialog, &typed)) {
        m_bDueDateAsked = 0;
        return refuse(nullptr, nullptr);
    }
    // Taken from the stored row, not from the page's current reset setting: what counts is how the
    // reading was entered.
    const bool flagged = (row.flags & kFlagResetOnEntry) != 0;
    const bool positive = typed > 0;
    // An ordinary reading with a predecessor never asks. A first reading asks when `ask` is set. A
    // row entered with a reset asks when `ask` is set and the date has not been asked for yet;
    // with `ask` 0 and a predecessor it goes straight on to the save.
    if ((!hasPrevious || (flagged && !m_bDueDateAsked)) && (ask || (m_bDueDateAsked && flagged && positive))) {
        if (m_bResetOnEntry) m_bDueDateAsked = 1;
        PostMessage(m_hDlg, WM_COMMAND, MAKEWPARAM(kDueDate, BN_CLICKED), 0);
        return refuse(nullptr, nullptr);
    }
    m_bDueDateAsked = 0;
    if (!positive) return refuse(nullptr, nullptr);
    const double reading = round(typed);
    if (!flagged && reading <= previous)
        return refuse(
            "You are requesting to Save a meter reading that is\n"
            "lower than, or equal to, the last meter reading.\n\n"
            "The current meter reading 'must' be greater than\n"
            "the last meter reading.\n\n",
            "Invalid meter reading");
    // Only the figure, the volume and the update time change; the period's dates and the flags
    // stay as stored.
    row.watermeterreading = reading;
    row.waterUoMvolume = round(m_dPresetVolume >= 0 ? m_dPresetVolume : reading - previous);
    row.updt_dt = CTime::GetCurrentTime();
    // The history copy of the row as it stands and the change are one unit.
    try {
        plat::db::UnitOfWork unit(*d->m_pDatabase);
        // The history copy comes first, while the stored row still has its old values. If the copy
        // fails, Update is skipped and the unit is marked failed.
        if (!d->waterMeterReadingsHist(row.watermeterreadID) || !row.Update()) unit.fail();
        result = unit.commit() ? 0 : E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("Meter: a reading was not saved: %s", e.what());
        result = E_FAIL;
    }
    if (result == 0) storedPause(1500);
    m_dPresetVolume = -1.0;
    d->WaterMeterReadingsClose();
    return result;
}

// Deletes a reading that has no orders and no later reading on its meter, writing its history in
// the same unit of work.
LONG bookpageOrderMeter::bookpageDeleteMeterReading(HWND dialog, LONG readingID) {
    kestraneCDatabase* d = db();
    if (readingID <= 0 || !d) return E_FAIL;
    Cursor cursor;
    HRESULT read = S_OK;
    const double ordered = d->GetWaterMeterOrderTotal(readingID, &read);
    // A failed read is kept apart from a total of 0, which would otherwise look like a reading
    // without orders and let the delete go on.
    if (FAILED(read)) {
        MessageBox(dialog, "The orders of this meter reading could not be read: the reading was not deleted.",
                   "Cannot Delete Meter Reading", MB_OK);
        return E_FAIL;
    }
    if (ordered > 0) {
        MessageBox(dialog,
                   "You are requesting to delete a Meter Reading\n\n"
                   "There are Water Orders outstanding against this\n"
                   "meter reading.\n\n"
                   "You must first Delete Orders on this meter reading\n"
                   "before deleting the meter reading itself.\n\n",
                   "Cannot Delete Meter Reading", MB_OK);
        return E_FAIL;
    }
    LONG result = d->WaterMeterReadingsOpen("select * from WaterMeterReadings where watermeterreadID = " +
                                            CString(std::to_string(readingID)));
    if (result != 0) {
        d->WaterMeterReadingsClose();
        return result;
    }
    const kestraneWaterMeterReadings& row = *d->m_pWaterMeterReadings;
    // The later-reading check is on the reading's own meter, whatever the box shows.
    double previous = 0, previousVolume = 0;
    CTime previousStart, previousEnd;
    LONG previousFlags = 0;
    const bool later = d->bookpageShowMeterReadingsLastRec(readingID, row.watergateID, &previous, &previousVolume,
                                                           &previousStart, &previousEnd, &previousFlags) > 0 &&
                       previousEnd > row.end_dt;
    if (later) {
        MessageBox(dialog,
                   "You are requesting to delete an existing meter reading.\n\n"
                   "Meter readings can be delete only when there are no\n"
                   "later meter readings for the selected meter.\n\n"
                   "Meter reading UoM volumes are calculated from the previous\n"
                   "reading date to the current reading date. When readings\n"
                   "exist that are later than the reading you are requesting\n"
                   "to delete, UoM volumes may become scewed.\n\n",
                   "Invalid update", MB_OK);
        d->WaterMeterReadingsClose();
        return E_FAIL;
    }
    try {
        plat::db::UnitOfWork unit(*d->m_pDatabase);
        if (!d->waterMeterReadingsHistDelete(readingID)) unit.fail();
        // The row is deleted only after its history was written. The delete's own error code is
        // kept for the caller.
        result = unit.failed() ? E_FAIL : d->WaterMeterReadingsDelete(readingID);
        if (result != 0) unit.fail();
        // Commit is called after a failure too. Its result matters only when the steps before it
        // succeeded, so it does not overwrite an earlier error code.
        if (!unit.commit() && result == 0) result = E_FAIL;
    } catch (const CException& e) {
        plat::diag::log("Meter: a reading was not deleted: %s", e.what());
        result = E_FAIL;
    }
    d->WaterMeterReadingsClose();
    return result;
}

// Puts a stored reading on the page: it selects the reading's meter, then fills the figures and
// both calendars. Returns 0 only when the reading was found, which ShowMeterReadingShareHolder
// relies on before it changes the buttons.
LONG bookpageOrderMeter::bookpageShowMeterReading(HWND dialog, LONG readingID) {
    kestraneCDatabase* d = db();
    if (readingID <= 0 || !d) return E_FAIL;
    Cursor cursor;
    LONG meter = -1, flags = 0;
    double reading = 0, volume = 0;
    CTime start, end;
    if (d->bookpageGetMeterReading(readingID, &meter, &reading, &volume, nullptr, nullptr, &start, &end, &flags) != 0)
        return E_FAIL;
    bookpageGateSelect(meter);
    SetDlgItemText(dialog, kReading, figure(round(reading)));
    SetDlgItemText(dialog, kVolume, figure(round(volume)));
    calendarSet(m_hCalStart, start);
    calendarSet(m_hCalReading, end);
    return 0;
}
