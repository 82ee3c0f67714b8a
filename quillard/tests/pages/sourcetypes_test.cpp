// The "Sources/Types" page's left half as a person uses it: types assigned to
// sources, the allocation of a source type at the source-type level with the
// conversion of its inventories, and what the page refuses.
#include "allocationdata.h"
#include "bookpagewatersourcetype.h"
#include "pagetest.h"
#include "quillard/quillard.h"
#include "platform/dbconnection.h"
#include "testsupport/faults.h"

using namespace quillardtest;

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// The tests choose a source and a type, which together name one record, and the page then offers
// Save and Delete for an existing pair or Add for a new one. The outcome is read from the rows,
// the recorded boxes and the page's log. Whether the allocation belongs to the pair or to the type
// depends on a profile entry that each test settles before it opens the page.
constexpr int kSource = 1069, kType = 1048, kAllocation = 1115, kTypeList = 1045;

// Every test starts with "Irrigation" assigned to both sources at 0.8 and "Stock" assigned to
// neither. North with Irrigation is therefore the existing pair for Save and Delete, and North
// with Stock the new pair for Add.
class SourceTypesPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // A skip in the base setup only returns from that function, so without this check the
        // seeding below would still run.
        if (IsSkipped()) return;
        data.user("Dale");
        north = data.source("North");
        south = data.source("South");
        irrigation = data.type("Irrigation", 0.8);
        stock = data.type("Stock", 0.5);
        northIrrigation = data.sourceType(north, irrigation, 0.8);
        southIrrigation = data.sourceType(south, irrigation, 0.8);
    }
    // Puts the allocation on the source type. Without this call the page shows the type's own
    // allocation and stores none for a new pair.
    void sourceTypeLevel() { QuillardApp.writeProfileString("WaterTypeFlow", "0"); }

    AllocationData data{db()};
    LONG north = 0, south = 0, irrigation = 0, stock = 0, northIrrigation = 0, southIrrigation = 0;
};

}  // namespace

TEST_P(SourceTypesPage, AChangedAllocationConvertsThatSourceTypeOnly) {
    sourceTypeLevel();
    // Units are shares times allocation: 50 at 0.8 gives 40, and the lease's 10 gives 8. With
    // North raised to 1.0 these must become 50 and 10. The South holding has the same type and
    // figures but must stay at 40.
    const LONG northHolding = data.holding(1, northIrrigation, 50, 40);
    const LONG southHolding = data.holding(1, southIrrigation, 50, 40);
    const LONG lease = data.lease(northHolding, 10, 8, 0.8);
    Dialog page = this->page("Sources/Types");
    EXPECT_EQ(page.items(kSource), (Items{"<<None>>", "North", "South"}));
    EXPECT_EQ(page.selected(kSource), "");
    EXPECT_EQ(page.items(kTypeList), Items{});

    page.choose(kSource, "North");
    EXPECT_EQ(page.items(kTypeList), Items{"Irrigation"});
    page.choose(kType, "Irrigation");
    EXPECT_EQ(page.text(kAllocation), "0.80");
    EXPECT_EQ(buttons(page), kRecordInHand);
    EXPECT_EQ(page.defaultButton(), kSave);
    page.type(kAllocation, "1.0").click(kSave);

    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_DOUBLE_EQ(data.sourceTypeAllocation(northIrrigation), 1.0);
    EXPECT_DOUBLE_EQ(data.sourceTypeAllocation(southIrrigation), 0.8);
    EXPECT_EQ(db().count("watersourcetypehist"), 1);
    EXPECT_DOUBLE_EQ(data.holdingUnits(northHolding), 50.0);
    EXPECT_DOUBLE_EQ(data.holdingUnits(southHolding), 40.0);
    EXPECT_DOUBLE_EQ(data.leaseUnits(lease), 10.0);
    const std::string log = logFrame(bookLogText(), "PROCESS WATER SOURCE TYPE SAVE");
    const std::string changing = "Changing Allocation for Water Source Type ID : " + std::to_string(northIrrigation) +
                                 "\nOriginal Share Allocation : 0.80\nNew Share Allocation : 1.00\n";
    ASSERT_NE(log.find(changing), std::string::npos) << log;
    // Searches on from one character past the first match; a second hit would mean that another
    // source type was converted too.
    EXPECT_EQ(log.find("Changing Allocation", log.find(changing) + 1), std::string::npos);
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500, 1500, 1500, 1500, 1500}));
    // The page starts over: nothing chosen.
    EXPECT_EQ(page.selected(kSource), "");
    EXPECT_EQ(buttons(page), (Buttons{true, false, false}));
}

TEST_P(SourceTypesPage, AConversionThatFailsLeavesEverythingAsItWas) {
    sourceTypeLevel();
    data.holding(1, northIrrigation, 50, 40);
    // With a second holding, a statement can fail after the first has been converted, which is
    // where a half-done conversion would show.
    data.holding(1, northIrrigation, 10, 8);
    Dialog page = this->page("Sources/Types");
    const auto before = testsupport::everyRow(db());
    bool sawAnomaly = false;
    // Round n makes the nth statement fail. While n falls within the save, the database must stay
    // as it was; once n is past the last statement, the save goes through and the loop ends. The
    // 300 is only a ceiling.
    for (long n = 1; n < 300; ++n) {
        desk.clearBoxes();
        page.choose(kSource, "North").choose(kType, "Irrigation").type(kAllocation, "1.0");
        // The fault is set just before the click and lifted right after, so the count covers the
        // save's own statements and the comparison below can read undisturbed.
        plat::db::faults::failStatement(n);
        page.click(kSave);
        plat::db::faults::off();
        if (testsupport::everyRow(db()) != before) {
            // The first change seen has to be the whole conversion: the new allocation and one
            // history row for each of the two holdings.
            EXPECT_DOUBLE_EQ(data.sourceTypeAllocation(northIrrigation), 1.0) << n;
            EXPECT_EQ(db().count("watertypeuserhist"), 2) << n;
            break;
        }
        // Reached only by rounds that changed nothing. Not every failure has to show this caption,
        // but at least one must.
        for (const Box& box : desk.boxes()) sawAnomaly |= box.caption == "Inventory Update Anomaly";
    }
    EXPECT_TRUE(sawAnomaly);
}

TEST_P(SourceTypesPage, SourceTypesWithoutAnAllocationAreListedInTheReminder) {
    sourceTypeLevel();
    db().exec("update WaterSourceType set shareAllocation = 0");
    Dialog page = this->page("Sources/Types");
    // An assertion that stops the test, because the next lines index the first box.
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "WARNING");
    EXPECT_NE(desk.boxes()[0].text.find("the Share Allocation for each on the Water Source/Type\npage.\n"
                                        "\nNorth Irrigation\nSouth Irrigation\n\n"),
              std::string::npos)
        << desk.boxes()[0].text;
    // Leaving reminds again; commands on the page do not.
    page.click(kReset);
    EXPECT_EQ(desk.boxes().size(), 1u);
    this->page("Types");
    EXPECT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "WARNING");
}

TEST_P(SourceTypesPage, WhatAnAssignmentRefuses) {
    sourceTypeLevel();
    Dialog page = this->page("Sources/Types");
    const auto before = testsupport::everyRow(db());
    struct Case {
        const char* type;
        const char* allocation;
        Shown boxes;
    };
    // Each case spoils one thing: a zero counts as no allocation, a comma is not accepted as a
    // decimal sign, and the last has a good number but no type.
    const Case cases[] = {
        {"Stock", "0", {{"Share Allocation Required", "MUST specify Share Allocation."}}},
        {"Stock", "1,5", {{"Invalid entry", "Invalid characters found in Share Allocation."}}},
        {"<<None>>", "1.0", {{"Missing entries", "Must select WaterSource AND WaterType."}}},
    };
    for (const Case& c : cases) {
        desk.clearBoxes();
        page.choose(kSource, "North").choose(kType, c.type);
        EXPECT_EQ(buttons(page), kNothingInHand) << c.type;  // a new pair: Add
        page.type(kAllocation, c.allocation).click(kAdd);
        EXPECT_EQ(shown(desk.boxes()), c.boxes) << c.allocation;
        EXPECT_EQ(testsupport::everyRow(db()), before) << c.allocation;
    }
    // The source chosen before the page was shown again is no longer chosen.
    page.choose(kSource, "North");
    this->page("Types");
    page = this->page("Sources/Types");
    desk.clearBoxes();
    // Type and allocation are both good here, so the refusal can only come from the source that is
    // no longer chosen.
    page.choose(kType, "Stock").type(kAllocation, "1.0").click(kAdd);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Missing entries", "Must select WaterSource AND WaterType."}}));
    EXPECT_EQ(testsupport::everyRow(db()), before);
}

TEST_P(SourceTypesPage, ATypeIsAssignedChosenFromTheListAndDeleted) {
    sourceTypeLevel();
    Dialog page = this->page("Sources/Types");
    page.choose(kSource, "North").choose(kType, "Stock").type(kAllocation, "0.6").click(kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select watersourceID, watertypeID from WaterSourceType where watertypeID = " +
                        std::to_string(stock)),
              (Rows{{std::to_string(north), std::to_string(stock)}}));
    // The source is chosen again after the add, which fills the type list with the new assignment.
    page.choose(kSource, "North");
    EXPECT_EQ(page.items(kTypeList), (Items{"Irrigation", "Stock"}));
    // Picking from the list does the work of choosing in the type box: it sets the type, loads the
    // allocation and takes the record in hand.
    page.select(kTypeList, "Stock");
    EXPECT_EQ(page.selected(kType), "Stock");
    EXPECT_EQ(page.text(kAllocation), "0.60");
    EXPECT_EQ(buttons(page), kRecordInHand);
    page.click(kDelete);
    EXPECT_EQ(db().count("WaterSourceType", "watertypeID = " + std::to_string(stock)), 0);
    EXPECT_EQ(db().count("watersourcetypehist"), 1);
}

TEST_P(SourceTypesPage, ARefusedDeleteWritesNoHistory) {
    data.holding(1, northIrrigation, 50, 40);
    Dialog page = this->page("Sources/Types");
    page.choose(kSource, "North").choose(kType, "Irrigation").click(kDelete);
    EXPECT_EQ(
        shown(desk.boxes()),
        (Shown{{"Water Source/Type Exists in other tables",
                "* Water Type User\nYou MUST delete the Water Source/Type from the above listed tables first."}}));
    EXPECT_EQ(db().count("WaterSourceType"), 2);
    // A history row written ahead of the check for uses would be left behind and counted here.
    EXPECT_EQ(db().count("watersourcetypehist"), 0);
}

TEST_P(SourceTypesPage, WithTypeFlowsTheTypesAllocationIsShownAndNeverStored) {
    Dialog page = this->page("Sources/Types");
    page.choose(kSource, "North").choose(kType, "Irrigation");
    EXPECT_EQ(page.text(kAllocation), "0.80");
    page.click(kSave);
    EXPECT_DOUBLE_EQ(data.sourceTypeAllocation(northIrrigation), 0.8);
    // Stock has no row for North, so the 0.50 shown can only be the type's own allocation.
    // Irrigation could not tell the two apart, being 0.8 in both places.
    page.choose(kSource, "North").choose(kType, "Stock");
    EXPECT_EQ(page.text(kAllocation), "0.50");
    page.click(kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select shareAllocation from WaterSourceType where watertypeID = " + std::to_string(stock)),
              (Rows{{"NULL"}}));
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
}

TEST_P(SourceTypesPage, TheDeliveryHalfIsLaidOutAndTheCalendarGoesWithThePage) {
    Dialog page = this->page("Sources/Types");
    for (int id : {1070, 1239, 1246, 1245, 1025, 1030, 1031, 3}) EXPECT_TRUE(page.visible(id)) << id;
    auto* sourceTypes = dynamic_cast<bookpageWaterSourceType*>(book().m_pPageWaterSourceType);
    ASSERT_NE(sourceTypes, nullptr);
    // The handle is kept in a local because the page gives back null once destroyed, and IsWindow
    // needs the old value to show that the window itself is gone.
    const HWND calendar = sourceTypes->calendar();
    ASSERT_TRUE(IsWindow(calendar));
    sourceTypes->bookpageDestroy();
    EXPECT_FALSE(IsWindow(calendar));
    EXPECT_EQ(sourceTypes->calendar(), nullptr);
}

class ReadOnlySourceTypesPage : public SourceTypesPage {
protected:
    void SetUp() override {
        // Set before the base setup, which opens the book; the page has to find the read-only
        // setting in place by then.
        readOnly_ = true;
        SourceTypesPage::SetUp();
    }
};

TEST_P(ReadOnlySourceTypesPage, HidesTheEditingButtonsOfBothHalves) {
    Dialog page = this->page("Sources/Types");
    for (int id : {1024, 1028, 1029, 1025, 1030, 1031}) EXPECT_FALSE(page.visible(id)) << id;
    Dialog types = this->page("Types");
    // Control ids are unique only within one dialog, so the same three numbers name this page's
    // own buttons.
    for (int id : {1024, 1028, 1029}) EXPECT_FALSE(types.visible(id)) << id;
}

KESTRANE_ON_EACH_DATABASE(SourceTypesPage);
// The derived fixture runs only the tests written for it; those of its base class are not repeated
// in read-only mode.
KESTRANE_ON_EACH_DATABASE(ReadOnlySourceTypesPage);
