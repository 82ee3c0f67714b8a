// Schedule rows, their hours, the schedule lists with their item data, and
// the schedules of a user as lines of a list box or a rich-text view.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "brastow/bookrichedit.h"
#include "detail.h"
#include "fillwalk.h"
#include "quillard/kestranelistschedule.h"
#include "quillard/schedulehours.h"
#include "quillard/schedulerecords.h"
#include "quillard/kestranelistusers.h"

using namespace quillard::detail;

namespace {

// Every window's time of day lies on this day.
CTime onScheduleDay(const SYSTEMTIME& t) { return CTime(2004, 1, 1, t.wHour, t.wMinute, t.wSecond); }

SYSTEMTIME systemTime(const CTime& t) {
    SYSTEMTIME st{};
    t.GetAsSystemTime(st);
    return st;
}

// Goes through calendar fields rather than subtracting the two CTime values, so a change of the
// clocks between them does not alter the length.
double hoursOf(kestraneCDatabase& d, const CTime& start, const CTime& end) {
    double hours = 0.0;
    d.ScheduleCalcHours(systemTime(start), systemTime(end), &hours, nullptr);
    return hours;
}

// A missing key becomes -1, which the `> 0` tests on orders and categories below treat as none.
LONG idOrNone(const Cells& row, size_t column) { return cellId(row, column).value_or(-1); }

// "hh:mm:ss" of a year-first date-time cell.
CString timeOfDay(const Cells& row, size_t column) {
    // Parts 3 to 5 of the split text are hour, minute and second. Each goes through a number, so
    // "7", "5" and an empty part give "07:05:00".
    const std::string* cell = cellAt(row, column);
    if (!cell) return CString();
    const auto p = quillard::splitDateTime(*cell);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", std::atoi(p[3].c_str()), std::atoi(p[4].c_str()),
                  std::atoi(p[5].c_str()));
    return buffer;
}

// The source type's text, with its category's abbreviation after `gap`; with
// `skipEmpty` a category without an abbreviation adds nothing, not the gap.
CString sourceText(kestraneCDatabase& d, LONG watersourcetypeID, LONG watersharecategoryID, const char* gap,
                   bool skipEmpty = false) {
    CString text = d.GetWaterSourceType(watersourcetypeID, nullptr, nullptr);
    // A category of 0 or below means none and is not looked up. Without `skipEmpty`, a category
    // that has no abbreviation still adds the gap.
    if (watersharecategoryID > 0) {
        CString abbreviation;
        d.GetWaterShareCategoryName(watersharecategoryID, &abbreviation);
        if (!skipEmpty || !abbreviation.IsEmpty()) text += gap + abbreviation;
    }
    return text;
}

// fillWindows reads these columns by position, 0 for scheduleID up to 7 for bIsTurn, so a change
// of order here must be made there too. The text ends in "where " and needs a condition straight
// after it.
constexpr const char* kWindowColumns =
    "select a.scheduleID, a.waterorderID, a.userID, a.watersourcetypeID, a.watersharecategoryID, a.strt_time, "
    "a.end_time, a.bIsTurn from Schedule a, WaterSourceType b, WaterSource c, WaterType d where ";
// Starts with "and", so it has to follow a first condition. These are inner joins: a window whose
// source type, source or water type has no row is not listed.
constexpr const char* kWindowJoins =
    "and b.watersourcetypeID = a.watersourcetypeID and c.watersourceID = b.watersourceID "
    "and d.waterTypeID = b.watertypeID ";

// Chooses which listed lines a new one is placed among: all of them for Order, those of the same
// order, source type and category for User.
enum class Group { Order, User };

// The window lines of a select over kWindowColumns, each inserted in time
// order; the number of lines added.
LONG fillWindows(kestraneCDatabase& d, HWND dialog, UINT control, const CString& sql, int clear, double* totalHours,
                 Group group) {
    if (d.m_strConnect.IsEmpty()) return 0;
    // Started anew even when the list is not cleared, so the total covers the lines this call adds
    // and not those already shown.
    if (totalHours) *totalHours = 0.0;
    // The blocks behind the lines must be freed first, because resetting the list drops the
    // pointers to them.
    if (clear && dialog && control) {
        d.bookpageShowSchedulesItemDataFree(dialog, static_cast<LONG>(control));
        SendDlgItemMessage(dialog, static_cast<int>(control), LB_RESETCONTENT, 0, 0);
    }
    std::vector<Cells> rows;
    queryRows(d.m_strConnect, sql, &rows);
    LONG added = 0;
    for (const Cells& row : rows) {
        const auto turn = cellId(row, 7);
        if (!turn) continue;  // the turn flag completes a line
        const LONG schedule = idOrNone(row, 0), order = idOrNone(row, 1), sourceType = idOrNone(row, 3),
                   category = idOrNone(row, 4);
        // These texts serve twice: they are shown in the line, and the insert methods read them
        // back to find the position and the hours.
        CString start, end;
        d.ScheduleFormatTime(cellText(row, 5).value_or(CString()), &start);
        d.ScheduleFormatTime(cellText(row, 6).value_or(CString()), &end);
        CString line = start + " - " + end + "   " + sourceText(d, sourceType, category, "   ");
        if (*turn != 0) line += "  Turn";
        if (order > 0) line += CString("  Order ID : ") + CString(std::to_string(order));
        // Stays -1 when the list box refuses the line, and such a line is not counted.
        LONG index = -1;
        if (group == Group::Order)
            d.bookpageScheduleInsert(dialog, control, schedule, order, sourceType, category, line, start, end, &index,
                                     totalHours);
        else
            d.bookpageScheduleInsertUser(dialog, control, schedule, order, sourceType, category, line, start, end,
                                         &index, totalHours);
        if (index >= 0) ++added;
    }
    return added;
}

// Where a window goes among the listed ones that `sameGroup` accepts.
template <class SameGroup>
LONG insertPosition(HWND list, const CTime& start, SameGroup sameGroup) {
    // A negative count is the list box's error value. The -1 passed on for it makes
    // LB_INSERTSTRING add at the end, as does a list in which no line is of the same group.
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    if (count < 0) return -1;
    if (count == 0) return 0;
    LONG position = -1;
    eachEntry(list, Control::ListBox, true, [&](LONG i, LPARAM data) {
        const auto& listed = record<_ScheduleList>(data);
        if (!sameGroup(listed)) return false;
        // Stops at the first line of the group that ends after the new start. With 06:00-08:00 and
        // 10:00-12:00 listed, a start of 09:00 passes the first line (position 1) and stops at the
        // second, again at 1. The test is strict, so a window starting at 08:00 goes behind the
        // one ending then.
        if (listed.end > start) {
            position = i;
            return true;
        }
        position = i + 1;
        return false;
    });
    return position;
}

// Returns 0 even when the list box takes no line; the caller can tell from `index`, which is then
// left as it was, like the total.
LONG insertLine(kestraneCDatabase& d, HWND dialog, UINT control, LONG position, const _ScheduleList& line,
                const CString& text, const CString& startText, const CString& endText, LONG* index,
                double* totalHours) {
    // LB_INSERTSTRING does not sort, not even in a list with the LBS_SORT style, so the position
    // worked out before holds.
    const LRESULT at = SendDlgItemMessage(dialog, static_cast<int>(control), LB_INSERTSTRING,
                                          static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(text.GetString()));
    if (at == LB_ERR || at == LB_ERRSPACE) return 0;
    _ScheduleList copy = line;
    // The hours are worked out from the two texts, since the line's CTime values lie on a fixed
    // day and serve for ordering.
    d.ScheduleCalcHours(startText, endText, &copy.hours, nullptr);
    // Uses the index the list box returned and not `position`, which may be -1.
    d.bookpageShowSchedulesItemDataAlloc(dialog, static_cast<LONG>(control), static_cast<LONG>(at), &copy);
    if (totalHours) *totalHours += copy.hours;
    if (index) *index = static_cast<LONG>(at);
    return 0;
}

// The lines of every window of a user, in the statement's order.
std::vector<CString> userScheduleLines(kestraneCDatabase& d, LONG userID) {
    // Cells are read by position below: 1 to 4 are the keys, 7 and 8 the start and end. Columns 5
    // and 6 are not read but hold their places.
    const CString sql =
        withNumber(
            "select a.userID, c.scheduleID, c.waterorderID, c.watersourcetypeID, c.watersharecategoryID, "
            "a.addr_ln_1 as Name, a.addr_ln_1 as Source, c.strt_time as StartTime, c.end_time as EndTime "
            "from users a, Schedule c where a.userID = ",
            userID) +
        " and c.userID = a.userID order by " KESTRANE_NAME_ORDER("a.") ", c.watersourcetypeID, "
        "c.watersharecategoryID DESC, c.strt_time, c.end_time, c.waterorderID DESC;";
    std::vector<Cells> rows;
    queryRows(d.m_strConnect, sql, &rows);
    std::vector<CString> lines;
    for (const Cells& row : rows) {
        if (!cellAt(row, 8)) continue;  // the end time completes a line
        const LONG schedule = idOrNone(row, 1), order = idOrNone(row, 2);
        // A window without an order is named by its own schedule key, since it has no order number
        // to show.
        CString tag = order > 0 ? CString("( Scheduled Order ID: ") + CString(std::to_string(order)) + " )  "
                                : CString("( Global Schedule ID: ") + CString(std::to_string(schedule)) + " )  ";
        tag += " " + sourceText(d, idOrNone(row, 3), idOrNone(row, 4), " ", /*skipEmpty=*/true);
        lines.push_back("        " + timeOfDay(row, 7) + "   " + timeOfDay(row, 8) + "   " + tag);
    }
    return lines;
}

}  // namespace

// ---- one row

LONG kestraneCDatabase::GetSchedule(LONG scheduleID, _Schedule* out) {
    // A missing row gives E_FAIL and leaves `out` untouched. The values are listed in the order of
    // _Schedule's fields, so the two must change together.
    OneRow<kestraneListSchedule> row(m_pDatabase, withNumber("select * from Schedule where scheduleID = ", scheduleID));
    if (!row.found) return E_FAIL;
    if (out)
        *out = {row->waterorderID, row->userID, row->watersourcetypeID, row->watersharecategoryID, row->strt_time,
                row->end_time,     row->bIsTurn};
    return 0;
}

// Unlike GetSchedule this tells a query that did not run (E_UNEXPECTED) from a schedule that does
// not exist (E_FAIL). In both cases the outputs keep their earlier values.
LONG kestraneCDatabase::ScheduleGetSchedule(LONG scheduleID, LONG* waterorderID, LONG* userID, LONG* watersourcetypeID,
                                            LONG* watersharecategoryID, CTime* start, CTime* end, int* turn) {
    bool found = false;
    const bool ran =
        eachRow<kestraneListSchedule>(m_pDatabase, withNumber("select * from Schedule where scheduleID = ", scheduleID),
                                      [&](const kestraneListSchedule& row) {
                                          found = true;
                                          put(waterorderID, row.waterorderID);
                                          put(userID, row.userID);
                                          put(watersourcetypeID, row.watersourcetypeID);
                                          put(watersharecategoryID, row.watersharecategoryID);
                                          put(start, row.strt_time);
                                          put(end, row.end_time);
                                          put(turn, static_cast<int>(row.bIsTurn));
                                      });
    if (!ran) return E_UNEXPECTED;
    return found ? 0 : E_FAIL;
}

// ---- hours

LONG kestraneCDatabase::ScheduleGetOrderHours(LONG waterorderID, double* hours) {
    // Tracks rows rather than hours, so an order whose windows add up to 0 hours still succeeds,
    // while one without windows gives E_FAIL.
    bool seen = false;
    const bool ran = eachRow<kestraneListSchedule>(
        m_pDatabase, withNumber("select * from Schedule where waterorderID = ", waterorderID),
        [&](const kestraneListSchedule& row) {
            seen = true;
            const double h = hoursOf(*this, row.strt_time, row.end_time);
            // Adds to what the caller passes in, so `hours` must hold a start value. Two windows
            // of 2.0 and 1.5 hours raise 1.0 to 4.5.
            if (hours && h != 0.0) *hours += h;
        });
    if (!ran) return E_UNEXPECTED;
    return seen ? 0 : E_FAIL;
}

LONG kestraneCDatabase::ScheduleGetOrderHoursGlobal(LONG userID, LONG scheduleID, LONG watersourcetypeID,
                                                    LONG watersharecategoryID, double* totalHours,
                                                    double* scheduleHours) {
    bool seen = false;
    // In SQL a null order does not satisfy `<= 0`, so windows with a null waterorderID stay out,
    // as they do in readScheduleHours.
    const CString sql = withNumber("select * from Schedule where userID = ", userID) +
                        withNumber(" and watersourcetypeID = ", watersourcetypeID) +
                        withNumber(" and watersharecategoryID = ", watersharecategoryID) + " and waterorderID <= 0";
    const bool ran = eachRow<kestraneListSchedule>(m_pDatabase, sql, [&](const kestraneListSchedule& row) {
        seen = true;
        const double h = hoursOf(*this, row.strt_time, row.end_time);
        // The total is added to the caller's value, but the hours of the one schedule are set, and
        // just when its row turns up. A caller should give both a start value.
        if (totalHours) *totalHours += h;
        if (scheduleHours && row.scheduleID == scheduleID) *scheduleHours = h;
    });
    if (!ran) return E_UNEXPECTED;
    return seen ? 0 : E_FAIL;
}

// Gathers in one pass over the table what ScheduleGetOrderHours and ScheduleGetOrderHoursGlobal
// read per order or per user, so the rules for which windows count must stay the same in all
// three.
bool quillard::readScheduleHours(kestraneCDatabase& d, ScheduleHours* out) {
    ScheduleHours read;
    // In the keys' order, as the look-ups of one order or user read them;
    // a window of no order (null) is neither an order's nor a daily one.
    const bool ran = eachRow<kestraneListSchedule>(
        d.GetDatabase(), "select * from Schedule where waterorderID is not null order by scheduleID",
        [&](const kestraneListSchedule& row) {
            const double h = hoursOf(d, row.strt_time, row.end_time);
            if (row.waterorderID > 0) {
                // Looking the order up creates its entry even for a window of 0 hours. An order
                // with windows can so be told from one without, as the single look-up does with
                // its return value.
                double& hours = read.orders[row.waterorderID];
                if (h != 0.0) hours += h;
                return;
            }
            // The key matches the three conditions of ScheduleGetOrderHoursGlobal: user, source
            // type and category.
            ScheduleHours::Daily& daily =
                read.daily[std::make_tuple(row.userID, row.watersourcetypeID, row.watersharecategoryID)];
            daily.total += h;
            daily.each[row.scheduleID] = h;
        });
    // A pass that did not run gives empty tables, so partial sums cannot be taken for whole ones.
    if (out) *out = ran ? std::move(read) : ScheduleHours{};
    return ran;
}

// ---- lists

LONG kestraneCDatabase::kestraneOrderScheduleList(HWND dialog, UINT control, LONG waterorderID, const char* statement,
                                                  int clear, double* totalHours) {
    // A caller's own statement replaces this one entirely, and `waterorderID` then plays no part.
    // It must return the columns in the order of kWindowColumns, because fillWindows reads them by
    // position and skips a row without a turn flag.
    CString sql = statement && *statement
                      ? CString(statement)
                      : CString(kWindowColumns) + withNumber("a.waterorderID = ", waterorderID) + " " + kWindowJoins +
                            "order by c.name, d.name, a.strt_time, a.end_time, a.bIsTurn";
    return fillWindows(*this, dialog, control, sql, clear, totalHours, Group::Order);
}

LONG kestraneCDatabase::kestraneUserScheduleList(HWND dialog, UINT control, LONG userID, const char* statement,
                                                 int clear, double* totalHours) {
    // The built statement takes in just the windows without an order (`<= 0`); a given statement
    // decides this for itself and needs the same columns.
    CString sql = statement && *statement
                      ? CString(statement)
                      : CString(kWindowColumns) + withNumber("a.userID = ", userID) + " " + kWindowJoins +
                            "and a.waterorderID <= 0 "
                            "order by a.waterorderID, c.name, d.name, a.strt_time, a.end_time, a.bIsTurn";
    return fillWindows(*this, dialog, control, sql, clear, totalHours, Group::User);
}

LONG kestraneCDatabase::bookpageScheduleInsertFind(HWND dialog, LONG control, CString startText, CString endText,
                                                   LONG* position, CTime* start, CTime* end) {
    SYSTEMTIME first{}, last{};
    ConvertCStringTimeToSYSTEMTIME(startText, endText, &first, &last);
    // The texts are read onto today's date, but listed lines may have been added on another day.
    // Moving each window to the one fixed day makes comparing them a matter of the time of day.
    const CTime from = onScheduleDay(first);
    put(start, from);
    put(end, onScheduleDay(last));
    // Without `position` the call just turns the texts into times, and the list is not walked.
    if (position)
        *position = insertPosition(GetDlgItem(dialog, static_cast<int>(control)), from,
                                   [](const _ScheduleList&) { return true; });
    return 0;
}

// The unnamed argument, where bookpageScheduleInsertUser passes the schedule's key, has no effect
// on the position.
LONG kestraneCDatabase::bookpageScheduleInsertUserFind(HWND dialog, LONG control, CString startText, CString endText,
                                                       LONG* position, CTime* start, CTime* end, LONG,
                                                       LONG waterorderID, LONG watersourcetypeID,
                                                       LONG watersharecategoryID) {
    SYSTEMTIME first{}, last{};
    ConvertCStringTimeToSYSTEMTIME(startText, endText, &first, &last);
    const CTime from = onScheduleDay(first);
    put(start, from);
    put(end, onScheduleDay(last));
    if (position)
        *position = insertPosition(GetDlgItem(dialog, static_cast<int>(control)), from, [&](const _ScheduleList& l) {
            // Lines of other groups are passed over, so a group keeps its own time order. The
            // first window of a new group finds no match and goes to the end of the list.
            return l.waterorderID == waterorderID && l.watersourcetypeID == watersourcetypeID &&
                   l.watersharecategoryID == watersharecategoryID;
        });
    return 0;
}

LONG kestraneCDatabase::bookpageScheduleInsert(HWND dialog, UINT control, LONG scheduleID, LONG waterorderID,
                                               LONG watersourcetypeID, LONG watersharecategoryID, CString text,
                                               CString startText, CString endText, LONG* index, double* totalHours) {
    LONG position = -1;
    // The two empty times are filled by the search below and the 0.0 hours by insertLine, so the
    // search has to come first.
    _ScheduleList line{scheduleID, waterorderID, watersourcetypeID, watersharecategoryID, CTime(), CTime(), 0.0};
    bookpageScheduleInsertFind(dialog, static_cast<LONG>(control), startText, endText, &position, &line.start,
                               &line.end);
    return insertLine(*this, dialog, control, position, line, text, startText, endText, index, totalHours);
}

LONG kestraneCDatabase::bookpageScheduleInsertUser(HWND dialog, UINT control, LONG scheduleID, LONG waterorderID,
                                                   LONG watersourcetypeID, LONG watersharecategoryID, CString text,
                                                   CString startText, CString endText, LONG* index,
                                                   double* totalHours) {
    LONG position = -1;
    // Built as in bookpageScheduleInsert; the keys are passed to the search as well, because they
    // decide the group.
    _ScheduleList line{scheduleID, waterorderID, watersourcetypeID, watersharecategoryID, CTime(), CTime(), 0.0};
    bookpageScheduleInsertUserFind(dialog, static_cast<LONG>(control), startText, endText, &position, &line.start,
                                   &line.end, scheduleID, waterorderID, watersourcetypeID, watersharecategoryID);
    return insertLine(*this, dialog, control, position, line, text, startText, endText, index, totalHours);
}

LONG kestraneCDatabase::ScheduleShowScheduleListFind(LONG userID, HWND dialog, UINT control, int reset) {
    if (m_strConnect.IsEmpty()) return 0;
    // These lines carry no blocks of their own, but the control may still show lines from
    // fillWindows, whose blocks must go before the reset.
    if (reset && dialog && control) {
        bookpageShowSchedulesItemDataFree(dialog, static_cast<LONG>(control));
        SendDlgItemMessage(dialog, static_cast<int>(control), LB_RESETCONTENT, 0, 0);
    }
    // LB_ADDSTRING sorts in a list box with the LBS_SORT style; the statement's order holds in one
    // without it.
    for (const CString& line : userScheduleLines(*this, userID))
        SendDlgItemMessage(dialog, static_cast<int>(control), LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(line.GetString()));
    return 0;
}

LONG kestraneCDatabase::ScheduleShowScheduleEdit(LONG userID, bookRichEdit* view, int) {
    if (!view) return E_UNEXPECTED;
    if (m_strConnect.IsEmpty()) return 0;
    // The heading is written before the windows are read, so a user without a window gets it with
    // nothing below.
    view->outputAppendBold("Schedules :\r\n\r\n", FALSE);
    for (const CString& line : userScheduleLines(*this, userID)) view->outputAppend(line + "\r\n", FALSE);
    view->outputAppend("\r\n\r\n", FALSE);
    return 0;
}

// ---- item data

LONG kestraneCDatabase::bookpageShowSchedulesItemDataAlloc(HWND dialog, LONG control, LONG index, _ScheduleList* data) {
    // insertLine passes the address of a local, so the entry has to keep a copy that outlives the
    // call, to be given back through bookpageShowSchedulesItemDataFree.
    return attachCopy(dialog, control, Control::ListBox, index, data);
}

// Call this before the list's content is reset, as fillWindows does; afterwards the entries that
// lead to the blocks are gone.
LONG kestraneCDatabase::bookpageShowSchedulesItemDataFree(HWND dialog, LONG control) {
    return releaseBlocks(dialog, control, Control::ListBox);
}

LONG kestraneCDatabase::bookpageShowSchedulesItemDataFind(HWND dialog, LONG control, _ScheduleList* key, LONG* index) {
    if (!key) return E_FAIL;
    // Compares the schedule key alone, so the other fields of `key` need not be filled. When
    // nothing matches, `index` is left as it was.
    const LONG found =
        firstEntry(GetDlgItem(dialog, static_cast<int>(control)), Control::ListBox, true,
                   [&](LPARAM data) { return record<_ScheduleList>(data).scheduleID == key->scheduleID; });
    if (found < 0) return E_FAIL;
    put(index, found);
    return 0;
}

// The counterpart for sources, which sit in a combo box; the control kind given here must match
// the one in the free and find methods.
LONG kestraneCDatabase::bookpageShowSourcesItemDataAlloc(HWND dialog, LONG control, LONG index,
                                                         _ScheduleSources* data) {
    return attachCopy(dialog, control, Control::ComboBox, index, data);
}

LONG kestraneCDatabase::bookpageShowSourcesItemDataFree(HWND dialog, LONG control) {
    return releaseBlocks(dialog, control, Control::ComboBox);
}

LONG kestraneCDatabase::bookpageShowSourcesItemDataFind(HWND dialog, LONG control, _ScheduleSources* key, LONG* index) {
    if (!key) return E_FAIL;
    const LONG found =
        firstEntry(GetDlgItem(dialog, static_cast<int>(control)), Control::ComboBox, true, [&](LPARAM data) {
            const auto& source = record<_ScheduleSources>(data);
            // Both keys must match, since one source type can be offered under several share
            // categories and the type alone would stop at the first of them.
            return source.watersourcetypeID == key->watersourcetypeID &&
                   source.watersharecategoryID == key->watersharecategoryID;
        });
    if (found < 0) return E_FAIL;
    put(index, found);
    return 0;
}
