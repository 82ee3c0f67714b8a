// The report book's "User Reports" page on a small district: the user
// search, the records its buttons build, the reports they run on each
// database, the "Year Stat" settings, result requests and the figures about
// one user.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bookpageorder.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookcalendar.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "databook.h"
#include "platform/memory.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/quillardreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "report/statementqueries.h"
#include "reportbookfixture.h"
#include "reportuserorders.h"
#include "testsupport/desktop.h"
#include "testsupport/eachdatabase.h"

namespace reportid = quillard::reportid;

// Inside a namespace of its own: the programs' tests are built together.
namespace userreportstest {

using quillardtest::DataBook;
using quillardtest::freshDatabase;
using testsupport::Dialog;
using testsupport::Items;
using testsupport::TestDatabase;
using testsupport::TestDesktop;
using P = bookpageSQLReportUser;
using reporttest::count;
using reporttest::has;
using reporttest::setCalendar;
using reporttest::timeText;

namespace {

// What a run was handed: report, user and the record's fields that matter.
struct Recorded {
    // The starting values matter where a kind of run fills few fields: a usage or label run leaves
    // recordUser and gate at 0, so a test must read 0 there as not copied, not as a user or gate
    // of that number.
    LONG id = -1;
    LONG user = 0;
    std::string record;  // the record's kind
    LONG recordUser = 0;
    // Shared by two kinds of record: a meter or meter order run puts its gateID here, a
    // certificate run its certificateID. Tests on reports 138 to 141 therefore read this field as
    // the certificate asked for.
    LONG gate = 0;
    CTime from, to;
    // In the order schedules, assessment billing, UoM order billing, active leases only; the tests
    // compare the four as one list, so the order is part of what they check.
    int flags[4] = {};  // the account status's boxes
    LONG hr = 0;
};

// The page with its runs recorded, on the book's free tab.
class RecordingPage : public bookpageSQLReportUser {
public:
    using bookpageSQLReportUser::bookpageReportExecReport;
    using bookpageSQLReportUser::bookpageSQLReportUser;
    // In the order the runs ended, since a run is added after the real executor has returned.
    // Tests clear it before each step and then expect exactly one entry.
    std::vector<Recorded> runs;
    // What hasBillingPage answers. It starts false, so a test that wants the billing sections
    // asked of this page has to switch it on before the run.
    bool billingPage = false;
    std::vector<LONG> sections;

    // Copies the fields of interest out of the record, then lets the real executor do the work, so
    // one call shows both what the page built and whether its SQL runs. The record comes as a bare
    // pointer and the id alone tells its type: a new report needs its id in the right branch here,
    // and the ids whose branch reads a field must not be called with a null record.
    LONG bookpageReportExecReport(LONG id, LONG userID, void* record) override {
        Recorded run;
        run.id = id;
        run.user = userID;
        if (id == 54) {
            auto* r = static_cast<_ReportIDMeter*>(record);
            run.record = "meter";
            run.recordUser = r->userID;
            run.gate = r->gateID;
            run.from = r->from;
            run.to = r->to;
        } else if (id == 130) {
            auto* r = static_cast<_ReportIDMeterOrder*>(record);
            run.record = "meter order";
            run.recordUser = r->userID;
            run.gate = r->gateID;
            run.from = r->from;
            run.to = r->to;
        } else if (id == 144) {
            auto* r = static_cast<_ReportIDUserStatus*>(record);
            run.record = "status";
            run.recordUser = r->userID;
            run.from = r->from;
            run.to = r->to;
            // These four lines fix the order of the flags: a record with just the last two boxes
            // set becomes 0, 0, 1, 1.
            run.flags[0] = r->includeSchedules;
            run.flags[1] = r->includeAssessmentBilling;
            run.flags[2] = r->includeUoMOrderBilling;
            run.flags[3] = r->activeLeasesOnly;
        } else if (id == 55 || id == 145 || id == 146) {
            run.record = "user";
            run.recordUser = static_cast<_ReportIDUser*>(record)->userID;
        } else if (id >= 138 && id <= 141) {
            auto* r = static_cast<_ReportIDCertificate*>(record);
            run.record = "certificate";
            run.recordUser = r->userID;
            run.gate = r->certificateID;
        } else if (id >= 148 && id <= 151) {
            // The kind alone is noted for the usage and label records; no field of theirs is read,
            // which is why recordUser keeps its 0.
            run.record = "usage";
        } else if (id >= 152 && id <= 155) {
            run.record = "label";
        }
        // The class name in the call is needed: without it the virtual call would come straight
        // back to this override and never end. The fields above are copied before it, so they show
        // the record as the page handed it over, even where the run then changes it, as 138 to 141
        // do with firstRow.
        run.hr = bookpageSQLReportUser::bookpageReportExecReport(id, userID, record);
        runs.push_back(run);
        return run.hr;
    }

protected:
    // Takes the place of the page's own test for a billing page, so the account status can be run
    // with the sections on and off without depending on which pages the book holds.
    bool hasBillingPage() const override { return billingPage; }
    // Notes the section asked for and writes a short marker instead of real billing. The marker
    // goes in at the selection of the book's own result view, so its place in the text shows when
    // the section was asked for relative to the order lines. Without a view the id is still noted
    // and the answer is still S_OK.
    LONG billingSection(LONG id, LONG, const _ReportIDUserStatus&) override {
        sections.push_back(id);
        if (auto* view = dynamic_cast<BookSQL*>(m_pBook)->pPageRslt->pRichEdit)
            view->GetRichEditCtrl().ReplaceSel(id == 112 ? "[assessment billing]" : "[uom billing]", FALSE);
        return S_OK;
    }
};

// Users 1 Abbott (two used holdings, a lease with a certificate text and no
// order), 2 Baker (a holding with only a 0.0 order, a used lease), 3 O'Brien
// (a holding used only through its extra inventory; a lease without a
// certificate text, used only through its extra inventory).
class UserReportsTest : public reporttest::ReportBookFixture {
protected:
    void SetUp() override {
        ReportBookFixture::SetUp();
        // A skip inside the base SetUp returns from that function only, so without this test the
        // code below would go on to open a book with no database behind it.
        if (IsSkipped()) return;
        // The tests use row ids as plain numbers, counted from 1 in the order of these inserts, so
        // a new row belongs after the last one of its table. Holdings 1 and 2 are Abbott's, 3
        // Baker's, 4 O'Brien's. Lease 1 is Baker's of holding 1, lease 2 O'Brien's of holding 2,
        // lease 3 Abbott's of holding 3. Inventory 1 hangs on holding 4, inventory 2 on lease 2.
        // Orders run from 1 to 8; order 7 is the one of 2025.
        openBook({
            "insert into state (name, abbrv) values ('Utah', 'UT')",
            "insert into city (name, stateID) values ('Moab', 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
            "('Abbott', 'Ann', 'A', '1 Canal Rd', '84532', 1, 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
            "('Baker', 'Ben', 'B', '2 Ditch Ln', '84532', 1, 1)",
            "insert into users (nameL, nameF, nameM, addr_ln_1, zip, cityID, stateID) values "
            "('O''Brien', 'Pat', '', '3 Weir St', '84532', 1, 1)",
            "insert into WaterSource (name) values ('North Canal')",
            "insert into WaterType (name, shareAllocation) values ('Class A', 2.5)",
            "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) values (1, 1, 1.5)",
            "insert into WaterShareCategory (name, abbrv) values ('Primary', 'P')",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) "
            "values (1, 1, 10.0, 25.0, 1)",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) "
            "values (1, 1, 4.0, 10.0, 1)",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) "
            "values (2, 1, 6.0, 15.0, 1)",
            "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt, watersharecategoryID) "
            "values (3, 1, 2.0, 5.0, 1)",
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, certificate) "
            "values (1, 2, 3.0, 7.5, 'L-100')",
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt) values (2, 3, 1.0, 2.5)",
            "insert into WaterLease (watertypeuserID, userID, waterShares, waterAcreFt, certificate) "
            "values (3, 1, 2.0, 5.0, 'L-300')",
            "insert into Inventory (watertypeuserID, waterleaseID, inventory) values (4, -1, 4.0)",
            "insert into Inventory (watertypeuserID, waterleaseID, inventory) values (-1, 2, 2.0)",
            // Abbott's orders: 10.0 entered at 2.0, 5.0 at 2.5, one of the year before, one early in the year.
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (1, -1, -1, 1, 10.0, 2.0, '2026-03-02 00:00:00', "
            "'2026-03-08 23:59:59')",
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (2, -1, -1, 1, 5.0, 2.5, '2026-06-01 00:00:00', "
            "'2026-06-07 23:59:59')",
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (3, -1, -1, 1, 0.0, 2.5, '2026-03-02 00:00:00', "
            "'2026-03-08 23:59:59')",
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (-1, -1, 1, 1, 4.0, 2.5, '2026-04-01 00:00:00', "
            "'2026-04-07 23:59:59')",
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (-1, 1, -1, 1, 3.0, 2.5, '2026-05-01 00:00:00', "
            "'2026-05-07 23:59:59')",
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (-1, 2, 2, 1, 2.0, 2.5, '2026-05-01 00:00:00', "
            "'2026-05-07 23:59:59')",
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (1, -1, -1, 1, 7.75, 2.5, '2025-12-20 00:00:00', "
            "'2025-12-27 23:59:59')",
            "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
            "shareAllocation, strt_dt, end_dt) values (1, -1, -1, 1, 6.25, 2.5, '2026-01-01 00:00:00', "
            "'2026-01-03 23:59:59')",
            // Certificates: two of Abbott's, one of Baker's.
            "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo) values "
            "(1, -1, 'C-1', 10.0, '2026-01-05 00:00:00')",
            "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo) values "
            "(1, -1, 'C-2', 4.0, '2026-01-06 00:00:00')",
            "insert into watercertificate (userIDTo, userIDFrom, certificateName, amtShares, dtTo) values "
            "(2, -1, 'C-3', 6.0, '2026-01-07 00:00:00')",
            "insert into watercertificateinventory (watercertificateID, watertypeuserID) values (1, 1)",
            "insert into watercertificateinventory (watercertificateID, watertypeuserID) values (2, 2)",
            "insert into watercertificateinventory (watercertificateID, watertypeuserID) values (3, 3)",
            "insert into watercertificatehist (watercertificateID, certificateName, amtShares, updt_dt) values "
            "(1, 'C-1', 8.5, '2025-01-01 00:00:00')",
            "insert into watercertificatehist (watercertificateID, certificateName, amtShares, updt_dt) values "
            "(1, 'C-1', 9.5, '2025-06-01 00:00:00')",
            "insert into watercertificatecomment (watercertificateID, seq, certificatecomment) values "
            "(1, 1, 'Split from the old ditch')",
            "insert into Certificate (watertypeuserID, name) values (1, 'HC-1')",
            "insert into WaterGate (name) values ('Gate 7')",
            "insert into WaterGateUser (watergateID, userID) values (1, 1)",
            "insert into WaterMeterReadings (watergateID, watermeterreading, waterUoMvolume, strt_dt, end_dt) "
            "values (1, 1234.0, 12.0, '2026-03-02 00:00:00', '2026-03-04 00:00:00')",
        });
        // A fatal failure in openBook likewise ends only openBook; stopping here keeps the next
        // line from reaching through a report book that was not set up.
        if (HasFatalFailure()) return;
        page = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
        ASSERT_NE(page, nullptr);
    }
    // A recording page on the book's free tab, on view.
    RecordingPage& record(bool withWriter = true) { return recordWith<RecordingPage>(withWriter); }
    void showUserReports() { showPage("User Reports"); }
    // Runs a report of the book's page with its record; the result text.
    std::string run(LONG id, LONG user, void* record) {
        // An EXPECT, not an ASSERT, so a failed run still returns whatever text there is and the
        // caller's own checks can print it.
        EXPECT_EQ(page->bookpageReportExecReport(id, user, record), S_OK) << id;
        return resultText();
    }

    bookpageSQLReportUser* page = nullptr;
};

}  // namespace

// ---- the page and the user search

TEST_P(UserReportsTest, TheFifthTypedCharacterSearchesAndKeepsTheTextAndTheCaret) {
    showUserReports();
    Dialog d(page->window());
    ASSERT_TRUE(d.shown());
    // No user is chosen yet, and the buttons that need one stay off until a choice is made in the
    // list.
    for (int id : P::kUserButtons) EXPECT_FALSE(d.enabled(id)) << id;
    for (int hidden :
         {P::kCertificates, P::kCertificatesLeases, P::kIncludeSchedules, P::kPrimaryUsedLabel, P::kLeaseUnusedLabel})
        EXPECT_FALSE(d.visible(hidden)) << hidden;

    // Four characters are one short of a search: both the list and the count stay empty, the count
    // being blank and not 0.
    d.type(P::kUserList, "Abbo");
    EXPECT_TRUE(d.items(P::kUserList).empty());
    EXPECT_EQ(d.text(P::kCount), "");
    d.type(P::kUserList, "Abbot");
    EXPECT_EQ(d.items(P::kUserList), Items{"Abbott, Ann A"});
    EXPECT_EQ(d.text(P::kUserList), "Abbot");
    // Filling a combo box can select or move its edit text, and the next key typed would then
    // overwrite the name. Start and end both at 5 mean a caret behind the fifth character with
    // nothing selected.
    DWORD start = 0, end = 0;
    SendDlgItemMessage(page->window(), P::kUserList, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start),
                       reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 5u);
    EXPECT_EQ(end, 5u);
    EXPECT_EQ(d.text(P::kCount), "1");

    // A choice enables the user buttons; emptying the field drops it.
    d.select(P::kUserList, "Abbott, Ann A");
    EXPECT_EQ(page->currentUser(), 1);
    for (int id : P::kUserButtons) EXPECT_TRUE(d.enabled(id)) << id;
    // One character typed and taken back leaves the field empty without a search on the way; that
    // alone must drop user 1 to -1 and switch the buttons off, so that no report runs for a name
    // no longer on view.
    d.type(P::kUserList, "x").key(P::kUserList, VK_BACK);
    EXPECT_EQ(d.text(P::kUserList), "");
    EXPECT_EQ(page->currentUser(), -1);
    for (int id : P::kUserButtons) EXPECT_FALSE(d.enabled(id)) << id;

    // Typed wildcards match only themselves; a quote is a quote.
    d.type(P::kUserList, "Ab%tt");
    // Five characters, so the search does run. Were the percent sign passed on as a wildcard, this
    // would match Abbott; the empty list shows it is compared as a plain character.
    EXPECT_TRUE(d.items(P::kUserList).empty());
    // An unescaped quote would end the SQL text early and the statement would fail. The entry
    // found also shows how a name without a middle initial is put together, with no blank after
    // Pat.
    d.type(P::kUserList, "O'Bri");
    EXPECT_EQ(d.items(P::kUserList), Items{"O'Brien, Pat"});
}

TEST_P(UserReportsTest, FindWithAnEmptyFieldAsksForTheFullListAndNoKeepsTheList) {
    showUserReports();
    Dialog d(page->window());
    d.type(P::kUserList, "Baker");
    ASSERT_EQ(d.items(P::kUserList), Items{"Baker, Ben B"});
    // Empties the field without typing, so the list of the last search is still there for the No
    // answer to keep.
    SetDlgItemText(page->window(), P::kUserList, "");
    desk.clearBoxes();
    // The answer has to be set before the click, because the question is asked and answered inside
    // it.
    desk.answer(IDNO);
    d.click(P::kFind);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "User List");
    EXPECT_EQ(desk.boxes()[0].text,
              "You are requesting a 'full' User list.\nA 'full' list may take some time.\n\n"
              "Are you sure you want the full list ?");
    EXPECT_EQ(d.items(P::kUserList), Items{"Baker, Ben B"});
    EXPECT_EQ(d.text(P::kCount), "1");

    // After Yes the list holds all three users by last name and the count follows it; the earlier
    // single entry is replaced, not added to.
    desk.answer(IDYES);
    d.click(P::kFind);
    EXPECT_EQ(d.items(P::kUserList), (Items{"Abbott, Ann A", "Baker, Ben B", "O'Brien, Pat"}));
    EXPECT_EQ(d.text(P::kCount), "3");
}

// ---- the request codes

TEST_P(UserReportsTest, EachRequestCodeHandsItsReportUserAndRecordOnAndEverySqlRuns) {
    RecordingPage& p = record();
    Dialog d(p.window());
    d.type(P::kUserList, "Baker");
    d.select(P::kUserList, "Baker, Ben B");
    ASSERT_EQ(p.currentUser(), 2);
    // The calendars give days only. The tests below rely on the page to turn 1 and 31 March into a
    // range from midnight to the last second of the closing day.
    setCalendar(p.startCalendar(), 2026, 3, 1);
    setCalendar(p.endCalendar(), 2026, 3, 31);
    struct Case {
        UINT code;
        LONG report;
        LONG user;  // the executor's user argument
        const char* record;
        LONG recordUser;
    };
    // The third column is passed to ReportUserCreate and expected again at the executor; the last
    // is expected inside the record. They differ for 0x36: the argument is -1, yet the record
    // names user 2, so that record takes its user from the page's choice and not from the
    // argument.
    const Case cases[] = {
        {0x21, 130, 2, "meter order", 2}, {0x2A, 144, 2, "status", 2}, {0x2B, 145, 2, "user", 2},
        {0x2C, 146, 2, "user", 2},        {0x2E, 148, -1, "usage", 0}, {0x2F, 149, -1, "usage", 0},
        {0x30, 150, -1, "usage", 0},      {0x31, 151, -1, "usage", 0}, {0x32, 152, -1, "label", 0},
        {0x33, 153, -1, "label", 0},      {0x34, 154, -1, "label", 0}, {0x35, 155, -1, "label", 0},
        {0x36, 54, -1, "meter", 2},       {0x38, 55, 2, "user", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        // Cleared for each code, so that the count of one below proves a code starts a single
        // report and not a second one as well.
        p.runs.clear();
        EXPECT_EQ(p.ReportUserCreate(p.window(), c.user, c.code), S_OK);
        ASSERT_EQ(p.runs.size(), 1u);
        const Recorded& r = p.runs[0];
        EXPECT_EQ(r.id, c.report);
        EXPECT_EQ(r.user, c.user);
        EXPECT_EQ(r.record, c.record);
        // A 0 in the table stands for the usage and label records, whose user is not copied, so
        // there is nothing to compare.
        if (c.recordUser) {
            EXPECT_EQ(r.recordUser, c.recordUser);
        }
        // The run went through the real executor, so S_OK means that the report's SQL was accepted
        // by the database under test, not just that the record was built.
        EXPECT_EQ(r.hr, S_OK) << resultText();
        // These three are the runs of this table that copy dates. The end must reach 23:59:59, or
        // whatever falls on 31 March after midnight would be lost.
        if (c.report == 54 || c.report == 130 || c.report == 144) {
            EXPECT_EQ(timeText(r.from), "2026-03-01 00:00:00");
            EXPECT_EQ(timeText(r.to), "2026-03-31 23:59:59");
        }
        // -1 asks for no single gate. The status record has no gate copied and is left out here.
        if (c.report == 54 || c.report == 130) {
            EXPECT_EQ(r.gate, -1);
        }
    }
    // The certificate kinds, each with the page's user and no single certificate.
    for (auto [kind, report] :
         {std::pair{38u, 138L}, std::pair{39u, 139L}, std::pair{40u, 140L}, std::pair{58u, 141L}}) {
        // The kinds are written in decimal but fall in the same range as the codes above: 38 is
        // 0x26, 40 is 0x28 and 58 is 0x3A.
        SCOPED_TRACE(report);
        p.runs.clear();
        EXPECT_EQ(p.ReportWaterCertificatesCreate(p.window(), 2, kind), S_OK);
        ASSERT_EQ(p.runs.size(), 1u);
        EXPECT_EQ(p.runs[0].id, report);
        EXPECT_EQ(p.runs[0].recordUser, 2);
        // This is the certificateID of the record; 0 leaves the report to go by the user alone.
        EXPECT_EQ(p.runs[0].gate, 0);
        EXPECT_EQ(p.runs[0].hr, S_OK) << resultText();
    }
    // Codes and kinds of no report run nothing.
    p.runs.clear();
    // A code without a report also answers S_OK, so the return value does not tell whether
    // anything ran; the empty list of runs does. 0x37 lies between two codes in use, and 41 just
    // after the kinds 38 to 40.
    EXPECT_EQ(p.ReportUserCreate(p.window(), 2, 0x37), S_OK);
    EXPECT_EQ(p.ReportWaterCertificatesCreate(p.window(), 2, 41), S_OK);
    EXPECT_TRUE(p.runs.empty());

    // "User Meter Reading" with no entry selected: every user.
    Dialog(frame.m_hWnd).select(kReportId, "Recorded");  // the runs brought "Result" to the front
    // In Win32 this message clears the selection without sending CBN_SELCHANGE, so the page is not
    // told of the change before the button is pressed.
    SendDlgItemMessage(p.window(), P::kUserList, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    p.runs.clear();
    d.click(P::kMeterReading);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].recordUser, -1);
}

TEST_P(UserReportsTest, TheButtonsReadTheYearStatBoxesAndYearStatNeedsAUser) {
    RecordingPage& p = record();
    Dialog d(p.window());
    d.setChecked(P::kIncludeBilling, false)
        .setChecked(P::kIncludeUoMBilling, true)
        .setChecked(P::kActiveLeasesOnly, true);
    p.runs.clear();
    // Sent to the page itself and not through the button, so the handler has to check for a user
    // on its own, whatever state the button is in.
    SendMessage(p.window(), WM_COMMAND, P::kYearStat, 0);  // no user chosen
    EXPECT_TRUE(p.runs.empty());
    d.type(P::kUserList, "Abbott");
    d.select(P::kUserList, "Abbott, Ann A");
    d.click(P::kYearStat);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].recordUser, 1);
    // Schedules comes first and reads 0 though this test never touches its box; then billing off,
    // UoM billing on and active leases on, as set above. The boxes are read at the click, since
    // they were set before the user was chosen.
    EXPECT_EQ(std::vector<int>(p.runs[0].flags, p.runs[0].flags + 4), (std::vector<int>{0, 0, 1, 1}));
}

TEST_P(UserReportsTest, TheYearStatBoxesReadAndKeepTheirSettings) {
    // Only "Include Schedules" is stored; the others read as their defaults.
    QuillardApp.writeProfileString("YearStatIncludeSchedules", "0");
    showUserReports();
    Dialog d(page->window());
    EXPECT_FALSE(d.checked(P::kIncludeSchedules));
    EXPECT_TRUE(d.checked(P::kIncludeBilling));
    EXPECT_TRUE(d.checked(P::kIncludeUoMBilling));
    EXPECT_FALSE(d.checked(P::kActiveLeasesOnly));

    // The schedules box is hidden, so it is set by its id and not through the dialog helper. It
    // now differs from the stored 0, which is what lets the checks below tell reading from
    // writing.
    CheckDlgButton(page->window(), P::kIncludeSchedules, BST_CHECKED);
    d.setChecked(P::kIncludeBilling, false).setChecked(P::kActiveLeasesOnly, true);
    // Going to another tab is what stores the boxes; there is no save button to press.
    Dialog(frame.m_hWnd).select(kReportId, "Query");
    // Still 0 although the box was checked: leaving the page does not write this one. The fallback
    // x, which is no valid setting, would show up if a value had never been stored.
    EXPECT_EQ(QuillardApp.getProfileString("YearStatIncludeSchedules", "x").str(), "0");
    EXPECT_EQ(QuillardApp.getProfileString("YearStatIncludeAssessmentBilling", "x").str(), "0");
    EXPECT_EQ(QuillardApp.getProfileString("YearStatIncludeUoMOrderBilling", "x").str(), "1");
    EXPECT_EQ(QuillardApp.getProfileString("YearStatActiveLeasesOnly", "x").str(), "1");
    showUserReports();
    // The check mark set by hand is gone, so the box was read again from its setting on return and
    // not simply left as it stood.
    EXPECT_FALSE(d.checked(P::kIncludeSchedules));
    EXPECT_FALSE(d.checked(P::kIncludeBilling));
    EXPECT_TRUE(d.checked(P::kActiveLeasesOnly));
}

// ---- the executor's frame

TEST_P(UserReportsTest, TheExecutorRefusesWhatItCannotServeAndAnswersARequestEitherWay) {
    ASSERT_NE(page->writer(), nullptr);
    bookMfcSQL* engine = report->pMfcSQL;
    // Each switch gets a known value, with totals on and the rest off, so that a run which changes
    // one and does not put it back is caught by the checks further down.
    engine->bWantTotals = TRUE;
    engine->bTotalsAtEnd = FALSE;
    engine->bResultRecreate = FALSE;
    engine->bResultShow = FALSE;
    _ReportIDUser user;
    user.userID = 1;
    // Ids this executor does not serve, tried with a good record so that the id is the one reason
    // to refuse. 112 is the id under which the account status asks for its assessment billing
    // section; it is no report of its own here.
    for (LONG id : {142L, 147L, 1000L, 112L})
        EXPECT_EQ(page->bookpageReportExecReport(id, 1, &user), E_UNEXPECTED) << id;
    // The ids that read their record refuse to run without one.
    for (LONG id : {54L, 55L, 130L, 138L, 141L, 144L, 146L})
        EXPECT_EQ(page->bookpageReportExecReport(id, 1, nullptr), E_UNEXPECTED) << id;
    EXPECT_EQ(page->bookpageReportExecReport(reportid::Certificates, 1), E_UNEXPECTED);
    // Nothing was written by the refused calls: a refusal comes before the report's first line of
    // output.
    EXPECT_EQ(resultText(), "");
    // A run puts every switch back but the result page, which the
    // certificate reports 138 to 140, 145 and 146 leave on. Each of 138 to
    // 141 sets its record's first-row flag (a user without certificates: no
    // row clears it).
    _ReportIDCertificate certificate;
    // No user has id 99, so the reports run without rows. That keeps firstRow as the run set it,
    // since the first row would clear it.
    certificate.userID = 99;
    certificate.certificateID = 0;
    for (LONG id : {138L, 139L, 140L, 141L}) {
        // Reset on each pass, because 138 to 140 leave it on; without this, 141 would find it on
        // from the run before and its own behaviour could not be seen.
        engine->bResultShow = FALSE;
        certificate.firstRow = 0;
        EXPECT_EQ(page->bookpageReportExecReport(id, 99, &certificate), S_OK);
        EXPECT_EQ(certificate.firstRow, 1) << id;
        EXPECT_TRUE(engine->bWantTotals) << id;
        EXPECT_FALSE(engine->bTotalsAtEnd) << id;
        EXPECT_FALSE(engine->bResultRecreate) << id;
        // Expected on for 138, 139 and 140 and off for 141, the one certificate report of the four
        // that puts this switch back as well.
        EXPECT_EQ(engine->bResultShow, id != 141) << id;
    }
    for (LONG id : {145L, 146L}) {
        engine->bResultShow = FALSE;
        EXPECT_EQ(page->bookpageReportExecReport(id, 99, &user), S_OK);
        EXPECT_TRUE(engine->bWantTotals) << id;
        EXPECT_FALSE(engine->bResultRecreate) << id;
        EXPECT_TRUE(engine->bResultShow) << id;
    }
    // A run leaves neither itself with the engine nor its parameter with the writer, so the next
    // report starts without anything of the last one.
    EXPECT_EQ(engine->MfcSQLGetBookReport(), nullptr);
    EXPECT_EQ(page->writer()->reportGetParm(), nullptr);
    EXPECT_EQ(desk.cursor(), 32512);

    // Without a writer nothing runs; a request is answered with the refusal.
    RecordingPage& p = record(false);
    _ODBCRslt request{};
    request.dwMark = kResultRequestMark;
    request.nUserID = 2;
    // Two results are kept apart: the call answers S_OK because the request was handled, while the
    // refusal of the report itself travels in the request's byEngine.hr.
    EXPECT_EQ(p.bookpageResultRequest(P::kTransfers, &request), S_OK);
    // The request's user becomes the page's user, although nothing was chosen in the list.
    EXPECT_EQ(p.currentUser(), 2);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].hr, E_UNEXPECTED);
    EXPECT_EQ(request.byEngine.hr, E_UNEXPECTED);
    // The page must let go of the request before it returns, as the request is a local of the
    // caller and is gone soon after.
    EXPECT_EQ(p.pendingRequest(), nullptr);
    // The text belongs to whoever made the request and is freed with the COM allocator; after a
    // refusal there may be none.
    if (request.pText) CoTaskMemFree(request.pText);
}

TEST_P(UserReportsTest, ARequestTakesItsDatesAndUserAndGetsTheReportText) {
    RecordingPage& p = record();
    // A day in February, so that a start wrongly taken from the calendar would show up in the
    // record below.
    setCalendar(p.startCalendar(), 2026, 2, 1);
    _ODBCRslt request{};
    request.dwMark = kResultRequestMark;
    request.nUserID = 1;
    // In SYSTEMTIME the third member is the day of the week, so the 31 in fourth place is the day:
    // 31 March 2026.
    request.stEnd = SYSTEMTIME{2026, 3, 0, 31, 0, 0, 0, 0};  // no start date
    EXPECT_EQ(p.bookpageResultRequest(P::kMeterOrder, &request), S_OK);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].recordUser, 1);
    // A missing start becomes time 0, which leaves the range open at the beginning; the calendar's
    // 1 February is not used in its place.
    EXPECT_EQ(p.runs[0].from.GetTime(), 0);
    // The end is taken as given, at midnight, and is not stretched to 23:59:59 as a day from the
    // end calendar is.
    EXPECT_EQ(timeText(p.runs[0].to), "2026-03-31 00:00:00");
    EXPECT_EQ(request.byEngine.hr, S_OK);
    ASSERT_NE(request.pText, nullptr);
    // A length of 0 is read as not given, and the text is then measured up to its closing zero.
    const std::string text(request.pText,
                           request.nTextLen ? static_cast<size_t>(request.nTextLen) : std::strlen(request.pText));
    EXPECT_TRUE(has(text, "Meter Orders")) << text;
    CoTaskMemFree(request.pText);
    // The start calendar kept its day.
    SYSTEMTIME start{};
    SendMessage(p.startCalendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&start));
    EXPECT_EQ(start.wMonth, 2);

    // A control of no report answers S_FALSE.
    _ODBCRslt none{};
    none.dwMark = kResultRequestMark;
    // The reverse of a refused report: here the call itself fails with E_UNEXPECTED, and the
    // S_FALSE is found in the request.
    EXPECT_EQ(p.bookpageResultRequest(4242, &none), E_UNEXPECTED);
    EXPECT_EQ(none.byEngine.hr, S_FALSE);
    EXPECT_EQ(p.pendingRequest(), nullptr);
}

// ---- the certificate reports

TEST_P(UserReportsTest, TheCertificateReportsListWhatTheirUserAndCertificateAsk) {
    _ReportIDCertificate r;
    r.database = report->m_pDatabase;

    // 138 with a certificate id: that certificate only, and the user's comments under it.
    r.userID = 1;
    r.certificateID = 2;
    std::string text = run(reportid::Certificates, 1, &r);
    // The text is split at this heading because the comments go by user and not by the certificate
    // asked for. The comment belongs to C-1, so C-1 may be named below the heading while the list
    // above it must show C-2 alone.
    const size_t comments = text.find("Water Certificate Comments");
    ASSERT_NE(comments, std::string::npos) << text;
    EXPECT_TRUE(has(text.substr(0, comments), "C-2")) << text;
    EXPECT_FALSE(has(text.substr(0, comments), "C-1")) << text;
    EXPECT_FALSE(has(text, "C-3")) << text;
    EXPECT_TRUE(has(text, "Split from the old ditch")) << text;
    // Without a user: every certificate, and no comments.
    r.userID = -1;
    r.certificateID = 0;
    text = run(reportid::Certificates, -1, &r);
    EXPECT_TRUE(has(text, "C-1") && has(text, "C-2") && has(text, "C-3")) << text;
    EXPECT_FALSE(has(text, "Split from")) << text;

    // 140: the orders on Abbott's certificates, one sub-totals line and one totals line after the last row.
    r.userID = 1;
    // certificateID is still 0 from the step before, so both of Abbott's certificates are covered.
    text = run(reportid::CertificateOrders, 1, &r);
    EXPECT_EQ(count(text, "Sub-Totals"), 1u) << text;
    // The blanks around the word keep this from counting the sub-totals line too, where a hyphen
    // stands in front of Totals.
    EXPECT_EQ(count(text, " Totals "), 1u) << text;
    EXPECT_GT(text.find("Sub-Totals"), text.find("C-2")) << text;
    EXPECT_TRUE(has(text, "6.25")) << text;
    EXPECT_FALSE(has(text, "C-3")) << text;

    // 141: the list, then the history newest first, on one page without totals.
    text = run(reportid::CertificateHistory, 1, &r);
    // The plural keeps the two headings apart: the history's heading has Certificate without an s,
    // so this search cannot land on it.
    const size_t list = text.find("Water Certificates");
    const size_t history = text.find("Water Certificate Inventory History");
    ASSERT_NE(list, std::string::npos) << text;
    ASSERT_NE(history, std::string::npos) << text;
    EXPECT_LT(list, history);
    // Both searches start at the history heading, so amounts in the list above cannot match. 9.5
    // was stored in June 2025 and 8.5 in January, hence 9.5 comes first.
    EXPECT_LT(text.find("9.5", history), text.find("8.5", history)) << text;
    EXPECT_FALSE(has(text.substr(history), "Totals")) << text;

    // 145 and 146: the certificates of holdings and of leases; a lease without a text is left out.
    _ReportIDUser all;
    text = run(reportid::HoldingCertificates, -1, &all);
    EXPECT_TRUE(has(text, "HC-1")) << text;
    text = run(reportid::LeaseCertificates, -1, &all);
    EXPECT_TRUE(has(text, "L-100")) << text;
    EXPECT_TRUE(has(text, "L-300")) << text;
    _ReportIDUser obrien;
    obrien.userID = 3;  // O'Brien's lease has no certificate text
    text = run(reportid::LeaseCertificates, 3, &obrien);
    EXPECT_FALSE(has(text, "L-")) << text;
    // Looking for the source as well shows that O'Brien's lease is left out as a row, and not
    // listed with an empty certificate.
    EXPECT_FALSE(has(text, "North Canal")) << text;
}

// ---- the user and date-range reports

TEST_P(UserReportsTest, TheAccountStatusCoversTheWholeCalendarYearOfItsStart) {
    bookMfcSQL* engine = report->pMfcSQL;
    engine->bResultRecreate = FALSE;
    _ReportIDUserStatus r;
    // The range is one week in March, yet lines from January and June are expected below: the year
    // of the start decides and the week is widened to it. The order that ended on 27 December 2025
    // stays out.
    r.from = CTime(2026, 3, 15, 0, 0, 0);
    r.to = CTime(2026, 3, 21, 23, 59, 59);
    r.userID = 1;
    r.includeAssessmentBilling = 1;
    r.includeUoMOrderBilling = 1;
    const std::string all = run(reportid::AccountStatus, 1, &r);
    EXPECT_TRUE(has(all, "Account Current Status")) << all;
    // The order lines follow the statement.
    ASSERT_NE(all.find("Orders : "), std::string::npos) << all;
    // The statement ahead of this point has figures of its own, so the amounts are looked for from
    // the order lines on.
    const std::string text = all.substr(all.find("Orders : "));
    EXPECT_TRUE(has(text, "6.25")) << text;   // 1 January
    EXPECT_TRUE(has(text, "10.00")) << text;  // March
    EXPECT_TRUE(has(text, "5.00")) << text;   // June, a second holding
    EXPECT_FALSE(has(text, "7.75")) << text;  // the year before
    // Order 5 was placed through lease 1, which Baker took. It counts for the user who took the
    // lease, not for Abbott, whose holding was leased.
    EXPECT_FALSE(has(text, "3.00")) << text;  // Baker's lease of Abbott's holding
    // The book's Assessments/Billing page writes the two billing sections after the orders.
    EXPECT_LT(text.find("10.00"), text.find("Individual Assessment Billing")) << text;
    EXPECT_LT(text.find("Individual Assessment Billing"), text.find("Individual UoM Order Billing")) << text;
    EXPECT_FALSE(engine->bResultRecreate);

    // With that page: the two sections follow, each after an empty line pair.
    RecordingPage& p = record();
    p.billingPage = true;
    // Named by its class, the call goes past the recording override, so nothing is added to runs.
    // The virtual calls made inside still reach this page, and so the billing sections are the
    // markers written above.
    EXPECT_EQ(p.bookpageSQLReportUser::bookpageReportExecReport(reportid::AccountStatus, 1, &r), S_OK);
    EXPECT_EQ(p.sections, (std::vector<LONG>{112, 120}));
    const std::string appended = resultText();
    // The amount is searched for behind the Orders heading for the same reason as before, so that
    // the order of the three positions is that of the sections.
    const size_t orders = appended.find("10.00", appended.find("Orders : ")),
                 billing = appended.find("[assessment billing]"), uom = appended.find("[uom billing]");
    ASSERT_NE(billing, std::string::npos) << appended;
    EXPECT_LT(orders, billing);
    EXPECT_LT(billing, uom);
    // Line breaks, and nothing else, just before each section.
    for (size_t at : {billing, uom})
        EXPECT_NE(std::string("\r\n").find(appended[at - 1]), std::string::npos) << appended;
}

// The statement's extra inventories: those on the user's holdings and on the
// leases the user took, whoever holds the leased holding.
TEST_P(UserReportsTest, TheStatementListsTheExtraInventoriesOfItsUsersHoldingsAndLeases) {
    // O'Brien has inventory 1 on holding 4 and inventory 2 on lease 2. Abbott gets none, although
    // lease 2 is a lease of holding 2, which is Abbott's: an inventory on a lease goes with the
    // one who took it. 99 is no user and gives no rows.
    for (const auto& [user, inventories] :
         std::vector<std::pair<LONG, testsupport::Rows>>{{3, {{"1"}, {"2"}}}, {1, {}}, {2, {}}, {99, {}}}) {
        testsupport::Rows ids;
        // Just the first column, the id, is kept, and the ids are sorted because the test makes no
        // claim about the order of the rows.
        for (const auto& row : db().rows(statementInventoriesSql(user).str())) ids.push_back({row.front()});
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, inventories) << user;
    }
}

TEST_P(UserReportsTest, MeterReadingsMeterOrdersAndTransfersOfAUser) {
    _ReportIDMeter readings;
    readings.userID = 1;
    readings.from = CTime(2026, 3, 1, 0, 0, 0);
    readings.to = CTime(2026, 3, 31, 23, 59, 59);
    std::string text = run(reportid::UserMeterReadings, -1, &readings);
    EXPECT_TRUE(has(text, "Abbott, Ann A - Meter Readings")) << text;
    EXPECT_TRUE(has(text, "1234")) << text;
    EXPECT_EQ(count(text, "Sub-Totals"), 1u) << text;
    readings.userID = -1;
    text = run(reportid::UserMeterReadings, -1, &readings);
    EXPECT_FALSE(has(text, "1234")) << text;

    // The meter orders of the user's holding, through its reading.
    exec("insert into WaterMeterOrder (waterorderID, watermeterreadID) values (1, 1)");
    exec("update WaterOrder set watergateID = 1 where waterorderID = 1");
    _ReportIDMeterOrder orders;
    orders.userID = 1;
    orders.from = readings.from;
    orders.to = readings.to;
    text = run(reportid::MeterOrdersDated, 1, &orders);
    EXPECT_TRUE(has(text, "10.00")) << text;
    orders.userID = 2;
    // Same dates, other user: Baker has no order tied to a reading, so Abbott's 10.00 must not
    // appear.
    text = run(reportid::MeterOrdersDated, 2, &orders);
    EXPECT_FALSE(has(text, "10.00")) << text;

    exec(
        "insert into WaterInventoryTransfer (watertypeuserID, waterleaseID, watertypeuserIDto, waterleaseIDto, "
        "watertransferinventory, inventoryID, transfer_dt, reason) values (1, -1, 3, -1, 1.5, 1, "
        "'2026-03-03 00:00:00', 'Swap 7')");
    _ReportIDUser transfers;
    // The transfer goes from holding 1 to holding 3. Those are holdings and not users: 1 is
    // Abbott's and 3 is Baker's, so users 1 and 2 see it and user 3, O'Brien, does not.
    for (auto [user, shown] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        transfers.userID = user;
        text = run(reportid::InventoryTransfers, user, &transfers);
        EXPECT_EQ(has(text, "Swap 7"), shown) << user << text;
    }
}

// ---- the usage lists and their labels

TEST_P(UserReportsTest, UsageListsAndLabelsShareTheirCondition) {
    _ReportIDUsage usage;
    _ReportIDUsageLabel label;
    // Rows of holdings carry the shares; a user's label its address.
    std::string text = run(reportid::HoldingsUsage, -1, &usage);
    // One line for each holding, so Abbott appears twice; the label run below gives one label for
    // each user, so once.
    EXPECT_EQ(count(text, "Abbott, Ann A"), 2u) << text;  // Abbott's two used holdings
    EXPECT_FALSE(has(text, "Baker, Ben B")) << text;
    EXPECT_FALSE(has(text, "O'Brien, Pat")) << text;
    text = run(reportid::HoldingsNoUsage, -1, &usage);
    EXPECT_TRUE(has(text, "Baker, Ben B")) << text;  // only a 0.0 order
    EXPECT_TRUE(has(text, "O'Brien, Pat")) << text;  // only an order on its extra inventory
    EXPECT_FALSE(has(text, "Abbott, Ann A")) << text;
    text = run(reportid::HoldingsUsageLabels, -1, &label);
    EXPECT_EQ(count(text, "Abbott"), 1u) << text;
    EXPECT_FALSE(has(text, "Baker")) << text;
    text = run(reportid::HoldingsNoUsageLabels, -1, &label);
    EXPECT_TRUE(has(text, "Baker") && has(text, "O'Brien")) << text;

    // Leases: Baker's is used, Abbott's has no order, O'Brien's is used only
    // through its extra inventory: in neither list, and labelled as unused.
    text = run(reportid::LeasesUsage, -1, &usage);
    // Baker's lease 1 has order 5 of 3.0 on it. O'Brien's order 6 names both lease 2 and inventory
    // 2, and that inventory keeps it from counting as use of the lease.
    EXPECT_TRUE(has(text, "Baker, Ben B")) << text;
    EXPECT_FALSE(has(text, "Abbott, Ann A") || has(text, "O'Brien, Pat")) << text;
    text = run(reportid::LeasesNoUsage, -1, &usage);
    EXPECT_TRUE(has(text, "Abbott, Ann A")) << text;
    EXPECT_FALSE(has(text, "Baker, Ben B") || has(text, "O'Brien, Pat")) << text;
    text = run(reportid::LeasesUsageLabels, -1, &label);
    EXPECT_TRUE(has(text, "Baker")) << text;
    EXPECT_FALSE(has(text, "Abbott") || has(text, "O'Brien")) << text;
    text = run(reportid::LeasesNoUsageLabels, -1, &label);
    // Here list and labels part: O'Brien gets a label as unused while the list of unused leases
    // leaves him out. A change to one of the two conditions does not carry over to the other.
    EXPECT_TRUE(has(text, "Abbott") && has(text, "O'Brien")) << text;
    EXPECT_FALSE(has(text, "Baker")) << text;
}

// ---- figures

TEST_P(UserReportsTest, OrderTotalsReachTheOrdersThroughHoldingsLeasesAndInventories) {
    kestraneCDatabase& d = *report->m_pDatabase;
    const CTime from(2026, 1, 1, 0, 0, 0), to(2026, 12, 31, 23, 59, 59);
    struct Case {
        LONG user;
        std::vector<LONG> orders;
    };
    // The ids come back by start date and not by number: order 8 starts on 1 January, 1 in March,
    // 2 in June. Order 7 is of 2025 and falls outside. Baker's are 3, placed directly, and 5
    // through lease 1. O'Brien's are 4 through inventory 1 and 6, which names both a lease and an
    // inventory and still comes once.
    for (const Case& c : {Case{1, {8, 1, 2}}, Case{2, {3, 5}}, Case{3, {4, 6}}}) {
        std::vector<quillard::UserOrder> found;
        ASSERT_EQ(quillard::userOrders(d, c.user, from, to, &found), S_OK);
        std::vector<LONG> ids;
        for (const auto& o : found) ids.push_back(o.waterorderID);
        EXPECT_EQ(ids, c.orders) << c.user;
    }

    // Abbott's orders of the year at the current allocation (the type's 2.5):
    // 10.0 entered at 2.0 counts 12.5.
    double total = -1.0;
    // The amount is scaled from the allocation it was entered at to the present one: 10.0 times
    // 2.5 divided by 2.0 is 12.5. The June order is outside March.
    EXPECT_EQ(page->reportUserOrderTotal(1, 1, CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 31, 0, 0, 0), &total).str(),
              "12.50");
    EXPECT_DOUBLE_EQ(total, 12.5);
    // The balance takes its year from the start calendar, so 15 March 2026 stands for all of 2026.
    // The 6.25 of January counts though it lies before that day.
    setCalendar(page->startCalendar(), 2026, 3, 15);
    EXPECT_EQ(page->reportUsersBalOrderTotal(1, 1, &total).str(), "23.75");  // 6.25 + 12.5 + 5.0
    // An order entered without an allocation adds nothing.
    exec(
        "insert into WaterOrder (userID, waterleaseID, inventoryID, watersourcetypeID, waterOrder, "
        "shareAllocation, strt_dt, end_dt) values (1, -1, -1, 1, 4.0, 0.0, '2026-07-01 00:00:00', "
        "'2026-07-02 23:59:59')");
    // Scaling divides by the allocation stored with the order, and here that is 0.0; the order's
    // 4.0 is left out and the sum stays as it was.
    EXPECT_EQ(page->reportUsersBalOrderTotal(1, 1, &total).str(), "23.75");
    // 4.0 through inventory 1 and 2.0 through inventory 2. Both were entered at 2.5, so scaling
    // changes nothing.
    EXPECT_EQ(page->reportUsersBalOrderTotal(3, 1, &total).str(), "6.00");  // through both inventories
    // A year without orders gives a real zero: the text is 0.00 and the total is written, unlike
    // the failed lookup at the end of this test.
    setCalendar(page->startCalendar(), 2020, 3, 15);
    EXPECT_EQ(page->reportUsersBalOrderTotal(1, 1, &total).str(), "0.00");
    EXPECT_DOUBLE_EQ(total, 0.0);

    // As stored over the calendars' range, with the ids kept for the next call.
    setCalendar(page->startCalendar(), 2026, 3, 1);
    setCalendar(page->endCalendar(), 2026, 6, 30);
    // Zero means not yet known. The first call looks the names up and fills in the ids.
    LONG user = 0, source = 0, type = 0, sourceType = 0;
    total = -1.0;
    EXPECT_EQ(page->reportSourceOrder("North Canal", "Abbott", "Ann", "", "Class A", &total, &user, &source, &type,
                                      &sourceType)
                  .str(),
              "15.00");
    EXPECT_EQ(std::vector<LONG>({user, source, type, sourceType}), std::vector<LONG>({1, 1, 1, 1}));
    // With the ids filled in, the names are no longer needed and may be null; the same result
    // shows that the lookup was not repeated.
    EXPECT_EQ(page->reportSourceOrder(/*source=*/nullptr, /*nameL=*/nullptr, /*nameF=*/nullptr, /*nameM=*/nullptr,
                                      /*type=*/nullptr, &total, &user, &source, &type, &sourceType)
                  .str(),
              "15.00");
    total = -1.0;
    // An unknown source ends in 0.00 as text but leaves the total alone, so the -1.0 set before is
    // still there. The id pointers may be null when the caller does not want them back.
    EXPECT_EQ(page->reportSourceOrder("South Canal", "Abbott", "Ann", "", "Class A", &total, nullptr, nullptr, nullptr,
                                      nullptr)
                  .str(),
              "0.00");
    EXPECT_DOUBLE_EQ(total, -1.0);
}

TEST_P(UserReportsTest, AllocationsInventoriesSharesAndNameLookups) {
    // Two allocations are stored: 2.5 with the water type and 1.5 with the source type. The type's
    // is used until WaterTypeFlow is set to 0, and an unknown source type gives 0.0.
    EXPECT_DOUBLE_EQ(page->WaterOrderShareAllocation(1), 2.5);
    QuillardApp.writeProfileString("WaterTypeFlow", "0");
    EXPECT_DOUBLE_EQ(page->WaterOrderShareAllocation(1), 1.5);
    EXPECT_DOUBLE_EQ(page->WaterOrderShareAllocation(9), 0.0);

    struct Name {
        const char *last, *first, *middle;
        LONG id;
    };
    // An empty or null middle name is not compared at all, while a given one has to match: A finds
    // Abbott and Q finds nobody. The last name is compared as it stands, quote and percent sign
    // included, so Abb% finds no one.
    for (const Name& n :
         {Name{"Abbott", "Ann", "", 1}, Name{"Abbott", "Ann", nullptr, 1}, Name{"Abbott", "Ann", "A", 1},
          Name{"Abbott", "Ann", "Q", -1}, Name{"O'Brien", "Pat", "", 3}, Name{"Abb%", "Ann", "", -1}})
        EXPECT_EQ(page->reportGetUserID(n.last, n.first, n.middle), n.id)
            << n.last << " " << (n.middle ? n.middle : "-");
    EXPECT_EQ(page->reportGetWaterSourceID("North Canal"), 1);
    EXPECT_EQ(page->reportGetWaterSourceID("Nowhere"), -1);
    EXPECT_EQ(page->reportGetWaterTypeID("Class A"), 1);
    EXPECT_EQ(page->reportGetWaterSourceTypeID(1, 1), 1);
    EXPECT_EQ(page->reportGetWaterSourceTypeID(1, 2), -1);

    // Abbott's two holdings of the source type: the first, and both.
    double total = -1.0;
    // The first of Abbott's holdings alone gives 25.0, while the sum over the source type adds the
    // second: 25.0 and 10.0 make 35.00. The shares below again come from the first holding, 10.0
    // and not 14.0.
    EXPECT_EQ(page->reportGetInventory(1, 1, &total).str(), "25.00");
    EXPECT_DOUBLE_EQ(total, 25.0);
    EXPECT_EQ(page->reportUserSourceTypeInventory(1, 1, &total).str(), "35.00");
    EXPECT_EQ(page->reportGetShares(1, 1, &total).str(), "10.00");
    total = -1.0;
    // No holding is found for source type 9: the text is empty and the total keeps its -1.0, so a
    // caller can tell nothing found from an amount of zero. User 0 below is answered in the same
    // way.
    EXPECT_EQ(page->reportGetInventory(1, 9, &total).str(), "");
    EXPECT_EQ(page->reportUserSourceTypeInventory(0, 1, &total).str(), "");
    EXPECT_DOUBLE_EQ(total, -1.0);

    LONG user = 0;
    EXPECT_EQ(page->reportUserInventory("O'Brien", "Pat", "", "Class A", &total, &user).str(), "5.00");
    EXPECT_EQ(user, 3);
    // Added so that the type's name is known but nobody holds it. That case answers 0.00, unlike
    // an unknown user, for whom the last check expects an empty text.
    exec("insert into WaterType (name, shareAllocation) values ('Class B', 1.0)");
    EXPECT_EQ(page->reportUserInventory("O'Brien", "Pat", "", "Class B", &total, &user).str(), "0.00");
    LONG abbott = 0, source = 0, type = 0, sourceType = 0;
    // The names lead to the same sum as the ids did above, 35.00 over both holdings, and the ids
    // found come back through the pointers.
    EXPECT_EQ(page->reportSourceInventory("North Canal", "Abbott", "Ann", "", "Class A", &total, &abbott, &source,
                                          &type, &sourceType)
                  .str(),
              "35.00");
    EXPECT_EQ(std::vector<LONG>({abbott, source, type, sourceType}), std::vector<LONG>({1, 1, 1, 1}));
    EXPECT_EQ(page->reportSourceInventory("North Canal", "Nobody", "Ann", "", "Class A", &total, nullptr, nullptr,
                                          nullptr, nullptr)
                  .str(),
              "");
}

// ---- the Order page's week

TEST_P(UserReportsTest, TheCalendarsOpenOnTheCurrentWaterWeekAndFollowTheWeekChosenOnTheOrderPage) {
    CTime start, end;
    SYSTEMTIME first{}, last{}, shown{};
    // Makes one comparable number of a date, so 2 March 2026 becomes 20260302. The time of day is
    // dropped, as the calendars choose whole days.
    const auto day = [](const SYSTEMTIME& st) { return st.wYear * 10000 + st.wMonth * 100 + st.wDay; };
    bookCalendar::bookCalendarsGetCurrentWeek(&start, &end);
    ASSERT_TRUE(start.GetAsSystemTime(first) && end.GetAsSystemTime(last));
    SendMessage(page->startCalendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(day(shown), day(first));
    SendMessage(page->endCalendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(day(shown), day(last));

    // The click is made on another page of the data book; the report page's calendars have to
    // follow without being touched themselves.
    data->page("Order").click(bookpageOrder::kNextWeek);
    bookCalendar::bookCalendarsGetNextWeek(&start, &end);
    ASSERT_TRUE(start.GetAsSystemTime(first) && end.GetAsSystemTime(last));
    SendMessage(page->startCalendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(day(shown), day(first));
    SendMessage(page->endCalendar(), MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(day(shown), day(last));
}

// Value-parameterized tests do not run until they are instantiated, so without this line none of
// the TEST_P cases above would be executed.
KESTRANE_ON_EACH_DATABASE(UserReportsTest);

}  // namespace userreportstest
