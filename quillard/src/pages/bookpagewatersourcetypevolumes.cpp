// The "Sources/Types" page's right half: the deliveries of water booked on a
// whole source or on one source type, listed with their total, added,
// changed and deleted, each change framed in the book's log.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "allocationtexts.h"
#include "bookpagewatersourcetype.h"
#include "brastow/pagecontrols.h"
#include "platform/diaglog.h"
#include "quillard/kestranevolumes.h"
#include "quillard/rows.h"

using brastow::controls::fieldText;
using brastow::controls::itemData;
using brastow::controls::listData;

namespace al = quillard::allocation;
using quillard::rows::withNumber;

namespace {

// The order matters: VolumesStats writes figures[i] into kDeliveryStats[i], so delivered, ordered,
// unused and percent must stand in the same sequence in both arrays.
constexpr int kDeliveryStats[] = {bookpageWaterSourceType::kDelivered, bookpageWaterSourceType::kOrdered,
                                  bookpageWaterSourceType::kUnused, bookpageWaterSourceType::kPercentUnused};

using brastow::controls::send;

void enableAll(HWND dialog, std::initializer_list<int> ids, bool on) {
    for (int id : ids) EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// The volumeID of the chosen delivery: -1 when its entry has none, 0 when no
// delivery is chosen.
LONG chosenDelivery(HWND dialog) {
    // LB_GETCURSEL answers LB_ERR, which is negative, when nothing is selected. That case becomes
    // 0 here, so callers can tell it from an entry whose data is -1: VolumesSave answers E_FAIL
    // for the first and E_UNEXPECTED for the second, while VolumesSel treats both as nothing to
    // load.
    const LRESULT index = send(dialog, bookpageWaterSourceType::kDeliveries, LB_GETCURSEL);
    if (index < 0) return 0;
    return static_cast<LONG>(listData(dialog, bookpageWaterSourceType::kDeliveries, index));
}

// Starts and ends a log section; the end text is a section's own.
class LogSection {
public:
    // The end text is kept as a bare pointer, so it must outlive the section; the callers here
    // pass string literals. A null owner turns the whole section into a no-op.
    LogSection(book* owner, const char* start, const char* end) : book_(owner), end_(end) {
        if (book_) book_->bookLogStart(start);
    }
    // The end is written on every way out of the enclosing block, so entries logged before the
    // block closes fall between start and end. A write that failed still leaves a start and an end
    // with nothing between them.
    ~LogSection() {
        if (book_) book_->bookLogEnd(end_);
    }
    // Copying is barred because each copy would write the end text once more.
    LogSection(const LogSection&) = delete;
    LogSection& operator=(const LogSection&) = delete;
    void log(const CString& entry) {
        if (book_) book_->bookLog(entry.GetString(), entry.GetLength());
    }

private:
    book* book_;
    const char* end_;
};

// What a stored delivery is booked on: "source type", or the source.
CString deliveryName(kestraneCDatabase& data, const kestraneVolumes& row) {
    // A delivery on a whole source is stored with watertypeID -1, so only a positive type leads to
    // the combined name. A row without a positive source gives an empty name.
    if (row.watersourceID > 0 && row.watertypeID > 0)
        return data.GetWaterSourceType(row.watersourceID, row.watertypeID, nullptr);
    return row.watersourceID > 0 ? data.GetWaterSource(row.watersourceID) : CString();
}

// Writes through a set opened on `sql`: `write(row)` changes the row (on a
// row still there, unless `anyRow`) and answers whether it was stored. False
// when the set did not open, the row is gone or the write failed (logged).
template <class Write>
bool written(CDatabase* db, const CString& sql, bool anyRow, const char* what, Write write) {
    // The set lives only for this call. `write` gets it open and, unless `anyRow` is true, already
    // checked by onLiveRow, so it can go straight to Edit or Delete.
    kestraneVolumes row(db);
    if (!quillard::rows::openSnapshot(row, sql)) return false;
    bool done = false;
    // An add passes true because its select yields no row, which the live-row check would have to
    // refuse. Save and delete pass false, so a row removed since the list was filled ends as false
    // without calling `write`.
    if (anyRow || quillard::rows::onLiveRow(row)) {
        try {
            // If `write` throws a CException, `done` keeps its false; the caller then sees the
            // same answer as for a write that changed no row, and only the log tells the two
            // apart.
            done = write(row);
            if (!done) plat::diag::log("deliveries: the %s changed no row", what);
        } catch (const CException& e) {
            plat::diag::log("deliveries: the %s failed: %s", what, e.what());
        }
    }
    row.Close();
    return done;
}

}  // namespace

// ---- the delivery source list and choosing from it

const bookpageReference::RecordList* bookpageWaterSourceType::bookpageSecondList() const {
    // Static because the caller receives a pointer that has to stay valid after the return. The
    // ids stand in the order list, add, save, delete.
    static const RecordList deliveries{kDeliveries, kDeliveryAdd, kDeliverySave, kDeliveryDelete};
    return &deliveries;
}

// Whole sources by name, the separator, then every source type. Built each
// time the page is shown, so sources and source types added elsewhere are
// there; the chosen entry stays chosen while it is still there.
void bookpageWaterSourceType::deliverySourcesFill(HWND dialog) {
    // The choice is read before the list and the vector are emptied, and remembered by its ids
    // rather than its index, since a source added or removed elsewhere shifts the positions.
    const LRESULT chosenIndex = send(dialog, kDeliverySource, CB_GETCURSEL);
    const bool wasChosen = chosenIndex >= 0 && static_cast<size_t>(chosenIndex) < m_deliverySources.size();
    const DeliverySource chosen = wasChosen ? m_deliverySources[chosenIndex] : DeliverySource{-1, -1};

    send(dialog, kDeliverySource, CB_RESETCONTENT);
    m_deliverySources.clear();
    m_pDatabase->bookpageShowWaterSource(dialog, kDeliverySource,
                                         "select * from WaterSource order by name, watersourceID");
    // Entries without a positive id are no real sources and are dropped. Going from the last to
    // the first keeps the indexes still to be visited valid after a deletion.
    for (LRESULT i = send(dialog, kDeliverySource, CB_GETCOUNT) - 1; i >= 0; --i)
        if (itemData(dialog, kDeliverySource, i) <= 0) send(dialog, kDeliverySource, CB_DELETESTRING, i);
    const LRESULT sources = send(dialog, kDeliverySource, CB_GETCOUNT);
    // From here on m_deliverySources grows in step with the list box entries: element i describes
    // entry i. Every lookup by CB_GETCURSEL rests on this. With two sources, they take 0 and 1,
    // the separator 2, and the source types start at 3.
    for (LRESULT i = 0; i < sources; ++i)
        m_deliverySources.push_back({static_cast<LONG>(itemData(dialog, kDeliverySource, i)), -1});
    const LRESULT separator =
        send(dialog, kDeliverySource, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kDeliverySeparator));
    send(dialog, kDeliverySource, CB_SETITEMDATA, separator, static_cast<LPARAM>(-1));
    // The separator needs its own element too, or every source type after it would be read one
    // place off. Both ids at -1 mark it as nothing to book on.
    m_deliverySources.push_back({-1, -1});
    m_pDatabase->bookpageShowWaterSourceTypeS(dialog, kDeliverySource, 0);
    const LRESULT count = send(dialog, kDeliverySource, CB_GETCOUNT);
    for (LRESULT i = separator + 1; i < count; ++i)
        m_deliverySources.push_back({-1, static_cast<LONG>(itemData(dialog, kDeliverySource, i))});

    if (!wasChosen) return;
    for (size_t i = 0; i < m_deliverySources.size(); ++i) {
        const DeliverySource& s = m_deliverySources[i];
        // Both ids must match, and one must be positive: the separator's pair of -1 would
        // otherwise match itself and be restored as a choice.
        if (s.watersourceID == chosen.watersourceID && s.watersourcetypeID == chosen.watersourcetypeID &&
            (s.watersourceID > 0 || s.watersourcetypeID > 0)) {
            // CB_SETCURSEL sends no CBN_SELCHANGE, so the deliveries listed and the text being
            // typed stay as they are.
            send(dialog, kDeliverySource, CB_SETCURSEL, i);
            return;
        }
    }
    deliveriesReset(dialog);  // what was chosen is gone
}

// Brings the right half to its state with no source chosen: today's date, empty list, zero figures
// and its three buttons off. The default button and the focus go back to the left half.
void bookpageWaterSourceType::deliveriesReset(HWND dialog) {
    deliveryDateShow(CTime::GetCurrentTime());
    send(dialog, kDeliverySource, CB_SETCURSEL, static_cast<WPARAM>(-1));
    SetDlgItemText(dialog, kDeliveryVolume, "0.0");
    send(dialog, kDeliveries, LB_SETCURSEL, static_cast<WPARAM>(-1));
    send(dialog, kDeliveries, LB_RESETCONTENT);
    SetDlgItemText(dialog, kDeliveryTotal, "0.0");
    SetDlgItemText(dialog, kDeliveryText, "");
    for (int id : kDeliveryStats) SetDlgItemText(dialog, id, "0.0");
    enableAll(dialog, {kDeliveryAdd, kDeliverySave, kDeliveryDelete}, false);
    bookpageSetDefault(dialog, kAdd);
    bookpageFocus(dialog, kSource);
}

// `text` may be null when only the ids are wanted. The two id pointers are written without a
// check, and only once the index has proved valid.
bool bookpageWaterSourceType::deliveryTarget(HWND dialog, CString* text, LONG* watersourceID, LONG* watertypeID) {
    const LRESULT index = send(dialog, kDeliverySource, CB_GETCURSEL);
    if (index < 0 || static_cast<size_t>(index) >= m_deliverySources.size()) return false;
    if (text) {
        const LRESULT length = send(dialog, kDeliverySource, CB_GETLBTEXTLEN, index);
        // CB_GETLBTEXTLEN does not count the terminating null, so one byte is added. An empty text
        // or an error (a negative length) still leaves one zero byte, which reads as an empty
        // string.
        std::string buffer(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
        send(dialog, kDeliverySource, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
        *text = buffer.c_str();
    }
    const DeliverySource& entry = m_deliverySources[index];
    *watersourceID = -1;
    *watertypeID = -1;
    // A whole source is answered from the entry itself and keeps type -1. A source type entry
    // holds only the pair's id, so its source and type are looked up in the database; if that
    // yields no source, the -1 set above makes the result false.
    if (entry.watersourceID > 0)
        *watersourceID = entry.watersourceID;
    else if (entry.watersourcetypeID > 0)
        m_pDatabase->GetWaterSourceType(entry.watersourcetypeID, watersourceID, watertypeID);
    return *watersourceID > 0;
}

// Runs when an entry is picked and again after each stored change, through deliveryDone. It
// relists the deliveries and clears the entry fields, so nothing typed survives it.
void bookpageWaterSourceType::deliverySourceChosen(HWND dialog) {
    const LRESULT index = send(dialog, kDeliverySource, CB_GETCURSEL);
    if (index < 0 || static_cast<size_t>(index) >= m_deliverySources.size()) return;
    const DeliverySource& entry = m_deliverySources[index];
    LONG watersourceID = -1, watertypeID = -1;
    if (entry.watersourceID <= 0 && entry.watersourcetypeID <= 0) {
        deliveriesReset(dialog);
    } else if (deliveryTarget(dialog, nullptr, &watersourceID, &watertypeID)) {
        double total = 0.0;
        // For whole source 7 the condition is watersourceID = 7 and watertypeID = -1, matching how
        // VolumesAdd stores such a delivery. The list and its total therefore leave out deliveries
        // booked on the source's single types; for type 3 of that source the second number is 3.
        m_pDatabase->volumesShowFind(dialog, kDeliveries,
                                     withNumber("select * from Volumes where  watersourceID = ", watersourceID) +
                                         withNumber(" and watertypeID = ", watertypeID) +
                                         " order by volume_dt, updt_dt",
                                     &total, 1);
        SetDlgItemText(dialog, kDeliveryTotal, al::shown(total, m_pDatabase->DecimalPlaces()));
        deliveryDateShow(CTime::GetCurrentTime());
        SetDlgItemText(dialog, kDeliveryVolume, "0.0");
        SetDlgItemText(dialog, kDeliveryText, "");
        for (int id : kDeliveryStats) SetDlgItemText(dialog, id, "0.0");
        enableAll(dialog, {kDeliveryAdd}, true);
        // The fresh list has no chosen delivery, so there is nothing yet that Save or Delete could
        // act on.
        enableAll(dialog, {kDeliverySave, kDeliveryDelete}, false);
    }
    bookpageSetDefault(dialog, kDeliveryAdd);
    bookpageFocus(dialog, kDeliveryVolume);
}

// ---- the month calendar

CTime bookpageWaterSourceType::deliveryDate() const {
    // Gives the picked day at midnight. Without a calendar, when it does not answer, or for a year
    // before 1970, which CTime cannot hold, today at midnight is taken instead.
    SYSTEMTIME st{};
    if (!m_hCalendar || !SendMessage(m_hCalendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st)) || st.wYear < 1970) {
        const CTime now = CTime::GetCurrentTime();
        return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
    }
    // The calendar picks days only, so the time fields are zeroed. Deliveries of one day thus
    // share the same volume_dt, and the list's second sort key, updt_dt, orders them.
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    return CTime(st);
}

// A date that cannot be turned into a SYSTEMTIME leaves the calendar on the day it showed before.
void bookpageWaterSourceType::deliveryDateShow(CTime date) {
    SYSTEMTIME st{};
    if (!m_hCalendar || !date.GetAsSystemTime(st)) return;
    st.wHour = st.wMinute = st.wSecond = st.wMilliseconds = 0;
    SendMessage(m_hCalendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&st));
}

// Every day plain; a pick changes nothing until a command reads the date.
void bookpageWaterSourceType::calendarNotify(WPARAM wParam, NMHDR* header) {
    if (header->code == MCN_GETDAYSTATE) {
        auto* request = reinterpret_cast<NMDAYSTATE*>(header);
        // m_dayStates has 12 elements, so the number of months filled is held to that, whatever
        // count the control asks for.
        const int months = std::clamp(request->cDayState, 0, 12);
        std::fill_n(m_dayStates, months, 0);
        // The control reads the array after this handler has returned, which is why it is a member
        // and not a local.
        request->prgDayState = m_dayStates;
    } else if (header->code != MCN_SELCHANGE && header->code != MCN_SELECT) {
        LRESULT result = 0;
        bookpageDoNotify(wParam, reinterpret_cast<LPARAM>(header), &result);
    }
}

// ---- the deliveries

LONG bookpageWaterSourceType::VolumesInit(HWND) { return 0; }

// Loads the chosen delivery into the entry fields and the calendar. No source, or the separator,
// is a failure, on which bookpageSecondSelect empties the list; a source without a chosen delivery
// is not, and leaves the fields alone.
LONG bookpageWaterSourceType::VolumesSel(HWND dialog) {
    const LRESULT source = send(dialog, kDeliverySource, CB_GETCURSEL);
    if (source < 0 || static_cast<size_t>(source) >= m_deliverySources.size() ||
        (m_deliverySources[source].watersourceID <= 0 && m_deliverySources[source].watersourcetypeID <= 0))
        return E_FAIL;
    const LONG volumeID = chosenDelivery(dialog);
    if (volumeID == 0 || volumeID == -1) return 0;
    double volume = 0.0;
    CTime date;
    CString comment;
    const LONG result = m_pDatabase->volumesGet(volumeID, nullptr, nullptr, &volume, &date, &comment);
    if (result != 0) return result;
    m_dVolumeShown = volume;
    // The text is kept exactly as shown so that VolumesSave can tell an untouched volume from a
    // changed one. A stored 2.3456 shown with two decimals would otherwise be cut to those two on
    // saving a new description.
    m_strVolumeShown = al::shown(volume, m_pDatabase->DecimalPlaces());
    SetDlgItemText(dialog, kDeliveryVolume, m_strVolumeShown);
    SetDlgItemText(dialog, kDeliveryText, comment);
    deliveryDateShow(date);
    return 0;
}

// Stops at the first entry that fails, volume before description, so `description` is left unset
// when the volume is refused. Callers must use neither text unless the answer is true.
bool bookpageWaterSourceType::deliveryEntries(HWND dialog, CString* volume, CString* description) {
    *volume = fieldText(dialog, kDeliveryVolume, 48);
    if (volume->IsEmpty()) {
        MessageBox(dialog, "You must enter a Delivery UoM Volume.\n\n", "Delivery Volume Missing", MB_OK);
        return false;
    }
    if (!book::IsDecimalValid(*volume)) return false;
    *description = fieldText(dialog, kDeliveryText, 98);
    if (description->IsEmpty()) {
        MessageBox(dialog, "You must enter a Delivery Reason.\n\n", "Delivery Reason Missing", MB_OK);
        return false;
    }
    return true;
}

// "mm/dd/yy  source[ type]  volume  description" of a stored delivery.
CString bookpageWaterSourceType::deliveryLogged(const kestraneVolumes& row) {
    // Reads the row's fields as they are now, so for the old state it must be called before they
    // are changed or the row is deleted.
    return row.volume_dt.Format("%m/%d/%y") + "  " + deliveryName(*m_pDatabase, row) + "  " +
           al::shown(row.volume, m_pDatabase->DecimalPlaces()) + "  " + row.comment;
}

LONG bookpageWaterSourceType::VolumesAdd(HWND dialog) {
    LONG result = E_FAIL;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CString entry, volume, description;
    LONG watersourceID = -1, watertypeID = -1;
    // The target and the entries are checked before the log section opens, so a refused entry
    // leaves no trace in the log. The target comes first: without a source, the entries are not
    // even asked for.
    if (deliveryTarget(dialog, &entry, &watersourceID, &watertypeID) &&
        deliveryEntries(dialog, &volume, &description)) {
        const CTime date = deliveryDate();
        LogSection log(bookpageGetOwner(), "PROCESS SOURCE DELIVERY ADD", "PROCESS SOURCE DELIVERY ADD");
        // A select of no row: the set only appends.
        if (written(m_pDatabase->GetDatabase(), "select * from Volumes where 1 = 0", true, "add",
                    [&](kestraneVolumes& row) {
                        row.AddNew();
                        row.watersourceID = watersourceID;
                        // Stays -1 for a delivery on the whole source, the value that
                        // deliverySourceChosen selects by.
                        row.watertypeID = watertypeID;
                        row.volume = al::number(volume);
                        row.volume_dt = date;
                        row.comment = description;
                        row.updt_dt = CTime::GetCurrentTime();
                        return row.Update() != FALSE;
                    })) {
            log.log(date.Format("%m/%d/%y %H:%M:%S") + "  " + entry + "  " + volume + "  " + description);
            result = 0;
        }
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return result;
}

// Changes volume, date and description of the chosen delivery. The source and type it is booked on
// are not touched, whatever the source list shows.
LONG bookpageWaterSourceType::VolumesSave(HWND dialog) {
    const LONG volumeID = chosenDelivery(dialog);
    if (volumeID == -1) return E_UNEXPECTED;
    LONG result = E_FAIL;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CString volume, description;
    if (volumeID > 0 && deliveryEntries(dialog, &volume, &description)) {
        const CTime date = deliveryDate();
        LogSection log(bookpageGetOwner(), "PROCESS SOURCE DELIVERY SAVE", "PROCESS SOURCE DELIVERY ");
        CString from, name;
        if (written(m_pDatabase->GetDatabase(), withNumber("select * from Volumes where volumeID = ", volumeID), false,
                    "save", [&](kestraneVolumes& row) {
                        // Taken before Edit, while the row still holds the stored values; they
                        // make the "From" line of the log. The name serves the "To" line, as it
                        // does not change.
                        from = deliveryLogged(row);
                        name = deliveryName(*m_pDatabase, row);
                        row.Edit();
                        // A volume saved as it was shown keeps its stored digits.
                        if (volume != m_strVolumeShown) row.volume = al::number(volume);
                        row.volume_dt = date;
                        row.comment = description;
                        row.updt_dt = CTime::GetCurrentTime();
                        return row.Update() != FALSE;
                    })) {
            // Logged only after the write succeeded, once the set is closed but with the section
            // still open.
            log.log(" From : " + from);
            log.log(" To : " + date.Format("%m/%d/%y %H:%M:%S") + "  " + name + "  " + volume + "  " + description);
            result = 0;
        }
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return result;
}

// No delivery chosen (0) and an entry without an id (-1) both end as E_FAIL here.
LONG bookpageWaterSourceType::VolumesDelete(HWND dialog) {
    LONG result = E_FAIL;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const LONG volumeID = chosenDelivery(dialog);
    if (volumeID > 0) {
        LogSection log(bookpageGetOwner(), "PROCESS SOURCE DELIVERY DELETE", "PROCESS SOURCE DELIVERY  DELETE");
        CString gone;
        if (written(m_pDatabase->GetDatabase(), withNumber("select * from Volumes where volumeID = ", volumeID), false,
                    "delete", [&](kestraneVolumes& row) {
                        // The log text has to be built first, since the row's values are not to be
                        // relied on after Delete.
                        gone = deliveryLogged(row);
                        row.Delete();
                        // Delete's outcome is not asked for: a failure that arrives as a
                        // CException is caught in `written`, which then answers false, and the
                        // entry is not logged.
                        return true;
                    })) {
            log.log(gone);
            result = 0;
        }
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return result;
}

void bookpageWaterSourceType::VolumesStats(HWND dialog, LONG id, int sourceType) {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // When the read fails, these zeros are not shown; the fields keep what they held.
    double figures[4] = {0.0, 0.0, 0.0, 0.0};  // as kDeliveryStats: delivered, ordered, unused, percent
    if (m_pDatabase->volumesStats(id, sourceType, &figures[0], &figures[1], &figures[2], &figures[3]) == 0)
        for (int i = 0; i < 4; ++i)
            SetDlgItemText(dialog, kDeliveryStats[i], al::shown(figures[i], m_pDatabase->DecimalPlaces()));
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// ---- the commands of the second list

bool bookpageWaterSourceType::bookpageSecondSelect(HWND dialog) {
    // A failed read empties the list instead of leaving entries beside fields that belong to
    // another delivery.
    if (VolumesSel(dialog) != 0) {
        send(dialog, kDeliveries, LB_RESETCONTENT);
        return false;
    }
    bookpageFocus(dialog, kDeliverySource);
    return true;
}

// A stored change lists the entry's deliveries afresh; a refused one keeps
// what was typed and says so.
void bookpageWaterSourceType::deliveryDone(HWND dialog, LONG result, const char* text, const char* caption) {
    // Any result but 0 counts as refused, E_UNEXPECTED included. Relisting happens only on
    // success, because deliverySourceChosen would wipe the volume and the description the user may
    // want to correct.
    if (result != 0)
        MessageBox(dialog, text, caption, MB_OK);
    else
        deliverySourceChosen(dialog);
    bookpageSetDefault(dialog, kDeliveryAdd);
    bookpageFocus(dialog, kDeliverySource);
}

void bookpageWaterSourceType::bookpageSecondAdd(HWND dialog) {
    deliveryDone(dialog, VolumesAdd(dialog), "Adding the new Volume failed.", "Add Volume Failed");
}

void bookpageWaterSourceType::bookpageSecondSave(HWND dialog) {
    deliveryDone(dialog, VolumesSave(dialog), "Saving the Volume failed.", "Save Volume Failed");
}

void bookpageWaterSourceType::bookpageSecondDelete(HWND dialog) {
    deliveryDone(dialog, VolumesDelete(dialog), "Deleting the new Volume failed.", "Delete Volume Failed");
}
