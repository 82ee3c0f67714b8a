// The assessment pages once a run is over, however it ended (cancelled part
// way, failed by a statement made to fail, done). User Assessments/Billing
// after Create Assessments or Create Billing: the list on view is the one its
// label names, Switch brings the other, and each list that has been filled
// shows the rows the database holds, none of the old left. Company
// Assessments after its Create: the list as a fresh Show reads it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "assessmentlists.h"
#include "bookpageassessmentctrct.h"
#include "bookpageassessmentctrctind.h"
#include "contractbooktest.h"
#include "createassessments.h"
#include "createbilling.h"
#include "district.h"
#include "runendings.h"

using Page = bookpageAssessmentCTRCTInd;
using Assess = bookpageCreateAssessments;
using Billing = bookpageCreateBilling;
using testsupport::Dialog;
using testsupport::Rows;

namespace {

// The rows of a filled list that stand for rows of its table: all but the
// blank line and the totals line at its end.
size_t dataRows(const Rows& rows) { return rows.size() >= 2 ? rows.size() - 2 : 0; }

class AfterAssessmentRuns : public tamsetttest::ContractBookTest {
protected:
    // 150 holders of 10 shares under a global entity: each run lasts past
    // the second after which its Running window offers Cancel.
    void SetUp() override {
        ContractBookTest::SetUp();
        if (IsSkipped()) return;
        district = std::make_unique<quillardtest::District>(db());
        district->holders(150, 10);
        district->global(district->entity("Canal", 1000), 1.0);
    }
    Page& pageObject() { return *dynamic_cast<Page*>(book->book().m_pPageAssessmentInd); }
    Rows listed(UINT list) { return book->frame().rows(list); }
    bool onView(UINT list) { return book->frame().visible(list); }

    // Each run's dialog closed (Done), then the page showing `label`.
    void onPage(Dialog& page, const std::string& label) {
        if (pageObject().createAssessmentsDialog() && Dialog(pageObject().createAssessmentsDialog()->GetSafeHwnd()))
            Dialog(pageObject().createAssessmentsDialog()->GetSafeHwnd()).click(IDCANCEL);
        if (pageObject().createBillingDialog() && Dialog(pageObject().createBillingDialog()->GetSafeHwnd()))
            Dialog(pageObject().createBillingDialog()->GetSafeHwnd()).click(IDCANCEL);
        if (page.text(Page::kLabel) != label) page.click(Page::kSwitchShow);
        desk.clearBoxes();
    }
    Dialog assessDialog(Dialog& page) {
        page.click(Page::kCreateAssessments);
        Dialog dialog(pageObject().createAssessmentsDialog()->GetSafeHwnd());
        dialog.type(Assess::kMinimum, "0");
        return dialog;
    }
    Dialog billingDialog(Dialog& page) {
        page.click(Page::kCreateBilling);
        return Dialog(pageObject().createBillingDialog()->GetSafeHwnd());
    }

    // One list against the database ("" when they agree): a list filled
    // before holds a row for each individual assessment, and its totals line
    // the assessments' sum (the assessments) or the bills' balances (the bills).
    std::string listAgrees(UINT list) {
        const Rows rows = listed(list);
        if (rows.empty()) return "";  // never filled: shown by its Show button
        std::ostringstream out;
        const bool bills = list == Page::kBillListId;
        const char* name = bills ? "bills" : "assessments";
        const auto held = static_cast<size_t>(db().count("WaterAssessmentInd"));
        if (dataRows(rows) != held) out << name << ": " << dataRows(rows) << " rows listed, " << held << " held\n";
        const double total = db().scalarDouble(bills ? "select sum(waterbillBalance) from WaterBill"
                                                     : "select sum(waterAssessment) from WaterAssessmentInd");
        std::string shown = rows.back().at(3);
        std::erase(shown, '(');
        std::erase(shown, ')');
        if (std::abs(std::atof(shown.c_str()) - total) > 0.005)
            out << name << " total: " << rows.back().at(3) << ", held " << total << "\n";
        return out.str();
    }
    // The list on view is the label's, each list agrees with its table, and
    // Switch brings the other list (and back).
    std::string pageAgrees(Dialog& page) {
        std::ostringstream out;
        for (int side = 0; side < 2; ++side) {
            const bool bills = page.text(Page::kLabel) == "Billing";
            const UINT shown = bills ? Page::kBillListId : Page::kAssessmentListId;
            const UINT other = bills ? Page::kAssessmentListId : Page::kBillListId;
            if (!onView(shown) || onView(other))
                out << "label \"" << page.text(Page::kLabel) << "\" over the "
                    << (onView(Page::kBillListId) ? "bills" : "assessments") << "\n";
            out << listAgrees(shown);
            page.click(Page::kSwitchShow);
            if (page.text(Page::kLabel) == (bills ? "Billing" : "Assessments")) out << "Switch did not switch\n";
        }
        return out.str();
    }

    std::unique_ptr<quillardtest::District> district;
};

// Both runs made once, each list filled; then each run ended every way from
// the other list's view.
TEST_P(AfterAssessmentRuns, EachRunLeavesBothListsShowingWhatIsStored) {
    Dialog page = openOn("User Assessments/Billing");
    assessDialog(page).click(IDOK);
    desk.pump();
    onPage(page, "Assessments");
    billingDialog(page).click(IDOK);
    desk.pump();
    ASSERT_GT(db().count("WaterBill"), 0);
    Dialog run;
    {
        SCOPED_TRACE("Create Assessments");
        quillardtest::endEachWay(db(), desk,
                                 {.ready =
                                      [&] {
                                          onPage(page, "Billing");
                                          run = assessDialog(page);
                                      },
                                  .press =
                                      [&] {
                                          run.click(IDOK);
                                          desk.pump();
                                      },
                                  .agrees = [&] { return pageAgrees(page); }});
        EXPECT_EQ(db().count("WaterBill"), 0);
    }
    {
        SCOPED_TRACE("Create Billing");
        quillardtest::endEachWay(db(), desk,
                                 {.ready =
                                      [&] {
                                          onPage(page, "Assessments");
                                          run = billingDialog(page);
                                      },
                                  .press =
                                      [&] {
                                          run.click(IDOK);
                                          desk.pump();
                                      },
                                  .agrees = [&] { return pageAgrees(page); }});
        EXPECT_GT(db().count("WaterBill"), 0);
    }
}

// Company Assessments: each ending of Create leaves the list as Show reads
// the stored rows; the holdings grow (and are shown) before each press, so
// that every run that goes through writes other figures.
TEST_P(AfterAssessmentRuns, CompanyCreateLeavesTheListAsStored) {
    for (int i = 0; i < 10; ++i) district->entityShare(district->entity("Entity " + std::to_string(i), 100), 1, 1, 50);
    Dialog page = openOn("Company Assessments");
    page.click(bookpageAssessmentCTRCT::kCreate);
    int grown = 0;
    quillardtest::endEachWay(db(), desk,
                             {.ready =
                                  [&] {
                                      district->holding(district->user("Grower", std::to_string(++grown)), 1, 1, 5);
                                      page.click(bookpageAssessmentCTRCT::kShow);  // the list as the press finds it
                                      desk.clearBoxes();
                                  },
                              .press = [&] { page.click(bookpageAssessmentCTRCT::kCreate); },
                              .agrees =
                                  [&] {
                                      const Rows shown = listed(bookpageAssessmentCTRCT::kListId);
                                      // A read the failure fell on says so, and lists nothing else.
                                      if (shown.size() == 1 && shown[0].at(0) == tamsett::assessmentlists::kNotRead)
                                          return std::string();
                                      page.click(bookpageAssessmentCTRCT::kShow);
                                      const Rows stored = listed(bookpageAssessmentCTRCT::kListId);
                                      return shown == stored ? std::string() : std::string("the list is not as stored");
                                  }});
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(AfterAssessmentRuns);
