// The report book's "Meter Reports" page on the small district with three
// meters: the meter search, the records its buttons build, the statements
// they run on each database, the closing lines over every meter, result
// requests, the Order page's week, and the printed meter reports.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "bookpageorder.h"
#include "bookpagesqlreportmeter.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookcalendar.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "platform/dbconnection.h"
#include "platform/memory.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportdistrict.h"
#include "reporttext.h"
#include "testsupport/printers.h"

namespace reportid = quillard::reportid;

namespace meterreportstest {

using testsupport::Dialog;
using testsupport::Items;
using M = bookpageSQLReportMeter;
using reporttest::count;
using reporttest::dayOf;
using reporttest::has;
using reporttest::setCalendar;
using reporttest::timeText;
// The lines of a text with their runs of blanks as one, the empty ones and
// the page numbers left out.
const auto words = quillardtest::reportWords;

namespace {

enum : LONG { kGate7 = 1, kGate9 = 2, kGateX = 3 };

// What a run was handed.
struct Recorded {
    LONG id = -1;
    std::string record;
    LONG gate = 0;
    bool dataBook = false;
    CTime from, to;
    LONG hr = 0;
};

class RecordingPage : public bookpageSQLReportMeter {
public:
    using bookpageSQLReportMeter::bookpageReportExecReport;
    using bookpageSQLReportMeter::bookpageSQLReportMeter;
    std::vector<Recorded> runs;

    LONG bookpageReportExecReport(LONG id, void* record) override {
        Recorded run;
        run.id = id;
        if (id == 129 || id == 130) {
            auto* r = static_cast<_ReportIDMeterOrder*>(record);
            run.record = "order";
            run.gate = r->gateID;
            run.dataBook = r->dataBook != nullptr;
            run.from = r->from;
            run.to = r->to;
        } else {
            auto* r = static_cast<_ReportIDMeter*>(record);
            run.record = "meter";
            run.gate = r->gateID;
            run.from = r->from;
            run.to = r->to;
        }
        run.hr = bookpageSQLReportMeter::bookpageReportExecReport(id, record);
        runs.push_back(run);
        return run.hr;
    }
};

// Three meters: Gate 7 with three readings in March (100 with an order of
// 60; 250 of 10.7 reset by the system and at the meter, with four orders on
// a holding, a lease, an extra inventory and Baker's holding; 300 of 10.2
// reset on entry, with one order), Gate 9 with a February and a March
// reading, and Gate_X with none.
class MeterReportsTest : public reporttest::ReportDistrict {
protected:
    void SetUp() override {
        ReportDistrict::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        quillardtest::District& d = *district;
        d.gate("Gate 9");
        d.gate("Gate_X");
        d.gateUser(1, 1);
        d.gateUser(1, 3);
        d.gateUser(2, 2);
        struct Reading {
            LONG gate;
            double reading, volume;
            const char *start, *end;
            LONG flags;
        };
        for (const Reading& r : {
                 Reading{1, 100.0, 100.0, "2026-03-01 00:00:00", "2026-03-03 00:00:00", 0},
                 Reading{1, 250.0, 10.7, "2026-03-04 00:00:00", "2026-03-06 00:00:00", 9},
                 Reading{1, 300.0, 10.2, "2026-03-07 00:00:00", "2026-03-09 00:00:00", 16},
                 Reading{2, 50.0, 5.0, "2026-02-01 00:00:00", "2026-02-03 00:00:00", 0},
                 Reading{2, 80.0, 7.5, "2026-03-02 00:00:00", "2026-03-04 00:00:00", 0},
             })
            d.reading(r.gate,
                      {.reading = r.reading, .volume = r.volume, .start = r.start, .end = r.end, .flags = r.flags});
        // Orders 1 to 7, each linked to its reading.
        order(reporttest::kAbbottNorthA, -1, -1, 60.0, "2026-03-01", "2026-03-03", kGate7);
        order(reporttest::kAbbottNorthA, -1, -1, 4.0, "2026-03-04", "2026-03-04", kGate7);
        order(-1, reporttest::kLeaseNamingSmithsA, -1, 3.0, "2026-03-04", "2026-03-05", kGate7);
        order(-1, -1, 1, 2.0, "2026-03-05", "2026-03-05", kGate7);
        order(reporttest::kBakerSmithsA, -1, -1, 1.5, "2026-03-05", "2026-03-06", kGate7);
        order(reporttest::kAbbottSmithsA, -1, -1, 1.0, "2026-03-07", "2026-03-09", kGate7);
        order(reporttest::kBakerSmithsA, -1, -1, 7.5, "2026-03-02", "2026-03-04", kGate9);
        for (auto [orderID, reading] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 2}, std::pair{4, 2},
                                        std::pair{5, 2}, std::pair{6, 3}, std::pair{7, 5}})
            d.meterOrder(orderID, reading);
        meters = dynamic_cast<bookpageSQLReportMeter*>(report->m_pPageReportMeter);
        ASSERT_NE(meters, nullptr);
    }
    void showMeterReports() { showPage("Meter Reports"); }
    // A recording page on the book's free tab, on view.
    RecordingPage& record() { return recordWith<RecordingPage>(); }
    // Runs a report of the book's page with its record; the result text.
    std::string run(LONG id, void* record) {
        EXPECT_EQ(meters->bookpageReportExecReport(id, record), S_OK) << id;
        return resultText();
    }
    static _ReportIDMeter readings(LONG gate, CTime from = CTime(2026, 3, 1, 0, 0, 0),
                                   CTime to = CTime(2026, 3, 31, 23, 59, 59)) {
        _ReportIDMeter r;
        r.gateID = gate;
        r.from = from;
        r.to = to;
        return r;
    }
    static _ReportIDMeterOrder orders(LONG gate) {
        _ReportIDMeterOrder r;
        r.gateID = gate;
        r.from = CTime(2026, 3, 1, 0, 0, 0);
        r.to = CTime(2026, 3, 31, 23, 59, 59);
        return r;
    }
    // The result page printed to the built-in PDF printer and compared with
    // the view, blanks aside (the PDF's text runs adjacent columns
    // together); the view's lines.
    std::vector<std::string> printed() {
        testsupport::PrintedJobs jobs;
        bookRichEdit& view = *report->pPageRslt->pRichEdit;
        view.bookEditDirectPrint(TRUE);
        EXPECT_EQ(view.bookpagePrint(), S_OK);
        const std::vector<std::string> lines = words(resultText(), '\r');
        if (jobs.all().empty()) return lines;
        std::string pdf;
        for (const std::string& page : testsupport::pdfPages(jobs.last().file))
            for (const std::string& line : words(page, '\n')) pdf += squashed(line);
        std::string shown;
        for (const std::string& line : lines) shown += squashed(line);
        EXPECT_EQ(pdf, shown);
        return lines;
    }
    static std::string squashed(const std::string& line) {
        std::string out;
        for (char c : line)
            if (c != ' ') out += c;
        return out;
    }

    bookpageSQLReportMeter* meters = nullptr;
};

// The index of the first line holding `what` at or after `from`; -1 for none.
int lineOf(const std::vector<std::string>& lines, const std::string& what, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (has(lines[static_cast<size_t>(i)], what)) return i;
    return -1;
}

}  // namespace

// ---- the page and the meter search

TEST_P(MeterReportsTest, FindListsEveryMeterAndTheFifthCharacterSearchesAsTyped) {
    showMeterReports();
    Dialog d(meters->window());
    ASSERT_TRUE(d.shown());
    EXPECT_FALSE(d.enabled(M::kUsers));
    for (int id : {M::kReading, M::kOrder, M::kBalance, M::kRangeReading, M::kRangeOrder, M::kRangeBalance})
        EXPECT_TRUE(d.enabled(id)) << id;

    // An empty field lists every meter at once, without a question.
    desk.clearBoxes();
    d.click(M::kFind);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(d.items(M::kMeterList), (Items{"Gate 7", "Gate 9", "Gate_X"}));
    EXPECT_EQ(d.text(M::kCount), "3");

    // Up to four characters nothing; the fifth searches, the text and the caret kept.
    d.type(M::kMeterList, "Gate");
    EXPECT_EQ(d.items(M::kMeterList).size(), 3u);
    d.type(M::kMeterList, "Gate_");
    EXPECT_EQ(d.items(M::kMeterList), Items{"Gate_X"}) << "an underscore matches only itself";
    EXPECT_EQ(d.text(M::kMeterList), "Gate_");
    DWORD start = 0, end = 0;
    SendDlgItemMessage(meters->window(), M::kMeterList, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(d.text(M::kCount), "1");
    d.type(M::kMeterList, "Gate%");
    EXPECT_TRUE(d.items(M::kMeterList).empty());

    // A choice enables "User"; emptying the field disables it.
    d.type(M::kMeterList, "Gate ");
    d.select(M::kMeterList, "Gate 9");
    EXPECT_TRUE(d.enabled(M::kUsers));
    d.type(M::kMeterList, "x").key(M::kMeterList, VK_BACK);
    EXPECT_EQ(d.text(M::kMeterList), "");
    EXPECT_FALSE(d.enabled(M::kUsers));

    // A command the page does not know is still the page's.
    EXPECT_EQ(M::dlgbookpageSQLReportMeter(meters->window(), WM_COMMAND, 4242, 0), TRUE);
}

TEST_P(MeterReportsTest, ShowingThePageMovesTheCalendarsToTheWeekChosenOnTheOrderPage) {
    CTime start, end;
    bookCalendar::bookCalendarsGetCurrentWeek(&start, &end);
    EXPECT_EQ(dayOf(meters->startCalendar()), dayOf(start));
    EXPECT_EQ(dayOf(meters->endCalendar()), dayOf(end));
    // Checked without telling anyone: the page reads it when it is shown.
    HWND order = data->page("Order").hwnd();
    CheckDlgButton(order, bookpageOrder::kCurrentWeek, BST_UNCHECKED);
    CheckDlgButton(order, bookpageOrder::kNextWeek, BST_CHECKED);
    EXPECT_EQ(dayOf(meters->startCalendar()), dayOf(start));
    showMeterReports();
    bookCalendar::bookCalendarsGetNextWeek(&start, &end);
    EXPECT_EQ(dayOf(meters->startCalendar()), dayOf(start));
    EXPECT_EQ(dayOf(meters->endCalendar()), dayOf(end));
}

// ---- the kinds and their records

TEST_P(MeterReportsTest, EachKindRunsItsReportWithItsRecordAndEveryStatementRuns) {
    RecordingPage& p = record();
    struct Case {
        int button;
        UINT kind;
        LONG report;
        const char* record;
    };
    const Case cases[] = {
        {M::kReading, 30, 127, "meter"},      {M::kRangeReading, 31, 128, "meter"}, {M::kOrder, 32, 129, "order"},
        {M::kRangeOrder, 33, 130, "order"},   {M::kUsers, 34, 131, "meter"},        {M::kBalance, 35, 132, "meter"},
        {M::kRangeBalance, 36, 133, "meter"},
    };
    Dialog d(p.window());
    // No meter chosen, then Gate 9 chosen in the list: the list's meter
    // reaches the record also without a request.
    for (LONG gate : {LONG{-1}, LONG{kGate9}}) {
        if (gate > 0) {
            Dialog(frame.m_hWnd).select(kReportId, "Recorded");  // the runs brought "Result" to the front
            d.click(M::kFind);
            d.select(M::kMeterList, "Gate 9");
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.report) + " gate " + std::to_string(gate));
            p.runs.clear();
            // Showing the page puts the Order page's week on the calendars.
            Dialog(frame.m_hWnd).select(kReportId, "Recorded");
            setCalendar(p.startCalendar(), 2026, 3, 1);
            setCalendar(p.endCalendar(), 2026, 3, 31);
            if (d.enabled(c.button))
                d.click(c.button);
            else
                p.ReportWaterMeterCreate(p.window(), c.kind);  // "User" waits for a meter
            ASSERT_EQ(p.runs.size(), 1u);
            const Recorded& r = p.runs[0];
            EXPECT_EQ(r.id, c.report);
            EXPECT_EQ(r.record, c.record);
            EXPECT_EQ(r.gate, gate);
            EXPECT_EQ(r.dataBook, std::string(c.record) == "order");
            EXPECT_EQ(timeText(r.from), "2026-03-01 00:00:00");
            EXPECT_EQ(timeText(r.to), "2026-03-31 23:59:59");
            EXPECT_EQ(r.hr, S_OK) << resultText();
        }
    }
    // Kinds of no report run nothing.
    p.runs.clear();
    EXPECT_EQ(p.ReportWaterMeterCreate(p.window(), 29), S_OK);
    EXPECT_EQ(p.ReportWaterMeterCreate(p.window(), 37), S_OK);
    EXPECT_TRUE(p.runs.empty());
}

TEST_P(MeterReportsTest, ARequestTakesItsMeterAndDatedDaysAndGetsTheReportText) {
    RecordingPage& p = record();
    Dialog d(p.window());
    d.click(M::kFind);
    d.select(M::kMeterList, "Gate 9");
    setCalendar(p.startCalendar(), 2026, 2, 1);
    setCalendar(p.endCalendar(), 2026, 2, 28);

    // A meter and an end date: the start stays the calendar's.
    _ODBCRslt request{};
    request.dwMark = kResultRequestMark;
    request.nMeterID = kGate7;
    request.stEnd = SYSTEMTIME{2026, 3, 0, 31, 0, 0, 0, 0};
    EXPECT_EQ(p.bookpageResultRequest(M::kRangeReading, &request), S_OK);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].gate, kGate7);
    EXPECT_EQ(timeText(p.runs[0].from), "2026-02-01 00:00:00");
    EXPECT_EQ(timeText(p.runs[0].to), "2026-03-31 23:59:59");
    EXPECT_EQ(request.byEngine.hr, S_OK);
    ASSERT_NE(request.pText, nullptr);
    const std::string text(request.pText,
                           request.nTextLen ? static_cast<size_t>(request.nTextLen) : std::strlen(request.pText));
    EXPECT_TRUE(has(text, "Meter Readings")) << text;
    CoTaskMemFree(request.pText);
    EXPECT_EQ(p.pendingRequest(), nullptr);

    // A request without a meter takes the list's.
    _ODBCRslt listed{};
    listed.dwMark = kResultRequestMark;
    p.runs.clear();
    EXPECT_EQ(p.bookpageResultRequest(M::kRangeBalance, &listed), S_OK);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].gate, kGate9);
    if (listed.pText) CoTaskMemFree(listed.pText);

    // A control of no report answers S_FALSE.
    _ODBCRslt none{};
    none.dwMark = kResultRequestMark;
    EXPECT_EQ(p.bookpageResultRequest(M::kFind, &none), E_UNEXPECTED);
    EXPECT_EQ(none.byEngine.hr, S_FALSE);
    EXPECT_EQ(p.pendingRequest(), nullptr);
}

// ---- the executor

TEST_P(MeterReportsTest, TheExecutorRefusesWhatItCannotServeAndPutsEverySwitchBack) {
    bookMfcSQL* engine = report->pMfcSQL;
    engine->bWantTotals = FALSE;
    engine->bWantSubTotals = TRUE;
    engine->bTotalsAtEnd = FALSE;
    engine->bResultRecreate = TRUE;
    _ReportIDMeter all = readings(-1);
    _ReportIDMeterOrder allOrders = orders(-1);
    for (LONG id : {126L, 134L, 54L}) EXPECT_EQ(meters->bookpageReportExecReport(id, &all), E_UNEXPECTED) << id;
    EXPECT_EQ(meters->bookpageReportExecReport(reportid::MeterReadings, nullptr), E_UNEXPECTED);
    EXPECT_EQ(meters->bookpageReportExecReport(reportid::MeterReadings), E_UNEXPECTED);
    EXPECT_EQ(resultText(), "");
    // "User" without a meter runs nothing.
    EXPECT_EQ(meters->bookpageReportExecReport(reportid::MeterUsers, &all), S_OK);
    EXPECT_EQ(resultText(), "");

    for (LONG id = 127; id <= 133; ++id) {
        SCOPED_TRACE(id);
        _ReportIDMeter one = readings(kGate7);
        _ReportIDMeterOrder oneOrder = orders(kGate7);
        void* record = id == 129 || id == 130 ? static_cast<void*>(&oneOrder) : static_cast<void*>(&one);
        void* every = id == 129 || id == 130 ? static_cast<void*>(&allOrders) : static_cast<void*>(&all);
        for (void* r : {record, every}) {
            if (id == 131 && r == every) continue;
            EXPECT_EQ(meters->bookpageReportExecReport(id, r), S_OK) << resultText();
            EXPECT_FALSE(engine->bWantTotals);
            EXPECT_TRUE(engine->bWantSubTotals);
            EXPECT_FALSE(engine->bTotalsAtEnd);
            EXPECT_TRUE(engine->bResultRecreate);
            EXPECT_EQ(engine->MfcSQLGetBookReport(), nullptr);
            EXPECT_EQ(meters->writer()->reportGetParm(), nullptr);
        }
    }
    // The meter users of Gate 7.
    _ReportIDMeter gate7 = readings(kGate7);
    const std::string users = run(reportid::MeterUsers, &gate7);
    EXPECT_TRUE(has(users, "Meter Users")) << users;
    EXPECT_TRUE(has(users, "Abbott") && has(users, "O'Brien")) << users;
    EXPECT_FALSE(has(users, "Baker")) << users;
    EXPECT_EQ(desk.cursor(), 32512);
}

TEST_P(MeterReportsTest, TheGeneralReportsIgnoreTheDatesAndTheRangeFormsKeepThem) {
    // A range in 2025: nothing of the district lies in it.
    const CTime from(2025, 1, 1, 0, 0, 0), to(2025, 1, 31, 23, 59, 59);
    for (LONG id : {127L, 132L, 128L, 133L}) {
        _ReportIDMeter r = readings(-1, from, to);
        const std::string text = run(id, &r);
        EXPECT_EQ(has(text, "Gate 9"), id == 127 || id == 132) << id << text;
    }
    _ReportIDMeterOrder o = orders(-1);
    o.from = from;
    o.to = to;
    EXPECT_TRUE(has(run(reportid::MeterOrders, &o), "Gate 9"));
    EXPECT_FALSE(has(run(reportid::MeterOrdersDated, &o), "Gate 9"));
    // Gate 9's February reading is outside March; its March one is in.
    _ReportIDMeter march = readings(kGate9);
    const std::string text = run(reportid::MeterReadingsDated, &march);
    EXPECT_TRUE(has(text, "80")) << text;
    EXPECT_FALSE(has(text, "50.00")) << text;
    EXPECT_FALSE(has(text, "Gate 7")) << text;
}

TEST_P(MeterReportsTest, OrdersOfOneMeterGoByOrderEndAndEveryMeterByNameFirst) {
    // Gate 9's order ends on the 4th, before most of Gate 7's.
    const _ReportIDMeterOrder seven = orders(kGate7);
    const CString one = M::meterStatement(*report->m_pDatabase, 130, &seven);
    EXPECT_TRUE(has(one.str(), "and a.watergateID = 1 order by c.end_dt, c.waterorderID;")) << one.str();
    _ReportIDMeterOrder all = orders(-1);
    std::string text = run(reportid::MeterOrdersDated, &all);
    const size_t gate7 = text.find("Gate 7"), gate9 = text.find("Gate 9");
    ASSERT_NE(gate7, std::string::npos) << text;
    ASSERT_NE(gate9, std::string::npos) << text;
    EXPECT_LT(gate7, gate9) << text;
    // Over every meter: the last meter's sub-totals, then the totals, once each at the end.
    EXPECT_EQ(count(text, " Totals "), 1u) << text;
    EXPECT_GT(text.rfind("Sub-Totals"), gate9) << text;
    EXPECT_GT(text.find(" Totals "), text.rfind("Sub-Totals")) << text;

    // One meter: no sub-totals of the page's; the console's settings close it.
    _ReportIDMeterOrder gate = orders(kGate7);
    text = run(reportid::MeterOrdersDated, &gate);
    EXPECT_FALSE(has(text, "Gate 9")) << text;
    EXPECT_FALSE(has(text, "Sub-Totals")) << text;
}

// ---- the printed reports

TEST_P(MeterReportsTest, PrintedReadingsShowEachMeterOnceAndEachNextMeterUnderSubTotalsAndTitles) {
    _ReportIDMeter all = readings(-1);
    run(reportid::MeterReadings, &all);
    const std::vector<std::string> lines = printed();
    const int title = lineOf(lines, "Meter Readings");
    ASSERT_GE(title, 0);
    EXPECT_EQ(lineOf(lines, "Reporting From"), -1) << "127 has no date line";
    const int first = lineOf(lines, "Gate 7");
    ASSERT_GT(first, title);
    // Gate 7's three readings, its name on the first only, each with its marker.
    EXPECT_EQ(lines[static_cast<size_t>(first)].rfind("Gate 7 100", 0), 0u) << lines[static_cast<size_t>(first)];
    EXPECT_TRUE(has(lines[static_cast<size_t>(first + 1)], "250")) << lines[static_cast<size_t>(first + 1)];
    EXPECT_TRUE(has(lines[static_cast<size_t>(first + 1)], "System Reset - SMR"));
    EXPECT_FALSE(has(lines[static_cast<size_t>(first + 1)], "Gate"));
    EXPECT_TRUE(has(lines[static_cast<size_t>(first + 2)], "Reset - R"));
    EXPECT_FALSE(has(lines[static_cast<size_t>(first + 2)], "Meter Reset"));
    // Gate 9 under Gate 7's sub-totals (its volumes 120.90) and the titles again.
    const int sub = lineOf(lines, "Sub-Totals", first);
    ASSERT_GT(sub, first + 2);
    EXPECT_TRUE(has(lines[static_cast<size_t>(sub + 1)], "120.90")) << lines[static_cast<size_t>(sub + 1)];
    const int titles = lineOf(lines, "MeterReading", sub);
    const int next = lineOf(lines, "Gate 9");
    EXPECT_GT(titles, sub);
    EXPECT_GT(next, titles);
    int gate7Lines = 0;
    for (const std::string& line : lines) gate7Lines += has(line, "Gate 7") ? 1 : 0;
    EXPECT_EQ(gate7Lines, 1);
    // Gate 9's sub-totals (12.50) and the totals (133.40) close the report.
    const int lastSub = lineOf(lines, "Sub-Totals", next);
    ASSERT_GT(lastSub, next);
    EXPECT_TRUE(has(lines[static_cast<size_t>(lastSub + 1)], "12.50")) << lines[static_cast<size_t>(lastSub + 1)];
    const int totals = lineOf(lines, "Totals", lastSub + 1);
    ASSERT_GT(totals, lastSub);
    EXPECT_TRUE(has(lines[static_cast<size_t>(totals + 1)], "133.40")) << lines[static_cast<size_t>(totals + 1)];
}

TEST_P(MeterReportsTest, PrintedOrdersShowAReadingOnceAndWhereEachOrdersWaterCameFrom) {
    _ReportIDMeterOrder seven = orders(kGate7);
    run(reportid::MeterOrdersDated, &seven);
    const std::vector<std::string> lines = printed();
    const int first = lineOf(lines, "Gate 7");
    ASSERT_GE(first, 0);
    // The four orders of the reading of 250 (10.7) show the reading and its
    // volume on the first only, the end date where it changes; the next
    // reading's 10.2 shows. Own water: the holder and the holding's source
    // type with the category's abbreviation; a lease: the lessee and the
    // lease's delivery source type; an extra inventory: its holding's owner.
    // The Source column (18 wide) wraps its rest onto the next line.
    const std::vector<std::string> expected = {
        "Gate 7 100.00 100.00 03/03/26 60.00 North Canal Class Abbott, Ann A",
        "A P",
        "250.00 10.70 03/04/26 4.00 North Canal Class Abbott, Ann A",
        "A P",
        "03/05/26 3.00 Smith's Creek O'Brien, Owen O",
        "Class A P",
        "2.00 Smith's Creek Baker, Ben B",
        "Class A P",
        "03/06/26 1.50 Smith's Creek Baker, Ben B",
        "Class A P",
        "300.00 10.20 03/09/26 1.00 Smith's Creek Abbott, Ann A",
        "Class A P",
    };
    ASSERT_GE(lines.size(), static_cast<size_t>(first) + expected.size());
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + first, lines.begin() + first + static_cast<long>(expected.size())),
        expected);
}

TEST_P(MeterReportsTest, AHoldingThatCannotBeReadLeavesAnEmptySourceAndTheUserInItsColumn) {
    exec("update WaterOrder set userID = 99 where waterorderID = 6");  // no such holding
    _ReportIDMeterOrder seven = orders(kGate7);
    const std::string text = run(reportid::MeterOrdersDated, &seven);
    // The order's row keeps all its columns: its amount where it belongs, nothing in Source or User.
    std::vector<std::string> lines = words(text, '\r');
    const int later = lineOf(lines, "300");
    ASSERT_GE(later, 0) << text;
    EXPECT_EQ(lines[static_cast<size_t>(later)], "300.00 10.20 03/09/26 1.00") << text;
}

TEST_P(MeterReportsTest, PrintedBalancesPutEachReadingsDisbursedTotalAndWhatIsLeft) {
    _ReportIDMeter all = readings(-1);
    run(reportid::MeterBalanceDated, &all);
    const std::vector<std::string> lines = printed();
    ASSERT_GE(lineOf(lines, "Reporting From : 03/01/2026 To : 03/31/2026"), 0);
    const int first = lineOf(lines, "Gate 7");
    ASSERT_GE(first, 0);
    // 100 with orders of 60: Disbursed 60.00, Balance 40.00; no marker.
    EXPECT_EQ(lines[static_cast<size_t>(first)], "Gate 7 03/01/26 03/03/26 100.00 100.00 60.00 40.00");
    // 10.7 with orders of 10.5, reset by the system and at the meter.
    EXPECT_EQ(lines[static_cast<size_t>(first + 1)], "SMR 03/04/26 03/06/26 250.00 10.70 10.50 0.20");
    EXPECT_EQ(lines[static_cast<size_t>(first + 2)], "R 03/07/26 03/09/26 300.00 10.20 1.00 9.20");
}

TEST_P(MeterReportsTest, ABalanceOverEveryMeterRunsTheSameStatementsForAFewReadingsOrMany) {
    // Every reading's disbursed total is read at the run's first row: the
    // five readings of the fixture or 45 more, each with an order of its
    // own, run the same statements, and the last one shows its total.
    _ReportIDMeter all = readings(-1);
    std::vector<long long> statements;
    streamingConnectionMade();
    for (int more : {0, 45}) {
        for (int i = 0; i < more; ++i) {
            const LONG reading = district->reading(kGate9, {.reading = 100.0 + i,
                                                            .volume = 20.0,
                                                            .start = "2026-03-10 00:00:00",
                                                            .end = "2026-03-11 00:00:00",
                                                            .flags = 0});
            order(reporttest::kBakerSmithsA, -1, -1, 0.25 * (i + 1), "2026-03-10", "2026-03-11", kGate9);
            district->meterOrder(8 + i, reading);
        }
        const long long before = plat::db::statementsRun();
        run(reportid::MeterBalanceDated, &all);
        statements.push_back(plat::db::statementsRun() - before);
    }
    EXPECT_EQ(statements[0], statements[1]);
    const std::vector<std::string> lines = printed();
    EXPECT_GE(lineOf(lines, "03/10/26 03/11/26 144.00 20.00 11.25 8.75"), 0);
    EXPECT_GE(lineOf(lines, "Gate 7 03/01/26 03/03/26 100.00 100.00 60.00 40.00"), 0);
}

TEST_P(MeterReportsTest, TheUserReadingsAreTitledWithTheUsersName) {
    _ReportIDMeter r = readings(-1);
    r.userID = reporttest::kOBrien;
    auto* users = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->bookpageReportExecReport(reportid::UserMeterReadings, -1, &r), S_OK);
    const std::vector<std::string> lines = printed();
    EXPECT_GE(lineOf(lines, "O'Brien, Owen O - Meter Readings"), 0);
    EXPECT_EQ(lineOf(lines, "User Meter Readings"), -1);
    const int row = lineOf(lines, "Gate 7");
    ASSERT_GE(row, 0);
    EXPECT_TRUE(has(lines[static_cast<size_t>(row + 1)], "System Reset - SMR"));
}

KESTRANE_ON_EACH_DATABASE(MeterReportsTest);

}  // namespace meterreportstest
