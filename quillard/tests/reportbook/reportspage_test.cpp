// The report book's "Reports" page on a small district: its calendars and
// list, the records its buttons build, the date check, the threshold and
// projection questions, the frame every run goes through, the report SQL
// files from the install drive, result requests and the Order page's week.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bookpageorder.h"
#include "bookpagesqlreport.h"
#include "brastow/bookcalendar.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "databook.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "reportbookfixture.h"
#include "quillard/reportfiles.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "reportpagewriter.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"

namespace reportid = quillard::reportid;

using quillardtest::DataBook;
using quillardtest::freshDatabase;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::TestDatabase;
using testsupport::TestDesktop;
using P = bookpageSQLReport;
using reporttest::calendarDate;
using reporttest::setCalendar;
using reporttest::timeText;

namespace {

// What a run was handed: the report, and the record as it was during the run.
struct Recorded {
    LONG id = -1;
    std::vector<LONG> selected;   // a selection chain's ids in order
    std::vector<int> dateBlocks;  // per record: 1 with a date block
    std::vector<int> flagged;     // per record: 1 with any flag set
    int resetTotals = 0, asUser = 0, dateRange = 0;
    CTime from, to;
    double threshold = 0.0;
    LONG hr = 0;
};

// The page's writer, noting the runner's parameter as its titles are asked
// for: report 105's record as (first row, user), none as (0, 0).
class GateNotingWriter : public ReportPageWriter {
public:
    using ReportPageWriter::ReportPageWriter;
    // Gains one entry when titles are asked for with report 105 current or with no parameter at
    // all. A run of another report that does carry a record leaves no entry, because its record
    // has another type.
    std::vector<std::pair<LONG, LONG>> gateRecords;
    // Overriding one overload hides the base's others of the same name, so the using-declaration
    // after this method has to stay. The parameter arrives untyped. It is read as a gate record
    // only when report 105 is current, and a null one is noted as (0, 0) without being read.
    LONG reportSupplyTitle(STR_BINDING* first, void* hstmt) override {
        auto* r = static_cast<_ReportIDUserGate*>(reportGetParm());
        if (reportGetCurrReportID() == 105 || !r) gateRecords.emplace_back(r ? r->firstRow : 0, r ? r->userID : 0);
        return ReportPageWriter::reportSupplyTitle(first, hstmt);
    }
    using ReportPageWriter::reportSupplyTitle;
};

// The page with its runs recorded, on the book's free tab.
class RecordingPage : public bookpageSQLReport {
public:
    using bookpageSQLReport::bookpageReportExecReport;
    using bookpageSQLReport::bookpageSQLReport;
    std::vector<Recorded> runs;
    // With this set a button's run returns S_OK right after its record is noted, so a test can
    // check ids, dates and flags without report files or a statement being run.
    bool onlyRecord = false;  // note the record, run nothing

    // Puts the noting writer where the page keeps its own. The writer's constructor gets the
    // address of `hr`, so a failure it stores there becomes this method's result.
    LONG bookpageReportSetReport() override {
        LONG hr = S_OK;
        auto* console = dynamic_cast<BookSQL*>(m_pBook);
        m_pReport = std::make_unique<GateNotingWriter>(console, console->pMfcSQL, database(), this, &hr);
        return hr;
    }
    // The cast holds only because bookpageReportSetReport above is what fills m_pReport on this
    // class. It gives null while no writer has been made.
    GateNotingWriter* gateWriter() const { return static_cast<GateNotingWriter*>(m_pReport.get()); }

    // The record comes as an untyped pointer, so the report id alone decides which type it is read
    // as. An id added to the wrong branch would read one record through another's layout. The
    // values are copied out before the run, so a test never looks at the record itself afterwards.
    LONG bookpageReportExecReport(LONG id, void* parm) override {
        Recorded run;
        run.id = id;
        // These three id ranges are the ones handed a chain of selected entries. Report 134 lies
        // just below the last range and carries a threshold record instead, which is read further
        // down.
        const bool selection = (id >= 4 && id <= 9) || (id >= 115 && id <= 117) || (id >= 135 && id <= 137);
        if (selection && parm) {
            auto* first = static_cast<_ReportIDWaterSourceType*>(parm);
            run.resetTotals = first->resetTotals;
            run.asUser = first->asUser;
            run.dateRange = first->dateRange;
            run.from = first->from;
            run.to = first->to;
            // Follows `next` until it is null, so the three vectors have one element per record,
            // in chain order. The options were taken from the first record above; `flagged` is
            // what shows whether a later record carries any.
            for (auto* r = first; r; r = r->next) {
                run.selected.push_back(r->selectedID);
                run.dateBlocks.push_back(r->dates ? 1 : 0);
                run.flagged.push_back(r->resetTotals || r->asUser || r->dateRange ? 1 : 0);
            }
        }
        if (id == 100 && parm) {
            auto* r = static_cast<_ReportIDOrderWeekUsers*>(parm);
            run.from = r->from;
            run.to = r->to;
        }
        if ((id == 103 || id == 104 || id == 126) && parm) {
            auto* r = static_cast<_ReportIDLeaseDates*>(parm);
            run.from = r->from;
            run.to = r->to;
        }
        if (id == 113 && parm) {
            auto* r = static_cast<_ReportIDVolumes*>(parm);
            run.from = r->from;
            run.to = r->to;
        }
        if (id == 134 && parm) run.threshold = static_cast<_ReportIDThreshold*>(parm)->threshold;
        // The run is noted only once it has returned, so its entry holds the final result. With
        // `onlyRecord` the base method is not called at all.
        run.hr = onlyRecord ? S_OK : bookpageSQLReport::bookpageReportExecReport(id, parm);
        runs.push_back(run);
        return run.hr;
    }
};

std::string dayText(const SYSTEMTIME& st) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", st.wYear, st.wMonth, st.wDay);
    return text;
}

class ReportsPageTest : public reporttest::ReportBookFixture {
protected:
    // The rows below name each other by number, so their order matters: Abbott is user 1 and Baker
    // user 2, and source types 1, 2 and 3 are North Canal Class A, North Canal Class B and South
    // Canal Class A. The tests expect these same ids in the recorded selections.
    void SetUp() override {
        ReportBookFixture::SetUp();
        // A skip or a fatal failure in a called function only ends that function, so both have to
        // be asked about here before going on with a book that is not open.
        if (IsSkipped()) return;
        openBook({
            "insert into state (name, abbrv) values ('Utah', 'UT')",
            "insert into city (name, stateID) values ('Moab', 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
            "('Abbott', 'Ann', 'A', '1 Canal Rd', '84532', 1, 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
            "('Baker', 'Ben', 'B', '2 Ditch Ln', '84532', 1, 1)",
            "insert into WaterSource (name) values ('North Canal')",
            "insert into WaterSource (name) values ('South Canal')",
            "insert into WaterType (name, shareAllocation) values ('Class A', 1.0)",
            "insert into WaterType (name, shareAllocation) values ('Class B', 1.0)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 1.0)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 2, 1.0)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (2, 1, 1.0)",
            "insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, "
            "watersharecategoryID) values (1, 1, 10.0, 10.0, 1)",
            "insert into WaterGate (name) values ('Gate 7')",
            "insert into WaterGateUser (watergateID, userID) values (1, 2)",
        });
        if (HasFatalFailure()) return;
        page = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `page`
        // without checking it.
        ASSERT_NE(page, nullptr);
    }
    // A recording page on the book's free tab, on view; withWriter: its writer made.
    RecordingPage& record(bool withWriter = true) { return recordWith<RecordingPage>(withWriter); }
    Dialog dialogOf(const bookpageSQLReport& p) const { return Dialog(p.window()); }
    // The report files in the install drive's Reports folder.
    std::string reportsFolder() const { return plat::paths::toLinux(std::string("C:") + quillard::kReportFolder); }

    bookpageSQLReport* page = nullptr;
};

// LB_GETSELCOUNT answers only for a list box that allows several selections; for a
// single-selection one it returns LB_ERR, which is -1 and matches none of the counts expected
// here.
int selectedCount(const Dialog& d) { return static_cast<int>(SendMessage(d.control(P::kList), LB_GETSELCOUNT, 0, 0)); }

}  // namespace

// ---- the page

TEST_P(ReportsPageTest, ShowsItsCalendarsAndTheListOfTheCheckedButtonWithEveryEntrySelected) {
    Dialog d = dialogOf(*page);
    ASSERT_TRUE(d.shown());
    // The calendars sit under their labels, each 217 by 172.
    for (auto [calendar, left] : {std::pair{page->startCalendar(), 17}, std::pair{page->endCalendar(), 235}}) {
        ASSERT_NE(calendar, nullptr);
        RECT r{};
        GetWindowRect(calendar, &r);
        // GetWindowRect gives screen coordinates. The rectangle is mapped as two points into the
        // page's client area, so the expected numbers do not depend on where the frame window
        // stands.
        MapWindowPoints(nullptr, page->window(), reinterpret_cast<POINT*>(&r), 2);
        EXPECT_EQ(r.left, left);
        EXPECT_EQ(r.top, 42);
        EXPECT_EQ(r.right - r.left, 217);
        EXPECT_EQ(r.bottom - r.top, 172);
        EXPECT_TRUE(IsWindowVisible(calendar));
    }
    EXPECT_TRUE(d.checked(P::kSourceTypes));
    EXPECT_TRUE(d.checked(P::kAsUser));
    EXPECT_FALSE(d.checked(P::kOrderDateRange));
    EXPECT_EQ(d.items(P::kList), (Items{"North Canal  Class A", "North Canal  Class B", "South Canal  Class A"}));
    EXPECT_EQ(selectedCount(d), 3);
    // The buttons a person never sees.
    for (int hidden : {P::kOrderItemized, P::kScheduledOrder, P::kChronoSchedOrder, P::kInvalidLease, P::kLabels})
        EXPECT_FALSE(d.visible(hidden)) << hidden;

    struct Case {
        int radio;
        Items items;
    };
    // Source types are checked when the page opens, so the loop begins with the other two lists
    // and comes back to that one last. Each list is then seen being filled after a different one.
    for (const Case& c :
         {Case{P::kSources, {"North Canal", "South Canal"}}, Case{P::kTypes, {"Class A", "Class B"}},
          Case{P::kSourceTypes, {"North Canal  Class A", "North Canal  Class B", "South Canal  Class A"}}}) {
        d.click(c.radio);
        EXPECT_EQ(d.items(P::kList), c.items) << c.radio;
        EXPECT_EQ(selectedCount(d), static_cast<int>(c.items.size())) << c.radio;
        // One entry picked, then the checked button again: the whole list afresh.
        d.select(P::kList, c.items[0]);
        EXPECT_EQ(selectedCount(d), 1);
        d.click(c.radio);
        EXPECT_EQ(d.items(P::kList), c.items) << c.radio;
        EXPECT_EQ(selectedCount(d), static_cast<int>(c.items.size())) << c.radio;
    }
    // Another tab hides the page and its calendars.
    Dialog(frame.m_hWnd).select(kReportId, "Query");
    EXPECT_FALSE(IsWindowVisible(page->window()));
    EXPECT_FALSE(IsWindowVisible(page->startCalendar()));
}

TEST_P(ReportsPageTest, EachListButtonBuildsOneRecordPerSelectedEntryWithTheDatesAndFlagsOnTheFirst) {
    RecordingPage& p = record();
    p.onlyRecord = true;
    Dialog d = dialogOf(p);
    setCalendar(p.startCalendar(), 2026, 3, 2);
    setCalendar(p.endCalendar(), 2026, 3, 8);
    struct Case {
        // The checked list shifts the report id within a button's group of three: source types,
        // sources, types. Inventory gives 4 for source types and 5 for sources, and List Order
        // gives 135 and 136 in the same way.
        int radio, button;
        bool asUser, dateRange;
        LONG report;
        std::vector<LONG> selected;
        // The flags expected on the first record, which are not simply the check boxes.
        // `resetTotals` is 1 only in the inventory cases, and the date range box reaches the
        // record only for the order list: the case for report 9 has the box checked and still
        // expects 0.
        int resetTotals, asUserFlag, dateRangeFlag;
    };
    const Case cases[] = {
        {P::kSourceTypes, P::kInventory, true, false, 4, {1, 2, 3}, 1, 1, 0},
        {P::kSources, P::kInventory, false, false, 5, {1, 2}, 1, 0, 0},
        {P::kTypes, P::kShareWithLease, true, true, 9, {1, 2}, 0, 1, 0},
        {P::kSourceTypes, P::kPrimaryShare, false, false, 115, {1, 2, 3}, 0, 0, 0},
        {P::kSources, P::kListOrder, true, true, 136, {1, 2}, 0, 1, 1},
        {P::kSourceTypes, P::kListOrder, false, false, 135, {1, 2, 3}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Both boxes are set in every case, checked or not, because their state would otherwise
        // carry over from the case before.
        d.click(c.radio).setChecked(P::kAsUser, c.asUser).setChecked(P::kOrderDateRange, c.dateRange);
        p.runs.clear();
        d.click(c.button);
        ASSERT_EQ(p.runs.size(), 1u);
        const Recorded& run = p.runs[0];
        EXPECT_EQ(run.id, c.report);
        EXPECT_EQ(run.selected, c.selected);
        // For three selected entries this becomes {1, 0, 0}: the date block hangs on the first
        // record alone.
        std::vector<int> onlyFirst(c.selected.size(), 0);
        onlyFirst[0] = 1;
        EXPECT_EQ(run.dateBlocks, onlyFirst);
        EXPECT_EQ(run.resetTotals, c.resetTotals);
        EXPECT_EQ(run.asUser, c.asUserFlag);
        EXPECT_EQ(run.dateRange, c.dateRangeFlag);
        for (size_t i = 1; i < run.flagged.size(); ++i) {
            EXPECT_EQ(run.flagged[i], 0) << i;
        }
        // The calendars give days only. The start becomes the first second of its day and the end
        // the last second of its day, so the whole of 8 March is inside the range.
        EXPECT_EQ(timeText(run.from), "2026-03-02 00:00:00");
        EXPECT_EQ(timeText(run.to), "2026-03-08 23:59:59");
    }
    // Nothing selected: nothing runs.
    SendDlgItemMessage(p.window(), P::kList, LB_SETSEL, FALSE, -1);
    p.runs.clear();
    d.click(P::kInventory);
    EXPECT_TRUE(p.runs.empty());
    // Called directly, an empty selection counts as success with nothing to do. This differs from
    // a refused date range, which the next test expects as E_UNEXPECTED.
    EXPECT_EQ(p.ReportWaterSourceTypeCreate(p.window(), 8), S_OK);
    EXPECT_TRUE(p.runs.empty());
}

TEST_P(ReportsPageTest, DateRangeButtonsRunTheirReportAndRefuseAnEndBeforeTheStart) {
    RecordingPage& p = record();
    p.onlyRecord = true;
    Dialog d = dialogOf(p);
    struct Case {
        int button;
        int endDay;   // start 10 March 2026
        LONG report;  // -1: refused
        // An empty text means the recorded dates are not compared, either because the run was
        // refused or, for report 102, because it is not given a date record that the page notes.
        const char* to;
    };
    const Case cases[] = {
        {P::kOrder, 9, -1, ""},
        {P::kOrder, 10, 100, "2026-03-10 23:59:59"},  // the same day passes
        {P::kSourceTypeUserOrder, 9, -1, ""},
        {P::kSourceUserOrder, 9, -1, ""},
        {P::kGateOrder, 9, -1, ""},
        {P::kLease, 9, 103, "2026-03-09 23:59:59"},  // no date check for the leases
        {P::kLeaseCurrent, 12, 126, "2026-03-12 23:59:59"},
        {P::kLeaseInventory, 12, 104, "2026-03-12 23:59:59"},
        {P::kVolume, 12, 113, "2026-03-12 00:00:00"},  // the volumes end at the end day's start
        {P::kUserOrderBalance, 9, 102, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        setCalendar(p.startCalendar(), 2026, 3, 10);
        setCalendar(p.endCalendar(), 2026, 3, c.endDay);
        p.runs.clear();
        // Boxes are collected across clicks, so they are cleared for each case. Otherwise the
        // count of exactly one would include the refusals before it.
        desk.clearBoxes();
        d.click(c.button);
        if (c.report < 0) {
            EXPECT_TRUE(p.runs.empty());
            ASSERT_EQ(desk.boxes().size(), 1u);
            EXPECT_EQ(desk.boxes()[0].caption, "Date Error");
            EXPECT_EQ(desk.boxes()[0].text, "You must select an Ending Date\nthat is greater than the Starting Date.");
            continue;
        }
        EXPECT_TRUE(desk.boxes().empty());
        ASSERT_EQ(p.runs.size(), 1u);
        EXPECT_EQ(p.runs[0].id, c.report);
        if (*c.to) {
            EXPECT_EQ(timeText(p.runs[0].from), "2026-03-10 00:00:00");
            EXPECT_EQ(timeText(p.runs[0].to), c.to);
        }
    }
    setCalendar(p.startCalendar(), 2026, 3, 10);
    setCalendar(p.endCalendar(), 2026, 3, 9);
    desk.clearBoxes();
    // Behind the button a refusal shows only as a box and no run. The direct call also shows the
    // code that comes back when the end lies before the start.
    EXPECT_EQ(p.ReportWaterSourceTypeCreate(p.window(), 7), E_UNEXPECTED);
}

TEST_P(ReportsPageTest, TheThresholdAndTheProjectionWarningDecideWhetherTheirReportRuns) {
    RecordingPage& p = record();
    p.onlyRecord = true;
    Dialog d = dialogOf(p);
    struct Case {
        const char* typed;  // null: confirmed as offered
        int button;         // IDOK or IDCANCEL
        double threshold;   // 0: nothing runs
    };
    for (const Case& c : {Case{nullptr, IDOK, 10.0}, Case{"25", IDOK, 25.0}, Case{"25", IDCANCEL, 0.0}}) {
        SCOPED_TRACE(c.typed ? c.typed : "as offered");
        // The handler is set before the click because the question is asked and answered inside
        // that click. It refers to `c` by reference, which is still alive then, and it is set anew
        // for each case.
        desk.onModal(1007, [&](Dialog& ask) {
            if (c.typed) ask.type(1044, c.typed);
            ask.click(c.button);
        });
        p.runs.clear();
        d.click(P::kPrimaryThreshold);
        // The cancelled case types 25 first, so it shows that a typed value is dropped on cancel
        // and that no run takes place with either 25 or the offered 10.
        if (c.threshold == 0.0) {
            EXPECT_TRUE(p.runs.empty());
            continue;
        }
        ASSERT_EQ(p.runs.size(), 1u);
        EXPECT_EQ(p.runs[0].id, 134);
        EXPECT_DOUBLE_EQ(p.runs[0].threshold, c.threshold);
    }
    desk.onModal(1007, [](Dialog& ask) { ask.click(IDCANCEL); });
    // Cancelling the question returns E_FAIL to a direct caller, unlike the S_OK for an empty
    // selection and the E_UNEXPECTED for a refused date range.
    EXPECT_EQ(p.ReportWaterSourceTypeCreate(p.window(), 37), E_FAIL);

    p.runs.clear();
    // The answer has to be in place before the click, since the warning box is answered while the
    // click is still being handled. After No nothing was recorded, so the Yes run below can expect
    // exactly one entry without clearing again.
    desk.answer(IDNO);
    d.click(P::kProjections);
    EXPECT_TRUE(p.runs.empty());
    ASSERT_FALSE(desk.boxes().empty());
    EXPECT_EQ(desk.boxes().back().caption, "Usage Projection Warning");
    desk.answer(IDYES);
    d.click(P::kProjections);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].id, 147);
}

// ---- the frame of every run

TEST_P(ReportsPageTest, AReportBuiltInCodeRunsThroughAFrameThatPutsTheEngineAndWriterBack) {
    bookMfcSQL* engine = report->pMfcSQL;
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(page->writer(), nullptr);
    // Switches a report must not change, set the other way from their defaults.
    engine->bWantTotals = TRUE;
    engine->bWantSubTotals = TRUE;
    engine->bTotalsAtEnd = FALSE;
    engine->bResultShow = FALSE;
    // The frame's address only serves as a parameter that is not null. A run without a record must
    // replace it, or a report that asks for its parameter would read a record that is not there.
    page->writer()->reportSetParm(&frame);  // left by an earlier run

    // The form with a second argument runs the statement built in code, even when that argument is
    // null, so this test installs no report files. The tests of the SQL files use the form that
    // takes the id alone.
    EXPECT_EQ(page->bookpageReportExecReport(reportid::MasterUserList, nullptr), S_OK);
    const std::string text = resultText();
    EXPECT_NE(text.find("Master User List"), std::string::npos) << text;
    EXPECT_LT(text.find("Abbott"), text.find("Baker"));
    EXPECT_NE(text.find("Moab"), std::string::npos);
    EXPECT_TRUE(engine->bWantTotals);
    EXPECT_TRUE(engine->bWantSubTotals);
    EXPECT_FALSE(engine->bTotalsAtEnd);
    EXPECT_FALSE(engine->bResultShow);
    EXPECT_EQ(engine->MfcSQLGetBookReport(), nullptr);
    EXPECT_EQ(page->writer()->reportGetParm(), nullptr);
    EXPECT_EQ(desk.cursor(), 32512);
    EXPECT_EQ(page->result().byEngine.hr, S_OK);

    // The labels have no statement in code; ids not served write nothing.
    struct Case {
        LONG id;
        LONG hr;
    };
    // These runs follow a successful one on purpose: its text must still be there unchanged after
    // each of them. Id 1 returns S_OK and yet writes nothing, while the other ids fail before they
    // touch the result.
    for (const Case& c : {Case{1, S_OK}, Case{2, E_UNEXPECTED}, Case{3, E_UNEXPECTED}, Case{101, E_UNEXPECTED},
                          Case{105, E_UNEXPECTED}, Case{141, E_UNEXPECTED}, Case{-1, E_UNEXPECTED}}) {
        EXPECT_EQ(page->bookpageReportExecReport(c.id, nullptr), c.hr) << c.id;
        EXPECT_EQ(resultText(), text) << c.id;
        EXPECT_EQ(desk.cursor(), 32512) << c.id;
    }
}

TEST_P(ReportsPageTest, WithoutAWriterEveryRunFailsAndAPendingRequestIsAnsweredWithTheFailure) {
    RecordingPage& p = record(false);
    for (LONG id : {0L, 1L, 4L}) EXPECT_EQ(p.bookpageReportExecReport(id, nullptr), E_UNEXPECTED) << id;
    // The form that takes the id alone reaches its report by another way, so the missing writer is
    // checked there separately.
    EXPECT_EQ(p.bookpageReportExecReport(reportid::MasterUserList), E_UNEXPECTED);
    _ODBCRslt request{};
    request.dwMark = kResultRequestMark;
    // S_OK here means the request was taken, not that the report succeeded. The failure of the run
    // is found in the request's own `byEngine.hr`, and the request must no longer be pending
    // afterwards.
    EXPECT_EQ(p.bookpageResultRequest(P::kUser, &request), S_OK);
    EXPECT_EQ(request.byEngine.hr, E_UNEXPECTED);
    EXPECT_EQ(p.pendingRequest(), nullptr);
    EXPECT_EQ(desk.cursor(), 32512);
    if (request.pText) CoTaskMemFree(request.pText);
}

// ---- the report SQL files

TEST_P(ReportsPageTest, TheEightReportFilesAreInstalledWhenMissingAndRunFromTheInstallDrive) {
    std::string why;
    // The return value counts the files written, so 8 also shows that the folder held none of them
    // before. A second call over complete files returns 0.
    ASSERT_EQ(quillard::installReportFiles(&why), 8) << why;
    // A file of the folder stays as the office left it.
    const std::string users = reportsFolder() + "/VantorelListUsers.sql";
    {
        std::ofstream out(users, std::ios::trunc);
        out << "select nameL as Last from users order by nameL;";
    }
    EXPECT_EQ(quillard::installReportFiles(&why), 0);
    // A file as an earlier version wrote it (its order left ties to the
    // database) is brought up to date; one edited from it stays.
    const auto put = [](const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    };
    const auto fileText = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string earlier =
        "select a.nameL as Last, a.nameF as First, a.nameM as M, a.addr_ln_1 as Address, b.name as City, c.abbrv as "
        "ST, a.zip as Zip\nfrom users a, city b, state c\nwhere b.cityID = a.cityID and c.stateID = a.stateID\norder "
        "by a.nameL, a.nameF, a.nameM;\n";
    const std::string label = reportsFolder() + "/VantorelListUsersLabel.sql";
    // Both files get the same text in each pass. In the first, the user list matches its own
    // earlier text and is replaced, which gives a count of 1, while the label file keeps it
    // because it was never that file's text. In the second, the added comment line is enough to
    // leave both alone, so the count is 0.
    for (const auto& [text, replaced] : {std::pair{earlier, true}, std::pair{earlier + "-- mine\n", false}}) {
        SCOPED_TRACE(replaced ? "as written" : "edited");
        put(users, text);
        put(label, text);  // another file's earlier text is the office's own here
        EXPECT_EQ(quillard::installReportFiles(&why), replaced ? 1 : 0) << why;
        EXPECT_EQ(fileText(users), replaced ? quillard::reportFile(quillard::reportid::MasterUserList)->text : text);
        EXPECT_EQ(fileText(label), text);
    }
    // The loop leaves the user list's text in the label file, so both files are set again before
    // the reports are run from them.
    put(users, "select nameL as Last from users order by nameL;");
    put(label, quillard::reportFile(quillard::reportid::MailingLabels)->text);

    struct Case {
        int button;  // 0: no button a person sees
        LONG id;
        // Either the report's title or a value from a row. "Abbott", "Gate 7" and "Primary" come
        // from the district's rows. "Master User List" appears although the file for it now holds
        // only a plain select, so that title does not come from the file.
        const char* shows;
    };
    const Case cases[] = {
        {P::kUser, 0, "Master User List"},
        {0, 1, "Abbott"},
        {P::kUserInventory, 2, "Master User Inventory List"},
        {P::kUserGate, 105, "Gate 7"},
        {0, 107, "Invalid Lease Inventory"},
        {P::kCategory, 108, "Primary"},
        {P::kCategoryNone, 109, "User's Category None"},
        {P::kInventoryExtra, 114, "Extra Inventories"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        report->pMfcSQL->bResultRecreate = TRUE;
        if (c.button) {
            // The Reports tab is chosen before each click because an earlier run may have left
            // another tab in front.
            Dialog(frame.m_hWnd).select(kReportId, "Reports");
            dialogOf(*page).click(c.button);
        } else {
            EXPECT_EQ(page->bookpageReportExecReport(c.id), S_OK);
        }
        EXPECT_EQ(page->result().byEngine.hr, S_OK);
        EXPECT_NE(resultText().find(c.shows), std::string::npos) << resultText();
        EXPECT_EQ(page->writer()->reportGetParm(), nullptr);
        EXPECT_EQ(report->pMfcSQL->MfcSQLGetBookReport(), nullptr);
    }
    EXPECT_TRUE(desk.boxes().empty());

    const std::string before = resultText();
    EXPECT_EQ(page->bookpageReportExecReport(3), E_UNEXPECTED);
    EXPECT_EQ(resultText(), before);

    // Report 105 runs with its record: first row 1, every user; the others with none.
    RecordingPage& p = record();
    for (LONG id : {0L, 105L, 108L}) EXPECT_EQ(p.bookpageReportExecReport(id), S_OK) << id;
    // One pair per run, in the order of the runs, so this also shows that the record of report 105
    // is gone again by the time report 108 asks for its titles.
    EXPECT_EQ(p.gateWriter()->gateRecords, (std::vector<std::pair<LONG, LONG>>{{0, 0}, {1, -1}, {0, 0}}));
}

TEST_P(ReportsPageTest, AReportFileTheDatabaseRefusesOrThatIsMissingReturnsTheFailure) {
    std::string why;
    ASSERT_EQ(quillard::installReportFiles(&why), 8) << why;
    {
        std::ofstream out(reportsFolder() + "/VantorelListCategory.sql", std::ios::trunc);
        out << "select nameL from nowhere;";
    }
    // A statement the database refuses leaves its message in the result, where the name of the
    // missing table can be found. A missing file, further down, is told in a message box instead.
    // Both return E_FAIL.
    EXPECT_EQ(page->bookpageReportExecReport(reportid::UsersCategory), E_FAIL);
    EXPECT_EQ(page->result().byEngine.hr, E_FAIL);
    EXPECT_NE(resultText().find("nowhere"), std::string::npos) << resultText();
    EXPECT_EQ(report->pMfcSQL->MfcSQLGetBookReport(), nullptr);

    std::filesystem::remove(reportsFolder() + "/VantorelListCategoryNone.sql");
    EXPECT_EQ(page->bookpageReportExecReport(reportid::UsersCategoryNone), E_FAIL);
    ASSERT_FALSE(desk.boxes().empty());
    EXPECT_EQ(desk.boxes().back().caption, "Report File");
    EXPECT_EQ(desk.cursor(), 32512);
}

// ---- result requests

TEST_P(ReportsPageTest, ATypedRequestWithTheMarkRunsTheButtonOverItsDatesAndGetsTheReportBack) {
    std::string why;
    ASSERT_EQ(quillard::installReportFiles(&why), 8) << why;
    RecordingPage& p = record();
    _ODBCRslt request{};
    request.dwMark = kResultRequestMark;
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month, so
    // this is 6 April 2026 and the end is 12 April. The inventory report gets these as whole days,
    // up to 23:59:59.
    request.stStart = SYSTEMTIME{2026, 4, 0, 6, 0, 0, 0, 0};
    request.stEnd = SYSTEMTIME{2026, 4, 0, 12, 0, 0, 0, 0};
    EXPECT_EQ(p.bookpageResultRequest(P::kInventory, &request), S_OK);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].id, 4);
    EXPECT_EQ(timeText(p.runs[0].from), "2026-04-06 00:00:00");
    EXPECT_EQ(timeText(p.runs[0].to), "2026-04-12 23:59:59");
    EXPECT_EQ(request.byEngine.hr, S_OK);
    EXPECT_EQ(p.pendingRequest(), nullptr);
    if (request.pText) CoTaskMemFree(request.pText);

    // "User": the report's text comes back with the request.
    _ODBCRslt user{};
    user.dwMark = kResultRequestMark;
    user.stStart.wYear = 0;  // leaves the calendars
    EXPECT_EQ(p.bookpageResultRequest(P::kUser, &user), S_OK);
    EXPECT_EQ(user.byEngine.hr, S_OK);
    ASSERT_NE(user.pText, nullptr);
    // A length of 0 is taken as not given, and the text is then measured up to its terminating
    // null.
    const std::string text(user.pText, user.nTextLen ? static_cast<size_t>(user.nTextLen) : std::strlen(user.pText));
    EXPECT_NE(text.find("Master User List"), std::string::npos) << text;
    EXPECT_NE(text.find("Baker"), std::string::npos);
    // The text belongs to the caller once the request is answered and has to be released with
    // CoTaskMemFree.
    CoTaskMemFree(user.pText);
    // Still the start day set by the first request: a start year of 0 does not move the calendars.
    EXPECT_EQ(dayText(calendarDate(p.startCalendar())), "2026-04-06");

    // "Primary Share" takes the request's own dates: one without an end has none.
    _ODBCRslt primary{};
    primary.dwMark = kResultRequestMark;
    primary.stStart = SYSTEMTIME{2026, 5, 0, 4, 6, 30, 0, 0};
    p.runs.clear();
    EXPECT_EQ(p.bookpageResultRequest(P::kPrimaryShare, &primary), S_OK);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].id, 115);
    // The time of day survives, 06:30 and not midnight, which shows that the dates did not pass
    // through the calendars. The end left at zero becomes a time of 0.
    EXPECT_EQ(timeText(p.runs[0].from), "2026-05-04 06:30:00");
    EXPECT_EQ(p.runs[0].to.GetTime(), 0);
    if (primary.pText) CoTaskMemFree(primary.pText);

    // Without the mark: the plain command, and the block is not touched.
    _ODBCRslt plain{};
    // A value no run returns, so any write to the block would show. The mark stays 0 here.
    plain.byEngine.hr = 12345;
    p.runs.clear();
    EXPECT_EQ(p.bookpageResultRequest(P::kInventory, &plain), S_OK);
    EXPECT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(plain.byEngine.hr, 12345);
    EXPECT_EQ(plain.pText, nullptr);
}

TEST_P(ReportsPageTest, ASecondRequestWhileOneIsPendingLeavesTheFirstAndRunsAsItsPlainCommand) {
    std::string why;
    ASSERT_EQ(quillard::installReportFiles(&why), 8) << why;
    RecordingPage& p = record();
    _ODBCRslt first{}, second{};
    first.dwMark = second.dwMark = kResultRequestMark;
    second.byEngine.hr = 12345;
    // While the threshold is asked for, a second request arrives for "User".
    desk.onModal(1007, [&](Dialog& ask) {
        EXPECT_EQ(p.pendingRequest(), &first);
        p.bookpageResultRequest(P::kUser, &second);
        ask.click(IDCANCEL);
    });
    // The handler above runs inside this call, while the threshold is being asked for. "User"
    // therefore finishes with `first` still pending and fills it. The cancel that follows runs no
    // threshold report and leaves that answer in place.
    EXPECT_EQ(p.bookpageResultRequest(P::kPrimaryThreshold, &first), S_OK);
    // "User" ran for the first request; the second got nothing.
    EXPECT_EQ(first.byEngine.hr, S_OK);
    ASSERT_NE(first.pText, nullptr);
    CoTaskMemFree(first.pText);
    EXPECT_EQ(second.byEngine.hr, 12345);
    EXPECT_EQ(second.pText, nullptr);
    EXPECT_EQ(p.pendingRequest(), nullptr);
}

// ---- the Order page's week

TEST_P(ReportsPageTest, TheCalendarsFollowTheWeekChosenOnTheOrderPage) {
    Dialog order = data->page("Order");
    order.click(bookpageOrder::kNextWeek);
    CTime start, end;
    // The expected week comes from the calendar's own helper and not from fixed dates, so the test
    // does not depend on the day it is run. Only the days are compared, not the times.
    bookCalendar::bookCalendarsGetNextWeek(&start, &end);
    SYSTEMTIME first{}, last{};
    ASSERT_TRUE(start.GetAsSystemTime(first));
    ASSERT_TRUE(end.GetAsSystemTime(last));
    EXPECT_EQ(dayText(calendarDate(page->startCalendar())), dayText(first));
    EXPECT_EQ(dayText(calendarDate(page->endCalendar())), dayText(last));

    order.click(bookpageOrder::kPreviousWeek);
    bookCalendar::bookCalendarsGetPreviousWeek(&start, &end);
    ASSERT_TRUE(start.GetAsSystemTime(first));
    EXPECT_EQ(dayText(calendarDate(page->startCalendar())), dayText(first));
}

// Parameterised tests run only through an instantiation, so without this line none of the tests
// above would be run on a database.
KESTRANE_ON_EACH_DATABASE(ReportsPageTest);
