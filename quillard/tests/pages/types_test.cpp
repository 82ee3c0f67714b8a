// The "Types" page as a person uses it: water types added and saved, a changed
// allocation converting every inventory it decides (or none), the chooser,
// and the switch between type flows and the source-type level.
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "allocationdata.h"
#include "bookpagewatertype.h"
#include "pagetest.h"
#include "platform/dbconnection.h"
#include "quillard/quillard.h"
#include "runwatch.h"
#include "testsupport/faults.h"
#include "testsupport/otherdesk.h"

using namespace quillardtest;

namespace {

using Shown = std::vector<std::pair<std::string, std::string>>;

// The chooser dialog has a list with the same ID as the page's own, so kTypeList serves for both;
// which list is meant depends on the Dialog it is used with.
constexpr int kName = 1040, kAllocation = 1115, kTypeList = 1045, kTypeFlows = 1102;
const char kQuestion[] = "Warning : Share Allocation change";

// Each test starts from one user, one source, one type and the pair of the two. The type and the
// pair both start at 0.8, so the two allocation levels agree until a test changes one of them.
class TypesPage : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the rows
        // below would be put in for a test that is not going to run.
        if (IsSkipped()) return;
        data.user("Dale");
        north = data.source("North");
        irrigation = data.type("Irrigation", 0.8);
        northIrrigation = data.sourceType(north, irrigation, 0.8);
    }
    std::string flowSetting() { return QuillardApp.getProfileString("WaterTypeFlow", "<none>").str(); }
    // Sends the page the message a button press would cause, without going through the control, so
    // it also works for the type flow switch while that is hidden. SendMessage returns only when
    // the handler has finished, boxes and dialogs included, so a caller can check the result on
    // its next line.
    void command(const Dialog& page, int id) { SendMessage(page.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // Irrigation in hand with a new allocation typed, Save answered Yes.
    void saveIrrigation(Dialog& page, const std::string& allocation) {
        // The selection comes first because it fills the fields with the stored values and would
        // overwrite an allocation typed before it.
        page.select(kTypeList, "Irrigation");
        page.type(kAllocation, allocation);
        // The answer has to be waiting before the click, since the question comes up and is
        // answered inside it.
        desk.answer(IDYES);
        page.click(kSave);
    }

    // Constructed with the fixture, before SetUp runs; the rows go in only in SetUp, and the IDs
    // below are 0 until then.
    AllocationData data{db()};
    LONG north = 0, irrigation = 0, northIrrigation = 0;
};

}  // namespace

// The units follow from shares times allocation: the holding's 50 shares at 0.8 are 40 units and
// become 50 at 1.0, and the lease's 10 shares go from 8 units to 10. Both the new figures and the
// history rows are checked.
TEST_P(TypesPage, AChangedAllocationConvertsEveryHoldingAndLease) {
    const LONG holding = data.holding(1, northIrrigation, 50, 40);
    const LONG lease = data.lease(holding, 10, 8, 0.8);
    Dialog page = this->page("Types");
    EXPECT_EQ(page.items(kTypeList), Items{"Irrigation"});
    page.select(kTypeList, "Irrigation");
    EXPECT_EQ(page.text(kName), "Irrigation");
    EXPECT_EQ(page.text(kAllocation), "0.80");
    EXPECT_EQ(buttons(page), kRecordInHand);

    page.type(kAllocation, "1.0");
    desk.answer(IDYES);
    page.click(kSave);

    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, kQuestion);
    EXPECT_EQ(desk.boxes()[0].buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_DOUBLE_EQ(data.typeAllocation(irrigation), 1.0);
    EXPECT_EQ(db().rows("select watertypeID, name from watertypehist"),
              (Rows{{std::to_string(irrigation), "Irrigation"}}));
    EXPECT_DOUBLE_EQ(data.holdingUnits(holding), 50.0);
    // "ShAll" marks a holding that an allocation change has converted; the failure test below uses
    // it to tell that a holding was reached.
    EXPECT_EQ(db().scalarText("select ActionCD from WaterTypeUser"), "ShAll");
    // The history row carries the units from before the conversion, 40, while the holding itself
    // already shows 50.
    EXPECT_DOUBLE_EQ(db().scalarDouble("select waterAcreFt from watertypeuserhist"), 40.0);
    EXPECT_DOUBLE_EQ(data.leaseUnits(lease), 10.0);
    EXPECT_DOUBLE_EQ(db().scalarDouble("select shareAllocation from WaterLease"), 1.0);
    EXPECT_EQ(db().count("waterleasehist"), 1);
    // The store, two pauses for the holdings and three for the leases; the
    // conversion's pauses wait until its unit has ended, so the log's times
    // stand still meanwhile.
    EXPECT_EQ(desk.sleeps(), (Sleeps{1500, 1500, 1500, 1500, 1500, 1500}));
    // The frame is compared character for character, including its mix of \n and \r\n, so a change
    // to the log's wording or line ends shows up here.
    EXPECT_EQ(logFrame(bookLogText(), "PROCESS WATER TYPE SAVE"),
              "\r\n01/07/26 09:00:01 Changing Allocation for Water Type ID : " + std::to_string(irrigation) +
                  "\nOriginal Share Allocation : 0.80\nNew Share Allocation : 1.00\n\r\n"
                  "01/07/26 09:00:01 Updating Inventories\r\n"
                  "01/07/26 09:00:01 Proceeding to Updating Lease Inventories\r\n"
                  "\r\n\r\n01/07/26 09:00:01 ");
    // A Save that went through lets go of the record, so another change has to select the type
    // again first.
    EXPECT_EQ(buttons(page), kNothingInHand);
    EXPECT_EQ(page.text(kAllocation), "0.0");
}

// Runs the same Save again and again, failing its first statement, then its second, and so on. As
// long as a run leaves the rows as they were, the next one starts from the same state and gets one
// statement further. The first run that changes anything must have converted all three holdings,
// and ends the loop.
TEST_P(TypesPage, AConversionThatFailsAnywhereLeavesEverythingAsItWas) {
    const LONG first = data.holding(1, northIrrigation, 50, 40);
    const LONG second = data.holding(1, northIrrigation, 10, 8);
    const LONG third = data.holding(1, northIrrigation, 20, 16);
    data.lease(first, 10, 8, 0.8);
    Dialog page = this->page("Types");
    const auto before = testsupport::everyRow(db());
    int holdingUpdates = 0;  // the holdings are updated in the order of their holders
    bool sawSecond = false;
    for (long n = 1; n < 400; ++n) {
        desk.clearBoxes();
        page.select(kTypeList, "Irrigation");
        page.type(kAllocation, "1.0");
        desk.answer(IDYES);
        // Armed only after the selection and the typing, so that the count starts with the
        // statements of the Save itself.
        plat::db::faults::failStatement(n);
        page.click(kSave);
        const bool fired = plat::db::faults::fired();
        const std::string sql = plat::db::faults::firedSql();
        // Switched off before the rows are read, or the failure could strike the comparison's own
        // queries; what fired is read out before that.
        plat::db::faults::off();
        if (testsupport::everyRow(db()) != before) {
            // Whole: everything converted, the failure (if any) after the commit.
            EXPECT_DOUBLE_EQ(data.typeAllocation(irrigation), 1.0) << n << ": " << sql;
            for (LONG h : {first, second, third})
                EXPECT_EQ(
                    db().scalarText("select ActionCD from WaterTypeUser where watertypeuserID = " + std::to_string(h)),
                    "ShAll")
                    << n;
            break;
        }
        // Unchanged rows are only right if a statement did fail. The assertion leaves the test at
        // once, so a Save that quietly does nothing is not repeated up to the limit.
        ASSERT_TRUE(fired) << "a run without a failure changed nothing";
        std::string lower = sql;
        // The cast to unsigned char is needed because tolower is undefined for negative char
        // values other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Asking for "update" at the very start leaves out inserts whose text also contains
        // "watertypeuser", such as those into watertypeuserhist.
        const bool holdingUpdate = lower.rfind("update", 0) == 0 && lower.find("watertypeuser") != std::string::npos;
        // The counter moves only in runs where the failed statement was a holding's update. Since
        // n grows by one each run, the first such run stops at the first holding and the second at
        // the second, whose ID the log must then name.
        if (holdingUpdate && ++holdingUpdates == 2) {
            sawSecond = true;
            EXPECT_EQ(desk.boxes().back().caption, "Inventory Update Anomaly");
            EXPECT_NE(logFrame(bookLogText(), "PROCESS WATER TYPE SAVE")
                          .find("Inventory Update failed on Water Type User ID : " + std::to_string(second)),
                      std::string::npos);
        }
    }
    // Without this the test could pass though the checks on the second holding's failure were
    // never reached.
    EXPECT_TRUE(sawSecond);
}

// Zero and negative numbers are refused as a missing allocation, while a comma or an empty field
// is refused as invalid characters. Every refusal must leave all rows as they were.
TEST_P(TypesPage, WhatTheAllocationAndDescriptionRefuse) {
    struct Case {
        const char* typed;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {"0", "Share Allocation Required", "MUST specify Share Allocation."},
        {"-1", "Share Allocation Required", "MUST specify Share Allocation."},
        {"1,5", "Invalid entry", "Invalid characters found in Share Allocation."},
        {"", "Invalid entry", "Invalid characters found in Share Allocation."},
    };
    data.holding(1, northIrrigation, 50, 40);
    Dialog page = this->page("Types");
    const auto before = testsupport::everyRow(db());
    for (const Case& c : cases) {
        desk.clearBoxes();
        saveIrrigation(page, c.typed);
        // The question comes up before the entry is checked, so a refused Save shows two boxes.
        // The question's text is compared with itself, which pins only its caption and its place.
        EXPECT_EQ(shown(desk.boxes()), (Shown{{kQuestion, desk.boxes()[0].text}, {c.caption, c.text}})) << c.typed;
        EXPECT_EQ(testsupport::everyRow(db()), before) << c.typed;
    }
    // Add refuses the same, and an empty description.
    desk.clearBoxes();
    // Add does not ask the question: these two presses give exactly two boxes, one refusal each.
    page.type(kName, "Stock").type(kAllocation, "1,5").click(kAdd);
    page.type(kName, "").type(kAllocation, "0.5").click(kAdd);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Invalid entry", "Invalid characters found in Share Allocation."},
                                          {"Missing entries", "Must specify a Water Type description."}}));
    EXPECT_EQ(testsupport::everyRow(db()), before);
    // Typing stops at 25 characters.
    page.type(kName, "A description of thirty chars");
    // The typed text has 29 characters; the last four, "hars", are dropped.
    EXPECT_EQ(page.text(kName), "A description of thirty c");
}

// Every box of a refused Save is up while no unit holds the write lock:
// another desk writes while the user reads it.
TEST_P(TypesPage, ASaveRefusalIsShownWhileAnotherDeskCanWrite) {
    data.holding(1, northIrrigation, 50, 40);
    Dialog page = this->page("Types");
    std::vector<std::string> written;
    // Runs while each box is up and notes its caption only if the other desk's write went through,
    // so a box shown under a held write lock would be absent from the list.
    desk.whileShown([&](const testsupport::Box& box) {
        if (testsupport::anotherDeskWrites(db().connectStr())) written.push_back(box.caption);
    });
    saveIrrigation(page, "0");
    saveIrrigation(page, "1,5");
    page.select(kTypeList, "Irrigation").type(kName, "");
    desk.answer(IDYES);
    page.click(kSave);
    // The hook refers to the local list of captions, so it is taken off as soon as the last Save
    // is done.
    desk.whileShown(nullptr);
    EXPECT_EQ(written, (std::vector<std::string>{kQuestion, "Share Allocation Required", kQuestion, "Invalid entry",
                                                 kQuestion, "Missing entries"}));
    // Three refused Saves with two boxes each make six writes, and each one leaves a state row of
    // the other desk.
    EXPECT_EQ(db().count("state", "name = 'Other desk'"), 6);
    EXPECT_DOUBLE_EQ(data.typeAllocation(irrigation), 0.8);
}

// An allocation may be typed without its leading zero. Adding a type asks nothing and, unlike a
// Save, leaves no row in the type history.
TEST_P(TypesPage, AddedTypesGetTheTypedAllocation) {
    Dialog page = this->page("Types");
    page.type(kName, "Stock").type(kAllocation, ".75").click(kAdd);
    EXPECT_EQ(db().rows("select name from WaterType order by waterTypeID"), (Rows{{"Irrigation"}, {"Stock"}}));
    EXPECT_DOUBLE_EQ(db().scalarDouble("select shareAllocation from WaterType where name = 'Stock'"), 0.75);
    EXPECT_EQ(db().count("watertypehist"), 0);
    EXPECT_EQ(page.items(kTypeList), (Items{"Irrigation", "Stock"}));
    EXPECT_TRUE(desk.boxes().empty());
}

// The field shows two decimals, so 0.8333 appears as 0.83. Saving with that text untouched must
// keep 0.8333 rather than store the rounded figure and convert the inventories by it.
TEST_P(TypesPage, SavedAsShownTheAllocationStaysAndNothingIsConverted) {
    db().exec("update WaterType set shareAllocation = 0.8333");
    const LONG holding = data.holding(1, northIrrigation, 50, 40);
    Dialog page = this->page("Types");
    page.select(kTypeList, "Irrigation");
    EXPECT_EQ(page.text(kAllocation), "0.83");
    page.type(kName, "Irrigation East");
    desk.answer(IDYES);
    page.click(kSave);
    EXPECT_EQ(db().scalarText("select name from WaterType"), "Irrigation East");
    EXPECT_DOUBLE_EQ(data.typeAllocation(irrigation), 0.8333);
    // The holding's 40 units are 50 times 0.8 and do not fit 0.8333 (about 41.67), so any
    // recalculation would show here.
    EXPECT_DOUBLE_EQ(data.holdingUnits(holding), 40.0);
    EXPECT_EQ(db().count("watertypeuserhist"), 0);
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});
    EXPECT_EQ(logFrame(bookLogText(), "PROCESS WATER TYPE SAVE"), "<no frame>");

    // No to the question stores nothing at all.
    desk.clearBoxes();
    page.select(kTypeList, "Irrigation East");
    page.type(kAllocation, "2");
    desk.answer(IDNO);
    page.click(kSave);
    EXPECT_DOUBLE_EQ(data.typeAllocation(irrigation), 0.8333);
    // The one history row comes from the renaming Save above; the Save answered No has added none.
    EXPECT_EQ(db().count("watertypehist"), 1);
}

// With the type's allocation at 0 there is no old figure for the holding to be converted from. The
// change is refused even though the newly typed 1.0 is valid, and the box names the pair
// concerned.
TEST_P(TypesPage, AnInventoryWithoutAnOldAllocationRefusesTheChange) {
    db().exec("update WaterType set shareAllocation = 0");
    data.holding(1, northIrrigation, 50, 40);
    Dialog page = this->page("Types");
    // Showing the page reminds of the type without an allocation.
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "WARNING");
    EXPECT_NE(desk.boxes()[0].text.find("The following Water Types currently have a\n"
                                        "Share Allocation of Zero ( 0 ). You must set\n"
                                        "the Share Allocation for each on the Water Type\npage.\n\nIrrigation\n\n"),
              std::string::npos);
    desk.clearBoxes();
    const auto before = testsupport::everyRow(db());
    saveIrrigation(page, "1.0");
    ASSERT_EQ(desk.boxes().size(), 3u);  // the question, the refusal, the reminder again
    EXPECT_EQ(desk.boxes()[1].caption, "Share Allocation Required");
    EXPECT_EQ(desk.boxes()[2].caption, "WARNING");
    EXPECT_NE(desk.boxes()[1].text.find("North Irrigation"), std::string::npos);
    EXPECT_EQ(testsupport::everyRow(db()), before);
}

TEST_P(TypesPage, TheChooserPutsATypeInHand) {
    data.type("Stock", 0.5);
    Dialog page = this->page("Types");
    // Set up before the command, because the command does not return until the chooser has been
    // closed.
    desk.onModal(bookpageWaterType::kChooserTemplate, [](Dialog& chooser) {
        EXPECT_EQ(chooser.items(kTypeList), (Items{"Irrigation", "Stock"}));
        chooser.select(kTypeList, "Stock").click(IDOK);
    });
    command(page, bookpageWaterType::kChoose);
    EXPECT_EQ(page.text(kName), "Stock");
    EXPECT_EQ(page.text(kAllocation), "0.50");
    EXPECT_EQ(buttons(page), kRecordInHand);
    EXPECT_EQ(page.defaultButton(), kSave);

    // Cancel leaves the page as it was.
    page.click(kReset);
    desk.onModal(bookpageWaterType::kChooserTemplate, [](Dialog& chooser) { chooser.click(IDCANCEL); });
    command(page, bookpageWaterType::kChoose);
    EXPECT_EQ(page.text(kName), "");
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(TypesPage, TheLevelIsTheStoredOneAndOnlyTheSwitchChangesIt) {
    QuillardApp.writeProfileString("WaterTypeFlow", "0");
    Dialog page = this->page("Types");
    EXPECT_FALSE(page.checked(kTypeFlows));
    EXPECT_FALSE(page.visible(kTypeFlows));
    page.select(kTypeList, "Irrigation");
    EXPECT_EQ(page.text(kAllocation), "0.0");  // kept on the Sources/Types page at this level
    // Leaving the Types page and showing it again must not write the setting, even though its
    // switch is hidden at this level.
    this->page("States");
    this->page("Types");
    this->page("States");
    EXPECT_EQ(flowSetting(), "0");
}

// Each pair takes the allocation of its type: South Irrigation goes from 0 to 0.8 and South Stock
// from 0 to 1.25. North Irrigation already has 0.8 and keeps it.
TEST_P(TypesPage, SwitchingToTheSourceTypeLevelCopiesTheAllocationsDown) {
    const LONG south = data.source("South");
    const LONG stock = data.type("Stock", 1.25);
    const LONG southIrrigation = data.sourceType(south, irrigation, 0.0);
    const LONG southStock = data.sourceType(south, stock, 0.0);
    const LONG holding = data.holding(1, northIrrigation, 50, 40);
    Dialog page = this->page("Types");
    EXPECT_TRUE(page.checked(kTypeFlows));
    desk.advance(60000);
    desk.answer(IDYES);
    command(page, kTypeFlows);
    EXPECT_EQ(flowSetting(), "0");
    EXPECT_FALSE(page.checked(kTypeFlows));
    EXPECT_DOUBLE_EQ(data.sourceTypeAllocation(southIrrigation), 0.8);
    EXPECT_DOUBLE_EQ(data.sourceTypeAllocation(northIrrigation), 0.8);
    EXPECT_DOUBLE_EQ(data.sourceTypeAllocation(southStock), 1.25);
    // A single time across all three pairs means that North Irrigation is stamped along with the
    // two whose allocation changed.
    EXPECT_EQ(db().rows("select distinct updt_dt from WaterSourceType").size(), 1u);
    // The holding's pair has the same 0.8 before and after, so its units have no reason to move.
    EXPECT_DOUBLE_EQ(data.holdingUnits(holding), 40.0);
    EXPECT_EQ(desk.boxes().back().caption, "Water Source and Type Allocations");

    // No to the question keeps the level.
    QuillardApp.writeProfileString("WaterTypeFlow", "1");
    // The setting was written behind the page's back; going to another page and returning makes
    // Types show the level now stored.
    this->page("States");
    page = this->page("Types");
    desk.answer(IDNO);
    command(page, kTypeFlows);
    EXPECT_EQ(flowSetting(), "1");
    EXPECT_TRUE(page.checked(kTypeFlows));
}

// With every type at 1.0 a holding's units equal its shares, whichever way that moves them: 50
// shares go up from 40 units to 50, while the 8 Stock shares, at 1.25 before, come down from 10
// units to 8.
TEST_P(TypesPage, SwitchingToTypeFlowsSetsEveryTypeToOneAndConvertsTheInventories) {
    const LONG stock = data.type("Stock", 1.25);
    const LONG northStock = data.sourceType(north, stock, 1.25);
    const LONG holding = data.holding(1, northIrrigation, 50, 40);
    const LONG stockHolding = data.holding(1, northStock, 8, 10);
    const LONG lease = data.lease(holding, 10, 8, 0.8);
    QuillardApp.writeProfileString("WaterTypeFlow", "0");
    Dialog page = this->page("Types");

    // No in the "WARNING" box: the source-type level stays, nothing converted.
    const auto before = testsupport::everyRow(db());
    desk.answer(IDNO);
    command(page, kTypeFlows);
    EXPECT_EQ(flowSetting(), "0");
    EXPECT_FALSE(page.checked(kTypeFlows));
    EXPECT_EQ(testsupport::everyRow(db()), before);
    EXPECT_EQ(desk.boxes().back().caption, "WARNING");

    desk.answer(IDYES);
    command(page, kTypeFlows);
    EXPECT_EQ(flowSetting(), "1");
    EXPECT_TRUE(page.checked(kTypeFlows));
    EXPECT_DOUBLE_EQ(data.typeAllocation(irrigation), 1.0);
    EXPECT_DOUBLE_EQ(data.typeAllocation(stock), 1.0);
    EXPECT_DOUBLE_EQ(data.holdingUnits(holding), 50.0);
    EXPECT_DOUBLE_EQ(data.holdingUnits(stockHolding), 8.0);
    EXPECT_DOUBLE_EQ(data.leaseUnits(lease), 10.0);
    // One history row for each of the two holdings; the converted lease is not counted in this
    // table.
    EXPECT_EQ(db().count("watertypeuserhist"), 2);
    const std::string log = logFrame(bookLogText(), "PROCESS CHECK USER WATER TYPE FLOW");
    EXPECT_NE(log.find("Water Type Flow set : 1\n"), std::string::npos) << log;
}

// Fails one statement later on each run, as the Save's failure test does. The setting and the rows
// have to agree after every run: "0" with untouched rows, or "1" with everything converted.
TEST_P(TypesPage, TheSwitchToTypeFlowsIsOneUnitOfWork) {
    const LONG stock = data.type("Stock", 1.25);
    data.holding(1, data.sourceType(north, stock, 1.25), 8, 10);
    data.lease(data.holding(1, northIrrigation, 50, 40), 10, 8, 0.8);
    QuillardApp.writeProfileString("WaterTypeFlow", "0");
    Dialog page = this->page("Types");
    const auto before = testsupport::everyRow(db());
    for (long n = 1; n < 400; ++n) {
        desk.answer(IDYES);
        plat::db::faults::failStatement(n);
        command(page, kTypeFlows);
        plat::db::faults::off();
        if (testsupport::everyRow(db()) != before) {
            EXPECT_EQ(flowSetting(), "1");
            EXPECT_DOUBLE_EQ(data.typeAllocation(stock), 1.0);
            EXPECT_EQ(db().count("watertypeuserhist"), 2);
            break;
        }
        // Refused whole: the level stays.
        ASSERT_EQ(flowSetting(), "0") << n;
    }
}

// A TEST_P runs only once its suite is instantiated with parameters. GoogleTest applies that to
// the whole suite, so the test below this line is covered too.
KESTRANE_ON_EACH_DATABASE(TypesPage);

// The page's presses that pause (a Save's store and its conversion's pauses,
// each switch of the level and its conversion): the window answers within
// 40 ms all through each from the click, Running from a second on.
TEST_P(TypesPage, EachPressThatPausesAnswersTheWindowAllThrough) {
    const LONG holding = data.holding(1, northIrrigation, 50, 40);
    data.lease(holding, 10, 8, 0.8);
    Dialog page = this->page("Types");
    struct Case {
        const char* name;
        std::function<void()> before;  // the clerk's typing, the question answered
        std::function<void()> press;
        std::function<bool()> done;
    };
    // The cases build on each other and must stay in this order. The Save brings the type to 1.0,
    // the first switch copies that 1.0 down to the pair, which was at 0.8 until then, and the
    // second switch goes back to type flows. There the type is already at 1.0, so it is the
    // setting that shows the switch was made.
    const Case cases[] = {
        {"Save, the allocation converted",
         [&] {
             page.select(kTypeList, "Irrigation");
             page.type(kAllocation, "1.0");
             desk.answer(IDYES);
         },
         [&] { page.click(kSave); }, [&] { return data.typeAllocation(irrigation) == 1.0; }},
        {"To the source-type level", [&] { desk.answer(IDYES); }, [&] { command(page, kTypeFlows); },
         [&] { return flowSetting() == "0" && data.sourceTypeAllocation(northIrrigation) == 1.0; }},
        {"To type flows", [&] { desk.answer(IDYES); }, [&] { command(page, kTypeFlows); },
         [&] { return flowSetting() == "1" && data.typeAllocation(irrigation) == 1.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // The press is handed over rather than made here, so that the watch covers it from the
        // click on; the typing in before() stays outside the measured time.
        const testsupport::RunSeen seen = testsupport::watchPause(c.press, &desk);
        EXPECT_EQ(seen.pauseFaults(), std::vector<std::string>{});
        EXPECT_TRUE(c.done());
        desk.clearBoxes();
    }
}
