// Meter readings and resets: one reading with what has been disbursed from
// it, a meter's latest reading, the reading list, the meters combo and the
// users of a meter; the reset of all meters under one new reset id, and its
// taking back.
//
// A reset id lives in bits 16 to 31 of a signed 32-bit flags column, so ids
// from 32768 on store a negative value: the ids are read as unsigned, and an
// id above 65535, which would wrap to 0, is refused.
#include <algorithm>

#include "brastow/booklistsql.h"
#include "brastow/booknumber.h"
#include "brastow/runprogress.h"
#include "meters.h"
#include "platform/sqlrewrite.h"
#include "platform/clock.h"
#include "platform/dbconnection.h"
#include "platform/winapi.h"
#include "quillard/kestranelistwatergate.h"
#include "quillard/kestranelistwatergateuser.h"
#include "quillard/kestranelistwatermeterreadings.h"
#include "quillard/kestranewatermeterreadings.h"
#include "quillard/rounding.h"
#include "brastow/book.h"

using namespace quillard::detail;
using namespace quillard::meters;
using quillard::WaterMeterReadingsTable;

namespace quillard::meters {

// Brings an amount to the database's decimal places. The order code rounds with it before it
// compares, so amounts that look equal also compare as equal.
double rounded(kestraneCDatabase& d, double value) { return dbRoundDouble(value, d.DecimalPlaces(), nullptr); }

CString floorTrimmed(kestraneCDatabase& d, double value) {
    CString text;
    dbRoundDoubleRoundFloor(value, d.DecimalPlaces(), &text, 1);
    return text.Trim();
}

CString floorField(kestraneCDatabase& d, double value) {
    double shown = dbRoundDoubleRoundFloor(value, d.DecimalPlaces(), nullptr, 1);
    CString text;
    bookNumber::FormatDecimalPlace(&text, 0, 0, d.DecimalPlaces(), 22, &shown);
    return text;
}

// Cuts the trailing zeros of six decimals and then a bare point: 2.5 goes from 2.500000 to 2.5,
// and 100 from 100.000000 to 100, since the point keeps the zeros of the whole part from being
// cut.
CString allocationText(double value) {
    CString text;
    text.Format("%.6f", value);
    text.TrimRight('0');
    text.TrimRight('.');
    return text;
}

// Gives a name exactly 30 characters wide, cut or filled up with spaces. An id of 0 or less, or a
// user without a name, gives an empty text, which is not filled up.
CString holderName(kestraneCDatabase& d, LONG userID) {
    CString name = userID > 0 ? d.GetName(userID, nullptr, nullptr, nullptr, nullptr) : CString();
    if (name.IsEmpty()) return name;
    if (name.GetLength() > 30) return name.Left(30);
    while (name.GetLength() < 30) name += " ";
    return name;
}

// An id of 0 or less names no holding to check and is let through. A holding passes with no
// certificate or a valid one; one that stays unread after the second try is held back.
bool certificateLets(kestraneCDatabase& d, LONG watertypeuserID) {
    if (watertypeuserID <= 0) return true;
    auto state = d.WaterTypeUserCertificate(watertypeuserID);
    // A check the database failed once is asked again before the holding is left out.
    if (state == kestraneCDatabase::Certificate::Unread) state = d.WaterTypeUserCertificate(watertypeuserID);
    return state == kestraneCDatabase::Certificate::None || state == kestraneCDatabase::Certificate::Valid;
}

void logLines(kestraneCDatabase& d, const CString& text) {
    if (d.m_pBook) d.m_pBook->bookLog(text.GetString(), text.GetLength());
}

}  // namespace quillard::meters

namespace {

constexpr ULONG kLastResetID = 0xFFFF;

// The ids of the meters to reset, from the caller's select.
class SQLGetMeterIDs : public MeterQuery {
    using MeterQuery::MeterQuery;
};
// The flags of the reset rows, from which the next reset id is read.
class SQLGetMeterIDNext : public MeterQuery {
    using MeterQuery::MeterQuery;
};

// The id goes to the upper half and 1 to the lower: id 1 gives 0x00010001, or 65537, and id 32768
// gives 0x80000001, which the signed column holds as -2147483647.
LONG resetFlags(ULONG resetID) { return static_cast<LONG>(((resetID & kLastResetID) << 16) | 0x1); }

// Copies a reading row into the outs given.
void copyReading(const WaterMeterReadingsTable& row, double* reading, double* volume, CTime* start, CTime* end,
                 LONG* flags) {
    put(reading, row.watermeterreading);
    put(volume, row.waterUoMvolume);
    put(start, row.strt_dt);
    put(end, row.end_dt);
    put(flags, row.flags);
}

CString marker(LONG flags) {
    // The tests run in the same order as in comment(), so that the date column and the comment
    // column of the list name the same kind of row.
    if (flags & WaterMeterReadingsTable::kFlagSystemReset) return " - SMR";
    if (flags & WaterMeterReadingsTable::kFlagResetOnEntry) return " - R";
    if (flags & WaterMeterReadingsTable::kFlagMeterReset) return " - MR";
    return "";
}

// The comment of the kind the marker shows: a system reset row that also
// carries the meter-reset bit is a system reset.
CString comment(LONG flags) {
    if (flags & WaterMeterReadingsTable::kFlagSystemReset) return "System Reset";
    if (flags & WaterMeterReadingsTable::kFlagResetOnEntry) return "Reset on entry";
    if (flags & WaterMeterReadingsTable::kFlagMeterReset) {
        CString text;
        text.Format("Meter Reset ID( %u ) ", static_cast<unsigned>(resetIdOf(flags)));
        return text;
    }
    return "";
}

}  // namespace

LONG kestraneCDatabase::bookpageGetMeterReading(LONG readingID, LONG* watergateID, double* reading, double* volume,
                                                double* disbursed, double* balance, CTime* start, CTime* end,
                                                LONG* flags) {
    if (readingID <= 0) return E_FAIL;
    LONG result = E_FAIL;
    {
        kestraneListWaterMeterReadings set(m_pDatabase);
        if (openSnapshot(set, withNumber("select * from WaterMeterReadings where watermeterreadID = ", readingID) +
                                  " order by strt_dt, end_dt, updt_dt DESC") &&
            onLiveRow(set)) {
            put(watergateID, set.watergateID);
            copyReading(set, reading, volume, start, end, flags);
            result = 0;
        }
    }
    put(balance, 0.0);
    if (disbursed) {
        // A total that cannot be read leaves the reading unread: no balance is guessed.
        HRESULT status = S_OK;
        *disbursed = GetWaterMeterOrderTotal(readingID, &status);
        if (FAILED(status)) result = E_FAIL;
        // The balance is worked out only when volume and disbursed are asked for as well;
        // otherwise it stays at 0. A volume of 12 with 5 disbursed gives 7.
        if (volume && balance && result == 0) *balance = *volume - *disbursed;
    }
    return result;
}

// Finds the reading with the latest end and returns its id, or -1 when there is none or the rows
// could not be read. A watergateID of 0 or less searches all meters, and a skipID of -1 leaves out
// no reading. The outs may already be filled when a read stops halfway, so the returned id has to
// be tested first.
LONG kestraneCDatabase::bookpageShowMeterReadingsLastRec(LONG skipID, LONG watergateID, double* reading, double* volume,
                                                         CTime* start, CTime* end, LONG* flags) {
    CString sql = "select * from WaterMeterReadings ";
    if (watergateID > 0) sql += withNumber("where watergateID = ", watergateID) + " ";
    if (skipID > 0)
        sql += withNumber(watergateID > 0 ? "and watermeterreadID <> " : "where watermeterreadID <> ", skipID) + " ";
    sql += "order by end_dt DESC, strt_dt DESC, updt_dt, watermeterreadID";
    LONG found = -1;
    if (!eachRow<kestraneListWaterMeterReadings>(m_pDatabase, sql, [&](const kestraneListWaterMeterReadings& row) {
            // Later rows still come through here, but only the first that counts is copied; the
            // sort has put the latest end in front.
            if (found > 0 || (skipID >= 0 && row.watermeterreadID == skipID)) return;
            found = row.watermeterreadID;
            copyReading(row, reading, volume, start, end, flags);
        }))
        return -1;
    return found;
}

LONG kestraneCDatabase::bookpageShowMeterReadingsList(bookListSQL* list, LONG watergateID) {
    CString sql = "select * from WaterMeterReadings ";
    if (watergateID > 0) sql += withNumber("where watergateID = ", watergateID) + " ";
    sql += "order by watergateID, end_dt DESC, strt_dt DESC";
    std::vector<WaterMeterReadingsTable> rows;
    // Not run, or stopped: nothing listed, never a part of the list.
    if (!eachRow<kestraneListWaterMeterReadings>(m_pDatabase, sql, [&](const kestraneListWaterMeterReadings& row) {
            // The rows are copied out first, so that the total of each reading is asked for after
            // this select has finished.
            rows.push_back(static_cast<const WaterMeterReadingsTable&>(row));
        }))
        return 0;
    const int places = DecimalPlaces();
    for (const WaterMeterReadingsTable& row : rows) {
        if (!list) continue;
        const LONG line = list->listInsertItem(list->listItemCount(), "", row.watermeterreadID);
        if (line < 0) continue;
        // Volume and disbursed are brought to the shown places before the subtraction, so that the
        // balance column is the difference of the two columns beside it.
        const double volume = quillard::dbRoundDoubleRoundFloor(row.waterUoMvolume, places, nullptr, 1);
        const double disbursed =
            quillard::dbRoundDoubleRoundFloor(GetWaterMeterOrderTotal(row.watermeterreadID), places, nullptr, 1);
        CString disbursedText = floorField(*this, disbursed);
        list->listSetItemText(line, 0, row.end_dt.Format("%m-%d-%y") + marker(row.flags));
        list->listSetItemText(line, 1, floorTrimmed(*this, row.watermeterreading));
        list->listSetItemText(line, 2, floorTrimmed(*this, row.waterUoMvolume));
        list->listSetItemText(line, 3, disbursedText.Trim());
        list->listSetItemText(line, 4, floorField(*this, volume - disbursed));
        list->listSetItemText(line, 5, comment(row.flags));
    }
    // Counts the readings found, also when list is null or a line could not be inserted.
    return static_cast<LONG>(rows.size());
}

LONG kestraneCDatabase::bookpageShowMetersCombo(HWND dialog, UINT comboID, CString nameStart) {
    CString sql = "select * from WaterGate ";
    if (!nameStart.IsEmpty())
        sql += "where name like " + CString(plat::db::quoteLikePrefix(nameStart.GetString())) + " ";
    sql += "order by name, watergateID";
    LONG count = 0;
    ListSlot<kestraneListWaterGate> set(m_pListWaterGate, m_pDatabase);
    if (!openSnapshot(*set, sql)) return 0;
    for (; set->GetRecordCount() > 0 && !set->IsEOF(); set->MoveNext()) {
        if (set->IsDeleted()) continue;
        // Uses the index the combo returns, since a sorted combo may put the name anywhere. A
        // negative value is an error and gets no item data; otherwise the gate's id is kept with
        // the entry.
        const LRESULT at =
            SendDlgItemMessage(dialog, comboID, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(set->name.GetString()));
        if (at >= 0) SendDlgItemMessage(dialog, comboID, CB_SETITEMDATA, at, set->watergateID);
        ++count;
    }
    return count;
}

LONG kestraneCDatabase::bookpageShowMetersList(bookListSQL* list, LONG watergateID) {
    CString sql = "select * from WaterGateUser ";
    if (watergateID > 0) sql += withNumber("where watergateID = ", watergateID) + " ";
    sql += "order by userID, watergateuserID";
    std::vector<LONG> users;
    if (!eachRow<kestraneListWaterGateUser>(m_pDatabase, sql,
                                            [&](const kestraneListWaterGateUser& row) { users.push_back(row.userID); }))
        return 0;  // not run, or stopped: nothing listed
    // The rows are taken as they come: a user with two rows in WaterGateUser is listed and counted
    // twice.
    for (LONG user : users)
        if (list) list->listInsertItem(list->listItemCount(), GetName(user, nullptr, nullptr, nullptr, nullptr), user);
    return static_cast<LONG>(users.size());
}

// ---- resets

ULONG kestraneCDatabase::MetersResetIDNext() {
    // Returns 0 when the select fails, which is not a usable id. Otherwise the result is the
    // highest id plus one: 1 when there is no reset yet, and 65536 after 65535, which the callers
    // refuse.
    std::vector<Cells> rows;
    // A used upper half shows as a value above 65535 or, with its top bit set, below 0. With
    // distinct, the meters of one reset give one row between them.
    if (run<SQLGetMeterIDNext>(*this, "select distinct flags from watermeterreadings where flags > 65535 or flags < 0",
                               &rows) != S_OK)
        return 0;
    ULONG highest = 0;
    for (const Cells& row : rows) {
        const std::string* cell = quillard::rows::cellAt(row, 0);
        if (!cell) continue;
        const LONG flags = static_cast<LONG>(std::strtoll(cell->c_str(), nullptr, 10));
        // The lower half must be exactly the reset flag; a row with other flags beside it does not
        // count. The ids are compared unsigned, so 32768 ranks above 32767.
        if ((flags & 0xFFFF) == WaterMeterReadingsTable::kFlagMeterReset) highest = std::max(highest, resetIdOf(flags));
    }
    return highest + 1;
}

LONG kestraneCDatabase::MetersResetMeter(LONG watergateID, double reading, CTime updated, ULONG resetID) {
    if (resetID == 0 || resetID > kLastResetID) {
        plat::diag::log("data: meter reset id %u refused (1 to 65535)", static_cast<unsigned>(resetID));
        return E_FAIL;
    }
    CTime at = CTime::GetCurrentTime();
    CTime lastEnd;
    // The reset is placed one second after the meter's last reading ends, 10:00:00 giving
    // 10:00:01, so that it sorts as the latest. Without a last reading it takes the present time.
    if (bookpageShowMeterReadingsLastRec(-1, watergateID, nullptr, nullptr, nullptr, &lastEnd, nullptr) > 0)
        at = lastEnd + CTimeSpan(0, 0, 0, 1);
    if (WaterMeterReadingsOpen("select * from WaterMeterReadings where watermeterreadID = -1") != 0) return E_FAIL;
    LONG result = E_FAIL;
    if (WaterMeterReadingsAdd() == 0) {
        try {
            kestraneWaterMeterReadings& row = *m_pWaterMeterReadings;
            row.watergateID = watergateID;
            row.watermeterreading = reading;
            row.waterUoMvolume = 0.0;
            row.flags = resetFlags(resetID);
            row.strt_dt = at;
            row.end_dt = at;
            row.updt_dt = updated;
            if (row.Update()) {
                result = 0;
                storedPause(100, bookWindow(*this));
            }
        } catch (const CException& e) {
            plat::diag::log("data: the reset row of meter %d was not written: %s", watergateID, e.what());
        }
    }
    WaterMeterReadingsClose();
    return result;
}

LONG kestraneCDatabase::bookpageMetersResetMeters(CString sql, double reading) {
    if (m_strConnect.IsEmpty()) return 0;
    std::vector<Cells> rows;
    run<SQLGetMeterIDs>(*this, sql, &rows);
    CString ids;
    for (const Cells& row : rows) {
        const auto cell = quillard::rows::cellText(row, 0);
        if (!cell) continue;
        CString id = *cell;
        id.Trim();
        if (id.IsEmpty()) continue;
        if (!ids.IsEmpty()) ids += ",";
        ids += id;
    }
    if (ids.IsEmpty()) return 0;
    // Read once for the whole run, so the meters reset together share one id, by which
    // MetersResetMeterDelete finds them again.
    const ULONG resetID = MetersResetIDNext();
    if (resetID == 0) return 0;
    if (resetID > kLastResetID) {
        MessageBox(bookWindow(*this),
                   "Every meter reset id (1 to 65535) has been used.\n\n"
                   "No meter was reset.",
                   "Reset Meters Anomaly", MB_OK);
        return 0;
    }
    const CTime now = CTime::GetCurrentTime();
    LONG count = 0;
    // Walks the comma list. For 12,7 the length is 4: the comma at 2 gives 12, the search from 3
    // finds none and the end of the text gives 7, and at 5 the loop stops.
    for (int from = 0; from <= ids.GetLength();) {
        int comma = ids.Find(',', from);
        if (comma < 0) comma = ids.GetLength();
        const LONG id = std::atol(ids.Mid(from, comma - from).GetString());
        plat::db::runBeatNow();  // the windows answered before each meter's reads
        // A meter that fails is left out of the count and the rest go on; the rows already written
        // stay.
        if (id > 0 && MetersResetMeter(id, reading, now, resetID) == 0) ++count;
        from = comma + 1;
    }
    return count;
}

// Deletes the rows of one reset, except where the meter has a later reading. Gates whose rows stay
// are appended to kept, which is not cleared here and may be null. The return value is 0 on all
// paths.
LONG kestraneCDatabase::MetersResetMeterDelete(ULONG resetID, CString* kept) {
    if (resetID == 0 || resetID > kLastResetID) return 0;
    kestraneWaterMeterReadings set(m_pDatabase);
    CString sql;
    // Compares the whole flags value, so a reset row that carries any further flag is not found.
    sql.Format("select * from WaterMeterReadings where flags = %d order by watermeterreadID",
               static_cast<int>(resetFlags(resetID)));
    if (!openSnapshot(set, sql)) return 0;
    LONG names = 0;
    for (; set.GetRecordCount() > 0 && !set.IsEOF(); set.MoveNext()) {
        if (set.IsDeleted() || !(set.flags & WaterMeterReadingsTable::kFlagMeterReset)) continue;
        HRESULT status = S_OK;
        // The highest end includes the row's own, so with nothing later the two are equal and the
        // row may go.
        const CTime latest = GetTableCTime(
            withNumber("select max( end_dt ) from WaterMeterReadings where watergateID = ", set.watergateID), &status);
        // Only a check that ran and found nothing later lets the row go.
        if (!FAILED(status) && (status == S_FALSE || latest <= set.end_dt)) {
            try {
                set.Delete();
                continue;
            } catch (const CException& e) {
                plat::diag::log("data: reset row %d was not deleted: %s", set.watermeterreadID, e.what());
            }
        }
        if (!kept) continue;
        // Here names is the number already written, so the line break comes before the 6th name,
        // the 11th and so on, which gives five to a line.
        if (names > 0) *kept += names % 5 == 0 ? ",\n" : ",";
        *kept += GetGateName(set.watergateID);
        ++names;
    }
    set.Close();
    return 0;
}
