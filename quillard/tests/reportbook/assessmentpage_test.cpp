// The "Assessments/Billing" page on a small district with taxes, holders'
// assessments, water bills and order bills: the reports its buttons run on
// each database, with each holder's minimum and past-due lines, its
// settings, its invoices and the paced Billing Print run.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bookpageassessment.h"
#include "bookpagebillingprint.h"
#include "bookpagesqlreportuser.h"
#include "brastow/bookmfcsql.h"
#include "brastow/bookmfcsqlbooksql.h"
#include "brastow/bookpagesqlrslt.h"
#include "brastow/bookrichedit.h"
#include "brastow/consolerunwatch.h"
#include "quillard/quillard.h"
#include "quillard/quillardbookreport.h"
#include "quillard/reportids.h"
#include "quillard/reportparms.h"
#include "duringrun.h"
#include "reportdistrict.h"
#include "testsupport/commondialogs.h"
#include "testsupport/desktop.h"
#include "testsupport/printers.h"

namespace reportid = quillard::reportid;

namespace assessmentpagetest {

using namespace reporttest;
using P = bookpageAssessment;

class AssessmentPage : public ReportDistrict {
protected:
    void SetUp() override {
        ReportDistrict::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The canal tax over three entities, the road tax company-wide, a weed tax on one entity.
        quillardtest::District& d = *district;
        const LONG canal = d.entity("Canal Tax", 300.0);
        d.entity("Road Tax", 50.0);
        d.entityShare(canal, 1, 1, 50.0);
        d.entityShare(canal, 2, 1, 30.0);
        d.entityShare(canal, 3, 1, 20.0);
        d.entityShare(d.entity("Weed Tax", 40.0), 3, 1, 100.0);
        for (const char* sql : {
                 "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (4, 5.0, "
                 "8.0, 0)",
                 "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (2, 15.0, "
                 "3.3333, 1)",
                 "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (1, 10.0, "
                 "15.0, 0)",
                 "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (2, 0.0, "
                 "0.0, 0)",
                 "insert into WaterAssessment (watertaxentityID, waterShares, perShare, bIsGlobal) values (3, 5.0, "
                 "12.0, 0)",
                 // Abbott: two taxes, a minimum and a past-due charge; Baker: two taxes and a past-due charge.
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (1, 11.0, "
                 "150.0, 1)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (1, 11.0, "
                 "36.67, 2)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (1, 0.0, "
                 "5.25, -2)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (1, 0.0, "
                 "7.5, -3)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (2, 4.0, "
                 "60.0, 1)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (2, 4.0, "
                 "13.33, 2)",
                 "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (2, 0.0, "
                 "2.0, -3)",
                 // Their bills; Baker has paid his canal tax.
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (1, 150.0, 0.0, 1, '2026-04-01 00:00:00')",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (2, 26.67, 10.0, 2, '2026-04-01 00:00:00')",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (3, 5.25, 0.0, -2, '2026-04-01 00:00:00')",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (4, 7.5, 0.0, -3, '2026-04-01 00:00:00')",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (5, 0.0, 60.0, 1, '2026-04-01 00:00:00')",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (6, 13.33, 0.0, 2, '2026-04-01 00:00:00')",
                 "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, "
                 "dateDue) values (7, 2.0, 0.0, -3, '2026-04-01 00:00:00')",
                 // An order rate on North A, Primary; Abbott's order bill and its minimum.
                 "insert into OrderBillRate (watersourcetypeID, watersharecategoryID, sharebillrate, sharebillrateMin, "
                 "UoMRateStart, UoMRateEnd) values (1, 1, 2.0, 30.0, 0.0, 100.0)",
                 "insert into OrderBill (orderbillrateID, userID, UoM, bill, balance, lastpayment, dateDue) values "
                 "(1, 1, 12.0, 24.0, 24.0, 0.0, '2026-04-15 00:00:00')",
                 "insert into OrderBill (orderbillrateID, userID, UoM, bill, balance, lastpayment, dateDue) values "
                 "(-2, 1, 0.0, 6.0, 6.0, 0.0, '2026-04-15 00:00:00')",
                 // Payments on Abbott's road tax bill and on his minimum order bill.
                 "insert into WaterBillHist (waterbillID, waterbillBalance, waterbillPayment, paymentMethod, "
                 "updt_dt) values (2, 26.67, 10.0, 'Check', '2026-03-10 09:00:00')",
                 "insert into WaterBillHist (waterbillID, waterbillBalance, waterbillPayment, paymentMethod, "
                 "updt_dt) values (3, 5.25, 0.0, 'Cash', '2026-03-11 09:00:00')",
                 "insert into OrderBillHist (orderbillID, balance, lastpayment, paymentMethod, updt_dt) values (2, "
                 "6.0, 0.0, 'Cash', '2026-03-12 09:00:00')",
             })
            exec(sql);
        page = dynamic_cast<P*>(report->m_pPageAssessment);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->writer(), nullptr);
    }

    // The text a report of the page writes on a fresh result page.
    std::string run(LONG id, LONG userID, void* record) {
        report->pMfcSQL->bResultRecreate = TRUE;
        EXPECT_EQ(page->bookpageReportExecReport(id, userID, record), S_OK);
        return resultText();
    }

    P* page = nullptr;
};

namespace {

// The report's lines with each run of blanks as one, empty lines left out.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    const auto flush = [&] {
        std::istringstream parts(line);
        std::string joined, word;
        while (parts >> word) joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty()) out.push_back(joined);
        line.clear();
    };
    for (char c : text) {
        if (c == '\r' || c == '\n')
            flush();
        else
            line += c;
    }
    flush();
    return out;
}

// The lines from the first one starting with `from` up to (not with) the first starting with `to`.
std::vector<std::string> section(const std::vector<std::string>& all, const std::string& from, const std::string& to) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : all) {
        if (!in && l.rfind(from, 0) == 0)
            in = true;
        else if (in && !to.empty() && l.rfind(to, 0) == 0)
            break;
        if (in) out.push_back(l);
    }
    return out;
}

}  // namespace

TEST_P(AssessmentPage, CompanyAssessmentsShowEachTaxOnceAndAllocateItsAmountByPercent) {
    _ReportIDAssessCompany r;
    const std::vector<std::string> all = lines(run(reportid::CompanyAssessments, -1, &r));
    const std::string titles = "AssessEntity Amount AllocEntity Prcnt AllocAmt Shares PerShare Billable";
    // The company-wide tax, its totals; then each entity group: the first
    // with the titles only, the next after the sub-totals of the one before.
    EXPECT_EQ(section(all, "Road Tax", ""), (std::vector<std::string>{
                                                "Road Tax 50.00 Global 100.00 50.00 15.00 3.33 50.00",
                                                "------------------------------------------------- Totals "
                                                "--------------------------------------------------",
                                                "50.00 50.00 50.00",
                                                titles,
                                                "Canal Tax 300.00 North Canal Class 50.00 150.00 10.00 15.00 150.00",
                                                "A Primary",
                                                "- North Canal Class 30.00 90.00 0.00 0.00 90.00",
                                                "B Primary",
                                                "- Smith's Creek 20.00 60.00 5.00 12.00 60.00",
                                                "Class A Primary",
                                                "----------------------------------------------- Sub-Totals "
                                                "------------------------------------------------",
                                                "350.00 100.00 300.00 300.00",
                                                titles,
                                                "Weed Tax 40.00 Smith's Creek 100.00 40.00 5.00 8.00 40.00",
                                                "Class A Primary",
                                                "----------------------------------------------- Sub-Totals "
                                                "------------------------------------------------",
                                                "390.00 100.00 40.00 40.00",
                                                "------------------------------------------------- Totals "
                                                "--------------------------------------------------",
                                                "390.00 390.00 390.00",
                                            }));
    // The record's running totals: taxes, shares, billable, shares times per share.
    EXPECT_DOUBLE_EQ(r.amounts[0], 390.0);
    EXPECT_DOUBLE_EQ(r.amounts[1], 35.0);
    EXPECT_DOUBLE_EQ(r.amounts[2], 390.0);
    EXPECT_NEAR(r.amounts[3], 15 * 3.33 + 10 * 15.0 + 5 * 12.0 + 5 * 8.0, 1e-9);
    // The switches the run changed are put back.
    EXPECT_TRUE(report->pMfcSQL->bTotalsClear);
    EXPECT_EQ(report->pMfcSQL->MfcSQLGetBookReport(), nullptr);
}

TEST_P(AssessmentPage, UserAssessmentsCloseEachHolderWithItsMinimumAndPastDueLinesAlsoWhenRunAgain) {
    const std::vector<std::string> expected = {
        "Abbott Ann A Canal Tax 11.00 150.00",    "- - A Road Tax 11.00 36.67",
        "Abbott Ann A AdjustToMinimum 0.00 5.25", "Abbott Ann A Past Due 0.00 7.50",
        "Baker Ben B Canal Tax 4.00 60.00",       "- - B Road Tax 4.00 13.33",
        "Baker Ben B Past Due 0.00 2.00",
    };
    const std::vector<std::string> totals = {"30.00 274.75"};  // the lines are summed with the rows
    for (int pass = 0; pass < 2; ++pass) {
        _ReportIDAssessUser r;
        const std::vector<std::string> all = lines(run(reportid::UserAssessments, 2, &r));
        EXPECT_EQ(section(all, "Abbott", "---"), expected) << "pass " << pass;
        EXPECT_EQ(all.back(), totals[0]) << "pass " << pass;
        // The run's row count takes the minimum and past-due lines as rows:
        // four rows, three lines and the two lines of the totals.
        EXPECT_EQ(page->result().byEngine.lRows, 4 + 3 + 2) << "pass " << pass;
        EXPECT_EQ(r.userID, 2);
        EXPECT_EQ(r.sectionLine, 0);
    }
    // The minimum caption is the office's own.
    QuillardApp.writeProfileString("AssessBillMinimum", "Raised To Minimum");
    _ReportIDAssessUser r;
    EXPECT_TRUE(has(run(reportid::UserAssessments, -1, &r), "Raised To Minimum"));
}

TEST_P(AssessmentPage, AHolderOfAnothersNameIsAGroupOfItsOwnWithItsOwnClosingLines) {
    // A second "Abbott, Ann A" with a levee tax, whose name sorts between the
    // first one's canal and road taxes, and a past-due charge of its own.
    const LONG namesake = district->user("Abbott", "Ann", "A");
    const LONG levee = district->entity("Levee Tax", 20.0);
    district->assessed(namesake, levee, 2.0, 20.0, 20.0, 0.0, "2026-04-01 00:00:00");
    district->assessed(namesake, -3, 0.0, 1.0, 1.0, 0.0, "2026-04-01 00:00:00");
    _ReportIDAssessUser users;
    EXPECT_EQ(section(lines(run(reportid::UserAssessments, -1, &users)), "Abbott", "Baker"),
              (std::vector<std::string>{"Abbott Ann A Canal Tax 11.00 150.00", "- - A Road Tax 11.00 36.67",
                                        "Abbott Ann A AdjustToMinimum 0.00 5.25", "Abbott Ann A Past Due 0.00 7.50",
                                        "Abbott Ann A Levee Tax 2.00 20.00", "Abbott Ann A Past Due 0.00 1.00"}));
    _ReportIDAssessBilling bills;
    EXPECT_EQ(section(lines(run(reportid::AssessmentBilling, -1, &bills)), "Abbott", "Baker"),
              (std::vector<std::string>{"Abbott, Ann A Canal Tax 11.00 150.00 04/01/26 0.00 150.00",
                                        "Abbott, Ann A Road Tax 11.00 36.67 04/01/26 10.00 26.67",
                                        "Abbott, Ann A AdjustToMinimum 0.00 5.25 04/01/26 0.00 5.25",
                                        "Abbott, Ann A Past Due 0.00 7.50 04/01/26 0.00 7.50",
                                        "Abbott, Ann A Levee Tax 2.00 20.00 04/01/26 0.00 20.00",
                                        "Abbott, Ann A Past Due 0.00 1.00 04/01/26 0.00 1.00"}));
}

TEST_P(AssessmentPage, BillingListsEachHoldersBillsWithTheirMinimumAndPastDueLines) {
    QuillardApp.writeProfileString("AssessBillMinimum", "Minimum Charge");
    QuillardApp.writeProfileString("UomBillMinimum", "UoM Minimum");
    _ReportIDAssessBilling r;
    std::vector<std::string> all = lines(run(reportid::AssessmentBilling, -1, &r));
    // Every holder: Baker's paid canal tax is left out while only open balances are listed.
    EXPECT_EQ(section(all, "Abbott", "---"), (std::vector<std::string>{
                                                 "Abbott, Ann A Canal Tax 11.00 150.00 04/01/26 0.00 150.00",
                                                 "Abbott, Ann A Road Tax 11.00 36.67 04/01/26 10.00 26.67",
                                                 "Abbott, Ann A Minimum Charge 0.00 5.25 04/01/26 0.00 5.25",
                                                 "Abbott, Ann A Past Due 0.00 7.50 04/01/26 0.00 7.50",
                                                 "Baker, Ben B Road Tax 4.00 13.33 04/01/26 0.00 13.33",
                                                 "Baker, Ben B Past Due 0.00 2.00 04/01/26 0.00 2.00",
                                             }));
    EXPECT_EQ(all.back(), "214.75 10.00 204.75");
    EXPECT_EQ(page->result().byEngine.lRows, 3 + 3 + 2);  // rows, lines, totals
    EXPECT_EQ(r.oneHolder, 0);

    // With every balance, and for one holder whatever the setting says.
    QuillardApp.writeProfileString("NonZeroBalancesOnly", "0");
    _ReportIDAssessBilling every;
    EXPECT_EQ(section(lines(run(reportid::AssessmentBilling, -1, &every)), "Baker", "---").front(),
              "Baker, Ben B Canal Tax 4.00 60.00 04/01/26 60.00 0.00");
    QuillardApp.writeProfileString("NonZeroBalancesOnly", "1");
    _ReportIDAssessBilling one;
    all = lines(run(reportid::AssessmentBilling, kBaker, &one));
    // One holder's bill carries the holder's address above the rows.
    EXPECT_EQ(section(all, "Baker, Ben B", "[-[112]-]"),
              (std::vector<std::string>{"Baker, Ben B", "2 Ditch Ln", "Moab, Utah 84532"}));
    EXPECT_EQ(section(all, "Baker, Ben B ", "---").size(), 3u) << all.back();
    EXPECT_EQ(one.oneHolder, 1);
    EXPECT_EQ(one.userID, kBaker);

    // The order bills: the minimum line with the holder's name, its own caption and no UoM.
    _ReportIDAssessBilling orders;
    all = lines(run(reportid::OrderBilling, -1, &orders));
    EXPECT_EQ(section(all, "Abbott", "---"), (std::vector<std::string>{
                                                 "Abbott, Ann A North Canal 12.00 24.00 04/15/26 0.00 24.00",
                                                 "Class A P",
                                                 "Abbott, Ann A UoM Minimum 0.00 6.00 04/15/26 0.00 6.00",
                                             }));
    EXPECT_EQ(all.back(), "12.00 30.00 0.00 30.00");
}

TEST_P(AssessmentPage, ANegativeBalanceBracketsTheBalanceTotalOfItsRunOnly) {
    exec("update WaterBill set waterbillBalance = -20.0 where waterbillID = 6");
    _ReportIDAssessBilling r;
    // (Baker's paid canal tax is listed too: the run is for one holder.)
    EXPECT_EQ(lines(run(reportid::AssessmentBilling, kBaker, &r)).back(), "75.33 60.00 ( -18.00)");
    exec("update WaterBill set waterbillBalance = 13.33 where waterbillID = 6");
    _ReportIDAssessBilling again;
    EXPECT_EQ(lines(run(reportid::AssessmentBilling, kBaker, &again)).back(), "75.33 60.00 15.33");
}

TEST_P(AssessmentPage, PaymentHistoryAddsTheOrderBillsWhenTheyAreIncluded) {
    HWND dialog = page->window();
    CheckDlgButton(dialog, P::kIncludeOrderBilling, BST_UNCHECKED);
    _ReportIDBillingHist r;
    r.userID = kAbbott;
    std::string text = run(reportid::AssessmentBillingHistory, kAbbott, &r);
    EXPECT_EQ(section(lines(text), "Road Tax", "---"),
              (std::vector<std::string>{"Road Tax 10.00 Check 03/10/26", "AdjustToMinimum 0.00 Cash 03/11/26"}));
    EXPECT_FALSE(has(text, "Order Billing History"));

    CheckDlgButton(dialog, P::kIncludeOrderBilling, BST_CHECKED);
    QuillardApp.writeProfileString("UomBillMinimum", "UoM Minimum");
    text = run(reportid::AssessmentBillingHistory, kAbbott, &r);
    const std::vector<std::string> all = lines(text);
    EXPECT_LT(text.find("Individual Assessment Billing History"), text.find("Individual Order Billing History"));
    EXPECT_EQ(section(all, "UoM Minimum", "---"), (std::vector<std::string>{"UoM Minimum 0.00 Cash 03/12/26"}));
}

TEST_P(AssessmentPage, TheButtonsRunTheirReportsAndOnlyKnownKindsRun) {
    testsupport::Dialog d(page->window());
    // Each report brings the result page up; the office goes back to the tab.
    const auto press = [&](int id) {
        report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
        desk.pump();
        d.click(id);
        return resultText();
    };
    EXPECT_TRUE(has(press(P::kCompany), "Company Assessments"));
    EXPECT_TRUE(has(press(P::kAllUsers), "Individual User Assessments"));
    EXPECT_TRUE(has(press(P::kBilling), "Baker, Ben B"));  // no holder chosen: every holder
    EXPECT_TRUE(has(press(P::kOrderBilling), "Individual UoM Order Billing"));
    EXPECT_FALSE(d.enabled(P::kHistory));
    // A kind that is no report runs nothing.
    const std::string before = resultText();
    EXPECT_EQ(page->ReportAssessmentCreate(page->window(), -1, 21), 0);
    EXPECT_EQ(resultText(), before);
    // No record, no report.
    EXPECT_EQ(page->bookpageReportExecReport(reportid::UserAssessments, -1, nullptr), E_UNEXPECTED);
    EXPECT_EQ(page->bookpageReportExecReport(reportid::UserAssessments, -1), E_UNEXPECTED);
    EXPECT_EQ(resultText(), before);
}

TEST_P(AssessmentPage, SaveSettingsKeepsThePaceWithinOneToSixtyPagesAMinute) {
    testsupport::Dialog d(page->window());
    report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
    desk.pump();
    EXPECT_EQ(d.text(P::kPagesPerMinute), "10");
    struct Case {
        const char* typed;
        const char* saved;
        const char* shown;
    };
    for (const Case& c : {Case{"0", "10", "0"}, Case{"75", "60", "60"}, Case{"12", "12", "12"}, Case{"", "12", ""}}) {
        d.type(P::kPagesPerMinute, c.typed);
        d.click(P::kSaveSettings);
        EXPECT_EQ(QuillardApp.getProfileString("PagesPerMinute", "x").str(), c.saved) << c.typed;
        EXPECT_EQ(d.text(P::kPagesPerMinute), c.shown) << c.typed;
    }
    // The order billing box is saved with the pace, and read at the next start.
    d.setChecked(P::kIncludeOrderBilling, false);
    d.click(P::kSaveSettings);
    EXPECT_EQ(QuillardApp.getProfileString("IncludeOrderBilling", "x").str(), "0");
    EXPECT_FALSE(page->includeOrderBilling());
}

TEST_P(AssessmentPage, HidingAndShowingTheBookKeepsAnUnsavedPaceAndTheFocus) {
    testsupport::Dialog d(page->window());
    report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
    desk.pump();
    EXPECT_EQ(d.focus(), P::kUser);  // the page comes up with the holder box in focus
    d.type(P::kPagesPerMinute, "25");
    ASSERT_EQ(d.focus(), P::kPagesPerMinute);
    report->bookShow(FALSE);
    desk.pump();
    report->bookShow(TRUE);
    desk.pump();
    EXPECT_TRUE(d.shown());
    EXPECT_EQ(d.text(P::kPagesPerMinute), "25");
    EXPECT_EQ(d.focus(), P::kPagesPerMinute);  // back where it was, not taken to the holder box
    EXPECT_EQ(QuillardApp.getProfileString("PagesPerMinute", "x").str(), "10");
    // Coming to the page from another tab shows the saved pace again.
    report->bookToPage(static_cast<UINT>(report->m_nPageReport));
    report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
    desk.pump();
    EXPECT_EQ(d.text(P::kPagesPerMinute), "10");
    EXPECT_EQ(d.focus(), P::kUser);
}

TEST_P(AssessmentPage, TheAccountStatusOfTheUserReportsPageEndsWithTheHoldersBills) {
    auto* users = dynamic_cast<bookpageSQLReportUser*>(report->m_pPageReportUser);
    ASSERT_NE(users, nullptr);
    _ReportIDUserStatus r;
    r.from = CTime(2026, 3, 1, 0, 0, 0);
    r.to = CTime(2026, 3, 31, 23, 59, 59);
    r.userID = kAbbott;
    r.includeAssessmentBilling = 1;
    r.includeUoMOrderBilling = 1;
    report->pMfcSQL->bResultRecreate = TRUE;
    EXPECT_EQ(users->bookpageReportExecReport(reportid::AccountStatus, kAbbott, &r), S_OK);
    const std::string text = resultText();
    const size_t billing = text.find("Individual Assessment Billing"), uom = text.find("Individual UoM Order Billing");
    ASSERT_NE(billing, std::string::npos) << text;
    ASSERT_NE(uom, std::string::npos) << text;
    EXPECT_LT(text.find("Account Current Status"), billing);
    EXPECT_LT(billing, uom);
    // Each section comes after an empty line pair, with the holder's own bills and lines.
    for (size_t at : {billing, uom}) EXPECT_EQ(text.substr(text.rfind("\r\r", at), 2), "\r\r") << text;
    const std::vector<std::string> all = lines(text);
    EXPECT_EQ(section(all, "Abbott, Ann A Canal Tax", "---").size(), 4u) << text;
    EXPECT_EQ(section(all, "Abbott, Ann A AdjustToMinimum 0.00 6.00", "---").size(), 1u) << text;
    EXPECT_FALSE(has(text.substr(billing), "Baker")) << text;
}

KESTRANE_ON_EACH_DATABASE(AssessmentPage);

// ---- printed

TEST_P(AssessmentPage, TheReportsPrintAsTheViewShowsThem) {
    testsupport::PrintedJobs printed;
    _ReportIDAssessCompany company;
    _ReportIDAssessUser users;
    _ReportIDAssessBilling billing, orders;
    struct Case {
        LONG id;
        void* record;
        const char* line;  // a line the printed page shows as the view does
    };
    for (const Case& c : {Case{110, &company, "- North Canal Class 30.00 90.00 0.00 0.00 90.00"},
                          Case{111, &users, "Abbott Ann A AdjustToMinimum 0.00 5.25"},
                          Case{112, &billing, "Baker, Ben B Past Due 0.00 2.00 04/01/26 0.00 2.00"},
                          Case{120, &orders, "Abbott, Ann A AdjustToMinimum 0.00 6.00 04/15/26 0.00 6.00"}}) {
        const std::vector<std::string> shown = lines(run(c.id, -1, c.record));
        report->pPageRslt->pRichEdit->bookEditDirectPrint(TRUE);
        ASSERT_EQ(report->pPageRslt->bookpagePrint(), S_OK) << c.id;
        std::string paper;
        for (const std::string& page : testsupport::pdfPages(printed.last().file))
            for (const std::string& l : lines(page))
                if (l.rfind("Page ", 0) != 0) paper += l + " ";
        std::string view;
        for (const std::string& l : shown) view += l + " ";
        // The same words in the same order (the PDF's reader may split a row).
        EXPECT_EQ(paper, view) << c.id;
        EXPECT_NE(std::find(shown.begin(), shown.end(), c.line), shown.end()) << c.id;
    }
}

TEST_P(AssessmentPage, BillingPrintOfAChosenHolderPrintsTheBillAndItsOrderBillThroughThePrintDialog) {
    testsupport::PrintedJobs printed;
    testsupport::CommonDialogs dialogs;
    testsupport::Dialog d(page->window());
    report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
    desk.pump();
    d.setChecked(P::kIncludeOrderBilling, true);
    d.type(P::kUser, "Abb");
    SendMessage(page->window(), WM_COMMAND, MAKEWPARAM(P::kUser, CBN_DROPDOWN), 0);
    d.choose(P::kUser, "Abbott, Ann A");
    EXPECT_EQ(page->currentUser(), kAbbott);
    EXPECT_TRUE(d.enabled(P::kHistory));
    dialogs.choosePrint();
    d.click(P::kBillingPrint);
    ASSERT_EQ(dialogs.prints().size(), 1u);  // asked: not printed directly
    ASSERT_EQ(printed.all().size(), 1u);
    EXPECT_EQ(page->billingPrint(), nullptr);
    const std::string view = resultText();
    const size_t uom = view.find("Individual UoM Order Billing");
    ASSERT_NE(uom, std::string::npos) << view;
    EXPECT_EQ(view.substr(view.rfind("\r\r", uom), 2), "\r\r");  // two line breaks before it
    std::string paper;
    for (const std::string& page : testsupport::pdfPages(printed.last().file)) paper += page;
    const std::vector<std::string> printedLines = lines(paper);
    EXPECT_LT(paper.find("Individual Assessment Billing"), paper.find("Individual UoM Order Billing"));
    EXPECT_EQ(section(printedLines, "Abbott, Ann A Canal Tax", "---").size(), 4u) << paper;
    EXPECT_EQ(section(printedLines, "Abbott, Ann A AdjustToMinimum 0.00 6.00", "---").size(), 1u) << paper;
    EXPECT_FALSE(has(paper, "Baker")) << paper;

    // Without order billing the invoice ends with the assessment bill.
    report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
    desk.pump();
    d.setChecked(P::kIncludeOrderBilling, false);
    dialogs.choosePrint();
    d.click(P::kBillingPrint);
    ASSERT_EQ(printed.all().size(), 2u);
    EXPECT_FALSE(has(resultText(), "Individual UoM Order Billing"));
}

TEST_P(AssessmentPage, AnInvoiceWhoseReportFailsIsNotPrinted) {
    testsupport::PrintedJobs printed;
    exec("drop table WaterBill");
    EXPECT_NE(page->WaterBillingPrint(page->window(), kAbbott, 1), S_OK);
    EXPECT_TRUE(printed.all().empty());
    // The order bill alone still prints, on a page of its own.
    EXPECT_EQ(page->WaterOrderBillingPrint(page->window(), kAbbott, 1), S_OK);
    ASSERT_EQ(printed.all().size(), 1u);
    std::string paper;
    for (const std::string& page : testsupport::pdfPages(printed.last().file)) paper += page;
    EXPECT_TRUE(has(paper, "Individual UoM Order Billing")) << paper;
    EXPECT_FALSE(has(paper, "Individual Assessment Billing")) << paper;
}

// ---- the Billing Print dialog

class BillingPrintRun : public AssessmentPage {
protected:
    // The dialog opened from the page with no holder chosen, every holder listed to bill.
    testsupport::Dialog openBillingPrint() {
        report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
        desk.pump();
        testsupport::Dialog d(page->window());
        d.click(P::kBillingPrint);
        EXPECT_NE(page->billingPrint(), nullptr);
        testsupport::Dialog b(page->billingPrint()->GetSafeHwnd());
        desk.answer(IDYES);  // the full list
        b.click(B::kFind);
        b.click(B::kAddAll);
        return b;
    }
    using B = bookpageBillingPrint;
};

TEST(BillingPrintPace, TheWaitBetweenInvoicesIsWholeSecondsOfTheSettingsPace) {
    struct Case {
        int pages;
        UINT millis;
    };
    for (const Case& c :
         {Case{-3, 2000}, Case{0, 2000}, Case{1, 60000}, Case{5, 12000}, Case{7, 8000}, Case{10, 6000}, Case{12, 5000},
          Case{20, 3000}, Case{21, 2000}, Case{30, 2000}, Case{31, 1000}, Case{60, 1000}, Case{63, 1000}, Case{64, 0}})
        EXPECT_EQ(bookpageBillingPrint::paceMillis(c.pages), c.millis) << c.pages;
}

// A last name with a quote, typed with the comma (or the first name) after
// it, finds its holder as the page's own holder box does.
TEST_P(BillingPrintRun, ALastNameWithAQuoteTypedWithItsCommaFindsTheHolder) {
    report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
    desk.pump();
    testsupport::Dialog d(page->window());
    d.click(P::kBillingPrint);
    ASSERT_NE(page->billingPrint(), nullptr);
    testsupport::Dialog b(page->billingPrint()->GetSafeHwnd());
    for (const char* typed : {"O'Brien", "O'Brien,", "O'Brien, Ow"}) {
        SCOPED_TRACE(typed);
        b.type(B::kUsers, typed);
        b.click(B::kFind);
        EXPECT_EQ(b.items(B::kUsers), testsupport::Items{"O'Brien, Owen O"});
    }
    EXPECT_TRUE(desk.boxes().empty());
}

TEST_P(BillingPrintRun, ThreeHoldersPrintFromTheBottomUpAtThePaceAndTheButtonsComeBack) {
    testsupport::PrintedJobs printed;
    QuillardApp.writeProfileString("PagesPerMinute", "10");
    testsupport::Dialog b = openBillingPrint();
    EXPECT_EQ(b.items(B::kBilling), (testsupport::Items{"Abbott, Ann A", "Baker, Ben B", "O'Brien, Owen O"}));
    EXPECT_EQ(b.text(B::kPrintCount), "3");
    b.click(B::kPrint);
    // The last entry at once; the next ones 6 s apart on the test clock.
    EXPECT_EQ(printed.all().size(), 1u);
    EXPECT_EQ(b.items(B::kBilling), (testsupport::Items{"Abbott, Ann A", "Baker, Ben B"}));
    EXPECT_FALSE(b.enabled(B::kDone));
    EXPECT_FALSE(b.enabled(B::kReset));
    EXPECT_EQ(b.defaultButton(), B::kCancel);
    desk.advance(5999);
    EXPECT_EQ(printed.all().size(), 1u);
    desk.advance(1);
    EXPECT_EQ(printed.all().size(), 2u);
    EXPECT_EQ(b.items(B::kBilling), (testsupport::Items{"Abbott, Ann A"}));
    desk.advance(6000);
    EXPECT_EQ(printed.all().size(), 3u);
    EXPECT_TRUE(b.items(B::kBilling).empty());
    // 100 ms after the last invoice the run ends.
    desk.advance(99);
    EXPECT_FALSE(b.enabled(B::kDone));
    desk.advance(1);
    EXPECT_TRUE(b.enabled(B::kDone));
    EXPECT_TRUE(b.enabled(B::kReset));
    EXPECT_FALSE(b.enabled(B::kPrint));
    EXPECT_FALSE(page->billingPrint()->printing());
    EXPECT_TRUE(desk.boxes().size() == 1u);  // only the full-list question
    // Every invoice went straight to the printer.
    for (const auto& job : printed.all()) EXPECT_TRUE(job.ok);
}

TEST_P(BillingPrintRun, ThePaceComesFromTheSettingWhenTheDialogOpens) {
    struct Case {
        const char* setting;
        int pages;
    };
    for (const Case& c : {Case{"", 0}, Case{"0", 0}, Case{"60", 60}, Case{"abc", 0}}) {
        QuillardApp.writeProfileString("PagesPerMinute", c.setting);
        page->DlgBillingPrintDestroy();
        page->DlgBillingPrint(page->window());
        ASSERT_NE(page->billingPrint(), nullptr);
        EXPECT_EQ(page->billingPrint()->pagesPerMinute(), c.pages) << c.setting;
    }
}

TEST_P(BillingPrintRun, CancelPrintWhileWaitingStopsAtOnceAndKeepsTheRestListed) {
    testsupport::PrintedJobs printed;
    QuillardApp.writeProfileString("PagesPerMinute", "10");
    testsupport::Dialog b = openBillingPrint();
    b.click(B::kPrint);
    ASSERT_EQ(printed.all().size(), 1u);
    b.click(B::kCancel);
    EXPECT_EQ(page->billingPrint()->timer(), static_cast<UINT_PTR>(-1));
    for (int id : {B::kPrint, B::kDone, B::kReset, B::kAdd, B::kDelete}) EXPECT_TRUE(b.enabled(id)) << id;
    desk.advance(60000);
    EXPECT_EQ(printed.all().size(), 1u);
    EXPECT_EQ(b.items(B::kBilling), (testsupport::Items{"Abbott, Ann A", "Baker, Ben B"}));
    EXPECT_TRUE(page->billingPrint()->GetSafeHwnd() != nullptr);  // the dialog stays open
    // "Done" asks the page to close it.
    b.click(B::kDone);
    EXPECT_EQ(page->billingPrint(), nullptr);
}

TEST_P(BillingPrintRun, AFailingInvoiceIsTriedOnceAndNamedOnceAndAnEntryWithoutHolderIsDropped) {
    QuillardApp.writeProfileString("PagesPerMinute", "60");
    testsupport::TestPrinters spooler({"Office"});
    testsupport::Dialog b = openBillingPrint();
    // An entry that names no holder.
    HWND list = b.control(B::kBilling);
    const LRESULT stray = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("~ no holder"));
    SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(stray), 0);
    spooler.failNext("out of paper");
    desk.clearBoxes();
    b.click(B::kPrint);
    desk.advance(1000);
    desk.advance(1000);
    desk.advance(1000);
    desk.advance(1000);
    // O'Brien's invoice failed: he stays listed, the others printed once each.
    EXPECT_EQ(spooler.jobs().size(), 2u);
    EXPECT_EQ(b.items(B::kBilling), (testsupport::Items{"O'Brien, Owen O"}));
    EXPECT_FALSE(page->billingPrint()->printing());
    size_t named = 0;
    for (const testsupport::Box& box : desk.boxes())
        if (box.caption == "Billing Print") {
            ++named;
            EXPECT_EQ(box.text, "These invoices could not be printed:\nO'Brien, Owen O");
        }
    EXPECT_EQ(named, 1u);
}

// A run of invoices leaves the report book as it found it: each invoice and
// each later report stands alone on the result page with its totals, and
// prints under its own name.
TEST_P(BillingPrintRun, InvoicesAndTheReportsAfterThemEachStandAloneWithTheirTotals) {
    testsupport::PrintedJobs printed;
    QuillardApp.writeProfileString("PagesPerMinute", "60");
    testsupport::Dialog b = openBillingPrint();
    b.click(B::kPrint);
    desk.advance(1000);
    desk.advance(1000);
    desk.advance(100);
    ASSERT_FALSE(page->billingPrint()->printing());
    ASSERT_EQ(printed.all().size(), 3u);
    const auto paper = [](const plat::print::JobRecord& job) {
        std::string text;
        for (const std::string& sheet : testsupport::pdfPages(job.file)) text += sheet;
        return text;
    };
    // From the bottom up: O'Brien (no bills), Baker, Abbott; each with the
    // totals of its bill and of its order bill.
    const char* holders[] = {"O'Brien", "Baker", "Abbott"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string text = paper(printed.all()[i]);
        SCOPED_TRACE(holders[i]);
        EXPECT_EQ(printed.all()[i].document, "Individual Assessment Billing");
        EXPECT_EQ(count(text, "Individual Assessment Billing"), 1u) << text;
        EXPECT_EQ(count(text, "Individual UoM Order Billing"), 1u) << text;
        for (const char* other : holders) {
            if (other != holders[i]) {
                EXPECT_FALSE(has(text, std::string(other) + ",")) << text;
            }
        }
    }
    const std::string abbott = paper(printed.all()[2]);
    EXPECT_EQ(count(abbott, " Totals "), 2u) << abbott;
    const std::vector<std::string> abbottLines = lines(abbott);
    EXPECT_NE(std::find(abbottLines.begin(), abbottLines.end(), "199.42 10.00 189.42"), abbottLines.end()) << abbott;

    // Two reports after the run, from this page and from the "Reports" page.
    struct Case {
        const char* title;
        std::function<void()> run;
    } cases[] = {
        {"Individual User Assessments",
         [&] {
             report->bookToPage(static_cast<UINT>(report->m_nPageAssessment));
             desk.pump();
             testsupport::Dialog(page->window()).click(P::kAllUsers);
         }},
        {"Leases Inventory Summary",
         [&] {
             auto* reports = dynamic_cast<bookpageSQLReport*>(report->m_pPageReport);
             ASSERT_NE(reports, nullptr);
             EXPECT_EQ(reports->bookpageReportExecReport(reportid::LeasesInventory, nullptr), S_OK);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        c.run();
        const std::string view = resultText();
        EXPECT_EQ(count(view, c.title), 1u) << view;
        EXPECT_FALSE(has(view, "Billing")) << view;
        EXPECT_EQ(count(view, " Totals "), 1u) << view;
        report->pPageRslt->pRichEdit->bookEditDirectPrint(TRUE);
        ASSERT_EQ(report->pPageRslt->bookpagePrint(), S_OK);
        EXPECT_EQ(printed.last().document, c.title);
        const std::string text = paper(printed.last());
        EXPECT_EQ(count(text, c.title), 1u) << text;
        EXPECT_FALSE(has(text, "Billing")) << text;
        EXPECT_EQ(count(text, " Totals "), 1u) << text;
    }
}

// An invoice's run is watched as every report's: once it has lasted a
// second the "Running" window shows, and its Cancel stops the print run with
// nothing printed, every holder still listed and the result view as it was.
TEST_P(BillingPrintRun, CancelInTheRunningWindowStopsTheRunAndLeavesTheViewAsItWas) {
    // O'Brien's invoice, the first printed, runs long: 200 bills of the canal
    // tax, the clock moving 10 ms a read.
    for (int i = 0; i < 200; ++i) {
        exec(
            "insert into WaterAssessmentInd (userID, waterShares, waterAssessment, watertaxID) values (3, 1.0, 2.0, "
            "1)");
        const LONG assessment = db().scalarLong("select max(waterassessmentindID) from WaterAssessmentInd");
        exec(
            "insert into WaterBill (waterassessmentindID, waterbillBalance, waterbillPayment, watertaxID, dateDue) "
            "values (" +
            std::to_string(assessment) + ", 2.0, 0.0, 1, '2026-04-01 00:00:00')");
    }
    testsupport::PrintedJobs printed;
    QuillardApp.writeProfileString("PagesPerMinute", "60");
    _ReportIDAssessUser users;
    const std::string before = run(reportid::UserAssessments, -1, &users);
    testsupport::Dialog b = openBillingPrint();
    desk.clearBoxes();
    DuringRun during;
    during.cancel = true;
    watchRun(during, frame.m_hWnd, 10, [&] { return b.click(B::kPrint), 0; });

    EXPECT_TRUE(during.cancelled);
    EXPECT_GE(during.firstRunningAt, ConsoleRunWatch::kReportShowAfterMillis);
    EXPECT_TRUE(printed.all().empty());
    EXPECT_EQ(resultText(), before);
    EXPECT_EQ(FindWindow(nullptr, "Running"), nullptr);
    EXPECT_TRUE(IsWindowEnabled(frame.m_hWnd));
    EXPECT_FALSE(page->billingPrint()->printing());
    EXPECT_EQ(b.items(B::kBilling), (testsupport::Items{"Abbott, Ann A", "Baker, Ben B", "O'Brien, Owen O"}));
    for (int id : {B::kPrint, B::kDone, B::kReset}) EXPECT_TRUE(b.enabled(id)) << id;
    desk.advance(60000);
    EXPECT_TRUE(printed.all().empty());
    EXPECT_TRUE(desk.boxes().empty());

    // Printed again, every invoice goes out, O'Brien's whole.
    b.click(B::kPrint);
    desk.advance(1000);
    desk.advance(1000);
    desk.advance(100);
    ASSERT_EQ(printed.all().size(), 3u);
    std::string paper;
    for (const std::string& sheet : testsupport::pdfPages(printed.all()[0].file)) paper += sheet;
    const std::vector<std::string> printedLines = lines(paper);
    EXPECT_EQ(
        std::count(printedLines.begin(), printedLines.end(), "O'Brien, Owen O Canal Tax 1.00 2.00 04/01/26 0.00 2.00"),
        200)
        << paper;
}

KESTRANE_ON_EACH_DATABASE(BillingPrintRun);

}  // namespace assessmentpagetest
