// The Assessment Entity(s) page as the office uses it: entities added,
// changed and deleted, allocations saved by hand and by Auto-Calc, the due
// date, and the question asked while payments are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "contractbooktest.h"
#include "district.h"
#include "platform/profile.h"
#include "typedahead.h"
#include "bookpagetaxctrct.h"

using Page = bookpageTaxCTRCT;
using testsupport::Dialog;
using testsupport::Rows;

namespace {

const char* const kCaption = "Assessment Entity(s)";
// Control id of the calendar in the date picker, which is a dialog of its own and so has no name
// among the page's controls.
constexpr int kDateCalendar = 1032;

// Opens the page on a small district for each test. Tests put rows straight into the database,
// work the page through its controls and then compare the tables, the message boxes and the pauses
// that the desk recorded.
class EntityPage : public tamsetttest::ContractBookTest {
protected:
    void SetUp() override {
        ContractBookTest::SetUp();
        // A skip in the base SetUp does not end this function. Without the return the district
        // would be built on a database that is not there.
        if (IsSkipped()) return;
        // Two pairs: North Irrigation Primary with 10 shares, South Stock
        // Secondary with 30.
        district = std::make_unique<quillardtest::District>(db());
        district->holding(3, 1, 1, 10);
        // The shares of 10 and 30 are what the Auto-Calc test divides by: 10 of 40 gives 25
        // percent and 30 of 40 gives 75.
        district->holding(3, 2, 2, 30);
    }
    Dialog openPage() { return openOn(kCaption); }
    // Reaches the page object itself for state that no control shows, such as the exact payments
    // total.
    Page& pageObject() { return *dynamic_cast<Page*>(book->book().m_pPageTax); }
    // An index beyond the listed pairs throws, so a missing pair fails the test at this point.
    std::string pair(const Dialog& page, int index) { return page.items(Page::kCategories).at(index); }
    // An entity with a stored allocation per (pair index, percent).
    void entity(const char* name, double amount, std::initializer_list<std::pair<int, double>> allocations) {
        // The due date lies before 1990, which the page treats as no date. The pair index counts
        // from 0 and the stored IDs from 1, so index 0 is written with the IDs 1 and 1.
        const LONG id = district->entity(name, amount, 0, "1989-06-01 00:00:00");
        for (const auto& [pairIndex, percent] : allocations)
            district->entityShare(id, pairIndex + 1, pairIndex + 1, percent);
    }
    // An empty percent leaves the field alone. The Auto-Calc test needs this, because the field is
    // disabled there and the page works out the percent itself.
    void saveAllocation(Dialog& page, int pairIndex, const std::string& percent) {
        page.choose(Page::kCategories, pair(page, pairIndex));
        if (!percent.empty()) page.type(Page::kAllocation, percent);
        page.click(Page::kSaveAllocation);
    }
    Rows allocations() {
        // The percent in hundredths, the same text on every database.
        return db().rows(
            "select watertaxID, watersourcetypeID, cast(round(taxPercent * 100) as integer) "
            "from WaterTaxEntity order by watertaxID, watersourcetypeID");
    }

    std::unique_ptr<quillardtest::District> district;
};

// Joins the two varying pieces into the fixed frame of the notice, so the tests compare the whole
// text, line breaks included.
std::string outOfSync(const char* second, const char* third) {
    return std::string("Currently, the Company Assessments are\n") + second + third +
           "You must goto 'Company Assessments' to synchronize\n"
           "Company Assessments with Assessment Entities and Allocations.\n";
}
// The notice after an add, a save or an allocation. The one after a delete words its third line
// differently, so that test builds its own text.
const std::string kChangedNotice = outOfSync("out of sync with Assessment Entities, or Allocations.\n",
                                             "( an Assessment Entity or Allocation has changed )\n\n");

}  // namespace

// An allocation may be entered before its entity exists. The page then holds it in its list alone,
// and Add writes it together with the new entity.
TEST_P(EntityPage, AnAllocationListedBeforeAddIsStoredUnderTheNewEntity) {
    Dialog page = openPage();
    EXPECT_EQ(page.items(Page::kCategories).size(), 2u);
    EXPECT_EQ(page.defaultButton(), Page::kAdd);

    // With Auto-Calc on, the percent field is disabled and the typed 40 could not be entered.
    page.setChecked(Page::kAutoCalc, false);
    saveAllocation(page, 1, "40");
    EXPECT_EQ(page.items(Page::kAllocations).size(), 1u);
    EXPECT_EQ(db().count("WaterTaxEntity"), 0);  // no entity yet: nothing written

    page.type(Page::kName, "Canal upkeep").type(Page::kAmount, "1000").type(Page::kBillMinimum, "12.5");
    page.click(Page::kAdd);

    EXPECT_EQ(db().rows("select watertaxID, name, ActionCD from WaterTax"), (Rows{{"1", "Canal upkeep", "Creat"}}));
    EXPECT_EQ(db().scalarDouble("select taxMin from WaterTax"), 12.5);
    // The allocation was made for pair index 1, hence type 2, and 40 percent reads as 4000
    // hundredths. The leading 1 is the ID the new entity has just been given.
    EXPECT_EQ(allocations(), (Rows{{"1", "2", "4000"}}));
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Assessments Out of Sync !");
    EXPECT_EQ(desk.boxes()[0].text, kChangedNotice);
    // One pause for the whole Add: storing the listed allocation along with the entity does not
    // add a second.
    EXPECT_EQ(desk.sleeps(), testsupport::Sleeps{1500});
    // The list and the total show it; the fields are empty for the next one.
    EXPECT_EQ(page.items(Page::kEntities), (testsupport::Items{"Canal upkeep"}));
    EXPECT_EQ(page.text(Page::kAllTotal), "$ 1000.00");
    EXPECT_EQ(page.text(Page::kName), "");
    EXPECT_TRUE(page.items(Page::kAllocations).empty());
    EXPECT_EQ(page.defaultButton(), Page::kAdd);
}

// The next entity typed while the page pauses after an Add (0.2 s after the
// Enter, across the pause's end, after it) is stored whole: its keys wait
// and go to the name once the page is ready again, the notice that follows
// every stored entity answered in between.
TEST_P(EntityPage, TheNextEntityTypedDuringThePauseAfterAnAddIsStoredWhole) {
    Dialog page = openPage();
    // Each gap starts from the same state, so the end of the loop removes the entities and clears
    // the recorded boxes.
    for (const quillardtest::TypingGap& gap : quillardtest::kTypingGaps) {
        SCOPED_TRACE(gap.when);
        page.type(Page::kName, "Canal upkeep").type(Page::kAmount, "1000");
        // The first record is already in the fields and needs only Enter. The second comes as
        // keystrokes alone, so it is whole only if no key is lost or lands in the wrong field.
        EXPECT_TRUE(quillardtest::typeTwoRecords(desk, page.hwnd(), "{Enter}", "Ditch{Tab}300{Enter}", gap));
        EXPECT_EQ(db().rows("select name, cast(tax as integer) from WaterTax order by name"),
                  (Rows{{"Canal upkeep", "1000"}, {"Ditch", "300"}}));
        // One notice for each of the two entities; a different count would mean that an entity was
        // not stored, or was stored twice.
        EXPECT_EQ(desk.boxes().size(), 2u);
        EXPECT_EQ(page.text(Page::kName), "");
        EXPECT_EQ(page.focus(), Page::kName);
        desk.clearBoxes();
        exec("delete from WaterTax");
        // The rows were deleted behind the page's back, so it has to be reset before the next
        // round.
        page.click(Page::kReset);
    }
}

// The sum is 1000.625. Ordinary rounding would show 1000.63 and the four places from the profile
// would show 1000.6250, so 1000.62 proves both the direction and the fixed two places.
TEST_P(EntityPage, TheAllAssessmentsTotalIsRoundedDownToCentsWhateverTheDecimalPlaces) {
    // Written before the page is opened, so that the setting is in force when the total is first
    // shown.
    WriteProfileString("brastow40", "DecimalPlaces", "4");
    entity("Canal upkeep", 1000.125, {});
    entity("Ditch", 0.5, {});
    Dialog page = openPage();
    EXPECT_EQ(page.text(Page::kAllTotal), "$ 1000.62");
}

// Follows one entity through loading, a change of date and amount, and two refused saves, with the
// table checked after the good save and again at the end.
TEST_P(EntityPage, AnEntityIsLoadedChangedAndItsTextsShown) {
    entity("Canal upkeep", 1000, {{0, 40}});
    exec(
        "insert into WaterTax (name, tax, taxMin, dateDue) values ('Weed control', 200, 0, '1990-01-02 00:00:00'), "
        "('Ditch', 300, 0, '1990-01-01 00:00:00')");
    Dialog page = openPage();
    EXPECT_EQ(page.text(Page::kAllTotal), "$ 1500.00");

    // A date on or before 1 January 1990 counts as none; the next day shows.
    page.select(Page::kEntities, "Ditch");
    EXPECT_EQ(page.text(Page::kDueDate), "");
    page.select(Page::kEntities, "Weed control");
    EXPECT_EQ(page.text(Page::kDueDate), "01-02-90");

    page.select(Page::kEntities, "Canal upkeep");
    EXPECT_EQ(page.text(Page::kAmount), "1000.00");
    EXPECT_EQ(page.defaultButton(), Page::kSave);
    EXPECT_EQ(page.text(Page::kTotalPercent), "40.00% of $1000.00  Adjust to 100% :60.00%");
    // The line follows the amount field as it is typed: with the field empty nothing stands after
    // the dollar sign, while the percentages stay.
    page.type(Page::kAmount, "");
    EXPECT_EQ(page.text(Page::kTotalPercent), "40.00% of $  Adjust to 100% :60.00%");

    // A picked date shows with four digits and is stored by Save.
    page.click(Page::kPickDueDate);
    Dialog picker = desk.find("Select a Date");
    picker.pickDate(kDateCalendar, 2026, 3, 15);
    picker.click(IDOK);
    // Lets the messages waiting after the picker closes be handled before the date field is read.
    desk.pump();
    EXPECT_EQ(page.text(Page::kDueDate), "03-15-2026");
    page.type(Page::kAmount, "1250.5");
    page.click(Page::kSave);
    EXPECT_EQ(db().rows("select ActionCD, dateDue from WaterTax where name = 'Canal upkeep'"),
              (Rows{{"Chnge", "2026-03-15 00:00:00"}}));
    EXPECT_EQ(db().scalarDouble("select tax from WaterTax where watertaxID = 1"), 1250.5);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].text, kChangedNotice);
    EXPECT_EQ(page.selected(Page::kEntities), "Canal upkeep");

    // Bad entries: an amount that is no decimal is refused without a word,
    // a missing name with its box; nothing is written either way.
    desk.clearBoxes();
    page.type(Page::kAmount, "12.5.0");
    page.click(Page::kSave);
    page.type(Page::kAmount, "15").type(Page::kName, "");
    page.click(Page::kSave);
    ASSERT_GE(desk.boxes().size(), 1u);
    // The first box belongs to the second attempt, the one without a name. Had the malformed
    // amount raised a box, it would be found here instead.
    EXPECT_EQ(desk.boxes()[0].caption, "Missing entries");
    // Neither 12.5 nor 15 has reached the table; the amount is still the one from the good save.
    EXPECT_EQ(db().scalarDouble("select tax from WaterTax where watertaxID = 1"), 1250.5);
}

// One attempt to save an allocation: the percents already stored, the pair index to save, the text
// typed and the outcome. A case that is neither accepted nor boxed is refused in silence.
struct AllocationCase {
    const char* what;
    std::initializer_list<std::pair<int, double>> stored;
    int pair;
    const char* typed;
    bool accepted;
    bool box;
};

TEST_P(EntityPage, AllocationsBeyondTheDistrictsToleranceOrOutOfRangeAreRefused) {
    // The first two cases close in on the limit from both sides: 60 + 40.5 = 100.5 passes and 60 +
    // 41.01 = 101.01 does not. In the last one 70 replaces the pair's own 60, so the total tested
    // is 70 + 40 = 110.
    const AllocationCase cases[] = {
        {"a total of 100.5 is within the tolerance", {{0, 60}}, 1, "40.5", true, false},
        {"a total of 101.01 is not", {{0, 60}}, 1, "41.01", false, true},
        {"0 is an allocation", {}, 1, "0", true, false},
        {"so is 100", {}, 1, "100", true, false},
        {"below 0", {}, 1, "-0.5", false, false},
        {"above 100", {}, 1, "100.01", false, false},
        {"60 changed to 70 beside 40", {{0, 60}, {1, 40}}, 0, "70", false, true},
    };
    for (const AllocationCase& c : cases) {
        SCOPED_TRACE(c.what);
        exec("delete from WaterTaxEntity");
        exec("delete from WaterTax");
        entity("Canal upkeep", 1000, c.stored);
        const Rows before = allocations();
        Dialog page = openPage();
        page.select(Page::kEntities, "Canal upkeep");
        page.setChecked(Page::kAutoCalc, false);
        // Opening the page and choosing the entity may leave records of their own; from here on
        // only the save is counted.
        desk.clearBoxes();
        desk.clearSleeps();
        saveAllocation(page, c.pair, c.typed);

        if (c.accepted) {
            // Holds because each accepted case saves a pair that has no allocation yet. An
            // accepted change to a stored pair would leave the count as it was.
            EXPECT_EQ(allocations().size(), before.size() + 1);
        } else {
            EXPECT_EQ(allocations(), before);
        }
        // The caption is compared because an accepted save can raise a box as well, the notice
        // that the assessments are out of sync.
        const bool refusedBox = !desk.boxes().empty() && desk.boxes()[0].caption == "Allocations exceed 100%";
        EXPECT_EQ(refusedBox, c.box);
        // A decision on the data pauses; a text out of range never reaches it.
        EXPECT_EQ(desk.sleeps().size(), (c.accepted || c.box) ? 1u : 0u);
        // Drops the book with its page, so the next case opens a new one and nothing carries over
        // from this one.
        book.reset();
    }
}

// Each save or delete spreads the entity anew over all the pairs it has at that moment, so rows
// written earlier change too.
TEST_P(EntityPage, AutoCalcSpreadsTheEntityOverItsPairsByTheirShares) {
    entity("Canal upkeep", 1000, {});
    Dialog page = openPage();
    page.select(Page::kEntities, "Canal upkeep");
    ASSERT_TRUE(page.checked(Page::kAutoCalc));
    EXPECT_FALSE(page.enabled(Page::kAllocation));

    saveAllocation(page, 0, "");  // the first allocation takes the whole entity
    EXPECT_EQ(allocations(), (Rows{{"1", "1", "10000"}}));
    saveAllocation(page, 1, "");  // 10 and 30 shares
    // With both pairs present the first falls from 100 percent to 10 / 40 = 25, and the second
    // gets 30 / 40 = 75.
    EXPECT_EQ(allocations(), (Rows{{"1", "1", "2500"}, {"1", "2", "7500"}}));
    EXPECT_EQ(page.text(Page::kTotalPercent), "100.00% of $1000.00  Adjust to 100% :0.00%");

    // Deleting one gives the other the whole entity again.
    page.select(Page::kAllocations, page.items(Page::kAllocations).at(0));
    page.click(Page::kDeleteAllocation);
    EXPECT_EQ(db().count("WaterTaxEntity"), 1);
    EXPECT_EQ(allocations(), (Rows{{"1", "2", "10000"}}));
}

// The recorded payments are what was assessed less what is still owed: 40 - 27.651 = 12.349.
TEST_P(EntityPage, WhilePaymentsAreRecordedEachChangeAsksFirst) {
    entity("Canal upkeep", 1000, {});
    exec("insert into WaterAssessmentInd (userID, watertaxID, waterShares, waterAssessment) values (3, 1, 10, 40)");
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 27.651, 1)");
    Dialog page = openPage();
    EXPECT_NEAR(pageObject().payments(), 12.349, 1e-9);

    page.type(Page::kName, "Weed control").type(Page::kAmount, "200");
    // The answer is queued before the click, because the question comes up while the click is
    // being handled.
    desk.answer(IDNO);
    page.click(Page::kAdd);
    ASSERT_EQ(desk.boxes().size(), 1u);
    EXPECT_EQ(desk.boxes()[0].caption, "Payments exist");
    EXPECT_EQ(desk.boxes()[0].buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_NE(desk.boxes()[0].text.find("You are requesting to Add\nan Assessment Entity.\n"), std::string::npos);
    // The amount is cut to cents, not kept in full: 12.349 appears as $12.34.
    EXPECT_NE(desk.boxes()[0].text.find("Payments : $12.34\n\n"), std::string::npos);
    EXPECT_EQ(db().count("WaterTax"), 1);

    // No payments recorded: the total becomes -1e-08 and nothing is asked,
    // also after the total was cleared by a company run.
    exec("update WaterBill set waterbillBalance = 40");
    // Both starting totals must lead to the same result. The tiny negative value is the page's own
    // mark for no payments, and 0 is what a cleared total holds.
    for (double total : {-0.00000001, 0.0}) {
        book->book().NotifyPayments(total);
        desk.clearBoxes();
        page.type(Page::kName, "Weed control").type(Page::kAmount, "200");
        page.click(Page::kAdd);
        ASSERT_EQ(desk.boxes().size(), 1u);
        EXPECT_EQ(desk.boxes()[0].caption, "Assessments Out of Sync !");
        // Also true for the round that began with 0, which shows that the total was worked out
        // again during the Add.
        EXPECT_EQ(pageObject().payments(), -0.00000001);
        exec("delete from WaterTax where name = 'Weed control'");
    }
}

TEST_P(EntityPage, AnEntityThatBillsNameIsRefusedWithOneBoxAndKeepsItsAllocations) {
    entity("Canal upkeep", 1000, {{0, 60}, {1, 40}});
    entity("Weed control", 200, {{0, 100}});
    // The bill has a balance of 0 and still blocks the delete: it is enough that it names the
    // entity.
    exec("insert into WaterBill (waterassessmentindID, waterbillBalance, watertaxID) values (1, 0, 1)");
    Dialog page = openPage();

    page.select(Page::kEntities, "Canal upkeep");
    // Only the question needs an answer of its own; the box after it reports the refusal.
    desk.answer(IDYES);
    page.click(Page::kDelete);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[0].caption, "Assessment Entity Delete");
    EXPECT_EQ(desk.boxes()[1].caption, "Assessment Entity Exists in other tables");
    EXPECT_EQ(desk.boxes()[1].text,
              "* Water Bills\nYou MUST delete the Assessment Entity from the above listed tables first.");
    EXPECT_EQ(db().count("WaterTax"), 2);
    // The refusal has to leave the allocations too. Had they been removed before the bills were
    // checked, fewer than three would remain.
    EXPECT_EQ(db().count("WaterTaxEntity"), 3);
    EXPECT_EQ(page.text(Page::kName), "Canal upkeep");

    desk.clearBoxes();
    page.select(Page::kEntities, "Weed control");
    desk.answer(IDYES);
    page.click(Page::kDelete);
    ASSERT_EQ(desk.boxes().size(), 2u);
    EXPECT_EQ(desk.boxes()[1].caption, "Assessments Out of Sync !");
    EXPECT_EQ(desk.boxes()[1].text, outOfSync("out of sync with Assessment Entities, or Allocations.\n",
                                              "( an Assessment Entities or Allocation has changed )\n\n"));
    EXPECT_EQ(db().rows("select name from WaterTax"), (Rows{{"Canal upkeep"}}));
    // The second delete took the single allocation of its own entity with it and left the two of
    // the other one as they were.
    EXPECT_EQ(allocations(), (Rows{{"1", "1", "6000"}, {"1", "2", "4000"}}));
    EXPECT_EQ(page.items(Page::kEntities), (testsupport::Items{"Canal upkeep"}));
    EXPECT_EQ(page.text(Page::kName), "");
}

// A page that never got a window must report the message as not handled, so that normal processing
// goes on. It needs no database and is therefore a plain TEST outside the fixture.
TEST(EntityPageWithoutWindow, LetsEveryMessageThrough) {
    bookpageTaxCTRCT page;
    MSG msg{};
    EXPECT_FALSE(page.bookpagePreTranslateMessage(&msg));
}

// The TEST_P bodies above do not run by themselves; this line instantiates them, once for each
// database.
KESTRANE_ON_EACH_DATABASE(EntityPage);
