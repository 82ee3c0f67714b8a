// The "Sources" and "Share Categories" pages as a clerk uses them: add,
// rename and delete; what they refuse; and what stays when the clerk leaves.
#include "pagetest.h"

using namespace quillardtest;

namespace {

// The tests drive each page through these control ids, as typing, selecting and clicking would,
// and then compare three results of the same act: the rows in the database, the entries of the
// page's list, and the message boxes the desktop recorded. Most steps build on the page state left
// by the step before, so their order matters.
constexpr int kSourceName = 1063, kSources = 1064;
constexpr int kCategoryName = 1176, kAbbreviation = 1180, kCategories = 1177;

using Shown = std::vector<std::pair<std::string, std::string>>;

class SourcesPage : public PageTest {};
class ShareCategoriesPage : public PageTest {
protected:
    // Rows are compared by position, and SQL promises no order of its own, so the query sorts by
    // key.
    Rows categories() { return db().rows("select name, abbrv from WaterShareCategory order by watersharecategoryID"); }
};

}  // namespace

TEST_P(SourcesPage, ASourceIsAddedRenamedAndDeleted) {
    Dialog page = this->page("Sources");
    page.type(kSourceName, "North Canal");
    page.enter();  // Add is the default button
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().rows("select name from WaterSource"), (Rows{{"North Canal"}}));
    EXPECT_EQ(page.items(kSources), Items{"North Canal"});
    // The desktop keeps a list of the pauses asked for; one completed add accounts for exactly
    // one.
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});

    page.select(kSources, "North Canal");
    EXPECT_EQ(page.text(kSourceName), "North Canal");
    // With a record in hand Add is disabled, so the name typed next can only rename this source,
    // not create another.
    EXPECT_EQ(buttons(page), kRecordInHand);
    page.type(kSourceName, "Blue Creek");
    page.click(kSave);
    EXPECT_EQ(db().rows("select name from WaterSource"), (Rows{{"Blue Creek"}}));
    EXPECT_EQ(page.items(kSources), Items{"Blue Creek"});
    // Saving lets go of the record. The next step relies on this, since Add has to be enabled
    // again for the second source.
    EXPECT_EQ(buttons(page), kNothingInHand);

    // Delete acts on the highlighted entry; a second source of the same name is allowed.
    page.type(kSourceName, "Blue Creek");
    page.click(kAdd);
    EXPECT_EQ(page.items(kSources), (Items{"Blue Creek", "Blue Creek"}));
    // Both entries read the same, so the test can't say which one it picked. It therefore checks
    // only that one row and one entry are left.
    page.select(kSources, "Blue Creek");
    page.click(kDelete);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(db().count("WaterSource"), 1);
    EXPECT_EQ(page.items(kSources), Items{"Blue Creek"});
}

TEST_P(SourcesPage, AnEmptyNameOrAUsedSourceIsRefused) {
    Dialog page = this->page("Sources");
    page.click(kAdd);
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Missing entries", "Must select WaterSource."}}));
    // A message box disables the window that owns it, so the owner must be this page for the clerk
    // to have to answer first.
    EXPECT_EQ(desk.boxes()[0].owner, page.hwnd());
    EXPECT_EQ(db().count("WaterSource"), 0);

    // These rows go straight into the database, past the open page, whose list was filled while
    // the table was empty.
    exec("insert into WaterSource (name) values ('North Canal')");
    exec("insert into WaterSourceType (watersourceID, watertypeID) values (" +
         std::to_string(id("select watersourceID from WaterSource")) + ", 1)");
    // Drops the box of the first refusal, so that the comparison below sees the delete's message
    // alone.
    desk.clearBoxes();
    // Reset makes the page read its list again; without it there would be no "North Canal" to
    // select.
    page.click(kReset);
    page.select(kSources, "North Canal");
    page.click(kDelete);
    EXPECT_EQ(shown(desk.boxes()),
              (Shown{{"Water Source Exists in other tables",
                      "* Water Source Type\nYou MUST delete the Water Source from the above listed tables first."}}));
    EXPECT_EQ(page.items(kSources), Items{"North Canal"});
    // The refused source stays listed but is no longer in hand: another Delete needs a new
    // selection.
    EXPECT_EQ(buttons(page), kNothingInHand);
}

TEST_P(ShareCategoriesPage, ACategoryIsAddedRenamedAndDeleted) {
    Dialog page = this->page("Share Categories");
    page.type(kCategoryName, "Primary").type(kAbbreviation, "PRI");
    page.click(kAdd);
    EXPECT_TRUE(desk.boxes().empty());
    EXPECT_EQ(categories(), (Rows{{"Primary", "PRI"}}));
    EXPECT_EQ(page.items(kCategories), Items{"Primary"});
    EXPECT_EQ(desk.sleeps(), Sleeps{1500});

    // Selecting reads the row: name and abbreviation in the fields.
    page.select(kCategories, "Primary");
    EXPECT_EQ(page.text(kCategoryName), "Primary");
    EXPECT_EQ(page.text(kAbbreviation), "PRI");
    EXPECT_EQ(buttons(page), kRecordInHand);
    // Only the name is typed. The "PRI" expected after the save comes from the field that the
    // selection filled.
    page.type(kCategoryName, "Primary Rights");
    page.click(kSave);
    EXPECT_EQ(categories(), (Rows{{"Primary Rights", "PRI"}}));
    EXPECT_EQ(buttons(page), kNothingInHand);

    page.select(kCategories, "Primary Rights");
    page.click(kDelete);
    EXPECT_EQ(db().count("WaterShareCategory"), 0);
    EXPECT_EQ(page.items(kCategories), Items{});
}

TEST_P(ShareCategoriesPage, SaveWithoutChangesStampsTheRowAndKeepsItsValues) {
    exec("insert into WaterShareCategory (name, abbrv, updt_dt) values ('Primary', 'PRI', '2020-05-01 08:00:00')");
    Dialog page = this->page("Share Categories");
    page.select(kCategories, "Primary");
    page.click(kSave);
    // The expected stamp is a fixed literal, so the test depends on a clock held at that moment
    // instead of the machine's time.
    EXPECT_EQ(db().rows("select name, abbrv, updt_dt from WaterShareCategory"),
              (Rows{{"Primary", "PRI", "2026-01-07 09:00:00"}}));
}

TEST_P(ShareCategoriesPage, BothFieldsAreRequiredAndTypingIsLimited) {
    Dialog page = this->page("Share Categories");
    const Shown missing{{"Missing entries", "Must specify a Water Share Category Name\nand Abbreviation."}};
    page.type(kCategoryName, "Primary");
    page.click(kAdd);
    EXPECT_EQ(shown(desk.boxes()), missing);
    desk.clearBoxes();
    // Only the abbreviation is typed here. The second refusal thus also shows that the first one
    // emptied the name; had "Primary" still been there, both fields would be filled.
    page.type(kAbbreviation, "PRI");
    page.click(kAdd);
    EXPECT_EQ(shown(desk.boxes()), missing);
    EXPECT_EQ(db().count("WaterShareCategory"), 0);

    // The limit works while typing, before any Add: 35 letters leave 30, and "ABCD" leaves "ABC".
    page.type(kCategoryName, std::string(35, 'n')).type(kAbbreviation, "ABCD");
    EXPECT_EQ(page.text(kCategoryName), std::string(30, 'n'));
    EXPECT_EQ(page.text(kAbbreviation), "ABC");
}

TEST_P(ShareCategoriesPage, ACategoryInUseStaysListingWhatUsesIt) {
    exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PRI')");
    const std::string category = std::to_string(id("select watersharecategoryID from WaterShareCategory"));
    // One row in each of two tables, so that the message has to list both users of the category
    // and not stop at the first.
    exec("insert into WaterTypeUser (watersharecategoryID) values (" + category + ")");
    exec("insert into WaterOrder (watersharecategoryID) values (" + category + ")");
    Dialog page = this->page("Share Categories");
    page.select(kCategories, "Primary");
    page.click(kDelete);
    // The text is compared exactly, down to the blank before the first star, which the message for
    // sources doesn't have.
    EXPECT_EQ(shown(desk.boxes()), (Shown{{"Share Category Exists in other tables",
                                           " * Water Type User\n* Water Order\nYou MUST delete the Share Category "
                                           "from the above listed tables first."}}));
    EXPECT_EQ(db().count("WaterShareCategory"), 1);
    EXPECT_EQ(page.items(kCategories), Items{"Primary"});
}

TEST_P(ShareCategoriesPage, HidingTheBookKeepsTheFieldsAndTheSelection) {
    exec("insert into WaterShareCategory (name, abbrv) values ('Primary', 'PRI'), ('Secondary', 'SEC')");
    Dialog page = this->page("Share Categories");
    page.select(kCategories, "Secondary");
    // The typed name now differs from the highlighted entry, so a reload on showing the book would
    // be noticed in the field.
    page.type(kCategoryName, "Second");
    book().bookShow(FALSE);
    book().bookShow(TRUE);
    EXPECT_TRUE(page.shown());
    EXPECT_EQ(page.text(kCategoryName), "Second");
    EXPECT_EQ(page.selected(kCategories), "Secondary");
    EXPECT_EQ(buttons(page), kRecordInHand);
    // The save shows that the page still knew which record it held: the second row changes and the
    // first does not.
    page.click(kSave);
    EXPECT_EQ(categories(), (Rows{{"Primary", "PRI"}, {"Second", "SEC"}}));

    // Changing to another tab and back clears the fields and lists every category.
    page.select(kCategories, "Primary");
    this->page("Sources");
    page = this->page("Share Categories");
    EXPECT_EQ(page.text(kCategoryName), "");
    EXPECT_EQ(page.items(kCategories), (Items{"Primary", "Second"}));
    EXPECT_EQ(buttons(page), kNothingInHand);
}

// googletest runs no TEST_P body until its fixture is instantiated, so a new fixture needs a line
// of its own here.
KESTRANE_ON_EACH_DATABASE(SourcesPage);
KESTRANE_ON_EACH_DATABASE(ShareCategoriesPage);
