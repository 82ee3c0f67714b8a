// "System Reset" on the "User Shares" page: the reset's own questions, the
// page's summary box only for errors logged by this reset, and the book's
// error count left as it was.
#include "bookpagewatertypeuser.h"
#include "pagetest.h"

using namespace quillardtest;

namespace {

using Page = bookpageWaterTypeUser;

class SystemResetButton : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        if (IsSkipped()) return;
        for (const char* sql : {"insert into users (nameL, nameF) values ('Dale', 'Ann')",
                                "insert into WaterSource (name) values ('North')",
                                "insert into WaterType (name, shareAllocation) values ('Irrigation', 0.8)",
                                "insert into WaterSourceType (watersourceID, watertypeID, shareAllocation) "
                                "values (1, 1, 0.8)",
                                "insert into WaterTypeUser (userID, watersourcetypeID, waterShares, waterAcreFt) "
                                "values (1, 1, 10, 3)"})
            exec(sql);
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (const auto& box : desk.boxes()) out.push_back(box.caption);
        return out;
    }
};

TEST_P(SystemResetButton, ARunWithoutErrorsEndsWithoutASummary) {
    Dialog p = page("User Shares");
    book().bookLogSetErrorCount(7);  // errors of earlier work
    desk.answers({IDYES, IDNO, IDYES});
    p.click(Page::kSystemReset);
    EXPECT_EQ(captions(),
              (std::vector<std::string>{"Resetting Inventory Warning", "Initialize Assessments and Billing ?",
                                        "Resetting Inventory Warning"}));
    EXPECT_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 8.0);
    EXPECT_EQ(book().bookLogGetErrorCount(), 7);
}

TEST_P(SystemResetButton, ErrorsOfTheRunAreSummedUpAndNothingIsChanged) {
    exec("drop table OrderBillHist");  // its delete fails
    Dialog p = page("User Shares");
    book().bookLogSetErrorCount(7);
    desk.answers({IDYES, IDYES, IDYES});
    p.click(Page::kSystemReset);
    EXPECT_EQ(captions(), (std::vector<std::string>{
                              "Resetting Inventory Warning", "Initialize Assessments and Billing ?",
                              "Resetting Inventory Warning", "Could not delete all Order Billing", "System Reset"}));
    EXPECT_EQ(desk.boxes().back().text.rfind("Errors have been detected Processing\nSystem Reset.\n", 0), 0u);
    EXPECT_EQ(db().scalarDouble("select waterAcreFt from WaterTypeUser"), 3.0);
    EXPECT_EQ(book().bookLogGetErrorCount(), 7);
}

}  // namespace

KESTRANE_ON_EACH_DATABASE(SystemResetButton);
