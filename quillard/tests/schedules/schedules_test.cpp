// The schedule operations of the database object: the hours of a window and
// the time texts, one row by its id, the hours of an order and of a user's
// daily schedules, the window lists kept in time order with their item
// data, and a user's schedules as list lines and in a rich-text view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brastow/bookrichedit.h"
#include "filltest.h"
#include "platform/clock.h"
#include "quillard/schedulerecords.h"
#include "scheduledata.h"

using namespace quillardtest;

namespace {

// Numbers are not padded, so half past eight on 7 January reads "2026-1-7 8:30:0". Expected texts
// have to be written in the same way.
std::string fields(const SYSTEMTIME& t) {
    return std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + "-" + std::to_string(t.wDay) + " " +
           std::to_string(t.wHour) + ":" + std::to_string(t.wMinute) + ":" + std::to_string(t.wSecond);
}

class ScheduleHours : public DatabaseObjectTest {};

// The length is a plain difference of the two clock times. It may be negative and may exceed a
// day, and no change of the clocks affects it.
TEST_P(ScheduleHours, AWindowsLengthInHoursAndAsText) {
    struct Case {
        const char *start, *end;
        double hours;
        const char* text;
    };
    // As an example, 08:15:30 to 17:45:00 is 9 hours and 29:30, that is 1770 seconds, and 9 + 1770
    // / 3600 gives 9.491667. The last row uses an hour beyond 23, which is taken as a count of
    // hours.
    const Case cases[] = {
        {"00:00:00", "00:01:00", 1.0 / 60, "00:01:00"},
        {"00:00:00", "01:00:00", 1.0, "01:00:00"},
        {"08:15:30", "17:45:00", 9.491667, "09:29:30"},
        {"06:00:00", "18:00:00", 12.0, "12:00:00"},
        {"00:00:00", "03:00:00", 3.0, "03:00:00"},
        {"10:00:00", "08:00:00", -2.0, "-02:00:00"},  // ends before it starts
        {"0:0:0", "120:0:0", 120.0, "120:00:00"},
    };
    // The same on an ordinary day and on the day the clocks go forward.
    for (int day : {7, 8}) {
        // The clock is fixed at noon on 7 January or on 8 March 2026. On the second date an hour
        // is missing in the night where clocks go forward, so 00:00 to 03:00 would come out as 2
        // hours if real time were measured.
        plat::clock::setFixed(plat::clock::localMillis(2026, day == 7 ? 1 : 3, day, 12));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.start) + " - " + c.end + " on day " + std::to_string(day));
            // Starts from a value that no case expects, so a call that leaves the output alone is
            // noticed.
            double hours = 99.0;
            CString text = "> ";
            EXPECT_EQ(d().ScheduleCalcHours(c.start, c.end, &hours, &text), 0);
            EXPECT_NEAR(hours, c.hours, 1e-6);
            EXPECT_EQ(text, std::string("> ") + c.text);  // appended
        }
    }
}

// Only the time is in the text; the date comes from the clock, which stands at 7 January 2026 in
// these tests.
TEST_P(ScheduleHours, TimeTextsBecomeTodaysTimes) {
    SYSTEMTIME start{}, end{};
    // A year that the clock cannot supply, so that it shows whether the call wrote the date. The
    // same trick is used again further down, there to show that nothing was written.
    start.wYear = 1999;
    ASSERT_EQ(d().ConvertCStringTimeToSYSTEMTIME("08:30:15", "17:00:00", &start, &end), 0);
    EXPECT_EQ(fields(start), "2026-1-7 8:30:15");
    EXPECT_EQ(fields(end), "2026-1-7 17:0:0");
    // An empty start text leaves its out alone and counts from midnight.
    start.wYear = 1999;
    double hours = 0.0;
    SYSTEMTIME second{};
    // With no start text the window is counted from 00:00:00, hence 2.5 hours up to 02:30:00,
    // while the output for the start keeps its 1999.
    d().ScheduleCalcHours("", "02:30:00", &hours, nullptr, &start, &second);
    EXPECT_EQ(start.wYear, 1999);
    EXPECT_DOUBLE_EQ(hours, 2.5);
    EXPECT_EQ(fields(second), "2026-1-7 2:30:0");
}

// Unlike the calls above, these texts carry their own date, so the clock plays no part.
TEST_P(ScheduleHours, DateTextsAsSystemTimesAndAsShortDates) {
    SYSTEMTIME first{}, second{};
    // Filled beforehand because the call takes both outputs but is expected to leave them
    // untouched.
    double hours = 7.0;
    CString text = "kept";
    // Both separators are accepted, as are parts without a leading zero, and a text without a time
    // stands for midnight.
    ASSERT_EQ(d().ScheduleCalcDateShort("2004/1/1 8:00:00", "2004-01-05", &hours, &text, &first, &second), 0);
    EXPECT_EQ(fields(first), "2004-1-1 8:0:0");
    EXPECT_EQ(fields(second), "2004-1-5 0:0:0");  // no time part
    EXPECT_EQ(hours, 7.0);
    EXPECT_EQ(text, "kept");
    // Both SYSTEMTIME outputs are required; a missing one is answered with an error. The hours and
    // the text may be null.
    EXPECT_EQ(d().ScheduleCalcDateShort("2004-01-01", "2004-01-01", nullptr, nullptr, &first, nullptr), E_UNEXPECTED);

    // The parts are rearranged, not reformatted: 1-5 becomes 1/5 and 01-01 becomes 01/01, so the
    // digits keep whatever zeros they had.
    const std::pair<const char*, const char*> cases[] = {
        {"2004-1-5 8:00:00", "1/5/2004 8:00:00"},
        {"2004-01-01 08:30:00", "01/01/2004 08:30:00"},
        {"2004/12/31 23:59:59", "12/31/2004 23:59:59"},
    };
    for (const auto& [in, out] : cases) {
        CString shortDate;
        EXPECT_EQ(d().ScheduleFormatDateShort(in, &shortDate), 0);
        EXPECT_EQ(shortDate, out);
    }
}

// Works on a list box whose lines carry records as item data. Tests fill it through the database
// object, and lines() turns text and record into plain values that can be compared.
class ScheduleRows : public FillTest {
protected:
    void open() override {
        // The base class has to open the database first, because ScheduleData writes its rows on
        // construction.
        FillTest::open();
        data = std::make_unique<ScheduleData>(db());
    }
    // The lines of the fill list with their records' ids and hours.
    struct Line {
        std::string text;
        LONG schedule, order;
        std::string start, end;
        double hours;
    };
    std::vector<Line> lines() {
        std::vector<Line> out;
        for (const auto& [text, data] : entries(kList)) {
            // The item data is the address of the record belonging to the line. A line added
            // without one has 0 there and is returned with zero ids, so both sorts can be listed.
            const auto* r = reinterpret_cast<const _ScheduleList*>(data);
            if (!r) {
                out.push_back({text, 0, 0, "", "", 0.0});
                continue;
            }
            out.push_back({text, r->scheduleID, r->waterorderID, r->start.Format("%Y-%m-%d %H:%M:%S").str(),
                           r->end.Format("%H:%M:%S").str(), r->hours});
        }
        return out;
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const Line& l : lines()) out.push_back(l.text);
        return out;
    }
    void TearDown() override {
        // The records are separate from the list box, which would not free them when it is
        // destroyed. They go first, while the window still exists; the check covers a test that
        // never got that far.
        if (d_ && hwnd()) d().bookpageShowSchedulesItemDataFree(hwnd(), kList);
        FillTest::TearDown();
    }
    std::unique_ptr<ScheduleData> data;
};

TEST_P(ScheduleRows, OneRowByItsId) {
    // No order 12 exists. Windows are read by their own id, so the missing order does not matter.
    const LONG id = data->window(12, data->smith, "08:00:00", "10:30:00", true);
    _Schedule row{};
    ASSERT_EQ(d().GetSchedule(id, &row), 0);
    EXPECT_EQ(row.waterorderID, 12);
    EXPECT_EQ(row.userID, data->smith);
    EXPECT_EQ(row.watersourcetypeID, data->sourceType);
    EXPECT_EQ(row.watersharecategoryID, data->category);
    EXPECT_EQ(row.strt_time.Format("%Y-%m-%d %H:%M:%S"), "2004-01-01 08:00:00");
    EXPECT_EQ(row.end_time.Format("%H:%M:%S"), "10:30:00");
    EXPECT_TRUE(row.bIsTurn);

    // -5 is no id that could be stored, so a value left unwritten stands out.
    LONG order = -5, user = -5;
    CTime end;
    int turn = 0;
    // Each output may be null when the caller has no use for it; the others are still filled.
    EXPECT_EQ(d().ScheduleGetSchedule(id, &order, &user, nullptr, nullptr, nullptr, &end, &turn), 0);
    EXPECT_EQ(order, 12);
    EXPECT_EQ(user, data->smith);
    EXPECT_EQ(end.Format("%H:%M:%S"), "10:30:00");
    EXPECT_EQ(turn, 1);

    // No such row: the outs stay as they were.
    _Schedule untouched{77, 77, 77, 77, CTime(), CTime(), 0};
    // The window just written has the highest id, so the next number belongs to no row.
    EXPECT_EQ(d().GetSchedule(id + 1, &untouched), E_FAIL);
    EXPECT_EQ(untouched.waterorderID, 77);
    order = -5;
    EXPECT_EQ(
        d().ScheduleGetSchedule(id + 1, &order, /*userID=*/nullptr, /*watersourcetypeID=*/nullptr,
                                /*watersharecategoryID=*/nullptr, /*start=*/nullptr, /*end=*/nullptr, /*turn=*/nullptr),
        E_FAIL);
    EXPECT_EQ(order, -5);
}

TEST_P(ScheduleRows, TheHoursOfAnOrderAndOfAUsersDailySchedules) {
    data->window(12, data->smith, "08:00:00", "10:00:00");
    data->window(12, data->smith, "13:00:00", "14:30:00");
    // Starts at 1 to show that the call adds to what is there: 1 + 2 + 1.5 makes 4.5. A caller who
    // wants the plain sum has to begin with zero.
    double hours = 1.0;  // added to
    EXPECT_EQ(d().ScheduleGetOrderHours(12, &hours), 0);
    EXPECT_DOUBLE_EQ(hours, 4.5);
    // An order without windows is an error and not a sum of zero, and the value passed in stays.
    EXPECT_EQ(d().ScheduleGetOrderHours(13, &hours), E_FAIL);
    EXPECT_DOUBLE_EQ(hours, 4.5);

    // Daily schedules: -1 and 0 alike; an order's window and another pair not.
    const LONG written = data->window(-1, data->smith, "06:00:00", "08:00:00");
    data->window(0, data->smith, "20:00:00", "21:00:00");
    data->window(-1, data->jones, "06:00:00", "12:00:00");
    // The same user and source type but another category, so it belongs to a different pair and
    // its 4 hours must not be counted.
    data->window(-1, data->smith, "01:00:00", "05:00:00", false, data->sourceType, data->category + 1);
    double total = 0.5, one = 0.0;
    // The total is 0.5 + 2 + 1 = 3.5, added to what was there. The last output takes the hours of
    // the one schedule named by its id, here 2.
    EXPECT_EQ(d().ScheduleGetOrderHoursGlobal(data->smith, written, data->sourceType, data->category, &total, &one), 0);
    EXPECT_DOUBLE_EQ(total, 3.5);
    EXPECT_DOUBLE_EQ(one, 2.0);

    total = one = 9.0;
    // Jones has a daily window, but not for this category, so nothing matches. Neither output
    // changes, not even the one for the named schedule, although that row exists.
    EXPECT_EQ(d().ScheduleGetOrderHoursGlobal(data->jones, written, data->sourceType, data->category + 1, &total, &one),
              E_FAIL);
    EXPECT_EQ(total, 9.0);
    EXPECT_EQ(one, 9.0);
}

TEST_P(ScheduleRows, AnOrdersWindowsAreListedInTimeOrderWithTheirHours) {
    // Stored first but latest in the day, so the expected order cannot come from the ids.
    const LONG late = data->window(12, data->smith, "10:00:00", "11:00:00", true);
    const LONG early = data->window(12, data->smith, "06:00:00", "07:00:00");
    data->window(12, data->smith, "08:00:00", "09:30:00", false, data->sourceType, -1);
    data->window(13, data->smith, "07:00:00", "08:00:00");  // another order
    // A line from an earlier fill, which the call has to remove because its clearing argument is
    // 1.
    SendDlgItemMessage(hwnd(), kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old line"));

    double total = 99.0;
    // Answers the number of windows listed. Here the total is replaced and not added to: 99 gives
    // way to 1 + 1.5 + 1 = 3.5.
    EXPECT_EQ(d().kestraneOrderScheduleList(hwnd(), kList, 12, nullptr, 1, &total), 3);
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "06:00:00 - 07:00:00   North Canal Irrigation   PR  Order ID : 12",
                           "08:00:00 - 09:30:00   North Canal Irrigation  Order ID : 12",
                           "10:00:00 - 11:00:00   North Canal Irrigation   PR  Turn  Order ID : 12",
                       }));
    EXPECT_DOUBLE_EQ(total, 3.5);
    const auto listed = lines();
    // The ids show that each record moved to its place together with its text.
    EXPECT_EQ(listed[0].schedule, early);
    EXPECT_EQ(listed[2].schedule, late);
    EXPECT_EQ(listed[0].start, "2004-01-01 06:00:00");
    EXPECT_EQ(listed[2].end, "11:00:00");
    EXPECT_DOUBLE_EQ(listed[1].hours, 1.5);

    // Without clearing the lines are added to.
    EXPECT_EQ(d().kestraneOrderScheduleList(hwnd(), kList, 13, nullptr, 0, &total), 1);
    EXPECT_EQ(texts().size(), 4u);
    EXPECT_DOUBLE_EQ(total, 1.0);
}

// The place is found by comparing the new start with the ends of the listed windows, not with
// their starts. For windows that do not overlap this gives time order; for overlapping ones it
// need not.
TEST_P(ScheduleRows, AWindowGoesBeforeTheFirstListedWindowThatEndsAfterItsStart) {
    double total = 0.0;
    auto insert = [&](const char* start, const char* end, LONG order = 12) {
        // Set to an impossible index, so that a call that does not report its place is noticed.
        LONG index = -9;
        d().bookpageScheduleInsert(hwnd(), kList, 1, order, data->sourceType, data->category,
                                   std::string(start) + "-" + end, start, end, &index, &total);
        return index;
    };
    EXPECT_EQ(insert("10:00:00", "11:00:00"), 0);
    EXPECT_EQ(insert("06:00:00", "07:00:00"), 0);
    EXPECT_EQ(insert("08:00:00", "09:00:00"), 1);
    // The end 07:00:00 of the first window is not later than the new start, so it is passed over;
    // the next one ends at 09:00:00, which gives index 1.
    EXPECT_EQ(insert("07:00:00", "07:30:00"), 1);  // starts as 06-07 ends: after it
    // Here the first window does end after the start, so the new line goes to index 0, ahead of a
    // window that begins almost an hour earlier.
    EXPECT_EQ(insert("06:59:59", "07:00:00"), 0);  // a second earlier: before it
    EXPECT_EQ(texts(), (std::vector<std::string>{"06:59:59-07:00:00", "06:00:00-07:00:00", "07:00:00-07:30:00",
                                                 "08:00:00-09:00:00", "10:00:00-11:00:00"}));
    // The total is added to by each insert: three whole hours, half an hour and one second.
    EXPECT_NEAR(total, 3.5 + 1.0 / 3600, 1e-9);
}

// The list is grouped by source first and ordered by time only within a group, so 10:00 of one
// source may stand before 06:00 of the other.
TEST_P(ScheduleRows, AUsersDailySchedulesKeepTheirGroupsEachInTimeOrder) {
    const LONG ditch = data->base().source("East Ditch");
    // The source type needs a water type. Irrigation is the only one stored, so the highest id is
    // the right one.
    const LONG eastType = data->base().sourceType(ditch, id("select max(waterTypeID) from WaterType"), 2.5);
    data->window(-1, data->smith, "10:00:00", "11:00:00", true);
    data->window(0, data->smith, "06:00:00", "07:00:00");
    // The windows of this source were stored after those of the canal, and the later one of the
    // day first, so neither grouping nor order can come from the sequence of writing.
    data->window(-1, data->smith, "09:00:00", "10:00:00", false, eastType, -1);
    data->window(-1, data->smith, "05:00:00", "06:00:00", false, eastType, -1);
    data->window(15, data->smith, "01:00:00", "02:00:00");  // an order's: never here
    data->window(-1, data->jones, "01:00:00", "02:00:00");

    double total = 0.0;
    // An order id of 0 counts as daily just like -1. Four windows of one hour each give the total
    // of 4.
    EXPECT_EQ(d().kestraneUserScheduleList(hwnd(), kList, data->smith, nullptr, 1, &total), 4);
    EXPECT_EQ(texts(), (std::vector<std::string>{
                           "05:00:00 - 06:00:00   East Ditch Irrigation",
                           "09:00:00 - 10:00:00   East Ditch Irrigation",
                           "10:00:00 - 11:00:00   North Canal Irrigation   PR  Turn",
                           "06:00:00 - 07:00:00   North Canal Irrigation   PR",
                       }));
    EXPECT_DOUBLE_EQ(total, 4.0);
}

// The same lines are produced for a list and for a text view. Unlike the daily list, they include
// the windows of orders, marked by the text in parentheses.
TEST_P(ScheduleRows, AUsersSchedulesAsListLinesAndInARichTextView) {
    const LONG daily = data->window(-1, data->smith, "08:00:00", "12:00:00", false, data->sourceType, -1);
    data->window(21, data->smith, "13:00:00", "14:00:00");
    data->window(-1, data->jones, "01:00:00", "02:00:00");
    // A category without an abbreviation adds nothing to the line, not even a blank.
    exec("insert into WaterShareCategory (name, abbrv) values ('Tertiary', '')");
    // The category just added has the highest id, which puts this window first; the window with -1
    // comes last although it was stored first.
    const LONG bare = data->window(-1, data->smith, "06:00:00", "07:00:00", false, data->sourceType,
                                   db().scalarLong("select max(watersharecategoryID) from WaterShareCategory"));
    // By source type, then the category from the highest.
    const std::vector<std::string> expected = {
        "        06:00:00   07:00:00   ( Global Schedule ID: " + std::to_string(bare) + " )   North Canal Irrigation",
        "        13:00:00   14:00:00   ( Scheduled Order ID: 21 )   North Canal Irrigation PR",
        "        08:00:00   12:00:00   ( Global Schedule ID: " + std::to_string(daily) + " )   North Canal Irrigation",
    };
    EXPECT_EQ(d().ScheduleShowScheduleListFind(data->smith, hwnd(), kList, 1), 0);
    EXPECT_EQ(texts(), expected);
    // These lines carry no record, so nothing in them has to be freed and they cannot be traced
    // back to a schedule through the item data.
    for (const auto& [text, item] : entries(kList)) EXPECT_EQ(item, 0) << text;

    CWnd frame;
    frame.CreateEx(0, "#32770", "Report", WS_POPUP, CRect(0, 0, 800, 600), nullptr, 0);
    bookRichEdit view{&frame, nullptr};
    view.Create(nullptr, "", 0x50B10004, CRect(10, 10, 780, 580), &frame, 2035);
    // Written beforehand to show that the schedules are appended and that the earlier text stays
    // and keeps its plain type.
    view.outputAppend("Smith\r\n", FALSE);
    EXPECT_EQ(d().ScheduleShowScheduleEdit(data->smith, &view, 0), 0);
    // A line end is a single \r in what the view gives back, even though \r\n was appended. The
    // character positions used below count it as one.
    EXPECT_EQ(view.outputText(),
              "Smith\rSchedules :\r\r" + expected[0] + "\r" + expected[1] + "\r" + expected[2] + "\r\r\r");
    CRichEditCtrl& edit = view.GetRichEditCtrl();
    // Selects a single character and asks for its format, since the format of a longer selection
    // could be mixed.
    auto bold = [&](long cp) {
        edit.SetSel(cp, cp + 1);
        CHARFORMAT2 cf{};
        // The control goes by cbSize to tell which form of the structure it was handed, so it has
        // to be set before the call.
        cf.cbSize = sizeof cf;
        edit.GetSelectionCharFormat(cf);
        return (cf.dwEffects & CFE_BOLD) != 0;
    };
    EXPECT_FALSE(bold(0));
    // "Smith" and its line end take positions 0 to 5, so the heading begins at 6 and ends at 16.
    // After two line ends the first schedule line starts at 19.
    EXPECT_TRUE(bold(6));    // "Schedules :"
    EXPECT_FALSE(bold(20));  // the lines
    EXPECT_EQ(d().ScheduleShowScheduleEdit(data->smith, nullptr, 0), E_UNEXPECTED);
    // The view is a child of the frame, so it is destroyed first, and both before the objects go
    // out of scope.
    view.DestroyWindow();
    frame.DestroyWindow();
}

TEST_P(ScheduleRows, ItemDataIsFreedOnceAndRefusedWithoutAControl) {
    EXPECT_EQ(d().bookpageShowSchedulesItemDataFree(hwnd(), kList), 0);  // empty list
    data->window(12, data->smith, "08:00:00", "09:00:00");
    d().kestraneOrderScheduleList(hwnd(), kList, 12, nullptr, 1, nullptr);
    EXPECT_NE(entries(kList)[0].second, 0);
    // Only the id is filled in and the other members are zero, yet the record is found: the search
    // goes by scheduleID alone.
    _ScheduleList key{id("select max(scheduleID) from Schedule"), 0, 0, 0, CTime(), CTime(), 0.0};
    LONG index = -1;
    EXPECT_EQ(d().bookpageShowSchedulesItemDataFind(hwnd(), kList, &key, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(d().bookpageShowSchedulesItemDataFree(hwnd(), kList), 0);
    // Freeing removes the record and sets the item data to 0 but leaves the line itself. That zero
    // is what makes a second call harmless.
    EXPECT_EQ(entries(kList)[0].second, 0);
    EXPECT_EQ(d().bookpageShowSchedulesItemDataFree(hwnd(), kList), 0);  // nothing left to free
    EXPECT_EQ(d().bookpageShowSchedulesItemDataFind(hwnd(), kList, &key, &index), E_FAIL);
    // There is no control with the id 0, so there is no line that could take the record.
    EXPECT_EQ(d().bookpageShowSchedulesItemDataAlloc(hwnd(), 0, 0, &key), E_FAIL);

    _ScheduleSources source{data->sourceType, -1, 5.0, 1};
    SendDlgItemMessage(hwnd(), kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("North Canal Irrigation"));
    // The box gets a record of its own and not the address of source; the change made to source
    // further down would otherwise alter the stored one too, and the last search would succeed.
    EXPECT_EQ(d().bookpageShowSourcesItemDataAlloc(hwnd(), kCombo, 0, &source), 0);
    EXPECT_EQ(d().bookpageShowSourcesItemDataFind(hwnd(), kCombo, &source, &index), 0);
    source.watersharecategoryID = data->category;
    // Source type, amount and kind are still the same, so the category alone is enough to make it
    // a different source.
    EXPECT_EQ(d().bookpageShowSourcesItemDataFind(hwnd(), kCombo, &source, &index), E_FAIL);
    // TearDown frees only the records of the list, so those of the combo box have to be freed
    // here.
    EXPECT_EQ(d().bookpageShowSourcesItemDataFree(hwnd(), kCombo), 0);
}

// A user's extra inventories come to him in two ways, through his own holding or through a lease.
// Rows tied to neither are left out, even when they hang on the holding he leases from.
TEST_P(ScheduleRows, AUsersExtraInventoriesAsReportLinesWithTheirTotals) {
    const LONG own = data->base().holding(data->smith, data->sourceType, 10, 20);
    const LONG jonesHolding = data->base().holding(data->jones, data->sourceType, 10, 20);
    exec(
        "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, shareAllocation, bValid) "
        "values (" +
        std::to_string(jonesHolding) + ", " + std::to_string(data->smith) + ", 2, 5, 2.5, 1)");
    const LONG lease = id("select max(waterleaseID) from WaterLease");
    // Holding and lease are passed as texts, so that the one that does not apply can be given as
    // -1.
    auto row = [&](const std::string& holding, const std::string& leaseID, const char* reason, double shares,
                   double inventory, const char* start) {
        exec(
            "insert into Inventory (watertypeuserID, waterleaseID, inventory, strt_dt, end_dt, shareAllocation, "
            "updt_dt, bIncludeLeases, Reason, watersourcetypeID, waterShares, grpID) values (" +
            holding + ", " + leaseID + ", " + std::to_string(inventory) + ", '" + start +
            " 00:00:00', '2026-12-31 23:59:59', 0.5, "
            "'2026-01-01 08:00:00', 0, '" +
            reason + "', " + std::to_string(data->sourceType) + ", " + std::to_string(shares) + ", 1)");
    };
    row(std::to_string(own), "-1", "Spring", 5, 2.5, "2026-02-01");
    row("-1", std::to_string(lease), "Lent", 2, 1, "2026-01-01");
    row(std::to_string(jonesHolding), "-1", "Other", 9, 9, "2026-01-01");  // another user's
    // A transfer's row is listed like any other.
    row(std::to_string(own), "-1", "ZVP(IT) 7", 1, 0.5, "2026-03-01");

    // The totals start above zero to show that they are added to: 1 + 5 + 2 + 1 is 9 shares and
    // 0.5 + 2.5 + 1 + 0.5 is 4.5. Jones's row with 9 and 9 would stand out at once in either sum.
    double shares = 1.0, inventory = 0.5;  // added to
    EXPECT_EQ(d().bookpageShowInventoryRpt(hwnd(), kList, data->smith, &shares, &inventory, nullptr), 0);
    EXPECT_DOUBLE_EQ(shares, 9.0);
    EXPECT_DOUBLE_EQ(inventory, 4.5);
    const std::vector<std::string> lines = texts();
    ASSERT_EQ(lines.size(), 24u);  // seven lines and an empty one per row, by start
    // The lease's row was stored second but starts first. Its reason stands in parentheses, which
    // sets it apart from the rows of the user's own holding.
    EXPECT_EQ(lines[0], "01-01-26   12-31-26   (Lent)");
    EXPECT_EQ(lines[8], "02-01-26   12-31-26   Spring");
    EXPECT_EQ(lines[12], "          Shares : 5.00");
    EXPECT_EQ(lines[16], "03-01-26   12-31-26   ZVP(IT) 7");
    // -1 names no user and is refused before anything is added, so the totals of the previous call
    // remain.
    EXPECT_EQ(d().bookpageShowInventoryRpt(hwnd(), kList, -1, &shares, &inventory, nullptr), E_UNEXPECTED);
    EXPECT_DOUBLE_EQ(shares, 9.0);
}

}  // namespace

// The two suites are instantiated separately, since each has its own fixture; tests of a suite
// without such a line would not run.
KESTRANE_ON_EACH_DATABASE(ScheduleHours);
KESTRANE_ON_EACH_DATABASE(ScheduleRows);
